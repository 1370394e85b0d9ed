#include "target/external/kel/source/Kel/KelItemTable.h"

#include "target/external/kel/source/Kel/string/KelString.h"
#include "target/external/kel/source/Kel/string/StringPool.h"

#include <algorithm>

namespace {

uint32_t TableBytes(uint32_t capacity)
{
    return capacity * uint32_t(sizeof(KelValue*));
}

}  // namespace

void KelReleaseItem(KelValue* value)
{
    if (value->getVtblIndex() == KelVFT_StringValue) {
        StringPool::RemoveFromPool(value->c_string());
    } else {
        value->Release();
    }
}

KelItemTable::~KelItemTable()
{
    if (m_apValues != nullptr) gpNonGCPoolManager->Deallocate(m_apValues, TableBytes(m_nCapacity));
}

bool KelItemTable::Reserve(uint32_t count)
{
    if (count <= m_nCapacity) return true;
    if (count > kMaxCapacity) return false;
    // Grows by at least half, so a movie of many small streams copies little.
    const uint32_t capacity = std::min(std::max(count, m_nCapacity + m_nCapacity / 2), kMaxCapacity);
    auto* values = static_cast<KelValue**>(gpNonGCPoolManager->Allocate(TableBytes(capacity)));
    std::fill_n(values, capacity, nullptr);
    if (m_apValues != nullptr) {
        std::copy_n(m_apValues, m_nCapacity, values);
        gpNonGCPoolManager->Deallocate(m_apValues, TableBytes(m_nCapacity));
    }
    m_apValues = values;
    m_nCapacity = capacity;
    return true;
}

KelValue* KelItemTable::Take(uint32_t handle)
{
    if (handle >= m_nCapacity) return nullptr;
    KelValue* const value = m_apValues[handle];
    m_apValues[handle] = nullptr;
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
