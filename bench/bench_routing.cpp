// The route search inside one room against a plain tile search. The start-up
// lot of 39 x 39 tiles is one room; 60 seeded footprints of 1 to 3 tiles a
// side are impassable, and 1,000 seeded pairs of free tiles are searched from
// centre to centre: once by the rectangle search routes use (Path over the
// lazily cut free space, with the routes' settings), once by an 8-connected
// tile A* with a binary heap and the octile estimate that never cuts a
// blocked corner, with and without the smoothing routes ask for. Both must agree on which goals can be reached
// ("disagreements" must be 0). The counters give searches per second of each
// and "ratio", the rectangle search's rate over the tile search's; the target
// is at least 0.5, so the ratio of the rectangle search's time to the tile
// search's ("rect_to_tile") is at most 2.
#include "target/game/simulator/object/CollisionGrid.h"
#include "target/game/simulator/object/Path.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <queue>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kSide = 39;
constexpr int32_t kUnits = 16;
constexpr int32_t kFootprints = 60;
constexpr int32_t kPairs = 1000;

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

PenaltyRect TileRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    PenaltyRect r;
    r.bounds.Set(x0 * kUnits, y0 * kUnits, x1 * kUnits, y1 * kUnits);
    r.penalty = PenaltyRect::kImpassable;
    return r;
}

struct Lot {
    std::array<bool, kSide * kSide> blocked{};
    std::vector<PenaltyRect> footprints;
    std::vector<PenaltyRect> border;
    std::vector<std::pair<int32_t, int32_t>> pairs;  // tile indices

    bool Blocked(int32_t x, int32_t y) const
    {
        return x < 0 || y < 0 || x >= kSide || y >= kSide || blocked[size_t(y * kSide + x)];
    }
};

Lot MakeLot()
{
    Lot lot;
    // The outermost ring belongs to no room.
    lot.border = {TileRect(0, 0, kSide, 1), TileRect(0, kSide - 1, kSide, kSide), TileRect(0, 1, 1, kSide - 1),
                  TileRect(kSide - 1, 1, kSide, kSide - 1)};
    for (int32_t i = 0; i < kSide; ++i) {
        lot.blocked[size_t(i)] = lot.blocked[size_t((kSide - 1) * kSide + i)] = true;
        lot.blocked[size_t(i * kSide)] = lot.blocked[size_t(i * kSide + kSide - 1)] = true;
    }
    Seeded rng{0x39u};
    for (int32_t n = 0; n < kFootprints; ++n) {
        const int32_t w = 1 + rng.Next(3);
        const int32_t h = 1 + rng.Next(3);
        const int32_t x = 1 + rng.Next(kSide - 2 - w);
        const int32_t y = 1 + rng.Next(kSide - 2 - h);
        lot.footprints.push_back(TileRect(x, y, x + w, y + h));
        for (int32_t yy = y; yy < y + h; ++yy)
            for (int32_t xx = x; xx < x + w; ++xx) lot.blocked[size_t(yy * kSide + xx)] = true;
    }
    auto freeTile = [&] {
        for (;;) {
            const int32_t t = rng.Next(kSide * kSide);
            if (!lot.blocked[size_t(t)]) return t;
        }
    };
    for (int32_t n = 0; n < kPairs; ++n) lot.pairs.emplace_back(freeTile(), freeTile());
    return lot;
}

// The plain search: 8 neighbours, a diagonal only past two free sides.
class TileAStar {
public:
    explicit TileAStar(const Lot& lot) : m_Lot(lot) {}

    bool Reaches(int32_t from, int32_t to)
    {
        m_G.fill(kInf);
        m_Closed.fill(false);
        const int32_t tx = to % kSide;
        const int32_t ty = to / kSide;
        auto estimate = [&](int32_t t) {
            const float dx = float(std::abs(t % kSide - tx));
            const float dy = float(std::abs(t / kSide - ty));
            return dx + dy + (kDiagonal - 2.0f) * std::min(dx, dy);
        };
        std::priority_queue<Entry> open;
        m_G[size_t(from)] = 0.0f;
        open.push({estimate(from), from});
        while (!open.empty()) {
            const Entry e = open.top();
            open.pop();
            if (m_Closed[size_t(e.tile)]) continue;
            if (e.tile == to) return true;
            m_Closed[size_t(e.tile)] = true;
            const int32_t x = e.tile % kSide;
            const int32_t y = e.tile / kSide;
            for (int32_t d = 0; d < 8; ++d) {
                const int32_t nx = x + kDx[d];
                const int32_t ny = y + kDy[d];
                if (m_Lot.Blocked(nx, ny)) continue;
                const bool diagonal = kDx[d] != 0 && kDy[d] != 0;
                if (diagonal && (m_Lot.Blocked(nx, y) || m_Lot.Blocked(x, ny))) continue;
                const int32_t n = ny * kSide + nx;
                const float g = m_G[size_t(e.tile)] + (diagonal ? kDiagonal : 1.0f);
                if (g >= m_G[size_t(n)]) continue;
                m_G[size_t(n)] = g;
                open.push({g + estimate(n), n});
            }
        }
        return false;
    }

private:
    struct Entry {
        float f;
        int32_t tile;
        bool operator<(const Entry& o) const { return f > o.f; }
    };
    static constexpr float kInf = 1e30f;
    static constexpr float kDiagonal = 1.41421356f;
    static constexpr int32_t kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int32_t kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

    const Lot& m_Lot;
    std::array<float, kSide * kSide> m_G{};
    std::array<bool, kSide * kSide> m_Closed{};
};

IPoint CentreOf(int32_t tile)
{
    return IPoint((tile % kSide) * kUnits + kUnits / 2, (tile / kSide) * kUnits + kUnits / 2);
}

void RectangleSearchAgainstTileSearch(benchmark::State& state)
{
    const Lot lot = MakeLot();
    CCollisionGrid grid;
    grid.Initialize(g_CollisionBucketSize, g_CollisionGridSize);
    grid.AddRectsToBuckets(lot.footprints);
    grid.AddRectsToBuckets(lot.border);
    TileAStar tiles(lot);

    // The settings a route uses in a large, sparse room.
    std::vector<PenaltyRect> goal(1);
    RoutingParams params;
    params.goalList = &goal;
    params.partition1 = &lot.footprints;
    params.partition2 = &lot.border;
    params.routeNearDest = false;
    params.useRealDistance = true;
    params.limitFreeRectRatio = false;
    params.limitFreeRectSize = true;
    params.maxFreeRectSize = 128;
    params.defaultPenalty = 0;
    params.smooth = state.range(0) != 0;
    params.m_CollisionGrid = &grid;

    double tRect = 0, tTile = 0;
    int64_t searches = 0;
    int32_t disagreements = 0;
    std::vector<uint8_t> rectReached(lot.pairs.size());
    for (auto _ : state) {
        Path path;
        const auto t0 = Clock::now();
        for (size_t i = 0; i < lot.pairs.size(); ++i) {
            const IPoint to = CentreOf(lot.pairs[i].second);
            goal[0].bounds.Set(to.x, to.y, to.x + 1, to.y + 1);
            goal[0].penalty = 0;
            params.begin = CentreOf(lot.pairs[i].first);
            path.InitPath(&params);
            while (!path.PathComplete()) path.AdvancePath();
            rectReached[i] = path.GetFinalPath().empty() ? 0 : 1;
        }
        const auto t1 = Clock::now();
        for (size_t i = 0; i < lot.pairs.size(); ++i) {
            const bool reached = tiles.Reaches(lot.pairs[i].first, lot.pairs[i].second);
            if (reached != (rectReached[i] != 0)) ++disagreements;
        }
        const auto t2 = Clock::now();
        const double rectSeconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(rectSeconds);
        tRect += rectSeconds;
        tTile += std::chrono::duration<double>(t2 - t1).count();
        searches += int64_t(lot.pairs.size());
    }
    Path::DeallocateAllPathData();
    const double rectRate = tRect > 0 ? double(searches) / tRect : 0;
    const double tileRate = tTile > 0 ? double(searches) / tTile : 0;
    state.counters["rect_searches_per_s"] = rectRate;
    state.counters["tile_searches_per_s"] = tileRate;
    state.counters["ratio"] = tileRate > 0 ? rectRate / tileRate : 0;
    state.counters["rect_to_tile"] = tTile > 0 ? tRect / tTile : 0;
    state.counters["disagreements"] = disagreements;
    if (disagreements != 0) state.SkipWithError("the two searches disagree on reachability");
}
// Argument 1: the routes' settings, smoothing included; 0: the search alone,
// as the tile search has no smoothing.
BENCHMARK(RectangleSearchAgainstTileSearch)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithCounterRatio(argc, argv, "rect_to_tile", 2, "the rectangle search's time over the tile search's");
}
