// The interaction menu's screen: its movie's variables and texts, the
// levels it shows and the input it turns into the movie's navigation, and
// the choice handed to the pie menu or the grab tool.
#include "target/game/ui/targets/ActionMenu.h"

#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/EController.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/ngc/EVibrate.h"
#include "target/game/app/KelViewer.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/interactor/DirectInteractor.h"
#include "target/game/interactor/FlashPiMenu.h"
#include "target/game/interactor/GrabManipulator.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/Slots.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/G2DTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kClassName = "ActionMenu";
constexpr const char* kGetNames[] = {"IMU_exists",          "IMU_DirectControl",  "IMU_draw_one",
                                     "IMU_show_arrow_right", "IMU_show_arrow_left", "IMU_IsWideScreen"};
// "IMU_loaded" is among them so that the hub sees the movie ready as soon
// as it says so, not only after its fallback clock.
constexpr const char* kSetNames[] = {"IMU_Choice",          "IMU_Highlight",    "IMU_ShowCallback",
                                     "IMU_RefreshCallback", "IMU_HideCallback", "IMU_Scroll",
                                     "IMU_loaded"};
constexpr const char* kTextNames[] = {"IMU_title", "IMU_MoreText", "IMU_count"};
struct Sound {
    const char* name;
    uint32_t id;
};
// IMU_SndSelect and IMU_SndRefresh carry the same id, so a change to one leaves the two sounding
// different.
constexpr Sound kSounds[] = {{"IMU_SndOpen", 0xCD34ABDCu},     {"IMU_SndClose", 0x76D81C2Au},
                             {"IMU_SndSelect", 0x374BDCEAu},   {"IMU_SndNavigate", 0x0064AC15u},
                             {"IMU_SndBounds", 0x3804219Fu},   {"IMU_SndCancel", 0x2AAFF358u},
                             {"IMU_SndRefresh", 0x374BDCEAu}};
constexpr char kItemPrefix[] = "IMU_";
// sizeof counts the terminator, so 5 - 1 leaves the 4 characters that strncmp must match before
// the digits are read.
constexpr uint32_t kItemPrefixLength = sizeof kItemPrefix - 1;
// Entries past this have no name in the blocks.
constexpr int32_t kLastNamedItem = 999;

constexpr float kMenuBottomY = 0.68f;
constexpr float kMenuWidth = 0.65f;
constexpr float kRowHeight = 0.12f;
constexpr float kScrollBarWidth = 0.08f;
constexpr float kScrollBarHeight = 0.2f;
constexpr float kArrowWidth = 0.1f;
constexpr float kArrowTop = 0.745f;
constexpr float kArrowBottom = 0.845f;
constexpr float kNunchukDeadZone = 0.1f;
constexpr float kRumbleIntensity = 1.0f;
constexpr float kRumbleSeconds = 0.05f;

bool Named(const char* name, const char* literal)
{
    return std::strcmp(name, literal) == 0;
}

// Null, empty or non-numeric text gives 0, not an error. For "IMU_Choice" that means entry 0; only
// a real negative such as "-1" backs out.
int32_t ToNumber(const char* value)
{
    return value ? int32_t(std::strtol(value, nullptr, 10)) : 0;
}

bool IsDialogUp()
{
    const G2DTarget* const dialogs = GetULMGlobals()->m_pG2DTarget;
    return dialogs && dialogs->IsG2DSpawned();
}

EController* PlayersController()
{
    return _gpKelViewer ? _gpKelViewer->GetPlayersController() : nullptr;
}

// Without an initialised manager this gives INVALID_TYPE, so a comparison with a particular tool
// type fails and callers need no null test of their own.
InteractorModule::InteractorType ActiveToolType()
{
    const InteractorModule::InteractorManager* const tools = InteractorModule::InteractorManager::GetSingleton();
    return tools && tools->IsInitialized() ? tools->GetPlayerInteractorType(0) : InteractorModule::INVALID_TYPE;
}

bool ToolsInitialized()
{
    const InteractorModule::InteractorManager* const tools = InteractorModule::InteractorManager::GetSingleton();
    return tools && tools->IsInitialized();
}

InteractorModule::GrabManipulator* ActiveGrabTool()
{
    // A match here also proves that the manager exists, which is why the next statement can use
    // GetSingleton() without testing it.
    if (ActiveToolType() != InteractorModule::GRAB_MANIPULATOR) return nullptr;
    return dynamic_cast<InteractorModule::GrabManipulator*>(
        InteractorModule::InteractorManager::GetSingleton()->GetPlayerInteractor(0, -1));
}

bool WideScreen()
{
    return _pGfx && _pGfx->GetWiiWideScreen();
}

// The pointer is looked up in the object module and not dereferenced here, because a menu entry
// can outlast the object it was built for.
bool ObjectHeld(const cXObject* obj)
{
    const ObjectModule* const objects = GetObjectModule();
    return obj && objects && objects->IsValidObject(obj);
}

// The person holds, in the hand, something offering interactions of its
// own: the direct tool's menu stays on it.
bool HoldsInteractiveObject(cXPerson* person)
{
    ObjectSlot* const slot = person->GetObjectSlot(0);
    const ObjectModule* const objects = GetObjectModule();
    cXObject* const held = slot && slot->GetObjectID() != 0 && objects ? objects->GetObjectFromID(slot->GetObjectID())
                                                                       : nullptr;
    const IVokInstance* const drawable = held ? held->TreeZad::GetIVokInstance() : nullptr;
    return drawable && drawable->HasInteractions();
}

}  // namespace

ActionMenu::ActionMenu()
{
    TargetBegin(*this, kClassName, {kGetNames, kSetNames, kTextNames});
    InitMenuStack();
    // The blocks are allocated, then filled with "IMU_00" to "IMU_11", and only then registered,
    // since registration takes the name text. Later selections rewrite the same blocks in place. A
    // block whose allocation failed stays null and is skipped.
    for (char*& block : m_IMUItemsTable) block = static_cast<char*>(VoksKelMalloc(kItemNameSize));
    UpdateGetLocalizationItems(0);
    for (const char* block : m_IMUItemsTable)
        if (block) InstallGetLocalizableCommand(block);
    InstallBlankIcon();
    for (const Sound& sound : kSounds) InstallAudio(sound.name, sound.id);
    // The right edge set here also moves the hit box, which is measured leftwards from it: 0.184
    // to 0.834 normally, 0.55 to 1.2 on a wide screen. The arrow positions have to move with it,
    // as CheckCursorOnNextPreviousIcons tests against them.
    if (WideScreen()) {
        m_ActionMenuPosition_BottomX = 1.2f;
        m_ActionMenuPreviousObjectIcon_X = 0.97f;
        m_ActionMenuNextObjectIcon_X = 1.18f;
    }
    TargetLoadScreen(UIScreenID_InteractionMenu);
}

ActionMenu::~ActionMenu()
{
    TargetUnloadScreen(UIScreenID_InteractionMenu);
    PopControllerButtonFilter();
    UIObjectBaseClean();
    // Freed after UIObjectBaseClean, because the constructor registered these very blocks by
    // pointer.
    for (char*& block : m_IMUItemsTable) {
        VoksKelFreeFunc(block);
        block = nullptr;
    }
}

// Arguments travel as text. Callers format them into local buffers, so the pointers are good only
// until this call returns.
void ActionMenu::Call(const char* fn, int32_t argc, const char* const* argv)
{
    KelViewer_CallFunction(fn, nullptr, 0, nullptr, argc, argv);
}

void ActionMenu::CallInput(const char* what)
{
    Call("imuInput", 1, &what);
}

void ActionMenu::CallNumber(const char* fn, int32_t value)
{
    char text[16];
    Snprintf(text, int(sizeof text), "%d", value);
    const char* const argv[] = {text};
    Call(fn, 1, argv);
}

char* ActionMenu::GetVariable(const char* name)
{
    if (!name) return nullptr;
    if (Named(name, "IMU_exists")) return TargetAnswerText("loaded");
    if (Named(name, "IMU_DirectControl")) return TargetAnswerFlag(m_inDirectControl);
    if (Named(name, "IMU_draw_one")) return TargetAnswerFlag(m_2LineMore);
    if (Named(name, "IMU_show_arrow_left")) {
        // Reading the variable also records what the movie was told. UpdateInput tests the
        // recorded value, not m_bLeftArrow, so an arrow can be clicked only once the movie has
        // been told to show it.
        m_bLeftArrow_LastSentToKel = m_bLeftArrow && m_inDirectControl;
        return TargetAnswerFlag(m_bLeftArrow_LastSentToKel);
    }
    if (Named(name, "IMU_show_arrow_right")) {
        m_bRightArrow_LastSentToKel = m_bRightArrow && m_inDirectControl;
        return TargetAnswerFlag(m_bRightArrow_LastSentToKel);
    }
    if (Named(name, "IMU_IsWideScreen")) return TargetAnswerFlag(WideScreen());
    return TargetAnswerText("");
}

// The movie reports back through here. Choices and highlights are dropped while a dialog is up or
// while m_IMUUsable is false, that is, between a call that redraws the list and the callback that
// ends it.
void ActionMenu::SetVariable(const char* name, const char* value)
{
    if (!name) return;
    if (Named(name, "IMU_Choice")) {
        if (IsDialogUp() || !m_IMUUsable) return;
        const int32_t n = ToNumber(value);
        if (n < 0) {
            BackOutMenu();
            return;
        }
        // An index past the end becomes 0: with 4 entries, 3 stays 3 and 4 turns into 0. Only
        // m_framingIndex changes; m_nMenuSelect keeps the value the last highlight gave it.
        m_framingIndex = uint32_t(n) < m_nMenuItemCount ? uint32_t(n) : 0;
        if (m_nMenuItemCount == 0) return;
        if (const MenuItem* const selected = GetSelectedItem()) m_lastSelectionName = selected->GetLabel();
        AcceptMenu();
    } else if (Named(name, "IMU_Highlight")) {
        if (IsDialogUp() || !m_IMUUsable) return;
        // Unsigned: a negative index lies past every level.
        const uint32_t n = uint32_t(ToNumber(value));
        if (n >= m_nMenuItemCount) return;
        // This is where the selection follows the movie: MoveHighlightTo only sends moves, and the
        // index changes when the movie reports the new highlight. The row names are then shifted
        // to suit it.
        m_nMenuSelect = n;
        if (const MenuItem* const selected = GetSelectedItem()) m_lastSelectionName = selected->GetLabel();
        UpdateGetLocalizationItems(int32_t(n));
        UpdateIcon();
        const EGlobal* const g = GetULMGlobals();
        if (g->m_pOptionsRecon && g->m_pOptionsRecon->m_bRumble && g->m_pVibrate)
            g->m_pVibrate->VibrateMotorOne(0, kRumbleIntensity, kRumbleSeconds);
    } else if (Named(name, "IMU_Scroll")) {
        if (IsDialogUp()) return;
        // Kept inside the list: the offset turns into as many moves of the
        // movie's highlight.
        const int64_t most = std::max<int64_t>(0, int64_t(m_nMenuItemCount) - int64_t(VisibleRows()));
        m_iScrollOffset = int32_t(std::clamp<int64_t>(int64_t(m_iScrollOffset) + ToNumber(value), 0, most));
    } else if (Named(name, "IMU_ShowCallback")) {
        // Completes the handshake begun by ShowMenu, which clears m_IMUUsable. Until this arrives
        // UpdateInput does nothing and CloseMenu can only mark the menu for closing.
        m_IMUUsable = true;
        m_IsFlashVisible = true;
    } else if (Named(name, "IMU_RefreshCallback")) {
        m_IMUUsable = true;
    } else if (Named(name, "IMU_HideCallback")) {
        // DoHide leaves m_IMUVisible set; it falls here, once the movie reports that it has hidden
        // the menu.
        m_IMUVisible = false;
        m_IsFlashVisible = false;
        m_pSelectedObject = nullptr;
    } else if (Named(name, "IMU_loaded")) {
        m_flashReady = true;
    }
}

char16_t* ActionMenu::GetLocalizable(const char* name)
{
    if (!name) return nullptr;
    if (Named(name, "IMU_title")) {
        const cXPerson* const person = EGlobal::GetSelectedPerson();
        const MenuItem* const selected = GetCurrentSubMenu() ? GetSelectedItem() : nullptr;
        // While the person has an action counted, the title keeps the last selection's name.
        // Otherwise it is worked out afresh from the selected entry's object: a person's user
        // name, another object's catalog name, or nothing when the entry has no object.
        if (selected && (!person || person->CountActions(true) < 1)) {
            cXObject* const obj = selected->GetObject();
            if (!obj) {
                m_lastSelectionName = BString2();
            } else if (!ObjectHeld(obj)) {
                // The object has gone, so the whole tree goes too. That may free the selected
                // entry, so neither it nor obj may be used after this; the title falls back on the
                // name stored earlier.
                ClearTree();
            } else if (obj->IsPerson()) {
                const ObjSelector* const selector = obj->GetSelector();
                m_lastSelectionName = selector ? selector->GetUserName() : BString2();
            } else {
                const char16_t* const shortName = obj->GetObjectCatalogShortName().c_str();
                m_lastSelectionName = shortName ? shortName : u"";
            }
        }
        return TargetLocalizableAnswer(m_lastSelectionName);
    }
    if (Named(name, "IMU_MoreText")) return TargetLocalizableAnswer(EGlobal::GetNewUIString("more", nullptr));
    if (Named(name, "IMU_count")) {
        char16_t digits[16] = {};
        if (m_harvestCount >= 1) makeNumberString(m_harvestCount, digits);
        return TargetLocalizableAnswer(digits);
    }
    if (std::strncmp(name, kItemPrefix, kItemPrefixLength) == 0) {
        const char* const digits = name + kItemPrefixLength;
        char* end = nullptr;
        const long n = std::strtol(digits, &end, 10);
        const MenuItem* const level = GetCurrentSubMenu();
        // strtol alone would accept leading spaces, a sign or trailing text. "IMU_07" gives 7,
        // while "IMU_", "IMU_-1" and "IMU_7x" are refused and answered with empty text.
        const bool number = *digits >= '0' && *digits <= '9' && end && *end == 0;
        if (number && level && n >= 0 && uint64_t(n) < m_nMenuItemCount)
            if (const MenuItem* const item = const_cast<MenuItem*>(level)->GetNthItem(uint32_t(n)))
                return TargetLocalizableAnswer(item->GetLabel());
    }
    return TargetLocalizableAnswer(u"");
}

uint32_t ActionMenu::VisibleRows() const
{
    // Compact mode counts 2 rows whatever the list holds. Otherwise 4 entries give 4 rows and 20
    // give 6.
    return m_2LineMore ? kCompactRows : std::min(m_nMenuItemCount, kMaxRows);
}

void ActionMenu::SetBoundingBoxForRows()
{
    // The box grows upwards from a fixed bottom edge: 2 rows span 0.44 to 0.68, 3 rows 0.32 to
    // 0.68. It has to be set again whenever the entry count or the compact mode changes the number
    // of rows.
    const float rows = float(VisibleRows());
    m_WiiMoteToMenuInteractor.SetBoundingBox(m_ActionMenuPosition_BottomX - kMenuWidth,
                                             kMenuBottomY - kRowHeight * rows, m_ActionMenuPosition_BottomX,
                                             kMenuBottomY);
}

void ActionMenu::ResetScrollAndArrows()
{
    // Only the wanted state is reset. The _LastSent copies stay as they are, so UpdateInput still
    // sees a difference and tells the movie that the arrows are off.
    m_iScrollOffset = 0;
    m_ScrollButtonEnable = SCROLL_ARROW_ENABLE_NEITHER;
    m_ObjectButtonEnable = OBJECT_ENABLE_NEITHER;
}

bool ActionMenu::ShowMenu(bool refresh)
{
    const MenuItem* const level = GetCurrentSubMenu();
    if (!level) return false;
    m_nMenuItemCount = level->GetMenuItemCount();
    m_nMenuSelect = 0;
    m_WiiMoteToMenuInteractor.SetSelectedItem(0);
    SetBoundingBoxForRows();
    ResetScrollAndArrows();
    SortSelectedVokToBottom(&m_menu, nullptr);
    // Leaving here is still early enough that the movie has not been called, the menu is not
    // marked visible and no controller filter is held.
    if (!FillInMenu()) return false;
    int32_t x = kDirectMenuX;
    int32_t y = kDirectMenuY;
    bool pointerMode = false;
    // The direct tool gets the fixed position and arrow navigation. With another tool the menu
    // opens at the cursor target's position and the filter also takes the right stick. With no
    // tools initialised the fixed position is used, but without direct control.
    m_inDirectControl = false;
    if (ToolsInitialized()) {
        if (ActiveToolType() == InteractorModule::DIRECT_INTERACTOR) {
            m_inDirectControl = true;
        } else {
            CURTarget::Instance()->GetPosition(x, y);
            pointerMode = true;
        }
    }
    VisibilityCallfunction(true, m_nMenuItemCount, x, y, refresh);
    m_IMUVisible = true;
    m_IMUUsable = false;
    PushControllerButtonFilter(pointerMode);
    // Selections 0 and 1 both map to "IMU_00" to "IMU_11", so this does not disturb a list that
    // VisibilityCallfunction has just opened on its second row.
    UpdateGetLocalizationItems(0);
    return true;
}

// The movie's functions differ in argument order: imuShow takes x, y, count, while imuRefresh
// takes count, selection and a third number. When hiding, the count and position are not sent.
void ActionMenu::VisibilityCallfunction(bool show, uint32_t count, int32_t x, int32_t y, bool refresh)
{
    char countText[16];
    Snprintf(countText, int(sizeof countText), "%u", count);
    if (show && refresh) {
        const char* const argv[] = {countText, "0", "0"};
        Call("imuRefresh", 3, argv);
    } else if (show) {
        char xText[16];
        char yText[16];
        Snprintf(xText, int(sizeof xText), "%d", x);
        Snprintf(yText, int(sizeof yText), "%d", y);
        const char* const showArgs[] = {xText, yText, countText};
        Call("imuShow", 3, showArgs);
        // The movie opens a longer list on its second row.
        if (count > 2) {
            m_nMenuSelect = 1;
            UpdateGetLocalizationItems(1);
            UpdateIcon();
            const char* const argv[] = {countText, "1", "0"};
            Call("imuRefresh", 3, argv);
        }
    } else {
        Call("imuHide");
    }
    SetBackdrop(false);
}

void ActionMenu::DoRefresh(uint32_t selection, uint32_t third)
{
    char countText[16];
    char selectionText[16];
    char thirdText[16];
    Snprintf(countText, int(sizeof countText), "%u", m_nMenuItemCount);
    Snprintf(selectionText, int(sizeof selectionText), "%u", selection);
    Snprintf(thirdText, int(sizeof thirdText), "%u", third);
    const char* const argv[] = {countText, selectionText, thirdText};
    Call("imuRefresh", 3, argv);
    // Input stays shut until the movie answers with IMU_RefreshCallback, so a second press cannot
    // act on a level that is still being redrawn.
    m_IMUUsable = false;
}

void ActionMenu::AcceptMenu()
{
    MenuItem* const selected = GetSelectedItem();
    // A disabled entry swallows the choice: the menu stays open and nothing is sent.
    if (!selected || selected->IsDisabled()) return;
    if (!selected->GetSubMenu()) {
        // The choice is taken out of the tree first: choosing may kill
        // objects (the go-here object), whose removal closes this menu and
        // frees its entries.
        cXObject* const obj = selected->GetObject();
        // Copied by value, since ClearTree frees the entry that holds it and ChooseAction is given
        // its address afterwards.
        Interaction action = selected->GetAction();
        ClearTree();
        if (InteractorModule::GrabManipulator* const grab = ActiveGrabTool()) {
            // The grab tool needs only the object, by its id; the entry's action is not used on
            // this path.
            if (obj) grab->TryGrabbingWorldObjectFromId(obj->GetID());
        } else if (FlashPiMenu* const pie = GameData::GetPlayerPiMenu()) {
            pie->ChooseAction(obj, &action, true);
        }
        const char* const argv[] = {"1", "0", "0"};
        Call("imuRefresh", 3, argv);
        TerminateMenu(false);
        return;
    }
    const uint32_t depth = m_nMenuDepth + 1;
    // Depth 7 is the last slot of the 8. An attempt to go to depth 8 returns before anything
    // changes, so the current level stays open and usable.
    if (depth >= kMenuStackSize) return;
    // The parent's selection and framing index are stored in the new level's slot, not the
    // parent's own. The stack entry is the chosen item itself, whose children form the level.
    m_nMenuSelectStack[depth] = m_nMenuSelect;
    m_nMenuFramingStack[depth] = m_framingIndex;
    m_pMenuStack[depth] = selected;
    m_nMenuDepth = depth;
    m_nMenuItemCount = selected->GetSubMenu()->GetMenuItemCount();
    m_nMenuSelect = 0;
    m_WiiMoteToMenuInteractor.SetSelectedItem(0);
    SetBoundingBoxForRows();
    ResetScrollAndArrows();
    if (!FillInMenu()) return;
    DoRefresh(0, 0);
    UpdateGetLocalizationItems(int32_t(m_nMenuSelect));
    UpdateIcon();
}

void ActionMenu::BackOutMenu()
{
    if (!GetCurrentSubMenu()) return;
    if (m_nMenuDepth == 0) {
        // Backing out of the first level cancels the whole menu. The pie menu is told first, then
        // the tree is cleared, and the simulator hears of the cancel last.
        if (FlashPiMenu* const pie = GameData::GetPlayerPiMenu()) pie->BackedOutOfMenu();
        m_nMenuSelect = 0;
        TerminateMenu(false);
        if (cSimulator* const sim = GetSimulator()) sim->NotifyVokOfCancel();
        return;
    }
    m_pMenuStack[m_nMenuDepth] = nullptr;
    --m_nMenuDepth;
    // The parent level opens on its first entry, not on the one that led
    // down.
    m_nMenuSelect = 0;
    if (!FillInMenu()) return;
    DoRefresh(0, 0);
    UpdateGetLocalizationItems(0);
    UpdateIcon();
    m_WiiMoteToMenuInteractor.SetSelectedItem(0);
    SetBoundingBoxForRows();
    ResetScrollAndArrows();
}

void ActionMenu::ClearTree()
{
    m_menu.ClearMenu();
    // The stack points into the tree just freed, so it must be reset at once; any clearing of the
    // tree should go through here.
    InitMenuStack();
}

// Ends the menu in one of three ways. A ghost ending sends the movie nothing from here, the direct
// tool empties the list but leaves the menu usable, and any other tool has the movie hide it,
// which finishes in IMU_HideCallback.
void ActionMenu::TerminateMenu(bool ghost)
{
    const MenuItem* const first = GetCurrentSubMenu();
    // Decided, and the action copied, while the first entry still exists. The pie menu is closed
    // this way only if that entry is a leaf and the grab tool is not active.
    const bool closePie = first && !first->GetSubMenu() && !ActiveGrabTool();
    Interaction firstAction;
    if (closePie) firstAction = first->GetAction();
    // Cleared before the pie menu hears of it: closing that kills its
    // go-here object, which would close this menu again.
    ClearTree();
    if (closePie)
        if (FlashPiMenu* const pie = GameData::GetPlayerPiMenu()) pie->ChooseAction(nullptr, &firstAction, true);
    m_ghostFlag = false;
    if (ghost) {
        m_2LineMore = false;
        m_pSelectedObject = nullptr;
        m_IMUVisible = false;
        // Since m_IMUVisible is now false, this flag is what lets a later CloseMenu get past its
        // first test and end the ghost.
        m_ghostFlag = true;
    } else if (m_inDirectControl) {
        Call("imuClearList");
        m_2LineMore = false;
        // Arms UpdateDirectBlanking, which blanks the movie later, when the person has become
        // idle.
        m_refreshToZero = true;
        m_pSelectedObject = nullptr;
        m_bLeftArrow = false;
        m_bRightArrow = false;
        m_IMUUsable = true;
        m_IMUVisible = false;
        PopControllerButtonFilter();
    } else {
        DoHide();
    }
}

void ActionMenu::DoHide()
{
    if (!m_IMUVisible) return;
    VisibilityCallfunction(false, m_nMenuItemCount, 0, 0, false);
    m_IMUUsable = false;
    PopControllerButtonFilter();
    InstallBlankIcon();
}

void ActionMenu::CloseMenu(bool ghost)
{
    if (!m_IMUVisible && !m_ghostFlag) return;
    // While the movie is busy the close is only noted, and Update carries it out. That later close
    // is always a plain one, whatever ghost was. The direct tool's flag below is cleared straight
    // away in both cases.
    if (m_IMUUsable)
        TerminateMenu(ghost);
    else
        m_markForClose = true;
    if (ActiveToolType() == InteractorModule::DIRECT_INTERACTOR) {
        auto* const direct = dynamic_cast<InteractorModule::DirectInteractor*>(
            InteractorModule::InteractorManager::GetSingleton()->GetPlayerInteractor(0, -1));
        if (direct) direct->ClearUsingOrvelMenu();
    }
}

void ActionMenu::PushControllerButtonFilter(bool pointerMode)
{
    // One filter at most is held. A menu shown again while it is held keeps the existing one,
    // including its earlier choice about the right stick.
    if (m_filterId) return;
    EController* const controller = PlayersController();
    if (!controller) return;
    m_filterId = controller->AddFilter(0, kClassName, 100);
    if (!m_filterId) return;
    m_pFilterController = controller;
    controller->AddCmdToFilter(m_filterId, ECTRL_CMD_CANCEL);
    controller->AddCmdToFilter(m_filterId, ECTRL_CMD_SELECT_ACTION);
    controller->AddCmdToFilter(m_filterId, ECTRL_CMD_SWITCH_VOK_RIGHT);
    if (pointerMode) controller->AddCmdToFilter(m_filterId, ECTRL_CMD_RIGHT_STICK);
}

void ActionMenu::PopControllerButtonFilter()
{
    // Removed from the controller that holds it, even if the player's
    // controller changed since.
    if (m_pFilterController && m_filterId) m_pFilterController->RemoveFilter(m_filterId);
    // Clearing both makes a repeated call harmless, which matters because the destructor calls
    // this whether or not a menu was still shown.
    m_pFilterController = nullptr;
    m_filterId = 0;
}

void ActionMenu::UpdateGetLocalizationItems(int32_t selection)
{
    // The names start six entries before the selection: selection 3 gives "IMU_00" to "IMU_11",
    // selection 10 gives "IMU_04" to "IMU_15". The largest, "IMU_999", fills the 8-byte block
    // exactly, terminator included.
    const int32_t start = std::max(0, selection - int32_t(kMaxRows));
    for (uint32_t i = 0; i < kItemNameCount; ++i) {
        char* const block = m_IMUItemsTable[i];
        if (!block) continue;
        const int32_t index = start + int32_t(i);
        // An index of four digits would be cut to another entry's name.
        if (index > kLastNamedItem)
            block[0] = 0;
        else
            Snprintf(block, int(kItemNameSize), "IMU_%0.2d", index);
    }
}

void ActionMenu::SetBackdrop(bool on)
{
    const char* const argv[] = {on ? "1" : "0"};
    Call("imuSetBackdrop", 1, argv);
}

bool ActionMenu::CheckCursorOnNextPreviousIcons(const EController* controller, bool previous)
{
    EVec2 p{0.0f, 0.0f};
    if (!controller || !controller->GetControllerCursorPosition(&p)) return false;
    const float left = previous ? m_ActionMenuPreviousObjectIcon_X : m_ActionMenuNextObjectIcon_X;
    // With the default positions the previous arrow covers x 0.6 to 0.7 and y 0.745 to 0.845.
    // Without a controller or a cursor position nothing is hit.
    return p.x >= left && p.x <= left + kArrowWidth && p.y >= kArrowTop && p.y <= kArrowBottom;
}

// The movie moves one step per call, and its "down" lowers the index: going from 4 to 2 sends
// "down" twice, from 2 to 4 "up" twice. In the compact direct menu a move to a higher entry
// expands the menu instead, and the highlight does not move.
void ActionMenu::MoveHighlightTo(uint32_t target)
{
    if (target < m_nMenuSelect) {
        for (uint32_t i = target; i < m_nMenuSelect; ++i) CallInput("down");
    } else if (target > m_nMenuSelect) {
        if (m_inDirectControl && m_2LineMore) {
            if (FlashPiMenu* const pie = GameData::GetPlayerPiMenu()) pie->SwitchToExpandedMenu();
            m_2LineMore = false;
        } else {
            for (uint32_t i = m_nMenuSelect; i < target; ++i) CallInput("up");
        }
    }
}

// The pointer's zones are tried in order: rows, scroll bar, previous arrow, next arrow. The first
// hit wins, and the nunchuk is heard only when the pointer is on none of them. Changes of the
// arrow states are sent to the movie before any movement, selection or cancel.
void ActionMenu::UpdateInput()
{
    const EController* const controller = PlayersController();
    if (!m_IMUUsable || !controller) return;
    const uint32_t filter = m_filterId;
    const uint32_t rows = VisibleRows();
    const bool selectPressed = controller->GetCmdPressed(ECTRL_CMD_SELECT, filter);
    FlashPiMenu* const pie = GameData::GetPlayerPiMenu();
    bool moved = false;
    bool pointerOverRows = false;
    bool upper = false;
    uint32_t row = 0;
    m_ScrollButtonEnable = SCROLL_ARROW_ENABLE_NEITHER;
    m_ObjectButtonEnable = OBJECT_ENABLE_NEITHER;
    if (m_WiiMoteToMenuInteractor.IsCursorInBoundingBox(controller)) {
        m_bDPDOverMenu = true;
        pointerOverRows = true;
        if (m_WiiMoteToMenuInteractor.CheckForWiiMoteDpadEmulation(controller, rows, row, true, false)) {
            s_lastChangeByPointer = true;
            moved = true;
        }
    } else if (m_nMenuItemCount > kMaxRows &&
               m_WiiMoteToMenuInteractor.IsCursorInScrollBar(controller, kScrollBarWidth, kScrollBarHeight, upper)) {
        m_bDPDOverMenu = true;
        m_ScrollButtonEnable = upper ? SCROLL_ARROW_ENABLE_TOP : SCROLL_ARROW_ENABLE_BOTTOM;
        if (selectPressed) CallInput(upper ? "up" : "down");
    } else if (m_bLeftArrow_LastSentToKel && CheckCursorOnNextPreviousIcons(controller, true)) {
        m_bDPDOverMenu = true;
        m_ObjectButtonEnable = OBJECT_ENABLE_PREVIOUS;
        if (selectPressed && m_inDirectControl && pie) {
            pie->SwitchToPreviousObject();
            m_2LineMore = false;
        }
    } else if (m_bRightArrow_LastSentToKel && CheckCursorOnNextPreviousIcons(controller, false)) {
        m_bDPDOverMenu = true;
        m_ObjectButtonEnable = OBJECT_ENABLE_NEXT;
        if (selectPressed && m_inDirectControl && pie) {
            pie->SwitchToNextObject();
            m_2LineMore = false;
        }
    } else {
        float tilt = 0.0f;
        controller->GetNunchukTilt(&tilt);
        // After the pointer has moved the highlight, a resting stick must not pull it back. The
        // tilt has to differ by more than 0.1 from that of its last move: from 0.5, a tilt of 0.55
        // is ignored and 0.65 takes over.
        const bool counts = !s_lastChangeByPointer || std::fabs(tilt - m_lastNunchukTilt) > kNunchukDeadZone;
        if (counts && m_WiiMoteToMenuInteractor.CheckForNunchukDpadEmulation(controller, rows, row, true)) {
            s_lastChangeByPointer = false;
            m_lastNunchukTilt = tilt;
            moved = true;
        }
    }
    // Sent only on a change, so the movie is not called on every update while the pointer rests on
    // an arrow.
    if (m_ScrollButtonEnable != m_ScrollButtonEnable_LastSent) {
        CallNumber("imuScrollArrowEnable", m_ScrollButtonEnable);
        m_ScrollButtonEnable_LastSent = m_ScrollButtonEnable;
    }
    if (m_ObjectButtonEnable != m_ObjectButtonEnable_LastSent) {
        CallNumber("imuObjectButtonEnable", m_ObjectButtonEnable);
        m_ObjectButtonEnable_LastSent = m_ObjectButtonEnable;
    }
    if (moved) {
        // The row is counted within the visible window, so the offset turns it into an entry
        // index: row 2 with an offset of 3 is entry 5.
        MoveHighlightTo(row + uint32_t(m_iScrollOffset));
    } else if (m_inDirectControl && pie && controller->GetCmdRepeat(ECTRL_CMD_ACTIONMENU_PREVIOUS_OBJECT, filter)) {
        pie->SwitchToPreviousObject();
        m_2LineMore = false;
    } else if (m_inDirectControl && pie && controller->GetCmdRepeat(ECTRL_CMD_ACTIONMENU_NEXT_OBJECT, filter)) {
        pie->SwitchToNextObject();
        m_2LineMore = false;
    }
    // A plain select press counts only over the rows; on an arrow or the scroll bar it has already
    // been used above. The entry is accepted later, when the movie sets IMU_Choice. Select wins if
    // cancel is pressed in the same update.
    if (controller->GetCmdPressed(ECTRL_CMD_SELECT_ACTION, filter) || (pointerOverRows && selectPressed))
        CallInput("select");
    else if (controller->GetCmdPressed(ECTRL_CMD_CANCEL, filter))
        CallInput("cancel");
}

void ActionMenu::UpdateDirectBlanking()
{
    cXPerson* const person = EGlobal::GetSelectedPerson();
    if (!m_inDirectControl || !person || !m_refreshToZero) return;
    // Both conditions are polled on each update until they hold, so the movie is blanked once per
    // ended menu, after the person has finished acting and holds nothing interactive.
    if (person->CountActions(true) != 0 || HoldsInteractiveObject(person)) return;
    Call("imuBlank");
    InstallBlankIcon();
    m_refreshToZero = false;
}

void ActionMenu::UpdateHarvestCount()
{
    // A new number starts the display, its sound and the 4 seconds. The same number again changes
    // nothing, while going from 5 to 6 restarts the clock.
    if (m_harvestCount != 0 && m_harvestCount != m_lastHarvestCount) {
        Call("imuShowCount");
        m_harvestCountTimer = kHarvestCountSeconds;
        m_lastHarvestCount = m_harvestCount;
        if (UIAUDIO* const audio = UIAUDIO::Instance()) audio->PlaySound(kHarvestCountSound);
    }
    if (m_harvestCountTimer <= 0.0f) return;
    m_harvestCountTimer -= _dt;
    if (m_harvestCountTimer <= 0.0f || (!m_IMUUsable && !m_IMUVisible)) {
        Call("imuHideCount");
        // Both counts go back to 0 so that the same number can be shown again next time.
        m_harvestCount = 0;
        m_lastHarvestCount = 0;
        m_harvestCountTimer = 0.0f;
    }
}

void ActionMenu::Update()
{
    // Cleared before the dialog test so that the flag does not stay set while a dialog stops the
    // rest of the update; UpdateInput sets it again if the pointer is over the menu.
    m_bDPDOverMenu = false;
    if (IsDialogUp()) return;
    if (m_markForClose) {
        if (!m_IMUVisible) {
            // The menu was hidden in the meantime, so the pending close is dropped; left set, it
            // would close the next menu as soon as that became usable.
            m_markForClose = false;
        } else if (m_IMUUsable) {
            TerminateMenu(false);
            m_markForClose = false;
        }
    }
    UpdateInput();
    UpdateDirectBlanking();
    UpdateHarvestCount();
}
