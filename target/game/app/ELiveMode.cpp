/*
 * Runs play on a lot from setup to teardown. Each Update first passes IsReadyForUpdate, which
 * handles quitting, initialisation and house changes and can end the frame there; after that the
 * simulator, cameras, rooms, house and tools advance in turn. Requests to leave are flags that
 * stay up across frames while the loading screen fades in. The intro camera keeps drawing switched
 * off until the family is ready, and Draw shows nothing while that switch is off or the mode is
 * uninitialised.
 */
#include "target/game/app/ELiveMode.h"

#include "common/engine/core/FrameGlobals.h"
#include "common/engine/effects/EffectsManager.h"
#include "common/engine/effects/FrameEffect.h"
#include "common/engine/effects/FrameEffectsManager.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/ngc/EVibrate.h"
#include "common/engine/resource/ERFont.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/ResourceManager.h"
#include "target/external/kel/include/kel/Kel.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/camera/CameraManager.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/GameData.h"
#include "target/game/app/KelViewer.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/hub/SequenceManager.h"
#include "target/game/animation/EPictureInPicture.h"
#include "target/game/animation/ESpriteRenderMan.h"
#include "target/game/animation/Halomark.h"
#include "target/game/animation/PersonDrawables.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/animation/VokCache.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/InteractorVisualizer.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIFloor.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/core/cSoundModeManager.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/core/cTarnSndSys.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/Path.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/XRoute.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/statemachine/StateMachine.h"
#include "target/game/statemachine/VoksStateMachine.h"
#include "target/game/weather/WeatherManager.h"

#include <algorithm>
#include <string>

// Frame time scaled by the simulator's speed, set in the middle of ELiveMode::Update. Frames that
// return before that point leave the previous value in place.
float _gamedt = 0.0f;

namespace {

using InteractorModule::InteractorManager;

// The level shaders LoadLevelGlobalData holds. Two of them are the loading
// screen's too, so only references taken here are given back.
ERShader* s_pLevelShaders[ELiveMode::kNumLevelShaders] = {};

// Does nothing when the manager or the flow machine does not exist, so a caller gets no sign that
// the state was not entered.
void CallGameFlowState(int32_t id)
{
    const StateMachineManager* const manager = StateMachineManager::GetManager();
    if (StateMachine* const flow = manager ? manager->FindMachineById(TheVoksStateMachine::kMachineId) : nullptr)
        flow->CallState(id);
}

void StopAllRumble()
{
    if (EVibrate* const rumble = GetULMGlobals()->m_pVibrate) rumble->StopAllVibration();
}

// Sets the director and the camera together, so the hub does not pair the player's camera with
// another director.
void MakeGameCameraCurrent(EVoksCam* camera)
{
    EGlobal* const hub = GetULMGlobals();
    hub->SetCameraDirector(hub->m_pCameraDirector);
    hub->SetCam(camera);
}

// The intro hold is over: the director lets go and the lot and the
// interface show again.
void ShowLotAfterIntro()
{
    EGlobal* const hub = GetULMGlobals();
    hub->m_dovIntroCamType = 0;
    if (CameraDirector* const director = hub->m_pCameraDirector) {
        director->Reset();
        director->LetterBox(false);
    }
    if (EVoksCam* const camera = GameData::GetPlayerCamera()) camera->Reset();
    EGlobal::SetUIUpdateEnable(true);
    EGlobal::SetUIDrawEnable(true);
}

// All the conditions must hold in the same frame. A missing simulator does not hold the intro
// back, only a stalled one does.
bool FamilyReadyForIntro()
{
    const EGlobal* const hub = GetULMGlobals();
    const ObjectModule* const module = GetObjectModule();
    const cSimulator* const sim = GetSimulator();
    const cXPerson* const selected = EGlobal::GetSelectedPerson();
    return module && module->IsFamilyMemberAwakeAndVisible() && hub->_pCurCameraDirector && hub->_pCurCam &&
           selected && selected->GetEVokPerson() && !(sim && sim->IsStalled());
}

// A person without a drawable counts as standing at the origin, which keeps the intro waiting. One
// non-zero coordinate in the matrix's translation row is enough to count as placed.
bool StandsAtOrigin(const cXPerson* person)
{
    const EVok* const drawable = person ? person->GetEVokPerson() : nullptr;
    if (!drawable) return true;
    const EMat4& m = drawable->GetDrawMatrix();
    return m[3][0] == 0.0f && m[3][1] == 0.0f && m[3][2] == 0.0f;
}

}  // namespace

ELiveMode::ELiveMode() : EGameState(kId)
{
    GetGameData()->m_pLiveMode = this;
}

ELiveMode::~ELiveMode()
{
    Release2PlayerDivShader();
    GameData* const gd = GetGameData();
    // Cleared only while it still points here, so destroying an old mode does not unregister a
    // newer one.
    if (gd->m_pLiveMode == this) gd->m_pLiveMode = nullptr;
}

void ELiveMode::Release2PlayerDivShader()
{
    // Init, Reset and the destructor all come through here. Clearing the pointer after the release
    // keeps the reference from being given back twice.
    if (!m_p2PlayerDivShad) return;
    m_p2PlayerDivShad->DelRef();
    m_p2PlayerDivShad = nullptr;
}

void ELiveMode::Init(int32_t)
{
    GameData* const gd = GetGameData();
    gd->m_bUpdateWalls = false;
    if (ObjectFolder* const folder = GetObjectFolder()) folder->FreeUnusedData();
    m_bStoryModeIntroScreenUp = false;
    // Gives back the reference of an earlier Init first, so repeated calls still hold just one.
    Release2PlayerDivShader();
    m_p2PlayerDivShad = _shaderman.AddRef(k2PlayerDivShaderID);
    gd->m_bCenterOnSelected = false;
    gd->m_iCenterOnSelectedDelayFrames = 0;
}

// Tears the mode down in the order sound, level data, interaction, world. Most managers are tested
// before use, so this also works when some of them are already gone.
void ELiveMode::Reset(int32_t)
{
    if (cSoundModeManager* const modes = cSoundModeManager::GetInstance()) {
        modes->FadeOutMusic(kSoundFadeTime);
        modes->FadeOutSFX(kSoundFadeTime);
    }
    if (cSoundPlayer* const sounds = GetSoundPlayer()) sounds->SetGameMode(kLeavingSoundMode);
    UnloadLevelGlobalData();
    StopAllRumble();
    Release2PlayerDivShader();
    Halomark::ShutdownAll();
    InteractorModule::ShutdownInteractorModule();
    EGlobal* const hub = GetULMGlobals();
    hub->_pCurCam = nullptr;
    if (WeatherManager* const weather = GetWeatherManager()) weather->Suspend();
    hub->ClearCurHouse();
    // With these two flags Draw returns at once, and the next Update that gets past the quit check
    // asks for initialisation again.
    m_bInitialized = false;
    m_bDontDraw = true;
    if (ObjectModule* const module = GetObjectModule()) module->ClearKillQueue();
    ObjectFolder* const folder = GetObjectFolder();
    if (folder) folder->FreeUnusedData();
    cXPerson::CleanupMotiveStatics();
    if (Effects::EffectsManager* const effects = Effects::EffectsManager::GetSingleton()) effects->DeleteAll();
    if (folder) folder->ClearAllCaches();
    if (RoomManager* const rooms = GetRoomManager()) rooms->ResetRoomManager();
}

void ELiveMode::CallLiveModeInit()
{
    CallGameFlowState(kLiveModeInitState);
}

void ELiveMode::ChangeHouse()
{
    CallGameFlowState(kChangeHouseState);
}

// Only starts the departure: it raises the flag and brings up the loading screen. Clearing the
// transfer flag matters, because IsReadyForUpdate uses it to choose between QuitToMainMenu and
// ChangeHouse.
void ELiveMode::GotoStartMode()
{
    EGlobal* const hub = GetULMGlobals();
    hub->m_bStoryModeTransferHouses = false;
    m_bGoingToNeighborhoodMode = true;
    LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode_to_main);
    StopAllRumble();
    hub->SetListenFlag(false);
}

void ELiveMode::QuitToMainMenu()
{
    GameData* const gd = GetGameData();
    EGlobal* const hub = GetULMGlobals();
    gd->m_bInGamePlay = false;
    if (hub->_pKelViewer) hub->_pKelViewer->SetUseButtonFilters(false);
    // Lowered here so that IsReadyForUpdate does not quit a second time on a later frame.
    m_bGoingToNeighborhoodMode = false;
    Halomark::ShutdownAll();
    if (ObjectModule* const module = GetObjectModule()) module->KillAllObjects();
    InteractorModule::ShutdownInteractorModule();
    if (House* const house = GetHouse()) house->SetFamilyToNull();
    // The cache survives when the hub is told to keep the current neighborhood loaded.
    if (Neighborhood* const hood = GetNeighborhood(); hood && !hub->m_bKeepCurrentNGHLoaded)
        hood->GetVokCache().ClearVokCache();
    if (cSoundPlayer* const sounds = GetSoundPlayer()) sounds->QuietAll();
    gd->m_bQuitGamePlay = true;
    if (EGameStateMan* const modes = GetStateMan()) modes->KillState();
    if (cSimulator* const sim = GetSimulator()) {
        sim->SetMode(cSimulator::kNotRunning);
        sim->Pause();
    }
}

// Starts the intro hold. The state is set even without a director, so UpdateIntroCamera still runs
// and finishes the sequence; only the locking and the blanked drawing are skipped.
void ELiveMode::TriggerIntroCamera(CameraDirector* director)
{
    m_introCameraState = INTROCAMERA_TRIGGERED;
    if (!director) return;
    director->SetLockState();
    director->Disable();
    SetDontDraw(true);
    director->SetIsIntroPlaying(true);
}

// Decides whether the rest of the frame's update may run. The checks go from most to least urgent:
// quitting to the menu, initialisation, centring the camera, leaving the lot, then the story
// screen.
bool ELiveMode::IsReadyForUpdate()
{
    GameData* const gd = GetGameData();
    EGlobal* const hub = GetULMGlobals();
    // Quitting takes several frames. The first starts the loading screen, later ones wait until it
    // has faded in, and only then is the game torn down. The flag stays up until that moment,
    // which brings each frame back to this branch and blocks normal updates.
    if (gd->m_bMUQuitBackToMainMenu) {
        if (!LoadingScreenStateMachine::LoadInProgress()) {
            GotoStartMode();
        } else if (LoadingScreenStateMachine::IsFadedIn()) {
            QuitToMainMenu();
            gd->m_bQuittingToMainMenu = true;
            gd->m_bMUQuitBackToMainMenu = false;
        }
        return false;
    }
    // Asked for on each frame until the flag is set; nothing below runs before that.
    if (!m_bInitialized) {
        CallLiveModeInit();
        return false;
    }
    gd->m_bInGamePlay = true;
    if (gd->m_bCenterOnSelected) {
        // Counts down once per frame that gets this far. A delay of 3 centres the camera on the
        // third such frame, and a delay of 0 or 1 on the first. The walls are refreshed on each
        // frame of the wait.
        if (--gd->m_iCenterOnSelectedDelayFrames <= 0) {
            gd->m_bCenterOnSelected = false;
            if (EVoksCam* const camera = GameData::GetPlayerCamera()) camera->CenterOnSelectedVok();
        }
        gd->m_bUpdateWalls = true;
    }
    // Without a house transfer this ends the session and the frame. With one, the house change is
    // requested and the checks continue, so the frame can still be updated.
    if (m_bGoingToNeighborhoodMode) {
        if (!hub->m_bStoryModeTransferHouses) {
            QuitToMainMenu();
            return false;
        }
        ChangeHouse();
    }
    if (m_bStoryModeIntroScreenUp) {
        m_bStoryModeIntroScreenUp = false;
        if (cSimulator* const sim = GetSimulator()) sim->Resume();
        return false;
    }
    return true;
}

// Advances one frame. The simulator goes first, so the director, rooms, house and drawables work
// from its results, and leaving requests are handled after them.
void ELiveMode::Update()
{
    if (!IsReadyForUpdate()) return;
    EGlobal* const hub = GetULMGlobals();
    const GameData* const gd = GetGameData();
    EVoksCam* const camera = GameData::GetPlayerCamera();
    cSimulator* const sim = GetSimulator();

    // During setup the hub keeps whatever camera is current.
    if (!m_bSettingUp) MakeGameCameraCurrent(camera);
    if (camera) CameraManager::GetSingleton()->SetCamera(camera);
    if (sim) sim->Simulate();
    if (hub->m_pCameraDirector) hub->m_pCameraDirector->Update();
    if (m_introCameraState != INTROCAMERA_NONE) UpdateIntroCamera();
    if (RoomManager* const rooms = GetRoomManager()) rooms->UpdateRooms();
    if (hub->m_pSpriteMan) hub->m_pSpriteMan->Update();
    // Tested again because the flag may have gone up since the check at the top; the rest of the
    // frame is then skipped and the next one starts the quit.
    if (gd->m_bMUQuitBackToMainMenu) return;

    // Zero during setup, while paused or without a simulator. Otherwise a speed of 3 and a frame
    // of 0.02 give 0.06.
    _gamedt = m_bSettingUp || !sim || sim->IsPausedAtAll() ? 0.0f : sim->GetSpeedMultiplier() * _dt;
    if (EHouse* const house = EGlobal::GetHouse()) {
        // Selected again so that the house updates under the player's camera, whatever the steps
        // above made current.
        if (!m_bSettingUp && camera) MakeGameCameraCurrent(camera);
        house->Update();
    }
    UpdatePersonDrawables(GetObjectModule());
    SequenceManager::GetSingleton()->UpdateSequenceManager(_dt);
    if (hub->m_pPiP) hub->m_pPiP->Update();
    if (sim) sim->RestoreTrueDt();
    if (hub->m_pVibrate) hub->m_pVibrate->UpdateVibration();
    ApplyFreeWill();
    HandleLeavingRequests();

    if (EGlobal::GetHouse() && !m_bSettingUp) {
        // The tools run on plain frame time, not scaled by the simulator's speed as _gamedt is.
        // They stop while paused but keep running when there is no simulator.
        const float toolsTime = sim && sim->IsPausedAtAll() ? 0.0f : _dt;
        InteractorManager::GetSingleton()->Update(toolsTime);
        CameraManager* const cameras = CameraManager::GetSingleton();
        cameras->Update();
        const EVoksCam* const moved = cameras->GetCamera();
        // The sound player is told only when the camera has moved.
        if (moved && moved->GetbMoved()) {
            if (cSoundPlayer* const sounds = GetSoundPlayer()) sounds->NotifyViewChange();
        }
    }
}

// Copies the free will setting into the two person switches on each full update, so a change takes
// effect without a reload.
void ELiveMode::ApplyFreeWill()
{
    const cSimulator* const sim = GetSimulator();
    if (!sim) return;
    const int32_t value = sim->GetGlobal(kFreeWillGlobal);
    // A value of -1 leaves the choice to the options record, where the two switches can differ.
    // Any other value sets both alike: 5 is clamped to 1 and turns them on, -3 is clamped to 0 and
    // turns them off.
    if (value == -1) {
        // Without an options record the switches stay as they are.
        if (const OptionsRecon* const options = GetULMGlobals()->m_pOptionsRecon) {
            cXObject::SetFreeWill(options->m_bFreeWill);
            cXObject::SetFreeWillClassic(options->m_bFreeWillClassic);
        }
        return;
    }
    const bool on = std::clamp(value, 0, 1) == 1;
    cXObject::SetFreeWill(on);
    cXObject::SetFreeWillClassic(on);
}

// Turns the hub's request flags into action. Both the neighborhood and the transport request save
// first, while the house is still loaded.
void ELiveMode::HandleLeavingRequests()
{
    EGlobal* const hub = GetULMGlobals();
    if (hub->m_bGotoNeighborhoodMode || hub->m_bGotoTransportMode) {
        if (Neighborhood* const hood = GetNeighborhood()) {
            // The house is written before the neighborhood that it belongs to, both to the same
            // resource file.
            hood->SaveHouse(GetNghResFile());
            hood->Save(GetNghResFile(), GetSaveFileVersion());
        }
        if (const EHouse* const house = EGlobal::GetHouse()) hub->m_NeighborhoodHouseNum = house->GetLotNum();
        // If both requests are up, the neighborhood one is served and the transport flag stays up.
        if (hub->m_bGotoNeighborhoodMode) {
            hub->m_bGotoNeighborhoodMode = false;
            m_bGoingToNeighborhoodMode = true;
            LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode_to_lot);
            StopAllRumble();
        } else {
            if (cSimulator* const sim = GetSimulator()) {
                sim->SetMode(cSimulator::kNotRunning);
                sim->Pause();
            }
            hub->m_bGotoNeighborhoodMode = false;
            hub->m_bGotoTransportMode = false;
        }
    }
    if (hub->m_bGotoStartMode) {
        // The request stays up until the loading screen has faded in. GotoStartMode is called only
        // while no load is running, so the screen is not started over on each frame.
        if (!LoadingScreenStateMachine::LoadInProgress()) {
            GotoStartMode();
        } else if (LoadingScreenStateMachine::IsFadedIn()) {
            hub->m_bGotoStartMode = false;
        }
    }
}

// Ends the hold in one go, without the extra frame that the normal path takes, and tells the
// loading screen to finish.
void ELiveMode::EndIntroHold()
{
    m_introCameraState = INTROCAMERA_NONE;
    m_waitTimer = 0.0f;
    ShowLotAfterIntro();
    SetDontDraw(false);
    LoadingScreenStateMachine::LoadFinishing();
}

// Moves the intro from triggered to into-game to none, at most one state per call. Loads that are
// not transitions, and the two skip settings, end the hold at once.
void ELiveMode::UpdateIntroCamera()
{
    EGlobal* const hub = GetULMGlobals();
    if (!hub->IsTransitionLoad() || hub->Cheats.m_configSkipLotIntro ||
        hub->m_bAutotestTurnOffTheDamnIntroCamBecauseItsFIngBROKEN) {
        EndIntroHold();
        return;
    }
    switch (m_introCameraState) {
        case INTROCAMERA_TRIGGERED:
            if (!FamilyReadyForIntro()) return;
            // The timer runs only on frames when the family is ready. From 0.1 with frames of 0.03
            // it passes below zero on the fourth. The person must also have left the origin, or
            // the lot would appear before the selected person is in place.
            m_waitTimer -= _dtlim15;
            if (m_waitTimer < 0.0f && !StandsAtOrigin(EGlobal::GetSelectedPerson())) {
                m_introCameraState = INTROCAMERA_INTOGAME;
                ShowLotAfterIntro();
                SetDontDraw(false);
            }
            return;
        case INTROCAMERA_INTOGAME:
            // Reached one update after drawing was switched back on; this undoes the Disable made
            // by TriggerIntroCamera.
            if (hub->m_pCameraDirector) hub->m_pCameraDirector->Enable();
            m_introCameraState = INTROCAMERA_NONE;
            hub->m_dovIntroCamType = 0;
            return;
        default:
            m_introCameraState = INTROCAMERA_NONE;
            hub->m_dovIntroCamType = 0;
            return;
    }
}

// The scene is drawn first in every case that gets past the test. The story prompt then goes on
// top, while a departure only flushes the graphics and leaves the background colour as it was.
void ELiveMode::Draw(ERC* rc)
{
    if (m_bDontDraw || !m_bInitialized) return;
    DrawMain(rc);
    if (m_bStoryModeIntroScreenUp) {
        DrawStoryPrompt(rc);
        return;
    }
    if (m_bGoingToNeighborhoodMode) {
        if (_pGfx) _pGfx->Flush();
        return;
    }
    EHouse* const house = EGlobal::GetHouse();
    if (ERLevel* const level = house ? house->GetRLevel() : nullptr) {
        EVec3 ambient(0.0f);
        EDirLight sun;
        level->GetSunLight(ambient, sun);
        // Nine parts ambient light to one part sun: an ambient of 0.5 and a sun of 1.0 give 0.55
        // in that channel.
        EGlobal::SetBackgroundColor(0.9f * ambient.x + 0.1f * sun.vColor.x, 0.9f * ambient.y + 0.1f * sun.vColor.y,
                                    0.9f * ambient.z + 0.1f * sun.vColor.z);
    }
}

void ELiveMode::DrawStoryPrompt(ERC* rc)
{
    // The text flips between shown and hidden each time more than a second has built up. The timer
    // also runs while the text is hidden, otherwise it would not come back.
    m_promptTimer += _dt;
    if (m_promptTimer > 1.0f) {
        m_promptTimer = 0.0f;
        m_bPromptVisible = !m_bPromptVisible;
    }
    ERFont* const font = GetULMGlobals()->m_pFont;
    if (!m_bPromptVisible || !font || !rc || !_pGfx) return;
    const BString2 text = EGlobal::GetLiveModeMenuUIString("start_storymode_house");
    std::u16string line(text.size(), u'\0');
    for (uint32_t i = 0; i < text.size(); ++i) line[i] = text[i];
    font->Select(rc);
    font->SetSize(18.0f, 1.0f, true);
    const EVec2 size = font->GetStringSize(line.c_str());
    // Centres the line on 0.55 of the screen width: text 0.3 wide starts at 0.4.
    const float x = 0.55f - size.x / 2.0f;
    // The size of one pixel as a fraction of the screen, 1/640 on a screen 640 wide. The lower
    // bound of 1 avoids a division by zero.
    const float pixelX = 1.0f / float(std::max(_pGfx->GetActualScreenXSize(), 1));
    const float pixelY = 1.0f / float(std::max(_pGfx->GetActualScreenYSize(), 1));
    // The black copy, one pixel right and down, must be drawn first so that the white text covers
    // it and leaves a shadow.
    font->SetColor(EVec4(0.0f, 0.0f, 0.0f, 1.0f));
    font->Draw(rc, line.c_str(), EVec2(x + pixelX, 0.8f + pixelY));
    font->SetColor(EVec4(1.0f, 1.0f, 1.0f, 1.0f));
    font->Draw(rc, line.c_str(), EVec2(x, 0.8f));
}

void ELiveMode::DrawMain(ERC* rc)
{
    EGlobal* const hub = GetULMGlobals();
    // A null camera during setup skips the whole scene; only the window selection at the end is
    // left.
    EVoksCam* const camera = m_bSettingUp ? nullptr : GameData::GetPlayerCamera();
    if (camera) {
        MakeGameCameraCurrent(camera);
        E3DWindow* const window = camera->GetWin();
        if (_pGfx) {
            // The field of view is scaled by height over width: on a 640 by 480 screen a value of
            // 60 becomes 45. The projection is set anew on each draw, so changes to the camera or
            // the screen size are picked up.
            const float ratio = float(_pGfx->GetActualScreenYSize()) / float(std::max(_pGfx->GetActualScreenXSize(), 1));
            window->SetProjection(camera->GetFov() * ratio, _pGfx->GetScreenAspect(), camera->GetNearPlane(),
                                  camera->GetFarPlane());
        }
        window->SetFrustumType(1);
        window->SetViewport(TRect<float>(0.0f, 0.0f, 1.0f, 1.0f));
        window->Select(rc);
        hub->m_renderPass = 0;
        if (rc) rc->ModelMatrixId();
        ESpriteRenderMan* const sprites = hub->m_pSpriteMan;
        if (EHouse* const house = EGlobal::GetHouse()) {
            InteractorModule::InteractorVisualizer::SetupDrawCallback(house, 0);
            // With a house, the sprites enter the order table before the house is drawn. Without
            // one they are drawn directly.
            if (sprites) sprites->DrawIntoOrderTable();
            house->Draw(rc);
            if (hub->m_pPiP) hub->m_pPiP->Draw(rc);
            if (rc) rc->ModelMatrixId();
        } else if (sprites) {
            sprites->DrawDirectly(rc);
        }
        CameraDirector* const director = hub->_pCurCameraDirector;
        if (director) director->Draw(rc);
        if (const EVoksCam* const current = hub->GetCam()) current->DrawCameraInfo(rc);
        // Bloom and motion blur belong to the current director and run after the scene and the
        // director's own drawing.
        if (const FrameEffectsManager* const effects = director ? director->GetFrameEffectsManager() : nullptr) {
            if (FrameEffect* const bloom = effects->BloomObject()) bloom->Update(_dt, rc);
            if (FrameEffect* const blur = effects->MotionBlurObject()) blur->Update(_dt, rc);
        }
    }
    // Selects the window of the hub's current camera last, since the drawing above may have left
    // another one selected.
    if (EVoksCam* const current = hub->GetCam()) current->GetWin()->Select(rc);
}

void ELiveMode::LoadLevelGlobalData()
{
    KelPartialGarbageCollection();
    cTarnSndSys::FreeUnusedSounds();
    for (int32_t i = 0; i < kNumLevelShaders; ++i)
        if (!s_pLevelShaders[i]) s_pLevelShaders[i] = _shaderman.AddRef(kLevelShaderIDs[i]);
    EIFloor::LoadCeilingShader();
    SAnimator2::InitStaticAnimationElements();
}

// Gives back what LoadLevelGlobalData took, along with the path, route and collision data built up
// during play.
void ELiveMode::UnloadLevelGlobalData()
{
    for (ERShader*& shader : s_pLevelShaders) {
        if (shader) _shaderman.DelRef(shader, ENABLE_CACHING);
        // An emptied slot lets the next load take a fresh reference and makes a repeated unload
        // harmless to the counts.
        shader = nullptr;
    }
    cTarnSndSys::FreeUnusedSounds();
    Path::DeallocateAllPathData();
    XRoute::DeallocateAllPathData();
    cXPerson::DeleteCollisionGrid();
    EIFloor::UnloadCeilingShader();
    SAnimator2::DeallocateStaticAnimationElements();
    // Runs after the releases above, whereas loading collects before it takes anything.
    KelPartialGarbageCollection();
    if (cFixedWorld* const world = GetFixedWorld()) {
        // The world's arrays are dropped first, then its size goes back to 8 by 8, so the old
        // lot's dimensions do not linger.
        world->DeleteArrays();
        world->SetSize(8, 8, false);
    }
}
