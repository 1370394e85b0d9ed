// Whole game frames through the rasteriser: three frames of the README's
// new-game run (the start screen, the loading screen and live play on lot
// 1 with the people), kept once by the game (see data/README.md) and
// replayed from the state, the buffer and the transformed primitives they
// started with. Each row reports the CPU milliseconds a frame takes (every
// host thread counted) and its share of the console's 20 ms frame; its peer
// is a plain loop doing one depth compare and one blend for as many
// fragments as the frame covers. A replay whose buffer or copies differ from
// the game's stops the run: the figures are only worth reading for the same
// bytes.
// First measured (release build, one core, medians of three on a busy
// machine): 33, 47 and 40 ms for the three frames. Filling each row over
// the span its edges allow, writing one-colour runs directly, skipping the
// shading of fragments the depth test drops and decoding each texture
// level once took one replay from 413, 758 and 507 million instructions to
// 344, 118 and 415; what is left is mostly the stages and the bilinear
// taps of the textured fragments, one at a time.
// Shading the commonest programs (the colour, the texel or their product)
// a span at a time, with the replay's byte-by-byte check moved out of the
// timed loop, took the medians from 39, 14 and 48 ms to 11, 6.7 and 15 ms;
// shading those spans four pixels at a time in SSE2 lanes, to 8.3, 6.8 and
// 11 ms (the base's 27, 11 and 33 in the same, busier, minute); with the
// texel coordinates scaled, floored and weighted in lanes too, to 6.1, 6.8
// and 8.8 ms (the base 27.5, 10.9 and 33.5 beside it); with the display
// copy converting a pair like the one before it only once, 5.2, 5.9 and
// 8.4 ms (the base 26.2, 10.8 and 32.6); with a known colour that blends
// with each pixel written by the lane span shaders, 5.2, 3.4 and 8.2 ms
// (the base 30.2, 12.3 and 34.7 minutes before).
#include "bench/BenchRatios.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXCapture.h"
#include "platform/os/OSTime.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr double kConsoleFrameMs = 20.0;
const char* const kFrameNames[] = {"start_screen", "loading_screen", "live_play"};

GXReplay* s_replay = nullptr;
bool s_differed = false;  // ends the run with a failure, so its test fails

std::vector<uint8_t> ReadGzip(const char* path)
{
    std::vector<uint8_t> bytes;
    gzFile f = gzopen(path, "rb");
    if (!f) return bytes;
    uint8_t buffer[1 << 16];
    for (int n; (n = gzread(f, buffer, sizeof(buffer))) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
    gzclose(f);
    return bytes;
}

void ReportFrameCounters(benchmark::State& state, double cpuMs)
{
    const double perFrame = cpuMs / double(state.iterations());
    state.counters["cpu_ms"] = perFrame;
    state.counters["of_20ms"] = perFrame / kConsoleFrameMs;
}

void BM_Frame(benchmark::State& state)
{
    const auto frame = uint32_t(state.range(0));
    // Checked before and after the timed replays: hashing the buffer a byte
    // at a time costs a loading screen's worth of drawing, which no game
    // frame pays.
    auto differs = [&] {
        if (GXReplayFrameForHost(*s_replay, frame)) return false;
        state.SkipWithError("the replayed frame differs from the kept one");
        s_differed = true;
        return true;
    };
    if (differs()) return;
    const double start = OSGetProcessCpuMillisecondsForHost();
    for (auto _ : state) GXReplayFrameForHost(*s_replay, frame, false);
    const double cpuMs = OSGetProcessCpuMillisecondsForHost() - start;
    if (differs()) return;
    ReportFrameCounters(state, cpuMs);
    if (frame < std::size(kFrameNames)) state.SetLabel(kFrameNames[frame]);
    state.SetItemsProcessed(state.iterations() * int64_t(GXReplayFragmentsForHost(*s_replay, frame)));
}

// As many fragments as the frame covered, each with one depth compare and
// one blend by a source alpha, over the whole buffer as often as it takes.
void BM_PlainFill(benchmark::State& state)
{
    const auto frame = uint32_t(state.range(0));
    const uint64_t fragments = GXReplayFragmentsForHost(*s_replay, frame);
    std::vector<uint32_t> color(GX_EFB_WIDTH * GX_EFB_HEIGHT, 0);
    std::vector<uint32_t> depth(GX_EFB_WIDTH * GX_EFB_HEIGHT, 0xFFFFFF);
    const double start = OSGetProcessCpuMillisecondsForHost();
    for (auto _ : state) {
        uint64_t left = fragments;
        for (uint32_t layer = 0; left > 0; ++layer) {
            const size_t n = size_t(std::min<uint64_t>(left, color.size()));
            const uint32_t z = 0xFFFFFF - layer * 16;
            for (size_t i = 0; i < n; ++i) {
                if (z > depth[i]) continue;
                depth[i] = z;
                const uint32_t src = uint32_t(i) * 2654435761u, dst = color[i], alpha = 192;
                uint32_t out = 0;
                for (int shift = 8; shift < 32; shift += 8) {
                    const uint32_t s = src >> shift & 255, d = dst >> shift & 255;
                    out |= ((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
                }
                color[i] = out | 255;
            }
            left -= n;
        }
        std::fill(depth.begin(), depth.end(), 0xFFFFFF);
        benchmark::DoNotOptimize(color.data());
        benchmark::ClobberMemory();
    }
    ReportFrameCounters(state, OSGetProcessCpuMillisecondsForHost() - start);
    state.SetItemsProcessed(state.iterations() * int64_t(fragments));
}

std::vector<RatioOf> Peers(const std::string& row)
{
    if (row.rfind("BM_Frame/", 0) == 0) return {"BM_PlainFill/" + row.substr(9)};
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    GXReplayPtr replay = GXReplayParseForHost(ReadGzip(OV_BENCH_FRAMES_FILE), &error);
    if (!replay) {
        std::fprintf(stderr, "bench_frame: %s: %s\n", OV_BENCH_FRAMES_FILE, error.c_str());
        return 1;
    }
    s_replay = replay.get();
    const auto frames = int64_t(GXReplayFrameCountForHost(*replay));
    for (const auto bench : {BM_Frame, BM_PlainFill}) {
        auto* b = benchmark::RegisterBenchmark(bench == BM_Frame ? "BM_Frame" : "BM_PlainFill", bench);
        b->DenseRange(0, frames - 1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
    }
    const int status = RunBenchmarksWithRatios(argc, argv, Peers, "ratio to the plain fill of as many fragments");
    return s_differed ? 1 : status;
}
