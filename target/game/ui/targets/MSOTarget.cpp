// The plaza shops. A purchase takes its price from the family's pet points
// and leaves the item in the family inventory in every shop: where a shop
// answers the waiting tree with its first purchase (the smoothie bar and
// the carts), the item still goes into the inventory and the tree is
// answered 1, and a carriable object stays there too, so that nothing paid
// for is lost; the answer statics still name what was bought.
#include "target/game/ui/targets/MSOTarget.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/base/stdio/NumberRead.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/IngredientManager.h"
#include "target/game/simulator/machine/TreeReturnCode.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kMSOClassName = "MSOTarget";
constexpr int32_t kMSOTextUnits = 512;
constexpr int32_t kMSOShopBuildModeType = 8;

constexpr const char* kMSOGetNames[] = {
    "CAT_exists",         "CAT_GetTabCount",    "CAT_GetInitialTab",    "CAT_SelectedTab",
    "CAT_SelectedCell",   "CAT_InitVisible",    "CAT_UseFirstInfoLine", "CAT_UseSecondInfoLine",
    "CAT_HiliteMoney",    "CAT_HilitePoints",   "CAT_ShowObjDisp2D",    "CAT_ShowObjDisp3D",
    "CAT_MotiveBoxCount", "CAT_UseMotiveText0", "CAT_UseMotiveText1",   "CAT_UseMotiveText2",
    "CAT_UseMotiveText3", "CAT_UseGridBuyAni",  "CAT_TotInv",           "CAT_NewInv",
    "CAT_UnavInv",        "CAT_ShowGrab",       "CAT_ItemCount",
};
// SetVariable acts on CAT_Hi, CAT_Accept, CAT_Cancel, CAT_ShowHelp and CAT_ShadToItem; the other
// names here fall through it without effect.
constexpr const char* kMSOSetNames[] = {
    "CAT_Hi",       "CAT_Accept",       "CAT_Cancel",       "CAT_ShowHelp", "CAT_ShadToItem", "CAT_TabsReady",
    "CAT_CurrTab",  "CAT_ShowCallback", "CAT_HideCallback", "CAT_Pause",    "CAT_ScrollCB",   "CAT_ShadMax",
};
constexpr const char* kMSOTextNames[] = {
    "CAT_TabName",      "CAT_ScreenTitle",  "CAT_ObjName",      "CAT_ObjDescription", "CAT_ObjInfo1",
    "CAT_ObjInfo2",     "CAT_ObjPrice",     "CAT_MotiveValue0", "CAT_MotiveValue1",   "CAT_MotiveValue2",
    "CAT_MotiveValue3", "CAT_Money",        "CAT_Points",
};
// A name's position is its motive slot: TargetNameIndex turns it into the index for
// m_MotiveValues. This table and kMSOMotiveValues must keep the same order, or a number would
// appear in another motive's box.
constexpr const char* kMSOMotiveTexts[] = {"CAT_UseMotiveText0", "CAT_UseMotiveText1", "CAT_UseMotiveText2",
                                           "CAT_UseMotiveText3"};
constexpr const char* kMSOMotiveValues[] = {"CAT_MotiveValue0", "CAT_MotiveValue1", "CAT_MotiveValue2",
                                            "CAT_MotiveValue3"};

constexpr struct {
    const char* name;
    uint32_t id;
} kMSOSounds[] = {
    {"CAT_SND_TAB_CHNG", 0x93914889u}, {"CAT_SND_BROWSE", 0x0064AC15u}, {"CAT_SND_ERR", 0x6E2778B7u},
    {"CAT_SND_SEL", 0x374BDCEAu},      {"CAT_SND_CANCEL", 0x2AAFF358u},
};

bool MSOBuyAndBuildDisabled()
{
    // Without an object module nothing counts as disabled, so CAT_ShowGrab then answers yes.
    const ObjectModule* const objects = GetObjectModule();
    return objects && objects->IsBuyAndBuildDisabled();
}

bool MSORecentlyUnlocked(UICatalogItemBase* view)
{
    return view && view->IsRecentlyUnlocked();
}

bool MSOAboveShopLevel(UICatalogItemBase* view)
{
    // An item exactly at the shop level can be had; only one above it is listed as unavailable.
    return view && view->GetUnlockLevel() > MSOTarget::GetShopLevel();
}

char16_t* MSOMoneyText(int32_t amount, bool petPoints)
{
    char16_t text[kMSOTextUnits] = {};
    if (petPoints)
        UIObjectBase::makePetPointString(amount, text, true);
    else
        UIObjectBase::makeMoneyString(amount, text, true);
    return TargetLocalizableAnswer(text);
}

}  // namespace

// ---- The stock

int sort_shopitem_by_cost(const ShopItem& a, const ShopItem& b)
{
    if (&a == &b) return 0;
    // An entry without an item counts as costing 0 and sorts among the cheapest.
    const int32_t pa = a.GetItem() ? a.GetItem()->GetPrice() : 0;
    const int32_t pb = b.GetItem() ? b.GetItem()->GetPrice() : 0;
    // Comparing rather than subtracting keeps the sign right even for prices whose difference
    // would overflow.
    return pa < pb ? -1 : pa > pb ? 1 : 0;
}

bool MSOItemManager::TokenItemAllowable(const Filter& filter, IngredientToken ingredient)
{
    // The availability must equal the shop's value; it is not tested as a bit mask. An ingredient
    // with availability 3 would appear neither in shop 1 nor in shop 2. The token itself is tested
    // first, so an empty one is never asked for its fields.
    return ingredient && ingredient.m_StoreAvailability() == int32_t(filter.m_functionFlags) &&
           ingredient.m_UnlockLevel() <= int32_t(filter.m_maximumAspiration);
}

void MSOItemManager::Initialize(const Filter& filter)
{
    m_StoreItems.clear();
    // GetStoreItem goes by this count, so it answers null while the list is being rebuilt. The
    // real count is set only after sorting.
    m_ShopItemCount = 0;

    ObjSelector** folder = nullptr;
    uint32_t folderCount = 0;
    UISimulatorSupport::CreateObjectFolderSelectorArray(folder, folderCount);
    ObjSelector** types = nullptr;
    uint32_t typeCount = 0;
    UISimulatorSupport::CreateFilteredObjectFolderSelectorArray(types, typeCount, folder, folderCount, filter);
    // This frees the array of pointers, not the selectors, which are still reached through types
    // below.
    delete[] folder;

    std::vector<IngredientToken> rows;
    const IngredientManager* const ingredients = GetIngredientManager();
    const int32_t ingredientCount = ingredients ? ingredients->GetIngredientCount() : 0;
    if (ingredientCount > 0) {
        rows.resize(size_t(ingredientCount));
        // If the tokens cannot be fetched, the shop still opens with its objects alone.
        if (!ingredients->GetIngredientTokens(rows.data(), uint32_t(ingredientCount))) rows.clear();
    }

    for (uint32_t i = 0; i < typeCount; ++i) {
        auto view = std::make_unique<UICatalogItemObject>();
        view->Initialize(types[i]->GetGUID());
        // The view is moved into the list entry, which holds it from here on; the bare pointers
        // that GetStoreItem hands out must not outlive that entry.
        m_StoreItems.emplace_back().Initialize(std::move(view));
    }
    delete[] types;
    for (const IngredientToken& row : rows) {
        // The first empty token ends the table, and rows after it are not looked at.
        if (!row) break;
        if (!TokenItemAllowable(filter, row)) continue;
        auto view = std::make_unique<UICatalogItemIngredient>();
        view->Initialize(row);
        m_StoreItems.emplace_back().Initialize(std::move(view));
    }
    // Stable, so the shelf's order does not depend on the sort's whims.
    std::stable_sort(m_StoreItems.begin(), m_StoreItems.end(),
                     [](const ShopItem& a, const ShopItem& b) { return sort_shopitem_by_cost(a, b) < 0; });
    m_ShopItemCount = uint32_t(m_StoreItems.size());
}

UICatalogItemBase* MSOItemManager::GetStoreItem(uint32_t i) const
{
    // An index past the end gives null, which callers treat as an empty cell.
    return i < m_ShopItemCount ? m_StoreItems[i].GetItem() : nullptr;
}

// ---- The screen

MSOTarget::MSOTarget()
{
    TargetBegin(*this, kMSOClassName, {kMSOGetNames, kMSOSetNames, kMSOTextNames});
    // The answers outlive the screen, so that they can be read once it is gone; each new shop
    // therefore starts by clearing the last visit's.
    m_ReturnGUID = 0;
    m_ReturnTokenID = 0;
    m_ReturnPoints = 0;
    Install2DObject("CAT_ObjDisp2D", kDefaultPictureID, 0);
    for (const auto& sound : kMSOSounds) InstallAudio(sound.name, sound.id);
    m_ControllerFilterID = pushKelButtonFilterALL(kMSOClassName);
    TargetLoadScreen(UIScreenID_InventoryScreen);
    // Gives up one reference on the cursor's visibility, which the destructor adds back under the
    // same id. The two must stay paired.
    if (!TargetCursorStopped()) CURTarget::Instance()->DelVisibilityRef(m_CURRefID, "MSOTarget::MSOTarget");
}

MSOTarget::~MSOTarget()
{
    UIObjectBaseClean();
    TargetUnloadScreen(UIScreenID_InventoryScreen);
    // Takes away the button filter that the constructor pushed.
    TargetPopFilter(m_ControllerFilterID);
    if (!TargetCursorStopped()) CURTarget::Instance()->AddVisibilityRef(m_CURRefID, "MSOTarget::~MSOTarget");
}

void MSOTarget::ResetStaticsForTest()
{
    m_ReturnGUID = 0;
    m_ReturnTokenID = 0;
    m_ReturnPoints = 0;
}

void MSOTarget::OpenShop(const ShopSettings& settings)
{
    m_AllowMultiplePurchases = settings.allowMultiplePurchases;
    m_ReturnTokensToSimulator = settings.returnTokensToSimulator;
    m_TokenPurchaseFactor = settings.tokenPurchaseFactor;
    // The stock has to be filled before UpdateSelectedItemInfo looks up the current item in it.
    InitializeItemManager();
    UpdateSelectedItemInfo();
    Install2DObject("CAT_TitleIcon", settings.titleIcon, 0);
}

void MSOTarget::UpdateSelectedItemInfo()
{
    UICatalogItemBase* const view = GetCurrentItem();
    m_Use3DShader = false;
    ObjectDefinition model;
    // An item with a model is shown in 3D, and m_Use3DShader then makes CAT_ShowObjDisp3D answer
    // yes and CAT_ShowObjDisp2D no. Otherwise the picture is the big one, else the small one, else
    // blank.
    if (view && view->Get3DShader(&model)) {
        m_Use3DShader = true;
        Install3DObject("CAT_ObjDisp3D", model.characterID, model.modelID, model.animationID, 0);
    } else {
        uint32_t picture = kBlankShaderID;
        uint32_t big = 0;
        // A view may report success and still give 0, so both are tested before the big picture is
        // used.
        if (view && view->GetBigShader(&big) && big != 0)
            picture = big;
        else if (view && view->GetSmallShader() != 0)
            picture = view->GetSmallShader();
        Install2DObject("CAT_ObjDisp2D", picture, 0);
    }
    // Cleared before the null check, so an empty cell does not keep the last item's motives. Its
    // old motive pictures stay installed, but CAT_MotiveBoxCount then answers 0.
    for (int32_t n = 0; n < kMotiveSlots; ++n) m_MotiveValues[n] = m_MotiveIDs[n] = 0;
    if (!view) return;
    view->GetMotives(m_MotiveValues, m_MotiveIDs);
    for (int32_t n = 0; n < kMotiveSlots; ++n) {
        const int32_t id = m_MotiveIDs[n];
        // The id indexes MotiveShaderIDs, so one outside the table gets the blank picture instead
        // of a read past its end.
        const bool known = id >= 0 && id < UISimulatorSupport::kNumCatalogRatings;
        Install2DObject(m_MotiveShaderTable[n],
                        m_MotiveValues[n] != 0 && known ? UISimulatorSupport::MotiveShaderIDs[id] : kBlankShaderID, 0);
    }
    // Having been looked at, the item loses its mark as new and drops out of the CAT_NewInv list.
    // This happens for the item selected at opening too.
    view->SetRecentlyUnlockedStatus(false);
}

// Tests come first and changes after: the item, an inventory, enough points and room are all
// checked before anything is added or paid. False means that nothing was bought, and SetVariable
// answers it with the error sound.
bool MSOTarget::PurchaseSelectedItem()
{
    UICatalogItemBase* const view = GetCurrentItem();
    if (!view) return false;
    m_LastBoughtItem = view;
    InventoryItems* const inventory = UISimulatorSupport::GetInventoryFromCurrentFamily();
    if (!inventory) return false;
    const int32_t price = view->GetPrice();
    // Having exactly the price is enough: 100 points buy an item at 100 and leave 0.
    if (GetVokPetPoints() < price) {
        m_LastBoughtItem = nullptr;
        return false;
    }
    if (!view->CanAddToInventory(inventory)) {
        m_LastBoughtItem = nullptr;
        m_HelpDialog.m_useWarningIcon = true;
        m_HelpDialog.SpawnHelpDialog("inv_full_dlg_title_shp", "inv_full_dlg_text_shp", nullptr, true, "ok");
        return false;
    }
    if (view->GetIngredient())
        view->AddToInventory(inventory, m_TokenPurchaseFactor);
    else
        view->AddToInventory(inventory);
    // Adds up over the visit, as end_dialog does not reset it. Two purchases at 30 and 50 leave
    // 80.
    m_ReturnPoints += price;
    UISimulatorSupport::RecordPetPointsSpent(price);
    const int32_t before = GetVokPetPoints();
    SetVokPetPoints(before - price);
    const IngredientToken ingredient = view->GetIngredient();
    const ObjSelector* const selector = view->GetSelector();
    if (ingredient)
        ULMDbgTrace("MSO: frame %u buys ingredient %d for %d pet points, pet points %d -> %d\n", _framecount,
                    int(ingredient.m_ID()), int(price), int(before), int(GetVokPetPoints()));
    else
        ULMDbgTrace("MSO: frame %u buys type 0x%08X for %d pet points, pet points %d -> %d\n", _framecount,
                    unsigned(selector ? selector->GetGUID() : 0), int(price), int(before), int(GetVokPetPoints()));
    m_BoughtItem = true;
    UISimulatorSupport::play_sound(kBuySound);
    // Must follow the setting of m_LastBoughtItem, from which end_dialog works out the answer.
    if (!m_AllowMultiplePurchases) end_dialog(true);
    return true;
}

bool MSOTarget::end_dialog(bool result)
{
    // The first call settles the answer; later ones change neither the return code nor the
    // statics.
    if (m_ClosedDialog) return true;
    m_ClosedDialog = true;
    m_ReturnGUID = 0;
    m_ReturnTokenID = 0;
    if (m_LastBoughtItem) {
        const ObjSelector* const selector = m_LastBoughtItem->GetSelector();
        const IngredientToken ingredient = m_LastBoughtItem->GetIngredient();
        // A carriable object answers with its GUID, and this is tested before the ingredient. An
        // ingredient answers with its id only in a shop that returns tokens; in the others both
        // answers stay 0.
        if (m_LastBoughtItem->IsCarriable())
            m_ReturnGUID = selector ? uint32_t(selector->GetGUID()) : 0u;
        else if (ingredient && m_ReturnTokensToSimulator)
            m_ReturnTokenID = ingredient.m_ID();
    }
    // The code tells how the dialog ended, not whether something was bought. Cancelling right
    // after a purchase in a shop that stays open gives 0, while the statics name that purchase.
    cXObject::SetOverrideDialogReturnCode(TreeReturnCode(result ? 1 : 0));
    // This only asks for the change of state; the screen is unloaded by the destructor.
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_HUD);
    return true;
}

bool MSOTarget::MotiveShown(int32_t n) const
{
    // A skill rating keeps its box and picture but gets no number. CAT_UseMotiveText and
    // CAT_MotiveValue both ask here, so the flag and the text agree.
    return n >= 0 && n < kMotiveSlots && m_MotiveValues[n] != 0 &&
           !UISimulatorSupport::IsSkillCatalogRating(m_MotiveIDs[n]);
}

// The item indices the predicate picks, "0%d," below 10 and "%d," after.
char* MSOTarget::IndexList(bool (*listed)(UICatalogItemBase*))
{
    std::string list;
    for (uint32_t i = 0; i < m_ItemManager.GetNumItems(); ++i) {
        if (!listed(m_ItemManager.GetStoreItem(i))) continue;
        // The longest index has 10 digits, which with the comma and the terminator makes 12
        // characters.
        char entry[16];
        std::snprintf(entry, sizeof entry, i < 10 ? "0%u," : "%u,", unsigned(i));
        list += entry;
    }
    // The comma after the last entry stays: items 3 and 12 give "03,12,". The length passed counts
    // the terminator.
    return TargetAnswerText(list.c_str(), uint32_t(list.size() + 1));
}

char* MSOTarget::GetVariable(const char* name)
{
    if (varcmp(name, "CAT_exists")) return TargetAnswerExists(m_bInitialized);
    for (const char* zero : {"CAT_GetTabCount", "CAT_GetInitialTab", "CAT_SelectedTab", "CAT_SelectedCell",
                             "CAT_UseSecondInfoLine", "CAT_HiliteMoney"})
        if (varcmp(name, zero)) return TargetAnswerText("0");
    for (const char* one : {"CAT_InitVisible", "CAT_UseFirstInfoLine", "CAT_HilitePoints"})
        if (varcmp(name, one)) return TargetAnswerText("1");
    const bool item = GetCurrentItem() != nullptr;
    if (varcmp(name, "CAT_ShowObjDisp2D")) return TargetAnswerFlag(item && !m_Use3DShader);
    if (varcmp(name, "CAT_ShowObjDisp3D")) return TargetAnswerFlag(item && m_Use3DShader);
    if (varcmp(name, "CAT_MotiveBoxCount")) {
        int32_t boxes = 0;
        // The answer is the last used slot plus one, not the number of used slots. With slots 0
        // and 2 filled it is 3, and slot 1 is an empty box between them.
        for (int32_t n = 0; n < kMotiveSlots; ++n)
            if (m_MotiveValues[n] != 0) boxes = n + 1;
        return TargetAnswerNumber(boxes);
    }
    if (const int32_t n = TargetNameIndex(name, kMSOMotiveTexts); n >= 0) return TargetAnswerFlag(MotiveShown(n));
    // Stays set after a purchase until an Accept fails.
    if (varcmp(name, "CAT_UseGridBuyAni")) return TargetAnswerFlag(m_BoughtItem);
    if (varcmp(name, "CAT_TotInv")) return TargetAnswerNumber(int32_t(m_ItemManager.GetNumItems()));
    if (varcmp(name, "CAT_NewInv")) return IndexList(MSORecentlyUnlocked);
    if (varcmp(name, "CAT_UnavInv")) return IndexList(MSOAboveShopLevel);
    if (varcmp(name, "CAT_ShowGrab")) return TargetAnswerFlag(!MSOBuyAndBuildDisabled());
    if (varcmp(name, "CAT_ItemCount")) return TargetAnswerNumber(-1);
    return TargetAnswerText("");
}

void MSOTarget::SetVariable(const char* name, const char* value)
{
    if (varcmp(name, "CAT_Hi")) {
        // A missing value reads as an empty string. A negative number turns into a very large
        // unsigned index, which lies beyond the stock.
        m_CurrentCellIndex = uint32_t(AtoI(value ? value : ""));
        return UpdateSelectedItemInfo();
    }
    if (varcmp(name, "CAT_Accept")) {
        // Once the dialog has closed, a further press must not buy and charge again while the
        // screen waits to be taken down.
        if (m_ClosedDialog) return;
        if (PurchaseSelectedItem()) return;
        play_error_sound();
        m_BoughtItem = false;
        return;
    }
    if (varcmp(name, "CAT_Cancel")) {
        end_dialog(false);
        return;
    }
    if (varcmp(name, "CAT_ShowHelp")) {
        m_HelpDialog.SpawnHelpDialog("fc_help_title", nullptr, false, nullptr);
        return;
    }
    int32_t slot = 0, index = 0;
    if (varcmp(name, "CAT_ShadToItem") && TargetSlotAndIndex(value, kGridSlots, slot, index)) {
        // A negative index is caught before the cast to unsigned. It leaves the view null, so that
        // grid slot gets the blank picture, as does an item without a small one.
        const UICatalogItemBase* const view = index >= 0 ? m_ItemManager.GetStoreItem(uint32_t(index)) : nullptr;
        const uint32_t icon = view && view->GetSmallShader() != 0 ? view->GetSmallShader() : kBlankShaderID;
        Install2DObject(m_GridShaderTable[slot], icon, 0);
    }
}

char16_t* MSOTarget::ViewText(bool name)
{
    UICatalogItemBase* const view = GetCurrentItem();
    // An empty cell has no text at all, so null is returned rather than an empty string.
    if (!view) return nullptr;
    char16_t text[kMSOTextUnits] = {};
    if (name)
        view->GetName(text);
    else
        view->GetDesc(text);
    return TargetLocalizableAnswer(text);
}

char16_t* MSOTarget::GetLocalizable(const char* name)
{
    if (varcmp(name, "CAT_TabName")) return TargetLocalizableAnswer(u"");
    if (varcmp(name, "CAT_ScreenTitle")) return TargetLocalizableAnswer(GetShopName());
    if (varcmp(name, "CAT_ObjName")) return ViewText(true);
    if (varcmp(name, "CAT_ObjDescription")) return ViewText(false);
    if (varcmp(name, "CAT_ObjInfo1")) {
        UICatalogItemBase* const view = GetCurrentItem();
        if (!view) return nullptr;
        const int32_t price = view->GetPrice();
        char16_t text[kMSOTextUnits] = {};
        // The last argument tells that the price is out of reach. It is the same comparison as in
        // PurchaseSelectedItem, so the text and the purchase agree.
        UISimulatorSupport::MakeCatalogPricePetpointString(text, price, GetVokPetPoints() < price);
        return TargetLocalizableAnswer(text);
    }
    if (const int32_t n = TargetNameIndex(name, kMSOMotiveValues); n >= 0) {
        if (!MotiveShown(n)) return nullptr;
        char16_t text[kMSOTextUnits] = {};
        makeNumberString(m_MotiveValues[n], text);
        return TargetLocalizableAnswer(text);
    }
    if (varcmp(name, "CAT_Money")) return MSOMoneyText(GetSimulatorFunds(), false);
    if (varcmp(name, "CAT_Points")) return MSOMoneyText(GetVokPetPoints(), true);
    return nullptr;
}

// ---- The six shops

namespace {

using Shop = MSOTarget::ShopSettings;
// The shop values are distinct powers of two, and TokenItemAllowable matches them exactly. The
// bakery, toy store and emporium stay open for further purchases; the smoothie bar and the two
// carts close after the first and return the ingredient's id.
constexpr Shop kMSOBakery{"store_bakery", 1, 0xF8DF1C30u, true, false, 1};
constexpr Shop kMSOToystore{"store_toy", 2, 0x8221CC76u, true, false, 1};
constexpr Shop kMSOEmporium{"store_emporium", 4, 0xB7DD3E44u, true, false, 3};
constexpr Shop kMSOSmoothie{"store_smoothie", 8, 0x338C5622u, false, true, 1};
constexpr Shop kMSOIceCream{"cart_ice_cream", 16, 0x04EC5813u, false, true, 1};
constexpr Shop kMSOCoffee{"cart_coffee", 32, 0x1FBFE098u, false, true, 1};

}  // namespace

PlazaStore::PlazaStore(const ShopSettings& settings) : m_Settings(settings)
{
    // Called here and not in the base constructor, because it needs this class's
    // InitializeItemManager, and that reads m_Settings, which is set by now.
    OpenShop(settings);
}

BString2 PlazaStore::GetShopName()
{
    return EGlobal::GetNewUIString(m_Settings.nameKey, nullptr);
}

void PlazaStore::InitializeItemManager()
{
    MSOItemManager::Filter filter;
    filter.m_functionFlags = uint16_t(m_Settings.shopValue);
    // The level is taken once, at opening. An ingredient above it is left out of the stock
    // altogether.
    filter.m_maximumAspiration = uint16_t(GetShopLevel());
    filter.m_buildModeType = kMSOShopBuildModeType;
    m_ItemManager.Initialize(filter);
}

// The settings these constructors pass are constants that last as long as the program, so they
// remain valid for the whole life of the shop.
PlazaStoreBakery::PlazaStoreBakery() : PlazaStore(kMSOBakery) {}
PlazaStoreToystore::PlazaStoreToystore() : PlazaStore(kMSOToystore) {}
PlazaStoreEmporium::PlazaStoreEmporium() : PlazaStore(kMSOEmporium) {}
PlazaStoreSmoothie::PlazaStoreSmoothie() : PlazaStore(kMSOSmoothie) {}
PlazaStoreIceCream::PlazaStoreIceCream() : PlazaStore(kMSOIceCream) {}
PlazaStoreCoffee::PlazaStoreCoffee() : PlazaStore(kMSOCoffee) {}
