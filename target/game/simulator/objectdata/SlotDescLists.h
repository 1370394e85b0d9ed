// The slot lists of object types as object data (interface 0x2C030753), made
// by the smart data factory and read by SlotLoader: QuickDataSlotDescList
// reads a list in place from its file's SLOT table (read-only),
// IFFSlotDescList streams a 'SLOT' resource of the namespace's IFF file into
// descriptors it owns and can write it back.
#pragma once

#include "target/game/simulator/objectdata/IObjectDataResource.h"
#include "target/game/simulator/objectdata/ObjectDataRefCount.h"
#include "target/game/simulator/objectdata/SlotDescriptor.h"
#include "target/game/simulator/qdata/SlotDescList.h"
#include "target/game/simulator/utility/StringBuffer.h"

#include <cstdint>

class ObjectDataSlotDescList : public IObjectDataResource {
public:
    ObjectDataID GetDataID() const override { return m_objDataID; }
    // False when the name is empty.
    bool GetResourceName(StringBuffer& name) override;
    bool SetResourceName(const StringBuffer& name) override;

    virtual bool AddSlot(const SlotDescriptor& slot) = 0;
    virtual bool RemoveSlot(int32_t i) = 0;
    virtual int32_t GetNumSlots() const = 0;
    // A copy of descriptor i; the default descriptor outside the list.
    virtual SlotDescriptor GetSlot(int32_t i) const = 0;
    virtual int32_t GetStringSetID() const { return 0; }
    virtual void SetStringSetID(int32_t) {}

protected:
    StackString<64> mResourceName;
    ObjectDataID m_objDataID;
};

class QuickDataSlotDescList : public TObjectDataRefCount<ObjectDataSlotDescList, IID_SlotDescList> {
public:
    bool LoadFromDataID(const ObjectDataID& id) override;
    // Entry index of the file's table, from 1.
    bool LoadFromIndex(uint32_t namespaceID, int32_t index) override;
    bool SaveDataByID(const ObjectDataID&) override { return false; }
    tObjectDataType GetDataSourceType() const override { return kObjectDataTypeQuickData; }
    bool LoadOnlyNameAndIDFromIndex(uint32_t, int32_t) override { return false; }

    bool AddSlot(const SlotDescriptor&) override { return false; }
    bool RemoveSlot(int32_t) override { return false; }
    int32_t GetNumSlots() const override { return int32_t(m_list.list().size()); }
    SlotDescriptor GetSlot(int32_t i) const override;

private:
    SlotDescList m_list;
};

class IFFSlotDescList : public TObjectDataRefCount<ObjectDataSlotDescList, IID_SlotDescList> {
public:
    static constexpr int32_t kResType = 0x534C4F54;  // 'SLOT'

    bool LoadFromDataID(const ObjectDataID& id) override;
    // The index-th 'SLOT' resource of the namespace's file, from 1.
    bool LoadFromIndex(uint32_t namespaceID, int32_t index) override;
    // Writes the list as the id's 'SLOT' resource in the given layout
    // version (the newest by default).
    bool SaveDataByID(const ObjectDataID& id) override;
    tObjectDataType GetDataSourceType() const override { return kObjectDataTypeIFF; }
    bool LoadOnlyNameAndIDFromIndex(uint32_t namespaceID, int32_t index) override
    {
        return LoadFromIndex(namespaceID, index);
    }

    bool AddSlot(const SlotDescriptor& slot) override;
    bool RemoveSlot(int32_t i) override;
    int32_t GetNumSlots() const override { return int32_t(m_list.size()); }
    SlotDescriptor GetSlot(int32_t i) const override;

    static constexpr int32_t kNewestVersion = 10;
    void SetSaveVersion(int32_t version) { m_saveVersion = version; }

private:
    SlotDescriptorList m_list;
    int32_t m_saveVersion = kNewestVersion;
};
