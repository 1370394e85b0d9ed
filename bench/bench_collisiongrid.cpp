// The collision grid's rectangle query against a linear scan of the same 200
// seeded penalty rectangles, both answering the same queries in the same
// iteration. "speedup" is the scan's time over the grid's; the target is 3,
// so the ratio of the grid's time to the scan's is at most 1/3.
#include "target/game/simulator/object/CollisionGrid.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Seeded {
    uint32_t state;
    int32_t Next(int32_t below)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return int32_t(state % uint32_t(below));
    }
};

std::vector<PenaltyRect> SeededRects(size_t n, uint32_t seed)
{
    Seeded rng{seed};
    std::vector<PenaltyRect> rects(n);
    for (PenaltyRect& r : rects) {
        const int32_t left = rng.Next(g_CollisionGridSize - 60);
        const int32_t top = rng.Next(g_CollisionGridSize - 60);
        r.bounds.Set(left, top, left + 8 + rng.Next(50), top + 8 + rng.Next(50));
        r.penalty = rng.Next(8) == 0 ? PenaltyRect::kImpassable : 1 + rng.Next(100);
    }
    return rects;
}

// The same answer the grid gives, found by looking at every rectangle.
const PenaltyRect* LinearScan(const std::vector<PenaltyRect>& rects, const IRect& r)
{
    const PenaltyRect* hit = nullptr;
    for (const PenaltyRect& q : rects) {
        if (r.top < q.bounds.bottom && q.bounds.top < r.bottom && r.left < q.bounds.right && q.bounds.left < r.right) {
            if (q.IsImpassable()) return &q;
            hit = &q;
        }
    }
    return hit;
}

void GridAgainstScan(benchmark::State& state)
{
    const std::vector<PenaltyRect> rects = SeededRects(200, 0x2626u);
    std::vector<IRect> queries;
    for (const PenaltyRect& q : SeededRects(256, 0x5151u)) queries.push_back(q.bounds);
    CCollisionGrid grid;
    grid.Initialize(g_CollisionBucketSize, g_CollisionGridSize);
    grid.AddRectsToBuckets(rects);

    double tGrid = 0, tScan = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (const IRect& r : queries) benchmark::DoNotOptimize(grid.GetIntersectingRect(&r));
        const auto t1 = Clock::now();
        for (const IRect& r : queries) benchmark::DoNotOptimize(LinearScan(rects, r));
        const auto t2 = Clock::now();
        const double gridSeconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(gridSeconds);
        tGrid += gridSeconds;
        tScan += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["speedup"] = tGrid > 0 ? tScan / tGrid : 0;
    state.counters["grid_to_scan"] = tScan > 0 ? tGrid / tScan : 0;
}
BENCHMARK(GridAgainstScan)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithCounterRatio(argc, argv, "grid_to_scan", 1.0 / 3, "the grid's time over the linear scan's");
}
