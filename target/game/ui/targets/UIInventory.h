// UIInventory: the model behind the family inventory screen. One view per
// listed item (UIInventoryItem: the family's item and a catalogue view of
// it), one filtered list per tab (UIInventoryTab) and the twelve tabs of
// one screen (UIInventoryManager), with the predicates that say which tab
// lists an item. An item may be on several tabs (a fruit is food too). A
// tab's items are rebuilt whole after every change the screen makes, so a
// UIInventoryItem pointer is good only until the next rebuild. The
// predicates read the screen's mode (NV5Target::GetMode): while
// cultivating only plantable things are offered. Application thread only.
#pragma once

#include "target/game/ui/core/UICatalogItem.h"

#include <cstdint>
#include <memory>
#include <vector>

class BString2;
class InventoryItem;
class InventoryItems;
class cXObject;

enum NV5_InventoryTabEnum : int32_t {
    NV5_Other_Objects_Tab = 0,
    NV5_Tool_Tab = 1,
    NV5_Resource_Tab = 2,
    NV5_Clothing_Tab = 3,
    NV5_Food_Tab = 4,
    NV5_Fruit_Tab = 5,
    NV5_VeggieNutsGrains_Tab = 6,
    NV5_SmallFish_Tab = 7,
    NV5_MediumFish_Tab = 8,
    NV5_LargeFish_Tab = 9,
    NV5_Meat_Tab = 10,
    NV5_Spice_Tab = 11,
    NV5_Num_Tabs = 12,
};

class UIInventoryItem {
public:
    UIInventoryItem() = default;
    UIInventoryItem(UIInventoryItem&&) = default;
    UIInventoryItem& operator=(UIInventoryItem&&) = default;

    // Nothing for a null item. Clothing gets a clothing view, an item with
    // a token a token view, one with a type GUID an object view.
    void Initialize(InventoryItem* item, int32_t index);

    int32_t GetSimulatorIndex() const { return m_index; }
    UICatalogItemBase* GetItem() const { return m_pCatalogItem.get(); }
    InventoryItem* GetInventoryItem() const { return m_pItem; }
    int32_t GetPrice() const { return 0; }
    // A token stack's count; -1 for anything else.
    int32_t GetCount() const;

    // Each false when the item has no such line; the line goes to text
    // when one is given.
    bool GetStatusInfo(BString2* text) const;
    bool GetOwnerInfo(BString2* text) const;
    int32_t GetNumInfoLines() const;
    // Line 1 is the owner's, or the status when there is no owner; any
    // other line the status.
    void GetInfoLine(BString2* text, int32_t n) const;

    static constexpr const char* kStatusKeys[4] = {"inventory_status_empty", "inventory_status_full",
                                                   "inventory_status_partially_full", "inventory_status_half_chewed"};

private:
    int32_t m_index = -1;
    InventoryItem* m_pItem = nullptr;
    std::unique_ptr<UICatalogItemBase> m_pCatalogItem;
};

class UIInventoryTab {
public:
    using Filter = bool (*)(InventoryItem*);

    // Ignored for a null inventory.
    void Initialize(InventoryItems* inventory, Filter filter);
    void Rebuild();
    uint32_t GetCount() const { return m_itemCount; }
    // Null for i not below the count.
    UIInventoryItem* GetItem(uint32_t i);

private:
    InventoryItems* m_pTabFamilyInventory = nullptr;
    std::vector<UIInventoryItem> m_pItems;
    uint32_t m_itemCount = 0;
    Filter m_filterFunction = nullptr;
};

class UIInventoryManager {
public:
    // Sets the screen's mode, takes the current family's inventory and
    // fills the tabs.
    explicit UIInventoryManager(int32_t mode);

    uint32_t GetCount(int32_t tab);
    UIInventoryItem* GetItem(int32_t tab, uint32_t i);
    // One unit of the inventory item behind entry i of tab, then every tab
    // rebuilt.
    void RemoveItem(int32_t tab, uint32_t i);
    // An ownable type goes in as an owned item; false for null or a full
    // inventory.
    bool AddObject(cXObject* object);
    void RebuildAll();
    InventoryItems* GetFamilyInventory() const { return m_pFamilyInventory; }

    static bool IsItemFoodIngredient(InventoryItem* item);
    static bool IsItemAnyFood(InventoryItem* item);
    static bool IsItemFastFood(InventoryItem* item);
    static bool IsItemTool(InventoryItem* item);
    static bool IsItemFastTool(InventoryItem* item);
    static bool IsItemAnyTool(InventoryItem* item);
    static bool IsItemResource(InventoryItem* item);
    static bool IsItemObject(InventoryItem* item);
    static bool IsItemClothing(InventoryItem* item);
    static bool IsItemFruit(InventoryItem* item);
    static bool IsItemVeggieNutsGrains(InventoryItem* item);
    static bool IsItemSmallFish(InventoryItem* item);
    static bool IsItemMediumFish(InventoryItem* item);
    static bool IsItemLargeFish(InventoryItem* item);
    static bool IsItemMeat(InventoryItem* item);
    static bool IsItemSpice(InventoryItem* item);

private:
    UIInventoryTab* Tab(int32_t tab);

    InventoryItems* m_pFamilyInventory = nullptr;
    UIInventoryTab m_inventoryTabs[NV5_Num_Tabs];
};
