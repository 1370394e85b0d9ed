// The catalogue's item kinds. Texts come from the master type (a tile of a
// multi-tile object has none of its own).
#include "target/game/ui/core/UICatalogItem.h"

#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/ui/core/UISimulatorSupport.h"

namespace {

constexpr const char16_t* kMissingName = u"<COLOR_FFFF0000>-missing-name-";
constexpr const char16_t* kMissingDesc = u"<COLOR_FFFF0000>-missing-description-";
// The rating indices an ingredient's modifiers stand for.
constexpr int32_t kHungerRating = 0, kBladderRating = 3, kEnergyRating = 4, kFunRating = 5;
// Store availabilities of the ingredients that entertain rather than fill.
constexpr int32_t kFunAvailabilities[] = {8, 16};

// The row's text read by read, else the stand-in (the -missing- texts), else
// nothing.
template <class Row>
void CopyRowText(char16_t* out, const Row& row, bool (Row::*read)(ELocString&) const, const char16_t* otherwise)
{
    ELocString text;
    const char16_t* const chars = row && (row.*read)(text) ? text.c_str() : nullptr;
    if (chars || otherwise) UISimulatorSupport::CopyText(out, chars ? chars : otherwise);
}

// Each pair is a value and its rating index. Either array may be null, and one that is given needs
// room for three entries.
void WritePairs(int32_t* values, int32_t* indices, const int32_t (&pairs)[3][2])
{
    for (int32_t i = 0; i < 3; ++i) {
        if (values) values[i] = pairs[i][0];
        if (indices) indices[i] = pairs[i][1];
    }
}

}  // namespace

void UICatalogItemObject::Initialize(int32_t guid)
{
    // Set before the early return, so that an entry whose type is not found still has an icon to
    // show.
    m_SmallShaderID = kDefaultSmallShaderID;
    ObjSelector* const selector = UISimulatorSupport::get_obj_selector(guid);
    if (!selector || !selector->GetResData()) return;
    m_pObjSelector = selector;
    // An icon id of 0 means the type has none, and the default set above stays.
    if (const uint32_t icon = selector->GetResData().ulmQueueShaderID()) m_SmallShaderID = icon;
}

void UICatalogItemObject::GetName(char16_t* out) { UISimulatorSupport::get_name(m_pObjSelector, out); }

void UICatalogItemObject::GetDesc(char16_t* out) { UISimulatorSupport::get_desc(m_pObjSelector, out); }

int32_t UICatalogItemObject::GetPrice() { return UISimulatorSupport::get_price(m_pObjSelector); }

int32_t UICatalogItemObject::GetUnlockLevel()
{
    // Without a selector the definition is empty and the level is 0, so an entry that has no type
    // does not read as locked behind a level.
    const ObjDefinition def = m_pObjSelector ? m_pObjSelector->GetDefinition() : ObjDefinition();
    return def ? def.Get<ObjDefinitionLayout::aspirationThreshhold>() : 0;
}

bool UICatalogItemObject::GetMotives(int32_t* values, int32_t* indices)
{
    // Asks for three ratings, so arrays passed in need three places. The helper's own answer is
    // returned, unlike the ingredient and token kinds, which answer false even after writing.
    return UISimulatorSupport::get_motives(m_pObjSelector, 3, values, indices);
}

bool UICatalogItemObject::Get3DShader(ObjectDefinition* out)
{
    return UISimulatorSupport::GetObjSelector3dDisplayInfo(m_pObjSelector, out);
}

bool UICatalogItemObject::IsPutInHand()
{
    const ObjDefinition def = m_pObjSelector ? m_pObjSelector->GetDefinition() : ObjDefinition();
    return def && def.Get<ObjDefinitionLayout::isCarryable>() != 0;
}

bool UICatalogItemObject::CanAddToInventory(InventoryItems* inventory)
{
    // This is the one kind that asks the inventory for room; the ingredient, token and clothing
    // kinds answer true even for a null inventory.
    return inventory && inventory->CanHoldMoreNonTokens();
}

// Room is not checked here, so a caller that cares about the limit asks CanAddToInventory first.
void UICatalogItemObject::AddToInventory(InventoryItems* inventory)
{
    const ObjDefinition def = m_pObjSelector ? m_pObjSelector->GetDefinition() : ObjDefinition();
    if (!inventory || !def) return;
    // A definition that is not empty can only have come from a selector, so the pointer needs no
    // test of its own.
    const int32_t guid = m_pObjSelector->GetGUID();
    if (def.Get<ObjDefinitionLayout::isOwnable>() != 0)
        inventory->AddOwnableItem(guid);
    else
        inventory->AddObjectItem(guid);
}

void UICatalogItemIngredient::Initialize(IngredientToken ingredient)
{
    m_pIngredient = ingredient;
    // An empty ingredient gets icon 0, not the default icon the object kind falls back on.
    m_SmallShaderID = ingredient ? ingredient.GetSmallShaderSymbol() : 0;
}

void UICatalogItemIngredient::GetName(char16_t* out)
{
    CopyRowText(out, m_pIngredient, &IngredientToken::GetName, nullptr);
}

void UICatalogItemIngredient::GetDesc(char16_t* out)
{
    CopyRowText(out, m_pIngredient, &IngredientToken::GetDescription, nullptr);
}

int32_t UICatalogItemIngredient::GetPrice() { return m_pIngredient ? m_pIngredient.m_Cost() : 0; }

int32_t UICatalogItemIngredient::GetUnlockLevel() { return m_pIngredient ? m_pIngredient.m_UnlockLevel() : 0; }

// The ratings are shown, but the list does not sort by them: the answer is
// false either way.
bool UICatalogItemIngredient::GetMotives(int32_t* values, int32_t* indices)
{
    // The arrays are left untouched here, and the result is the same false as after a write, so a
    // caller must fill them beforehand if it reads them regardless.
    if (!m_pIngredient) return false;
    const int32_t availability = m_pIngredient.m_StoreAvailability();
    // The availability is compared as a whole value, not as a bit mask: 8 and 16 count as fun, 24
    // does not. With availability 8 and modifiers hunger 10, fun 20 and energy 5, the values are
    // 10, 20, 5 and the indices 0, 5, 4. With any other availability the middle pair is the
    // bladder modifier and index 3.
    const bool fun = availability == kFunAvailabilities[0] || availability == kFunAvailabilities[1];
    const int32_t pairs[3][2] = {
        {m_pIngredient.m_HungerModifier(), kHungerRating},
        {fun ? m_pIngredient.m_FunModifier() : m_pIngredient.m_BladderModifier(), fun ? kFunRating : kBladderRating},
        {m_pIngredient.m_EnergyModifier(), kEnergyRating},
    };
    WritePairs(values, indices, pairs);
    return false;
}

bool UICatalogItemIngredient::GetBigShader(uint32_t* out)
{
    // The answer is true even without an ingredient, when the id written is 0, so test the id and
    // not the result.
    if (out) *out = m_pIngredient ? m_pIngredient.GetLargeShaderSymbol() : 0;
    return true;
}

void UICatalogItemIngredient::AddToInventory(InventoryItems* inventory, int32_t count)
{
    // The count is narrowed to sixteen bits, so it must not exceed 32767. An empty ingredient or a
    // null inventory adds nothing.
    if (inventory && m_pIngredient) inventory->AddTokenItem(m_pIngredient.m_ID(), int16_t(count));
}

void UICatalogItemInventoryToken::Initialize(InventoryTokens token)
{
    m_pInventoryToken = token;
    m_SmallShaderID = token ? token.GetSmallShaderSymbol(true) : 0;
}

void UICatalogItemInventoryToken::GetName(char16_t* out)
{
    CopyRowText(out, m_pInventoryToken, &InventoryTokens::GetName, kMissingName);
}

void UICatalogItemInventoryToken::GetDesc(char16_t* out)
{
    CopyRowText(out, m_pInventoryToken, &InventoryTokens::GetDescription, kMissingDesc);
}

bool UICatalogItemInventoryToken::GetMotives(int32_t* values, int32_t* indices)
{
    // The token has no ratings itself: a food id that is not 0 leads to the ingredient that has
    // them. With id 0 the manager is not asked, and an empty token, a missing manager and an
    // unknown id all end at the same test below.
    const int16_t food = m_pInventoryToken ? m_pInventoryToken.FCS_ID() : int16_t(0);
    const IngredientManager* const ingredients = food != 0 ? GetIngredientManager() : nullptr;
    const IngredientToken ingredient = ingredients ? ingredients->FindIngredientToken(food) : IngredientToken();
    if (!ingredient) return false;
    // The middle pair is the bladder one whatever the store availability; the switch to fun
    // belongs to the ingredient kind. Modifiers of 10, 20 and 5 give indices 0, 3 and 4.
    const int32_t pairs[3][2] = {
        {ingredient.m_HungerModifier(), kHungerRating},
        {ingredient.m_BladderModifier(), kBladderRating},
        {ingredient.m_EnergyModifier(), kEnergyRating},
    };
    WritePairs(values, indices, pairs);
    return false;
}

bool UICatalogItemInventoryToken::GetBigShader(uint32_t* out)
{
    const uint32_t id = m_pInventoryToken ? m_pInventoryToken.GetLargeShaderSymbol(true) : 0;
    if (out) *out = id;
    // Here the result follows the id: false means there is no large icon, and out then holds 0.
    return id != 0;
}

void UICatalogItemInventoryToken::AddToInventory(InventoryItems* inventory, int32_t count)
{
    // The count is narrowed as for ingredients, with the same upper limit of 32767.
    if (inventory && m_pInventoryToken) inventory->AddTokenItem(m_pInventoryToken.ID(), int16_t(count));
}

void UICatalogItemClothing::Initialize(InventoryItem* item)
{
    // The IsClothing test is what makes the downcast below valid. A rejected item returns before
    // any member is written.
    if (!item || !item->IsClothing()) return;
    m_pClothingItem = static_cast<ClothingItem*>(item);
    m_pCatalogToken = m_pClothingItem->GetCatalogToken();
    // Without a catalogue token the icon keeps its earlier value, 0 on a new entry, although the
    // item itself is kept and can still go into an inventory.
    if (!m_pCatalogToken.IsNull()) m_SmallShaderID = m_pClothingItem->GetSmallIconID();
}

void UICatalogItemClothing::AddToInventory(InventoryItems* inventory)
{
    if (inventory && m_pClothingItem) inventory->AddItem(m_pClothingItem);
}

void UICatalogItemClothing::GetName(char16_t* out)
{
    const char16_t* const text = m_pCatalogToken.IsNull() ? nullptr : m_pCatalogToken.m_Name().c_str();
    UISimulatorSupport::CopyText(out, text && *text ? text : kMissingName);
}

void UICatalogItemClothing::GetDesc(char16_t* out)
{
    const char16_t* const text = m_pCatalogToken.IsNull() ? nullptr : m_pCatalogToken.m_Desc().c_str();
    UISimulatorSupport::CopyText(out, text && *text ? text : kMissingDesc);
}

bool UICatalogItemClothing::GetBigShader(uint32_t* out)
{
    uint32_t id = 0;
    // Tells whether there was an item or a catalogue token to ask, not whether the id is usable:
    // the result can be true with an id of 0. An item takes precedence and gives its small icon
    // for the big one too.
    bool found = true;
    if (m_pClothingItem)
        id = m_pClothingItem->GetSmallIconID();
    else if (!m_pCatalogToken.IsNull())
        id = m_pCatalogToken.m_LargeIconID();
    else
        found = false;
    if (out) *out = id;
    return found;
}
