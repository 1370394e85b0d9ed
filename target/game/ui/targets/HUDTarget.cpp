// The display's stand-in menu: the hub's ActionMenu keeps what the pie-menu
// builder made; this target draws it after the movies and reads the player's
// buttons to it through a filter of its own, held exactly while the menu
// shows, whoever showed or closed it.
#include "target/game/ui/targets/HUDTarget.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/graphics/EWindow.h"
#include "common/engine/resource/ERFont.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/interactor/FlashPiMenu.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/SWSTarget.h"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>

namespace {

constexpr ECTRL_CMD kMenuCommands[] = {ECTRL_CMD_SELECT,
                                       ECTRL_CMD_CANCEL,
                                       ECTRL_CMD_DPAD_ONLY_NAVIGATE_UP,
                                       ECTRL_CMD_DPAD_ONLY_NAVIGATE_DOWN,
                                       ECTRL_CMD_DPAD_ONLY_NAVIGATE_LEFT,
                                       ECTRL_CMD_DPAD_ONLY_NAVIGATE_RIGHT};

const EVec4 kLineColour(1.0f, 1.0f, 1.0f, 1.0f);
const EVec4 kHighlightColour(1.0f, 0.85f, 0.0f, 1.0f);
const EVec4 kDisabledColour(0.5f, 0.5f, 0.5f, 1.0f);

bool Pressed(const EController& pad, ECTRL_CMD cmd, uint32_t filter)
{
    return pad.GetCmdPressed(cmd, filter) || pad.GetCmdRepeat(cmd, filter);
}

int32_t HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// A label as the pie-menu builder colours it for the movie: an optional
// "<COLOR_FFrrggbb>" in front, and then underscores for its spaces. The
// line takes the colour and gets its spaces back.
struct Line {
    std::u16string text;
    bool coloured = false;
    EVec4 colour = kLineColour;
};

bool StartsWith(const BString2& text, const std::u16string_view prefix)
{
    if (text.length() < prefix.size()) return false;
    for (uint32_t i = 0; i < prefix.size(); ++i)
        if (text[i] != prefix[i]) return false;
    return true;
}

Line ReadLabel(const BString2& label)
{
    constexpr std::u16string_view kMarkup = u"<COLOR_FF";
    constexpr uint32_t kMarkupLength = kMarkup.size();
    constexpr uint32_t kTagLength = kMarkupLength + 7;
    Line line;
    uint32_t from = 0;
    if (label.length() >= kTagLength && label[kTagLength - 1] == u'>' && StartsWith(label, kMarkup)) {
        int32_t rgb[3] = {};
        bool valid = true;
        for (int32_t i = 0; i < 3; ++i) {
            const int32_t hi = HexDigit(label[kMarkupLength + 2 * i]);
            const int32_t lo = HexDigit(label[kMarkupLength + 2 * i + 1]);
            valid = valid && hi >= 0 && lo >= 0;
            rgb[i] = hi * 16 + lo;
        }
        if (valid) {
            line.coloured = true;
            line.colour = EVec4(float(rgb[0]) / 255.0f, float(rgb[1]) / 255.0f, float(rgb[2]) / 255.0f, 1.0f);
            from = kTagLength;
        }
    }
    for (uint32_t i = from; i < label.length(); ++i)
        line.text.push_back(line.coloured && label[i] == u'_' ? u' ' : label[i]);
    return line;
}

}  // namespace

HUDTarget::HUDTarget()
{
    BindUIObjectFunctors(*this);
    m_className = "HUDTarget";
}

HUDTarget::~HUDTarget()
{
    HoldMenuFilter(false);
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
    hud->InstallDraw(UIDrawTable::eAfterFlashPriority);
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
    ActionMenu* const menu = GetActionMenu();
    if (menu) menu->CloseMenu(ghost);
    HoldMenuFilter(menu && menu->IsMenuActive());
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

bool HUDTarget::ShowMenu(bool show)
{
    m_MenuCalls.push_back({MenuCall::kShowMenu, nullptr, nullptr, {}, 0, show});
    ActionMenu* const menu = GetActionMenu();
    if (m_bShowMenuFails || !menu || !menu->ShowMenu(show)) return false;
    HoldMenuFilter(true);
    return true;
}

void HUDTarget::UpdateAll()
{
    if (!s_pInstance) return;
    s_pInstance->UpdateMenuInput();
    s_pInstance->UpdateBuildBuyRoad();
}

// The least road into build and buy, until the display's own tab takes it
// over: button 2 while player 0 points with the ray or the person cursor
// (the direct tool's button 2 is the hut's transparency, and the object
// tools' their catalogue), on the display with no menu and no build and buy
// up.
void HUDTarget::UpdateBuildBuyRoad()
{
    if (m_menuFilterId || GameData::IsBuildBuyMode() || !_pCtrlMan) return;
    if (StateMachineFlow::IsFlowRequestPending() || StateMachineFlow::GetCurrentState() != StateMachineFlow::GAMESTATE_HUD)
        return;
    const InteractorModule::InteractorType tool =
        InteractorModule::InteractorManager::GetSingleton()->GetPlayerInteractorType(0);
    if (tool != InteractorModule::RAY_INTERACTOR && tool != InteractorModule::VOK_INTERACTOR) return;
    const EController* const pad = _pCtrlMan->GetPlayerController();
    if (pad && pad->GetCmdPressed(ECTRL_CMD_CURSOR_ROOM_PREVIEW, EController::kNoFilter))
        StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_PAUSE_MENU_BUY);
}

void HUDTarget::HoldMenuFilter(bool hold)
{
    if (!hold) {
        if (m_pFilterController && m_menuFilterId) m_pFilterController->RemoveFilter(m_menuFilterId);
        m_pFilterController = nullptr;
        m_menuFilterId = 0;
        return;
    }
    if (m_menuFilterId || !_pCtrlMan) return;
    EController* const pad = _pCtrlMan->GetPlayerController();
    if (!pad) return;
    m_menuFilterId = pad->AddFilter(0, "HUDTarget::Menu", kMenuFilterPriority);
    if (!m_menuFilterId) return;
    m_pFilterController = pad;
    for (const ECTRL_CMD cmd : kMenuCommands) pad->AddCmdToFilter(m_menuFilterId, cmd);
}

void HUDTarget::UpdateMenuInput()
{
    ActionMenu* const menu = GetActionMenu();
    // A menu the hub's callers closed (or showed) directly is followed here.
    HoldMenuFilter(menu && menu->IsMenuActive());
    if (!m_menuFilterId) return;
    const EController& pad = *m_pFilterController;
    const uint32_t filter = m_menuFilterId;
    if (pad.GetCmdPressed(ECTRL_CMD_SELECT, filter)) {
        ChooseSelected();
    } else if (pad.GetCmdPressed(ECTRL_CMD_CANCEL, filter)) {
        BackOut();
    } else if (Pressed(pad, ECTRL_CMD_DPAD_ONLY_NAVIGATE_UP, filter)) {
        FlashPiMenu* const pie = GameData::GetPlayerPiMenu();
        if (menu->m_b2LineMoreEnable && pie) {
            // Past the compact form's first line lies the whole menu.
            menu->Set2LineMoreEnable(false);
            pie->SwitchToExpandedMenu();
        } else {
            menu->MoveSelection(-1);
        }
    } else if (Pressed(pad, ECTRL_CMD_DPAD_ONLY_NAVIGATE_DOWN, filter)) {
        menu->MoveSelection(1);
    } else if (FlashPiMenu* const pie = GameData::GetPlayerPiMenu()) {
        if (menu->GetLeftArrowEnable() && pad.GetCmdPressed(ECTRL_CMD_DPAD_ONLY_NAVIGATE_LEFT, filter))
            pie->SwitchToPreviousObject();
        else if (menu->GetRightArrowEnable() && pad.GetCmdPressed(ECTRL_CMD_DPAD_ONLY_NAVIGATE_RIGHT, filter))
            pie->SwitchToNextObject();
    }
}

void HUDTarget::ChooseSelected()
{
    const ActionMenu* const menu = GetActionMenu();
    const ActionMenu::Item* const item = menu ? menu->GetSelectedItem() : nullptr;
    if (!item || item->disabled) return;
    // Choosing may kill objects (the go-here object), which closes the menu
    // and drops its entries: the choice keeps its own copy.
    cXObject* const object = item->object;
    const std::shared_ptr<Interaction> interaction = item->interaction;
    if (FlashPiMenu* const pie = GameData::GetPlayerPiMenu()) pie->ChooseAction(object, interaction.get(), true);
    CloseMenu(false);
}

void HUDTarget::BackOut()
{
    if (FlashPiMenu* const pie = GameData::GetPlayerPiMenu()) {
        pie->BackedOutOfMenu();
        // Ends the pie menu's part too (its go-here object), queuing nothing.
        pie->ChooseAction(nullptr, nullptr, true);
    }
    CloseMenu(false);
}

void HUDTarget::Draw(ERC* rc)
{
    const ActionMenu* const menu = GetActionMenu();
    ERFont* const font = GetULMGlobals()->m_pFont;
    if (!rc || !font || !menu || !menu->IsMenuActive()) return;
    const auto& items = menu->m_items;
    const int32_t count = int32_t(items.size());
    const int32_t first = std::clamp(menu->GetSelectedIndex() - (kMenuMaxLines - 1), 0, count);
    const int32_t shown = std::min(count - first, kMenuMaxLines);
    // The compact form offers the rest of the menu on a line of its own.
    const int32_t lines = shown + (menu->m_b2LineMoreEnable ? 1 : 0);
    // The movies' window measures one unit across; the lines are laid out
    // in the screen's pixels and drawn over whatever the movies left, with
    // no stencil and no depth test, all of which is put back after.
    EWindow* const moviesWindow = EWindow::GetCurrentWindow();
    EWindow::ClearCurrentWindow();
    rc->SaveState();
    rc->Stencil(1, 0, 0);
    rc->ZTest(false, 2, 0, 0);
    EShader::DirtyShader();
    font->Select(rc);
    font->SetSize(kMenuFontSize, 1.0f, true);
    for (int32_t i = 0; i < shown; ++i) {
        const ActionMenu::Item& item = items[size_t(first + i)];
        Line line = ReadLabel(item.text);
        if (first + i == menu->GetSelectedIndex())
            line.colour = kHighlightColour;
        else if (item.disabled)
            line.colour = kDisabledColour;
        const EVec2 at(kMenuLeft + kMenuIndent * float(item.depth), kMenuBottom - kMenuLineHeight * float(lines - i));
        font->SetColor(line.colour);
        font->DrawDs(rc, line.text.c_str(), at, E_FAX_LEFT, E_FAY_TOP, nullptr, 1.0f, 1.0f, true);
    }
    if (lines > shown) {
        const BString2 text = EGlobal::GetNewUIString("more", nullptr);
        const Line more = ReadLabel(text.length() ? text : BString2(u"more"));
        font->SetColor(kDisabledColour);
        font->DrawDs(rc, more.text.c_str(), EVec2(kMenuLeft, kMenuBottom - kMenuLineHeight), E_FAX_LEFT, E_FAY_TOP,
                     nullptr, 1.0f, 1.0f, true);
    }
    rc->RestoreState();
    if (moviesWindow) moviesWindow->Select(rc);
}
