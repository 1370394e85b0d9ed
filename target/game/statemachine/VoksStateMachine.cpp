/*
 * Builds the table of game-flow states, starts it at the health warning and lets the game data
 * decide which frames reach it. Startup fills the table, sets up the hub's strings and requests
 * the first state; from there the states move the flow on themselves through their owner. Update
 * and Draw pass a frame to the states when the game data's pre-step agrees, and Shutdown ends the
 * states before it frees the main-menu screen.
 */
#include "target/game/statemachine/VoksStateMachine.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/statemachine/InLevelState.h"
#include "target/game/statemachine/LiveModeChangeHouse.h"
#include "target/game/statemachine/LiveModeInitState.h"
#include "target/game/statemachine/StartScreenStateMachine.h"
#include "target/game/statemachine/VoksBootStates.h"
#include "target/game/statemachine/VoksMenuStates.h"
#include "target/game/ui/targets/MMUTarget.h"

void TheVoksStateMachine::Startup()
{
    StateMachineFlow::Startup();
    // The states of later screens join the table as they land; until then
    // a request for one is ignored.
    if (!FindStateById(kHealthWarning)) {
        AddState(new TheVoksNGCHealthWarningState);
        AddState(new TheVoksWiiNunchuckRequiredState);
        AddState(new TheVoksMemCardCheckState);
        AddState(new TheVoksOvMovieState);
        AddState(new TheVoksQuarnelLogoState);
        AddState(new TheVoksVoksIntroMovieState);
        AddState(new TheVoksStartScreenStateMachine);
        AddState(new TheVoksEnterMainMenuState);
        AddState(new TheVoksMainMenuState);
        AddState(new PreGameState);
        AddState(new PreGameSetupState);
        AddState(new NeighborhoodState);
        AddState(new PreGameCreateAFamilyState);
        AddState(new InLevelStoryState);
        AddState(new PelmoModeNewGameState);
        AddState(new LiveModeInitState);
        AddState(new LiveModeChangeHouseStateMachine);
        AddState(new InLevelCreateAVokState);
        AddState(new TheVoksChooseLanguageState);
    }
    EGlobal* const hub = GetULMGlobals();
    hub->SetupSubstitutionStrings();
    hub->SetListenFlag(false);
    // A second Startup adds no states to a filled table, but it still sends the flow back to the
    // first one.
    SetNextState(kHealthWarning, 0.0f);
}

void TheVoksStateMachine::Update(float seconds)
{
    if (GetGameData()->SystemPreUpdate()) StateMachine::Update(seconds);
}

void TheVoksStateMachine::Draw(ERC* rc)
{
    GameData* const gd = GetGameData();
    if (gd->SystemPreDraw(rc)) {
        gd->m_bPreDrawStatus = true;
        StateMachine::Draw(rc);
    } else {
        gd->m_bPreDrawStatus = false;
    }
    // Runs whether or not the pre-draw step let the states draw.
    gd->SystemPostDraw(rc);
}

void TheVoksStateMachine::Shutdown()
{
    // The states end first, because the main-menu state's own Shutdown also deletes this screen
    // and clears the pointer; the lines below free it if it is still there.
    StateMachine::Shutdown();
    GameData* const gd = GetGameData();
    delete gd->m_pMMUTarget;
    gd->m_pMMUTarget = nullptr;
}
