// The game flow from power-on in lockstep at 50 Hz over the host's remote:
// the warning's pages, its skip and time-out, the language menu, the
// nunchuk screen that only a nunchuk leaves, the skip switches that leave
// the maker's logo uncreated, and the main menu's entry, which rests in
// state 8 while the main menu's state is missing.
#include "target/game/statemachine/VoksStateMachine.h"

#include "common/engine/core/EControllerManager.h"
#include "common/engine/ngc/ENgcAudio.h"
#include "common/engine/resource/Background.h"
#include "common/engine/resource/QuickdataManager.h"
#include "common/engine/wii/VoksCtrlCommands.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/hub/BG.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/statemachine/BootPictures.h"
#include "target/game/statemachine/InLevelState.h"
#include "target/game/statemachine/LanguageSel.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/statemachine/StartScreenStateMachine.h"
#include "target/game/statemachine/TRCStateMachine.h"
#include "target/game/statemachine/VoksBootStates.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UISingletons.h"
#include "target/game/ui/targets/TRCTarget.h"
#include "target/game/ui/targets/UITargets.h"
#include "tests/common/engine/wii/ControllerWorld.h"
#include "tests/target/game/HubWorld.h"
#include "tests/target/game/ui/targets/IrisLogoMovies.h"
#include "tools/DemoDisc.h"

#include <algorithm>

#include <vector>

namespace {

// At 0.02 s a frame, 50 frames make a second, so the tests' frame limits read as times: 300 frames
// are 6 s and 1200 are 24 s.
constexpr float kVoksFrame = 0.02f;

// A background thread that keeps what is posted to it for the test to run.
class VoksFlowBackground final : public Background {
public:
    bool Init() override { return true; }
    void Shutdown() override {}
    void TerminateThread() override {}
    // Every caller is told that it is not on the background thread.
    bool IsCallingThread() const override { return false; }
    void Update() override {}
    void Flush() override {}
    // The routine is only recorded and never called here. The main menu test compares the list
    // with BGExec_SetDefaults and then calls BG::End() itself.
    void ExecuteRoutine(void (*routine)()) override { posted.push_back(routine); }
    void ExecuteArgRoutine(void (*)(void*), void*) override {}

    std::vector<void (*)()> posted;
};

// What one frame left behind.
struct FlowFrame {
    // All four values are read after the machines' update, so a state entered during the frame is
    // already the one reported.
    int32_t state;
    float seconds;
    // 0 when the current state is not a VoksPictureState, in which case fadingOut is false as
    // well.
    uint32_t picture;
    bool fadingOut;
};

// Runs the flow machine and the requirement machine under the real manager, with the clock, remote
// and movies moved by hand. The globals are pointed at this fixture's members, so TearDown has to
// take them back before the members die.
class VoksFlowTest : public ControllerWorld {
protected:
    void SetUp() override
    {
        ControllerWorld::SetUp();
        EGlobal::ResetForTest();
        GameData::ResetForTest();
        StateMachineFlow::ResetForTest();
        // Starts at full volume, so that the 0.4 expected by the start screen's test can only come
        // from the options.
        _ngcAudio.SetMusicVolume(1.0f);
        _pActualAudio = &_ngcAudio;
        // The language belongs to a global manager and the menu's test changes it, so it is put
        // back in TearDown.
        m_savedLanguage = _quickdataman.GetCurrentLanguage();
        m_savedClock = _pClockMan;
        _pClockMan = &m_clock;
        m_savedBackground = _pBackground;
        GetULMGlobals()->m_pTRCTarget = &m_dialogs;
        GetULMGlobals()->m_pUIScreenManager = &m_screens;
        GetULMGlobals()->m_pG2DTarget = &m_dialogService;
        _pCtrlMan->MapPlayerToController(0);
        Remote(0, 0, false);
        StateMachineManager::Startup();
        StateMachineManager::GetManager()->AddMachine(&m_voks);
        StateMachineManager::GetManager()->AddMachine(&m_trc);
        // Starts disarmed, so that finding it enabled on the nunchuk screen shows that the flow
        // armed it.
        m_trc.Disable();
    }
    void TearDown() override
    {
        // The manager goes before the machines it was given, and the machines shut down while the
        // clock, the background and the interface globals are still set, so whatever a state does
        // on its way out still finds them.
        StateMachineManager::Shutdown();
        m_voks.Shutdown();
        m_trc.Shutdown();
        _quickdataman.SetCurrentLanguage(m_savedLanguage);
        _pClockMan = m_savedClock;
        _pBackground = m_savedBackground;
        GetULMGlobals()->m_pTRCTarget = nullptr;
        GetULMGlobals()->m_pUIScreenManager = nullptr;
        GetULMGlobals()->m_pG2DTarget = nullptr;
        _pActualAudio = nullptr;
        GameData::ResetForTest();
        ControllerWorld::TearDown();
    }

    // The order matters: the clock moves by the same step the machines are given, then the
    // controllers and movies are brought up to date, and the machines run last. A button set
    // before the call is thus seen by the flow in this very frame.
    FlowFrame Frame()
    {
        m_clock.m_now += kVoksFrame;
        m_manager.Update();
        m_movies.Frame();
        StateMachineManager::UpdateMachines(kVoksFrame);
        // The cast gives null for states that show no picture, which the line below turns into
        // picture 0 and no fade.
        const auto* const picture = dynamic_cast<const VoksPictureState*>(m_voks.GetStatus().GetCurState());
        return {m_voks.GetCurStateId(), m_voks.GetTimeInState(), picture ? picture->GetShownPicture() : 0u,
                picture && picture->GetFader().IsFadingOut()};
    }
    // Frames until the flow is in state (at most limit); the frames run.
    std::vector<FlowFrame> RunUntil(int32_t state, int limit)
    {
        std::vector<FlowFrame> frames;
        while (int(frames.size()) < limit) {
            // A frame runs before the state is looked at, so back() is valid for every positive
            // limit, even if the flow was already there. When the limit ends the loop, the last
            // entry holds another state, and callers check for that.
            frames.push_back(Frame());
            if (frames.back().state == state) break;
        }
        return frames;
    }
    // One frame with the remote's buttons newly pressed, then released.
    void Press(uint32_t buttons)
    {
        // Only one frame sees the buttons down. The release is set after it and reaches the
        // machines with the next Frame().
        Remote(0, buttons, m_nunchuk);
        Frame();
        Remote(0, 0, m_nunchuk);
    }
    void SkipWarning()
    {
        // The button is held from the start, is taken at 1.5 s and is followed by a fade of half a
        // second, so about 100 of the 200 frames are needed.
        Remote(0, KPAD_BUTTON_B, m_nunchuk);
        ASSERT_EQ(RunUntil(TheVoksStateMachine::kChooseLanguage, 200).back().state,
                  TheVoksStateMachine::kChooseLanguage);
        // The menu gets one frame with nothing held, so that the next press is a new one and not
        // the rest of the skip.
        Remote(0, 0, m_nunchuk);
        Frame();
    }
    LanguageSel* Menu() const
    {
        auto* const state = static_cast<TheVoksChooseLanguageState*>(m_voks.FindStateById(200));
        return state->GetLanguageSel();
    }

    IrisLogoMovies m_movies;
    TRCTarget m_dialogs;
    UIScreenManager m_screens;
    G2DTarget m_dialogService;
    TheVoksStateMachine m_voks;
    TRCStateMachine m_trc;
    ScriptedClockMan m_clock;
    EClockMan* m_savedClock = nullptr;
    Background* m_savedBackground = nullptr;
    // Passed along with every press, so that pressing a button does not plug or unplug the
    // nunchuk. A test that changes it calls Remote() as well to make the change take effect.
    bool m_nunchuk = false;
    int32_t m_savedLanguage = 0;
};

TEST_F(VoksFlowTest, StartupAddsEveryStateInTheTablesOrder)
{
    // The order is not numeric: 12 and 16 come before 11, 14 follows 19, there is no 15, and the
    // language menu's 200 is last. Comparing whole lists also catches a missing or an extra state.
    const std::vector<int32_t> table = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 16, 11, 13, 17, 18, 19, 14, 200};
    std::vector<int32_t> added;
    for (int32_t i = 0; i < m_voks.GetStateCount(); ++i) added.push_back(m_voks.GetStateAt(i)->GetStateId());
    EXPECT_EQ(added, table);
}

TEST_F(VoksFlowTest, WithoutInputTheWarningShowsItsPagesABABAndFadesAt20Seconds)
{
    // The limit of 24 s lies above the expected 20.5 s, so a flow that never times out fails on
    // the next line instead of running on.
    const std::vector<FlowFrame> frames = RunUntil(TheVoksStateMachine::kChooseLanguage, 1200);
    ASSERT_EQ(frames.back().state, TheVoksStateMachine::kChooseLanguage);
    const auto* const warning = static_cast<const TheVoksNGCHealthWarningState*>(m_voks.FindStateById(1));
    // With equal ids the page check below would pass whatever page was shown.
    ASSERT_NE(warning->GetScreenA(), warning->GetScreenB());
    float fadeStart = -1.0f;
    for (const FlowFrame& f : frames) {
        if (f.state != TheVoksStateMachine::kHealthWarning) continue;
        if (f.fadingOut && fadeStart < 0.0f) fadeStart = f.seconds;
        // Pages are compared only until the first fading frame, whose time was kept just above.
        if (fadeStart >= 0.0f) continue;
        // Away from the page changes, where the float sum may fall either side.
        const float inPage = f.seconds - 5.0f * float(int(f.seconds / 5.0f));
        // The margin is one and a half frames. At 7.48 s the page is 1 and the time within it 2.48
        // s, so screen B is expected; at 5.02 s only 0.02 s have passed and the frame is left out.
        if (inPage < 0.03f || inPage > 4.97f) continue;
        const int page = int(f.seconds / 5.0f);
        EXPECT_EQ(f.picture, page == 0 || page == 2 ? warning->GetScreenA() : warning->GetScreenB())
            << "at " << f.seconds;
    }
    EXPECT_NEAR(fadeStart, 20.0f, 0.03f);
    // The count runs from power-on and includes the first frame of the language menu; 20.5 s are
    // 1025 frames, with five either way allowed.
    EXPECT_NEAR(frames.size() * kVoksFrame, 20.5f, 0.1f) << "the fade takes half a second";
}

TEST_F(VoksFlowTest, AButtonHeldFromPowerOnSkipsTheWarningOnlyFrom1_5Seconds)
{
    // The button is down before the first frame, so a skip that waited for a new press would never
    // come.
    Remote(0, KPAD_BUTTON_B, false);
    // 6 s is far below the 20 s time-out, so reaching the menu within it proves the skip.
    const std::vector<FlowFrame> frames = RunUntil(TheVoksStateMachine::kChooseLanguage, 300);
    ASSERT_EQ(frames.back().state, TheVoksStateMachine::kChooseLanguage);
    size_t firstFade = 0;
    while (firstFade < frames.size() && !frames[firstFade].fadingOut) ++firstFade;
    ASSERT_LT(firstFade, frames.size());
    EXPECT_NEAR(frames[firstFade].seconds, 1.5f, 0.03f);
    size_t lastFade = firstFade;
    while (frames[lastFade + 1].fadingOut) ++lastFade;
    // Half a second is 25 frames, and the tolerance lets the count be off by one.
    EXPECT_NEAR((lastFade - firstFade + 1) * kVoksFrame, 0.5f, 0.03f);
    // With the last fading frame at index n, the faded-out warning is at n + 1 and the first frame
    // of state 200 at n + 2, which makes the size n + 3.
    EXPECT_EQ(frames.size(), lastFade + 3) << "the faded-out frame, then state 200 in the next";
}

TEST_F(VoksFlowTest, TheLanguageMenuTakesARowWithAAndGoesToTheNunchukScreen)
{
    SkipWarning();
    // Removed first, so that their existence after the choice can only come from the menu.
    UIButtonImages::Shutdown();
    ASSERT_EQ(m_voks.GetCurStateId(), TheVoksStateMachine::kChooseLanguage);
    Press(KPAD_BUTTON_DOWN);
    Press(KPAD_BUTTON_A);
    // The value stored is the row's language index, 3, and not the row's number, 1.
    EXPECT_EQ(_quickdataman.GetCurrentLanguage(), 3) << "row 1 is German";
    EXPECT_TRUE(UIButtonImages::Exists()) << "the icons localised for the language";
    // The language is set in the frame of the press, and the change of state shows in the one
    // after it.
    EXPECT_EQ(Frame().state, TheVoksStateMachine::kNunchukRequired);
    EXPECT_EQ(Frame().picture, BootPictures::Nunchuk(3, false));
}

TEST_F(VoksFlowTest, TheNunchukScreenStaysWithoutANunchukAndShowsNoRequirementMessage)
{
    // The nunchuk is plugged in on the way here and pulled out only once its screen is up, so the
    // test covers losing it there.
    m_nunchuk = true;
    Remote(0, 0, true);
    SkipWarning();
    Press(KPAD_BUTTON_A);
    ASSERT_EQ(Frame().state, TheVoksStateMachine::kNunchukRequired);
    EXPECT_TRUE(m_trc.IsEnabled()) << "the screen arms the requirement machine";

    m_nunchuk = false;
    Remote(0, KPAD_BUTTON_B, false);
    // 1500 frames are 30 s, longer than the warning's 20 s, and button B is down throughout:
    // neither time nor a button leaves this screen.
    for (int i = 0; i < 1500; ++i) ASSERT_EQ(Frame().state, TheVoksStateMachine::kNunchukRequired) << "frame " << i;
    EXPECT_FALSE(m_dialogs.IsShowing()) << "the nunchuk's message does not cover the screen";

    m_nunchuk = true;
    Remote(0, KPAD_BUTTON_B, true);
    // State 3 passes within one update, so no frame reports it and the run uses up all 100 frames.
    // That is 2 s, less than the 150 frames the logo lasts, so the flow is still on the logo at
    // the end.
    const std::vector<FlowFrame> frames = RunUntil(TheVoksStateMachine::kMemCardCheck, 100);
    // State 3 goes on at once; without the skip switches the logo screen holds.
    EXPECT_EQ(frames.back().state, TheVoksStateMachine::kOvMovie);
    EXPECT_FALSE(m_trc.IsEnabled()) << "disarmed on the way out";
    // Once the screen is left, a missing nunchuk may be reported again for player 0.
    EXPECT_TRUE(m_trc.GetNotificationEnabled(PAD_DATA_TYPE_NUNCHUK, 0));
}

TEST_F(VoksFlowTest, TheMakersLogoHoldsTheFlowUnlessASkipSwitchLeavesItUncreated)
{
    struct Case {
        bool skipMovies, skipLogo;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message() << c.skipMovies << c.skipLogo);
        // Cleared for each case, so that a target found after the frame was created in it.
        GetGameData()->m_pOVLTarget = nullptr;
        GetULMGlobals()->Cheats.m_configSkipStartupMovies = c.skipMovies;
        GetULMGlobals()->Cheats.m_configSkipQuarnelLogo = c.skipLogo;
        // Asks for state 3 directly, which spares each case the warning, the menu and the nunchuk
        // screen. The change itself is made by the Frame() below.
        m_voks.SetNextState(TheVoksStateMachine::kMemCardCheck, 0.0f);
        const FlowFrame f = Frame();
        if (c.skipMovies || c.skipLogo) {
            EXPECT_EQ(f.state, TheVoksStateMachine::kStartScreen) << "3 to 7 in one update";
            continue;
        }
        EXPECT_NE(GetGameData()->m_pOVLTarget, nullptr);
        EXPECT_EQ(f.state, TheVoksStateMachine::kOvMovie);
        // Done in the update that brings its 150th frame, left in the next.
        EXPECT_EQ(RunUntil(TheVoksStateMachine::kStartScreen, 300).size(), 151u);
        // The target is gone by the time the start screen is reached, so the next case starts
        // without one.
        EXPECT_EQ(GetGameData()->m_pOVLTarget, nullptr);
    }
}

TEST_F(VoksFlowTest, TheMainMenuEntryWithoutItsDatasetsRunsItsStagesAndRestsInState8)
{
    VoksFlowBackground background;
    _pBackground = &background;
    m_voks.SetNextState(TheVoksStateMachine::kEnterMainMenu, 0.0f);
    Frame();
    auto* const entry = static_cast<TheVoksEnterMainMenuState*>(m_voks.FindStateById(8));
    EXPECT_EQ(entry->GetMainMenuDatasetID(), 0u) << "an unknown main-menu dataset is skipped";
    EXPECT_STREQ(entry->GetMainMenuDatasetName(), "mainmenu");
    for (int i = 0; i < 10; ++i) Frame();
    // Ten frames give exactly one post: while the state waits it does not ask for the defaults
    // again.
    ASSERT_EQ(background.posted, (std::vector<void (*)()>{&BGExec_SetDefaults}))
        << "an unknown globals dataset does not hold the stages";
    EXPECT_EQ(entry->GetStage(), 4) << "waiting for the hub's defaults";
    EXPECT_EQ(entry->GetTimingLabel(), nullptr);
    // Stands in for the posted routine, which this background never runs, and releases the wait in
    // stage 4. Two frames later the state has reached stage 7.
    BG::End();
    Frame();
    Frame();
    EXPECT_EQ(entry->GetStage(), 7);
    EXPECT_STREQ(entry->GetTimingLabel(), "Startup");
    EXPECT_TRUE(entry->GetGlobalsDatasetLoaded());
    EXPECT_EQ(m_voks.GetCurStateId(), TheVoksStateMachine::kEnterMainMenu) << "state 9 is not there";

    // Leaving state 8 and coming back starts its stages over, so the hub's defaults have to be
    // ended a second time. The label then tells this entry, "Restart", from the first one,
    // "Startup".
    m_voks.SetNextState(TheVoksStateMachine::kMemCardCheck, 0.0f);
    Frame();
    m_voks.SetNextState(TheVoksStateMachine::kEnterMainMenu, 0.0f);
    for (int i = 0; i < 10; ++i) Frame();
    BG::End();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_STREQ(entry->GetTimingLabel(), "Restart");
    // The background is a local of this test, so the flow is shut down while it still exists.
    // TearDown calls Shutdown() once more, which therefore has to bear being called twice.
    m_voks.Shutdown();
}

TEST_F(VoksFlowTest, State13IsTheInLevelStateAndPutsTheGameInLevel)
{
    m_voks.SetNextState(TheVoksStateMachine::kInLevel, 0.0f);
    Frame();
    // The cast checks the class behind the id, since the id alone would also match another state
    // registered as 13.
    EXPECT_NE(dynamic_cast<InLevelStoryState*>(m_voks.GetStatus().GetCurState()), nullptr);
    EXPECT_TRUE(GetGameData()->m_bInLevel);
    // Any way out of the level would do; what counts is that leaving the state clears the flag
    // that entering it set.
    m_voks.SetNextState(TheVoksStateMachine::kMemCardCheck, 0.0f);
    Frame();
    EXPECT_FALSE(GetGameData()->m_bInLevel);
}

// The start screen with the game's command map, where A is start, and the
// loading screen it starts.
class VoksStartScreenTest : public VoksFlowTest {
protected:
    void SetUp() override
    {
        VoksFlowTest::SetUp();
        // The manager is handed a pointer into this copy, which lives as long as the fixture.
        m_commands.assign(g_voksCtrlCommands, g_voksCtrlCommands + g_voksCtrlNumCommands);
        m_manager.MapControllerCommands(m_commands.data(), g_voksCtrlNumCommands);
        // Added to the same manager, so that each Frame() runs the loading screen along with the
        // flow that waits for it.
        StateMachineManager::GetManager()->AddMachine(&m_loading);
        m_voks.SetNextState(TheVoksStateMachine::kStartScreen, 0.0f);
        Frame();
        Frame();
        // Waited() reads through this pointer without a check, so no test may run before the
        // record exists.
        ASSERT_NE(TheVoksStartScreenStateMachine::GetVars(), nullptr);
    }
    void TearDown() override
    {
        // The flow goes before the loading screen it uses, and both go while the base's globals
        // and manager are still in place.
        m_voks.Shutdown();
        m_loading.Shutdown();
        VoksFlowTest::TearDown();
    }
    float Waited() const { return TheVoksStartScreenStateMachine::GetVars()->m_pressStartDelayTimer; }
    void RunUntilWaited(float seconds)
    {
        // The limit of 400 frames, 8 s, ends the loop if the timer stands still; it otherwise
        // stops in the first frame at or past the time asked for.
        for (int i = 0; i < 400 && Waited() < seconds; ++i) Frame();
    }

    std::vector<EBtnToCmdAssoc> m_commands;
    LoadingScreenStateMachine m_loading;
};

TEST_F(VoksStartScreenTest, StartCountsFrom5SecondsAndTheFlowEntersState8OnceTheLoadingScreenCoversIt)
{
    // The timer moves in steps of 0.02 s, and a float sum may fall just short of 4.9. Asking for
    // 4.89 stops at 4.90 either way, and the frame run by the press still leaves it below 5 s.
    RunUntilWaited(4.89f);
    EXPECT_NEAR(Waited(), 4.9f, 0.02f);
    Press(KPAD_BUTTON_A);
    EXPECT_FALSE(LoadingScreenStateMachine::LoadInProgress()) << "ignored at 4.9 s";
    EXPECT_FALSE(_pActualAudio->IsPlayingMusic());

    RunUntilWaited(5.0f);
    OptionsRecon options;
    options.m_nMusicVolume = 4;
    GetULMGlobals()->m_pOptionsRecon = &options;
    Press(KPAD_BUTTON_A);
    // The options are a local object, so the global points at them only for the frame that reads
    // the volume.
    GetULMGlobals()->m_pOptionsRecon = nullptr;
    EXPECT_TRUE(LoadingScreenStateMachine::LoadInProgress()) << "taken at 5.0 s";
    // A setting of 4 gives 0.4, down from the 1.0 set in SetUp.
    EXPECT_FLOAT_EQ(_pActualAudio->GetMusicVolume(), 0.4f) << "the music at the options' volume";
    EXPECT_EQ(UIAUDIO::Instance()->PlayedForTest().back(), StartScreenStartState::kStartSoundId);

    bool fadedIn = false;
    int framesAfterFadeIn = 0;
    for (int i = 0; i < 200 && m_voks.GetCurStateId() == TheVoksStateMachine::kStartScreen; ++i) {
        // The flag is read before each frame and counted only from the next round on. If frame k
        // ends the fade, round k + 1 notes it and round k + 2 counts 1, so the limit of 1 below
        // allows two frames after the fade: one for the request and one for the change.
        if (fadedIn) ++framesAfterFadeIn;
        fadedIn = fadedIn || LoadingScreenStateMachine::IsFadedIn();
        Frame();
    }
    EXPECT_TRUE(fadedIn);
    EXPECT_EQ(m_voks.GetCurStateId(), TheVoksStateMachine::kEnterMainMenu);
    EXPECT_LE(framesAfterFadeIn, 1) << "the request follows the fade-in, the change the next update";
    EXPECT_EQ(TheVoksStartScreenStateMachine::GetVars(), nullptr) << "the machine let its record go";
}

TEST_F(VoksStartScreenTest, ThePromptBlinks0_43SecondsOnAndOff)
{
    RunUntilWaited(5.0f);
    // One count per phase. The first begins somewhere inside a phase, and the last is cut off by
    // the end of the loop.
    std::vector<int> runs{0};
    bool shown = TheVoksStartScreenStateMachine::GetVars()->m_bDrawPrompt;
    for (int i = 0; i < 250; ++i) {
        Frame();
        const bool now = TheVoksStartScreenStateMachine::GetVars()->m_bDrawPrompt;
        // A flip opens a new count before the increment below, so the frame that flips belongs to
        // the new phase.
        if (now != shown) runs.push_back(0);
        shown = now;
        ++runs.back();
    }
    // Whole phases only: 0.43 s is 21 or 22 frames of 0.02 s.
    for (size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_TRUE(runs[i] == 21 || runs[i] == 22) << runs[i];
    // 250 frames hold about 11.6 phases of 21.5 frames. Without this check a prompt that never
    // blinks would pass, as the loop above would have nothing to look at.
    EXPECT_GE(runs.size(), 11u);
}

TEST(VoksDemoDisc, HoldsEveryPictureTextAndDatasetTheBootScreensAskFor)
{
    std::vector<ResourceEntry> entries;
    const WriteStatus status = BuildDemoDiscEntries(entries);
    ASSERT_TRUE(status.Ok()) << status.Message();
    // Both the kind and the id must match, so the same id stored under another kind does not
    // count.
    const auto has = [&](const char* kind, uint32_t id) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const ResourceEntry& e) { return e.kind == kind && ResourceEntryId(e) == id; });
    };
    for (const uint8_t language : {0, 1, 2, 3, 4, 5, 6, 7}) {
        for (const bool wide : {false, true}) {
            EXPECT_TRUE(has("shaders", BootPictures::WarningA(language, wide))) << int(language) << wide;
            EXPECT_TRUE(has("shaders", BootPictures::WarningB(language, wide))) << int(language) << wide;
        }
    }
    // The nunchuk's pictures are looked up by each row's language index, because the menu's rows
    // are not in index order.
    for (const LanguageEntry& row : LanguageSel::s_languageMenu) {
        EXPECT_TRUE(has("shaders", row.m_shaderId));
        EXPECT_TRUE(has("shaders", BootPictures::Nunchuk(row.m_iLanguageIndex, false)));
        EXPECT_TRUE(has("shaders", BootPictures::Nunchuk(row.m_iLanguageIndex, true)));
    }
    for (const uint32_t id : {BootPictures::kStudioLogo, StartScreenStartState::kBackgroundId,
                              LanguageSel::kHighlightShaderId, GameData::kDefaultLogoID})
        EXPECT_TRUE(has("shaders", id)) << std::hex << id;
    EXPECT_TRUE(has("quickdatas", EGlobal::kUiDataID));
    EXPECT_TRUE(has("quickdatas", EGlobal::kPelmoUiDataID));
    EXPECT_TRUE(has("datasets", EGlobal::kGlobalsDatasetID));
}

}  // namespace
