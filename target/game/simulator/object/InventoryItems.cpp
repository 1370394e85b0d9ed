#include "target/game/simulator/object/InventoryItems.h"

namespace {
InventoryTokens s_tokens[InventoryItems::kMaxTokens];
int32_t s_numTokens = 0;
}  // namespace

InventoryTokens* InventoryItems::GetTokenFromID(int16_t id)
{
    for (int32_t i = 0; i < s_numTokens; ++i)
        if (s_tokens[i].ID == id) return &s_tokens[i];
    return nullptr;
}

bool InventoryItems::AddToken(const InventoryTokens& token)
{
    if (s_numTokens >= kMaxTokens) return false;
    s_tokens[s_numTokens++] = token;
    return true;
}

void InventoryItems::ResetForTest() { s_numTokens = 0; }

PlanManager* PlanManager::GetInstance()
{
    static PlanManager s_manager;
    return &s_manager;
}

Plan* PlanManager::GetPlanByID(int16_t id)
{
    for (int32_t i = 0; i < m_NumPlans; ++i)
        if (m_Plans[i].ID == id) return &m_Plans[i];
    return nullptr;
}

bool PlanManager::IsPlanUnlocked(int16_t id) const
{
    for (int32_t i = 0; i < m_NumPlans; ++i)
        if (m_Plans[i].ID == id) return m_Unlocked[i];
    return false;
}

bool PlanManager::AddPlan(const Plan& plan, bool unlocked)
{
    if (m_NumPlans >= kMaxPlans) return false;
    m_Unlocked[m_NumPlans] = unlocked;
    m_Plans[m_NumPlans++] = plan;
    return true;
}
