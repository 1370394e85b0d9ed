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

// A crafting plan, as trees read it: up to three build motives, each a
// motive number with its delta and maximum.
class Plan {
public:
    static constexpr int32_t kMaxBuildMotives = 3;

    int16_t ID = 0;
    int16_t type = 0;
    int32_t GUID = 0;
    int16_t tokenID = 0;
    int16_t skillBump = 0;
    uint8_t buildMotive[kMaxBuildMotives] = {};
    int8_t buildMotiveDelta[kMaxBuildMotives] = {};
    int8_t buildMotiveMax[kMaxBuildMotives] = {};
    int32_t numBuildMotives = 0;
    bool inHand = false;
    bool onGround = false;
    bool inInventory = false;
    bool addToken = false;
    int16_t constructionMotion = 0;
    int16_t toolUsed = 0;
    int16_t resourcePile = 0;
    int16_t timeToMake = 0;
    int16_t skillToImprove = 0;

    bool PutItemInHand() const { return inHand; }
    bool PutItemOnGround() const { return onGround; }
    bool PutItemInInventory() const { return inInventory; }
    bool AddTokenToInventory() const { return addToken; }
    int16_t GetConstructionMotion() const { return constructionMotion; }
    int16_t GetToolUsed() const { return toolUsed; }
    int16_t GetResourcePile() const { return resourcePile; }
    int16_t GetTimeToMake() const { return timeToMake; }
    int32_t GetNumberOfBuildMotives() const { return numBuildMotives; }
    int16_t GetSkillToImprove() const { return skillToImprove; }
};

// The crafting plans. Until possessions and progress land this is their
// least stand-in: the plans it is given, their unlocks, and tools that
// resolve to themselves.
class PlanManager {
public:
    static constexpr int32_t kMaxPlans = 8;

    static PlanManager* GetInstance();
    // Null when no plan has the id.
    Plan* GetPlanByID(int16_t id);
    bool IsPlanUnlocked(int16_t id) const;
    static int16_t ResolveToolEnumToExistingToken(int16_t tool) { return tool; }

    bool AddPlan(const Plan& plan, bool unlocked);
    void ResetForTest() { *this = PlanManager(); }
    // The simulator's per-tick call; the stand-in only counts it.
    void Update() { ++m_Updates; }
    int32_t CountUpdatesForTest() const { return m_Updates; }

private:
    Plan m_Plans[kMaxPlans];
    bool m_Unlocked[kMaxPlans] = {};
    int32_t m_NumPlans = 0;
    int32_t m_Updates = 0;
};
