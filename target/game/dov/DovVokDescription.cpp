// The appearance record. The stream accepts any byte: a bad value read from
// a save is left for Verify, which repairs rather than rejects and writes its
// findings only to the debug trace.
#include "target/game/dov/DovVokDescription.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/base/stdio/Sprintf.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/object/InventoryItem.h"
#include "target/game/simulator/objectdata/Globs.h"

#include <cstring>

using namespace Character;

namespace {

constexpr const char* kDefaultFirstNameKey = "default_player1_first_name";
constexpr const char* kDefaultLastNameKey = "default_player1_last_name";
// The first buffer holds one formatted finding, the second that finding together with both names.
constexpr int32_t kDescMessageBufferSize = 512;
constexpr int32_t kAssertBufferSize = 1024;
// Versions below 4 are read by DoStreamKestu. From 5 on the record carries the thumbnail index,
// from 6 on the skin's hit points as well, so a version 5 record has the first and lacks the
// second.
constexpr int8_t kFirstOwnLayoutVersion = 4;
constexpr int8_t kThumbnailVersion = 5;
constexpr int8_t kSkinHitPointsVersion = 6;
// This is the index of the sun's amount in DamageEvent::nAmount, the one amount that also wears
// the skin.
constexpr int32_t kDescDamageTypeSun = 3;

// Bytes held unsigned and streamed as signed 8-bit values.
void ReconBytes(ReconBuffer* r, uint8_t* values, int32_t count)
{
    // The copy serves both directions: writing sends the stored byte, reading replaces it. The
    // cast loses nothing, since 200 travels as -56 and comes back as 200.
    for (int32_t i = 0; i < count; ++i) {
        int8_t stored = int8_t(values[i]);
        r->Recon8(&stored, 1);
        values[i] = uint8_t(stored);
    }
}

// Values of an older layout that only need reading past.
void SkipBytes(ReconBuffer* r, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        int8_t dropped = 0;
        r->Recon8(&dropped, 1);
    }
}

void SkipBool(ReconBuffer* r)
{
    bool dropped = false;
    r->ReconBool(&dropped);
}

void SkipFloats(ReconBuffer* r, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        float dropped = 0.0f;
        r->ReconFloat(&dropped, 1);
    }
}

void SkipShorts(ReconBuffer* r, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        int16_t dropped = 0;
        r->Recon16(&dropped, 1);
    }
}

// A name narrowed to 8 bits, at most its 32 characters.
int32_t AppendNarrowed(char* text, int32_t at, int32_t size, const char16_t* name)
{
    // The count limit matters because Verify reports names that have no terminator. One place is
    // kept free for the caller's closing zero, which is not written here. Only the low byte
    // survives, so the unit 0x0141 becomes 0x41, the letter A.
    for (int32_t i = 0; i < DovVokDescription::kNameLength && name[i] != 0 && at + 1 < size; ++i)
        text[at++] = char(name[i] & 0xFF);
    return at;
}

}  // namespace

DovVokDescription::DovVokDescription(bool bMale)
{
    // Flags and names are set here because the ClearVok call below passes false for bClearCharDesc
    // and so leaves both alone. Init must come before ClearVok, which reaches the parts through
    // the pointer table. As Init leaves the body row null, ClearVok then fetches the tables.
    SetFlag(kFlagPrecompositedSkin, false);
    SetFlag(kFlagMale, bMale);
    SetDefaultNames();
    Init();
    ClearVok(bMale, false, false);
}

DovVokDescription::DovVokDescription(const DovVokDescription& source)
{
    // The pointer table has to refer to this object's own parts before CopyFrom can fill them;
    // CopyFrom does not copy the table, whose entries in the source point into the source.
    Init();
    CopyFrom(source);
}

void DovVokDescription::Init()
{
    m_pBodyData = Vok::VokPartsMorvo();
    m_pBodyPartTypeInfoTable = Vok::BodyPartTypeInfoTableMorvo();
    VokBodyPart* const parts[kNumBodyParts] = {
        &m_bodyPartHead,           &m_bodyPartFacialFeature, &m_bodyPartHair,
        &m_bodyPartGlasses,        &m_bodyPartTorso,         &m_bodyPartLowerBody,
        &m_bodyPartShoes,          &m_bodyPartHat,           &m_bodyPartNecklaceEarring,
        &m_bodyPartArmAccessory,   &m_bodyPartBelt,          &m_bodyPartAddonUpperBody,
        &m_bodyPartAddonLowerBody, &m_bodyPartSleeves,       &m_bodyPartUnused,
    };
    // Each part is filed under the index it reports itself, so the order of the list above does
    // not matter. The indexes must be distinct and cover the whole table, because InitBodyPartData
    // follows every entry.
    for (VokBodyPart* part : parts) m_pBodyPart[part->GetBodyPartIndex()] = part;
    InitBodyPartData();
}

void DovVokDescription::InitQuickdataPointers()
{
    // A type row from a released image is dropped before the new generation is recorded. In the
    // other order the old row would pass as belonging to the present image.
    if (!TablesAreCurrent()) m_pBodyPartTypeInfoTable = Vok::BodyPartTypeInfoTableMorvo();
    m_nTablesGeneration = DovUtils::GetQuickdataGeneration();
    m_pBodyData = DovUtils::GetBodyData(GetFlag(kFlagMale));
    // Without a body row the method stops here, and the parts are not initialised again. ClearVok
    // tries once more on its next call, since it tests for this row.
    if (!m_pBodyData) return;
    // A missing table leaves the row found before.
    if (const Vok::BodyPartTypeInfoTableMorvo table = DovUtils::GetBodyPartTypeInfoTableRow()) {
        m_pBodyPartTypeInfoTable = table;
    }
    if (!m_pBodyPartTypeInfoTable) return;
    m_bodyPartSleeves.CalculateModelOffset();
    InitBodyPartData();
}

void DovVokDescription::InitBodyPartData()
{
    // Every part is handed this record as its owner. Callers do this after changing the rows, so
    // that the parts are set up against the new ones.
    for (VokBodyPart* part : m_pBodyPart) part->Init(this);
}

Vok::VokPartsMorvo DovVokDescription::GetBodyData() const
{
    // A row kept from an image that has since been let go is answered as null, so readers should
    // come through here and not use the member.
    return TablesAreCurrent() ? m_pBodyData : Vok::VokPartsMorvo();
}

Vok::BodyPartTypeInfoTableMorvo DovVokDescription::GetBodyPartTypeInfoTable() const
{
    return TablesAreCurrent() ? m_pBodyPartTypeInfoTable : Vok::BodyPartTypeInfoTableMorvo();
}

void DovVokDescription::CopyName(const BString2& name, char16_t* field)
{
    int32_t i = 0;
    // At most kNameLength - 1 units are copied, which leaves room for a zero. The second loop
    // clears the whole rest, so nothing of a longer earlier name stays behind to be streamed, as
    // StreamName sends the full field.
    for (; i < kNameLength - 1 && i < int32_t(name.length()); ++i) field[i] = name[uint32_t(i)];
    for (; i < kNameLength; ++i) field[i] = 0;
}

bool DovVokDescription::IsTerminated(const char16_t* field)
{
    for (int32_t i = 0; i < kNameLength; ++i)
        if (field[i] == 0) return true;
    return false;
}

BString2 DovVokDescription::GetFirstName() const
{
    // The zeroed local copy ends in a zero even when the field read from a save does not, so the
    // string built from it is bounded. An unterminated name loses its last unit.
    char16_t name[kNameLength] = {};
    for (int32_t i = 0; i < kNameLength - 1 && m_firstName[i] != 0; ++i) name[i] = m_firstName[i];
    return BString2(name);
}

BString2 DovVokDescription::GetLastName() const
{
    char16_t name[kNameLength] = {};
    for (int32_t i = 0; i < kNameLength - 1 && m_lastName[i] != 0; ++i) name[i] = m_lastName[i];
    return BString2(name);
}

void DovVokDescription::SetDefaultNames()
{
    SetFirstName(EGlobal::GetNewUIString(kDefaultFirstNameKey, nullptr));
    SetLastName(EGlobal::GetNewUIString(kDefaultLastNameKey, nullptr));
}

void DovVokDescription::SetDefaultPersonality()
{
    // Row 0 of the zodiac table supplies the default values.
    for (int32_t i = 0; i < kNumPersonalityValues; ++i) m_nPersonalityVal[i] = uint8_t(zodiacPersonalityValues[0][i]);
}

VokBodyPart* DovVokDescription::GetBodyPartByIndex(uint8_t index) const
{
    // The index is checked because it may be any byte; past the parts the answer is null.
    return index < kNumBodyParts ? m_pBodyPart[index] : nullptr;
}

const char* DovVokDescription::GetBodyPartName(eBodyPart bodyPart) const
{
    // The name comes from the row this record holds, whereas DovUtils::GetBodyPartName fetches the
    // table anew.
    const char* const name =
        StoredRowAt(GetBodyPartTypeInfoTable().bodyPartTypeInfo(), uint32_t(GetBodyPartIndex(bodyPart))).name();
    return name ? name : "";
}

const char* DovVokDescription::GetTypeCode() const
{
    const Vok::BodyPartTypeInfoTableMorvo table = GetBodyPartTypeInfoTable();
    if (!table) return "";
    const char* const code = table.typeCode()[GetFlag(kFlagMale) ? 0 : 1];
    return code ? code : "";
}

const char* DovVokDescription::GetSkinColorName() const
{
    // The colour may be any byte read from a save until Verify has run, so it is checked before it
    // indexes the names.
    if (m_nSkinColor >= kNumSkinColors) return "";
    const char* const name = GetBodyPartTypeInfoTable().skinColors()[m_nSkinColor];
    return name ? name : "";
}

void DovVokDescription::ClearVok(bool bMale, bool bClearClothingItemsOnly, bool bClearCharDesc)
{
    // The sex is remembered before the flag can change, because a change means another body row.
    // bClearCharDesc has no effect when only clothing is cleared.
    const bool wasMale = GetFlag(kFlagMale);
    if (bClearCharDesc && !bClearClothingItemsOnly) {
        SetFlag(kFlagPrecompositedSkin, false);
        SetFlag(kFlagMale, bMale);
        m_nThumbnailIndex = -1;
        SetDefaultNames();
    }
    // The rows must be in place before the parts take their defaults below. They are fetched again
    // only when they are missing, stale or for the other sex.
    if (!GetBodyData() || GetFlag(kFlagMale) != wasMale) InitQuickdataPointers();
    m_nUniqueIdentifier = kUniqueIdentifier;
    m_nVersion = kVersion;
    // Clearing clothing only starts at part 29, which spares head, facial feature and hair, and it
    // returns before body type, skin, tattoos and shape values are touched.
    const int32_t first = bClearClothingItemsOnly ? kVOK_CLOTHING_BEGIN_MORVO : kVOK_BODY_PARTS_MORVO_BEGIN;
    for (int32_t bodyPart = first; bodyPart <= kVOK_BODY_PARTS_MORVO_END; ++bodyPart)
        GetBodyPart(eBodyPart(bodyPart))->SetToDefault(bMale);
    if (bClearClothingItemsOnly) return;

    m_nBodyType = kBODYTYPE_NORMAL;
    m_nSkinColor = 0;
    m_nSkinDegradationState = 0;
    for (int32_t location = 0; location < kNumTattooLocations; ++location)
        m_nTattooIndex[location] = s_nudeTattooIndex[location][bMale ? 0 : 1];
    // Full skin hit points come from the type table, so this must follow the fetching of the rows
    // above.
    m_nCurrentSkinHitPoints = GetBodyPartTypeInfoTable().skinHitPoints();
    // The normal shape values depend on the species of the record itself, not on the bMale
    // argument.
    const eSpecies species = GetSpecies();
    for (int32_t region = 0; region < kNumLatticeMorphRegions; ++region)
        m_fLatticeMorphValues[region] =
            LatticeParam::Instance()->GetMorphValNormal(species, eLatticeMorphRegion(region));
    for (int32_t region = 0; region < kNumMorphTargetRegions; ++region)
        m_fMorphTargetValues[region] =
            MorphTargetParam::Instance()->GetMorphValNormal(species, eMorphTargetRegion(region));
    SetDefaultPersonality();
    m_nArchetype = kARCHETYPE_RANGER;
}

void DovVokDescription::CopyFrom(const DovVokDescription& source)
{
    // A self-copy has to stop here, since memcpy does not allow its source and destination to
    // overlap.
    if (&source == this) return;
    m_nUniqueIdentifier = source.m_nUniqueIdentifier;
    m_nVersion = source.m_nVersion;
    m_nCharacterDescriptionFlags = source.m_nCharacterDescriptionFlags;
    m_nThumbnailIndex = source.m_nThumbnailIndex;
    std::memcpy(m_firstName, source.m_firstName, sizeof m_firstName);
    std::memcpy(m_lastName, source.m_lastName, sizeof m_lastName);
    // The costume recorded so far travels with the copy, as it will once
    // costumes dress the parts.
    std::memcpy(m_costume, source.m_costume, sizeof m_costume);
    m_nBodyType = source.m_nBodyType;
    m_nSkinColor = source.m_nSkinColor;
    // The rows travel with the generation they were taken under, so a copy of a stale record is
    // recognised as stale too. The parts are initialised after this and before their contents are
    // copied.
    m_pBodyData = source.m_pBodyData;
    m_pBodyPartTypeInfoTable = source.m_pBodyPartTypeInfoTable;
    m_nTablesGeneration = source.m_nTablesGeneration;
    InitBodyPartData();
    m_nSkinDegradationState = source.m_nSkinDegradationState;
    m_nCurrentSkinHitPoints = source.m_nCurrentSkinHitPoints;
    for (int32_t bodyPart = kVOK_BODY_PARTS_MORVO_BEGIN; bodyPart <= kVOK_BODY_PARTS_MORVO_END; ++bodyPart)
        CopyBodyPart(eBodyPart(bodyPart), source);
    for (int32_t i = 0; i < kNumTattooLocations; ++i)
        TattooIndex(eTattooLocation(i)) = source.GetTattooIndex(eTattooLocation(i));
    for (int32_t i = 0; i < kNumLatticeMorphRegions; ++i)
        LatticeMorphValue(eLatticeMorphRegion(i)) = source.GetLatticeMorphValue(eLatticeMorphRegion(i));
    for (int32_t i = 0; i < kNumMorphTargetRegions; ++i)
        SetMorphTargetValue(eMorphTargetRegion(i), source.GetMorphTargetValue(eMorphTargetRegion(i)));
    for (int32_t i = 0; i < kNumPersonalityValues; ++i) PersonalityValue(i) = source.GetPersonalityValue(i);
    Archetype() = source.GetArchetype();
}

void DovVokDescription::CopyBodyPart(eBodyPart bodyPart, const DovVokDescription& source)
{
    // Both records number their parts alike, so one index finds the part in each.
    const int32_t index = GetBodyPartIndex(bodyPart);
    VokBodyPart* const part = GetBodyPart(bodyPart);
    if (const VokBodyPart* const from = source.GetBodyPartByIndex(uint8_t(index))) {
        part->CopyFrom(from);
        return;
    }
    part->SetClothingSetIndex(source.GetClothingSetIndex(bodyPart));
    part->SwitchToFirstAvailableDegradationStage();
}

void DovVokDescription::StreamName(ReconBuffer* r, char16_t* field)
{
    // All kNameLength units are streamed however short the name is, which keeps the field's size
    // in the save fixed. A unit such as 0xFFFD travels as -3 and is restored through the unsigned
    // cast.
    for (int32_t i = 0; i < kNameLength; ++i) {
        int16_t unit = int16_t(field[i]);
        r->Recon16(&unit, 1);
        field[i] = char16_t(uint16_t(unit));
    }
}

int16_t DovVokDescription::StreamReadUniqueIdentifier(ReconBuffer* r, int32_t)
{
    // The identifier is taken from the stream and returned without being stored in the record.
    // Having consumed it, a caller passes false for bStreamUniqueIdentifier, or DoStream would
    // read the next two bytes as the identifier. When writing, nothing is sent and 0 is returned.
    if (!r->IsReading()) return 0;
    int16_t identifier = 0;
    r->Recon16(&identifier, 1);
    return identifier;
}

void DovVokDescription::DoStream(ReconBuffer* r, int32_t, bool bStreamUniqueIdentifier)
{
    if (bStreamUniqueIdentifier) {
        r->Recon16(&m_nUniqueIdentifier, 1);
    } else {
        m_nUniqueIdentifier = kUniqueIdentifier;
    }
    r->Recon8(&m_nVersion, 1);
    // The version just streamed decides the layout of all that follows. A negative one also goes
    // to the old layout.
    if (m_nVersion < kFirstOwnLayoutVersion) return DoStreamKestu(r);
    StreamName(r, m_firstName);
    StreamName(r, m_lastName);
    // The flags pass through a signed local of the stream's type and are stored back only when
    // reading.
    int32_t flags = int32_t(m_nCharacterDescriptionFlags.value);
    r->Recon32(&flags, 1);
    if (r->IsReading()) {
        m_nCharacterDescriptionFlags = uint32_t(flags);
        // The sex just read chooses the rows the parts are read against.
        InitQuickdataPointers();
    }
    // A version 4 record has no such field, so the index keeps the value it had before the read.
    if (m_nVersion >= kThumbnailVersion) r->Recon32(&m_nThumbnailIndex, 1);
    // The parts follow the record's own version, not the save's.
    for (VokBodyPart* part : m_pBodyPart) part->DoStream(r, m_nVersion);
    // From here on the order of the calls is the save format: moving one would shift every later
    // field of existing saves.
    r->ReconFloat(m_fLatticeMorphValues, kNumLatticeMorphRegions);
    r->ReconFloat(m_fMorphTargetValues, kNumMorphTargetRegions);
    ReconBytes(r, m_nTattooIndex, kNumTattooLocations);
    ReconBytes(r, m_nPersonalityVal, kNumPersonalityValues);
    ReconBytes(r, &m_nArchetype, 1);
    ReconBytes(r, &m_nBodyType, 1);
    ReconBytes(r, &m_nSkinColor, 1);
    ReconBytes(r, &m_nSkinDegradationState, 1);
    if (m_nVersion >= kSkinHitPointsVersion) r->Recon16(&m_nCurrentSkinHitPoints, 1);
    // This must come last, because the tests above and the parts need the version that was read.
    // Once raised, the next save is written in the current layout.
    if (r->IsReading()) m_nVersion = kVersion;
}

void DovVokDescription::DoStreamKestu(ReconBuffer* r)
{
    // Only the two names are kept from this layout. The calls after them step over 48 single
    // bytes, 6 booleans and 8 floats in their stored order, with one byte more for versions 2 and
    // 3. Whatever the record held in its other fields before the read remains.
    StreamName(r, m_firstName);
    StreamName(r, m_lastName);
    SkipBool(r);
    SkipBytes(r, 8);
    SkipBool(r);
    SkipBytes(r, 19);
    SkipBool(r);
    SkipBytes(r, 6);
    SkipBool(r);
    SkipBool(r);
    SkipBytes(r, 6);
    SkipFloats(r, 8);
    SkipBytes(r, 3);
    SkipBool(r);
    SkipBytes(r, 5);
    SkipBytes(r, 1);
    if (m_nVersion == 2 || m_nVersion == 3) SkipBytes(r, 1);
    // The record now counts as current, so a later save takes the layout in DoStream and not this
    // one.
    if (r->IsReading()) m_nVersion = kVersion;
}

void DovVokDescription::DoStreamKestuPet(ReconBuffer* r, int32_t, bool bStreamUniqueIdentifier)
{
    if (bStreamUniqueIdentifier) {
        r->Recon16(&m_nUniqueIdentifier, 1);
    } else {
        m_nUniqueIdentifier = kUniqueIdentifier;
    }
    SkipBool(r);
    // The pet layout has a version of its own, kept in a local, and the tests below use that one
    // and not m_nVersion.
    int8_t petVersion = 0;
    r->Recon8(&petVersion, 1);
    StreamName(r, m_firstName);
    StreamName(r, m_lastName);
    SkipBool(r);
    SkipBytes(r, 2);
    // Pet version 4 and up hold four 16-bit values here. Earlier ones hold three bytes, and
    // versions 2 and 3 a fourth. Version 3 also has the six closing bytes further down, which
    // version 2 lacks.
    if (petVersion >= 4) {
        SkipShorts(r, 4);
    } else {
        SkipBytes(r, 3);
        if (petVersion == 2 || petVersion == 3) SkipBytes(r, 1);
    }
    SkipBytes(r, 21);
    SkipFloats(r, 1);
    SkipBytes(r, 2);
    SkipFloats(r, 1);
    SkipBytes(r, 2);
    SkipFloats(r, 2);
    SkipBytes(r, 1);
    if (petVersion >= 3) SkipBytes(r, 6);
    if (r->IsReading()) m_nVersion = kVersion;
}

void DovVokDescription::AssertWithInfo(const char* message) const
{
    char text[kAssertBufferSize];
    int32_t at = 0;
    // Every append leaves the last place free, so the closing zero fits however long the message
    // is. A message that fills the buffer crowds out the names.
    for (const char* c = message ? message : ""; *c != 0 && at + 1 < kAssertBufferSize; ++c) text[at++] = *c;
    if (at + 1 < kAssertBufferSize) text[at++] = ' ';
    at = AppendNarrowed(text, at, kAssertBufferSize, m_firstName);
    if (at + 1 < kAssertBufferSize) text[at++] = ' ';
    at = AppendNarrowed(text, at, kAssertBufferSize, m_lastName);
    if (at + 1 < kAssertBufferSize) text[at++] = '\n';
    text[at] = 0;
    // The text is passed as an argument and not as the format, so a percent sign in a player's
    // name is printed as it stands.
    ULMDbgTrace("%s", text);
}

// Each value outside its slider's range (a NaN compares neither way and is
// replaced too) becomes the slider's normal value.
template <class Region, class Param, int32_t N>
void DovVokDescription::VerifyShapeValues(const Param& param, float (&values)[N], const char* format) const
{
    // The ranges belong to the species, so the same number may be valid in one record and not in
    // another.
    const eSpecies species = GetSpecies();
    for (int32_t i = 0; i < N; ++i) {
        const auto region = Region(i);
        const float start = param.GetMorphValStart(species, region);
        const float end = param.GetMorphValEnd(species, region);
        if (values[i] >= start && values[i] <= end) continue;
        char message[kDescMessageBufferSize];
        // The arguments go in as value, index, start and end, so a format passed by a caller needs
        // %f, %d, %f and %f in that order.
        Snprintf(message, kDescMessageBufferSize, format, double(values[i]), i, double(start), double(end));
        AssertWithInfo(message);
        values[i] = param.GetMorphValNormal(species, region);
    }
}

void DovVokDescription::Verify()
{
    char message[kDescMessageBufferSize];
    // Each name is tested by itself, so a broken first name does not cost the player the last
    // name. The finding is reported before the repair, while the old content can still be shown.
    if (!IsTerminated(m_firstName)) {
        AssertWithInfo("first name is not null-terminated");
        SetFirstName(EGlobal::GetNewUIString(kDefaultFirstNameKey, nullptr));
    }
    if (!IsTerminated(m_lastName)) {
        AssertWithInfo("last name is not null-terminated");
        SetLastName(EGlobal::GetNewUIString(kDefaultLastNameKey, nullptr));
    }
    if (m_nBodyType != kBODYTYPE_NORMAL && m_nBodyType != kBODYTYPE_SKINNY) {
        Snprintf(message, kDescMessageBufferSize, "Invalid Body Type: %d.  Must be %d or %d.  Resetting to %d",
                 int32_t(m_nBodyType), int32_t(kBODYTYPE_NORMAL), int32_t(kBODYTYPE_SKINNY), int32_t(kBODYTYPE_NORMAL));
        AssertWithInfo(message);
        m_nBodyType = kBODYTYPE_NORMAL;
    }
    // The colour is used to index the table's names, so a value past the last one goes back to the
    // first colour.
    if (m_nSkinColor >= kNumSkinColors) {
        Snprintf(message, kDescMessageBufferSize, "Bad skin color: %d.  Resetting to %d", int32_t(m_nSkinColor), 0);
        AssertWithInfo(message);
        m_nSkinColor = 0;
    }
    for (int32_t bodyPart = kVOK_BODY_PARTS_MORVO_BEGIN; bodyPart <= kVOK_BODY_PARTS_MORVO_END; ++bodyPart)
        GetBodyPart(eBodyPart(bodyPart))->Validate();

    VerifyShapeValues<eLatticeMorphRegion>(*LatticeParam::Instance(), m_fLatticeMorphValues,
                                            "bad lattice morph value %f for index %d.  Must be in range [%f,%f]");
    VerifyShapeValues<eMorphTargetRegion>(*MorphTargetParam::Instance(), m_fMorphTargetValues,
                                           "bad morph target value %f for index %d.  Must be in range [%f,%f]");
    for (int32_t i = 0; i < kNumPersonalityValues; ++i) {
        if (m_nPersonalityVal[i] <= kMaxPersonalityValue) continue;
        Snprintf(message, kDescMessageBufferSize, "Bad Personality Value %d for index %i.  Must be in range [0,%d]",
                 int32_t(m_nPersonalityVal[i]), i, int32_t(kMaxPersonalityValue));
        AssertWithInfo(message);
        // One bad value replaces the whole set, not just the entry at fault. As all of them are
        // then defaults, the loop ends.
        SetDefaultPersonality();
        break;
    }
    if (m_nArchetype > kMaxArchetype) {
        Snprintf(message, kDescMessageBufferSize, "Bad aspiration value %d.  Must be in range [0,%d]",
                 int32_t(m_nArchetype), int32_t(kMaxArchetype));
        AssertWithInfo(message);
        m_nArchetype = kARCHETYPE_RANGER;
    }
}

uint32_t DovVokDescription::ApplyDamage(int16_t nNeighborID, const Weather::DamageEvent& damage,
                                        int16_t nArmorMultiplier)
{
    // A person who cannot be found, or who has no family or no family inventory, takes no damage
    // at all: neither parts nor skin change and 0 is returned.
    const Neighborhood* const hood = GetNeighborhood();
    const Neighbor* const neighbor = hood ? hood->FindNeighborByID(nNeighborID) : nullptr;
    Family* const family = neighbor ? neighbor->GetFamily() : nullptr;
    if (!family || !family->GetInventory()) return 0;

    const int16_t sun = damage.nAmount[kDescDamageTypeSun];
    uint32_t result = 0;
    int32_t clothingHitPoints = 0;
    // The loop ends at 38, leaving out the sleeves (39) and the unused part (40).
    for (int32_t bodyPart = kVOK_BODY_PARTS_MORVO_BEGIN; bodyPart <= kVOK_BODY_PARTS_MORVO_END_DB; ++bodyPart) {
        VokBodyPart* const part = GetBodyPart(eBodyPart(bodyPart));
        // Head, facial feature and hair take damage but do not count as protection. A garment is
        // counted before its ApplyDamage below, so the sum reflects its state before this event.
        if (bodyPart >= kVOK_CLOTHING_BEGIN_MORVO && sun > 0) {
            // What the clothing can still absorb: its wear states left.
            const int32_t states = part->GetNumPossibleDegradationStates();
            const int32_t styles = part->GetNumValidStyles(part->GetModelCodeIndex());
            const int32_t worn = states * part->GetStyleIndex() + part->GetDegradationState();
            // The state now being worn is left out, since its hit points are added separately.
            // With 3 states, 2 styles, style 1 and state 0, worn is 3 and remaining is 6 - 3 - 1 =
            // 2; at 10 hit points a state and 4 current ones the garment adds 24. A negative
            // remainder counts as 0.
            const int32_t remaining = styles * states - worn - 1;
            clothingHitPoints +=
                part->GetHitPointsPerDegradationState() * (remaining > 0 ? remaining : 0) + part->GetCurrentHitPoints();
        }
        result |= part->ApplyDamage(damage, nArmorMultiplier);
    }
    if (sun <= 0) return result;

    const float threshold = GetBodyPartTypeInfoTable().skinDamageReductionClothingHitPointThreshold();
    // The clothing's total must exceed the threshold, not just reach it. The relief is a flat
    // amount: with a multiplier of 3, sun damage of 10 leaves 4 for the skin.
    const int32_t reduction = float(clothingHitPoints) > threshold ? 2 * nArmorMultiplier : 0;
    int32_t left = sun - reduction > 0 ? sun - reduction : 0;
    // Damage runs through the skin one state at a time. With 25 left and 10 of 10 hit points, the
    // first pass leaves 15 and a full new state, the second leaves 5 and ends with 5 hit points in
    // the state after that. Each pass either stops or advances the state, so the loop ends.
    while (left > 0) {
        if (m_nCurrentSkinHitPoints > left) {
            m_nCurrentSkinHitPoints = int16_t(m_nCurrentSkinHitPoints - left);
            break;
        }
        left -= m_nCurrentSkinHitPoints;
        // In the last state there is nothing further to wear down: the rest of the damage is
        // dropped and the hit points stay as they were.
        if (DegradeSkin() == 0) break;
        result |= kChangedDegradationState;
        const int16_t full = GetBodyPartTypeInfoTable().skinHitPoints();
        if (full > left) {
            m_nCurrentSkinHitPoints = int16_t(full - left);
            break;
        }
        m_nCurrentSkinHitPoints = full;
    }
    return result;
}

uint32_t DovVokDescription::DegradeSkin()
{
    // The last state is one below the count: with 3 states the skin goes from 0 to 1 to 2, and a
    // further call returns 0 without a change.
    if (m_nSkinDegradationState + 1 >= GetBodyPartTypeInfoTable().skinNumDegradationStates()) return 0;
    ++m_nSkinDegradationState;
    return kChangedDegradationState;
}

uint32_t DovVokDescription::Repair(eBodyPart bodyPart)
{
    VokBodyPart* const part = GetBodyPart(bodyPart);
    // The part is repaired first because the item is then copied from it; the other way round the
    // item would take over the damage. The item's hit points are afterwards set to those of one
    // full state. A part without an item is repaired alone.
    const uint32_t result = part->Repair();
    part->SetIsDamaged(false);
    if (ClothingItem* const item = part->GetClothingItem()) {
        item->CopyFromVokBodyPart(part);
        item->SetCurrentHitPoints(part->GetHitPointsPerDegradationState());
        item->SetIsDamaged(false);
    }
    return result;
}

bool DovVokDescription::ChangeToCostume(const char* name)
{
    static constexpr const char* kCostumes[] = {"naked",    "swimsuit", "swimsuit2", "swimsuit3",
                                                "marriage", "PJ",       "workout",   "sci_fi_jumpsuit",
                                                "yeti",     "panda",    "robot"};
    if (!name) return false;
    for (const char* costume : kCostumes) {
        // The match is exact and depends on case, unlike the name look-ups in DovUtils. An unknown
        // name leaves the recorded costume as it was.
        if (std::strcmp(costume, name) != 0) continue;
        std::strncpy(m_costume, costume, kCostumeNameLength - 1);
        // strncpy writes no terminator when the name fills the count, so the last byte is set
        // here.
        m_costume[kCostumeNameLength - 1] = 0;
        return true;
    }
    return false;
}
