// The tile pool: bins filled on the drawing thread, drained by the pool's
// threads and the drawing thread together. Host synchronisation, as the
// pool's threads are a back end's helpers, never console threads.
#include "platform/gx/GXTiles.h"

#include "platform/gx/GXPrograms.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using namespace gx_internal;

namespace {

// Tiles are bands of whole rows: a row is set up and shaded once, as on one
// thread, and only a primitive's set-up is repeated in each band it
// touches. 128 x 32 tiles cut every row of a whole-screen layer into five
// spans, and their fill took twice the CPU of one thread's; 64 x 32 took
// twice that again. 33 bands still let eight threads share a frame's uneven
// work.
constexpr int32_t kTileWidth = int32_t(GX_EFB_WIDTH), kTileHeight = 16;
constexpr int32_t kTileColumns = (int32_t(GX_EFB_WIDTH) + kTileWidth - 1) / kTileWidth;
constexpr int32_t kTileRows = (int32_t(GX_EFB_HEIGHT) + kTileHeight - 1) / kTileHeight;
constexpr uint32_t kTiles = uint32_t(kTileColumns * kTileRows);
// Primitives binned before the next one waits for the bins to drain.
constexpr size_t kMaxBinned = size_t(1) << 16;

struct Binned {
    const PixelProgram* prog;
    BinnedKind kind;
    ScreenVertex v[3];
};

struct Pool {
    std::mutex lock;
    std::condition_variable start, done;
    std::vector<std::thread> threads;
    uint64_t generation = 0;  // one per drain
    uint32_t busy = 0;        // threads still filling this drain's tiles
    bool stopping = false;
    std::atomic<uint32_t> nextTile{0};
    FillCounts counts;  // summed as the threads finish

    std::vector<Binned> binned;
    std::vector<uint32_t> bins[kTiles];  // indices into binned, in drawing order
    std::vector<std::vector<uint64_t>> retired;  // texels freed at the drain
};

// Never destroyed: its threads wait for work until the process ends.
Pool& ThePool()
{
    static Pool* const pool = new Pool;
    return *pool;
}

uint32_t s_threads = 1;
uint64_t s_drains = 0;

TileRect TileOf(uint32_t tile)
{
    const int32_t x = int32_t(tile % kTileColumns) * kTileWidth, y = int32_t(tile / kTileColumns) * kTileHeight;
    return {x, y, std::min(x + kTileWidth, int32_t(GX_EFB_WIDTH)), std::min(y + kTileHeight, int32_t(GX_EFB_HEIGHT))};
}

// Takes tiles until none is left; each is filled whole by whoever took it.
void FillTiles(Pool& pool, FillCounts& counts)
{
    for (uint32_t tile; (tile = pool.nextTile.fetch_add(1, std::memory_order_relaxed)) < kTiles;) {
        const TileRect rect = TileOf(tile);
        for (const uint32_t i : pool.bins[tile]) {
            const Binned& b = pool.binned[i];
            FillPrimitive(b.kind, *b.prog, b.v, rect, counts);
        }
    }
}

void Finished(Pool& pool, const FillCounts& counts)
{
    std::lock_guard<std::mutex> hold(pool.lock);
    pool.counts.covered += counts.covered;
    pool.counts.spanPixels += counts.spanPixels;
    if (--pool.busy == 0) pool.done.notify_all();
}

void Work(Pool& pool, uint64_t seen)
{
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(pool.lock);
            pool.start.wait(hold, [&] { return pool.stopping || pool.generation != seen; });
            if (pool.stopping) return;
            seen = pool.generation;
        }
        FillCounts counts;
        FillTiles(pool, counts);
        Finished(pool, counts);
    }
}

void StopThreads(Pool& pool)
{
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        pool.stopping = true;
    }
    pool.start.notify_all();
    for (std::thread& t : pool.threads) t.join();
    pool.threads.clear();
    pool.stopping = false;
}

}  // namespace

bool gx_internal::Binning() { return s_threads > 1; }

uint64_t gx_internal::Drains() { return s_drains; }

void gx_internal::Bin(BinnedKind kind, const PixelProgram& prog, const ScreenVertex* v, const TileRect& bounds)
{
    Pool& pool = ThePool();
    const auto index = uint32_t(pool.binned.size());
    Binned& b = pool.binned.emplace_back();
    b.prog = &prog, b.kind = kind;
    const int count = kind == BinnedKind::kTriangle ? 3 : kind == BinnedKind::kLine ? 2 : 1;
    std::copy(v, v + count, b.v);
    const int32_t c0 = bounds.x0 / kTileWidth, c1 = (bounds.x1 - 1) / kTileWidth;
    const int32_t r0 = bounds.y0 / kTileHeight, r1 = (bounds.y1 - 1) / kTileHeight;
    for (int32_t r = r0; r <= r1; ++r) {
        for (int32_t c = c0; c <= c1; ++c) pool.bins[r * kTileColumns + c].push_back(index);
    }
}

void gx_internal::MakeRoom()
{
    if (ThePool().binned.size() >= kMaxBinned) FinishDrawing();
}

void gx_internal::FinishDrawing()
{
    Pool& pool = ThePool();
    if (pool.binned.empty()) return;
    pool.nextTile.store(0, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        pool.counts = {};
        pool.busy = uint32_t(pool.threads.size()) + 1;
        ++pool.generation;
    }
    pool.start.notify_all();
    FillCounts counts;
    FillTiles(pool, counts);
    Finished(pool, counts);
    FillCounts total;
    {
        std::unique_lock<std::mutex> hold(pool.lock);
        pool.done.wait(hold, [&] { return pool.busy == 0; });
        total = pool.counts;
    }
    CountFill(total);
    pool.binned.clear();
    for (std::vector<uint32_t>& bin : pool.bins) bin.clear();
    pool.retired.clear();
    ++s_drains;
}

void gx_internal::KeepUntilDrained(std::vector<uint64_t>& texels)
{
    Pool& pool = ThePool();
    if (pool.binned.empty()) return;
    pool.retired.push_back(std::move(texels));
    texels = {};
}

void gx_internal::ReleaseBins()
{
    FinishDrawing();
    ReleasePrograms();
    Pool& pool = ThePool();
    std::vector<Binned>().swap(pool.binned);
    for (std::vector<uint32_t>& bin : pool.bins) std::vector<uint32_t>().swap(bin);
    std::vector<std::vector<uint64_t>>().swap(pool.retired);
}

namespace {

// The cores the process may run on, which a run pinned to some of them
// (taskset) has fewer of than the machine.
uint32_t CoresOfProcess()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return uint32_t(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

void GXSetRasterThreadsForHost(uint32_t threads)
{
    if (threads == 0) threads = CoresOfProcess();
    FinishDrawing();
    Pool& pool = ThePool();
    if (threads == s_threads) return;
    StopThreads(pool);
    s_threads = threads;
    for (uint32_t i = 1; i < threads; ++i) pool.threads.emplace_back(Work, std::ref(pool), pool.generation);
}

uint32_t GXRasterThreadsForHost() { return s_threads; }
