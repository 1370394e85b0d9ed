// The appearance tables of the character-creation image: the rows of
// "Vok::VokPartsMorvo" (one per sex: the clothing sets of each body-part
// table, the tattoos of each location and the skins), the one row of
// "Vok::BodyPartTypeInfoTableMorvo" (what each body part is, and the tuning
// of the body and face sliders), the rows of "Vok::CostumesMorvo", and the
// row types reached from them. Big-endian, declared once for the views here
// and the image writer in tools/. Every view reads in place; a row, list or
// text that does not resolve inside the image reads empty (its scalars 0).
#pragma once

#include "common/base/core/StoredView.h"

#include <array>
#include <cstdint>

// Describes how each appearance record is stored and gives typed read access to it. A layout
// struct fixes the offsets, widths and list strides of one record, followed by a compile-time
// assertion, and the view class built on it turns the fields into accessors. Callers start at a
// VokPartsMorvo, BodyPartTypeInfoTableMorvo or CostumesMorvo row and walk down its lists, for
// instance from bodyPartTypeInfo to models to styles. Because a null row answers with zeros and
// empty lists, such a walk needs no null test at each step.
struct BodyPartStyleInfoMorvoLayout {
    enum Field : uint32_t { styleCode, numDegradationStates, nextStyleIndexDegrade, nextStyleIndexRepair };
    static constexpr std::endian kOrder = std::endian::big;
    // The last field ends at byte 7; the stride of 8 keeps the next row's pointer on a multiple of
    // 4.
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredPointer(styleCode, "styleCode", 0),
        StoredScalar<uint8_t>(numDegradationStates, "numDegradationStates", 4),
        StoredScalar<uint8_t>(nextStyleIndexDegrade, "nextStyleIndexDegrade", 5),
        StoredScalar<uint8_t>(nextStyleIndexRepair, "nextStyleIndexRepair", 6),
    };
};
static_assert(StoredRecordIsSound<BodyPartStyleInfoMorvoLayout>());

// A list takes one 4-byte slot in its row, just as a text does, so this row is 8 bytes however
// many styles it has. The last argument of StoredVector is the distance between elements; it is
// taken from the style layout so that the two cannot drift apart.
struct BodyPartModelInfoMorvoLayout {
    enum Field : uint32_t { modelCode, styles };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredPointer(modelCode, "modelCode", 0),
        StoredVector(styles, "styles", 4, BodyPartStyleInfoMorvoLayout::kStoredSize),
    };
};
static_assert(StoredRecordIsSound<BodyPartModelInfoMorvoLayout>());

// Two kinds of list stride appear here: models steps by whole 8-byte rows, while the two
// clothing-set lists step by single bytes. Six slots of 4 bytes give the stored size of 24.
struct BodyPartTypeInfoMorvoLayout {
    enum Field : uint32_t { name, modelDir, models, flags, defaultClothingSetIndex, nudeClothingSetIndex };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 24;
    static constexpr EStoredField kFields[] = {
        StoredPointer(name, "name", 0),
        StoredPointer(modelDir, "modelDir", 4),
        StoredVector(models, "models", 8, BodyPartModelInfoMorvoLayout::kStoredSize),
        StoredScalar<uint32_t>(flags, "flags", 12),
        StoredVector(defaultClothingSetIndex, "defaultClothingSetIndex", 16, 1),
        StoredVector(nudeClothingSetIndex, "nudeClothingSetIndex", 20, 1),
    };
};
static_assert(StoredRecordIsSound<BodyPartTypeInfoMorvoLayout>());

// The models and textureVariations lists both step by 4 bytes, the width of a word or a text
// pointer in the image. That width is written out rather than taken from sizeof(const char*),
// which is 8 on a 64-bit host and would skip every second entry.
struct BodyPartGeometryMorvoLayout {
    enum Field : uint32_t { setName, models, textureVariations, flags, hitPoints, armor };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 24;
    static constexpr EStoredField kFields[] = {
        StoredPointer(setName, "setName", 0),
        StoredVector(models, "models", 4, 4),
        StoredVector(textureVariations, "textureVariations", 8, 4),
        StoredScalar<uint32_t>(flags, "flags", 12),
        StoredScalar<uint32_t>(hitPoints, "hitPoints", 16),
        StoredVector(armor, "armor", 20, 1),
    };
};
static_assert(StoredRecordIsSound<BodyPartGeometryMorvoLayout>());

// This record has no lists: one text and three words fill its 16 bytes. VokPartsMorvoLayout uses
// this size as the stride of its tattoo lists, so a field added here also changes how those lists
// are stepped through.
struct BodyPartTextureMorvoLayout {
    enum Field : uint32_t { setName, texture, textureIcon, flags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 16;
    static constexpr EStoredField kFields[] = {
        StoredPointer(setName, "setName", 0),
        StoredScalar<uint32_t>(texture, "texture", 4),
        StoredScalar<uint32_t>(textureIcon, "textureIcon", 8),
        StoredScalar<uint32_t>(flags, "flags", 12),
    };
};
static_assert(StoredRecordIsSound<BodyPartTextureMorvoLayout>());

// Three 4-byte slots make 12 bytes, a different stride from the clothing (24) and tattoo (16)
// rows. Reading a list as the wrong row type would therefore go astray from the second element on.
struct BodyPartSkinMorvoLayout {
    enum Field : uint32_t { setName, textures, hitPoints };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 12;
    static constexpr EStoredField kFields[] = {
        StoredPointer(setName, "setName", 0),
        StoredVector(textures, "textures", 4, 4),
        StoredScalar<uint32_t>(hitPoints, "hitPoints", 8),
    };
};
static_assert(StoredRecordIsSound<BodyPartSkinMorvoLayout>());

// The two ForBodyType lists are stored separately, each with its own slot, so nothing in the
// layout forces them to have the same length.
struct LatticeMorphMorvoLayout {
    enum Field : uint32_t {
        numKeyframes,
        keyframeIndexStart,
        keyframeIndexEnd,
        keyframeForBodyType,
        morphRangeBegin,
        morphRangeEnd,
        morphValueForBodyType,
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 28;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(numKeyframes, "numKeyframes", 0),
        StoredScalar<int32_t>(keyframeIndexStart, "keyframeIndexStart", 4),
        StoredScalar<int32_t>(keyframeIndexEnd, "keyframeIndexEnd", 8),
        StoredVector(keyframeForBodyType, "keyframeForBodyType", 12, 4),
        StoredScalar<float>(morphRangeBegin, "morphRangeBegin", 16),
        StoredScalar<float>(morphRangeEnd, "morphRangeEnd", 20),
        StoredVector(morphValueForBodyType, "morphValueForBodyType", 24, 4),
    };
};
static_assert(StoredRecordIsSound<LatticeMorphMorvoLayout>());

// One sex's lists: field bodyparts + i is the clothing-set list of body-part
// table i (13 of them), tattoos + l the tattoo list of location l (4).
struct VokPartsMorvoLayout {
    // These two counts fix the numbers of the fields after them, and so the offsets. Changing
    // either one moves the tattoo and skin slots, and the stored size and the offset assertions
    // below must change with it.
    static constexpr uint32_t kNumClothingLists = 13;
    static constexpr uint32_t kNumTattooLists = 4;
    // Field numbers run on from list to list: 0 to 12 are clothing, 13 to 16 tattoos and 17 the
    // skins. They double as indices into kFields, so the array must be filled in exactly this
    // order.
    enum Field : uint32_t { bodyparts = 0, tattoos = kNumClothingLists, skin = kNumClothingLists + kNumTattooLists };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 72;
    // The table is computed at compile time by a lambda, since 17 of its 18 entries differ only in
    // number and offset. Each slot is 4 bytes wide, so field f lies at 4 * f, and 18 slots give
    // the stored size of 72.
    static constexpr std::array<EStoredField, skin + 1> kFields = [] {
        std::array<EStoredField, skin + 1> fields{};
        // Clothing list 12, the last, gets offset 4 * 12 = 48.
        for (uint32_t i = 0; i < kNumClothingLists; ++i)
            fields[bodyparts + i] =
                StoredVector(bodyparts + i, "bodyparts", 4 * (bodyparts + i), BodyPartGeometryMorvoLayout::kStoredSize);
        // Tattoo list 0 is field 13 at offset 52 and list 3 is field 16 at offset 64, directly
        // after the clothing lists.
        for (uint32_t l = 0; l < kNumTattooLists; ++l)
            fields[tattoos + l] =
                StoredVector(tattoos + l, "tattoos", 4 * (tattoos + l), BodyPartTextureMorvoLayout::kStoredSize);
        fields[skin] = StoredVector(skin, "skin", 4 * skin, BodyPartSkinMorvoLayout::kStoredSize);
        return fields;
    }();
};
static_assert(StoredRecordIsSound<VokPartsMorvoLayout>());
// Pins the computed offsets to fixed numbers: 13 * 4 = 52 here and 17 * 4 = 68 for the skins. A
// changed list count then stops the build instead of silently reading the wrong slots.
static_assert(VokPartsMorvoLayout::kFields[VokPartsMorvoLayout::tattoos].offset == 52);
static_assert(VokPartsMorvoLayout::kFields[VokPartsMorvoLayout::skin].offset == 68);

// The offsets are not simply 4 times the field number throughout. skinHitPoints takes 2 bytes at
// 44, the following float starts at 48 to stay aligned, and the single byte at 52 is followed by
// padding up to 56. A new field must respect these gaps.
struct BodyPartTypeInfoTableMorvoLayout {
    enum Field : uint32_t {
        bodyPartTypeInfo,
        typeCode,
        reflectionMaskCode,
        lowResCode,
        iconCode,
        bodyTypes,
        latticeMorph,
        morphTargetValues,
        morphTargetValueNormal,
        skinColors,
        skinStyleCodes,
        skinHitPoints,
        skinDamageReductionClothingHitPointThreshold,
        skinNumDegradationStates,
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 56;
    static constexpr EStoredField kFields[] = {
        StoredVector(bodyPartTypeInfo, "bodyPartTypeInfo", 0, BodyPartTypeInfoMorvoLayout::kStoredSize),
        StoredVector(typeCode, "typeCode", 4, 4),
        StoredPointer(reflectionMaskCode, "reflectionMaskCode", 8),
        StoredPointer(lowResCode, "lowResCode", 12),
        StoredPointer(iconCode, "iconCode", 16),
        StoredVector(bodyTypes, "bodyTypes", 20, 4),
        StoredVector(latticeMorph, "latticeMorph", 24, LatticeMorphMorvoLayout::kStoredSize),
        StoredVector(morphTargetValues, "morphTargetValues", 28, 4),
        StoredScalar<float>(morphTargetValueNormal, "morphTargetValueNormal", 32),
        StoredVector(skinColors, "skinColors", 36, 4),
        StoredVector(skinStyleCodes, "skinStyleCodes", 40, 4),
        StoredScalar<int16_t>(skinHitPoints, "skinHitPoints", 44),
        StoredScalar<float>(skinDamageReductionClothingHitPointThreshold,
                            "skinDamageReductionClothingHitPointThreshold", 48),
        StoredScalar<uint8_t>(skinNumDegradationStates, "skinNumDegradationStates", 52),
    };
};
static_assert(StoredRecordIsSound<BodyPartTypeInfoTableMorvoLayout>());

// Both sexes share one row here, each with its own list of texts, unlike VokPartsMorvoLayout,
// where a row belongs to one sex.
struct CostumesMorvoLayout {
    enum Field : uint32_t { name, maleClothingSets, femaleClothingSets, flags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 16;
    static constexpr EStoredField kFields[] = {
        StoredPointer(name, "name", 0),
        StoredVector(maleClothingSets, "maleClothingSets", 4, 4),
        StoredVector(femaleClothingSets, "femaleClothingSets", 8, 4),
        StoredScalar<uint32_t>(flags, "flags", 12),
    };
};
static_assert(StoredRecordIsSound<CostumesMorvoLayout>());

// Element i of a list of rows as a view of its own bytes; a null view past
// the end (where the list itself would read an all-zero row).
template <class View>
View StoredRowAt(const VECTOR<View>& rows, uint32_t i)
{
    // No bytes are copied: the view points into the list's own storage and can be used only as
    // long as the image stays in memory.
    return View(rows.ElementBytes(i));
}

// A row view whose scalars read 0 when it is null, as its lists and texts
// read empty: a row that is not there reads as an empty one.
template <class L>
class TAppearanceRow : public TStoredView<L> {
public:
    using TStoredView<L>::TStoredView;

protected:
    // The return type follows the field, so a null row gives 0 as a uint32_t for hitPoints but
    // 0.0f for morphRangeBegin.
    template <auto F>
    StoredValue<L, F> Value() const
    {
        // The null test has to come first because Get reads through the row's address. A caller
        // cannot tell this 0 from a stored 0; where that matters, it must ask IsNull itself.
        return this->IsNull() ? StoredValue<L, F>(0) : this->template Get<F>();
    }
};

namespace Vok {

class BodyPartStyleInfoMorvo : public TAppearanceRow<BodyPartStyleInfoMorvoLayout> {
public:
    using TAppearanceRow::TAppearanceRow;
    const char* styleCode() const { return String<Layout::styleCode>(); }
    uint8_t numDegradationStates() const { return Value<Layout::numDegradationStates>(); }
    // A missing row answers 0 here, which looks like a usable style index. Check that the row
    // exists before following it; the same holds for nextStyleIndexRepair.
    uint8_t nextStyleIndexDegrade() const { return Value<Layout::nextStyleIndexDegrade>(); }
    uint8_t nextStyleIndexRepair() const { return Value<Layout::nextStyleIndexRepair>(); }
};

class BodyPartModelInfoMorvo : public TAppearanceRow<BodyPartModelInfoMorvoLayout> {
public:
    using TAppearanceRow::TAppearanceRow;
    const char* modelCode() const { return String<Layout::modelCode>(); }
    // Elements are views too, so taking a style from the list gives another window into the image,
    // not a copy.
    VECTOR<BodyPartStyleInfoMorvo> styles() const { return Vector<BodyPartStyleInfoMorvo, Layout::styles>(); }
};

// What one body part is: its name, its models and their styles, and its
// default and nude clothing sets ([0] male, [1] female).
class BodyPartTypeInfoMorvo : public TAppearanceRow<BodyPartTypeInfoMorvoLayout> {
public:
    // The part can be damaged and worn down.
    static constexpr uint32_t kFlagDamageable = 0x2;
    // Its clothing may be dyed.
    static constexpr uint32_t kFlagDyeable = 0x80;

    using TAppearanceRow::TAppearanceRow;
    const char* name() const { return String<Layout::name>(); }
    const char* modelDir() const { return String<Layout::modelDir>(); }
    // These are rows with a code and styles of their own. BodyPartGeometryMorvo also has a models
    // list, but that one holds plain 32-bit words, so the two are not interchangeable.
    VECTOR<BodyPartModelInfoMorvo> models() const { return Vector<BodyPartModelInfoMorvo, Layout::models>(); }
    uint32_t flags() const { return Value<Layout::flags>(); }
    // Each entry is one byte, so a set index can be 255 at most. The list may be empty, so test
    // its size before indexing by sex.
    VECTOR<uint8_t> defaultClothingSetIndex() const { return Vector<uint8_t, Layout::defaultClothingSetIndex>(); }
    VECTOR<uint8_t> nudeClothingSetIndex() const { return Vector<uint8_t, Layout::nudeClothingSetIndex>(); }
};

// One clothing set of a body part.
class BodyPartGeometryMorvo : public TAppearanceRow<BodyPartGeometryMorvoLayout> {
public:
    // The flag bits lie around the level field and can be combined with it. For example, 0x8341
    // holds kFlagInventoryEntry, kFlagNoSleeves and kFlagArchetype, and RequiredLevel gives
    // (0x8341 >> 8) & 0xF = 3.
    static constexpr uint32_t kFlagArchetype = 0x1;
    static constexpr uint32_t kFlagNoSleeves = 0x40;
    // Has the same value as BodyPartTypeInfoMorvo::kFlagDyeable but belongs to a different flags
    // word: this one is tested on a clothing set, the other on the body part.
    static constexpr uint32_t kFlagDyeCost = 0x80;
    // Bit 15 lies above the level bits 8 to 11, so the mask in RequiredLevel is needed to keep it
    // out of the level.
    static constexpr uint32_t kFlagInventoryEntry = 0x8000;
    // Bits 8..11: the level the set needs.
    static constexpr uint32_t RequiredLevel(uint32_t flags) { return (flags >> 8) & 0xF; }

    using TAppearanceRow::TAppearanceRow;
    const char* setName() const { return String<Layout::setName>(); }
    VECTOR<uint32_t> models() const { return Vector<uint32_t, Layout::models>(); }
    // Each element is a stored 4-byte text reference that the list hands out as a host string
    // pointer. The text belongs to the image and must not be freed or kept beyond it.
    VECTOR<const char*> textureVariations() const { return Vector<const char*, Layout::textureVariations>(); }
    uint32_t flags() const { return Value<Layout::flags>(); }
    uint32_t hitPoints() const { return Value<Layout::hitPoints>(); }
    VECTOR<uint8_t> armor() const { return Vector<uint8_t, Layout::armor>(); }
};

// One tattoo.
class BodyPartTextureMorvo : public TAppearanceRow<BodyPartTextureMorvoLayout> {
public:
    using TAppearanceRow::TAppearanceRow;
    const char* setName() const { return String<Layout::setName>(); }
    uint32_t texture() const { return Value<Layout::texture>(); }
    uint32_t textureIcon() const { return Value<Layout::textureIcon>(); }
    // A separate word from the flags of a clothing set; the constants in BodyPartGeometryMorvo are
    // declared for that row, not for this one.
    uint32_t flags() const { return Value<Layout::flags>(); }
};

// One skin colour: texture d + q x the wear states is quadrant q at wear d.
class BodyPartSkinMorvo : public TAppearanceRow<BodyPartSkinMorvoLayout> {
public:
    using TAppearanceRow::TAppearanceRow;
    const char* setName() const { return String<Layout::setName>(); }
    // With 3 wear states, quadrant 2 at wear 1 is texture 1 + 2 * 3 = 7. The number of wear states
    // is not part of this row, so the caller must supply it and keep the result below the list's
    // size.
    VECTOR<uint32_t> textures() const { return Vector<uint32_t, Layout::textures>(); }
    uint32_t hitPoints() const { return Value<Layout::hitPoints>(); }
};

// The keyframes and range of one body slider.
class LatticeMorphMorvo : public TAppearanceRow<LatticeMorphMorvoLayout> {
public:
    using TAppearanceRow::TAppearanceRow;
    // The three keyframe numbers are signed in the image, so a stored negative value comes through
    // as negative.
    int32_t numKeyframes() const { return Value<Layout::numKeyframes>(); }
    int32_t keyframeIndexStart() const { return Value<Layout::keyframeIndexStart>(); }
    int32_t keyframeIndexEnd() const { return Value<Layout::keyframeIndexEnd>(); }
    // Check this list's size separately from that of morphValueForBodyType; a body type present in
    // one is not guaranteed to be in the other.
    VECTOR<int32_t> keyframeForBodyType() const { return Vector<int32_t, Layout::keyframeForBodyType>(); }
    // On a null row both ends of the range read 0, which makes its width 0. Code that divides by
    // end minus begin must rule that out first.
    float morphRangeBegin() const { return Value<Layout::morphRangeBegin>(); }
    float morphRangeEnd() const { return Value<Layout::morphRangeEnd>(); }
    VECTOR<float> morphValueForBodyType() const { return Vector<float, Layout::morphValueForBodyType>(); }
};

// Selects its clothing and tattoo lists by a number known only at run time, while the Vector
// accessor needs the field as a template argument. Both selections therefore go through ListAt,
// and only the skins use Vector.
class VokPartsMorvo : public TAppearanceRow<VokPartsMorvoLayout> {
public:
    using TAppearanceRow::TAppearanceRow;
    // The clothing sets of body-part table dbIndex; empty past the 13.
    VECTOR<BodyPartGeometryMorvo> bodyparts(uint32_t dbIndex) const
    {
        // ListAt cannot compare the row type with the stride of a field chosen at run time, so it
        // is done here. Checking the first list is enough, because the layout's loop gives all 13
        // the same stride.
        static_assert(Layout::kFields[Layout::bodyparts].elementStride == BodyPartGeometryMorvo::kStoredSize);
        // The bound keeps the lookup inside the clothing lists: index 12 reads the slot at 48, but
        // 13 would reach the first tattoo list and step through its 16-byte rows as if they were
        // 24 bytes long.
        return dbIndex < Layout::kNumClothingLists ? ListAt<BodyPartGeometryMorvo>(Layout::bodyparts + dbIndex)
                                                   : VECTOR<BodyPartGeometryMorvo>();
    }
    // The tattoos of a location; empty past the 4.
    VECTOR<BodyPartTextureMorvo> tattoos(uint32_t location) const
    {
        static_assert(Layout::kFields[Layout::tattoos].elementStride == BodyPartTextureMorvo::kStoredSize);
        // Location 3 is field 16 at offset 64. Location 4 would be field 17, the skins, whose rows
        // are 12 bytes and not 16, so it must give an empty list instead.
        return location < Layout::kNumTattooLists ? ListAt<BodyPartTextureMorvo>(Layout::tattoos + location)
                                                  : VECTOR<BodyPartTextureMorvo>();
    }
    VECTOR<BodyPartSkinMorvo> skin() const { return Vector<BodyPartSkinMorvo, Layout::skin>(); }

private:
    // Does not check the field number; both callers bound their index before adding it to the
    // first field of their group.
    template <class E>
    VECTOR<E> ListAt(uint32_t field) const
    {
        // Must precede the address sum below: adding an offset to a null row would give a small
        // address that no longer compares equal to null.
        if (IsNull()) return {};
        const uint8_t* const pSlot = Bytes() + Layout::kFields[field].offset;
        // FromSlot receives the slot's address within the image, not a copy of its 4 bytes,
        // together with the block that contains it.
        return VECTOR<E>::FromSlot(BlockHoldingSlot(pSlot), pSlot);
    }
};

// Gathers what is common to all body parts and both sexes in a single row. Its lists have separate
// slots and may differ in length, so an index valid in one must be checked again before it is used
// in another.
class BodyPartTypeInfoTableMorvo : public TAppearanceRow<BodyPartTypeInfoTableMorvoLayout> {
public:
    using TAppearanceRow::TAppearanceRow;
    // By body-part index 0..14; entry 15 describes the tattoos.
    VECTOR<BodyPartTypeInfoMorvo> bodyPartTypeInfo() const
    {
        return Vector<BodyPartTypeInfoMorvo, Layout::bodyPartTypeInfo>();
    }
    // [0] male, [1] female: the first component of every asset name.
    VECTOR<const char*> typeCode() const { return Vector<const char*, Layout::typeCode>(); }
    const char* reflectionMaskCode() const { return String<Layout::reflectionMaskCode>(); }
    const char* lowResCode() const { return String<Layout::lowResCode>(); }
    const char* iconCode() const { return String<Layout::iconCode>(); }
    // Carried as stored: 32-bit words that nothing reads.
    VECTOR<uint32_t> bodyTypes() const { return Vector<uint32_t, Layout::bodyTypes>(); }
    VECTOR<LatticeMorphMorvo> latticeMorph() const { return Vector<LatticeMorphMorvo, Layout::latticeMorph>(); }
    VECTOR<float> morphTargetValues() const { return Vector<float, Layout::morphTargetValues>(); }
    // Stored beside morphTargetValues as a number of its own; nothing here ensures that it equals
    // one of the values in that list.
    float morphTargetValueNormal() const { return Value<Layout::morphTargetValueNormal>(); }
    VECTOR<const char*> skinColors() const { return Vector<const char*, Layout::skinColors>(); }
    VECTOR<const char*> skinStyleCodes() const { return Vector<const char*, Layout::skinStyleCodes>(); }
    // This is a signed 16-bit value, while BodyPartSkinMorvo::hitPoints is an unsigned 32-bit one.
    // Comparing the two directly converts this one to unsigned, so a negative value would become
    // very large.
    int16_t skinHitPoints() const { return Value<Layout::skinHitPoints>(); }
    float skinDamageReductionClothingHitPointThreshold() const
    {
        return Value<Layout::skinDamageReductionClothingHitPointThreshold>();
    }
    // Reads 0 when the table row is missing, so test it before using it as a divisor.
    uint8_t skinNumDegradationStates() const { return Value<Layout::skinNumDegradationStates>(); }
};

// A costume: the clothing-set name of each body-part index per sex ("" leaves
// the part as it is).
class CostumesMorvo : public TAppearanceRow<CostumesMorvoLayout> {
public:
    using TAppearanceRow::TAppearanceRow;
    const char* name() const { return String<Layout::name>(); }
    // Entries are set names, which, unlike the byte indices in defaultClothingSetIndex, do not
    // depend on a set's position in its list. The caller picks this list or the female one by sex
    // and checks that list's own size.
    VECTOR<const char*> maleClothingSets() const { return Vector<const char*, Layout::maleClothingSets>(); }
    VECTOR<const char*> femaleClothingSets() const { return Vector<const char*, Layout::femaleClothingSets>(); }
    uint32_t flags() const { return Value<Layout::flags>(); }
};

}  // namespace Vok
