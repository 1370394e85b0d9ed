/*
 * Writes nested host records into a database image as rows and lists joined by pointers.
 * AppearanceRows does the main work: it stores a list's records with their scalars in one go, then
 * visits each stored record to add its strings and sub-lists and point its slots at them. The
 * functions for the single record kinds supply the layout and the fields, and nest by calling one
 * another from that second step. AddAppearanceTables creates the tables and starts these trees
 * from their rows. All of them append to the one builder, so parents are added before their
 * children.
 */
#include "tools/AppearanceTablesWriter.h"

#include "tools/QuickdataImageBuilder.h"
#include "tools/QuickdataRecords.h"

#include <cstddef>

namespace {

// A null target leaves the slot 0, which reads as an empty list or no text.
void SetAppearancePointer(QuickdataImageBuilder& b, QuickdataRef place, QuickdataRef target)
{
    // The slot is left with whatever the record was stored with, so this relies on pointer fields
    // not being set in the host record beforehand.
    if (target.kind != QuickdataRef::Kind::Null) b.SetPointer(place, target);
}

// The layout gives the field's offset at compile time, and it is counted from record, which
// therefore has to be the start of a record of Layout and not the place of one of its fields.
template <class Layout, auto F>
void SetAppearanceField(QuickdataImageBuilder& b, QuickdataRef record, QuickdataRef target)
{
    SetAppearancePointer(b, record.At(kStoredFieldOf<Layout, F>.offset), target);
}

// Stores a list of pointers and adds one string per text. An empty text still takes its entry, so
// later positions do not shift; the costume lists depend on that, as they are indexed by body
// part.
QuickdataRef AppearanceStrings(QuickdataImageBuilder& b, const std::vector<std::string>& texts)
{
    return AddPointers(b, texts.size(), [&](size_t i) { return b.AddString(texts[i]); });
}

// The empty case becomes a null reference here, so that the slot stays 0 instead of pointing at a
// vector of length 0.
QuickdataRef AppearanceBytes(QuickdataImageBuilder& b, const std::vector<uint8_t>& bytes)
{
    return bytes.empty() ? QuickdataRef{} : b.AddVector(uint32_t(bytes.size()), bytes);
}

// A VECTOR of records of Layout, one per item: fill sets its scalars, link
// its pointer fields once the record has its place.
template <class Layout, class Item, class Fill, class Link>
QuickdataRef AppearanceRows(QuickdataImageBuilder& b, const std::vector<Item>& items, Fill fill, Link link)
{
    // Two passes are needed because a pointer slot can be set only once its record has a place in
    // the image. Adding all the records at once also keeps them together: link may add any amount
    // of data for one item without parting it from the next.
    std::vector<TStoredRecord<Layout>> records(items.size());
    for (size_t i = 0; i < items.size(); ++i) fill(records[i], items[i]);
    const QuickdataRef rows = AddRecords(b, records);
    // Record i starts i stored sizes after the first. If a record took 12 bytes, items 0, 1 and 2
    // would be linked at offsets 0, 12 and 24. For an empty list the loop does not run, so rows is
    // not used as a place.
    for (size_t i = 0; i < items.size(); ++i) link(rows.At(uint32_t(i * Layout::kStoredSize)), items[i]);
    return rows;
}

// The code is the one field that needs linking. Both next-style indices are stored as given,
// whatever the length of the list.
QuickdataRef AppearanceStyles(QuickdataImageBuilder& b, const std::vector<AppearanceStyle>& styles)
{
    using L = BodyPartStyleInfoMorvoLayout;
    return AppearanceRows<L>(
        b, styles,
        [](TStoredRecord<L>& r, const AppearanceStyle& s) {
            r.Set<L::numDegradationStates>(s.numDegradationStates);
            r.Set<L::nextStyleIndexDegrade>(s.nextStyleIndexDegrade);
            r.Set<L::nextStyleIndexRepair>(s.nextStyleIndexRepair);
        },
        [&](QuickdataRef place, const AppearanceStyle& s) {
            SetAppearanceField<L, L::styleCode>(b, place, b.AddString(s.styleCode));
        });
}

// The fill step is empty because a model consists of pointers alone. The styles are added during
// linking, when the whole model list is already stored, so they do not land between two models.
QuickdataRef AppearanceModels(QuickdataImageBuilder& b, const std::vector<AppearanceModel>& models)
{
    using L = BodyPartModelInfoMorvoLayout;
    return AppearanceRows<L>(
        b, models, [](TStoredRecord<L>&, const AppearanceModel&) {},
        [&](QuickdataRef place, const AppearanceModel& m) {
            SetAppearanceField<L, L::modelCode>(b, place, b.AddString(m.modelCode));
            SetAppearanceField<L, L::styles>(b, place, AppearanceStyles(b, m.styles));
        });
}

// The top of a nest three levels deep: types, models, styles. For two types with three models
// each, the type list is added once, AppearanceModels runs twice and AppearanceStyles six times.
QuickdataRef AppearanceTypes(QuickdataImageBuilder& b, const std::vector<AppearanceBodyPartType>& types)
{
    using L = BodyPartTypeInfoMorvoLayout;
    return AppearanceRows<L>(
        b, types, [](TStoredRecord<L>& r, const AppearanceBodyPartType& t) { r.Set<L::flags>(t.flags); },
        [&](QuickdataRef place, const AppearanceBodyPartType& t) {
            SetAppearanceField<L, L::name>(b, place, b.AddString(t.name));
            SetAppearanceField<L, L::modelDir>(b, place, b.AddString(t.modelDir));
            SetAppearanceField<L, L::models>(b, place, AppearanceModels(b, t.models));
            SetAppearanceField<L, L::defaultClothingSetIndex>(b, place, AppearanceBytes(b, t.defaultClothingSetIndex));
            SetAppearanceField<L, L::nudeClothingSetIndex>(b, place, AppearanceBytes(b, t.nudeClothingSetIndex));
        });
}

// The models are plain numbers, so one pointer to their list is enough, while textureVariations
// needs a pointer to the list and one more for each text in it.
QuickdataRef AppearanceClothingSets(QuickdataImageBuilder& b, const std::vector<AppearanceClothingSet>& sets)
{
    using L = BodyPartGeometryMorvoLayout;
    return AppearanceRows<L>(
        b, sets,
        [](TStoredRecord<L>& r, const AppearanceClothingSet& s) {
            r.Set<L::flags>(s.flags);
            r.Set<L::hitPoints>(s.hitPoints);
        },
        [&](QuickdataRef place, const AppearanceClothingSet& s) {
            SetAppearanceField<L, L::setName>(b, place, b.AddString(s.setName));
            SetAppearanceField<L, L::models>(b, place, AddWords(b, s.models));
            SetAppearanceField<L, L::textureVariations>(b, place, AppearanceStrings(b, s.textureVariations));
            SetAppearanceField<L, L::armor>(b, place, AppearanceBytes(b, s.armor));
        });
}

// The texture and its icon are numbers held in the record itself, which leaves the set name as the
// one thing to link.
QuickdataRef AppearanceTattoos(QuickdataImageBuilder& b, const std::vector<AppearanceTattoo>& tattoos)
{
    using L = BodyPartTextureMorvoLayout;
    return AppearanceRows<L>(
        b, tattoos,
        [](TStoredRecord<L>& r, const AppearanceTattoo& t) {
            r.Set<L::texture>(t.texture);
            r.Set<L::textureIcon>(t.textureIcon);
            r.Set<L::flags>(t.flags);
        },
        [&](QuickdataRef place, const AppearanceTattoo& t) {
            SetAppearanceField<L, L::setName>(b, place, b.AddString(t.setName));
        });
}

QuickdataRef AppearanceSkins(QuickdataImageBuilder& b, const std::vector<AppearanceSkin>& skins)
{
    using L = BodyPartSkinMorvoLayout;
    return AppearanceRows<L>(
        b, skins, [](TStoredRecord<L>& r, const AppearanceSkin& s) { r.Set<L::hitPoints>(s.hitPoints); },
        [&](QuickdataRef place, const AppearanceSkin& s) {
            SetAppearanceField<L, L::setName>(b, place, b.AddString(s.setName));
            SetAppearanceField<L, L::textures>(b, place, AddWords(b, s.textures));
        });
}

// The lengths of the two lists are not tied to each other or to numKeyframes: three keyframes and
// two morph values are stored as just that.
QuickdataRef AppearanceLattices(QuickdataImageBuilder& b, const std::vector<AppearanceLatticeMorph>& lattices)
{
    using L = LatticeMorphMorvoLayout;
    return AppearanceRows<L>(
        b, lattices,
        [](TStoredRecord<L>& r, const AppearanceLatticeMorph& m) {
            r.Set<L::numKeyframes>(m.numKeyframes);
            r.Set<L::keyframeIndexStart>(m.keyframeIndexStart);
            r.Set<L::keyframeIndexEnd>(m.keyframeIndexEnd);
            r.Set<L::morphRangeBegin>(m.morphRangeBegin);
            r.Set<L::morphRangeEnd>(m.morphRangeEnd);
        },
        [&](QuickdataRef place, const AppearanceLatticeMorph& m) {
            SetAppearanceField<L, L::keyframeForBodyType>(b, place, AddWords(b, m.keyframeForBodyType));
            SetAppearanceField<L, L::morphValueForBodyType>(b, place, AddFloats(b, m.morphValueForBodyType));
        });
}

void AddAppearancePartsRow(QuickdataImageBuilder& b, uint32_t table, const char* name, const AppearanceParts& parts)
{
    using L = VokPartsMorvoLayout;
    // The row goes in blank, because the lists below need its place before they can be attached;
    // no scalar of it is set here.
    const QuickdataRef row = b.AddRow(table, name, TStoredRecord<L>());
    // The clothing lists occupy consecutive entries of kFields, so list 3 is entry bodyparts + 3,
    // and the tattoo lists work the same way. The index is a run-time value, which is why the
    // offset is looked up here instead of through SetAppearanceField, whose field is a template
    // argument.
    for (uint32_t i = 0; i < L::kNumClothingLists; ++i) {
        SetAppearancePointer(b, row.At(L::kFields[L::bodyparts + i].offset),
                             AppearanceClothingSets(b, parts.bodyparts[i]));
    }
    for (uint32_t l = 0; l < L::kNumTattooLists; ++l) {
        SetAppearancePointer(b, row.At(L::kFields[L::tattoos + l].offset), AppearanceTattoos(b, parts.tattoos[l]));
    }
    SetAppearanceField<L, L::skin>(b, row, AppearanceSkins(b, parts.skin));
}

void AddAppearanceTypeInfoRow(QuickdataImageBuilder& b, const AppearanceTypeInfoTable& info)
{
    using L = BodyPartTypeInfoTableMorvoLayout;
    const uint32_t table = b.AddTable<L>("Vok::BodyPartTypeInfoTableMorvo", false);
    // Scalars have to be in the record before AddRow takes it. The pointers can follow only
    // afterwards, through the place that AddRow returns.
    TStoredRecord<L> record;
    record.Set<L::morphTargetValueNormal>(info.morphTargetValueNormal);
    record.Set<L::skinHitPoints>(info.skinHitPoints);
    record.Set<L::skinDamageReductionClothingHitPointThreshold>(info.skinDamageReductionClothingHitPointThreshold);
    record.Set<L::skinNumDegradationStates>(info.skinNumDegradationStates);
    const QuickdataRef row = b.AddRow(table, "", record);
    SetAppearanceField<L, L::bodyPartTypeInfo>(b, row, AppearanceTypes(b, info.bodyPartTypeInfo));
    SetAppearanceField<L, L::typeCode>(b, row, AppearanceStrings(b, info.typeCode));
    SetAppearanceField<L, L::reflectionMaskCode>(b, row, b.AddString(info.reflectionMaskCode));
    SetAppearanceField<L, L::lowResCode>(b, row, b.AddString(info.lowResCode));
    SetAppearanceField<L, L::iconCode>(b, row, b.AddString(info.iconCode));
    SetAppearanceField<L, L::bodyTypes>(b, row, AddWords(b, info.bodyTypes));
    SetAppearanceField<L, L::latticeMorph>(b, row, AppearanceLattices(b, info.latticeMorph));
    SetAppearanceField<L, L::morphTargetValues>(b, row, AddFloats(b, info.morphTargetValues));
    SetAppearanceField<L, L::skinColors>(b, row, AppearanceStrings(b, info.skinColors));
    SetAppearanceField<L, L::skinStyleCodes>(b, row, AppearanceStrings(b, info.skinStyleCodes));
}

}  // namespace

void AddAppearanceTables(QuickdataImageBuilder& b, const AppearanceTablesData& tables)
{
    // One table serves both sexes, so it is created once, and only if at least one of them is
    // given. With just male set it holds a single row.
    if (tables.male || tables.female) {
        const uint32_t parts = b.AddTable<VokPartsMorvoLayout>("Vok::VokPartsMorvo");
        // The female row goes first although the struct declares male first; swapping these two
        // lines would swap the rows in the table.
        if (tables.female) AddAppearancePartsRow(b, parts, "female", *tables.female);
        if (tables.male) AddAppearancePartsRow(b, parts, "male", *tables.male);
    }
    if (tables.typeInfo) AddAppearanceTypeInfoRow(b, *tables.typeInfo);
    // This leaves the whole function, so the costumes have to stay last: a table added below would
    // be missing whenever there are no costumes.
    if (tables.costumes.empty()) return;
    using L = CostumesMorvoLayout;
    const uint32_t costumes = b.AddTable<L>("Vok::CostumesMorvo");
    for (const AppearanceCostume& costume : tables.costumes) {
        TStoredRecord<L> record;
        record.Set<L::flags>(costume.flags);
        // The costume's name is used twice, as the name of the row and as the text its own name
        // field points at.
        const QuickdataRef row = b.AddRow(costumes, costume.name, record);
        SetAppearanceField<L, L::name>(b, row, b.AddString(costume.name));
        SetAppearanceField<L, L::maleClothingSets>(b, row, AppearanceStrings(b, costume.maleClothingSets));
        SetAppearanceField<L, L::femaleClothingSets>(b, row, AppearanceStrings(b, costume.femaleClothingSets));
    }
}
