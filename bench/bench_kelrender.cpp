// KelRender of a written movie of 1,000 shapes, ten in each of 100 clips
// on level 0, over a host whose drawing slots only count, against a
// reference loop that composes the same 1,100 matrices and colour
// transforms and makes as many indirect calls as the render made (the
// render runs first and counts them).
#include "bench/BenchRatios.h"
#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/source/Kel/Display/KelRenderingContext.h"
#include "tests/target/external/kel/KelTestRuntime.h"
#include "tools/KelMovieWriter/KelMovieWriter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr int kClips = 100;
constexpr int kShapesPerClip = 10;

uint64_t sCalls = 0;
KelWrittenMovie sMovie;

void CountMatrix(KelMatrix*)
{
    ++sCalls;
}
void CountCXForm(KelCXForm*)
{
    ++sCalls;
}
void CountDraw(void*, KelMaskRenderOperation)
{
    ++sCalls;
}

KelWriterControl Placement(int32_t depth, int32_t character, float x)
{
    KelWriterControl place = KelWriterControl::Place(depth, character);
    place.nClipDepth = -1;
    place.eFlags |= KelPlaceObjectFlag_CXForm;
    place.ncxform = {0xF0FFFFFFu, 0x00100000u};
    place.matrix = KelMatrix{0.9f, 0.1f, -0.1f, 0.9f, x, 2.0f};
    return place;
}

bool WriteMovie()
{
    KelWriterMovie movie;
    movie.version = '6';
    KelWriterCharacter shape = KelWriterCharacter::Of(KelCharacterType_Shape);
    shape.rBounds = {0.0f, 0.0f, 10.0f, 10.0f};
    movie.characters.push_back(shape);
    KelWriterCharacter clip = KelWriterCharacter::Of(KelCharacterType_Sprite);
    clip.frames.resize(1);
    for (int n = 1; n <= kShapesPerClip; ++n) clip.frames[0].push_back(Placement(n, 1, float(n)));
    movie.characters.push_back(clip);
    movie.characters[0].frames.resize(1);
    for (int n = 1; n <= kClips; ++n) movie.characters[0].frames[0].push_back(Placement(n, 2, float(n)));
    return KelWriteMovie(movie, sMovie).Ok();
}

// The runtime started over the counting host with the movie playing at level 0.
bool StartRuntime()
{
    KelTestStartUp(KelInitParmsT(), false, true);
    gKelFuncs.pfnLoadAnimation = [](char* name, KelSharedPtr<KelFile> file) {
        KelCompleteAnimationAsyncLoad(file, sMovie.image.data(), uint32_t(sMovie.image.size()), sMovie.constFile.data(),
                                      uint32_t(sMovie.constFile.size()), name);
    };
    gKelFuncs.pfnLoadRenderingUnit = [](void*, int id) { return reinterpret_cast<void*>(uintptr_t(id) + 1); };
    gKelFuncs.pfnFreeRenderingUnit = [](void*) {};
    gKelFuncs.pfnSetVertexMatrix = CountMatrix;
    gKelFuncs.pfnSetColourTransform = CountCXForm;
    gKelFuncs.pfnDrawRenderingUnit = CountDraw;
    KelLoadAnimation("bench", "_level0");
    KelUpdate(1);
    return KelFirstLevelMovie() != nullptr;
}

uint64_t sCallsPerRender = 0;

void BM_KelRender(benchmark::State& state)
{
    if (!WriteMovie() || !StartRuntime()) {
        state.SkipWithError("the movie did not load");
        KelTestShutDown();
        return;
    }
    sCalls = 0;
    KelRender();
    sCallsPerRender = sCalls;
    for (auto _ : state) KelRender();
    state.counters["calls"] = double(sCallsPerRender);
    KelTestShutDown();
}
BENCHMARK(BM_KelRender);

// The same compositions of a two-level tree, and the same number of calls
// through the host's slots, with no walk around them.
void BM_Reference(benchmark::State& state)
{
    void (*volatile setMatrix)(KelMatrix*) = CountMatrix;
    void (*volatile setCXForm)(KelCXForm*) = CountCXForm;
    void (*volatile draw)(void*, KelMaskRenderOperation) = CountDraw;
    const KelMatrix local{0.9f, 0.1f, -0.1f, 0.9f, 3.0f, 2.0f};
    const KelCXForm tint{{0.94f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.06f, 0.0f, 0.0f}};
    for (auto _ : state) {
        KelMatrix clipMatrix;
        KelCXForm clipCXForm;
        uint64_t calls = 0;
        for (int c = 0; c < kClips; ++c) {
            KelRenderingContext::multMatrix(&gIdentityMatrix, &local, &clipMatrix);
            clipCXForm = tint;
            for (int s = 0; s < kShapesPerClip; ++s) {
                KelMatrix shapeMatrix;
                KelRenderingContext::multMatrix(&clipMatrix, &local, &shapeMatrix);
                KelCXForm shapeCXForm = clipCXForm;
                for (int i = 0; i < 4; ++i) {
                    shapeCXForm.scale[i] *= tint.scale[i];
                    shapeCXForm.translate[i] += tint.translate[i];
                }
                setMatrix(&shapeMatrix);
                setCXForm(&shapeCXForm);
                calls += 2;
                benchmark::DoNotOptimize(shapeMatrix);
                benchmark::DoNotOptimize(shapeCXForm);
            }
            setMatrix(&clipMatrix);
            ++calls;
        }
        // The rest of the render's calls: the draws and the restores.
        for (uint64_t n = calls; n < sCallsPerRender; ++n) draw(nullptr, KelMaskRenderOperation_None);
    }
}
BENCHMARK(BM_Reference);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(
        argc, argv,
        [](const std::string& row) {
            return row == "BM_KelRender" ? std::vector<RatioOf>{RatioOf("BM_Reference", 3)} : std::vector<RatioOf>{};
        },
        "KelRender to a reference loop of the same compositions and calls (aim: at most 3)");
}
