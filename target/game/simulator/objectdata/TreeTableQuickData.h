// TreeTableQuickData: an object type's interaction table read in place from
// the TTAB table of a namespace's ResFile row, found by resource id. Entry
// wrappers are made on first use, one per position, and cached until the
// next load. Lookups of entries are const; the non-const ones, and every
// write and save, answer null, 0 or -45 as quick data cannot change.
#pragma once

#include "common/base/core/Array.h"
#include "common/base/core/ConsoleAutoRefCount.h"
#include "target/game/simulator/objectdata/ITreeTable.h"
#include "target/game/simulator/objectdata/QuickDataObject.h"
#include "target/game/simulator/objectdata/TreeTableEntryQuickData.h"

#include <cstdint>

class TreeTableQuickData : public TQuickDataObject<ITreeTable, IID_ITreeTable> {
public:
    ~TreeTableQuickData() override;

    // The table of the id's resource id in its namespace. False, with the
    // table loaded before kept, when the namespace has no file, no record or
    // no such table.
    bool LoadFromDataID(const ObjectDataID& id) override;
    // LoadFromDataID's answer as a code: 0, or -50.
    int32_t Load(uint32_t namespaceID, int16_t id);
    ObjectDataID GetDataID() const override { return mObjectDataID; }
    bool GetResourceName(StringBuffer&) override { return false; }
    bool SetResourceName(const StringBuffer&) override { return false; }

    // 0 with no table loaded.
    int16_t GetID() const override;
    int16_t CountMotiveAds() const override;
    int32_t CountEntries() const override;
    int16_t GetPrefixCheckTreeID() const override;

    const ITreeTableEntry* GetNthEntry(int32_t n) const override;
    ITreeTableEntry* GetNthEntry(int32_t) override { return nullptr; }
    const ITreeTableEntry* GetEntryByIndex(int16_t resID) const override;
    ITreeTableEntry* GetEntryByIndex(int16_t) override { return nullptr; }
    // The first entry with both tree ids.
    const ITreeTableEntry* GetEntryByTreeID(int16_t checkTreeID, int16_t actionTreeID) const override;
    // The entry menus show n-th.
    const ITreeTableEntry* GetNthOrderedEntry(int32_t n) const override;
    ITreeTableEntry* GetNthOrderedEntry(int32_t) override { return nullptr; }
    ITreeTableEntry* AddEntry(int16_t, int16_t) override { return nullptr; }
    int32_t RemoveEntry(ITreeTableEntry*) override { return 0; }
    void SetPrefixCheckTreeID(int16_t) override {}
    void SwapEntries(int32_t, int32_t) override {}
    bool AreOrderIndicesValid() const override { return true; }
    void SetName(const StringBuffer&) override {}
    int32_t Save(uint32_t, int16_t) override { return kSaveRefused; }
    int32_t Save() override { return kSaveRefused; }
    bool GetIsTuned() const override { return false; }
    void SetIsTuned(bool) override {}

    const TreeTable& GetRecord() const { return mpTreeTable; }

private:
    static constexpr int32_t kSaveRefused = -45;
    static constexpr int32_t kLoadFailed = -50;

    TreeTable mpTreeTable;
    mutable TArray<ConsoleAutoRefCount<TreeTableEntryQuickData>> mTreeTableEntries;
    ObjectDataID mObjectDataID;
};
