// ResourceBehavior: the behaviour of an object type whose trees live in the
// engine's tree-set resources, the form the running game uses. It holds a
// reference to each of the type's three sets (private, semi-global, global)
// for as long as it lives, and answers counts, positions and names from them.
#pragma once

#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/simulator/objectdata/IObjectDataResource.h"
#include "target/game/simulator/objectdata/ObjectDataRefCount.h"

#include <cstdint>

class EROrvelTreeSet;

class ResourceBehavior : public TObjectDataRefCount<Behavior, IID_Behavior> {
public:
    // Releases the sets it holds.
    ~ResourceBehavior() override;

    // Takes the sets the type's file, its semi-global file and the global
    // file name; a file that names none (or is missing) gives no set.
    void Init(Language* language, ObjSelector* selector) override;
    int32_t CountTrees(int32_t treeClass) override;
    bool GetTreeByIndex(int32_t index, int32_t treeClass, ObjectDataBehaviorTree** ppTree) override;
    // A missing set counts as not holding the name.
    int16_t GetTreeIDByName(const char* name) override;

    // The set of a class; null for another class or when it has none.
    EROrvelTreeSet* GetTreeSet(int32_t treeClass) const;

private:
    EROrvelTreeSet* m_resource = nullptr;
    EROrvelTreeSet* m_semiGlobalResource = nullptr;
    EROrvelTreeSet* m_globalResource = nullptr;
};
