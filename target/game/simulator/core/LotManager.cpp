/*
 * Holds the island's progress: a record of flags and last exit time for each lot, and a byte of
 * open, autonomy and used bits for each transition between lots. Reset builds the starting state
 * from a set of constants, and story events then open transitions, give tikis and grant unlocks. A
 * journey between lots charges its travel time to the weather and the game clock, then applies the
 * weather damage the destination gathered since its last exit. Lot and transition ids count from
 * 1, so the arrays are indexed by id minus one.
 */
#include "target/game/simulator/core/LotManager.h"

#include "common/base/core/Numeric.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectDataBehaviorConstants.h"
#include "target/game/weather/WeatherManager.h"

#include <algorithm>
#include <iterator>
#include <vector>

LotManager* LotManager::s_pInstance = nullptr;

namespace {

// Transitions the island never opens to autonomy from its start constants:
// the story opens them (or not) on its own.
constexpr int32_t kNoAutonomyAtStart[] = {15, 21, 22, 25, 26, 31, 32, 35, 36, 49, 50, 57, 58, 71, 72};

constexpr int16_t kLotTutorialUnlocks[] = {8, 10};
constexpr int16_t kFarLotGoalUnlocks[] = {1009, 1010, 1011, 1012, 1013, 1014};
constexpr int32_t kFirstFarLot = 8;

IGoalUnlock* Unlocks()
{
    Neighborhood* const hood = GetNeighborhood();
    return hood ? &hood->GetGoalAndUnlockData() : nullptr;
}

// Without a neighbourhood there is nowhere to record the unlock, and the grant is silently
// dropped.
void Grant(IGoalUnlock::UnlockType type, int16_t id)
{
    if (IGoalUnlock* const unlocks = Unlocks()) unlocks->GrantUnlock(type, id);
}

GameTime CurrentGameTime()
{
    GameTime now;
    now.SetToCurrentTime();
    return now;
}

// Minutes or hours since the last exit as the globals hold them: -1 for what
// a 16-bit global cannot.
int16_t SinceExit(int32_t count)
{
    return count >= 32768 ? int16_t(-1) : int16_t(count);
}

// Adds in 32 bits and clamps before narrowing: 30000 + 10000 gives 32767 instead of wrapping to a
// negative number.
int16_t SaturatedSum(int16_t a, int16_t b)
{
    return int16_t(std::clamp(int32_t(a) + int32_t(b), -32768, 32767));
}

// A stored count that cannot be there: negative, or more records than the
// bits left hold at one bit a value (the least a compressed value takes).
bool CountRunsPast(ReconBuffer* rb, int16_t count, int32_t valuesPerRecord)
{
    // For example, 100 records of two values need at least 200 bits, so the count is refused with
    // 150 left.
    return count < 0 || int64_t(count) * valuesPerRecord > rb->BitsLeft();
}

}  // namespace

LotManager* LotManager::Instance()
{
    if (!s_pInstance) s_pInstance = new LotManager;
    return s_pInstance;
}

void LotManager::ResetForTest()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

LotManager::LotManager()
{
    LotToLotTransition::Initialize();
}

void LotManager::Reset()
{
    std::fill(std::begin(m_transitionData), std::end(m_transitionData), uint8_t(0));
    std::fill(std::begin(m_lotData), std::end(m_lotData), LotData());
    const ObjectDataBehaviorConstants* const start = LotToLotTransition::GetConstants(kStartConstantsID);
    // Must follow the clearing above, which would otherwise erase the visit. Lot 1 is below both
    // unlock thresholds in LotEntered, so a reset grants nothing.
    LotEntered(1);
    // Missing constants give a count of 0, which leaves all transitions closed.
    const int32_t count = start ? start->CountValues() : 0;
    // Value i belongs to transition i, so index 0 is passed over. A value of 0 opens the
    // transition, but the autonomy bit is given independently: a closed transition can already
    // carry it and becomes usable by autonomy as soon as an event opens it.
    for (int32_t i = 1; i < count; ++i) {
        if (start->GetValue(i) == 0) SetTransitionBits(i, kOpenBit);
        if (std::find(std::begin(kNoAutonomyAtStart), std::end(kNoAutonomyAtStart), i) == std::end(kNoAutonomyAtStart))
            SetTransitionBits(i, kAutonomyBit);
    }
}

bool LotManager::HasLotBeenVisited(int32_t lot) const
{
    return IsLot(lot) && (m_lotData[lot - 1].m_flags & kVisitedFlag) != 0;
}

bool LotManager::DoesLotHaveTiki(int32_t lot) const
{
    return IsLot(lot) && (m_lotData[lot - 1].m_flags & kTikiFlag) != 0;
}

// Acts on the first visit alone. The exit time is stamped on entry so that time since the last
// exit has a sensible start before the lot has ever been left. A first visit to lot 8 or beyond
// grants both the tutorial and the goal unlocks.
void LotManager::LotEntered(int16_t lot)
{
    if (!IsLot(lot) || HasLotBeenVisited(lot)) return;
    LotData& data = m_lotData[lot - 1];
    data.m_flags = uint16_t(data.m_flags | kVisitedFlag);
    data.m_exitTime = CurrentGameTime().GetSecondsSinceEpoch();
    if (lot > 1)
        for (const int16_t id : kLotTutorialUnlocks) Grant(IGoalUnlock::kUnlockTypeTutorial, id);
    if (lot >= kFirstFarLot)
        for (const int16_t id : kFarLotGoalUnlocks) Grant(IGoalUnlock::kUnlockTypeGoal, id);
}

// Gives 0 when no house is loaded; callers test the result with IsLot before using it as an index.
int32_t LotManager::CurrentLot()
{
    const EHouse* const house = EGlobal::GetHouse();
    return house ? house->GetLotNum() : 0;
}

void LotManager::SetLotExitTimeNow()
{
    // The house being destroyed may belong to no lot of the island; its exit
    // has no record to go to.
    const int32_t lot = CurrentLot();
    if (IsLot(lot)) m_lotData[lot - 1].m_exitTime = CurrentGameTime().GetSecondsSinceEpoch();
}

void LotManager::SetTimeSinceLastLotExit()
{
    const int32_t lot = CurrentLot();
    if (!IsLot(lot)) return;
    const int32_t exit = GetEpochSecondsAtLastExit(int16_t(lot));
    // Minutes and hours are each the whole elapsed time in that unit, with the remainder dropped;
    // the minutes are not what is left over after the hours.
    const int32_t d = CurrentGameTime().GetSecondsSinceEpoch() - exit;
    if (cSimulator* const sim = GetSimulator())
        sim->SetTimeLotLastLoaded(SinceExit(d / GameTime::SecondsInAMinute), SinceExit(d / GameTime::SecondsInAnHour));
}

// Asking about an unvisited lot stamps it with the current time, so the caller sees no time
// elapsed and no damage period builds up for a lot nobody has been to.
int32_t LotManager::GetEpochSecondsAtLastExit(int16_t lot)
{
    if (!IsLot(lot)) return 0;
    LotData& data = m_lotData[lot - 1];
    if (!HasLotBeenVisited(lot)) data.m_exitTime = CurrentGameTime().GetSecondsSinceEpoch();
    return data.m_exitTime;
}

bool LotManager::IsTransitionOpen(int32_t t, bool forAutonomy) const
{
    const uint8_t bits = forAutonomy ? uint8_t(kOpenBit | kAutonomyBit) : kOpenBit;
    // All requested bits must be set, hence the comparison with bits rather than with zero: for
    // autonomy, a transition that is open but lacks the autonomy bit counts as closed.
    return IsTransition(t) && (m_transitionData[t - 1] & bits) == bits;
}

bool LotManager::HasTransitionBeenUsed(int32_t t) const
{
    return IsTransition(t) && (m_transitionData[t - 1] & kUsedBit) != 0;
}

// Adds bits and leaves the others alone, so repeating an event's openings changes nothing. Ids
// outside the range are ignored.
void LotManager::SetTransitionBits(int32_t t, uint8_t bits)
{
    if (IsTransition(t)) m_transitionData[t - 1] = uint8_t(m_transitionData[t - 1] | bits);
}

void LotManager::OpenTransitions(std::initializer_list<int32_t> ids, uint8_t bits)
{
    for (const int32_t t : ids) SetTransitionBits(t, bits);
}

void LotManager::GiveTiki(int32_t lot)
{
    if (IsLot(lot)) m_lotData[lot - 1].m_flags = uint16_t(m_lotData[lot - 1].m_flags | kTikiFlag);
}

// Events passing kOpenBit leave the autonomy bit as Reset set it. After event 5, transition 16 can
// serve autonomy if Reset gave it that bit, while 15 cannot, being in kNoAutonomyAtStart. Events
// using kBoth or kAutonomyBit act on transitions from that list and lift the restriction. Unknown
// event numbers do nothing.
void LotManager::EventHappened(int16_t event)
{
    constexpr uint8_t kBoth = kOpenBit | kAutonomyBit;
    switch (event) {
        case 3:
            GiveTiki(CurrentLot());
            // Event 15 also gives the current lot a tiki, but this is the event that moves the
            // home tiki lot.
            if (const Neighborhood* const hood = GetNeighborhood()) m_homeTikiLot = int16_t(hood->GetHouseNumber());
            break;
        case 4:
            // The one closing the story does: the first way off the start
            // lot gives way to the next.
            for (const int32_t t : {1, 2}) m_transitionData[t - 1] = uint8_t(m_transitionData[t - 1] & ~kOpenBit);
            OpenTransitions({3, 4}, kOpenBit);
            break;
        case 5:
            OpenTransitions({15, 16}, kOpenBit);
            break;
        case 6:
            OpenTransitions({33, 34}, kOpenBit);
            break;
        case 7:
            OpenTransitions({43, 44}, kOpenBit);
            break;
        case 8:
            OpenTransitions({67, 68, 69, 70}, kOpenBit);
            break;
        case 9:
            OpenTransitions({11, 12, 13, 14, 53, 54}, kOpenBit);
            Grant(IGoalUnlock::kUnlockTypeTutorial, 17);
            Grant(IGoalUnlock::kUnlockTypeGoal, 522);
            break;
        case 10:
            OpenTransitions({49, 50}, kBoth);
            break;
        case 11:
            OpenTransitions({31, 32}, kAutonomyBit);
            break;
        case 12:
            OpenTransitions({29, 30}, kOpenBit);
            break;
        case 13:
            OpenTransitions({71, 72}, kOpenBit);
            break;
        case 14:
            Grant(IGoalUnlock::kUnlockTypeTutorial, 18);
            break;
        case 15:
            GiveTiki(CurrentLot());
            break;
        case 16:
            OpenTransitions({21, 22}, kBoth);
            break;
        case 17:
            OpenTransitions({25, 26}, kBoth);
            break;
        default:
            break;
    }
}

// Sets the flags directly instead of calling LotEntered, so no tutorial or goal unlocks are
// granted here.
void LotManager::UnlockEverything()
{
    for (LotData& data : m_lotData) data.m_flags = uint16_t(data.m_flags | kVisitedFlag);
    for (uint8_t& bits : m_transitionData) bits = uint8_t(bits | kOpenBit | kAutonomyBit | kUsedBit);
}

bool LotManager::CanVokGetToLot(int16_t neighborID, int8_t fromLot, int8_t toLot, int16_t& energyCost, float& timeCost,
                                uint8_t* path) const
{
    // An unvisited destination is refused before any route is searched. The hygiene cost below is
    // needed for the call but not passed on to the caller.
    if (!HasLotBeenVisited(toLot)) return false;
    int16_t hygiene = 0;
    return m_lotTransitions.BuildTransitionList(uint8_t(fromLot), uint8_t(toLot), neighborID, energyCost, timeCost,
                                                hygiene, path);
}

void LotManager::PerformLotToLotTransition(int16_t neighborID, int8_t fromLot, int8_t toLot, int8_t transitionID)
{
    float time = 0.0f;
    int16_t energy = 0;
    int16_t hygiene = 0;
    // A positive id prices that single transition; otherwise the whole route between the two lots
    // is priced, with a null path because just the totals matter here.
    if (transitionID > 0)
        m_lotTransitions.GetTransitionCost(transitionID, neighborID, energy, time, hygiene);
    else
        m_lotTransitions.BuildTransitionList(uint8_t(fromLot), uint8_t(toLot), neighborID, energy, time, hygiene,
                                             nullptr);
    if (time > 0.0f) {
        const int32_t hours = ConsoleFloatToS32(time);
        // The time is in hours, and the minutes are what remains beyond the whole hours: 2.25
        // gives 2 hours, and 135 minutes modulo 60 gives 15.
        const int32_t minutes = SafeMod(ConsoleFloatToS32(60.0f * time), GameTime::MinutesInAnHour);
        WeatherManager* const weather = GetWeatherManager();
        GameTime t = CurrentGameTime();
        // The weather lives through the journey an hour at a time, as it
        // would have on the lots passed by.
        for (int32_t h = 0; h < hours; ++h) {
            t += GameTime::SecondsInAnHour;
            if (weather) weather->AdvanceTime(t);
        }
        if (minutes > 0) {
            t += minutes * GameTime::SecondsInAMinute;
            if (weather) weather->AdvanceTime(t);
        }
        if (cSimulator* const sim = GetSimulator()) sim->SetGameTime(t);
        if (weather) weather->SetCurrentTime(t);
    }
    // Runs after the clock has moved, because the damage period ends at the current game time and
    // should include the journey.
    ApplyDamageOverTimeOnLotLoad(toLot);
    EGlobal::SetTransitionID(0);
}

// Splits the time from the lot's last exit to now among the weather events, each lasting until the
// next one starts, and collects the damage of each piece. This relies on events being ordered by
// start time. With exit at 100, now at 500 and events starting at 50, 200 and 400, the pieces are
// 100 to 200, 200 to 400 and 400 to 500. The pieces are then summed and applied to the objects in
// one go.
void LotManager::ApplyDamageOverTimeOnLotLoad(int8_t lot)
{
    WeatherManager* const weather = GetWeatherManager();
    if (GetULMGlobals()->Cheats.m_cheatIgnoreDamage || !weather) return;
    const GameTime exit(GetEpochSecondsAtLastExit(lot));
    const GameTime now = CurrentGameTime();
    std::vector<Weather::DamageEvent> damage;
    const int32_t count = weather->GetNumWeatherEvents();
    WeatherManager::WeatherEvent* prev = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        WeatherManager::WeatherEvent* const e = weather->GetWeatherEvent(i);
        if (!e) {
            // A gap in the list breaks the chain, so the event before it is not stretched across
            // to the one after.
            prev = nullptr;
            continue;
        }
        const bool last = i == count - 1;
        if (e->startTime >= exit) {
            // The previous event was already under way at the exit, so it is charged from the exit
            // and not from its own start.
            if (prev && prev->startTime < exit) weather->GetDamageEvents(prev, exit, e->startTime, lot, damage);
            if (last) {
                weather->GetDamageEvents(e, e->startTime, now, lot, damage);
            } else if (const WeatherManager::WeatherEvent* const next = weather->GetWeatherEvent(i + 1)) {
                weather->GetDamageEvents(e, e->startTime, next->startTime, lot, damage);
            }
        } else if (last) {
            // The last event began before the exit and nothing replaced it, so it covers the whole
            // absence.
            weather->GetDamageEvents(e, exit, now, lot, damage);
        }
        prev = e;
    }

    ObjectModule* const module = GetObjectModule();
    if (!module) return;
    // A long absence sums many hours of damage: a 16-bit total that wrapped
    // would heal, and a wrapped count would apply none at all.
    Weather::DamageEvent sum;
    int16_t n = 0;
    for (const Weather::DamageEvent& d : damage) {
        for (int32_t k = 0; k < 4; ++k) sum.nAmount[k] = SaturatedSum(sum.nAmount[k], d.nAmount[k]);
        n = SaturatedSum(n, 1);
    }
    // No damage events means no object needs a call.
    if (n < 1) return;
    // An id may have no object, so each lookup is tested before use.
    for (int32_t id = 0; id <= module->GetNumObjects(); ++id)
        if (cXObject* const obj = module->GetObjectFromID(id)) obj->ApplyDamage(sum, n);
}

void LotManager::DoStream(ReconBuffer* rb, int32_t /*version*/)
{
    const bool reading = rb->IsReading();
    int16_t lots = kNumLots;
    rb->Recon16(&lots, 1);
    // Checked before the loop so that a corrupt count cannot drive it through records the stream
    // does not hold. Each lot record is two values, flags and exit time.
    if (reading && CountRunsPast(rb, lots, 2)) return rb->SetFailed();
    for (int32_t i = 0; i < lots; ++i) {
        // Records beyond kNumLots are read into a throwaway copy to keep the stream in step; a
        // smaller stored count leaves the later lots as they are. The transitions below follow the
        // same scheme.
        LotData data = i < kNumLots ? m_lotData[i] : LotData();
        int16_t flags = int16_t(data.m_flags);
        rb->Recon16(&flags, 1);
        rb->Recon32(&data.m_exitTime, 1);
        data.m_flags = uint16_t(flags);
        if (i < kNumLots) m_lotData[i] = data;
    }
    rb->Recon16(&m_homeTikiLot, 1);
    int16_t transitions = kNumTransitions;
    rb->Recon16(&transitions, 1);
    if (reading && CountRunsPast(rb, transitions, 1)) return rb->SetFailed();
    for (int32_t i = 0; i < transitions; ++i) {
        // Recon8 takes a signed byte, so the bits go through a local and are converted back
        // unchanged.
        int8_t bits = i < kNumTransitions ? int8_t(m_transitionData[i]) : int8_t(0);
        rb->Recon8(&bits, 1);
        if (i < kNumTransitions) m_transitionData[i] = uint8_t(bits);
    }
}
