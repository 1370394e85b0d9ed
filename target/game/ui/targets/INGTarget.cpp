// The food-creation screen. It waits for the last catalogue movie to go
// before it asks for its two, so it loads from its first update. A plate
// slot number from the movie outside the plate is ignored, as removing
// from such a slot is: it would be read back as a plate slot. Once it has
// answered the tree it answers no more, so a late "done", "cancel" or
// time-out cannot overwrite the answer before the flow deletes it.
#include "target/game/ui/targets/INGTarget.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/base/stdio/NumberRead.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/simulator/machine/TreeReturnCode.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/TargetAnswers.h"
#include "target/game/ui/targets/TargetGrid.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Names the target for BindTarget and also labels the button filter the constructor pushes.
constexpr const char* kINGClassName = "INGTarget";
constexpr const char* kINGCursorLabel = "INGTarget";
// Size asked for every answer block; INGAppend measures its free space against this same number,
// so a block handed to it must be this large.
constexpr uint32_t kINGAnswerSize = 1024;
constexpr int32_t kINGTextUnits = 512;
// Largest count CAT_SetMaxItems may set; a count outside 0..100 becomes 0.
constexpr int32_t kINGMaxGridKeys = 100;

// Every name here has an answer in GetVariable. A name added here without a branch or a
// kINGConstants row there would be answered with null.
constexpr const char* kINGGetNames[] = {
    "CAT_exists",
    "FCI_exists",
    "MMU_exists",
    "CAT_InitVisible",
    "CAT_GetInitialTab",
    "CAT_SelectedCell",
    "CAT_UseSecondInfoLine",
    "CAT_HilitePoints",
    "CAT_UseGridBuyAni",
    "CAT_ShowGrab",
    "CAT_ShowObjDisp3D",
    "CAT_ShowObjDisp2D",
    "CAT_UseFirstInfoLine",
    "CAT_HiliteMoney",
    "CAT_UseMotiveText0",
    "CAT_UseMotiveText1",
    "CAT_UseMotiveText2",
    "CAT_UseMotiveText3",
    "CAT_GetTabCount",
    "CAT_SelectedTab",
    "CAT_MotiveBoxCount",
    "CAT_ItemCount",
    "CAT_TotInv",
    "CAT_NewInv",
    "CAT_Count",
    "CAT_UnavInv",
    "FCI_hilite",
    "FCI_showDone",
    "FCI_count",
};
// Not every name has a branch in SetVariable. CAT_Pause, CAT_ScrollCB and the show and hide
// callbacks, for example, do nothing there but restart the dialog's timeout.
constexpr const char* kINGSetNames[] = {
    "CAT_CurrTab",    "CAT_Hi",        "CAT_Accept",       "CAT_Cancel",          "CAT_ShowHelp",
    "CAT_ShadToItem", "FCI_Choice",    "FCI_Remove",       "FCI_rgKey",           "CAT_rgKey",
    "FCI_RowOffset",  "FCI_Rollover",  "CAT_Rollover",     "CAT_HoverTab",        "CAT_SetMaxItems",
    "FCI_GoRecipe",   "CAT_TabsReady", "CAT_ShowCallback", "CAT_HideCallback",    "CAT_Pause",
    "CAT_ScrollCB",   "CAT_ShadMax",   "FCI_HideCallback", "FCI_RefreshCallback", "FCI_ShowCallback",
};
constexpr const char* kINGTextNames[] = {
    "CAT_TabName",      "CAT_ScreenTitle",  "CAT_ObjName",      "CAT_ObjDescription", "CAT_ObjPrice",
    "CAT_MotiveValue0", "CAT_MotiveValue1", "CAT_MotiveValue2", "CAT_MotiveValue3",   "FCI_option_0",
    "FCI_option_1",     "FCI_option_2",     "FCI_option_3",     "CAT_ObjInfo1",       "CAT_ObjInfo2",
    "CAT_Money",        "CAT_Points",       "CAT_XCallout",     "FCI_price_00",       "FCI_price_01",
    "FCI_price_02",     "FCI_price_03",     "FCI_pricetotal",
};

// Answers that do not depend on the screen's state; GetVariable searches them before the computed
// ones. The tab count is a literal "9", not taken from RefrigeratorManager::kNumTabs, so a change
// to the number of tabs has to be made here as well.
constexpr struct {
    const char* name;
    const char* answer;
} kINGConstants[] = {
    {"CAT_InitVisible", "0"},       {"CAT_GetInitialTab", "0"},  {"CAT_SelectedCell", "0"},
    {"CAT_UseSecondInfoLine", "0"}, {"CAT_HilitePoints", "0"},   {"CAT_UseGridBuyAni", "0"},
    {"CAT_ShowGrab", "0"},          {"CAT_ShowObjDisp3D", "0"},  {"CAT_ShowObjDisp2D", "1"},
    {"CAT_UseFirstInfoLine", "1"},  {"CAT_HiliteMoney", "1"},    {"CAT_UseMotiveText0", "1"},
    {"CAT_UseMotiveText1", "1"},    {"CAT_UseMotiveText2", "1"}, {"CAT_UseMotiveText3", "1"},
    {"CAT_GetTabCount", "9"},       {"CAT_ItemCount", "-1"},     {"CAT_NewInv", ""},
};

// Texts the movies ask for that this screen leaves blank. GetLocalizable answers them with an
// empty string, which keeps them apart from unknown names, answered with null.
constexpr const char* kINGEmptyTexts[] = {"CAT_ObjInfo1", "CAT_ObjInfo2",  "CAT_Money",    "CAT_Points",
                                          "CAT_XCallout", "FCI_price_00",  "FCI_price_01", "FCI_price_02",
                                          "FCI_price_03", "FCI_pricetotal"};

// Sounds the movies start by name. FCI_SndOpen has the id of kOpenSound, and FCI_SndClose and
// FCI_SndCancel that of kCloseSound, so a change to one of those ids should be made in both
// places.
constexpr struct {
    const char* name;
    uint32_t id;
} kINGSounds[] = {
    {"CAT_SND_TAB_CHNG", 0x93914889u}, {"CAT_SND_BROWSE", 0x0064AC15u}, {"CAT_SND_SEL", 0x374BDCEAu},
    {"CAT_SND_CANCEL", 0x2AAFF358u},   {"FCI_SndOpen", 0x649E20F6u},    {"FCI_SndClose", 0xA9FA57FCu},
    {"FCI_SndNavigate", 0x0064AC15u},  {"FCI_SndCancel", 0xA9FA57FCu},
};

void INGPlay(uint32_t id)
{
    UIAUDIO::Instance()->PlaySound(id);
}

void INGCall(const char* function)
{
    UIObjectBase::KelViewer_CallFunction(function, nullptr, 0, nullptr, 0, nullptr);
}

// The number at the end of name after prefix; false when name does not
// begin with it or no digit follows.
bool INGNumberAfter(const char* name, const char* prefix, int32_t& number)
{
    // Once strncmp has matched the whole prefix, name[length] is at worst the terminator, so the
    // digit test stays inside the string. "CAT_MotiveValue2" with prefix "CAT_MotiveValue" gives
    // 2.
    const size_t length = std::strlen(prefix);
    if (std::strncmp(name, prefix, length) != 0 || !IsDecimalDigit(name[length])) return false;
    number = AtoI(name + length);
    return true;
}

// One number in format at used within an answer block; false, the block
// as it was, once the number no longer fits.
bool INGAppend(char* answer, size_t& used, const char* format, int32_t value)
{
    const int written = std::snprintf(answer + used, kINGAnswerSize - used, format, int(value));
    // snprintf returns the length it needed, not what it wrote, so a result that reaches the end
    // means a cut number. With used at 1020, "100," needs four bytes and a terminator: 1020 + 4 >=
    // 1024, so the partial text is dropped by ending the block at 1020 again.
    if (written < 0 || used + size_t(written) >= kINGAnswerSize) {
        answer[used] = 0;
        return false;
    }
    used += size_t(written);
    return true;
}

// A decimal, optionally signed; false for any other text.
bool INGNumber(const char* value, int32_t& number)
{
    if (!value) return false;
    // The character after an optional sign must be a digit, so an empty value or a lone "-" is
    // refused instead of passing for slot 0.
    const char* digits = value + (value[0] == '-' || value[0] == '+' ? 1 : 0);
    if (!IsDecimalDigit(digits[0])) return false;
    number = AtoI(value);
    return true;
}

}  // namespace

// Reads the request from the interface database, then installs names, sounds and first icons. What
// is taken here (button filter, cursor, analog-only navigation) is given back in the destructor.
// The movies are not loaded yet: m_loadPending starts true and Update does that.
INGTarget::INGTarget()
{
    BindTarget(*this, kINGClassName);
    UIObjectBaseInit();
    m_nDialogTimer = kDialogTimeout;
    m_timeoutOccured = false;
    if (UIDB::UIDBGetInt("ING_Mode") == kModeMixIngredientsGroup) {
        m_DialogMode = kModeMixIngredientsGroup;
        m_sNumberOfItemsToTransfer = kGroupMealMultiplier;
    } else {
        // A view-only request opens as a single meal: the screen has no
        // view of its own.
        m_DialogMode = kModeMixIngredients;
        m_sNumberOfItemsToTransfer = 1;
    }
    // Kept at full width; EndDialog checks that it fits an int16_t before using it as an object
    // id.
    m_FoodObjectID = UIDB::UIDBGetInt("ING_FoodID");
    TargetInstallNames(*this, {kINGGetNames, kINGSetNames, kINGTextNames});
    for (const auto& sound : kINGSounds) InstallAudio(sound.name, sound.id);
    m_ControllerFilterID = pushKelButtonFilterALL(kINGClassName);
    // Has to come before InstallTabShaders below, which asks the refrigerator for its tabs.
    m_FridgeManager.Initialize();
    TargetTakeCursor(m_CURRefID, kINGCursorLabel);

    // Slots start with the plate icon. From the first InstallMixShaders on, an empty slot gets the
    // blank shader instead.
    for (int32_t slot = 0; slot < PlateManager::kNumSlots; ++slot)
        Install2DObject(m_MixShaderTable[slot], kPlateIcon, 0);
    Install2DObject("CAT_ObjDisp2D", kBlankShaderID, 0);
    Install2DObject("FCI_icon", kTitleIcon, 0);
    Install2DObject("CAT_TitleIcon", kTitleIcon, 0);
    // The order is that of the motive boxes, not of MotiveShaderIDs: box 0 takes entry 4, box 1
    // entry 0, box 2 entry 3. CAT_MotiveBoxCount answers at most 3, and the fourth icon is the
    // plate's.
    const uint32_t motives[kMotiveSlots] = {UISimulatorSupport::MotiveShaderIDs[4],
                                            UISimulatorSupport::MotiveShaderIDs[0],
                                            UISimulatorSupport::MotiveShaderIDs[3], kPlateIcon};
    for (int32_t slot = 0; slot < kMotiveSlots; ++slot) Install2DObject(m_MotiveShaderTable[slot], motives[slot], 0);
    InstallTabShaders(int32_t(m_CurrentTabIndex), false);
    InstallUpdate(UIUpdateTable::eBeforeFlashPriority);
    m_CursorTracker.SetEdgeFuzziness(8);
    TargetAnalogOnlyNavigation(true);
}

// Besides releasing what the constructor took, this resets the two statics, which outlive the
// screen. The refrigerator level therefore has to be set again for each new screen, and the
// multiplier falls back to a single meal.
INGTarget::~INGTarget()
{
    UIObjectBaseClean();
    TargetUnloadScreen(UIScreenID_FoodCreation);
    TargetEnd(*this, UIScreenID_InventoryScreen, m_ControllerFilterID, m_CURRefID, "INGTarget::~INGTarget");
    m_sRefrigeratorLevel = 0;
    m_sNumberOfItemsToTransfer = 1;
    TargetAnalogOnlyNavigation(false);
}

// ---- The cells

RefrigeratorIngredient* INGTarget::GetCurrentIngredient()
{
    // CAT_Hi stores its number unsigned, so "-1" from the movie is held as 4294967295. That is
    // above the int32_t maximum and means no cell.
    if (m_CurrentCellIndex > uint32_t(std::numeric_limits<int32_t>::max())) return nullptr;
    return m_FridgeManager.GetItem(int32_t(m_CurrentTabIndex), int32_t(m_CurrentCellIndex));
}

// The slot index starts at 0 and changes only in the FCI_Choice and FCI_Remove branches, after
// their range check, so it stays a valid plate slot. The result is null while that slot is empty.
RefrigeratorIngredient* INGTarget::GetCurrentMixIngredient() const
{
    return m_PlateManager.GetItem(int32_t(m_CurrentMixCellIndex));
}

// ---- The movies

char* INGTarget::GetVariable(const char* name)
{
    if (varcmp(name, "CAT_exists") || varcmp(name, "FCI_exists") || varcmp(name, "MMU_exists"))
        return TargetAnswerText("loaded", kINGAnswerSize);
    // The first matching row wins, so a name listed here cannot reach a computed answer below.
    for (const auto& constant : kINGConstants)
        if (varcmp(name, constant.name)) return TargetAnswerText(constant.answer, kINGAnswerSize);
    if (varcmp(name, "CAT_SelectedTab")) return TargetAnswerNumber(int32_t(m_CurrentTabIndex), kINGAnswerSize);
    if (varcmp(name, "CAT_MotiveBoxCount")) return TargetAnswerNumber(GetCurrentIngredient() ? 3 : 0, kINGAnswerSize);
    if (varcmp(name, "CAT_TotInv")) {
        const RefrigeratorTab* const tab = m_FridgeManager.GetTab(int32_t(m_CurrentTabIndex));
        return TargetAnswerNumber(tab ? tab->GetCount() : 0, kINGAnswerSize);
    }
    if (varcmp(name, "CAT_Count")) return CountList();
    if (varcmp(name, "CAT_UnavInv")) return UnavailableList();
    char text[32];
    if (varcmp(name, "FCI_hilite")) {
        // The movie gets the slot with a leading zero: slot 2 is answered as "02".
        std::snprintf(text, sizeof text, "0%u", unsigned(m_CurrentMixCellIndex));
        return TargetAnswerText(text, kINGAnswerSize);
    }
    // The same ReadyForMeal test decides in EndDialog whether "done" may make a dish, so the
    // button and the result agree.
    if (varcmp(name, "FCI_showDone")) return TargetAnswerFlag(m_PlateManager.ReadyForMeal(), kINGAnswerSize);
    if (varcmp(name, "FCI_count")) {
        // The clamped level is written back, so GetRefrigeratorLevel sees it from then on. A level
        // of 0, the value after a reset, becomes 1 slot.
        m_sRefrigeratorLevel = std::clamp(m_sRefrigeratorLevel, 1, PlateManager::kNumSlots);
        return TargetAnswerNumber(m_sRefrigeratorLevel, kINGAnswerSize);
    }
    return nullptr;
}

// "%d," per cell of the current tab with its count.
char* INGTarget::CountList()
{
    char* const answer = TargetAnswerBlock(kINGAnswerSize);
    RefrigeratorTab* const tab = m_FridgeManager.GetTab(int32_t(m_CurrentTabIndex));
    // Without a block there is nothing to fill, and without a tab the block goes back just as
    // TargetAnswerBlock gave it.
    if (!answer || !tab) return answer;
    size_t used = 0;
    // Counts of 3, 0 and 12 give "3,0,12,". When the block is full, the list ends after the last
    // whole entry.
    for (int32_t i = 0; i < tab->GetCount(); ++i)
        if (!INGAppend(answer, used, "%d,", tab->GetItem(i)->GetCount())) break;
    return answer;
}

// The cells a meal cannot take, two digits at least each.
char* INGTarget::UnavailableList()
{
    char* const answer = TargetAnswerBlock(kINGAnswerSize);
    RefrigeratorTab* const tab = m_FridgeManager.GetTab(int32_t(m_CurrentTabIndex));
    if (!answer || !tab) return answer;
    size_t used = 0;
    // Cells are named by their index in the tab: if cells 4 and 12 cannot be used, the answer is
    // "04,12,". An available cell adds nothing and the loop goes on; only a failed append stops
    // it.
    for (int32_t i = 0; i < tab->GetCount(); ++i)
        if (!tab->GetItem(i)->AvailableForMeal(0, true) && !INGAppend(answer, used, i < 10 ? "0%d," : "%d,", i)) break;
    return answer;
}

char16_t* INGTarget::GetLocalizable(const char* name)
{
    // A name the movie asks with a leading 0 or 1 is the same text.
    if (name && (name[0] == '0' || name[0] == '1')) ++name;
    if (!name) return nullptr;
    // Null when the cursor is on no cell. The price and motive branches test for that themselves,
    // while IngredientText looks the cell up again.
    const RefrigeratorIngredient* const cell = GetCurrentIngredient();
    char16_t text[kINGTextUnits] = {};
    if (varcmp(name, "CAT_TabName")) {
        const RefrigeratorTab* const tab = m_FridgeManager.GetTab(int32_t(m_CurrentTabIndex));
        if (!tab) return nullptr;
        tab->GetName(text);
        return TargetLocalizableAnswer(text);
    }
    if (varcmp(name, "CAT_ScreenTitle")) return TargetPDAText("fc_title");
    if (varcmp(name, "CAT_ObjName")) return IngredientText(true);
    if (varcmp(name, "CAT_ObjDescription")) return IngredientText(false);
    if (varcmp(name, "CAT_ObjPrice")) {
        if (!cell) return nullptr;
        // The price is asked for with the cost of what is already on the plate, the same figure
        // CAT_Accept passes to its availability test.
        cell->GetCostString(text, m_PlateManager.GetMealCost(), false);
        return TargetLocalizableAnswer(text);
    }
    int32_t n = 0;
    if (INGNumberAfter(name, "CAT_MotiveValue", n)) {
        if (!cell) return nullptr;
        // The movie counts motive values from 0 and GetMotValue is called from 1:
        // "CAT_MotiveValue0" asks for value 1.
        cell->GetMotValue(text, n + 1);
        return TargetLocalizableAnswer(text);
    }
    if (INGNumberAfter(name, "FCI_option_", n)) return PlateSlotText(n);
    if (TargetNameIndex(name, kINGEmptyTexts) >= 0) return TargetLocalizableAnswer(u"");
    return nullptr;
}

// Gives the current cell's name or description. When the ingredient has no usable text, a marked
// placeholder with its id stands in, so missing data shows on the screen.
char16_t* INGTarget::IngredientText(bool name)
{
    const RefrigeratorIngredient* const cell = GetCurrentIngredient();
    if (!cell) return nullptr;
    char16_t text[kINGTextUnits] = {};
    if (name)
        cell->GetName(text);
    else
        cell->GetDescription(text);
    // Text of fewer than two units counts as missing, so a single character also gets the
    // placeholder.
    if (text[0] != 0 && text[1] != 0) return TargetLocalizableAnswer(text);
    char missing[128];
    std::snprintf(
        missing, sizeof missing, "%s%d",
        name ? "<COLOR_FFFF0000>-missing_name-_ingredient_ID=" : "<COLOR_FFFF0000>-missing_description-_ingredient_ID=",
        int(cell->GetIngredient().m_ID()));
    UTF8ToUCS2(missing, int32_t(std::strlen(missing)), text, kINGTextUnits);
    return TargetLocalizableAnswer(text);
}

// An empty slot answers the "add ingredient" prompt, a filled one its ingredient's name. In a
// group meal the name follows the multiplier, as in "(3) " and then the name.
char16_t* INGTarget::PlateSlotText(int32_t slot) const
{
    if (slot < 0 || slot >= PlateManager::kNumSlots) return nullptr;
    const RefrigeratorIngredient* const cell = m_PlateManager.GetItem(slot);
    if (!cell) return TargetPDAText("fc_add_ing");
    char16_t text[kINGTextUnits] = {};
    if (m_sNumberOfItemsToTransfer != 1) {
        char multiplier[16];
        std::snprintf(multiplier, sizeof multiplier, "(%d) ", int(m_sNumberOfItemsToTransfer));
        UTF8ToUCS2(multiplier, int32_t(std::strlen(multiplier)), text, kINGTextUnits);
    }
    // Finds the end of the multiplier text so that the name overwrites its terminator: 4 after
    // "(3) ", 0 when there is none.
    size_t used = 0;
    while (text[used] != 0) ++used;
    cell->GetName(text + used);
    return TargetLocalizableAnswer(text);
}

void INGTarget::SetVariable(const char* name, const char* value)
{
    // Any variable a movie sets counts as activity and restarts the timeout, even one with no
    // branch below.
    m_nDialogTimer = kDialogTimeout;
    int32_t n = 0;
    if (varcmp(name, "CAT_CurrTab")) {
        n = AtoI(value ? value : "");
        // An invalid tab falls back to tab 0. The cell index is left alone, so until the next
        // CAT_Hi it means the same position in the new tab.
        m_CurrentTabIndex = n < 0 || n >= RefrigeratorManager::kNumTabs ? 0u : uint32_t(n);
        return InstallTabShaders(int32_t(m_CurrentTabIndex), false);
    }
    if (varcmp(name, "CAT_Hi")) {
        m_CurrentCellIndex = uint32_t(AtoI(value ? value : ""));
        const RefrigeratorIngredient* const cell = GetCurrentIngredient();
        Install2DObject("CAT_ObjDisp2D", cell ? cell->GetLargeShader() : kBlankShaderID, 0);
        return;
    }
    if (varcmp(name, "CAT_Accept")) {
        RefrigeratorIngredient* const cell = GetCurrentIngredient();
        // Checked again here with the plate's present cost, because the list from UnavailableList
        // was worked out with a cost of 0.
        if (!cell || !cell->AvailableForMeal(m_PlateManager.GetMealCost(), false)) return;
        INGPlay(kAcceptSound);
        // Fills the slot that the last FCI_Choice or FCI_Remove chose. The icons are redrawn after
        // the plate has changed and before the view goes back to it.
        m_PlateManager.AddIngredient(cell, int32_t(m_CurrentMixCellIndex));
        InstallMixShaders();
        return SetFlashVisibilityState(false);
    }
    if (varcmp(name, "CAT_Cancel")) return SetFlashVisibilityState(false);
    if (varcmp(name, "CAT_ShowHelp")) return ShowHelp();
    if (varcmp(name, "CAT_ShadToItem")) {
        int32_t slot = 0, index = 0;
        // The value carries a grid slot and a cell index. A negative index, or one with no cell,
        // gives that grid slot the blank shader.
        if (!TargetSlotAndIndex(value, kGridSlots, slot, index)) return;
        const RefrigeratorIngredient* const cell =
            index >= 0 ? m_FridgeManager.GetItem(int32_t(m_CurrentTabIndex), index) : nullptr;
        Install2DObject(m_GridShaderTable[slot], cell ? cell->GetShader() : kBlankShaderID, 0);
        return;
    }
    if (varcmp(name, "FCI_Choice")) {
        // The two words are tried before the number, since INGNumber would refuse them and the
        // choice would be lost.
        if (varcmp(value, "done")) return EndDialog(true);
        if (varcmp(value, "cancel")) return EndDialog(false);
        if (!INGNumber(value, n) || n < 0 || n >= PlateManager::kNumSlots) return;
        // Set before the ingredients are shown, as CAT_Accept later puts the chosen cell into this
        // slot.
        m_CurrentMixCellIndex = uint32_t(n);
        return SetFlashVisibilityState(true);
    }
    if (varcmp(name, "FCI_Remove")) {
        if (!INGNumber(value, n) || n < 0 || n >= PlateManager::kNumSlots) return;
        m_CurrentMixCellIndex = uint32_t(n);
        m_PlateManager.RemoveIngredient(m_PlateManager.GetItem(n), n);
        return InstallMixShaders();
    }
    if (varcmp(name, "FCI_rgKey") || varcmp(name, "CAT_rgKey")) {
        // Both movies feed one grid: the catalogue's rows and the plate's row share the
        // interactor, and SetFlashVisibilityState chooses which of them are valid.
        if (value) m_WiiMoteToGridInteractor.AddKey(value);
        return;
    }
    if (varcmp(name, "FCI_RowOffset")) {
        // Row of the plate in the shared grid; the rows before it belong to the catalogue.
        m_FCIRowIndex = AtoI(value ? value : "");
        return;
    }
    if (varcmp(name, "FCI_Rollover") || varcmp(name, "CAT_Rollover")) return TargetRolloverRumble();
    if (varcmp(name, "CAT_HoverTab")) return InstallTabShaders(AtoI(value ? value : ""), true);
    if (varcmp(name, "CAT_SetMaxItems")) {
        n = AtoI(value ? value : "");
        m_WiiMoteToGridInteractor.SetMaxItems(n >= 0 && n <= kINGMaxGridKeys ? n : 0);
        return;
    }
    // Moves from 0 to 1 once; later requests leave the state as it is.
    if (varcmp(name, "FCI_GoRecipe") && m_RecipeState == 0) m_RecipeState = 1;
}

// Runs each frame before the movies' own update: loads the screens once the old one has gone,
// counts down the timeout, then passes the pointer to the grid.
void INGTarget::Update()
{
    if (m_loadPending && FlashScreenReady(UIScreenID_InventoryScreen)) {
        TargetLoadScreen(UIScreenID_InventoryScreen);
        TargetLoadScreen(UIScreenID_FoodCreation);
        m_loadPending = false;
    }
    // The flag keeps the timeout to a single firing, even if a later SetVariable winds the timer
    // up again.
    if (!m_timeoutOccured && m_nDialogTimer > 0.0f) {
        m_nDialogTimer -= _dt;
        if (m_nDialogTimer <= 0.0f) {
            m_timeoutOccured = true;
            EndDialog(false);
        }
    }
    // The position is read only while the cursor is not stopped, and the grid gets a step only
    // when that read succeeds.
    if (!TargetCursorStopped() && ReadControllerCursorPosition(_pCtrlMan))
        TargetGridPointerStep(m_CurrentControllerCursorPosXY, m_CursorTracker, m_CursorPoint,
                              m_WiiMoteToGridInteractor);
}

// ---- The views

void INGTarget::SetFlashVisibilityState(bool showIngredients)
{
    // Switches between two views: the catalogue, for choosing an ingredient, and the plate.
    // Movies, input, grid rows and select function have to change together, or the pointer would
    // act on the hidden view.
    UIScreenManager* const screens = GetULMGlobals()->m_pUIScreenManager;
    INGPlay(showIngredients ? kOpenSound : kCloseSound);
    INGCall(showIngredients ? "catShow" : "catHide");
    INGCall(showIngredients ? "fciHide" : "fciRefresh");
    // The food panel takes input only while the plate is shown.
    if (screens) screens->SetHandlesInput(UIScreenID_FoodCreation, !showIngredients);
    // With the plate in row 5, showing the ingredients makes rows 0 to 4 valid and row 5 invalid;
    // going back to the plate reverses this.
    for (int32_t row = 0; row < m_FCIRowIndex; ++row) m_WiiMoteToGridInteractor.ValidateRow(row, showIngredients);
    m_WiiMoteToGridInteractor.ValidateRow(m_FCIRowIndex, !showIngredients);
    m_WiiMoteToGridInteractor.SetSelectFunction(showIngredients ? "catSel" : "fciSel");
}

void INGTarget::InstallTabShaders(int32_t tab, bool hover)
{
    // Without hover every tab is redrawn and the current one alone is lit; the tab argument is not
    // used in this case.
    if (!hover) {
        for (int32_t t = 0; t < RefrigeratorManager::kNumTabs; ++t) {
            const RefrigeratorTab* const row = m_FridgeManager.GetTab(t);
            Install2DObject(m_TabShaderTable[t],
                            row ? row->GetShader(uint32_t(t) == m_CurrentTabIndex) : kBlankShaderID, 0);
        }
        return;
    }
    const RefrigeratorTab* const hovered = m_FridgeManager.GetTab(tab);
    if (!hovered) return;
    // On the first hover the tab becomes its own predecessor, so the code below needs no special
    // case.
    if (m_HoverTab < 0) m_HoverTab = tab;
    // The old tab is dimmed before the new one is lit. In the other order, hovering over the same
    // tab twice would leave it dark.
    if (const RefrigeratorTab* const previous = m_FridgeManager.GetTab(m_HoverTab))
        Install2DObject(m_TabShaderTable[m_HoverTab], previous->GetShader(false), 0);
    Install2DObject(m_TabShaderTable[tab], hovered->GetShader(true), 0);
    m_HoverTab = tab;
}

// Redraws every slot from the plate, so callers need not say which slot changed.
void INGTarget::InstallMixShaders()
{
    for (int32_t slot = 0; slot < PlateManager::kNumSlots; ++slot) {
        const RefrigeratorIngredient* const cell = m_PlateManager.GetItem(slot);
        Install2DObject(m_MixShaderTable[slot], cell ? cell->GetShader() : kBlankShaderID, 0);
    }
}

// ---- The dish

// Takes the plate's units and traces what a run can check of the dish: the
// food object's dish, each ingredient's units before and after, and the
// funds, which cooking leaves alone.
void INGTarget::ConsumeAndTrace()
{
    constexpr int32_t kDishAttribute = 14;
    const InventoryItems* const inventory = InventoryItems::GetTribeInventory();
    // Without a tribe inventory each count reads 0, and the trace still runs.
    const auto units = [inventory](int16_t id) { return inventory ? int(inventory->GetTokenItemCount(id)) : 0; };
    int16_t ids[PlateManager::kNumSlots] = {};
    int before[PlateManager::kNumSlots] = {};
    int32_t count = 0;
    // Has to run before ConsumeIngredients, which changes the counts. Filled slots are packed
    // together: with slots 0 and 2 in use, their ids land in ids[0] and ids[1] and count is 2.
    for (int32_t slot = 0; slot < PlateManager::kNumSlots; ++slot) {
        if (const IngredientToken ingredient = m_PlateManager.GetIngredient(slot)) {
            ids[count] = ingredient.m_ID();
            before[count++] = units(ingredient.m_ID());
        }
    }
    const int32_t funds = GetSimulatorFunds();
    m_PlateManager.ConsumeIngredients();
    std::string text;
    // Each entry reads like " 12 x5 to x4": id, units before, units now. An ingredient that fills
    // two slots appears twice with the same totals.
    for (int32_t i = 0; i < count; ++i)
        text += " " + std::to_string(ids[i]) + " x" + std::to_string(before[i]) + " to x" + std::to_string(units(ids[i]));
    // The narrowing keeps the id intact because EndDialog, the caller, has checked its range. The
    // object may still be gone, in which case the trace shows dish 0.
    const cXObject* const food = GetObjectModule()->GetObjectFromID(int16_t(m_FoodObjectID));
    ULMDbgTrace("ING: frame %u dish %d on object %d; units%s; funds %d, then %d\n", _framecount,
                int(food ? food->GetAttr(kDishAttribute) : 0), int(m_FoodObjectID), text.c_str(), int(funds),
                int(GetSimulatorFunds()));
}

// ---- Help

void INGTarget::ShowHelp()
{
    // The index picks one of the two entries of ING_HelpBodyIDs, so any other value is brought
    // back to 0.
    if (m_HelpIndex != 0 && m_HelpIndex != 1) m_HelpIndex = 0;
    m_HelpDialog.SpawnHelpDialog("fc_help_title", ING_HelpBodyIDs[m_HelpIndex], this, false,
                                 m_HelpIndex == 0 ? "ok" : "close_help");
}

// Help has two pages: closing the summary opens the full text, and closing that sets the index
// back so the next request starts at the summary. The selection itself is not looked at.
void INGTarget::onHelpDialogSelection(int)
{
    if (m_HelpIndex == 0) {
        m_HelpIndex = 1;
        // Goes through SetVariable rather than ShowHelp, so turning the page also restarts the
        // timeout.
        SetVariable("CAT_ShowHelp", nullptr);
        return;
    }
    m_HelpIndex = 0;
}

// ---- Closing

void INGTarget::exit_ingredients_dialog_selection_callback(int32_t choice)
{
    if (choice == 0) EndDialog(false);
}

// The one way out for "done", "cancel", the timeout and the exit dialog. It makes the dish if it
// can, leaves the tree its result and then asks the flow for the HUD.
void INGTarget::EndDialog(bool makeDish)
{
    if (m_closed) return;
    m_closed = true;
    bool made = false;
    // An id outside int16_t would name another object once narrowed: 40000 would turn into -25536.
    // Such a request ends without a dish.
    const bool inRange =
        m_FoodObjectID >= std::numeric_limits<int16_t>::min() && m_FoodObjectID <= std::numeric_limits<int16_t>::max();
    if (makeDish && m_PlateManager.ReadyForMeal() && inRange) {
        made = PlateManager::configure_object(int16_t(m_FoodObjectID), m_PlateManager.GetIngredient(0),
                                              m_PlateManager.GetIngredient(1), m_PlateManager.GetIngredient(2),
                                              m_PlateManager.GetIngredient(3));
        // Units are taken only after configure_object has succeeded, so a failed dish costs no
        // ingredients.
        if (made) ConsumeAndTrace();
    }
    if (!made) ULMDbgTrace("ING: frame %u no dish\n", _framecount);
    // Any close without a dish, whether by cancel, timeout, an unready plate or a failed
    // configuration, gives the tree the same false result.
    cXObject::SetOverrideDialogReturnCode(made ? kTrueComplete : kFalseComplete);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_HUD);
    INGPlay(kCloseSound);
}
