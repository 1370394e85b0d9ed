// The lot manager: the island's start from its constants, the story events
// and lot entries with their openings and unlocks, exit times and the time
// since the shown lot was left, travel moving clock and weather, the damage
// a lot took while nobody was there, and its save record. Over the object
// world (simulator, object module, neighbourhood), a weather stand-in and a
// shown house.
#include "target/game/simulator/core/LotManager.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/weather/WeatherManager.h"
#include "tests/target/game/simulator/core/LotRoads.h"
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The id of the neighbour SetUp adds to the neighbourhood; kTraveller + 1 serves below as an id
// that SetUp does not add.
constexpr int16_t kTraveller = 3;
constexpr int32_t kDamagedType = 0x4D4D0001;
constexpr int32_t kStart = 1000000;  // game seconds, well past the epoch

// Records each ApplyDamage call instead of acting on it, so a test can check both how often an
// object was hit and with what totals.
class DamagedObject : public TestObject {
public:
    using TestObject::TestObject;
    void ApplyDamage(const Weather::DamageEvent& damage, int16_t count) override { m_hits.push_back({damage, count}); }
    struct Hit {
        Weather::DamageEvent damage;
        int16_t count;
    };
    std::vector<Hit> m_hits;
};

class LotManagerTest : public ObjectWorld {
protected:
    // The base comes first because m_sim and m_hood, used further down, belong to it. The lot
    // manager reaches the weather and the shown house through raw global pointers, while the
    // fixture owns both objects; a test that replaces m_weather must therefore set
    // Globs::pWeatherManager again.
    void SetUp() override
    {
        ObjectWorld::SetUp();
        LotToLotTransition::ResetForTest();
        GetULMGlobals()->Cheats.m_cheatIgnoreDamage = false;
        EGlobal::SetTransitionID(0);
        m_weather = std::make_unique<WeatherManager>();
        Globs::pWeatherManager = m_weather.get();
        GetULMGlobals()->_pCurHouse = &m_house;
        SetTime(kStart);
        Neighbor traveller;
        traveller.m_ID = kTraveller;
        ASSERT_TRUE(m_hood->AddNeighbor(traveller));
    }
    // Undoes SetUp from the outside in: the globals are nulled before the objects behind them go,
    // so neither is left pointing at a destroyed weather manager or house, and the base is torn
    // down last.
    void TearDown() override
    {
        GetULMGlobals()->_pCurHouse = nullptr;
        GetULMGlobals()->Cheats.m_cheatIgnoreDamage = false;
        EGlobal::SetTransitionID(0);
        Globs::pWeatherManager = nullptr;
        m_weather.reset();
        LotToLotTransition::ResetForTest();
        ObjectWorld::TearDown();
    }

    // Asked for anew at each use, so no test holds a reference across LotManager::ResetForTest.
    static LotManager& Lots() { return *LotManager::Instance(); }
    void SetTime(int32_t seconds) { m_sim->SetGameTime(GameTime(seconds)); }
    int32_t Now() const { return m_sim->GetCurrentGameTime().GetSecondsSinceEpoch(); }

    // The transitions whose bits include all of bits.
    static std::vector<int32_t> WithBits(uint8_t bits)
    {
        // Transitions are numbered from 1, and the ids come out ascending, so a result can be
        // compared with a plain list. Passing two bits asks for transitions that have both, not
        // either.
        std::vector<int32_t> ids;
        for (int32_t t = 1; t <= LotManager::kNumTransitions; ++t)
            if ((Lots().GetTransitionBitsForTest(t) & bits) == bits) ids.push_back(t);
        return ids;
    }

    static void Road(uint8_t id, uint8_t from, uint8_t to, int16_t hours) { AddUsedRoad(id, from, to, hours); }

    // Only the start differs between events. The starts are passed in ascending order, and an
    // event's place in that order is the index the damage asks report.
    void AddWeather(std::vector<int32_t> starts)
    {
        for (const int32_t start : starts) m_weather->AddWeatherEvent({GameTime(start), 0, 1, 1});
    }

    // A counting pass sizes the buffer for the writing pass. Since the record covers lots, home
    // tiki and transitions, comparing two results is a check that none of the saved state has
    // changed.
    std::vector<uint8_t> Saved() const
    {
        ReconBuffer counter;
        Lots().DoStream(&counter, 130);
        std::vector<uint8_t> bytes(size_t(counter.GetPosition()), 0xEE);
        ReconBuffer writer(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
        Lots().DoStream(&writer, 130);
        EXPECT_FALSE(writer.Failed());
        return bytes;
    }

    std::unique_ptr<WeatherManager> m_weather;
    EHouse m_house;
};

// A value's position is the number of the transition it is for, so position 0 belongs to none.
ObjectDataConstants StartTable(std::vector<int16_t> values)
{
    ObjectDataConstants set;
    set.resID = LotManager::kStartConstantsID;
    for (const int16_t v : values) set.values.push_back({v, ""});
    return set;
}

TEST_F(LotManagerTest, ResetVisitsLotOneAndOpensWhatTheStartConstantsSay)
{
    // Value 0 opens; 15 never opens to autonomy; values past 72 are dropped.
    std::vector<int16_t> values(76, 1);
    // 76 values fill positions 0 to 75. Transition 74 is given the opening value too, so that it
    // would show up among the open ones if values past 72 were not dropped.
    for (const int32_t t : {1, 2, 15, 74}) values[size_t(t)] = 0;
    // The constants are reached indirectly: file 0 holds the definition with the constants type's
    // GUID, its semiGlobalFile names file 1, and the table itself lies there. Without that link
    // Reset would not find the values.
    ObjectDataImage image = Files(2);
    ObjDefinitionRecord def;
    def.Set<ObjDefinitionLayout::resID>(128);
    def.Set<ObjDefinitionLayout::guid>(LotToLotTransition::kConstantsTypeGUID);
    image.files[0].definitions.push_back(def);
    image.files[0].semiGlobalFile = 1;
    image.files[1].constants = {StartTable(values)};
    TreeWorld::Load(image);

    // Gives the island some state to lose: lot 9 is visited and has the home tiki. The clock then
    // moves by 500, so the exit time of lot 1 can only come from Reset and not from SetUp's time.
    m_house.SetLotNum(9);
    m_hood->SetHouseNum(9);
    Lots().LotEntered(9);
    Lots().EventHappened(3);
    SetTime(kStart + 500);
    Lots().Reset();

    EXPECT_TRUE(Lots().HasLotBeenVisited(1));
    EXPECT_EQ(Lots().GetLotDataForTest(1).m_exitTime, kStart + 500);
    EXPECT_FALSE(Lots().HasLotBeenVisited(2));
    EXPECT_FALSE(Lots().HasLotBeenVisited(9)) << "the island starts over";
    EXPECT_FALSE(Lots().DoesLotHaveTiki(9));
    EXPECT_EQ(Lots().WhereIsHomeTiki(), 9) << "the home tiki stays where it was";
    EXPECT_EQ(WithBits(LotManager::kOpenBit), (std::vector<int32_t>{1, 2, 15}));
    EXPECT_TRUE(Lots().IsTransitionOpen(1, true));
    EXPECT_TRUE(Lots().IsTransitionOpen(15, false));
    // The second argument asks whether autonomous travel may use the transition as well. 15 has
    // the open bit but not the autonomy bit, so the answer depends on who is asking.
    EXPECT_FALSE(Lots().IsTransitionOpen(15, true));
    EXPECT_EQ(Lots().GetTransitionBitsForTest(3), LotManager::kAutonomyBit) << "closed, but open to autonomy";
    // Transition 72 has the value 1 just like transition 3, yet it does not get the autonomy bit:
    // that bit does not follow from the table value alone.
    EXPECT_EQ(Lots().GetTransitionBitsForTest(72), 0);

    // Goes past what Reset allows: 15, which the constants never open to autonomy, is now open to
    // it.
    Lots().UnlockEverything();
    EXPECT_TRUE(Lots().IsTransitionOpen(15, true));
    EXPECT_TRUE(Lots().HasTransitionBeenUsed(72));
    EXPECT_TRUE(Lots().HasLotBeenVisited(27));
    EXPECT_EQ(Lots().GetLotDataForTest(1).m_exitTime, kStart + 500) << "visiting everything keeps the exit times";
}

TEST_F(LotManagerTest, StoryEventsOpenTheirTransitions)
{
    // The open and autonomy lists are compared in full, so an event that sets a bit on one
    // transition too many fails as well. Events 10, 16 and 17 set both bits on their pair, event
    // 11 only the autonomy bit, and the events with two empty lists change neither.
    struct Case {
        int16_t event;
        std::vector<int32_t> open;
        std::vector<int32_t> autonomy;
    };
    const Case cases[] = {
        {5, {15, 16}, {}},
        {6, {33, 34}, {}},
        {7, {43, 44}, {}},
        {8, {67, 68, 69, 70}, {}},
        {9, {11, 12, 13, 14, 53, 54}, {}},
        {10, {49, 50}, {49, 50}},
        {11, {}, {31, 32}},
        {12, {29, 30}, {}},
        {13, {71, 72}, {}},
        {16, {21, 22}, {21, 22}},
        {17, {25, 26}, {25, 26}},
        {0, {}, {}},
        {2, {}, {}},
        {14, {}, {}},
        {18, {}, {}},
        {-1, {}, {}},
    };
    for (const Case& c : cases) {
        // Bits set by one event stay set, so without this reset each case would also see the
        // transitions of the cases before it.
        LotManager::ResetForTest();
        Lots().EventHappened(c.event);
        EXPECT_EQ(WithBits(LotManager::kOpenBit), c.open) << c.event;
        EXPECT_EQ(WithBits(LotManager::kAutonomyBit), c.autonomy) << c.event;
    }
    // Transition 72 is the last valid number and shows the limit from inside; 0, 73 and -1 lie
    // just outside it or below zero, and using them is ignored.
    Lots().EventHappened(13);
    EXPECT_TRUE(Lots().IsTransitionOpen(72, false));
    for (const int32_t t : {0, 73, -1}) {
        Lots().TransitionUsed(int16_t(t));
        EXPECT_FALSE(Lots().IsTransitionOpen(t, false)) << t;
        EXPECT_FALSE(Lots().HasTransitionBeenUsed(t)) << t;
    }
}

TEST_F(LotManagerTest, EventFourClosesTheFirstWayOffAndOpensTheNext)
{
    // Both ways start out open to everyone and 1 is also marked used, so the checks can tell that
    // event 4 takes away only the open bit: 1 keeps autonomy and used, 2 keeps autonomy.
    // Transitions 3 and 4 are opened in their place.
    for (const int32_t t : {1, 2}) Lots().SetTransitionBits(t, LotManager::kOpenBit | LotManager::kAutonomyBit);
    Lots().TransitionUsed(1);
    Lots().EventHappened(4);
    EXPECT_EQ(Lots().GetTransitionBitsForTest(1), LotManager::kAutonomyBit | LotManager::kUsedBit);
    EXPECT_EQ(Lots().GetTransitionBitsForTest(2), LotManager::kAutonomyBit);
    EXPECT_EQ(WithBits(LotManager::kOpenBit), (std::vector<int32_t>{3, 4}));
}

TEST_F(LotManagerTest, TikiEventsMarkTheShownLotAndTheHomeTikiFollowsTheLoadedHouse)
{
    // The shown house and the neighbourhood get different numbers to tell the two sources apart:
    // the tiki flag goes to the shown lot, 5, while the home tiki takes the neighbourhood's house
    // number, 6.
    m_house.SetLotNum(5);
    m_hood->SetHouseNum(6);
    Lots().EventHappened(3);
    EXPECT_TRUE(Lots().DoesLotHaveTiki(5));
    EXPECT_EQ(Lots().WhereIsHomeTiki(), 6);

    m_house.SetLotNum(7);
    m_hood->SetHouseNum(8);
    Lots().EventHappened(15);
    EXPECT_TRUE(Lots().DoesLotHaveTiki(7));
    EXPECT_EQ(Lots().WhereIsHomeTiki(), 6) << "a second tiki is not the home one";

    // Event 15 is sent once with no shown house and once with lot 28, one past the island. Neither
    // may mark a lot, which the loop over 0 to 28 confirms along with the two real tikis.
    GetULMGlobals()->_pCurHouse = nullptr;
    Lots().EventHappened(15);
    m_house.SetLotNum(28);
    GetULMGlobals()->_pCurHouse = &m_house;
    Lots().EventHappened(15);
    for (int32_t lot = 0; lot <= 28; ++lot) EXPECT_EQ(Lots().DoesLotHaveTiki(lot), lot == 5 || lot == 7) << lot;
}

TEST_F(LotManagerTest, EnteringALotAndStoryEventsGrantTheirUnlocks)
{
    using U = IGoalUnlock;
    GoalUnlock& goals = m_hood->GetGoalAndUnlockData();
    const int16_t farGoals[] = {1009, 1010, 1011, 1012, 1013, 1014};
    struct Case {
        int16_t lot;
        bool tutorials;
        bool far;
    };
    // The cases sit on the limits: tutorials come from lot 2 on, the far goals from lot 8 on (7
    // gets none, 8 gets all six), and lots 0 and 28 are off the island, so they are neither
    // visited nor rewarded.
    for (const Case c : {Case{1, false, false}, Case{2, true, false}, Case{7, true, false}, Case{8, true, true},
                         Case{27, true, true}, Case{0, false, false}, Case{28, false, false}}) {
        LotManager::ResetForTest();
        // The goal state belongs to the neighbourhood and not to the lot manager, so it needs
        // clearing of its own; otherwise unlocks from an earlier case would still be there.
        goals.ClearGoalsAndUnlocks();
        Lots().LotEntered(c.lot);
        EXPECT_EQ(Lots().HasLotBeenVisited(c.lot), c.lot >= 1 && c.lot <= 27) << c.lot;
        EXPECT_EQ(goals.IsUnlocked(U::kUnlockTypeTutorial, 8), c.tutorials) << c.lot;
        EXPECT_EQ(goals.IsUnlocked(U::kUnlockTypeTutorial, 10), c.tutorials) << c.lot;
        for (const int16_t g : farGoals)
            EXPECT_EQ(goals.GetStatus(U::kUnlockTypeGoal, g) == GoalUnlock::kSatisfied, c.far) << c.lot << " " << g;
    }

    Lots().LotEntered(27);
    // Clears the grants but leaves lot 27 visited. Tutorial 8 staying locked after the second
    // entry then shows that grants depend on the first visit, not on whether they are missing.
    goals.ClearGoalsAndUnlocks();
    Lots().LotEntered(27);
    EXPECT_FALSE(goals.IsUnlocked(U::kUnlockTypeTutorial, 8)) << "a lot visited before grants nothing again";

    Lots().EventHappened(9);
    EXPECT_TRUE(goals.IsUnlocked(U::kUnlockTypeTutorial, 17));
    EXPECT_EQ(goals.GetStatus(U::kUnlockTypeGoal, 522), GoalUnlock::kSatisfied);
    // Event 14 opens no transition but still grants a tutorial, so the two effects of an event are
    // separate.
    Lots().EventHappened(14);
    EXPECT_TRUE(goals.IsUnlocked(U::kUnlockTypeTutorial, 18));

    // Only the global is cleared. m_hood still owns the neighbourhood, so the goals reference
    // stays valid and the pointer can be put back at the end.
    Globs::pNeighborhood = nullptr;
    Lots().EventHappened(9);
    Lots().LotEntered(12);
    EXPECT_TRUE(Lots().HasLotBeenVisited(12)) << "without the goal state the unlocks are skipped, not the visit";
    Globs::pNeighborhood = m_hood.get();
}

TEST_F(LotManagerTest, TheTimeSinceTheShownLotWasLeftGoesToTheGlobals)
{
    struct Case {
        int32_t away;
        int16_t minutes;
        int16_t hours;
    };
    // Both globals hold 16-bit whole numbers, rounded down: 100,000 s is 1666 minutes and 27
    // hours. 3,000,000 s would be 50,000 minutes, more than 32,767, so the minutes become -1 while
    // the 833 hours still fit. 59 s is 0 of either.
    for (const Case c : {Case{100000, 1666, 27}, Case{3000000, -1, 833}, Case{59, 0, 0}}) {
        LotManager::ResetForTest();
        m_house.SetLotNum(5);
        SetTime(kStart);
        Lots().LotEntered(5);
        SetTime(kStart + c.away);
        Lots().SetTimeSinceLastLotExit();
        EXPECT_EQ(m_sim->GetGlobal(cSimulator::kGlobalMinutesSinceLot), c.minutes) << c.away;
        EXPECT_EQ(m_sim->GetGlobal(cSimulator::kGlobalHoursSinceLot), c.hours) << c.away;
    }

    // A lot never visited was left just now.
    m_house.SetLotNum(6);
    // For an unvisited lot the call also stores the current time as its exit time, without marking
    // it visited.
    Lots().SetTimeSinceLastLotExit();
    EXPECT_EQ(m_sim->GetGlobal(cSimulator::kGlobalMinutesSinceLot), 0);
    EXPECT_EQ(Lots().GetLotDataForTest(6).m_exitTime, Now());
    EXPECT_FALSE(Lots().HasLotBeenVisited(6));

    for (const int32_t lot : {0, 28}) {
        m_house.SetLotNum(lot);
        // 99 is a marker: it must survive, since a shown lot off the island leaves the global
        // alone instead of setting it to 0.
        m_sim->SetGlobal(cSimulator::kGlobalHoursSinceLot, 99);
        Lots().SetTimeSinceLastLotExit();
        EXPECT_EQ(m_sim->GetGlobal(cSimulator::kGlobalHoursSinceLot), 99) << lot;
    }
}

TEST_F(LotManagerTest, LeavingALotStampsItsExitTimeAndOnlyForALotOfTheIsland)
{
    m_house.SetLotNum(5);
    Lots().LotEntered(5);
    SetTime(kStart + 7200);
    Lots().SetLotExitTimeNow();
    EXPECT_EQ(Lots().GetEpochSecondsAtLastExit(5), kStart + 7200);

    const std::vector<uint8_t> before = Saved();
    // Numbers below, above and far under the range, and then no house at all, are each ignored.
    // The whole record is compared, so a write to a neighbouring lot would be noticed too.
    for (const int32_t lot : {0, 28, -3}) {
        m_house.SetLotNum(lot);
        Lots().SetLotExitTimeNow();
    }
    GetULMGlobals()->_pCurHouse = nullptr;
    Lots().SetLotExitTimeNow();
    EXPECT_EQ(Saved(), before) << "a lot outside the island changes nothing";

    for (const int16_t lot : {0, 28, -1}) EXPECT_EQ(Lots().GetEpochSecondsAtLastExit(lot), 0) << lot;
    // The clock is moved first so that the answer for lot 9 cannot be mistaken for the 7200
    // stamped on lot 5. An unvisited lot gives the current time, a number off the island gives 0.
    SetTime(kStart + 9000);
    EXPECT_EQ(Lots().GetEpochSecondsAtLastExit(9), kStart + 9000) << "an unvisited lot takes the time asked";
}

TEST_F(LotManagerTest, TravelMovesTheClockAndTheWeatherHourByHour)
{
    // Two transitions of no time cost count a quarter hour each: 2.5 hours.
    Road(1, 1, 2, 2);
    Road(2, 2, 3, 0);
    Road(3, 3, 4, 0);
    // With no weather event there would be no damage asks at all, so the check on the lot reached
    // depends on this one.
    AddWeather({kStart - 100});
    EGlobal::SetTransitionID(2);
    Lots().PerformLotToLotTransition(kTraveller, 1, 4, 0);

    std::vector<int32_t> advances;
    for (const GameTime& t : m_weather->GetAdvancesForTest()) advances.push_back(t.GetSecondsSinceEpoch());
    // 2 h plus two quarter hours is 9000 s. The weather is moved to the end of each full hour,
    // 3600 and 7200, and then by the remaining 1800 s, ending at the same moment as the clock.
    EXPECT_EQ(advances, (std::vector<int32_t>{kStart + 3600, kStart + 7200, kStart + 9000}));
    EXPECT_EQ(Now(), kStart + 9000);
    EXPECT_EQ(m_weather->GetCurrentTime().GetSecondsSinceEpoch(), kStart + 9000);
    EXPECT_EQ(EGlobal::GetTransitionID(), 0);
    ASSERT_FALSE(m_weather->GetDamageAsksForTest().empty()) << "the damage of the lot reached is applied";
    EXPECT_EQ(m_weather->GetDamageAsksForTest().back().lot, 4);

    // A named transition costs its own time: whole hours, no minutes step.
    Road(9, 4, 5, 3);
    Lots().PerformLotToLotTransition(kTraveller, 4, 5, 9);
    EXPECT_EQ(m_weather->GetAdvancesForTest().size(), 6u);
    EXPECT_EQ(Now(), kStart + 9000 + 3 * 3600);
}

TEST_F(LotManagerTest, TravelOfNoTimeLeavesClockAndWeatherButStillDamages)
{
    AddWeather({kStart - 100});
    EGlobal::SetTransitionID(5);
    // No road exists here, so the trip costs no time. The arrival is still completed: the lot is
    // asked for damage once, for the single weather event, and the pending transition id goes back
    // to 0.
    Lots().PerformLotToLotTransition(kTraveller + 1, 1, 4, 0);
    EXPECT_TRUE(m_weather->GetAdvancesForTest().empty());
    EXPECT_EQ(Now(), kStart);
    EXPECT_EQ(m_weather->GetCurrentTime().GetSecondsSinceEpoch(), 0) << "the weather's clock is not touched";
    EXPECT_EQ(m_weather->GetDamageAsksForTest().size(), 1u);
    EXPECT_EQ(EGlobal::GetTransitionID(), 0);
}

TEST_F(LotManagerTest, AVokGetsOnlyToAVisitedLotOverUsedTransitions)
{
    Road(1, 1, 2, 2);
    Road(2, 2, 3, 1);
    int16_t energy = -1;
    float time = -1.0f;
    // kMinPathBytes is the least the caller must provide. The path comes back as transition ids in
    // travel order, 1 then 2, with 0 after them, and time is the sum of their hours, 2 + 1 = 3.
    uint8_t path[LotToLotTransition::kMinPathBytes] = {};
    EXPECT_FALSE(Lots().CanVokGetToLot(kTraveller, 1, 3, energy, time, path)) << "lot 3 not visited";
    Lots().LotEntered(3);
    ASSERT_TRUE(Lots().CanVokGetToLot(kTraveller, 1, 3, energy, time, path));
    EXPECT_EQ(time, 3.0f);
    EXPECT_EQ(path[0], 1);
    EXPECT_EQ(path[1], 2);
    EXPECT_EQ(path[2], 0);
    EXPECT_FALSE(Lots().CanVokGetToLot(kTraveller, 1, -3, energy, time, path));
}

TEST_F(LotManagerTest, DamageIsAskedForEachStretchOfWeatherSinceTheLotWasLeft)
{
    constexpr int32_t kExit = kStart + 10000;
    constexpr int32_t kNow = kStart + 50000;
    struct Ask {
        int32_t event;
        int32_t from;
        int32_t to;
    };
    struct Case {
        const char* what;
        std::vector<int32_t> starts;
        std::vector<Ask> asks;
    };
    // Each ask is {event index, from, to}. In the first case the lot is left at +10,000, while
    // event 1, begun at +8,000, is running: it counts from the exit, not from its start, and event
    // 0 is skipped. In the third case an event begins exactly at the exit, so the one before it
    // still counts as running and gets a stretch of length zero.
    const Case cases[] = {
        {"the event running at the exit, then each to the next, the last to now",
         {kStart + 1000, kStart + 8000, kStart + 20000, kStart + 30000},
         {{1, kExit, kStart + 20000}, {2, kStart + 20000, kStart + 30000}, {3, kStart + 30000, kNow}}},
        {"all before the exit: the last from the exit to now", {kStart + 1000, kStart + 8000}, {{1, kExit, kNow}}},
        {"one starting at the exit: an empty stretch before it",
         {kStart + 1000, kExit},
         {{0, kExit, kExit}, {1, kExit, kNow}}},
        {"no weather at all", {}, {}},
    };
    for (const Case& c : cases) {
        LotManager::ResetForTest();
        // Events and recorded asks pile up in a manager, so each case gets a new one. The
        // assignment destroys the old manager, which is why the global has to be set again right
        // after it.
        m_weather = std::make_unique<WeatherManager>();
        Globs::pWeatherManager = m_weather.get();
        AddWeather(c.starts);
        SetTime(kExit);
        Lots().LotEntered(6);
        SetTime(kNow);
        Lots().ApplyDamageOverTimeOnLotLoad(6);
        const auto& asks = m_weather->GetDamageAsksForTest();
        // Must stop the test on a mismatch, because the loop below indexes the expected asks by
        // the actual count.
        ASSERT_EQ(asks.size(), c.asks.size()) << c.what;
        for (size_t i = 0; i < asks.size(); ++i) {
            EXPECT_EQ(asks[i].eventIndex, c.asks[i].event) << c.what << " " << i;
            EXPECT_EQ(asks[i].from.GetSecondsSinceEpoch(), c.asks[i].from) << c.what << " " << i;
            EXPECT_EQ(asks[i].to.GetSecondsSinceEpoch(), c.asks[i].to) << c.what << " " << i;
            EXPECT_EQ(asks[i].lot, 6) << c.what;
        }
    }
}

TEST_F(LotManagerTest, TheSummedDamageReachesEveryObjectOnceAndSaturates)
{
    Load({TypeRow(128, kDamagedType)});
    DamagedObject* const a = Make<DamagedObject>(kDamagedType);
    DamagedObject* const b = Make<DamagedObject>(kDamagedType);
    struct Case {
        const char* what;
        std::vector<Weather::DamageEvent> perStretch;
        Weather::DamageEvent sum;
        int16_t count;
    };
    const std::vector<Weather::DamageEvent> many(20000, Weather::DamageEvent{{1, 0, 0, 2}});
    // The weather answers each stretch with the same list, and there are two stretches, so totals
    // double. First case: (3 + 4) * 2 = 14, 5 * 2 = 10, 1 * 2 = 2, with 2 * 2 = 4 events. Second:
    // 60,000 is held at 32,767 while -5 only becomes -10. Third: 20,000 * 2 = 40,000 events exceed
    // the 16-bit count, which is held at 32,767 as well.
    const Case cases[] = {
        {"two stretches of two events", {{{3, 0, 1, 0}}, {{4, 5, 0, 0}}}, {{14, 10, 2, 0}}, 4},
        {"amounts past 16 bits stop at 32,767", {{{30000, -5, 0, 0}}}, {{32767, -10, 0, 0}}, 2},
        {"a count past 16 bits stops at 32,767", many, {{32767, 0, 0, 32767}}, 32767},
        {"no damage: nothing applied", {}, {}, 0},
    };
    // The lot is left before either weather event begins, so both events give a stretch: one from
    // -7200 to -3600, one from -3600 to now.
    SetTime(kStart - 10000);
    Lots().LotEntered(2);
    SetTime(kStart);
    for (const Case& c : cases) {
        a->m_hits.clear();
        b->m_hits.clear();
        m_weather = std::make_unique<WeatherManager>();
        Globs::pWeatherManager = m_weather.get();
        m_weather->SetDamagePerStretchForTest(c.perStretch);
        AddWeather({kStart - 7200, kStart - 3600});
        Lots().ApplyDamageOverTimeOnLotLoad(2);
        for (const DamagedObject* obj : {a, b}) {
            // One hit with the summed amounts, not one per stretch or per event; and with nothing
            // to sum, ApplyDamage is not called even with zeros.
            ASSERT_EQ(obj->m_hits.size(), c.count > 0 ? 1u : 0u) << c.what;
            if (c.count == 0) continue;
            EXPECT_EQ(obj->m_hits[0].count, c.count) << c.what;
            for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(obj->m_hits[0].damage.nAmount[k], c.sum.nAmount[k]) << c.what;
        }
    }

    // The last case applied nothing, so the hit lists are empty here and any entry found below
    // would come from these two calls. The weather now has damage to give, leaving the cheat as
    // the reason for none.
    m_weather->SetDamagePerStretchForTest({{{1, 1, 1, 1}}});
    const size_t asked = m_weather->GetDamageAsksForTest().size();
    GetULMGlobals()->Cheats.m_cheatIgnoreDamage = true;
    Lots().ApplyDamageOverTimeOnLotLoad(2);
    EXPECT_TRUE(a->m_hits.empty()) << "the cheat ignores damage";
    EXPECT_EQ(m_weather->GetDamageAsksForTest().size(), asked) << "without asking the weather";
    GetULMGlobals()->Cheats.m_cheatIgnoreDamage = false;
    Globs::pWeatherManager = nullptr;
    Lots().ApplyDamageOverTimeOnLotLoad(2);
    EXPECT_TRUE(a->m_hits.empty()) << "no weather, no damage";
}

// A lot manager's record with stated counts and that many values (lot i left
// at 100 + i, transitions open up to 72 and used past it), cut to at most
// keep bytes.
std::vector<uint8_t> Record(int16_t lots, int16_t homeTiki, int16_t transitions, size_t keep = SIZE_MAX)
{
    // The fixed 6 bytes are the two counts and the home tiki; a lot takes 6 more (16-bit flags,
    // 32-bit exit time) and a transition 1. A negative count reserves no room for entries but is
    // still written as it is.
    std::vector<uint8_t> out(6 + size_t(std::max<int16_t>(lots, 0)) * 6 + size_t(std::max<int16_t>(transitions, 0)), 0);
    ReconBuffer w(out.data(), int32_t(out.size()), ReconBuffer::kWriting, false);
    w.Recon16(&lots, 1);
    for (int32_t i = 0; i < lots; ++i) {
        int16_t flags = LotManager::kVisitedFlag;
        int32_t exit = 100 + i;
        w.Recon16(&flags, 1);
        w.Recon32(&exit, 1);
    }
    w.Recon16(&homeTiki, 1);
    w.Recon16(&transitions, 1);
    for (int32_t i = 0; i < transitions; ++i) {
        int8_t bits = i < LotManager::kNumTransitions ? LotManager::kOpenBit : LotManager::kUsedBit;
        w.Recon8(&bits, 1);
    }
    EXPECT_FALSE(w.Failed());
    // Cut only after everything is written, so the counts still promise the entries that are now
    // gone.
    out.resize(std::min(out.size(), keep));
    return out;
}

TEST_F(LotManagerTest, TheRecordAlwaysHolds27LotsAnd72TransitionsAndReadsBackAsWritten)
{
    const std::vector<uint8_t> fresh = Saved();
    ASSERT_EQ(fresh.size(), 2u + 27u * 6u + 2u + 2u + 72u);
    EXPECT_EQ(std::vector<uint8_t>(fresh.begin(), fresh.begin() + 2), (std::vector<uint8_t>{0x1B, 0x00}));
    // The lots end at 2 + 27 * 6 = 164. There lies the home tiki, -1 when there is none, and then
    // the count 0x48 = 72.
    EXPECT_EQ(std::vector<uint8_t>(fresh.begin() + 164, fresh.begin() + 168),
              (std::vector<uint8_t>{0xFF, 0xFF, 0x48, 0x00}))
        << "no home tiki, then 72 transitions";

    m_house.SetLotNum(4);
    m_hood->SetHouseNum(4);
    Lots().LotEntered(4);
    Lots().EventHappened(3);
    Lots().EventHappened(10);
    Lots().TransitionUsed(72);
    const std::vector<uint8_t> saved = Saved();
    // Lot 4 begins at 2 + 3 * 6 = 20. Flags 3 are the visited and tiki bits together; the exit
    // time 1,000,000 is 0x0F4240, stored low byte first.
    EXPECT_EQ(std::vector<uint8_t>(saved.begin() + 20, saved.begin() + 26),
              (std::vector<uint8_t>{0x03, 0x00, 0x40, 0x42, 0x0F, 0x00}))
        << "lot 4: visited with a tiki, left at 1,000,000";

    // Forgets the state first, so what is checked after the read can only come from the record.
    LotManager::ResetForTest();
    std::vector<uint8_t> copy = saved;
    ReconBuffer reader(copy.data(), int32_t(copy.size()), ReconBuffer::kReading, false);
    Lots().DoStream(&reader, 130);
    EXPECT_FALSE(reader.Failed());
    EXPECT_TRUE(Lots().DoesLotHaveTiki(4));
    EXPECT_EQ(Lots().WhereIsHomeTiki(), 4);
    EXPECT_TRUE(Lots().IsTransitionOpen(50, true));
    EXPECT_EQ(Saved(), saved);
}

TEST_F(LotManagerTest, StoredCountsPastTheIslandAreReadAndDropped)
{
    // Lots 28 to 30 and transitions 73 to 80 are extra, 266 bytes in all. Lot i + 1 carries the
    // time 100 + i, so lot 27 must have 126, and the used bit is set only on the extra
    // transitions, where it would give away a write past the end. Saving afterwards gives the
    // normal 240 bytes again.
    std::vector<uint8_t> record = Record(30, 7, 80);
    ReconBuffer reader(record.data(), int32_t(record.size()), ReconBuffer::kReading, false);
    Lots().DoStream(&reader, 130);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(reader.GetPosition(), int32_t(record.size())) << "the whole record is read";
    EXPECT_EQ(Lots().WhereIsHomeTiki(), 7) << "the fields after the extra lots are read in step";
    EXPECT_EQ(Lots().GetLotDataForTest(1).m_exitTime, 100) << "the extra lots land nowhere";
    EXPECT_EQ(Lots().GetLotDataForTest(27).m_exitTime, 126);
    EXPECT_EQ(WithBits(LotManager::kOpenBit).size(), 72u);
    EXPECT_TRUE(WithBits(LotManager::kUsedBit).empty()) << "the extra transition bytes land nowhere";
    EXPECT_EQ(Saved().size(), 240u);
}

TEST_F(LotManagerTest, ACountThatRunsPastTheRecordFailsTheRead)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // A full record is 240 bytes. 60 ends inside the tenth lot, and 200 leaves 200 - 168 = 32 of
    // the 72 transitions. The huge count promises 32,767 where 400 - 168 = 232 bytes remain. The
    // negative count fails even though its record is not cut.
    const Case cases[] = {
        {"lots cut short", Record(27, 1, 72, 60)},
        {"transitions cut short", Record(27, 1, 72, 200)},
        {"a negative lot count", Record(-2, 1, 72)},
        {"a huge transition count", Record(27, 1, 0x7FFF, 400)},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = c.bytes;
        ReconBuffer reader(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
        Lots().DoStream(&reader, 130);
        EXPECT_TRUE(reader.Failed()) << c.what;
    }
}

}  // namespace
