/*
 * Finds a baked interaction table by namespace and resource id and hands out its entries as cached
 * wrappers. A load must succeed first; until then counts and ids read 0 and lookups give null. The
 * lookups by resource id, tree ids or menu order just work out a position and pass it to
 * GetNthEntry, so between loads an entry comes back as the same wrapper whichever way it is found.
 */
#include "target/game/simulator/objectdata/TreeTableQuickData.h"

#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/qdata/FindRes.h"
#include "target/game/simulator/qdata/iResFile.h"

#include <new>

TreeTableQuickData::~TreeTableQuickData()
{
    mpTreeTable = TreeTable();
    mTreeTableEntries.RemoveAll();
}

bool TreeTableQuickData::LoadFromDataID(const ObjectDataID& id)
{
    const iResFile* const file = GetNamespaceFile(id.GetNamespaceID());
    if (!file || file->GetResFileData().IsNull()) return false;
    const TreeTable table = FindRes(file->GetResFileData().TTAB(), int16_t(id.GetResourceID()));
    if (table.IsNull()) return false;
    // Nothing is changed before this point, which is what keeps the earlier table after a failed
    // load.
    mpTreeTable = table;
    // Emptied before it is sized, since a wrapper left at the same position would still read the
    // previous table's entry.
    mTreeTableEntries.RemoveAll();
    mTreeTableEntries.SetSize(table.CountEntries(), 0);
    mObjectDataID = id;
    return true;
}

int32_t TreeTableQuickData::Load(uint32_t namespaceID, int16_t id)
{
    // The unsigned cast passes a negative id as 16 bits, -2 as 65534.
    return LoadFromDataID(ObjectDataID(namespaceID, uint16_t(id))) ? 0 : kLoadFailed;
}

int16_t TreeTableQuickData::GetID() const
{
    return mpTreeTable.IsNull() ? int16_t(0) : mpTreeTable.GetID();
}

int16_t TreeTableQuickData::CountMotiveAds() const
{
    return mpTreeTable.IsNull() ? int16_t(0) : mpTreeTable.CountMotiveAds();
}

int32_t TreeTableQuickData::CountEntries() const
{
    return mpTreeTable.IsNull() ? 0 : mpTreeTable.CountEntries();
}

int16_t TreeTableQuickData::GetPrefixCheckTreeID() const
{
    return mpTreeTable.IsNull() ? int16_t(0) : mpTreeTable.GetPrefixCheckTreeID();
}

const ITreeTableEntry* TreeTableQuickData::GetNthEntry(int32_t n) const
{
    if (mpTreeTable.IsNull()) return nullptr;
    const TreeTableEntry entry = mpTreeTable.GetNthEntry(n);
    // The cache was sized to the entries when the table loaded; when the heap
    // refused it, no entry is handed out.
    if (entry.IsNull() || n >= mTreeTableEntries.GetSize()) return nullptr;
    ConsoleAutoRefCount<TreeTableEntryQuickData>& slot = mTreeTableEntries[n];
    // A refused allocation leaves the slot empty, so this call gives null and a later one tries
    // again.
    if (!slot) slot = new (std::nothrow) TreeTableEntryQuickData(entry);
    return slot;
}

const ITreeTableEntry* TreeTableQuickData::GetEntryByIndex(int16_t resID) const
{
    return mpTreeTable.IsNull() ? nullptr : GetNthEntry(mpTreeTable.GetIndexOfResource(resID));
}

const ITreeTableEntry* TreeTableQuickData::GetEntryByTreeID(int16_t checkTreeID, int16_t actionTreeID) const
{
    return mpTreeTable.IsNull() ? nullptr : GetNthEntry(mpTreeTable.GetIndexByTreeID(checkTreeID, actionTreeID));
}

const ITreeTableEntry* TreeTableQuickData::GetNthOrderedEntry(int32_t n) const
{
    return mpTreeTable.IsNull() ? nullptr : GetNthEntry(mpTreeTable.GetIndexOfNthOrderedEntry(n));
}
