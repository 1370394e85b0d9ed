// The simulator's tick on the demo world's lot 1, entered as a new game:
// 2 people and 20 objects, and 8 people and 150 objects. Items are ticks
// (one frame of 42 ms, one tick each). Besides the time per tick, each row
// reports its ticks per second and that rate as a multiple of the console's
// real time (ticks per second x 0.042): the peer of a tick is the 42 ms the
// console gave it. The aim for 8 + 150 is 1,000 times real time, so the ratio
// of a tick's time to the console's is at most 0.001; the program fails when
// that row misses it, which fails its test. The ratio held to that is the
// tick's CPU time: on the stepped clock nothing waits for host time, so on an
// idle machine it is the wall time, and on a busy one it does not count the
// time other programs took the core. The wall time is held to 0.01, ten times
// looser, which a tick that waits for host time (off the stepped clock, as
// much as 1) still misses.
//
// The game runs as voks-headless runs it: on the stepped clock, so a frame
// waits for no host time, with the program's thread as the application
// thread and the game's allocations from the heaps.
#include "bench/BenchRatios.h"
#include "common/base/tovalloc/HeapRouting.h"
#include "platform/os/OSTime.h"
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
    const double cpuStart = OSGetProcessCpuMillisecondsForHost();
    for (auto _ : state) session.Frames(1);
    const double cpuSeconds = (OSGetProcessCpuMillisecondsForHost() - cpuStart) / 1000.0;
    state.SetItemsProcessed(state.iterations());
    state.counters["ticks/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["x_realtime"] =
        benchmark::Counter(double(state.iterations()) * kConsoleSecondsPerTick, benchmark::Counter::kIsRate);
    state.counters["tick_to_console_tick"] =
        benchmark::Counter(double(state.iterations()) * kConsoleSecondsPerTick,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["tick_cpu_to_console_tick"] = cpuSeconds / (double(state.iterations()) * kConsoleSecondsPerTick);
}
// Ticks per second are the game's rate, so they count the time the console
// threads spend waiting as well.
BENCHMARK(BM_Tick)
    ->Args({2, 20})
    ->Args({8, 150})
    ->ArgNames({"people", "objects"})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

constexpr double kMostOfConsoleTick = 0.001;
constexpr double kMostWallOfConsoleTick = 0.01;

std::vector<RatioOf> Ratios(const std::string& row)
{
    const bool held = row.rfind("BM_Tick/people:8/objects:150", 0) == 0;
    if (row.rfind("BM_Tick/", 0) != 0) return {};
    return {RatioOf::Counter("tick_to_console_tick", held ? kMostWallOfConsoleTick : 0, held),
            RatioOf::Counter("tick_cpu_to_console_tick", held ? kMostOfConsoleTick : 0, held)};
}

}  // namespace

int main(int argc, char** argv)
{
    OSSetClockMode(OSClockMode::Lockstep);
    OSSetTime(0);
    Ov::Allocator::SetHeapRouting(true);
    const int status = RunBenchmarksWithRatios(argc, argv, Ratios, "a tick's time over the console's 42 ms", true);
    Ov::Allocator::SetHeapRouting(false);
    return status;
}
