// A person's step: the object's tree step, the motive step every 60 ticks
// with its tutorial locks and mood, the tick counter, the timed motive
// changes and the skill cap; and the curve sets mood and motive effects are
// read from.
#include "target/game/simulator/object/cXPerson.h"

#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/MotiveEffects.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"

namespace {

using DL = ObjDefinitionLayout;

constexpr int32_t kMoodCurvePoints = 5;
constexpr int16_t kAdultMoodSet = 502;
constexpr int16_t kChimpMoodSet = 508;
constexpr int16_t kBoarMoodSet = 504;
constexpr int16_t kAdultEffectsSet = 501;
constexpr int16_t kChimpEffectsSet = 507;
constexpr int16_t kCatEffectsSet = 503;
constexpr int16_t kDogEffectsSet = 505;

// Added to a loop index of 0 to 7 to get the lock number, so this value and the order of
// kLockedMotive must change together.
constexpr int32_t kFirstMotiveLock = 8;
// The motive each tutorial lock 8..15 holds at 0.
constexpr int32_t kLockedMotive[8] = {5, 6, 7, 9, 8, 15, 14, 13};
constexpr int32_t kFirstSkill = 8;
constexpr int32_t kLastSkill = 17;

}  // namespace

// Each set is built on the first call and shared by all persons of that type. Other types, such as
// cats and dogs, get null, which callers must check.
cXPerson::MoodCurves* cXPerson::MoodWeightCurves(int32_t vokType)
{
    static MoodCurves adult(kMoodCurvePoints);
    static MoodCurves chimp(kMoodCurvePoints);
    static MoodCurves boar(kMoodCurvePoints);
    switch (vokType) {
    case kAdult: return &adult;
    case kChimp: return &chimp;
    case kBoar: return &boar;
    default: return nullptr;
    }
}

void cXPerson::InitializeMotiveStatics()
{
    if (sMoodCurvesSetup) return;
    const uint32_t global = ObjectFolder::GetGlobNamespaceID();
    MoodWeightCurves(kAdult)->LoadFromFile(global, kAdultMoodSet);
    MoodWeightCurves(kChimp)->LoadFromFile(global, kChimpMoodSet);
    MoodWeightCurves(kBoar)->LoadFromFile(global, kBoarMoodSet);
    sMoodCurvesSetup = true;
}

// Empties the curves but keeps the set objects, and clears the flag so that
// InitializeMotiveStatics can load them again.
void cXPerson::CleanupMotiveStatics()
{
    if (!sMoodCurvesSetup) return;
    for (const int32_t type : {kAdult, kChimp, kBoar})
        for (MotiveCurve& curve : *MoodWeightCurves(type)) curve.Reset();
    sMoodCurvesSetup = false;
}

void cXPerson::LoadMotiveEffects()
{
    if (!fMotiveEffects) return;
    const int16_t own = fDef ? fDef.Get<DL::motiveEffectsID>() : 0;
    // The object's own effects win only when it has both a nonzero set ID and a selector to give
    // the namespace. Otherwise the set is chosen by type from the global namespace.
    if (own != 0 && fObjSel) return fMotiveEffects->LoadFromFile(fObjSel->GetNamespaceID(), own);
    int16_t set = 0;
    switch (GetVokType()) {
    case kAdult: set = kAdultEffectsSet; break;
    case kChimp: set = kChimpEffectsSet; break;
    case kCat:
    case kBoar: set = kCatEffectsSet; break;
    case kLargeDog:
    case kSmallDog: set = kDogEffectsSet; break;
    default: return;
    }
    fMotiveEffects->LoadFromFile(ObjectFolder::GetGlobNamespaceID(), set);
}

// Bit 0x8 only lifts the sleep block and selects nobody by itself: flags 0x9 reach anyone, asleep
// or awake, while 0x2 reaches a dog only when it is awake.
bool TypedMotiveInc::ShouldMotiveBeApplied(cXPerson* person) const
{
    if (!person) return false;
    if (person->IsSleeping() && (typeToAffectFlags & 0x8) == 0) return false;
    if (typeToAffectFlags & 0x1) return true;
    if (person->IsDog() && (typeToAffectFlags & 0x2)) return true;
    return person->IsCat() && (typeToAffectFlags & 0x4);
}

bool cXPerson::Simulate(int32_t tick)
{
    const bool result = cXObject::Simulate(tick);
    // A person without a drawable has no outfit to wait for.
    if (bChangingOutfit && (!fAnimator || fAnimator->TryChangeSuit() == kTrueComplete)) bChangingOutfit = false;
    if (!result) return false;

    // The last tick is set to the current one, not moved on by the interval, so a late step is not
    // made up: after 100, a call at 175 runs one step and the next is due at 235.
    if (tick >= fLastMotiveTick + kMotiveTickInterval) {
        fLastMotiveTick = tick;
        ZadMotives();
    }
    const int32_t counter = int32_t(fPersonData[kPD_TickCounter]) + 1;
    // The stored value must stay nonnegative in 16 bits: 32767 + 1 sets bit 0x8000, so the counter
    // restarts at 0.
    fPersonData[kPD_TickCounter] = int16_t((counter & 0x8000) ? 0 : counter);
    // Runs on every successful step, after any motive step, so mood reflects these changes only at
    // the next motive step.
    ApplyMotiveIncs();
    CapSkills();
    if (fPersonData[kPD_MoneyBalloon] != 0) {
        RunTree("display money balloon");
        // Cleared whatever the tree returns, so one request gives one run.
        fPersonData[kPD_MoneyBalloon] = 0;
    }
    return result;
}

void cXPerson::ApplyMotiveIncs()
{
    for (const MotiveInc& inc : fMotiveIncs) {
        if (inc.whichMotive < 0 || inc.whichMotive >= kNumMotives) continue;
        float& m = fMotives.Motive[inc.whichMotive];
        // The limit stops a change but never pulls a motive back: with -4 per tick and limit 8, a
        // motive at 10 goes to 6 and is set to 8, while one already at 5 is left alone.
        if (inc.incPerTick < 0.0f && m > inc.limit) {
            m += inc.incPerTick;
            if (m < inc.limit) m = inc.limit;
        } else if (inc.incPerTick > 0.0f && m < inc.limit) {
            m += inc.incPerTick;
            if (m > inc.limit) m = inc.limit;
        }
    }
}

void cXPerson::CapSkills()
{
    if (!mNeighbor) return;
    for (int32_t i = kFirstSkill; i <= kLastSkill; ++i)
        if (mNeighbor->m_PersonData[i] > kMaxSkill) mNeighbor->m_PersonData[i] = kMaxSkill;
}

// Locks come after the motive update so that their zeros override it, and before CalcHappy so that
// mood is computed from them.
void cXPerson::ZadMotives()
{
    // Leaving here also skips locks and mood. Simulate has already recorded the tick, so the next
    // try waits a full interval.
    if (GetData(34) != 0 || !IsInWorld()) return;
    if (fPersonData[kPD_FreezeMotives] != 0) fMotives.Cleanup();
    else fMotives.Zad();

    Neighborhood* const hood = Globs::pNeighborhood;
    if (hood && !IsChimp() && !IsBoar()) {
        const GoalUnlock& unlocks = hood->GetGoalAndUnlockData();
        if (unlocks.AreAnyMotivesLocked()) {
            for (int32_t i = 0; i < 8; ++i) {
                const int16_t lock = int16_t(kFirstMotiveLock + i);
                if (unlocks.IsLocked(IGoalUnlock::kUnlockTypeTutorial, lock)) fMotives.Motive[kLockedMotive[i]] = 0.0f;
            }
        }
    }
    CalcHappy();
}

// Mood is the average of the motives, each weighted by its curve at the motive's present value: 50
// with weight 1 and -50 with weight 3 give -100 / 4 = -25.
void cXPerson::CalcHappy()
{
    const MoodCurves* const curves = MoodWeightCurves(GetVokType());
    if (!curves) return;
    float sumW = 0.0f;
    float sumVW = 0.0f;
    for (const MotiveCurve& curve : *curves) {
        const int32_t motive = curve.GetMotive();
        if (motive < 0 || motive >= kNumMotives) continue;
        const float v = fMotives.Motive[motive];
        const float w = curve.GetValue(v);
        sumW += w;
        sumVW += v * w;
    }
    // Without weights (a missing set) there is no mood to compute.
    if (sumW == 0.0f) return;
    fMotives.Motive[Motives::kMood] = sumVW / sumW;
}
