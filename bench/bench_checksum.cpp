// CRC-32 throughput of EChecksum over buffers of mixed bytes, beside zlib's
// crc32 on the same buffers in the same run; both must give the same value.
// Target: at most 1.5 times zlib's time.
#include "bench/BenchRatios.h"
#include "common/base/core/EChecksum.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Buffer(size_t n)
{
    std::vector<uint8_t> b(n);
    uint32_t state = 2024;
    for (uint8_t& c : b) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<uint8_t>(state >> 24);
    }
    return b;
}

void BM_EChecksum(benchmark::State& state)
{
    const auto bytes = Buffer(static_cast<size_t>(state.range(0)));
    uint32_t crc = 0;
    for (auto _ : state) {
        crc = EChecksum::Compute(bytes.data(), static_cast<int>(bytes.size()));
        benchmark::DoNotOptimize(crc);
    }
    if (crc != crc32(0, bytes.data(), static_cast<uInt>(bytes.size()))) state.SkipWithError("differs from zlib");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_ZlibCrc32(benchmark::State& state)
{
    const auto bytes = Buffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

BENCHMARK(BM_EChecksum)->Arg(64)->Arg(4 << 10)->Arg(1 << 20);
BENCHMARK(BM_ZlibCrc32)->Arg(64)->Arg(4 << 10)->Arg(1 << 20);

// "BM_EChecksum/64" is measured against "BM_ZlibCrc32/64".
std::vector<RatioOf> Peers(const std::string& row)
{
    if (row.rfind("BM_EChecksum", 0) != 0) return {};
    return {RatioOf("BM_ZlibCrc32" + row.substr(row.find('/')), 1.5)};
}

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, Peers, "ratio to zlib's crc32");
}
