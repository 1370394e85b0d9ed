// VokModelMorvo: the drawable 3-D model of one person, fifteen body-part
// models (one of each VokModelPart class, head 26 to the unused part 40) and
// four skin quadrant textures composited from the appearance record. A
// clothing change builds a second, changing set of the parts that change
// (and, through their seams, their neighbours) and of the quadrants while
// the shown set stays on screen; UseChangingModels swaps it in at once.
// The whole-model operations take a 15-entry part array so that the shown
// and the changing set share one piece of code; null entries are skipped.
// Built and changed on the loader's fiber while the application's draws the
// shown set (fibers take turns only at system calls, so nothing locks);
// swapped and freed on the application's.
#pragma once

#include "target/game/dov/DovUtils.h"
#include "target/game/dov/MorphUtilities.h"
#include "target/game/dov/VokImageMaker.h"
#include "target/game/dov/VokModelPart.h"
#include "target/game/dov/VokTexturePart.h"

#include <cstdint>
#include <memory>

class DovEventChangeCharacter;
class DovEventMorphCharacter;
class DovMediator;
class DovVokDescription;
class EIStaticModel;
class ERModel;
class ERTexture;

class VokModelMorvo {
public:
    static constexpr int32_t kNumBodyParts = Character::kVOK_NUM_BODY_PARTS_MORVO;
    static constexpr int32_t kNumRenderableBodyParts = kNumBodyParts - 1;
    static constexpr int32_t kNumQuadrants = 4;
    // How many seam neighbours a part is asked for.
    static constexpr uint32_t kMaxWeldConnections = 3;
    // The drawing order of the renderable parts.
    static const eBodyPart s_vokBodyPartRenderOrder[kNumRenderableBodyParts];

    // The gender index of the part tables: 1 for a man, 0 for every other
    // species.
    static int32_t ConvertSpeciesToGenderIndex(eSpecies species) { return species == Character::kVokMale ? 1 : 0; }

    VokModelMorvo();
    virtual ~VokModelMorvo();
    VokModelMorvo(const VokModelMorvo&) = delete;
    VokModelMorvo& operator=(const VokModelMorvo&) = delete;

    virtual void Init(DovVokDescription* description, bool bHighRes);
    virtual void Reset();
    // Null is ignored; otherwise handed to every part.
    virtual void SetVokDescription(DovVokDescription* description);
    DovVokDescription* GetVokDescription() const { return m_pVokDesc; }
    // The description, or a default one the model keeps when none was set.
    DovVokDescription& GetVokDescriptionRef();

    // With bDeallocateCurrentModelsBeforeChange the shown set is rebuilt in
    // place; otherwise the changing set is built and composited, to be
    // swapped in later by UseChangingModels.
    virtual void ChangeClothing(bool bDeallocateCurrentModelsBeforeChange, bool bRemoveMorphResources);
    // Whether any part changes.
    bool PrepareChangingModels();
    // Nothing unless both the changing parts and quadrants exist.
    void UseChangingModels();
    void DeallocateChangingData();
    bool HasChangingData() const { return m_ppChangingVokModelParts != nullptr || m_pChangingTexturePart != nullptr; }

    virtual bool IsHighResolution() const { return m_bHighRes; }
    virtual void SetHighResolution(bool bHighRes) { m_bHighRes = bHighRes; }

    // Body parts run from start to end, both included.
    virtual eBodyPart GetBodyPartStart() const { return Character::kVOK_HEAD_MORVO; }
    virtual eBodyPart GetBodyPartEnd() const { return Character::kVOK_UNUSED_BODY_PART_MORVO; }
    virtual uint32_t GetNumBodyParts() const { return kNumBodyParts; }
    virtual uint32_t GetNumRenderableBodyParts() const { return kNumRenderableBodyParts; }
    // kINVALID_BODY_PART past the renderable parts.
    virtual eBodyPart GetBodyPartInRenderOrder(uint32_t i) const;
    virtual eBodyPart GetAlwaysPresentBodyPart() const { return Character::kVOK_LOWERBODY_MORVO; }

    // The shown set by body part; null outside 26..40.
    VokModelPart* GetVokModelPart(eBodyPart bodyPart) const;
    void SetVokModelPart(eBodyPart bodyPart, VokModelPart* part);
    // The part's model instance, or null.
    virtual EIStaticModel* GetModelPart(eBodyPart bodyPart) const;
    virtual BitFlags<unsigned int> GetModelFlags(eBodyPart bodyPart) const;
    virtual bool GetModelFlag(eBodyPart bodyPart, int32_t flag) const;
    virtual void SetModelFlag(eBodyPart bodyPart, int32_t flag, bool value);
    // The changing set by body part: null without one or where the part does not change.
    VokModelPart* GetChangingVokModelPart(eBodyPart bodyPart) const;
    EIStaticModel* GetChangingModelPart(eBodyPart bodyPart) const;

    // The shown quadrant's texture; null outside 0..3.
    ERTexture* GetQuadrantTexture(eVokPartsMapLocation location) const;
    // Null without a changing skin.
    ERTexture* GetChangingQuadrantTexture(eVokPartsMapLocation location) const;
    VokTexturePart* GetTexturePart(eVokPartsMapLocation location);

    virtual bool BodyPartCanBeMorphedByMorphTargets(eBodyPart bodyPart) const;
    virtual bool BodyPartContainsMorphTargets(eBodyPart bodyPart) const;

    // The whole-model operations: without a part array they work on the shown set.
    virtual void SetAllModels() { SetAllModels(m_pVokModelPart); }
    void SetAllModels(VokModelPart* const* parts);
    virtual void DeallocateAllModels() { DeallocateAllModels(m_pVokModelPart); }
    void DeallocateAllModels(VokModelPart* const* parts);
    // Whether a shown part's model differs from the one it should have; the
    // list, when given, takes -1 or the expected id at each index.
    virtual bool GetChangedModels(int32_t* modelIDList) const;
    virtual bool VerifyRequiredModels() const { return VerifyRequiredModels(m_pVokModelPart); }
    bool VerifyRequiredModels(VokModelPart* const* parts) const;
    virtual void ApplySkinToModels();
    virtual void ApplyAllLatticeMorphs() { ApplyAllLatticeMorphs(m_pVokModelPart); }
    void ApplyAllLatticeMorphs(VokModelPart* const* parts);
    virtual void ApplyAllMorphTargets(bool bRemoveMorphResources)
    {
        ApplyAllMorphTargets(bRemoveMorphResources, m_pVokModelPart);
    }
    void ApplyAllMorphTargets(bool bRemoveMorphResources, VokModelPart* const* parts);
    virtual void UpdateReweld(bool bRemoveMorphResources) { UpdateReweld(bRemoveMorphResources, m_pVokModelPart); }
    void UpdateReweld(bool bRemoveMorphResources, VokModelPart* const* parts);
    void WeldChangedBodyParts() { WeldChangedBodyParts(m_pVokModelPart); }
    void WeldChangedBodyParts(VokModelPart* const* parts);
    virtual void DeallocateMorphResources() { DeallocateMorphResources(m_pVokModelPart); }
    void DeallocateMorphResources(VokModelPart* const* parts);
    // False while a part's model still holds lattice or weld data.
    bool AllMorphDataDeallocated() const;

    // Creates the four quadrant textures under the base name.
    virtual void CreateSkin(const char* szBaseName);
    // Composites four quadrants (the shown ones without an argument); null
    // quadrants or no description do nothing.
    virtual void CompositeAllSkin() { CompositeAllSkin(m_vokTexturePart); }
    void CompositeAllSkin(VokTexturePart* quadrants);
    // Composites shown quadrant 0..3; larger values do nothing.
    virtual void CompositeSkinPart(uint8_t quadrant);

    // The body parts an image of the kind shows, into bodyParts; nNumParts
    // is 0 when the kind is unknown or the list too short.
    void GetImageModels(eImageModelSetType type, eBodyPart* bodyParts, uint32_t nMaxBodyParts,
                        uint32_t& nNumParts) const;

    virtual void HandleEventChangeCharacter(const DovEventChangeCharacter& event, DovMediator* mediator);
    virtual void HandleEventMorphCharacter(const DovEventMorphCharacter& event);

    // The first morph-target region a body part's model holds, or the
    // invalid region. The browse operations take a global region, act on
    // the part's model with the local one, and do nothing without a model
    // or a region.
    static eMorphTargetRegion GetMorphRegionStart(eBodyPart bodyPart);
    void UnregisterUserSelectedMorphTargetsInRegion(eBodyPart bodyPart, eMorphTargetRegion morphRegion);
    void PromoteCurrentBrowseMorphTargets(eBodyPart bodyPart, eMorphTargetRegion morphRegion);
    void CopyWeightsFromUserSelectedToCurrentBrowse(eBodyPart bodyPart, eMorphTargetRegion morphRegion);
    void UnregisterCurrentBrowseMorphTargets(eBodyPart bodyPart);
    virtual void LoadCurrentBrowseMorphTargets(eBodyPart bodyPart, eMorphTargetRegion morphRegion);
    virtual void SetupPreMorphRegion(eMorphTargetRegion region);
    virtual void SetupPostMorphRegion(eMorphTargetRegion region);

private:
    // A fresh part of the changing set.
    VokModelPart* CreateChangingPart(eBodyPart bodyPart);
    // The part's model resource and the region local to it, or false.
    bool BrowseTarget(eBodyPart bodyPart, eMorphTargetRegion morphRegion, ERModel*& model, int32_t& local) const;
    // The 15 model instances of the parts in index order.
    static void CollectModels(VokModelPart* const* parts, EIStaticModel** models);

    DovVokDescription* m_pVokDesc = nullptr;
    std::unique_ptr<DovVokDescription> m_pDefaultDesc;
    VokModelPart* m_pVokModelPart[kNumBodyParts] = {};
    VokTexturePart m_vokTexturePart[kNumQuadrants];
    VokModelPartHead m_vokModelPartHead;
    VokModelPartFacialFeature m_vokModelPartFacialFeature;
    VokModelPartHair m_vokModelPartHair;
    VokModelPartGlasses m_vokModelPartGlasses;
    VokModelPartTorso m_vokModelPartTorso;
    VokModelPartLowerBody m_vokModelPartLowerBody;
    VokModelPartShoes m_vokModelPartShoes;
    VokModelPartHat m_vokModelPartHat;
    VokModelPartNecklaceEarring m_vokModelPartNecklaceEarring;
    VokModelPartArmAccessory m_vokModelPartArmAccessory;
    VokModelPartBelt m_vokModelPartBelt;
    VokModelPartAddonUpperBody m_vokModelPartAddonUpperBody;
    VokModelPartAddonLowerBody m_vokModelPartAddonLowerBody;
    VokModelPartSleeves m_vokModelPartSleeves;
    VokModelPartUnused m_vokModelPartUnused;
    // By body-part index; an entry is null where the part does not change.
    std::unique_ptr<VokModelPart*[]> m_ppChangingVokModelParts;
    std::unique_ptr<VokTexturePart[]> m_pChangingTexturePart;
    bool m_bHighRes = true;
};
