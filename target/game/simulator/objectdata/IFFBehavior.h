// IFFBehavior: an object type's view of its trees when they live in the 'BHAV'
// resources of IFF files, one per namespace (private, semi-global, global).
#pragma once

#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/simulator/objectdata/IObjectDataResource.h"
#include "target/game/simulator/objectdata/ObjectDataRefCount.h"

#include <cstdint>

class IFFBehavior : public TObjectDataRefCount<Behavior, IID_Behavior> {
public:
    // The 'BHAV' resources in the class's file; 0 for another class or no file.
    int32_t CountTrees(int32_t treeClass) override;
    // Loads (fully) the tree at 1-based position index of the class's file.
    bool GetTreeByIndex(int32_t index, int32_t treeClass, ObjectDataBehaviorTree** ppTree) override;
    // The first of the private, semi-global and global files holding a tree
    // of that name gives its id; 0 when none.
    int16_t GetTreeIDByName(const char* name) override;

private:
    // The file of a tree class's namespace; null for another class.
    iResFile* FileOfClass(int32_t treeClass);
};
