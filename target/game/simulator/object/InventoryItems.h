// InventoryItems: the inventory token rows, found by id, and the family
// (tribe) inventory. Until possessions and progress land this is its least
// stand-in: the token rows it is given, and no family inventory.
#pragma once

#include <cstdint>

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

class TribeInventory;

class InventoryItems {
public:
    static constexpr int32_t kMaxTokens = 8;

    // Null when no row has the id.
    static InventoryTokens* GetTokenFromID(int16_t id);
    static bool AddToken(const InventoryTokens& token);
    static TribeInventory* GetTribeInventory() { return nullptr; }
    static void ResetForTest();
};

// The crafting plans. Until possessions and progress land this is their
// least stand-in: no plan exists.
class Plan;

class PlanManager {
public:
    static PlanManager* GetInstance();
    Plan* GetPlanByID(int16_t) { return nullptr; }
};
