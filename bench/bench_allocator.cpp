// The heaps against the host allocator, through the same global operator new
// and delete with heap routing on and off, and through the main heap's own
// entry points. Small (8-128 bytes), medium (129 bytes-4 KB) and large
// (16-256 KB) blocks, an interleaved churn over a live set, and four threads.
// A single-threaded run attaches its thread as a console thread, as only
// console threads allocate from the heaps. The four-thread runs cannot: the
// benchmark's own threads meet at host barriers, which a console thread
// holding the run token must never wait on. Each row's "heaps" counter says
// whether its blocks came from the heaps (1) or the host (0); after the runs,
// the heap-to-host time ratio of each case is printed.
#include "bench/BenchRatios.h"
#include "common/base/tovalloc/HeapRouting.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/ngc/ENgcEngine.h"
#include "platform/os/OSMemory.h"
#include "platform/os/OSThread.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace {

enum class Path { Host, Heaps, MainHeap };

struct SizeRange {
    size_t lo;
    size_t hi;
};

constexpr SizeRange kSmall{8, 128};
constexpr SizeRange kMedium{129, 4096};
constexpr SizeRange kLarge{16 << 10, 256 << 10};

// A fixed sequence of sizes so that every path sees the same requests.
std::vector<size_t> Sizes(SizeRange range, size_t count, uint32_t seed)
{
    std::vector<size_t> sizes(count);
    uint32_t state = seed;
    for (size_t& size : sizes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        size = range.lo + state % (range.hi - range.lo + 1);
    }
    return sizes;
}

void* Allocate(Path path, size_t size)
{
    if (path == Path::MainHeap) return MainHeap()->MallocWrapper(size, 0);
    return ::operator new(size);
}

void Release(Path path, void* p)
{
    if (path == Path::MainHeap) {
        MainHeap()->Free(p);
    } else {
        ::operator delete(p);
    }
}

// Attaches a single-threaded run for its duration and records where its
// blocks come from.
class RunScope {
public:
    RunScope(benchmark::State& state, Path path) : m_state(state), m_attached(state.threads() == 1)
    {
        if (state.thread_index() == 0) Ov::Allocator::SetHeapRouting(path == Path::Heaps);
        if (m_attached) OSAttachCurrentThread(16);
        void* const probe = Allocate(path, 64);
        m_heaps = OSIsInWindow(probe);
        Release(path, probe);
    }
    ~RunScope()
    {
        m_state.counters["heaps"] = benchmark::Counter(m_heaps ? 1 : 0, benchmark::Counter::kAvgThreads);
        if (m_attached) OSDetachCurrentThread();
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    benchmark::State& m_state;
    bool m_attached;
    bool m_heaps = false;
};

// Allocates a batch, then frees it in the same order.
void Batch(benchmark::State& state, Path path, SizeRange range)
{
    const RunScope scope(state, path);
    const std::vector<size_t> sizes = Sizes(range, range.hi > 4096 ? 64 : 256, 0x1234567u + state.thread_index());
    std::vector<void*> blocks(sizes.size());
    for (auto _ : state) {
        for (size_t i = 0; i < sizes.size(); ++i) blocks[i] = Allocate(path, sizes[i]);
        for (void* p : blocks) Release(path, p);
    }
    state.SetItemsProcessed(int64_t(state.iterations() * sizes.size()));
}

// A live set of 2,000 blocks of mixed sizes; each step frees one at random and allocates another.
void Churn(benchmark::State& state, Path path)
{
    const RunScope scope(state, path);
    std::vector<size_t> sizes = Sizes(kSmall, 6000, 0xBEEF + state.thread_index());
    const std::vector<size_t> medium = Sizes(kMedium, 1500, 0xCAFE + state.thread_index());
    sizes.insert(sizes.end(), medium.begin(), medium.end());
    const std::vector<size_t> picks = Sizes({0, 1999}, 4096, 0xF00D + state.thread_index());
    std::vector<void*> live(2000);
    for (size_t i = 0; i < live.size(); ++i) live[i] = Allocate(path, sizes[i % sizes.size()]);
    size_t step = 0;
    for (auto _ : state) {
        const size_t slot = picks[step % picks.size()];
        Release(path, live[slot]);
        live[slot] = Allocate(path, sizes[(step * 7) % sizes.size()]);
        ++step;
    }
    for (void* p : live) Release(path, p);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void RegisterAll()
{
    const struct {
        const char* name;
        Path path;
    } paths[] = {{"Host", Path::Host}, {"Heaps", Path::Heaps}, {"MainHeap", Path::MainHeap}};
    const struct {
        const char* name;
        SizeRange range;
    } ranges[] = {{"Small", kSmall}, {"Medium", kMedium}, {"Large", kLarge}};
    for (const auto& p : paths) {
        for (const auto& r : ranges) {
            benchmark::RegisterBenchmark(
                (std::string(p.name) + "/" + r.name).c_str(),
                [path = p.path, range = r.range](benchmark::State& s) { Batch(s, path, range); });
        }
        benchmark::RegisterBenchmark((std::string(p.name) + "/Churn").c_str(),
                                     [path = p.path](benchmark::State& s) { Churn(s, path); });
        benchmark::RegisterBenchmark((std::string(p.name) + "/SmallThreads").c_str(),
                                     [path = p.path](benchmark::State& s) { Batch(s, path, kSmall); })
            ->Threads(4)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string(p.name) + "/ChurnThreads").c_str(),
                                     [path = p.path](benchmark::State& s) { Churn(s, path); })
            ->Threads(4)
            ->UseRealTime();
    }
}

// "Heaps/Small" is measured against "Host/Small".
std::string HostPeer(const std::string& row)
{
    if (row.rfind("Host/", 0) == 0) return "";
    return "Host" + row.substr(row.find('/'));
}

}  // namespace

int main(int argc, char** argv)
{
    if (!ENgcEngine::InitMemoryManager()) return 1;
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(HostPeer);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    Ov::Allocator::SetHeapRouting(false);
    reporter.PrintRatios("ratio to the host allocator");
    OvHeap::PrintUsageReport(stdout);
    return 0;
}
