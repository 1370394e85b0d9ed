/*
 * Turns lists of plain entries into tables of the image being built, one table per function. Plain
 * numbers are set in a record before AddRow takes it. Texts follow afterwards: AddLanguage0Text
 * adds the text to the image and SetField ties the ref it returns to the row, so the row must
 * exist first. Lists nested in a row go in the same way, through AddRecords or AddPointers.
 */
#include "tools/UIStringTablesWriter.h"

#include "target/game/hub/UIStringTables.h"
#include "tools/QuickdataRecords.h"

void AddUIStringTable(QuickdataImageBuilder& b, const std::string& table, const std::vector<UIStringEntry>& rows)
{
    using L = NewUIStringsLayout;
    const uint32_t t = b.AddTable<L>(table);
    for (const UIStringEntry& e : rows) {
        // The record goes in with its defaults, because the one field filled here is a text and
        // that needs the row's ref.
        const QuickdataRef row = b.AddRow(t, e.name, TStoredRecord<L>());
        b.SetField<L, L::string>(row, AddLanguage0Text(b, e.text));
    }
}

void AddNewUIStringsTable(QuickdataImageBuilder& b, const std::vector<UIStringEntry>& rows)
{
    AddUIStringTable(b, "NewUIStrings", rows);
}

void AddGenderStringsTable(QuickdataImageBuilder& b, const std::vector<GenderStringEntry>& rows)
{
    using L = GenderStringsLayout;
    const uint32_t table = b.AddTable<L>("GenderStrings");
    for (const GenderStringEntry& e : rows) {
        const QuickdataRef row = b.AddRow(table, e.name, TStoredRecord<L>());
        b.SetField<L, L::maleString>(row, AddLanguage0Text(b, e.male));
        b.SetField<L, L::femaleString>(row, AddLanguage0Text(b, e.female));
    }
}

void AddWantCategoryTable(QuickdataImageBuilder& b, const std::vector<WantCategoryEntry>& rows)
{
    using C = WantCategoryLayout;
    using I = WantItemLayout;
    const uint32_t table = b.AddTable<C>("WantCategory", false);
    for (const WantCategoryEntry& e : rows) {
        TStoredRecord<C> record;
        record.Set<C::categoryId>(e.categoryId);
        const QuickdataRef row = b.AddRow(table, "", record);
        // The items are gathered in one vector so that a single AddRecords call stores them
        // together, which the offsets below rely on.
        std::vector<TStoredRecord<I>> items(e.items.size());
        for (size_t i = 0; i < e.items.size(); ++i) {
            items[i].Set<I::id>(e.items[i].id);
            items[i].Set<I::icon>(e.items[i].icon);
        }
        const QuickdataRef list = AddRecords(b, items);
        // Item i starts i * kStoredSize bytes into the stored list, so item 2 lies two stored
        // sizes in. The texts are set on the stored items, not on the local vector, which the
        // image no longer reads from.
        for (size_t i = 0; i < e.items.size(); ++i)
            b.SetField<I, I::string>(list.At(uint32_t(i * I::kStoredSize)), AddLanguage0Text(b, e.items[i].text));
        b.SetField<C, C::items>(row, list);
    }
}

void AddRelationshipTable(QuickdataImageBuilder& b, const std::vector<RelationshipEntry>& rows)
{
    using L = RelationshipTableLayout;
    const uint32_t table = b.AddTable<L>("RelationshipTable", false);
    for (const RelationshipEntry& e : rows) {
        TStoredRecord<L> record;
        record.Set<L::vokGUID>(e.vokGUID);
        record.Set<L::smallHead>(e.smallHead);
        record.Set<L::largeHead>(e.largeHead);
        const QuickdataRef row = b.AddRow(table, "", record);
        b.SetField<L, L::description>(row, AddLanguage0Text(b, e.description));
        b.SetField<L, L::firstName>(row, AddLanguage0Text(b, e.firstName));
        b.SetField<L, L::lastName>(row, AddLanguage0Text(b, e.lastName));
    }
}

void AddLanguageNamesTable(QuickdataImageBuilder& b, const std::vector<std::u16string>& names)
{
    using L = LanguageNamesLayout;
    const uint32_t table = b.AddTable<L>("LanguageNames", false);
    const QuickdataRef row = b.AddRow(table, "", TStoredRecord<L>());
    // All names hang on this single row: AddPointers takes the count and a callback that adds the
    // text for index i, so a name's position in the list is its index.
    b.SetField<L, L::languageName>(
        row, AddPointers(b, names.size(), [&](size_t i) { return AddLanguage0Text(b, names[i]); }));
}

void AddLocalizationShadersTable(QuickdataImageBuilder& b, const std::vector<uint32_t>& shaderIds)
{
    using L = LocalizationShadersLayout;
    const uint32_t table = b.AddTable<L>("LocalizationShaders", false);
    for (const uint32_t id : shaderIds) {
        TStoredRecord<L> record;
        record.Set<L::shaderId>(id);
        // The returned ref is dropped, as the id is already in the record and no text or list
        // follows.
        b.AddRow(table, "", record);
    }
}
