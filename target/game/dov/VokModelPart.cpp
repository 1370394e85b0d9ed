/*
 * Turns one body part's appearance record into a loaded, skinned and deformed model and keeps it
 * in step with its neighbours. Init binds a part to its owner, SetVokDescription gives it the
 * record, and Update leads to ChangeModel, which replaces the instance, morphs it and sets its
 * skin. Lattice passes, ApplyMorphTargets and deferred welds raise kFlagModified, so that one
 * RebuildModified can follow several of them. After DeallocateMorphResources has marked a part
 * final, these steps skip it until DeallocateModel or SwapChangingData resets the flag. Neighbours
 * and textures come from the owner, out of the set that the part's own kFlagChangingSet selects.
 */
#include "target/game/dov/VokModelPart.h"

#include "common/engine/resource/ERModel.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/dov/VokPartsMapSize.h"
#include "target/game/level/EIStaticModel.h"

#include <iterator>

using namespace Character;

namespace {

// The parts whose seams each part shares, in the order they are asked for.
struct WeldConnections {
    eBodyPart parts[3];
    // Says how many entries of parts are real; the rest are zero-filled and must not be read as
    // body parts.
    uint32_t count;
};

// Each seam is listed from both sides, for example torso under sleeves and sleeves under torso, so
// a new seam needs an entry in both cases. Parts that fall to the default have no seams.
WeldConnections ConnectionsOf(eBodyPart type)
{
    switch (type) {
        case kVOK_HEAD_MORVO:
            return {{kVOK_HAIR_MORVO, kVOK_TORSO_MORVO, kVOK_HAT_MORVO}, 3};
        case kVOK_HAIR_MORVO:
            return {{kVOK_HEAD_MORVO, kVOK_HAT_MORVO}, 2};
        case kVOK_TORSO_MORVO:
            return {{kVOK_LOWERBODY_MORVO, kVOK_HEAD_MORVO, kVOK_SLEEVES_MORVO}, 3};
        case kVOK_LOWERBODY_MORVO:
            return {{kVOK_TORSO_MORVO, kVOK_SHOES_MORVO}, 2};
        case kVOK_SHOES_MORVO:
            return {{kVOK_LOWERBODY_MORVO}, 1};
        case kVOK_HAT_MORVO:
            return {{kVOK_HAIR_MORVO, kVOK_HEAD_MORVO}, 2};
        case kVOK_SLEEVES_MORVO:
            return {{kVOK_TORSO_MORVO}, 1};
        default:
            return {{}, 0};
    }
}

// These groups name the models a lattice pass hands to MorphUtilities. They reach beyond the part
// being changed, because a region's lattice bends the neighbouring parts too.
constexpr eBodyPart kHeadGroup[] = {kVOK_HEAD_MORVO,          kVOK_GLASSES_MORVO, kVOK_HAIR_MORVO,
                                    kVOK_FACIALFEATURE_MORVO, kVOK_HAT_MORVO,     kVOK_NECKLACE_EARRING_MORVO};
// The head group plus torso, belt and lower body, since a torso change applies the head lattice as
// well as the torso lattice.
constexpr eBodyPart kTorsoGroup[] = {kVOK_HEAD_MORVO,          kVOK_GLASSES_MORVO, kVOK_HAIR_MORVO,
                                     kVOK_FACIALFEATURE_MORVO, kVOK_HAT_MORVO,     kVOK_NECKLACE_EARRING_MORVO,
                                     kVOK_TORSO_MORVO,         kVOK_BELT_MORVO,    kVOK_LOWERBODY_MORVO};
constexpr eBodyPart kLowerBodyGroup[] = {kVOK_LOWERBODY_MORVO, kVOK_HEAD_MORVO, kVOK_TORSO_MORVO,
                                         kVOK_NECKLACE_EARRING_MORVO, kVOK_BELT_MORVO};
constexpr eBodyPart kArmGroup[] = {kVOK_SLEEVES_MORVO, kVOK_ARM_ACCESSORY_MORVO};
constexpr eBodyPart kBeltGroup[] = {kVOK_TORSO_MORVO, kVOK_BELT_MORVO};

// Which regions one part's lattice pass applies.
enum LatticeRegions : uint32_t {
    // Each region is a separate bit so that one pass can combine them: head and torso give 1 | 2 =
    // 3, torso and legs give 2 | 8 = 10.
    kRegionHead = 1,
    kRegionTorso = 2,
    kRegionArms = 4,
    kRegionLegs = 8,
};

// A rectangle's corner or extent in quadrant units as a fraction of the quadrant.
EVec2 Scaled(uint16_t x, uint16_t y)
{
    // The casts come before the division; in integers, any coordinate below kVokPartsMapUnits
    // would become 0. Half the units gives 0.5.
    return EVec2(float(x) / float(kVokPartsMapUnits), float(y) / float(kVokPartsMapUnits));
}

// The shader a part draws with beside its own, by the person's sex.
uint32_t AltShaderFor(const DovVokDescription* description, uint32_t male, uint32_t female)
{
    // Without a description the female shader is chosen.
    return description != nullptr && description->GetFlag(DovVokDescription::kFlagMale) ? male : female;
}

}  // namespace

VokModelPart::~VokModelPart()
{
    // The derived part is already destroyed here, so this virtual call runs the base version; a
    // derived override of DeallocateModel would not be reached.
    DeallocateModel();
}

void VokModelPart::Init(VokModelMorvo* model, bool bRegister)
{
    // A null model leaves the part unbound and its initialised flag clear.
    if (model == nullptr) return;
    m_pVokModel = model;
    if (bRegister) model->SetVokModelPart(GetType(), this);
    // Survives the Reset below, which clears only flags 1 to 4.
    SetModelFlag(kFlagInitialised, true);
    Reset();
}

void VokModelPart::Reset()
{
    DeallocateModel();
}

void VokModelPart::SetVokDescription(DovVokDescription& description)
{
    // The record is only pointed to and is never deleted by the part, so it must outlive the
    // part's use of it. Model ID, quadrant and rectangle are read through it at each call, not
    // cached.
    m_pBodyPart = description.GetBodyPart(GetType());
}

DovVokDescription* VokModelPart::GetDescription() const
{
    return m_pVokModel != nullptr ? m_pVokModel->GetVokDescription() : nullptr;
}

ERModel* VokModelPart::GetModelResource() const
{
    return m_pModel != nullptr ? m_pModel->GetModel() : nullptr;
}

uint32_t VokModelPart::GetCurrentModelID() const
{
    const ERModel* const model = GetModelResource();
    // 0 stands for "no model", the same value ChangeModel takes as a request to unload.
    return model != nullptr ? model->GetResId() : 0;
}

uint32_t VokModelPart::GetExpectedModelID() const
{
    // Without a record the expected ID is 0, so an Update that changes the model removes the
    // current one.
    return m_pBodyPart != nullptr ? m_pBodyPart->GetModelID() : 0;
}

eVokPartsMapLocation VokModelPart::GetLayoutMapNumber() const
{
    return m_pBodyPart != nullptr ? m_pBodyPart->GetLayoutMapNumber() : kVOKPARTS_MAP_UL;
}

TRect<uint16_t> VokModelPart::GetLayoutMapRect() const
{
    // The empty rectangle yields a texture scale and offset of zero in
    // GetModelUVTransformParameters.
    return m_pBodyPart != nullptr ? m_pBodyPart->GetLayoutMapRect() : TRect<uint16_t>(0, 0, 0, 0);
}

// The caller owns the new part, which has no owner model or record until Init and
// SetVokDescription have run.
VokModelPart* VokModelPart::CreateInstance(eBodyPart bodyPart)
{
    switch (bodyPart) {
        case kVOK_HEAD_MORVO:
            return new VokModelPartHead;
        case kVOK_FACIALFEATURE_MORVO:
            return new VokModelPartFacialFeature;
        case kVOK_HAIR_MORVO:
            return new VokModelPartHair;
        case kVOK_GLASSES_MORVO:
            return new VokModelPartGlasses;
        case kVOK_TORSO_MORVO:
            return new VokModelPartTorso;
        case kVOK_LOWERBODY_MORVO:
            return new VokModelPartLowerBody;
        case kVOK_SHOES_MORVO:
            return new VokModelPartShoes;
        case kVOK_HAT_MORVO:
            return new VokModelPartHat;
        case kVOK_NECKLACE_EARRING_MORVO:
            return new VokModelPartNecklaceEarring;
        case kVOK_ARM_ACCESSORY_MORVO:
            return new VokModelPartArmAccessory;
        case kVOK_BELT_MORVO:
            return new VokModelPartBelt;
        case kVOK_ADDON_UPPER_BODY_MORVO:
            return new VokModelPartAddonUpperBody;
        case kVOK_ADDON_LOWER_BODY_MORVO:
            return new VokModelPartAddonLowerBody;
        case kVOK_SLEEVES_MORVO:
            return new VokModelPartSleeves;
        default:
            return new VokModelPartUnused;
    }
}

VokModelPart* VokModelPart::GetVokModelPart(eBodyPart bodyPart) const
{
    if (m_pVokModel == nullptr) return nullptr;
    // The part's own flag decides the set, so kFlagChangingSet must be right before ChangeModel
    // runs: skin and lattice steps find their neighbours through this lookup.
    return GetModelFlag(kFlagChangingSet) ? m_pVokModel->GetChangingVokModelPart(bodyPart)
                                          : m_pVokModel->GetVokModelPart(bodyPart);
}

EIStaticModel* VokModelPart::GetModelPart(eBodyPart bodyPart) const
{
    const VokModelPart* const part = GetVokModelPart(bodyPart);
    return part != nullptr ? part->GetModel() : nullptr;
}

ERTexture* VokModelPart::GetQuadrantTexture(eVokPartsMapLocation location) const
{
    if (m_pVokModel == nullptr) return nullptr;
    return GetModelFlag(kFlagChangingSet) ? m_pVokModel->GetChangingQuadrantTexture(location)
                                          : m_pVokModel->GetQuadrantTexture(location);
}

// Overwrites the instance pointer and the whole flag word without deleting the old instance, so
// the caller must have taken that over first. The new flags also decide which set later lookups
// use and whether the part counts as final.
void VokModelPart::SwapChangingData(EIStaticModel* model, BitFlags<unsigned int> flags)
{
    m_pModel = model;
    m_nModelFlags = flags;
}

// A model change takes precedence and passes the texture request on to ChangeModel. A texture-only
// update recomposes the quadrant but still returns false, because the result reports model changes
// alone.
bool VokModelPart::Update(bool bChangeModel, bool bUpdateTexture, bool bMorphAfterModelChange)
{
    if (bChangeModel) return ChangeModel(GetExpectedModelID(), bUpdateTexture, bMorphAfterModelChange, true);
    if (bUpdateTexture && m_pVokModel != nullptr) m_pVokModel->CompositeSkinPart(uint8_t(GetLayoutMapNumber()));
    return false;
}

bool VokModelPart::ChangeModel(uint32_t nModelID, bool bUpdateTexture, bool bApplyMorph, bool)
{
    if (nModelID == 0) {
        // Unloading reports a change only if there was an instance to remove. The quadrant is not
        // recomposed on this path, even when bUpdateTexture is set.
        if (m_pModel == nullptr) return false;
        DeallocateModel();
        return true;
    }
    // With the right model already loaded, nothing else happens: morphs and texture are not
    // refreshed either, whatever the arguments ask for.
    if (nModelID == GetCurrentModelID()) return false;
    DeallocateModel();
    // Has to follow DeallocateModel, which clears this flag together with the old model's state.
    SetModelFlag(kFlagModelReplaced, true);
    m_pModel = new EIStaticModel;
    m_pModel->SetModel(nModelID, false, nullptr, nullptr);
    // Fetched only after SetModel, since the resource is reached through the new instance. It may
    // be null, hence the checks below.
    ERModel* const model = GetModelResource();
    // Each part deforms its own copy of the model.
    if (model != nullptr && model->IsManaged()) model->Detach();
    // Storage for the targets is set up before the morph step below registers any. Of the part
    // classes only the head starts with kFlagMorphTargets; it asks for 3 targets in each of 4
    // regions.
    if (GetModelFlag(kFlagMorphTargets) && ClothingSetHasMorphTargets() && model != nullptr)
        model->AllocateMorphTargetArray(GetMaxNumMorphTargetsInAnyRegion(), GetNumMorphTargetRegions());
    SetModelFlag(kFlagModified, true);
    if (bApplyMorph) {
        // Lattices run first and may also bend and mark neighbours. ApplyMorphTargets(false) then
        // leaves the face's targets registered as the user's selection instead of dropping them.
        ApplyLatticeMorphing();
        if (GetModelFlag(kFlagMorphTargets)) ApplyMorphTargets(false);
    }
    // DeallocateModel cleared kFlagSkinApplied, so this does run for the new model, giving it both
    // its textures and its texture coordinates.
    ApplySkin();
    if (bUpdateTexture && m_pVokModel != nullptr) m_pVokModel->CompositeSkinPart(uint8_t(GetLayoutMapNumber()));
    return true;
}

void VokModelPart::DeallocateModel()
{
    if (m_pModel != nullptr) {
        ERModel* const model = GetModelResource();
        // Must come before the instance is deleted and before the flags are cleared, as it needs
        // both. A final part is skipped because its morph resources were freed earlier.
        if (model != nullptr && GetModelFlag(kFlagMorphTargets) && !IsFinal()) model->CleanMorphTargets(false);
        delete m_pModel;
        m_pModel = nullptr;
    }
    // Runs even without an instance. Only the state tied to one loaded model is dropped; the
    // class's start flags, kFlagInitialised and kFlagChangingSet stay.
    for (const int32_t flag : {kFlagModified, kFlagMorphDataFreed, kFlagSkinApplied, kFlagModelReplaced})
        SetModelFlag(flag, false);
}

void VokModelPart::GetWeldableBodyPartConnections(uint32_t* list, uint32_t& count, uint32_t capacity) const
{
    for (uint32_t i = 0; i < capacity; ++i) list[i] = kNoConnection;
    count = 0;
    const WeldConnections connections = ConnectionsOf(GetType());
    // All or nothing: the torso has three neighbours, so a capacity of 2 gives two kNoConnection
    // entries and a count of 0, not a partial list.
    if (connections.count == 0 || capacity < connections.count) return;
    for (uint32_t i = 0; i < connections.count; ++i) list[i] = uint32_t(connections.parts[i]);
    count = connections.count;
}

void VokModelPart::WeldSharedVertices(eBodyPart other, bool bRebuild)
{
    VokModelPart* const neighbour = GetVokModelPart(other);
    if (neighbour == nullptr) return;
    ERModel* const mine = GetModelResource();
    ERModel* const theirs = neighbour->GetModelResource();
    // Both sides need a loaded model that is not yet final; otherwise the seam is left as it is.
    if (mine == nullptr || theirs == nullptr || IsFinal() || neighbour->IsFinal()) return;
    mine->WeldSharedVerts(theirs, kWeldDistance);
    // Both models are rebuilt or marked, not just this one. Passing false while welding several
    // seams defers the work, so that RebuildModified handles each part once.
    if (bRebuild) {
        mine->RebuildAfterWelding();
        theirs->RebuildAfterWelding();
    } else {
        SetModelFlag(kFlagModified, true);
        neighbour->SetModelFlag(kFlagModified, true);
    }
}

void VokModelPart::RebuildModified()
{
    ERModel* const model = GetModelResource();
    if (model != nullptr && GetModelFlag(kFlagModified) && !IsFinal()) model->RebuildAfterWelding();
    // Cleared even when nothing was rebuilt, so a mark left on an empty or final part does not
    // carry over.
    SetModelFlag(kFlagModified, false);
}

void VokModelPart::ApplySkin()
{
    // The flag limits the texture coordinate step to one run per loaded model. Later texture
    // changes go through ReapplySkin, which leaves the coordinates alone.
    if (m_pModel == nullptr || IsFinal() || GetModelFlag(kFlagSkinApplied)) return;
    ReapplySkin();
    TransformModelUV();
}

// Raises kFlagSkinApplied itself, so calling it on a new model before ApplySkin makes ApplySkin
// skip TransformModelUV.
void VokModelPart::ReapplySkin()
{
    if (m_pModel == nullptr) return;
    const uint32_t altShaderID = GetAltShaderID();
    ERTexture* altTexture = nullptr;
    if (altShaderID != 0) {
        // The second texture is the quadrant of the alternative part: the head's for hair, the
        // hair's for a hat, and the part's own for a facial feature. If that part is absent, the
        // shader is still passed, with a null texture.
        const VokModelPart* const alt = GetVokModelPart(GetAltBodyPart());
        if (alt != nullptr) altTexture = GetQuadrantTexture(alt->GetLayoutMapNumber());
    }
    m_pModel->ReplaceBaseTexture(GetQuadrantTexture(GetLayoutMapNumber()), altShaderID, altTexture,
                                 kReplaceFirstPassTexture);
    SetModelFlag(kFlagSkinApplied, true);
}

void VokModelPart::GetModelUVTransformParameters(EVec2& scale, EVec2& translate, uint32_t& altShaderID, EVec2& altScale,
                                                 EVec2& altTranslate) const
{
    const TRect<uint16_t> rect = GetLayoutMapRect();
    // A rectangle half as wide as the quadrant and starting a quarter of the way in gives a
    // horizontal scale of 0.5 and an offset of 0.25.
    scale = Scaled(rect.Width(), rect.Height());
    translate = Scaled(rect.left, rect.top);
    altShaderID = GetAltShaderID();
    // Set before the early returns so the outputs are always defined. altShaderID can be nonzero
    // while altScale stays zero, when the alternative part is missing.
    altScale = EVec2(0.0f, 0.0f);
    altTranslate = EVec2(0.0f, 0.0f);
    if (altShaderID == 0) return;
    const VokModelPart* const alt = GetVokModelPart(GetAltBodyPart());
    if (alt == nullptr) return;
    const TRect<uint16_t> altRect = alt->GetLayoutMapRect();
    altScale = Scaled(altRect.Width(), altRect.Height());
    altTranslate = Scaled(altRect.left, altRect.top);
}

void VokModelPart::TransformModelUV()
{
    ERModel* const model = GetModelResource();
    if (model == nullptr) return;
    EVec2 scale;
    EVec2 translate;
    EVec2 altScale;
    EVec2 altTranslate;
    uint32_t altShaderID = 0;
    GetModelUVTransformParameters(scale, translate, altShaderID, altScale, altTranslate);
    model->TransformModelUV(scale, translate, altShaderID, altScale, altTranslate, true);
}

void VokModelPart::CollectModels(EIStaticModel** models, const eBodyPart* parts, int32_t count) const
{
    // Writes only the slots of the listed parts, so the caller must pass a zeroed array of
    // kVOK_NUM_BODY_PARTS_MORVO entries. A part without an instance leaves null in its slot.
    for (int32_t i = 0; i < count; ++i) models[DovUtils::GetBodyPartIndex(parts[i])] = GetModelPart(parts[i]);
}

void VokModelPart::ApplyLatticeMorphing()
{
    if (m_pModel == nullptr) return;
    const DovVokDescription* const description = GetDescription();
    if (description == nullptr) return;
    EIStaticModel* models[kVOK_NUM_BODY_PARTS_MORVO] = {};
    uint32_t regions = 0;
    // The part's type picks both the models to bend and the lattices to apply, so a new model gets
    // its own shape and its neighbours stay matched to it.
    switch (GetType()) {
        case kVOK_HEAD_MORVO:
        case kVOK_FACIALFEATURE_MORVO:
        case kVOK_HAIR_MORVO:
        case kVOK_GLASSES_MORVO:
        case kVOK_HAT_MORVO:
        case kVOK_NECKLACE_EARRING_MORVO:
            CollectModels(models, kHeadGroup, int32_t(std::size(kHeadGroup)));
            regions = kRegionHead;
            break;
        case kVOK_TORSO_MORVO:
            CollectModels(models, kTorsoGroup, int32_t(std::size(kTorsoGroup)));
            regions = kRegionHead | kRegionTorso;
            break;
        case kVOK_LOWERBODY_MORVO:
            CollectModels(models, kLowerBodyGroup, int32_t(std::size(kLowerBodyGroup)));
            regions = kRegionTorso | kRegionLegs;
            break;
        case kVOK_ARM_ACCESSORY_MORVO:
        case kVOK_SLEEVES_MORVO:
            CollectModels(models, kArmGroup, int32_t(std::size(kArmGroup)));
            regions = kRegionArms;
            break;
        case kVOK_BELT_MORVO:
            CollectModels(models, kBeltGroup, int32_t(std::size(kBeltGroup)));
            regions = kRegionTorso;
            break;
        default:
            // Shoes, the two addons and the unused part are not bent, and nothing is marked
            // modified.
            return;
    }
    for (int32_t bodyPart = kVOK_HEAD_MORVO; bodyPart <= kVOK_UNUSED_BODY_PART_MORVO; ++bodyPart) {
        const int32_t i = DovUtils::GetBodyPartIndex(eBodyPart(bodyPart));
        if (models[i] == nullptr) continue;
        VokModelPart* const part = GetVokModelPart(eBodyPart(bodyPart));
        // A final part has given up its lattices, so its model is withheld from the pass. The
        // others are marked, neighbours included, because their geometry is about to change and
        // needs a rebuild.
        if (part == nullptr || part->IsFinal())
            models[i] = nullptr;
        else
            part->SetModelFlag(kFlagModified, true);
    }
    // Built only after the loop above has removed the final parts from the array.
    MorphUtilities morph(models, description->GetSpecies());
    using Region = DovEventMorphCharacter;
    if (regions & kRegionHead)
        morph.ApplyLattice(Region::VOK_HEAD, description->GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_HEAD));
    if (regions & kRegionTorso)
        morph.ApplyLattice(Region::VOK_TORSO, description->GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_TORSO));
    if (regions & kRegionArms)
        morph.ApplyLattice(Region::VOK_ARMS, description->GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_ARMS));
    if (regions & kRegionLegs)
        morph.ApplyLattice(Region::VOK_LEGS, description->GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_LEGS));
}

void VokModelPart::DeallocateMorphResources()
{
    ERModel* const model = GetModelResource();
    // A model with no lattices that is not weldable has nothing to free here, and the part does
    // not become final.
    if (model == nullptr || (model->GetNumLattices() == 0 && !model->IsWeldable())) return;
    // From here on IsFinal holds. Pending welds and rebuilds must be done first, since
    // RebuildModified would then just drop its mark. ReapplySkin does not test the flag and still
    // works.
    SetModelFlag(kFlagMorphDataFreed, true);
    model->FreeAllMorphTargetAndLatticeResource(true);
}

uint32_t VokModelPartFacialFeature::GetAltShaderID() const
{
    // GetAltBodyPart is not overridden for this class, so the second texture comes from the facial
    // feature's own quadrant.
    return AltShaderFor(GetDescription(), 0xB428EA82u, 0x4CC81175u);
}

uint32_t VokModelPartHat::GetAltShaderID() const
{
    // Same shader pair as the facial feature, but paired with the hair's quadrant.
    return AltShaderFor(GetDescription(), 0xB428EA82u, 0x4CC81175u);
}

uint32_t VokModelPartHair::GetAltShaderID() const
{
    return AltShaderFor(GetDescription(), 0x75AD240Fu, 0x568CA34Bu);
}

bool VokModelPartSleeves::VerifyRequiredModels() const
{
    // Without a record the sleeves count as required, so a missing model fails the check.
    const bool noSleeves = m_pBodyPart != nullptr && (m_pBodyPart->GetClothingSetData().flags() &
                                                      Vok::BodyPartGeometryMorvo::kFlagNoSleeves) != 0;
    // Fails in both directions: a missing model when sleeves are needed, and a leftover model when
    // the clothing set has none.
    return noSleeves ? m_pModel == nullptr : m_pModel != nullptr;
}

// The face's morph targets. The clothing set of the head lists, from the
// first model index of each region on, that region's three targets.

bool VokModelPartHead::ClothingSetHasMorphTargets() const
{
    return m_pBodyPart != nullptr && m_pBodyPart->GetClothingSetData().models().size() != 0;
}

void VokModelPartHead::GetMorphTargetResID(eMorphTargetRegion morphRegion, uint32_t* pMorphTargetResID,
                                           uint32_t size) const
{
    // Zeroed first, so each early return below leaves "no target" in all slots; callers skip an ID
    // of 0.
    for (uint32_t i = 0; i < size; ++i) pMorphTargetResID[i] = 0;
    uint8_t modelCode = 0;
    // The codes do not follow the order of the regions: eyes, nose, mouth and chin map to 2, 4, 3
    // and 1.
    switch (morphRegion) {
        case kMORPH_TARGET_REGION_VOK_EYES:
            modelCode = 2;
            break;
        case kMORPH_TARGET_REGION_VOK_NOSE:
            modelCode = 4;
            break;
        case kMORPH_TARGET_REGION_VOK_MOUTH:
            modelCode = 3;
            break;
        case kMORPH_TARGET_REGION_VOK_CHIN:
            modelCode = 1;
            break;
        default:
            return;
    }
    if (m_pBodyPart == nullptr) return;
    const uint32_t first = m_pBodyPart->CalculateModelIndexFromModelCodeIndexAndStyleIndex(modelCode, 0);
    const VECTOR<uint32_t> models = m_pBodyPart->GetClothingSetData().models();
    // An index of 0 is taken as "not found". The whole run must fit: with first 5 and size 3,
    // entries 5 to 7 are read, so at least 8 models are needed; with 7, no ID is returned.
    if (first == 0 || models.size() < first + size) return;
    for (uint32_t i = 0; i < size; ++i) pMorphTargetResID[i] = models[first + i];
}

namespace {

bool IsFacialRegion(eMorphTargetRegion region)
{
    // Relies on the enum keeping the facial regions together from eyes to chin, as does the loop
    // in ApplyMorphTargets.
    return region >= kMORPH_TARGET_REGION_VOK_EYES && region <= kMORPH_TARGET_REGION_VOK_CHIN;
}

}  // namespace

// Translates a slider value into at most two target indices with weights. Unlike the lattice pass
// it hands over the models of final parts too, and it marks nothing as modified.
VokModelPartHead::FacialWeights VokModelPartHead::GetFacialWeights(const DovVokDescription& description,
                                                                   float value) const
{
    EIStaticModel* models[kVOK_NUM_BODY_PARTS_MORVO] = {};
    for (int32_t bodyPart = kVOK_HEAD_MORVO; bodyPart <= kVOK_UNUSED_BODY_PART_MORVO; ++bodyPart)
        models[DovUtils::GetBodyPartIndex(eBodyPart(bodyPart))] = GetModelPart(eBodyPart(bodyPart));
    const MorphUtilities morph(models, description.GetSpecies());
    FacialWeights w;
    morph.GetVokFacialMorphTargetIndicesAndWeights(value, w.primaryWeight, w.primary, w.secondaryWeight, w.secondary);
    return w;
}

void VokModelPartHead::SetBrowseWeights(ERModel& model, const DovVokDescription& description,
                                        const FacialWeights& weights)
{
    // Old weights go first, so a target that the new value no longer uses stops counting.
    model.ClearCurrentBrowseMorphTargetWeights();
    const float scale = description.GetMorphTargetWeightScaleFactor();
    // Only slots 0 to 2 are accepted, so an index of -1 sets no weight.
    if (weights.primary >= 0 && weights.primary < kNumMorphTargetsPerRegion)
        model.SetCurrentBrowseMorphTargetWeight(weights.primary, weights.primaryWeight, scale);
    if (weights.secondary >= 0 && weights.secondary < kNumMorphTargetsPerRegion)
        model.SetCurrentBrowseMorphTargetWeight(weights.secondary, weights.secondaryWeight, scale);
}

void VokModelPartHead::LoadCurrentBrowseMorphTargets(eMorphTargetRegion morphRegion)
{
    ERModel* const model = GetModelResource();
    if (model == nullptr || !IsFacialRegion(morphRegion)) return;
    uint32_t ids[kNumMorphTargetsPerRegion];
    GetMorphTargetResID(morphRegion, ids, kNumMorphTargetsPerRegion);
    // Registers all of the region's targets, weighted or not, so that a later slider move can
    // shift weight to any of them without loading. Slot i is the index the weights refer to.
    for (int32_t i = 0; i < kNumMorphTargetsPerRegion; ++i) {
        if (ids[i] != 0) model->RegisterCurrentBrowseMorphTarget(ids[i], i);
    }
}

void VokModelPartHead::ApplyMorphTargets(bool bUnregisterMorphTargets)
{
    ERModel* const model = GetModelResource();
    if (model == nullptr || IsFinal()) return;
    SetModelFlag(kFlagModified, true);
    model->SetMorphDirtyFlag(true);
    // Starts again from the unmorphed strips, so repeated calls do not pile one morph on another.
    model->ResetStripsMorph();
    // A head without targets in its clothing set still gets its lattices, and its display list is
    // built at once because the code below is skipped.
    if (!ClothingSetHasMorphTargets()) {
        model->ApplyLatticesToStripsMorph();
        model->ApplyMorphTargetsToStripsMorph();
        model->BuildDisplayListStripsMorph();
        return;
    }
    const DovVokDescription* const description = GetDescription();
    if (description == nullptr) return;
    const MorphTargetParam* const param = MorphTargetParam::Instance();
    for (int32_t r = kMORPH_TARGET_REGION_VOK_EYES; r <= kMORPH_TARGET_REGION_VOK_CHIN; ++r) {
        const auto region = eMorphTargetRegion(r);
        const float value = description->GetMorphTargetValue(region);
        // A region at its species' normal value is left out, so no targets are loaded for it. The
        // comparison is exact: the slightest difference counts as a morph.
        if (value != param->GetMorphValNormal(description->GetSpecies(), region))
            ApplyMorphTargetsToRegion(region, value, bUnregisterMorphTargets);
    }
    model->ApplyLatticesToStripsMorph();
}

void VokModelPartHead::ApplyMorphTargetsToRegion(eMorphTargetRegion morphRegion, float fMorphValue,
                                                 bool bUnregisterMorphTargets)
{
    ERModel* const model = GetModelResource();
    const DovVokDescription* const description = GetDescription();
    if (model == nullptr || description == nullptr || !IsFacialRegion(morphRegion)) return;
    FacialWeights weights = GetFacialWeights(*description, fMorphValue);
    // A target the value does not weight is not loaded at all.
    if (weights.primaryWeight == 0.0f) weights.primary = -1;
    // An index of -1 fails the range tests both in the registration loop and in SetBrowseWeights.
    if (weights.secondaryWeight == 0.0f) weights.secondary = -1;

    const int32_t count = MorphTargetParam::Instance()->GetNumTargetIndices(description->GetSpecies(), morphRegion);
    // ids holds three entries, so a larger count would overrun it; zero or less means the region
    // has no targets for this species.
    if (count <= 0 || count > kNumMorphTargetsPerRegion) return;
    uint32_t ids[kNumMorphTargetsPerRegion];
    GetMorphTargetResID(morphRegion, ids, uint32_t(count));
    for (const int32_t i : {weights.primary, weights.secondary}) {
        if (i >= 0 && i < count && ids[i] != 0) model->RegisterCurrentBrowseMorphTarget(ids[i], i);
    }
    SetBrowseWeights(*model, *description, weights);

    // With true, the shape is put into the strips right away and all targets are released, so
    // later regions add to the strips already morphed.
    if (bUnregisterMorphTargets) {
        model->ApplyMorphTargetsToStripsMorph();
        model->UnregisterAllMorphTargets();
    } else {
        // The order matters: the region's old selection makes room, the browsed targets take its
        // place, and only then are the browse slots emptied for the next region.
        model->UnregisterUserSelectedMorphTargetInRegion(morphRegion);
        model->PromoteCurrentBrowseMorphTarget(morphRegion);
        model->UnregisterCurrentBrowseMorphTargets();
    }
}

void VokModelPartHead::HandleMorphTargetEvent(const DovEventMorphCharacter& event)
{
    const DovEventMorphCharacter::eMorphRegion region = event.GetMorphRegion();
    // The event has its own region enum; body regions, which are lattice work, are ignored here.
    if (region < DovEventMorphCharacter::VOK_EYES || region > DovEventMorphCharacter::VOK_CHIN) return;
    ERModel* const model = GetModelResource();
    const DovVokDescription* const description = GetDescription();
    // LoadCurrentBrowseMorphTargets must have run for the event's region beforehand, as
    // SetupPostMorphRegion arranges; nothing is loaded or rebuilt here.
    if (model == nullptr || description == nullptr) return;
    // A slider move only re-weights the targets already loaded for browsing.
    SetBrowseWeights(*model, *description, GetFacialWeights(*description, event.GetMorphValue()));
}

// Ends browsing in a region by making the browsed targets the user's selection, in the same three
// steps as ApplyMorphTargetsToRegion. It goes through the owning model, by body part type, and
// does nothing without one.
void VokModelPartHead::SetupPreMorphRegion(eMorphTargetRegion region)
{
    if (m_pVokModel == nullptr) return;
    m_pVokModel->UnregisterUserSelectedMorphTargetsInRegion(GetType(), region);
    m_pVokModel->PromoteCurrentBrowseMorphTargets(GetType(), region);
    m_pVokModel->UnregisterCurrentBrowseMorphTargets(GetType());
}

// Starts browsing in a region: all its targets are loaded, then take over the weights of the
// user's selection, so the face begins from its current shape.
void VokModelPartHead::SetupPostMorphRegion(eMorphTargetRegion region)
{
    if (m_pVokModel == nullptr) return;
    m_pVokModel->LoadCurrentBrowseMorphTargets(GetType(), region);
    m_pVokModel->CopyWeightsFromUserSelectedToCurrentBrowse(GetType(), region);
    // Must come last, because the step above reads its weights from this selection.
    m_pVokModel->UnregisterUserSelectedMorphTargetsInRegion(GetType(), region);
}
