// MotiveEffects: a person's eleven motive curves, which autonomy uses to
// weigh how good the person's motives are now and how good they would be
// after an interaction's advertised changes. It lives inside its person and
// reads that person's motives and neighbour record; neither is owned.
// Simulation thread only.
#pragma once

#include "target/game/simulator/object/MotiveCurveSet.h"

#include <cstdint>

class ITreeTableAd;
class ITreeTableEntry;
class cXObject;
class cXPerson;

// Row k says how personality ad k scales an advertisement: {ad kind,
// person-data index (-1 none), invert}. Rows 23..25 are the relationship
// kinds, which read no person data.
struct AdMapRow {
    int32_t kind;
    int32_t personData;
    int32_t invert;
};
inline constexpr int32_t kNumAdMapRows = 26;
extern const AdMapRow sAdMap[kNumAdMapRows];

class MotiveEffects : public MotiveCurveArray<11> {
public:
    static constexpr int32_t kMaxPoints = 4;
    static constexpr int32_t kAdMaster = 23;
    static constexpr int32_t kAdMine = 24;
    static constexpr int32_t kAdPack = 25;

    // Every curve starts as the identity line from (-100, -100) to
    // (100, 100); the person then reloads them from its string set.
    explicit MotiveEffects(cXPerson* person);

    // The mean of the curves over the motives as they stand.
    float GetCurrentScore() const;
    // The mean of the curves over the motives after the entry's advertised
    // changes, which are in thousandths of a motive point.
    float GetInteractionScore(const ITreeTableEntry* entry, cXObject* obj, int32_t relFlags) const;
    // The advertised change of a relationship ad: max when the flags and the
    // person's species match the ad's kind, else min. obj is not consulted.
    float CalcRelationshipModifier(cXObject* obj, const ITreeTableAd* ad, int32_t relFlags) const;

private:
    float AdvertisedChange(const ITreeTableAd& ad, cXObject* obj, int32_t relFlags) const;
    float Motive(int32_t m) const;

    cXPerson* fPerson;
    // The person's motive values, indexed by motive number.
    const float* fMotives;
};
