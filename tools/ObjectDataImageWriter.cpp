/*
 * Lays out object data and character lists as quick-data images. BuildObjectDataImage checks order
 * and indexes, adds one row per file and lets FileWriter hang the file's tables on that row; the
 * global rows, extra table writers and inventory tables follow. Most table methods put plain
 * numbers into stored records, have AddRecords place them, and then set pointer fields through the
 * reference it returns. One QuickdataImageBuilder is shared by these steps and makes the bytes in
 * Build at the end. BuildCreateVokDataImage takes the same course for character rows and
 * appearance tables.
 */
#include "tools/ObjectDataImageWriter.h"

#include "target/game/simulator/qdata/ResFile.h"
#include "tools/QuickdataImageBuilder.h"
#include "tools/QuickdataRecords.h"

#include <utility>

namespace {

// Fills the ResFile rows of one image. It holds no state of its own between files, only the
// builder and the definition table, so one writer serves the whole list of files.
class FileWriter {
public:
    FileWriter(QuickdataImageBuilder& b, uint32_t definitionTable) : m_b(b), m_definitionTable(definitionTable) {}

    // The row must already have been added to the ResFile table. The semi-global pointer is not
    // set here because it needs the row of another file; BuildObjectDataImage sets it after this
    // call.
    void Write(const ObjectDataFile& file, QuickdataRef row)
    {
        Set<ResFileLayout::objDefinition>(row, Definitions(file));
        Set<ResFileLayout::stringSet>(row, StringSets(file));
        Set<ResFileLayout::locStringSet>(row, LocStringSets(file));
        Set<ResFileLayout::FWAV>(row, Sounds(file));
        Set<ResFileLayout::BCON>(row, Constants(file));
        Set<ResFileLayout::OBJf>(row, FunctionTables(file));
        Set<ResFileLayout::FCNS>(row, FloatConstants(file));
        Set<ResFileLayout::TTAB>(row, TreeTables(file));
        Set<ResFileLayout::propTables>(row, PropTables(file));
        Set<ResFileLayout::animTables>(row, AnimTables(file));
        Set<ResFileLayout::catalog>(row, Catalog(file));
        Set<ResFileLayout::SLOT>(row, SlotLists(file));
        // The body type is stored as a string, the row name of a character in the
        // character-creation image, and not as a pointer, since that row lives in another image.
        if (!file.npcBodyType.empty()) Set<ResFileLayout::pNPCBodyType>(row, m_b.AddString(file.npcBodyType));
    }

private:
    template <auto F>
    void Set(QuickdataRef row, QuickdataRef target)
    {
        // A null target leaves the field as the row's own record has it.
        if (target.kind != QuickdataRef::Kind::Null) m_b.SetField<ResFileLayout, F>(row, target);
    }

    // Definitions are rows of the table shared by the files, so the file's own list is a vector of
    // pointers to its rows. The rows are added first because the drawable data below is attached
    // to them by index within this file.
    QuickdataRef Definitions(const ObjectDataFile& file)
    {
        std::vector<QuickdataRef> rows;
        for (const ObjDefinitionRecord& definition : file.definitions) {
            rows.push_back(m_b.AddRow(m_definitionTable, "", definition));
        }
        for (const ObjectDataResData& data : file.resData) {
            // The index counts within this file: with three definitions, 0 to 2 are used and an
            // entry with 3 is passed over. The test also keeps rows[data.definition] in range.
            if (data.definition >= rows.size()) continue;
            // The record is added as a vector of one element. SetIn can then address it as element
            // 0, and At(0) gives the pointer to the record itself that pResData takes.
            const QuickdataRef record = AddRecords(m_b, std::vector<ResDataRecord>{data.record});
            SetIn<ResDataLayout, ResDataLayout::objectStates>(record, 0, AddRecords(m_b, States(data)));
            // pLightDef points at a single record, so it takes the first light through At(0),
            // whereas objectStates above takes the whole vector.
            if (!data.light.empty())
                m_b.SetField<ResDataLayout, ResDataLayout::pLightDef>(record.At(0), AddRecords(m_b, data.light).At(0));
            m_b.SetField<ObjDefinitionLayout, ObjDefinitionLayout::pResData>(rows[data.definition], record.At(0));
        }
        return AddPointers(m_b, rows.size(), [&rows](size_t i) { return rows[i]; });
    }

    // Rebuilds the states as the plain TStoredRecord type, so that AddRecords is given records of
    // exactly the stored layout.
    static std::vector<TStoredRecord<ObjAnimDefLayout>> States(const ObjectDataResData& data)
    {
        return std::vector<TStoredRecord<ObjAnimDefLayout>>(data.states.begin(), data.states.end());
    }

    // Builds two levels per table: the props lie one after another in one vector, and propRefs is
    // a second vector of pointers into it.
    QuickdataRef PropTables(const ObjectDataFile& file)
    {
        std::vector<TStoredRecord<PropRefTableLayout>> records(file.propTables.size());
        for (size_t k = 0; k < records.size(); ++k) records[k].Set<PropRefTableLayout::resID>(file.propTables[k].resID);
        const QuickdataRef tables = AddRecords(m_b, records);
        // This needs a second pass because a pointer field can only be set once AddRecords has
        // returned the place of the tables.
        for (size_t k = 0; k < records.size(); ++k) {
            const QuickdataRef props = AddRecords(m_b, file.propTables[k].props);
            const QuickdataRef refs = AddPointers(m_b, file.propTables[k].props.size(), [&](size_t i) {
                // Prop i starts i stored sizes into the vector, so prop 0 is at offset 0 and prop
                // 2 at twice kStoredSize.
                return props.At(uint32_t(i * PropRefLayout::kStoredSize));
            });
            SetIn<PropRefTableLayout, PropRefTableLayout::propRefs>(tables, k, refs);
        }
        return tables;
    }

    // Each animation id that is not 0 gets a record of its own holding just the id, even when the
    // same id occurs twice; animNames is the vector of pointers to them.
    QuickdataRef AnimTables(const ObjectDataFile& file)
    {
        std::vector<TStoredRecord<AnimRefTableLayout>> records(file.animTables.size());
        for (size_t k = 0; k < records.size(); ++k) records[k].Set<AnimRefTableLayout::resID>(file.animTables[k].resID);
        const QuickdataRef tables = AddRecords(m_b, records);
        for (size_t k = 0; k < records.size(); ++k) {
            const std::vector<uint32_t>& ids = file.animTables[k].animIDs;
            const QuickdataRef names = AddPointers(m_b, ids.size(), [&](size_t i) -> QuickdataRef {
                // A null pointer keeps the entry's place, so ids {7, 0, 9} give three pointers
                // with the middle one null and 9 still at index 2. The lambda names its return
                // type because the empty braces give the compiler nothing to deduce it from.
                if (ids[i] == 0) return {};
                TStoredRecord<AnimRecordLayout> anim;
                anim.Set<AnimRecordLayout::id>(ids[i]);
                return AddRecords(m_b, std::vector<TStoredRecord<AnimRecordLayout>>{anim}).At(0);
            });
            SetIn<AnimRefTableLayout, AnimRefTableLayout::animNames>(tables, k, names);
        }
        return tables;
    }

    // Text returns null for an empty string and SetIn skips null, so an entry may have any of its
    // three texts missing without using up a text key.
    QuickdataRef Catalog(const ObjectDataFile& file)
    {
        using C = CatalogDataLayout;
        std::vector<TStoredRecord<C>> records(file.catalog.size());
        for (size_t k = 0; k < records.size(); ++k) records[k].Set<C::resID>(file.catalog[k].resID);
        const QuickdataRef entries = AddRecords(m_b, records);
        for (size_t k = 0; k < records.size(); ++k) {
            const ObjectDataCatalog& c = file.catalog[k];
            SetIn<C, C::name>(entries, k, Text(c.name));
            SetIn<C, C::description>(entries, k, Text(c.description));
            SetIn<C, C::shortName>(entries, k, Text(c.shortName));
        }
        return entries;
    }

    // A localised text's slot; null for the empty text.
    QuickdataRef Text(const std::u16string& text)
    {
        if (text.empty()) return {};
        // The key is made first, then its text is stored under language 0, the only one this image
        // has. The field receives the slot of the key, not the characters.
        const uint32_t key = m_b.AddLocText();
        m_b.SetLocText(0, key, text);
        return QuickdataImageBuilder::LocSlot(key);
    }

    // Each set's strings field is a vector of pointers to separately added strings, in the order
    // given, so a string's index in the input is its index in the image.
    QuickdataRef StringSets(const ObjectDataFile& file)
    {
        std::vector<TStoredRecord<AStringSetLayout>> records(file.stringSets.size());
        for (size_t k = 0; k < records.size(); ++k) {
            records[k].Set<AStringSetLayout::resType>(file.stringSets[k].resType);
            records[k].Set<AStringSetLayout::resID>(file.stringSets[k].resID);
        }
        const QuickdataRef sets = AddRecords(m_b, records);
        for (size_t k = 0; k < records.size(); ++k) {
            const std::vector<std::string>& strings = file.stringSets[k].strings;
            const QuickdataRef texts =
                AddPointers(m_b, strings.size(), [&](size_t i) { return m_b.AddString(strings[i]); });
            SetIn<AStringSetLayout, AStringSetLayout::strings>(sets, k, texts);
        }
        return sets;
    }

    // Like StringSets, but the pointers lead to text slots. An empty text still gets a key and a
    // slot here, unlike in Text, so the later texts of the set keep their indexes.
    QuickdataRef LocStringSets(const ObjectDataFile& file)
    {
        std::vector<TStoredRecord<WStringSetLayout>> records(file.locStringSets.size());
        for (size_t k = 0; k < records.size(); ++k) {
            // The same value that ObjectDataStringSet has as its default; the localised sets have
            // no resType member, so it is fixed here.
            records[k].Set<WStringSetLayout::resType>(0x53545223);
            records[k].Set<WStringSetLayout::resID>(file.locStringSets[k].resID);
        }
        const QuickdataRef sets = AddRecords(m_b, records);
        for (size_t k = 0; k < records.size(); ++k) {
            const std::vector<std::u16string>& texts = file.locStringSets[k].texts;
            const QuickdataRef slots = AddPointers(m_b, texts.size(), [&](size_t i) {
                const uint32_t key = m_b.AddLocText();
                m_b.SetLocText(0, key, texts[i]);
                return QuickdataImageBuilder::LocSlot(key);
            });
            SetIn<WStringSetLayout, WStringSetLayout::strings>(sets, k, slots);
        }
        return sets;
    }

    // These records hold no pointers, so a single pass is enough and the result of AddRecords is
    // returned directly.
    QuickdataRef Sounds(const ObjectDataFile& file)
    {
        std::vector<TStoredRecord<SndInfoLayout>> records(file.sounds.size());
        for (size_t k = 0; k < records.size(); ++k) {
            records[k].Set<SndInfoLayout::resID>(file.sounds[k].resID);
            records[k].Set<SndInfoLayout::sndEventID>(file.sounds[k].sndEventID);
        }
        return AddRecords(m_b, records);
    }

    // Works on two nested levels, sets and their values, and follows the same steps on both:
    // numbers into records, then AddRecords, then the pointers. The value vector of a set must
    // exist before the set's values field can point at it.
    QuickdataRef Constants(const ObjectDataFile& file)
    {
        std::vector<TStoredRecord<BehaviorConstantsLayout>> records(file.constants.size());
        for (size_t k = 0; k < records.size(); ++k) {
            records[k].Set<BehaviorConstantsLayout::resID>(file.constants[k].resID);
            records[k].Set<BehaviorConstantsLayout::isTunable>(file.constants[k].isTunable ? 1 : 0);
        }
        const QuickdataRef sets = AddRecords(m_b, records);
        for (size_t k = 0; k < records.size(); ++k) {
            const ObjectDataConstants& set = file.constants[k];
            std::vector<TStoredRecord<BehaviorConstantValueLayout>> values(set.values.size());
            for (size_t i = 0; i < values.size(); ++i) {
                values[i].Set<BehaviorConstantValueLayout::value>(set.values[i].value);
            }
            const QuickdataRef valueVector = AddRecords(m_b, values);
            // The names wait until the values are placed. For a set of two values, SetIn puts the
            // first name into element 0 and the second into element 1 of valueVector.
            for (size_t i = 0; i < values.size(); ++i) {
                const QuickdataRef name = m_b.AddString(set.values[i].name);
                SetIn<BehaviorConstantValueLayout, BehaviorConstantValueLayout::name>(valueVector, i, name);
            }
            SetIn<BehaviorConstantsLayout, BehaviorConstantsLayout::values>(sets, k, valueVector);
            SetIn<BehaviorConstantsLayout, BehaviorConstantsLayout::setName>(sets, k, m_b.AddString(set.setName));
        }
        return sets;
    }

    // The slot descriptors arrive as finished stored records, so they are added unchanged and only
    // the list around them is built here.
    QuickdataRef SlotLists(const ObjectDataFile& file)
    {
        std::vector<TStoredRecord<SlotDescListLayout>> records(file.slotLists.size());
        for (size_t k = 0; k < records.size(); ++k) records[k].Set<SlotDescListLayout::resID>(file.slotLists[k].resID);
        const QuickdataRef lists = AddRecords(m_b, records);
        for (size_t k = 0; k < records.size(); ++k) {
            SetIn<SlotDescListLayout, SlotDescListLayout::list>(lists, k, AddRecords(m_b, file.slotLists[k].slots));
        }
        return lists;
    }

    QuickdataRef FunctionTables(const ObjectDataFile& file)
    {
        std::vector<TStoredRecord<ObjFnDataLayout>> records(file.functionTables.size());
        for (size_t k = 0; k < records.size(); ++k) {
            const ObjectDataFunctionTable& table = file.functionTables[k];
            records[k].Set<ObjFnDataLayout::resID>(table.resID);
            // kObjFnEntryPoints must not exceed 35, the length of both arrays in
            // ObjectDataFunctionTable. The two ids of an entry point share the index ep.
            for (uint32_t ep = 0; ep < kObjFnEntryPoints; ++ep) {
                records[k].SetAt<ObjFnDataLayout::fTreeID>(ep, table.fTreeID[ep]);
                records[k].SetAt<ObjFnDataLayout::fCheckTreeID>(ep, table.fCheckTreeID[ep]);
            }
        }
        return AddRecords(m_b, records);
    }

    // Same scheme as Constants, with float values and no set name: items are placed first, then
    // named, then hung on their table.
    QuickdataRef FloatConstants(const ObjectDataFile& file)
    {
        std::vector<TStoredRecord<FloatConstantsDataLayout>> records(file.floatConstants.size());
        for (size_t k = 0; k < records.size(); ++k) {
            records[k].Set<FloatConstantsDataLayout::resID>(file.floatConstants[k].resID);
        }
        const QuickdataRef tables = AddRecords(m_b, records);
        for (size_t k = 0; k < records.size(); ++k) {
            const std::vector<ObjectDataFloatItem>& items = file.floatConstants[k].items;
            std::vector<TStoredRecord<FloatConstantItemLayout>> itemRecords(items.size());
            for (size_t i = 0; i < items.size(); ++i) {
                itemRecords[i].Set<FloatConstantItemLayout::fValue>(items[i].value);
            }
            const QuickdataRef itemVector = AddRecords(m_b, itemRecords);
            for (size_t i = 0; i < items.size(); ++i) {
                const QuickdataRef name = m_b.AddString(items[i].name);
                SetIn<FloatConstantItemLayout, FloatConstantItemLayout::fName>(itemVector, i, name);
            }
            SetIn<FloatConstantsDataLayout, FloatConstantsDataLayout::items>(tables, k, itemVector);
        }
        return tables;
    }

    QuickdataRef TreeTables(const ObjectDataFile& file)
    {
        std::vector<TStoredRecord<TreeTableLayout>> records(file.treeTables.size());
        for (size_t k = 0; k < records.size(); ++k) {
            const ObjectDataTreeTable& table = file.treeTables[k];
            // Stored as the caller gives it; it is not counted from the ads of the entries.
            records[k].Set<TreeTableLayout::fNumAds>(table.numAds);
            records[k].Set<TreeTableLayout::resID>(table.resID);
            records[k].Set<TreeTableLayout::mPrefixCheckTreeID>(table.prefixCheckTreeID);
        }
        const QuickdataRef tables = AddRecords(m_b, records);
        for (size_t k = 0; k < records.size(); ++k) {
            SetIn<TreeTableLayout, TreeTableLayout::fEntries>(tables, k, TreeTableEntries(file.treeTables[k]));
        }
        return tables;
    }

    // Returns the vector for one table's fEntries. Numbers are copied field by field, while the
    // ads and the name are pointers and follow once the entries have been placed.
    QuickdataRef TreeTableEntries(const ObjectDataTreeTable& table)
    {
        using E = TreeTableEntryLayout;
        std::vector<TStoredRecord<E>> records(table.entries.size());
        for (size_t i = 0; i < records.size(); ++i) {
            const ObjectDataTreeTableEntry& entry = table.entries[i];
            records[i].Set<E::fCheckTreeID>(entry.checkTreeID);
            records[i].Set<E::fActionTreeID>(entry.actionTreeID);
            records[i].Set<E::fAttenuationVal>(entry.attenuationValue);
            records[i].Set<E::fAttenuation>(entry.attenuation);
            records[i].Set<E::fFlags>(entry.flags);
            records[i].Set<E::resID>(entry.resID);
            records[i].Set<E::fMinAutonomy>(entry.minAutonomy);
            records[i].Set<E::fJoinIndex>(entry.joinIndex);
            records[i].Set<E::fOrderIndex>(entry.orderIndex);
            records[i].Set<E::activationInfo>(entry.activationInfo);
        }
        const QuickdataRef entries = AddRecords(m_b, records);
        for (size_t i = 0; i < records.size(); ++i) {
            const ObjectDataTreeTableEntry& entry = table.entries[i];
            // The ads must be set before the name test, because the continue below ends the work
            // on an entry without a name.
            SetIn<E, E::fAds>(entries, i, TreeTableAds(entry));
            if (entry.name.empty()) continue;
            const uint32_t key = m_b.AddLocText();
            m_b.SetLocText(0, key, entry.name);
            SetIn<E, E::fName>(entries, i, QuickdataImageBuilder::LocSlot(key));
        }
        return entries;
    }

    // Ads are flat number records, so one pass builds the vector; the order given is kept.
    QuickdataRef TreeTableAds(const ObjectDataTreeTableEntry& entry)
    {
        using A = TreeTableAdLayout;
        std::vector<TStoredRecord<A>> records(entry.ads.size());
        for (size_t i = 0; i < records.size(); ++i) {
            records[i].Set<A::fPersonalityAd>(entry.ads[i].personalityAd);
            records[i].Set<A::fMin>(entry.ads[i].min);
            records[i].Set<A::fRange>(entry.ads[i].range);
            records[i].Set<A::fAdID>(entry.ads[i].adID);
        }
        return AddRecords(m_b, records);
    }

    // Pointer field F of element k of a VECTOR of Layout records.
    template <class Layout, auto F>
    void SetIn(QuickdataRef vector, size_t k, QuickdataRef target)
    {
        // Skipping null here lets callers pass on an empty Text result without a test of their
        // own.
        if (target.kind == QuickdataRef::Kind::Null) return;
        // The offset selects the element and F the field within it: with 24-byte records, element
        // 3 starts at byte 72. Layout must be the layout the vector was built with, or the offset
        // lands in the wrong record.
        m_b.SetField<Layout, F>(vector.At(uint32_t(k * Layout::kStoredSize)), target);
    }

    // Held by reference, so the builder must outlive the writer.
    QuickdataImageBuilder& m_b;
    uint32_t m_definitionTable;
};

}  // namespace

// The checks run before the builder is created, so input they refuse leaves entry untouched.
WriteStatus BuildObjectDataImage(const ObjectDataImage& image, std::vector<uint8_t>& entry)
{
    // The comparison is strict, so equal names are refused as well: "a", "b", "b" fails at index
    // 2. An empty list or a single file passes without a comparison.
    for (size_t i = 1; i < image.files.size(); ++i) {
        if (!(image.files[i - 1].name < image.files[i].name)) {
            return WriteStatus::Failure("the files are not named in ascending order at " +
                                        QuotedText(image.files[i].name));
        }
    }
    for (const ObjectDataFile& file : image.files) {
        // Negative means none, so only the upper end is tested: with three files, 2 is accepted
        // and 3 is refused. The size is cast to a signed type because an unsigned comparison would
        // turn -1 into a huge number and refuse it.
        if (file.semiGlobalFile >= int32_t(image.files.size())) {
            return WriteStatus::Failure("file " + QuotedText(file.name) + " names no semi-global file");
        }
    }
    // The same bounds rule for the three named files, which is what lets the loop further down
    // index rows without another test.
    for (const int32_t named : {image.globalFile, image.templatePersonFile, image.templatePetFile}) {
        if (named >= int32_t(image.files.size())) return WriteStatus::Failure("a global row names no file");
    }

    QuickdataImageBuilder b;
    b.SetImageName("objectdata");
    b.SetLanguageCount(1);
    const uint32_t resFiles = b.AddTable<ResFileLayout>("ResFile");
    const uint32_t globals = b.AddTable<GlobalResFileLayout>("GlobalResFile");
    // FileWriter adds the rows of this table with an empty name, unlike the file rows, which are
    // named.
    const uint32_t definitions = b.AddTable<ObjDefinitionLayout>("ObjDefinition", false);

    // Rows are added for the whole list before any is filled, because a file may name a later one
    // as its semi-global file: file 0 can point at file 2 only if that row exists. Both lists
    // share one index.
    std::vector<QuickdataRef> rows;
    for (const ObjectDataFile& file : image.files) {
        TStoredRecord<ResFileLayout> record;
        record.Set<ResFileLayout::treeSetId>(file.treeSetId);
        rows.push_back(b.AddRow(resFiles, file.name, record));
    }
    FileWriter writer(b, definitions);
    for (size_t i = 0; i < image.files.size(); ++i) {
        writer.Write(image.files[i], rows[i]);
        const int32_t semiGlobal = image.files[i].semiGlobalFile;
        if (semiGlobal >= 0) b.SetField<ResFileLayout, ResFileLayout::semiGlobFile>(rows[i], rows[size_t(semiGlobal)]);
    }
    // In ascending name order, as the image keeps its named rows.
    const std::pair<const char*, int32_t> named[] = {{"global", image.globalFile},
                                                     {"templateperson", image.templatePersonFile},
                                                     {"templatepet", image.templatePetFile}};
    for (const auto& [name, index] : named) {
        // A negative index adds no row at all, rather than a row with a null pointer.
        if (index < 0) continue;
        const QuickdataRef row = b.AddRow(globals, name, TStoredRecord<GlobalResFileLayout>());
        b.SetField<GlobalResFileLayout, GlobalResFileLayout::pResFile>(row, rows[size_t(index)]);
    }
    // Each entry must hold a callable, since calling an empty std::function throws. These writers
    // add to the same builder, so they have to run before Build.
    for (const auto& writeTables : image.tableWriters) writeTables(b);
    // One filled list is enough for the call, which then receives both.
    if (!image.inventory.tokens.empty() || !image.inventory.clothing.empty()) AddInventoryTables(b, image.inventory);
    return b.Build(entry);
}

WriteStatus BuildCreateVokDataImage(const std::vector<CreateVokNPC>& npcs, std::vector<uint8_t>& entry)
{
    // Passes a default-constructed set of appearance tables to the full form, so the order check
    // and the character rows are the same for both.
    return BuildCreateVokDataImage(npcs, AppearanceTablesData(), entry);
}

WriteStatus BuildCreateVokDataImage(const std::vector<CreateVokNPC>& npcs, const AppearanceTablesData& appearance,
                                    std::vector<uint8_t>& entry)
{
    // Row names must rise strictly, so two characters with the same row name are refused too, and
    // nothing has been built at that point.
    for (size_t i = 1; i < npcs.size(); ++i) {
        if (!(npcs[i - 1].rowName < npcs[i].rowName)) {
            return WriteStatus::Failure("the characters are not named in ascending order at " +
                                        QuotedText(npcs[i].rowName));
        }
    }
    QuickdataImageBuilder b;
    b.SetImageName("createvokdata");
    b.SetLanguageCount(1);
    const uint32_t table = b.AddTable<VokNPCLayout>("Vok::NPC");
    for (const CreateVokNPC& npc : npcs) {
        TStoredRecord<VokNPCLayout> record;
        record.Set<VokNPCLayout::sex>(npc.sex);
        record.Set<VokNPCLayout::age>(npc.age);
        record.Set<VokNPCLayout::body>(npc.body);
        record.Set<VokNPCLayout::thumbnail>(npc.thumbnail);
        const QuickdataRef row = b.AddRow(table, npc.rowName, record);
        // The name is the last field set, so leaving the loop body here loses nothing else; the
        // character keeps its row and numbers.
        if (npc.name.empty()) continue;
        const uint32_t key = b.AddLocText();
        b.SetLocText(0, key, npc.name);
        b.SetField<VokNPCLayout, VokNPCLayout::name>(row, QuickdataImageBuilder::LocSlot(key));
    }
    AddAppearanceTables(b, appearance);
    return b.Build(entry);
}
