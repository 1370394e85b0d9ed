// The simulator globals and the game clock: the calendar of GameTime, the
// clock's carries with the day and time-of-day events, funds, which globals
// trees may reach, and the simulator's record in a lot's save.
#include "tests/target/game/simulator/core/SimulatorWorld.h"

#include "common/base/core/ByteOrder.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/simulator/objectdata/Commander.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs a simulator through its clock, globals, funds and saved record, and checks the results
// mostly by reading numbered global slots. The fixture resumes the simulator after its base set-up
// so that ticks advance the clock. Date and At then give the two forms a time is compared in: the
// calendar held in globals, and a GameTime counted in seconds. The record tests save the fixture's
// simulator at a chosen version and load it into a second one, so whatever agrees afterwards has
// passed through the bytes or been set by the load.
constexpr int32_t kSIMI = int32_t(MakeFourCC('S', 'I', 'M', 'I'));

// Counts the announcements that the time of day has changed. The test that uses it makes no
// registration call; constructing one is enough for commands to reach it.
class CountTimeOfDay : public Commander {
public:
    bool DoCommand(int16_t command, int32_t) override
    {
        // The comparison adds 1 for the lighting command and 0 for others, so unrelated commands
        // during a tick leave the count alone.
        m_count += command == kCmdAllRoomsLightingChanged;
        return false;
    }
    int32_t m_count = 0;
};

class SimulatorClockTest : public SimulatorWorld {
protected:
    void SetUp() override
    {
        // The base set-up comes first because m_sim is used right after it. A simulator starts
        // paused, so without Resume the ticks in these tests would not move the clock.
        SimulatorWorld::SetUp();
        m_sim->Resume();
    }

    void Tick() { ASSERT_TRUE(m_sim->SimulateOneTick()); }

    // Reads the slots in calendar order: year 8, month 7, day 1, hour 0, minute 5, second 6. The
    // expected lists in the tests are written in that order.
    std::vector<int16_t> Date() const
    {
        std::vector<int16_t> d;
        for (const int32_t g : {8, 7, 1, 0, 5, 6}) d.push_back(m_sim->GetGlobal(g));
        return d;
    }

    static GameTime At(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second)
    {
        GameTime t;
        t.SetTime(year, month, day, hour, minute, second);
        return t;
    }

    // The record, saved at the version and loaded back into a new simulator.
    std::unique_ptr<cSimulator> RoundTrip(int32_t version, std::vector<uint8_t>* bytes = nullptr)
    {
        Memory::HandleNode* const blob = ReconSaveObject(m_sim.get(), kSIMI, version);
        EXPECT_NE(blob, nullptr);
        if (!blob) return nullptr;
        // The bytes are copied out here because the blob is freed before the method returns. The
        // copy includes the resource's header, not just the simulator's record.
        if (bytes) {
            const auto* p = static_cast<const uint8_t*>(blob->ptr);
            bytes->assign(p, p + Memory::HGetSize(blob));
        }
        // Loading into a new simulator keeps the source's live values out of the comparison. A
        // load result of 0 means success, and the version read back must be the one asked for when
        // saving.
        auto loaded = std::make_unique<cSimulator>();
        int32_t read = 0;
        EXPECT_EQ(ReconLoadObject(loaded.get(), blob, kSIMI, &read), 0);
        EXPECT_EQ(read, version);
        Memory::HFree(blob);
        return loaded;
    }
};

TEST(GameTime, CountsSplitIntoTheGamesCalendar)
{
    // Months have 28 days, so 28 * 86400 = 2419200 seconds is the first of February, and a year is
    // 12 * 2419200 = 29030400. The last case adds 27 days and 23:59:59 to one year, the final
    // second of 28 January 2001. Each count is split and then joined again, so both directions
    // must agree.
    struct Case {
        int32_t seconds;
        std::array<int16_t, 6> parts;
    } const cases[] = {
        {0, {2000, 1, 1, 0, 0, 0}},
        {32400, {2000, 1, 1, 9, 0, 0}},
        {2419200, {2000, 2, 1, 0, 0, 0}},
        {29030400 + 86400 * 27 + 3600 * 23 + 60 * 59 + 59, {2001, 1, 28, 23, 59, 59}},
    };
    for (const Case& c : cases) {
        std::array<int16_t, 6> p{};
        GameTime(c.seconds).GetTimeParts(p[0], p[1], p[2], p[3], p[4], p[5]);
        EXPECT_EQ(p, c.parts) << c.seconds;
        GameTime back;
        back.SetTime(p[0], p[1], p[2], p[3], p[4], p[5]);
        EXPECT_EQ(back.GetSecondsSinceEpoch(), c.seconds);
    }
    EXPECT_EQ(GameTime::GetGameStartTime().GetSecondsSinceEpoch(), 32400);
    GameTime folded;
    folded.SetTime(2000, 1, 1, 25, 0, 0);
    EXPECT_EQ(folded.GetSecondsSinceEpoch(), 25 * 3600) << "unchecked parts fold into the count";
    // One day less one second is 86400 - 1 = 86399, added to the 90000 seconds already held.
    // Negative parts are therefore allowed and simply subtract.
    folded.AddTime(0, 0, 1, 0, 0, -1);
    EXPECT_EQ(folded.GetSecondsSinceEpoch(), 25 * 3600 + 86399);
    // The delta runs from this time to the argument: 40 - 100 = -60. Swapping the two changes the
    // sign.
    EXPECT_EQ(GameTime(100).GetDeltaSeconds(GameTime(40)), -60);
    // 30 minutes and 36 seconds are 1836 seconds, and 1836 / 3600 = 0.51 of an hour.
    EXPECT_FLOAT_EQ(GameTime(9 * 3600 + 30 * 60 + 36).GetTimeInHours(), 9.51f);
}

TEST(GameTime, TimeOfDayByHour)
{
    // The hours sit on both sides of each boundary: dawn and dusk last a single hour, 6 and 18,
    // day covers 7 to 17, and night begins at 19.
    struct Case {
        int32_t hour;
        GameTime::TimeOfDay expected;
    } const cases[] = {
        {5, GameTime::kNight}, {6, GameTime::kDawn}, {7, GameTime::kDay},
        {17, GameTime::kDay},  {18, GameTime::kDusk}, {19, GameTime::kNight},
    };
    for (const Case& c : cases) EXPECT_EQ(GameTime::ComputeTimeOfDay(c.hour), c.expected) << c.hour;
}

TEST_F(SimulatorClockTest, InitStartsTheClockAtTheGameStartPaused)
{
    EXPECT_EQ(Date(), (std::vector<int16_t>{2000, 1, 1, 9, 0, 0}));
    EXPECT_EQ(m_sim->GetCurrentGameTime().GetSecondsSinceEpoch(), 32400);
    // A second simulator is needed because the fixture's own has already been resumed, and the
    // pause that Init leaves could not be seen on it.
    cSimulator fresh;
    fresh.Init();
    EXPECT_TRUE(fresh.IsPausedAtAll());
    struct Case {
        int32_t global;
        int16_t value;
    } const starts[] = {{4, 0}, {12, 4}, {16, 0}, {17, 1}, {18, -1}, {19, 0}, {20, 3}, {39, -1}, {28, 0}};
    for (const Case& c : starts) EXPECT_EQ(fresh.GetGlobal(c.global), c.value) << c.global;
    EXPECT_EQ(fresh.GetLotValue(), 8500);
    EXPECT_NE(fresh.GetPassiveInfluenceSystem(), nullptr);
}

TEST_F(SimulatorClockTest, TheLastTickOfAYearCarriesIntoTheNext)
{
    House house;
    Globs::pHouse = &house;
    Load({TypeRow(128, kPlain)});
    TestObject* const obj = Make(kPlain);
    obj->SetData(45, 2001);
    obj->SetData(46, 1);
    obj->SetData(47, 1);
    // Two seconds before the end of the year's last day, since a month has 28 days and a tick adds
    // two seconds. One tick must then carry through every unit up to the year.
    m_sim->SetGameTime(2003, 12, 28, 23, 59, 58);
    m_sim->SetGlobal(cSimulator::kGlobalDaysPassed, 5);
    m_sim->SetGlobal(cSimulator::kGlobalDaysInMonth, 0);
    // Both values become -1, which the recomputation for an empty lot does not give, so the 0 read
    // after the tick shows that the new day replaced them.
    m_sim->SetObjectsValue(-1);
    m_sim->SetArchValue(-1);

    Tick();
    EXPECT_EQ(Date(), (std::vector<int16_t>{2004, 1, 1, 0, 0, 0}));
    EXPECT_EQ(m_sim->GetGlobal(cSimulator::kGlobalDaysPassed), 6);
    EXPECT_EQ(m_sim->GetGlobal(cSimulator::kGlobalDaysInMonth), 28);
    EXPECT_EQ(m_sim->GetCurrentGameTime(), At(2004, 1, 1, 0, 0, 0));
    EXPECT_EQ(m_sim->GetObjectsValue(), 0) << "the new day computes the lot's values again";
    EXPECT_EQ(m_sim->GetArchValue(), 0);
    // The object's slot 45 holds 2001. Counting to 2003 gives 2, while the carried year 2004 would
    // give 3, so the object's step must stay ahead of the year's carry.
    EXPECT_EQ(obj->GetData(18), 2) << "told of the day before the month and the year carried";
    // The global must not keep pointing at the local house once the test ends.
    Globs::pHouse = nullptr;

    Tick();
    EXPECT_EQ(Date(), (std::vector<int16_t>{2004, 1, 1, 0, 0, 2}));
}

TEST_F(SimulatorClockTest, AClockUpdateCarriesEachUnitOnlyOnce)
{
    m_sim->SetGameTime(2000, 1, 1, 9, 59, 0);
    bool hourChanged = false;
    bool dayChanged = false;
    // 130 seconds carry one minute and leave 70; minute 59 becomes 60 and carries into hour 10
    // with 0 left. A second carry of the seconds, giving 10:01:10, is not made in the globals,
    // though the 70 seconds count in full in the GameTime.
    m_sim->UpdateGameTime(130, hourChanged, dayChanged);
    EXPECT_EQ(Date(), (std::vector<int16_t>{2000, 1, 1, 10, 0, 70})) << "past 59 seconds the seconds stay over";
    EXPECT_TRUE(hourChanged);
    EXPECT_FALSE(dayChanged);
    EXPECT_EQ(m_sim->GetCurrentGameTime(), At(2000, 1, 1, 10, 0, 70));
}

TEST_F(SimulatorClockTest, OnlyAChangeOfTimeOfDayIsAnnounced)
{
    CountTimeOfDay listener;
    struct Case {
        int16_t hour;
        int32_t announcements;
        cSimulator::TimeOfDay after;
    } const cases[] = {{17, 1, cSimulator::kDusk}, {8, 0, cSimulator::kDay}};
    // From 17:59:58 a tick reaches 18:00:00 and dusk, which is announced; from 8:59:58 it reaches
    // 9:00:00, still day. The second case follows one that ended at dusk yet expects no
    // announcement, so SetGameTime must already have brought the time of day up to date.
    for (const Case& c : cases) {
        m_sim->SetGameTime(2000, 1, 1, c.hour, 59, 58);
        // Cleared after the clock is set, so that only what the tick announces is counted.
        listener.m_count = 0;
        Tick();
        EXPECT_EQ(listener.m_count, c.announcements) << c.hour;
        EXPECT_EQ(m_sim->GetTimeOfDay(), c.after) << c.hour;
        Tick();
        EXPECT_EQ(listener.m_count, c.announcements) << "nothing more within the hour";
    }
}

TEST_F(SimulatorClockTest, FundsAreCappedAboveOnlyAndMirroredInTwoGlobals)
{
    // The mirrors split the stored amount at 10000: 999999 gives 99 and 9999, and 20500 gives 2
    // and 500. A negative amount is kept as it is, with its sign in the low part. The 20500 case
    // must stay last, as the subtraction below starts from it.
    struct Case {
        int32_t funds;
        int32_t stored;
        int16_t high;
        int16_t low;
    } const cases[] = {{1234567, 999999, 99, 9999}, {-5, -5, 0, -5}, {20500, 20500, 2, 500}};
    for (const Case& c : cases) {
        m_sim->SetFunds(c.funds);
        EXPECT_EQ(m_sim->GetFunds(), c.stored) << c.funds;
        EXPECT_EQ(m_sim->GetGlobal(cSimulator::kGlobalFundsHigh), c.high) << c.funds;
        EXPECT_EQ(m_sim->GetGlobal(cSimulator::kGlobalFundsLow), c.low) << c.funds;
    }
    m_sim->AddFunds(-500);
    EXPECT_EQ(m_sim->GetFunds(), 20000);
}

TEST_F(SimulatorClockTest, TreesReachOnlyTheGlobalsTheyOwn)
{
    for (const int32_t refused : {3, 11, 32, 46, -1, 48}) EXPECT_EQ(m_sim->GetGlobalRef(refused), nullptr) << refused;
    int16_t* const ref = m_sim->GetGlobalRef(47);
    // A reference goes to the global's own storage, so a write through it shows in GetGlobal
    // without a call to SetGlobal.
    ASSERT_NE(ref, nullptr);
    *ref = 12;
    EXPECT_EQ(m_sim->GetGlobal(47), 12);

    m_sim->SetGlobal(48, 7);
    EXPECT_EQ(m_sim->GetGlobal(48), 7) << "held, though neither saved nor given to trees";
    m_sim->SetGlobal(46, 5);
    EXPECT_EQ(m_sim->GetGlobal(46), 0);
    // Global 32 is read from the cheat word's upper half: 0xABCD1234 gives 0xABCD, negative once
    // held in 16 bits.
    GetULMGlobals()->m_globPlayerCheats = 0xABCD1234u;
    EXPECT_EQ(m_sim->GetPlayerCheatsValue(), 0xABCD1234u);
    EXPECT_EQ(m_sim->GetGlobal(32), int16_t(0xABCD));
}

TEST_F(SimulatorClockTest, GlobalsOutsideTheArrayReadZeroAndStoreNothing)
{
    // Giving each slot its own value, 100 plus its index, means a stray store of -7 would show up
    // wherever it landed. Slot 46 is left out of the check because it ignores stores and reads 0.
    for (int32_t i = 0; i < cSimulator::kNumGlobalSlots; ++i) m_sim->SetGlobal(i, int16_t(100 + i));
    for (const int32_t outside : {-1, 49, 50, 0x7FFF, -32768}) {
        m_sim->SetGlobal(outside, -7);
        EXPECT_EQ(m_sim->GetGlobal(outside), 0) << outside;
    }
    for (int32_t i = 0; i < cSimulator::kNumGlobalSlots; ++i) {
        if (i == 46) continue;
        EXPECT_EQ(m_sim->GetGlobal(i), 100 + i) << i;
    }
    // The loop also wrote the two globals that mirror the funds. The amount itself is held apart
    // from them, so it stays 0.
    EXPECT_EQ(m_sim->GetFunds(), 0) << "nothing beside the array was written";
    EXPECT_EQ(m_sim->GetLotValue(), 8500);
}

TEST_F(SimulatorClockTest, TheRecordRoundTripsAtTheCurrentVersion)
{
    m_sim->SetGameTime(2002, 3, 14, 16, 40, 22);
    m_sim->SetGlobal(23, -321);
    m_sim->SetGlobal(44, 2);
    m_sim->SetFunds(54321);
    m_sim->SetArchValue(123456);
    m_sim->SetObjectsValue(7890);
    m_sim->SetRandSeedForTest(0xCAFEF00Du);
    m_sim->SetSpeed(cSimulator::kSpeedFast);
    // The speed after a load comes from this global, so setting the current speed alone would not
    // bring it back.
    m_sim->SetGlobal(cSimulator::kGlobalLoadSpeed, cSimulator::kSpeedFast);
    SetSRandSeed(0x01020304u);

    std::vector<uint8_t> bytes;
    std::unique_ptr<cSimulator> loaded = RoundTrip(130, &bytes);
    ASSERT_TRUE(loaded);
    // The 12 bytes in front are the header. The record is 48 globals of 2 bytes, 96 in all, plus
    // 34, which makes 130; the offsets below count from the header's end.
    ASSERT_EQ(bytes.size(), 12u + 130u) << "48 globals, then 34 bytes of words";
    EXPECT_EQ(int32_t(LoadLE32(&bytes[12 + 96])), kTicksAtStart);
    EXPECT_EQ(int32_t(LoadLE32(&bytes[12 + 102])), 54321);
    EXPECT_EQ(LoadLE32(&bytes[12 + 110]), 0xCAFEF00Du);
    EXPECT_EQ(LoadLE32(&bytes[12 + 114]), 0x01020304u);
    EXPECT_EQ(int32_t(LoadLE32(&bytes[12 + 126])), 123456);

    for (const int32_t g : {0, 1, 5, 6, 7, 8, 14, 13, 16, 18, 23, 44})
        EXPECT_EQ(loaded->GetGlobal(g), m_sim->GetGlobal(g)) << g;
    EXPECT_EQ(loaded->GetCurrentGameTime(), At(2002, 3, 14, 16, 40, 22));
    EXPECT_EQ(loaded->GetFunds(), 54321);
    EXPECT_EQ(loaded->GetArchValue(), 123456);
    // The lot's value is mirrored like the funds: 123456 splits into 12 and 3456.
    EXPECT_EQ(loaded->GetGlobal(cSimulator::kGlobalArchValueHigh), 12);
    EXPECT_EQ(loaded->GetGlobal(cSimulator::kGlobalArchValueLow), 3456);
    EXPECT_EQ(loaded->GetObjectsValue(), 7890);
    EXPECT_EQ(loaded->GetRandSeedForTest(), 0xCAFEF00Du);
    EXPECT_EQ(GetSRandSeed(), 0x01020304u);
    EXPECT_EQ(loaded->GetTicks(), 1) << "a loaded lot counts from 1";
    EXPECT_EQ(loaded->GetSpeed(), cSimulator::kSpeedFast);
    EXPECT_EQ(loaded->GetGlobal(cSimulator::kGlobalDaysInMonth), 28);
    // The source was running when saved, yet the loaded simulator is paused. Its chosen speed is
    // kept, and the multiplier is 0 until it resumes.
    EXPECT_TRUE(loaded->IsPausedAtAll());
    EXPECT_EQ(loaded->GetSpeedMultiplier(), 0.0f);
}

TEST_F(SimulatorClockTest, ALoadKeepsOnlyTheTreesPauseBitAndMendsOldSaves)
{
    // Pause flags hold bit 1 for the simulator and bit 2 for trees. A load sets bit 1 and keeps
    // bit 2 from the save, so 3 stays 3 and 0 becomes 1. A year of 1997 sends the whole date back
    // to the game's start, and an invalid load speed, or a version too old to have one, gives
    // medium speed.
    struct Case {
        const char* what;
        int32_t version;
        int16_t pauseFlags;
        int16_t year;
        int16_t loadSpeed;
        int16_t loadedPause;
        std::vector<int16_t> loadedDate;
        cSimulator::ZadSpeed loadedSpeed;
    } const cases[] = {
        {"trees' bit", 130, 3, 2001, -2, 3, {2001, 5, 6, 7, 8, 10}, cSimulator::kSpeedFast},
        {"running", 130, 0, 2001, -2, 1, {2001, 5, 6, 7, 8, 10}, cSimulator::kSpeedFast},
        {"first format", 130, 0, 1997, -2, 1, {2000, 1, 1, 9, 0, 0}, cSimulator::kSpeedFast},
        {"bad speed", 130, 0, 2001, 5, 1, {2001, 5, 6, 7, 8, 10}, cSimulator::kSpeedMed},
        {"before load speeds", 63, 0, 2001, -2, 1, {2001, 5, 6, 7, 8, 10}, cSimulator::kSpeedMed},
        {"before the unused word", 100, 0, 2001, -1, 1, {2001, 5, 6, 7, 8, 10}, cSimulator::kSpeedSlow},
    };
    for (const Case& c : cases) {
        m_sim->SetGameTime(c.year, 5, 6, 7, 8, 10);
        m_sim->SetGlobal(cSimulator::kGlobalPauseFlags, c.pauseFlags);
        m_sim->SetGlobal(cSimulator::kGlobalLoadSpeed, c.loadSpeed);
        m_sim->SetFunds(4242);
        std::unique_ptr<cSimulator> loaded = RoundTrip(c.version);
        ASSERT_TRUE(loaded) << c.what;
        EXPECT_EQ(loaded->GetGlobal(cSimulator::kGlobalPauseFlags), c.loadedPause) << c.what;
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(loaded->GetGlobal(std::array<int32_t, 6>{8, 7, 1, 0, 5, 6}[i]), c.loadedDate[i]) << c.what;
        EXPECT_EQ(loaded->GetSpeed(), c.loadedSpeed) << c.what;
        // The funds lie among the words after the globals, so reading them back checks that older
        // versions are laid out alike for saving and loading.
        EXPECT_EQ(loaded->GetFunds(), 4242) << c.what;
    }
}

TEST_F(SimulatorClockTest, AStreamPassKeepsTheGlobalsThatOutliveALoad)
{
    m_sim->SetGlobal(cSimulator::kGlobalKeptAcrossStreams, 11);
    m_sim->SetGlobal(cSimulator::kGlobalAutonomy, 2);
    Memory::HandleNode* const blob = ReconSaveObject(m_sim.get(), kSIMI, 130);
    ASSERT_NE(blob, nullptr);
    cSimulator loaded;
    // These values differ from the saved 11 and 2, so the checks can tell a kept global from a
    // loaded one. The 0 in kGlobalTwelve likewise shows that its later 4 comes from the load.
    loaded.SetGlobal(cSimulator::kGlobalKeptAcrossStreams, -4);
    loaded.SetGlobal(cSimulator::kGlobalAutonomy, 9);
    loaded.SetGlobal(cSimulator::kGlobalTwelve, 0);
    EXPECT_EQ(ReconLoadObject(&loaded, blob, kSIMI), 0);
    Memory::HFree(blob);
    EXPECT_EQ(loaded.GetGlobal(cSimulator::kGlobalKeptAcrossStreams), -4);
    EXPECT_EQ(loaded.GetGlobal(cSimulator::kGlobalAutonomy), 9);
    EXPECT_EQ(loaded.GetGlobal(cSimulator::kGlobalTwelve), 4);
}

}  // namespace
