/*
 * Serves tree counts, positions and names for an object type out of up to three reference-counted
 * tree sets. Init takes the references, the lookups read the sets through the stored pointers, and
 * the destructor gives the references back. A null pointer stands for a set the type lacks and
 * behaves as an empty one. Tree id 0 means no tree throughout.
 */
#include "target/game/simulator/objectdata/ResourceBehavior.h"

#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/OrvelTreeSet.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"

namespace {

// A reference to the set a file's row names; null when it names none.
EROrvelTreeSet* TakeTreeSet(const ResFile& row)
{
    return row.IsNull() ? nullptr : _orveltreesetman.AddRef(row.treeSetId());
}

void GiveBackTreeSet(EROrvelTreeSet* set)
{
    if (set) _orveltreesetman.DelRef(set, ENABLE_CACHING);
}

int16_t TreeIDByName(const EROrvelTreeSet* set, const char* name)
{
    return set ? int16_t(set->GetTreeIDByName(name)) : int16_t(0);
}

}  // namespace

ResourceBehavior::~ResourceBehavior()
{
    GiveBackTreeSet(m_resource);
    GiveBackTreeSet(m_semiGlobalResource);
    GiveBackTreeSet(m_globalResource);
}

// The pointers are overwritten without releasing what they held, so this is meant to run once per
// object.
void ResourceBehavior::Init(Language* language, ObjSelector* selector)
{
    Behavior::Init(language, selector);
    const ResFile own = selector ? selector->GetResFileData() : ResFile();
    m_resource = TakeTreeSet(own);
    m_semiGlobalResource = own.IsNull() ? nullptr : TakeTreeSet(own.semiGlobFile());
    // The global set depends on no selector, so it is requested even when the type has no file
    // row.
    m_globalResource = _orveltreesetman.AddRef(GetNamespaceTreeSetID(GetGlobNamespaceID()));
}

EROrvelTreeSet* ResourceBehavior::GetTreeSet(int32_t treeClass) const
{
    switch (treeClass) {
    case kGlobalClass: return m_globalResource;
    case kPrivateClass: return m_resource;
    case kSemiGlobalClass: return m_semiGlobalResource;
    default: return nullptr;
    }
}

int32_t ResourceBehavior::CountTrees(int32_t treeClass)
{
    const EROrvelTreeSet* const set = GetTreeSet(treeClass);
    return set ? int32_t(set->GetNumTrees()) : 0;
}

bool ResourceBehavior::GetTreeByIndex(int32_t index, int32_t treeClass, ObjectDataBehaviorTree** ppTree)
{
    const EROrvelTreeSet* const set = GetTreeSet(treeClass);
    if (!set) return false;
    const int32_t treeID = set->GetTreeIDByIndex(index);
    // Id 0 marks a position without a tree, so it ends here and never reaches GetTree.
    if (treeID == 0) return false;
    return GetTree(int16_t(treeID), ppTree, true);
}

// Searches from the most specific set to the most general, so a private tree hides a semi-global
// or global one of the same name. The result is 0 when no set knows the name.
int16_t ResourceBehavior::GetTreeIDByName(const char* name)
{
    int16_t id = TreeIDByName(m_resource, name);
    if (id == 0) id = TreeIDByName(m_semiGlobalResource, name);
    if (id == 0) id = TreeIDByName(m_globalResource, name);
    return id;
}
