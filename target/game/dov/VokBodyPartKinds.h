// The fifteen kinds of body part, one class each. A kind fixes its identity
// (its eBodyPart value and index, its table, tattoo location, place on the
// skin map and image set) and overrides the base where its part differs:
// how model code, style and model index map onto each other, which parts
// take damage and keep their own hit points, and the couplings between
// parts of one description (the sleeves follow the torso, a hat switches the
// hair to its under-hat form, a bare male face takes the hair's colour, the
// belt hides under some tops). Without a description a coupling does nothing.
#pragma once

#include "target/game/dov/VokBodyPart.h"

#include <cstdint>

struct VokBodyPartIdentity {
    eTattooLocation tattooLocation;
    eVokPartsMapLocation layoutMapNumber;
    // The part's area in its quadrant's map, in units of a 128 x 128 quadrant.
    int32_t x0, y0, x1, y1;
    eImageModelSetType imageModelSetType;
    bool layered;
    bool required;
    bool styleCodeInTextureName;
};

// By body-part index, head first.
inline constexpr VokBodyPartIdentity kVokBodyPartIdentities[Character::kVOK_NUM_BODY_PARTS_MORVO] = {
    {kTATTOO_FACE, kVOKPARTS_MAP_UL, 0, 0, 64, 64, kIMAGE_MODEL_SET_TYPE_HEAD, true, true, true},
    {kTATTOO_NONE, kVOKPARTS_MAP_LL, 64, 64, 128, 96, kIMAGE_MODEL_SET_TYPE_FACIALFEATURE, false, false, true},
    {kTATTOO_NONE, kVOKPARTS_MAP_LL, 64, 0, 128, 64, kIMAGE_MODEL_SET_TYPE_HAIR, false, true, true},
    {kTATTOO_NONE, kVOKPARTS_MAP_LL, 0, 32, 32, 64, kIMAGE_MODEL_SET_TYPE_GLASSES, false, false, true},
    {kTATTOO_TORSO, kVOKPARTS_MAP_UR, 0, 0, 128, 128, kIMAGE_MODEL_SET_TYPE_TORSO, true, true, true},
    {kTATTOO_LOWERBODY, kVOKPARTS_MAP_LR, 0, 0, 128, 128, kIMAGE_MODEL_SET_TYPE_LOWERBODY, true, true, true},
    {kTATTOO_NONE, kVOKPARTS_MAP_UL, 64, 0, 128, 64, kIMAGE_MODEL_SET_TYPE_SHOES, true, true, true},
    {kTATTOO_NONE, kVOKPARTS_MAP_LL, 0, 64, 64, 128, kIMAGE_MODEL_SET_TYPE_HAT, false, false, false},
    {kTATTOO_NONE, kVOKPARTS_MAP_LL, 32, 32, 64, 64, kIMAGE_MODEL_SET_TYPE_NECKLACE_EARRING, false, false, true},
    {kTATTOO_ARM, kVOKPARTS_MAP_LL, 0, 0, 32, 32, kIMAGE_MODEL_SET_TYPE_ARM_ACCESSORY, false, false, false},
    {kTATTOO_NONE, kVOKPARTS_MAP_LL, 32, 0, 64, 32, kIMAGE_MODEL_SET_TYPE_BELT, false, false, true},
    {kTATTOO_NONE, kVOKPARTS_MAP_LL, 64, 96, 128, 128, kIMAGE_MODEL_SET_TYPE_ADDON_UPPER_BODY, false, false, true},
    {kTATTOO_NONE, kVOKPARTS_MAP_LL, 64, 64, 128, 96, kIMAGE_MODEL_SET_TYPE_ADDON_LOWER_BODY, false, false, true},
    {kTATTOO_ARM, kVOKPARTS_MAP_UL, 0, 64, 128, 128, kIMAGE_MODEL_SET_TYPE_TORSO, true, true, true},
    {kTATTOO_NONE, kVOKPARTS_MAP_UL, 64, 0, 128, 64, kIMAGE_MODEL_SET_TYPE_SHOES, false, false, true},
};

// The identity of the kind of body part kType, over the base Base.
template <eBodyPart kType, class Base = VokBodyPart>
class TVokBodyPartKind : public Base {
    static constexpr int32_t kIndex = kType - Character::kVOK_BODY_PARTS_MORVO_BEGIN;
    static_assert(kIndex >= 0 && kIndex < Character::kVOK_NUM_BODY_PARTS_MORVO);
    static constexpr const VokBodyPartIdentity& kIdentity = kVokBodyPartIdentities[kIndex];

public:
    eBodyPart GetType() const final { return kType; }
    int32_t GetBodyPartIndex() const final { return kIndex; }
    uint8_t GetBodyPartDBIndex() const final { return DovUtils::GetBodyPartDBIndex(kType); }
    eTattooLocation GetTattooLocation() const final { return kIdentity.tattooLocation; }
    bool IsLayered() const final { return kIdentity.layered; }
    bool UseStyleCodeInTextureName() const final { return kIdentity.styleCodeInTextureName; }
    bool IsRequiredBodyPart() const final { return kIdentity.required; }
    eVokPartsMapLocation GetLayoutMapNumber() const final { return kIdentity.layoutMapNumber; }
    TRect<uint16_t> GetLayoutMapRect() const final
    {
        return TRect<uint16_t>(kIdentity.x0, kIdentity.y0, kIdentity.x1, kIdentity.y1);
    }
    eImageModelSetType GetImageModelSetType() const final { return kIdentity.imageModelSetType; }
};

// One model code whose styles are the clothing set's models in order.
template <class Base>
class TStyleIsModel : public Base {
public:
    uint8_t CalculateModelIndexFromModelCodeIndexAndStyleIndex(uint8_t, uint8_t styleIndex) const override
    {
        return styleIndex;
    }
    uint8_t CalculateModelCodeIndexFromModelIndex(uint8_t) const override { return 0; }
    uint8_t CalculateStyleIndexFromModelIndex(uint8_t modelIndex) const override { return modelIndex; }
};

// A part the weather passes by.
template <class Base>
class TNeverDamaged : public Base {
public:
    bool GetIsDamaged() const override { return false; }
    uint32_t ApplyDamage(const Weather::DamageEvent&, int16_t) override { return 0; }
};

// What the facial feature and the hair share: hit points and a damaged flag
// of their own rather than a worn item's, streamed from record version 7;
// time damage only (cutting, corrosion and sun pass them by); textures named
// for the nude set too; no reflection mask.
class VokBodyPartFeature : public VokBodyPart {
public:
    bool GetIsDamaged() const override { return m_bIsDamaged; }
    void SetIsDamaged(bool bDamaged) override { m_bIsDamaged = bDamaged; }
    int32_t GetCurrentHitPoints() const override { return m_nCurrentHitPoints; }
    void SetCurrentHitPoints(int32_t hitPoints) override { m_nCurrentHitPoints = hitPoints; }
    void DoStream(ReconBuffer* r, int32_t version) override;
    void CopyFrom(const VokBodyPart* source) override;
    // New: the set's hit points, undamaged.
    void SwitchToFirstAvailableDegradationStage() override;
    uint8_t GetArmorValue(int32_t damageType) const override;
    EString GetTextureName(bool bLowRes) const override;
    uint32_t GetReflectionMaskID(bool) const override { return 0; }

private:
    int32_t m_nCurrentHitPoints = 0;
    bool m_bIsDamaged = false;
};

// Model 0 is the bare head; model code c > 0 holds models 1 + (c - 1) x styles.
class VokBodyPartHead final : public TNeverDamaged<TVokBodyPartKind<Character::kVOK_HEAD_MORVO>> {
public:
    int32_t GetCurrentHitPoints() const override { return 0; }
    uint8_t CalculateModelIndexFromModelCodeIndexAndStyleIndex(uint8_t modelCodeIndex,
                                                               uint8_t styleIndex) const override;
    uint8_t CalculateModelCodeIndexFromModelIndex(uint8_t modelIndex) const override;
    uint8_t CalculateStyleIndexFromModelIndex(uint8_t modelIndex) const override;
    // A head wears its default set only: any other index resets it.
    void Validate() override;
};

// A male's facial feature is drawn; a female's has no texture.
class VokBodyPartFacialFeature final
    : public TStyleIsModel<TVokBodyPartKind<Character::kVOK_FACIALFEATURE_MORVO, VokBodyPartFeature>> {
public:
    EString GetTextureName(bool bLowRes) const override;
};

// Model code 1 is the hair's under-hat form, shown only while the
// description's kHairBottomDisplayed flag is set; the stored model code
// stays 0, along whose styles the hair wears down.
class VokBodyPartHair final : public TVokBodyPartKind<Character::kVOK_HAIR_MORVO, VokBodyPartFeature> {
public:
    static constexpr uint8_t kHairBottomModelCode = 1;

    uint8_t CalculateModelIndexFromModelCodeIndexAndStyleIndex(uint8_t modelCodeIndex,
                                                               uint8_t styleIndex) const override;
    uint8_t CalculateModelCodeIndexFromModelIndex(uint8_t modelIndex) const override;
    uint8_t CalculateStyleIndexFromModelIndex(uint8_t modelIndex) const override;
    const char* GetModelCode() const override;
    uint32_t GetModelID() const override;
    uint8_t GetDegradationModelCodeIndex() const override { return 0; }
    // The code of model code 0, which the textures are named by.
    const char* GetModelCodeForTexture() const;
    void Validate() override;
    // A man's bare face takes the hair's colour.
    void UpdateRelatedData() override;

protected:
    const char* GetModelCodeForNames() const override { return GetModelCodeForTexture(); }
};

class VokBodyPartGlasses final : public TNeverDamaged<TVokBodyPartKind<Character::kVOK_GLASSES_MORVO>> {};

class VokBodyPartTorso final : public TStyleIsModel<TVokBodyPartKind<Character::kVOK_TORSO_MORVO>> {
public:
    void Validate() override;
    // The sleeves follow.
    void UpdateRelatedData() override;
    uint32_t Degrade() override;
    uint32_t Repair() override;
};

class VokBodyPartLowerBody final : public TStyleIsModel<TVokBodyPartKind<Character::kVOK_LOWERBODY_MORVO>> {};

class VokBodyPartShoes final : public TStyleIsModel<TVokBodyPartKind<Character::kVOK_SHOES_MORVO>> {};

// A hat with a model shows the hair in its under-hat form.
class VokBodyPartHat final : public TNeverDamaged<TStyleIsModel<TVokBodyPartKind<Character::kVOK_HAT_MORVO>>> {
public:
    void UpdateRelatedData() override;
    void Validate() override;
};

class VokBodyPartNecklaceEarring final
    : public TNeverDamaged<TVokBodyPartKind<Character::kVOK_NECKLACE_EARRING_MORVO>> {};

class VokBodyPartArmAccessory final
    : public TNeverDamaged<TStyleIsModel<TVokBodyPartKind<Character::kVOK_ARM_ACCESSORY_MORVO>>> {};

// A belt under a top that hides it (set flag 0x1000 in torso style 0, 0x2000
// in style 1) has no model.
class VokBodyPartBelt final : public TNeverDamaged<TVokBodyPartKind<Character::kVOK_BELT_MORVO>> {
public:
    static constexpr uint32_t kFlagHiddenUnderTorsoStyle0 = 0x1000;
    static constexpr uint32_t kFlagHiddenUnderTorsoStyle1 = 0x2000;

    uint32_t GetModelID() const override;
};

class VokBodyPartAddonUpperBody final : public TNeverDamaged<TVokBodyPartKind<Character::kVOK_ADDON_UPPER_BODY_MORVO>> {
};

class VokBodyPartAddonLowerBody final : public TNeverDamaged<TVokBodyPartKind<Character::kVOK_ADDON_LOWER_BODY_MORVO>> {
};

// The sleeves mirror the torso: they read the torso's clothing sets, where
// their models follow the torso's models, and change only with it.
class VokBodyPartSleeves final : public TNeverDamaged<TVokBodyPartKind<Character::kVOK_SLEEVES_MORVO>> {
public:
    static constexpr uint8_t kDefaultModelIndexOffset = 2;

    uint8_t CalculateModelIndexFromModelCodeIndexAndStyleIndex(uint8_t modelCodeIndex,
                                                               uint8_t styleIndex) const override;
    uint8_t CalculateModelCodeIndexFromModelIndex(uint8_t) const override { return 0; }
    uint8_t CalculateStyleIndexFromModelIndex(uint8_t modelIndex) const override;
    // The torso's styles of model code 0 (2 without the table): how many
    // torso models come first in a torso set.
    void CalculateModelOffset();
    uint8_t GetModelIndexOffset() const { return m_nModelIndexOffset; }
    // The torso's set, style, model code, texture, wear and flags; the nude
    // set in style 0 under a sleeveless torso.
    void SwitchToMatchTorsoSettings();
    void SwitchToFirstAvailableDegradationStage() override { SwitchToMatchTorsoSettings(); }
    uint32_t Degrade() override { return 0; }
    uint32_t Repair() override { return 0; }
    void Validate() override;

private:
    uint8_t m_nModelIndexOffset = kDefaultModelIndexOffset;
};

// An empty slot: always valid, nothing to wear, name or choose.
class VokBodyPartUnused final : public TNeverDamaged<TVokBodyPartKind<Character::kVOK_UNUSED_BODY_PART_MORVO>> {
public:
    static constexpr int32_t kHitPointsPerDegradationState = 1000;

    bool IsValid(bool, bool) override { return true; }
    bool IsValidClothingSetIndex(bool, bool) override { return true; }
    bool IsValidModelIndex(bool, bool) override { return true; }
    bool IsValidModelCodeIndex(bool, bool) override { return true; }
    bool IsValidStyleIndex(bool, bool) override { return true; }
    bool IsValidTextureIndex(bool, bool) override { return true; }
    bool IsValidDegradationState(bool, bool) override { return true; }
    void Validate() override {}
    void SetClothingSetIndex(uint8_t) override {}
    void SetToDefault(bool) override {}
    void SetToNude(bool) override {}
    void SwitchToFirstAvailableDegradationStage() override {}
    void SwitchToFirstAvailableStyle() override {}
    void AdjustToLegalStyle() override {}
    uint8_t GetNumPossibleClothingSets() const override { return 0; }
    uint8_t GetNumPossibleModelCodes() const override { return 0; }
    uint8_t GetNumPossibleStyles(uint8_t) const override { return 0; }
    uint8_t GetNumValidStyles(uint8_t) const override { return 0; }
    uint8_t GetNumPossibleModels() const override { return 0; }
    uint8_t GetNumPossibleTextureVariations() const override { return 0; }
    uint8_t GetNumPossibleDegradationStates() const override { return 0; }
    const char* GetModelCode() const override { return ""; }
    const char* GetStyleCode() const override { return ""; }
    const char* GetClothingSetName() const override { return ""; }
    const char* GetTextureVariationName() const override { return ""; }
    EString GetModelName() const override { return EString(); }
    EString GetTextureName(bool) const override { return EString(); }
    EString GetReflectionMaskName(bool) const override { return EString(); }
    EString GetIconTextureName() const override { return EString(); }
    uint32_t GetModelID() const override { return 0; }
    uint32_t GetTextureID(bool) const override { return 0; }
    uint32_t GetReflectionMaskID(bool) const override { return 0; }
    uint32_t GetIconTextureID() const override { return 0; }
    uint8_t GetDefaultClothingSetIndex(bool) const override { return 0; }
    uint8_t GetNudeClothingSetIndex(bool) const override { return 0; }
    uint8_t GetArmorValue(int32_t) const override { return kArmorImmune; }
    int32_t GetHitPointsPerDegradationState() const override { return kHitPointsPerDegradationState; }
};
