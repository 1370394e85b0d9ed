// Text throughput: the system's Snprintf against the C library's on a typical
// mixed format (target: at least the C library's speed), and CRC-32 over a
// 1 MB buffer.
#include "common/base/core/EChecksum.h"
#include "common/base/stdio/Sprintf.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Both formatting rows share this format and the same arguments, so their ratio compares the
// formatters alone; i = 1 gives "Fisherman: 1 of 4096, 0.75%".
constexpr const char* kFormat = "%s: %d of %d, %.2f%%";

void BM_Snprintf(benchmark::State& state)
{
    char buffer[128];
    int i = 0;
    for (auto _ : state) {
        ++i;
        benchmark::DoNotOptimize(Snprintf(buffer, sizeof buffer, kFormat, "Fisherman", i, 4096, 0.75 * i));
        // Makes the compiler treat the buffer's contents as read, so the writes to it cannot be
        // dropped.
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

void BM_Crc32OneMegabyte(benchmark::State& state)
{
    std::vector<uint8_t> bytes(1 << 20);
    uint32_t x = 12345;
    // The unsigned product wraps modulo 2^32 and the top byte is kept; the fixed seed repeats the
    // same bytes every run, the first being 211.
    for (uint8_t& b : bytes) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    for (auto _ : state) {
        benchmark::DoNotOptimize(EChecksum::Compute(bytes.data(), static_cast<int>(bytes.size())));
    }
    // Widened before multiplying, because 2,048 passes over 2^20 bytes already exceed a 32-bit
    // int.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Crc32OneMegabyte);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(
        argc, argv,
        [](const std::string& row) {
            // The names must match the registered functions exactly; any other row, the CRC one
            // included, gets an empty list.
            return row == "BM_Snprintf" ? std::vector<RatioOf>{RatioOf("BM_HostSnprintf", 1)} : std::vector<RatioOf>{};
        },
        "Snprintf over the C library's", true);
}
