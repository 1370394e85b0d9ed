// The display's stand-in: its menu calls are the hub's menu's, recorded on
// the way for tests; the menu's own screen shows the rows and takes the
// player's buttons.
#include "target/game/ui/targets/HUDTarget.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "target/game/hub/GameData.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/SWSTarget.h"

#include <new>

HUDTarget::HUDTarget()
{
    BindUIObjectFunctors(*this);
    m_className = "HUDTarget";
}

HUDTarget::~HUDTarget()
{
    if (s_pInstance == this) s_pInstance = nullptr;
    if (m_pOwnedH2D) {
        if (H2DTarget::GetInstance() == m_pOwnedH2D.get()) H2DTarget::SetInstance(nullptr);
        GameData* const gd = GetGameData();
        if (gd->m_pH2DTarget == m_pOwnedH2D.get()) gd->m_pH2DTarget = nullptr;
    }
    UIObjectBaseClean();
}

HUDTarget* HUDTarget::CreateLevelDisplay()
{
    auto* const hud = new (std::nothrow) HUDTarget;
    if (!hud) return nullptr;
    hud->m_pOwnedH2D.reset(new (std::nothrow) H2DTarget);
    hud->m_pOwnedMenu.reset(new (std::nothrow) ActionMenu);
    hud->m_pOwnedSwitcher.reset(new (std::nothrow) SWSTarget);
    if (!hud->m_pOwnedH2D || !hud->m_pOwnedMenu || !hud->m_pOwnedSwitcher) {
        delete hud;
        return nullptr;
    }
    H2DTarget* const hub = hud->m_pOwnedH2D.get();
    hub->m_pActionMenu = hud->m_pOwnedMenu.get();
    hub->m_pSWSTarget = hud->m_pOwnedSwitcher.get();
    GetGameData()->m_pH2DTarget = hub;
    H2DTarget::SetInstance(hub);
    s_pInstance = hud;
    hud->UIObjectBaseInit();
    return hud;
}

ActionMenu* HUDTarget::GetActionMenu()
{
    const H2DTarget* const hub = H2DTarget::GetInstance();
    return hub ? hub->m_pActionMenu : nullptr;
}

bool HUDTarget::IsMenuAvailable() const
{
    const ActionMenu* const menu = GetActionMenu();
    return menu && menu->IsMenuAvailable() && ShouldHUDBeVisible();
}

void HUDTarget::NotifyMenuRemoveObj(cXObject* obj)
{
    ++m_MenuRemovals;
    m_pLastRemoved = obj;
    const ActionMenu* const menu = GetActionMenu();
    if (obj && menu && menu->IsObjectInMenu(obj)) CloseMenu(false);
}

void HUDTarget::CloseMenu(bool ghost)
{
    ++m_MenuCloses;
    if (ActionMenu* const menu = GetActionMenu()) menu->CloseMenu(ghost);
}

void HUDTarget::AddMenu(cXObject* obj, const BString2& name, uint32_t iconID, ERShader* shader)
{
    m_MenuCalls.push_back({MenuCall::kAddMenu, obj, nullptr, name, iconID, false});
    if (ActionMenu* const menu = GetActionMenu()) menu->AddMenu(obj, name, iconID, shader);
}

void HUDTarget::AddMenuItem(cXObject* obj, Interaction* ia, const BString2& text, uint32_t iconID, ERShader* shader,
                            int32_t, bool disabled)
{
    m_MenuCalls.push_back(
        {MenuCall::kAddMenuItem, obj, ia ? std::make_shared<Interaction>(*ia) : nullptr, text, iconID, disabled});
    if (ActionMenu* const menu = GetActionMenu()) menu->AddMenuItem(obj, ia, text, iconID, shader, disabled);
}

void HUDTarget::CompleteMenu()
{
    m_MenuCalls.push_back({MenuCall::kCompleteMenu, nullptr, nullptr, {}, 0, false});
    if (ActionMenu* const menu = GetActionMenu()) menu->CompleteMenu();
}

bool HUDTarget::ShowMenu(bool refresh)
{
    m_MenuCalls.push_back({MenuCall::kShowMenu, nullptr, nullptr, {}, 0, refresh});
    ActionMenu* const menu = GetActionMenu();
    return menu && menu->ShowMenu(refresh);
}

void HUDTarget::UpdateAll()
{
    if (s_pInstance) s_pInstance->UpdateBuildBuyRoad();
}

// The least road into build and buy, until the display's own tab takes it
// over: button 2 while player 0 points with the ray or the person cursor
// (the direct tool's button 2 is the hut's transparency, and the object
// tools' their catalogue), on the display with no menu and no build and buy
// up.
void HUDTarget::UpdateBuildBuyRoad()
{
    const ActionMenu* const menu = GetActionMenu();
    if ((menu && !menu->IsMenuAvailable()) || GameData::IsBuildBuyMode() || !_pCtrlMan) return;
    if (StateMachineFlow::IsFlowRequestPending() || StateMachineFlow::GetCurrentState() != StateMachineFlow::GAMESTATE_HUD)
        return;
    const InteractorModule::InteractorType tool =
        InteractorModule::InteractorManager::GetSingleton()->GetPlayerInteractorType(0);
    if (tool != InteractorModule::RAY_INTERACTOR && tool != InteractorModule::VOK_INTERACTOR) return;
    const EController* const pad = _pCtrlMan->GetPlayerController();
    if (pad && pad->GetCmdPressed(ECTRL_CMD_CURSOR_ROOM_PREVIEW, EController::kNoFilter))
        StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_PAUSE_MENU_BUY);
}
