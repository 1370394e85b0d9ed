/*
 * Fills the scratch entry from another interaction entry and hands out its advertisement slots by
 * motive number. The slot methods share one range test: a motive outside the array gets an empty
 * reference or null, and SetAd ignores it. CopyFrom overwrites in place, so one object can serve
 * entry after entry.
 */
#include "target/game/simulator/objectdata/TTabScratchEntry.h"

void TTabScratchEntry::CopyFrom(const ITreeTableEntry& entry)
{
    fCheckTreeID = entry.GetCheckTreeID();
    fActionTreeID = entry.GetActionTreeID();
    const int32_t ads = CountAds() < entry.CountAds() ? CountAds() : entry.CountAds();
    for (int32_t motive = 0; motive < ads; ++motive) {
        // The entry is const, so this is the const GetAd; the read-only entry's other overload
        // answers null. A null advertisement leaves the slot as it was.
        if (const ITreeTableAd* const ad = entry.GetAd(motive)) SetAd(motive, *ad);
    }
    fIndex = entry.GetIndex();
    fAttenuation = entry.GetAttenuation();
    // Set directly, as SetCustomAttenuation would turn the class copied above into kCustom.
    fAttenuationVal = entry.GetCustomAttenuationValue();
    fFlags = entry.GetFlags();
    fJoinIndex = entry.GetJoinIndex();
}

void TTabScratchEntry::ResetForTest()
{
    fCheckTreeID = 0;
    fActionTreeID = 0;
    for (TreeTableAdScratch& ad : fAds) ad.Clear();
    fAttenuation = kModerate;
    fAttenuationVal = 0.0f;
    fFlags = 0;
    fIndex = 0;
    fMinAutonomy = kDefaultAutonomyThreshold;
    fJoinIndex = -1;
}

TreeTableAdFieldRef TTabScratchEntry::GetRangeRef(int32_t motive)
{
    return IsMotive(motive) ? fAds[motive].RangeRef() : TreeTableAdFieldRef();
}

TreeTableAdFieldRef TTabScratchEntry::GetMinRef(int32_t motive)
{
    return IsMotive(motive) ? fAds[motive].MinRef() : TreeTableAdFieldRef();
}

TreeTableAdFieldRef TTabScratchEntry::GetPersonalityVarRef(int32_t motive)
{
    return IsMotive(motive) ? fAds[motive].PersonalityRef() : TreeTableAdFieldRef();
}

const ITreeTableAd* TTabScratchEntry::GetAd(int32_t motive) const
{
    return IsMotive(motive) ? &fAds[motive] : nullptr;
}

ITreeTableAd* TTabScratchEntry::GetAd(int32_t motive)
{
    return IsMotive(motive) ? &fAds[motive] : nullptr;
}

void TTabScratchEntry::SetAd(int32_t motive, const ITreeTableAd& ad)
{
    if (IsMotive(motive)) fAds[motive] = ad;
}
