// Loading 10,000 small entries of one kind from a synthetic archive through
// the resource loader, synchronously (one AddRef at a time) and
// asynchronously (every AddRefAsync, then one flush), against reading the
// same entries' bytes from the same archive with plain host reads. Times are
// wall-clock, as a load's cost lies partly in threads other than the caller;
// each row reports the time per entry and, after the runs, its ratio to the
// plain reads in the same order. Every benchmark runs in two orders: the
// archive's own (as a whole-kind load goes), and scattered, where each load
// reads a new disc window and inserts into the middle of the kind's map.
#include "bench/BenchRatios.h"
#include "common/base/ngc/ENgcFileSystem.h"
#include "common/engine/ngc/ENgcEngine.h"
#include "common/engine/resource/Resource.h"
#include "common/engine/resource/ResourceLoader.h"
#include "common/engine/resource/ResourceManager.h"
#include "platform/dvd/DVDHost.h"
#include "platform/os/OSThread.h"
#include "tools/ResourceTreeWriter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 10000;
constexpr size_t kEntrySize = 48;

class BenchResource : public EResource {
public:
    uint8_t m_bytes[kEntrySize];
};

class BenchKind : public EResourceManager {
public:
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override
    {
        auto* const res = new BenchResource;
        res->SetResId(id);
        file->Read(res->m_bytes, length < kEntrySize ? length : uint32_t(kEntrySize));
        return res;
    }
};

// The disc, the loader and one manager, set up once for every benchmark.
struct World {
    World()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ov-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        std::vector<ResourceEntry> tree;
        for (int i = 0; i < kEntries; ++i) {
            ResourceEntry entry{"benchkind", "entry" + std::to_string(i), std::vector<uint8_t>(kEntrySize, 0), 0};
            entry.payload[0] = uint8_t(i);
            tree.push_back(entry);
            ids.push_back(ResourceEntryId(entry));
        }
        if (!WriteResourceTree(tree, {}, root).Ok()) std::abort();
        OSAttachCurrentThread(24);
        DVDSetRootForHost(root.c_str());
        if (!_pResLoader->Init()) std::abort();
        kind.Init("benchkind");
        for (uint32_t id : ids) {
            uint32_t pos = 0, len = 0;
            kind.LookupId(id, pos, len);
            entries.push_back({id, pos, len});
        }
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.pos < b.pos; });
        scattered = entries;
        std::shuffle(scattered.begin(), scattered.end(), std::mt19937(20261213));
    }
    ~World()
    {
        kind.Shutdown();
        _pResLoader->Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    void ReleaseAll()
    {
        for (uint32_t id : ids) kind.DelRef(id, DISABLE_CACHING);
    }

    struct Entry {
        uint32_t id, pos, len;
    };
    // The entries for a benchmark's argument: 0 in archive order, 1 scattered.
    const std::vector<Entry>& InOrder(int64_t order) const { return order == 0 ? entries : scattered; }

    std::filesystem::path root;
    std::vector<uint32_t> ids;
    std::vector<Entry> entries;
    std::vector<Entry> scattered;
    BenchKind kind;
};

World& TheWorld()
{
    static World world;
    return world;
}

// Wall-clock time per entry loaded.
void CountEntries(benchmark::State& state)
{
    state.counters["per entry"] =
        benchmark::Counter(double(kEntries), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PlainHostReads(benchmark::State& state)
{
    World& world = TheWorld();
    const int fd = open((world.root / "DATA" / "BENCHKIN.ARC").c_str(), O_RDONLY);
    if (fd < 0) std::abort();
    uint8_t buffer[kEntrySize];
    for (auto _ : state) {
        for (const World::Entry& e : world.InOrder(state.range(0))) {
            benchmark::DoNotOptimize(pread(fd, buffer, e.len, off_t(e.pos)));
        }
    }
    close(fd);
    CountEntries(state);
}

void BM_SynchronousLoads(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state) {
        for (const World::Entry& e : world.InOrder(state.range(0))) benchmark::DoNotOptimize(world.kind.AddRef(e.id));
        state.PauseTiming();
        world.ReleaseAll();
        state.ResumeTiming();
    }
    CountEntries(state);
}

void BM_AsynchronousLoads(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state) {
        for (const World::Entry& e : world.InOrder(state.range(0))) {
            benchmark::DoNotOptimize(world.kind.AddRefAsync(e.id));
        }
        _pResLoader->FlushCommandQueue();
        state.PauseTiming();
        world.ReleaseAll();
        state.ResumeTiming();
    }
    CountEntries(state);
}

BENCHMARK(BM_PlainHostReads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SynchronousLoads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AsynchronousLoads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// "BM_SynchronousLoads/1/real_time" is measured against
// "BM_PlainHostReads/1/real_time"; synchronous loads take at most 1.6 times
// the plain reads in either order.
std::vector<RatioOf> PlainReadsPeer(const std::string& row)
{
    if (row.rfind("BM_PlainHostReads", 0) == 0) return {};
    const double target = row.rfind("BM_SynchronousLoads", 0) == 0 ? 1.6 : 0;
    return {RatioOf("BM_PlainHostReads" + row.substr(row.find('/')), target)};
}

}  // namespace

int main(int argc, char** argv)
{
    if (!ENgcEngine::InitMemoryManager()) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(PlainReadsPeer);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios("ratio to plain host reads in the same order (0 archive order, 1 scattered)");
    benchmark::Shutdown();
    return 0;
}
