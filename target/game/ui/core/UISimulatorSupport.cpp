// The screens' queries of the simulation: money strings, the catalogue's
// motive ratings and the object in the player's hand.
#include "target/game/ui/core/UISimulatorSupport.h"

#include "common/base/core/Numeric.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/BlueprintInteractor.h"
#include "target/game/interactor/GrabManipulator.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/InteractorUtils.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/ObjSelector.h"

#include <algorithm>
#include <array>

namespace {

// Appends text at the buffer's terminator.
char16_t* AppendText(char16_t* end, const char16_t* text)
{
    while (text && *text) *end++ = *text++;
    *end = 0;
    // Gives back the address of the terminator, so that the next append carries on from there. No
    // size is passed: the caller must supply a buffer with enough room. A null text adds nothing.
    return end;
}

// Writes the optional colour text and then the label, and returns the end for the caller to add
// the amount.
char16_t* StartPriceString(char16_t* buffer, bool red)
{
    buffer[0] = 0;
    char16_t* end = buffer;
    if (red) end = AppendText(end, UISimulatorSupport::COLOR_RedText);
    const BString2 label = EGlobal::GetPDAString("label_price");
    for (uint32_t i = 0; i < label.length(); ++i) *end++ = label[i];
    *end = 0;
    return end;
}

}  // namespace

void UISimulatorSupport::MakeCatalogMoneyString(char16_t* buffer, int32_t amount, bool red)
{
    buffer[0] = 0;
    // The amount is written from rest onward, so the colour text in front of it survives.
    char16_t* const rest = red ? AppendText(buffer, COLOR_RedText) : buffer;
    UIObjectBase::makeMoneyString(amount, rest, true);
}

void UISimulatorSupport::MakeCatalogPriceMoneyString(char16_t* buffer, int32_t amount, bool red)
{
    MakeCatalogMoneyString(StartPriceString(buffer, red), amount, red);
    // Run from the start of the buffer once it is complete, so spaces in the label and in the
    // amount are both replaced.
    ConvertSpacesToUnderscores(buffer);
}

void UISimulatorSupport::MakeCatalogPricePetpointString(char16_t* buffer, int32_t amount, bool red)
{
    UIObjectBase::makePetPointString(amount, StartPriceString(buffer, red), true);
    ConvertSpacesToUnderscores(buffer);
}

void UISimulatorSupport::CopyText(char16_t* out, const char16_t* text)
{
    // Writing begins at out itself, so earlier content is replaced, and a null text leaves an
    // empty string.
    if (out) AppendText(out, text);
}

void UISimulatorSupport::ConvertSpacesToUnderscores(char16_t* buffer)
{
    for (char16_t* p = buffer; p && *p; ++p)
        if (*p == u' ') *p = u'_';
}

// Lists the highest ratings of the master selector with their rating numbers. Either output array
// may be null, and false means that there was no master selector to read.
bool UISimulatorSupport::get_motives(ObjSelector* selector, int32_t count, int32_t* values, int32_t* indices)
{
    ObjSelector* const master = selector ? selector->GetMasterSelector() : nullptr;
    if (!master) return false;
    struct Rating {
        int32_t value;
        int32_t index;
    };
    std::array<Rating, kNumCatalogRatings> ratings{};
    for (int32_t i = 0; i < kNumCatalogRatings; ++i) {
        // Rating 16 is not queried and counts as 0.
        int32_t v = i == 16 ? 0 : master->GetCatalogRating(i);
        // A skill rating only tells whether it is present, so any non-zero value becomes 99. A
        // skill of 3 beside plain ratings of 7 and 4 yields 99, 7, 4.
        if (IsSkillCatalogRating(i) && v != 0) v = 99;
        ratings[size_t(i)] = {v, i};
    }
    // The stable sort leaves equal ratings in ascending order of index.
    std::stable_sort(ratings.begin(), ratings.end(), [](const Rating& a, const Rating& b) { return a.value > b.value; });
    // A negative count writes nothing, and one above the number of ratings is cut to it.
    const int32_t n = std::clamp(count, 0, kNumCatalogRatings);
    for (int32_t i = 0; i < n; ++i) {
        if (values) values[i] = ratings[size_t(i)].value;
        if (indices) indices[i] = ratings[size_t(i)].index;
    }
    return true;
}

namespace {

constexpr uint32_t kSellSound = 0x590D3A50;
using InteractorModule::GrabManipulator;

GrabManipulator* GrabTool()
{
    const InteractorModule::InteractorManager* const manager = InteractorModule::InteractorManager::GetSingleton();
    // The cast gives null for an interactor of another type, so callers test the result.
    return dynamic_cast<GrabManipulator*>(manager->GetPlayerInteractor(0, InteractorModule::GRAB_MANIPULATOR));
}

}  // namespace

bool UISimulatorSupport::IsBuildingPart(cXObject* object)
{
    return object && (object->IsHutObject() || object->IsDoor() || object->IsWindow() || object->IsStructure() ||
                      object->IsRoof() || object->IsGate());
}

int32_t UISimulatorSupport::GetObjectValue(cXObject* object)
{
    if (!object) return 0;
    const int32_t value = object->GetCurrentValue();
    ObjSelector* const selector = object->GetSelector();
    // Without a selector the definition is empty and the object keeps its full current value.
    const ObjDefinition def = selector ? selector->GetMasterSelector()->GetDefinition() : ObjDefinition();
    // Plaza shop objects are scaled by the sell back rate: at a rate of 0.5, an object worth 200
    // would return 100.
    if (def && IsPlazaShopObject(def.Get<ObjDefinitionLayout::buildModeType>(),
                                 uint16_t(def.Get<ObjDefinitionLayout::functionFlags>())))
        return ConsoleFloatToS32(double(float(value) * GetPlazaSellBackRate()));
    return value;
}

void UISimulatorSupport::SellObjectInHand()
{
    GrabManipulator* const grab = GrabTool();
    cXObject* const object = grab ? grab->GetObjectInHand() : nullptr;
    if (!object) return;
    play_sound(kSellSound);
    // The value is read while the object still exists. With the free items cheat on, selling pays
    // nothing.
    if (!GetULMGlobals()->Cheats.m_cheatEnableFreeItems) SetSimulatorFunds(GetSimulatorFunds() + GetObjectValue(object));
    // Must be read before the object is destroyed; the lighting grid is then recomputed once the
    // light is gone.
    const bool light = object->GetObjectLightSource() == 1;
    grab->DestroyObjectInHand(GrabManipulator::kDOC_Sell);
    if (light) InteractorModule::RecomputeLightingGrid(nullptr);
    FireMarshall::GetCompositeFireValue(true);
}

void UISimulatorSupport::DeleteObjectInHand()
{
    if (GrabManipulator* const grab = GrabTool()) grab->DestroyObjectInHand(GrabManipulator::kDOC_Delete);
}

bool UISimulatorSupport::PlaceObjectInHandToCurrentFamilyInventory()
{
    GrabManipulator* const grab = GrabTool();
    InventoryItems* const inventory = grab ? GetInventoryFromCurrentFamily() : nullptr;
    // A null at any step carries through to the selector test, so a failure returns false with the
    // hand and the inventory unchanged.
    cXObject* const object = inventory && inventory->CanHoldMoreNonTokens() ? grab->GetObjectInHand() : nullptr;
    ObjSelector* const selector = object ? object->GetSelector() : nullptr;
    if (!selector) return false;
    const ObjDefinition def = selector->GetDefinition();
    if (def && def.Get<ObjDefinitionLayout::isOwnable>() != 0)
        inventory->AddOwnableItem(object);
    else
        inventory->AddObjectItem(object);
    // Comes after the add, which still needs the object.
    grab->DestroyObjectInHand(GrabManipulator::kDOC_Inventory);
    return true;
}

void UISimulatorSupport::NotifyInventoryOfObjectDeletion(cXObject* object)
{
    if (InventoryItems* const inventory = GetInventoryFromCurrentFamily()) inventory->NotifyItemDestroyed(object);
}

void UISimulatorSupport::set_interactor_to_null()
{
    InteractorModule::InteractorManager* const manager = InteractorModule::InteractorManager::GetSingleton();
    const int32_t type = manager->GetPlayerInteractorType(0);
    // The range test depends on the order of the enum values between the grab and place
    // manipulators.
    const bool buildTool = (type >= InteractorModule::GRAB_MANIPULATOR && type <= InteractorModule::PLACE_MANIPULATOR) ||
                           type == InteractorModule::HUT_PLACE_MANIPULATOR;
    if (buildTool && InteractorModule::BlueprintInteractor::GetIsBlueprintModeEnabled()) {
        auto* const tool = dynamic_cast<InteractorModule::BlueprintInteractor*>(manager->GetPlayerInteractor(0, -1));
        // Blueprint mode is left while the tool is still the player's interactor, before the
        // change below replaces it.
        if (tool) tool->ExitBlueprintMode();
    }
    manager->ChangeActiveInteractorToNull(0);
}
