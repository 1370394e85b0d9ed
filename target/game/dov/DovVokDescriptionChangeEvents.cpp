// The change events of the character-creation screens on an appearance
// record: which index a step goes to, what a change does, and whether an
// aspect offers a choice at all. NEXT and PREVIOUS change clothing sets and
// wear at once; for every other aspect they only resolve the index, which the
// edited state then sets with a SET event.
//
// Every walk over candidates ends after one round of them: a current index
// past its range (a record read and not yet verified) never comes back to
// itself, and the walk answers the current index instead of going for ever.
#include "target/game/dov/DovVokDescription.h"

#include "target/game/simulator/object/InventoryItems.h"

using namespace Character;

namespace {

using Part = DovEventChangeCharacter::CharacterPart;
using Change = DovEventChangeCharacter;

// Several aspects share one way of stepping and setting an index, so the functions below switch on
// the group and read the aspect itself where the group is too coarse, as for the style list and
// the tattoo location.
enum class ChangeGroup { kGarmentSet, kFeatureSet, kHairModelCode, kTexture, kStyle, kWear, kTattoo, kBodyType,
                         kSkinColor, kNone };

// Sorts an aspect into its group. An aspect added to the event needs a line here to have any
// effect, since the default group is ignored by the handler, steps to 0 and reports no choice.
ChangeGroup GroupOf(Part part)
{
    switch (part) {
    case Change::INNER_LAYER_TORSO:
    case Change::LOWERBODY:
    case Change::SHOES:
    case Change::HEAD:
    case Change::HAT:
    case Change::GLASSES:
    case Change::ARM_ACCESSORY:
    case Change::NECKLACE_EARRING:
    case Change::BELT: return ChangeGroup::kGarmentSet;
    case Change::HAIR:
    case Change::FACIAL_FEATURE: return ChangeGroup::kFeatureSet;
    case Change::HAIR_MODEL_CODE: return ChangeGroup::kHairModelCode;
    case Change::INNER_LAYER_TORSO_TEXTURE:
    case Change::LOWERBODY_TEXTURE:
    case Change::SHOES_TEXTURE:
    case Change::HAIR_TEXTURE:
    case Change::FACIAL_FEATURE_TEXTURE:
    case Change::HAT_TEXTURE:
    case Change::GLASSES_TEXTURE:
    case Change::ARM_ACCESSORY_TEXTURE:
    case Change::NECKLACE_EARRING_TEXTURE:
    case Change::BELT_TEXTURE: return ChangeGroup::kTexture;
    case Change::INNER_LAYER_TORSO_SLEEVE_STYLE:
    case Change::LOWERBODY_LEG_STYLE:
    case Change::HAIR_STYLE:
    case Change::FACIAL_FEATURE_STYLE:
    case Change::HAT_STYLE:
    case Change::ARM_ACCESSORY_STYLE: return ChangeGroup::kStyle;
    case Change::INNER_LAYER_TORSO_DEGRADATION:
    case Change::LOWERBODY_DEGRADATION:
    case Change::SHOES_DEGRADATION:
    case Change::HAIR_DEGRADATION:
    case Change::FACIAL_FEATURE_DEGRADATION: return ChangeGroup::kWear;
    case Change::TATTOO_ARM:
    case Change::TATTOO_TORSO:
    case Change::TATTOO_LOWER_BODY:
    case Change::TATTOO_FACE: return ChangeGroup::kTattoo;
    case Change::BODY_TYPE: return ChangeGroup::kBodyType;
    case Change::SKIN_COLOR: return ChangeGroup::kSkinColor;
    default: return ChangeGroup::kNone;
    }
}

// c + d over 0..max, below 0 to max and above max to 0; 0 for an empty range.
int32_t Wrap(int32_t c, int32_t d, int32_t max)
{
    // Callers pass a count minus one, so an empty list arrives as -1 and is answered with 0.
    if (max < 0) return 0;
    const int32_t r = c + d;
    // With max 4, a step up from 4 gives 5 and so 0, and a step down from 0 gives -1 and so 4. A
    // current index of 9 stepped down gives 8, still past the range, and lands on 0.
    if (r < 0) return max;
    return r > max ? 0 : r;
}

// The first candidate after current (by the wrap rule) that accept takes;
// -1 when the walk comes back to current or has tried every index once.
template <class Accept>
int32_t Walk(int32_t current, int32_t d, int32_t max, Accept&& accept)
{
    // The current index is never offered to accept, so -1 means that no other index qualifies. The
    // callers then choose between staying put and a plain step.
    int32_t candidate = current;
    // The bound allows max + 1 tries. With current 9, max 2 and a step of 1 the candidates are 0,
    // 1 and 2, after which the loop ends, although 9 was never met again. For max -1 the body does
    // not run at all.
    for (int32_t tried = 0; tried <= max; ++tried) {
        candidate = Wrap(candidate, d, max);
        if (candidate == current) return -1;
        if (accept(candidate)) return candidate;
    }
    return -1;
}

// A model exists where the index lies inside the set's list and the entry there is not 0. The size
// test has to come first, because the index may come from a calculation or from a style number.
bool HasModelAt(const VokBodyPart& part, uint32_t modelIndex)
{
    const VECTOR<uint32_t> models = part.GetClothingSetData().models();
    return modelIndex < models.size() && models[modelIndex] != 0;
}

// Whether the inventory's dyes cover the variation.
bool DyesCover(const VokBodyPart& part, uint8_t textureIndex, const int16_t (&held)[VokBodyPart::kNumDyeCounts])
{
    // The first entry of both arrays is left out of the comparison. For the other colours holding
    // exactly the required amount is enough: 2 held against 2 required passes, 1 held does not.
    int16_t required[VokBodyPart::kNumDyeCounts];
    part.GetRequiredDyesForTextureVariation(textureIndex, required);
    for (int32_t c = 1; c < VokBodyPart::kNumDyeCounts; ++c)
        if (required[c] > held[c]) return false;
    return true;
}

}  // namespace

// Resolves the index one step away without changing the record; HandleEventChangeCharacter decides
// what to do with it. Groups with gaps in their lists use Walk to pass over unusable entries, the
// others use Wrap alone. Wear has no case here and answers 0, since its steps act on the part
// directly.
uint8_t DovVokDescription::GetAdjacentIndex(const DovEventChangeCharacter& event, bool bNext) const
{
    const Part aspect = event.GetPart();
    const VokBodyPart& part = *GetBodyPart(DovEventChangeCharacter::GetBodyPart(aspect));
    const int32_t d = bNext ? 1 : -1;
    switch (GroupOf(aspect)) {
    case ChangeGroup::kGarmentSet:
    case ChangeGroup::kFeatureSet:
        // With 5 sets and set 4 worn, next gives 0 and previous gives 3. The count is made signed
        // before 1 is taken off, so that no sets at all gives -1, which Wrap handles.
        return uint8_t(Wrap(part.GetClothingSetIndex(), d, int32_t(part.GetNumPossibleClothingSets()) - 1));
    case ChangeGroup::kHairModelCode: {
        const int32_t current = part.GetModelCodeIndex();
        // Without set data there are no models to test, and from kHairBottomModelCode no step
        // leads away; in both cases the current code is the answer.
        if (!part.GetClothingSetData() || current == VokBodyPartHair::kHairBottomModelCode) return uint8_t(current);
        // A code counts as usable when it yields an existing model together with the style now
        // chosen, so the same step can give different codes under different styles.
        // kHairBottomModelCode is passed over and cannot be reached by stepping.
        const int32_t found = Walk(current, d, int32_t(part.GetNumPossibleModelCodes()) - 1, [&](int32_t code) {
            return code != VokBodyPartHair::kHairBottomModelCode &&
                   HasModelAt(part, part.CalculateModelIndexFromModelCodeIndexAndStyleIndex(uint8_t(code),
                                                                                           part.GetStyleIndex()));
        });
        return uint8_t(found < 0 ? current : found);
    }
    case ChangeGroup::kTexture: {
        const int32_t current = part.GetTextureIndex();
        const int32_t max = int32_t(part.GetNumPossibleTextureVariations()) - 1;
        const InventoryItems* const inventory = DovUtils::GetDOVInventory();
        // Where textures cost dyes and there is an inventory to pay from, the step first looks for
        // the next texture the held dyes cover. With 4 textures, current 0 and dyes for texture 2
        // alone, next answers 2 and passes over 1.
        if (UseDyesForTextureVariation(part.GetType()) && inventory) {
            int16_t held[VokBodyPart::kNumDyeCounts] = {};
            inventory->GetDyesInInventory(held);
            const int32_t found =
                Walk(current, d, max, [&](int32_t t) { return DyesCover(part, uint8_t(t), held); });
            if (found >= 0) return uint8_t(found);
        }
        // With none affordable the step still moves: the screens show the
        // texture and its price.
        return uint8_t(Wrap(current, d, max));
    }
    case ChangeGroup::kStyle: {
        const int32_t current = part.GetStyleIndex();
        if (!part.GetClothingSetData()) return uint8_t(current);
        // The number of styles depends on the model code, so the range is asked for the code now
        // chosen.
        const int32_t found = Walk(current, d, int32_t(part.GetNumPossibleStyles(part.GetModelCodeIndex())) - 1,
                                   [&](int32_t style) { return HasModelAt(part, uint32_t(style)); });
        return uint8_t(found < 0 ? current : found);
    }
    case ChangeGroup::kTattoo: {
        const eTattooLocation location = DovEventChangeCharacter::GetTattooLocation(aspect);
        const int32_t count = int32_t(DovUtils::GetNumTattooTextures(GetFlag(kFlagMale), location));
        return uint8_t(Wrap(m_nTattooIndex[location], d, count - 1));
    }
    // The step toggles between 0 and 1, whatever its direction. Any other body type goes to 0.
    case ChangeGroup::kBodyType: return m_nBodyType == 0 ? 1 : 0;
    case ChangeGroup::kSkinColor: return uint8_t(Wrap(m_nSkinColor, d, kNumSkinColors - 1));
    default: return 0;
    }
}

// Adds or removes the dyes one texture costs, colour by colour. It is const because it touches the
// inventory and not the record. The caller must pass an inventory that is not null, and must make
// sure that each texture paid for is given back once.
void DovVokDescription::TradeDyes(InventoryItems* inventory, eBodyPart bodyPart, uint8_t textureIndex,
                                  bool give) const
{
    int16_t required[VokBodyPart::kNumDyeCounts];
    GetBodyPart(bodyPart)->GetRequiredDyesForTextureVariation(textureIndex, required);
    for (int32_t c = 1; c < VokBodyPart::kNumDyeCounts; ++c) {
        const int16_t token = InventoryItems::GetDyeTokenID(eDyeColor(c));
        // A colour without a dye token costs nothing.
        if (required[c] <= 0 || token == 0) continue;
        if (give) {
            inventory->AddTokenItem(token, required[c]);
        } else {
            inventory->RemoveTokenItem(token, required[c]);
        }
    }
}

// Applies one event and reports the index before it and the index it names. The new index is
// settled before anything is changed, so a step is taken from the state the event found. For the
// groups that react to SET alone, a caller turns a step into a change by sending newIndex back as
// a SET.
void DovVokDescription::HandleEventChangeCharacter(const DovEventChangeCharacter& event, uint8_t& oldIndex,
                                                   uint8_t& newIndex)
{
    oldIndex = 0;
    newIndex = 0;
    const DovEventChangeCharacter::ChangeType type = event.GetChangeType();
    int16_t instance = 0;
    switch (type) {
    case DovEventChangeCharacter::SET: newIndex = uint8_t(event.GetNewIndex()); break;
    // For this event the index field carries the instance ID of an inventory item, not a set
    // index. It is kept apart and newIndex stays 0.
    case DovEventChangeCharacter::WEAR_CLOTHING_INSTANCE: instance = int16_t(event.GetNewIndex()); break;
    case DovEventChangeCharacter::NEXT: newIndex = GetAdjacentIndex(event, true); break;
    case DovEventChangeCharacter::PREVIOUS: newIndex = GetAdjacentIndex(event, false); break;
    default: return;
    }
    const Part aspect = event.GetPart();
    const ChangeGroup group = GroupOf(aspect);
    // An aspect without a group leaves here, before a body part is looked up and without a call to
    // Verify.
    if (group == ChangeGroup::kNone) return;
    const bool set = type == DovEventChangeCharacter::SET;
    const eBodyPart bodyPart = DovEventChangeCharacter::GetBodyPart(aspect);
    VokBodyPart& part = *GetBodyPart(bodyPart);
    switch (group) {
    case ChangeGroup::kGarmentSet: {
        oldIndex = part.GetClothingSetIndex();
        bool worn = false;
        if (type == DovEventChangeCharacter::WEAR_CLOTHING_INSTANCE) {
            snInitialTextureIndex = part.GetTextureIndex();
            worn = WearClothingItem(uint8_t(part.GetBodyPartIndex()), DovUtils::GetDOVNeighborID(), instance);
        }
        // A worn item has already brought its own set to the part, so the steps below, which dress
        // a set by number, must not run.
        if (worn) break;
        // A set chosen by number is not tied to an inventory item. The item worn so far is
        // released on both sides: its neighbor ID goes to 0 and the part drops its pointer.
        // Without this the item would still count as worn by this neighbor.
        if (ClothingItem* const item = part.GetClothingItem()) {
            item->SetNeighborID(0);
            part.SetClothingItem(nullptr);
        }
        // A failed wear dresses set 0 (newIndex is 0 for a wear).
        part.SetClothingSetIndex(newIndex);
        // The new set starts at texture 0, and the dye baseline moves with it, so that texture 0
        // costs nothing and later textures are charged against it.
        snInitialTextureIndex = 0;
        part.TextureIndex() = 0;
        part.SwitchToFirstAvailableDegradationStage();
        break;
    }
    case ChangeGroup::kFeatureSet:
        oldIndex = part.GetClothingSetIndex();
        // The texture shown when the set changes becomes the baseline for dyes, so going back to
        // it later costs nothing.
        snInitialTextureIndex = part.GetTextureIndex();
        part.SetClothingSetIndex(newIndex);
        part.SwitchToFirstAvailableStyle();
        break;
    case ChangeGroup::kHairModelCode:
        oldIndex = part.GetModelCodeIndex();
        if (!set) break;
        part.ModelCodeIndex() = newIndex;
        // The model index is derived from code and style together. Writing the code without it
        // would leave the part showing the model of the old code.
        part.ModelIndex() = part.CalculateModelIndexFromModelCodeIndexAndStyleIndex(newIndex, part.GetStyleIndex());
        break;
    case ChangeGroup::kTexture: {
        oldIndex = part.GetTextureIndex();
        if (!set) break;
        part.TextureIndex() = newIndex;
        InventoryItems* const inventory = DovUtils::GetDOVInventory();
        // The new texture is already stored at this point, so these conditions decide about
        // payment and not about the change. Choosing the same texture again must not trade, or it
        // would refund and charge for nothing.
        if (oldIndex == newIndex || !UseDyesForTextureVariation(bodyPart) || !inventory) break;
        // At most one texture is paid for at a time, and the baseline is free. With baseline 2,
        // going to 4 pays for 4, going on to 5 refunds 4 and pays for 5, and returning to 2
        // refunds 5 and pays nothing. The refund comes first, so its dyes are back before the next
        // payment.
        if (oldIndex != snInitialTextureIndex) TradeDyes(inventory, bodyPart, oldIndex, true);
        if (newIndex != snInitialTextureIndex) TradeDyes(inventory, bodyPart, newIndex, false);
        break;
    }
    case ChangeGroup::kStyle:
        oldIndex = part.GetStyleIndex();
        if (!set || newIndex == oldIndex) break;
        part.StyleIndex() = newIndex;
        part.ModelIndex() = part.CalculateModelIndexFromModelCodeIndexAndStyleIndex(part.GetModelCodeIndex(), newIndex);
        // The code is read back from the model just calculated, so that style, model and code
        // agree. This must follow the update of the model index.
        part.ModelCodeIndex() = part.CalculateModelCodeIndexFromModelIndex(part.GetModelIndex());
        break;
    case ChangeGroup::kWear:
        // Wear moves by steps: NEXT wears the part further, PREVIOUS mends it. A SET does nothing
        // here, and no old index is reported.
        if (type == DovEventChangeCharacter::NEXT) part.Degrade();
        if (type == DovEventChangeCharacter::PREVIOUS) part.Repair();
        break;
    case ChangeGroup::kTattoo: {
        const eTattooLocation location = DovEventChangeCharacter::GetTattooLocation(aspect);
        oldIndex = m_nTattooIndex[location];
        if (set) m_nTattooIndex[location] = newIndex;
        break;
    }
    case ChangeGroup::kBodyType:
        oldIndex = m_nBodyType;
        if (set) m_nBodyType = newIndex;
        break;
    case ChangeGroup::kSkinColor:
        oldIndex = m_nSkinColor;
        if (set) m_nSkinColor = newIndex;
        break;
    case ChangeGroup::kNone: return;
    }
    // Each group that leaves the switch by break comes through here, including steps that merely
    // resolved an index, so any event with a known type and group ends with the record verified.
    Verify();
}

// Tells whether stepping an aspect would lead anywhere. The counts follow the rules of
// GetAdjacentIndex: entries that a walk would pass over are taken off, while the current one
// counts without being tested.
bool DovVokDescription::ChangeEventTypeHasMoreThanOneOption(DovEventChangeCharacter::CharacterPart aspect) const
{
    const VokBodyPart& part = *GetBodyPart(DovEventChangeCharacter::GetBodyPart(aspect));
    switch (GroupOf(aspect)) {
    case ChangeGroup::kGarmentSet:
    case ChangeGroup::kFeatureSet: return part.GetNumPossibleClothingSets() > 1;
    case ChangeGroup::kTexture: {
        const int32_t n = part.GetNumPossibleTextureVariations();
        if (!UseDyesForTextureVariation(part.GetType())) return n > 1;
        const InventoryItems* const inventory = DovUtils::GetDOVInventory();
        if (!inventory) return n - 1 > 1;
        int32_t choices = n;
        if (part.GetClothingSetData()) {
            int16_t held[VokBodyPart::kNumDyeCounts] = {};
            inventory->GetDyesInInventory(held);
            // With 4 textures, current 0 and dyes for texture 2 alone, 1 and 3 are taken off and 2
            // choices remain, which is enough. The current texture stays in the count even if the
            // dyes for it are no longer held.
            for (int32_t t = 0; t < n; ++t)
                if (t != part.GetTextureIndex() && !DyesCover(part, uint8_t(t), held)) --choices;
        }
        return choices > 1;
    }
    case ChangeGroup::kHairModelCode: {
        if (GetFlag(kFlagMale)) return false;
        const int32_t n = part.GetNumPossibleModelCodes();
        const int32_t current = part.GetModelCodeIndex();
        // One is taken off at the start for kHairBottomModelCode, which the loop passes over. With
        // 4 codes and one of the two other candidates lacking a model, 3 - 1 leaves 2 choices and
        // the answer is true.
        int32_t choices = n - 1;
        if (part.GetClothingSetData() && current != VokBodyPartHair::kHairBottomModelCode) {
            for (int32_t code = 0; code < n; ++code) {
                if (code == current || code == VokBodyPartHair::kHairBottomModelCode) continue;
                const uint8_t model =
                    part.CalculateModelIndexFromModelCodeIndexAndStyleIndex(uint8_t(code), part.GetStyleIndex());
                if (!HasModelAt(part, model)) --choices;
            }
        }
        return choices > 1;
    }
    case ChangeGroup::kStyle: {
        // Sleeve and leg styles belong to the same group but are reported as offering no choice,
        // even though their events are still handled.
        if (aspect != DovEventChangeCharacter::HAIR_STYLE && aspect != DovEventChangeCharacter::FACIAL_FEATURE_STYLE &&
            aspect != DovEventChangeCharacter::HAT_STYLE && aspect != DovEventChangeCharacter::ARM_ACCESSORY_STYLE)
            return false;
        if (part.GetClothingSetData().models().size() == 0) return false;
        const int32_t n = part.GetNumPossibleStyles(part.GetModelCodeIndex());
        int32_t choices = n;
        for (int32_t style = 0; style < n; ++style)
            if (style != part.GetStyleIndex() && !HasModelAt(part, uint32_t(style))) --choices;
        return choices > 1;
    }
    case ChangeGroup::kTattoo:
        return DovUtils::GetNumTattooTextures(GetFlag(kFlagMale), DovEventChangeCharacter::GetTattooLocation(aspect)) >
               1;
    case ChangeGroup::kBodyType:
    case ChangeGroup::kSkinColor: return true;
    default: return false;
    }
}
