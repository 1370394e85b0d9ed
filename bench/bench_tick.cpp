// The simulator's tick on the demo world's lot 1, entered as a new game:
// 2 people and 20 objects, and 8 people and 150 objects. Items are ticks
// (one frame of 42 ms, one tick each). Besides the time per tick, each row
// reports its ticks per second and that rate as a multiple of the console's
// real time (ticks per second x 0.042): the peer of a tick is the 42 ms the
// console gave it. The aim for 8 + 150 is 1,000 times real time.
#include "target/game/app/headless/HeadlessRun.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr double kConsoleSecondsPerTick = 0.042;

// One work folder for the process: the disc is mounted once, the default
// neighbourhood on it rewritten for each size. It goes when the process ends.
struct WorkFolderOwner {
    std::string path;
    WorkFolderOwner()
    {
        path = (std::filesystem::temp_directory_path() / "bench-tick-XXXXXX").string();
        if (!mkdtemp(path.data())) std::abort();
    }
    ~WorkFolderOwner()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::string& WorkFolder()
{
    static const WorkFolderOwner folder;
    return folder.path;
}

void BM_Tick(benchmark::State& state)
{
    HeadlessOptions options;
    options.people = int32_t(state.range(0));
    options.objects = int32_t(state.range(1));
    options.dir = WorkFolder();
    HeadlessSession session(options);
    if (!session.Prepare() || !session.StartNewGame()) {
        state.SkipWithError("the demo world's lot 1 could not be entered");
        return;
    }
    for (auto _ : state) session.Frames(1);
    state.SetItemsProcessed(state.iterations());
    state.counters["ticks/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["x_realtime"] =
        benchmark::Counter(double(state.iterations()) * kConsoleSecondsPerTick, benchmark::Counter::kIsRate);
}
// Ticks per second are the game's rate, so they count the time the console
// threads spend waiting as well.
BENCHMARK(BM_Tick)
    ->Args({2, 20})
    ->Args({8, 150})
    ->ArgNames({"people", "objects"})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
