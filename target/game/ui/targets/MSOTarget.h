// MSOTarget: the plaza shop screen (class "MSOTarget", the catalogue movie
// 71 and its "CAT_" variables): one grid of the shop's stock, priced in
// pet points, from which a purchase goes into the family inventory and its
// price out of the family's pet points. The six shops are its subclasses,
// each differing only in its name, title icon, three purchase settings and
// the filter that picks its stock (MSOItemManager: the object types and the
// ingredients that carry the shop's value, drawn from the game data when
// the shop opens). The in-level state makes the shop for its request and
// deletes it when the shop has asked for the heads-up display; the shop
// answers the waiting behaviour tree once. Application thread only.
#pragma once

#include "target/game/simulator/utility/BString2.h"
#include "target/game/ui/core/HelpDialog.h"
#include "target/game/ui/core/UICatalogItem.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/core/UIStringGenerator.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>
#include <memory>
#include <vector>

// One entry of a shop's stock; it owns its catalogue view.
class ShopItem {
public:
    void Initialize(std::unique_ptr<UICatalogItemBase> view) { m_pItem = std::move(view); }
    UICatalogItemBase* GetItem() const { return m_pItem.get(); }

private:
    std::unique_ptr<UICatalogItemBase> m_pItem;
};

// Below 0 when a costs less than b, above 0 when more, 0 for the same item
// or equal prices.
int sort_shopitem_by_cost(const ShopItem& a, const ShopItem& b);

class MSOItemManager {
public:
    using Filter = UISimulatorSupport::SelectorFilterFunctor;

    // The admitted object types in folder order, then the admitted
    // ingredients in table order, then all by price; equal prices keep
    // that order. Replaces any earlier stock.
    void Initialize(const Filter& filter);
    uint32_t GetNumItems() const { return m_ShopItemCount; }
    // Null for i not below the count.
    UICatalogItemBase* GetStoreItem(uint32_t i) const;
    static bool TokenItemAllowable(const Filter& filter, IngredientToken ingredient);

private:
    std::vector<ShopItem> m_StoreItems;
    uint32_t m_ShopItemCount = 0;
};

class MSOTarget : public UIObjectBase {
public:
    static constexpr int32_t kGridSlots = 25;
    static constexpr int32_t kMotiveSlots = 4;
    static constexpr uint32_t kBuySound = 0x374BDCEAu;
    static constexpr uint32_t kDefaultPictureID = 0xD2205195u;

    MSOTarget();
    ~MSOTarget() override;

    char* GetVariable(const char* name) override;
    void SetVariable(const char* name, const char* value) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override {}

    virtual BString2 GetShopName() { return BString2(); }
    virtual void InitializeItemManager() {}

    // The selected item into the family inventory for its price in pet
    // points; false, the shop left open, when refused.
    bool PurchaseSelectedItem();
    // Answers the waiting tree (1 for result, else 0) and asks for the
    // heads-up display; only the first call does anything. True.
    bool end_dialog(bool result);
    void UpdateSelectedItemInfo();
    void onHelpDialogSelection(int) {}

    UICatalogItemBase* GetCurrentItem() const { return m_ItemManager.GetStoreItem(m_CurrentCellIndex); }
    const MSOItemManager& GetItemManager() const { return m_ItemManager; }
    const HelpDialog& GetHelpDialog() const { return m_HelpDialog; }
    bool IsClosed() const { return m_ClosedDialog; }

    // The answer of the last shop, which the next one clears.
    static uint32_t GetReturnGUID() { return m_ReturnGUID; }
    static int16_t GetReturnTokenID() { return m_ReturnTokenID; }
    static int32_t GetReturnPoints() { return m_ReturnPoints; }
    static int32_t GetShopLevel() { return m_ShopLevel; }
    static void ResetStaticsForTest();

    // The settings that make a shop of the screen.
    struct ShopSettings {
        const char* nameKey;
        int16_t shopValue;
        uint32_t titleIcon;
        bool allowMultiplePurchases;
        bool returnTokensToSimulator;
        int32_t tokenPurchaseFactor;
    };

protected:
    // A shop's constructor: its settings, its stock, the first item shown
    // and its title icon.
    void OpenShop(const ShopSettings& settings);

    MSOItemManager m_ItemManager;
    bool m_AllowMultiplePurchases = true;
    bool m_ReturnTokensToSimulator = false;
    int32_t m_TokenPurchaseFactor = 1;

private:
    char* IndexList(bool (*listed)(UICatalogItemBase*));
    char16_t* ViewText(bool name);
    bool MotiveShown(int32_t n) const;

    UIStringGenerator m_GridShaderTable{"CAT_item%s", kGridSlots, 2};
    UIStringGenerator m_MotiveShaderTable{"CAT_MotiveIcon%s", kMotiveSlots, 1};
    HelpDialog m_HelpDialog;
    uint32_t m_CurrentCellIndex = 0;
    bool m_bInitialized = false;
    bool m_BoughtItem = false;
    bool m_Use3DShader = false;
    bool m_ClosedDialog = false;
    int32_t m_MotiveIDs[kMotiveSlots] = {};
    int32_t m_MotiveValues[kMotiveSlots] = {};
    UICatalogItemBase* m_LastBoughtItem = nullptr;
    uint32_t m_ControllerFilterID = 0;

    static inline uint32_t m_ReturnGUID = 0;
    static inline int16_t m_ReturnTokenID = 0;
    static inline int32_t m_ReturnPoints = 0;
    static inline int32_t m_ShopLevel = 0;
};

// The shops themselves: a settings row and the filter built from it.
class PlazaStore : public MSOTarget {
public:
    BString2 GetShopName() override;
    void InitializeItemManager() override;

protected:
    explicit PlazaStore(const ShopSettings& settings);

private:
    const ShopSettings& m_Settings;
};

class PlazaStoreBakery final : public PlazaStore {
public:
    PlazaStoreBakery();
};
class PlazaStoreToystore final : public PlazaStore {
public:
    PlazaStoreToystore();
};
class PlazaStoreEmporium final : public PlazaStore {
public:
    PlazaStoreEmporium();
};
class PlazaStoreSmoothie final : public PlazaStore {
public:
    PlazaStoreSmoothie();
};
class PlazaStoreIceCream final : public PlazaStore {
public:
    PlazaStoreIceCream();
};
class PlazaStoreCoffee final : public PlazaStore {
public:
    PlazaStoreCoffee();
};
