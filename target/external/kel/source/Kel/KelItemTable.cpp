/*
 * Keeps two parallel arrays indexed by handle, the values and their decoded push items, both sized
 * by m_nCapacity. Reserve must cover a handle before Set writes it; Set and Take drop the decoded
 * code first and then change both arrays together, so a push item matches its value. ReleaseAll
 * empties the table through Take and hands each value to KelReleaseItem.
 */
#include "target/external/kel/source/Kel/KelItemTable.h"

#include "target/external/kel/source/Kel/KelDecodedCode.h"

#include "target/external/kel/source/Kel/KelValue/KelLookup.h"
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

KelPushItem KelPushItem::Of(KelValue* value)
{
    if (value == nullptr) return Word(KelTaggedValue::Undefined());
    switch (value->getVtblIndex()) {
        case KelVFT_Register:
            return Register(static_cast<const KelRegister*>(value)->nVal);
        case KelVFT_Lookup:
            return Lookup(static_cast<const KelLookup*>(value)->nLookup);
        default:
            return Word(KelTaggedValue::Unboxed(value));
    }
}

namespace {

uint32_t PushItemBytes(uint32_t count)
{
    return count * uint32_t(sizeof(KelPushItem));
}

void FreePushItems(KelPushItem* items, uint32_t count)
{
    if (items != nullptr) gpNonGCPoolManager->Deallocate(items, PushItemBytes(count));
}

}  // namespace

KelItemTable::KelItemTable() : m_pCode(new KelDecodedCode) {}

// Frees the arrays but releases no values, so ReleaseAll has to come first for items still held.
KelItemTable::~KelItemTable()
{
    delete m_pCode;
    KelFreeValueBlock(m_apValues, m_nCapacity);
    FreePushItems(m_aPushItems, m_nCapacity);
}

bool KelItemTable::Reserve(uint32_t count)
{
    if (count <= m_nCapacity) return true;
    // Refused before the growth step, so the clamp there cannot fall below count. From a capacity
    // of 100, asking for 101 gives 150 and asking for 400 gives 400.
    if (count > kMaxCapacity) return false;
    // Grows by at least half, so a movie of many small streams copies little.
    const uint32_t capacity = std::min(std::max(count, m_nCapacity + m_nCapacity / 2), kMaxCapacity);
    m_apValues = KelRegrowValueBlock(m_apValues, m_nCapacity, capacity);
    auto* const pushItems = static_cast<KelPushItem*>(gpNonGCPoolManager->Allocate(PushItemBytes(capacity)));
    // Fills the whole new array first, so handles past the old capacity push the undefined value.
    std::fill_n(pushItems, capacity, KelPushItem::Of(nullptr));
    if (m_aPushItems != nullptr) std::copy_n(m_aPushItems, m_nCapacity, pushItems);
    FreePushItems(m_aPushItems, m_nCapacity);
    m_aPushItems = pushItems;
    m_nCapacity = capacity;
    return true;
}

void KelItemTable::DropCode() const
{
    m_pCode->Drop();
}

// Overwrites without releasing, so a value already under handle must be taken out first.
void KelItemTable::Set(uint32_t handle, KelValue* value)
{
    DropCode();
    m_apValues[handle] = value;
    m_aPushItems[handle] = KelPushItem::Of(value);
}

KelValue* KelItemTable::Take(uint32_t handle)
{
    if (handle >= m_nCapacity) return nullptr;
    DropCode();
    KelValue* const value = m_apValues[handle];
    m_apValues[handle] = nullptr;
    m_aPushItems[handle] = KelPushItem::Of(nullptr);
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
        // Take empties the slot before the release, so the table no longer names a value being
        // given back.
        if (KelValue* const value = Take(handle)) KelReleaseItem(value);
    }
}
