// The CPU rasteriser against the least a rasteriser must do: 2,000 lit,
// depth-tested, blended triangles covering the embedded buffer four times,
// beside a plain loop writing as many pixels with one depth compare and one
// blend each. The ratio printed at the end is the figure to watch: 26.6 when
// first measured (release build, one pixel through the full per-fragment
// pipeline against one depth compare and blend), about 13 once the stages
// were resolved once per primitive, about 11 once a triangle of one colour
// ran its stages once for all its pixels, so the target is 12 or below.
#include "bench/BenchRatios.h"
#include "platform/gx/GX.h"
#include "tests/platform/gx/GXTestScene.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kLayers = 4;
constexpr int kColumns = 25;
constexpr int kRows = 10;  // 25 x 10 quads, 500 triangles a layer
constexpr int64_t kPixels = int64_t(kLayers) * GX_EFB_WIDTH * GX_EFB_HEIGHT;

// The tests' screen-space scene, lit by one light from the upper right.
void SetUpLitScene()
{
    GXTestSetUpScene();
    GXLightObj light{};
    GXInitLightPos(&light, 1.0e6f, 1.0e6f, 1.0e6f);
    GXInitLightColor(&light, {255, 240, 220, 255});
    GXLoadLightObjImm(&light, GX_LIGHT0);
    GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0, GX_DF_CLAMP, GX_AF_NONE);
    GXSetChanAmbColor(GX_COLOR0A0, {40, 40, 40, 255});
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
}

void Vertex(float x, float y, float z, uint8_t shade)
{
    GXPosition3f32(x, y, z);
    GXNormal3f32(0.0f, 0.6f, 0.8f);
    GXColor4u8(shade, uint8_t(255 - shade), 128, 192);
}

// Far to near, so every layer passes the depth test and blends.
void DrawLayers()
{
    for (int layer = 0; layer < kLayers; ++layer) {
        const float z = 0.9f - 0.2f * float(layer);
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, kColumns * kRows * 6);
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kColumns; ++col) {
                const float x0 = float(col) / kColumns, x1 = float(col + 1) / kColumns;
                const float y0 = float(row) / kRows, y1 = float(row + 1) / kRows;
                const auto shade = uint8_t(col * 10 + layer * 20);
                Vertex(x0, y0, z, shade), Vertex(x1, y0, z, shade), Vertex(x1, y1, z, shade);
                Vertex(x0, y0, z, shade), Vertex(x1, y1, z, shade), Vertex(x0, y1, z, shade);
            }
        }
    }
}

void BM_GXLitTriangles(benchmark::State& state)
{
    SetUpLitScene();
    for (auto _ : state) {
        DrawLayers();
        GXSetCopyClear({0, 0, 0, 0}, 0xFFFFFF);
        GXCopyDisp(nullptr, GX_TRUE);
        benchmark::DoNotOptimize(GXGetEmbeddedColorForHost()[1000]);
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
    GXResetForHost();
}

void BM_PlainDepthBlend(benchmark::State& state)
{
    std::vector<uint32_t> color(GX_EFB_WIDTH * GX_EFB_HEIGHT, 0);
    std::vector<uint32_t> depth(GX_EFB_WIDTH * GX_EFB_HEIGHT, 0xFFFFFF);
    for (auto _ : state) {
        for (int layer = 0; layer < kLayers; ++layer) {
            const auto z = uint32_t((0.9f - 0.2f * float(layer)) * 16777215.0f);
            const uint32_t alpha = 192;
            for (size_t i = 0; i < color.size(); ++i) {
                if (z > depth[i]) continue;
                depth[i] = z;
                const uint32_t src = uint32_t(i) * 2654435761u;
                const uint32_t dst = color[i];
                uint32_t out = 0;
                for (int shift = 8; shift < 32; shift += 8) {
                    const uint32_t s = src >> shift & 255, d = dst >> shift & 255;
                    out |= ((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
                }
                color[i] = out | 255;
            }
        }
        std::fill(depth.begin(), depth.end(), 0xFFFFFF);
        benchmark::DoNotOptimize(color.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

BENCHMARK(BM_GXLitTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDepthBlend)->Unit(benchmark::kMillisecond);

std::vector<std::string> Peers(const std::string& row)
{
    if (row.rfind("BM_GXLitTriangles", 0) != 0) return {};
    return {"BM_PlainDepthBlend"};
}

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, Peers, "ratio to the plain depth-and-blend loop");
}
