/*
 * Keeps one person's drawable body: a model per body part and four quadrant textures forming the
 * skin map. The description decides which models are expected. Change events update the affected
 * parts in place, while ChangeClothing rebuilds either the shown set or a second, hidden one that
 * UseChangingModels swaps in. Both routes load models, apply lattice morphs, then morph targets,
 * then weld and rebuild, and composite the skin last. The build steps take an array of parts, so
 * the same code serves both sets, and the parts' modified flag tells the welding step where to
 * start.
 */
#include "target/game/dov/VokModelMorvo.h"

#include "common/engine/resource/Dataset.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/ResourceManager.h"
#include "target/game/dov/DovEvents.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/VokPartsMapSize.h"
#include "target/game/level/EIStaticModel.h"

#include <initializer_list>
#include <new>

using namespace Character;

namespace {

// Guards the array lookups below: a value outside head to unused would give an index beyond the
// part arrays.
bool IsPersonBodyPart(eBodyPart bodyPart)
{
    return bodyPart >= kVOK_HEAD_MORVO && bodyPart <= kVOK_UNUSED_BODY_PART_MORVO;
}

// The way back from an array index to the enum value, with the head as 0.
eBodyPart BodyPartAt(int32_t index)
{
    return eBodyPart(kVOK_HEAD_MORVO + index);
}

// The parts of an array, by body-part index, that exist.
template <class F>
void ForEachPart(VokModelPart* const* parts, F&& f)
{
    // No array counts as an empty one, so a pass over a changing set that does not exist does
    // nothing.
    if (parts == nullptr) return;
    for (int32_t i = 0; i < VokModelMorvo::kNumBodyParts; ++i) {
        if (parts[i] != nullptr) f(*parts[i]);
    }
}

// Goes from the part to its model instance and on to the instance's resource; a part without an
// instance gives null.
ERModel* ResourceOf(const VokModelPart& part)
{
    return part.GetModel() != nullptr ? part.GetModel()->GetModel() : nullptr;
}

}  // namespace

// Positions here are not body-part indexes: the sleeves have index 13 but come second. The unused
// slot is left out, which is why the list has 14 entries for 15 parts.
const eBodyPart VokModelMorvo::s_vokBodyPartRenderOrder[kNumRenderableBodyParts] = {
    kVOK_HEAD_MORVO,
    kVOK_SLEEVES_MORVO,
    kVOK_SHOES_MORVO,
    kVOK_LOWERBODY_MORVO,
    kVOK_TORSO_MORVO,
    kVOK_ADDON_UPPER_BODY_MORVO,
    kVOK_ADDON_LOWER_BODY_MORVO,
    kVOK_FACIALFEATURE_MORVO,
    kVOK_NECKLACE_EARRING_MORVO,
    kVOK_ARM_ACCESSORY_MORVO,
    kVOK_BELT_MORVO,
    kVOK_GLASSES_MORVO,
    kVOK_HAT_MORVO,
    kVOK_HAIR_MORVO,
};

VokModelMorvo::VokModelMorvo()
{
    UpdateVokPartsMapSizeMultiplier();
    for (VokModelPart* const part :
         std::initializer_list<VokModelPart*>{&m_vokModelPartHead, &m_vokModelPartFacialFeature, &m_vokModelPartHair,
                                              &m_vokModelPartGlasses, &m_vokModelPartTorso, &m_vokModelPartLowerBody,
                                              &m_vokModelPartShoes, &m_vokModelPartHat,
                                              &m_vokModelPartNecklaceEarring, &m_vokModelPartArmAccessory,
                                              &m_vokModelPartBelt, &m_vokModelPartAddonUpperBody,
                                              &m_vokModelPartAddonLowerBody, &m_vokModelPartSleeves,
                                              &m_vokModelPartUnused})
        part->Init(this, true);
    // One number serves as array index, map location and index of the quadrant's name, so the
    // three have to keep the same order.
    for (int32_t i = 0; i < kNumQuadrants; ++i)
        m_vokTexturePart[i].Init(this, eVokPartsMapLocation(i), DovVokDescription::s_VokPartsMapNames[i]);
}

// Reset frees the shown models and quadrants but does not touch a changing set, so that is
// released separately.
VokModelMorvo::~VokModelMorvo()
{
    Reset();
    if (HasChangingData()) DeallocateChangingData();
}

// Reset clears the description and turns high resolution on, so both are set after it. A null
// description leaves the model without one until SetVokDescription or GetVokDescriptionRef
// supplies it.
void VokModelMorvo::Init(DovVokDescription* description, bool bHighRes)
{
    Reset();
    if (description != nullptr) description->Verify();
    SetHighResolution(bHighRes);
    SetVokDescription(description);
}

void VokModelMorvo::Reset()
{
    DeallocateAllModels();
    for (VokTexturePart& quadrant : m_vokTexturePart) quadrant.Deallocate();
    m_bHighRes = true;
    m_pVokDesc = nullptr;
}

// Null is ignored rather than clearing the present description. The pointer is kept without taking
// ownership, so the description has to outlive its use here. Only the shown parts are told;
// changing parts receive it when they are created.
void VokModelMorvo::SetVokDescription(DovVokDescription* description)
{
    if (description == nullptr) return;
    m_pVokDesc = description;
    ForEachPart(m_pVokModelPart, [description](VokModelPart& part) { part.SetVokDescription(*description); });
}

// Creates a default description on first need, owned by this object. After a Reset the next call
// creates another and destroys the earlier one, so a reference to the default must not be kept
// across a Reset.
DovVokDescription& VokModelMorvo::GetVokDescriptionRef()
{
    if (m_pVokDesc == nullptr) {
        m_pDefaultDesc = std::make_unique<DovVokDescription>(false);
        m_pVokDesc = m_pDefaultDesc.get();
    }
    return *m_pVokDesc;
}

// ------------------------------------------------------------ access by part

eBodyPart VokModelMorvo::GetBodyPartInRenderOrder(uint32_t i) const
{
    // An index past the end gives the invalid body part instead of reading beyond the list.
    return i < uint32_t(kNumRenderableBodyParts) ? s_vokBodyPartRenderOrder[i] : kINVALID_BODY_PART;
}

// Null stands for a value outside the person's parts as well as for an empty slot, so callers test
// the result.
VokModelPart* VokModelMorvo::GetVokModelPart(eBodyPart bodyPart) const
{
    return IsPersonBodyPart(bodyPart) ? m_pVokModelPart[DovVokDescription::GetBodyPartIndex(bodyPart)] : nullptr;
}

// Only the pointer is replaced; a part that was in the slot is not deleted.
void VokModelMorvo::SetVokModelPart(eBodyPart bodyPart, VokModelPart* part)
{
    if (IsPersonBodyPart(bodyPart)) m_pVokModelPart[DovUtils::GetBodyPartIndex(bodyPart)] = part;
}

EIStaticModel* VokModelMorvo::GetModelPart(eBodyPart bodyPart) const
{
    const VokModelPart* const part = GetVokModelPart(bodyPart);
    return part != nullptr ? part->GetModel() : nullptr;
}

BitFlags<unsigned int> VokModelMorvo::GetModelFlags(eBodyPart bodyPart) const
{
    const VokModelPart* const part = GetVokModelPart(bodyPart);
    return part != nullptr ? part->GetModelFlags() : BitFlags<unsigned int>(0u);
}

bool VokModelMorvo::GetModelFlag(eBodyPart bodyPart, int32_t flag) const
{
    const VokModelPart* const part = GetVokModelPart(bodyPart);
    return part != nullptr && part->GetModelFlag(flag);
}

void VokModelMorvo::SetModelFlag(eBodyPart bodyPart, int32_t flag, bool value)
{
    if (VokModelPart* const part = GetVokModelPart(bodyPart)) part->SetModelFlag(flag, value);
}

VokModelPart* VokModelMorvo::GetChangingVokModelPart(eBodyPart bodyPart) const
{
    // With no changing set prepared, every lookup in it comes back null.
    if (m_ppChangingVokModelParts == nullptr || !IsPersonBodyPart(bodyPart)) return nullptr;
    return m_ppChangingVokModelParts[DovVokDescription::GetBodyPartIndex(bodyPart)];
}

EIStaticModel* VokModelMorvo::GetChangingModelPart(eBodyPart bodyPart) const
{
    const VokModelPart* const part = GetChangingVokModelPart(bodyPart);
    return part != nullptr ? part->GetModel() : nullptr;
}

ERTexture* VokModelMorvo::GetQuadrantTexture(eVokPartsMapLocation location) const
{
    return location >= 0 && location < kNumQuadrants ? m_vokTexturePart[location].GetTexture() : nullptr;
}

ERTexture* VokModelMorvo::GetChangingQuadrantTexture(eVokPartsMapLocation location) const
{
    // The quadrants of the changing set exist only between PrepareChangingModels and
    // DeallocateChangingData.
    if (m_pChangingTexturePart == nullptr || location < 0 || location >= kNumQuadrants) return nullptr;
    return m_pChangingTexturePart[location].GetTexture();
}

VokTexturePart* VokModelMorvo::GetTexturePart(eVokPartsMapLocation location)
{
    return location >= 0 && location < kNumQuadrants ? &m_vokTexturePart[location] : nullptr;
}

// Reads the flag on the part's present model, whereas BodyPartContainsMorphTargets below asks
// about the clothing set.
bool VokModelMorvo::BodyPartCanBeMorphedByMorphTargets(eBodyPart bodyPart) const
{
    return GetModelFlag(bodyPart, VokModelPart::kFlagMorphTargets);
}

bool VokModelMorvo::BodyPartContainsMorphTargets(eBodyPart bodyPart) const
{
    const VokModelPart* const part = GetVokModelPart(bodyPart);
    return part != nullptr && part->ClothingSetHasMorphTargets();
}

// ------------------------------------------------------ whole-model operations

void VokModelMorvo::SetAllModels(VokModelPart* const* parts)
{
    // The arguments stand for model, texture and morph, as in the event handler's Updates. Only
    // models are loaded here, because ChangeClothing runs morphs and skin as later steps.
    ForEachPart(parts, [](VokModelPart& part) { part.Update(true, false, false); });
}

void VokModelMorvo::DeallocateAllModels(VokModelPart* const* parts)
{
    // The part objects stay in their slots; only their models go.
    ForEachPart(parts, [](VokModelPart& part) { part.DeallocateModel(); });
}

// Compares each part's current model ID with the one it expects. A given list needs room for every
// body part: -1 marks an unchanged slot, and a changed slot gets its expected ID, which may be 0
// for a part that is to lose its model.
bool VokModelMorvo::GetChangedModels(int32_t* modelIDList) const
{
    if (modelIDList != nullptr) {
        for (int32_t i = 0; i < kNumBodyParts; ++i) modelIDList[i] = -1;
    }
    bool changed = false;
    for (int32_t i = 0; i < kNumBodyParts; ++i) {
        const VokModelPart* const part = m_pVokModelPart[i];
        if (part == nullptr || part->GetCurrentModelID() == part->GetExpectedModelID()) continue;
        changed = true;
        if (modelIDList != nullptr) modelIDList[i] = int32_t(part->GetExpectedModelID());
    }
    return changed;
}

bool VokModelMorvo::VerifyRequiredModels(VokModelPart* const* parts) const
{
    bool all = true;
    // The && stops asking once one part has failed, so the rest are not checked after that.
    ForEachPart(parts, [&all](const VokModelPart& part) { all = all && part.VerifyRequiredModels(); });
    return all;
}

void VokModelMorvo::ApplySkinToModels()
{
    ForEachPart(m_pVokModelPart, [](VokModelPart& part) { part.ApplySkin(); });
}

// Writes every slot, with null where there is no part or no model, so the caller's array needs
// kNumBodyParts entries.
void VokModelMorvo::CollectModels(VokModelPart* const* parts, EIStaticModel** models)
{
    for (int32_t i = 0; i < kNumBodyParts; ++i) models[i] = parts != nullptr && parts[i] ? parts[i]->GetModel() : nullptr;
}

void VokModelMorvo::ApplyAllLatticeMorphs(VokModelPart* const* parts)
{
    if (parts == nullptr || m_pVokDesc == nullptr) return;
    EIStaticModel* models[kNumBodyParts] = {};
    for (int32_t i = 0; i < kNumBodyParts; ++i) {
        VokModelPart* const part = parts[i];
        // Parts whose morph data has been freed have nothing left to morph from, so they stay null
        // in the list.
        if (part == nullptr || !part->GetModelFlag(VokModelPart::kFlagLatticeMorphs) ||
            part->GetModelFlag(VokModelPart::kFlagMorphDataFreed))
            continue;
        models[i] = part->GetModel();
        // Set so that WeldChangedBodyParts picks the part up: moving vertices by a lattice can
        // open the seams to its neighbours.
        part->SetModelFlag(VokModelPart::kFlagModified, true);
    }
    MorphUtilities(models, m_pVokDesc->GetSpecies()).ApplyAllLatticeMorphs(m_pVokDesc);
}

// Only parts flagged as having morph targets take part. The first argument is passed on to each
// part and means the same choice as in UpdateReweld.
void VokModelMorvo::ApplyAllMorphTargets(bool bRemoveMorphResources, VokModelPart* const* parts)
{
    ForEachPart(parts, [bRemoveMorphResources](VokModelPart& part) {
        if (part.GetModelFlag(VokModelPart::kFlagMorphTargets)) part.ApplyMorphTargets(bRemoveMorphResources);
    });
}

// Welds each pair of connected parts at most once, starting from the parts flagged as modified. An
// unmodified neighbour is still welded when a modified part names it as a connection.
void VokModelMorvo::WeldChangedBodyParts(VokModelPart* const* parts)
{
    if (parts == nullptr) return;
    bool welded[kNumBodyParts][kNumBodyParts] = {};
    for (int32_t i = 0; i < kNumBodyParts; ++i) {
        VokModelPart* const part = parts[i];
        if (part == nullptr || !part->GetModelFlag(VokModelPart::kFlagModified)) continue;
        uint32_t connections[kMaxWeldConnections];
        uint32_t count = 0;
        part->GetWeldableBodyPartConnections(connections, count, kMaxWeldConnections);
        for (uint32_t c = 0; c < count; ++c) {
            const auto other = eBodyPart(connections[c]);
            // A connection may be the no-connection marker or a value outside the person's parts,
            // and neither may be used as an index.
            if (connections[c] == VokModelPart::kNoConnection || !IsPersonBodyPart(other)) continue;
            const int32_t j = DovUtils::GetBodyPartIndex(other);
            if (welded[i][j] || welded[j][i]) continue;
            part->WeldSharedVertices(other, false);
            // Marked both ways round: if the torso (4) has welded to the sleeves (13), the sleeves
            // skip the torso when their own turn comes.
            welded[i][j] = welded[j][i] = true;
        }
    }
}

// Welding comes before rebuilding, so the rebuilt geometry contains the joined seams. If the morph
// resources are to go, the morphed strips are built next and the resources freed last, since
// building them still needs that data.
void VokModelMorvo::UpdateReweld(bool bRemoveMorphResources, VokModelPart* const* parts)
{
    if (parts == nullptr) return;
    WeldChangedBodyParts(parts);
    ForEachPart(parts, [](VokModelPart& part) { part.RebuildModified(); });
    if (!bRemoveMorphResources) return;
    bool built = false;
    ForEachPart(parts, [&built](VokModelPart& part) {
        ERModel* const model = ResourceOf(part);
        // Only parts that have morph targets and still hold their morph data get strips in this
        // first pass.
        if (model == nullptr || !part.GetModelFlag(VokModelPart::kFlagMorphTargets) ||
            part.GetModelFlag(VokModelPart::kFlagMorphDataFreed))
            return;
        model->BuildDisplayListStripsMorph();
        // Building the strips changes the part's drawable data, so it is flagged as modified
        // again.
        part.SetModelFlag(VokModelPart::kFlagModified, true);
        built = true;
    });
    // If no part was built, the second pass and the freeing are both skipped.
    if (!built) return;
    // Once one part was built, this pass covers every part with a model and not just the flagged
    // ones. The strips are reset first, then take the lattices and after them the morph targets,
    // the same order as in ChangeClothing.
    ForEachPart(parts, [](VokModelPart& part) {
        ERModel* const model = ResourceOf(part);
        if (model == nullptr) return;
        model->ResetStripsMorph();
        model->ApplyLatticesToStripsMorph();
        model->ApplyMorphTargetsToStripsMorph();
        model->BuildDisplayListStripsMorph();
    });
    DeallocateMorphResources(parts);
}

void VokModelMorvo::DeallocateMorphResources(VokModelPart* const* parts)
{
    ForEachPart(parts, [](VokModelPart& part) { part.DeallocateMorphResources(); });
}

// A part counts as done if it has no model, if it is flagged as freed, or if its model has no
// lattices and is not weldable. One part that fails all three makes the answer false.
bool VokModelMorvo::AllMorphDataDeallocated() const
{
    for (const VokModelPart* const part : m_pVokModelPart) {
        const ERModel* const model = part != nullptr ? ResourceOf(*part) : nullptr;
        if (model == nullptr || part->GetModelFlag(VokModelPart::kFlagMorphDataFreed)) continue;
        if (model->GetNumLattices() != 0 || model->IsWeldable()) return false;
    }
    return true;
}

// ------------------------------------------------------------------- skin

void VokModelMorvo::CreateSkin(const char* szBaseName)
{
    // All four quadrants are created together with one base name and resolution. ChangeClothing
    // relies on this when it looks at quadrant 0 alone.
    for (VokTexturePart& quadrant : m_vokTexturePart) quadrant.Create(szBaseName, m_bHighRes);
}

void VokModelMorvo::CompositeAllSkin(VokTexturePart* quadrants)
{
    if (quadrants == nullptr || m_pVokDesc == nullptr) return;
    // The skin textures of one colour come in one dataset: held for the
    // four quadrants, so that it loads once rather than once a layer.
    uint32_t dataset = 0;
    // A skin that is already composited needs no layer textures, so no dataset is held for it.
    if (!m_pVokDesc->GetFlag(DovVokDescription::kFlagPrecompositedSkin)) {
        // Asks for the low-resolution dataset whenever the model is not high resolution.
        const uint32_t id = m_pVokDesc->GetSkinTexturesDatasetID(!m_bHighRes);
        uint32_t pos = 0;
        uint32_t length = 0;
        // The ID is remembered only once AddRef has succeeded, so the DelRef below matches exactly
        // one AddRef. If the lookup fails the quadrants are composited all the same.
        if (id != 0 && _datasetman.LookupId(id, pos, length) && _datasetman.AddRef(id) != nullptr) dataset = id;
    }
    for (int32_t i = 0; i < kNumQuadrants; ++i) quadrants[i].Composite();
    if (dataset != 0) _datasetman.DelRef(dataset, ENABLE_CACHING);
}

void VokModelMorvo::CompositeSkinPart(uint8_t quadrant)
{
    // The index is unsigned, so the upper bound is the only check needed.
    if (quadrant < kNumQuadrants) m_vokTexturePart[quadrant].Composite();
}

// ------------------------------------------------------------- changing set

void VokModelMorvo::ChangeClothing(bool bDeallocateCurrentModelsBeforeChange, bool bRemoveMorphResources)
{
    GetChangedModels(nullptr);
    // Quadrant 0 speaks for all four, as CreateSkin makes them together. This comes before any
    // changing set is prepared, since that set copies its base name and resolution from these
    // quadrants.
    if (m_vokTexturePart[0].GetTexture() == nullptr && m_pVokDesc != nullptr)
        CreateSkin(m_pVokDesc->GetCompositeTextureBaseName());
    // This route rebuilds the shown parts themselves, so there is no second set to swap in
    // afterwards. The other route leaves the shown person untouched until UseChangingModels is
    // called.
    if (bDeallocateCurrentModelsBeforeChange) {
        SetAllModels();
        VerifyRequiredModels();
        ApplyAllLatticeMorphs();
        ApplyAllMorphTargets(bRemoveMorphResources);
        UpdateReweld(bRemoveMorphResources);
        CompositeAllSkin(m_vokTexturePart);
        return;
    }
    // False means that no part needs a new model. The changing quadrants exist even then, so a
    // change of skin or texture alone is still composited below.
    if (PrepareChangingModels()) {
        VokModelPart* const* const parts = m_ppChangingVokModelParts.get();
        VerifyRequiredModels(parts);
        ApplyAllLatticeMorphs(parts);
        ApplyAllMorphTargets(bRemoveMorphResources, parts);
        UpdateReweld(bRemoveMorphResources, parts);
    }
    CompositeAllSkin(m_pChangingTexturePart.get());
}

// The array has to be allocated and the slot empty, because the pointer is stored without deleting
// an earlier one. The array owns the part, and DeallocateChangingData deletes it.
VokModelPart* VokModelMorvo::CreateChangingPart(eBodyPart bodyPart)
{
    VokModelPart* const part = VokModelPart::CreateInstance(bodyPart);
    part->Init(this, false);
    if (m_pVokDesc != nullptr) part->SetVokDescription(*m_pVokDesc);
    part->SetModelFlag(VokModelPart::kFlagChangingSet, true);
    m_ppChangingVokModelParts[DovUtils::GetBodyPartIndex(bodyPart)] = part;
    return part;
}

// Builds the hidden set in four steps: parts that differ from the description, then all parts
// joined to them by welds, then fresh quadrants, and finally the models. Returns whether the set
// has any part.
bool VokModelMorvo::PrepareChangingModels()
{
    // An earlier set is dropped first; replacing the array alone would lose its raw part pointers.
    if (HasChangingData()) DeallocateChangingData();
    // make_unique fills the array with null, and the code below reads a null slot as a part that
    // does not change.
    m_ppChangingVokModelParts = std::make_unique<VokModelPart*[]>(kNumBodyParts);
    VokModelPart** const changing = m_ppChangingVokModelParts.get();
    bool any = false;
    for (int32_t i = 0; i < kNumBodyParts; ++i) {
        const VokModelPart* const shown = m_pVokModelPart[i];
        if (shown == nullptr) continue;
        // A part already modified joins even when its ID is unchanged, so the hidden set starts
        // from a model loaded anew instead of the altered one.
        if (shown->GetCurrentModelID() != shown->GetExpectedModelID() ||
            shown->GetModelFlag(VokModelPart::kFlagModified)) {
            CreateChangingPart(BodyPartAt(i));
            any = true;
        }
    }

    // A changed part's seams are welded again, so its neighbours change too.
    bool visited[kNumBodyParts] = {};
    // Repeats until a round adds nothing. If the sleeves (13) pull in the torso (4), the scan has
    // already passed index 4, so the torso's own neighbours are found in the next round. It ends
    // because each slot is filled and visited at most once.
    for (bool added = true; added;) {
        added = false;
        for (int32_t i = 0; i < kNumBodyParts; ++i) {
            if (changing[i] == nullptr || visited[i]) continue;
            uint32_t connections[kMaxWeldConnections];
            uint32_t count = 0;
            changing[i]->GetWeldableBodyPartConnections(connections, count, kMaxWeldConnections);
            for (uint32_t c = 0; c < count; ++c) {
                const auto other = eBodyPart(connections[c]);
                if (connections[c] == VokModelPart::kNoConnection || !IsPersonBodyPart(other)) continue;
                // A part already in the set is left alone; creating it again would overwrite the
                // pointer that owns it.
                if (changing[DovUtils::GetBodyPartIndex(other)] != nullptr) continue;
                CreateChangingPart(other);
                added = any = true;
            }
            visited[i] = true;
        }
    }

    m_pChangingTexturePart = std::make_unique<VokTexturePart[]>(kNumQuadrants);
    for (int32_t q = 0; q < kNumQuadrants; ++q) {
        VokTexturePart& quadrant = m_pChangingTexturePart[q];
        quadrant.Init(this, eVokPartsMapLocation(q), DovVokDescription::s_VokPartsMapNames[q]);
        // Base name and resolution are those of the shown quadrants, so the new textures can take
        // their place in the swap.
        quadrant.Create(m_vokTexturePart[q].GetBaseName(), m_vokTexturePart[q].IsHighRes());
    }

    for (int32_t i = 0; i < kNumBodyParts; ++i) {
        // The shown part supplies the model ID. This loop runs after the neighbours are gathered,
        // so it covers them as well as the parts that changed.
        if (changing[i] != nullptr && m_pVokModelPart[i] != nullptr)
            changing[i]->ChangeModel(m_pVokModelPart[i]->GetExpectedModelID(), false, false, false);
    }
    return any;
}

// Exchanges the two sets instead of moving one over: afterwards the changing set holds the models
// and textures that were shown, until DeallocateChangingData or the next PrepareChangingModels.
// Nothing happens unless both the parts and the quadrants were prepared.
void VokModelMorvo::UseChangingModels()
{
    if (m_ppChangingVokModelParts == nullptr || m_pChangingTexturePart == nullptr) return;
    bool replaced[kNumBodyParts] = {};
    for (int32_t i = 0; i < kNumBodyParts; ++i) {
        VokModelPart* const changing = m_ppChangingVokModelParts[i];
        VokModelPart* const shown = m_pVokModelPart[i];
        if (changing == nullptr || shown == nullptr) continue;
        // Model and flags are read before the first swap, which replaces them in the shown part.
        EIStaticModel* const shownModel = shown->GetModel();
        const BitFlags<unsigned int> shownFlags = shown->GetModelFlags();
        shown->SwapChangingData(changing->GetModel(), changing->GetModelFlags());
        changing->SwapChangingData(shownModel, shownFlags);
        replaced[i] = true;
    }
    // The flags travelled with the models, so the swapped-in parts still carry the mark of the
    // changing set; it is cleared on all shown parts.
    ForEachPart(m_pVokModelPart, [](VokModelPart& part) { part.SetModelFlag(VokModelPart::kFlagChangingSet, false); });
    for (int32_t q = 0; q < kNumQuadrants; ++q) {
        // The quadrant hands back the texture it had, which then goes to the changing quadrant, so
        // each texture keeps one holder.
        ERTexture* const shown = m_vokTexturePart[q].SwapChangingData(m_pChangingTexturePart[q].GetTexture());
        m_pChangingTexturePart[q].SwapChangingData(shown);
    }
    for (int32_t i = 0; i < kNumBodyParts; ++i) {
        // Parts that were not replaced had their skin applied from the old quadrant textures,
        // which now belong to the changing set, so they have to pick up the new ones.
        if (!replaced[i] && m_pVokModelPart[i] != nullptr) m_pVokModelPart[i]->ReapplySkin();
    }
}

// Parts are deleted one by one because the array holds raw pointers; deleting a null slot does
// nothing. It can be called with no set present.
void VokModelMorvo::DeallocateChangingData()
{
    if (m_ppChangingVokModelParts != nullptr) {
        for (int32_t i = 0; i < kNumBodyParts; ++i) delete m_ppChangingVokModelParts[i];
        m_ppChangingVokModelParts.reset();
    }
    m_pChangingTexturePart.reset();
}

// ------------------------------------------------------------- image sets

void VokModelMorvo::GetImageModels(eImageModelSetType type, eBodyPart* bodyParts, uint32_t nMaxBodyParts,
                                   uint32_t& nNumParts) const
{
    // Set before any exit, so a caller without a buffer, or with an unknown type, reads a count of
    // 0.
    nNumParts = 0;
    if (bodyParts == nullptr) return;
    // Collects by flag in body-part order and stops when the buffer is full, so a short buffer
    // gets the first matches.
    const auto byFlag = [&](int32_t flag) {
        for (int32_t i = 0; i < kNumBodyParts && nNumParts < nMaxBodyParts; ++i) {
            if (m_pVokModelPart[i] != nullptr && m_pVokModelPart[i]->GetModelFlag(flag))
                bodyParts[nNumParts++] = BodyPartAt(i);
        }
    };
    // Gives all parts or none: with room for 2, the facial feature's three parts give a count of
    // 0. Unlike byFlag it does not look at the slots, so a listed part may have no model.
    const auto list = [&](std::initializer_list<eBodyPart> parts) {
        if (parts.size() > nMaxBodyParts) return;
        for (const eBodyPart bodyPart : parts) bodyParts[nNumParts++] = bodyPart;
    };
    switch (type) {
        case kIMAGE_MODEL_SET_TYPE_PORTRAIT:
            return byFlag(VokModelPart::kFlagPortraitImageSet);
        case kIMAGE_MODEL_SET_TYPE_VOKHEAD:
            return byFlag(VokModelPart::kFlagHeadImageSet);
        // A head icon and a hair icon show the same two parts.
        case kIMAGE_MODEL_SET_TYPE_HEAD:
        case kIMAGE_MODEL_SET_TYPE_HAIR:
            return list({kVOK_HEAD_MORVO, kVOK_HAIR_MORVO});
        case kIMAGE_MODEL_SET_TYPE_FACIALFEATURE:
            return list({kVOK_HEAD_MORVO, kVOK_HAIR_MORVO, kVOK_FACIALFEATURE_MORVO});
        case kIMAGE_MODEL_SET_TYPE_GLASSES:
            return list({kVOK_HEAD_MORVO, kVOK_HAIR_MORVO, kVOK_GLASSES_MORVO});
        case kIMAGE_MODEL_SET_TYPE_TORSO:
            return list({kVOK_TORSO_MORVO, kVOK_SLEEVES_MORVO});
        default:
            break;
    }
    // Types 7 to 14 run in the same order as the body parts from the lower body on: the hat's type
    // 9 gives lower body + 2, which is the hat. Both enums have to keep that order.
    if (type >= kIMAGE_MODEL_SET_TYPE_LOWERBODY && type <= kIMAGE_MODEL_SET_TYPE_ADDON_LOWER_BODY && nMaxBodyParts >= 1)
        list({eBodyPart(kVOK_LOWERBODY_MORVO + (type - kIMAGE_MODEL_SET_TYPE_LOWERBODY))});
}

// ----------------------------------------------------------------- events

void VokModelMorvo::HandleEventChangeCharacter(const DovEventChangeCharacter& event, DovMediator* mediator)
{
    using Change = DovEventChangeCharacter;
    // Other kinds of change leave the models as they are.
    if (event.GetChangeType() != Change::SET && event.GetChangeType() != Change::WEAR_CLOTHING_INSTANCE) return;
    struct Updates {
        bool model, texture, morph;
    };
    const auto update = [this](std::initializer_list<eBodyPart> parts, Updates u) {
        for (const eBodyPart bodyPart : parts) {
            if (VokModelPart* const part = GetVokModelPart(bodyPart)) part->Update(u.model, u.texture, u.morph);
        }
        // New models arrive with open seams, so welding follows once all listed parts are updated.
        // A texture change moves no vertices and skips it.
        if (u.model) WeldChangedBodyParts();
    };
    constexpr Updates kAll{true, true, true};
    // A change of style keeps the texture in use, so only model and morph are renewed.
    constexpr Updates kStyle{true, false, true};
    constexpr Updates kTexture{false, true, false};
    switch (event.GetPart()) {
        case Change::INNER_LAYER_TORSO:
        case Change::INNER_LAYER_TORSO_TORSO_STYLE:
        case Change::INNER_LAYER_TORSO_DEGRADATION:
            // The sleeves mirror the torso, and the belt's model depends on the torso's style and
            // flags, so the three are updated together.
            return update({kVOK_TORSO_MORVO, kVOK_SLEEVES_MORVO, kVOK_BELT_MORVO}, kAll);
        case Change::INNER_LAYER_TORSO_TEXTURE:
            // The belt is left out here: its model does not depend on the torso's texture.
            return update({kVOK_TORSO_MORVO, kVOK_SLEEVES_MORVO}, kTexture);
        case Change::LOWERBODY:
        case Change::LOWERBODY_LEG_STYLE:
        case Change::LOWERBODY_DEGRADATION:
            return update({kVOK_LOWERBODY_MORVO}, kAll);
        case Change::LOWERBODY_TEXTURE:
            return update({kVOK_LOWERBODY_MORVO}, kTexture);
        case Change::SHOES:
        case Change::SHOES_DEGRADATION:
            return update({kVOK_SHOES_MORVO}, kAll);
        case Change::SHOES_TEXTURE:
            return update({kVOK_SHOES_MORVO}, kTexture);
        case Change::HAIR:
        case Change::HAIR_MODEL_CODE:
        case Change::HAIR_DEGRADATION:
            return update({kVOK_HAIR_MORVO}, kAll);
        case Change::HAIR_STYLE:
            return update({kVOK_HAIR_MORVO}, kStyle);
        case Change::HAIR_TEXTURE:
            return update({kVOK_HAIR_MORVO}, kTexture);
        case Change::HEAD:
            return update({kVOK_HEAD_MORVO}, kAll);
        case Change::FACIAL_FEATURE:
        case Change::FACIAL_FEATURE_STYLE:
        case Change::FACIAL_FEATURE_DEGRADATION:
            return update({kVOK_FACIALFEATURE_MORVO}, kAll);
        case Change::FACIAL_FEATURE_TEXTURE:
            return update({kVOK_FACIALFEATURE_MORVO}, kTexture);
        case Change::TATTOO_ARM:
        case Change::TATTOO_TORSO:
        case Change::TATTOO_LOWER_BODY:
        case Change::TATTOO_FACE:
        case Change::SKIN_COLOR:
            // Tattoos and skin colour exist only in the skin map, so the quadrants are composited
            // again and no model is loaded.
            return CompositeAllSkin();
        case Change::HAT:
            // Putting a hat on or off switches the hair between its normal and under-hat models,
            // so the hair is updated along with the hat.
            return update({kVOK_HAT_MORVO, kVOK_HAIR_MORVO}, kAll);
        case Change::HAT_STYLE:
            return update({kVOK_HAT_MORVO}, kStyle);
        case Change::HAT_TEXTURE:
            return update({kVOK_HAT_MORVO}, kTexture);
        case Change::GLASSES:
            return update({kVOK_GLASSES_MORVO}, kAll);
        case Change::GLASSES_TEXTURE:
            return update({kVOK_GLASSES_MORVO}, kTexture);
        case Change::ARM_ACCESSORY:
            return update({kVOK_ARM_ACCESSORY_MORVO}, kAll);
        case Change::ARM_ACCESSORY_STYLE:
            return update({kVOK_ARM_ACCESSORY_MORVO}, kStyle);
        case Change::ARM_ACCESSORY_TEXTURE:
            return update({kVOK_ARM_ACCESSORY_MORVO}, kTexture);
        case Change::NECKLACE_EARRING:
            return update({kVOK_NECKLACE_EARRING_MORVO}, kAll);
        case Change::NECKLACE_EARRING_TEXTURE:
            return update({kVOK_NECKLACE_EARRING_MORVO}, kTexture);
        case Change::BELT:
            return update({kVOK_BELT_MORVO}, kAll);
        case Change::BELT_TEXTURE:
            return update({kVOK_BELT_MORVO}, kTexture);
        // The description works out its lattice values first, then one event per region carries
        // them on; the lattices themselves are applied in HandleEventMorphCharacter. Without a
        // mediator the values are stored but no event is posted.
        case Change::BODY_TYPE: {
            if (m_pVokDesc == nullptr) return;
            m_pVokDesc->SetBodyTypeMorphValues();
            if (mediator == nullptr) return;
            using Morph = DovEventMorphCharacter;
            mediator->PostEvent(Morph(Morph::VOK_TORSO, m_pVokDesc->GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_TORSO)));
            mediator->PostEvent(Morph(Morph::VOK_ARMS, m_pVokDesc->GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_ARMS)));
            mediator->PostEvent(Morph(Morph::VOK_LEGS, m_pVokDesc->GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_LEGS)));
            return;
        }
        default:
            return;
    }
}

// The region decides the method: torso to legs bends the models with a lattice, and eyes to chin
// goes to the morph targets of the parts that have them. A region in neither range is ignored.
// Both tests rely on the order of the region enum.
void VokModelMorvo::HandleEventMorphCharacter(const DovEventMorphCharacter& event)
{
    using Morph = DovEventMorphCharacter;
    const Morph::eMorphRegion region = event.GetMorphRegion();
    if (region >= Morph::VOK_TORSO && region <= Morph::VOK_LEGS) {
        if (m_pVokDesc == nullptr) return;
        EIStaticModel* models[kNumBodyParts] = {};
        // The lattice gets every part's model, not a single one, so it can treat the body as a
        // whole.
        CollectModels(m_pVokModelPart, models);
        MorphUtilities(models, m_pVokDesc->GetSpecies()).ApplyLattice(region, event.GetMorphValue());
    } else if (region >= Morph::VOK_EYES && region <= Morph::VOK_CHIN) {
        ForEachPart(m_pVokModelPart, [&event](VokModelPart& part) {
            if (part.GetModelFlag(VokModelPart::kFlagMorphTargets)) part.HandleMorphTargetEvent(event);
        });
    }
}

// ---------------------------------------------------------- morph regions

eMorphTargetRegion VokModelMorvo::GetMorphRegionStart(eBodyPart bodyPart)
{
    // Compared as a plain integer because the cases mix several body-part numberings.
    switch (int32_t(bodyPart)) {
        case kVOK_HEAD_MORVO:
            return kMORPH_TARGET_REGION_VOK_EYES;
        // The head of the older body-part layout.
        case 1:
            return kMORPH_TARGET_REGION_VOK_EYES;
        case kPET_HEAD:
            return eMorphTargetRegion(4);
        case kPET_EYES_REGION_BEARD:
            return eMorphTargetRegion(7);
        case kPET_SNOUT_REGION_BEARD:
            return eMorphTargetRegion(8);
        default:
            return kMORPH_TARGET_REGION_INVALID_REGION;
    }
}

// Finds the part's model resource and turns a region into one counted from the part's first
// region: for the head, the eyes region becomes 0 and the next one 1. The two outputs mean
// something only when the result is true; an early false leaves them unwritten, so callers set
// them beforehand.
bool VokModelMorvo::BrowseTarget(eBodyPart bodyPart, eMorphTargetRegion morphRegion, ERModel*& model,
                                 int32_t& local) const
{
    const eMorphTargetRegion start = GetMorphRegionStart(bodyPart);
    if (start == kMORPH_TARGET_REGION_INVALID_REGION || morphRegion == kMORPH_TARGET_REGION_INVALID_REGION)
        return false;
    const VokModelPart* const part = GetVokModelPart(bodyPart);
    model = part != nullptr ? ResourceOf(*part) : nullptr;
    local = int32_t(morphRegion) - int32_t(start);
    return model != nullptr;
}

void VokModelMorvo::UnregisterUserSelectedMorphTargetsInRegion(eBodyPart bodyPart, eMorphTargetRegion morphRegion)
{
    ERModel* model = nullptr;
    int32_t local = 0;
    // The model counts regions from its own first one, so it is given the local number and not the
    // enum value.
    if (BrowseTarget(bodyPart, morphRegion, model, local)) model->UnregisterUserSelectedMorphTargetInRegion(local);
}

void VokModelMorvo::PromoteCurrentBrowseMorphTargets(eBodyPart bodyPart, eMorphTargetRegion morphRegion)
{
    ERModel* model = nullptr;
    int32_t local = 0;
    if (BrowseTarget(bodyPart, morphRegion, model, local)) model->PromoteCurrentBrowseMorphTarget(local);
}

void VokModelMorvo::CopyWeightsFromUserSelectedToCurrentBrowse(eBodyPart bodyPart, eMorphTargetRegion morphRegion)
{
    ERModel* model = nullptr;
    int32_t local = 0;
    if (BrowseTarget(bodyPart, morphRegion, model, local)) model->CopyWeightsFromUserSelectedToCurrentBrowse(local);
}

void VokModelMorvo::UnregisterCurrentBrowseMorphTargets(eBodyPart bodyPart)
{
    ERModel* model = nullptr;
    int32_t local = 0;
    // Passing the part's own first region makes this a plain check that the part has regions and a
    // model; the local number is always 0 and is not used, as the call covers the whole model.
    if (BrowseTarget(bodyPart, GetMorphRegionStart(bodyPart), model, local))
        model->UnregisterCurrentBrowseMorphTargets();
}

void VokModelMorvo::LoadCurrentBrowseMorphTargets(eBodyPart bodyPart, eMorphTargetRegion morphRegion)
{
    // Goes to the part and not to its model resource, and passes the region as the enum value
    // without making it local.
    if (VokModelPart* const part = GetVokModelPart(bodyPart)) part->LoadCurrentBrowseMorphTargets(morphRegion);
}

void VokModelMorvo::SetupPreMorphRegion(eMorphTargetRegion region)
{
    // Parts without morph targets are skipped. SetupPostMorphRegion uses the same test, so both
    // calls reach the same parts as long as no models or flags change in between.
    ForEachPart(m_pVokModelPart, [region](VokModelPart& part) {
        if (part.GetModelFlag(VokModelPart::kFlagMorphTargets)) part.SetupPreMorphRegion(region);
    });
}

void VokModelMorvo::SetupPostMorphRegion(eMorphTargetRegion region)
{
    ForEachPart(m_pVokModelPart, [region](VokModelPart& part) {
        if (part.GetModelFlag(VokModelPart::kFlagMorphTargets)) part.SetupPostMorphRegion(region);
    });
}
