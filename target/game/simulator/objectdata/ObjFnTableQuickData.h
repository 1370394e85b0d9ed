// ObjFnTableQuickData: a function table read in place from the OBJf table of
// a namespace's ResFile row, or, for a type whose file has none, a record it
// builds and owns. Writes are ignored.
#pragma once

#include "target/game/simulator/objectdata/ObjFnTable.h"
#include "target/game/simulator/objectdata/QuickDataObject.h"
#include "target/game/simulator/qdata/ObjFnData.h"

#include <cstdint>

class iResFile;

class ObjFnTableQuickData : public TQuickDataObject<ObjFnTable, IID_ObjFnTable> {
public:
    // The global trees every object runs when its type names none.
    static constexpr int16_t kGlobalInitTree = 271;
    static constexpr int16_t kGlobalMainTree = 391;

    ~ObjFnTableQuickData() override;

    static ObjFnTable* CreateInstance();

    ObjectDataID GetDataID() const override { return mDataID; }
    bool LoadFromDataID(const ObjectDataID& id) override;
    bool GetResourceName(StringBuffer&) override { return false; }
    bool SetResourceName(const StringBuffer&) override { return false; }

    // Makes the run-time record when there is none, all zero but for the
    // global init and main trees; the definition is not read.
    void BuildFromOldEntries(const ObjDefinition& definition) override;
    // The baked record's, else the run-time record's, else 0.
    int16_t GetTreeID(ObjEntryPoint ep) const override;
    int16_t GetCheckTreeID(ObjEntryPoint ep) const override;
    void SetTreeID(ObjEntryPoint, int16_t) override {}
    void SetCheckTreeID(ObjEntryPoint, int16_t) override {}
    // On 0 the data id becomes (namespaceID, id).
    int32_t Load(uint32_t namespaceID, int16_t id) override;
    // Keeps the table of that id: 0, or -98 without a file, a record or the
    // table.
    int32_t Load(const iResFile* resFile, int16_t id);

private:
    // Array field F's entry for ep, from whichever record the table has.
    template <auto F>
    int16_t Entry(ObjEntryPoint ep) const;

    ObjectDataID mDataID;
    ObjFnData m_pFunction;
    TStoredRecord<ObjFnDataLayout>* m_pRTFunction = nullptr;
};
