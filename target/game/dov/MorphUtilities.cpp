/*
 * Turns slider values into keyframe weights on the models of a person's parts. The two parameter
 * singletons read ranges from the type-information row and convert between a 0..1 slider position
 * and a morph value. The apply methods take such a morph value, ask a keyframe helper which
 * keyframes it falls on, and write the weights to the lattice that GetLatticeIndex picks for the
 * part. Weights left from an earlier value are zeroed in the same pass, so a slider can be applied
 * repeatedly without adding up. The facial helper only reports its targets and weights and leaves
 * setting them to its caller.
 */
#include "target/game/dov/MorphUtilities.h"

#include "common/base/core/Numeric.h"
#include "common/engine/resource/ERModel.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/level/EIStaticModel.h"

#include <cmath>
#include <initializer_list>

using namespace Character;

namespace {

// Bounds the valid lattice regions, 0 to 3; the invalid region, 5, falls outside and gets a null
// view.
constexpr uint32_t kNumLatticeRegions = 4;
// The facial keyframe positions: below neutral, full, past full. A table
// with fewer has no facial range.
constexpr uint32_t kNumFacialKeyframes = 3;

bool IsPerson(eSpecies species) { return species == kVokMale || species == kVokFemale; }

// Expects lo <= hi. A NaN fails both comparisons and comes back unchanged, so callers have to keep
// it from arising.
float ClampMorph(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// A slider position (0..1) as a value of the range, and back.
float ScaleToMorph(float scale, float start, float end) { return ClampMorph(start + scale * (end - start), start, end); }

float MorphToScale(float value, float start, float end)
{
    // Only the persons have a range: any other species' slider would read NaN.
    if (end - start == 0.0f) return 0.0f;
    // With a range of -1 to 1, a value of 0.5 gives 1.5 / 2 = 0.75, and a value of 3 is held at 1.
    return ClampMorph((value - start) / (end - start), 0.0f, 1.0f);
}

// Keyframe positions at or above the neutral one (which has no keyframe in
// the model) sit one lower.
int32_t SkipNeutralKeyframe(int32_t index, int32_t neutral)
{
    // With neutral at 2, positions 0, 1, 3 and 4 become keyframes 0, 1, 2 and 3, while 2 itself
    // becomes -1. An index that is already negative stays at -1, meaning none.
    if (index < 0 || index == neutral) return -1;
    return index > neutral ? index - 1 : index;
}

}  // namespace

Vok::BodyPartTypeInfoTableMorvo DovTypeInfoRowHolder::Get() const
{
    const uint32_t generation = DovUtils::GetQuickdataGeneration();
    // The test for an empty row covers the first call, when the initial generation of 0 might
    // equal the current one. It also makes a failed look-up try again next time, even though the
    // generation was recorded.
    if (!m_row || m_nGeneration != generation) {
        m_row = DovUtils::GetBodyPartTypeInfoTableRow();
        m_nGeneration = generation;
    }
    return m_row;
}

// Facial morph targets.

MorphTargetParam* MorphTargetParam::Instance()
{
    // Created without a lock, so calls have to stay on one thread.
    if (!s_pInstance) s_pInstance = new MorphTargetParam;
    return s_pInstance;
}

void MorphTargetParam::ResetForTest()
{
    // Pointers handed out by Instance() dangle after this. Clearing the static makes the next call
    // build a new object whose row holder starts empty.
    delete s_pInstance;
    s_pInstance = nullptr;
}

Vok::BodyPartTypeInfoTableMorvo MorphTargetParam::TableFor(eSpecies species) const
{
    // The species test sits here so that the getters need none of their own. Several of them read
    // the target list straight from the result, so a null view has to yield an empty list.
    return IsPerson(species) ? m_pBodyPartTypeInfoTable.Get() : Vok::BodyPartTypeInfoTableMorvo();
}

int32_t MorphTargetParam::GetNumTargetIndices(eSpecies species, eMorphTargetRegion) const
{
    // The region plays no part: the facial regions share one list of keyframe positions, and so
    // one range.
    return int32_t(TableFor(species).morphTargetValues().size());
}

float MorphTargetParam::GetMorphValStart(eSpecies species, eMorphTargetRegion) const
{
    const VECTOR<float> targets = TableFor(species).morphTargetValues();
    // Start and end apply the same size test, so a short table gives 0 for both. The range is then
    // empty and both conversions return 0.
    return targets.size() >= kNumFacialKeyframes ? targets[0] : 0.0f;
}

float MorphTargetParam::GetMorphValEnd(eSpecies species, eMorphTargetRegion) const
{
    const VECTOR<float> targets = TableFor(species).morphTargetValues();
    // Index 2 is the position past full, so the slider's upper end lies beyond the full shape at
    // index 1.
    return targets.size() >= kNumFacialKeyframes ? targets[2] : 0.0f;
}

float MorphTargetParam::GetMorphValNormal(eSpecies species, eMorphTargetRegion) const
{
    const Vok::BodyPartTypeInfoTableMorvo table = TableFor(species);
    return table ? table.morphTargetValueNormal() : 0.0f;
}

float MorphTargetParam::GetMorphValRange(eSpecies species, eMorphTargetRegion region) const
{
    return GetMorphValEnd(species, region) - GetMorphValStart(species, region);
}

float MorphTargetParam::ConvertScaleToMorphVal(float scale, eSpecies species, eMorphTargetRegion region) const
{
    // The reverse of ConvertMorphValToScale within the range: from -1 to 1, a scale of 0.75 gives
    // -1 + 0.75 * 2 = 0.5.
    return ScaleToMorph(scale, GetMorphValStart(species, region), GetMorphValEnd(species, region));
}

float MorphTargetParam::ConvertMorphValToScale(float value, eSpecies species, eMorphTargetRegion region) const
{
    return MorphToScale(value, GetMorphValStart(species, region), GetMorphValEnd(species, region));
}

eMorphTargetRegion MorphTargetParam::ConvertEventRegionToMorphTargetParamRegion(
    DovEventMorphCharacter::eMorphRegion region)
{
    // Body regions, the head among them, end as invalid here; LatticeParam converts those.
    switch (region) {
    case DovEventMorphCharacter::VOK_EYES: return kMORPH_TARGET_REGION_VOK_EYES;
    case DovEventMorphCharacter::VOK_NOSE: return kMORPH_TARGET_REGION_VOK_NOSE;
    case DovEventMorphCharacter::VOK_LIPS: return kMORPH_TARGET_REGION_VOK_MOUTH;
    case DovEventMorphCharacter::VOK_CHIN: return kMORPH_TARGET_REGION_VOK_CHIN;
    default: return kMORPH_TARGET_REGION_INVALID_REGION;
    }
}

// Body lattices.

LatticeParam* LatticeParam::Instance()
{
    if (!s_pInstance) s_pInstance = new LatticeParam;
    return s_pInstance;
}

void LatticeParam::ResetForTest()
{
    // As with the facial singleton, earlier pointers dangle and the next Instance() starts with an
    // empty row holder.
    delete s_pInstance;
    s_pInstance = nullptr;
}

Vok::LatticeMorphMorvo LatticeParam::RegionFor(eSpecies species, eLatticeMorphRegion region) const
{
    // The checks come before the table is touched, so a non-person or an invalid region never
    // triggers a row look-up.
    if (!IsPerson(species) || region < 0 || uint32_t(region) >= kNumLatticeRegions) return {};
    return StoredRowAt(m_pBodyPartTypeInfoTable.Get().latticeMorph(), uint32_t(region));
}

float LatticeParam::GetMorphValStart(eSpecies species, eLatticeMorphRegion region) const
{
    const Vok::LatticeMorphMorvo lattice = RegionFor(species, region);
    // A missing entry gives 0 here and in GetMorphValEnd, which makes the range empty and lets
    // MorphToScale return 0 instead of dividing by zero.
    return lattice ? lattice.morphRangeBegin() : 0.0f;
}

float LatticeParam::GetMorphValEnd(eSpecies species, eLatticeMorphRegion region) const
{
    const Vok::LatticeMorphMorvo lattice = RegionFor(species, region);
    return lattice ? lattice.morphRangeEnd() : 0.0f;
}

float LatticeParam::GetMorphValNormal(eSpecies species, eLatticeMorphRegion region) const
{
    // The neutral value is not a field of its own but the normal body type's entry in the
    // per-body-type list. The keyframe helper for the body reads the same entry.
    return GetMorphValForBodyType(species, region, kBODYTYPE_NORMAL);
}

float LatticeParam::GetMorphValForBodyType(eSpecies species, eLatticeMorphRegion region, eBodyType bodyType) const
{
    // Cast to unsigned, a negative body type would become a huge index, so it is answered first.
    if (bodyType < 0) return 0.0f;
    return RegionFor(species, region).morphValueForBodyType()[uint32_t(bodyType)];
}

float LatticeParam::GetMorphValRange(eSpecies species, eLatticeMorphRegion region) const
{
    return GetMorphValEnd(species, region) - GetMorphValStart(species, region);
}

float LatticeParam::ConvertScaleToMorphVal(float scale, eSpecies species, eLatticeMorphRegion region) const
{
    // Scales outside 0..1 are held at the ends of the range, and an empty range of 0 to 0 gives 0
    // for any finite scale.
    return ScaleToMorph(scale, GetMorphValStart(species, region), GetMorphValEnd(species, region));
}

float LatticeParam::ConvertMorphValToScale(float value, eSpecies species, eLatticeMorphRegion region) const
{
    return MorphToScale(value, GetMorphValStart(species, region), GetMorphValEnd(species, region));
}

eLatticeMorphRegion LatticeParam::ConvertEventRegionToLatticeParamRegion(DovEventMorphCharacter::eMorphRegion region)
{
    // Facial regions come out invalid, which is how DovVokState knows to try the morph targets
    // next.
    switch (region) {
    case DovEventMorphCharacter::VOK_HEAD: return kLATTICE_MORPH_REGION_VOK_HEAD;
    case DovEventMorphCharacter::VOK_TORSO: return kLATTICE_MORPH_REGION_VOK_TORSO;
    case DovEventMorphCharacter::VOK_ARMS: return kLATTICE_MORPH_REGION_VOK_ARMS;
    case DovEventMorphCharacter::VOK_LEGS: return kLATTICE_MORPH_REGION_VOK_LEGS;
    default: return kLATTICE_MORPH_REGION_INVALID_REGION;
    }
}

// Applying the sliders to the parts' models.

MorphUtilities::MorphUtilities(EIStaticModel** models, eSpecies species)
    : m_pModels(models), m_species(species), m_pBodyPartTypeInfoTable(DovUtils::GetBodyPartTypeInfoTableRow())
{
}

EIStaticModel* MorphUtilities::ModelOf(eBodyPart bodyPart) const
{
    // A null array and a null entry look the same to the apply methods: the part is skipped. A
    // non-null array has to be long enough for each index GetBodyPartIndex returns.
    return m_pModels ? m_pModels[DovUtils::GetBodyPartIndex(bodyPart)] : nullptr;
}

Vok::LatticeMorphMorvo MorphUtilities::LatticeMorph(uint32_t region) const
{
    // Reads the row fetched once in the constructor. Unlike the singletons' holder it is not
    // checked against the generation, so an instance has to be used while that row is still valid.
    return StoredRowAt(m_pBodyPartTypeInfoTable.latticeMorph(), region);
}

int32_t MorphUtilities::GetLatticeIndex(eBodyPart bodyPart, LatticeParam::eMorphLattice lattice)
{
    // A part driven by two lattices keeps them at 0 and 1. Sleeves use 0 for the first arm lattice
    // and 1 for the second; the lower body uses 0 for the torso and 1 for the legs. The result may
    // exceed what a model has, so callers compare it with GetNumLattices().
    switch (lattice) {
    case LatticeParam::kMORPH_LATTICE_ARM_SECOND:
        return bodyPart == kVOK_SLEEVES_MORVO || bodyPart == kVOK_ARM_ACCESSORY_MORVO ? 1 : 0;
    case LatticeParam::kMORPH_LATTICE_TORSO:
        // These parts are also driven by the head slider, which uses lattice 0, so the torso moves
        // to 1. The belt and the lower body have no head lattice and take the torso at 0.
        switch (bodyPart) {
        case kVOK_HEAD_MORVO:
        case kVOK_FACIALFEATURE_MORVO:
        case kVOK_HAIR_MORVO:
        case kVOK_TORSO_MORVO:
        case kVOK_NECKLACE_EARRING_MORVO: return 1;
        default: return 0;
        }
    case LatticeParam::kMORPH_LATTICE_LEGS: return bodyPart == kVOK_LOWERBODY_MORVO ? 1 : 0;
    default: return 0;
    }
}

void MorphUtilities::ApplyLattice(DovEventMorphCharacter::eMorphRegion region, float fMorphValue)
{
    // Each part a slider drives gets the same value, so pieces worn together change shape
    // together. Parts without a model drop out one by one inside the calls.
    switch (region) {
    case DovEventMorphCharacter::VOK_HEAD:
        for (const eBodyPart part : {kVOK_GLASSES_MORVO, kVOK_HAIR_MORVO, kVOK_FACIALFEATURE_MORVO, kVOK_HAT_MORVO,
                                     kVOK_HEAD_MORVO, kVOK_TORSO_MORVO, kVOK_NECKLACE_EARRING_MORVO})
            ApplyVokHeadLatticeToBodyPart(part, LatticeParam::kMORPH_LATTICE_HEAD, fMorphValue);
        break;
    case DovEventMorphCharacter::VOK_TORSO:
        for (const eBodyPart part : {kVOK_HEAD_MORVO, kVOK_TORSO_MORVO, kVOK_NECKLACE_EARRING_MORVO, kVOK_BELT_MORVO,
                                     kVOK_LOWERBODY_MORVO, kVOK_HAIR_MORVO, kVOK_FACIALFEATURE_MORVO})
            ApplyVokBodyLatticeToBodyPart(part, kLATTICE_MORPH_REGION_VOK_TORSO, LatticeParam::kMORPH_LATTICE_TORSO,
                                          fMorphValue);
        break;
    case DovEventMorphCharacter::VOK_ARMS:
        // Both arm lattices get the same value on the same two parts, through model lattice 0 and
        // then 1.
        for (const LatticeParam::eMorphLattice lattice :
             {LatticeParam::kMORPH_LATTICE_ARM_FIRST, LatticeParam::kMORPH_LATTICE_ARM_SECOND}) {
            for (const eBodyPart part : {kVOK_SLEEVES_MORVO, kVOK_ARM_ACCESSORY_MORVO})
                ApplyVokBodyLatticeToBodyPart(part, kLATTICE_MORPH_REGION_VOK_ARMS, lattice, fMorphValue);
        }
        break;
    case DovEventMorphCharacter::VOK_LEGS:
        // Writes lattice 1 of the lower body, leaving lattice 0 to the torso slider.
        ApplyVokBodyLatticeToBodyPart(kVOK_LOWERBODY_MORVO, kLATTICE_MORPH_REGION_VOK_LEGS,
                                      LatticeParam::kMORPH_LATTICE_LEGS, fMorphValue);
        break;
    default: break;
    }
}

void MorphUtilities::ApplyAllLatticeMorphs(const DovVokDescription* description)
{
    if (!description) return;
    // No two sliders write the same lattice of a part, so one call does not undo the weights of
    // another.
    ApplyLattice(DovEventMorphCharacter::VOK_TORSO, description->GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_TORSO));
    ApplyLattice(DovEventMorphCharacter::VOK_ARMS, description->GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_ARMS));
    ApplyLattice(DovEventMorphCharacter::VOK_LEGS, description->GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_LEGS));
    ApplyLattice(DovEventMorphCharacter::VOK_HEAD, description->GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_HEAD));
}

bool MorphUtilities::ApplyVokBodyLatticeToBodyPart(eBodyPart bodyPart, eLatticeMorphRegion region,
                                                   LatticeParam::eMorphLattice lattice, float fMorphValue)
{
    const int32_t latticeIndex = GetLatticeIndex(bodyPart, lattice);
    const EIStaticModel* const instance = ModelOf(bodyPart);
    ERModel* const model = instance ? instance->GetModel() : nullptr;
    if (!model) return false;
    float primaryWeight = 0.0f;
    float secondaryWeight = 0.0f;
    int32_t primary = -1;
    int32_t secondary = -1;
    // Depends only on the value and the region, so each part of a slider gets the same answer; the
    // model's own limits are applied afterwards.
    GetVokBodyLatticeKeyframeIndicesAndWeights(fMorphValue, region, primaryWeight, primary, secondaryWeight,
                                               secondary);
    if (latticeIndex >= model->GetNumLattices()) return false;
    const int32_t keyframes = model->GetNumLatticeKeyframes(latticeIndex);
    bool set = false;
    // A keyframe the model lacks is skipped rather than treated as an error. The result is true
    // even when the weight written is 0, as it is at the neutral value.
    if (primary >= 0 && primary < keyframes) {
        model->SetLatticeWeight(latticeIndex, primary, primaryWeight);
        set = true;
    }
    if (secondary >= 0 && secondary < keyframes) {
        model->SetLatticeWeight(latticeIndex, secondary, secondaryWeight);
        set = true;
    }
    const int32_t regionKeyframes = LatticeMorph(uint32_t(region)).numKeyframes();
    // Clears what an earlier value left behind. Going from 0.4 below neutral to 0.3 above it sets
    // keyframe 0 to 0.3, and keyframe 1 drops from 0.4 to 0 if the region counts it. The loop
    // stops at the smaller of the two counts, so model keyframes past the region's are left alone.
    for (int32_t k = 0; k < regionKeyframes && k < keyframes; ++k) {
        if (k != primary && k != secondary) model->SetLatticeWeight(latticeIndex, k, 0.0f);
    }
    return set;
}

void MorphUtilities::ApplyVokHeadLatticeToBodyPart(eBodyPart bodyPart, LatticeParam::eMorphLattice lattice,
                                                   float fMorphValue)
{
    // A part outside this list is left untouched even when its model has lattices, since its
    // lattice 0 may belong to another slider, as the lower body's does to the torso.
    switch (bodyPart) {
    case kVOK_HEAD_MORVO:
    case kVOK_FACIALFEATURE_MORVO:
    case kVOK_HAIR_MORVO:
    case kVOK_GLASSES_MORVO:
    case kVOK_TORSO_MORVO:
    case kVOK_HAT_MORVO:
    case kVOK_NECKLACE_EARRING_MORVO: break;
    default: return;
    }
    const EIStaticModel* const instance = ModelOf(bodyPart);
    ERModel* const model = instance ? instance->GetModel() : nullptr;
    const int32_t latticeIndex = GetLatticeIndex(bodyPart, lattice);
    if (!model || model->GetNumLattices() < 1 || latticeIndex >= model->GetNumLattices()) return;
    const Vok::LatticeMorphMorvo head = LatticeMorph(kLATTICE_MORPH_REGION_VOK_HEAD);
    const int32_t keyframes = model->GetNumLatticeKeyframes(latticeIndex);
    // All or nothing, unlike the body lattices: a model with fewer keyframes than the table counts
    // keeps its present weights instead of getting part of a blend.
    if (!head || keyframes < head.numKeyframes()) return;
    float primaryWeight = 0.0f;
    float secondaryWeight = 0.0f;
    int32_t primary = -1;
    int32_t secondary = -1;
    // The clamp matters because the helper names no keyframe outside the range, and the loop below
    // would then zero them all. Clamped, a value past the end gives the shape at the end.
    GetVokHeadLatticeKeyframeIndicesAndWeights(ClampMorph(fMorphValue, head.morphRangeBegin(), head.morphRangeEnd()),
                                               primaryWeight, primary, secondaryWeight, secondary);
    for (int32_t k = 0; k < keyframes; ++k) {
        // Each keyframe of the lattice is written, so nothing from an earlier value remains. An
        // index of -1 matches no k, and at the neutral value all weights become 0, leaving the
        // shape undeformed.
        const float weight = k == primary ? primaryWeight : k == secondary ? secondaryWeight : 0.0f;
        model->SetLatticeWeight(latticeIndex, k, weight);
    }
}

void MorphUtilities::GetVokBodyLatticeKeyframeIndicesAndWeights(float morphValue, eLatticeMorphRegion morphRegion,
                                                                float& latticeWeightPrimary,
                                                                int32_t& latticeKeyframeIndexPrimary,
                                                                float& latticeWeightSecondary,
                                                                int32_t& latticeKeyframeIndexSecondary) const
{
    latticeWeightPrimary = 0.0f;
    latticeWeightSecondary = 0.0f;
    latticeKeyframeIndexSecondary = -1;
    const Vok::LatticeMorphMorvo lattice =
        morphRegion >= 0 ? LatticeMorph(uint32_t(morphRegion)) : Vok::LatticeMorphMorvo();
    // A region the table lacks weights nothing.
    latticeKeyframeIndexPrimary = lattice ? 0 : -1;
    if (!lattice) return;
    const float begin = lattice.morphRangeBegin();
    const float end = lattice.morphRangeEnd();
    const float neutral = lattice.morphValueForBodyType()[kBODYTYPE_NORMAL];
    // The weight is the plain distance from neutral, not a share of the range. With a range of -1
    // to 1 and neutral at 0, -0.25 gives keyframe 1 a weight of 0.25 and 0.6 gives keyframe 0 a
    // weight of 0.6. Neutral itself takes the second branch with weight 0. A value outside the
    // range keeps keyframe 0 at weight 0.
    if (begin <= morphValue && morphValue < neutral) {
        latticeKeyframeIndexPrimary = 1;
        latticeWeightPrimary = neutral - morphValue;
    } else if (neutral <= morphValue && morphValue <= end) {
        latticeKeyframeIndexPrimary = 0;
        latticeWeightPrimary = morphValue - neutral;
    }
}

void MorphUtilities::GetVokHeadLatticeKeyframeIndicesAndWeights(float morphValue, float& latticeWeightPrimary,
                                                                int32_t& latticeKeyframeIndexPrimary,
                                                                float& latticeWeightSecondary,
                                                                int32_t& latticeKeyframeIndexSecondary) const
{
    latticeKeyframeIndexPrimary = -1;
    latticeKeyframeIndexSecondary = -1;
    latticeWeightPrimary = 0.0f;
    latticeWeightSecondary = 0.0f;
    const Vok::LatticeMorphMorvo head = LatticeMorph(kLATTICE_MORPH_REGION_VOK_HEAD);
    // Both ends count as inside. Outside them the indices stay at -1 and the weights at 0.
    if (!head || morphValue < head.morphRangeBegin() || morphValue > head.morphRangeEnd()) return;
    // A head value is itself a position among the keyframes: the whole part picks one and the
    // fraction blends towards the next. 2.25 gives position 2 a weight of 0.75 and position 3 a
    // weight of 0.25.
    const float whole = std::floor(morphValue);
    latticeKeyframeIndexPrimary = ConsoleFloatToS32(whole);
    latticeWeightPrimary = 1.0f - (morphValue - whole);
    // The last position has no successor, so it stands alone there.
    if (latticeKeyframeIndexPrimary < head.keyframeIndexEnd()) {
        latticeKeyframeIndexSecondary = latticeKeyframeIndexPrimary + 1;
        latticeWeightSecondary = 1.0f - latticeWeightPrimary;
    }
    const int32_t neutral = head.keyframeForBodyType()[kBODYTYPE_NORMAL];
    // Has to follow the step to the next position, which counts the neutral one. With neutral at
    // 2, a value of 2.25 ends as no primary and keyframe 2 at 0.25; shifting first would have made
    // the secondary -1 + 1 = 0. The dropped primary keeps its weight of 0.75, so callers must go
    // by the index.
    latticeKeyframeIndexPrimary = SkipNeutralKeyframe(latticeKeyframeIndexPrimary, neutral);
    latticeKeyframeIndexSecondary = SkipNeutralKeyframe(latticeKeyframeIndexSecondary, neutral);
}

void MorphUtilities::GetVokFacialMorphTargetIndicesAndWeights(float morphValue, float& morphTargetWeightPrimary,
                                                              int32_t& morphTargetIndexPrimary,
                                                              float& morphTargetWeightSecondary,
                                                              int32_t& morphTargetIndexSecondary) const
{
    morphTargetIndexPrimary = -1;
    morphTargetIndexSecondary = -1;
    morphTargetWeightPrimary = 0.0f;
    morphTargetWeightSecondary = 0.0f;
    const VECTOR<float> targets = m_pBodyPartTypeInfoTable.morphTargetValues();
    // Index 2 is read below, so a shorter list leaves both indices at -1.
    if (targets.size() < kNumFacialKeyframes) return;
    const float neutral = m_pBodyPartTypeInfoTable.morphTargetValueNormal();
    // Below neutral only target 0 works, and between neutral and full only target 1, each weighted
    // by its distance from neutral. With targets at -1, 1 and 2 and neutral at 0, -0.5 gives
    // target 0 a weight of 0.5.
    if (targets[0] <= morphValue && morphValue < neutral) {
        morphTargetIndexPrimary = 0;
        morphTargetWeightPrimary = neutral - morphValue;
    } else if (neutral <= morphValue && morphValue < targets[1]) {
        morphTargetIndexPrimary = 1;
        morphTargetWeightPrimary = morphValue - neutral;
    } else if (targets[1] <= morphValue && morphValue <= targets[2]) {
        // Past full, target 1 fades out while target 2 fades in: with the same targets, 1.25 gives
        // them 0.75 and 0.25. The two weights add up to the distance between the positions, so to
        // 1 only when these lie one unit apart. Unlike the head's, these indices are not shifted
        // for a neutral keyframe.
        morphTargetIndexPrimary = 1;
        morphTargetWeightPrimary = targets[2] - morphValue;
        morphTargetIndexSecondary = 2;
        morphTargetWeightSecondary = morphValue - targets[1];
    }
}
