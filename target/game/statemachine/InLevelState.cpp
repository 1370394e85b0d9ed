/*
 * Runs live play as one state of the level's flow. Update advances the current game mode, deals
 * with values other states return, then passes a pending flow request to HandleRequest, which
 * swaps the screens. A request stays pending until its branch accepts it, so a branch that returns
 * early is tried again on the next Update; GoToWardrobe uses this to spread its work over several
 * frames. Screens sit partly in members and partly in GameData, and DeleteScreen and Replace serve
 * both. Two flags, m_bPauseMenuActive and m_bResumeSimulation, carry the pause from GotoPauseMenu
 * to GotoHUD, which ends it.
 */
#include "target/game/statemachine/InLevelState.h"

#include "common/engine/resource/Resource.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/app/VoksApp.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/statemachine/FlowTrace.h"
#include "target/game/statemachine/GameStateMan.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/statemachine/MUStateMachine.h"
#include "target/game/statemachine/TRCStateMachine.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/COLTarget.h"
#include "target/game/ui/targets/GOLTarget.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/HudHelpers.h"
#include "target/game/ui/targets/HUDTarget.h"
#include "target/game/ui/targets/INGTarget.h"
#include "target/game/ui/targets/KBXTarget.h"
#include "target/game/ui/targets/KNLTarget.h"
#include "target/game/ui/targets/MSOTarget.h"
#include "target/game/ui/targets/NV5Target.h"
#include "target/game/ui/targets/O2TTarget.h"
#include "target/game/ui/targets/PCTTarget.h"
#include "target/game/ui/targets/PERTarget.h"
#include "target/game/ui/targets/PLNTarget.h"
#include "target/game/ui/targets/PPCTarget.h"
#include "target/game/ui/targets/PRGTarget.h"
#include "target/game/ui/targets/SVQTarget.h"
#include "target/game/ui/targets/UITargets.h"
#include "target/game/wii/BrummHomeButton.h"

#include <new>

namespace {

using InteractorModule::InteractorManager;

constexpr const char* kDisableAnalogNavigation = "DisableAnalogNavigation";
// The console-requirement checks wait this long after the memory-card
// manager hands back to the pause menu.
constexpr uint32_t kTRCDelayAfterMemoryTarget = 3;

// A page that posts the pause menu as it goes (the personal information
// panel) does so when the flow deletes it too, on the way to another
// screen: the request the flow is taking stands.
template <class Screen>
void DeleteScreen(Screen*& slot)
{
    const StateMachineFlow::eGameState request = StateMachineFlow::GetFlowRequest();
    // Deleting null does nothing, so callers pass empty slots without a check, and clearing the
    // slot makes a repeated call harmless.
    delete slot;
    slot = nullptr;
    StateMachineFlow::SetFlowRequest(request);
}

EGameStateMan* GameModes()
{
    const EVoksApp* const app = EVoksApp::GetApp();
    return app ? app->GetGameStateMan() : nullptr;
}

InteractorModule::Interactor* PlayerTool()
{
    return InteractorManager::GetSingleton()->GetPlayerInteractor(0, -1);
}

void ResetPlayerToolInput()
{
    if (InteractorModule::Interactor* const tool = PlayerTool()) tool->ResetInputState();
}

// The pause menu re-opened from one of its own pages opens without its
// entry animation.
bool IsPauseMenuEntry(StateMachineFlow::eGameState current)
{
    switch (current) {
    case StateMachineFlow::GAMESTATE_PAUSE_MENU_INVENTORY:
    case StateMachineFlow::GAMESTATE_PAUSE_MENU_BUY:
    case StateMachineFlow::GAMESTATE_PAUSE_MENU_PERSONAL_INFO:
    case StateMachineFlow::GAMESTATE_PAUSE_MENU_OPTIONS:
    case StateMachineFlow::GAMESTATE_PAUSE_MENU_SAVE_QUIT:
    case StateMachineFlow::GAMESTATE_PAUSE_MENU_SAVE_QUIT_NGH:
    case StateMachineFlow::GAMESTATE_PAUSE_MENU_OBJECT_CATALOG:
    case StateMachineFlow::GAMESTATE_PAUSE_MENU_PLANS:
    case StateMachineFlow::GAMESTATE_PAUSE_MENU_COLLECTIBLES:
    case StateMachineFlow::GAMESTATE_PAUSE_MENU_GOALS:
        return false;
    default:
        return true;
    }
}

}  // namespace

InLevelBaseState::InLevelBaseState(int32_t stateId) : StateMachineFlow(stateId, kMachineId) {}

// Frees the screens held in members and the pet data reference. Screens in GameData's slots, such
// as the HUD and the pause menu, are not touched here; Shutdown deletes the HUD.
InLevelBaseState::~InLevelBaseState()
{
    DeleteScreen(m_pPRGTarget);
    DeleteScreen(m_pO2TTarget);
    DeleteScreen(m_pINGTarget);
    DeleteScreen(m_pMSOTarget);
    DeleteScreen(m_pNV5Target);
    DeleteScreen(m_pPPCTarget);
    DeleteScreen(m_pSVQTarget);
    DeleteScreen(m_pKNLTarget);
    DeleteScreen(m_pKBXTarget);
    DeleteScreen(m_pPLNTarget);
    DeleteScreen(m_pCLPTarget);
    DeleteScreen(m_pCOLTarget);
    DeleteScreen(m_pGOLTarget);
    ReleaseRandomPetData();
}

template <class Screen, class Slot, class... Args>
void InLevelBaseState::Replace(Slot*& slot, Args... args)
{
    // The old screen goes before the new one is built, so the two do not exist at once. A refused
    // allocation leaves the slot null, and the switcher lockout is set even then; GotoHUD clears
    // it. Slot can be a base of Screen, which lets the six shops share m_pMSOTarget.
    DeleteScreen(slot);
    slot = new (std::nothrow) Screen(args...);
    GetGameData()->m_VokSwitcherLockout = true;
}

void InLevelBaseState::ReleaseRandomPetData()
{
    // This state holds one reference and gives it back here; clearing the pointer keeps Reset,
    // Shutdown, GotoHUD and the destructor from releasing it twice.
    if (m_pRandomPetData) m_pRandomPetData->DelRef();
    m_pRandomPetData = nullptr;
}

void InLevelBaseState::Reset()
{
    StateMachineFlow::Reset();
    m_bResumeSimulation = false;
    m_bPauseMenuActive = false;
    m_goingToDovStage = 0;
    m_nPreloadingDataID = 0;
    ReleaseRandomPetData();
    GameData::SetInLevel(true);
    GameData* const gd = GetGameData();
    gd->m_VokSwitcherLockout = false;
    if (gd->m_pH2DTarget) gd->m_pH2DTarget->SetPauseMenuActive(false);
}

void InLevelBaseState::Shutdown()
{
    StateMachineFlow::Shutdown();
    DeleteScreen(GetGameData()->m_pHUDTarget);
    m_nPreloadingDataID = 0;
    ReleaseRandomPetData();
    GameData::SetInLevel(false);
}

void InLevelBaseState::Draw(ERC* rc)
{
    StateMachineFlow::Draw(rc);
    EGameStateMan* const modes = GameModes();
    // The modes draw after the flow's own drawing and only during game play, whereas Update runs
    // them without that test.
    if (GetGameData()->m_bInGamePlay && modes) modes->Draw(rc);
}

// Shared by the plain exit and the exit to the neighborhood screen. The callers set
// m_bKeepCurrentNGHLoaded themselves, false for the main menu and true for the neighborhood,
// because this part does not touch it.
void InLevelBaseState::HandleExitToMainMenu()
{
    GameData* const gd = GetGameData();
    DeleteScreen(gd->m_pPAZTarget);
    DeleteScreen(gd->m_pHUDTarget);
    DeleteScreen(gd->m_pM2MTarget);
    DeleteScreen(m_pO2TTarget);
    DeleteScreen(m_pSVQTarget);
    PCTTarget::InitializeStaticData();
    gd->m_bMUQuitBackToMainMenu = true;
}

void InLevelBaseState::SavePlayerInteractorState()
{
    const int32_t type = InteractorManager::GetSingleton()->GetPlayerInteractorType(0);
    GetULMGlobals()->_playerInteractorType[0] = type == InteractorModule::RAY_INTERACTOR ? 1 : 0;
}

// Common start for screens opened over live play: the request is accepted and the player's tool
// has its input state reset, so that a held input does not carry over into the dialog. The caller
// then builds the screen.
void InLevelBaseState::HandleFlowToIngameDialog()
{
    AcceptFlowRequest();
    ResetPlayerToolInput();
    UIDB::UIDBSetInt(kDisableAnalogNavigation, 0);
}

// Both tests are needed: a return value of 1 counts as a failed house change only if the last
// state was kChangeHouseState. With no state machine or no last state the answer is false.
bool InLevelBaseState::HouseChangeFailed(int32_t returnValue) const
{
    const StateMachine* const flow = GetStateMachine();
    const StateMachineState* const returned = flow ? flow->GetStatus().GetLastState() : nullptr;
    return returnValue == 1 && returned && returned->GetStateId() == kChangeHouseState;
}

void InLevelBaseState::LeaveForMainMenu()
{
    GetULMGlobals()->m_bKeepCurrentNGHLoaded = false;
    HandleExitToMainMenu();
    UIDB::UIDBSetInt(kDisableAnalogNavigation, 0);
}

void InLevelBaseState::Update(float seconds)
{
    StateMachineState::Update(seconds);
    if (EGameStateMan* const modes = GameModes()) modes->Update();

    GameData* const gd = GetGameData();
    if (gd->m_bQuitGamePlay) {
        gd->m_bQuitGamePlay = false;
        OwnerReturnFromState(2);
        if (EVoksApp* const app = EVoksApp::GetApp()) app->SetGameState(GAME_STATE_SINGLE_PLAYER);
    }
    if (const int32_t returned = OwnerGetReturnVal(); returned != 0) {
        const bool houseChangeFailed = HouseChangeFailed(returned);
        OwnerResetReturnVal();
        // The old lot is demolished and the new one never came: playing on
        // would leave the family on nothing, and the last good save is still
        // on the card, so the game goes back to the main menu.
        if (houseChangeFailed) LeaveForMainMenu();
    }

    // Another request, or none, abandons a wardrobe sequence in progress; the next
    // GAMESTATE_WARDROBE then starts from stage 0 rather than at a stage whose preparations may be
    // out of date.
    if (!IsFlowRequestPending() || GetFlowRequest() != GAMESTATE_WARDROBE) m_goingToDovStage = 0;
    FlowTrace::PendingRequest(IsFlowRequestPending() ? GetFlowRequest() : GAMESTATE_NONE, GetCurrentState());
    if (!IsFlowRequestPending()) {
        const eGameState current = GetCurrentState();
        // While pausing is locked out, an open pause menu or fast tools inventory is closed by
        // asking for the HUD. That request is served on a later Update, because this branch
        // returns at once; a request already pending takes precedence.
        if (GetULMGlobals()->m_pauseMenuLockout &&
            (current == GAMESTATE_PAUSE_MENU || current == GAMESTATE_FASTTOOLS_INVENTORY))
            SetFlowRequest(GAMESTATE_HUD);
        return;
    }
    HandleRequest(GetFlowRequest());
}

// Branches that wait for a screen test FlashScreenReady before AcceptFlowRequest. Returning at
// that point leaves the request pending, so Update comes back here next frame; accepting first
// would lose it. Some slots are shared: the catalogues and the personal information panel replace
// one another in m_pPDSTarget.
void InLevelBaseState::HandleRequest(eGameState request)
{
    GameData* const gd = GetGameData();
    switch (request) {
    case GAMESTATE_HUD:
        GotoHUD();
        break;
    case GAMESTATE_PAUSE_MENU:
        GotoPauseMenu();
        break;
    case GAMESTATE_MAINMENU:
        AcceptFlowRequest();
        LeaveForMainMenu();
        break;
    case GAMESTATE_PAUSE_MENU_NEIGHBORHOOD: {
        DeleteScreen(m_pO2TTarget);
        DeleteScreen(gd->m_pPAZTarget);
        AcceptFlowRequest();
        Neighborhood* const hood = GetNeighborhood();
        // The transition time is recorded before SaveHouse so that it is in place when the house
        // is saved, and the image goes to the memory card cache last, once the house has been
        // saved to it.
        if (const cSimulator* const sim = GetSimulator(); sim && hood)
            hood->SetLastTransitionSimulatorTime(sim->GetCurrentGameTime());
        GetULMGlobals()->m_bKeepCurrentNGHLoaded = true;
        NghResFile* const image = GetNghResFile();
        if (hood && image) hood->SaveHouse(image);
        if (image) image->SaveToMemoryCardCache();
        HandleExitToMainMenu();
        UIDB::UIDBSetInt(kDisableAnalogNavigation, 0);
        break;
    }
    case GAMESTATE_WARDROBE:
        GoToWardrobe();
        break;
    case GAMESTATE_MEMORY_TARGET:
        AcceptFlowRequest();
        if (!gd->m_pM2MTarget) Replace<M2MTarget>(gd->m_pM2MTarget);
        break;
    case GAMESTATE_PAUSE_MENU_MIX_ING:
        HandleFlowToIngameDialog();
        Replace<INGTarget>(m_pINGTarget);
        break;
    case GAMESTATE_PLAZASHOP_BAKERY:
        HandleFlowToIngameDialog();
        Replace<PlazaStoreBakery>(m_pMSOTarget);
        break;
    case GAMESTATE_PLAZASHOP_TOYSTORE:
        HandleFlowToIngameDialog();
        Replace<PlazaStoreToystore>(m_pMSOTarget);
        break;
    case GAMESTATE_PLAZASHOP_EMPORIUM:
        HandleFlowToIngameDialog();
        Replace<PlazaStoreEmporium>(m_pMSOTarget);
        break;
    case GAMESTATE_PLAZASHOP_SMOOTHIE:
        HandleFlowToIngameDialog();
        Replace<PlazaStoreSmoothie>(m_pMSOTarget);
        break;
    case GAMESTATE_PLAZASHOP_ICE_CREAM:
        HandleFlowToIngameDialog();
        Replace<PlazaStoreIceCream>(m_pMSOTarget);
        break;
    case GAMESTATE_PLAZASHOP_COFFEE:
        HandleFlowToIngameDialog();
        Replace<PlazaStoreCoffee>(m_pMSOTarget);
        break;
    case GAMESTATE_GIVESOCIAL_INVENTORY:
    case GAMESTATE_CULTIVATABLE_INVENTORY:
    case GAMESTATE_FASTTOOLS_INVENTORY: {
        if (!NV5Target::FlashScreenReady()) return;
        const NV5_InventoryMode mode = request == GAMESTATE_GIVESOCIAL_INVENTORY    ? NV5_Mode_Give_Social
                                       : request == GAMESTATE_CULTIVATABLE_INVENTORY ? NV5_Mode_Cultivatable
                                                                                     : NV5_Mode_FastTools_Menu;
        HandleFlowToIngameDialog();
        Replace<NV5Target>(m_pNV5Target, mode);
        break;
    }
    case GAMESTATE_PAUSE_MENU_INVENTORY:
        if (!NV5Target::FlashScreenReady()) return;
        AcceptFlowRequest();
        DeleteScreen(gd->m_pPDSTarget);
        DeleteScreen(gd->m_pPAZTarget);
        Replace<NV5Target>(m_pNV5Target, NV5_Mode_Pause_Menu);
        break;
    case GAMESTATE_PET_POINTS_CONVERSION:
        HandleFlowToIngameDialog();
        Replace<PPCTarget>(m_pPPCTarget);
        break;
    case GAMESTATE_PET_KENNEL:
        HandleFlowToIngameDialog();
        Replace<KNLTarget>(m_pKNLTarget);
        break;
    case GAMESTATE_INGAME_KEYBOARD:
        HandleFlowToIngameDialog();
        Replace<KBXTarget>(m_pKBXTarget);
        break;
    case GAMESTATE_PAUSE_DEATH_TOMBSTONE_PLAYER1:
        AcceptFlowRequest();
        DeleteScreen(gd->m_pM2MTarget);
        DeleteScreen(gd->m_pPDSTarget);
        DeleteScreen(gd->m_pPAZTarget);
        SetFlowRequest(GAMESTATE_PAUSE_MENU);
        break;
    case GAMESTATE_PAUSE_MENU_BUY:
    case GAMESTATE_PAUSE_MENU_OBJECT_CATALOG:
        if (!PCTTarget::FlashScreenReady()) return;
        AcceptFlowRequest();
        DeleteScreen(gd->m_pPAZTarget);
        Replace<PCTTarget>(gd->m_pPDSTarget,
                           request == GAMESTATE_PAUSE_MENU_BUY ? kPCTMode_Tools : kPCTMode_ObjectCatalog);
        break;
    case GAMESTATE_PAUSE_MENU_PERSONAL_INFO:
        if (!PERTarget::FlashScreenReady()) return;
        AcceptFlowRequest();
        DeleteScreen(gd->m_pPAZTarget);
        Replace<PERTarget>(gd->m_pPDSTarget);
        break;
    case GAMESTATE_PAUSE_MENU_GAME_SUBMENU:
        GotoGameSubmenu();
        break;
    case GAMESTATE_PAUSE_MENU_GAME_SAVE:
        AcceptFlowRequest();
        // Posting before the delete works because DeleteScreen puts back the request that was
        // current when it began, so the pause menu's destructor cannot displace
        // GAMESTATE_MEMORY_TARGET.
        SetFlowRequest(GAMESTATE_MEMORY_TARGET);
        DeleteScreen(gd->m_pPAZTarget);
        break;
    case GAMESTATE_PAUSE_MENU_OPTIONS:
        if (!O2TTarget::FlashScreenReady()) return;
        AcceptFlowRequest();
        DeleteScreen(gd->m_pPAZTarget);
        Replace<O2TTarget>(m_pO2TTarget, int32_t(GAMESTATE_PAUSE_MENU_OPTIONS));
        break;
    case GAMESTATE_PAUSE_MENU_SAVE_QUIT:
    case GAMESTATE_PAUSE_MENU_SAVE_QUIT_NGH:
        AcceptFlowRequest();
        DeleteScreen(gd->m_pPAZTarget);
        Replace<SVQTarget>(m_pSVQTarget, request == GAMESTATE_PAUSE_MENU_SAVE_QUIT ? SVQ_QuitToMainMenu
                                                                                  : SVQ_QuitToNeighborhoodScreen);
        break;
    case GAMESTATE_PAUSE_MENU_PLANS:
        DeleteScreen(gd->m_pPAZTarget);
        DeleteScreen(m_pCLPTarget);
        if (!CLPTarget::FlashScreenReady()) return;
        AcceptFlowRequest();
        Replace<PLNTarget>(m_pPLNTarget);
        break;
    case GAMESTATE_PAUSE_MENU_CLOTHING_PLANS:
        DeleteScreen(gd->m_pPAZTarget);
        DeleteScreen(m_pPLNTarget);
        if (!PLNTarget::FlashScreenReady()) return;
        AcceptFlowRequest();
        Replace<CLPTarget>(m_pCLPTarget);
        break;
    case GAMESTATE_PAUSE_MENU_COLLECTIBLES:
        DeleteScreen(gd->m_pPAZTarget);
        AcceptFlowRequest();
        Replace<COLTarget>(m_pCOLTarget);
        break;
    case GAMESTATE_PAUSE_MENU_GOALS:
        DeleteScreen(gd->m_pPAZTarget);
        AcceptFlowRequest();
        Replace<GOLTarget>(m_pGOLTarget);
        break;
    default:
        // Not this state's: left pending for whoever knows it.
        break;
    }
}

void InLevelBaseState::GotoHUD()
{
    AcceptFlowRequest();
    GameData* const gd = GetGameData();
    DeleteScreen(m_pINGTarget);
    DeleteScreen(m_pMSOTarget);
    DeleteScreen(m_pNV5Target);
    DeleteScreen(m_pPPCTarget);
    DeleteScreen(m_pKNLTarget);
    m_nPreloadingDataID = 0;
    ReleaseRandomPetData();
    DeleteScreen(m_pKBXTarget);
    DeleteScreen(gd->m_pPAZTarget);
    DeleteScreen(m_pPLNTarget);
    DeleteScreen(m_pCLPTarget);
    DeleteScreen(m_pCOLTarget);
    DeleteScreen(m_pGOLTarget);
    gd->m_VokSwitcherLockout = false;
    H2DTarget* const h2d = gd->m_pH2DTarget;
    // The two flags are undone separately. ReleasePause gives back the IncPause taken in
    // GotoPauseMenu, and a HUD request with no pause before it, for instance after a shop, plays
    // no sound and releases nothing.
    if (m_bPauseMenuActive) {
        m_bPauseMenuActive = false;
        if (h2d) h2d->SetPauseMenuActive(false);
    }
    if (m_bResumeSimulation) {
        if (h2d) H2DTarget::ReleasePause(true);
        UISimulatorSupport::play_sound(kResumeSound);
        m_bResumeSimulation = false;
    }
    // A tool is made only when player 0 has none. Its type is the one GotoPauseMenu recorded, and
    // a value outside the known range falls back to the direct interactor.
    if (!PlayerTool()) {
        InteractorModule::Interactor::InteractorParams params;
        const bool known = m_InteractorType >= InteractorModule::DIRECT_INTERACTOR &&
                           m_InteractorType <= InteractorModule::VOK_INTERACTOR;
        params.type = known ? InteractorModule::InteractorType(m_InteractorType) : InteractorModule::DIRECT_INTERACTOR;
        params.iPlayerID = 0;
        InteractorManager::GetSingleton()->ChangeActiveInteractor(&params);
    }
    DeleteScreen(gd->m_pM2MTarget);
    if (!gd->m_pHUDTarget) gd->m_pHUDTarget = new (std::nothrow) HUDTarget;
    UIDB::UIDBSetInt(kDisableAnalogNavigation, 1);
    // The flag is cleared before StartFire, so a requested fire starts once and not on each return
    // to the HUD.
    if (h2d && h2d->m_StartFire) {
        h2d->m_StartFire = false;
        StartFire();
    }
}

void InLevelBaseState::GotoPauseMenu()
{
    GameData* const gd = GetGameData();
    DeleteScreen(gd->m_pPAZTarget);
    if (!PAZTarget::FlashScreenReady()) return;
    // The state being left has to be read before AcceptFlowRequest: it decides the entry animation
    // and whether the memory-card screen is handing back. From the HUD entry is true; from
    // GAMESTATE_PAUSE_MENU_GOALS it is false.
    const eGameState current = GetCurrentState();
    const bool entry = IsPauseMenuEntry(current);
    if (current == GAMESTATE_MEMORY_TARGET) {
        TRCStateMachine::Monitor(true, kTRCDelayAfterMemoryTarget);
        _wiiHomeButton.Enable();
    }
    AcceptFlowRequest();
    ResetPlayerToolInput();
    DeleteScreen(gd->m_pM2MTarget);
    DeleteScreen(m_pPRGTarget);
    DeleteScreen(m_pO2TTarget);
    DeleteScreen(m_pNV5Target);
    DeleteScreen(gd->m_pPDSTarget);
    DeleteScreen(m_pSVQTarget);
    DeleteScreen(m_pPLNTarget);
    DeleteScreen(m_pCLPTarget);
    DeleteScreen(m_pCOLTarget);
    DeleteScreen(m_pGOLTarget);
    if (!gd->m_pPAZTarget) Replace<PAZTarget>(gd->m_pPAZTarget, entry);
    // Going from the menu to one of its pages and back finds the flag still set, so the pause is
    // counted once and the recorded tool type stays the one from live play. GotoHUD clears both
    // flags.
    if (!m_bPauseMenuActive) {
        m_bPauseMenuActive = true;
        H2DTarget* const h2d = gd->m_pH2DTarget;
        if (h2d) h2d->SetPauseMenuActive(true);
        if (!m_bResumeSimulation) {
            m_bResumeSimulation = true;
            UISimulatorSupport::play_sound(kPauseSound);
            if (h2d) H2DTarget::IncPause(true);
        }
        m_InteractorType = InteractorManager::GetSingleton()->GetPlayerInteractorType(0);
    }
    UIDB::UIDBSetInt(kDisableAnalogNavigation, 0);
}

// Serves two arrivals. With neither the options nor the save-and-quit screen open, it opens the
// options screen as the game submenu; otherwise the open one is told how the save went.
void InLevelBaseState::GotoGameSubmenu()
{
    GameData* const gd = GetGameData();
    DeleteScreen(gd->m_pPDSTarget);
    AcceptFlowRequest();
    DeleteScreen(gd->m_pPAZTarget);
    if (!m_pO2TTarget && !m_pSVQTarget) {
        Replace<O2TTarget>(m_pO2TTarget, int32_t(GAMESTATE_PAUSE_MENU_GAME_SUBMENU));
        return;
    }
    // MEM_result 1 reports success and 0 failure. With another value the options screen is told
    // the save failed, while a save-and-quit screen alone is told nothing. If both are open, the
    // options screen gets the answer.
    const int32_t result = UIDB::UIDBGetInt("MEM_result");
    if (result == 0 || result == 1) {
        const bool success = result == 1;
        if (m_pO2TTarget)
            m_pO2TTarget->OnSaveGameComplete(success);
        else
            m_pSVQTarget->OnSaveGameComplete(success);
    } else if (m_pO2TTarget) {
        m_pO2TTarget->OnSaveGameComplete(false);
    }
    DeleteScreen(gd->m_pM2MTarget);
}

// Called once per Update while the wardrobe request is pending, with m_goingToDovStage remembering
// where to go on: clear the screens, shut down dialogs, wait for the fade, save, wait for the
// save, tear down the lot, change state. The request is accepted only at the end, since accepting
// it earlier would make Update set the stage back to 0.
void InLevelBaseState::GoToWardrobe()
{
    GameData* const gd = GetGameData();
    switch (m_goingToDovStage) {
    case 0:
        m_bPauseMenuActive = false;
        m_bResumeSimulation = false;
        DeleteScreen(gd->m_pPAZTarget);
        DeleteScreen(gd->m_pHUDTarget);
        if (cSimulator* const sim = GetSimulator()) sim->Pause();
        m_goingToDovStage = 1;
        EGlobal::SetStartStallTimer();
        [[fallthrough]];
    case 1: {
        G2DTarget* const dialogs = GetULMGlobals()->m_pG2DTarget;
        // A null dialog target counts as shut down. Otherwise the stage repeats until
        // ServiceG2DShutdown returns false, and only then does the loading screen start.
        if (!dialogs || !dialogs->ServiceG2DShutdown()) {
            SavePlayerInteractorState();
            LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode_to_dov);
            m_goingToDovStage = 2;
            EGlobal::TraceStallTimer("GAMESTATE_WARDROBE goingToDovStage 1");
        }
        break;
    }
    case 2:
        // Nothing is saved or torn down until the loading screen has faded in. The house goes into
        // the image before the autosave is requested, so that the autosave has the current house
        // to write.
        if (LoadingScreenStateMachine::IsFadedIn()) {
            EGlobal::TraceStallTimer("GAMESTATE_WARDROBE goingToDovStage 2a");
            Neighborhood* const hood = GetNeighborhood();
            if (NghResFile* const image = GetNghResFile(); hood && image) hood->SaveHouse(image);
            EGlobal::TraceStallTimer("GAMESTATE_WARDROBE goingToDovStage 2b");
            MUStateMachine::MURequest(eMURequest_transitionAutoSaveExisting);
            m_goingToDovStage = 3;
            EGlobal::TraceStallTimer("GAMESTATE_WARDROBE goingToDovStage 2c");
        }
        break;
    case 3:
        // One poll a frame; a result other than eMUResult_Success keeps the sequence here, so the
        // lot is not destroyed before its save has succeeded.
        if (MUStateMachine::MUPollForResult(eMURequest_transitionAutoSaveExisting) == eMUResult_Success) {
            m_goingToDovStage = 4;
            EGlobal::TraceStallTimer("GAMESTATE_WARDROBE goingToDovStage 3");
        }
        break;
    case 4: {
        // The order is objects, family, then the game mode, which KillState replaces with the
        // dummy mode. The old lot is gone after this, and the fall-through changes state in the
        // same call.
        if (ObjectModule* const objects = GetObjectModule()) objects->KillAllObjects();
        EGlobal::TraceStallTimer("GAMESTATE_WARDROBE goingToDovStage 4a");
        if (House* const house = GetHouse()) house->SetFamilyToNull();
        EGlobal::TraceStallTimer("GAMESTATE_WARDROBE goingToDovStage 4b");
        if (EGameStateMan* const modes = GameModes()) modes->KillState();
        EGlobal::TraceStallTimer("GAMESTATE_WARDROBE goingToDovStage 4c");
        [[fallthrough]];
    }
    default:
        // The stage goes back to 0 so that the next visit to the wardrobe starts afresh; a stage
        // number outside 0 to 4 also ends here.
        m_goingToDovStage = 0;
        AcceptFlowRequest();
        OwnerCallState(kInLevelCreateAVokState);
        break;
    }
    UIDB::UIDBSetInt(kDisableAnalogNavigation, 0);
}
