// TreeTableEntryQuickData: one interaction entry read in place from its baked
// record. Its advertisements are made on first use, one per motive number,
// and cached; every all-zero one (a motive the record does not list, or one
// listed with zeros) is the one shared wrapper of the zero advertisement,
// made by the first entry wrapper. Every write is ignored, and the
// non-const GetAd answers null.
#pragma once

#include "common/base/core/ConsoleAutoRefCount.h"
#include "target/game/simulator/objectdata/ITreeTable.h"
#include "target/game/simulator/objectdata/ObjectDataRefCount.h"
#include "target/game/simulator/objectdata/TreeTableAdQuickData.h"

#include <array>
#include <cstdint>

class TreeTableEntryQuickData : public TObjectDataRefCount<ITreeTableEntry, IID_ITreeTableEntry> {
public:
    // The zero advertisement, in the stored form.
    static const TreeTableAdRecord ZERO_AD;

    explicit TreeTableEntryQuickData(TreeTableEntry entry);
    ~TreeTableEntryQuickData() override;

    // The shared wrapper of the zero advertisement, made when there is none.
    static TreeTableAdQuickData* GetZeroAd();
    // Gives back the shared wrapper's own reference. Test fixtures only.
    static void ResetForTest();

    const TreeTableEntry& GetRecord() const { return mpTreeTableEntry; }

    int16_t GetOrderIndex() const override { return mpTreeTableEntry.fOrderIndex(); }
    void SetOrderIndex(int16_t) override {}
    int16_t GetIndex() const override { return mpTreeTableEntry.resID(); }
    int16_t GetJoinIndex() const override { return mpTreeTableEntry.fJoinIndex(); }
    void SetJoinIndex(int16_t) override {}

    // A motive outside 0..15 reads the zero advertisement.
    TreeTableAdFieldRef GetRangeRef(int32_t motive) override;
    TreeTableAdFieldRef GetMinRef(int32_t motive) override;
    TreeTableAdFieldRef GetPersonalityVarRef(int32_t motive) override;
    const ITreeTableAd* GetAd(int32_t motive) const override;
    ITreeTableAd* GetAd(int32_t) override { return nullptr; }
    void SetAd(int32_t, const ITreeTableAd&) override {}

    int16_t GetActionTreeID() const override { return mpTreeTableEntry.fActionTreeID(); }
    void SetActionTreeID(int16_t) override {}
    int16_t GetCheckTreeID() const override { return mpTreeTableEntry.fCheckTreeID(); }
    void SetCheckTreeID(int16_t) override {}
    Attenuation GetAttenuation() const override { return mpTreeTableEntry.fAttenuation(); }
    void SetAttenuation(Attenuation) override {}
    float GetCustomAttenuationValue() const override { return mpTreeTableEntry.fAttenuationVal(); }
    void SetCustomAttenuation(float) override {}
    int16_t GetAutonomyThreshold() const override { return mpTreeTableEntry.fMinAutonomy(); }
    void SetAutonomyThreshold(int16_t) override {}
    const char16_t* GetName() const override;
    void SetName(const BString2&) override {}
    void GetActivationSubtile(uint8_t& x, uint8_t& y) const override;
    void SetActivationSubtile(uint8_t, uint8_t) override {}
    void GetActivationExtents(uint8_t& e0, uint8_t& e1, uint8_t& e2, uint8_t& e3) const override;
    void SetActivationExtents(uint8_t, uint8_t, uint8_t, uint8_t) override {}
    uint32_t GetFlags() const override { return mpTreeTableEntry.fFlags(); }

protected:
    void SetFlagBits(uint32_t, bool) override {}

private:
    // The stored advertisement of the motive, else the zero advertisement.
    TreeTableAd AdRecord(int32_t motive) const;

    TreeTableEntry mpTreeTableEntry;
    mutable std::array<ConsoleAutoRefCount<TreeTableAdQuickData>, kMotiveCount> mTreeTableAds;

    static TreeTableAdQuickData* ZERO_AD_QD;
};
