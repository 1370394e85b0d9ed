// IngredientManager: the ingredients cooking combines, made on first request
// and kept for the run. Until possessions land this is its least stand-in:
// it logs being made (StandInLog) and holds the ingredient tokens it is
// given, found by id.
#pragma once

#include <cstdint>

// One ingredient token, as trees read it.
struct IngredientToken {
    int16_t m_ID = 0;
    int32_t m_Cost = 0;
    int32_t m_FoodColor = 0;
    int32_t m_HungerModifier = 0;
    int32_t m_EnergyModifier = 0;
    int32_t m_FunModifier = 0;
    int32_t m_BladderModifier = 0;
    int32_t m_UnlockLevel = 0;
};

class IngredientManager {
public:
    static constexpr int32_t kMaxTokens = 8;

    IngredientManager();
    IngredientManager(const IngredientManager&) = delete;
    IngredientManager& operator=(const IngredientManager&) = delete;

    // Null when no token has the id.
    IngredientToken* FindIngredientToken(int16_t id);
    // False when the manager is full.
    bool AddIngredientToken(const IngredientToken& token);

private:
    IngredientToken m_Tokens[kMaxTokens];
    int32_t m_NumTokens = 0;
};

// The one manager, made on the first call.
IngredientManager* GetIngredientManager();
// Test hook: the next request makes a new manager.
void ResetIngredientManagerForTest();
