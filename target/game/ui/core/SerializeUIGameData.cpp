#include "target/game/ui/core/SerializeUIGameData.h"

#include "common/base/tovalloc/OvHeap.h"
#include "target/game/simulator/core/NghResFile.h"

#include <cstring>

namespace {

// The section's index among "Uix1" to "Uix4"; kSections for any other.
uint32_t UISectionIndex(SectionID section)
{
    const uint32_t index = section - UIxxSection1ID;
    return index < SerializeUIGameData::kSections ? index : SerializeUIGameData::kSections;
}

}  // namespace

bool SerializeUIGameData::Register(NghResFile& file)
{
    return file.RegisterSection(UIxxRegistryID, &Save, &Load, &SaveComplete);
}

// Nothing of the interface is saved: the record stays as prepared.
void SerializeUIGameData::Save(SectionID, SaveRecord&) {}

void SerializeUIGameData::Load(SectionID section, SaveRecord& record)
{
    const uint32_t index = UISectionIndex(section);
    if (index >= kSections || !m_pLoadBuffers[index] || !record.ptr) return;
    const uint32_t size = record.size < kLoadBufferSize ? record.size : kLoadBufferSize;
    std::memcpy(m_pLoadBuffers[index], record.ptr, size);
}

void SerializeUIGameData::SaveComplete(SectionID, SaveRecord&)
{
    if (m_pBuffer) MainHeap()->Free(m_pBuffer);
    m_pBuffer = nullptr;
}

void SerializeUIGameData::AllocateLoadBuffers()
{
    FreeLoadBuffers();
    for (uint8_t*& buffer : m_pLoadBuffers) {
        buffer = static_cast<uint8_t*>(MainHeap() ? MainHeap()->MallocWrapper(kLoadBufferSize, 0) : nullptr);
        // Cleared so that what a run holds never depends on the heap's past.
        if (buffer) std::memset(buffer, 0, kLoadBufferSize);
    }
}

// The interface's own data has no fields yet: there is nothing to move.
void SerializeUIGameData::SerializeUIData(int32_t, uint8_t* const*, eUIGameData_Direction, bool) {}

void SerializeUIGameData::SetupDefaultUIData()
{
    SerializeUIData(0, m_pLoadBuffers, eDefault, true);
    SerializeUIData(1, m_pLoadBuffers, eDefault, true);
}

const uint8_t* SerializeUIGameData::GetLoadBuffer(uint32_t index)
{
    return index < kSections ? m_pLoadBuffers[index] : nullptr;
}

void SerializeUIGameData::FreeLoadBuffers()
{
    for (uint8_t*& buffer : m_pLoadBuffers) {
        if (buffer) MainHeap()->Free(buffer);
        buffer = nullptr;
    }
}

void SerializeUIGameData::ResetForTest()
{
    FreeLoadBuffers();
    if (m_pBuffer) MainHeap()->Free(m_pBuffer);
    m_pBuffer = nullptr;
    m_bInitialized = false;
}
