// The weather over tables the project's writers build: its states and
// sequence clock, the ring of changes and the save record, the blend of rain
// between sequences, lightning, the hourly damage and the damage of time
// away, and what it does with bad or missing data.
#include "tests/target/game/weather/WeatherWorld.h"

#include "common/base/stdio/DbgTrace.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "tests/target/game/simulator/core/SoundPlayerOn.h"
#include "target/game/simulator/objectdata/Globs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kDay = GameTime::SecondsInADay;
constexpr int32_t kHour = GameTime::SecondsInAnHour;
// Well past the epoch, at midnight of the second day of January.
constexpr int32_t kT = kDay;

// Two passes over the same DoStream: a buffer without memory counts the bytes, then one of exactly
// that size receives them. The 0xEE fill makes a byte that DoStream skipped show up in the
// comparisons.
std::vector<uint8_t> SavedWeather(WeatherManager& w, int32_t version)
{
    ReconBuffer counter;
    w.DoStream(&counter, version);
    std::vector<uint8_t> bytes(size_t(counter.GetPosition()), 0xEE);
    ReconBuffer writer(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    w.DoStream(&writer, version);
    EXPECT_FALSE(writer.Failed());
    return bytes;
}

void LoadWeather(WeatherManager& w, std::vector<uint8_t> bytes, int32_t version)
{
    ReconBuffer reader(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    w.DoStream(&reader, version);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(reader.GetPosition(), int32_t(bytes.size()));
}

WeatherManager::WeatherEvent Event(int32_t start, uint16_t type = 0)
{
    return {GameTime(start), type, 1, 2};
}

using WeatherManagerTest = WeatherWorld;

// The ring holds 100 events and index 0 is the oldest. Stamps 0 to 99 fill it; the 101st event,
// stamped 100, pushes out stamp 0, so index 0 now reads 1 and index 99 reads 100. Indices outside
// the ring give null.
TEST_F(WeatherManagerTest, AFullRingDropsItsOldestEvent)
{
    WeatherManager w;
    for (int32_t i = 0; i < WeatherManager::kMaxWeatherEvents; ++i) w.AddWeatherEvent(Event(i));
    EXPECT_EQ(w.GetWeatherEvent(0)->startTime.GetSecondsSinceEpoch(), 0);
    w.AddWeatherEvent(Event(100));
    EXPECT_EQ(w.GetNumWeatherEvents(), 100);
    EXPECT_EQ(w.GetWeatherEvent(0)->startTime.GetSecondsSinceEpoch(), 1);
    EXPECT_EQ(w.GetWeatherEvent(99)->startTime.GetSecondsSinceEpoch(), 100);
    EXPECT_EQ(w.GetLastWeatherEvent()->startTime.GetSecondsSinceEpoch(), 100);
    EXPECT_EQ(w.GetWeatherEvent(100), nullptr);
    EXPECT_EQ(w.GetWeatherEvent(-1), nullptr);
}

TEST_F(WeatherManagerTest, AnEmptyManagerSavesOneHundredZeroEventsAndAZeroState)
{
    WeatherManager w;
    struct Case {
        int32_t version;
        size_t bytes;
    };
    // One hundred events of 8 bytes make 800. Version 130 adds 24: state, sequence number and four
    // damage floats. The ring is saved at full size however few events it has.
    for (const Case c : {Case{126, 800}, Case{129, 800}, Case{130, 824}}) {
        const std::vector<uint8_t> saved = SavedWeather(w, c.version);
        EXPECT_EQ(saved.size(), c.bytes) << c.version;
        EXPECT_TRUE(std::all_of(saved.begin(), saved.end(), [](uint8_t b) { return b == 0; })) << c.version;
    }
}

// The record the stand-in wrote before the weather landed: two events, state
// 2 ("rainy") at sequence 1, damage owed of 0.25 cutting and 0.5 time.
std::vector<uint8_t> StandInRecord(int32_t stateID)
{
    std::vector<uint8_t> bytes(824, 0);
    // Little-endian fields: start 0x01020304, type 1, wind 2, rain 3. The second event starts at
    // 0x7000 with type 2, wind 1 and rain 2.
    const uint8_t first[] = {0x04, 0x03, 0x02, 0x01, 0x01, 0x00, 0x02, 0x03};
    const uint8_t second[] = {0x00, 0x70, 0x00, 0x00, 0x02, 0x00, 0x01, 0x02};
    std::memcpy(bytes.data(), first, 8);
    std::memcpy(bytes.data() + 8, second, 8);
    // State, sequence, then four floats: the first, 0x3E800000, is 0.25, and the third,
    // 0x3F000000, is 0.5.
    const uint8_t tail[] = {uint8_t(stateID), 0, 0, 0, 0x01, 0, 0, 0, 0x00, 0x00, 0x80, 0x3E,
                            0,                0, 0, 0, 0x00, 0, 0, 0x3F, 0,    0,    0,    0};
    std::memcpy(bytes.data() + 800, tail, sizeof tail);
    return bytes;
}

TEST_F(WeatherManagerTest, AStandInRecordLoadsItsStateAndSavesAgainByteForByte)
{
    WeatherManager& w = Island(kT);
    const std::vector<uint8_t> record = StandInRecord(2);
    LoadWeather(w, record, 130);
    EXPECT_EQ(w.GetNumWeatherEvents(), 100) << "the empty records count as events";
    EXPECT_EQ(w.GetWeatherEvent(1)->startTime.GetSecondsSinceEpoch(), 0x7000);
    EXPECT_EQ(w.GetWeatherState(), 2);
    EXPECT_EQ(w.GetWeatherStateSequenceNumber(), 1);
    EXPECT_EQ(w.GetAccumulatedDamage(kDAMAGE_TYPE_TIME), 0.5f);
    EXPECT_EQ(SavedWeather(w, 130), record);

    // The next Resume enters the state read at its sequence.
    w.Resume(GameTime(kT));
    EXPECT_EQ(w.GetWeatherStateSequenceNumber(), 1);
    EXPECT_EQ(w.GetRainLevel(), 0) << "rainy's second sequence is dry";
    EXPECT_EQ(w.GetWindLevel(), 2);
}

TEST_F(WeatherManagerTest, ARecordOfAStateNoRowHasKeepsTheCurrentState)
{
    WeatherManager& w = Island(kT);
    w.SetWeatherState("stormy", 0, true);
    LoadWeather(w, StandInRecord(9), 130);
    EXPECT_EQ(w.GetWeatherState(), 3);
    EXPECT_EQ(SavedWeather(w, 130)[800], 3);
}

TEST_F(WeatherManagerTest, TheInitEntersNoStateAndTheFirstUpdateEntersClear)
{
    WeatherManager& w = Island(kT);
    EXPECT_EQ(w.GetNumWeatherEvents(), 0);
    EXPECT_EQ(w.GetNumWeatherSequences("rainy"), 3);
    EXPECT_EQ(w.GetNumWeatherSequences("snowy"), 0);
    EXPECT_STREQ(w.GetWeatherStateName(3), "stormy");
    EXPECT_EQ(w.GetWeatherStateName(7), nullptr);
    w.Update(GameTime(kT + 10));
    EXPECT_EQ(w.GetNumWeatherEvents(), 1);
    EXPECT_EQ(w.GetWeatherState(), 0);
    EXPECT_EQ(w.GetWeatherStateSequenceNumber(), 0);
}

// "rainy" has sequences 0 to 2, so 99 becomes 2 and -5 becomes 0. An unknown state name is refused
// as a whole, leaving both state and sequence from the last case.
TEST_F(WeatherManagerTest, ASequenceNumberIsClampedToTheState)
{
    WeatherManager& w = Island(kT);
    const struct {
        int32_t asked;
        int32_t entered;
    } cases[] = {{99, 2}, {-5, 0}, {1, 1}};
    for (const auto& c : cases) {
        w.SetWeatherState("rainy", c.asked, false);
        EXPECT_EQ(w.GetWeatherState(), 2) << c.asked;
        EXPECT_EQ(w.GetWeatherStateSequenceNumber(), c.entered) << c.asked;
    }
    w.SetWeatherState("snowy", 0, false);
    EXPECT_EQ(w.GetWeatherState(), 2) << "a state without a row changes nothing";
    EXPECT_EQ(w.GetWeatherStateSequenceNumber(), 1);
}

// The cases build on each other and must keep their order, since an event is added for a
// difference from the levels before. Wind decides the type: wind 2 and rain 2 after calm is 0;
// rain falling to 0 under the same wind is 1; wind dropping to 1 is 0; the repeat adds nothing.
TEST_F(WeatherManagerTest, AChangeOfRainAloneIsTypeOneOfWindTypeZeroOfNeitherNothing)
{
    WeatherManager& w = Island(kT);
    const struct {
        int32_t sequence;  // of "rainy": wind 2 rain 2, wind 2 rain 0, wind 1 rain 0
        int32_t events;
        uint16_t type;
    } cases[] = {{0, 1, 0}, {1, 2, 1}, {2, 3, 0}, {2, 3, 0}};
    for (const auto& c : cases) {
        w.SetWeatherState("rainy", c.sequence, true);
        ASSERT_EQ(w.GetNumWeatherEvents(), c.events) << c.sequence;
        EXPECT_EQ(w.GetLastWeatherEvent()->eventType, c.type) << c.sequence;
        EXPECT_EQ(w.GetLastWeatherEvent()->windLevel, w.GetWindLevel());
        EXPECT_EQ(w.GetLastWeatherEvent()->rainLevel, w.GetRainLevel());
    }
}

// AdvanceTime returns the seconds spent in the sequence. It had run 1000 when the clock went back
// by 600, so its start moves from kT to kT - 600 and 400 + 600 is still 1000. Without the shift
// the sequence would last longer than its length.
TEST_F(WeatherManagerTest, AClockSetBackKeepsTheSequenceAndMovesItsStartBack)
{
    WeatherManager& w = Island(kT);
    w.SetWeatherState("rainy", 1, true);
    w.Update(GameTime(kT + 1000));
    w.Update(GameTime(kT + 400));
    EXPECT_EQ(w.GetWeatherStateSequenceNumber(), 1);
    EXPECT_EQ(w.AdvanceTime(GameTime(kT + 400)), 1000) << "the start moved back by 600";

    // Timers restart at the new time: the hour's damage is due an hour on.
    w.SetWeatherState("rainy", 0, true);
    w.Update(GameTime(kT + 400 + kHour - 1));
    EXPECT_EQ(w.GetAccumulatedDamage(kDAMAGE_TYPE_CUTTING), 0.0f);
    w.Update(GameTime(kT + 400 + kHour));
    EXPECT_EQ(w.GetAccumulatedDamage(kDAMAGE_TYPE_CUTTING), 0.25f);
}

// The sequence had run 1000 seconds, which at time 100 would need a start of -900. The start stops
// at 0, so 100 seconds are left of it.
TEST_F(WeatherManagerTest, AClockSetBackPastTheEpochStartsTheSequenceThere)
{
    WeatherManager& w = Island(300);
    w.SetWeatherState("rainy", 1, true);
    w.Update(GameTime(1300));
    w.Update(GameTime(100));
    EXPECT_EQ(w.AdvanceTime(GameTime(100)), 100);
}

// Ten lengths pass, yet each AdvanceTime call moves on by one sequence and returns 0 seconds into
// it. The call leaves the weather's own clock at kT, so the second call measures the same ten
// lengths from there.
TEST_F(WeatherManagerTest, OneStepOfTheClockCrossesOneSequence)
{
    WeatherManager& w = Island(kT);
    w.SetWeatherState("rainy", 0, true);
    EXPECT_EQ(w.AdvanceTime(GameTime(kT + 10 * kLength)), 0);
    EXPECT_EQ(w.GetWeatherStateSequenceNumber(), 1);
    // The new sequence began at the weather's clock, which stepping leaves.
    EXPECT_EQ(w.AdvanceTime(GameTime(kT + 10 * kLength)), 0);
    EXPECT_EQ(w.GetWeatherStateSequenceNumber(), 2);
    EXPECT_EQ(w.GetCurrentTime(), GameTime(kT));
}

// Sequence 2 is the last of "rainy", so its end draws a state by the weights of the clock's month.
// The months used have at most one weighted state, which gives the random draw a fixed result;
// with none, state 0 is entered.
TEST_F(WeatherManagerTest, AfterTheLastSequenceTheMonthsWeightsDrawTheNextState)
{
    // "stormy" weighs 5 in January, "clear" 1 from February to November,
    // and no state weighs anything in December: it stays clear.
    const struct {
        int32_t month;
        int32_t state;
    } cases[] = {{1, 3}, {2, 0}, {12, 0}};
    WeatherManager& w = Island(kT);
    for (const auto& c : cases) {
        GameTime t;
        t.SetTime(2000, c.month, 3, 0, 0, 0);
        w.SetCurrentTime(t);
        w.SetWeatherState("rainy", 2, true);
        w.AdvanceTime(t + kLength);
        EXPECT_EQ(w.GetWeatherState(), c.state) << c.month;
        EXPECT_EQ(w.GetWeatherStateSequenceNumber(), 0) << c.month;
    }
}

// Passing true enters a state with the blend complete; false fades over 600 seconds here. The
// blend toward dry is 1 - t / 600: 0.75 at 150 and 1 / 600 at 599. The effect lives until the
// blend reaches 0, and by then the simulator's global is cleared too.
TEST_F(WeatherManagerTest, RainThenDryFadesTheBlendAndDeletesTheEffect)
{
    WeatherManager& w = Island(kT);
    w.SetWeatherState("rainy", 0, true);
    EXPECT_TRUE(w.HasRainEffect());
    EXPECT_EQ(w.GetRainBlend(), 1.0f);
    EXPECT_EQ(m_sim->GetGlobal(2), 1) << "people told it rains";
    w.SetWeatherState("rainy", 1, false);
    const struct {
        int32_t after;
        float blend;
        bool effect;
    } cases[] = {{150, 0.75f, true}, {300, 0.5f, true}, {599, 1.0f / 600.0f, true}, {600, 0.0f, false}};
    for (const auto& c : cases) {
        w.Update(GameTime(kT + c.after));
        EXPECT_NEAR(w.GetRainBlend(), c.blend, 1e-6f) << c.after;
        EXPECT_EQ(w.HasRainEffect(), c.effect) << c.after;
    }
    EXPECT_EQ(m_sim->GetGlobal(2), 0) << "people told it is dry";
    EXPECT_FALSE(w.IsRaining());
}

// At 300 of 600 seconds the fade is half done: "rainy" has a fog intensity of 0.3, so 0.15 shows
// after the fogless "clear". The fog colour is already the full one of "rainy".
TEST_F(WeatherManagerTest, GloomAndFogBlendFromThePreviousSequence)
{
    WeatherManager& w = Island(kT);
    w.SetWeatherState("clear", 0, true);
    w.SetWeatherState("rainy", 0, false);
    w.Update(GameTime(kT + 300));
    EXPECT_FLOAT_EQ(w.GetGloomLevel(), 0.25f);
    EXPECT_FLOAT_EQ(w.GetFogIntensity(), 0.15f);
    EXPECT_EQ(w.GetFogColor(), EVec4(0.5f, 0.25f, 0.9f, 1.0f));
    EXPECT_EQ(w.GetCloudLevel(), 1);
}

// "stormy" fades in over 4 seconds, so 3 seconds give exactly 0.75 and the threshold itself does
// not count. A second later the blend is 1 and a strike is certain.
TEST_F(WeatherManagerTest, LightningStrikesOnlyInRainAboveThreeQuarters)
{
    WeatherManager& w = Island(kT);
    m_sim->SetSpeedForDOVandCAP();
    w.SetWeatherState("clear", 0, true);
    w.SetWeatherState("stormy", 0, false);
    w.Update(GameTime(kT + 3));
    EXPECT_EQ(w.GetRainBlend(), 0.75f);
    EXPECT_EQ(w.GetLightningLevel(), 0.0f) << "every check is a strike, but not at 0.75";
    w.Update(GameTime(kT + 4));
    EXPECT_EQ(w.GetRainBlend(), 1.0f);
    EXPECT_GE(w.GetLightningLevel(), 0.5f);
    const EVec2 flash = w.GetLightningPitchYaw();
    EXPECT_TRUE(flash.x >= -64.0f && flash.x <= -34.0f) << flash.x;
    EXPECT_TRUE(flash.y >= 0.0f && flash.y <= 94.0f) << flash.y;

    // The flash decays a frame at a time to nothing.
    for (int32_t frame = 0; frame < 200 && w.GetLightningLevel() > 0.0f; ++frame) w.Draw(nullptr);
    EXPECT_EQ(w.GetLightningLevel(), 0.0f);
}

// A strike picks near or far thunder at random. The near row is empty, so those strikes are
// silent, while far ones play sound 21 with a delay of 1000 or more. The tables are changed before
// the weather is made over them. The checks need both kinds to occur among the forty strikes.
TEST_F(WeatherManagerTest, AnEmptyThunderRowPlaysNothing)
{
    WeatherTablesData tables = Tables();
    tables.sounds = {{"thunder-near", {}}, {"thunder-far", {21}}};
    EnterWorld(&tables);
    SoundPlayerOn sound;
    WeatherManager& w = MakeWeather();
    for (int32_t i = 0; i < 40; ++i) w.TriggerLightningEffect();
    EXPECT_GT(sound.Played(), 0);
    EXPECT_LT(sound.Played(), 40) << "the near strikes found no sound";
    EXPECT_EQ(sound.Last().m_EventID, 21u);
    EXPECT_GE(sound.Last().m_delay_mod, 1000);
}

TEST_F(WeatherManagerTest, ALevelOutsideItsEnumerationChangesNothing)
{
    WeatherManager& w = Island(kT);
    w.SetWeatherState("rainy", 0, true);
    for (const int32_t level : {-1, 5, 99}) {
        w.SetRainLevel(level);
        w.SetWindLevel(level);
    }
    for (const int32_t level : {-1, 4}) w.SetFogLevel(level);
    EXPECT_EQ(w.GetRainLevel(), 2);
    EXPECT_EQ(w.GetWindLevel(), 2);
    EXPECT_EQ(w.GetFogColor(), EVec4(0.5f, 0.25f, 0.9f, 1.0f));
    EXPECT_FLOAT_EQ(w.GetFogIntensity(), 0.3f);
}

// The first hour is due at kT + 3600 and the update comes 9000 seconds after that. Two whole hours
// fit in 9000, so 2 × 0.25 is added and the half hour is dropped. The next due time is counted
// from the late update, not from the old schedule.
TEST_F(WeatherManagerTest, HourlyDamageLateByTwoAndAHalfHoursIsAppliedTwice)
{
    WeatherManager& w = Island(kT);
    w.SetWeatherState("rainy", 0, true);  // 0.25 cutting an hour
    w.Update(GameTime(kT + kHour + 9000));
    EXPECT_EQ(w.GetAccumulatedDamage(kDAMAGE_TYPE_CUTTING), 0.5f);
    w.Update(GameTime(kT + kHour + 9000 + kHour - 1));
    EXPECT_EQ(w.GetAccumulatedDamage(kDAMAGE_TYPE_CUTTING), 0.5f);
    w.Update(GameTime(kT + kHour + 9000 + kHour));
    EXPECT_EQ(w.GetAccumulatedDamage(kDAMAGE_TYPE_CUTTING), 0.75f) << "the next due an hour after the late one";
}

// The whole part is taken off while the fraction stays owed. First hour: 1.5 leaves 0.5. Second
// hour: 0.5 + 1.5 = 2.0 leaves nothing, and time's 0.5 + 0.5 = 1.0 is taken too.
TEST_F(WeatherManagerTest, AWholePointOfHourlyDamageIsTakenAtExactlyOne)
{
    WeatherManager& w = Island(kT);
    w.SetWeatherState("rainy", 2, true);  // 1.5 cutting and 0.5 time an hour
    w.Update(GameTime(kT + kHour));
    EXPECT_EQ(w.GetAccumulatedDamage(kDAMAGE_TYPE_CUTTING), 0.5f);
    EXPECT_EQ(w.GetAccumulatedDamage(kDAMAGE_TYPE_TIME), 0.5f);
    w.Update(GameTime(kT + 2 * kHour));
    EXPECT_EQ(w.GetAccumulatedDamage(kDAMAGE_TYPE_CUTTING), 0.0f);
    EXPECT_EQ(w.GetAccumulatedDamage(kDAMAGE_TYPE_TIME), 0.0f) << "1.0 is a whole point here";
}

TEST_F(WeatherManagerTest, NoHourlyDamageWithoutASimulatorAHouseOrOnAShelteredLot)
{
    const struct {
        const char* what;
        bool simulator;
        bool house;
        uint32_t flags;
    } cases[] = {{"no simulator", false, true, 0},
                 {"no house", true, false, 0},
                 {"switch 9", true, true, WeatherManager::kLotNoWeatherDamage}};
    for (const auto& c : cases) {
        WeatherManager& w = Island(kT, c.flags);
        if (!c.simulator) SetSimulator(nullptr);
        if (!c.house) Hub().ClearCurHouse();
        w.SetWeatherState("rainy", 0, true);
        w.Update(GameTime(kT + 3 * kHour));
        EXPECT_EQ(w.GetAccumulatedDamage(kDAMAGE_TYPE_CUTTING), 0.0f) << c.what;
        // The cases change the simulator, the house or the lot, so the world is rebuilt after
        // each. The last pass leaves the fixture set up, which the framework's own TearDown needs.
        TearDown();
        SetUp();
    }
}

TEST_F(WeatherManagerTest, SunDamageAccruesOnlyBetweenSunriseAndSunset)
{
    WeatherManager& w = Island(kT + 4 * kHour);
    w.SetWeatherState("hurricane", 0, true);  // 0.5 sun an hour
    w.Update(GameTime(kT + 4 * kHour));       // the sky takes today's sunrise and sunset
    // The zero at 17 does not mean that no damage came: nine late hours add 4.5 to the 0.5 owed,
    // and the whole 5 points are taken. The zeros at 19 and 23 are different, since an accrual
    // there would leave 0.5.
    const struct {
        int32_t hour;
        float sun;
    } cases[] = {{5, 0.0f}, {7, 0.5f}, {17, 0.0f}, {19, 0.0f}, {23, 0.0f}};
    for (const auto& c : cases) {
        w.Update(GameTime(kT + c.hour * kHour));
        EXPECT_EQ(w.GetAccumulatedDamage(kDAMAGE_TYPE_SUN), c.sun) << c.hour;
    }
}

TEST_F(WeatherManagerTest, TimeAwayIsReplayedAnHourAtATime)
{
    WeatherManager& w = Island(kT);
    WeatherManager::WeatherEvent windy{GameTime(kT), 0, 1, 0};  // 1.5 cutting and 0.5 time an hour
    const struct {
        const char* what;
        int32_t seconds;
        std::vector<int16_t> cutting;
        std::vector<int16_t> time;
    } cases[] = {
        {"2 h 59 min count 2 hours", 2 * kHour + 59 * 60, {1, 2}, {0, 0}},
        {"3 hours: time reaches 1.5 in the third", 3 * kHour, {1, 2, 1}, {0, 0, 1}},
        {"under an hour: nothing", kHour - 1, {}, {}},
    };
    for (const auto& c : cases) {
        std::vector<Weather::DamageEvent> out;
        w.GetDamageEvents(&windy, GameTime(kT), GameTime(kT + c.seconds), 1, out);
        ASSERT_EQ(out.size(), c.cutting.size()) << c.what;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].nAmount[kDAMAGE_TYPE_CUTTING], c.cutting[i]) << c.what << " hour " << i;
            EXPECT_EQ(out[i].nAmount[kDAMAGE_TYPE_TIME], c.time[i]) << c.what << " hour " << i;
        }
    }
}

// Five calls share one vector, and one check covers them: no event, an end before the start, wind
// level 5, type 7 and lot 2. GetDamageEvents appends, so a single bad result would show.
TEST_F(WeatherManagerTest, TimeAwayGivesNothingForBadEventsOrLots)
{
    WeatherManager& w = Island(kT);
    WeatherManager::WeatherEvent windy{GameTime(kT), 0, 1, 0};
    WeatherManager::WeatherEvent stormy{GameTime(kT), 0, 5, 0};
    WeatherManager::WeatherEvent other{GameTime(kT), 7, 1, 0};
    std::vector<Weather::DamageEvent> out;
    w.GetDamageEvents(nullptr, GameTime(kT), GameTime(kT + kDay), 1, out);
    w.GetDamageEvents(&windy, GameTime(kT + kDay), GameTime(kT), 1, out);
    w.GetDamageEvents(&stormy, GameTime(kT), GameTime(kT + kDay), 1, out);
    w.GetDamageEvents(&other, GameTime(kT), GameTime(kT + kDay), 1, out);
    w.GetDamageEvents(&windy, GameTime(kT), GameTime(kT + kDay), 2, out);
    EXPECT_TRUE(out.empty());

    // An earthquake is one hour of a random share of the world's damage.
    WeatherManager::WeatherEvent quake{GameTime(kT), 2, 0, 0};
    for (int32_t i = 0; i < 20; ++i) w.GetDamageEvents(&quake, GameTime(kT), GameTime(kT + kDay), 1, out);
    ASSERT_FALSE(out.empty());
    for (const Weather::DamageEvent& d : out) {
        EXPECT_EQ(d.nAmount[kDAMAGE_TYPE_SUN], 0);
        for (int32_t k = 0; k < 3; ++k) EXPECT_TRUE(d.nAmount[k] >= 0 && d.nAmount[k] <= 1);
    }
}

// The three events are the entry into "rainy", the quake as type 2, and a type 0 event that
// carries the current levels on. The sun's share stays 0; the other three kinds share the random
// damage, so their sum is checked and not each one.
TEST_F(WeatherManagerTest, AnEarthquakeOwesDamageSetsTheFlagAndRecordsTwoEvents)
{
    WeatherManager& w = Island(kT);
    w.SetWeatherState("rainy", 0, true);
    w.TriggerEarthquakeEffect();
    EXPECT_EQ(m_sim->GetGlobal(44) & 2, 2);
    ASSERT_EQ(w.GetNumWeatherEvents(), 3);
    EXPECT_EQ(w.GetWeatherEvent(1)->eventType, 2);
    EXPECT_EQ(w.GetWeatherEvent(2)->eventType, 0);
    EXPECT_EQ(w.GetWeatherEvent(2)->rainLevel, 2);
    EXPECT_EQ(w.GetAccumulatedDamage(kDAMAGE_TYPE_SUN), 0.0f);
    float owed = 0.0f;
    for (int32_t k = 0; k < 3; ++k) owed += w.GetAccumulatedDamage(k);
    EXPECT_GT(owed, 0.0f);
}

TEST_F(WeatherManagerTest, NoEarthquakeOnALotThatHasNone)
{
    WeatherManager& w = Island(kT, WeatherManager::kLotNoEarthquakes);
    w.TriggerEarthquakeEffect();
    EXPECT_EQ(w.GetNumWeatherEvents(), 0);
    EXPECT_EQ(m_sim->GetGlobal(44), 0);
}

// Suspend drops the effect and the blend but keeps the state, and the clock jump of ten lengths
// crosses no sequence. Resume enters the stored state again at the new time, which brings the rain
// back, and resets the sun and moon offset to zero.
TEST_F(WeatherManagerTest, SuspendDropsTheRainAndResumeEntersTheStateAgain)
{
    WeatherManager& w = Island(kT);
    w.SetWeatherState("rainy", 0, true);
    w.Suspend();
    EXPECT_TRUE(w.IsSuspended());
    EXPECT_FALSE(w.HasRainEffect());
    EXPECT_FALSE(w.IsRaining());
    EXPECT_EQ(w.GetRainBlend(), 0.0f);
    EXPECT_EQ(w.GetWindLevelForAmbientSound(), 0);
    w.Update(GameTime(kT + 10 * kLength));
    EXPECT_EQ(w.GetWeatherStateSequenceNumber(), 0) << "a suspended clock stands";

    w.SetSunMoonAdditionalOffset(EVec3(1.0f, 2.0f, 3.0f));
    w.Resume(GameTime(kT + 50));
    EXPECT_FALSE(w.IsSuspended());
    EXPECT_TRUE(w.HasRainEffect());
    EXPECT_TRUE(w.IsRaining());
    EXPECT_EQ(w.GetSunMoonAdditionalOffset(), EVec3(0.0f));
    EXPECT_EQ(w.GetWeatherStateSequenceNumber(), 0);
}

// The switches act on what the getters report, not on the state: the disabled wind reads as speed
// 0 and direction (0, 1, 0), while GetRainLevel still gives the 2 of "rainy".
TEST_F(WeatherManagerTest, TheLotSwitchesTurnWeatherOff)
{
    using W = WeatherManager;
    WeatherManager& w = Island(kT, W::kLotNoWind | W::kLotNoRain | W::kLotNoGloom);
    w.SetWeatherState("rainy", 0, true);
    EXPECT_TRUE(w.IsWindDisabled());
    EXPECT_EQ(w.GetWindSpeed(), 0.0f);
    EXPECT_EQ(w.GetWindDirection(), EVec3(0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(w.IsRaining());
    EXPECT_EQ(w.GetRainLevelForAmbientSound(), 0);
    EXPECT_EQ(w.GetRainBlend(), 0.0f);
    EXPECT_EQ(w.GetGloomLevel(), 0.0f);
    EXPECT_EQ(w.GetRainLevel(), 2) << "the level is kept, only not shown";
}

// Captures the weather's trace lines.
void CountWeatherLines(const char* text, int, void* user)
{
    if (std::strncmp(text, "Weather:", 8) == 0) ++*static_cast<int*>(user);
}

TEST_F(WeatherManagerTest, WithoutTheTablesTheIslandPlaysWithoutWeatherTracedOnce)
{
    EnterWorld(nullptr);
    int lines = 0;
    // The capture is in place before MakeWeather, so that the single line is caught whether it
    // comes from the setup or from a later update. Updates, Draw and SetWeatherState without
    // tables must add no second line and no event.
    SetDbgTraceCapture(CountWeatherLines, &lines);
    WeatherManager& w = MakeWeather();
    for (int32_t i = 1; i <= 5; ++i) w.Update(GameTime(kT + i * kHour));
    w.Draw(nullptr);
    w.SetWeatherState("rainy", 0, true);
    SetDbgTraceCapture(nullptr, nullptr);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(w.GetNumWeatherEvents(), 0);
    EXPECT_EQ(w.GetWeatherState(), 0);
    EXPECT_FALSE(w.IsRaining());
}

}  // namespace
