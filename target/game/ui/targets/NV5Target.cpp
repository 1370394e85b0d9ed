// The family inventory screen. Every refusal plays the error sound and
// leaves the screen open. A visual tab position from the movie outside the
// mode's tabs is ignored: it would read the screen-order table outside the
// mode's row. On water eating and putting in hand close the screen without
// running the person's tree, which would start an animation the person
// cannot play there.
#include "target/game/ui/targets/NV5Target.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/base/stdio/NumberRead.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/interactor/BlueprintInteractor.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/simulator/machine/TreeReturnCode.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"
#include "target/game/ui/targets/TargetGrid.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kNV5ClassName = "NV5Target";
constexpr const char* kNV5CursorLabel = "NV5Target";
constexpr int32_t kNV5TextUnits = 512;

constexpr const char* kNV5GetNames[] = {
    "CAT_exists",           "CAT_InitVisible",       "CAT_GetTabCount",    "CAT_ShowGrab",
    "CAT_ShowObjDisp2D",    "CAT_ShowObjDisp3D",     "CAT_GetInitialTab",  "CAT_SelectedTab",
    "CAT_SelectedCell",     "CAT_UseGridBuyAni",     "CAT_NewInv",         "CAT_MotiveBoxCount",
    "CAT_UseFirstInfoLine", "CAT_UseSecondInfoLine", "CAT_UseMotiveText0", "CAT_UseMotiveText1",
    "CAT_UseMotiveText2",   "CAT_UseMotiveText3",    "CAT_TotInv",         "CAT_Count",
    "CAT_UnavInv",          "CAT_FlowForward",       "CAT_ItemCount",      "CAT_IsAcceptButtonVisible",
    "CAT_ShowGrabCallout",
};
constexpr const char* kNV5SetNames[] = {
    "CAT_CurrTab",      "CAT_Hi",           "CAT_HoverTab", "CAT_Accept",  "CAT_Cancel",   "CAT_Grab",
    "CAT_ShowCallback", "CAT_HideCallback", "CAT_ShowHelp", "CAT_rgKey",   "CAT_Rollover", "CAT_ShadToItem",
    "CAT_TabsReady",    "CAT_Pause",        "CAT_ScrollCB", "CAT_ShadMax",
};
constexpr const char* kNV5TextNames[] = {
    "CAT_TabName",      "CAT_ScreenTitle",  "CAT_ObjName",      "CAT_ObjDescription", "CAT_ObjInfo1", "CAT_ObjInfo2",
    "CAT_MotiveValue0", "CAT_MotiveValue1", "CAT_MotiveValue2", "CAT_MotiveValue3",   "CAT_ObjPrice", "CAT_XCallout",
};

// The constructor installs every entry. The browse sound's name and id are repeated in the two
// constants below because ExitToolMode reinstalls that one sound by itself, so a changed browse id
// has to be changed in both places.
constexpr struct {
    const char* name;
    uint32_t id;
} kNV5Sounds[] = {
    {"CAT_SND_TAB_CHNG", 0x93914889u}, {"CAT_SND_BROWSE", 0x0064AC15u}, {"CAT_SND_ERR", 0x6E2778B7u},
    {"CAT_SND_SEL", 0x374BDCEAu},      {"CAT_SND_CANCEL", 0x2AAFF358u}, {"CAT_SND_EXIT", 0xA9FA57FCu},
};
constexpr const char* kNV5BrowseSound = "CAT_SND_BROWSE";
constexpr uint32_t kNV5BrowseSoundId = 0x0064AC15u;

// A mode that indexes the tables: an unknown one reads as the pause menu's.
int32_t NV5ModeRow(NV5_InventoryMode mode)
{
    // Both ends are checked because the result indexes NV5VisibilityTable, NV5NumTabs and
    // m_restoreVisualTab directly. A mode of -1 or of kNumModes therefore lands on the pause
    // menu's row instead of reading beside the tables.
    return mode >= 0 && mode < NV5Target::kNumModes ? int32_t(mode) : int32_t(NV5_Mode_Pause_Menu);
}

bool NV5BuyAndBuildDisabled()
{
    // With no object module the answer is false, so buying and building count as allowed.
    const ObjectModule* const objects = GetObjectModule();
    return objects && objects->IsBuyAndBuildDisabled();
}

// Room for one "%d," entry per item.
uint32_t NV5ListSize(uint32_t count)
{
    // The longest entry is "-2147483648,", 12 characters, so 13 per item leaves room to spare. The
    // final 1 is for the terminator: three items give 40 bytes, and an empty tab still gets 1.
    return count * 13u + 1u;
}

bool NV5Append(char* answer, uint32_t size, size_t& used, const char* format, int32_t value)
{
    // snprintf returns the length the whole entry needs, even when it had to cut it. With used 38
    // and size 40, "12," needs 3, and 41 is not below 40, so the entry is refused and used stays
    // at 38.
    const int written = std::snprintf(answer + used, size - used, format, int(value));
    if (written < 0 || used + size_t(written) >= size) return false;
    used += size_t(written);
    return true;
}

// What the family holds, for the trace: a token as "id xcount", a piece of
// clothing as "clothing id", any other item as its type (a piece of
// clothing has none).
void NV5TraceInventory(const char* event, const InventoryItems* inventory)
{
    std::string items;
    // The null test sits in the loop condition, so a missing inventory simply traces an empty
    // list.
    for (int32_t i = 0; inventory && i < inventory->CountItems(); ++i) {
        const InventoryItem* const item = inventory->GetItem(i);
        // The longest text is a token with two extreme numbers, " -2147483648 x-2147483648", which
        // takes 26 bytes with its terminator.
        char one[32];
        if (item->GetCategory() == InventoryItem::kToken)
            std::snprintf(one, sizeof one, " %d x%d", int(item->GetID()), int(item->GetCount()));
        else if (item->GetCategory() == InventoryItem::kClothing)
            std::snprintf(one, sizeof one, " clothing %d", int(item->GetID()));
        else
            std::snprintf(one, sizeof one, " 0x%08X", unsigned(item->GetGuid()));
        items += one;
    }
    ULMDbgTrace("inventory: frame %u %s, mode %d, items%s\n", _framecount, event, int(NV5Target::GetMode()),
                items.c_str());
}

}  // namespace

// Pause menu: resources, other objects, tools, clothing, then the
// ingredient tabs; never the food tab.
const int32_t NV5Target::NV5VisibilityTable[kNumModes][NV5_Num_Tabs] = {
    {NV5_Resource_Tab, NV5_Other_Objects_Tab, NV5_Tool_Tab, NV5_Clothing_Tab, NV5_Fruit_Tab, NV5_VeggieNutsGrains_Tab,
     NV5_SmallFish_Tab, NV5_MediumFish_Tab, NV5_LargeFish_Tab, NV5_Meat_Tab, NV5_Spice_Tab, -1},
    {NV5_Other_Objects_Tab, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {NV5_Food_Tab, NV5_Resource_Tab, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {NV5_Tool_Tab, NV5_Food_Tab, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
};
// Each count must equal the number of entries before the first -1 in the same row above. The
// bounds checks on visual positions use these counts, while HighlightTab walks the full row and
// relies on the -1 entries, so the two tables have to change together.
const int32_t NV5Target::NV5NumTabs[kNumModes] = {11, 1, 2, 2};
// Indexed by the tab's enum value, not by its visual position, so the rows must stay in enum
// order. The food and fruit tabs share one pair of icons and differ only in their title.
const NV5Target::TabInfo NV5Target::NV5Tabs[NV5_Num_Tabs] = {
    {"header_other_objects", 0xE734B886u, 0x47113B76u}, {"header_tools", 0x0CFADBEDu, 0x319FC88Fu},
    {"header_resources", 0x44AC827Cu, 0x243F08DCu},     {"header_clothing", 0x08C8B3BEu, 0x3A96E84Du},
    {"header_food", 0x460BD70Du, 0xFE7295E3u},          {"header_fruit", 0x460BD70Du, 0xFE7295E3u},
    {"header_veggie", 0x74B7BAF3u, 0x53AC2146u},        {"header_sm_fish", 0x4F3E440Cu, 0xF36FE227u},
    {"header_med_fish", 0x732E6595u, 0x908564E3u},      {"header_lg_fish", 0x631087A1u, 0x1ECEA57Au},
    {"header_meat", 0xEEC38DA5u, 0xFCF266CFu},          {"header_spice", 0xC1619518u, 0x8BB7513Eu},
};

// ---- Construction and destruction

NV5Target::NV5Target(NV5_InventoryMode mode) : m_InventoryManager(mode)
{
    TargetBegin(*this, kNV5ClassName, {kNV5GetNames, kNV5SetNames, kNV5TextNames}, UIUpdateTable::eHighPriority);
    m_ControllerFilterID = pushKelButtonFilterALL(kNV5ClassName);
    TargetAnalogOnlyNavigation(true);
    // The person is looked up once and the two answers are kept for the life of the screen. With
    // nobody selected both are false, so IsWearable then accepts only clothing that is not male.
    const cXPerson* const person = EGlobal::GetSelectedPerson();
    m_vokMale = person && person->IsMale();
    m_vokOnWater = person && person->GetPersonData(kOnWaterPersonData) != 0;
    // The mode has to be set before anything below asks about items or tabs, because
    // IsItemChoosable, HighlightTab and the trace all read the static mode and not the
    // constructor's argument.
    SetMode(mode);
    RebuildTabs();
    // Paired with ReleasePause(true) in the destructor; one without the other would leave the
    // pause unbalanced.
    H2DTarget::IncPause(true);
    const H2DTarget* const hud = GetGameData()->m_pH2DTarget;
    if (ActionMenu* const menu = hud ? hud->m_pActionMenu : nullptr; menu && !menu->IsMenuAvailable())
        menu->CloseMenu(false);
    const int32_t row = NV5ModeRow(mode);
    // Each mode remembers its last visual position in a static, so a new screen reopens on the tab
    // used before. In the pause menu a stored 2 gives the tool tab; a position outside the row
    // falls back to the row's first tab.
    const int32_t position = m_restoreVisualTab[row];
    if (position >= 0 && position < NV5NumTabs[row])
        m_CurrentTab = NV5_InventoryTabEnum(NV5VisibilityTable[row][position]);
    else
        m_CurrentTab = NV5_InventoryTabEnum(NV5VisibilityTable[row][0]);
    for (const auto& sound : kNV5Sounds) InstallAudio(sound.name, sound.id);
    // This and InstallCurrentTabShaders read m_CurrentTab, so they can run only after the tab has
    // been chosen above.
    UpdatedSelectedItemInfo();
    Install2DObject("CAT_TitleIcon", kTitleIcon, 0);
    InstallCurrentTabShaders();
    m_CursorTracker.SetEdgeFuzziness(8);
    TargetTakeCursor(m_CURRefID, kNV5CursorLabel);
    m_CursorShown = true;
    TargetLoadScreen(UIScreenID_InventoryScreen);
    // The pause menu opens without this call, yet the destructor calls hideBlackPoly in every
    // mode, so the movie must accept a hide that had no matching show.
    if (mode != NV5_Mode_Pause_Menu) CallMovie("showBlackPoly");
    NV5TraceInventory("opened", m_InventoryManager.GetFamilyInventory());
}

NV5Target::~NV5Target()
{
    m_FireMarshall.EnforceFireCode();
    // The flag tells whether m_CURRefID is still held. TargetEnd is handed that reference, while
    // the other branch unloads the screen, cleans the UI object and pops the button filter one by
    // one without touching it.
    if (m_CursorShown) {
        TargetEnd(*this, UIScreenID_InventoryScreen, m_ControllerFilterID, m_CURRefID, "NV5Target::~NV5Target");
    } else {
        // Hidden under a tool: the cursor reference went with the hiding.
        TargetUnloadScreen(UIScreenID_InventoryScreen);
        UIObjectBaseClean();
        TargetPopFilter(m_ControllerFilterID);
    }
    InteractorModule::BlueprintInteractor::BlueprintNotifyQuittingBuildbuy();
    CallMovie("hideBlackPoly");
    TargetAnalogOnlyNavigation(false);
    H2DTarget::ReleasePause(true);
}

bool NV5Target::FlashScreenReady()
{
    // Both movies are needed because accepting an item or grabbing goes straight on to the
    // build/buy panel. The leading :: picks the free function; without it the name would resolve
    // to this member.
    return ::FlashScreenReady(UIScreenID_InventoryScreen) && ::FlashScreenReady(UIScreenID_BuildBuyHUD);
}

void NV5Target::ResetStaticsForTest()
{
    m_Mode = NV5_Mode_Pause_Menu;
    // These values are static and outlive each screen, which is how a tab position or an answer
    // carries over after the screen is gone. One test would otherwise see what the previous one
    // left.
    for (int32_t& position : m_restoreVisualTab) position = 0;
    m_ReturnGUID = 0;
    m_ReturnInventoryIndex = 0;
    m_ReturnInventoryTokenId = 0;
}

void NV5Target::CallMovie(const char* function)
{
    KelViewer_CallFunction(function, nullptr, 0, nullptr, 0, nullptr);
}

// ---- The items

UIInventoryItem* NV5Target::GetCurrentItem()
{
    return m_InventoryManager.GetItem(m_CurrentTab, m_CurrentCellIndex);
}

// Decides whether Accept may act on the item as the mode's own choice: something to carry,
// something to plant, or otherwise something with a selector that can be placed. end_dialog, the
// unavailable list and the callout use the same rule, so a change here moves all of them together.
// No item, or an item without a view, is never choosable.
bool NV5Target::IsItemChoosable(UIInventoryItem* item) const
{
    UICatalogItemBase* const view = item ? item->GetItem() : nullptr;
    if (!view) return false;
    switch (m_Mode) {
        case NV5_Mode_Give_Social:
            return view->IsCarriable();
        case NV5_Mode_Cultivatable:
            return view->IsCultivatable();
        default:
            return view->GetSelector() != nullptr;
    }
}

bool NV5Target::IsWearable(UICatalogItemBase* view) const
{
    const ClothingItem* const clothing = view && view->IsClothing() ? view->GetClothingItem() : nullptr;
    return clothing && clothing->IsMale() == m_vokMale;
}

void NV5Target::RebuildTabs()
{
    // Rebuilding replaces the items, so it must come after the last use of a UIInventoryItem
    // pointer. The accepting methods call end_dialog first for this reason: it looks the current
    // item up again, and after a rebuild the same cell could hold something else.
    m_InventoryManager.RebuildAll();
    m_InteractorManager.ForgetItem();
}

void NV5Target::RemoveItem(UIInventoryItem* item)
{
    // Only the item under the current tab and cell can be removed, since removal goes by position.
    // For any other pointer the lists stay as they are, but the fire code is still updated.
    if (item && item == GetCurrentItem()) {
        m_InventoryManager.RemoveItem(m_CurrentTab, m_CurrentCellIndex);
        m_InteractorManager.ForgetItem();
    }
    m_FireMarshall.UpdateFireCode();
}

bool NV5Target::AddObject(cXObject* object)
{
    if (!m_InventoryManager.AddObject(object)) return false;
    m_FireMarshall.UpdateFireCode();
    return true;
}

// ---- Tool mode

void NV5Target::EnterToolMode()
{
    // While this flag is set CAT_Rollover gives no rumble, and the browse sound is uninstalled as
    // well, so the hidden grid stays quiet behind the tool. ExitToolMode has to undo both.
    m_bInToolMode = true;
    UnInstallAudio(kNV5BrowseSound);
}

void NV5Target::ExitToolMode()
{
    m_bInToolMode = false;
    InstallAudio(kNV5BrowseSound, kNV5BrowseSoundId);
}

void NV5Target::ExitBBHMode()
{
    // The tool may have placed or stored objects, so the lists are rebuilt before the screen is
    // shown; showing it first would fill the info area from the old items.
    RebuildTabs();
    NV5VisibilityCallFunction(true, false);
    UIAUDIO::Instance()->PlaySound(kBackFromToolSound);
    NV5TraceInventory("back from the tool", m_InventoryManager.GetFamilyInventory());
}

void NV5Target::NV5VisibilityCallFunction(bool show, bool flowForward)
{
    // The movie reads this back through CAT_FlowForward, so it is set before catShow or catHide is
    // called.
    m_bFlashFlowForward = flowForward;
    if (show) {
        // Showing starts again at the first cell, because the lists may have changed length while
        // the screen was hidden.
        m_CurrentCellIndex = 0;
        UpdatedSelectedItemInfo();
        // The flag keeps taking and dropping the cursor in pairs, even when show or hide is called
        // twice in a row. The destructor relies on it too.
        if (!m_CursorShown) TargetTakeCursor(m_CURRefID, kNV5CursorLabel);
        m_CursorShown = true;
        CallMovie("catShow");
        return;
    }
    // Hiding only prepares the panel and starts the movie's exit. The tool itself starts later,
    // when the movie sets CAT_HideCallback, and it uses the m_ToolMode chosen before this call.
    m_InteractorManager.Initialize();
    if (m_Use3DShader) UnInstall3DObject("CAT_ObjDisp3D");
    if (m_CursorShown) TargetDropCursor(m_CURRefID, kNV5CursorLabel);
    m_CursorShown = false;
    CallMovie("catHide");
}

// ---- Accepting and closing

void NV5Target::Accept()
{
    UIInventoryItem* const item = GetCurrentItem();
    // The mode's own choice comes first. In the give and cultivate modes it closes the screen with
    // an answer; in the others it goes to the place tool. Eating, holding and wearing are tried
    // only for items that fail this test.
    if (IsItemChoosable(item)) {
        if (m_Mode == NV5_Mode_Give_Social || m_Mode == NV5_Mode_Cultivatable) return end_dialog(true, false);
        // The fire limit is checked before the screen hides, so a refusal leaves the player on the
        // same item.
        if (!m_FireMarshall.AllowPlacement()) {
            play_error_sound();
            return;
        }
        m_ToolMode = NV5Tool_Place;
        return NV5VisibilityCallFunction(false, true);
    }
    UICatalogItemBase* const view = item ? item->GetItem() : nullptr;
    // This test stands before the cultivate refusal below, so an edible item on the fruit tab that
    // cannot be chosen is eaten in any mode. On the other tabs the cultivate mode refuses whatever
    // it cannot plant.
    if (m_CurrentTab == NV5_Fruit_Tab && view && view->IsEatFromInventory()) return Eat(item);
    if (m_Mode == NV5_Mode_Cultivatable || !view) {
        play_error_sound();
        return;
    }
    // Apart from the fruit tab handled above, an item that can be both held and eaten is held.
    if (view->IsPutInHand()) return PutInHand(item);
    if (view->IsEatFromInventory()) return Eat(item);
    if (!view->IsClothing()) {
        play_error_sound();
        return;
    }
    if (!IsWearable(view)) {
        play_error_sound();
        return;
    }
    // A refused dressing has played its own error sound.
    if (!DoWearFromInventory(item)) return;
    end_dialog(true, false);
    RebuildTabs();
}

void NV5Target::Eat(UIInventoryItem* item)
{
    if (!m_vokOnWater) DoEatFromInventory(item);
    // Closing goes to the HUD, where the person can carry out the tree just started. When Accept
    // calls this the item has already failed IsItemChoosable, so end_dialog records no choice
    // although it is told the dialog was accepted.
    end_dialog(true, true);
    RebuildTabs();
}

void NV5Target::PutInHand(UIInventoryItem* item)
{
    if (!m_vokOnWater) DoPutInHand(item);
    end_dialog(true, true);
    RebuildTabs();
}

bool NV5Target::RunEatOrHoldTree(UIInventoryItem* item, int16_t eat)
{
    cXPerson* const person = EGlobal::GetSelectedPerson();
    const InventoryItem* const inventoryItem = item ? item->GetInventoryItem() : nullptr;
    if (!person || !inventoryItem) return false;
    // The tree tells its two uses apart by the first argument, 1 for eating and 0 for holding, and
    // finds the item by the second. Eating the item with ID 12 passes 1, 12, 0, 0.
    const int16_t args[4] = {eat, inventoryItem->GetID(), 0, 0};
    return person->RunCheckTree(person->GetBehavior(), person->GetID(), kEatOrHoldTree, TreeArgs{args, 4});
}

bool NV5Target::DoEatFromInventory(UIInventoryItem* item)
{
    return RunEatOrHoldTree(item, 1);
}

bool NV5Target::DoPutInHand(UIInventoryItem* item)
{
    return RunEatOrHoldTree(item, 0);
}

bool NV5Target::DoWearFromInventory(UIInventoryItem* item)
{
    const cXPerson* const person = EGlobal::GetSelectedPerson();
    UICatalogItemBase* const view = item ? item->GetItem() : nullptr;
    ClothingItem* const clothing = view ? view->GetClothingItem() : nullptr;
    InventoryItems* const inventory = m_InventoryManager.GetFamilyInventory();
    // True here means only that nothing was refused: with no person, clothing or inventory nobody
    // is dressed, and Accept still closes the screen. False is kept for a refusal by
    // PutOnClothingItem.
    if (!person || !clothing || !inventory) return true;
    if (inventory->PutOnClothingItem(person->GetNeighborID(), clothing)) return true;
    play_error_sound();
    return false;
}

void NV5Target::end_dialog(bool accepted, bool toHud)
{
    // The answers are cleared before anything else, so a cancelled dialog, or an accepted one
    // without a choosable item, leaves zeros and not the previous choice.
    m_ReturnGUID = 0;
    m_ReturnInventoryIndex = 0;
    m_ReturnInventoryTokenId = 0;
    UIInventoryItem* const item = GetCurrentItem();
    if (accepted && IsItemChoosable(item)) {
        // Cultivating answers with the token's ID alone, or 0 when the item has no token. The
        // other modes answer with the selector's GUID and the simulator index, and leave the token
        // ID at 0.
        if (m_Mode == NV5_Mode_Cultivatable) {
            const InventoryItem* const inventoryItem = item->GetInventoryItem();
            const InventoryTokens token = inventoryItem ? inventoryItem->GetToken() : InventoryTokens();
            m_ReturnInventoryTokenId = token ? token.ID() : int16_t(0);
        } else {
            const ObjSelector* const selector = item->GetItem()->GetSelector();
            m_ReturnGUID = selector ? uint32_t(selector->GetGUID()) : 0u;
            m_ReturnInventoryIndex = int16_t(item->GetSimulatorIndex());
        }
    }
    NV5TraceInventory(accepted ? "closed with a choice" : "closed", m_InventoryManager.GetFamilyInventory());
    H2DTarget* const hud = GetGameData()->m_pH2DTarget;
    if (hud && hud->IsHudReturnPending()) hud->SetHudReturnPending(false);
    // The mode decides where the game goes next. toHud matters only in the default case, where
    // eating and holding return to the HUD while cancelling or wearing returns to the pause menu;
    // the other modes go to the HUD either way.
    switch (m_Mode) {
        case NV5_Mode_FastTools_Menu:
            CallMovie("hideBlackPoly");
            StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_HUD);
            return;
        case NV5_Mode_Give_Social:
        case NV5_Mode_Cultivatable:
            // The tree reads the answer through the getters; the code only
            // lets it go on.
            cXObject::SetOverrideDialogReturnCode(TreeReturnCode(0));
            CallMovie("hideBlackPoly");
            StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_HUD);
            return;
        default:
            if (toHud) {
                CallMovie("hideBlackPoly");
                StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_HUD);
            } else {
                StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_PAUSE_MENU);
            }
    }
}

// ---- What the screen shows

void NV5Target::SelectVisualTab(int32_t position)
{
    // A position outside the row changes nothing, neither the tab nor the remembered position. The
    // cell index is kept on a change of tab, so the info shown belongs to the same cell of the new
    // tab until the movie sets CAT_Hi.
    const int32_t row = NV5ModeRow(m_Mode);
    if (position < 0 || position >= NV5NumTabs[row]) return;
    m_CurrentTab = NV5_InventoryTabEnum(NV5VisibilityTable[row][position]);
    m_restoreVisualTab[row] = position;
    UpdatedSelectedItemInfo();
    InstallCurrentTabShaders();
}

void NV5Target::UpdatedSelectedItemInfo()
{
    m_Use3DShader = false;
    UIInventoryItem* const item = GetCurrentItem();
    UICatalogItemBase* const view = item ? item->GetItem() : nullptr;
    // The picture starts blank and is replaced by the first that exists: the big shader, then the
    // small one. An item with a 3D model keeps the blank, which clears any earlier 2D picture from
    // the slot.
    uint32_t picture = kBlankShaderID;
    ObjectDefinition model;
    if (view && view->Get3DShader(&model)) {
        m_Use3DShader = true;
        Install3DObject("CAT_ObjDisp3D", model.characterID, model.modelID, model.animationID, 0);
    } else if (view) {
        uint32_t big = 0;
        if (view->GetBigShader(&big) && big != 0)
            picture = big;
        else if (view->GetSmallShader() != 0)
            picture = view->GetSmallShader();
    }
    Install2DObject("CAT_ObjDisp2D", picture, 0);
    // Cleared first because GetMotives is not called without a view; the last item's motives would
    // otherwise stay on screen.
    for (int32_t n = 0; n < kMotives; ++n) m_MotiveValues[n] = m_MotiveIDs[n] = 0;
    if (view) view->GetMotives(m_MotiveValues, m_MotiveIDs);
    for (int32_t n = 0; n < kMotives; ++n) {
        const int32_t id = m_MotiveIDs[n];
        // The id indexes MotiveShaderIDs, so one outside the table gets the blank picture, as does
        // a motive whose value is 0.
        const bool known = id >= 0 && id < UISimulatorSupport::kNumCatalogRatings;
        Install2DObject(m_MotiveShaderTable[n],
                        m_MotiveValues[n] != 0 && known ? UISimulatorSupport::MotiveShaderIDs[id] : kBlankShaderID, 0);
    }
}

void NV5Target::InstallCurrentTabShaders()
{
    HighlightTab(m_CurrentTab);
}

void NV5Target::HighlightTab(int32_t tab)
{
    const int32_t row = NV5ModeRow(m_Mode);
    // Every slot is written, including those past the mode's last tab, whose -1 gives a blank
    // icon. In the mode with a single tab, slot 0 gets its icon and the rest are cleared. A tab
    // argument of -1 matches nothing, so no icon is lit.
    for (int32_t p = 0; p < kMaxVisualTabs; ++p) {
        const int32_t shown = NV5VisibilityTable[row][p];
        uint32_t icon = kBlankShaderID;
        if (shown >= 0) icon = shown == tab ? NV5Tabs[shown].highlightedIcon : NV5Tabs[shown].icon;
        Install2DObject(m_TabShaderTable[p], icon, 0);
    }
}

bool NV5Target::MotiveShown(int32_t n) const
{
    // A skill rating has a picture but no number, so it counts as not shown here. The bound on n
    // is needed because the callers' loops go up to and including kMotives.
    return n >= 0 && n < kMotives && m_MotiveValues[n] != 0 &&
           !UISimulatorSupport::IsSkillCatalogRating(m_MotiveIDs[n]);
}

// ---- The movie

char* NV5Target::GetVariable(const char* name)
{
    if (varcmp(name, "CAT_exists")) {
        UIAUDIO::Instance()->PlaySound(kExistsSound);
        return TargetAnswerExists(m_bInitialized);
    }
    const int32_t row = NV5ModeRow(m_Mode);
    UIInventoryItem* const item = GetCurrentItem();
    UICatalogItemBase* const view = item ? item->GetItem() : nullptr;
    if (varcmp(name, "CAT_InitVisible") || varcmp(name, "CAT_NewInv")) return TargetAnswerText("1");
    if (varcmp(name, "CAT_SelectedCell") || varcmp(name, "CAT_UseGridBuyAni")) return TargetAnswerText("0");
    if (varcmp(name, "CAT_ShowGrabCallout")) return TargetAnswerText("");
    if (varcmp(name, "CAT_GetTabCount")) return TargetAnswerNumber(NV5NumTabs[row]);
    if (varcmp(name, "CAT_ShowGrab")) return TargetAnswerFlag(!NV5BuyAndBuildDisabled());
    if (varcmp(name, "CAT_ShowObjDisp2D")) return TargetAnswerFlag(!m_Use3DShader);
    if (varcmp(name, "CAT_ShowObjDisp3D")) return TargetAnswerFlag(m_Use3DShader);
    if (varcmp(name, "CAT_GetInitialTab")) {
        // Asking for the initial tab also selects it, so this read changes the current tab, the
        // item info and the tab icons.
        const int32_t position = m_restoreVisualTab[row];
        SelectVisualTab(position);
        return TargetAnswerNumber(position);
    }
    // This is the tab's enum value, while CAT_GetInitialTab and CAT_CurrTab deal in visual
    // positions. On the pause menu position 0 is the resource tab.
    if (varcmp(name, "CAT_SelectedTab")) return TargetAnswerNumber(m_CurrentTab);
    if (varcmp(name, "CAT_MotiveBoxCount")) {
        // The highest filled motive decides, not how many are filled: values 10, 0, 4 give three
        // boxes, so the third keeps its place.
        const int32_t boxes = m_MotiveValues[2] != 0 ? 3 : m_MotiveValues[1] != 0 ? 2 : m_MotiveValues[0] != 0 ? 1 : 0;
        return TargetAnswerNumber(boxes);
    }
    if (varcmp(name, "CAT_UseFirstInfoLine")) return TargetAnswerFlag(item && item->GetNumInfoLines() >= 1);
    if (varcmp(name, "CAT_UseSecondInfoLine")) return TargetAnswerFlag(item && item->GetNumInfoLines() >= 2);
    // The loop runs one name past the last motive. MotiveShown answers false for that index, so
    // the movie gets a proper answer without a read past the arrays.
    for (int32_t n = 0; n <= kMotives; ++n) {
        char motive[32];
        std::snprintf(motive, sizeof motive, "CAT_UseMotiveText%d", int(n));
        if (varcmp(name, motive)) return TargetAnswerFlag(MotiveShown(n));
    }
    if (varcmp(name, "CAT_TotInv")) return TargetAnswerNumber(int32_t(m_InventoryManager.GetCount(m_CurrentTab)));
    if (varcmp(name, "CAT_Count")) return CountList();
    if (varcmp(name, "CAT_UnavInv")) return UnavailableList();
    if (varcmp(name, "CAT_FlowForward")) return TargetAnswerFlag(m_bFlashFlowForward);
    if (varcmp(name, "CAT_ItemCount")) return TargetAnswerNumber(item ? item->GetCount() : -1);
    if (varcmp(name, "CAT_IsAcceptButtonVisible")) {
        const bool visible = view && (view->IsEatFromInventory() || view->IsPutInHand() ||
                                      (IsItemChoosable(item) && view->IsCultivatable()) || IsWearable(view) ||
                                      view->GetSelector() != nullptr);
        return TargetAnswerFlag(visible);
    }
    return nullptr;
}

// "%d," per item with its count, at least 1; on the clothing tab the
// pieces of that kind, a single one written -1.
char* NV5Target::CountList()
{
    const uint32_t count = m_InventoryManager.GetCount(m_CurrentTab);
    const uint32_t size = NV5ListSize(count);
    char* const answer = TargetAnswerBlock(size);
    const InventoryItems* const inventory = m_InventoryManager.GetFamilyInventory();
    if (!answer) return answer;
    size_t used = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const UIInventoryItem* const item = m_InventoryManager.GetItem(m_CurrentTab, i);
        // Counts of 4, 0 and 1 give "4,1,1,". On the clothing tab the number comes from the
        // family's inventory instead, so three pieces of a kind give "3," and a single one "-1,".
        int32_t shown = item->GetCount();
        if (m_CurrentTab == NV5_Clothing_Tab) {
            const InventoryItem* const piece = item->GetInventoryItem();
            shown = inventory && piece ? inventory->GetClothingCount(piece->GetID()) : 1;
            if (shown < 2) shown = -1;
        } else if (shown < 1) {
            shown = 1;
        }
        if (!NV5Append(answer, size, used, "%d,", shown)) break;
    }
    return answer;
}

// The positions of the items that cannot be chosen, two digits at least.
char* NV5Target::UnavailableList()
{
    // The other modes list nothing, whatever Accept would make of their items. In these two,
    // refused items at positions 3 and 11 give "03,11,".
    const bool listed = m_Mode == NV5_Mode_Give_Social || m_Mode == NV5_Mode_Cultivatable;
    const uint32_t count = listed ? m_InventoryManager.GetCount(m_CurrentTab) : 0;
    const uint32_t size = NV5ListSize(count);
    char* const answer = TargetAnswerBlock(size);
    if (!answer) return answer;
    size_t used = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (!IsItemChoosable(m_InventoryManager.GetItem(m_CurrentTab, i)) &&
            !NV5Append(answer, size, used, i < 10 ? "0%d," : "%d,", int32_t(i)))
            break;
    return answer;
}

void NV5Target::SetVariable(const char* name, const char* value)
{
    const int32_t number = AtoI(value ? value : "");
    if (varcmp(name, "CAT_CurrTab")) return SelectVisualTab(number);
    if (varcmp(name, "CAT_Hi")) {
        m_CurrentCellIndex = uint32_t(number);
        return UpdatedSelectedItemInfo();
    }
    if (varcmp(name, "CAT_HoverTab")) {
        // The position is checked against the full width of the table, not the mode's tab count,
        // so hovering past the last tab reads -1 and lights no icon. Only the icons change; the
        // current tab stays.
        if (number < 0 || number >= NV5_Num_Tabs) return;
        return HighlightTab(NV5VisibilityTable[NV5ModeRow(m_Mode)][number]);
    }
    if (varcmp(name, "CAT_Accept")) return Accept();
    if (varcmp(name, "CAT_Cancel")) return end_dialog(false, false);
    if (varcmp(name, "CAT_Grab")) {
        // The same test answers CAT_ShowGrab, but it is repeated here so that a grab request from
        // the movie does nothing while buying and building are disabled.
        if (NV5BuyAndBuildDisabled()) return;
        m_ToolMode = NV5Tool_Grab;
        return NV5VisibilityCallFunction(false, true);
    }
    if (varcmp(name, "CAT_ShowCallback")) return m_WiiMoteToGridInteractor.ResetSelectedRowCol();
    if (varcmp(name, "CAT_HideCallback")) {
        // The movie has finished hiding, so the tool can start. Build/buy mode is switched on
        // first, and the item is looked up now, since the hidden screen still holds the cell that
        // was accepted.
        GameData::SetBuildBuyMode(true);
        return m_InteractorManager.EnterToolMode(this, m_ToolMode, GetCurrentItem());
    }
    if (varcmp(name, "CAT_ShowHelp")) {
        m_HelpDialog.SpawnHelpDialog("fc_help_title", nullptr, false, nullptr);
        return;
    }
    if (varcmp(name, "CAT_rgKey")) {
        if (value) m_WiiMoteToGridInteractor.AddKey(value);
        return;
    }
    if (varcmp(name, "CAT_Rollover")) {
        if (!m_bInToolMode) TargetRolloverRumble();
        return;
    }
    int32_t slot = 0, index = 0;
    // The movie names a grid slot and the item to show in it, so a few slots can serve a long
    // list. A negative index, a missing item or an item without a small picture clears the slot,
    // which would otherwise keep its former icon.
    if (varcmp(name, "CAT_ShadToItem") && TargetSlotAndIndex(value, kGridSlots, slot, index)) {
        const UIInventoryItem* const cell =
            index >= 0 ? m_InventoryManager.GetItem(m_CurrentTab, uint32_t(index)) : nullptr;
        const UICatalogItemBase* const view = cell ? cell->GetItem() : nullptr;
        const uint32_t icon = view && view->GetSmallShader() != 0 ? view->GetSmallShader() : kBlankShaderID;
        Install2DObject(m_GridShaderTable[slot], icon, 0);
    }
}

char16_t* NV5Target::GetLocalizable(const char* name)
{
    if (varcmp(name, "CAT_TabName")) {
        const bool known = m_CurrentTab >= 0 && m_CurrentTab < NV5_Num_Tabs;
        return TargetPDAText(known ? NV5Tabs[m_CurrentTab].titleKey : nullptr);
    }
    if (varcmp(name, "CAT_ScreenTitle")) return TargetPDAText("header_family_inventory");
    if (varcmp(name, "CAT_ObjName")) return ViewText(true);
    if (varcmp(name, "CAT_ObjDescription")) return ViewText(false);
    if (varcmp(name, "CAT_ObjInfo1")) return InfoLine(1);
    if (varcmp(name, "CAT_ObjInfo2")) return InfoLine(2);
    for (int32_t n = 0; n <= kMotives; ++n) {
        char motive[32];
        std::snprintf(motive, sizeof motive, "CAT_MotiveValue%d", int(n));
        if (varcmp(name, motive)) return MotiveValue(n);
    }
    if (varcmp(name, "CAT_ObjPrice")) return TargetLocalizableAnswer(u"");
    if (varcmp(name, "CAT_XCallout")) return Callout();
    return nullptr;
}

char16_t* NV5Target::ViewText(bool name)
{
    UIInventoryItem* const item = GetCurrentItem();
    UICatalogItemBase* const view = item ? item->GetItem() : nullptr;
    // Starts zeroed, so an empty cell answers with empty text.
    char16_t text[kNV5TextUnits] = {};
    if (view && name) view->GetName(text);
    if (view && !name) view->GetDesc(text);
    return TargetLocalizableAnswer(text);
}

char16_t* NV5Target::InfoLine(int32_t n)
{
    const UIInventoryItem* const item = GetCurrentItem();
    BString2 line;
    if (item) item->GetInfoLine(&line, n);
    return TargetLocalizableAnswer(line);
}

char16_t* NV5Target::MotiveValue(int32_t n)
{
    char16_t text[kNV5TextUnits] = {};
    // An empty text is returned for a zero motive, for a skill and for the index past the last
    // motive, matching the false that CAT_UseMotiveText gives for the same number.
    if (MotiveShown(n)) makeNumberString(m_MotiveValues[n], text);
    return TargetLocalizableAnswer(text);
}

char16_t* NV5Target::Callout()
{
    UIInventoryItem* const item = GetCurrentItem();
    UICatalogItemBase* const view = item ? item->GetItem() : nullptr;
    const char* key = nullptr;
    // With no view the key stays null and reaches TargetPDAText that way. Otherwise the first
    // matching use names the button, so the order of these tests decides for an item with several
    // uses.
    if (!view) {
    } else if (view->IsPutInHand()) {
        // On water the tree is not run, so no action is promised. The key stays null even in the
        // cultivate mode, because the replacement below needs a key to replace.
        key = m_vokOnWater ? nullptr : "callout_wii_put_in_hand";
    } else if (view->IsEatFromInventory()) {
        key = m_vokOnWater ? nullptr : "callout_wii_eat";
    } else if (IsItemChoosable(item) && view->IsCultivatable()) {
        key = "callout_wii_plant";
    } else if (IsWearable(view)) {
        key = "callout_wii_wear";
    } else if (view->GetSelector()) {
        key = "callout_wii_place";
    }
    if (key && m_Mode == NV5_Mode_Cultivatable) key = "callout_wii_plant";
    return TargetPDAText(key);
}

void NV5Target::Update()
{
    m_InteractorManager.Update();
    // The stop test comes first, so the controller is not read while the cursor is stopped. The
    // grid pointer moves only after a successful reading; the tool manager and the fire warnings
    // run in each update regardless.
    if (!TargetCursorStopped() && ReadControllerCursorPosition(_pCtrlMan))
        TargetGridPointerStep(m_CurrentControllerCursorPosXY, m_CursorTracker, m_CursorPoint,
                              m_WiiMoteToGridInteractor);
    m_FireMarshall.LaunchWarnings();
}
