// Whole game frames through the rasteriser: three frames of the README's
// new-game run (the start screen, the loading screen and live play on lot
// 1 with the people), kept once by the game (see data/README.md) and
// replayed from the state, the buffer and the transformed primitives they
// started with. Each BM_Frame row reports the CPU milliseconds a frame takes
// on one raster thread (every host thread counted) and its share of the
// console's 20 ms frame; its peer is a plain loop doing one depth compare and
// one blend for as many fragments as the frame covers. Each BM_FrameAllCores
// row replays the frame with one raster thread per core and reports the wall
// milliseconds a frame takes (wall_ms, its time) and its share of the 20 ms
// (wall_of_20ms, with the target of 2 ms), beside the CPU it took; its ratio
// to the BM_Frame row is wall over wall. A replay whose buffer or copies differ from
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
// (the base 30.2, 12.3 and 34.7 minutes before). Filling the screen's tiles
// on every core, on a machine loaded with some 20 runnable threads for its
// 8 cores, gave walls of 7.5, 11.3 and 10.0 ms against one thread's 8.0, 11.0
// and 15.5 in the same minute; pinned to two cores, 6.1, 6.8 and 10.8 against
// 5.7, 6.6 and 8.7, each thread's spans costing more CPU beside the other's
// and the tiles' repeated set-up and kept programs adding their share.
// Writing the known runs (the loading screen's whole-screen alpha and depth
// layers) four pixels at a time, blending the bilinear taps in 16-bit lanes
// and compiling the alpha test's table without a choice per alpha took one
// replay from 85, 93 and 120 million instructions to 59, 52 and 84, and on
// a machine loaded with some 55 runnable threads for its 8 cores the medians
// from 8.0, 8.5 and 12.1 ms to 5.2, 4.8 and 9.0 (walls on every core from
// 11.9, 12.5 and 16.9 to 9.5, 9.1 and 13.1). Live play's frame is now mostly
// its textured spans, some 110 instructions a pixel: the planes, the depth,
// the taps' weights and addresses, the product and the write.
// Drawing a row's last few pixels as one more group of lanes and building
// the lanes a second time in AVX2's three-operand encoding (chosen at
// start-up) took one replay from 57.5, 51.7 and 83.0 million instructions
// to 51.3, 50.0 and 73.3. On a machine loaded with some 50 to 70 runnable
// threads for its 8 cores the CPU medians moved within their noise (two
// runs of three: live play 9.4 and 8.0 ms before, 6.9 and 8.5 after).
// Running the lanes eight pixels wide where the CPU has AVX2 (the taps'
// weights, blends and channels two pixels to a register), wrapping the taps
// of a repeated power-of-two or clamped texture in lanes rather than one
// lane at a time, and reading and writing a row's last few pixels through
// masked moves took one replay from 51.3, 50.0 and 73.3 million
// instructions to 32.3, 42.9 and 50.5. On a machine loaded with some 75
// runnable threads for its 8 cores, three runs of three side by side gave
// CPU medians of 4.8, 3.9 and 7.2 ms before and 3.0, 3.3 and 5.2 after, and
// walls on every core of 7.0, 6.6 and 11.5 ms before and 4.0, 5.9 and 7.8
// after. Live play's textured spans are still most of its frame, some 60
// instructions a pixel, a third of them the taps' reads and blends.
// Keeping compiled pixel programs between draws, combining and blending the
// spans' pixels as 16-bit words (w's division shared where q is one), and
// filling known runs and clears four groups of lanes a turn took one replay
// from 31.1, 41.8 and 48.6 million instructions to 26.7, 31.4 and 42.7, and
// the CPU medians, on a machine loaded with some 10 to 25 runnable threads
// for its 15 cores, from 3.0, 3.3 and 5.5 ms to 2.3, 2.4 and 4.6. Tiles as
// bands of 16 whole rows, filled while the drawing thread bins, with the
// display copy converted band by band, took the walls on every core from
// 2.3, 2.8 and 3.7 ms to 0.64, 0.66 and 2.2 (0.83, 0.93 and 1.9 in a quieter
// minute), and on two cores from 1.7, 2.6 and 5.8 ms to 1.5, 1.4 and 2.3.
// Live play's textured spans are some 52 instructions a pixel, 61 % of its
// replay; the taps' weights, reads and blends are about 40 % of them.
// Giving the span shader a triangle's rows together, reading a bilinear
// row's two taps with one load from a table of texel pairs bordered by the
// wrap's texels and blending them with one multiply-add a row, stepping the
// edges without a branch and copying runs of one pixel pair eight pixels at
// a time took one replay of those frames from 27.4, 31.8 and 42.3 million
// instructions to 23.3, 27.8 and 33.7 (live play's CPU median from 4.2 to
// 3.0 ms, side by side on a machine loaded with some 20 runnable threads).
// The frames were then made again from the game as it now draws, its live
// play copying the screen into a texture every frame and drawing it back
// subtracted: 28.2, 81.6 and 240.8 million instructions a replay, CPU
// medians of 2.9, 8.9 and 32 ms with some 30 runnable threads for the 15
// cores. Subtracting writes and known colours under an alpha test shaded as
// spans, the screen's copy written by rows, its texels decoded and paired
// in lanes into stores nothing zeroes first took them to 23.9, 20.4 and 48.7
// million and 2.7, 2.2 and 7.1 ms; in the same minutes the walls on every
// core were 1.8, 2.7 and 10 ms and on two cores 2.4, 2.3 and 7.3, the
// fillers waiting on cores the machine's other work held. Live play is now
// its bilinear spans (44 % of the instructions, some 40 a pixel) and the
// subtracted copy's (10 % of them and a fifth of the time: the screen-sized
// copy is read minified and skewed, two rows of pairs apart, from far in
// the cache).
// Working out once a row what is level along it (w's division, a colour
// level in every channel), reading the bilinear taps of a row whose s or t
// is fixed from a table blended along that axis for the row (its entries
// permuted in registers where AVX2 has it), and asking for the taps of a
// table larger than the cache eight groups ahead took one replay from 24.0,
// 20.3 and 48.8 million instructions to 22.5, 20.4 and 46.9; with some 25 to
// 70 runnable threads for the 15 cores, live play's CPU median went from 7.7
// to 6.9 ms (its bilinear spans from 3.8 to 3.0 ms, the subtracted copy's
// from 1.8 to 1.4, run side by side). The rest of live play is the
// vignette's spans (about 25 instructions a pixel: the changing colours, the
// taps' weights and the write), the copy's taps from all over its table, the
// triangles' set-up and edges, the texture copy and the byte compares.
// Taking a row's colour once where it comes out alike at both ends of the
// row (the vignette's), building only the entries of a row's table of taps
// that the row reads, keeping each bordered texel beside the one under it
// (a pixel's four taps one load), copying the screen into its texture eight
// pixels a turn and working out a known colour's share of its blend once
// took one replay from 22.3, 20.2 and 45.6 million instructions to 20.2,
// 19.3 and 40.8; with the buffer put back outside the timed part (2.7
// million of each replay, some 6 % of live play's time) the figures are
// 17.5, 16.6 and 38.0. Pinned to one core of a machine with some 50 to 110
// runnable threads for its 15 cores, two runs of three rounds, old and new
// side by side, gave CPU medians of 2.5, 2.1 and 5.9 ms (and 2.4, 2.0 and
// 6.4) before and 1.9, 1.8 and 5.3 (2.1, 1.9 and 5.4) after. Live play is
// still its bilinear spans (41 % of its instructions: the vignette, some 20
// a pixel, and the floors' short rows, whose set-up and tail group cost more
// than their pixels), the subtracted copy's (16 %) and the triangles' set-up
// and edges (14 %).
// Reading the subtracted copy's taps from what its prefetch worked out for
// them eight groups before (a ring of tap positions and weights), rather
// than dividing by q and placing them a second time, took live play's
// replay from 42.7 to 42.3 million instructions (its copy from 6.1 to 5.5);
// the CPU medians moved within their noise on a machine with some 20 to 80
// runnable threads for its 15 cores, as the copy waits on its taps' lines
// more than on its instructions (without the prefetch it takes some 60 %
// longer). Drawing the short rows of floors two runs of four pixels to a
// group of lanes was tried and dropped: every such group works out per lane
// what a row works out once, and live play came to 44.5 million.
// Keeping the screen's copy as its bordered tables alone, its 2.7 MB of
// decoded texels no longer written every frame (decoded from the image only
// for a draw that asks for them), took live play's replay from 42.7 to 42.3
// million instructions (the texture copy from 2.6 to 2.1; the start
// screen's went up by 0.05 million, 19.65 to 19.70, in its lanes' fallback
// taps). With some 20 to 40 runnable threads for the 15 cores, pinned to one,
// two runs of three rounds, old and new side by side, gave live play's CPU
// medians of 6.95 and 6.11 ms before and 6.39 and 5.79 after, within the
// noise of the machine. What is left of the copy is mostly keeping its
// 1.2 MB of tiled bytes to check the image against at the next draw.
// Making the bilinear lanes' constants once a primitive (GCC rebuilt each
// from an immediate in every group of eight pixels), giving rows of a level
// colour whose taps come from a table in registers (the vignette's) a group
// loop of their own, reading one half of a nine-entry table where a group's
// entries allow, flooring the taps' coordinates with AVX2's rounding and
// stepping to each row only the planes a span reads took one replay from
// about 17.5, 16.5 and 39.0 million instructions to 16.7, 16.5 and 37.0
// (callgrind over the replay calls; the differences exact, 0.85, 0.00 and
// 1.98 million). Pinned to one core beside some 15 to 70 runnable threads
// for the 15, two runs of three rounds, old and new alternately, gave CPU
// medians of 1.97, 1.95 and 5.76 ms (1.95, 1.86 and 5.89) before and 1.77,
// 1.90 and 5.71 (1.73, 1.82 and 5.23) after. Live play's bilinear replaced
// spans are 30 % of its time (the vignette's rows some 100 instructions a
// group of eight), the subtracted copy's 13 %, the triangles' edges and
// set-up 11 %.
// Passing a triangle wholly inside every clipping plane straight to the
// screen, and giving the rows of one colour that read a table in registers
// their words in the buffer's order and loops that know for the row the
// table's axis and clamp and whether depth is compared, took live play's
// replay from 39.86 to 37.58 million instructions (the start screen 18.86
// to 18.89, the loading screen 18.56 to 18.54; callgrind over the three
// replays of one timed round, less the replay's own hashing, counting the
// buffer's restores in the two checked ones, so some 2 to 3 million above
// the figures before, which left those out). Pinned to
// one core beside some 5 to 30 runnable threads for the 15, five runs of
// three rounds, old and new alternately, gave CPU medians of 1.79, 1.73 and
// 4.71 ms before and 1.67, 1.48 and 4.16 after. Live play's vignette rows
// are some 88 instructions a group of eight; its floors' short rows, whose
// groups read four taps a pixel (some 176 instructions a group) and whose
// rows set up nine planes each, and the subtracted copy are what is left.
// With one raster thread, filling each triangle from the corners
// DrawTriangle has just snapped and turned, and turning a lone triangle in
// place rather than copying it out of the fan, took one replay from 18.89,
// 18.54 and 37.58 million instructions to 18.85, 18.49 and 36.95 (the same
// callgrind figures; the differences exact, 0.04, 0.05 and 0.62 million: a
// snap, a bounding box and two copies of three 132-byte corners a
// triangle). Pinned to one core, three runs of three rounds, old and new
// alternately, gave CPU medians of 1.37, 1.18 and 3.19 ms before and 1.30,
// 1.80 and 3.09 after beside the whole test suite, and 1.27, 1.12 and 3.42
// before and 1.25, 1.10 and 3.30 after once it had finished (live play's
// ratio to its plain fill 0.61 and 0.60): within the machine's noise. The
// triangles' edges stepped row by row (some 1.5 million), the floors'
// short rows and the subtracted copy are next.
#include "bench/BenchRatios.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXCapture.h"
#include "platform/os/OSTime.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <iterator>
#include <utility>
#include <string>
#include <vector>

namespace {

constexpr double kConsoleFrameMs = 20.0;
constexpr double kAllCoresWallMs = 2.0;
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

// The frame replayed over and over on `threads` raster threads (0: one per
// core), its CPU and wall time per frame in the counters.
void ReplayFrame(benchmark::State& state, uint32_t threads)
{
    const auto frame = uint32_t(state.range(0));
    GXSetRasterThreadsForHost(threads);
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
    // Only the drawing is timed: putting back the buffer the frame started
    // with, two and a half megabytes, is the replay's work, not a frame's.
    double cpuMs = 0, wallMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GXReplayRestoreForHost(*s_replay, frame);
        state.ResumeTiming();
        const double start = OSGetProcessCpuMillisecondsForHost();
        const auto wallStart = std::chrono::steady_clock::now();
        GXReplayFrameForHost(*s_replay, frame, false);
        wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
        cpuMs += OSGetProcessCpuMillisecondsForHost() - start;
    }
    if (differs()) return;
    ReportFrameCounters(state, cpuMs);
    const double wallPerFrame = wallMs / double(state.iterations());
    state.counters["wall_ms"] = wallPerFrame;
    state.counters["wall_of_20ms"] = wallPerFrame / kConsoleFrameMs;
    if (frame < std::size(kFrameNames)) state.SetLabel(kFrameNames[frame]);
    state.SetItemsProcessed(state.iterations() * int64_t(GXReplayFragmentsForHost(*s_replay, frame)));
    GXSetRasterThreadsForHost(1);
}

void BM_Frame(benchmark::State& state) { ReplayFrame(state, 1); }

void BM_FrameAllCores(benchmark::State& state) { ReplayFrame(state, 0); }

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
    const std::string allCores = "BM_FrameAllCores/";
    if (row.rfind(allCores, 0) == 0) {
        // "BM_FrameAllCores/N/real_time" against "BM_Frame/N/process_time".
        const std::string frame = row.substr(allCores.size(), row.find('/', allCores.size()) - allCores.size());
        return {RatioOf("BM_Frame/" + frame + "/process_time"),
                RatioOf::Counter("wall_of_20ms", kAllCoresWallMs / kConsoleFrameMs)};
    }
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
    const std::pair<const char*, void (*)(benchmark::State&)> rows[] = {
        {"BM_Frame", BM_Frame}, {"BM_FrameAllCores", BM_FrameAllCores}, {"BM_PlainFill", BM_PlainFill}};
    for (const auto& [name, bench] : rows) {
        auto* b = benchmark::RegisterBenchmark(name, bench);
        b->DenseRange(0, frames - 1)->Unit(benchmark::kMillisecond);
        // The rows on every core are timed by the wall; the others by the CPU.
        if (bench == BM_FrameAllCores) b->UseRealTime();
        else b->MeasureProcessCPUTime();
    }
    const int status = RunBenchmarksWithRatios(argc, argv, Peers, "ratio to the plain fill of as many fragments");
    return s_differed ? 1 : status;
}
