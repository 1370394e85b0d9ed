// A person's movement steps against the lot's walls: 10,000 seeded moves of
// a circle of radius 0.24 tiles, with sliding, on the start-up lot of 39 x 39
// tiles with a closed room of walls (one door) in it, once through the
// collision map, which looks only at the tiles the move sweeps, and once by
// a plain loop that tests the circle against every wall segment and border
// edge of the lot. The counters give moves per second of each and "ratio",
// the map's rate over the plain loop's; the target is at least 3, so the
// ratio of the map's time to the plain loop's is at most 1/3.
#include "target/game/level/CollisionMap.h"
#include "target/game/level/Intersection.h"
#include "target/game/simulator/object/cFixedWorld.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kMoves = 10000;
constexpr float kRadius = 0.24f;

struct Seeded {
    uint32_t state;
    float Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state & 0xFFFFFF) / float(0x1000000);
    }
};

struct Segment {
    EVec2 a, b;
};

struct Move {
    EVec2 from, to;
};

void AddWall(cFixedWorld& world, int32_t x, int32_t y, int32_t segment, int32_t style)
{
    TileWalls w = world.GetWall(CTilePt(x, y, 0));
    w.AddWall(segment);
    w.SetStyle(style, segment);
    world.SetWall(CTilePt(x, y, 0), w);
}

// The room spans grid tiles x 10..17 and y 10..15; its door is on its low-x
// side. Segments are in movement order, grid y first.
std::vector<Segment> BuildLot(cFixedWorld& world)
{
    std::vector<Segment> walls;
    for (int32_t y = 10; y <= 15; ++y) {
        const bool door = y == 12;
        AddWall(world, 10, y, kTopLeft, door ? kDoorStyle : kNormalStyle);
        AddWall(world, 18, y, kTopLeft, kNormalStyle);
        if (!door) walls.push_back({EVec2(float(y), 10.0f), EVec2(float(y + 1), 10.0f)});
        walls.push_back({EVec2(float(y), 18.0f), EVec2(float(y + 1), 18.0f)});
    }
    for (int32_t x = 10; x <= 17; ++x) {
        AddWall(world, x, 10, kTopRight, kNormalStyle);
        AddWall(world, x, 16, kTopRight, kNormalStyle);
        walls.push_back({EVec2(10.0f, float(x)), EVec2(10.0f, float(x + 1))});
        walls.push_back({EVec2(16.0f, float(x)), EVec2(16.0f, float(x + 1))});
    }
    // The one-tile border ring, one edge per tile of it.
    const float lo = 1.0f;
    const float hi = float(world.GetXSize() - 1);
    for (int32_t i = 1; i < world.GetXSize() - 1; ++i) {
        const float f = float(i);
        walls.push_back({EVec2(f, lo), EVec2(f + 1.0f, lo)});
        walls.push_back({EVec2(f, hi), EVec2(f + 1.0f, hi)});
        walls.push_back({EVec2(lo, f), EVec2(lo, f + 1.0f)});
        walls.push_back({EVec2(hi, f), EVec2(hi, f + 1.0f)});
    }
    return walls;
}

std::vector<Move> SeededMoves(float side)
{
    Seeded rng{0x126u};
    std::vector<Move> moves;
    for (int32_t i = 0; i < kMoves; ++i) {
        const EVec2 from(1.3f + rng.Next() * (side - 2.6f), 1.3f + rng.Next() * (side - 2.6f));
        const EVec2 step((rng.Next() - 0.5f) * 1.2f, (rng.Next() - 0.5f) * 1.2f);
        moves.push_back({from, from + step});
    }
    return moves;
}

// The plain loop: every segment, two-sided, the earliest contact slid the
// same way the map slides.
bool PlainSlide(const std::vector<Segment>& walls, const Move& m, EVec2& result)
{
    const EVec2 delta = m.to - m.from;
    Intersection best;
    bool hit = false;
    for (const Segment& s : walls) {
        Intersection ix;
        if (GetCircleSegmentClosedIX(m.from, kRadius, delta, s.a, s.b, ix, true)) {
            hit = true;
            best.AssignIfCloser(ix);
        }
    }
    if (hit) result = m.to + ((-delta * best.m_vNormal) * best.m_vNormal) * (1.01f * (1.0f - best.m_fT));
    return hit;
}

void CollisionMapAgainstPlainLoop(benchmark::State& state)
{
    cFixedWorld* const world = cFixedWorld::CreateTheWorld();
    const std::vector<Segment> walls = BuildLot(*world);
    const std::vector<Move> moves = SeededMoves(float(world->GetXSize()));
    double tMap = 0, tPlain = 0;
    int64_t done = 0;
    int64_t mapHits = 0, plainHits = 0;
    for (auto _ : state) {
        mapHits = plainHits = 0;
        EVec2 result(0.0f, 0.0f);
        const auto t0 = Clock::now();
        for (const Move& m : moves)
            mapHits += CollisionMap::DoesCollideEnvironment(m.from, m.to, kRadius, true, false, false, result, nullptr);
        const auto t1 = Clock::now();
        for (const Move& m : moves) plainHits += PlainSlide(walls, m, result);
        const auto t2 = Clock::now();
        const double mapSeconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(mapSeconds);
        tMap += mapSeconds;
        tPlain += std::chrono::duration<double>(t2 - t1).count();
        done += int64_t(moves.size());
        benchmark::DoNotOptimize(result);
    }
    cFixedWorld::DestroyTheWorld();
    const double mapRate = tMap > 0 ? double(done) / tMap : 0;
    const double plainRate = tPlain > 0 ? double(done) / tPlain : 0;
    state.counters["map_moves_per_s"] = mapRate;
    state.counters["plain_moves_per_s"] = plainRate;
    state.counters["ratio"] = plainRate > 0 ? mapRate / plainRate : 0;
    state.counters["map_to_plain"] = tPlain > 0 ? tMap / tPlain : 0;
    state.counters["map_hits"] = double(mapHits);
    state.counters["plain_hits"] = double(plainHits);
    if (mapHits == 0) state.SkipWithError("no move met a wall: the lot was not built");
}
BENCHMARK(CollisionMapAgainstPlainLoop)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithCounterRatio(argc, argv, "map_to_plain", 1.0 / 3, "the map's time over the plain loop's");
}
