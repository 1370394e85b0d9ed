// The cost of one run-token hand-over between two console threads: a more
// urgent partner waits on a semaphore; each signal gives it the token, and
// its signal back returns the token. Every round trip is two hand-overs,
// the pattern of a synchronous request to a service thread. A round trip is
// held to 100 ns, given as its share of that; the OS mutex is set beside the
// host's.
#include "bench/BenchRatios.h"
#include "platform/os/OSMutex.h"
#include "platform/os/OSSemaphore.h"
#include "platform/os/OSThread.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct PingPong {
    OSSemaphore request;
    OSSemaphore reply;
    OSThread partner;
    bool stop = false;
};

void* Partner(void* arg)
{
    auto* const pp = static_cast<PingPong*>(arg);
    for (;;) {
        OSWaitSemaphore(&pp->request);
        if (pp->stop) break;
        OSSignalSemaphore(&pp->reply);
    }
    return nullptr;
}

void BM_TokenRoundTrip(benchmark::State& state)
{
    OSAttachCurrentThread(24);
    PingPong pp;
    OSInitSemaphore(&pp.request, 0);
    OSInitSemaphore(&pp.reply, 0);
    if (!OSCreateThread(&pp.partner, Partner, &pp, nullptr, 0, 17, 0)) {
        state.SkipWithError("no partner thread");
        return;
    }
    OSResumeThread(&pp.partner);
    for (auto _ : state) {
        OSSignalSemaphore(&pp.request);
        OSWaitSemaphore(&pp.reply);
    }
    // The run's CPU seconds over iterations × 100 ns.
    constexpr double kRoundTripBudgetSeconds = 100e-9;
    state.counters["to_100ns"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRoundTripBudgetSeconds,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    pp.stop = true;
    OSSignalSemaphore(&pp.request);
    while (!OSIsThreadTerminated(&pp.partner)) OSYieldThread();
}

// An OS call that neither waits nor wakes anyone, as a heap call takes it.
void BM_UncontendedMutex(benchmark::State& state)
{
    OSAttachCurrentThread(24);
    OSMutex mutex;
    OSInitMutex(&mutex);
    for (auto _ : state) {
        OSLockMutex(&mutex);
        OSUnlockMutex(&mutex);
    }
}

// The host's own mutex, for reference.
void BM_HostMutex(benchmark::State& state)
{
    std::mutex mutex;
    for (auto _ : state) {
        mutex.lock();
        mutex.unlock();
    }
}

BENCHMARK(BM_TokenRoundTrip);
BENCHMARK(BM_UncontendedMutex);
BENCHMARK(BM_HostMutex);

std::vector<RatioOf> Ratios(const std::string& row)
{
    if (row == "BM_TokenRoundTrip") return {RatioOf::Counter("to_100ns", 1)};
    if (row == "BM_UncontendedMutex") return {RatioOf("BM_HostMutex")};
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, Ratios, "ratio to the round trip's budget and the host's mutex", true);
}
