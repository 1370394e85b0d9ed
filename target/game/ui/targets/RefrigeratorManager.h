// The refrigerator: the current family's food seen as nine tabs, one per
// ingredient type, each holding up to 48 ingredients with their counts.
// The food-creation screen and the autonomous dish choice fill one from the
// family inventory and read it; the plate (PlateManager) moves units of a
// cell between the refrigerator and itself. Nothing here is saved: the
// refrigerator is rebuilt from the inventory before every use.
#pragma once

#include "target/game/simulator/core/IngredientManager.h"

#include <array>
#include <cstdint>

// One ingredient of a tab. A cell whose ingredient costs money is bought
// while cooking: its count is unlimited (-1) and it is not taken from the
// inventory.
class RefrigeratorIngredient {
public:
    // Nothing for a null token or without a current family inventory;
    // m_CountOnPlate is left alone.
    void Initialize(IngredientToken ingredient);
    // The units left in the refrigerator; -1 for an empty or unlimited cell.
    int32_t GetCount() const;
    IngredientToken GetIngredient() const { return m_pIngredient; }

    // The plate's operations, each moving the meal multiplier's units.
    bool AvailableForMeal(int32_t plateCost, bool allowOnPlate) const;
    bool AvailableOnPlate() const;
    bool MoveToPlate(int32_t& plateCost);
    bool MoveToFridge(int32_t& plateCost);
    void ConsumeForMeal(int32_t& plateCost);

    // What the screen shows of the cell; the text forms write nothing for an
    // empty cell or a null buffer.
    void GetName(char16_t* text) const;
    void GetDescription(char16_t* text) const;
    void GetCostString(char16_t* text, int32_t plateCost, bool allowOnPlate) const;
    // Hunger for 2, bladder for 3, energy for any other number.
    int32_t GetMotValueInt(int32_t n) const;
    void GetMotValue(char16_t* text, int32_t n) const;
    uint32_t GetShader() const;
    uint32_t GetLargeShader() const;

    IngredientToken m_pIngredient;
    bool m_FromInventory = false;
    int32_t m_CountInFridge = 0;
    int32_t m_CountOnPlate = 0;

private:
    bool IsUnlimited() const { return m_pIngredient && !m_FromInventory; }
};

class RefrigeratorTab {
public:
    static constexpr int32_t kMaxCells = 48;

    void Initialize(IngredientType type);
    int32_t GetCount() const { return m_UsedCellCount; }
    // Null unless 0 <= i < GetCount().
    RefrigeratorIngredient* GetItem(int32_t i);
    // Nothing once every cell is in use.
    void AddIngredient(IngredientToken ingredient);
    uint32_t GetShader(bool selected) const;
    void GetName(char16_t* text) const;

    std::array<RefrigeratorIngredient, kMaxCells> m_Ingredients{};
    int32_t m_UsedCellCount = 0;
    IngredientType m_pIngredientType;
};

class RefrigeratorManager {
public:
    static constexpr int32_t kNumTabs = 9;

    // Empties every tab, then fills them from the current family inventory.
    void Initialize();
    // Type id 1..9 is tab 0..8; -1 otherwise.
    static int32_t GetTabIndexFromIngID(int32_t id);
    static int32_t GetTabFromIng(IngredientToken ingredient);
    RefrigeratorTab* GetTab(int32_t t);
    RefrigeratorIngredient* GetItem(int32_t t, int32_t i);

    std::array<RefrigeratorTab, kNumTabs> m_IngredientTabs{};
};
