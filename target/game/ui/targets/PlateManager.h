// The plate of the food-creation screen: up to four refrigerator cells (not
// owned; the screen's refrigerator holds them) whose units wait to be
// cooked, and the money the bought ones among them cost. configure_object
// turns a food object into the dish of four ingredients; the screen and
// the autonomous dish choice (AutoFood) both call it.
#pragma once

#include "target/game/simulator/core/IngredientManager.h"

#include <array>
#include <cstdint>

class RefrigeratorIngredient;

class PlateManager {
public:
    static constexpr int32_t kNumSlots = 4;

    // False for a bad slot, a null cell or one that is not available (so a
    // cell never takes two slots); a cell already in the slot goes back.
    bool AddIngredient(RefrigeratorIngredient* cell, int32_t slot);
    // False for a null cell, one without units on the plate or a bad slot.
    bool RemoveIngredient(RefrigeratorIngredient* cell, int32_t slot);
    // Takes every occupied slot's units out of the inventory, slot by slot,
    // and empties the plate.
    void ConsumeIngredients();
    int32_t GetMealCost() const { return m_PlateCost; }
    bool ReadyForMeal() const;
    // Null outside 0..3 and for an empty slot.
    RefrigeratorIngredient* GetItem(int32_t slot) const;
    IngredientToken GetIngredient(int32_t slot) const;

    // Writes the dish of the four ingredients (null views for none) into
    // the object's attributes; false, the object untouched, without a
    // matching dish or such an object.
    static bool configure_object(int16_t objectID, IngredientToken a, IngredientToken b, IngredientToken c,
                                 IngredientToken d);

    int32_t m_PlateCost = 0;
    std::array<RefrigeratorIngredient*, kNumSlots> m_Ingredients{};
};
