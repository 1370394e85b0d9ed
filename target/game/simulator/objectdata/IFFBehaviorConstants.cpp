/*
 * Copies behaviour constants between a file's resource and the values array. Both loaders find a
 * handle and pass it to LoadData, which checks the size, unpacks the flags word and copies the
 * values out, so the set does not depend on the handle afterwards. Saving builds a new block in
 * the same layout and hands it to the file.
 */
#include "target/game/simulator/objectdata/IFFBehaviorConstants.h"

#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/qdata/ConstantsRecords.h"
#include "target/game/simulator/qdata/iResFile.h"

namespace {

using BconHeader = OrvelBehaviorConstantsLayout;
using BconValue = OrvelBehaviorConstantValueLayout;

}  // namespace

bool IFFBehaviorConstants::LoadFromDataID(const ObjectDataID& id)
{
    m_objDataID = id;
    iResFile* const file = GetNamespaceFile(id.GetNamespaceID());
    if (!file) return false;
    Memory::HandleNode* const h = file->GetByID(kResType, int16_t(id.GetResourceID()), nullptr);
    return h && LoadData(*file, h);
}

bool IFFBehaviorConstants::LoadFromIndex(uint32_t namespaceID, int32_t index)
{
    iResFile* const file = GetNamespaceFile(namespaceID);
    if (!file || index < 1 || index > INT16_MAX) return false;
    Memory::HandleNode* const h = file->GetByIndex(kResType, int16_t(index), nullptr);
    if (!h || !LoadData(*file, h)) return false;
    // LoadData has filled in only the resource half of the id, taken from the file; the namespace
    // completes it. A failed load returns earlier and leaves the former id whole.
    m_objDataID.SetNamespaceID(namespaceID);
    return true;
}

bool IFFBehaviorConstants::LoadData(iResFile& file, Memory::HandleNode* h)
{
    const uint32_t size = Memory::HGetSize(h);
    const auto* const bytes = static_cast<const uint8_t*>(Memory::HLock(h));
    // The flags word must fit in the block before it can be read for the count.
    if (!bytes || size < BconHeader::kStoredSize) return false;
    const auto stored = uint16_t(StoredGet<BconHeader, BconHeader::flags>(bytes));
    const uint32_t count = stored & BconHeader::kCountMask;
    // The count comes from the data itself, so the block must hold that many values before the
    // loop reads them.
    if (size < BconHeader::SizeFor(count)) return false;
    SetValueCount(int32_t(count));
    SetIsTuning((stored & BconHeader::kTuningBit) != 0);
    for (uint32_t i = 0; i < count; ++i) {
        values[i] = StoredGet<BconValue, BconValue::value>(bytes + BconHeader::kStoredSize + i * BconValue::kStoredSize);
    }
    int16_t resID = 0;
    file.GetID(h, resID);
    m_objDataID.SetResourceID(uint16_t(resID));
    Memory::HUnlock(h);
    return true;
}

bool IFFBehaviorConstants::SaveDataByID(const ObjectDataID& id)
{
    iResFile* const file = GetNamespaceFile(id.GetNamespaceID());
    if (!file) return false;
    const uint32_t count = uint32_t(CountValues());
    Memory::HandleNode* const h = Memory::HAlloc_nodbg(int32_t(BconHeader::SizeFor(count)));
    if (!h) return false;
    auto* const bytes = static_cast<uint8_t*>(Memory::HLock(h));
    // LoadData takes both the count and the tuning bit from this one word, so flags must agree
    // with CountValues(), which sized the block.
    StoredSet<BconHeader, BconHeader::flags>(bytes, flags);
    for (uint32_t i = 0; i < count; ++i) {
        StoredSet<BconValue, BconValue::value>(bytes + BconHeader::kStoredSize + i * BconValue::kStoredSize, values[i]);
    }
    // A result of 0 means the file now owns the handle, so the success path writes and unlocks it
    // but never frees it.
    if (file->Add(h, kResType, int16_t(id.GetResourceID()), mResName, false) != 0) {
        // Not taken: the handle is still ours.
        Memory::HFree(h);
        return false;
    }
    file->Write(h);
    file->Update();
    Memory::HUnlock(h);
    return true;
}

bool IFFBehaviorConstants::GetResourceName(StringBuffer& name)
{
    name.copy(mResName);
    return mResName.length() != 0;
}

bool IFFBehaviorConstants::SetResourceName(const StringBuffer& name)
{
    // The name is only held here; it reaches the file when SaveDataByID passes it to Add.
    mResName.copy(name);
    return true;
}

void IFFBehaviorConstants::SetValue(int32_t index, int16_t value)
{
    if (index >= 0 && index < CountValues()) values[index] = value;
}
