/*
 * Copies the tree's resource name between callers and the object's own buffer; an empty name
 * counts as none.
 */
#include "target/game/simulator/objectdata/ObjectDataBehaviorTree.h"

bool ObjectDataBehaviorTree::GetResourceName(StringBuffer& out)
{
    if (mResourceName.length() == 0) return false;
    out.copy(mResourceName);
    return true;
}

bool ObjectDataBehaviorTree::SetResourceName(const StringBuffer& name)
{
    mResourceName.copy(name);
    return true;
}
