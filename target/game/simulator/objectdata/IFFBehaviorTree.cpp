/*
 * Loads a behaviour tree as a view into the file's own block and saves it as a freshly built copy.
 * Both loaders drop the old view first, then let TakeRecord set the new view, name and id. A
 * failed load therefore leaves no tree, and saving then returns false.
 */
#include "target/game/simulator/objectdata/IFFBehaviorTree.h"

#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/qdata/iResFile.h"

#include <cstring>

bool IFFBehaviorTree::TakeRecord(iResFile& file, Memory::HandleNode* h)
{
    mpData = OrvelBehaviorTree::InBlock(static_cast<const uint8_t*>(Memory::HLock(h)), Memory::HGetSize(h));
    if (mpData.IsNull()) return false;
    // The bytes belong to the file's handle, so this object must not free them.
    mbOwnData = false;
    mResourceName.erase();
    file.GetName(h, mResourceName);
    int16_t id = 0;
    file.GetID(h, id);
    // An id is kept only if the file reports no error; otherwise it is 0.
    mResID = file.GetError() == 0 ? id : int16_t(0);
    Memory::HUnlock(h);
    return true;
}

bool IFFBehaviorTree::LoadFromDataID(const ObjectDataID& id)
{
    mpData = OrvelBehaviorTree();
    // The id is taken before the look-up, so it names the requested tree even when the load fails.
    m_objDataID = id;
    iResFile* const file = GetNamespaceFile(id.GetNamespaceID());
    if (!file) return false;
    Memory::HandleNode* const h = file->GetByID(kResType, int16_t(id.GetResourceID()), nullptr);
    return h && TakeRecord(*file, h);
}

bool IFFBehaviorTree::LoadFromIndex(uint32_t namespaceID, int32_t index)
{
    mpData = OrvelBehaviorTree();
    iResFile* const file = GetNamespaceFile(namespaceID);
    if (!file || index < 1 || index > INT16_MAX) return false;
    Memory::HandleNode* const h = file->GetByIndex(kResType, int16_t(index), nullptr);
    if (!h || !TakeRecord(*file, h)) return false;
    // The tree's id is known only once TakeRecord has read it from the handle, so the data id is
    // built last.
    m_objDataID = ObjectDataID(namespaceID, uint16_t(mResID));
    return true;
}

bool IFFBehaviorTree::SaveDataByID(const ObjectDataID& id)
{
    using Tree = OrvelBehaviorTreeLayout;
    iResFile* const file = GetNamespaceFile(id.GetNamespaceID());
    if (!file || mpData.IsNull()) return false;
    const uint32_t size = mpData.GetRecordSize();
    Memory::HandleNode* const h = Memory::HAlloc_nodbg(int32_t(size));
    if (!h) return false;
    auto* const bytes = static_cast<uint8_t*>(Memory::HLock(h));
    StoredSet<Tree, Tree::structVersion>(bytes, mpData.GetStructVersion());
    StoredSet<Tree, Tree::numNodes>(bytes, mpData.GetNumNodes());
    StoredSet<Tree, Tree::type>(bytes, mpData.GetType());
    StoredSet<Tree, Tree::numParams>(bytes, mpData.GetNumParams());
    StoredSet<Tree, Tree::numLocals>(bytes, mpData.GetNumLocals());
    StoredSet<Tree, Tree::unused1>(bytes, uint8_t(0));
    StoredSet<Tree, Tree::treeVersion>(bytes, int32_t(mpData.GetTreeVersion()));
    // The header was written field by field through the getters; everything after it is copied
    // unchanged. This must come before Add, which may free the block mpData still views.
    std::memcpy(bytes + Tree::kStoredSize, mpData.Bytes() + Tree::kStoredSize, size - Tree::kStoredSize);
    if (file->Add(h, kResType, int16_t(id.GetResourceID()), mResourceName, false) != 0) {
        // Not taken: the handle is still ours.
        Memory::HFree(h);
        return false;
    }
    file->Write(h);
    file->Update();
    // Saved over the tree it was read from, the file has freed the block the
    // view pointed into: view the copy the file now holds instead.
    if (id == m_objDataID) mpData = OrvelBehaviorTree::InBlock(bytes, size);
    Memory::HUnlock(h);
    return true;
}
