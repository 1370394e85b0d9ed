// InventoryItems: the inventory token rows, found by id, and the family
// (tribe) inventory. Until possessions land this is its least stand-in: the
// token rows it is given, and no family inventory.
#pragma once

#include "common/base/core/StoredView.h"
#include "target/game/simulator/qdata/InventoryRecords.h"

#include <cstdint>

// A catalogue entry: least view until the inventory's item kinds land.
class CatalogToken : public TStoredView<CatalogTokenLayout> {
public:
    using TStoredView::TStoredView;
    int16_t m_ID() const { return Get<Layout::m_ID>(); }
    ELocString m_Name() const { return LocText<Layout::m_Name>(); }
    ELocString m_Desc() const { return LocText<Layout::m_Desc>(); }
    uint32_t m_SmallIconID() const { return Get<Layout::m_SmallIconID>(); }
    uint32_t m_LargeIconID() const { return Get<Layout::m_LargeIconID>(); }
    int16_t m_Sort() const { return Get<Layout::m_Sort>(); }
};

struct InventoryTokens {
    int16_t ID = 0;
    int32_t GUID = 0;
    uint32_t flags = 0;
    int16_t FCS_ID = 0;
    int16_t harvestHeight = 0;
    int16_t replenishRate = 0;
    int32_t seedSourceGUID = 0;
    int16_t toolClass = 0;
    int16_t toolClassHarvest = 0;
    int16_t toolLevel = 0;
    int16_t toolLevelHarvest = 0;
    int16_t harvestTool = 0;

    int16_t GetHarvestTool() const { return harvestTool; }
};

class InventoryItems {
public:
    static constexpr int32_t kMaxTokens = 8;

    // Null when no row has the id.
    static InventoryTokens* GetTokenFromID(int16_t id);
    static bool AddToken(const InventoryTokens& token);
    static InventoryItems* GetTribeInventory() { return nullptr; }
    static void ResetForTest();

    // Plans and goals ask a family inventory for these; the stand-in has
    // none, so they are never reached.
    bool DoesVokHaveTool(int16_t, int16_t, int16_t&) const { return false; }
    int16_t GetTokenItemCount(int16_t) const { return 0; }
    int32_t GetTokenItemIndex(int16_t) const { return -1; }
    void RemoveItem(int32_t, int16_t) {}
    // The "ClothingItems" row of the id; the stand-in has none.
    static TStoredView<ClothingItemsLayout> GetClothingItemLookupFromID(int16_t) { return {}; }
};
