// Loading 10,000 small entries of one kind from a synthetic archive through
// the resource loader, synchronously (one AddRef at a time) and
// asynchronously (every AddRefAsync, then one flush), against reading the
// same entries' bytes from the same archive with plain host reads. Each
// reports entries per second; the target is within 1.5x of the plain reads.
// Every benchmark runs in two orders: the archive's own (as a whole-kind load
// goes), and scattered, where each load reads a new disc window and inserts
// into the middle of the kind's map.
#include "common/base/ngc/ENgcFileSystem.h"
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
    state.counters["entries/s"] = benchmark::Counter(double(kEntries), benchmark::Counter::kIsIterationInvariantRate);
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
    state.counters["entries/s"] = benchmark::Counter(double(kEntries), benchmark::Counter::kIsIterationInvariantRate);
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
    state.counters["entries/s"] = benchmark::Counter(double(kEntries), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_PlainHostReads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SynchronousLoads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AsynchronousLoads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
