// The mood and time-of-day panel over the display's side-panel world: the
// meter from the selected person's mood, the dial from the lot's clock or a
// forced rain's, the clouds, the warning with its red picture and its text,
// what a refresh sends, and the head's user draw when there is no head.
#include "tests/target/game/ui/targets/SidePanelWorld.h"

#include "target/game/animation/EVok.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/ui/core/UI2D.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/core/UIUserDrawCBTable.h"
#include "target/game/weather/WeatherManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads the panel from the movie's side, through Get and Text, and from the game's side, through
// the calls it sends, the picture table and UIDB. Tests that need a house or a weather put a local
// object behind the Globs pointers.
class MODTargetTest : public SidePanelWorld {
protected:
    void TearDown() override
    {
        // The tests' House and WeatherManager are locals, already destroyed by now, so both
        // pointers are cleared before the base class tears the panel's world down.
        Globs::pHouse = nullptr;
        Globs::pWeatherManager = nullptr;
        SidePanelWorld::TearDown();
    }
    // Sets only the simulator's globals. The dial follows them only while Globs::pHouse is set, so
    // a test must set that as well.
    void Clock(int16_t hour, int16_t minute)
    {
        m_sim->SetGlobal(cSimulator::kGlobalHour, hour);
        m_sim->SetGlobal(cSimulator::kGlobalMinute, minute);
    }
    // The entry is dereferenced directly, so call this only while HUD_warning_icon is registered.
    static uint32_t WarningPicture() { return UI2D::Instance()->FindEntry("HUD_warning_icon")->shaderId; }
    // Matches the whole call with its argument: "hudResetWarning 0" does not count as
    // "hudResetWarning 1".
    static int32_t Count(const std::vector<std::string>& calls, const std::string& call)
    {
        return int32_t(std::count(calls.begin(), calls.end(), call));
    }
};

TEST_F(MODTargetTest, TheMeterIsTheMoodInSixteenStepsAndKeepsItsLastStepWithoutAPerson)
{
    const struct {
        float mood;
        const char* step;
    } cases[] = {{-100.0f, "0"}, {0.0f, "8"}, {100.0f, "15"}, {-50.0f, "4"}, {49.0f, "12"}};
    // The order of the cases matters: the last one, 49, leaves the meter on step 12, which the
    // read without a person below expects again.
    for (const auto& c : cases) {
        m_person->SetMotive(Motives::kMood, c.mood);
        EXPECT_EQ(Get("HUD_meter"), c.step) << "mood " << c.mood;
    }
    GetULMGlobals()->_pSelectedVok = nullptr;
    EXPECT_EQ(Get("HUD_meter"), "12") << "the last step";
}

TEST_F(MODTargetTest, TheDialIsTheLotsClockInFiveMinuteStepsElseAForcedRainsClock)
{
    House house;
    Globs::pHouse = &house;
    Clock(23, 59);
    // The step is the minute of the day divided by 5, rounded down: 23 * 60 + 59 = 1439 gives 287,
    // the highest step, and 12:04 below is 724, giving 144.
    EXPECT_EQ(Get("HUD_tod"), "287");
    Clock(0, 0);
    EXPECT_EQ(Get("HUD_tod"), "0");
    Clock(12, 4);
    EXPECT_EQ(Get("HUD_tod"), "144");

    // Without a house only a running weather's forced rain has a clock.
    Globs::pHouse = nullptr;
    // The simulator's clock still stands at 12:04, so a dial that read it without a house would
    // answer 144 here.
    EXPECT_EQ(Get("HUD_tod"), "0") << "no weather";
    WeatherManager weather;
    Globs::pWeatherManager = &weather;
    weather.SetCurrentHourMinuteForTest(13, 27);
    EXPECT_EQ(Get("HUD_tod"), "0") << "no forced rain";
    weather.SetForceRain(true);
    // 13:27 is minute 807, and 807 / 5 rounds down to 161.
    EXPECT_EQ(Get("HUD_tod"), "161") << "the epoch's hour and minute plus the weather's";
    weather.Suspend();
    EXPECT_EQ(Get("HUD_tod"), "0") << "a suspended weather";
}

TEST_F(MODTargetTest, CloudLevelsOneAndTwoAreCloudyAndTheMoonIsTheWeathersPhase)
{
    EXPECT_EQ(Get("HUD_cloudy"), "0") << "no weather";
    WeatherManager weather;
    Globs::pWeatherManager = &weather;
    const struct {
        int32_t level;
        const char* cloudy;
    } levels[] = {{0, "0"}, {1, "1"}, {2, "1"}, {3, "0"}};
    // Cloudy is a range, not a threshold: level 3 answers 0 again, just as level 0 does.
    for (const auto& l : levels) {
        weather.SetCloudLevel(l.level);
        EXPECT_EQ(Get("HUD_cloudy"), l.cloudy) << "level " << l.level;
    }
    EXPECT_EQ(Get("HUD_moon"), std::to_string(weather.GetMoonPhase()));
}

TEST_F(MODTargetTest, AWarningShowsItsRedPictureOnceAndAnyMotiveOutsideTheBarsClearsIt)
{
    EXPECT_EQ(Text("HUD_warning_text"), u"") << "no warning yet";
    EXPECT_EQ(WarningPicture(), UIObjectBase::kBlankShaderID);

    Mood().SetWarning(3);
    Mood().SetWarning(3);
    std::vector<std::string> calls = TakeCalls();
    // Counted rather than compared as a whole list, because nothing emptied the recorded calls
    // before the two warnings.
    EXPECT_EQ(Count(calls, "hudResetWarning 1"), 1) << "the same motive twice is sent once";
    EXPECT_EQ(WarningPicture(), UISimulatorSupport::RedMotiveShaderIDs[0]) << "bar 3's rating is 0";
    EXPECT_EQ(Text("HUD_warning_text"), u"LOW");

    for (const int32_t outside : {18, -5}) {
        // Raised again on each pass, since the previous value outside the bars cleared it and
        // there would be nothing left to clear.
        Mood().SetWarning(6);
        EXPECT_EQ(WarningPicture(), UISimulatorSupport::RedMotiveShaderIDs[1]) << "bar 6's rating is 1";
        TakeCalls();
        Mood().SetWarning(outside);
        EXPECT_EQ(TakeCalls(), std::vector<std::string>{"hudResetWarning 0"}) << outside;
        EXPECT_EQ(Mood().GetWarningMotive(), MODTarget::kNoWarning);
        EXPECT_EQ(WarningPicture(), UIObjectBase::kBlankShaderID);
        EXPECT_EQ(Text("HUD_warning_text"), u"");
    }

    // The manager passes the motives panel's warning on; a bar the panel
    // does not have takes the rating 14.
    Hub().MOTInWarning(12);
    EXPECT_EQ(WarningPicture(), UISimulatorSupport::RedMotiveShaderIDs[14]);
    EXPECT_EQ(Mood().GetWarningMotive(), 12);
}

TEST_F(MODTargetTest, ARefreshSendsWhatChangedOnlyWhileShown)
{
    House house;
    Globs::pHouse = &house;
    Clock(8, 30);
    m_person->SetMotive(Motives::kMood, 100.0f);
    Mood().HideMood();
    TakeCalls();
    Mood().UpdateMood();
    EXPECT_TRUE(TakeCalls().empty()) << "hidden";

    Mood().ShowMood();
    // Drops whatever showing the panel sent, so the list below holds the refresh's calls alone.
    TakeCalls();
    Mood().UpdateMood();
    // 8:30 is minute 510, so step 102. Both values still go out here, so the refresh while hidden
    // did not mark them as sent.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"hudTod 102", "hudMeter 15"}))
        << "the moon's new phase, 0, is what a new panel starts from";
    EXPECT_EQ(UIDB::UIDBGetInt("MoodMeter"), 15);
    Mood().UpdateMood();
    EXPECT_TRUE(TakeCalls().empty());
    m_person->SetMotive(Motives::kMood, -100.0f);
    Mood().UpdateMood();
    // The clock has not moved since the last refresh, so the meter goes out without the dial.
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"hudMeter 0"});
    EXPECT_EQ(UIDB::UIDBGetInt("MoodMeter"), 0);
}

// The callback must not ask a missing drawable for its head, nor a missing
// person for her drawable (a drawable without a head is the picture
// test's).
TEST_F(MODTargetTest, TheHeadsUserDrawIsTheMoodPanelsAndDrawsNothingWithoutAHead)
{
    const UserDrawCBTableEntry* const entry = UIUserDrawCBTable::Instance()->FindEntry("HUD_icon");
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->className, "MODTarget");
    Mood().ShowMood();
    EVec2 tl(20.0f, 20.0f), br(120.0f, 120.0f);
    structDrawCBparams params;
    params.TL = &tl;
    params.BR = &br;
    EVok* const drawable = m_person->GetEVok();
    ASSERT_NE(drawable, nullptr);
    m_person->SetEVokPerson(nullptr);
    // The null render context is deliberate: the callback has to return before it draws anything.
    UIUserDrawCBTable::Instance()->ExecuteCallback(nullptr, "HUD_icon", &params);
    // The drawable goes back first, so that the second call lacks only the selected person.
    m_person->SetEVokPerson(drawable);
    GetULMGlobals()->_pSelectedVok = nullptr;
    UIUserDrawCBTable::Instance()->ExecuteCallback(nullptr, "HUD_icon", &params);

    // Destroying the display takes the panel and its table entry with it, so the entry pointer
    // found above must not be used after this.
    m_display.reset();
    EXPECT_EQ(UIUserDrawCBTable::Instance()->FindEntry("HUD_icon"), nullptr) << "gone with the panel";
}

}  // namespace
