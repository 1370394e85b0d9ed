#include "tools/UIStringTablesWriter.h"

#include "target/game/UIStringTables.h"

namespace {

QuickdataRef NewText(QuickdataImageBuilder& b, const std::u16string& text)
{
    const uint32_t key = b.AddLocText();
    b.SetLocText(0, key, text);
    return QuickdataImageBuilder::LocSlot(key);
}

}  // namespace

void AddNewUIStringsTable(QuickdataImageBuilder& b, const std::vector<UIStringEntry>& rows)
{
    using L = NewUIStringsLayout;
    const uint32_t table = b.AddTable<L>("NewUIStrings");
    for (const UIStringEntry& e : rows) {
        const QuickdataRef row = b.AddRow(table, e.name, TStoredRecord<L>());
        b.SetField<L, L::string>(row, NewText(b, e.text));
    }
}

void AddGenderStringsTable(QuickdataImageBuilder& b, const std::vector<GenderStringEntry>& rows)
{
    using L = GenderStringsLayout;
    const uint32_t table = b.AddTable<L>("GenderStrings");
    for (const GenderStringEntry& e : rows) {
        const QuickdataRef row = b.AddRow(table, e.name, TStoredRecord<L>());
        b.SetField<L, L::maleString>(row, NewText(b, e.male));
        b.SetField<L, L::femaleString>(row, NewText(b, e.female));
    }
}
