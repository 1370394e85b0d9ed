// What one refrigerator cell does for the plate and shows on the food
// screen: moving the meal multiplier's units to and from the plate, taking
// them out of the inventory when the meal is cooked, and its texts and
// icons. A bought (unlimited) cell is counted in money on the plate, never
// in units of the inventory.
#include "target/game/ui/targets/RefrigeratorManager.h"

#include "common/base/core/WideString.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/INGTarget.h"
#include "target/game/ui/targets/UIObjectBase.h"

namespace {

// Shared by name and description, which differ only in the member function passed as read. The
// output is left as it was when it is null, the ingredient is empty or the read fails.
void CopyIngredientText(char16_t* out, IngredientToken ingredient, bool (IngredientToken::*read)(ELocString&) const)
{
    ELocString text;
    if (out && ingredient && (ingredient.*read)(text)) UISimulatorSupport::CopyText(out, text.c_str());
}

uint32_t ShaderOrBlank(uint32_t id)
{
    return id != 0 ? id : UIObjectBase::kBlankShaderID;
}

}  // namespace

// An ingredient already on the plate is refused unless allowOnPlate is set. An unlimited one then
// passes whatever its count; any other needs a full multiplier of units, so with a multiplier of 4
// a count of 3 fails.
bool RefrigeratorIngredient::AvailableForMeal(int32_t, bool allowOnPlate) const
{
    if (!m_pIngredient) return false;
    if (m_CountOnPlate > 0 && !allowOnPlate) return false;
    if (IsUnlimited()) return true;
    return m_CountInFridge >= INGTarget::GetMealMultiplier();
}

bool RefrigeratorIngredient::AvailableOnPlate() const
{
    return m_pIngredient && m_CountOnPlate > 0;
}

bool RefrigeratorIngredient::MoveToPlate(int32_t& plateCost)
{
    // Passing false keeps an ingredient that is already on the plate from being added again.
    if (!AvailableForMeal(plateCost, false)) return false;
    const int32_t m = INGTarget::GetMealMultiplier();
    // With a multiplier of 2, 5 units become 3 here and 2 on the plate. For an unlimited
    // ingredient this count may fall below zero, which does no harm as AvailableForMeal does not
    // look at it; at a cost of 30 the plate's cost rises by 60.
    m_CountInFridge -= m;
    m_CountOnPlate += m;
    if (IsUnlimited()) plateCost += m * m_pIngredient.m_Cost();
    return true;
}

// Undoes MoveToPlate as long as the multiplier is the same as then. With fewer units on the plate
// than the present multiplier nothing moves and the result is false.
bool RefrigeratorIngredient::MoveToFridge(int32_t& plateCost)
{
    const int32_t m = INGTarget::GetMealMultiplier();
    if (!m_pIngredient || m_CountOnPlate < m) return false;
    m_CountInFridge += m;
    m_CountOnPlate -= m;
    if (IsUnlimited()) plateCost -= m * m_pIngredient.m_Cost();
    return true;
}

// An unlimited ingredient takes its money off the plate's cost and leaves the inventory alone. The
// cell's own counts are not changed in either case.
void RefrigeratorIngredient::ConsumeForMeal(int32_t& plateCost)
{
    if (!m_pIngredient) return;
    if (IsUnlimited()) {
        plateCost -= m_CountOnPlate * m_pIngredient.m_Cost();
        return;
    }
    if (InventoryItems* const inventory = UISimulatorSupport::GetInventoryFromCurrentFamily())
        inventory->RemoveTokenItem(m_pIngredient.m_ID(), int16_t(m_CountOnPlate));
}

void RefrigeratorIngredient::GetName(char16_t* text) const
{
    CopyIngredientText(text, m_pIngredient, &IngredientToken::GetName);
}

void RefrigeratorIngredient::GetDescription(char16_t* text) const
{
    CopyIngredientText(text, m_pIngredient, &IngredientToken::GetDescription);
}

// text takes the red colour tag, the money text and the terminator.
void RefrigeratorIngredient::GetCostString(char16_t* text, int32_t plateCost, bool allowOnPlate) const
{
    // An ingredient that costs nothing leaves the text untouched, so the caller must have set it
    // beforehand.
    if (!text || !m_pIngredient || m_pIngredient.m_Cost() == 0) return;
    char16_t money[257] = {};
    UIObjectBase::makeMoneyString(INGTarget::GetMealMultiplier() * m_pIngredient.m_Cost(), money, true);
    // The text must be an empty string before the money is appended, because the red tag is copied
    // in only when the ingredient is not available.
    text[0] = 0;
    if (!AvailableForMeal(plateCost, allowOnPlate)) ewcscpy(text, UISimulatorSupport::COLOR_RedText);
    ewcscat(text, money);
}

// Any number other than 2 and 3 reads the energy modifier; an empty ingredient gives 0.
int32_t RefrigeratorIngredient::GetMotValueInt(int32_t n) const
{
    if (!m_pIngredient) return 0;
    switch (n) {
        case 2:
            return m_pIngredient.m_HungerModifier();
        case 3:
            return m_pIngredient.m_BladderModifier();
        default:
            return m_pIngredient.m_EnergyModifier();
    }
}

void RefrigeratorIngredient::GetMotValue(char16_t* text, int32_t n) const
{
    if (!text || !m_pIngredient) return;
    UIObjectBase::makeNumberString(GetMotValueInt(n), text);
}

uint32_t RefrigeratorIngredient::GetShader() const
{
    return ShaderOrBlank(m_pIngredient ? m_pIngredient.GetSmallShaderSymbol() : 0);
}

uint32_t RefrigeratorIngredient::GetLargeShader() const
{
    return ShaderOrBlank(m_pIngredient ? m_pIngredient.GetLargeShaderSymbol() : 0);
}

// The blank picture stands in both for a missing type and for an icon id of 0.
uint32_t RefrigeratorTab::GetShader(bool selected) const
{
    if (!m_pIngredientType) return UIObjectBase::kBlankShaderID;
    return ShaderOrBlank(selected ? m_pIngredientType.m_IconID() : m_pIngredientType.m_UnselectedIconID());
}

void RefrigeratorTab::GetName(char16_t* text) const
{
    if (text && m_pIngredientType) UISimulatorSupport::CopyText(text, m_pIngredientType.m_Name().c_str());
}
