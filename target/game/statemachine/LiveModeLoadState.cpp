/*
 * Drives a staged load frame by frame and supplies the steps its stages are built from. RunFrame
 * first looks for a quit, then calls the derived RunStage until it asks to wait for the next
 * frame. The object holds one pending dataset id and a count of failed house loads; ResetStages
 * clears both and must run before the first RunFrame. StartDataset or StartLotPreloads sets the
 * id, DatasetResident polls it, and ReleaseDataset or DatasetFinishAddRefAsync gives it up.
 */
#include "target/game/statemachine/LiveModeLoadState.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/ResourceLoader.h"
#include "target/game/hub/BG.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/ELiveMode.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/GameData.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/simulator/core/LotManager.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/core/cSoundModeManager.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/statemachine/FlowTrace.h"
#include "target/game/statemachine/MUStateMachine.h"
#include "target/game/weather/WeatherManager.h"

namespace {

constexpr const char* kGameGlobalDataset = "gameglobal";

// Lot 7 gives "lot_preobj07". Even the longest int32_t needs only 22 characters with the
// terminator, so 32 are enough.
void LotObjectsDatasetName(char (&name)[32], int32_t lot) { Snprintf(name, int(sizeof name), "lot_preobj%02d", lot); }

}  // namespace

// Used on the quit path, where the dataset may still be loading, so the reference is dropped
// asynchronously. ReleaseDataset is the counterpart for a dataset that has already arrived.
void LiveModeLoadState::DatasetFinishAddRefAsync()
{
    _datasetman.DelRefAsync(m_asyncDatasetId, ENABLE_CACHING);
    m_asyncDatasetId = 0;
}

// The id is zeroed, not released: a dataset still pending at this point would keep its reference,
// so it has to be let go beforehand.
void LiveModeLoadState::ResetStages(int32_t numStages)
{
    m_asyncDatasetId = 0;
    m_houseLoadFailures = 0;
    SetStage(0);
    GetGameData()->StageInitTiming(nullptr, numStages);
}

void LiveModeLoadState::RunFrame(int32_t numStages, const char* timingName)
{
    // A stage outside 0 to numStages - 1 means the sequence is over, and the call does nothing.
    if (GetStage() < 0 || GetStage() >= numStages) return;
    GameData* const gd = GetGameData();
    if (gd->m_bMUQuitBackToMainMenu) {
        // The quit waits for the background routine, which may still be working on the lot. The
        // stage is then put past the end before Quit, so a later call does nothing.
        if (!BackgroundIdle()) return;
        DatasetFinishAddRefAsync();
        SetStage(numStages);
        Quit();
        return;
    }
    gd->StageStartFrame();
    const int32_t first = GetStage();
    // Runs stages until one returns false or the last is passed. A stage is traced only when it
    // changed, so a stage that is still polling leaves no entry. The quit flag is read once per
    // frame, so a stage that sets it is acted on in the next frame.
    for (bool more = true; more;) {
        const int32_t stage = GetStage();
        more = RunStage() && GetStage() < numStages;
        if (GetStage() != stage) FlowTrace::StageDone(timingName, stage);
    }
    gd->StageEndFrame(timingName, first, GetStage());
}

int32_t LiveModeLoadState::Lot() { return GetULMGlobals()->m_StoryModeMoveIntoHouseNum; }

bool LiveModeLoadState::BackgroundIdle() { return BGCall_IsComplete(); }

bool LiveModeLoadState::LoaderIdle() { return !_pResLoader || !_pResLoader->IsBusy(); }

// A dataset the manager does not know never loads: waiting for it would hold
// the lot for ever, so it counts as resident.
bool LiveModeLoadState::DatasetResident() const
{
    return !_datasetman.IsValid(m_asyncDatasetId) || _datasetman.GetRef(m_asyncDatasetId) != nullptr;
}

// Overwrites the pending id without releasing the old one, so the previous dataset must be let go
// first.
void LiveModeLoadState::StartDataset(uint32_t id)
{
    m_asyncDatasetId = id;
    _datasetman.AddRefAsync(id);
}

void LiveModeLoadState::ReleaseDataset()
{
    _datasetman.DelRef(m_asyncDatasetId, DISABLE_CACHING);
    m_asyncDatasetId = 0;
}

void LiveModeLoadState::BeginSettingUp()
{
    SuspendWeather();
    if (ELiveMode* const live = GetGameData()->m_pLiveMode) live->m_bSettingUp = true;
    if (Globs::pSound) Globs::pSound->SetGameMode(snd::kLoad);
}

// The module is initialised while the dataset is still referenced; only then is the reference
// dropped.
bool LiveModeLoadState::StartToolsWhenResident()
{
    if (!DatasetResident()) return false;
    InteractorModule::InitializeInteractorModule();
    ReleaseDataset();
    return true;
}

// Three loads are started, but only the house's own dataset is tracked in m_asyncDatasetId and
// polled by DatasetResident. The other two are released by name later.
void LiveModeLoadState::StartLotPreloads()
{
    if (_pResLoader) _pResLoader->FreeUnreferencedResources();
    char objects[32];
    LotObjectsDatasetName(objects, Lot());
    _datasetman.AddRefAsync(objects);
    _datasetman.AddRefAsync(kGameGlobalDataset);
    m_asyncDatasetId = LoadHousePreloadDataset(Lot(), "");
}

// The lot's objects gain their own references before the datasets are dropped, so they stay held
// across the change. The dataset name is built again from Lot(), which must not change between the
// two calls.
void LiveModeLoadState::ReleaseLotPreloads()
{
    if (const Neighborhood* const hood = GetNeighborhood()) hood->AddRefObjectsInLot(Lot());
    char objects[32];
    LotObjectsDatasetName(objects, Lot());
    ReleaseDataset();
    _datasetman.DelRef(kGameGlobalDataset, ENABLE_CACHING);
    _datasetman.DelRefAsync(objects, ENABLE_CACHING);
}

// The first request comes from the stage before. With a limit of 3, the first and second failures
// each ask again and the third sets the quit flag, which makes three loads in all. Results other
// than success, failure or quit just mean polling again next frame.
bool LiveModeLoadState::HouseLoaded()
{
    const eMUResult result = MUStateMachine::MUPollForResult(eMURequest_loadHouse);
    if (result == eMUResult_Success) return true;
    if (result != eMUResult_Failed && result != eMUResult_Quit) return false;
    // Asking for ever would hold the game behind the loading screen.
    if (++m_houseLoadFailures >= kMaxHouseLoadAttempts) {
        ULMDbgTrace("Lot %d: the house could not be loaded after %d attempts; back to the main menu\n", int(Lot()),
                    int(m_houseLoadFailures));
        GetGameData()->m_bMUQuitBackToMainMenu = true;
        return false;
    }
    MUStateMachine::MURequest(eMURequest_loadHouse);
    return false;
}

void LiveModeLoadState::FadeOutSound()
{
    if (cSoundModeManager* const modes = cSoundModeManager::GetInstance()) {
        modes->FadeOutMusic(32);
        modes->FadeOutSFX(32);
    }
    if (Globs::pSound) Globs::pSound->SetGameMode(snd::kLoad);
}

void LiveModeLoadState::SuspendWeather()
{
    if (Globs::pWeatherManager) Globs::pWeatherManager->Suspend();
}

// Without a simulator there is no game time to resume from, and the weather stays suspended.
void LiveModeLoadState::ResumeWeather()
{
    const cSimulator* const sim = GetSimulator();
    if (Globs::pWeatherManager && sim) Globs::pWeatherManager->Resume(sim->GetCurrentGameTime());
}

void LiveModeLoadState::ClearObjectCaches()
{
    if (Globs::pObjectFolder) Globs::pObjectFolder->ClearAllCaches();
    if (RoomManager* const rooms = GetRoomManager()) rooms->ResetRoomManager();
}

void LiveModeLoadState::EnterLotData()
{
    ELiveMode::LoadLevelGlobalData();
    // Deleted rather than forgotten: a house left over would be lost.
    GetULMGlobals()->ClearCurHouse();
    if (NghResFile* const image = GetNghResFile()) image->SetCurrentHouse(uint32_t(Lot()));
    LotManager::Instance()->LotEntered(int16_t(Lot()));
}

// Returns 0 when there is no primary neighbour, so callers need no null check.
int32_t LiveModeLoadState::PrimaryNeighborId()
{
    const Neighbor* const primary = GameData::GetPrimaryNeighbor();
    return primary ? primary->GetID() : 0;
}

// The mode is set before Resume, so the simulation does not start running in the mode of the
// previous lot.
void LiveModeLoadState::StartSimulator()
{
    cSimulator* const sim = GetSimulator();
    if (!sim) return;
    sim->SetMode(GameData::IsAuthorMode() ? cSimulator::kAuthorMode : cSimulator::kZadMode);
    sim->Resume();
    sim->SetGlobal(24, 0);
}

// Ends what BeginSettingUp began by clearing m_bSettingUp, so it belongs after the house has been
// initialised.
void LiveModeLoadState::FinishSettingUp()
{
    if (EVoksCam* const camera = GameData::GetPlayerCamera()) camera->UpdateWin();
    EGlobal::SetUIUpdateEnable(true);
    if (ELiveMode* const live = GetGameData()->m_pLiveMode) live->m_bSettingUp = false;
}
