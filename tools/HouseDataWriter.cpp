#include "tools/HouseDataWriter.h"

#include "target/game/HouseData.h"

void AddHouseDataTable(QuickdataImageBuilder& b, const std::vector<std::u16string>& names)
{
    using L = HouseDataLayout;
    const uint32_t table = b.AddTable<L>("HouseData", false);
    for (const std::u16string& name : names) {
        const QuickdataRef row = b.AddRow(table, "", TStoredRecord<L>());
        if (name.empty()) continue;
        const uint32_t key = b.AddLocText();
        b.SetLocText(0, key, name);
        b.SetField<L, L::dialogHouseName>(row, QuickdataImageBuilder::LocSlot(key));
    }
}
