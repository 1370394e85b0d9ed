// Text throughput: the system's Snprintf against the C library's on a typical
// mixed format. Target: at least the C library's speed.
#include "common/base/stdio/Sprintf.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr const char* kFormat = "%s: %d of %d, %.2f%%";

void BM_Snprintf(benchmark::State& state)
{
    char buffer[128];
    int i = 0;
    for (auto _ : state) {
        ++i;
        benchmark::DoNotOptimize(Snprintf(buffer, sizeof buffer, kFormat, "Fisherman", i, 4096, 0.75 * i));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Snprintf);

void BM_HostSnprintf(benchmark::State& state)
{
    char buffer[128];
    int i = 0;
    for (auto _ : state) {
        ++i;
        benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, kFormat, "Fisherman", i, 4096, 0.75 * i));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HostSnprintf);

}  // namespace
