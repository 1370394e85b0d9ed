// The baked interaction tables of an object type's file, declared once for
// the views here, the quick-data wrappers and the image writer in tools/:
// TreeTable (one per table, in the TTAB VECTOR of the file's ResFile row,
// sorted by resID), its TreeTableEntry rows (sorted by resID) and their
// TreeTableAd advertisements. The record-level look-ups and the attenuation
// of an entry are plain functions of the views; every one stays inside its
// VECTORs and answers null or -1 when it finds nothing.
#pragma once

#include "common/base/core/ELocString.h"
#include "common/base/core/StoredView.h"

#include <cstdint>

struct TreeTableAdLayout {
    enum Field : uint32_t { fPersonalityAd, fMin, fRange, fAdID };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(fPersonalityAd, "fPersonalityAd", 0),
        StoredScalar<int16_t>(fMin, "fMin", 2),
        StoredScalar<int16_t>(fRange, "fRange", 4),
        StoredScalar<int16_t>(fAdID, "fAdID", 6),
    };
};
static_assert(StoredRecordIsSound<TreeTableAdLayout>());

// An advertisement made in host memory (the zero advertisement, the scratch
// entry's), kept in the stored form.
using TreeTableAdRecord = TStoredRecord<TreeTableAdLayout>;

class TreeTableAd : public TStoredView<TreeTableAdLayout> {
public:
    using TStoredView::TStoredView;

    int16_t fPersonalityAd() const { return Get<Layout::fPersonalityAd>(); }
    int16_t fMin() const { return Get<Layout::fMin>(); }
    int16_t fRange() const { return Get<Layout::fRange>(); }
    // The motive number, 0..15.
    int16_t fAdID() const { return Get<Layout::fAdID>(); }
};

struct TreeTableEntryLayout {
    enum Field : uint32_t {
        fCheckTreeID, fActionTreeID, fAds, fAttenuationVal, fAttenuation, fFlags, resID, fMinAutonomy, fJoinIndex,
        fOrderIndex, fName, activationInfo
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 36;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(fCheckTreeID, "fCheckTreeID", 0),
        StoredScalar<int16_t>(fActionTreeID, "fActionTreeID", 2),
        StoredVector(fAds, "fAds", 4, TreeTableAdLayout::kStoredSize),
        StoredScalar<float>(fAttenuationVal, "fAttenuationVal", 8),
        StoredScalar<int32_t>(fAttenuation, "fAttenuation", 12),
        StoredScalar<uint32_t>(fFlags, "fFlags", 16),
        StoredScalar<int16_t>(resID, "resID", 20),
        StoredScalar<int16_t>(fMinAutonomy, "fMinAutonomy", 22),
        StoredScalar<int16_t>(fJoinIndex, "fJoinIndex", 24),
        StoredScalar<int16_t>(fOrderIndex, "fOrderIndex", 26),
        StoredLocText(fName, "fName", 28),
        StoredScalar<uint32_t>(activationInfo, "activationInfo", 32),
    };
};
static_assert(StoredRecordIsSound<TreeTableEntryLayout>());

// The flag bits of an entry (fFlags), and of the scratch entry's copy.
enum TreeTableEntryFlag : uint32_t {
    kTTEAvailableToVisitors = 0x1,
    kTTECanJoin = 0x2,
    kTTEImmediate = 0x4,
    kTTEAllowConsecutive = 0x8,
    kTTEAvailableToGhosts = 0x10,
    kTTEAvailableToLargeDogs = 0x20,
    kTTENotAvailableToAdults = 0x40,
    kTTEDebugOnly = 0x80,
    kTTEAutoFirstSelect = 0x100,
    kTTEAvailableToVisitingPlayers = 0x200,
    kTTEIgnorePrefixTree = 0x400,
    kTTEMustRun = 0x800,
    kTTEUseCustomActivation = 0x1000,
    kTTEAvailableToCats = 0x2000,
    kTTEAvailableToSmallDogs = 0x4000,
    kTTEAvailableInDemo = 0x8000,
    kTTEAllowOnSelf = 0x10000,
    kTTEAllowDynamicAds = 0x20000,
    kTTEAvailableToChimps = 0x40000,
    kTTEAvailableToBoars = 0x80000,
};

class TreeTableEntry : public TStoredView<TreeTableEntryLayout> {
public:
    enum Attenuation : int32_t { kCustom = 0, kNone = 1, kLow = 2, kModerate = 3, kHigh = 4 };
    // Autonomy never picks an entry whose threshold is this or more.
    static constexpr int16_t kManualOnlyThreshold = 100;
    static constexpr int32_t kMotiveCount = 16;

    using TStoredView::TStoredView;
    static constexpr auto kKey = Layout::resID;

    int16_t fCheckTreeID() const { return Get<Layout::fCheckTreeID>(); }
    int16_t fActionTreeID() const { return Get<Layout::fActionTreeID>(); }
    VECTOR<TreeTableAd> fAds() const { return Vector<TreeTableAd, Layout::fAds>(); }
    float fAttenuationVal() const { return Get<Layout::fAttenuationVal>(); }
    Attenuation fAttenuation() const { return Attenuation(Get<Layout::fAttenuation>()); }
    uint32_t fFlags() const { return Get<Layout::fFlags>(); }
    int16_t resID() const { return Get<Layout::resID>(); }
    int16_t fMinAutonomy() const { return Get<Layout::fMinAutonomy>(); }
    int16_t fJoinIndex() const { return Get<Layout::fJoinIndex>(); }
    int16_t fOrderIndex() const { return Get<Layout::fOrderIndex>(); }
    ELocString fName() const { return LocText<Layout::fName>(); }
    uint32_t activationInfo() const { return Get<Layout::activationInfo>(); }

    // The first stored advertisement of motive id; the null view when none.
    TreeTableAd GetAdByID(int16_t id) const
    {
        for (const TreeTableAd ad : fAds()) {
            if (ad.fAdID() == id) return ad;
        }
        return {};
    }
    float GetAttenuationValue(bool visitor) const;
};

struct TreeTableLayout {
    enum Field : uint32_t { fEntries, fNumAds, resID, mPrefixCheckTreeID };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 12;
    static constexpr EStoredField kFields[] = {
        StoredVector(fEntries, "fEntries", 0, TreeTableEntryLayout::kStoredSize),
        StoredScalar<int16_t>(fNumAds, "fNumAds", 4),
        StoredScalar<int16_t>(resID, "resID", 6),
        StoredScalar<int16_t>(mPrefixCheckTreeID, "mPrefixCheckTreeID", 8),
    };
};
static_assert(StoredRecordIsSound<TreeTableLayout>());

class TreeTable : public TStoredView<TreeTableLayout> {
public:
    using TStoredView::TStoredView;
    static constexpr auto kKey = Layout::resID;

    VECTOR<TreeTableEntry> fEntries() const { return Vector<TreeTableEntry, Layout::fEntries>(); }
    int32_t CountEntries() const { return int32_t(fEntries().size()); }
    int16_t CountMotiveAds() const { return Get<Layout::fNumAds>(); }
    int16_t GetID() const { return Get<Layout::resID>(); }
    int16_t GetPrefixCheckTreeID() const { return Get<Layout::mPrefixCheckTreeID>(); }

    // Entry n; the null view outside 0..count-1.
    TreeTableEntry GetNthEntry(int32_t n) const;
    // The position of the entry with that index (resID), -1 when none.
    int32_t GetIndexOfResource(int16_t resID) const;
    // The position of the first entry with both tree ids, -1 when none.
    int32_t GetIndexByTreeID(int16_t checkTreeID, int16_t actionTreeID) const;
    // The position of the entry menus show num-th: entry num's order index;
    // -1 for num outside 0..count-1.
    int32_t GetIndexOfNthOrderedEntry(int32_t num) const;
};

// The attenuation of a kind: the custom value, none, or one of the six
// tunings (family member or visitor); 0.02 for a kind outside the five.
float CalculateAttenuationValue(bool visitor, TreeTableEntry::Attenuation kind, float custom);

// The tunings, at their defaults until the autonomy constants load them.
extern float gLowAttenuation;
extern float gModerateAttenuation;
extern float gHighAttenuation;
extern float gVisLowAttenuation;
extern float gVisModerateAttenuation;
extern float gVisHighAttenuation;
// Puts the six back to their defaults. Test fixtures only.
void ResetAttenuationTuningsForTest();
