/*
 * Scores a person's motives by passing each through its curve and averaging, either as they stand
 * or with an interaction's advertised changes added. GetInteractionScore gets each change from
 * AdvertisedChange, which hands relationship ads on to CalcRelationshipModifier. Nothing is
 * written back, so scoring leaves the person's motives as they were.
 */
#include "target/game/simulator/object/MotiveEffects.h"

#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ITreeTable.h"

const AdMapRow sAdMap[kNumAdMapRows] = {
    {0, -1, 0},  {1, 1, 0},   {2, 1, 1},   {3, 2, 0},   {4, 2, 1},   {5, 3, 0},  {6, 3, 1},   {7, 4, 0},   {8, 4, 1},
    {9, 5, 0},   {10, 5, 1},  {11, 6, 0},  {12, 6, 1},  {13, 8, 0},  {14, 9, 0}, {15, 10, 0}, {16, 11, 0}, {17, 12, 0},
    {18, 13, 0}, {19, 14, 0}, {20, 15, 0}, {21, 16, 0}, {22, 17, 0}, {23, 0, 0}, {24, 0, 0},  {25, 0, 0},
};

// The motive pointer is taken once, so later scores read the person's current values without a
// refresh.
MotiveEffects::MotiveEffects(cXPerson* person)
    : MotiveCurveArray<11>(kMaxPoints), fPerson(person), fMotives(person->GetMotiveRef(0))
{
    for (MotiveCurve& curve : *this) {
        curve.AddPoint(PiecewisePt{-100.0f, -100.0f});
        curve.AddPoint(PiecewisePt{100.0f, 100.0f});
    }
}

float MotiveEffects::Motive(int32_t m) const
{
    return m >= 0 && m < cXPerson::kNumMotives ? fMotives[m] : 0.0f;
}

float MotiveEffects::GetCurrentScore() const
{
    if (size() == 0) return 0.0f;
    float sum = 0.0f;
    for (const MotiveCurve& curve : *this) sum += curve.GetValue(Motive(curve.GetMotive()));
    return sum / float(size());
}

float MotiveEffects::GetInteractionScore(const ITreeTableEntry* entry, cXObject* obj, int32_t relFlags) const
{
    Neighborhood* const hood = GetNeighborhood();
    const GoalUnlock* const unlocks = hood ? &hood->GetGoalAndUnlockData() : nullptr;
    float sum = 0.0f;
    int32_t counted = 0;
    for (const MotiveCurve& curve : *this) {
        const int32_t m = curve.GetMotive();
        const ITreeTableAd* const ad = entry ? entry->GetAd(m) : nullptr;
        const float v = Motive(m);
        ++counted;
        float c = 0.0f;
        // A locked motive ignores its ad but still adds its present value to the mean. The lock
        // applies only when IsPerson() is true, and without a neighbourhood nothing is locked.
        const bool locked = unlocks && !unlocks->IsMotiveUnlocked(m) && fPerson->IsPerson();
        if (ad && !locked) c = AdvertisedChange(*ad, obj, relFlags);
        sum += curve.GetValue(v + c * 0.001f);
    }
    return counted > 0 ? sum / float(counted) : 0.0f;
}

float MotiveEffects::AdvertisedChange(const ITreeTableAd& ad, cXObject* obj, int32_t relFlags) const
{
    const int32_t min = ad.GetMin();
    const int32_t max = ad.GetMax();
    if (min == 0 && max == 0) return 0.0f;
    int32_t k = ad.GetPersonalityAd();
    // Values past the table are not defined by the data; they read as a
    // plain ad rather than indexing past it.
    if (k < 0 || k >= kNumAdMapRows) k = 0;
    // Relationship kinds leave here and 0 leaves on the next line, so the row lookup sees only 1
    // to 22 and never the -1 index of row 0.
    if (k >= kAdMaster) return CalcRelationshipModifier(obj, &ad, relFlags);
    if (k == 0) return float(max);
    const AdMapRow& row = sAdMap[k];
    const Neighbor* const neighbor = fPerson->GetNeighbor();
    int32_t p = neighbor ? neighbor->GetNeighborPersonData(row.personData) : 0;
    // Without a neighbour p is 0, so an inverted row then yields the full range.
    if (row.invert) p = 1000 - p;
    // With range 400, min 100 and person data 750 on an inverted row, p is 250 and the result is
    // 400 * 250 / 1000 + 100 = 200, which the caller scales to 0.2 motive points.
    return float(ad.GetRange()) * float(p) / 1000.0f + float(min);
}

float MotiveEffects::CalcRelationshipModifier(cXObject*, const ITreeTableAd* ad, int32_t relFlags) const
{
    const float min = float(ad->GetMin());
    if (relFlags == 0) return min;
    const float max = float(ad->GetMax());
    switch (ad->GetPersonalityAd()) {
        case kAdMaster:
            return (relFlags & Neighbor::kMasterBit) && fPerson->IsDog() ? max : min;
        case kAdMine:
            return (relFlags & Neighbor::kMineBit) && fPerson->IsCat() ? max : min;
        case kAdPack:
            return (relFlags & Neighbor::kPackBit) && fPerson->IsDog() ? max : min;
        default:
            return min;
    }
}
