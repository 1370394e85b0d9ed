// Motives: a person's sixteen motive values in [-100, 100], the values as
// they stood after the last step, and sixteen decay rates (slots 0..7 awake,
// 8..15 asleep; a rate is the change over 720 steps, one game day). The rates
// come from the species and four personality traits of the neighbour record
// when the person is bound to it; Zad is one step (every 60 ticks), Cleanup
// clamps and records. MotiveConstantsClient reads the motive tunables of
// global constant set 1 once per run, at the first Init.
#pragma once

#include "target/game/simulator/objectdata/GlobalConstantsClient.h"

#include <cstdint>

class cXPerson;

enum tDecayVokType : int32_t { kDecayAdult = 0, kDecayCat = 1, kDecayDog = 2, kDecayVokTypeNum = 3 };

class Motives {
public:
    static constexpr int32_t kNumMotives = 16;
    static constexpr int32_t kNumDecaySlots = 16;

    enum : int32_t {
        kAspiration = 0,
        kMood = 3,
        kRain = 4,
        kEnergy = 5,
        kComfort = 6,
        kHunger = 7,
        kHygiene = 8,
        kBladder = 9,
        kSleepState = 11,
        kRoom = 13,
        kSocial = 14,
        kFun = 15,
    };

    using DecayTable = float[kDecayVokTypeNum][kNumDecaySlots];
    static const DecayTable sMotiveDecayBase;
    static const DecayTable sMotiveDecayActiveMod;
    static const DecayTable sMotiveDecayPlayfulMod;
    static const DecayTable sMotiveDecayOutgoingMod;
    static const DecayTable sMotiveDecayNeatMod;

    // The tunables have been read this run.
    static inline bool sConstantsUpdated = false;

    Motives() { Init(); }

    // Values and the person cleared; the rates stay.
    void Init();
    void SetPerson(cXPerson* person) { m_Person = person; }
    cXPerson* GetPerson() const { return m_Person; }
    // Nothing changes without a person bound to a neighbour record.
    void InitDecayRates();
    // Requires a person bound to its neighbour record; without one only the
    // clamp runs.
    void Zad();
    void Cleanup();

    static tDecayVokType DecayTypeOf(int32_t vokType);

    float m_DecayRates[kNumDecaySlots] = {};
    cXPerson* m_Person = nullptr;
    float Motive[kNumMotives] = {};
    float oldMotive[kNumMotives] = {};
};

// The motive tunables with their defaults; only aspirationDec is used by
// the step, the rest are kept for the data's sake.
struct MotiveTunables {
    float energySpan = 180.0f;
    int32_t wakeHours = 16;
    int32_t wakeHour = 7;
    float energyDrift = 0.01f;
    float hungerToBladderMultiplier = 0.25f;
    float comfortDecActive = 0.4f;
    float comfortDecLazy = 0.6f;
    float hungerDecRatio = 0.0014285714f;
    float socialDecBase = 0.1f;
    float socialDecMultiplier = 0.0004f;
    float entDecAwake = 0.25f;
    float entMultiplierAsleep = 0.5f;
    float hygDecAwake = 0.15f;
    float hygDecAsleep = 0.1f;
    float bladderDecAwake = 0.3f;
    float bladderDecAsleep = 0.2f;
    float scratchDecAwake = 0.3f;
    float scratchDecAsleep = 0.2f;
    float chewDecAwake = 0.3f;
    float chewDecAsleep = 0.2f;
    float sleepinessMultiplier = 0.001f;
    float aspirationDec = 0.1f;
    float aspirationMoodBonusRatio = 0.1f;
    float aspirationPointsPerMeterPoint = 1.0f;
    float firstIslandDecayRate = 0.5f;
};

// Reads the tunables of global constant set 1 by key; a missing key keeps
// its default.
class MotiveConstantsClient : public GlobalConstantsClient {
public:
    MotiveConstantsClient() : GlobalConstantsClient(1) {}
    void UpdateConstants() override;

    // Defaults back and the set to be read anew. Test fixtures only.
    static void ResetForTest();

    static inline MotiveTunables sTunables;
};

MotiveConstantsClient& GetMotiveConstantsClient();
