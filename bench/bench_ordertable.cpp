// The level's order table against the standard library's stable sort. Each
// iteration files N seeded entries (256, the pool's size, and 2,000, most of
// them from the main heap) and draws them through a counting callback; the
// peer copies the same entries into a vector, sorts records of the same keys
// with std::stable_sort and makes the same calls. "ratio" rows give the
// table's time over the peer's (median of three); the target is at most 1.5.
#include "bench/BenchRatios.h"
#include "common/base/core/MathUtil.h"
#include "target/game/level/ERLevel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

int64_t g_otCalls = 0;
void CountCall(ELevelDrawData&, EOrderTableData*) { ++g_otCalls; }

struct Seeded {
    uint32_t state;
    uint32_t Next(uint32_t below)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state % below;
    }
};

struct Scene {
    std::vector<EVec3> positions;
    std::vector<EOrderTableData> entries;
};

// A frame's mix: a few passes, positions over a lot, offsets and parameters
// that often tie.
Scene MakeScene(int32_t n)
{
    Scene s;
    Seeded rng{0x2468ACEu};
    s.positions.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i)
        s.positions.emplace_back(float(rng.Next(64)), float(rng.Next(64)), float(rng.Next(4)));
    for (int32_t i = 0; i < n; ++i) {
        EOrderTableData d;
        d.pvPos = &s.positions[size_t(i)];
        d.sortMode = int32_t(0x2000 + 0x200 * rng.Next(4));
        d.sortOffset = int32_t(rng.Next(3));
        d.callbackParam1 = rng.Next(16);
        d.pfnCallback = &CountCall;
        d.m_flags = 0x4;
        s.entries.push_back(d);
    }
    return s;
}

void BM_DrawOrderTable(benchmark::State& state)
{
    const Scene scene = MakeScene(int32_t(state.range(0)));
    ERLevel level;
    level.m_dd.vEyePos = EVec3(10.0f, 20.0f, 5.0f);
    g_otCalls = 0;
    for (auto _ : state) {
        for (const EOrderTableData& d : scene.entries) level.InsertInOrderTable(d);
        level.DrawOrderTable();
    }
    if (g_otCalls != int64_t(state.iterations()) * state.range(0)) state.SkipWithError("entries went missing");
}

struct PeerRecord {
    EOrderTableData* entry;
    float value1;
    float value2;
};

void BM_StableSort(benchmark::State& state)
{
    const Scene scene = MakeScene(int32_t(state.range(0)));
    ELevelDrawData dd;
    const EVec3 eye(10.0f, 20.0f, 5.0f);
    std::vector<EOrderTableData> copies;
    std::vector<PeerRecord> records;
    copies.reserve(scene.entries.size());
    records.reserve(scene.entries.size());
    g_otCalls = 0;
    for (auto _ : state) {
        copies.clear();
        records.clear();
        for (const EOrderTableData& d : scene.entries) {
            copies.push_back(d);
            EOrderTableData& e = copies.back();
            const float dx = d.pvPos->x - eye.x;
            const float dy = d.pvPos->y - eye.y;
            e.sortOrderValue1 = fastsqrtf(dx * dx + dy * dy);
            e.sortMode &= 0x7E00;
            e.sortOrderValue2 = float(d.sortOffset);
        }
        for (EOrderTableData& e : copies) records.push_back({&e, e.sortOrderValue1, e.sortOrderValue2});
        std::stable_sort(records.begin(), records.end(), [](const PeerRecord& a, const PeerRecord& b) {
            if (a.entry->sortMode != b.entry->sortMode) return a.entry->sortMode < b.entry->sortMode;
            if (a.value1 != b.value1) return a.value1 > b.value1;
            if (a.value2 != b.value2) return a.value2 > b.value2;
            return int32_t(a.entry->callbackParam1) < int32_t(b.entry->callbackParam1);
        });
        for (const PeerRecord& r : records) r.entry->pfnCallback(dd, r.entry);
        benchmark::ClobberMemory();
    }
    if (g_otCalls != int64_t(state.iterations()) * state.range(0)) state.SkipWithError("entries went missing");
}

BENCHMARK(BM_DrawOrderTable)->Arg(256)->Arg(2000)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_StableSort)->Arg(256)->Arg(2000)->Repetitions(3)->ReportAggregatesOnly(true);

std::vector<RatioOf> Peers(const std::string& row)
{
    if (row.rfind("BM_DrawOrderTable", 0) != 0) return {};
    return {RatioOf("BM_StableSort" + row.substr(row.find('/')), 1.5)};
}

}  // namespace

// The thread runs as the application thread, as the level does in the game,
// so the main heap's locks are a console thread's.
int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, Peers, "ratio of the order table to std::stable_sort", true);
}
