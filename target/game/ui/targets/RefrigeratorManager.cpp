/*
 * Turns the current family's food inventory into tabs of ingredient cells that are read by tab and
 * cell index. RefrigeratorManager::Initialize empties the tabs, gives each its type and then walks
 * the inventory, sending every food item whose token resolves to an ingredient to the tab its type
 * id selects. The tab takes its next free cell, and the cell looks up its own count in the same
 * inventory. Lookups outside the filled range answer null.
 */
#include "target/game/ui/targets/RefrigeratorManager.h"

#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/ui/core/UISimulatorSupport.h"

void RefrigeratorIngredient::Initialize(IngredientToken ingredient)
{
    if (!ingredient) return;
    const InventoryItems* const inventory = UISimulatorSupport::GetInventoryFromCurrentFamily();
    if (!inventory) return;
    m_pIngredient = ingredient;
    if (ingredient.m_Cost() != 0) {
        m_FromInventory = false;
        m_CountInFridge = -1;
        return;
    }
    m_FromInventory = true;
    // An ingredient with no inventory entry counts as 0, which stays distinct from the -1 of one
    // that is bought.
    const InventoryItem* const item = inventory->GetItem(inventory->GetTokenItemIndex(ingredient.m_ID()));
    m_CountInFridge = item ? item->GetCount() : 0;
}

int32_t RefrigeratorIngredient::GetCount() const
{
    return m_pIngredient && m_FromInventory ? m_CountInFridge : -1;
}

void RefrigeratorTab::Initialize(IngredientType type)
{
    m_pIngredientType = type;
    // The old cells are not cleared: GetItem refuses indexes from this count on, and AddIngredient
    // overwrites them as the tab refills.
    m_UsedCellCount = 0;
}

RefrigeratorIngredient* RefrigeratorTab::GetItem(int32_t i)
{
    return i >= 0 && i < m_UsedCellCount ? &m_Ingredients[size_t(i)] : nullptr;
}

void RefrigeratorTab::AddIngredient(IngredientToken ingredient)
{
    if (m_UsedCellCount >= kMaxCells) return;
    m_Ingredients[size_t(m_UsedCellCount++)].Initialize(ingredient);
}

int32_t RefrigeratorManager::GetTabIndexFromIngID(int32_t id)
{
    return id >= 1 && id <= kNumTabs ? id - 1 : -1;
}

int32_t RefrigeratorManager::GetTabFromIng(IngredientToken ingredient)
{
    const IngredientType type = ingredient ? ingredient.m_Type() : IngredientType();
    // A missing ingredient or type gives -1, which GetTab turns into null, so the fill loop skips
    // the item.
    return type ? GetTabIndexFromIngID(type.m_ID()) : -1;
}

RefrigeratorTab* RefrigeratorManager::GetTab(int32_t t)
{
    return t >= 0 && t < kNumTabs ? &m_IngredientTabs[size_t(t)] : nullptr;
}

RefrigeratorIngredient* RefrigeratorManager::GetItem(int32_t t, int32_t i)
{
    RefrigeratorTab* const tab = GetTab(t);
    return tab ? tab->GetItem(i) : nullptr;
}

void RefrigeratorManager::Initialize()
{
    const IngredientManager* const ingredients = GetIngredientManager();
    if (!ingredients) return;
    // A tab whose type row is missing would otherwise keep the cells of the
    // last fill.
    for (RefrigeratorTab& tab : m_IngredientTabs) tab.Initialize(IngredientType());
    IngredientType types[kNumTabs];
    ingredients->GetIngredientTypes(types, kNumTabs);
    for (const IngredientType& type : types) {
        // The id picks the tab, not the position in the array; entries left null are skipped.
        if (RefrigeratorTab* const tab = type ? GetTab(GetTabIndexFromIngID(type.m_ID())) : nullptr)
            tab->Initialize(type);
    }

    const InventoryItems* const inventory = UISimulatorSupport::GetInventoryFromCurrentFamily();
    if (!inventory) return;
    for (int32_t i = 0; i < inventory->CountItems(); ++i) {
        const InventoryItem* const item = inventory->GetItem(i);
        if (!item || !item->IsFood()) continue;
        const InventoryTokens token = item->GetToken();
        if (!token || token.FCS_ID() == 0) continue;
        const IngredientToken ingredient = ingredients->FindIngredientToken(token.FCS_ID());
        if (RefrigeratorTab* const tab = ingredient ? GetTab(GetTabFromIng(ingredient)) : nullptr)
            tab->AddIngredient(ingredient);
    }
}
