#include "target/game/simulator/core/IngredientManager.h"

#include "target/game/simulator/utility/StandInLog.h"

namespace {

IngredientManager* s_manager = nullptr;

}  // namespace

IngredientManager::IngredientManager() { StandInLog("IngredientManager"); }

IngredientToken* IngredientManager::FindIngredientToken(int16_t id)
{
    for (int32_t i = 0; i < m_NumTokens; ++i)
        if (m_Tokens[i].m_ID == id) return &m_Tokens[i];
    return nullptr;
}

bool IngredientManager::AddIngredientToken(const IngredientToken& token)
{
    if (m_NumTokens >= kMaxTokens) return false;
    m_Tokens[m_NumTokens++] = token;
    return true;
}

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
