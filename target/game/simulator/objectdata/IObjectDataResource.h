// IObjectDataResource: the reference-counted interface of every kind of object
// data (string sets, constants, function tables, sound information,
// interaction tables, behaviour trees), reached by a 32-bit interface id and
// loaded from an ObjectDataID. Each kind adds its own operations after these.
// The interface ids and the data sources live here too.
#pragma once

#include "common/base/core/IConsoleUnknown.h"
#include "target/game/simulator/objectdata/ObjectDataID.h"

#include <cstdint>

class StringBuffer;

// The interface ids of the object-data kinds and of the factory.
constexpr uint32_t IID_BehaviorTree = 0x2BEB2426;
constexpr uint32_t IID_Behavior = 0x9F2BC11C;
constexpr uint32_t IID_BehaviorConstants = 0xEBD8CAB4;
constexpr uint32_t IID_FloatConstants = 0x2BEC8A06;
constexpr uint32_t IID_SlotDescList = 0x2C030753;
constexpr uint32_t IID_ObjFnTable = 0x4BE348E2;
constexpr uint32_t IID_ObjDefinition = 0x4BFB20D4;
constexpr uint32_t IID_StringSet = 0x6BC37BC5;
constexpr uint32_t IID_SoundInfo = 0x6BF17876;
constexpr uint32_t IID_ITreeTable = 0x6BF32230;
constexpr uint32_t IID_ISmartDataFactory = 0x0BC37D68;
// The key under which a namespace's default provider is stored.
constexpr uint32_t IID_DefaultDataProvider = 0x0BCF7843;

// Where a data object's contents come from (bit values).
enum tObjectDataType : int32_t {
    kObjectDataTypeNone = 0,
    kObjectDataTypeQuickData = 1,
    kObjectDataTypeIFF = 2,
    kObjectDataTypeDatabase = 4,
    kObjectDataTypeResource = 8,
};

class IObjectDataResource : public IConsoleUnknown {
public:
    // The id last loaded.
    virtual ObjectDataID GetDataID() const = 0;
    // True when the data was found and loaded.
    virtual bool LoadFromDataID(const ObjectDataID& id) = 0;
    virtual bool LoadFromIndex(uint32_t namespaceID, int32_t index) = 0;
    virtual bool SaveDataByID(const ObjectDataID& id) = 0;
    virtual bool GetResourceName(StringBuffer& name) = 0;
    virtual bool SetResourceName(const StringBuffer& name) = 0;
    virtual tObjectDataType GetDataSourceType() const = 0;
    virtual bool LoadOnlyNameAndIDFromIndex(uint32_t namespaceID, int32_t index) = 0;
};
