#include "target/external/kel/source/Kel/KelItemTable.h"

#include "target/external/kel/source/Kel/KelValue/KelRegister.h"
#include "target/external/kel/source/Kel/KelValue/KelValueBlock.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "target/external/kel/source/Kel/string/StringPool.h"

#include <algorithm>

void KelReleaseItem(KelValue* value)
{
    if (value->getVtblIndex() == KelVFT_StringValue) {
        StringPool::RemoveFromPool(value->c_string());
    } else {
        value->Release();
    }
}

namespace {

uint32_t RegisterBytes(uint32_t count)
{
    return count * uint32_t(sizeof(int64_t));
}

void FreeRegisters(int64_t* registers, uint32_t count)
{
    if (registers != nullptr) gpNonGCPoolManager->Deallocate(registers, RegisterBytes(count));
}

}  // namespace

KelItemTable::~KelItemTable()
{
    KelFreeValueBlock(m_apValues, m_nCapacity);
    FreeRegisters(m_anRegisters, m_nCapacity);
}

bool KelItemTable::Reserve(uint32_t count)
{
    if (count <= m_nCapacity) return true;
    if (count > kMaxCapacity) return false;
    // Grows by at least half, so a movie of many small streams copies little.
    const uint32_t capacity = std::min(std::max(count, m_nCapacity + m_nCapacity / 2), kMaxCapacity);
    m_apValues = KelRegrowValueBlock(m_apValues, m_nCapacity, capacity);
    auto* const registers = static_cast<int64_t*>(gpNonGCPoolManager->Allocate(RegisterBytes(capacity)));
    std::fill_n(registers, capacity, kNotARegister);
    if (m_anRegisters != nullptr) std::copy_n(m_anRegisters, m_nCapacity, registers);
    FreeRegisters(m_anRegisters, m_nCapacity);
    m_anRegisters = registers;
    m_nCapacity = capacity;
    return true;
}

void KelItemTable::Set(uint32_t handle, KelValue* value)
{
    m_apValues[handle] = value;
    const bool isRegister = value != nullptr && value->getVtblIndex() == KelVFT_Register;
    m_anRegisters[handle] = isRegister ? static_cast<const KelRegister*>(value)->nVal : kNotARegister;
}

KelValue* KelItemTable::Take(uint32_t handle)
{
    if (handle >= m_nCapacity) return nullptr;
    KelValue* const value = m_apValues[handle];
    m_apValues[handle] = nullptr;
    m_anRegisters[handle] = kNotARegister;
    return value;
}

uint32_t KelItemTable::GetCount() const
{
    return uint32_t(
        std::count_if(m_apValues, m_apValues + m_nCapacity, [](const KelValue* v) { return v != nullptr; }));
}

void KelItemTable::ReleaseAll()
{
    for (uint32_t handle = 0; handle < m_nCapacity; ++handle) {
        if (KelValue* const value = Take(handle)) KelReleaseItem(value);
    }
}
