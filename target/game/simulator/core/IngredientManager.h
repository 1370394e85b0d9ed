// IngredientManager: the ingredients cooking combines, made on first request
// and kept for the run. Until possessions land this is its least stand-in:
// it holds no ingredient and logs being made (StandInLog).
#pragma once

class IngredientManager {
public:
    IngredientManager();
    IngredientManager(const IngredientManager&) = delete;
    IngredientManager& operator=(const IngredientManager&) = delete;
};

// The one manager, made on the first call.
IngredientManager* GetIngredientManager();
// Test hook: the next request makes a new manager.
void ResetIngredientManagerForTest();
