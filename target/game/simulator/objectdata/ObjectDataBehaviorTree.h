// ObjectDataBehaviorTree: the reference-counted handle on one behaviour tree,
// made by the smart-data factory for interface 0x2BEB2426 and loaded by data
// id, by index or (quick load) through the namespace's shared tree set. It
// points at the tree's stored record, which it never owns or changes, and
// reads the record through its view; each provider says where records live
// (ResourceBehaviorTree: the engine's tree sets).
#pragma once

#include "target/game/simulator/objectdata/IObjectDataResource.h"
#include "target/game/simulator/qdata/OrvelBehaviorTree.h"
#include "target/game/simulator/utility/StringBuffer.h"

#include <cstdint>

class ObjectDataBehaviorTree : public IObjectDataResource {
public:
    ~ObjectDataBehaviorTree() override = default;

    // The quick load: the record of id without a reference of this object's
    // own to its storage. True when a record is available afterwards.
    virtual bool GetFromDataID(const ObjectDataID& id) = 0;

    ObjectDataID GetDataID() const override { return m_objDataID; }
    // False, leaving out as it is, while the name is empty.
    bool GetResourceName(StringBuffer& out) override;
    bool SetResourceName(const StringBuffer& name) override;
    void SetResID(int16_t id) { mResID = id; }

    // The record's fields, by its view; 0 and null views while nothing is
    // loaded.
    const OrvelBehaviorTree& GetData() const { return mpData; }
    int16_t GetStructVersion() const { return mpData.GetStructVersion(); }
    int16_t GetNumNodes() const { return mpData.GetNumNodes(); }
    uint8_t GetType() const { return mpData.GetType(); }
    uint8_t GetNumParams() const { return mpData.GetNumParams(); }
    uint8_t GetNumLocals() const { return mpData.GetNumLocals(); }
    uint8_t GetTreeVersion() const { return mpData.GetTreeVersion(); }
    BehaviorNode GetNode(int32_t n) const { return mpData.GetNode(n); }

protected:
    int16_t mResID = 0;
    bool mbOwnData = false;
    StackString<64> mResourceName;
    OrvelBehaviorTree mpData;
    ObjectDataID m_objDataID{0, 0};
};
