// States 10 and 12 of the game flow: the neighbourhood made ready for a
// loaded or a new game, then family creation or the level's entry.
#include "target/game/statemachine/VoksMenuStates.h"

#include "common/base/stdio/DbgTrace.h"
#include "target/game/hub/BG.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/app/VoksApp.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/LotManager.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/ui/core/UIDB.h"

namespace {

constexpr const char* kPreGameTiming = "PreGameState::Update()";

// The text lives in a local until the call is over, since c_str points into it.
void SetUIString(const char* key, const char* reference)
{
    const BString2 text = EGlobal::GetNewUIString(reference, nullptr);
    UIDB::UIDBSetString(key, text.c_str());
}

}  // namespace

void VoksPostDefaultNeighborhoodLoad()
{
    BG::SetLastResult(false);
    BGCall_LoadDefaultNeighborhood();
}

bool VoksDefaultNeighborhoodLoaded(StateMachineState& from)
{
    // Ask this after BGCall_IsComplete: earlier, the false set before posting would still be there
    // and a running load would read as failed.
    if (BG::GetLastResult()) return true;
    // Null when no step was noted, which the trace reports as a missing background thread.
    const char* const step = GetGameData()->GetLoadFailure();
    ULMDbgTrace("New game abandoned: the default neighbourhood \"%s\" did not load (%s)\n", EVoksApp::GetNghName(),
                step ? step : "no background thread");
    LoadingScreenStateMachine::LoadFinishing();
    from.OwnerReturnFromState(1);
    return false;
}

// ---- State 10.

void PreGameState::Reset()
{
    GameData::SetGameState(GameData::StoryMode);
    StateMachineState::Reset();
    UIDB::UIDBSetInt("PlayerNumber", 0);
    m_nASyncDatasetID = 0;
    SetStage(0);
    GetGameData()->StageInitTiming(nullptr, kNumStages);
}

// Runs one stage a frame: 0 clears the interactor types, 1 posts the default load for a new game,
// 2 waits for the background. A loaded game posts nothing here but passes through the same stages.
// The default case is reached at stage 3 and goes on to state 12.
void PreGameState::Update(float)
{
    GameData* const gd = GetGameData();
    EGlobal* const hub = GetULMGlobals();
    const bool newGame = gd->m_bLoadDefaultNeighborhood;
    gd->StageStartFrame();
    const int32_t first = GetStage();
    switch (first) {
        case 0:
            hub->_playerInteractorType[0] = hub->_playerInteractorType[1] = 0;
            if (newGame) {
                hub->m_playerFamilyNumber = 1;
                if (GameData::IsAuthorMode()) hub->SetAuthorModeCheats();
            }
            NextStage(1);
            break;
        case 1:
            if (newGame) VoksPostDefaultNeighborhoodLoad();
            NextStage(1);
            break;
        case 2:
            // Breaks rather than returns, so the frame's timing is still closed while the load
            // runs.
            if (!BGCall_IsComplete()) break;
            if (newGame && !VoksDefaultNeighborhoodLoaded(*this)) return;
            NextStage(1);
            break;
        default:
            OwnerSetNextState(12, 0.0f);
            gd->StageEnd(newGame ? "PreGameNew" : "PreGameContinue", kPreGameTiming, false);
            return;
    }
    gd->StageEndFrame(kPreGameTiming, first, GetStage());
}

// ---- State 12.

void PreGameSetupState::Startup()
{
    StateMachineFlow::Startup();
    SetUIString("Player1FirstName", "default_player1_first_name");
    SetUIString("Player1LastName", "default_player1_last_name");
    SetUIString("FamilyName", "default_player1_last_name");
    const EGlobal* const hub = GetULMGlobals();
    UIDB::UIDBSetInt("DOV_mode", hub->CreatesOnFamilyScreen() ? 6 : 0);
    // Either way a request is posted for Update to answer: family creation for a new game, the
    // level for a loaded one.
    if (GetGameData()->m_bLoadDefaultNeighborhood)
        SetUpNewGame();
    else
        SetFlowRequest(GAMESTATE_ENTER_LEVEL);
}

// The start lot, the selected family, the hub, the lot manager and the interface data must all
// name the same lot 1 or family 1, so a change to one needs the others changed too.
void PreGameSetupState::SetUpNewGame()
{
    EVoksApp::SetStartLot(1);
    GameData::SetSelectedFamily(1);
    GetULMGlobals()->m_playerFamilyNumber = 1;
    if (LotManager* const lots = LotManager::Instance()) lots->LotEntered(1);
    UIDB::UIDBSetInt("DOV_lotnumber", 1);
    if (Neighborhood* const hood = GetNeighborhood()) {
        Family* family = hood->GetFamily(1);
        if (!family) family = hood->MakeNewFreePlayFamily(1);
        const Family* const occupant = hood->GetFamilyInHouse(1);
        // With family 3 in lot 1 the check finds 3 and evicts it, and the next line moves family 1
        // into the empty house. If family 1 lives there already, both steps are skipped.
        if (occupant && occupant->GetNumber() != 1) HoodManager::EvictFamily(1, true);
        if (!hood->GetFamilyInHouse(1)) HoodManager::MoveInFamily(1, family);
    }
    SetFlowRequest(GAMESTATE_CREATEAFAMILY);
}

void PreGameSetupState::Reset()
{
    StateMachineFlow::Reset();
    GetGameData()->SetBlackGraphicsBackgroundColor();
}

void PreGameSetupState::Update(float seconds)
{
    StateMachineFlow::Update(seconds);
    const int32_t returned = OwnerGetReturnVal();
    if (returned != 0) {
        OwnerResetReturnVal();
        // Here 2 means go on into the level: the request posted is answered from the next Update
        // on. Any other value takes the loading screen down and passes 1 up, which makes the main
        // menu start over.
        if (returned == 2) {
            SetFlowRequest(GAMESTATE_ENTER_LEVEL);
        } else {
            LoadingScreenStateMachine::LoadFinishing();
            OwnerReturnFromState(1);
        }
        return;
    }
    if (!IsFlowRequestPending()) return;
    switch (GetFlowRequest()) {
        case GAMESTATE_CREATEAFAMILY:
            // Returns with the request still pending, which brings Update back here until the
            // loading screen covers the picture.
            if (!VoksLoadCovers(CLoadingScreen::eLoadingScreenMode_to_caf)) return;
            AcceptFlowRequest();
            EGlobal::SetUIUpdateEnable(false);
            EGlobal::SetUIDrawEnable(false);
            OwnerCallState(11);
            break;
        case GAMESTATE_ENTER_LEVEL:
            if (!VoksLoadCovers(CLoadingScreen::eLoadingScreenMode_to_lot)) return;
            AcceptFlowRequest();
            GetULMGlobals()->m_StoryModeMoveIntoHouseNum = -1;
            VoksEnterLevel(*this);
            break;
        default:
            break;
    }
}
