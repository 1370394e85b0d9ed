// LZSS pack and unpack throughput on mixed data shaped like a save image:
// repeated records, runs of zeros, text and a share of incompressible bytes.
// The peers run on the same bytes: zlib's deflate at level 1 for packing,
// inflate and a plain memcpy for unpacking. Targets: packing at most 3 times
// deflate's time, unpacking at most 10 times memcpy's. "packed_share" is the
// stream's size over the source's.
#include "bench/BenchRatios.h"
#include "common/engine/utility/LZSSCompressor.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds n bytes by appending randomly chosen chunks until there are enough. The seed is fixed, so
// the same n gives the same bytes in every benchmark, which is what lets the packers and their
// peers be compared.
std::vector<uint8_t> MixedData(size_t n)
{
    std::vector<uint8_t> b;
    b.reserve(n);
    uint32_t state = 12345;
    // A xorshift step: a nonzero state never becomes zero, so the sequence cannot get stuck.
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    static const char kText[] = "The neighbourhood keeps its houses, families and lots in one image. ";
    while (b.size() < n) {
        switch (next() % 4) {
        case 0:  // incompressible
            for (int k = 0; k < 64; ++k) b.push_back(static_cast<uint8_t>(next() >> 24));
            break;
        case 1:  // zero padding
            // Runs of 16 to 111 zeros.
            b.insert(b.end(), 16 + next() % 96, 0);
            break;
        case 2:  // text
            // The length leaves out the literal's terminating null.
            b.insert(b.end(), kText, kText + sizeof kText - 1);
            break;
        default:  // a record repeated with small changes
            // The first 28 bytes are the same in each record (0, 3, 6 up to 81); the last four
            // vary between 0 and 7.
            for (int k = 0; k < 32; ++k) b.push_back(static_cast<uint8_t>(k < 28 ? k * 3 : next() & 7));
            break;
        }
    }
    // The last chunk may run past n, so the excess is cut off.
    b.resize(n);
    return b;
}

void BM_LZSSEncode(benchmark::State& state)
{
    const auto source = MixedData(static_cast<size_t>(state.range(0)));
    // Room for data that does not shrink: one spare byte per eight of source, plus one. For
    // 262,144 bytes that is 294,913.
    std::vector<uint8_t> stream(source.size() + source.size() / 8 + 1);
    int32_t packed = 0;
    for (auto _ : state) {
        packed = LZSSCompressor::Encode(source.data(), static_cast<int32_t>(source.size()), stream.data(),
                                        static_cast<int32_t>(stream.size()));
        benchmark::DoNotOptimize(packed);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
    state.counters["packed_share"] = static_cast<double>(packed) / static_cast<double>(source.size());
}

void BM_LZSSDecode(benchmark::State& state)
{
    const auto source = MixedData(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> stream(source.size() + source.size() / 8 + 1);
    // Packed once before the timed loop, so only decoding is measured.
    const int32_t packed = LZSSCompressor::Encode(source.data(), static_cast<int32_t>(source.size()), stream.data(),
                                                  static_cast<int32_t>(stream.size()));
    std::vector<uint8_t> out(source.size());
    for (auto _ : state) {
        const int32_t n =
            LZSSCompressor::Decode(stream.data(), packed, out.data(), static_cast<int32_t>(out.size()));
        benchmark::DoNotOptimize(n);
        // Makes the compiler assume memory is read here, so the decoded bytes must really be
        // written in each iteration.
        benchmark::ClobberMemory();
    }
    // Compared after the loop to keep the check out of the timing; a mismatch marks the row as an
    // error.
    if (out != source) state.SkipWithError("round trip differs");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}

// Packs at level 1, as BM_DeflateLevel1 does. On failure it returns an empty stream, which
// BM_Inflate then reports as a round trip that differs.
std::vector<uint8_t> Deflated(const std::vector<uint8_t>& source)
{
    uLongf size = compressBound(source.size());
    std::vector<uint8_t> stream(size);
    if (compress2(stream.data(), &size, source.data(), source.size(), 1) != Z_OK) return {};
    stream.resize(size);
    return stream;
}

void BM_DeflateLevel1(benchmark::State& state)
{
    const auto source = MixedData(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> stream(compressBound(source.size()));
    uLongf packed = 0;
    for (auto _ : state) {
        // compress2 takes the buffer's capacity in this variable and overwrites it with the packed
        // length, so it must be reset before each call.
        packed = stream.size();
        benchmark::DoNotOptimize(compress2(stream.data(), &packed, source.data(), source.size(), 1));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
    state.counters["packed_share"] = static_cast<double>(packed) / static_cast<double>(source.size());
}

void BM_Inflate(benchmark::State& state)
{
    const auto source = MixedData(static_cast<size_t>(state.range(0)));
    const auto stream = Deflated(source);
    std::vector<uint8_t> out(source.size());
    for (auto _ : state) {
        // Capacity on entry, unpacked length on return, hence set afresh each time.
        uLongf n = out.size();
        benchmark::DoNotOptimize(uncompress(out.data(), &n, stream.data(), stream.size()));
        benchmark::ClobberMemory();
    }
    if (out != source) state.SkipWithError("round trip differs");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}

void BM_Memcpy(benchmark::State& state)
{
    const auto source = MixedData(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> out(source.size());
    for (auto _ : state) {
        std::memcpy(out.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}

// The arguments are 262,144 and 1,048,576 bytes. The sizes must agree across the rows, because
// Peers finds a peer by reusing the row's size suffix.
BENCHMARK(BM_LZSSEncode)->Arg(256 << 10)->Arg(1 << 20);
BENCHMARK(BM_DeflateLevel1)->Arg(256 << 10)->Arg(1 << 20);
BENCHMARK(BM_LZSSDecode)->Arg(256 << 10)->Arg(1 << 20);
BENCHMARK(BM_Inflate)->Arg(256 << 10)->Arg(1 << 20);
BENCHMARK(BM_Memcpy)->Arg(256 << 10)->Arg(1 << 20);

// "BM_LZSSEncode/1048576" is measured against "BM_DeflateLevel1/1048576".
std::vector<RatioOf> Peers(const std::string& row)
{
    // Keeps everything from the slash on, such as "/262144". A name without a slash would make
    // substr throw, so each benchmark here needs an Arg.
    const std::string size = row.substr(row.find('/'));
    if (row.rfind("BM_LZSSEncode", 0) == 0) return {RatioOf("BM_DeflateLevel1" + size, 3)};
    // Decoding has two peers, but only memcpy is given a limit; inflate's ratio carries no target.
    if (row.rfind("BM_LZSSDecode", 0) == 0) return {RatioOf("BM_Inflate" + size), RatioOf("BM_Memcpy" + size, 10)};
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, Peers, "ratio to zlib and memcpy on the same bytes");
}
