// TTabScratchEntry: a writable copy of one interaction entry, which a check
// tree may adjust (its advertisements above all, whose fields the tree
// operands write in place). It keeps the tree ids, the 16 advertisements,
// attenuation, flags, index and join index of the entry it copies, and an
// autonomy threshold of its own; it has no order index, name or activation.
// It lives for the whole run (the menu builder owns the one there is): its
// count is kept but never deletes it.
#pragma once

#include "target/game/simulator/objectdata/ITreeTable.h"
#include "target/game/simulator/objectdata/ObjectDataRefCount.h"
#include "target/game/simulator/objectdata/TreeTableAdScratch.h"

#include <cstdint>

class TTabScratchEntry : public TObjectDataRefCount<ITreeTableEntry, IID_ITreeTableEntry, false> {
public:
    static constexpr int16_t kDefaultAutonomyThreshold = 50;

    TTabScratchEntry() = default;
    TTabScratchEntry(const TTabScratchEntry&) = delete;
    TTabScratchEntry& operator=(const TTabScratchEntry&) = delete;

    // Takes the entry's tree ids, advertisements, index, attenuation class
    // and value, flags and join index; the autonomy threshold stays.
    void CopyFrom(const ITreeTableEntry& entry);
    // Back to the state after construction. Test fixtures only.
    void ResetForTest();

    int16_t GetOrderIndex() const override { return 0; }
    void SetOrderIndex(int16_t) override {}
    int16_t GetIndex() const override { return fIndex; }
    int16_t GetJoinIndex() const override { return fJoinIndex; }
    void SetJoinIndex(int16_t index) override { fJoinIndex = index; }

    // Null references and advertisements for a motive outside 0..15.
    TreeTableAdFieldRef GetRangeRef(int32_t motive) override;
    TreeTableAdFieldRef GetMinRef(int32_t motive) override;
    TreeTableAdFieldRef GetPersonalityVarRef(int32_t motive) override;
    const ITreeTableAd* GetAd(int32_t motive) const override;
    ITreeTableAd* GetAd(int32_t motive) override;
    void SetAd(int32_t motive, const ITreeTableAd& ad) override;

    int16_t GetActionTreeID() const override { return fActionTreeID; }
    void SetActionTreeID(int16_t id) override { fActionTreeID = id; }
    int16_t GetCheckTreeID() const override { return fCheckTreeID; }
    void SetCheckTreeID(int16_t id) override { fCheckTreeID = id; }
    Attenuation GetAttenuation() const override { return fAttenuation; }
    void SetAttenuation(Attenuation kind) override { fAttenuation = kind; }
    float GetCustomAttenuationValue() const override { return fAttenuationVal; }
    // Also makes the class custom.
    void SetCustomAttenuation(float value) override
    {
        fAttenuationVal = value;
        fAttenuation = kCustom;
    }
    int16_t GetAutonomyThreshold() const override { return fMinAutonomy; }
    void SetAutonomyThreshold(int16_t threshold) override { fMinAutonomy = threshold; }
    const char16_t* GetName() const override { return u""; }
    void SetName(const BString2&) override {}
    bool GetUseCustomActivation() const override { return false; }
    void SetUseCustomActivation(bool) override {}
    void GetActivationSubtile(uint8_t&, uint8_t&) const override {}
    void SetActivationSubtile(uint8_t, uint8_t) override {}
    void GetActivationExtents(uint8_t&, uint8_t&, uint8_t&, uint8_t&) const override {}
    void SetActivationExtents(uint8_t, uint8_t, uint8_t, uint8_t) override {}
    uint32_t GetFlags() const override { return fFlags; }

protected:
    void SetFlagBits(uint32_t mask, bool set) override { fFlags = set ? (fFlags | mask) : (fFlags & ~mask); }

private:
    static bool IsMotive(int32_t motive) { return motive >= 0 && motive < kMotiveCount; }

    int16_t fCheckTreeID = 0;
    int16_t fActionTreeID = 0;
    TreeTableAdScratch fAds[kMotiveCount];
    Attenuation fAttenuation = kModerate;
    float fAttenuationVal = 0.0f;
    uint32_t fFlags = 0;
    int16_t fIndex = 0;
    int16_t fMinAutonomy = kDefaultAutonomyThreshold;
    int16_t fJoinIndex = -1;
};
