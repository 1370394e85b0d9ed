// The CPU rasteriser against the least a rasteriser must do: 2,000 lit,
// depth-tested, blended triangles covering the embedded buffer four times,
// beside a plain loop writing as many pixels with one depth compare and one
// blend each. The ratio printed at the end is the figure to watch: 26.6 when
// first measured (release build, one pixel through the full per-fragment
// pipeline against one depth compare and blend), about 13 once the stages
// were resolved once per primitive, about 11 once a triangle of one colour
// ran its stages once for all its pixels, so the target is 12 or below.
// The textured case is what the game's screens mostly draw: an RGBA8
// texture stretched with linear filtering and clamped, modulating shaded
// vertex colours in two stages; its peer is a plain loop doing a bilinear
// fetch from an array of texels and the modulation for as many pixels. Its
// ratio was about 7.2 when first measured, about 4.5 once a texture was
// resolved once per primitive and the stages reduced to what they do; the
// lit case then came to about 11. Then each format's bilinear read became
// its own compiled function blending the four channels at once in lanes of
// one word, a stage's channels were spelt out per form, and the alpha test
// became a table and the common writes (replace, blend by source alpha,
// alpha from its register) direct: measured side by side in the default
// build, the textured ratio went from about 5.0 to 3.4 and the lit one from
// about 11 to 8, with 42% and 44% fewer instructions in a run of each case.
#include "bench/BenchRatios.h"
#include "platform/gx/GX.h"
#include "tests/platform/gx/GXTestScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

// Each iteration draws the layers and clears the buffer through a copy.
void RunDrawn(benchmark::State& state, void (*draw)())
{
    for (auto _ : state) {
        draw();
        GXSetCopyClear({0, 0, 0, 0}, 0xFFFFFF);
        GXCopyDisp(nullptr, GX_TRUE);
        benchmark::DoNotOptimize(GXGetEmbeddedColorForHost()[1000]);
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
    GXResetForHost();
}

void BM_GXLitTriangles(benchmark::State& state)
{
    SetUpLitScene();
    RunDrawn(state, DrawLayers);
}

constexpr uint16_t kTexWidth = 128, kTexHeight = 64;

// Texels of the RGBA8 layout: 4 x 4 tiles of 64 bytes, alpha and red in the
// first 32, green and blue in the next.
std::vector<uint8_t> TiledTexels()
{
    std::vector<uint8_t> image(size_t(kTexWidth) * kTexHeight * 4);
    for (uint32_t y = 0; y < kTexHeight; ++y) {
        for (uint32_t x = 0; x < kTexWidth; ++x) {
            uint8_t* tile = image.data() + ((y / 4) * (kTexWidth / 4) + x / 4) * 64;
            const uint32_t in = (y % 4) * 4 + x % 4;
            tile[in * 2] = uint8_t(x * 2), tile[in * 2 + 1] = uint8_t(y * 4);
            tile[32 + in * 2] = uint8_t(x + y), tile[32 + in * 2 + 1] = uint8_t(x ^ y);
        }
    }
    return image;
}

// Stage 0 passes the rasterised colour on; stage 1 multiplies it by the texel.
void SetUpTexturedScene(GXTexObj& obj, const std::vector<uint8_t>& image)
{
    GXTestSetUpTexturedScene();
    GXInitTexObj(&obj, image.data(), kTexWidth, kTexHeight, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXSetNumTevStages(2);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_APREV, GX_CA_TEXA, GX_CA_ZERO);
}

// Whole-buffer quads whose corners differ in colour, so every pixel is shaded.
void DrawTexturedLayers()
{
    const float w = float(GX_EFB_WIDTH), h = float(GX_EFB_HEIGHT);
    const GXTestColor corner[4] = {{255, 255, 255, 255}, {200, 220, 255, 255}, {180, 160, 255, 200}, {255, 128, 64, 255}};
    const float at[4][4] = {{0, 0, 0, 0}, {w, 0, 1, 0}, {w, h, 1, 1}, {0, h, 0, 1}};
    for (int layer = 0; layer < kLayers; ++layer) {
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        for (int i = 0; i < 4; ++i) {
            GXPosition3f32(at[i][0] / w, at[i][1] / h, 0.5f);
            GXColor4u8(corner[i].r, corner[i].g, corner[i].b, corner[i].a);
            GXTexCoord2f32(at[i][2], at[i][3]);
        }
        GXEnd();
    }
}

void BM_GXTexturedQuads(benchmark::State& state)
{
    const std::vector<uint8_t> image = TiledTexels();
    GXTexObj obj;
    SetUpTexturedScene(obj, image);
    RunDrawn(state, DrawTexturedLayers);
}

// The least a textured pixel takes: a bilinear fetch of four texels from a
// plain array, one multiply per channel and the write.
void BM_PlainBilinearModulate(benchmark::State& state)
{
    std::vector<uint32_t> texels(size_t(kTexWidth) * kTexHeight);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint32_t(i) * 2654435761u;
    std::vector<uint32_t> color(GX_EFB_WIDTH * GX_EFB_HEIGHT, 0);
    const float du = float(kTexWidth) / GX_EFB_WIDTH, dv = float(kTexHeight) / GX_EFB_HEIGHT;
    for (auto _ : state) {
        for (int layer = 0; layer < kLayers; ++layer) {
            for (uint32_t y = 0; y < GX_EFB_HEIGHT; ++y) {
                const float v = (float(y) + 0.5f) * dv - 0.5f;
                const auto y0 = uint32_t(std::max(v, 0.0f)), y1 = std::min<uint32_t>(y0 + 1, kTexHeight - 1);
                const auto wy = uint32_t((v - float(int32_t(v))) * 256.0f) & 255;
                for (uint32_t x = 0; x < GX_EFB_WIDTH; ++x) {
                    const float u = (float(x) + 0.5f) * du - 0.5f;
                    const auto x0 = uint32_t(std::max(u, 0.0f)), x1 = std::min<uint32_t>(x0 + 1, kTexWidth - 1);
                    const auto wx = uint32_t((u - float(int32_t(u))) * 256.0f) & 255;
                    const uint32_t q[4] = {texels[y0 * kTexWidth + x0], texels[y0 * kTexWidth + x1],
                                           texels[y1 * kTexWidth + x0], texels[y1 * kTexWidth + x1]};
                    uint32_t out = 0;
                    for (int shift = 0; shift < 32; shift += 8) {
                        const uint32_t top = (q[0] >> shift & 255) * (256 - wx) + (q[1] >> shift & 255) * wx;
                        const uint32_t bottom = (q[2] >> shift & 255) * (256 - wx) + (q[3] >> shift & 255) * wx;
                        const uint32_t texel = (top * (256 - wy) + bottom * wy + (1 << 15)) >> 16;
                        out |= ((texel * (x & 255) + 128) >> 8) << shift;
                    }
                    color[y * GX_EFB_WIDTH + x] = out;
                }
            }
        }
        benchmark::DoNotOptimize(color.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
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
BENCHMARK(BM_GXTexturedQuads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBilinearModulate)->Unit(benchmark::kMillisecond);

std::vector<RatioOf> Peers(const std::string& row)
{
    if (row.rfind("BM_GXLitTriangles", 0) == 0) return {RatioOf("BM_PlainDepthBlend", 12)};
    if (row.rfind("BM_GXTexturedQuads", 0) == 0) return {"BM_PlainBilinearModulate"};
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, Peers, "ratio to the plain depth-and-blend loop");
}
