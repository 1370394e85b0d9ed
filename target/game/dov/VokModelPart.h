// VokModelPart: one body part of a person's model (VokModelMorvo). It owns
// the part's model instance: loads the model the appearance record names,
// maps its texture coordinates into its rectangle of the skin quadrant,
// welds its seams to its neighbours, bends it by the body lattices (and, for
// the head, by the face's morph targets), and frees its morph data once the
// person is final. Fifteen classes, one per body part, differ in their
// start flags, neighbours, shaders and required model. A part of the
// changing set (flag 11) finds its neighbours and quadrants there.
#pragma once

#include "common/base/core/BitFlags.h"
#include "common/base/core/EVec.h"
#include "common/base/core/TRect.h"
#include "target/game/dov/DovEvents.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/dov/MorphUtilities.h"
#include "target/game/dov/VokBodyPart.h"

#include <cstdint>
#include <initializer_list>

class DovVokDescription;
class EIStaticModel;
class ERModel;
class ERTexture;
class VokModelMorvo;

class VokModelPart {
public:
    // Bits of the model flags.
    static constexpr int32_t kFlagModified = 1;
    static constexpr int32_t kFlagMorphDataFreed = 2;
    static constexpr int32_t kFlagSkinApplied = 3;
    static constexpr int32_t kFlagModelReplaced = 4;
    static constexpr int32_t kFlagHeadImageSet = 6;
    static constexpr int32_t kFlagPortraitImageSet = 7;
    static constexpr int32_t kFlagMorphTargets = 8;
    static constexpr int32_t kFlagLatticeMorphs = 9;
    static constexpr int32_t kFlagInitialised = 10;
    static constexpr int32_t kFlagChangingSet = 11;
    // A connection slot that names no part.
    static constexpr uint32_t kNoConnection = Character::kINVALID_BODY_PART;
    static constexpr float kWeldDistance = 0.0001f;

    virtual ~VokModelPart();
    VokModelPart(const VokModelPart&) = delete;
    VokModelPart& operator=(const VokModelPart&) = delete;

    // A null model is ignored; bRegister makes this the model's shown part.
    virtual void Init(VokModelMorvo* model, bool bRegister);
    virtual void Reset();
    virtual eBodyPart GetType() const = 0;
    virtual uint32_t GetAltShaderID() const { return 0; }
    virtual eBodyPart GetAltBodyPart() const { return GetType(); }
    // Whether the part has the model it must have (any, for an optional part).
    virtual bool VerifyRequiredModels() const { return true; }
    virtual bool Update(bool bChangeModel, bool bUpdateTexture, bool bMorphAfterModelChange);
    // Whether the model changed.
    virtual bool ChangeModel(uint32_t nModelID, bool bUpdateTexture, bool bApplyMorph, bool);
    virtual void DeallocateModel();
    virtual void RebuildModified();
    // Fills all capacity entries with kNoConnection; the part's neighbours
    // only when capacity holds them all.
    virtual void GetWeldableBodyPartConnections(uint32_t* list, uint32_t& count, uint32_t capacity) const;
    virtual void WeldSharedVertices(eBodyPart other, bool bRebuild);
    virtual void ApplySkin();
    virtual void ReapplySkin();
    virtual void TransformModelUV();
    virtual void GetModelUVTransformParameters(EVec2& scale, EVec2& translate, uint32_t& altShaderID, EVec2& altScale,
                                               EVec2& altTranslate) const;
    virtual void ApplyLatticeMorphing();
    // The face's morph targets; the head alone has them.
    virtual bool ClothingSetHasMorphTargets() const { return false; }
    virtual int32_t GetNumMorphTargetRegions() const { return 0; }
    virtual int32_t GetMaxNumMorphTargetsInAnyRegion() const { return 0; }
    virtual int32_t GetNumMorphTargetsInRegion(eMorphTargetRegion) const { return 0; }
    virtual void GetMorphTargetResID(eMorphTargetRegion, uint32_t*, uint32_t) const {}
    virtual void LoadCurrentBrowseMorphTargets(eMorphTargetRegion) {}
    virtual void ApplyMorphTargets(bool) {}
    virtual void ApplyMorphTargetsToRegion(eMorphTargetRegion, float, bool) {}
    virtual void HandleMorphTargetEvent(const DovEventMorphCharacter&) {}
    virtual void SetupPreMorphRegion(eMorphTargetRegion) {}
    virtual void SetupPostMorphRegion(eMorphTargetRegion) {}
    virtual void DeallocateMorphResources();
    // In the changing set for a changing part, else in the shown set; null
    // without an owning model.
    virtual EIStaticModel* GetModelPart(eBodyPart bodyPart) const;
    virtual VokModelPart* GetVokModelPart(eBodyPart bodyPart) const;
    virtual ERTexture* GetQuadrantTexture(eVokPartsMapLocation location) const;
    virtual void SwapChangingData(EIStaticModel* model, BitFlags<unsigned int> flags);

    BitFlags<unsigned int> GetModelFlags() const { return m_nModelFlags; }
    bool GetModelFlag(int32_t flag) const { return m_nModelFlags.testFlag(flag); }
    void SetModelFlag(int32_t flag, bool value) { m_nModelFlags.setFlag(flag, value); }
    EIStaticModel* GetModel() const { return m_pModel; }
    VokModelMorvo* GetVokModel() const { return m_pVokModel; }
    void SetVokModel(VokModelMorvo* model) { m_pVokModel = model; }
    void SetVokDescription(DovVokDescription& description);
    uint32_t GetCurrentModelID() const;
    uint32_t GetExpectedModelID() const;
    eVokPartsMapLocation GetLayoutMapNumber() const;
    TRect<uint16_t> GetLayoutMapRect() const;

    // A part of that body part's class; any other value gives the unused part.
    static VokModelPart* CreateInstance(eBodyPart bodyPart);

protected:
    explicit VokModelPart(unsigned int startFlags) : m_nModelFlags(startFlags) {}
    // The instance's model resource, or null.
    ERModel* GetModelResource() const;
    bool IsFinal() const { return GetModelFlag(kFlagMorphDataFreed); }
    // The description of the owning model, or null.
    DovVokDescription* GetDescription() const;
    // The fifteen parts' instances by body-part index, through GetModelPart.
    void CollectModels(EIStaticModel** models, const eBodyPart* parts, int32_t count) const;

    VokModelMorvo* m_pVokModel = nullptr;
    BitFlags<unsigned int> m_nModelFlags;
    EIStaticModel* m_pModel = nullptr;
    VokBodyPart* m_pBodyPart = nullptr;
};

// The start flags of a class: bits of the model flags.
constexpr unsigned int VokModelPartFlags(std::initializer_list<int32_t> bits)
{
    unsigned int flags = 0;
    for (const int32_t bit : bits) flags |= 1u << bit;
    return flags;
}

class VokModelPartHead : public VokModelPart {
public:
    static constexpr int32_t kNumMorphTargetRegions = 4;
    static constexpr int32_t kNumMorphTargetsPerRegion = 3;
    VokModelPartHead() : VokModelPart(VokModelPartFlags({6, 7, 8, 9})) {}
    eBodyPart GetType() const override { return Character::kVOK_HEAD_MORVO; }
    bool VerifyRequiredModels() const override { return m_pModel != nullptr; }
    bool ClothingSetHasMorphTargets() const override;
    int32_t GetNumMorphTargetRegions() const override { return kNumMorphTargetRegions; }
    int32_t GetMaxNumMorphTargetsInAnyRegion() const override { return kNumMorphTargetsPerRegion; }
    int32_t GetNumMorphTargetsInRegion(eMorphTargetRegion) const override { return kNumMorphTargetsPerRegion; }
    void GetMorphTargetResID(eMorphTargetRegion morphRegion, uint32_t* pMorphTargetResID, uint32_t size) const override;
    void LoadCurrentBrowseMorphTargets(eMorphTargetRegion morphRegion) override;
    void ApplyMorphTargets(bool bUnregisterMorphTargets) override;
    void ApplyMorphTargetsToRegion(eMorphTargetRegion morphRegion, float fMorphValue,
                                   bool bUnregisterMorphTargets) override;
    void HandleMorphTargetEvent(const DovEventMorphCharacter& event) override;
    void SetupPreMorphRegion(eMorphTargetRegion region) override;
    void SetupPostMorphRegion(eMorphTargetRegion region) override;

private:
    // The targets a value weights; an index of -1 names none.
    struct FacialWeights {
        int32_t primary = -1;
        float primaryWeight = 0.0f;
        int32_t secondary = -1;
        float secondaryWeight = 0.0f;
    };
    FacialWeights GetFacialWeights(const DovVokDescription& description, float value) const;
    static void SetBrowseWeights(ERModel& model, const DovVokDescription& description, const FacialWeights& weights);
};

// Facial feature and hat: the alternative shader by the description's flag 0.
class VokModelPartFacialFeature : public VokModelPart {
public:
    VokModelPartFacialFeature() : VokModelPart(VokModelPartFlags({6, 7, 9})) {}
    eBodyPart GetType() const override { return Character::kVOK_FACIALFEATURE_MORVO; }
    uint32_t GetAltShaderID() const override;
};

class VokModelPartHair : public VokModelPart {
public:
    VokModelPartHair() : VokModelPart(VokModelPartFlags({6, 7, 9})) {}
    eBodyPart GetType() const override { return Character::kVOK_HAIR_MORVO; }
    eBodyPart GetAltBodyPart() const override { return Character::kVOK_HEAD_MORVO; }
    uint32_t GetAltShaderID() const override;
    bool VerifyRequiredModels() const override { return m_pModel != nullptr; }
};

class VokModelPartGlasses : public VokModelPart {
public:
    VokModelPartGlasses() : VokModelPart(VokModelPartFlags({7, 9})) {}
    eBodyPart GetType() const override { return Character::kVOK_GLASSES_MORVO; }
};

class VokModelPartTorso : public VokModelPart {
public:
    VokModelPartTorso() : VokModelPart(VokModelPartFlags({6, 7, 9})) {}
    eBodyPart GetType() const override { return Character::kVOK_TORSO_MORVO; }
    bool VerifyRequiredModels() const override { return m_pModel != nullptr; }
};

class VokModelPartLowerBody : public VokModelPart {
public:
    VokModelPartLowerBody() : VokModelPart(VokModelPartFlags({9})) {}
    eBodyPart GetType() const override { return Character::kVOK_LOWERBODY_MORVO; }
    bool VerifyRequiredModels() const override { return m_pModel != nullptr; }
};

class VokModelPartShoes : public VokModelPart {
public:
    VokModelPartShoes() : VokModelPart(0) {}
    eBodyPart GetType() const override { return Character::kVOK_SHOES_MORVO; }
    bool VerifyRequiredModels() const override { return m_pModel != nullptr; }
};

class VokModelPartHat : public VokModelPart {
public:
    VokModelPartHat() : VokModelPart(VokModelPartFlags({6, 7, 9})) {}
    eBodyPart GetType() const override { return Character::kVOK_HAT_MORVO; }
    eBodyPart GetAltBodyPart() const override { return Character::kVOK_HAIR_MORVO; }
    uint32_t GetAltShaderID() const override;
};

class VokModelPartNecklaceEarring : public VokModelPart {
public:
    VokModelPartNecklaceEarring() : VokModelPart(VokModelPartFlags({6, 7, 9})) {}
    eBodyPart GetType() const override { return Character::kVOK_NECKLACE_EARRING_MORVO; }
};

class VokModelPartArmAccessory : public VokModelPart {
public:
    VokModelPartArmAccessory() : VokModelPart(VokModelPartFlags({9})) {}
    eBodyPart GetType() const override { return Character::kVOK_ARM_ACCESSORY_MORVO; }
};

class VokModelPartBelt : public VokModelPart {
public:
    VokModelPartBelt() : VokModelPart(VokModelPartFlags({9})) {}
    eBodyPart GetType() const override { return Character::kVOK_BELT_MORVO; }
};

class VokModelPartAddonUpperBody : public VokModelPart {
public:
    VokModelPartAddonUpperBody() : VokModelPart(VokModelPartFlags({6, 7})) {}
    eBodyPart GetType() const override { return Character::kVOK_ADDON_UPPER_BODY_MORVO; }
};

class VokModelPartAddonLowerBody : public VokModelPart {
public:
    VokModelPartAddonLowerBody() : VokModelPart(0) {}
    eBodyPart GetType() const override { return Character::kVOK_ADDON_LOWER_BODY_MORVO; }
};

// Sleeves must have a model unless their clothing set has none (flag 0x40),
// and then must have none.
class VokModelPartSleeves : public VokModelPart {
public:
    VokModelPartSleeves() : VokModelPart(VokModelPartFlags({7, 9})) {}
    eBodyPart GetType() const override { return Character::kVOK_SLEEVES_MORVO; }
    bool VerifyRequiredModels() const override;
};

class VokModelPartUnused : public VokModelPart {
public:
    VokModelPartUnused() : VokModelPart(0) {}
    eBodyPart GetType() const override { return Character::kVOK_UNUSED_BODY_PART_MORVO; }
};
