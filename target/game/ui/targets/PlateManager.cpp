/*
 * Moves refrigerator cells on and off a plate of four slots and writes a finished dish into a food
 * object. The cells do the unit and money work: adding, removing and consuming hand them
 * m_PlateCost, and no method here sets it itself. A slot holds a borrowed pointer, and null means
 * empty. configure_object is static and does not look at the plate; it works from four tokens,
 * such as those GetIngredient returns.
 */
#include "target/game/ui/targets/PlateManager.h"

#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/ui/targets/RefrigeratorManager.h"

namespace {

bool IsPlateSlot(int32_t slot)
{
    return slot >= 0 && slot < PlateManager::kNumSlots;
}

// The dish's attributes: motive effects, then the graphic states of its
// seven preparations in every other attribute from 15 on.
enum : int32_t {
    kAttrHunger = 0,
    kAttrEnergy = 1,
    kAttrFun = 2,
    kAttrBladder = 3,
    kAttrNausea = 7,
    kAttrAphrodesiac = 8,
    kAttrFoodComa = 9,
    kAttrDiuretic = 10,
    kAttrHealthy = 12,
    kAttrDish = 14,
    kAttrFirstGraphicState = 15,
    // One past the last graphic state: the seventh is at 15 + 2 * 6 = 27, so an object needs 28
    // attributes.
    kAttrCount = 28,
};

// Adds to what the attribute holds, so configure_object has to zero it first. The sum is narrowed
// to 16 bits.
void AddEffect(cXObject& object, int32_t attr, int32_t value)
{
    if (value != 0) object.SetAttr(attr, int16_t(object.GetAttr(attr) + value));
}

}  // namespace

// The new cell is tested before the slot is touched, so a refusal leaves the old occupant in
// place.
bool PlateManager::AddIngredient(RefrigeratorIngredient* cell, int32_t slot)
{
    if (!IsPlateSlot(slot) || !cell || !cell->AvailableForMeal(m_PlateCost, false)) return false;
    RefrigeratorIngredient*& place = m_Ingredients[size_t(slot)];
    // An occupant goes back to the refrigerator only if it still has units on the plate.
    if (place && place->AvailableOnPlate()) place->MoveToFridge(m_PlateCost);
    place = cell;
    cell->MoveToPlate(m_PlateCost);
    return true;
}

bool PlateManager::RemoveIngredient(RefrigeratorIngredient* cell, int32_t slot)
{
    if (!cell || !cell->AvailableOnPlate() || !IsPlateSlot(slot)) return false;
    m_Ingredients[size_t(slot)] = nullptr;
    cell->MoveToFridge(m_PlateCost);
    return true;
}

void PlateManager::ConsumeIngredients()
{
    // Taken by reference, so that setting the cell to null empties the slot itself and not a copy.
    for (RefrigeratorIngredient*& cell : m_Ingredients) {
        if (!cell) continue;
        cell->ConsumeForMeal(m_PlateCost);
        cell = nullptr;
    }
}

// One occupied slot is enough; the meal need not fill the plate.
bool PlateManager::ReadyForMeal() const
{
    for (const RefrigeratorIngredient* const cell : m_Ingredients)
        if (cell) return true;
    return false;
}

RefrigeratorIngredient* PlateManager::GetItem(int32_t slot) const
{
    return IsPlateSlot(slot) ? m_Ingredients[size_t(slot)] : nullptr;
}

// An empty or bad slot gives a default token, which configure_object counts as no ingredient.
IngredientToken PlateManager::GetIngredient(int32_t slot) const
{
    const RefrigeratorIngredient* const cell = GetItem(slot);
    return cell ? cell->GetIngredient() : IngredientToken();
}

// The checks on managers, object, attribute count and dish come before the first SetAttr, which is
// what keeps the object untouched on failure. A new check belongs above that point too.
bool PlateManager::configure_object(int16_t objectID, IngredientToken a, IngredientToken b, IngredientToken c,
                                    IngredientToken d)
{
    const IngredientManager* const manager = GetIngredientManager();
    const ObjectModule* const module = GetObjectModule();
    cXObject* const object = manager && module ? module->GetObjectFromID(objectID) : nullptr;
    // An object of fewer attributes than the dish fills has no room for it.
    if (!object || object->GetNumAttr() < kAttrCount) return false;
    const IngredientToken tokens[] = {a, b, c, d};
    // Type 0 stands for no ingredient, or for a token without a type, and keeps its position in
    // the mix.
    int16_t types[kNumSlots] = {};
    for (int32_t s = 0; s < kNumSlots; ++s) {
        const IngredientType type = tokens[s] ? tokens[s].m_Type() : IngredientType();
        types[s] = type ? type.m_ID() : int16_t(0);
    }
    const FoodResult dish = manager->MixIngredients(types[0], types[1], types[2], types[3]);
    if (!dish) return false;

    object->SetAttr(kAttrDish, dish.m_ID());
    // Cleared so that effects of an earlier dish do not add up with this one. Two ingredients with
    // hunger 10 and 5 then give 15.
    for (const int32_t attr : {kAttrHunger, kAttrEnergy, kAttrFun, kAttrBladder, kAttrNausea, kAttrAphrodesiac,
                               kAttrFoodComa, kAttrDiuretic, kAttrHealthy})
        object->SetAttr(attr, 0);
    for (const IngredientToken& t : tokens) {
        if (!t) continue;
        AddEffect(*object, kAttrHunger, t.m_HungerModifier());
        AddEffect(*object, kAttrEnergy, t.m_EnergyModifier());
        AddEffect(*object, kAttrFun, t.m_FunModifier());
        AddEffect(*object, kAttrBladder, t.m_BladderModifier());
        AddEffect(*object, kAttrNausea, t.m_NauseaEffect());
        AddEffect(*object, kAttrAphrodesiac, t.m_AphrodesiacEffect());
        AddEffect(*object, kAttrFoodComa, t.m_FoodComaEffect());
        AddEffect(*object, kAttrDiuretic, t.m_DiureticEffect());
        AddEffect(*object, kAttrHealthy, t.m_HealthyEffect());
    }
    // The order fixes the attribute: unprepped goes to 15, counter to 17, processor to 19, and so
    // on to blended at 27. The even attributes between them are not written.
    const int16_t states[] = {dish.m_UnpreppedGS(),         dish.m_PrepCounterGS(),       dish.m_PrepProcessorGS(),
                              dish.m_UnprepCookedGS(),      dish.m_PrepCounterCookedGS(), dish.m_PrepProcessorCookedGS(),
                              dish.m_BlendedGS()};
    for (int32_t g = 0; g < 7; ++g) object->SetAttr(kAttrFirstGraphicState + 2 * g, states[g]);
    return true;
}
