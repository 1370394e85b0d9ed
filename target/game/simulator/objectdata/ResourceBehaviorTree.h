// ResourceBehaviorTree: a behaviour tree held in the engine's tree-set
// resources, the form the running game uses. A full load (by data id or by
// index) takes a reference of its own to the namespace's set; the quick load
// borrows the set its namespace selector caches. The interpreter makes one
// for every tree call, so they come from a pool of their own, "ResBehavTree"
// (5 objects, made on first use), and from the main heap once it is used up.
#pragma once

#include "target/game/simulator/objectdata/ObjectDataBehaviorTree.h"
#include "target/game/simulator/objectdata/ObjectDataRefCount.h"

#include <cstddef>
#include <cstdint>

class EROrvelTreeSet;
class FastAllocPool;

class ResourceBehaviorTree : public TObjectDataRefCount<ObjectDataBehaviorTree, IID_BehaviorTree> {
public:
    static constexpr uint32_t kPoolBlocks = 5;

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p) noexcept;
    static FastAllocPool& GetPool();

    // Drops the reference of its own to its set.
    ~ResourceBehaviorTree() override;

    // Loads keep the set they have when it is of the same namespace and holds
    // the tree; otherwise they take the namespace's set anew. A record that
    // does not fit in its block is not found.
    bool LoadFromDataID(const ObjectDataID& id) override;
    bool GetFromDataID(const ObjectDataID& id) override;
    // The tree at 1-based position index of the namespace's set, in id order.
    bool LoadFromIndex(uint32_t namespaceID, int32_t index) override;
    bool LoadOnlyNameAndIDFromIndex(uint32_t namespaceID, int32_t index) override
    {
        return LoadFromIndex(namespaceID, index);
    }
    bool SaveDataByID(const ObjectDataID&) override { return false; }
    tObjectDataType GetDataSourceType() const override { return kObjectDataTypeResource; }

    EROrvelTreeSet* GetResource() const { return m_resource; }
    // True while this object holds a reference of its own to its set.
    bool OwnsData() const { return mbOwnData; }

private:
    void DropOwnReference();
    // The record of resource id treeID in m_resource, or the null view.
    void TakeRecord(int32_t treeID);

    EROrvelTreeSet* m_resource = nullptr;
};
