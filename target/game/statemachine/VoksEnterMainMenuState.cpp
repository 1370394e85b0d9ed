// State 8 of the game flow: the load stages on the way into the main menu.
#include "target/game/statemachine/VoksBootStates.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/ngc/EVibrate.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/ResourceLoader.h"
#include "target/game/hub/BG.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/objectdata/Globs.h"

#include <cstdio>

namespace {

constexpr const char* kEnterMainMenuTiming = "TheVoksEnterMainMenuState::Update()";
// The stages' expected seconds, kept for diagnosis only.
constexpr float kEnterMainMenuStageTimes[TheVoksEnterMainMenuState::kNumStages] = {0.1f,  1.0f, 5.0f, 0.1f,
                                                                                   10.0f, 5.0f, 0.1f};

// A dataset the manager does not know never loads: waiting for it would
// hold the flow for ever, so it counts as there.
bool DatasetReady(uint32_t id)
{
    return !_datasetman.IsValid(id) || _datasetman.IsLoaded(id);
}

}  // namespace

// Drops unreferenced resources first, then asks for the menu's dataset in the background, so that
// it can load while the earlier stages run; stage 5 of RunStage collects it.
void TheVoksEnterMainMenuState::Startup()
{
    if (_pResLoader) _pResLoader->FreeUnreferencedResources();
    const char* const name = GetULMGlobals()->Cheats.m_bUseAlternateMainMenu ? "mainmenualt" : "mainmenu";
    std::snprintf(m_szMainMenuDatasetName, sizeof m_szMainMenuDatasetName, "%s", name);
    m_nMainMenuDatasetID = EResourceManager::CalcId(m_szMainMenuDatasetName);
    // An unknown name leaves the id at 0, which stage 5 takes to mean there is nothing to wait for
    // or release.
    if (_datasetman.IsValid(m_nMainMenuDatasetID))
        _datasetman.AddRefAsyncIfNotLoaded(m_szMainMenuDatasetName);
    else
        m_nMainMenuDatasetID = 0;
}

void TheVoksEnterMainMenuState::Reset()
{
    EGlobal* const hub = GetULMGlobals();
    if (hub->m_pVibrate) hub->m_pVibrate->StopAllVibration();
    SetStage(0);
    GameData* const gd = GetGameData();
    gd->StageInitTiming(kEnterMainMenuStageTimes, kNumStages);
    GameData::SetAuthorMode(false);
    // PreGameState and PreGameSetupState tell a new game from a loaded one by this flag, so a
    // value left from an earlier game would send the next one down the wrong path.
    gd->m_bLoadDefaultNeighborhood = false;
}

// Runs the current stage once. True lets Update go on to the next stage in the same frame; false
// ends the frame's work, either because the stage is still waiting or because its successor starts
// a frame later. Stage 6 alone sets done.
bool TheVoksEnterMainMenuState::RunStage(bool& done)
{
    EGlobal* const hub = GetULMGlobals();
    switch (GetStage()) {
        case 0:
            SetStage(1);
            return true;
        case 1:
            if (!DatasetReady(EGlobal::kGlobalsDatasetID)) {
                _datasetman.AddRefAsync(EGlobal::kGlobalsDatasetID);
                SetStage(2);
            } else if (!Globs::pObjectFolder) {
                // The dataset counts as there but the object folder is missing, so the defaults
                // must still run: stage 2 passes at once and leads to stage 3.
                SetStage(2);
            } else {
                // The world is there: the hub's defaults are not run again.
                NextStage(3);
            }
            return false;
        case 2:
            if (!DatasetReady(EGlobal::kGlobalsDatasetID)) return false;
            hub->m_bCacheDataset = false;
            SetStage(3);
            return true;
        case 3:
            // The background must be idle before another routine is posted; stage 4 then waits for
            // the defaults to finish before it applies the options' volume.
            if (BGCall_IsComplete()) {
                BGCall_SetDefaults();
                SetStage(4);
            }
            return false;
        case 4:
            if (!BGCall_IsComplete()) return false;
            if (hub->Cheats.m_audioEnableSound && Globs::pSound && hub->m_pOptionsRecon)
                Globs::pSound->SetOldFXVolume(hub->m_pOptionsRecon->m_nSFXVolume);
            if (_pGfx) _pGfx->DisplayTiming(hub->Cheats.m_debugDisplayPerformanceMetrics, EVec2(0.05f, 0.05f));
            SetStage(5);
            return false;
        case 5:
            if (m_nMainMenuDatasetID) {
                if (!_datasetman.IsLoaded(m_nMainMenuDatasetID)) return false;
                _datasetman.DelRef(m_nMainMenuDatasetID, ENABLE_CACHING);
            }
            SetStage(6);
            return true;
        case 6:
            OwnerSetNextState(9, 0.0f);
            // Stage 7 is past the last one: Update returns early there, so state 9 is requested
            // once until Reset goes back to 0.
            SetStage(7);
            done = true;
            return false;
        default:
            return false;
    }
}

void TheVoksEnterMainMenuState::Update(float)
{
    if (GetStage() >= 7) return;
    GameData* const gd = GetGameData();
    gd->StageStartFrame();
    const int32_t first = GetStage();
    bool done = false;
    // For example, a frame that starts in stage 2 with the globals loaded goes on to stage 3 at
    // once, posts the defaults if the background is idle, and stops at stage 4.
    while (RunStage(done)) {
    }
    if (gd->CopyrightIsFadedIn() && !gd->CopyrightIsFadedOut() && !gd->CopyrightIsFadeOut() &&
        gd->CopyrightUpLongEnough())
        gd->CopyrightFadeOut();
    gd->StageEndFrame(kEnterMainMenuTiming, first, GetStage());
    if (!done) return;
    // Read before it is set below, or a first pass would be labelled a restart.
    m_pTimingLabel = m_bGlobalsDatasetLoaded ? "Restart" : "Startup";
    ULMDbgTrace("Stage timing \"%s\"\n", m_pTimingLabel);
    gd->StageEnd(m_pTimingLabel, kEnterMainMenuTiming, true);
    m_bGlobalsDatasetLoaded = true;
    if (Globs::pSound) Globs::pSound->SetGameMode(snd::kFrontEnd);
}
