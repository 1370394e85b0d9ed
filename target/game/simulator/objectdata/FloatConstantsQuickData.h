// FloatConstantsQuickData: a float-constants table read in place from the FCNS
// table of a namespace's ResFile row. A table missing from a file that has a
// record still loads, and every Get then gives its default.
#pragma once

#include "target/game/simulator/objectdata/FloatConstants.h"
#include "target/game/simulator/objectdata/QuickDataObject.h"
#include "target/game/simulator/qdata/ConstantsRecords.h"

#include <cstdint>

class iResFile;

class FloatConstantsQuickData : public TQuickDataObject<FloatConstants, IID_FloatConstants> {
public:
    static FloatConstants* CreateInstance();

    ObjectDataID GetDataID() const override { return mDataID; }
    // True when Load answers 0.
    bool LoadFromDataID(const ObjectDataID& id) override;
    bool GetResourceName(StringBuffer&) override { return false; }
    bool SetResourceName(const StringBuffer&) override { return false; }

    // The first item named name (a scan from the first); the default when
    // none is, or nothing is loaded.
    float Get(const char* name, float defaultValue, bool) const override;
    // A binary search: items sorted ascending by name in byte order find
    // theirs, unsorted ones may not.
    bool Has(const char* name) const override;

    // Load from the namespace's file; on 0 the data id becomes (fileID, id).
    virtual int32_t Load(uint32_t fileID, int16_t id);
    // -98 without a file or record; else 0 with the table of that id, or with
    // none when it is missing.
    int32_t Load(const iResFile* resFile, int16_t id);

private:
    ObjectDataID mDataID;
    FloatConstantsData m_pData;
};
