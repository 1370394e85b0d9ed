#include "target/game/ui/core/SerializeUIGameData.h"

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

void SerializeUIGameData::Save(SectionID, SaveRecord& record)
{
    record.size = 0;
    record.ptr = nullptr;
}

void SerializeUIGameData::Load(SectionID section, SaveRecord& record)
{
    const uint32_t index = UISectionIndex(section);
    if (index >= kSections || !s_bBuffersAllocated || !record.ptr) return;
    const uint32_t size = record.size < kLoadBufferSize ? record.size : kLoadBufferSize;
    std::memcpy(s_loadBuffers[index], record.ptr, size);
    s_loadSizes[index] = size;
}

// Nothing is held for saving, so nothing is let go.
void SerializeUIGameData::SaveComplete(SectionID, SaveRecord&) {}

void SerializeUIGameData::AllocateLoadBuffers()
{
    s_bBuffersAllocated = true;
    m_bInitialized = true;
}

void SerializeUIGameData::SetupDefaultUIData()
{
    std::memset(s_loadBuffers, 0, sizeof s_loadBuffers);
    std::memset(s_loadSizes, 0, sizeof s_loadSizes);
}

const uint8_t* SerializeUIGameData::GetLoadBuffer(uint32_t index)
{
    return s_bBuffersAllocated && index < kSections ? s_loadBuffers[index] : nullptr;
}

uint32_t SerializeUIGameData::GetLoadSize(uint32_t index)
{
    return index < kSections ? s_loadSizes[index] : 0;
}

void SerializeUIGameData::ResetForTest()
{
    SetupDefaultUIData();
    s_bBuffersAllocated = false;
    m_bInitialized = false;
}
