// The kinds' own rules. The index mappings divide by a style count through
// the never-trapping helpers, so a model code without styles maps to 0
// rather than stopping the program.
#include "target/game/dov/VokBodyPartKinds.h"

#include "common/base/core/Numeric.h"
#include "common/base/stdio/Sprintf.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/simulator/core/ReconBuffer.h"

using namespace Character;

namespace {

constexpr int32_t kKindMessageBufferSize = 512;
constexpr int32_t kKindDamageTypeTime = 2;
constexpr int32_t kKindDamageTypeSun = 3;
constexpr int32_t kKindHitPointsVersion = 7;
// The type-info rows are counted from the first person body part, so the enum's base is taken off;
// the torso, fifth in the identity table, gives 4.
constexpr uint32_t kTorsoTypeInfoIndex = kVOK_TORSO_MORVO - kVOK_BODY_PARTS_MORVO_BEGIN;

}  // namespace

// A record older than version 7 ends after the base's data, and both fields then keep what the
// object already held. The hit points come before the flag, and this order is part of the record
// format.
void VokBodyPartFeature::DoStream(ReconBuffer* r, int32_t version)
{
    VokBodyPart::DoStream(r, version);
    if (version < kKindHitPointsVersion) return;
    r->Recon32(&m_nCurrentHitPoints, 1);
    r->ReconBool(&m_bIsDamaged);
}

// Indexes can come from a part of another kind, but hit points and the damaged flag are taken from
// a part of the same kind only, since the cast below is valid only then. UpdateRelatedData runs
// last so that coupled parts see the copied values.
void VokBodyPartFeature::CopyFrom(const VokBodyPart* source)
{
    if (!source) return;
    CopyIndexesFrom(source);
    if (source->GetType() == GetType()) {
        const auto* const feature = static_cast<const VokBodyPartFeature*>(source);
        m_nCurrentHitPoints = feature->m_nCurrentHitPoints;
        m_bIsDamaged = feature->m_bIsDamaged;
    }
    UpdateRelatedData();
}

void VokBodyPartFeature::SwitchToFirstAvailableDegradationStage()
{
    VokBodyPart::SwitchToFirstAvailableDegradationStage();
    // Read after the base has run, so the points belong to the set it leaves worn.
    m_nCurrentHitPoints = int32_t(GetClothingSetData().hitPoints());
    m_bIsDamaged = false;
}

// Without a valid set the part is immune to everything. Otherwise type 2 (time) reads the set's
// own armour entry, types 0, 1 and 3 are immune, and a type outside 0 to 3, such as -1 or 4, gets
// 0.
uint8_t VokBodyPartFeature::GetArmorValue(int32_t damageType) const
{
    if (!HasValidClothingSet(true)) return kArmorImmune;
    if (damageType == kKindDamageTypeTime) return GetClothingSetData().armor()[uint32_t(kKindDamageTypeTime)];
    return damageType >= 0 && damageType <= kKindDamageTypeSun ? kArmorImmune : 0;
}

EString VokBodyPartFeature::GetTextureName(bool bLowRes) const
{
    // The model code comes through the virtual GetModelCodeForNames, which the hair overrides, so
    // hair under a hat still uses the textures named for model code 0.
    return ComposeName(GetModelCodeForNames(), UseStyleCodeInTextureName(), true, true, bLowRes ? "_GAME" : "");
}

// Model 0 is taken by the bare head, hence the shift by one. With 3 styles, model code 2 in style
// 1 gives (2 - 1) x 3 + 1 + 1 = 5. Model code 0 ignores the style.
uint8_t VokBodyPartHead::CalculateModelIndexFromModelCodeIndexAndStyleIndex(uint8_t modelCodeIndex,
                                                                            uint8_t styleIndex) const
{
    if (modelCodeIndex == 0) return 0;
    return uint8_t((modelCodeIndex - 1) * GetNumPossibleStyles(modelCodeIndex) + styleIndex + 1);
}

// The reverse of the mapping above: with 3 styles, model 5 gives (5 - 1) / 3 + 1 = 2. It divides
// by the style count of model code 1 whatever the model, so the round trip holds only while the
// other codes have that same count.
uint8_t VokBodyPartHead::CalculateModelCodeIndexFromModelIndex(uint8_t modelIndex) const
{
    if (modelIndex == 0) return 0;
    return uint8_t(SafeDiv(modelIndex - 1, GetNumPossibleStyles(1)) + 1);
}

uint8_t VokBodyPartHead::CalculateStyleIndexFromModelIndex(uint8_t modelIndex) const
{
    if (modelIndex == 0) return 0;
    // The shift by one is undone before the remainder is taken: with 3 styles, model 5 gives 4 mod
    // 3 = style 1.
    return uint8_t(SafeMod(modelIndex - 1, GetNumPossibleStyles(1)));
}

void VokBodyPartHead::Validate()
{
    if (!IsValid(true, false)) return;
    // The OR is zero only if all five indexes are zero, so one test catches a stray value in any
    // of them. The clothing set index is not part of it.
    if ((m_nModelCodeIndex | m_nModelIndex | m_nStyleIndex | m_nTextureIndex | m_nDegradationState) == 0) return;
    AssertWithInfo("Head has invalid model or model code index of non-zero.  Resetting.");
    SetToDefault(GetCharacterFlag(kCharacterFlagMale));
}

EString VokBodyPartFacialFeature::GetTextureName(bool bLowRes) const
{
    if (!GetCharacterFlag(kCharacterFlagMale)) return EString();
    return VokBodyPartFeature::GetTextureName(bLowRes);
}

// Hair has no bare model in front, so nothing is shifted: with 4 styles, model code 1 in style 2
// is model 1 x 4 + 2 = 6, and the two reverse mappings turn 6 back into 6 / 4 = 1 and 6 mod 4 = 2.
uint8_t VokBodyPartHair::CalculateModelIndexFromModelCodeIndexAndStyleIndex(uint8_t modelCodeIndex,
                                                                            uint8_t styleIndex) const
{
    return uint8_t(modelCodeIndex * GetNumPossibleStyles(modelCodeIndex) + styleIndex);
}

uint8_t VokBodyPartHair::CalculateModelCodeIndexFromModelIndex(uint8_t modelIndex) const
{
    return uint8_t(SafeDiv(modelIndex, GetNumPossibleStyles(0)));
}

uint8_t VokBodyPartHair::CalculateStyleIndexFromModelIndex(uint8_t modelIndex) const
{
    return uint8_t(SafeMod(modelIndex, GetNumPossibleStyles(0)));
}

// The under-hat form is never stored in the indexes. The character flag alone switches this to the
// row of model code 1, and a row without a code reads as an empty string.
const char* VokBodyPartHair::GetModelCode() const
{
    if (!GetCharacterFlag(kCharacterFlagHairBottomDisplayed)) return VokBodyPart::GetModelCode();
    const char* const code = StoredRowAt(GetBodyPartTypeInfo().models(), kHairBottomModelCode).modelCode();
    return code ? code : "";
}

uint32_t VokBodyPartHair::GetModelID() const
{
    // The set index is checked first because GetClothingSetData below reads the set it selects.
    if (m_nClothingSetIndex >= GetClothingSets().size()) return 0;
    if (m_nModelIndex >= GetClothingSetData().models().size()) return 0;
    if (!GetCharacterFlag(kCharacterFlagHairBottomDisplayed)) return ModelAt(m_nModelIndex);
    // The stored style carries over to the under-hat form: with 4 styles, stored style 2 selects
    // model 1 x 4 + 2 = 6.
    return ModelAt(CalculateModelIndexFromModelCodeIndexAndStyleIndex(kHairBottomModelCode, m_nStyleIndex));
}

const char* VokBodyPartHair::GetModelCodeForTexture() const
{
    const char* const code = StoredRowAt(GetBodyPartTypeInfo().models(), 0).modelCode();
    return code ? code : "";
}

void VokBodyPartHair::Validate()
{
    if (!IsValid(true, false)) return;
    // Either index can point at the under-hat form, so both are looked at before the part is
    // accepted.
    if (m_nModelCodeIndex != kHairBottomModelCode &&
        CalculateModelCodeIndexFromModelIndex(m_nModelIndex) != kHairBottomModelCode)
        return;
    AssertWithInfo(
        "Hair cannot be set to Hair-Bottom ModelCode - this is controlled only by the "
        "DovVokDescription::kHairBottomDisplayed flag.  Resetting to HH");
    m_nModelCodeIndex = 0;
    // Under model code 0 the model index equals the style index (0 x styles + style), so this
    // keeps the style while leaving the under-hat form.
    m_nModelIndex = m_nStyleIndex;
}

// The colour is passed on only while the man's face wears its nude set in style 0; any other
// facial feature keeps a texture of its own. The index is written through the reference from
// TextureIndex.
void VokBodyPartHair::UpdateRelatedData()
{
    if (!m_pVokDesc || !GetCharacterFlag(kCharacterFlagMale)) return;
    VokBodyPart* const face = m_pVokDesc->GetBodyPart(kVOK_FACIALFEATURE_MORVO);
    if (face->GetClothingSetIndex() == face->GetNudeClothingSetIndex(true) && face->GetStyleIndex() == 0)
        face->TextureIndex() = m_nTextureIndex;
}

void VokBodyPartTorso::Validate()
{
    if (!IsValid(true, false)) return;
    const uint8_t styles = GetNumPossibleStyles(0);
    // A torso's model index is its style index, so the style count of model code 0 bounds it.
    if (m_nModelIndex < styles) return;
    char message[kKindMessageBufferSize];
    Snprintf(message, kKindMessageBufferSize, "Torso Model Index %d is invalid.  Must be in the range [0,%d]",
             int32_t(m_nModelIndex), int32_t(styles));
    AssertWithInfo(message);
    SwitchToFirstAvailableDegradationStage();
}

// Whatever changes the torso has to end here, or the sleeves keep the old set, style, texture and
// wear.
void VokBodyPartTorso::UpdateRelatedData()
{
    if (m_pVokDesc) m_pVokDesc->GetSleeves().SwitchToMatchTorsoSettings();
}

// The base changes the torso's wear first, then the sleeves copy it; the other way round they
// would lag one stage behind. Repair keeps the same order, and both hand back the base's result.
uint32_t VokBodyPartTorso::Degrade()
{
    const uint32_t result = VokBodyPart::Degrade();
    UpdateRelatedData();
    return result;
}

uint32_t VokBodyPartTorso::Repair()
{
    const uint32_t result = VokBodyPart::Repair();
    UpdateRelatedData();
    return result;
}

// The flag follows the model rather than the set: a hat slot whose model ID is 0 counts as bare
// and lets the hair down. VokBodyPartHair reads this flag to choose its model.
void VokBodyPartHat::UpdateRelatedData()
{
    SetCharacterFlag(kCharacterFlagHairBottomDisplayed, GetModelID() != 0);
}

// A disagreement is settled in favour of the hat: the flag is changed to fit the model, and the
// hat's own indexes stay as they are.
void VokBodyPartHat::Validate()
{
    if (!IsValid(true, false) || !m_pVokDesc) return;
    const bool worn = GetModelID() != 0;
    const bool shown = GetCharacterFlag(kCharacterFlagHairBottomDisplayed);
    if (worn && !shown) {
        AssertWithInfo("Hat is being worn, but kHairBottomDisplayed is not set correctly");
        SetCharacterFlag(kCharacterFlagHairBottomDisplayed, true);
    } else if (!worn && shown) {
        AssertWithInfo("Hat is not being worn, but kHairBottomDisplayed is set");
        SetCharacterFlag(kCharacterFlagHairBottomDisplayed, false);
    }
}

// An ID of 0 means that no belt is drawn. This is the case without a description, with an index
// out of range, for the nude set, and under a top that hides it.
uint32_t VokBodyPartBelt::GetModelID() const
{
    if (!m_pVokDesc || m_nClothingSetIndex >= GetClothingSets().size()) return 0;
    if (m_nClothingSetIndex == GetNudeClothingSetIndex(m_pVokDesc->GetFlag(DovVokDescription::kFlagMale))) return 0;
    if (m_nModelIndex >= GetClothingSetData().models().size()) return 0;
    const VokBodyPart* const torso = m_pVokDesc->GetBodyPart(kVOK_TORSO_MORVO);
    const uint32_t flags = torso->GetFlags();
    // The flags are the torso's, and each counts for one style only: a top with just 0x1000 hides
    // the belt in style 0 but shows it in style 1. From torso style 2 on, neither flag applies.
    if (torso->GetStyleIndex() == 0 && (flags & kFlagHiddenUnderTorsoStyle0) != 0) return 0;
    if (torso->GetStyleIndex() == 1 && (flags & kFlagHiddenUnderTorsoStyle1) != 0) return 0;
    return ModelAt(m_nModelIndex);
}

// A torso set lists the torso models first, so sleeve models start at the offset: with offset 2,
// style 1 is model 3, and the reverse mapping takes the 2 off again.
uint8_t VokBodyPartSleeves::CalculateModelIndexFromModelCodeIndexAndStyleIndex(uint8_t, uint8_t styleIndex) const
{
    return uint8_t(m_nModelIndexOffset + styleIndex);
}

uint8_t VokBodyPartSleeves::CalculateStyleIndexFromModelIndex(uint8_t modelIndex) const
{
    return uint8_t(SafeMod(int32_t(modelIndex) - m_nModelIndexOffset, GetNumPossibleStyles(0)));
}

void VokBodyPartSleeves::CalculateModelOffset()
{
    const Vok::BodyPartTypeInfoTableMorvo table = DovUtils::GetBodyPartTypeInfoTableRow();
    if (!table) {
        m_nModelIndexOffset = kDefaultModelIndexOffset;
        return;
    }
    const Vok::BodyPartTypeInfoMorvo torso = StoredRowAt(table.bodyPartTypeInfo(), kTorsoTypeInfoIndex);
    // The number of torso styles under model code 0 equals the number of torso models ahead of the
    // sleeves.
    m_nModelIndexOffset = uint8_t(StoredRowAt(torso.models(), 0).styles().size());
}

void VokBodyPartSleeves::SwitchToMatchTorsoSettings()
{
    if (!m_pVokDesc) return;
    const VokBodyPart* const torso = m_pVokDesc->GetBodyPart(kVOK_TORSO_MORVO);
    if ((torso->GetFlags() & Vok::BodyPartGeometryMorvo::kFlagNoSleeves) != 0) {
        SetClothingSetIndex(GetNudeClothingSetIndex(GetCharacterFlag(kCharacterFlagMale)));
        m_nStyleIndex = 0;
    } else {
        SetClothingSetIndex(torso->GetClothingSetIndex());
        m_nStyleIndex = torso->GetStyleIndex();
    }
    m_nModelCodeIndex = torso->GetModelCodeIndex();
    // Needs the style settled above: with offset 2, a torso in style 1 gives model 3, and a
    // sleeveless torso, whose sleeves are put in style 0, gives model 2.
    m_nModelIndex = uint8_t(m_nModelIndexOffset + m_nStyleIndex);
    m_nTextureIndex = torso->GetTextureIndex();
    m_nDegradationState = torso->GetDegradationState();
    m_nFlags = torso->GetFlags();
    UpdateRelatedData();
}

void VokBodyPartSleeves::Validate()
{
    if (!m_pVokDesc) return;
    const VokBodyPart* const torso = m_pVokDesc->GetBodyPart(kVOK_TORSO_MORVO);
    const bool sleeveless = (torso->GetFlags() & Vok::BodyPartGeometryMorvo::kFlagNoSleeves) != 0;
    if (sleeveless && !WearsNudeSet()) {
        AssertWithInfo(
            "Torso is marked as sleeveless, but sleeves are not set to Nude Clothing Index.  "
            "Changing Sleeves to Nude.");
        SwitchToMatchTorsoSettings();
    } else if (m_nClothingSetIndex != torso->GetClothingSetIndex() || m_nModelCodeIndex != torso->GetModelCodeIndex() ||
               m_nStyleIndex != torso->GetStyleIndex() || m_nTextureIndex != torso->GetTextureIndex() ||
               m_nDegradationState != torso->GetDegradationState()) {
        AssertWithInfo("Sleeve settings do not match torso's settings.  Changing Sleeves to match.");
        SwitchToMatchTorsoSettings();
    }
    const int32_t styles = GetNumPossibleStyles(0);
    // Looks at the index as it stands after any repair above. With offset 2 and 2 styles, models 2
    // and 3 pass.
    if (m_nModelIndex < m_nModelIndexOffset || m_nModelIndex >= m_nModelIndexOffset + styles) {
        char message[kKindMessageBufferSize];
        Snprintf(message, kKindMessageBufferSize, "Sleeve Model Index %d is invalid.  Must be in the range [%d,%d].",
                 int32_t(m_nModelIndex), int32_t(m_nModelIndexOffset), m_nModelIndexOffset + styles - 1);
        AssertWithInfo(message);
        SwitchToMatchTorsoSettings();
    }
    IsValid(true, false);
}
