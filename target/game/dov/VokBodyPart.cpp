// The base body part. A check that finds an index out of range answers
// false (and traces why when asked) without touching it; only bAutoFix and
// the switch operations change indexes, and only to values inside the tables.
#include "target/game/dov/VokBodyPart.h"

#include "common/base/stdio/Sprintf.h"
#include "common/engine/resource/ResourceManager.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/VokBodyPartKinds.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/object/InventoryItem.h"

#include <cstring>

using namespace Character;

namespace {

constexpr int32_t kPartNameBufferSize = 256;
constexpr int32_t kPartMessageBufferSize = 512;
// Cutting, corrosion and time; sun damage is the skin's and never reaches a part.
constexpr int32_t kNumArmoredDamageTypes = 3;

// Table rows may lack a text, and callers print the result with %s or read its first character, so
// null becomes an empty string.
const char* PartText(const char* text)
{
    return text ? text : "";
}

// The dye colour a letter of a texture-variation name stands for; 0 for none.
int32_t DyeOfLetter(char c)
{
    // The numbers index the array filled by GetRequiredDyesForTextureVariation, so each must stay
    // below kNumDyeCounts. Capital letters stand for no dye.
    switch (c) {
    case 'b': return 1;
    case 'g': return 2;
    case 'l': return 3;
    case 'o': return 4;
    case 'p': return 5;
    case 'r': return 6;
    case 'w': return 7;
    case 'y': return 8;
    default: return 0;
    }
}

}  // namespace

// Returns a new object that the caller owns. A value without a case of its own gets a
// VokBodyPartUnused, so callers need no test for null.
VokBodyPart* VokBodyPart::CreateInstance(eBodyPart bodyPart, bool bMale)
{
    VokBodyPart* part = nullptr;
    switch (bodyPart) {
    case kVOK_HEAD_MORVO: part = new VokBodyPartHead; break;
    case kVOK_FACIALFEATURE_MORVO: part = new VokBodyPartFacialFeature; break;
    case kVOK_HAIR_MORVO: part = new VokBodyPartHair; break;
    case kVOK_GLASSES_MORVO: part = new VokBodyPartGlasses; break;
    case kVOK_TORSO_MORVO: part = new VokBodyPartTorso; break;
    case kVOK_LOWERBODY_MORVO: part = new VokBodyPartLowerBody; break;
    case kVOK_SHOES_MORVO: part = new VokBodyPartShoes; break;
    case kVOK_HAT_MORVO: part = new VokBodyPartHat; break;
    case kVOK_NECKLACE_EARRING_MORVO: part = new VokBodyPartNecklaceEarring; break;
    case kVOK_ARM_ACCESSORY_MORVO: part = new VokBodyPartArmAccessory; break;
    case kVOK_BELT_MORVO: part = new VokBodyPartBelt; break;
    case kVOK_ADDON_UPPER_BODY_MORVO: part = new VokBodyPartAddonUpperBody; break;
    case kVOK_ADDON_LOWER_BODY_MORVO: part = new VokBodyPartAddonLowerBody; break;
    case kVOK_SLEEVES_MORVO: part = new VokBodyPartSleeves; break;
    default: part = new VokBodyPartUnused; break;
    }
    // The part starts without a description, so its sex is kept in m_nCharacterFlags until Init
    // binds it to one.
    part->Init(bMale);
    return part;
}

void VokBodyPart::Init(DovVokDescription* desc)
{
    // A null description gives a standalone part, set up as female.
    if (!desc) return Init(false);
    Bind(desc, desc->GetFlag(DovVokDescription::kFlagMale));
}

void VokBodyPart::Init(bool bMale)
{
    Bind(nullptr, bMale);
}

void VokBodyPart::Bind(DovVokDescription* desc, bool bMale)
{
    m_pVokDesc = desc;
    // Rows cached below belong to this generation of the tables. The getters hand out empty rows
    // once TablesAreCurrent says no, so a part must be bound again after the tables change.
    m_nTablesGeneration = DovUtils::GetQuickdataGeneration();
    const uint8_t db = GetBodyPartDBIndex();
    // A kind without a database index has no clothing sets to fetch and leaves these members as
    // they were.
    if (db != kNoBodyPartDBIndex) {
        const Vok::VokPartsMorvo row = DovUtils::GetBodyData(bMale);
        m_pBodyPartData = row.bodyparts(db);
        m_bHasBodyPartData = !row.IsNull();
    }
    m_pBodyPartTypeInfo = StoredRowAt(DovUtils::GetBodyPartTypeInfoTable(), uint32_t(GetBodyPartIndex()));
    m_nCharacterFlags.setFlag(kCharacterFlagMale, bMale);
    // This comes last because it needs what was set above: it looks the set up in m_pBodyPartData
    // and, for an index out of range, consults the type info and the sex. Applying the same index
    // again refreshes the cached row and the flags.
    SetClothingSetIndex(m_nClothingSetIndex);
}

bool VokBodyPart::GetCharacterFlag(int32_t bit) const
{
    // A bound description is the authority, and the part's own flags count only when there is
    // none. The same bit number addresses both, so the two numberings must agree.
    return m_pVokDesc ? m_pVokDesc->GetFlag(bit) : m_nCharacterFlags.testFlag(bit);
}

void VokBodyPart::SetCharacterFlag(int32_t bit, bool value)
{
    if (m_pVokDesc) {
        m_pVokDesc->SetFlag(bit, value);
    } else {
        m_nCharacterFlags.setFlag(bit, value);
    }
}

const char* VokBodyPart::GetCharacterType() const
{
    if (m_pVokDesc) return m_pVokDesc->GetTypeCode();
    const Vok::BodyPartTypeInfoTableMorvo table = DovUtils::GetBodyPartTypeInfoTableRow();
    if (!table) return "";
    // Pairs keyed by sex hold the male entry at 0 and the female at 1, as in the default and nude
    // set indexes further down.
    return PartText(table.typeCode()[GetCharacterFlag(kCharacterFlagMale) ? 0 : 1]);
}

void VokBodyPart::AssertWithInfo(const char* message) const
{
    // A standalone part stays silent: its checks still fail, but nothing is reported.
    if (m_pVokDesc) m_pVokDesc->AssertWithInfo(message);
}

Vok::BodyPartGeometryMorvo VokBodyPart::GetClothingSetData() const
{
    return TablesAreCurrent() ? m_pClothingSetData : Vok::BodyPartGeometryMorvo();
}

Vok::BodyPartTypeInfoMorvo VokBodyPart::GetBodyPartTypeInfo() const
{
    return TablesAreCurrent() ? m_pBodyPartTypeInfo : Vok::BodyPartTypeInfoMorvo();
}

VECTOR<Vok::BodyPartGeometryMorvo> VokBodyPart::GetClothingSets() const
{
    return HasClothingSets() ? m_pBodyPartData : VECTOR<Vok::BodyPartGeometryMorvo>();
}

Vok::BodyPartStyleInfoMorvo VokBodyPart::StyleOf(uint8_t modelCodeIndex, uint8_t styleIndex) const
{
    // Styles are listed under a model code, so a style index means something only together with a
    // model code index.
    const Vok::BodyPartModelInfoMorvo model = StoredRowAt(GetBodyPartTypeInfo().models(), modelCodeIndex);
    return StoredRowAt(model.styles(), styleIndex);
}

uint32_t VokBodyPart::ModelAt(uint8_t modelIndex) const
{
    // A value of 0 marks a slot for which the set has no model; Degrade undoes its step when it
    // lands on one.
    return GetClothingSetData().models()[modelIndex];
}

// Scans upward from first and answers -1 when only empty slots remain. With models {0, 0, 71, 0,
// 90}, starting at 0 gives 2, starting at 3 gives 4 and starting at 5 gives -1.
int32_t VokBodyPart::FirstUsableModelIndex(uint8_t first) const
{
    const VECTOR<uint32_t> models = GetClothingSetData().models();
    // A model index is a byte: models past 255 cannot be chosen.
    const uint32_t count = models.size() < 256 ? models.size() : 256;
    for (uint32_t i = first; i < count; ++i)
        if (models[i] != 0) return int32_t(i);
    return -1;
}

// The model index leads here, and code and style are derived from it so that all three describe
// the same model. Setting one of them alone would break that agreement.
void VokBodyPart::TakeModelIndex(uint8_t modelIndex)
{
    m_nModelIndex = modelIndex;
    m_nModelCodeIndex = CalculateModelCodeIndexFromModelIndex(modelIndex);
    m_nStyleIndex = CalculateStyleIndexFromModelIndex(modelIndex);
}

// A texture index out of range returns to 0, while wear is held at the worst state there is: state
// 4 of a style with 3 states becomes 2. The limit on wear belongs to the current style, so callers
// choose the model first.
void VokBodyPart::ClampTextureAndWear()
{
    if (m_nTextureIndex >= GetNumPossibleTextureVariations()) m_nTextureIndex = 0;
    const uint8_t states = GetNumPossibleDegradationStates();
    if (m_nDegradationState >= states) m_nDegradationState = states == 0 ? 0 : uint8_t(states - 1);
}

bool VokBodyPart::IsDamageable() const
{
    return (GetBodyPartTypeInfo().flags() & Vok::BodyPartTypeInfoMorvo::kFlagDamageable) != 0;
}

bool VokBodyPart::WearsNudeSet() const
{
    return m_nClothingSetIndex == GetNudeClothingSetIndex(GetCharacterFlag(kCharacterFlagMale));
}

void VokBodyPart::DoStream(ReconBuffer* r, int32_t version)
{
    // Nothing is transferred for versions below 3, so on reading the part keeps what it held.
    if (version < 3) return;
    int32_t flags = int32_t(m_nFlags.value);
    r->Recon32(&flags, 1);
    // The order of this list is the stored layout, one byte each; moving or inserting an entry
    // would misread existing data.
    uint8_t* const indexes[] = {&m_nClothingSetIndex, &m_nModelCodeIndex, &m_nModelIndex,
                                &m_nStyleIndex,       &m_nTextureIndex,   &m_nDegradationState};
    for (uint8_t* index : indexes) {
        // The signed byte is only a carrier: 200 travels as -56 and comes back as 200.
        int8_t stored = int8_t(*index);
        r->Recon8(&stored, 1);
        *index = uint8_t(stored);
    }
    if (!r->IsReading()) return;
    m_nFlags = uint32_t(flags);
    // Applying the index again rebuilds the cached row for the set just read. It also replaces
    // m_nFlags with the set's own flags, so the streamed flags last only for a part without
    // clothing sets.
    if (HasClothingSets()) SetClothingSetIndex(m_nClothingSetIndex);
}

void VokBodyPart::CopyIndexesFrom(const VokBodyPart* source)
{
    m_nFlags = source->m_nFlags;
    // The set is looked up in this part's own table, and an index too large for it becomes the
    // nude set. The indexes below are copied unchecked.
    SetClothingSetIndex(source->m_nClothingSetIndex);
    m_nModelCodeIndex = source->m_nModelCodeIndex;
    m_nModelIndex = source->m_nModelIndex;
    m_nStyleIndex = source->m_nStyleIndex;
    m_nTextureIndex = source->m_nTextureIndex;
    m_nDegradationState = source->m_nDegradationState;
    // The item is shared, not duplicated: afterwards both parts read and write the hit points of
    // the same item.
    m_pClothingItem = source->m_pClothingItem;
}

void VokBodyPart::CopyFrom(const VokBodyPart* source)
{
    if (!source) return;
    CopyIndexesFrom(source);
    UpdateRelatedData();
}

void VokBodyPart::CopyFromClothingItem(const ClothingItem* item)
{
    if (!item) return;
    SetClothingSetIndex(item->GetClothingSetIndex());
    m_nStyleIndex = item->GetStyleIndex();
    // Code and model index are derived from the item's style, in this order, because the model
    // index needs both the code and the style.
    m_nModelCodeIndex = CalculateModelCodeIndexFromStyleIndex(m_nStyleIndex);
    m_nModelIndex = CalculateModelIndexFromModelCodeIndexAndStyleIndex(m_nModelCodeIndex, m_nStyleIndex);
    m_nTextureIndex = item->GetTextureIndex();
    m_nDegradationState = item->GetDegradationState();
    m_nCharacterFlags.setFlag(kCharacterFlagMale, item->IsMale());
    // The item's indexes may not fit this part's tables, so they are repaired before
    // UpdateRelatedData builds on them.
    Validate();
    UpdateRelatedData();
}

bool VokBodyPart::IsValid(bool bAutoFix, bool bThrowBombs)
{
    // Without tables there is nothing to check against or repair towards, so bAutoFix has no
    // effect here.
    if (!HasClothingSets() || !GetBodyPartTypeInfo()) return false;
    // The order matters when repairing: the set decides which models exist, the model decides the
    // style, and the style decides how many wear states there are. The chain stops at the first
    // check that cannot be repaired.
    return IsValidClothingSetIndex(bAutoFix, bThrowBombs) && IsValidModelIndex(bAutoFix, bThrowBombs) &&
           IsValidModelCodeIndex(bAutoFix, bThrowBombs) && IsValidStyleIndex(bAutoFix, bThrowBombs) &&
           IsValidTextureIndex(bAutoFix, bThrowBombs) && IsValidDegradationState(bAutoFix, bThrowBombs);
}

// The const half of IsValidClothingSetIndex: it can report but not repair, so const callers such
// as GetArmorValue can use it.
bool VokBodyPart::HasValidClothingSet(bool bThrowBombs) const
{
    const uint32_t count = GetClothingSets().size();
    if (m_nClothingSetIndex < count) return true;
    if (bThrowBombs) {
        char message[kPartMessageBufferSize];
        Snprintf(message, kPartMessageBufferSize, "Invalid index %d into %s model array, which only has %d models",
                 int32_t(m_nClothingSetIndex), PartText(GetBodyPartTypeInfo().name()), int32_t(count));
        AssertWithInfo(message);
    }
    return false;
}

bool VokBodyPart::IsValidClothingSetIndex(bool bAutoFix, bool bThrowBombs)
{
    if (HasValidClothingSet(bThrowBombs)) return true;
    if (!bAutoFix) return false;
    SetClothingSetIndex(GetDefaultClothingSetIndex(GetCharacterFlag(kCharacterFlagMale)));
    // The replacement is tested too, since the default index comes from table data and may itself
    // be out of range.
    return HasValidClothingSet(false);
}

bool VokBodyPart::IsValidModelIndex(bool bAutoFix, bool bThrowBombs)
{
    if (!IsValidClothingSetIndex(bAutoFix, bThrowBombs)) return false;
    const Vok::BodyPartGeometryMorvo set = GetClothingSetData();
    const uint32_t count = set.models().size();
    // An optional part may have an empty slot and show nothing, but a required one must have a
    // model there.
    if (m_nModelIndex < count && (!IsRequiredBodyPart() || set.models()[m_nModelIndex] != 0)) return true;
    if (bThrowBombs) {
        char message[kPartMessageBufferSize];
        Snprintf(message, kPartMessageBufferSize,
                 "Invalid model index %d in clothing set %s of %s model array, which only has %d models",
                 int32_t(m_nModelIndex), PartText(set.setName()), PartText(GetBodyPartTypeInfo().name()),
                 int32_t(GetClothingSets().size()));
        AssertWithInfo(message);
    }
    if (!bAutoFix) return false;
    SwitchToFirstAvailableStyle();
    // Both flags are false, so a repair that did not help ends here without a further attempt or a
    // second message.
    return IsValidModelIndex(false, false);
}

bool VokBodyPart::IsValidModelCodeIndex(bool bAutoFix, bool bThrowBombs)
{
    if (m_nModelCodeIndex < GetBodyPartTypeInfo().models().size()) return true;
    if (bThrowBombs) {
        char message[kPartMessageBufferSize];
        Snprintf(message, kPartMessageBufferSize, "Invalid model code index %d for body part %s",
                 int32_t(m_nModelCodeIndex), PartText(GetBodyPartTypeInfo().name()));
        AssertWithInfo(message);
    }
    if (!bAutoFix) return false;
    // A bad code is cured by choosing a whole model, because code, style and model index have to
    // change together.
    SwitchToFirstAvailableStyle();
    return IsValidModelCodeIndex(false, false);
}

bool VokBodyPart::IsValidStyleIndex(bool bAutoFix, bool bThrowBombs)
{
    // Styles are counted per model code, so the code is tested first: style 3 may exist under one
    // code and not under another.
    if (m_nModelCodeIndex < GetBodyPartTypeInfo().models().size() &&
        m_nStyleIndex < GetNumPossibleStyles(m_nModelCodeIndex))
        return true;
    if (bThrowBombs) {
        char message[kPartMessageBufferSize];
        Snprintf(message, kPartMessageBufferSize, "Invalid style code index %d for body part %s",
                 int32_t(m_nStyleIndex), PartText(GetBodyPartTypeInfo().name()));
        AssertWithInfo(message);
    }
    if (!bAutoFix) return false;
    SwitchToFirstAvailableStyle();
    return IsValidStyleIndex(false, false);
}

bool VokBodyPart::IsValidTextureIndex(bool bAutoFix, bool bThrowBombs)
{
    if (!IsValidClothingSetIndex(bAutoFix, bThrowBombs)) return false;
    const Vok::BodyPartGeometryMorvo set = GetClothingSetData();
    const uint32_t count = set.textureVariations().size();
    if (m_nTextureIndex < count) return true;
    if (bThrowBombs) {
        char message[kPartMessageBufferSize];
        Snprintf(message, kPartMessageBufferSize,
                 "Invalid texture index %d into clothing-set %s of the %s array, which only has %d textures",
                 int32_t(m_nTextureIndex), PartText(set.setName()), PartText(GetBodyPartTypeInfo().name()),
                 int32_t(count));
        AssertWithInfo(message);
    }
    if (!bAutoFix) return false;
    m_nTextureIndex = 0;
    // A set without texture variations has no valid index at all, so this still fails after the
    // reset to 0.
    return IsValidTextureIndex(false, false);
}

bool VokBodyPart::IsValidDegradationState(bool bAutoFix, bool bThrowBombs)
{
    // The number of states comes from the style, so a bad style makes any wear invalid. It is
    // tested here without being repaired.
    if (IsValidStyleIndex(false, false) && m_nDegradationState < GetNumPossibleDegradationStates()) return true;
    if (bThrowBombs) {
        char message[kPartMessageBufferSize];
        Snprintf(message, kPartMessageBufferSize, "Invalid degradation state %d for body part %s",
                 int32_t(m_nDegradationState), PartText(GetBodyPartTypeInfo().name()));
        AssertWithInfo(message);
    }
    if (!bAutoFix) return false;
    // Only the wear is reset, so a style that is still bad makes the second check fail.
    m_nDegradationState = 0;
    return IsValidDegradationState(false, false);
}

void VokBodyPart::Validate()
{
    // Repairs silently and drops the answer; a part without tables is left as it was.
    IsValid(true, false);
}

// Index, cached row and flags change together here, and writing m_nClothingSetIndex alone would
// leave the other two describing the old set. Model, style, texture and wear are not touched, so
// callers adjust or validate them afterwards.
void VokBodyPart::SetClothingSetIndex(uint8_t index)
{
    const VECTOR<Vok::BodyPartGeometryMorvo> sets = GetClothingSets();
    if (index >= sets.size()) index = GetNudeClothingSetIndex(GetCharacterFlag(kCharacterFlagMale));
    m_nClothingSetIndex = index;
    m_pClothingSetData = StoredRowAt(sets, index);
    m_nFlags = m_pClothingSetData.flags();
}

uint8_t VokBodyPart::GetNumPossibleClothingSets() const
{
    return GetBodyPartDBIndex() == kNoBodyPartDBIndex ? 0 : uint8_t(GetClothingSets().size());
}

uint8_t VokBodyPart::GetNumPossibleModelCodes() const
{
    return uint8_t(GetBodyPartTypeInfo().models().size());
}

uint8_t VokBodyPart::GetNumPossibleStyles(uint8_t modelCodeIndex) const
{
    return uint8_t(StoredRowAt(GetBodyPartTypeInfo().models(), modelCodeIndex).styles().size());
}

uint8_t VokBodyPart::GetNumValidStyles(uint8_t modelCodeIndex) const
{
    const uint8_t styles = GetNumPossibleStyles(modelCodeIndex);
    const VECTOR<uint32_t> models = GetClothingSetData().models();
    // Counts down from all styles, taking one off for each whose slot is missing or empty. If
    // style s maps to slot s, four styles over models {5, 0, 9} leave 2.
    uint8_t valid = styles;
    for (uint8_t s = 0; s < styles; ++s) {
        const uint8_t m = CalculateModelIndexFromModelCodeIndexAndStyleIndex(modelCodeIndex, s);
        if (m >= models.size() || models[m] == 0) --valid;
    }
    return valid;
}

uint8_t VokBodyPart::GetNumPossibleModels() const
{
    // Counts each model code as having as many styles as code 0: 3 styles and 4 codes make 12.
    return uint8_t(GetNumPossibleStyles(0) * GetNumPossibleModelCodes());
}

uint8_t VokBodyPart::GetNumPossibleTextureVariations() const
{
    return uint8_t(GetClothingSetData().textureVariations().size());
}

uint8_t VokBodyPart::GetNumPossibleDegradationStates() const
{
    // Wear is read under GetDegradationModelCodeIndex, not m_nModelCodeIndex. Degrade and Repair
    // follow the same row, so limits and transitions agree.
    return StyleOf(GetDegradationModelCodeIndex(), m_nStyleIndex).numDegradationStates();
}

bool VokBodyPart::IsGeneric() const
{
    if (m_nClothingSetIndex >= GetClothingSets().size()) return false;
    if (m_nStyleIndex < 1 || m_nStyleIndex > 5) return false;
    // Style s has its generic mark in bit s of the set's flags, for styles 1 to 5 only: style 3
    // tests 1 << 3, which is 8.
    return (GetClothingSetData().flags() & (1u << m_nStyleIndex)) != 0;
}

const char* VokBodyPart::GetModelCode() const
{
    return PartText(StoredRowAt(GetBodyPartTypeInfo().models(), m_nModelCodeIndex).modelCode());
}

const char* VokBodyPart::GetStyleCode() const
{
    return PartText(StyleOf(m_nModelCodeIndex, m_nStyleIndex).styleCode());
}

const char* VokBodyPart::GetClothingSetName() const
{
    // The word takes the set's place in composed names, so sets that are generic in a style share
    // their resources.
    if (IsGeneric()) return "generic";
    return PartText(GetClothingSetData().setName());
}

const char* VokBodyPart::GetTextureVariationName() const
{
    const VECTOR<const char*> variations = GetClothingSetData().textureVariations();
    return m_nTextureIndex < variations.size() ? PartText(variations[m_nTextureIndex]) : "";
}

// Resource ids are calculated from these names, so changing the order of the pieces or a separator
// would point at other resources. Type "mA", code "top", set "suit", style "s1", texture "bl",
// wear 0 and tail "_GAME" give "mA_top_suit_s1_bl_1_GAME".
EString VokBodyPart::ComposeName(const char* modelCode, bool bStyle, bool bTexture, bool bWear, const char* tail) const
{
    char name[kPartNameBufferSize];
    int32_t n = Snprintf(name, kPartNameBufferSize, "%s_%s_%s", GetCharacterType(), modelCode, GetClothingSetName());
    const auto append = [&name, &n](const char* format, auto value) {
        // Once n is negative or has reached the buffer size no further piece is written, which
        // keeps both the offset and the remaining size in range.
        if (n >= 0 && n < kPartNameBufferSize) n += Snprintf(name + n, kPartNameBufferSize - n, format, value);
    };
    const char* const style = GetStyleCode();
    if (bStyle && style[0] != 0) append("_%s", style);
    if (bTexture) {
        const char* const texture = GetTextureVariationName();
        // A variation without a name still takes its place as "n", so the pieces after it keep
        // their position.
        append("_%s", texture[0] != 0 ? texture : "n");
    }
    // Wear counts from 0 in memory and from 1 in names.
    if (bWear) append("_%i", int32_t(m_nDegradationState) + 1);
    append("%s", tail);
    return EString(name);
}

EString VokBodyPart::GetModelName() const
{
    return ComposeName(GetModelCode(), true, false, false, "");
}

EString VokBodyPart::GetTextureName(bool bLowRes) const
{
    if (WearsNudeSet()) return EString();
    // Whether the style appears is left to the kind of part, while GetModelName always asks for
    // it.
    return ComposeName(GetModelCodeForNames(), UseStyleCodeInTextureName(), true, true, bLowRes ? "_GAME" : "");
}

EString VokBodyPart::GetReflectionMaskName(bool bLowRes) const
{
    if (WearsNudeSet()) return EString();
    // The texture variation is left out, so the variations of a set share their mask.
    return ComposeName(GetModelCodeForNames(), UseStyleCodeInTextureName(), false, true,
                       bLowRes ? "_RFL_GAME" : "_RFL");
}

EString VokBodyPart::GetIconTextureName() const
{
    // Unlike the texture and mask names, this one is composed for the nude set too.
    return ComposeName(GetModelCodeForNames(), true, true, true, "_ICON");
}

uint32_t VokBodyPart::GetModelID() const
{
    // An index out of range and an empty slot both answer 0, so callers need only one test for
    // having no model.
    if (m_nClothingSetIndex >= GetClothingSets().size()) return 0;
    const VECTOR<uint32_t> models = GetClothingSetData().models();
    return m_nModelIndex < models.size() ? models[m_nModelIndex] : 0;
}

uint32_t VokBodyPart::GetTextureID(bool bLowRes) const
{
    // Without a model there is nothing to put a texture on, so 0 is returned before any name is
    // composed.
    return GetModelID() == 0 ? 0 : EResourceManager::CalcId(GetTextureName(bLowRes));
}

uint32_t VokBodyPart::GetReflectionMaskID(bool bLowRes) const
{
    return GetModelID() == 0 ? 0 : EResourceManager::CalcId(GetReflectionMaskName(bLowRes));
}

uint32_t VokBodyPart::GetIconTextureID() const
{
    return EResourceManager::CalcId(GetIconTextureName());
}

uint8_t VokBodyPart::GetDefaultClothingSetIndex(bool bMale) const
{
    // The costume called "default" is asked first; the index in the type info serves only when
    // that costume, or its entry for this part, is missing.
    const Vok::CostumesMorvo costume = DovUtils::GetCostumeData("default");
    if (costume) {
        const VECTOR<const char*> sets = bMale ? costume.maleClothingSets() : costume.femaleClothingSets();
        const char* const name = sets[GetBodyPartDBIndex()];
        // The index found by name is passed on unchecked; SetClothingSetIndex replaces one that
        // lies outside the table.
        if (name && name[0] != 0) return DovUtils::GetClothingSetIndexByName(bMale, GetType(), name);
    }
    return GetBodyPartTypeInfo().defaultClothingSetIndex()[bMale ? 0 : 1];
}

void VokBodyPart::SetToDefault(bool bMale)
{
    // The set has to be in place first, since the switch below picks the first usable model out of
    // it.
    SetClothingSetIndex(GetDefaultClothingSetIndex(bMale));
    SwitchToFirstAvailableDegradationStage();
}

uint8_t VokBodyPart::GetNudeClothingSetIndex(bool bMale) const
{
    return GetBodyPartTypeInfo().nudeClothingSetIndex()[bMale ? 0 : 1];
}

void VokBodyPart::SetToNude(bool bMale)
{
    SetClothingSetIndex(GetNudeClothingSetIndex(bMale));
    SwitchToFirstAvailableDegradationStage();
}

uint8_t VokBodyPart::CalculateModelCodeIndexFromStyleIndex(uint8_t) const
{
    // The four mappings here and below answer 0, which suits a kind with a single model. A kind
    // with more needs its own version of all four, or the indexes would contradict each other.
    return 0;
}

uint8_t VokBodyPart::CalculateModelIndexFromModelCodeIndexAndStyleIndex(uint8_t, uint8_t) const
{
    return 0;
}

uint8_t VokBodyPart::CalculateModelCodeIndexFromModelIndex(uint8_t) const
{
    return 0;
}

uint8_t VokBodyPart::CalculateStyleIndexFromModelIndex(uint8_t) const
{
    return 0;
}

// Starts over from zero, whereas SwitchToFirstAvailableStyle keeps texture and wear where they
// still fit. Without a usable model the indexes simply stay at 0.
void VokBodyPart::SwitchToFirstAvailableDegradationStage()
{
    m_nModelCodeIndex = 0;
    m_nModelIndex = 0;
    m_nStyleIndex = 0;
    m_nTextureIndex = 0;
    m_nDegradationState = 0;
    m_nFlags = 0u;
    if (IsValidClothingSetIndex(false, true)) {
        m_nFlags = GetClothingSetData().flags();
        const int32_t first = FirstUsableModelIndex(0);
        if (first >= 0) TakeModelIndex(uint8_t(first));
    }
    // Runs for an invalid set as well, because the indexes have been reset either way.
    UpdateRelatedData();
}

void VokBodyPart::SwitchToFirstAvailableStyle()
{
    // An invalid set offers no models to choose from, so the part is left unchanged.
    if (!IsValidClothingSetIndex(false, true)) return;
    m_nFlags = GetClothingSetData().flags();
    const int32_t first = FirstUsableModelIndex(0);
    // When every slot is empty the current model stays, and only texture and wear are brought into
    // range.
    if (first >= 0) TakeModelIndex(uint8_t(first));
    ClampTextureAndWear();
    UpdateRelatedData();
}

void VokBodyPart::AdjustToLegalStyle()
{
    if (!IsValidClothingSetIndex(false, true)) return;
    m_nFlags = GetClothingSetData().flags();
    // The search starts at the current model, so a usable one is kept and otherwise the next
    // higher slot is taken. With models {4, 0, 6}, index 1 moves to 2; with {4, 0, 0} nothing
    // follows, and the switch goes back to 0.
    const int32_t next = FirstUsableModelIndex(m_nModelIndex);
    if (next < 0) return SwitchToFirstAvailableStyle();
    TakeModelIndex(uint8_t(next));
    ClampTextureAndWear();
    UpdateRelatedData();
}

uint8_t VokBodyPart::GetArmorValue(int32_t damageType) const
{
    // An invalid set counts as immune, whereas a damage type outside the armoured ones gets no
    // protection at all.
    if (!HasValidClothingSet(true)) return kArmorImmune;
    if (damageType < 0 || damageType >= kNumArmoredDamageTypes) return 0;
    return GetClothingSetData().armor()[uint32_t(damageType)];
}

int32_t VokBodyPart::GetHitPointsPerDegradationState() const
{
    if (!HasValidClothingSet(true)) return 0;
    return int32_t(GetClothingSetData().hitPoints());
}

// Damage and hit points live in the clothing item. A part without one reads as undamaged with 0
// hit points, and what is written to it is dropped.
bool VokBodyPart::GetIsDamaged() const
{
    return m_pClothingItem && m_pClothingItem->GetIsDamaged();
}

void VokBodyPart::SetIsDamaged(bool bDamaged)
{
    if (m_pClothingItem) m_pClothingItem->SetIsDamaged(bDamaged);
}

int32_t VokBodyPart::GetCurrentHitPoints() const
{
    return m_pClothingItem ? m_pClothingItem->GetCurrentHitPoints() : 0;
}

void VokBodyPart::SetCurrentHitPoints(int32_t hitPoints)
{
    if (m_pClothingItem) m_pClothingItem->SetCurrentHitPoints(hitPoints);
}

uint32_t VokBodyPart::ApplyDamage(const Weather::DamageEvent& damage, int16_t nArmorMultiplier)
{
    if (!IsDamageable()) return 0;
    int32_t total = 0;
    for (int32_t type = 0; type < kNumArmoredDamageTypes; ++type) {
        const int16_t armor = int16_t(int32_t(nArmorMultiplier) * GetArmorValue(type));
        const int32_t through = int32_t(damage.nAmount[type]) - armor;
        // Only the excess over the scaled armour counts: multiplier 2, armour 10 and amount 50 let
        // 30 through. Armour of kArmorImmune shuts its type out however large the amount.
        if (armor < int32_t(nArmorMultiplier) * kArmorImmune && through > 0) total += through;
    }
    uint32_t result = 0;
    // Each round uses up the current hit points and takes one step of wear. Damage of 70 against
    // 30 left and 50 per state degrades once, leaves 40 and ends with 10. The limit ends the loop
    // when hit points of 0 keep the total from shrinking.
    for (int32_t rounds = GetWearRoundLimit(); total > 0 && rounds > 0; --rounds) {
        SetIsDamaged(true);
        const int32_t hitPoints = GetCurrentHitPoints();
        // Damage equal to the hit points uses them up, so the part degrades instead of staying at
        // 0.
        if (hitPoints > total) {
            SetCurrentHitPoints(hitPoints - total);
            break;
        }
        total -= hitPoints;
        const int32_t perState = GetHitPointsPerDegradationState();
        const uint32_t changed = Degrade();
        // The part can wear no further, so the damage left over is dropped.
        if (changed == 0) break;
        result |= changed;
        // The item is brought into step after each degrade, before its hit points are set below.
        if (m_pClothingItem) m_pClothingItem->CopyFromVokBodyPart(this);
        if (perState > total) {
            SetCurrentHitPoints(perState - total);
            break;
        }
        // What is left is enough to use up the new state too, so it is filled and the next round
        // spends it.
        SetCurrentHitPoints(perState);
    }
    return result;
}

uint32_t VokBodyPart::Degrade()
{
    if (!IsValidModelCodeIndex(false, true) || !IsValidStyleIndex(false, true) || !IsDamageable()) return 0;
    // Wear advances within the style first; only past its last state does the style itself change.
    if (m_nDegradationState + 1 < GetNumPossibleDegradationStates()) {
        ++m_nDegradationState;
        return kChangedDegradationState;
    }
    const uint8_t oldStyle = m_nStyleIndex;
    const uint8_t next = StyleOf(GetDegradationModelCodeIndex(), oldStyle).nextStyleIndexDegrade();
    // A style that names itself as its successor ends the chain, and so does the last style in the
    // list.
    if (next == oldStyle || oldStyle + 1 >= GetNumPossibleStyles(GetDegradationModelCodeIndex())) return 0;
    m_nStyleIndex = next;
    // The new style is tested in place, so each failure from here on puts the old indexes back: an
    // answer of 0 means nothing changed.
    if (!IsValidModelCodeIndex(false, false) || !IsValidStyleIndex(false, false)) {
        m_nStyleIndex = oldStyle;
        return 0;
    }
    const uint8_t oldModel = m_nModelIndex;
    m_nModelIndex = CalculateModelIndexFromModelCodeIndexAndStyleIndex(m_nModelCodeIndex, m_nStyleIndex);
    if (ModelAt(m_nModelIndex) == 0) {
        m_nStyleIndex = oldStyle;
        m_nModelIndex = oldModel;
        return 0;
    }
    uint32_t result = kChangedStyle;
    // Wear can be 0 here only if the old style had no second state. The new style then starts at 1
    // when it has one; higher wear is carried over as it is.
    if (m_nDegradationState == 0 && GetNumPossibleDegradationStates() > 1) {
        m_nDegradationState = 1;
        result |= kChangedDegradationState;
    }
    return result;
}

uint32_t VokBodyPart::Repair()
{
    if (!IsValidModelCodeIndex(false, true) || !IsValidStyleIndex(false, true) || !IsDamageable()) return 0;
    // All wear is cleared in one call, unlike Degrade, which adds one state at a time. Only a
    // further call steps the style back.
    if (m_nDegradationState != 0) {
        m_nDegradationState = 0;
        return kChangedDegradationState;
    }
    const uint8_t oldStyle = m_nStyleIndex;
    const uint8_t next = StyleOf(GetDegradationModelCodeIndex(), oldStyle).nextStyleIndexRepair();
    // Style 0 has nothing before it, and a style that names itself cannot be repaired any further.
    if (next == oldStyle || oldStyle == 0) return 0;
    m_nStyleIndex = next;
    if (!IsValidModelCodeIndex(false, false) || !IsValidStyleIndex(false, false)) {
        m_nStyleIndex = oldStyle;
        return 0;
    }
    m_nModelIndex = CalculateModelIndexFromModelCodeIndexAndStyleIndex(m_nModelCodeIndex, m_nStyleIndex);
    // Wear is already 0 on this path, so only the style is reported.
    return kChangedStyle;
}

void VokBodyPart::GetRequiredDyesForTextureVariation(uint8_t textureIndex, int16_t required[kNumDyeCounts]) const
{
    // The whole array is written first, so the caller need not clear it and an early return means
    // no dyes.
    for (int32_t i = 0; i < kNumDyeCounts; ++i) required[i] = 0;
    const eBodyPart type = GetType();
    // Hair and facial features take dye even in the nude set; for other parts that set needs none.
    if (type != kVOK_HAIR_MORVO && type != kVOK_FACIALFEATURE_MORVO && WearsNudeSet()) return;
    const VECTOR<const char*> variations = GetClothingSetData().textureVariations();
    if (textureIndex >= variations.size()) return;
    // Letters are looked up one by one: "bw" asks for dyes 1 and 7, and a repeated letter still
    // asks for just one.
    for (const char* c = PartText(variations[textureIndex]); *c != 0; ++c)
        if (const int32_t dye = DyeOfLetter(*c); dye != 0) required[dye] = 1;
}

int32_t VokBodyPart::GetWearRoundLimit() const
{
    const uint8_t code = GetDegradationModelCodeIndex();
    const uint8_t styles = GetNumPossibleStyles(code);
    int32_t states = 0;
    for (uint8_t s = 0; s < styles; ++s) {
        const int32_t n = StyleOf(code, s).numDegradationStates();
        if (n > states) states = n;
    }
    // An upper bound on wear steps, not an exact count: 3 styles with at most 4 states each give
    // 13. Styles that degrade in a circle therefore cannot keep ApplyDamage running.
    return int32_t(styles) * states + 1;
}
