// TQuickDataObject: what every quick-data kind answers alike on top of its
// reference count: its data comes from quick data, and it neither loads by
// index nor saves. A kind that does one of these overrides it.
#pragma once

#include "target/game/simulator/objectdata/IObjectDataResource.h"
#include "target/game/simulator/objectdata/ObjectDataRefCount.h"

#include <cstdint>

template <class Interface, uint32_t kIID>
class TQuickDataObject : public TObjectDataRefCount<Interface, kIID> {
public:
    bool LoadFromIndex(uint32_t, int32_t) override { return false; }
    bool SaveDataByID(const ObjectDataID&) override { return false; }
    tObjectDataType GetDataSourceType() const override { return kObjectDataTypeQuickData; }
    bool LoadOnlyNameAndIDFromIndex(uint32_t, int32_t) override { return false; }
};
