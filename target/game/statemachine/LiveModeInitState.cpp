/*
 * Brings a lot up behind the loading screen, one numbered stage at a time. Update hands each frame
 * to RunFrame in the base class, which calls RunStage; a stage there either polls for work started
 * earlier and stays put, or does its step and moves on by one. Returning true after NextStage runs
 * the next stage in the same frame, while false ends the frame. Order matters: a background
 * routine is started only once the previous one is complete, and the pending dataset is released
 * before another is started. SelectPlayer, EnterLot and Finish hold the longer stages.
 */
#include "target/game/statemachine/LiveModeInitState.h"

#include "common/engine/core/FrameGlobals.h"
#include "common/engine/ngc/EVibrate.h"
#include "target/game/hub/BG.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/ELiveMode.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/GameData.h"
#include "target/game/probes/LiveRunTrace.h"
#include "target/game/app/KelViewer.h"
#include "target/game/animation/Halomark.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/LotManager.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/statemachine/MUStateMachine.h"
#include "target/game/ui/targets/HUDTarget.h"

#include <new>

namespace {

// Passed to RunFrame and to StageEnd alike, so the single frames and the closing entry share one
// name.
constexpr const char* kLiveModeInitTiming = "LiveModeInitState::Update()";

const char* LiveModeInitTimingLabel()
{
    switch (GameData::GetGameState()) {
        case GameData::StoryMode: return "StoryMode";
        case GameData::Continue: return "Continue";
        case GameData::FreePlay: return "FreePlay";
        default: return "Unknown";
    }
}

}  // namespace

// ResetStages comes last, so the stage is 0 whatever the base Reset did, and the count of failed
// house loads starts again with each entry.
void LiveModeInitState::Reset()
{
    FadeOutSound();
    StateMachineState::Reset();
    if (_gpKelViewer) _gpKelViewer->SetUseButtonFilters(true);
    ResetStages(kNumStages);
}

// The elapsed time is ignored: stages advance by frames and by finished work, not by seconds.
void LiveModeInitState::Update(float) { RunFrame(kNumStages, kLiveModeInitTiming); }

bool LiveModeInitState::RunStage()
{
    EGlobal* const hub = GetULMGlobals();
    GameData* const gd = GetGameData();
    cSoundPlayer* const sound = Globs::pSound;
    switch (GetStage()) {
        case 0:
            // Repeated every frame until the loading screen is up.
            BeginSettingUp();
            if (!LoadingScreenStateMachine::LoadInProgress()) return false;
            // Asked for only in the frame that leaves the stage, so repeating stage 0 adds no
            // further references.
            StartDataset(kToolsDatasetID);
            break;
        case 1:
            if (!StartToolsWhenResident()) return false;
            break;
        // Interface updates stay off from here until FinishSettingUp in stage 21, so the interface
        // does not update against a half-built lot.
        case 2:
            EGlobal::SetUIUpdateEnable(false);
            if (hub->m_pCameraDirector) hub->m_pCameraDirector->Reset();
            break;
        case 3:
            ClearObjectCaches();
            NextStage(1);
            return true;
        // Entered in the same frame as stage 3, but held until the loader has nothing in hand,
        // because StartLotPreloads begins by freeing unreferenced resources.
        case 4:
            if (!LoaderIdle()) return false;
            StartLotPreloads();
            if (sound) sound->QuietAll();
            break;
        // Sound is disabled here and comes back in stage 31. EnterLotData clears the current house
        // before the background routine of stage 6 is started.
        case 5:
            if (!DatasetResident()) return false;
            ReleaseLotPreloads();
            if (sound) {
                sound->QuietAll();
                sound->EnableSound(false);
            }
            EnterLotData();
            NextStage(1);
            return true;
        case 6:
            if (!BackgroundIdle()) return false;
            BGCall_SetCurHouse();
            break;
        case 7:
            if (!BackgroundIdle()) return false;
            // Gives back the references ReleaseLotPreloads took in stage 5. Waiting for the
            // background first keeps the lot's objects held for as long as the routine from stage
            // 6 runs.
            if (const Neighborhood* const hood = GetNeighborhood()) hood->DelRefObjectsInLot(Lot());
            break;
        // Stage 8 asks for the house and stage 9 polls for it. HouseLoaded repeats a failed
        // request itself, so the sequence does not step back to stage 8. When it gives up, the
        // stage stays at 9 and RunFrame takes the quit path in the next frame.
        case 8:
            MUStateMachine::MURequest(eMURequest_loadHouse);
            break;
        case 9:
            if (!HouseLoaded()) return false;
            break;
        case 10:
            if (!LoaderIdle()) return false;
            break;
        // Starts only after the memory unit has delivered the house (stage 9) and the loader is
        // idle (stage 10). Stage 12 then waits for the routine and stage 13 for the loader, in
        // case the routine left it work.
        case 11:
            if (!BackgroundIdle()) return false;
            BGCall_LoadHouse();
            break;
        case 12:
            if (!BackgroundIdle()) return false;
            break;
        case 13:
            if (!LoaderIdle()) return false;
            break;
        case 14:
            NextStage(1);
            return true;
        // The initial selection is set one stage before SelectPlayer runs. In author mode it is
        // the primary neighbour, or 0 when there is none.
        case 15:
            if (GameData::IsAuthorMode())
                GameData::SetInitialVokSelection(PrimaryNeighborId());
            else
                gd->SetInitialVokSelectionFromSimulator();
            break;
        case 16:
            SelectPlayer();
            break;
        // The simulator goes first because ResumeWeather reads the current game time from it.
        case 17:
            StartSimulator();
            ResumeWeather();
            NextStage(1);
            return true;
        case 18:
            if (!BackgroundIdle()) return false;
            BGCall_CurHouseInit();
            break;
        // Once the routine from stage 18 is complete, stages 19, 20 and 21 run in one frame: 19
        // and the empty 20 carry straight on, FinishSettingUp runs, and the frame ends with the
        // stage at 22.
        case 19:
            if (!BackgroundIdle()) return false;
            NextStage(1);
            return true;
        case 20:
            NextStage(1);
            return true;
        case 21:
            if (!BackgroundIdle()) return false;
            FinishSettingUp();
            break;
        case 22:
            if (!BackgroundIdle()) return false;
            break;
        // Stages 23 and 27 do no work and simply end their frame.
        case 23:
        case 27:
            break;
        case 24:
            hub->m_bGotoNeighborhoodMode = false;
            hub->m_bGotoTransportMode = false;
            break;
        case 25:
            if (!BackgroundIdle()) return false;
            BGCall_FlushResQueue();
            break;
        case 26:
            if (!BackgroundIdle()) return false;
            NextStage(1);
            return true;
        // The house is updated in two successive frames before the late dataset is asked for. A
        // missing house skips the updates but not the stages.
        case 28:
            if (hub->_pCurHouse) hub->_pCurHouse->Update();
            break;
        case 29:
            if (hub->_pCurHouse) hub->_pCurHouse->Update();
            StartDataset(kLateDatasetID);
            break;
        // EnterLot must run once. The stage moves to 31 before the wait there, so a busy
        // background repeats stage 31 and not the entry into the lot.
        case 30:
            if (!DatasetResident()) return false;
            EnterLot();
            NextStage(1);
            return true;
        case 31:
            // Without a house the sound stays off.
            if (hub->_pCurHouse) {
                if (!BackgroundIdle()) return false;
                if (sound) sound->EnableSound(true);
                BGCall_SetGameModeAndResumeSounds();
            }
            break;
        // Finish moves the stage on and returns to the caller itself, so this case must not reach
        // the NextStage below, which would advance the stage a second time.
        case 32:
            if (!BackgroundIdle()) return false;
            Finish();
            return false;
        default:
            return false;
    }
    NextStage(1);
    return false;
}

// Selects the player's person and, in author mode alone, moves that person to a usable spot. The
// search starts at tile (5, 5) on level 1, prefers empty tiles, accepts only editable ones and may
// leave the room. With nobody selected or no place found, nobody is moved.
void LiveModeInitState::SelectPlayer() const
{
    ObjectModule* const module = GetObjectModule();
    if (module) module->SelectPlayerVoks();
    if (!GameData::IsAuthorMode()) return;
    cXPerson* const person = EGlobal::GetSelectedPerson();
    if (!person) return;
    FindGoodLocationParams params;
    params.SetStartLocation(FTilePt(kAuthorStartTile, kAuthorStartTile), 1);
    params.SetPreferEmptyTiles(true);
    params.SetEditableTilesOnly(true);
    params.SetStayInRoom(false);
    FTilePt place;
    if (!person->FindGoodLocation(params, &place)) return;
    person->Place(place, params.GetLevel(), nullptr, 0);
    person->ForceLocation();
}

void LiveModeInitState::EnterLot() const
{
    EGlobal* const hub = GetULMGlobals();
    GameData* const gd = GetGameData();
    ELiveMode* const live = gd->m_pLiveMode;
    // The story start is a one-time event: the flag is cleared as it is handled, so a later lot
    // start does not repeat it. Pausing here stops the simulator that stage 17 set running.
    if (hub->m_bStoryModeStart) {
        hub->m_bStoryModeStart = false;
        if (live) live->m_bStoryModeIntroScreenUp = true;
        if (cSimulator* const sim = GetSimulator()) sim->Pause();
        if (hub->m_pVibrate) hub->m_pVibrate->StopAllVibration();
    }
    if (live) live->SetGoingToNeighborhoodMode(false);
    // Author mode plays no intro camera, so it restores drawing and the interface and ends the
    // loading screen itself. Otherwise the intro camera is triggered unless one is already
    // running, and the loading screen is not ended in this method.
    if (GameData::IsAuthorMode()) {
        if (EVoksCam* const camera = GameData::GetPlayerCamera()) camera->Reset();
        if (live) live->SetDontDraw(false);
        EGlobal::SetUIUpdateEnable(true);
        EGlobal::SetUIDrawEnable(true);
        LoadingScreenStateMachine::LoadFinishing();
        if (hub->m_pCameraDirector) hub->m_pCameraDirector->LetterBox(false);
    } else if (live && !live->IsRunningIntroCamera()) {
        live->TriggerIntroCamera(hub->m_pCameraDirector);
        if (gd->m_bLoadDefaultNeighborhood) live->m_waitTimer = 10.0f;
    }
    // Without a house the rest is skipped. The lot-to-lot transition applies only to a journey by
    // map and comes before EnterLiveMode. Both lot numbers are narrowed to int8_t, so they must
    // not exceed 127.
    House* const house = GetHouse();
    if (!house) return;
    const Neighbor* const primary = GameData::GetPrimaryNeighbor();
    const Neighborhood* const hood = GetNeighborhood();
    if (hub->m_TransitionType == Globs::kTTViaMap && primary && hood)
        LotManager::Instance()->PerformLotToLotTransition(primary->GetID(), int8_t(EGlobal::GetPreviousLot()),
                                                         int8_t(hood->GetHouseNumber()), 0);
    house->EnterLiveMode();
    InventoryItems::GiveBasicItems();
}

void LiveModeInitState::Finish()
{
    EGlobal* const hub = GetULMGlobals();
    GameData* const gd = GetGameData();
    Halomark::StartupAll();
    InteractorModule::InteractorManager::GetSingleton()->Update(_dt);
    // Made only when there is none yet. If memory runs out the pointer stays null and the next lot
    // start tries again.
    if (!gd->m_pHUDTarget) gd->m_pHUDTarget = new (std::nothrow) HUDTarget;
    ReleaseDataset();
    if (gd->m_pLiveMode) gd->m_pLiveMode->SetInitialized(true);
    TraceLiveModeInitialised();
    // Houses are numbered from 1. With three houses and lot 2, the contents of 1 and 3 are flushed
    // and those of 2 stay. A missing image ends the loop before its first pass.
    if (!hub->m_bKeepCurrentNGHLoaded) {
        NghResFile* const image = GetNghResFile();
        for (uint32_t n = 1; image && n <= NghResFile::GetNumHouses(); ++n)
            if (int32_t(n) != Lot()) image->FlushHouseContents(n);
    }
    gd->m_bUpdateWalls = true;
    // Takes the stage from 32 to 33, which equals kNumStages, so RunFrame ignores any further
    // Update until Reset puts the stage back to 0.
    NextStage(1);
    OwnerReturnFromState(0);
    if (hub->_pCurHouse) GameData::GetMemoryMeterWin()->PollMemoryLevels();
    gd->StageEnd(kLiveModeInitTiming, LiveModeInitTimingLabel(), false);
}
