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
