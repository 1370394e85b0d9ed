/*
 * Turns species and personality into daily decay rates and applies them to a person's motives one
 * step at a time. InitDecayRates has to run after SetPerson, since it reads traits through the
 * bound person, and Zad then works from the stored rates without looking at the traits again. Each
 * path through Zad ends in Cleanup, which keeps values in range and copies them to oldMotive. The
 * tunables are shared by all instances and are loaded through MotiveConstantsClient when Init
 * finds them unread.
 */
#include "target/game/simulator/object/Motives.h"

#include "common/base/core/ConsoleAutoRefCount.h"
#include "common/base/core/Numeric.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/FloatConstants.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectDataID.h"
#include "target/game/weather/WeatherManager.h"

namespace {

constexpr float kStepsPerDay = 720.0f;
// Tested before the decrement, so the last step may carry aspiration slightly below this value,
// where it then stays.
constexpr float kAspirationFloor = -80.0f;
constexpr float kInitialFamilyHungerGate = -90.0f;
constexpr float kHungerFloor = -75.0f;
constexpr float kInitialFamilyHungerShare = 0.1f;

}  // namespace

// Columns are decay slots: 0 hunger, 1 comfort, 2 bladder, 3 energy,
// 4 hygiene, 5 social, 6 fun, 7 the pets' scratch or chew; 8..15 the same
// while asleep.
const Motives::DecayTable Motives::sMotiveDecayBase = {
    {-184, -75, -75, -64, -50, -75, -75, 0, -30, -75, -150, 540, -50, 0, 0, 0},
    {-250, -400, 0, -310, -160, -80, -100, -80, -40, 0, 0, 0, -20, 0, 0, -20},
    {-250, -325, -300, -310, -50, -80, -100, -80, -40, 0, -150, 0, 0, 0, 0, -20},
};
// Each modifier entry is added in proportion to a trait, a trait of 1000 adding the whole entry.
// Slots left out of a row are zero, so the trait does not affect them.
const Motives::DecayTable Motives::sMotiveDecayActiveMod = {
    {-50, 0, 0, 50, 0, 0, 0, 0, -20},
    {-150, 150, 0, 100, 0, 0, -50, 0, -20},
    {-150, 200, 0, 100, -15, 0, -50, 0, -20},
};
const Motives::DecayTable Motives::sMotiveDecayPlayfulMod = {
    {0, 0, 0, 0, 0, 0, -100},
    {0, 0, 0, 0, 0, -80, -100},
    {0, 0, 0, 0, 0, -80, -100},
};
const Motives::DecayTable Motives::sMotiveDecayOutgoingMod = {
    {0, 0, 0, 0, 0, -100},
    {0, 0, 0, 0, 0, 0, 0, -80, 0, 0, 0, 0, 0, 0, 0, -20},
    {0, 0, 0, 0, -10, 0, 0, -80, 0, 0, 0, 0, 0, 0, 0, -20},
};
const Motives::DecayTable Motives::sMotiveDecayNeatMod = {
    {0, 0, 0, 0, -75},
    {0, 0, 0, 0, -25, 0, 0, 0, 0, 0, 0, 0, 20},
    {0, 0, 0, 0, 25, 0, 0, 0, 0, 0, 0, 0, 20},
};

// Both dog sizes share one row and an unknown type falls back to the adult row, so the result is a
// valid row index for every table.
tDecayVokType Motives::DecayTypeOf(int32_t vokType)
{
    switch (vokType) {
    case cXPerson::kCat: return kDecayCat;
    case cXPerson::kLargeDog:
    case cXPerson::kSmallDog: return kDecayDog;
    default: return kDecayAdult;
    }
}

void Motives::Init()
{
    // The constructor calls Init, so the first Motives built triggers the load and later ones find
    // the flag set.
    if (!sConstantsUpdated) GetMotiveConstantsClient().UpdateConstants();
    for (int32_t i = 0; i < kNumMotives; ++i) Motive[i] = oldMotive[i] = 0.0f;
    m_Person = nullptr;
}

// A rate is the base entry plus four trait shares. For an adult with the first trait at 500 and
// the others at 0, slot 0 is -184 + -50 * 500 / 1000 = -209 a day. A trait changed afterwards has
// no effect until this runs again.
void Motives::InitDecayRates()
{
    if (!m_Person) return;
    const Neighbor* const neighbor = m_Person->GetNeighbor();
    if (!neighbor) return;
    const tDecayVokType t = DecayTypeOf(m_Person->GetVokType());
    const float active = float(neighbor->GetNeighborPersonData(2));
    const float playful = float(neighbor->GetNeighborPersonData(4));
    const float outgoing = float(neighbor->GetNeighborPersonData(5));
    const float neat = float(neighbor->GetNeighborPersonData(6));
    for (int32_t i = 0; i < kNumDecaySlots; ++i) {
        float rate = sMotiveDecayBase[t][i];
        rate += sMotiveDecayActiveMod[t][i] * active / 1000.0f;
        rate += sMotiveDecayPlayfulMod[t][i] * playful / 1000.0f;
        rate += sMotiveDecayOutgoingMod[t][i] * outgoing / 1000.0f;
        rate += sMotiveDecayNeatMod[t][i] * neat / 1000.0f;
        m_DecayRates[i] = rate;
    }
}

void Motives::Zad()
{
    const Neighbor* const neighbor = m_Person ? m_Person->GetNeighbor() : nullptr;
    if (!neighbor) {
        Cleanup();
        return;
    }
    // A negative sleep state selects the upper half of the rates, so d(3) reads slot 11 instead of
    // slot 3.
    const int32_t s = Motive[kSleepState] < 0.0f ? 8 : 0;
    // Gives the change for one step. An adult's base energy rate asleep is 540, which adds 0.75 a
    // step; the base hunger rate of -184 takes off about 0.256.
    auto d = [this, s](int32_t k) { return m_DecayRates[s + k] / kStepsPerDay; };

    Motive[kEnergy] += d(3);

    // In this branch the floor of -75 does not apply and the -100 clamp in Cleanup is the limit.
    // With a rate of -0.256 a step, hunger at -89 loses all of it, but at -90 or lower about
    // 0.026.
    if (neighbor->GetNeighborPersonData(40) == 1) {
        // The first family is spared most of its hunger once it is starving,
        // but is not held back from starving.
        Motive[kHunger] += Motive[kHunger] <= kInitialFamilyHungerGate ? d(0) * kInitialFamilyHungerShare : d(0);
    } else {
        Motive[kHunger] += d(0);
        // This also lifts a value that was already lower: hunger of -85 is back at -75 after one
        // step.
        if (Motive[kHunger] <= kHungerFloor) Motive[kHunger] = kHungerFloor;
    }

    Motive[kHygiene] += d(4);
    Motive[kBladder] += d(2);
    Motive[kSocial] += d(5);
    Motive[kFun] += d(6);
    // Comfort is held back until rain and wind are known, because they scale its decay.
    const float c = d(1);

    float r = 0.0f;
    float w = 0.0f;
    // Without a weather manager both stay 0 and comfort decays at its plain rate.
    if (const WeatherManager* const weather = GetWeatherManager()) {
        if (weather->IsRaining()) r = float(weather->GetRainLevel());
        if (!weather->IsWindDisabled()) w = float(weather->GetWindLevel());
    }

    if (r > 0.0f || w > 0.0f) {
        const uint16_t roomID = m_Person->GetRoom();
        const RoomManager* const rooms = RoomManager::GetRoomManager();
        const Room* const room = roomID != 0 && rooms ? rooms->GetRoom(roomID) : nullptr;
        if (room) {
            // Walls and roof together stop both; walls alone halve the wind and let the rain
            // through. A roof without walls changes nothing here, though the tile test below may
            // still stop the rain. Room 0 or a missing room leaves the person fully exposed.
            if (room->m_LowestWallStyle > 0 && room->m_LowestRoofStyle > 0) {
                r = w = 0.0f;
            } else if (room->m_LowestWallStyle > 0) {
                w = w * 0.5f;
            }
        }
    }

    if (r > 0.0f) {
        const CTilePt tile = m_Person->GetCTilePt();
        const cFixedWorld* const world = GetFixedWorld();
        // Bounds are checked before the tile is asked for its roof. A roof here stops rain but
        // leaves the wind as it was.
        if (world && !world->OutOfBounds(tile) && world->HasRoof(tile)) r = 0.0f;
        if (r > 0.0f) {
            // A rain level of 4 becomes 3 for case 1 and 2 for case 2.
            switch (m_Person->GetRainCarry()) {
            case 1: r = r * 0.75f; break;
            case 2: r = r * 0.5f; break;
            default: break;
            }
        }
    }

    Motive[kRain] = r;
    // Weather multiplies the loss: with c = -0.1, rain 2 and wind 1 the change is -0.1 + -0.1 * 3
    // = -0.4. A rate of 0, as sleeping cats and dogs have for comfort, stays 0 in any weather.
    Motive[kComfort] += c + c * (r + w);

    // The room motive is replaced, not accumulated. On a split tile, or without a room manager,
    // the previous score stands.
    const uint16_t currentRoom = m_Person->GetCurrentRoom();
    // A split tile's room is one of its halves, not a room to score.
    if (currentRoom != kSplitTileRoomID) {
        if (const RoomManager* const rooms = RoomManager::GetRoomManager())
            Motive[kRoom] = rooms->GetRoomEnvironmentScore(currentRoom);
    }

    // With the default of 0.1 this takes about 0.00067 a step, or 0.48 over 720 steps.
    if (Motive[kAspiration] > kAspirationFloor)
        Motive[kAspiration] -= MotiveConstantsClient::sTunables.aspirationDec / 30.0f / 5.0f;

    Cleanup();
}

// Clamps all sixteen entries, including those that do not decay. The two arrays are equal
// afterwards, so a later difference shows a motive written since.
void Motives::Cleanup()
{
    for (int32_t i = 0; i < kNumMotives; ++i) {
        if (Motive[i] > 100.0f) Motive[i] = 100.0f;
        if (Motive[i] < -100.0f) Motive[i] = -100.0f;
        oldMotive[i] = Motive[i];
    }
}

// ---- MotiveConstantsClient

MotiveConstantsClient& GetMotiveConstantsClient()
{
    static MotiveConstantsClient s_client;
    return s_client;
}

void MotiveConstantsClient::UpdateConstants()
{
    const ObjectDataID id(GetFileID(), uint16_t(GetID()));
    ConsoleAutoRefCount<FloatConstants> table(FloatConstants::CreateInstance());
    // A failed load makes every read below return its fallback, so the tunables end up as the
    // defaults.
    const bool loaded = table && table->LoadFromDataID(id);
    auto read = [&table, loaded](const char* key, float fallback) {
        return loaded ? table->Get(key, fallback, true) : fallback;
    };
    // Fallbacks come from a fresh struct and not from sTunables, so a key missing on a second read
    // returns to its default instead of keeping the earlier value.
    const MotiveTunables d;
    MotiveTunables& t = sTunables;
    t.energySpan = read("energy span", d.energySpan);
    // The table holds floats, so whole-number tunables pass through float and are converted back.
    t.wakeHours = ConsoleFloatToS32(read("wake hours", float(d.wakeHours)));
    t.wakeHour = ConsoleFloatToS32(read("wake hour", float(d.wakeHour)));
    t.energyDrift = read("energy drift", d.energyDrift);
    t.hungerToBladderMultiplier = read("hunger to bladder multiplier", d.hungerToBladderMultiplier);
    t.comfortDecActive = read("comfort decrement active", d.comfortDecActive);
    t.comfortDecLazy = read("comfort decrement lazy", d.comfortDecLazy);
    t.hungerDecRatio = read("hunger decrement ratio", d.hungerDecRatio);
    t.socialDecBase = read("social decrement base", d.socialDecBase);
    t.socialDecMultiplier = read("social decrement multiplier", d.socialDecMultiplier);
    t.entDecAwake = read("ent decrement, awake", d.entDecAwake);
    t.entMultiplierAsleep = read("ent multiplier, asleep", d.entMultiplierAsleep);
    t.hygDecAwake = read("hyg decrement, awake", d.hygDecAwake);
    t.hygDecAsleep = read("hyg decrement, asleep", d.hygDecAsleep);
    t.bladderDecAwake = read("bladder decrement, awake", d.bladderDecAwake);
    t.bladderDecAsleep = read("bladder decrement, asleep", d.bladderDecAsleep);
    t.scratchDecAwake = read("scratch decrement, awake", d.scratchDecAwake);
    t.scratchDecAsleep = read("scratch decrement, asleep", d.scratchDecAsleep);
    t.chewDecAwake = read("chew decrement, awake", d.chewDecAwake);
    t.chewDecAsleep = read("chew decrement, asleep", d.chewDecAsleep);
    t.sleepinessMultiplier = read("sleepiness multiplier", d.sleepinessMultiplier);
    t.aspirationDec = read("aspiration decrement", d.aspirationDec);
    t.aspirationMoodBonusRatio = read("aspiration mood bonus ratio", d.aspirationMoodBonusRatio);
    t.aspirationPointsPerMeterPoint = read("aspiration points per meter point", d.aspirationPointsPerMeterPoint);
    t.firstIslandDecayRate = read("first island decay rate", d.firstIslandDecayRate);
    // Set after a failed load too, so Init does not try again for each new Motives.
    Motives::sConstantsUpdated = true;
}

void MotiveConstantsClient::ResetForTest()
{
    sTunables = MotiveTunables();
    Motives::sConstantsUpdated = false;
}
