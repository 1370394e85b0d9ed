// Quick-data lookups on a 5,000-row table built by the image builder:
// FindRow of a row (the bisection over tables by address), GetRow by name
// and a row by index, each per lookup.
#include "common/base/core/StoredView.h"
#include "common/engine/resource/QuickdataImage.h"
#include "tools/QuickdataImageBuilder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct RowLayout {
    enum Field : uint32_t { id, pad };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 16;
    static constexpr EStoredField kFields[] = {StoredScalar<uint32_t>(id, "id", 0),
                                               StoredScalar<uint32_t>(pad, "pad", 12)};
};
using Row = TStoredView<RowLayout>;

constexpr uint32_t kRows = 5000;

std::string RowName(uint32_t i)
{
    std::string digits = std::to_string(i);
    return "row" + std::string(5 - digits.size(), '0') + digits;
}

// A few small tables around the big one, so FindRow bisects over tables.
const ERQuickdataImage& Image()
{
    static ERQuickdataImage image;
    static bool loaded = false;
    if (loaded) return image;
    QuickdataImageBuilder b;
    for (const char* name : {"a", "c", "d", "e"}) {
        const uint32_t t = b.AddTable<RowLayout>(name);
        b.AddRow(t, "only", TStoredRecord<RowLayout>());
    }
    const uint32_t big = b.AddTable<RowLayout>("b");
    for (uint32_t i = 0; i < kRows; ++i) {
        TStoredRecord<RowLayout> row;
        row.Set<RowLayout::id>(i);
        b.AddRow(big, RowName(i), row);
    }
    std::vector<uint8_t> entry;
    if (!b.Build(entry).Ok() || !image.Load(entry.data(), uint32_t(entry.size()), 0)) std::abort();
    loaded = true;
    return image;
}

void BM_FindRow(benchmark::State& state)
{
    const ERQuickdataImage& image = Image();
    ERQTable<Row> table;
    image.GetTable("b", &table);
    uint32_t i = 0;
    for (auto _ : state) {
        uint32_t index = 0;
        const char* name = nullptr;
        benchmark::DoNotOptimize(image.FindRow(table.GetRow(i), &name, &index));
        benchmark::DoNotOptimize(index);
        i = (i + 769) % kRows;
    }
}
BENCHMARK(BM_FindRow);

void BM_GetRowByName(benchmark::State& state)
{
    const ERQuickdataImage& image = Image();
    ERQTable<Row> table;
    image.GetTable("b", &table);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < kRows; i += 7) names.push_back(RowName(i));
    size_t k = 0;
    for (auto _ : state) {
        Row row;
        benchmark::DoNotOptimize(ERQuickdataImage::GetRow(table, names[k].c_str(), &row));
        k = (k + 1) % names.size();
    }
}
BENCHMARK(BM_GetRowByName);

void BM_GetRowByIndex(benchmark::State& state)
{
    const ERQuickdataImage& image = Image();
    ERQTable<Row> table;
    image.GetTable("b", &table);
    uint32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.GetRow(i).Get<RowLayout::id>());
        i = (i + 769) % kRows;
    }
}
BENCHMARK(BM_GetRowByIndex);

}  // namespace
