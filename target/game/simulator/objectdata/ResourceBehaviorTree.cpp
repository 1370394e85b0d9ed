/*
 * Finds one behaviour tree record in a namespace's tree set and keeps a view of it in mpData. The
 * set is either owned, through a counted reference, or borrowed from the namespace selector, and
 * mbOwnData tells which. The loads settle m_resource first and then let TakeRecord point the view
 * into it, so the view depends on the set staying loaded. Success means that the view is not null.
 */
#include "target/game/simulator/objectdata/ResourceBehaviorTree.h"

#include "common/base/tovalloc/ClassPool.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/OrvelTreeSet.h"
#include "target/game/simulator/objectdata/NamespaceSelector.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"

FastAllocPool& ResourceBehaviorTree::GetPool()
{
    return ClassPool<ResourceBehaviorTree, kPoolBlocks>("ResBehavTree");
}

// Being noexcept, it makes a new expression check for null and skip the constructor, so a failed
// allocation gives the caller a null pointer.
void* ResourceBehaviorTree::operator new(size_t size) noexcept
{
    return ClassPoolAlloc(GetPool(), size);
}

void ResourceBehaviorTree::operator delete(void* p) noexcept
{
    ClassPoolFree(GetPool(), p);
}

ResourceBehaviorTree::~ResourceBehaviorTree()
{
    DropOwnReference();
}

// A borrowed set is forgotten without a DelRef, since this object never counted it. Both fields
// are reset, so a second call does nothing.
void ResourceBehaviorTree::DropOwnReference()
{
    if (mbOwnData && m_resource) _orveltreesetman.DelRef(m_resource, ENABLE_CACHING);
    m_resource = nullptr;
    mbOwnData = false;
}

void ResourceBehaviorTree::TakeRecord(int32_t treeID)
{
    uint32_t size = 0;
    const uint8_t* const record = m_resource ? m_resource->GetBehaviorTree(treeID, &size) : nullptr;
    mpData = OrvelBehaviorTree::InBlock(record, size);
}

bool ResourceBehaviorTree::LoadFromDataID(const ObjectDataID& id)
{
    if (m_objDataID.GetNamespaceID() == id.GetNamespaceID() && m_resource) {
        m_objDataID = id;
        TakeRecord(id.GetResourceID());
        // A miss in the set at hand is not final: the code below takes the namespace's set again
        // and looks once more before it reports failure.
        if (!mpData.IsNull()) return true;
    }
    DropOwnReference();
    m_objDataID = id;
    m_resource = _orveltreesetman.AddRef(GetNamespaceTreeSetID(id.GetNamespaceID()));
    mbOwnData = m_resource != nullptr;
    TakeRecord(id.GetResourceID());
    return !mpData.IsNull();
}

bool ResourceBehaviorTree::GetFromDataID(const ObjectDataID& id)
{
    // Clears mbOwnData too, which marks whatever set is stored below as borrowed.
    DropOwnReference();
    ObjectFolder* const folder = GetObjectFolder();
    NamespaceSelector* const selector = folder ? folder->GetNamespaceSelector(id.GetNamespaceID()) : nullptr;
    m_resource = selector ? selector->GetTreeSetResource() : nullptr;
    m_objDataID = id;
    if (!m_resource) {
        m_resource = static_cast<EROrvelTreeSet*>(_orveltreesetman.GetRef(GetNamespaceTreeSetID(id.GetNamespaceID())));
        // Caches the set in the selector, so the next quick load of this namespace finds it there
        // and skips the manager.
        if (selector) selector->SetTreeSetResource(m_resource);
    }
    TakeRecord(id.GetResourceID());
    return !mpData.IsNull();
}

bool ResourceBehaviorTree::LoadFromIndex(uint32_t namespaceID, int32_t index)
{
    if (m_objDataID.GetNamespaceID() != namespaceID || !m_resource) {
        DropOwnReference();
        m_resource = _orveltreesetman.AddRef(GetNamespaceTreeSetID(namespaceID));
        mbOwnData = m_resource != nullptr;
        if (!m_resource) {
            // The old view pointed into the set just let go, so it is cleared along with it.
            mpData = OrvelBehaviorTree();
            return false;
        }
    }
    const int32_t treeID = m_resource->GetTreeIDByIndex(index);
    TakeRecord(treeID);
    // The id is built from what the set holds at that position, so callers can learn a tree's id
    // by walking the indexes.
    m_objDataID = ObjectDataID(namespaceID, uint16_t(treeID));
    return !mpData.IsNull();
}
