// VokModelMorvo: a person's 3-D model assembled from its appearance, one
// static model per body part. Until character creation lands this is its
// least stand-in: Init gives body part 0 the demo body of the description's
// sex ("vok_demo_male" or "vok_demo_female") and owns it; the other parts
// are whatever a test lends it (not owned). The clothing, skin and morph
// operations only count their calls, so their callers' order can be seen.
// What the body-part models (VokModelPart) ask of their person is real: the
// registry of shown parts, the four skin quadrants, compositing one, and the
// morph-target browse operations by region.
// Built and changed on the loader thread; drawn on the application thread.
#pragma once

#include "target/game/dov/DovUtils.h"
#include "target/game/dov/MorphUtilities.h"
#include "target/game/dov/VokImageMaker.h"
#include "target/game/dov/VokTexturePart.h"

#include <cstdint>

class DovVokDescription;
class EIStaticModel;
class ERModel;
class ERTexture;
class VokModelPart;

class VokModelMorvo {
public:
    static constexpr const char* kMaleBodyName = "vok_demo_male";
    static constexpr const char* kFemaleBodyName = "vok_demo_female";
    static constexpr int32_t kNumBodyParts = Character::kVOK_UNUSED_BODY_PART_MORVO + 1;

    static constexpr int32_t kNumQuadrants = 4;

    // The gender index of the part tables: 1 for a man, 0 for every other
    // species.
    static int32_t ConvertSpeciesToGenderIndex(eSpecies species) { return species == Character::kVokMale ? 1 : 0; }

    VokModelMorvo();
    virtual ~VokModelMorvo();
    VokModelMorvo(const VokModelMorvo&) = delete;
    VokModelMorvo& operator=(const VokModelMorvo&) = delete;

    // A null description builds no body.
    virtual void Init(DovVokDescription* description, bool forCreation);
    // Also hands a description to every registered part; null is ignored.
    void SetVokDescription(DovVokDescription* description);
    DovVokDescription* GetVokDescription() const { return m_pDescription; }

    void CreateSkin(const char*) { ++m_CreateSkinCalls; }
    void ChangeClothing(bool, bool) { ++m_ChangeClothingCalls; }
    void UseChangingModels() { ++m_UseChangingModelsCalls; }
    void DeallocateChangingData() { ++m_DeallocateChangingDataCalls; }
    void DeallocateMorphResources() { ++m_DeallocateMorphCalls; }

    // Body parts drawn: start .. end, end excluded.
    int32_t GetBodyPartStart() const { return 0; }
    int32_t GetBodyPartEnd() const { return 1; }
    // Null outside the body parts and for a part without a model.
    EIStaticModel* GetModelPart(int32_t part) const;
    // The head parts, which only morph targets change; the demo body has none.
    bool BodyPartCanBeMorphedByMorphTargets(int32_t) const { return false; }
    uint32_t GetNumRenderableBodyParts() const { return 1; }
    int32_t GetBodyPartInRenderOrder(uint32_t i) const { return i == 0 ? 0 : -1; }

    // The parts an image of the set shows, at most max, into out; how many.
    // The demo bodies are one model, so every set shows that part.
    int32_t GetImageModels(eImageModelSetType set, EIStaticModel** out, int32_t max) const;
    // The glasses drawn over a head; the demo people wear none.
    EIStaticModel* GetGlassesModel() const { return nullptr; }

    // The shown part of each body part (26..40), not owned; null elsewhere.
    VokModelPart* GetVokModelPart(eBodyPart bodyPart) const;
    void SetVokModelPart(eBodyPart bodyPart, VokModelPart* part);
    // The changing set is not built yet: there is none.
    VokModelPart* GetChangingVokModelPart(eBodyPart) const { return nullptr; }
    ERTexture* GetChangingQuadrantTexture(eVokPartsMapLocation) const { return nullptr; }
    // The shown quadrant's texture; null outside 0..3.
    ERTexture* GetQuadrantTexture(eVokPartsMapLocation location) const;
    VokTexturePart* GetTexturePart(eVokPartsMapLocation location);
    // Composites shown quadrant 0..3; larger values do nothing.
    void CompositeSkinPart(uint8_t quadrant);

    // The first morph-target region a body part's model holds, or the
    // invalid region. The browse operations take a global region, act on
    // the part's model with the local one, and do nothing without a model
    // or a region.
    static eMorphTargetRegion GetMorphRegionStart(eBodyPart bodyPart);
    void UnregisterUserSelectedMorphTargetsInRegion(eBodyPart bodyPart, eMorphTargetRegion morphRegion);
    void PromoteCurrentBrowseMorphTargets(eBodyPart bodyPart, eMorphTargetRegion morphRegion);
    void CopyWeightsFromUserSelectedToCurrentBrowse(eBodyPart bodyPart, eMorphTargetRegion morphRegion);
    void UnregisterCurrentBrowseMorphTargets(eBodyPart bodyPart);
    void LoadCurrentBrowseMorphTargets(eBodyPart bodyPart, eMorphTargetRegion morphRegion);

    // Lends part a model for a test; the model stays the test's.
    void SetModelPartForTest(int32_t part, EIStaticModel* model);

    int32_t m_CreateSkinCalls = 0;
    int32_t m_ChangeClothingCalls = 0;
    int32_t m_UseChangingModelsCalls = 0;
    int32_t m_DeallocateChangingDataCalls = 0;
    int32_t m_DeallocateMorphCalls = 0;

private:
    void FreeBody();
    // The part's model resource and the region local to it, or false.
    bool BrowseTarget(eBodyPart bodyPart, eMorphTargetRegion morphRegion, ERModel*& model,
                      int32_t& local) const;

    DovVokDescription* m_pDescription = nullptr;
    EIStaticModel* m_pBody = nullptr;
    EIStaticModel* m_parts[kNumBodyParts] = {};
    VokModelPart* m_pVokModelPart[Character::kVOK_NUM_BODY_PARTS_MORVO] = {};
    VokTexturePart m_vokTexturePart[kNumQuadrants];
};
