// State 9 of the game flow: the main menu, answering the menu screens'
// requests; and the two steps the states after it share.
#include "target/game/statemachine/VoksMenuStates.h"

#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/HDDThread.h"
#include "common/engine/ngc/EVibrate.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/app/KelViewer.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/statemachine/FlowTrace.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/statemachine/VoksStateMachine.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/MMUTarget.h"
#include "target/game/ui/targets/UITargets.h"

// Meant to be polled once a frame: the call that starts the load returns false, and later calls
// return false until the screen has faded in. A load already in progress keeps its own mode, so
// the mode given here counts just for a load this call starts.
bool VoksLoadCovers(CLoadingScreen::eLoadingScreenMode mode)
{
    if (!LoadingScreenStateMachine::LoadInProgress()) {
        LoadingScreenStateMachine::StartingLoad(mode);
        return false;
    }
    return LoadingScreenStateMachine::IsFadedIn();
}

void VoksEnterLevel(StateMachineState& from)
{
    EGlobal::SetUIUpdateEnable(false);
    EGlobal::SetUIDrawEnable(false);
    GameData* const gd = GetGameData();
    gd->UseConfigOptions();
    gd->PlayerEnterHouse();
    gd->GotoLiveMode();
    from.OwnerSetNextState(13, 0.0f);
}

namespace {

// The cleared pointer makes a second call harmless and lets the next memory request build a new
// screen.
void DestroyMemoryScreen()
{
    GameData* const gd = GetGameData();
    delete gd->m_pM2MTarget;
    gd->m_pM2MTarget = nullptr;
}

void DestroyMainMenuScreen()
{
    GameData* const gd = GetGameData();
    delete gd->m_pMMUTarget;
    gd->m_pMMUTarget = nullptr;
}

void TellMainMenu(bool accepted)
{
    if (MMUTarget* const menu = GetGameData()->m_pMMUTarget) menu->OnStartGameComplete(accepted);
}

// The request belongs to no single state object: the calls are static, so what a screen or another
// state posted is seen here too.
bool RequestPending(StateMachineFlow::eGameState request)
{
    return StateMachineFlow::IsFlowRequestPending() && StateMachineFlow::GetFlowRequest() == request;
}

}  // namespace

void TheVoksMainMenuState::Startup()
{
    g_hddThread.SetPriorityHigh();
    GetULMGlobals()->ClearPlayerCheats();
    StateMachineFlow::Startup();
}

// Also called by Update when a called state returns 1. With the neighbourhood kept it stops after
// the controller, vibration and game-state settings; otherwise play is reset, the neighbourhood
// image is reset and the menu screen is made if there is none.
void TheVoksMainMenuState::Reset()
{
    EGlobal* const hub = GetULMGlobals();
    GameData* const gd = GetGameData();
    const bool keep = hub->m_bKeepCurrentNGHLoaded;
    if (!keep) gd->GamePlayReset();
    gd->m_bQuittingToMainMenu = false;
    StateMachineFlow::Reset();
    if (_pCtrlMan) _pCtrlMan->UnmapPlayer();
    if (_gpKelViewer) {
        _gpKelViewer->SetUseButtonFilters(false);
        _gpKelViewer->AllowControllerReading(true);
        _gpKelViewer->SetUnmappedControllerRead(0);
    }
    hub->SetListenFlag(false);
    if (hub->m_pVibrate) hub->m_pVibrate->StopAllVibration();
    GameData::SetGameState(GameData::MainMenu);
    if (keep) return;
    if (NghResFile* const image = GetNghResFile()) image->reset();
    // A screen that is still there is used again. It has to exist before drawing is turned on and
    // the loading screen is told to finish, or the picture would open on no menu.
    if (!gd->m_pMMUTarget) gd->m_pMMUTarget = new MMUTarget;
    EGlobal::SetUIDrawEnable(true);
    EGlobal::SetUIUpdateEnable(true);
    LoadingScreenStateMachine::LoadFinishing();
}

void TheVoksMainMenuState::Update(float seconds)
{
    StateMachineFlow::Update(seconds);
    GameData* const gd = GetGameData();
    if (gd->CopyrightIsFadedIn() && !gd->CopyrightIsFadedOut() && !gd->CopyrightIsFadeOut() &&
        gd->CopyrightUpLongEnough())
        gd->CopyrightFadeOut();
    gd->m_bMUQuitBackToMainMenu = false;

    // A called state's result comes before new requests. 0 means there is none, so requests are
    // answered; 1 starts the menu over; anything else is handled as a game that was left.
    const int32_t returned = OwnerGetReturnVal();
    if (returned == 0) {
        FlowTrace::PendingRequest(IsFlowRequestPending() ? GetFlowRequest() : GAMESTATE_NONE, GetCurrentState());
        AnswerRequest();
        return;
    }
    // Cleared at once, or the same result would be handled again next frame and requests would
    // stay unanswered.
    OwnerResetReturnVal();
    if (returned == 1) {
        Reset();
    } else if (!GetULMGlobals()->m_bKeepCurrentNGHLoaded) {
        gd->GamePlayShutdown();
        OwnerSetNextState(TheVoksStateMachine::kEnterMainMenu, 0.0f);
    } else if (RequestPending(GAMESTATE_PAUSE_MENU_NEIGHBORHOOD)) {
        // With the neighbourhood kept, the pause menu's wish for the map needs no trip through
        // state 8: it is turned into the request AnswerRequest knows, and the next Update, now
        // finding a result of 0, answers it.
        SetFlowRequest(GAMESTATE_NEIGHBORHOOD);
    } else {
        OwnerSetNextState(TheVoksStateMachine::kEnterMainMenu, 0.0f);
    }
}

void TheVoksMainMenuState::AnswerRequest()
{
    if (!IsFlowRequestPending()) return;
    GameData* const gd = GetGameData();
    switch (GetFlowRequest()) {
        case GAMESTATE_MAINMENU:
            AcceptFlowRequest();
            break;
        case GAMESTATE_MEMORY_TARGET:
            AcceptFlowRequest();
            if (const Neighborhood* const hood = GetNeighborhood()) {
                const int32_t family = hood->GetNextUnusedFamilyNum();
                // A number of 0 or less leaves the earlier selection as it is.
                if (family > 0) GameData::SetSelectedFamily(family);
            }
            // A repeated request keeps the screen that is already up; making a second one would
            // lose the pointer to the first.
            if (!gd->m_pM2MTarget) {
                UIDB::UIDBSetInt("PlayerNumber", 0);
                gd->m_pM2MTarget = new M2MTarget;
            }
            break;
        case GAMESTATE_MEMORY_TARGET_BOOTCHECK_ACCEPTED:
            LeaveBehindLoad(CLoadingScreen::eLoadingScreenMode_to_dov, TheVoksStateMachine::kPreGame, true);
            break;
        case GAMESTATE_MEMORY_TARGET_BOOTCHECK_CANCELED:
        case GAMESTATE_MEMORY_TARGET_LOAD_CANCELED:
            AcceptFlowRequest();
            DestroyMemoryScreen();
            TellMainMenu(false);
            break;
        case GAMESTATE_MEMORY_TARGET_LOAD_ACCEPTED:
            AcceptFlowRequest();
            DestroyMemoryScreen();
            TellMainMenu(true);
            break;
        case GAMESTATE_HUD:
            // The quick new game leaves a memory screen alone.
            LeaveBehindLoad(CLoadingScreen::eLoadingScreenMode_to_dov, TheVoksStateMachine::kPelmoModeNewGame, false);
            break;
        case GAMESTATE_NEIGHBORHOOD:
            LeaveBehindLoad(CLoadingScreen::eLoadingScreenMode_to_pregame, TheVoksStateMachine::kNeighborhood, true);
            break;
        case GAMESTATE_PREGAME:
            LeaveBehindLoad(CLoadingScreen::eLoadingScreenMode_to_pregame, TheVoksStateMachine::kPreGame, true);
            break;
        // A request not listed stays pending, since nothing here accepts it.
        default:
            break;
    }
}

void TheVoksMainMenuState::LeaveBehindLoad(CLoadingScreen::eLoadingScreenMode mode, int32_t state, bool bothScreens)
{
    // Until the screen covers the menu the request stays pending, so Update comes back here on the
    // next frame. It is accepted just before the call; left pending, it could be answered again
    // once the called state returns.
    if (!VoksLoadCovers(mode)) return;
    AcceptFlowRequest();
    if (bothScreens)
        LeavingMainMenuCleanup();
    else
        DestroyMainMenuScreen();
    OwnerCallState(state);
}

void TheVoksMainMenuState::LeavingMainMenuCleanup()
{
    DestroyMainMenuScreen();
    DestroyMemoryScreen();
}

void TheVoksMainMenuState::Shutdown()
{
    StateMachineFlow::Shutdown();
    if (_gpKelViewer) _gpKelViewer->SetUnmappedControllerRead(-1);
    DestroyMainMenuScreen();
}
