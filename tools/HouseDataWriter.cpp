/*
 * Fills a HouseData table in either of two forms: each row is added first, and its localised text
 * is then attached through the reference AddRow returns.
 */
#include "tools/HouseDataWriter.h"

#include "target/game/hub/HouseData.h"
#include "tools/QuickdataRecords.h"

void AddHouseDataTable(QuickdataImageBuilder& b, const std::vector<std::u16string>& names)
{
    using L = HouseDataLayout;
    const uint32_t table = b.AddTable<L>("HouseData", false);
    for (const std::u16string& name : names) {
        // The row is added for an empty name too, so a row's position still matches its name's
        // position in the list.
        const QuickdataRef row = b.AddRow(table, "", TStoredRecord<L>());
        if (!name.empty()) b.SetField<L, L::dialogHouseName>(row, AddLanguage0Text(b, name));
    }
}

void AddNamedHouseDataTable(QuickdataImageBuilder& b, const std::vector<HouseDataEntry>& rows)
{
    using L = HouseDataLayout;
    const uint32_t table = b.AddTable<L>("HouseData");
    for (const HouseDataEntry& e : rows) {
        TStoredRecord<L> record;
        record.Set<L::lotType>(e.lotType);
        record.Set<L::grassShader>(e.grassShader);
        const QuickdataRef row = b.AddRow(table, e.key, record);
        b.SetField<L, L::houseName>(row, AddLanguage0Text(b, e.houseName));
    }
}
