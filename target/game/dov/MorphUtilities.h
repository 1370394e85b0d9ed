// What turns a body or face slider into shape. MorphTargetParam (the face's
// morph targets) and LatticeParam (the body's lattices) read the sliders'
// ranges and neutral values from the type-information row of the appearance
// tables; they answer only for the two persons and give 0 otherwise.
// MorphUtilities, made over a caller's fifteen part models (by body-part
// index, not owned), picks the keyframes a slider value weights and sets
// those weights on the parts the slider drives. Application thread.
#pragma once

#include "target/game/dov/DovEvents.h"
#include "target/game/dov/DovTables.h"
#include "target/game/dov/DovUtils.h"

#include <cstdint>

class DovVokDescription;
class EIStaticModel;

enum eMorphTargetRegion : int32_t {
    kMORPH_TARGET_REGION_VOK_EYES = 0,
    kMORPH_TARGET_REGION_VOK_NOSE = 1,
    kMORPH_TARGET_REGION_VOK_MOUTH = 2,
    kMORPH_TARGET_REGION_VOK_CHIN = 3,
    kMORPH_TARGET_REGION_INVALID_REGION = 9,
};

enum eLatticeMorphRegion : int32_t {
    kLATTICE_MORPH_REGION_VOK_HEAD = 0,
    kLATTICE_MORPH_REGION_VOK_TORSO = 1,
    kLATTICE_MORPH_REGION_VOK_ARMS = 2,
    kLATTICE_MORPH_REGION_VOK_LEGS = 3,
    kLATTICE_MORPH_REGION_INVALID_REGION = 5,
};

enum eBodyType : int32_t {
    kBODYTYPE_NORMAL = 0,
    kBODYTYPE_SKINNY = 1,
    kBODYTYPE_ULTRA_SKINNY = 2,
};

// The type-information row as a singleton keeps it: found again while it
// holds none or once the image it came from was let go, so a look-up before
// the image loads fixes nothing.
class DovTypeInfoRowHolder {
public:
    Vok::BodyPartTypeInfoTableMorvo Get() const;

private:
    mutable Vok::BodyPartTypeInfoTableMorvo m_row;
    mutable uint32_t m_nGeneration = 0;
};

class MorphTargetParam {
public:
    // Made on first use and kept for the run.
    static MorphTargetParam* Instance();

    // The number of facial keyframe positions.
    int32_t GetNumTargetIndices(eSpecies species, eMorphTargetRegion region) const;
    float GetMorphValStart(eSpecies species, eMorphTargetRegion region) const;
    float GetMorphValEnd(eSpecies species, eMorphTargetRegion region) const;
    float GetMorphValNormal(eSpecies species, eMorphTargetRegion region) const;
    float GetMorphValRange(eSpecies species, eMorphTargetRegion region) const;
    // Clamped into the range.
    float ConvertScaleToMorphVal(float scale, eSpecies species, eMorphTargetRegion region) const;
    // Clamped into 0..1; 0 for an empty range.
    float ConvertMorphValToScale(float value, eSpecies species, eMorphTargetRegion region) const;
    static eMorphTargetRegion ConvertEventRegionToMorphTargetParamRegion(DovEventMorphCharacter::eMorphRegion region);

    // Forgets the instance; only while no console thread runs.
    static void ResetForTest();

private:
    MorphTargetParam() = default;
    // The row for a person, a null view for any other species.
    Vok::BodyPartTypeInfoTableMorvo TableFor(eSpecies species) const;

    DovTypeInfoRowHolder m_pBodyPartTypeInfoTable;
    static inline MorphTargetParam* s_pInstance = nullptr;
};

class LatticeParam {
public:
    // The lattice set a body part is driven through.
    enum eMorphLattice : int32_t {
        kMORPH_LATTICE_HEAD = 0,
        kMORPH_LATTICE_ARM_SECOND = 1,
        kMORPH_LATTICE_ARM_FIRST = 2,
        kMORPH_LATTICE_TORSO = 3,
        kMORPH_LATTICE_LEGS = 4,
    };

    static LatticeParam* Instance();

    float GetMorphValStart(eSpecies species, eLatticeMorphRegion region) const;
    float GetMorphValEnd(eSpecies species, eLatticeMorphRegion region) const;
    // The normal body type's value.
    float GetMorphValNormal(eSpecies species, eLatticeMorphRegion region) const;
    float GetMorphValForBodyType(eSpecies species, eLatticeMorphRegion region, eBodyType bodyType) const;
    float GetMorphValRange(eSpecies species, eLatticeMorphRegion region) const;
    float ConvertScaleToMorphVal(float scale, eSpecies species, eLatticeMorphRegion region) const;
    float ConvertMorphValToScale(float value, eSpecies species, eLatticeMorphRegion region) const;
    static eLatticeMorphRegion ConvertEventRegionToLatticeParamRegion(DovEventMorphCharacter::eMorphRegion region);

    static void ResetForTest();

private:
    LatticeParam() = default;
    // The region's entry for a person, a null view otherwise.
    Vok::LatticeMorphMorvo RegionFor(eSpecies species, eLatticeMorphRegion region) const;

    DovTypeInfoRowHolder m_pBodyPartTypeInfoTable;
    static inline LatticeParam* s_pInstance = nullptr;
};

class MorphUtilities {
public:
    // models: 15 entries by body-part index, any of them null.
    MorphUtilities(EIStaticModel** models, eSpecies species);
    ~MorphUtilities() { m_pModels = nullptr; }
    MorphUtilities(const MorphUtilities&) = delete;
    MorphUtilities& operator=(const MorphUtilities&) = delete;

    // Weights the parts the slider region drives; other regions do nothing.
    void ApplyLattice(DovEventMorphCharacter::eMorphRegion region, float fMorphValue);
    // The four body sliders at the description's values: torso, arms, legs,
    // then head. Nothing for a null description.
    void ApplyAllLatticeMorphs(const DovVokDescription* description);
    // Whether a weight was set.
    bool ApplyVokBodyLatticeToBodyPart(eBodyPart bodyPart, eLatticeMorphRegion region,
                                       LatticeParam::eMorphLattice lattice, float fMorphValue);
    void ApplyVokHeadLatticeToBodyPart(eBodyPart bodyPart, LatticeParam::eMorphLattice lattice, float fMorphValue);
    // The model lattice (0 or 1) the part is driven through.
    static int32_t GetLatticeIndex(eBodyPart bodyPart, LatticeParam::eMorphLattice lattice);

    // The keyframes a value weights and their weights; an index of -1 names
    // none. Body lattices use only the primary.
    void GetVokBodyLatticeKeyframeIndicesAndWeights(float morphValue, eLatticeMorphRegion morphRegion,
                                                    float& latticeWeightPrimary, int32_t& latticeKeyframeIndexPrimary,
                                                    float& latticeWeightSecondary,
                                                    int32_t& latticeKeyframeIndexSecondary) const;
    void GetVokHeadLatticeKeyframeIndicesAndWeights(float morphValue, float& latticeWeightPrimary,
                                                    int32_t& latticeKeyframeIndexPrimary,
                                                    float& latticeWeightSecondary,
                                                    int32_t& latticeKeyframeIndexSecondary) const;
    void GetVokFacialMorphTargetIndicesAndWeights(float morphValue, float& morphTargetWeightPrimary,
                                                  int32_t& morphTargetIndexPrimary, float& morphTargetWeightSecondary,
                                                  int32_t& morphTargetIndexSecondary) const;

    eSpecies GetSpecies() const { return m_species; }

private:
    EIStaticModel* ModelOf(eBodyPart bodyPart) const;
    Vok::LatticeMorphMorvo LatticeMorph(uint32_t region) const;

    EIStaticModel** m_pModels;
    eSpecies m_species;
    Vok::BodyPartTypeInfoTableMorvo m_pBodyPartTypeInfoTable;
};
