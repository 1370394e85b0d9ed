// The application's part of each frame: the game flow's machines, drawing
// with the home-button menu's delayed enabling, and the reset held past
// three seconds that restarts the console.
#include "target/game/app/VoksApp.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EControllerCommands.h"
#include "common/engine/core/EEngine.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/ERenderer.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/wii/EWiiControllerManager.h"
#include "platform/os/OSPowerReset.h"
#include "target/game/app/KelViewer.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/cheats/PlayerCheats.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/level/ERLevel.h"
#include "target/game/probes/FundsProbe.h"
#include "target/game/probes/HouseholdProbe.h"
#include "target/game/probes/LotPictureProbe.h"
#include "target/game/probes/NamingProbe.h"
#include "target/game/probes/PeoplePictureProbe.h"
#include "target/game/probes/SwayPictureProbe.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/statemachine/StateMachine.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UISingletons.h"
#include "target/game/ui/targets/SaveGameTarget.h"
#include "target/game/ui/targets/TRCTarget.h"
#include "target/game/weather/WeatherManager.h"
#include "target/game/wii/BrummHomeButton.h"

namespace {

constexpr float kRebootHoldSeconds = 3.0f;
// The simulator's globals that hold the time of day.
constexpr int32_t kSimGlobalHour = 0;
constexpr int32_t kSimGlobalMinute = 5;
constexpr float kHomeButtonDelaySeconds = 2.4f;
constexpr int32_t kHomeButtonChannels = 4;

uint32_t aProfile = 0;

bool WasHomePressed()
{
    // The cast is unchecked, so _pCtrlMan must point to an EWiiControllerManager whenever it is
    // set; a null manager counts as not pressed.
    const auto* const controllers = static_cast<const EWiiControllerManager*>(_pCtrlMan);
    return controllers && controllers->WasHomeButtonPressed(true, kHomeButtonChannels);
}

}  // namespace

void ProfileHook()
{
    ++aProfile;
}

// Draws the machines first and the viewer's movies over them. Each part has its own gate: the
// machines need the frame buffer's clear flag, the movies need the pre-draw status, interface
// drawing and a viewer.
void DrawGame(ERC* rc)
{
    if (_pGfx && _pGfx->FrameBufferClearFlag()) StateMachineManager::DrawMachines(rc);
    if (!GetGameData()->m_bPreDrawStatus || !EGlobal::IsUIDrawEnabled() || !_gpKelViewer) return;
    // A cut scene's bars hide the movies while the console-requirement
    // screen waits unshown, so it can come up over a clean picture.
    const EGlobal* const hub = GetULMGlobals();
    const CameraDirector* const director = hub->m_pCameraDirector;
    const bool bars = director && director->IsInControl() && director->GetLetterBox();
    if (bars && hub->m_pTRCTarget && !hub->m_pTRCTarget->IsShowing()) return;
    _gpKelViewer->Draw(rc);
}

// Runs one frame in a set order: input and interface, game flow, sound and shader time come before
// UpdateDraw, so the picture shows this frame's state. UpdateReset follows the drawing, and the
// frame is counted last.
void EVoksApp::Update()
{
    if (m_bOkayToMapController1 && _pCtrlMan && !_pCtrlMan->GetPlayerMapped() && EGlobal::TryAutoMapPlayer() != -1 &&
        _gpKelViewer) {
        _gpKelViewer->SetUnmappedControllerRead(-1);
    }
    ProfileHook();
    UpdateCheats();
    UpdateKel();
    UpdateGame();
    UpdateAudio();
    UpdateShaders(0.0f);
    UpdateLotPictureProbe();
    UpdateSwayPictureProbe();
    UpdatePeoplePictureProbe();
    UpdateNamingProbe();
    UpdateHouseholdProbe();
    UpdateFundsProbe();
    UpdateDraw();
    UpdateReset();
    ++m_frameCount;
    // A limit of 3 sets m_done at the end of the third Update; a limit of 0 skips the test.
    if (m_frameLimit && m_frameCount >= m_frameLimit) m_done = true;
}

void EVoksApp::UpdateCheats()
{
    if (!_pCtrlMan) return;
    EController* const c = _pCtrlMan->GetController(_pCtrlMan->GetPlayerControllerIndex());
    // Captured only in a frame with a button press, from the player's own controller.
    if (c && c->GetBtnPressedMask(0xFFFFFFFF)) g_playerCheats.Capture(c);
}

void EVoksApp::UpdateKel()
{
    // Input is read before UpdateAll so the movies can act on it in the same frame; with interface
    // updates off, neither happens.
    if (!EGlobal::IsUIUpdateEnabled() || !_gpKelViewer) return;
    _gpKelViewer->NewReadController(0, false, 0, true);
    _gpKelViewer->UpdateAll();
}

// Works in two stages: first the step, then the hour, minute and weather. A simulator with a
// current house supplies the latter; failing that, forced rain does, and replaces the step as
// well. With neither, hour, minute and weather stay 0.
EVoksApp::ShaderClock EVoksApp::GetShaderClock(float dt)
{
    const float step = dt == 0.0f ? _dt : dt;
    ShaderClock clock;
    clock.engineTime = clock.resourceTime = step;
    const cSimulator* const sim = GetSimulator();
    if (sim && sim->GetMode() == cSimulator::kZadMode) {
        // A paused or stopped game stops its shaders' animation too.
        const bool still = sim->IsPausedAtAll() || sim->IsStopped();
        // A step of 0.02 s at a speed multiplier of 3 gives 0.06 s; outside kZadMode the step
        // stays 0.02 s.
        clock.engineTime = clock.resourceTime = still ? 0.0f : step * sim->GetSpeedMultiplier();
    }
    const WeatherManager* const weather = GetWeatherManager();
    if (sim && GetULMGlobals()->_pCurHouse) {
        clock.hour = sim->GetGlobal(kSimGlobalHour);
        clock.minute = sim->GetGlobal(kSimGlobalMinute);
        if (weather) clock.weather = weather->GetWeather();
    } else if (weather && !weather->IsSuspended() && weather->IsForceRain()) {
        // A staged scene's forced rain runs on the weather's own clock.
        clock.hour = GameTime::EpochHour + weather->GetCurrentHour();
        clock.minute = GameTime::EpochMinute + weather->GetCurrentMinute();
        clock.weather = weather->GetWeather();
        // Overwrites the step chosen above, so game speed and pausing have no effect here.
        clock.engineTime = clock.resourceTime = weather->GetShaderDT();
    }
    return clock;
}

void EVoksApp::UpdateShaders(float dt)
{
    const ShaderClock clock = GetShaderClock(dt);
    EShader::UpdateAll(clock.engineTime);
    ERShader::UpdateAll(clock.resourceTime, clock.hour, clock.minute, clock.weather);
}

void EVoksApp::UpdateGame()
{
    // The machines stand still while the background thread saves, so
    // nothing the save reads changes under it.
    if (!g_backgroundSaveInProgress) StateMachineManager::UpdateMachines(_dt);
    GetGameData()->CopyrightUpdate(_dt);
}

void EVoksApp::UpdateAudio()
{
    if (m_appState == E_APPSTATE_NORMAL && Globs::pSound) Globs::pSound->Update();
    UIAUDIO::Instance()->Update();
    UIAMBIENT::Instance()->Update();
}

void EVoksApp::UpdateDraw()
{
    // m_prc is set only while the picture is being drawn. Without a context the whole picture is
    // skipped, the home-button delay included.
    m_prc = _pGfx ? _pGfx->Open(RC_IMMEDIATE) : nullptr;
    if (!m_prc) return;
    if (ERLevel* const level = _pEngine ? _pEngine->GetCurrentLevel() : nullptr) {
        // The shadow texture is copied from the frame buffer, which must
        // hold one sample per pixel.
        const bool previous = _pNgcRend && _pNgcRend->ForceDisableFullSceneAA(true);
        level->DrawToShadowMap(m_prc);
        // Restores the earlier setting instead of clearing it: PostFrameUpdate calls UpdateDraw
        // with anti-aliasing already forced off, and it has to stay off for the passes below.
        if (_pNgcRend) _pNgcRend->ForceDisableFullSceneAA(previous);
    }
    const int passes = _pRend ? _pRend->GetNumberOfFullScenePasses() : 1;
    for (int i = 0; i < passes; ++i) {
        if (_pRend) _pRend->BeginFullScenePass(i);
        DrawGame(m_prc);
        StateMachineManager::DrawTopmostMachines(m_prc);
        GetGameData()->CopyrightDraw(m_prc);
        if (!s_bEnabledHBM) {
            s_hbmTime += _dt;
            // At 60 frames a second and one pass a frame this takes about 145 frames. Once the
            // flag is set, later passes update the menu instead.
            if (s_hbmTime > kHomeButtonDelaySeconds) {
                _wiiHomeButton.Enable();
                s_bEnabledHBM = true;
                ULMDbgTrace("app: home button menu allowed after %.2f s, frame %u\n", double(s_hbmTime),
                            m_frameCount + 1);
            }
        } else {
            _wiiHomeButton.UpdateDraw(WasHomePressed());
        }
        if (_pRend) _pRend->EndFullScenePass(i);
    }
    _pGfx->Close(m_prc);
    m_prc = nullptr;
}

void EVoksApp::UpdateReset()
{
    if (!_pCtrlMan) return;
    // Letting go for a single frame starts the count again: two seconds, a release and two more do
    // not restart the console.
    if (!_pCtrlMan->GetCmdDownAllCtrl(ECTRL_CMD_REBOOT_GAME, nullptr, 0)) {
        s_gRebootTimer = 0.0f;
        return;
    }
    s_gRebootTimer += _dt;
    if (s_gRebootTimer <= kRebootHoldSeconds) return;
    ULMDbgTrace("app: reset held %.1f s, restarting\n", double(s_gRebootTimer));
    // The engine's threads are stopped before Reboot is called; the OSRestart below does not
    // depend on there being an engine.
    if (_pEngine) {
        _pEngine->ShutdownThreads(false);
        _pEngine->Reboot();
    }
    OSRestart(0);
}

void EVoksApp::PostFrameUpdate()
{
    const bool pressed = WasHomePressed();
    // The menu opens over one more frame of the game, drawn without
    // anti-aliasing over a copy of the last.
    if (pressed && _pGfx) {
        if (_pNgcRend) _pNgcRend->ForceDisableFullSceneAA(true);
        // The earlier copy setting is kept so it can be put back once the extra frame is done.
        const bool copied = _pNgcRend && _pNgcRend->EnablePrevFrameCopy(true);
        _pGfx->BeginFrame();
        UpdateDraw();
        _pGfx->EndFrame();
        if (_pNgcRend) {
            _pNgcRend->EnablePrevFrameCopy(copied);
            _pNgcRend->ForceDisableFullSceneAA(false);
        }
    }
    // Called whether or not the button was pressed, with the value read at the top, so the extra
    // frame and the menu act on the same press.
    _wiiHomeButton.PostFrameUpdate(pressed);
}
