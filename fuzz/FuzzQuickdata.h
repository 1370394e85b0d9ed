// The quick-data entry the quick-data fuzz targets start from: made by the
// image builder with two languages, a table of rows with pointer, vector and
// localised-text fields, an empty table and a table without row names.
#pragma once

#include "common/base/core/StoredView.h"
#include "tools/QuickdataImageBuilder.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

// Rows read as three pointer fields, when a row is long enough.
struct ProbeLayout {
    enum Field : uint32_t { pText, values, text };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 12;
    static constexpr EStoredField kFields[] = {
        StoredPointer(pText, "pText", 0),
        StoredVector(values, "values", 4, 2),
        StoredLocText(text, "text", 8),
    };
};
using ProbeRow = TStoredView<ProbeLayout>;

inline std::vector<uint8_t> GoodQuickdataEntry()
{
    QuickdataImageBuilder b(0x80400000);
    b.SetLanguageCount(2);
    const uint32_t named = b.AddTable<ProbeLayout>("named");
    b.AddTable<ProbeLayout>("empty");
    const uint32_t plain = b.AddTable("plain", 3, false);
    const uint32_t key = b.AddLocText();
    b.SetLocText(0, key, u"zero");
    b.SetLocText(1, key, u"one, longer");
    for (const char* name : {"c", "a", "b", "d"}) {
        const QuickdataRef row = b.AddRow(named, name, TStoredRecord<ProbeLayout>());
        b.SetField<ProbeLayout, ProbeLayout::pText>(row, b.AddString(name));
        b.SetField<ProbeLayout, ProbeLayout::values>(row, b.AddVector(2, {0, 1, 0, 2}));
        b.SetField<ProbeLayout, ProbeLayout::text>(row, QuickdataImageBuilder::LocSlot(key));
        b.AddRow(plain, "", nullptr);
    }
    std::vector<uint8_t> entry;
    if (!b.Build(entry).Ok()) std::abort();
    return entry;
}
