// IFFBehaviorTree: a behaviour tree read from and written to the 'BHAV'
// resources of the namespace's IFF file. The record stays the file's handle
// (never owned here); a resource too short for its node count gives no tree.
// Saving writes the counts the record's version gives, so a 0x8000 tree
// keeps its version with 4 and 0 in its count bytes.
#pragma once

#include "target/game/simulator/objectdata/ObjectDataBehaviorTree.h"
#include "target/game/simulator/objectdata/ObjectDataRefCount.h"
#include "target/game/simulator/qdata/Memory.h"

#include <cstdint>

class iResFile;

class IFFBehaviorTree : public TObjectDataRefCount<ObjectDataBehaviorTree, IID_BehaviorTree> {
public:
    static constexpr int32_t kResType = 0x42484156;  // 'BHAV'

    bool LoadFromDataID(const ObjectDataID& id) override;
    bool GetFromDataID(const ObjectDataID& id) override { return LoadFromDataID(id); }
    // The index-th tree of the namespace's file (from 1); the data id becomes
    // the namespace and the tree's id.
    bool LoadFromIndex(uint32_t namespaceID, int32_t index) override;
    bool LoadOnlyNameAndIDFromIndex(uint32_t namespaceID, int32_t index) override
    {
        return LoadFromIndex(namespaceID, index);
    }
    // Adds a copy of the record as the id's tree under the tree's name and
    // writes the file. False with nothing loaded, without a file or memory, or
    // when the file refuses it.
    bool SaveDataByID(const ObjectDataID& id) override;
    tObjectDataType GetDataSourceType() const override { return kObjectDataTypeIFF; }

    int16_t GetResID() const { return mResID; }

private:
    bool TakeRecord(iResFile& file, Memory::HandleNode* h);
};
