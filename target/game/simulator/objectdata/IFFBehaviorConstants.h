// IFFBehaviorConstants: a behaviour-constant set read from and written to the
// 'BCON' resources of the namespace's IFF file, with the resource's name. A
// resource shorter than its flags word says is refused, not read past.
#pragma once

#include "target/game/simulator/objectdata/ObjectDataBehaviorConstants.h"
#include "target/game/simulator/objectdata/ObjectDataRefCount.h"
#include "target/game/simulator/qdata/Memory.h"
#include "target/game/simulator/utility/StringBuffer.h"

#include <cstdint>

class iResFile;

class IFFBehaviorConstants : public TObjectDataRefCount<ObjectDataBehaviorConstants, IID_BehaviorConstants> {
public:
    // The set of the id's resource id in its namespace's file.
    bool LoadFromDataID(const ObjectDataID& id) override;
    // The index-th set of the namespace's file, from 1.
    bool LoadFromIndex(uint32_t namespaceID, int32_t index) override;
    bool LoadOnlyNameAndIDFromIndex(uint32_t namespaceID, int32_t index) override
    {
        return LoadFromIndex(namespaceID, index);
    }
    // Adds the set as the id's 'BCON' resource under the set's name and writes
    // the file. False without a file or memory, or when the file refuses it.
    bool SaveDataByID(const ObjectDataID& id) override;
    // The name; false when it is empty.
    bool GetResourceName(StringBuffer& name) override;
    bool SetResourceName(const StringBuffer& name) override;
    tObjectDataType GetDataSourceType() const override { return kObjectDataTypeIFF; }

    // Sets value index (below CountValues()); nothing outside.
    void SetValue(int32_t index, int16_t value);

private:
    bool LoadData(iResFile& file, Memory::HandleNode* h);

    StackString<64> mResName;
};
