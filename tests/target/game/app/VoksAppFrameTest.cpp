// The application's frame: the reset held past three seconds restarts the
// console, a shorter hold does nothing, and a release starts the count again;
// the movies are hidden while a cut scene's bars show and the
// console-requirement screen waits unshown; the simulator's sounds update
// only while no full-screen movie plays, the interface's always; and the
// shaders follow the weather's own clock while it forces rain with no lot.
#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/wii/VoksCtrlCommands.h"
#include "platform/os/OSPowerReset.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/app/KelViewer.h"
#include "target/game/app/VoksApp.h"
#include "target/game/simulator/core/cBoxX.h"
#include "target/game/simulator/core/cHitTimer.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/ui/core/UISingletons.h"
#include "target/game/ui/targets/TRCTarget.h"
#include "target/game/weather/WeatherManager.h"
#include "tests/target/game/simulator/core/SoundPlayerOn.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::vector<OSEndKind> s_frameTestEnds;

class ResetControllers : public EControllerManager {
public:
    bool Init() override { return true; }
};

class VoksAppFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        EVoksApp::ResetStartForTest();
        m_savedManager = _pCtrlMan;
        m_savedDt = _dt;
        _pCtrlMan = &m_controllers;
        m_controller = new EController();
        m_controller->SetCommandMap(g_voksCtrlCommands, g_voksCtrlNumCommands);
        EControllerManager::_ctrlPads[0] = m_controller;
        _dt = 1.0f / 50.0f;
        s_frameTestEnds.clear();
        OSSetEndHookForTest([](OSEndKind kind, uint32_t) { s_frameTestEnds.push_back(kind); });
    }
    void TearDown() override
    {
        OSSetEndHookForTest(nullptr);
        EControllerManager::DeleteControllersForTest();
        _pCtrlMan = m_savedManager;
        _dt = m_savedDt;
        EVoksApp::ResetStartForTest();
    }
    // Frames of 1/50 s with the reset combination held or released.
    void RunFrames(int frames, bool held)
    {
        for (int i = 0; i < frames; ++i) {
            m_controller->ResetControllerData(false);
            m_controller->UpdateButtonData(held ? kRebootButtons : 0);
            m_controller->Update();
            m_app.UpdateReset();
        }
    }

    static constexpr uint32_t kRebootButtons = 0x900;
    ResetControllers m_controllers;
    EController* m_controller = nullptr;
    EControllerManager* m_savedManager = nullptr;
    float m_savedDt = 0.0f;
    EVoksApp m_app;
};

TEST_F(VoksAppFrameTest, ResetRestartsOnlyWhenHeldPastThreeSeconds)
{
    RunFrames(145, true);
    EXPECT_NEAR(EVoksApp::GetRebootTimer(), 2.9f, 1e-3f);
    RunFrames(1, false);
    EXPECT_EQ(EVoksApp::GetRebootTimer(), 0.0f);
    RunFrames(145, true);
    EXPECT_TRUE(s_frameTestEnds.empty()) << "2.9 s held twice with a release between does nothing";

    RunFrames(10, true);
    ASSERT_FALSE(s_frameTestEnds.empty()) << "3.1 s held restarts";
    EXPECT_EQ(s_frameTestEnds.front(), OSEndKind::Restart);
}

TEST(VoksAppDrawGameTest, MoviesHideOnlyBehindBarsWhileTheRequirementScreenWaitsUnshown)
{
    EGlobal* const hub = GetULMGlobals();
    GameData* const gd = GetGameData();
    ASSERT_NE(CreateKelViewer(), nullptr);
    CameraDirector director;
    TRCTarget requirements;
    CameraDirector* const savedDirector = hub->m_pCameraDirector;
    TRCTarget* const savedScreen = hub->m_pTRCTarget;
    const bool savedDraw = EGlobal::IsUIDrawEnabled();
    const bool savedPreDraw = gd->m_bPreDrawStatus;
    EGlobal::SetUIDrawEnable(true);
    gd->m_bPreDrawStatus = true;

    const struct {
        bool director, bars, screen, showing, drawn;
    } cases[] = {
        {true, true, true, false, false},   // the one case that hides them
        {true, true, true, true, true},     // the screen is up
        {true, true, false, false, true},   // no screen to wait for
        {true, false, true, false, true},   // no bars
        {false, false, true, false, true},  // no director
    };
    for (const auto& c : cases) {
        director.SetLockState();
        director.LetterBox(c.bars);
        hub->m_pCameraDirector = c.director ? &director : nullptr;
        hub->m_pTRCTarget = c.screen ? &requirements : nullptr;
        requirements.SetStateForTest(c.showing ? eTRCState_Visible : eTRCState_None);
        const int32_t before = _gpKelViewer->CountDraws();
        DrawGame(nullptr);
        EXPECT_EQ(_gpKelViewer->CountDraws() - before, c.drawn ? 1 : 0)
            << c.director << c.bars << c.screen << c.showing;
    }
    gd->m_bPreDrawStatus = false;
    const int32_t before = _gpKelViewer->CountDraws();
    hub->m_pCameraDirector = nullptr;
    DrawGame(nullptr);
    EXPECT_EQ(_gpKelViewer->CountDraws(), before) << "nothing before the game flow's pre-draw check succeeds";

    gd->m_bPreDrawStatus = savedPreDraw;
    EGlobal::SetUIDrawEnable(savedDraw);
    hub->m_pCameraDirector = savedDirector;
    hub->m_pTRCTarget = savedScreen;
    delete _gpKelViewer;
}

TEST(VoksAppAudioTest, TheSimulatorsSoundsWaitForAFullScreenMovieTheInterfacesDoNot)
{
    auto sound = std::make_unique<SoundPlayerOn>();
    EVoksApp app;
    // The ambience falls silent on the fourth update after a screen last
    // asked for it: it counts the interface's updates.
    UIAMBIENT::Instance()->InitAmbientSounds(eUIAMBIENT_screen_frontend);
    for (const EAppState state : {E_APPSTATE_NORMAL, E_APPSTATE_MOVIEPLAY, E_APPSTATE_NEXTMOVIEPLAY}) {
        app.m_appState = state;
        app.UpdateAudio();
    }
    // The sequencer's clock counts its first tick when it starts.
    EXPECT_EQ(g_pBoxX->m_pSystemTimer->GetElapsedTime(), 2u) << "only the frame without a movie";
    EXPECT_TRUE(UIAMBIENT::Instance()->IsActive()) << "three updates";
    sound.reset();
    app.m_appState = E_APPSTATE_NORMAL;
    app.UpdateAudio();
    EXPECT_FALSE(UIAMBIENT::Instance()->IsActive()) << "the fourth, without a simulator sound player";
    UIAMBIENT::Shutdown();
}

// With no simulator and no lot, the weather's clock drives the shaders only
// while it forces rain and is not suspended.
TEST(VoksAppShaderClockTest, ForcedRainRunsTheShadersOnTheWeathersClock)
{
    WeatherManager* const saved = Globs::pWeatherManager;
    const float savedDt = _dt;
    _dt = 0.02f;
    WeatherManager weather;
    weather.SetShaderDT(0.5f);
    weather.SetCurrentHourMinuteForTest(18, 45);
    weather.SetCloudLevel(0x103);
    const struct {
        bool manager, forced, suspended;
        float dt;
        float step;
        int32_t hour, minute, weather;
    } cases[] = {
        {false, false, false, 0.0f, 0.02f, 0, 0, 0},  // no weather: the frame's time
        {true, false, false, 0.1f, 0.1f, 0, 0, 0},    // no forced rain: the step given
        {true, true, false, 0.1f, 0.5f, 18, 45, 3},   // the weather's step, hour and low byte
        {true, true, true, 0.1f, 0.1f, 0, 0, 0},      // suspended weather is not followed
    };
    for (const auto& c : cases) {
        Globs::pWeatherManager = c.manager ? &weather : nullptr;
        weather.SetForceRain(c.forced);
        c.suspended ? weather.Suspend() : weather.Resume(GameTime(0));
        const EVoksApp::ShaderClock clock = EVoksApp::GetShaderClock(c.dt);
        SCOPED_TRACE(testing::Message() << c.manager << c.forced << c.suspended);
        EXPECT_EQ(clock.engineTime, c.step);
        EXPECT_EQ(clock.resourceTime, c.step);
        EXPECT_EQ(clock.hour, c.hour);
        EXPECT_EQ(clock.minute, c.minute);
        EXPECT_EQ(clock.weather, c.weather);
    }
    Globs::pWeatherManager = saved;
    _dt = savedDt;
}

}  // namespace
