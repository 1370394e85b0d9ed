#include "target/game/simulator/core/IngredientManager.h"

#include "target/game/simulator/utility/StandInLog.h"

namespace {

IngredientManager* s_manager = nullptr;

}  // namespace

IngredientManager::IngredientManager() { StandInLog("IngredientManager"); }

IngredientManager* GetIngredientManager()
{
    if (!s_manager) s_manager = new IngredientManager;
    return s_manager;
}

void ResetIngredientManagerForTest()
{
    delete s_manager;
    s_manager = nullptr;
}
