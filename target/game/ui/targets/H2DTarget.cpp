/*
 * Runs the in-game display from two sides: named messages reach SetVariable, and Update does the
 * work of each frame. Handlers mostly record a tab, a flag or a state machine request, and later
 * updates act on the flags. The first updates build the panels one step at a time under a pause
 * reference; the panels' regular refreshes start after that. Panel pointers may be null at any
 * time, so calls to them are guarded. The tabs, panel creation and crafting all share one static
 * pause count, and each IncPause needs its own ReleasePause before the simulator can go on.
 */
#include "target/game/ui/targets/H2DTarget.h"

#include "common/base/stdio/NumberRead.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/ngc/EVibrate.h"
#include "common/engine/resource/ERFont.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/interactor/DirectInteractor.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/object/PlanManager.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/G2DTarget.h"
#include "target/game/ui/targets/HUDTarget.h"
#include "target/game/ui/targets/ITBTarget.h"
#include "target/game/ui/targets/KFTTarget.h"
#include "target/game/ui/targets/MDITarget.h"
#include "target/game/ui/targets/MODTarget.h"
#include "target/game/ui/targets/MOTTarget.h"
#include "target/game/ui/targets/PLNTarget.h"
#include "target/game/ui/targets/RMDTarget.h"
#include "target/game/ui/targets/RSPTarget.h"
#include "target/game/ui/targets/SWSTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"

#include <algorithm>
#include <new>

namespace {

constexpr const char* kH2DClassName = "H2DTarget";
constexpr const char* kDisableAnalogNavigation = "DisableAnalogNavigation";
// GetVariable has a branch for each of these names; a name added here needs one too, or it is
// answered with empty text.
constexpr const char* kGetNames[] = {"H2D_exists", "H2D_MaxHoverItems", "H2D_IsWideScreen"};
constexpr const char* kSetNames[] = {"H2D_SQUARE", "H2D_PAUSE", "H2D_SELECT", "H2D_CANCEL",
                                     "H2D_R2",     "HUD_rgKey", "HUD_SetCurrTab", "HUD_SetNoTab"};
// The pointer's reach, beyond the picture's -1..1, within which the tabs
// show: wider on a wide screen.
constexpr float kTabsReach = 1.1f;
constexpr float kTabsReachWide = 1.42f;
constexpr int32_t kCursorEdgeFuzziness = 8;
constexpr float kMenuFallbackSeconds = 3.0f;
constexpr float kBalloonGoneSeconds = -5.0f;

using StateMachineFlow::GAMESTATE_FASTTOOLS_INVENTORY;
using StateMachineFlow::GAMESTATE_PAUSE_MENU;
using StateMachineFlow::GAMESTATE_PAUSE_MENU_CLOTHING_PLANS;
using StateMachineFlow::GAMESTATE_PAUSE_MENU_GOALS;
using StateMachineFlow::GAMESTATE_PAUSE_MENU_PLANS;

// Calls a movie function with one argument, the number as text. The longest int32_t, -2147483648,
// takes 11 characters and a terminator, so 16 bytes are enough.
void H2DCallNumber(const char* fn, int32_t value)
{
    char text[16];
    Snprintf(text, int(sizeof text), "%d", value);
    const char* const args[] = {text};
    UIObjectBase::KelViewer_CallFunction(fn, nullptr, 0, nullptr, 1, args);
}

// Without a graphics object the answer is false, so callers fall back to the narrow layout.
bool H2DWideScreen()
{
    return _pGfx && _pGfx->GetWiiWideScreen();
}

// Can be null, which is why the two questions below answer false when there is no dialog service.
const G2DTarget* H2DDialogService()
{
    return GetULMGlobals()->m_pG2DTarget;
}

bool H2DDialogSpawned()
{
    const G2DTarget* const dialogs = H2DDialogService();
    return dialogs && dialogs->IsG2DSpawned();
}

bool H2DDialogActive()
{
    const G2DTarget* const dialogs = H2DDialogService();
    return dialogs && dialogs->IsG2DActive();
}

// The camera director holds a letter-boxed shot.
bool H2DLetterboxShot()
{
    const CameraDirector* const director = GetULMGlobals()->m_pCameraDirector;
    return director && director->IsInControl() && director->GetLetterBox();
}

// A request already pending wins: the new one is dropped, not queued, so a transition under way is
// not overwritten.
void H2DPostIfIdle(StateMachineFlow::eGameState request)
{
    if (!StateMachineFlow::IsFlowRequestPending()) StateMachineFlow::SetFlowRequest(request);
}

// The selected person's user names for the pause menu's texts; empty
// names stay empty.
void SetPlayerNames()
{
    // The number is set even when no person is found. The names are set only when the whole chain
    // from person to selector holds, so otherwise the texts keep their former values.
    UIDB::UIDBSetInt("PlayerNumber", 0);
    const cXPerson* const person = EGlobal::GetSelectedPerson();
    const Neighborhood* const hood = GetNeighborhood();
    const Neighbor* const neighbor = person && hood ? hood->FindNeighborByGUID(person->GetGUID()) : nullptr;
    const ObjSelector* const type = neighbor ? neighbor->GetSelector() : nullptr;
    if (!type) return;
    UIDB::UIDBSetString("Player1FirstName", type->GetUserName().c_str());
    UIDB::UIDBSetString("Player1LastName", type->GetUserLastName().c_str());
}

// Takes the pointer by reference and clears it, so that the null checks all over this class see
// the panel as absent, and so that a second call does nothing.
template <class Panel>
void H2DDeletePanel(Panel*& panel)
{
    delete panel;
    panel = nullptr;
}

// Keeps a panel that already exists. A failed allocation leaves the pointer null, which the
// callers must treat as a panel that is not there.
template <class Panel>
void H2DMakePanel(Panel*& panel)
{
    if (!panel) panel = new (std::nothrow) Panel;
}

}  // namespace

H2DTarget::H2DTarget()
    : m_WiiMoteToGridInteractor(int32_t(kNumTabs), "hudSel", nullptr, "hudDeSelectAll"),
      m_CursorTracker(-30, 640, -35, 448)
{
    m_CursorTracker.SetEdgeFuzziness(kCursorEdgeFuzziness);
    // The count is static and outlives a display, so a new display starts it afresh instead of
    // inheriting references.
    m_nPauseRefCount = 0;
    TargetBegin(*this, kH2DClassName, {kGetNames, kSetNames, {}});
    InstallDraw(UIDrawTable::eAfterFlashPriority);
    TargetLoadScreen(UIScreenID_H2D);
    m_pActionMenu = new (std::nothrow) ActionMenu;
    m_pFont = GetULMGlobals()->m_pFont;
    if (m_pFont) m_pFont->AddRef();
    // An id of 0 is taken to mean that there is no filter, and no commands are added then. The
    // same id goes with the later pad reads and is handed back in the destructor.
    m_filterId = pushKelButtonFilter(kH2DClassName);
    if (m_filterId != 0) {
        addCmdToKelButtonFilter(m_filterId, ECTRL_CMD_CANCEL);
        addCmdToKelButtonFilter(m_filterId, ECTRL_CMD_SLOW_TIME);
        addCmdToKelButtonFilter(m_filterId, ECTRL_CMD_SPEED_TIME);
    }
    // From here on the static ReleasePause can find this display's tab grid through the game data.
    GetGameData()->m_pH2DTarget = this;
    if (cXPerson* const person = EGlobal::GetSelectedPerson()) person->AttachToHUD(true);
    // UpdateVisibility reads this value back: the mood is shown only while it is 1 and hidden only
    // while it is 0.
    UIDB::UIDBSetInt(kDisableAnalogNavigation, 1);
    // The debug setting that stops the pointer turns the reference round,
    // and the destructor turns it back.
    if (TargetCursorStopped()) {
        CURTarget::Instance()->DelVisibilityRef(m_CURRefID, "H2DTarget::ShowCursor");
    } else {
        CURTarget::Instance()->AddVisibilityRef(m_CURRefID, "H2DTarget::ShowCursor");
        CURTarget::Instance()->SetCursorState(kCursorState_Arrow);
    }
}

// All outstanding pause references are dropped first, whoever took them, so the simulator is not
// left stopped by a display that is gone. The loop ends because ReleasePause takes one off a
// positive count and never goes below 0. The last release still reaches this object through the
// game data, so it has to come before the members and the registration go.
H2DTarget::~H2DTarget()
{
    while (m_nPauseRefCount != 0) ReleasePause(false);
    TargetPopFilter(m_filterId);
    H2DDeletePanel(m_pKFTTarget);
    H2DDeletePanel(m_pSWSTarget);
    H2DDeletePanel(m_pMDITarget);
    H2DDeletePanel(m_pMODTarget);
    H2DDeletePanel(m_pRSPTarget);
    H2DDeletePanel(m_pMOTTarget);
    H2DDeletePanel(m_pActionMenu);
    H2DDeletePanel(m_pRMDTarget);
    H2DDeletePanel(m_pITBTarget);
    TargetUnloadScreen(UIScreenID_H2D);
    UIObjectBaseClean();
    if (TargetCursorStopped())
        CURTarget::Instance()->AddVisibilityRef(m_CURRefID, "H2DTarget::~H2DTarget");
    else
        CURTarget::Instance()->DelVisibilityRef(m_CURRefID, "H2DTarget::~H2DTarget");
    // Gives back the reference the constructor added to the shared font.
    if (m_pFont) m_pFont->DelRef();
    GameData* const gd = GetGameData();
    // Cleared only if it still points here, so that another display registered in the meantime
    // keeps its place.
    if (gd->m_pH2DTarget == this) gd->m_pH2DTarget = nullptr;
}

char* H2DTarget::GetVariable(const char* name)
{
    if (varcmp(name, "H2D_exists")) return TargetAnswerText("loaded");
    if (varcmp(name, "H2D_MaxHoverItems")) return TargetAnswerNumber(int32_t(kNumTabs));
    if (varcmp(name, "H2D_IsWideScreen")) return TargetAnswerNumber(H2DWideScreen() ? 1 : 0);
    return TargetAnswerText("");
}

// Receives the named messages. The pause menu lockout stops only the pause and select messages;
// the tab messages are held back by DoProcessDPDMovt instead.
void H2DTarget::SetVariable(const char* name, const char* value)
{
    if (!name) return;
    const bool lockout = GetULMGlobals()->m_pauseMenuLockout;
    if (varcmp(name, "H2D_PAUSE")) {
        if (!lockout && !H2DDialogActive() && !H2DDialogSpawned()) PausePressed();
    } else if (varcmp(name, "H2D_SELECT")) {
        if (!lockout) SelectTab();
    } else if (varcmp(name, "H2D_CANCEL")) {
        // Only marks the button as down. UpdateCancelButton compares this mark with the pad and
        // acts once the pad reports the button up, so a message that comes while the pad button is
        // not held counts as a press and release at the next check.
        if (!m_cancelButtonPressed) {
            m_cancelButtonDownCount = 0;
            m_cancelButtonPressed = true;
        }
    } else if (varcmp(name, "H2D_R2")) {
        if (EHouse* const house = EGlobal::GetHouse()) {
            UISimulatorSupport::play_sound(kWallModeSound);
            house->SetNextWallMode();
        }
    } else if (varcmp(name, "KFTNotifyComplete")) {
        // Only raises a flag; Update deletes the crafting screen and gives its pause back, so
        // nothing is destroyed inside this call.
        notifyKFTCompleteOccured = 1;
    } else if (varcmp(name, "HUD_rgKey")) {
        m_WiiMoteToGridInteractor.AddKey(value);
    } else if (varcmp(name, "HUD_SetCurrTab")) {
        // While another screen or dialog has the pointer, the tab messages are ignored and the
        // selection stays as it was.
        if (!DoProcessDPDMovt()) return;
        // A null value also gives no tab. The range is checked while the number is still signed: 3
        // stays 3, while 9 and -1 both become kNoTab, which is 7.
        const int32_t tab = value ? local_atoi(value, nullptr) : int32_t(kNoTab);
        // A tab the display does not have is no tab.
        m_SelectedItem = tab >= 0 && tab < int32_t(kNumTabs) ? uint32_t(tab) : kNoTab;
        // Stops at tab 6 and at no tab. Tab 6 is the number RegisterMotivesForDPD gives to the
        // motives area, so passing over it causes no rumble and does not count as hovering.
        if (m_SelectedItem >= kNumTabs - 1) return;
        const EGlobal* const g = GetULMGlobals();
        if (g->m_pOptionsRecon && g->m_pOptionsRecon->m_bRumble && g->m_pVibrate)
            g->m_pVibrate->VibrateMotorOne(0, 1.0f, 0.05f);
        // Full opacity at once, and the hover flag then keeps UpdateSuperHud from fading the tabs
        // for as long as the pointer stays on one.
        SetSuperHUDAlpha(m_fSuperHudFade_MaxAlpha);
        m_bSuperHudHover = true;
    } else if (varcmp(name, "HUD_SetNoTab")) {
        if (!DoProcessDPDMovt()) return;
        m_SelectedItem = kNoTab;
        m_bSuperHudHover = false;
        if (m_pMOTTarget) m_pMOTTarget->SetTextButtonPressed(false);
    }
}

// Names are refreshed before anything can refuse the request. The menu needs the switcher panel to
// exist, so a press before the first panel step, or while the switcher is active, opens nothing.
void H2DTarget::PausePressed()
{
    SetPlayerNames();
    if (H2DLetterboxShot()) return;
    if (m_pSWSTarget && !m_pSWSTarget->IsVokSwitcherActive()) H2DPostIfIdle(GAMESTATE_PAUSE_MENU);
}

// Acts on the tab last recorded by HUD_SetCurrTab. Nothing happens while the tabs are hidden, no
// tab is selected or a state request is pending.
void H2DTarget::SelectTab()
{
    if (!m_bSuperHudVisible || m_SelectedItem >= kNoTab || StateMachineFlow::IsFlowRequestPending()) return;
    switch (m_SelectedItem) {
    case 0:
        StateMachineFlow::SetFlowRequest(GAMESTATE_PAUSE_MENU);
        break;
    case 1:
        // Turns DoProcessDPDMovt false, which freezes the tabs until SetHudReturnPending clears
        // the flag.
        m_bHudReturnPending = true;
        StateMachineFlow::SetFlowRequest(GAMESTATE_FASTTOOLS_INVENTORY);
        break;
    case 2:
        // Checked before the flag is set; otherwise the tabs would freeze with no screen opened.
        if (!UISimulatorSupport::IsAnyBookUnlocked()) break;
        m_bHudReturnPending = true;
        StateMachineFlow::SetFlowRequest(GAMESTATE_PAUSE_MENU_GOALS);
        break;
    case 3:
        if (!m_pRSPTarget) break;
        if (m_pRSPTarget->IsRelationshipSidePanelDisplayed())
            m_pRSPTarget->HideRelationshipSidePanel();
        else
            m_pRSPTarget->ShowRelationshipSidePanel();
        break;
    case 4:
        if (!m_pSWSTarget) break;
        // A lockout counts like an active switcher: the tab can then only close it, never open it.
        if (m_pSWSTarget->IsVokSwitcherActive() || GetGameData()->m_VokSwitcherLockout)
            m_pSWSTarget->DeactivateVokSwitcher();
        else
            m_pSWSTarget->ActivateVokSwitcher();
        break;
    case 5:
        // This flag says whether the tab holds its own reference, which is not the same as the
        // game being paused. If the tab and a crafting screen both hold one, the count is 2;
        // switching the tab off makes it 1 and the simulator stays paused.
        if (m_bIsPaused) {
            ReleasePause(false);
            DisplayFastForwardState(eFastForwardState_none);
        } else {
            IncPause(false);
            DisplayFastForwardState(eFastForwardState_pause);
        }
        m_bIsPaused = !m_bIsPaused;
        break;
    default:
        break;
    }
}

// Only the first reference stops the simulator and the sounds; later ones add to the count, and
// with sounds set they select the sound mode again. Each caller must pass the same sounds value to
// the matching release.
void H2DTarget::IncPause(bool sounds)
{
    cSoundPlayer* const player = GetSoundPlayer();
    if (m_nPauseRefCount == 0) {
        if (cSimulator* const sim = GetSimulator()) sim->Pause();
        if (sounds && player) player->PauseSounds();
    }
    if (sounds && player) player->SetGameMode(snd::kBuildBuy);
    ++m_nPauseRefCount;
}

// The simulator resumes with the last reference whether or not there is a
// sound player to resume as well: without one, a held game would otherwise
// never go on.
void H2DTarget::ReleasePause(bool sounds)
{
    // An extra release stops at 0, so the count cannot go negative and make a later IncPause miss
    // its first-reference step.
    if (m_nPauseRefCount > 0) --m_nPauseRefCount;
    cSimulator* const sim = GetSimulator();
    cSoundPlayer* const player = GetSoundPlayer();
    if (m_nPauseRefCount <= 1 && sounds && player && sim) {
        player->SetGameMode(snd::kLive);
        player->ResumeSounds();
    }
    if (m_nPauseRefCount != 0 || !sim) return;
    sim->Resume();
    // Being static, this method has no display of its own and takes the registered one, if there
    // is one, to make row 0 of the tab grid valid again.
    if (H2DTarget* const manager = GetGameData()->m_pH2DTarget) manager->m_WiiMoteToGridInteractor.ValidateRow(0, true);
}

bool H2DTarget::DoProcessDPDMovt() const
{
    const GameData* const gd = GetGameData();
    return !gd->m_pPAZTarget && !m_bPauseMenuActive && !IsVokSwitcherActive() && !m_bHudReturnPending &&
           !m_pKFTTarget && !gd->m_VokSwitcherLockout && !H2DDialogSpawned();
}

// The display's own rule (play on a level, no letter-boxed shot, nowhere
// else to go, no transition pending), and no load under way.
bool H2DTarget::ShouldH2DBeVisible()
{
    // Without a display target the answer is false, which stops the tab handling and sends
    // UpdateVisibility down its hiding path.
    const HUDTarget* const hud = GetGameData()->m_pHUDTarget;
    return hud && hud->ShouldHUDBeVisible() && !LoadingScreenStateMachine::LoadInProgress();
}

// Takes a percentage and cuts it to a whole number for the two movie calls. The motives panel gets
// a scale of 0 to 255 instead: 100 becomes 255, and 50 becomes 127 after the fraction is dropped.
void H2DTarget::SetSuperHUDAlpha(float alpha)
{
    m_SuperHudAlpha = int32_t(alpha);
    H2DCallNumber("hudSetAlpha", m_SuperHudAlpha);
    H2DCallNumber("rspSetAlpha", m_SuperHudAlpha);
    if (m_pMOTTarget) m_pMOTTarget->SetAlpha(uint32_t(alpha * 255.0f / 100.0f));
}

bool H2DTarget::CloseSidePanels()
{
    bool shown = false;
    if (m_pMOTTarget) shown = m_pMOTTarget->HideMotives();
    // The call stands before shown on purpose. The other way round, a motives panel that had been
    // showing would short-circuit the expression and leave the relationship panel open.
    if (m_pRSPTarget) shown = m_pRSPTarget->HideRelationshipSidePanel() || shown;
    return shown;
}

// Builds a key with row 0 and tab 6 in the middle: x 10, y 20, width 100 and height 50 give
// "10:20:0:6:100:50". Four numbers of at most 11 characters, two single digits, five colons and
// the terminator come to 52 bytes, within the 64.
void H2DTarget::RegisterMotivesForDPD(int32_t x, int32_t y, int32_t width, int32_t height)
{
    char key[64];
    Snprintf(key, int(sizeof key), "%d:%d:0:%d:%d:%d", x, y, 6, width, height);
    m_WiiMoteToGridInteractor.AddKey(key);
}

void H2DTarget::SelectedPersonChanged(cXPerson* person)
{
    // Modeless dialogs belong to the former selection, so they go before the panels take the new
    // person.
    CleanupModelessDialogs();
    if (m_pMOTTarget) m_pMOTTarget->SelectedPersonChanged(person);
    // A null person counts as not a pet, so the mood panel returns to its ordinary mode.
    const bool pet = person && person->IsPet();
    if (m_pMODTarget) m_pMODTarget->SetPetMode(pet);
    if (pet) {
        if (m_pRSPTarget && m_pRSPTarget->IsRelationshipSidePanelDisplayed()) m_pRSPTarget->HideRelationshipSidePanel();
        if (m_pMODTarget) {
            m_pMODTarget->RestoreLastDPadVisualState();
            m_pMODTarget->SetTextButtonPressed(false);
        }
        m_openedPanel = eSidePanelVisible_None;
    }
    if (EVoksCam* const camera = GameData::GetPlayerCamera()) camera->CenterOnSelectedVok();
}

// A delta of 0 plays no sound but still refreshes the panels.
void H2DTarget::RelationshipChangeOccured(int32_t delta)
{
    if (delta < 0) UISimulatorSupport::play_sound(kRelationshipDownSound);
    if (delta > 0) UISimulatorSupport::play_sound(kRelationshipUpSound);
    if (m_pRSPTarget && m_pRSPTarget->IsRelationshipSidePanelActive()) m_pRSPTarget->RelationshipChangeOccured();
    if (m_pMODTarget) m_pMODTarget->RelationshipChangeOccured();
}

// The balloon's panel is made on first use and reused while it lives; Update deletes it once its
// read time has run out far enough.
void H2DTarget::SpawnIntroThoughtBalloon(UIDialog* dialog)
{
    H2DMakePanel(m_pITBTarget);
    if (m_pITBTarget) m_pITBTarget->SpawnIntroThoughtBalloon(dialog);
}

void H2DTarget::SpawnModelessDialog(UIDialog* dialog)
{
    if (m_pMDITarget) m_pMDITarget->SpawnModelessDialog(dialog);
}

void H2DTarget::CleanupModelessDialogs()
{
    if (m_pMDITarget) m_pMDITarget->CleanupModelessDialogs();
}

int32_t H2DTarget::CountModelessDialogs() const
{
    return m_pMDITarget ? m_pMDITarget->CountModelessDialogs() : 0;
}

void H2DTarget::TryCreateTutorialDialog(GoalUnlock::TutorialUnlockIndex index, const char* titleKey,
                                        const char* bodyKey, bool uiStrings, bool grantNow, void (*callback)(int))
{
    m_tutorialManager.TryCreateTutorialDialog(index, titleKey, bodyKey, uiStrings, grantNow, callback);
}

// Only notes the request; UpdateDialogs makes the dialog. There is room for one, so a second call
// before then replaces the type and goal of the first.
void H2DTarget::SpawnRewardMomentDialog(int32_t type, int32_t unlockIndex)
{
    m_rmdType = type;
    m_rmdUnlockIndex = unlockIndex;
    m_spawnRMD = true;
}

void H2DTarget::MOTInWarning(int32_t motive)
{
    if (m_pMODTarget) m_pMODTarget->SetWarning(motive);
}

void H2DTarget::NotifyLotStartOccured()
{
    if (m_pMOTTarget) m_pMOTTarget->UpdateMotiveBars(true);
}

void H2DTarget::AddActionVokSwitcher(Interaction* ia, const BString2& name, uint32_t shaderId, ERShader* shader,
                                     int32_t insertBefore)
{
    if (m_pSWSTarget) m_pSWSTarget->AddAction(ia, name, shaderId, shader, insertBefore);
}

void H2DTarget::ActivateVokSwitcher()
{
    if (m_pSWSTarget) m_pSWSTarget->ActivateVokSwitcher();
}

void H2DTarget::DeactivateVokSwitcher()
{
    if (m_pSWSTarget) m_pSWSTarget->DeactivateVokSwitcher();
}

bool H2DTarget::IsVokSwitcherActive() const
{
    return m_pSWSTarget && m_pSWSTarget->IsVokSwitcherActive();
}

cXPerson* H2DTarget::GetVokSwitcherPlayer() const
{
    return m_pSWSTarget ? m_pSWSTarget->GetVokSwitcherPlayer() : nullptr;
}

bool H2DTarget::IsActionMenuFlashReady() const
{
    // The clock starts only when panel creation is over, because Update returns before adding to
    // m_time until then. The fallback of 3 seconds is therefore counted from that point and not
    // from construction.
    return m_pActionMenu && (m_pActionMenu->IsActionMenuFlashReady() || m_time > kMenuFallbackSeconds);
}

// Steps through a cycle of three: none, roof, hut objects, then none again. A value outside the
// cycle also goes back to none.
void H2DTarget::ToggleHutObjectTransparency()
{
    UISimulatorSupport::play_sound(kTransparencySound);
    EGlobal* const g = GetULMGlobals();
    switch (g->m_drawTransparentObjects) {
    case EGlobal::none: g->m_drawTransparentObjects = EGlobal::roof; break;
    case EGlobal::roof: g->m_drawTransparentObjects = EGlobal::hut_objects; break;
    default: g->m_drawTransparentObjects = EGlobal::none; break;
    }
}

// A launch while a crafting screen of the display's is still up is refused:
// a second screen would hide the first and hold a second pause.
bool H2DTarget::AutolaunchCrafting(int32_t kind)
{
    // Stored before any check, so the kind is remembered even when the launch is refused.
    PLNTarget::m_object = kind;
    PlanManager* const plans = PlanManager::GetInstance();
    // An open crafting screen or a missing plan manager yields an empty plan, so both end in the
    // same refusal as a kind without plans.
    Plan plan = plans && !m_pKFTTarget ? plans->GetPlan(0, Plan(), kind) : Plan();
    if (!plan) {
        UIObjectBase::play_error_sound();
        return false;
    }
    bool clothing = false;
    bool mixed = false;
    int32_t other = 0;
    // Each plan is handed back to GetPlan to fetch the next, and an empty plan ends the walk. The
    // first type that is neither clothing nor 0 is kept in other; a later, different one sets
    // mixed. Types A, A leave mixed false, while A, B set it.
    for (; plan; plan = plans->GetPlan(0, plan, kind)) {
        const int32_t type = plan.type();
        if (KFTTarget::IsClothingType(type)) {
            clothing = true;
        } else if (type != 0) {
            if (other == 0)
                other = type;
            else if (type != other)
                mixed = true;
        }
    }
    // Taken before the screen is chosen. The paths that return true leave this reference held.
    IncPause(false);
    GameData* const gd = GetGameData();
    // Clothing along with any other type counts as several kinds too, even when mixed is false.
    if (mixed || (clothing && other != 0)) {
        gd->m_CraftingMode = 1;
        StateMachineFlow::SetFlowRequest(GAMESTATE_PAUSE_MENU_PLANS);
        return true;
    }
    if (clothing) {
        gd->m_CraftingMode = 2;
        StateMachineFlow::SetFlowRequest(GAMESTATE_PAUSE_MENU_CLOTHING_PLANS);
        return true;
    }
    if (other != 0) {
        gd->m_CraftingMode = 3;
        // This screen lives in the display itself and not in a state of the game flow; Update ends
        // it and releases its pause when the completion flag is up.
        m_pKFTTarget = new (std::nothrow) KFTTarget(eKFTType(kind), this);
        return true;
    }
    // Every plan of the kind had no type: nothing is launched, so the
    // reference just taken is given back.
    ReleasePause(false);
    return false;
}

int32_t H2DTarget::GetCraftingResult()
{
    return KFTTarget::m_planCrafted;
}

// One frame of the display. Until the panels are all made only the tabs and the next creation step
// run. After that come the speed controls, the refreshes for the selected person, the dialogs,
// visibility and finally game over.
void H2DTarget::Update()
{
    UpdateSuperHud();
    if (m_deferredLoadCounter < kPanelsDone) {
        CreateNextPanel();
        return;
    }
    UpdateSpeedControls();
    static uint32_t s_frameCount = 0;
    ++s_frameCount;
    m_time += _dt;
    if (EGlobal::GetSelectedPerson()) {
        // Spreads the refreshes over six frames so that they do not all fall on one. Frame 12
        // updates the mood, 13 and 14 the relationships and 16 the motives; 15 and 17 do none of
        // these.
        switch (s_frameCount % 6) {
        case 0:
            if (m_pMODTarget) m_pMODTarget->UpdateMood();
            break;
        case 1:
        case 2:
            if (m_pRSPTarget) m_pRSPTarget->UpdateRelationshipSidePanel();
            break;
        case 4:
            if (m_pMOTTarget) m_pMOTTarget->UpdateMotiveBars(false);
            break;
        default:
            break;
        }
        UpdatePanels();
        UpdateCancelButton();
    }
    if (m_fastforwardTimer > 0) {
        --m_fastforwardTimer;
        // The pause indicator is exempt from the timeout, since it has to stay for as long as the
        // pause does.
        if (m_fastforwardTimer == 0 && m_fastForwardState != eFastForwardState_pause)
            DisplayFastForwardState(eFastForwardState_none);
    }
    UpdateDialogs();
    UpdateVisibility();
    if (H2DDialogActive()) DisplayFastForwardState(eFastForwardState_none);
    if (m_pITBTarget && m_pITBTarget->GetUserReadTime() < kBalloonGoneSeconds) H2DDeletePanel(m_pITBTarget);
    // The deletion comes before the release, and the release matches the reference
    // AutolaunchCrafting took. Clearing the flag keeps this from releasing a second time.
    if (notifyKFTCompleteOccured != 0 && m_pKFTTarget) {
        H2DDeletePanel(m_pKFTTarget);
        ReleasePause(false);
        notifyKFTCompleteOccured = 0;
    }
    UpdateGameOver();
}

// Shows, fades and hides the tabs by the pointer. When the first check fails, nothing changes:
// visibility, opacity and the rest counter keep their values until the pointer may drive the tabs
// again.
void H2DTarget::UpdateSuperHud()
{
    if (TargetCursorStopped() || !ShouldH2DBeVisible() || !DoProcessDPDMovt() ||
        !ReadControllerCursorPosition(_pCtrlMan))
        return;
    m_CursorTracker.Update(EVec2{0.0f, 0.0f}, &m_CursorPoint, nullptr, false, m_CurrentControllerCursorPosXY);
    m_WiiMoteToGridInteractor.FindKeyByCursorIntersection(m_CursorPoint);
    const EVec2& pointer = m_CurrentControllerCursorPosXY;
    const float reach = H2DWideScreen() ? kTabsReachWide : kTabsReach;
    // Only the horizontal limit depends on the screen: a pointer at x 1.3 is inside on a wide
    // screen and outside on a narrow one, while y is held to 1.1 on both.
    const bool inside = pointer.y > -kTabsReach && pointer.y < kTabsReach && pointer.x > -reach && pointer.x < reach;
    if (!inside) {
        // The hide call is sent once, on the way out, and not on every frame the pointer stays
        // outside.
        if (m_bSuperHudVisible) {
            m_bSuperHudVisible = false;
            KelViewer_CallFunction("hudHideButtons", nullptr, 0, nullptr, 0, nullptr);
            CloseSidePanels();
        }
        return;
    }
    // Measured from the point where the pointer last counted as moving, not from the previous
    // frame, so a slow drift adds up until it reaches 140 and wakes the tabs.
    const float movement = (m_CursorPoint - m_prevCursorPoint).Mag();
    if (!m_bSuperHudHover && movement < m_fSuperHudFade_CursorMovtThreshold) {
        ++m_iSuperHudFade_CursorMovtCounter;
        // With the pointer at rest and full opacity, the first 150 frames change nothing. Frame
        // 151 lowers the opacity to 99, frame 250 brings it to 0, and from frame 251 the
        // relationship panel is hidden.
        if (float(m_iSuperHudFade_CursorMovtCounter) > m_fSuperHudFade_FrameThreshold) {
            if (m_SuperHudAlpha > 0)
                SetSuperHUDAlpha(std::max(0.0f, float(m_SuperHudAlpha) - m_fSuperHudFade_FrameAlphaDecrement));
            else if (m_pRSPTarget)
                m_pRSPTarget->HideRelationshipSidePanel();
        }
    } else {
        // Movement or hovering sets a new point to measure from, restarts the count and restores
        // full opacity.
        m_prevCursorPoint = m_CursorPoint;
        m_iSuperHudFade_CursorMovtCounter = 0;
        if (float(m_SuperHudAlpha) < m_fSuperHudFade_MaxAlpha) SetSuperHUDAlpha(m_fSuperHudFade_MaxAlpha);
    }
    // What follows runs only when the tabs come back into view, so the motives panel and the sound
    // are not started again every frame.
    if (m_bSuperHudVisible) return;
    m_bSuperHudVisible = true;
    KelViewer_CallFunction("hudShowButtons", nullptr, 0, nullptr, 0, nullptr);
    if (float(m_SuperHudAlpha) < m_fSuperHudFade_MaxAlpha) SetSuperHUDAlpha(m_fSuperHudFade_MaxAlpha);
    if (m_pMOTTarget) {
        m_openedPanel = eSidePanelVisible_Motives;
        m_pMOTTarget->ShowMotives();
        UISimulatorSupport::play_sound(kTabsShownSound);
    }
}

// One panel a frame, the game held still meanwhile.
void H2DTarget::CreateNextPanel()
{
    switch (m_deferredLoadCounter) {
    case 0:
        // This reference is held over all the creation steps and given back in step 6. If the
        // display is deleted in between, the destructor's loop drops it.
        IncPause(false);
        H2DMakePanel(m_pSWSTarget);
        break;
    case 1: H2DMakePanel(m_pMOTTarget); break;
    case 2: H2DMakePanel(m_pRSPTarget); break;
    case 4: H2DMakePanel(m_pMODTarget); break;
    case 5: H2DMakePanel(m_pMDITarget); break;
    case 6:
        // The increment below still runs and leaves the counter at 101. Update tests for less than
        // 100, so creation does not start again.
        m_deferredLoadCounter = kPanelsDone;
        ReleasePause(false);
        EnableSpeedControls(true);
        break;
    default: break;
    }
    ++m_deferredLoadCounter;
}

// The text button (the d-pad's left) of an open side panel.
void H2DTarget::UpdatePanels()
{
    if (m_openedPanel == eSidePanelVisible_None) return;
    const EController* const pad = TargetPlayerPad();
    const bool held = pad && pad->GetCmdDown(ECTRL_CMD_DPAD_ONLY_NAVIGATE_LEFT, m_filterId);
    // Only changes are passed on, so the panels get one call for a press and one for a release.
    if (held == m_textButtonPressed) return;
    m_textButtonPressed = held;
    if (m_openedPanel == eSidePanelVisible_RelationshipSidePanel && m_pRSPTarget)
        m_pRSPTarget->SetTextButtonPressed(held);
    if (m_pMODTarget) m_pMODTarget->SetTextButtonPressed(held);
}

// The cancel button's release takes back the person's last action.
void H2DTarget::UpdateCancelButton()
{
    const EController* const pad = TargetPlayerPad();
    // A missing pad reads as not held, so losing it while the button is down counts as a release.
    const bool held = pad && pad->GetCmdDown(ECTRL_CMD_CANCEL, m_filterId);
    if (held == m_cancelButtonPressed) return;
    // Acts on the change from down to up. While the switcher is active the release is still
    // recorded below but cancels nothing.
    if (!IsVokSwitcherActive() && m_cancelButtonPressed && !held) {
        cXPerson* const person = EGlobal::GetSelectedPerson();
        if (person && person->CancelLastAction() && m_pActionMenu) {
            m_pActionMenu->SetBackdrop(true);
            UISimulatorSupport::play_sound(kCancelSound);
            using InteractorModule::InteractorManager;
            // The player's interactor may be of another kind, in which case the cast gives null
            // and there is no menu use to clear.
            if (auto* const direct = dynamic_cast<InteractorModule::DirectInteractor*>(
                    InteractorManager::GetSingleton()->GetPlayerInteractor(0, -1)))
                direct->ClearUsingOrvelMenu();
        } else if (cSimulator* const sim = GetSimulator()) {
            // Reached when there was no action to take back, and also when there is no selected
            // person or no interaction menu.
            sim->NotifyVokOfCancel();
        }
    }
    m_cancelButtonPressed = held;
}

void H2DTarget::UpdateDialogs()
{
    if (m_pITBTarget) m_pITBTarget->UpdateIntroThoughtBalloon();
    // The reward moment gave its own pause back as it closed.
    if (m_deleteRMDTarget) {
        // Deleting comes before spawning, so a closed dialog makes room for a waiting one within
        // the same update.
        H2DDeletePanel(m_pRMDTarget);
        m_deleteRMDTarget = false;
    }
    // A request stays noted until the previous dialog is gone and the dialog service has nothing
    // spawned.
    if (m_spawnRMD && !m_pRMDTarget && !H2DDialogSpawned()) {
        m_pRMDTarget = new (std::nothrow) RMDTarget(m_rmdType, m_rmdUnlockIndex);
        m_spawnRMD = false;
    }
}

// Runs every frame, so the mood calls are guarded by the panel's present state. While the display
// is away, the side panels are told to hide and the cursor is kept fully transparent.
void H2DTarget::UpdateVisibility()
{
    if (ShouldH2DBeVisible()) {
        if (m_pMODTarget && !m_pMODTarget->IsMoodActive() && UIDB::UIDBGetInt(kDisableAnalogNavigation) == 1)
            m_pMODTarget->ShowMood();
        return;
    }
    if (m_pMODTarget && m_pMODTarget->IsMoodActive() && UIDB::UIDBGetInt(kDisableAnalogNavigation) == 0)
        m_pMODTarget->HideMood();
    if (m_pMOTTarget) m_pMOTTarget->HideMotives();
    if (m_pRSPTarget) m_pRSPTarget->HideRelationshipSidePanel();
    CURTarget::Instance()->SetCursorAlpha(0);
}
