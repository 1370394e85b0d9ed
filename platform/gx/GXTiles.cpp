// The tile pool: bins filled on the drawing thread and published tile by
// tile, filled by the pool's threads as they come and by the drawing thread
// too when they drain. Host synchronisation, as the pool's threads are a
// back end's helpers, never console threads.
#include "platform/gx/GXTiles.h"

#include "platform/gx/GXPrograms.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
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
// Primitives binned before one more of the fillers that wait is woken: a
// wake-up costs the drawing thread a system call, and a filler stays awake
// while it finds work.
constexpr uint32_t kWakeBatch = 64;

struct Binned {
    const PixelProgram* prog;
    BinnedKind kind;
    ScreenVertex v[3];
};

// Storage that grows by chunks and never moves what it holds, so the fillers
// read what was published while the drawing thread adds more.
template <class T>
class Chunks {
public:
    static constexpr size_t kChunk = 4096, kCount = 256;
    static constexpr size_t kCapacity = kChunk * kCount;
    T& operator[](size_t i) const { return chunks_[i / kChunk][i % kChunk]; }
    // Makes room for element i, the one after the last.
    void Grow(size_t i)
    {
        std::unique_ptr<T[]>& chunk = chunks_[i / kChunk];
        if (!chunk) chunk.reset(new T[kChunk]);
    }
    void Release()
    {
        for (std::unique_ptr<T[]>& chunk : chunks_) chunk.reset();
    }

private:
    std::unique_ptr<T[]> chunks_[kCount];
};

// A tile's primitives in drawing order. Whoever holds it fills those
// published since it was last filled; the drawing thread alone bins.
struct Tile {
    std::atomic<bool> held{false};
    std::atomic<uint32_t> published{0};
    std::atomic<uint32_t> filled{0};  // written by its holder
    uint32_t binned = 0;
    Chunks<uint32_t> indices;  // into the pool's primitives
};

struct Pool {
    std::mutex lock;
    std::condition_variable wake;
    std::vector<std::thread> threads;
    uint64_t signal = 0;  // under the lock: changed when work is published
    bool stopping = false;
    std::atomic<uint32_t> waiting{0};  // fillers asleep
    std::atomic<uint64_t> covered{0}, spanPixels{0};

    Chunks<Binned> binned;
    size_t count = 0;          // primitives binned since the last drain
    uint32_t unsignalled = 0;  // of them binned since the fillers were last woken
    Tile tiles[kTiles];
    std::vector<TexelStore> retired;  // texels freed at the drain
    DisplayCopy copy;  // binned as its own kind of primitive; one, as it drains at once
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

// One pass over the tiles from `first`, filling what was published in each
// that no one else holds; whether it filled anything.
bool FillSome(Pool& pool, uint32_t first)
{
    bool filledAny = false;
    for (uint32_t n = 0; n < kTiles; ++n) {
        const uint32_t index = (first + n) % kTiles;
        Tile& tile = pool.tiles[index];
        if (tile.published.load(std::memory_order_acquire) == tile.filled.load(std::memory_order_relaxed)) continue;
        if (tile.held.exchange(true, std::memory_order_acquire)) continue;
        const uint32_t from = tile.filled.load(std::memory_order_relaxed);
        const uint32_t to = tile.published.load(std::memory_order_acquire);
        if (from != to) {
            const TileRect rect = TileOf(index);
            FillCounts counts;
            for (uint32_t i = from; i < to; ++i) {
                const Binned& b = pool.binned[tile.indices[i]];
                if (b.kind == BinnedKind::kDisplayCopy) CopyDisplayRows(pool.copy, rect);
                else FillPrimitive(b.kind, *b.prog, b.v, rect, counts);
            }
            pool.covered.fetch_add(counts.covered, std::memory_order_relaxed);
            pool.spanPixels.fetch_add(counts.spanPixels, std::memory_order_relaxed);
            tile.filled.store(to, std::memory_order_relaxed);
            filledAny = true;
        }
        tile.held.store(false, std::memory_order_release);
    }
    return filledAny;
}

void WakeFillers(Pool& pool, bool all)
{
    pool.unsignalled = 0;
    if (pool.waiting.load(std::memory_order_relaxed) == 0) return;
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        ++pool.signal;
    }
    if (all) pool.wake.notify_all();
    else pool.wake.notify_one();
}

// A filler: it fills while there is work and sleeps until more is binned.
void Work(Pool& pool, uint32_t first)
{
    for (;;) {
        uint64_t seen;
        {
            std::lock_guard<std::mutex> hold(pool.lock);
            if (pool.stopping) return;
            seen = pool.signal;
        }
        while (FillSome(pool, first)) {
        }
        std::unique_lock<std::mutex> hold(pool.lock);
        pool.waiting.fetch_add(1, std::memory_order_relaxed);
        pool.wake.wait(hold, [&] { return pool.stopping || pool.signal != seen; });
        pool.waiting.fetch_sub(1, std::memory_order_relaxed);
    }
}

bool EveryTileFilled(Pool& pool)
{
    for (Tile& tile : pool.tiles) {
        if (tile.held.load(std::memory_order_acquire)) return false;
        if (tile.filled.load(std::memory_order_relaxed) != tile.published.load(std::memory_order_relaxed)) return false;
    }
    return true;
}

void StopThreads(Pool& pool)
{
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        pool.stopping = true;
    }
    pool.wake.notify_all();
    for (std::thread& t : pool.threads) t.join();
    pool.threads.clear();
    pool.stopping = false;
}

}  // namespace

bool gx_internal::Binning() { return s_threads > 1; }

uint64_t gx_internal::Drains() { return s_drains; }

namespace {

// The next primitive (or copy), written before it is published. One call
// may bin more than the chunks hold (ten triangles a vertex, and a kept
// frame's draw may have a million vertices): the bins then drain first.
Binned& Next(Pool& pool)
{
    if (pool.count == Chunks<Binned>::kCapacity) FinishDrawing();
    pool.binned.Grow(pool.count);
    return pool.binned[pool.count];
}

// The next primitive appended to the tiles that `bounds` touches, where the
// fillers may take it.
void Publish(Pool& pool, const TileRect& bounds)
{
    const size_t index = pool.count++;
    const int32_t c0 = bounds.x0 / kTileWidth, c1 = (bounds.x1 - 1) / kTileWidth;
    const int32_t r0 = bounds.y0 / kTileHeight, r1 = (bounds.y1 - 1) / kTileHeight;
    for (int32_t r = r0; r <= r1; ++r) {
        for (int32_t c = c0; c <= c1; ++c) {
            Tile& tile = pool.tiles[r * kTileColumns + c];
            tile.indices.Grow(tile.binned);
            tile.indices[tile.binned++] = uint32_t(index);
            tile.published.store(tile.binned, std::memory_order_release);
        }
    }
    if (++pool.unsignalled >= kWakeBatch) WakeFillers(pool, false);
}

}  // namespace

void gx_internal::Bin(BinnedKind kind, const PixelProgram& prog, const ScreenVertex* v, const TileRect& bounds)
{
    Pool& pool = ThePool();
    Binned& b = Next(pool);
    b.prog = &prog, b.kind = kind;
    const int count = kind == BinnedKind::kTriangle ? 3 : kind == BinnedKind::kLine ? 2 : 1;
    std::copy(v, v + count, b.v);
    Publish(pool, bounds);
    ProgramBinned(prog);
}

void gx_internal::BinDisplayCopy(const DisplayCopy& copy)
{
    if (copy.height == 0) return;
    Pool& pool = ThePool();
    pool.copy = copy;
    const TileRect rows = {0, int32_t(copy.top), int32_t(GX_EFB_WIDTH), int32_t(copy.top + copy.height)};
    Next(pool).kind = BinnedKind::kDisplayCopy;
    Publish(pool, rows);
}

void gx_internal::MakeRoom()
{
    if (ThePool().count >= kMaxBinned) FinishDrawing();
}

void gx_internal::FinishDrawing()
{
    Pool& pool = ThePool();
    if (pool.count == 0) return;
    WakeFillers(pool, true);
    while (FillSome(pool, 0) || !EveryTileFilled(pool)) std::this_thread::yield();
    // Every tile is filled; a filler may still be passing through one.
    for (Tile& tile : pool.tiles) {
        while (tile.held.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
        tile.filled.store(0, std::memory_order_relaxed);
        tile.published.store(0, std::memory_order_relaxed);
        tile.binned = 0;
        tile.held.store(false, std::memory_order_release);
    }
    CountFill({pool.covered.exchange(0, std::memory_order_relaxed),
               pool.spanPixels.exchange(0, std::memory_order_relaxed)});
    pool.count = 0;
    pool.unsignalled = 0;
    pool.retired.clear();
    ++s_drains;
}

void gx_internal::KeepUntilDrained(TexelStore& texels)
{
    Pool& pool = ThePool();
    if (pool.count == 0) return;
    pool.retired.push_back(std::move(texels));
    texels = {};
}

void gx_internal::ReleaseBins()
{
    FinishDrawing();
    ReleasePrograms();
    Pool& pool = ThePool();
    pool.binned.Release();
    for (Tile& tile : pool.tiles) tile.indices.Release();
    std::vector<TexelStore>().swap(pool.retired);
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
    // Each filler starts its passes at its own tile.
    for (uint32_t i = 1; i < threads; ++i) {
        pool.threads.emplace_back(Work, std::ref(pool), (i - 1) * kTiles / (threads - 1));
    }
}

uint32_t GXRasterThreadsForHost() { return s_threads; }
