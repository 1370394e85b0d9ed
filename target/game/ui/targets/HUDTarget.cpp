/*
 * Runs the in-game display from a per-frame update, which writes the clock at intervals and
 * watches for the button that opens build and buy. The constructor makes the H2DTarget and
 * publishes it in the game data; the menu and lot calls pass through it and have no effect while
 * it is null. Showing, hiding and job mode changes reach the movie as function calls, while the
 * clock goes through UIDB. The tutorial stage and m_transitionRequested are shared state that
 * decides whether the menu may open. The destructor releases the controller filter, both owned
 * objects and the published pointers.
 */
#include "target/game/ui/targets/HUDTarget.h"

#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/resource/ERFont.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/MotiveCurveSet.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/HudHelpers.h"
#include "target/game/ui/targets/TargetAnswers.h"

#include <new>

namespace {

constexpr const char* kHUDClassName = "HUDTarget";
constexpr uint32_t kHudFilterPriority = 100;
// The job display's curves each hold this many points at most.
constexpr int32_t kMotiveCurvePoints = 8;
// Locks: bit 0 stops the display from showing or hiding, bit 1 the menu.
constexpr int32_t kLockShowHide = 0x1;
constexpr int32_t kLockMenu = 0x2;
// The tutorial stage the display plays at; nothing moves it on.
constexpr int32_t kTutorialStage = 10;

void HUDCallMovie(const char* fn, int32_t argc = 0, const char* const* argv = nullptr)
{
    UIObjectBase::KelViewer_CallFunction(fn, nullptr, 0, nullptr, argc, argv);
}

}  // namespace

HUDTarget::HUDTarget()
{
    BindTarget(*this, kHUDClassName);
    UIObjectBaseInit();
    InstallUpdate(UIUpdateTable::eBeforeFlashPriority);
    // One, not kClockFrames, so the first Update counts down to zero and writes the clock at once;
    // after that it is rewritten every 30 updates.
    m_clockFrames = 1;
    InstallHUDIcons();
    AttachControllers();
    // The font is static, so a null global font leaves the pointer from an earlier display in
    // place.
    if (ERFont* const font = GetULMGlobals()->m_pFont) m_pFont = font;
    UpdateClock();
    // The allocation may yield null; this member and the game data then both hold null, which the
    // forwarding methods check for.
    m_pH2DTarget = new (std::nothrow) H2DTarget;
    GetGameData()->m_pH2DTarget = m_pH2DTarget;
    m_bHUDInitialized = true;
    m_transitionRequested = 0;
    UpdateActivePlayer(true);
}

HUDTarget::~HUDTarget()
{
    ReleaseControllers();
    delete m_pHudMotiveCurveArray;
    m_pHudMotiveCurveArray = nullptr;
    delete m_pH2DTarget;
    m_pH2DTarget = nullptr;
    GameData* const gd = GetGameData();
    gd->m_pH2DTarget = nullptr;
    // Another display may already have taken the slot, so it is cleared only while it still names
    // this one.
    if (gd->m_pHUDTarget == this) gd->m_pHUDTarget = nullptr;
    UIObjectBaseClean();
}

void HUDTarget::InstallHUDIcons()
{
    for (int32_t i = 0; i < kNumMeterIcons; ++i) Install2DObject(s_strMeterIcons[i], kMeterIconIDs[i], 0);
}

void HUDTarget::AttachControllers()
{
    EController* const pad = TargetPlayerPad();
    if (!pad) return;
    // An answer of 0 means there is no filter; the stored 0 then also tells ReleaseControllers
    // that there is nothing to remove.
    m_hudCtrlFilterIDs = int32_t(pad->AddFilter(0, "HUDTarget::AttachControllers", kHudFilterPriority));
    if (m_hudCtrlFilterIDs == 0) return;
    pad->AddCmdToFilter(uint32_t(m_hudCtrlFilterIDs), ECTRL_CMD_SLOW_TIME);
    pad->AddCmdToFilter(uint32_t(m_hudCtrlFilterIDs), ECTRL_CMD_SPEED_TIME);
}

void HUDTarget::ReleaseControllers()
{
    EController* const pad = TargetPlayerPad();
    if (pad && m_hudCtrlFilterIDs != 0) pad->RemoveFilter(uint32_t(m_hudCtrlFilterIDs));
    m_hudCtrlFilterIDs = 0;
}

void HUDTarget::Update()
{
    UpdateTutorialLocks();
    // The counter is unsigned and must be reloaded on reaching zero, or the next decrement would
    // wrap to 4294967295 and the clock would stand still.
    if (--m_clockFrames == 0) {
        m_clockFrames = kClockFrames;
        UpdateClock();
    }
    UpdateBuildBuyRoad();
}

void HUDTarget::UpdateClock()
{
    const cSimulator* const sim = GetSimulator();
    if (!sim) return;
    const int32_t hour = sim->GetGlobal(cSimulator::kGlobalHour);
    UIDB::UIDBSetInt("mins", sim->GetGlobal(cSimulator::kGlobalMinute));
    UIDB::UIDBSetInt("secs", sim->GetGlobal(cSimulator::kGlobalSecond));
    UIDB::UIDBSetInt("hours24", hour);
    // Hour 0 gives am and 12, hour 12 gives pm and 12, hour 15 gives pm and 3; a value above 23 is
    // written as it is, with am.
    UIDB::UIDBSetString("meridian", hour >= 12 && hour <= 23 ? u"pm" : u"am");
    // A 12-hour dial: midnight is 12, the afternoon 1 to 11.
    UIDB::UIDBSetInt("hours", hour == 0 ? 12 : hour > 12 && hour <= 23 ? hour - 12 : hour);
}

void HUDTarget::UpdateTutorialLocks()
{
    // Set on each update; until the first one the stage is 0, and the lock checks use that.
    m_nPlayerTutorial = kTutorialStage;
}

void HUDTarget::ShowHUD()
{
    if ((GetTutorialLocks(m_nPlayerTutorial) & kLockShowHide) != 0 || !m_bHUDInitialized) return;
    // Written before the movie is asked to show, so the display does not open with a time that is
    // many frames old.
    UpdateClock();
    if (m_nHUDState == kHUDHidden) HUDCallMovie("showHud");
}

void HUDTarget::HideHUD()
{
    if ((GetTutorialLocks(m_nPlayerTutorial) & kLockShowHide) != 0 || !m_bHUDInitialized) return;
    if (m_nHUDState == kHUDShown) HUDCallMovie("hideHud");
}

bool HUDTarget::ShouldHUDBeVisible() const
{
    const GameData* const gd = GetGameData();
    const EGlobal* const g = GetULMGlobals();
    const CameraDirector* const director = g->m_pCameraDirector;
    // The letterbox counts only while the director has control; without a director, neither it nor
    // the forced disabling holds the display back.
    const bool letterbox = director && director->IsInControl() && director->GetLetterBox();
    return GetSimulator() && gd->m_bInGamePlay && gd->m_bInLevel && !letterbox &&
           !(director && director->IsForceDisableHud()) && !g->m_bGotoTransportMode && !g->m_bGotoStartMode &&
           m_bHUDInitialized && m_transitionRequested == 0;
}

void HUDTarget::UpdateActivePlayer(bool attach)
{
    if (cXPerson* const person = EGlobal::GetSelectedPerson()) person->AttachToHUD(attach);
}

bool HUDTarget::RequestHUD(int16_t mode, int16_t level, int16_t value)
{
    // The casts match how the values are stored: -1 is kept as 65535, and uncast it would never
    // compare equal. A new value alone, with mode and level unchanged, is not taken over.
    if (uint16_t(mode) == m_hudMode && uint16_t(level) == m_hudJobLevel) return true;
    m_jobActivePlayerNum = mode != 0 ? value : 0;
    m_hudMode = uint16_t(mode);
    m_hudJobLevel = mode != 0 ? uint16_t(level) : 0;
    char player[16];
    char hudMode[16];
    Snprintf(player, int(sizeof player), "%d", m_jobActivePlayerNum);
    Snprintf(hudMode, int(sizeof hudMode), "%d", int32_t(m_hudMode));
    const char* const args[] = {player, hudMode};
    HUDCallMovie("setHUDMode", 2, args);
    return true;
}

bool HUDTarget::AddHUDControl(int16_t control, int16_t, int32_t& out)
{
    (void)GetJobHUDControlName(control);
    out = control;
    return true;
}

bool HUDTarget::RemoveHUDControl(int16_t, int16_t control)
{
    (void)GetJobHUDControlName(control);
    return true;
}

bool HUDTarget::ManageHUD(int16_t value, int16_t op, int16_t)
{
    switch (op) {
    case 0: ShowHUD(); break;
    case 1: HideHUD(); break;
    // Mode 0 makes RequestHUD drop the value, so the player number ends up as 0 whatever is
    // passed.
    case 2: RequestHUD(0, 0, value); break;
    default: break;
    }
    return true;
}

bool HUDTarget::ApplyMotiveCurveArray(uint32_t namespaceID, int16_t id)
{
    if (m_hudJobLevel == 0) return false;
    // The old table goes first, so a failed allocation leaves none at all, and the answer is still
    // true.
    delete m_pHudMotiveCurveArray;
    // The first dimension grows with the level: level 3 gives 3 + 2 = 5.
    m_pHudMotiveCurveArray = new (std::nothrow) MotiveCurveTable(int32_t(m_hudJobLevel) + 2, kMotiveCurvePoints);
    if (m_pHudMotiveCurveArray) m_pHudMotiveCurveArray->LoadFromFile(namespaceID, id);
    return true;
}

void HUDTarget::GotoMainMenu()
{
    // Only the constructor resets this, so from here on ShouldHUDBeVisible, and with it
    // IsMenuAvailable, answers false for the life of this display.
    m_transitionRequested = 1;
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_MAINMENU);
}

ActionMenu* HUDTarget::GetActionMenu() const
{
    return m_pH2DTarget ? m_pH2DTarget->m_pActionMenu : nullptr;
}

void HUDTarget::NotifyLotStartOccured()
{
    if (m_pH2DTarget) m_pH2DTarget->NotifyLotStartOccured();
}

void HUDTarget::NotifyLotEndOccured()
{
    if (m_pH2DTarget) m_pH2DTarget->NotifyLotEndOccured();
}

bool HUDTarget::IsMenuAvailable() const
{
    const ActionMenu* const menu = GetActionMenu();
    return menu && (GetTutorialLocks(m_nPlayerTutorial) & kLockMenu) == 0 && menu->IsMenuAvailable() &&
           ShouldHUDBeVisible();
}

void HUDTarget::NotifyMenuRemoveObj(cXObject* obj)
{
    ActionMenu* const menu = GetActionMenu();
    // The menu closes only when it lists this object, so removing another one leaves it open.
    if (obj && menu && menu->IsObjectInMenu(obj)) menu->CloseMenu(false);
}

void HUDTarget::CloseMenu(bool ghost)
{
    if (ActionMenu* const menu = GetActionMenu()) menu->CloseMenu(ghost);
}

void HUDTarget::AddMenu(cXObject* obj, const BString2& name, uint32_t iconID, ERShader* shader)
{
    if (ActionMenu* const menu = GetActionMenu()) menu->AddMenu(obj, name, iconID, shader);
}

void HUDTarget::AddMenuItem(cXObject* obj, Interaction* ia, const BString2& text, uint32_t iconID, ERShader* shader,
                            int32_t, bool disabled)
{
    if (ActionMenu* const menu = GetActionMenu()) menu->AddMenuItem(obj, ia, text, iconID, shader, disabled);
}

void HUDTarget::CompleteMenu()
{
    if (ActionMenu* const menu = GetActionMenu()) menu->CompleteMenu();
}

bool HUDTarget::ShowMenu(bool refresh)
{
    ActionMenu* const menu = GetActionMenu();
    return menu && menu->ShowMenu(refresh);
}

// Button 2 while player 0 points with the ray or the person cursor (the
// direct tool's button 2 is the hut's transparency, and the object tools'
// their catalogue), on the display with no menu and no build and buy up,
// opens build and buy: no tab of the display leads there. The display is up
// from the level's entry, which a game from family creation or a save is
// the last request of, and again from each return to it.
void HUDTarget::UpdateBuildBuyRoad()
{
    const ActionMenu* const menu = GetActionMenu();
    // A menu that is not available is already showing and keeps the button to itself. A missing
    // menu does not block the button.
    if ((menu && !menu->IsMenuAvailable()) || GameData::IsBuildBuyMode() || !_pCtrlMan) return;
    const StateMachineFlow::eGameState current = StateMachineFlow::GetCurrentState();
    // A pending request is left to finish rather than being overwritten by the one below.
    if (StateMachineFlow::IsFlowRequestPending() ||
        (current != StateMachineFlow::GAMESTATE_HUD && current != StateMachineFlow::GAMESTATE_ENTER_LEVEL))
        return;
    const InteractorModule::InteractorType tool =
        InteractorModule::InteractorManager::GetSingleton()->GetPlayerInteractorType(0);
    if (tool != InteractorModule::RAY_INTERACTOR && tool != InteractorModule::VOK_INTERACTOR) return;
    const EController* const pad = _pCtrlMan->GetPlayerController();
    if (pad && pad->GetCmdPressed(ECTRL_CMD_CURSOR_ROOM_PREVIEW, EController::kNoFilter))
        StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_PAUSE_MENU_BUY);
}
