/*
 * Takes the game from one lot to another through four states: demolish the old lot behind the
 * loading screen, save, unload, then load the new lot in numbered stages. A save that fails or is
 * quit, or a load that quits, ends the machine with the main-menu result instead of the new-lot
 * one. Load stages start work and later stages wait for it, so their order matters. Drawing,
 * weather and the simulator are stopped by the early states and started again by the load stages,
 * so both sides must be changed together.
 */
#include "target/game/statemachine/LiveModeChangeHouse.h"

#include "common/engine/effects/EffectsManager.h"
#include "target/game/hub/BG.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/ELiveMode.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/EVoksDataManager.h"
#include "target/game/hub/GameData.h"
#include "target/game/app/KelViewer.h"
#include "target/game/animation/Halomark.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/LotManager.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/statemachine/MUStateMachine.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/targets/HUDTarget.h"

#include <new>

namespace {

// One label for RunFrame and for the StageEnd call in Finish, so that both name the same timing.
constexpr const char* kChangeHouseTiming = "ChangeHouseLoadHouse::Update()";
// The neighbour's person data that holds the lot he comes from.
constexpr int32_t kNeighborOriginLotData = 43;

// The cast is unchecked: it holds only for states that LiveModeChangeHouseStateMachine adds to
// itself in Startup.
LiveModeChangeHouseStateMachine* ChangeHouseMachine(const StateMachineState* state)
{
    return static_cast<LiveModeChangeHouseStateMachine*>(state->GetStateMachine());
}

void ResetChangeHouseCameraDirector()
{
    if (CameraDirector* const director = GetULMGlobals()->m_pCameraDirector) director->Reset();
}

}  // namespace

// ---------------------------------------------------------------- machine

void LiveModeChangeHouseStateMachine::Startup()
{
    // Noted now, before the demolish state kills all objects; ShowLot selects this neighbour again
    // on the new lot. With nobody selected the stored ID stays as it was.
    if (const cXPerson* const person = EGlobal::GetSelectedPerson())
        EGlobal::SetTransitioningNeighborID(person->GetNeighborID());
    StateMachine::Startup();
    AddState(new (std::nothrow) ChangeHouseDemolishHouse);
    AddState(new (std::nothrow) ChangeHouseSaveHouse);
    AddState(new (std::nothrow) ChangeHouseUnloadHouse);
    AddState(new (std::nothrow) ChangeHouseLoadHouse);
}

void LiveModeChangeHouseStateMachine::Reset()
{
    StateMachine::Reset();
    GetGameData()->m_bInGamePlay = false;
    SetNextState(kDemolishHouse, 0.0f);
    ResetChangeHouseCameraDirector();
}

void LiveModeChangeHouseStateMachine::Shutdown()
{
    // The base shuts down first, while the states still exist; only then are they deleted.
    StateMachine::Shutdown();
    DeleteAllStates();
}

// The old lot is gone by now: staying on it is not possible, and the save
// image still holds the last good save.
void LiveModeChangeHouseStateMachine::ReturnToMainMenu()
{
    GetGameData()->m_bMUQuitBackToMainMenu = true;
    OwnerReturnFromState(kReturnMainMenu);
}

// ---------------------------------------------------------------- demolish, save, unload

void ChangeHouseDemolishHouse::Reset()
{
    GetGameData()->m_bUpdateWalls = false;
    LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode_to_lot);
}

void ChangeHouseDemolishHouse::Update(float)
{
    // Nothing is torn down until the loading screen has fully faded in, so the player does not see
    // the lot come apart.
    if (!LoadingScreenStateMachine::IsFadedIn()) return;
    // Drawing and the simulator stop before the objects go, so that neither works on a lot that is
    // half gone. ShowLot allows drawing again, and load stage 23 starts the simulator.
    if (ELiveMode* const live = GetGameData()->m_pLiveMode) live->SetDontDraw(true);
    if (cSimulator* const sim = GetSimulator()) {
        sim->SetMode(cSimulator::kNotRunning);
        sim->Pause();
    }
    Halomark::ShutdownAll();
    if (ObjectModule* const module = GetObjectModule()) module->KillAllObjects();
    OwnerSetNextState(LiveModeChangeHouseStateMachine::kSaveHouse, 0.0f);
}

void ChangeHouseSaveHouse::Reset() { MUStateMachine::MURequest(eMURequest_transitionAutoSaveExisting); }

void ChangeHouseSaveHouse::Update(float)
{
    // Polls the request made in Reset. Only success leads on to the unload; any result not named
    // here means another poll at the next update.
    switch (MUStateMachine::MUPollForResult(eMURequest_transitionAutoSaveExisting)) {
        case eMUResult_Success: OwnerSetNextState(LiveModeChangeHouseStateMachine::kUnloadHouse, 0.0f); return;
        case eMUResult_Failed:
        case eMUResult_Quit: ChangeHouseMachine(this)->ReturnToMainMenu(); return;
        default: return;
    }
}

// The whole unload happens on entry, and Update merely moves on to the load state.
void ChangeHouseUnloadHouse::Reset()
{
    EGlobal* const hub = GetULMGlobals();
    LiveModeLoadState::FadeOutSound();
    StateMachineState::Reset();
    // The family is detached while the house can still be reached, before the hub's current house
    // is cleared.
    if (House* const house = GetHouse()) house->SetFamilyToNull();
    LiveModeLoadState::SuspendWeather();
    hub->ClearCurHouse();
    hub->_pCurCam = nullptr;
    // Stays set until load stage 4 has the new lot's dataset resident.
    GetGameData()->m_bInTransition = true;
    ELiveMode::UnloadLevelGlobalData();
    LiveModeLoadState::ClearObjectCaches();
    InteractorModule::ShutdownInteractorModule();
    // The general, weather and model particle systems are never made in
    // this system: there is nothing of theirs to clean.
    if (Effects::EffectsManager* const effects = Effects::EffectsManager::GetSingleton()) effects->DeleteAll();
}

void ChangeHouseUnloadHouse::Update(float) { OwnerSetNextState(LiveModeChangeHouseStateMachine::kLoadHouse, 0.0f); }

// ---------------------------------------------------------------- load

void ChangeHouseLoadHouse::Reset()
{
    StateMachineState::Reset();
    FadeOutSound();
    // Each entry starts the stages over, so nothing of an earlier house change carries on.
    ResetStages(kNumStages);
}

void ChangeHouseLoadHouse::Update(float) { RunFrame(kNumStages, kChangeHouseTiming); }

// Leaves the same way as a failed save, so the owner sees one result for both.
void ChangeHouseLoadHouse::Quit() { ChangeHouseMachine(this)->ReturnToMainMenu(); }

// Runs the current stage once. A wait that is not over returns false without advancing, so the
// same stage runs again. A stage that is done either advances itself and returns true, or breaks
// to the common end, which advances and returns false; false therefore does not mean that the
// stage stayed.
bool ChangeHouseLoadHouse::RunStage()
{
    EGlobal* const hub = GetULMGlobals();
    GameData* const gd = GetGameData();
    cSoundPlayer* const sound = Globs::pSound;
    switch (GetStage()) {
        case 0:
            BeginSettingUp();
            // Interface updates stay off until ShowLot turns them on in stage 24.
            EGlobal::SetUIUpdateEnable(false);
            StartDataset(kToolsDatasetID);
            if (gd->m_pHUDTarget) gd->m_pHUDTarget->NotifyLotEndOccured();
            StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_HUD);
            if (_gpKelViewer) _gpKelViewer->NewCallFunction("hideBlackPoly", nullptr, 0, nullptr, 0);
            break;
        case 1:
            if (!StartToolsWhenResident()) return false;
            break;
        case 2:
            ResetChangeHouseCameraDirector();
            break;
        case 3:
            if (!LoaderIdle()) return false;
            StartLotPreloads();
            break;
        case 4:
            // The preloads started in stage 3 are let go only once the dataset is resident.
            if (!DatasetResident()) return false;
            ReleaseLotPreloads();
            gd->m_bInTransition = false;
            EnterLotData();
            NextStage(1);
            return true;
        case 5:
            // Each background call waits here for the one before it, so stages 5, 10 and 16 never
            // start a job while another is running.
            if (!BackgroundIdle()) return false;
            BGCall_SetCurHouse();
            break;
        case 6:
            if (!BackgroundIdle()) return false;
            if (const Neighborhood* const hood = GetNeighborhood()) hood->DelRefObjectsInLot(Lot());
            MUStateMachine::MURequest(eMURequest_loadHouse);
            if (sound) sound->QuietAll();
            break;
        case 7:
            if (!HouseLoaded()) return false;
            if (sound) {
                sound->QuietAll();
                // Sound stays off from here until stage 22.
                sound->EnableSound(false);
            }
            if (House* const house = GetHouse()) house->SetFamilyToNull();
            break;
        // These stages have no work, but their numbers still count towards the sequence, so each
        // just steps on.
        case 8:
        case 12:
        case 14:
        case 15:
            NextStage(1);
            return true;
        case 9:
            // The data manager must report a negative progress before the load goes on: 0.0 or 0.5
            // still waits.
            if (_voksdataman.GetLoadProgress() >= 0.0f || !LoaderIdle()) return false;
            NextStage(1);
            return true;
        case 10:
            if (!BackgroundIdle()) return false;
            BGCall_LoadHouse();
            break;
        case 11:
            if (!BackgroundIdle() || !LoaderIdle()) return false;
            break;
        case 13:
            break;
        case 16:
            if (!BackgroundIdle()) return false;
            BGCall_CurHouseInit();
            break;
        case 17:
            if (!BackgroundIdle()) return false;
            FinishSettingUp();
            break;
        case 18:
            if (!BackgroundIdle()) return false;
            NextStage(1);
            return true;
        case 19:
        case 20:
            // Shared by two stages, so the house is updated twice before stage 21 puts it in live
            // mode.
            if (hub->_pCurHouse) hub->_pCurHouse->Update();
            break;
        case 21:
            if (House* const house = GetHouse()) house->EnterLiveMode();
            InventoryItems::GiveBasicItems();
            NextStage(1);
            return true;
        case 22:
            // Repeated every frame until the background is idle.
            if (sound) sound->EnableSound(true);
            if (!BackgroundIdle()) return false;
            BGCall_SetGameModeAndResumeSounds();
            StartDataset(kLateDatasetID);
            break;
        case 23:
            // Waits for both the job and the late dataset of stage 22, so the simulator does not
            // start before its data is there.
            if (!BackgroundIdle() || !DatasetResident()) return false;
            StartSimulator();
            Halomark::StartupAll();
            hub->m_bGotoNeighborhoodMode = false;
            if (Globs::pObjectFolder) Globs::pObjectFolder->FreeUnusedData();
            break;
        case 24:
            ShowLot();
            break;
        case 25:
            // Without a primary neighbour there is no transition, yet the stage still advances.
            // The target lot is the neighbourhood's house number, or Lot() if there is no
            // neighbourhood. The int8_t casts keep only values from -128 to 127.
            if (const Neighbor* const primary = GameData::GetPrimaryNeighbor()) {
                const Neighborhood* const hood = GetNeighborhood();
                LotManager::Instance()->PerformLotToLotTransition(
                    primary->GetID(), int8_t(primary->GetNeighborPersonData(kNeighborOriginLotData)),
                    int8_t(hood ? hood->GetHouseNumber() : Lot()), int8_t(EGlobal::GetTransitionID()));
            }
            break;
        case 26:
            Finish();
            // Returns at once because Finish has already advanced the stage; the common end would
            // advance it a second time.
            return false;
        default:
            return false;
    }
    NextStage(1);
    return false;
}

// Brings the new lot into view and chooses who is selected. An ID of 0 means that nobody was noted
// as moving, and the primary neighbour is taken; an ID of 12 selects neighbour 12 instead.
void ChangeHouseLoadHouse::ShowLot() const
{
    ResumeWeather();
    GameData* const gd = GetGameData();
    if (gd->m_pLiveMode) gd->m_pLiveMode->SetGoingToNeighborhoodMode(false);
    if (EVoksCam* const camera = GameData::GetPlayerCamera()) camera->Reset();
    if (gd->m_pLiveMode) gd->m_pLiveMode->SetDontDraw(false);
    EGlobal::SetUIUpdateEnable(true);
    EGlobal::SetUIDrawEnable(true);
    const int16_t moving = EGlobal::GetTransitioningNeighborID();
    if (moving == 0) {
        GameData::SetInitialVokSelection(PrimaryNeighborId());
        return;
    }
    GameData::SetInitialVokSelection(moving);
    if (ObjectModule* const module = GetObjectModule()) module->SelectPlayerVoks();
    // Cleared after use, or a later house change begun with nobody selected would pick this
    // neighbour again.
    EGlobal::SetTransitioningNeighborID(0);
}

void ChangeHouseLoadHouse::Finish()
{
    GameData* const gd = GetGameData();
    gd->m_bCenterOnSelected = true;
    gd->m_iCenterOnSelectedDelayFrames = 1;
    // A heads-up display made here gets no lot-start notice; only one that lived through the
    // change, and heard of the lot's end in stage 0, is told.
    if (!gd->m_pHUDTarget)
        gd->m_pHUDTarget = new (std::nothrow) HUDTarget;
    else
        gd->m_pHUDTarget->NotifyLotStartOccured();
    ReleaseDataset();
    if (GetULMGlobals()->_pCurHouse) GameData::GetMemoryMeterWin()->PollMemoryLevels();
    NextStage(1);
    // Hands the owner the new-lot result, so it comes after the display is ready and the dataset
    // has been released.
    ChangeHouseMachine(this)->OwnerReturnFromState(LiveModeChangeHouseStateMachine::kReturnNewLot);
    gd->StageEnd(kChangeHouseTiming, "ChangeHouse", false);
}
