// Quick-data lookups on a 5,000-row table built by the image builder:
// FindRow of a row (the bisection over tables by address), GetRow by name
// and a row by index, each per lookup. The peers answer the same questions
// from host arrays made once from the same image: a plain bisection over the
// tables' row ranges, and std::lower_bound over the row names.
#include "common/base/core/EMemoryFile.h"
#include "bench/BenchRatios.h"
#include "common/base/core/StoredView.h"
#include "common/engine/resource/QuickdataImage.h"
#include "tools/QuickdataImageBuilder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds one image on first use and shares it between the benchmarks, whose lookups all go to its
// big table "b". The native peers search address ranges and name pointers taken from that image,
// so both sides answer for the same rows in the same order. The function main hands Peers to the
// runner, which pairs an image lookup's row with its native counterpart by benchmark name.
struct RowLayout {
    enum Field : uint32_t { id, pad };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 16;
    static constexpr EStoredField kFields[] = {StoredScalar<uint32_t>(id, "id", 0),
                                               StoredScalar<uint32_t>(pad, "pad", 12)};
};
using Row = TStoredView<RowLayout>;

constexpr uint32_t kRows = 5000;

// Zero-padding to five digits makes byte order match numeric order, which the binary search by
// name relies on: 42 gives "row00042", which sorts before "row00100". An index of six digits would
// make the unsigned subtraction wrap, so kRows must stay at or below 100,000.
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
    // A failed build or load aborts, so no benchmark can time a partly filled image.
    if (!b.Build(entry).Ok()) std::abort();
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    if (!image.Load(file, uint32_t(entry.size()), 0)) std::abort();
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
        // 769 shares no factor with 5,000, so the walk visits every row once before repeating
        // while keeping successive lookups far apart: 0, 769, and so on to 4614, then 383.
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
    // Every seventh row gives 715 names, 0 to 4998, made before the timed loop so that string
    // building is not measured.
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
        // Reading the id makes the timing cover a field access as well as finding the row.
        benchmark::DoNotOptimize(table.GetRow(i).Get<RowLayout::id>());
        i = (i + 769) % kRows;
    }
}
BENCHMARK(BM_GetRowByIndex);

// The host arrays the peers search: every table's rows as an address range
// with its stride and row names, in address order.
struct NativeTable {
    uintptr_t begin = 0;
    uintptr_t end = 0;
    uint32_t stride = 1;
    std::vector<const char*> names;
};

const std::vector<NativeTable>& NativeTables()
{
    static std::vector<NativeTable> tables;
    if (!tables.empty()) return tables;
    const ERQuickdataImage& image = Image();
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        ERQTable<Row> table;
        image.GetTable(name, &table);
        NativeTable native;
        native.begin = reinterpret_cast<uintptr_t>(table.GetRowBytes(0));
        native.stride = table.GetRowStride();
        // The end is one past the last row: at a stride of 16, 5,000 rows span 80,000 bytes.
        native.end = native.begin + uint64_t(native.stride) * table.GetNumRows();
        // Only the pointers are kept, so the names must outlive this array; the image they come
        // from is static.
        for (uint32_t i = 0; i < table.GetNumRows(); ++i) native.names.push_back(table.GetRowName(i));
        tables.push_back(native);
    }
    // The bisection needs ascending ranges, and the order of the names above need not be the order
    // in memory.
    std::sort(tables.begin(), tables.end(), [](const NativeTable& x, const NativeTable& y) { return x.begin < y.begin; });
    return tables;
}

// Returns null, leaving both outputs untouched, when the address lies in no table or not at the
// start of a row. At a stride of 16, offset 48 is row 3 and offset 40 is rejected.
const NativeTable* NativeFindRow(const std::vector<NativeTable>& tables, const void* row, const char** ppName,
                                 uint32_t* pIndex)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(row);
    size_t lo = 0;
    size_t hi = tables.size();
    // Five tables take at most three probes.
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (at < tables[mid].begin) {
            hi = mid;
        } else if (at >= tables[mid].end) {
            lo = mid + 1;
        } else {
            const NativeTable& table = tables[mid];
            const uintptr_t offset = at - table.begin;
            if (offset % table.stride != 0) return nullptr;
            *pIndex = uint32_t(offset / table.stride);
            *ppName = table.names[*pIndex];
            return &table;
        }
    }
    return nullptr;
}

void BM_NativeFindRow(benchmark::State& state)
{
    const auto& tables = NativeTables();
    ERQTable<Row> table;
    Image().GetTable("b", &table);
    uint32_t i = 0;
    for (auto _ : state) {
        uint32_t index = 0;
        const char* name = nullptr;
        benchmark::DoNotOptimize(NativeFindRow(tables, table.GetRow(i).Bytes(), &name, &index));
        benchmark::DoNotOptimize(index);
        i = (i + 769) % kRows;
    }
}
BENCHMARK(BM_NativeFindRow);

void BM_LowerBoundByName(benchmark::State& state)
{
    const auto& tables = NativeTables();
    // After the sort by address the big table is known only by its row count; the others hold one
    // row each, so the unchecked dereference finds it.
    const NativeTable& big =
        *std::find_if(tables.begin(), tables.end(), [](const NativeTable& t) { return t.names.size() == kRows; });
    std::vector<std::string> names;
    for (uint32_t i = 0; i < kRows; i += 7) names.push_back(RowName(i));
    const auto before = [](const char* x, const char* y) { return std::strcmp(x, y) < 0; };
    size_t k = 0;
    for (auto _ : state) {
        const char* key = names[k].c_str();
        const auto it = std::lower_bound(big.names.begin(), big.names.end(), key, before);
        // The lower bound is the first name not less than the key, so equality must still be
        // tested.
        const bool found = it != big.names.end() && std::strcmp(*it, key) == 0;
        benchmark::DoNotOptimize(found ? big.begin + uint64_t(it - big.names.begin()) * big.stride : 0);
        k = (k + 1) % names.size();
    }
}
BENCHMARK(BM_LowerBoundByName);

std::vector<RatioOf> Peers(const std::string& row)
{
    // The names are compared whole, so giving these benchmarks arguments or repetitions would add
    // a suffix and drop their ratios.
    if (row == "BM_FindRow") return {"BM_NativeFindRow"};
    if (row == "BM_GetRowByName") return {"BM_LowerBoundByName"};
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, Peers, "ratio to the native searches");
}
