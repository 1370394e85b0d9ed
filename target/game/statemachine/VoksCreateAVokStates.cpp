// States 11 and 14 of the game flow: family creation before a new game and
// person creation called from a level, over their shared base, which
// prepares the creation screen on the background thread and answers the
// screens' requests.
#include "target/game/statemachine/VoksMenuStates.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/core/HDDThread.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/Movie.h"
#include "target/game/hub/BG.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/app/KelViewer.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/animation/AdultVokAnimator.h"
#include "target/game/ui/targets/CAFTarget.h"
#include "target/game/probes/LiveRunTrace.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/statemachine/FlowTrace.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"
#include "target/game/ui/targets/UITargets.h"
#include "target/game/weather/WeatherManager.h"

#include <cstdio>

namespace {

constexpr const char* kCreateAVokTiming = "CreateAVokBaseState::Update()";
// The person data entry that keeps the archetype a person was made from.
constexpr int32_t kArchetypePersonData = 48;

// The people of the player's family as creation leaves them in the
// neighbourhood, for the flow's trace: a scripted run sees who was stored.
void TraceStoredFamily()
{
    // Costs nothing unless the trace is on. Members without a matching neighbour or selector are
    // left out of the output.
    if (!FlowTrace::IsOn()) return;
    const Neighborhood* const hood = GetNeighborhood();
    const Family* const family = hood ? hood->GetFamily(GetULMGlobals()->m_playerFamilyNumber) : nullptr;
    if (!family) return;
    for (int32_t i = 0; i < family->CountMembers(); ++i) {
        const FamilyMember* const member = family->GetIndexedMember(i);
        const Neighbor* const neighbor = member ? hood->FindNeighborByGUID(member->fGUID) : nullptr;
        const ObjSelector* const type = neighbor ? neighbor->GetSelector() : nullptr;
        if (!type) continue;
        char first[64], last[64];
        PrintableText(type->GetUserName(), first);
        PrintableText(type->GetUserLastName(), last);
        ULMDbgTrace("flow: frame %u family %d holds \"%s %s\" (neighbour %d), person data 48 = %d\n",
                    unsigned(_framecount), int(family->GetNumber()), first, last, int(neighbor->GetID()),
                    int(neighbor->GetNeighborPersonData(kArchetypePersonData)));
    }
}

uint32_t CreationDatasetID()
{
    // The longer of the two names, "createacrew", needs 12 bytes with its terminator, so 16 are
    // enough; a longer name would be cut and give another id.
    char name[16];
    CreateAVokBaseState::GetDatasetName(name, sizeof name);
    return EResourceManager::CalcId(name);
}

void DestroyCreationMemoryScreen()
{
    GameData* const gd = GetGameData();
    delete gd->m_pM2MTarget;
    gd->m_pM2MTarget = nullptr;
}

// Asks the editor to shut down unless it is on its way; true once it is.
template <class Editor>
bool EditorShutDown(Editor& editor)
{
    // Shutting down can take several frames, so callers repeat this call each frame until it
    // returns true; the test keeps Shutdown from being asked for again meanwhile.
    if (!editor.IsShuttingdown() && !editor.IsShutdown()) editor.Shutdown();
    return editor.IsShutdown();
}

// The family editor, or without one the person editor; true once it has
// shut down, or when there is neither.
bool CreationScreenShutDown()
{
    GameData* const gd = GetGameData();
    if (gd->m_pCAFTarget) return EditorShutDown(*gd->m_pCAFTarget);
    return !gd->m_pCharacterTarget || EditorShutDown(*gd->m_pCharacterTarget);
}

void DestroyCreationScreen()
{
    GameData* const gd = GetGameData();
    // Uses the same precedence as CreationScreenShutDown, the family editor first, so the editor
    // deleted is the one that was seen to be shut down. The two must be kept in step.
    if (gd->m_pCAFTarget) {
        delete gd->m_pCAFTarget;
        gd->m_pCAFTarget = nullptr;
    } else {
        delete gd->m_pCharacterTarget;
        gd->m_pCharacterTarget = nullptr;
    }
}

// The memory screen's "no": the editor goes back to where it was.
void RestoreCreationScreen()
{
    // If both editors exist, the person editor is the one restored, unlike in the shutdown
    // helpers.
    GameData* const gd = GetGameData();
    if (gd->m_pCharacterTarget)
        gd->m_pCharacterTarget->GobackAndRestore();
    else if (gd->m_pCAFTarget)
        gd->m_pCAFTarget->ResetToCAFMainMode();
}

// The quick family creation: the prepared family stored as a new game's,
// its lowest member the primary person, then the memory-card manager asked
// for, which offers the save before play; "MEM_source" 5 stores nothing.
void AcceptPreparedFamily()
{
    GameData* const gd = GetGameData();
    const EFamilyConstructData* const family = gd->m_pFamilyConstructData;
    int32_t primary = -1;
    // Counting down lets the lowest occupied slot win: with people in slots 1 and 2, primary
    // becomes 2 and then 1. Without family data or with empty slots it stays -1 and nothing is
    // stored.
    for (int32_t i = EFamilyConstructData::kNumSlots - 1; family && i >= 0; --i)
        if (family->m_vokCustomData[i].IsVokInSlot()) primary = i;
    // The order of the tests matters, because SaveCreateAFamily does the storing itself and must
    // not run for source 5 or without a primary person. The neighbourhood is written out only if
    // it succeeds.
    if (UIDB::UIDBGetInt("MEM_source") != 5 && primary >= 0 && gd->SaveCreateAFamily(true, primary)) {
        Neighborhood* const hood = GetNeighborhood();
        if (hood && GetNghResFile()) hood->Save(GetNghResFile(), GetSaveFileVersion());
    }
    // Reached even when nothing was stored, so the flow moves on to the memory screen either way.
    EGlobal::SetTransitionType(Globs::kTTNewGame);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_MEMORY_TARGET);
}

void ClearFreeplayUnlocked()
{
    if (OptionsRecon* const options = GetULMGlobals()->m_pOptionsRecon) options->m_bFreeplayUnlocked = false;
}

}  // namespace

void CreateAVokBaseState::Startup()
{
    g_hddThread.SetPriorityHigh();
    AdultMaleVokAnimator::CreateBoneTranslationTable();
    StateMachineFlow::Startup();
}

void CreateAVokBaseState::Reset()
{
    // Weather is suspended on entry, before the flow's own reset.
    if (WeatherManager* const weather = GetWeatherManager()) weather->Suspend();
    StateMachineFlow::Reset();
    m_bAccepted = false;
    m_bCanceled = false;
    // A value left over from an earlier state would otherwise be taken by the first Update as this
    // screen's answer.
    OwnerResetReturnVal();
    m_bWaitingForExit = false;
    // Sends Update through the preparation stages, from stage 0, before it answers any request.
    m_bWaitingForBG = true;
    SetStage(0);
    GetGameData()->StageInitTiming(nullptr, kNumStages);
}

void CreateAVokBaseState::GetDatasetName(char* buffer, uint32_t size)
{
    // Mode 6 is the family creation; every other mode uses the single-person dataset.
    std::snprintf(buffer, size, "%s", UIDB::UIDBGetInt("DOV_mode") == 6 ? "createacrew" : "createavok");
}

// Runs the current stage once. True lets the caller run the next stage in the same frame; false
// ends the frame's work, either because something is still loading or to spread the stages over
// frames.
bool CreateAVokBaseState::RunPreparationStage()
{
    GameData* const gd = GetGameData();
    // Worked out anew on each pass from "DOV_mode", so the mode must not change during
    // preparation: stage 1 would then wait for and release a different dataset from the one stage
    // 0 asked for.
    const uint32_t dataset = CreationDatasetID();
    // A dataset the manager does not know never loads: it is not waited for.
    const bool known = _datasetman.IsValid(dataset);
    switch (GetStage()) {
        case 0:
            ERShader::SetDefaultShaderState(1);
            if (known) {
                char name[16];
                GetDatasetName(name, sizeof name);
                _datasetman.AddRefAsyncIfNotLoaded(name);
            }
            NextStage(1);
            return false;
        case 1:
            if (known && !_datasetman.IsLoaded(dataset)) return false;
            // The load only had to happen ahead of use, so the reference is given back here with
            // caching enabled.
            if (known) _datasetman.DelRef(dataset, ENABLE_CACHING);
            NextStage(1);
            return true;
        case 2:
            // An earlier background call must have finished before the next is started. Stage 3
            // makes the same check, so the editors are not touched while their initialisation is
            // still running.
            if (!BGCall_IsComplete()) return false;
            BGCall_DOVTargetInit(false);
            NextStage(1);
            return false;
        case 3:
            if (!BGCall_IsComplete()) return false;
            // At most one branch runs, with the family editor first. With neither editor present,
            // mode 6 and quick creation, the prepared family is accepted without a screen.
            if (gd->m_pCAFTarget)
                gd->m_pCAFTarget->LoadInitialScreen();
            else if (gd->m_pCharacterTarget)
                gd->m_pCharacterTarget->GotoInitialScreen();
            else if (UIDB::UIDBGetInt("DOV_mode") == 6 && GameData::IsQuickFamilyCreation())
                AcceptPreparedFamily();
            NextStage(1);
            return true;
        case 4:
            if (NghResFile* const image = GetNghResFile()) image->FlushAllHouseContents();
            NextStage(1);
            return false;
        // These stages do no work; each one just uses up a frame.
        case 5:
        case 6:
        case 7:
            NextStage(1);
            return false;
        default:
            // Stage 8 ends the preparation. Returning false also stops the loop in Update, which
            // sees the cleared flag and closes the timing.
            m_bWaitingForBG = false;
            return false;
    }
}

void CreateAVokBaseState::Update(float seconds)
{
    StateMachineFlow::Update(seconds);
    GameData* const gd = GetGameData();
    // A value returned by a called state takes the whole frame and is cleared so it counts once. 2
    // means accepted, the same value the derived states return; others are dropped.
    const int32_t returned = OwnerGetReturnVal();
    if (returned != 0) {
        OwnerResetReturnVal();
        if (returned == 2) m_bAccepted = true;
        return;
    }
    if (m_bWaitingForBG) {
        gd->StageStartFrame();
        // Kept because the loop may run several stages in one frame, and the frame's timing is
        // reported with both the first and the last.
        const int32_t first = GetStage();
        while (RunPreparationStage()) {
        }
        gd->StageEndFrame(kCreateAVokTiming, first, GetStage());
        if (!m_bWaitingForBG) gd->StageEnd("DOVNew", kCreateAVokTiming, true);
        return;
    }
    if (m_bWaitingForExit) {
        // Requests go unanswered until the loading screen has faded in; only then does the quit
        // flag turn into the one that takes the game to the main menu.
        if (!LoadingScreenStateMachine::IsFadedIn()) return;
        m_bWaitingForExit = false;
        if (gd->m_bMUQuitBackToMainMenu) {
            gd->m_bMUQuitBackToMainMenu = false;
            gd->m_bQuittingToMainMenu = true;
        }
        return;
    }
    // The flag stays set here and is cleared by the wait above, which returns before this test, so
    // the branch runs once for each quit. Setting m_bCanceled at once lets the derived state start
    // leaving in the same frame.
    if (gd->m_bMUQuitBackToMainMenu) {
        m_bWaitingForExit = true;
        if (_gpKelViewer) _gpKelViewer->SetUseButtonFilters(false);
        GetULMGlobals()->m_bDisableSave = false;
        m_bCanceled = true;
    }
    AnswerRequest();
}

void CreateAVokBaseState::Draw(ERC*)
{
    // The creation screens draw themselves through the interface's table.
}

void CreateAVokBaseState::AnswerRequest()
{
    // Requests are polled: one that is not accepted stays pending and is looked at again next
    // frame. "MEM_result" holds the player's answer, 1 for yes and 0 for no; with other values the
    // requests that depend on it wait.
    if (!IsFlowRequestPending()) return;
    GameData* const gd = GetGameData();
    const int32_t result = UIDB::UIDBGetInt("MEM_result");
    if (GetFlowRequest() == GAMESTATE_CAF_ANIMATION) {
        if (result == 1) {
            CAFTarget* const caf = gd->m_pCAFTarget;
            if (caf) caf->PlayClosingSequence();
            // Without a family editor there is no sequence to wait for. When it is complete the
            // request is exchanged for GAMESTATE_HUD, which the switch below can handle in this
            // same call.
            if (!caf || caf->IsClosingSequenceComplete()) {
                AcceptFlowRequest();
                SetFlowRequest(GAMESTATE_HUD);
            }
        } else if (result == 0) {
            RestoreCreationScreen();
            DestroyCreationMemoryScreen();
        }
    }
    if (!IsFlowRequestPending()) return;
    switch (GetFlowRequest()) {
        case GAMESTATE_HUD:
            if (result == 1) {
                // Returning before AcceptFlowRequest keeps the request pending, so the shutdown is
                // polled every frame and the editor is deleted only when it has finished.
                if (!CreationScreenShutDown()) return;
                AcceptFlowRequest();
                DestroyCreationScreen();
                DestroyCreationMemoryScreen();
                ClearFreeplayUnlocked();
                m_bAccepted = true;
                TraceStoredFamily();
            } else if (result == 0) {
                RestoreCreationScreen();
                AcceptFlowRequest();
                DestroyCreationMemoryScreen();
            }
            break;
        case GAMESTATE_CREATEAVOK: {
            AcceptFlowRequest();
            gd->PrepCreateAFamilyData(GetULMGlobals()->m_playerFamilyNumber);
            const int32_t mode = UIDB::UIDBGetInt("DOV_mode");
            // Modes 0, 1 and 3 replace the person editor and mode 6 the family editor; the other
            // kind is left alone. In other modes only the data is prepared.
            if (mode == 0 || mode == 1 || mode == 3) {
                delete gd->m_pCharacterTarget;
                gd->m_pCharacterTarget = new DOVTargetMorvo(false);
            } else if (mode == 6) {
                delete gd->m_pCAFTarget;
                gd->m_pCAFTarget = new CAFTarget(false);
            }
            break;
        }
        case GAMESTATE_CREATEAVOK_PLAYER1_BACKOUT:
        case GAMESTATE_CREATEAVOK_PLAYER2_BACKOUT:
            OnBackOut();
            break;
        case GAMESTATE_FREEPLAY_MANAGER:
            // No answer is looked at here, unlike in the HUD case: the editor is shut down,
            // deleted, and the visit counts as cancelled.
            if (!CreationScreenShutDown()) return;
            AcceptFlowRequest();
            DestroyCreationScreen();
            DestroyCreationMemoryScreen();
            m_bCanceled = true;
            break;
        case GAMESTATE_MEMORY_TARGET:
            AcceptFlowRequest();
            // A memory screen that is already up is kept, and its "MEM_source" is not overwritten.
            if (!gd->m_pM2MTarget) {
                UIDB::UIDBSetInt("MEM_source", 2);
                gd->m_pM2MTarget = new M2MTarget;
            }
            break;
        default:
            break;
    }
}

void CreateAVokBaseState::OnBackOut()
{
    GameData* const gd = GetGameData();
    DOVTargetMorvo* const editor = gd->m_pCharacterTarget;
    // The request is left pending while the person editor is still shutting down, and also when
    // there is none.
    if (!editor || !EditorShutDown(*editor)) return;
    AcceptFlowRequest();
    delete editor;
    gd->m_pCharacterTarget = nullptr;
    DestroyCreationMemoryScreen();
    if (_movieman.IsValid(kBackOutMovieID)) {
        // Referenced and released at once with caching enabled, so no reference to the movie is
        // held here.
        if (ERMovie* const movie = _movieman.AddRef(kBackOutMovieID)) _movieman.DelRef(movie, ENABLE_CACHING);
    }
    m_bCanceled = true;
    if (Globs::pSound) Globs::pSound->SetGameMode(snd::kFrontEnd);
}

void CreateAVokBaseState::Shutdown()
{
    StateMachineFlow::Shutdown();
    // Undoes the default shader state 1 that preparation stage 0 set.
    ERShader::SetDefaultShaderState(0);
}

// ---- State 11.

void PreGameCreateAFamilyState::Reset()
{
    CreateAVokBaseState::Reset();
    GetGameData()->PrepCreateAFamilyData(GetULMGlobals()->m_playerFamilyNumber);
}

void PreGameCreateAFamilyState::Update(float seconds)
{
    CreateAVokBaseState::Update(seconds);
    // Checked after the base update, so a result set in this frame is acted on in this frame.
    if (DOVAccepted() || DOVCanceled()) {
        // Until the loading screen covers the picture nothing is returned and the result flags
        // stay set, so this is tried again each frame. The return value is 2 for accepted and 1
        // for cancelled.
        if (VoksLoadCovers(CLoadingScreen::eLoadingScreenMode_to_freeplay)) OwnerReturnFromState(DOVAccepted() ? 2 : 1);
        return;
    }
    // The base's switch has no case for GAMESTATE_ENTER_LEVEL and leaves it pending, so it is
    // answered here.
    if (!IsFlowRequestPending() || GetFlowRequest() != GAMESTATE_ENTER_LEVEL) return;
    // The cover comes before the shutdown, so the player does not see the editor go.
    if (!VoksLoadCovers(CLoadingScreen::eLoadingScreenMode_to_lot)) return;
    GameData* const gd = GetGameData();
    // Only the family editor leads into the level: without one the request
    // waits.
    if (!gd->m_pCAFTarget || !EditorShutDown(*gd->m_pCAFTarget)) return;
    AcceptFlowRequest();
    delete gd->m_pCAFTarget;
    gd->m_pCAFTarget = nullptr;
    DestroyCreationMemoryScreen();
    ClearFreeplayUnlocked();
    GetULMGlobals()->m_StoryModeMoveIntoHouseNum = -1;
    // Comes last, when the editor and the memory screen are already deleted.
    VoksEnterLevel(*this);
}

// ---- State 14.

void InLevelCreateAVokState::Reset()
{
    CreateAVokBaseState::Reset();
    // Loads the person named by "DOV_neighborID", which the caller must have set before this state
    // is reset.
    GetGameData()->PrepareVokData(UIDB::UIDBGetInt("DOV_neighborID"), 0);
}

void InLevelCreateAVokState::Update(float seconds)
{
    CreateAVokBaseState::Update(seconds);
    if (!DOVAccepted() && !DOVCanceled()) return;
    // Live mode and the interface are left as they are until the loading screen covers them, so
    // the creation screen keeps drawing and updating while the cover comes up.
    if (!VoksLoadCovers(CLoadingScreen::eLoadingScreenMode_to_lot)) return;
    GetGameData()->GotoLiveMode();
    EGlobal::SetUIUpdateEnable(false);
    EGlobal::SetUIDrawEnable(false);
    OwnerReturnFromState(DOVAccepted() ? 2 : 1);
}
