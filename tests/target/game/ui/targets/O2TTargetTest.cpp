// The options page over the real options record and sound player, its
// questions answered through the dialog service's movie: the keep-changes
// question putting back a tab's values or keeping them, the sliders' and
// switches' conversions with their clamps, the tabs and their pictures,
// the grid's selection, rumble, closing and help, and the save and quit
// holding the page until the save's end.
#include "target/game/ui/targets/O2TTarget.h"

#include "common/engine/core/EAudio.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/MSSTarget.h"
#include "tests/target/game/ui/targets/OptionsPageWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named for the file: its program builds its tests as one unit.
namespace o2t_target_test {

using Flow = StateMachineFlow;
using Page = O2TTarget;

// Button presses for the question's rows. Yes is the first row and already highlighted, so X alone
// takes it.
const std::vector<const char*> kYes = {"G2D_X_BUTTON"};
// No is the second row, so it needs one step down before X.
const std::vector<const char*> kNo = {"G2D_DPAD_DOWN", "G2D_X_BUTTON"};

// Tests talk to the page through the movie's O2T_ variables and check three places: the options
// record, the sound player, and the calls the page makes back to the movie. Questions go through
// the real dialog service, so they need frames to appear and button presses to be answered.
class O2TTargetTest : public OptionsPageWorld {
protected:
    Page& Open()
    {
        // Building the page in place destroys one that is still there first, so two pages never
        // exist side by side in the fixture.
        Page& page = m_page.emplace(int32_t(Flow::GAMESTATE_PAUSE_MENU_OPTIONS));
        G2DMovie::Get("O2T_exists");
        // Empties the log of calls made while opening, so a test hears only what its own steps
        // caused.
        TakeCalls();
        return page;
    }
    // The grid's one key covers the screen at row 2, column 3; the pointer
    // rests on it for a frame of the page's update.
    void PointAtTheKey()
    {
        // The key's rectangle starts at -100, -100 and is 1000 wide and high, so the origin lies
        // inside it. Moving the cursor selects nothing by itself; the page's update on the next
        // line does.
        m_rumblePad.UpdateCursorData(0.0f, 0.0f);
        UIUpdateTable::Instance()->ExecuteUpdatesPostFlash();
    }
    static uint32_t Picture(const char* slot) { return G2DMovie::PictureId(slot); }
};

// Edits take effect at once, so a no has to undo them. The four rows pair the audio and the other
// tab with both answers; the defaults they fall back to are music 6, free will on and a delay of
// 10.
TEST_F(O2TTargetTest, NoToTheKeepQuestionPutsBackWhatTheTabWasEnteredWithAndYesKeepsTheEdit)
{
    struct Case {
        const char* tab;
        bool yes;
    };
    const Case cases[] = {{"0", false}, {"0", true}, {"2", false}, {"2", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tab " << c.tab << (c.yes ? " yes" : " no"));
        Options().ResetToDefaults();
        // The volume lives both in the record and in the sound player, and resetting the record
        // does not touch the player, so it is brought in line here.
        GetSoundPlayer()->SetMusicVolume(Options().m_nMusicVolume);
        Page& page = Open();
        // Entering the tab is what fixes the values a no goes back to, so it must come before the
        // edits.
        Set("O2T_CurrTab", c.tab);
        if (page.GetCurrentTab() == Page::kTabAudio) {
            // Half of the ten levels gives 5 in the record, which the player holds as 0.5.
            Set("O2T_music_vol", "0.5");
            EXPECT_EQ(Options().m_nMusicVolume, 5) << "the edit takes effect at once";
            EXPECT_FLOAT_EQ(_pActualAudio->GetMusicVolume(), 0.5f);
        } else {
            Set("O2T_Free_Will", "0");
            Set("O2T_Time_Delay", "40");
            EXPECT_FALSE(Options().m_bFreeWill);
        }
        Set("O2T_SettingsSave");
        EXPECT_TRUE(page.IsDialogActive());
        ASSERT_TRUE(RunUntilShown(u"option_save_prompt"));
        EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"yes", u"no"}));
        EXPECT_FALSE(Heard(TakeCalls(), "O2T_SettingsSaveDone")) << "the question comes first";
        // Asked a second time while the question is still open. It must neither open another
        // question nor report twice, which the count of one below shows.
        Set("O2T_SettingsSave");
        // A fatal failure inside Answer would return only from that helper; this wrapper makes it
        // end the test as well.
        ASSERT_NO_FATAL_FAILURE(Answer(c.yes ? kYes : kNo));
        const std::vector<std::string> calls = TakeCalls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "O2T_SettingsSaveDone"), 1) << "a second check waited";
        EXPECT_FALSE(page.IsDialogActive());
        if (page.GetCurrentTab() == Page::kTabAudio) {
            EXPECT_EQ(Options().m_nMusicVolume, c.yes ? 5 : 6);
            EXPECT_FLOAT_EQ(_pActualAudio->GetMusicVolume(), c.yes ? 0.5f : 0.6f) << "in the sound player too";
        } else {
            EXPECT_EQ(Options().m_bFreeWill, !c.yes);
            EXPECT_EQ(Options().m_nDelayInitiateFreeWill, c.yes ? 40 : 10);
        }
        // The page goes before the next row resets the record, so each row starts with a page that
        // never saw the earlier edits.
        m_page.reset();
    }
}

// With nothing edited there is no question to ask, so the done call has to be heard straight away
// and the next frame shows no dialog text.
TEST_F(O2TTargetTest, ALeaveWithoutChangesIsDoneAtOnce)
{
    Open();
    for (const char* tab : {"0", "1", "2"}) {
        Set("O2T_CurrTab", tab);
        Set("O2T_SettingsSave");
        EXPECT_TRUE(Heard(TakeCalls(), "O2T_SettingsSaveDone")) << tab;
        EXPECT_EQ(Frame().body, u"");
    }
}

// A volume is the slider times 10, rounded and held to 0..10. A screen offset is the slider's
// distance from the middle times 50, held to -25..25. Reading goes the other way.
TEST_F(O2TTargetTest, SlidersBecomeLevelsAndOffsetsKeptInsideTheRecordsRanges)
{
    Open();
    struct Level {
        const char* slider;
        int8_t level;
    };
    // A slider outside 0..1 once gave a level outside 0..10.
    const Level levels[] = {{"0.74", 7}, {"0.75", 8}, {"0", 0}, {"1", 10}, {"-0.3", 0}, {"1.5", 10}, {"30", 10}};
    for (const Level& l : levels) {
        SCOPED_TRACE(l.slider);
        Set("O2T_sfx_vol", l.slider);
        Set("O2T_ambience_vol", l.slider);
        Set("O2T_voice_vol", l.slider);
        EXPECT_EQ(Options().m_nSFXVolume, l.level);
        EXPECT_EQ(Options().m_nAmbientVolume, l.level);
        EXPECT_EQ(Options().m_nVOXVolume, l.level);
    }
    struct Offset {
        const char* slider;
        int8_t offset;
    };
    // For example 0.76 is 0.26 above the middle, times 50 gives 13; 0.25 gives -12.5 and ends as
    // -12; 3 would give 125 and stops at 25.
    const Offset offsets[] = {{"0.5", 0},  {"1.0", 25}, {"0.0", -25}, {"0.25", -12},
                              {"0.76", 13}, {"3", 25},  {"-2", -25}};
    for (const Offset& o : offsets) {
        SCOPED_TRACE(o.slider);
        Set("O2T_screen_x", o.slider);
        Set("O2T_screen_y", o.slider);
        EXPECT_EQ(Options().m_nScreenAdjustX, o.offset);
        EXPECT_EQ(Options().m_nScreenAdjustY, o.offset);
    }
    struct Read {
        int8_t offset;
        const char* slider;
    };
    // For example -10 divided by 50 is -0.2, and adding 0.5 gives 0.3.
    const Read reads[] = {{-25, "0.000000"}, {-10, "0.300000"}, {0, "0.500000"}, {25, "1.000000"}};
    for (const Read& r : reads) {
        // Written straight into the record, so the value read back cannot be a slider position the
        // page kept for itself.
        Options().m_nScreenAdjustY = r.offset;
        EXPECT_EQ(Get("O2T_screen_y"), r.slider) << int(r.offset);
    }
    Options().m_nMusicVolume = 6;
    EXPECT_EQ(Get("O2T_music_vol"), "0.600000");
    // One step moves the stored value by exactly one unit: a tenth for the ten volume levels, and
    // 0.02 for the fifty offsets from -25 to 25.
    EXPECT_EQ(Get("O2T_voice_step"), "0.100000");
    EXPECT_EQ(Get("O2T_screen_x_step"), "0.020000");
}

// The same bad value is treated in two ways: the delay keeps what it had, while the zone count
// falls to 0.
TEST_F(O2TTargetTest, ADelayOutsideItsRangeIsIgnoredAndAZoneCountOutsideItsRangeIsNone)
{
    const Page& page = Open();
    struct Case {
        const char* value;
        int8_t delay;
        int32_t keys;
    };
    // The order of the rows matters. 101 and -1 expect the 40 set by the first row, because a
    // refused delay leaves the last good one; 100 and 0 are the ends of the range and are taken.
    const Case cases[] = {{"40", 40, 40}, {"101", 40, 0}, {"-1", 40, 0}, {"100", 100, 100}, {"0", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Set("O2T_Time_Delay", c.value);
        Set("O2T_Set_Wii_DPD_Zones", c.value);
        EXPECT_EQ(Options().m_nDelayInitiateFreeWill, c.delay);
        EXPECT_EQ(Get("O2T_Time_Delay"), std::to_string(c.delay));
        EXPECT_EQ(page.GetGrid().GetMaxItems(), c.keys);
    }
}

// Setting a tab clears the grid's selection whether or not the tab exists, and so does reading the
// music volume. The key is therefore selected again before each step, or the zeros would be left
// over from the step before.
TEST_F(O2TTargetTest, ATabLightsItsIconAnUnknownOneChangesNothingAndEitherResetsTheGridSelection)
{
    const Page& page = Open();
    // The third and fourth numbers are the key's row and column, which the selection must report
    // once the pointer rests on it.
    Set("O2T_rgKey", "-100:-100:2:3:1000:1000");
    auto gridAt = [&] { return std::pair{page.GetGrid().GetSelectedRow(), page.GetGrid().GetSelectedColumn()}; };
    PointAtTheKey();
    // Has to be something other than row 0, column 0, or the resets below could not be seen.
    ASSERT_EQ(gridAt(), std::pair(2, 3));

    Set("O2T_CurrTab", "2");
    EXPECT_EQ(page.GetCurrentTab(), Page::kTabOther);
    EXPECT_EQ(page.GetPreviousTab(), Page::kTabAudio);
    // Only the chosen tab's icon is lit; the other two must be back to normal, including the audio
    // tab the page opened on.
    const uint32_t lit[] = {Page::kTabIcons[0].normal, Page::kTabIcons[1].normal, Page::kTabIcons[2].lit};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Picture(Page::kTabIcons[i].slot), lit[i]) << i;
    EXPECT_EQ(gridAt(), std::pair(0, 0));
    EXPECT_EQ(G2DMovie::Text("O2T_TabName"), u"header_options_other");

    PointAtTheKey();
    Set("O2T_CurrTab", "5");
    EXPECT_EQ(page.GetCurrentTab(), Page::kTabOther);
    // An unknown tab still moves the current tab into the previous one, so both now read the same
    // although the page did not change tabs.
    EXPECT_EQ(page.GetPreviousTab(), Page::kTabOther);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Picture(Page::kTabIcons[i].slot), lit[i]) << i;
    EXPECT_EQ(gridAt(), std::pair(0, 0));

    PointAtTheKey();
    // A read with a side effect: code that merely asks for this level also moves the grid's
    // selection.
    Get("O2T_music_vol");
    EXPECT_EQ(gridAt(), std::pair(0, 0)) << "reading the music level resets it too";

    Set("O2T_HoverTab", "1");
    EXPECT_EQ(Picture(Page::kTabIcons[1].slot), Page::kTabIcons[1].lit);
    EXPECT_EQ(page.GetCurrentTab(), Page::kTabOther) << "a hover is no change";
}

// The first two numbers of a rumble are the strengths of the two motors and the last two their
// times in seconds, so switching on gives both motors 0.1 while moving over an option gives the
// first one 0.05.
TEST_F(O2TTargetTest, SwitchesWriteTheRecordAndRumbleSwitchedOnRunsBothMotorsForATenthOfASecond)
{
    Open();
    using Rumble = RumbleRecordingPad::Rumble;
    Set("O2T_Vibrate", "1");
    EXPECT_TRUE(Options().m_bRumble);
    EXPECT_EQ(m_rumblePad.rumbles, (std::vector<Rumble>{{1.0f, 1.0f, 0.1f, 0.1f}}));
    Set("O2T_Rollover");
    EXPECT_EQ(m_rumblePad.rumbles.back(), (Rumble{1.0f, 0.0f, 0.05f, 0.0f})) << "a pulse on an option";
    // Clears the earlier pulses, so the empty list below means that neither switching off nor
    // moving over an option rumbled.
    m_rumblePad.rumbles.clear();
    Set("O2T_Vibrate", "0");
    Set("O2T_Rollover");
    EXPECT_FALSE(Options().m_bRumble);
    EXPECT_TRUE(m_rumblePad.rumbles.empty());

    struct Switch {
        const char* set;
        const char* get;
        // Points to a member of the record, so one loop can check all the switches against their
        // own fields.
        bool OptionsRecon::*field;
    };
    // The camera switches are set under one name and read under another, so both names are listed.
    const Switch switches[] = {
        {"O2T_Invert_CC_Cam", "O2T_invert_cam_rot", &OptionsRecon::m_blCameraInvertRotation},
        {"O2T_Invert_DC_Cam", "O2T_Get_Cam_Rot_DC", &OptionsRecon::m_blCameraInvertRotationDC},
        {"O2T_Free_Will", "O2T_Free_Will", &OptionsRecon::m_bFreeWill},
        {"O2T_Classic_Free_Will", "O2T_Classic_Free_Will", &OptionsRecon::m_bFreeWillClassic},
    };
    for (const Switch& s : switches) {
        // Anything but 0 counts as on, and it is read back as 1, so a 7 does not come back as 7.
        for (const char* value : {"1", "0", "7"}) {
            Set(s.set, value);
            EXPECT_EQ(Options().*s.field, value[0] != '0') << s.set << " " << value;
            EXPECT_EQ(Get(s.get), value[0] != '0' ? "1" : "0") << s.get;
        }
    }
}

// Help and closing shut each other out: a close is refused while help is up, and once the close is
// accepted neither help nor a quit opens anything.
TEST_F(O2TTargetTest, TheCloseAsksThePauseMenuExceptWhileHelpIsShownAndThenOpensNoQuestion)
{
    const Page& page = Open();
    Set("O2T_ShowHelp");
    ASSERT_TRUE(RunUntilShown(u"option_help_body"));
    EXPECT_EQ(MemCardText(Service().GetTitle()), u"option_help_title");
    EXPECT_TRUE(page.IsHelpShown());
    EXPECT_EQ(Get("O2T_CancelEnabled"), "0");
    Set("O2T_Close_Screen");
    EXPECT_FALSE(Flow::IsFlowRequestPending()) << "not while help is shown";
    EXPECT_FALSE(page.IsCancelling());
    // Help has a single way out, so the X press that means yes elsewhere closes it here.
    ASSERT_NO_FATAL_FAILURE(Answer(kYes));
    EXPECT_FALSE(page.IsHelpShown());
    EXPECT_EQ(Get("O2T_CancelEnabled"), "1");

    // The refused close still holds back the question.
    Set("O2T_music_vol", "0.2");
    Set("O2T_SettingsSave");
    EXPECT_TRUE(page.IsDialogActive());
    EXPECT_EQ(Frame().body, u"");
    EXPECT_FALSE(Heard(TakeCalls(), "O2T_SettingsSaveDone"));
    // Help is gone by now, so the same request that was refused above goes through and asks for
    // the pause menu.
    Set("O2T_Close_Screen");
    EXPECT_TRUE(page.IsCancelling());
    ASSERT_TRUE(Flow::IsFlowRequestPending());
    EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_PAUSE_MENU);
    // Drops the close's own request, so the check at the end would see one made by the quit.
    Flow::ResetForTest();
    Set("O2T_ShowHelp");
    Set("O2T_Quit_Game");
    EXPECT_EQ(Frame().body, u"") << "nothing opens while closing";
    EXPECT_FALSE(Flow::IsFlowRequestPending());
    EXPECT_FALSE(page.IsSaveActive());
}

// Quitting hands the save to another game state and then waits. Until OnSaveGameComplete is
// called, the page refuses to close and shows no help; both results of the save release it in the
// same way.
TEST_F(O2TTargetTest, AQuitAsksTheManagerForASaveAndHoldsTheCancelUntilTheSaveHasEnded)
{
    for (const bool success : {false, true}) {
        SCOPED_TRACE(success);
        Flow::ResetForTest();
        // This and the flag below start at the opposite of what is expected, so the checks show
        // that the quit wrote them.
        UIDB::UIDBSetInt("MEM_source", 0);
        GetULMGlobals()->m_bKeepCurrentNGHLoaded = true;
        Page& page = Open();
        Set("O2T_Quit_Game");
        EXPECT_TRUE(Heard(TakeCalls(), "O2T_GameSaveStart"));
        EXPECT_TRUE(page.IsSaveActive());
        EXPECT_EQ(UIDB::UIDBGetInt("MEM_source"), M2MTarget::kSourceOptionsQuit);
        EXPECT_FALSE(GetULMGlobals()->m_bKeepCurrentNGHLoaded);
        ASSERT_TRUE(Flow::IsFlowRequestPending());
        EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_PAUSE_MENU_GAME_SAVE);
        // The save's request is dropped here, so that a close slipping through during the save
        // would show up as a new one.
        Flow::ResetForTest();
        EXPECT_EQ(Get("O2T_CancelEnabled"), "0");
        Set("O2T_Close_Screen");
        Set("O2T_ShowHelp");
        EXPECT_FALSE(Flow::IsFlowRequestPending()) << "no close during the save";
        EXPECT_EQ(Frame().body, u"") << "and no help";
        // Called by hand in place of the save's end, as no save runs in this test.
        page.OnSaveGameComplete(success);
        EXPECT_TRUE(Heard(TakeCalls(), "O2T_GameSaveDone"));
        EXPECT_FALSE(page.IsSaveActive());
        EXPECT_EQ(Get("O2T_CancelEnabled"), "1");
        m_page.reset();
    }
}

// The page can go away while its question is on the screen. The service must then take the dialog
// down without calling back into the deleted page, and the edit stays because nobody answered no.
TEST_F(O2TTargetTest, APageDeletedWithItsQuestionOnShowHearsNoAnswer)
{
    Open();
    Set("O2T_Vibrate", "0");
    Set("O2T_CurrTab", "0");
    // A tenth of the slider is level 1, the value looked for at the end.
    Set("O2T_sfx_vol", "0.1");
    Set("O2T_SettingsSave");
    ASSERT_TRUE(RunUntilShown(u"option_save_prompt"));
    m_page.reset();
    // Lets the dialog close over as many frames as it needs, but no more than 100, so a dialog
    // that never closes fails the check below instead of hanging the test.
    for (int i = 0; i < 100 && Service().GetDialogState() != eG2DState_None; ++i) Frame();
    EXPECT_EQ(Service().GetDialogState(), eG2DState_None);
    // A request still waiting here would belong to a page that no longer exists.
    EXPECT_EQ(Service().GetWaitingRequest(), nullptr);
    EXPECT_EQ(Page::GetSingleton(), nullptr);
    EXPECT_EQ(Options().m_nSFXVolume, 1) << "nothing put back";
}

// The fixed labels are read once, while the tab's name has to follow the tab: audio on opening,
// music for tab 1, and nothing when the state set matches no tab.
TEST_F(O2TTargetTest, ThePagesTextsComeFromTheInterfacesTables)
{
    Open();
    struct Case {
        const char* name;
        const char16_t* text;
    };
    const Case cases[] = {
        {"O2T_TitleText", u"main_game_options"},      {"O2T_TabName", u"header_options_audio"},
        {"O2T_Vibrate_Text", u"option_rumble_ngc"},   {"O2T_Screen_Pos_Text", u"option_calib_position"},
        {"O2T_Free_Will_Text", u"option_freewill"},   {"O2T_Classic_Free_Will_Text", u"option_freewill_classic"},
    };
    for (const Case& c : cases) EXPECT_EQ(G2DMovie::Text(c.name), c.text) << c.name;
    Set("O2T_CurrTab", "1");
    EXPECT_EQ(G2DMovie::Text("O2T_TabName"), u"header_options_music");
    Set("O2T_Change_Main_State", "4");
    EXPECT_EQ(G2DMovie::Text("O2T_TabName"), u"") << "no tab, no name";
}

}  // namespace o2t_target_test
