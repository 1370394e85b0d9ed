/*
 * Loads an object type's slot list in one of two ways. The quick data list keeps a view of a
 * stored table entry and builds a descriptor whenever a slot is asked for, while the IFF list
 * streams a resource into a vector that can be edited and saved. Both find their file through the
 * namespace id, count resources from 1 and slots from 0, and answer an out-of-range slot with a
 * default descriptor.
 */
#include "target/game/simulator/objectdata/SlotDescLists.h"

#include "target/game/simulator/core/ReconBuilder.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/qdata/FindRes.h"
#include "target/game/simulator/qdata/iResFile.h"

namespace {

// A missing file and a null row both give an empty table, so callers need no check of their own: a
// search finds nothing and an index is out of range.
VECTOR<SlotDescList> SlotTable(uint32_t namespaceID)
{
    const iResFile* const file = GetNamespaceFile(namespaceID);
    const ResFile row = file ? file->GetResFileData() : ResFile();
    return row.IsNull() ? VECTOR<SlotDescList>() : row.SLOT();
}

// Streams the 'SLOT' blob into list; the list keeps nothing of a bad blob.
bool ReadBlob(Memory::HandleNode* h, SlotDescriptorList* list)
{
    ReconStreamVector<SlotDescriptor> recon(*list, IFFSlotDescList::kResType);
    // Reconstitute returns 0 on success; after another result the list may be partly filled, hence
    // the clear.
    if (ReconBuilder::Reconstitute(&recon, h, nullptr) == 0) return true;
    list->clear();
    return false;
}

}  // namespace

bool ObjectDataSlotDescList::GetResourceName(StringBuffer& name)
{
    if (mResourceName.length() == 0) return false;
    name.copy(mResourceName);
    return true;
}

bool ObjectDataSlotDescList::SetResourceName(const StringBuffer& name)
{
    mResourceName.copy(name);
    return true;
}

bool QuickDataSlotDescList::LoadFromDataID(const ObjectDataID& id)
{
    m_objDataID = id;
    m_list = FindRes(SlotTable(id.GetNamespaceID()), int16_t(id.GetResourceID()));
    return !m_list.IsNull();
}

bool QuickDataSlotDescList::LoadFromIndex(uint32_t namespaceID, int32_t index)
{
    const VECTOR<SlotDescList> table = SlotTable(namespaceID);
    // Zero and negatives are refused before the cast, which would turn them into huge or
    // misleading positions. With three entries, indexes 1 to 3 pass and index 3 reads table[2].
    if (index <= 0 || uint32_t(index) > table.size()) return false;
    m_list = table[uint32_t(index - 1)];
    // The caller knew only a position, so the resource id comes from the entry itself.
    m_objDataID = ObjectDataID(namespaceID, uint16_t(m_list.resID()));
    return true;
}

SlotDescriptor QuickDataSlotDescList::GetSlot(int32_t i) const
{
    const VECTOR<SlotDescriptorView> list = m_list.list();
    if (i < 0 || uint32_t(i) >= list.size()) return SlotDescriptor();
    return SlotDescriptor(list[uint32_t(i)]);
}

bool IFFSlotDescList::LoadFromDataID(const ObjectDataID& id)
{
    m_objDataID = id;
    // The id is recorded before the file is looked up, so GetDataID reports the requested id even
    // after a failed load.
    iResFile* const file = GetNamespaceFile(id.GetNamespaceID());
    if (!file) return false;
    Memory::HandleNode* const h = file->GetByID(kResType, int16_t(id.GetResourceID()), &ReconBuilder::Swizzle);
    if (!h) return false;
    file->GetName(h, mResourceName);
    return ReadBlob(h, &m_list);
}

bool IFFSlotDescList::LoadFromIndex(uint32_t namespaceID, int32_t index)
{
    iResFile* const file = GetNamespaceFile(namespaceID);
    // GetByIndex takes a 16-bit index, so larger values are refused here; 32768 would otherwise
    // wrap to -32768.
    if (!file || index < 1 || index > INT16_MAX) return false;
    Memory::HandleNode* const h = file->GetByIndex(kResType, int16_t(index), &ReconBuilder::Swizzle);
    if (!h) return false;
    int16_t resID = 0;
    file->GetID(h, resID);
    m_objDataID = ObjectDataID(namespaceID, uint16_t(resID));
    file->GetName(h, mResourceName);
    return ReadBlob(h, &m_list);
}

bool IFFSlotDescList::SaveDataByID(const ObjectDataID& id)
{
    iResFile* const file = GetNamespaceFile(id.GetNamespaceID());
    if (!file) return false;
    // Saves under the id passed in and leaves m_objDataID alone, so a list loaded from one id can
    // be written to another.
    return ReconSaveVector(&m_list, file, kResType, int16_t(id.GetResourceID()), m_saveVersion) == 0;
}

bool IFFSlotDescList::AddSlot(const SlotDescriptor& slot)
{
    m_list.push_back(slot);
    return true;
}

bool IFFSlotDescList::RemoveSlot(int32_t i)
{
    if (i < 0 || i >= GetNumSlots()) return false;
    // Later slots move down by one, so indexes a caller holds beyond i no longer name the same
    // slots.
    m_list.erase(m_list.begin() + i);
    return true;
}

SlotDescriptor IFFSlotDescList::GetSlot(int32_t i) const
{
    return i >= 0 && i < GetNumSlots() ? m_list[size_t(i)] : SlotDescriptor();
}
