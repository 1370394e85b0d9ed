// The inventory screen's model. A null item passes no filter, so a damaged
// inventory slot is simply not listed.
#include "target/game/ui/targets/UIInventory.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/IngredientManager.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/NV5Target.h"

namespace {

// A catalogue token's sort that marks a resource.
constexpr int16_t kInventoryResourceSort = 2;

// The mode is shared state on NV5Target, so a predicate can answer differently for the same item
// once the mode changes; lists already built keep their old contents until rebuilt.
bool InventoryCultivating()
{
    return NV5Target::GetMode() == NV5_Mode_Cultivatable;
}

// The ingredient type id of a token item's food row; 0 when it has none.
int16_t InventoryIngredientType(const InventoryItem* item)
{
    const IngredientManager* const ingredients = GetIngredientManager();
    // The result 0 matches none of the ingredient tabs, which between them test ids 1 to 9.
    if (!item || !ingredients || item->GetCategory() != InventoryItem::kToken) return 0;
    const InventoryTokens token = item->GetToken();
    if (!token || token.FCS_ID() == 0) return 0;
    const IngredientToken ingredient = ingredients->FindIngredientToken(token.FCS_ID());
    const IngredientType type = ingredient ? ingredient.m_Type() : IngredientType();
    return type ? type.m_ID() : int16_t(0);
}

}  // namespace

// ---- One item

void UIInventoryItem::Initialize(InventoryItem* item, int32_t index)
{
    if (!item) return;
    // The order decides the view: clothing that also has a token still gets the clothing view. An
    // item that fits no branch is kept with a null catalogue view, so GetItem() can return null
    // for a listed entry.
    if (item->IsClothing()) {
        auto view = std::make_unique<UICatalogItemClothing>();
        view->Initialize(item);
        m_pCatalogItem = std::move(view);
    } else if (const InventoryTokens token = item->GetToken()) {
        auto view = std::make_unique<UICatalogItemInventoryToken>();
        view->Initialize(token);
        m_pCatalogItem = std::move(view);
    } else if (const int32_t guid = item->GetGuid()) {
        auto view = std::make_unique<UICatalogItemObject>();
        view->Initialize(guid);
        m_pCatalogItem = std::move(view);
    }
    // This is the position in the family inventory, not in the tab; RemoveItem hands it back to
    // the inventory.
    m_index = index;
    m_pItem = item;
}

int32_t UIInventoryItem::GetCount() const
{
    return m_pItem && m_pItem->GetCategory() == InventoryItem::kToken ? int32_t(m_pItem->GetCount()) : -1;
}

bool UIInventoryItem::GetStatusInfo(BString2* text) const
{
    const int8_t status = m_pItem ? m_pItem->GetStatusText() : int8_t(-1);
    if (status < 0) return false;
    // A status past the known four is still a line, with no text.
    if (text) *text = status < 4 ? EGlobal::GetNewUIString(kStatusKeys[status], nullptr) : BString2();
    return true;
}

bool UIInventoryItem::GetOwnerInfo(BString2* text) const
{
    const int16_t owner = m_pItem ? m_pItem->GetOwnerID() : int16_t(0);
    // Ids of 0 and below mean that nobody owns the item.
    if (owner <= 0) return false;
    if (!text) return true;
    *text = EGlobal::GetPDAString("info_owned_by");
    // Any of these lookups can fail; the line then holds the label without a name but still counts
    // as present, so GetNumInfoLines agrees with it.
    const Neighborhood* const hood = GetNeighborhood();
    const Neighbor* const neighbor = hood ? hood->FindNeighborByID(owner) : nullptr;
    if (const ObjSelector* const selector = neighbor ? neighbor->GetSelector() : nullptr) {
        BString2 name;
        selector->GetUserFullName(name);
        *text += name;
    }
    return true;
}

int32_t UIInventoryItem::GetNumInfoLines() const
{
    // Null text asks only whether a line exists, without building it.
    return (GetStatusInfo(nullptr) ? 1 : 0) + (GetOwnerInfo(nullptr) ? 1 : 0);
}

void UIInventoryItem::GetInfoLine(BString2* text, int32_t n) const
{
    if (!text) return;
    // Lines count from 1. With both present, 1 gives the owner and 2 the status. With only a
    // status, GetOwnerInfo fails before writing to text, and 1 gives the status.
    if (n == 1 && GetOwnerInfo(text)) return;
    GetStatusInfo(text);
}

// ---- One tab

void UIInventoryTab::Initialize(InventoryItems* inventory, Filter filter)
{
    if (!inventory) return;
    m_pTabFamilyInventory = inventory;
    m_filterFunction = filter;
    Rebuild();
}

void UIInventoryTab::Rebuild()
{
    // Clearing comes before the null checks, so a tab without an inventory or filter ends up empty
    // rather than stale.
    m_pItems.clear();
    m_itemCount = 0;
    if (!m_pTabFamilyInventory || !m_filterFunction) return;
    for (int32_t i = 0; i < m_pTabFamilyInventory->CountItems(); ++i) {
        InventoryItem* const item = m_pTabFamilyInventory->GetItem(i);
        if (!item || !m_filterFunction(item)) continue;
        // Stores the inventory position i beside the item. If the filter accepts positions 0 and 2
        // of three, tab entry 1 carries index 2.
        m_pItems.emplace_back().Initialize(item, i);
    }
    m_itemCount = uint32_t(m_pItems.size());
}

UIInventoryItem* UIInventoryTab::GetItem(uint32_t i)
{
    return i < m_itemCount ? &m_pItems[i] : nullptr;
}

// ---- The twelve tabs

UIInventoryManager::UIInventoryManager(int32_t mode)
{
    // Must precede the filling of the tabs, because the predicates read this mode while they
    // filter.
    NV5Target::SetMode(NV5_InventoryMode(mode));
    m_pFamilyInventory = UISimulatorSupport::GetInventoryFromCurrentFamily();
    const bool fast = mode == NV5_Mode_FastTools_Menu;
    // The rows follow the order of NV5_InventoryTabEnum, since filters[t] is paired with tab t; a
    // new tab needs its row at the matching place. The fast tools mode changes only the tool and
    // food rows.
    const UIInventoryTab::Filter filters[NV5_Num_Tabs] = {
        IsItemObject,
        fast ? IsItemFastTool : IsItemAnyTool,
        IsItemResource,
        IsItemClothing,
        fast ? IsItemFastFood : IsItemAnyFood,
        IsItemFruit,
        IsItemVeggieNutsGrains,
        IsItemSmallFish,
        IsItemMediumFish,
        IsItemLargeFish,
        IsItemMeat,
        IsItemSpice,
    };
    // With no family inventory each Initialize returns early, and all tabs stay empty.
    for (int32_t t = 0; t < NV5_Num_Tabs; ++t) m_inventoryTabs[t].Initialize(m_pFamilyInventory, filters[t]);
}

UIInventoryTab* UIInventoryManager::Tab(int32_t tab)
{
    return tab >= 0 && tab < NV5_Num_Tabs ? &m_inventoryTabs[tab] : nullptr;
}

uint32_t UIInventoryManager::GetCount(int32_t tab)
{
    const UIInventoryTab* const t = Tab(tab);
    return t ? t->GetCount() : 0;
}

UIInventoryItem* UIInventoryManager::GetItem(int32_t tab, uint32_t i)
{
    UIInventoryTab* const t = Tab(tab);
    return t ? t->GetItem(i) : nullptr;
}

void UIInventoryManager::RemoveItem(int32_t tab, uint32_t i)
{
    const UIInventoryItem* const item = GetItem(tab, i);
    if (!item || !m_pFamilyInventory) return;
    // The index must be read before the rebuild, which destroys the entry that item points to.
    m_pFamilyInventory->RemoveItem(item->GetSimulatorIndex(), 1);
    // All tabs are refilled, not just this one, because the same item may be listed on several and
    // their stored positions date from before the removal.
    RebuildAll();
}

// The tabs are not refilled here, so a new item is listed only after the next rebuild.
bool UIInventoryManager::AddObject(cXObject* object)
{
    if (!object || !m_pFamilyInventory) return false;
    const ObjSelector* const selector = object->GetSelector();
    // An object without a selector gets an empty definition and so goes in as a plain object item.
    const ObjDefinition def = selector ? selector->GetDefinition() : ObjDefinition();
    if (def && def.Get<ObjDefinitionLayout::isOwnable>() != 0) return m_pFamilyInventory->AddOwnableItem(object);
    return m_pFamilyInventory->AddObjectItem(object);
}

void UIInventoryManager::RebuildAll()
{
    for (UIInventoryTab& tab : m_inventoryTabs) tab.Rebuild();
}

// ---- The predicates

bool UIInventoryManager::IsItemFoodIngredient(InventoryItem* item)
{
    // The planting test applies only while cultivating; in other modes any food passes.
    return item && item->IsFood() && (!InventoryCultivating() || item->CanBePlanted());
}

bool UIInventoryManager::IsItemAnyFood(InventoryItem* item)
{
    return IsItemFoodIngredient(item);
}

bool UIInventoryManager::IsItemFastFood(InventoryItem* item)
{
    return item && item->IsFastFood() && (!InventoryCultivating() || item->CanBePlanted());
}

bool UIInventoryManager::IsItemTool(InventoryItem* item)
{
    return item && item->IsTool();
}

bool UIInventoryManager::IsItemFastTool(InventoryItem* item)
{
    return item && item->IsFastTool();
}

bool UIInventoryManager::IsItemAnyTool(InventoryItem* item)
{
    return IsItemTool(item) || IsItemFastTool(item);
}

bool UIInventoryManager::IsItemResource(InventoryItem* item)
{
    if (!item) return false;
    // While cultivating, this tab takes on another meaning: any plantable item that is not food.
    // Plantable food is left to the food tab.
    if (InventoryCultivating()) return !item->IsFood() && item->CanBePlanted();
    if (item->IsResource() && !item->IsFood()) return true;
    // An item that fails the test above can still qualify through the sort of its catalogue token.
    const InventoryTokens token = item->GetToken();
    const CatalogToken catalog = token ? token.catalogRef() : CatalogToken();
    return catalog && catalog.m_Sort() == kInventoryResourceSort;
}

bool UIInventoryManager::IsItemObject(InventoryItem* item)
{
    if (!item) return false;
    const int8_t category = item->GetCategory();
    if (category == InventoryItem::kObject || category == InventoryItem::kOwnable) return true;
    // A token counts as an object only if it can make one and is not food, tool or resource, so
    // that those are not listed here as well.
    return category == InventoryItem::kToken && item->GetToken().HasFlag(kTokenMakesObject) && !item->IsFood() &&
           !item->IsTool() && !item->IsResource();
}

bool UIInventoryManager::IsItemClothing(InventoryItem* item)
{
    return item && item->IsClothing();
}

bool UIInventoryManager::IsItemFruit(InventoryItem* item)
{
    // A null or non-food item yields type 0 and fails both comparisons, so no separate null test
    // is needed; the other ingredient predicates rely on the same result.
    const int16_t type = InventoryIngredientType(item);
    return type == 1 || type == 2;
}

bool UIInventoryManager::IsItemVeggieNutsGrains(InventoryItem* item)
{
    const int16_t type = InventoryIngredientType(item);
    return type == 3 || type == 9;
}

bool UIInventoryManager::IsItemSmallFish(InventoryItem* item)
{
    // The fish ids run against size: 7 is small, 6 medium and 5 large.
    return InventoryIngredientType(item) == 7;
}

bool UIInventoryManager::IsItemMediumFish(InventoryItem* item)
{
    return InventoryIngredientType(item) == 6;
}

bool UIInventoryManager::IsItemLargeFish(InventoryItem* item)
{
    return InventoryIngredientType(item) == 5;
}

bool UIInventoryManager::IsItemMeat(InventoryItem* item)
{
    return InventoryIngredientType(item) == 4;
}

bool UIInventoryManager::IsItemSpice(InventoryItem* item)
{
    return InventoryIngredientType(item) == 8;
}
