// The span shaders, a pixel at a time and in lanes, against the stages: each
// scene is drawn every way over the same buffer (in lanes also by eight tile
// threads) and must leave the same colour and depth in every pixel, and the
// scenes the span shaders take must have reached them.
#include "tests/platform/gx/GXTestScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class GXSpanTest : public ::testing::Test {
protected:
    void SetUp() override { threads_ = GXRasterThreadsForHost(); }
    void TearDown() override
    {
        GXSetSpanShadingForHost(GXSpanShading::kLanes);
        GXSetRasterThreadsForHost(threads_);
        GXResetForHost();
    }
    uint32_t threads_ = 1;
};

// RGBA8 texels of scattered bytes, alpha through every range, enough for
// textures up to 64 x 64.
const std::vector<uint8_t>& SpanTexels()
{
    static const std::vector<uint8_t> image = [] {
        std::vector<uint8_t> bytes(64 * 64 * 4);
        uint32_t v = 12345;
        for (uint8_t& b : bytes) v = v * 1103515245u + 12345u, b = uint8_t(v >> 16);
        return bytes;
    }();
    return image;
}

void LoadSpanTexture(GXTexWrapMode wrap, GXTexFilter filter, uint16_t width = 8, uint16_t height = 8,
                     const uint8_t* image = SpanTexels().data())
{
    static GXTexObj obj;
    GXInitTexObj(&obj, image, width, height, GX_TF_RGBA8, wrap, wrap, GX_FALSE);
    GXInitTexObjLOD(&obj, filter, filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
}

// The game's commonest program: the colour passed by stage 0, times the
// texel in stage 1.
void ColourTimesTexel()
{
    GXSetNumTevStages(2);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_APREV, GX_CA_TEXA, GX_CA_ZERO);
}

struct SpanCorner {
    float x, y, z;
    GXTestColor c;
    float s, t;
};

// Two overlapping quads of corner colours and depths, the second drawn over
// the first through the depth test, texture coordinates past the edges and
// moved by `shift`.
void DrawSpanQuads(bool textured, float shift = 0.0f)
{
    const SpanCorner quads[2][4] = {
        {{0.05f, 0.05f, 0.2f, {250, 10, 40, 255}, -0.7f, -0.4f},
         {0.7f, 0.1f, 0.8f, {20, 240, 90, 30}, 1.6f, -0.3f},
         {0.8f, 0.9f, 0.5f, {128, 64, 200, 128}, 1.9f, 2.2f},
         {0.1f, 0.7f, 0.4f, {5, 250, 250, 0}, -0.2f, 1.4f}},
        {{0.3f, 0.2f, 0.9f, {255, 255, 255, 200}, 0.1f, 0.0f},
         {0.95f, 0.3f, 0.1f, {0, 0, 0, 70}, 3.1f, 0.2f},
         {0.9f, 0.95f, 0.6f, {90, 180, 30, 255}, 2.9f, 3.3f},
         {0.25f, 0.85f, 0.3f, {200, 100, 0, 10}, 0.0f, 2.7f}},
    };
    for (const auto& quad : quads) {
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        for (const SpanCorner& k : quad) {
            GXPosition3f32(k.x, k.y, k.z);
            GXColor4u8(k.c.r, k.c.g, k.c.b, k.c.a);
            if (textured) GXTexCoord2f32(k.s + shift, k.t + shift);
        }
        GXEnd();
    }
}

// A floor seen in perspective, so 1/w, the colours and the coordinates all
// change across each row.
void DrawSpanFloor()
{
    const GXTestColor corners[4] = {{0, 40, 255, 255}, {30, 0, 0, 100}, {255, 90, 0, 255}, {255, 200, 9, 0}};
    GXTestFloor(-3.0f, 4.0f, 6.0f, corners);
}

// A quad square on the screen over pixels [x0, x1) x [y0, y1), corners top
// left, top right, bottom right, bottom left: with `turned` false s runs
// across and t down (t the same along each row), with it true the other way
// round.
void DrawSquareQuad(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1, bool turned,
                    const GXTestColor c[4], float z = 0.5f)
{
    const float w = float(GX_EFB_WIDTH), h = float(GX_EFB_HEIGHT);
    const float corners[4][4] = {{x0, y0, s0, t0}, {x1, y0, s1, t0}, {x1, y1, s1, t1}, {x0, y1, s0, t1}};
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    for (int i = 0; i < 4; ++i) {
        const float* p = corners[i];
        GXPosition3f32(p[0] / w, p[1] / h, z);
        GXColor4u8(c[i].r, c[i].g, c[i].b, c[i].a);
        if (turned) GXTexCoord2f32(p[3], p[2]);
        else GXTexCoord2f32(p[2], p[3]);
    }
    GXEnd();
}

// Strips square on across the screen, one for each wrap and size (the
// entries of a row's table in registers, past eight, and in memory), and a
// strip too narrow for a row's table: red changes along each row (as a
// vignette's does), the rest down it only.
void DrawSquareStrips(bool turned, float shift = 0.0f)
{
    const struct {
        GXTexWrapMode wrap;
        uint16_t width, height;
    } kinds[] = {{GX_CLAMP, 8, 8},  {GX_REPEAT, 8, 8}, {GX_MIRROR, 8, 8},
                 {GX_REPEAT, 12, 6}, {GX_CLAMP, 4, 4}, {GX_REPEAT, 16, 16}};
    const GXTestColor colors[4] = {{250, 90, 40, 200}, {10, 90, 40, 200}, {10, 30, 200, 60}, {250, 30, 200, 60}};
    float y = 3.0f;
    for (const auto& k : kinds) {
        LoadSpanTexture(k.wrap, GX_LINEAR, k.width, k.height);
        DrawSquareQuad(2.0f, y, 637.0f, y + 19.0f, -0.6f + shift, -0.4f + shift, 2.3f + shift, 1.7f + shift, turned,
                       colors);
        DrawSquareQuad(300.0f, y + 19.0f, 309.0f, y + 28.0f, 0.1f + shift, 0.2f + shift, 0.9f + shift, 0.6f + shift,
                       turned, colors);
        y += 30.0f;
    }
}

// A quad far wider than the screen whose red changes by about half a step
// across each row and by a twentieth of one from row to row, so some rows
// are one colour from end to end and the rest change once along them; the
// other channels are the same everywhere.
void DrawNearlyLevelQuad(float z = 0.5f)
{
    const GXTestColor colors[4] = {{100, 60, 200, 180}, {107, 60, 200, 180}, {134, 60, 200, 180}, {127, 60, 200, 180}};
    DrawSquareQuad(-4000.0f, -10.0f, 4640.0f, 540.0f, -0.2f, -0.1f, 1.3f, 1.1f, false, colors, z);
}

// Strips square on in one colour, so each row reads a table held in
// registers with nothing else changing along it: each wrap both ways round
// with coordinates past both edges, and a strip whose coordinate runs on
// past where the sampler folds it.
void DrawLevelTableStrips()
{
    const GXTestColor colors[4] = {{200, 90, 40, 170}, {200, 90, 40, 170}, {200, 90, 40, 170}, {200, 90, 40, 170}};
    const GXTexWrapMode wraps[] = {GX_CLAMP, GX_REPEAT, GX_MIRROR};
    float y = 2.0f;
    for (const bool turned : {false, true}) {
        for (const GXTexWrapMode wrap : wraps) {
            LoadSpanTexture(wrap, GX_LINEAR);
            DrawSquareQuad(8.0f, y, 631.0f, y + 40.0f, -0.6f, -0.3f, 1.7f, 1.4f, turned, colors);
            y += 43.0f;
        }
    }
    LoadSpanTexture(GX_CLAMP, GX_LINEAR);
    DrawSquareQuad(8.0f, y, 631.0f, y + 20.0f, 0.0f, 0.2f, 9000.0f, 0.8f, false, colors);
}

// Strips square on of a texture too wide for a row's table to be held in
// registers, each row reading a part of it: clamped near an edge, repeated
// within one repeat and across one, mirrored with the taps of one end
// outside the table, and turned, s the same along each row.
void DrawPartTableStrips()
{
    const GXTestColor colors[4] = {{250, 90, 40, 200}, {10, 90, 40, 200}, {10, 30, 200, 60}, {250, 30, 200, 60}};
    const struct {
        GXTexWrapMode wrap;
        float s0, s1;
        bool turned;
    } strips[] = {{GX_CLAMP, -0.3f, 0.4f, false},  {GX_REPEAT, 2.1f, 2.6f, false}, {GX_REPEAT, 0.7f, 1.2f, false},
                  {GX_MIRROR, -0.2f, 0.3f, false}, {GX_CLAMP, 0.55f, 0.9f, true},  {GX_REPEAT, -1.4f, -0.9f, true}};
    float y = 4.0f;
    for (const auto& k : strips) {
        LoadSpanTexture(k.wrap, GX_LINEAR, k.turned ? 32 : 64, k.turned ? 64 : 32);
        DrawSquareQuad(40.0f, y, 290.0f, y + 37.0f, k.s0, 0.1f, k.s1, 0.9f, k.turned, colors);
        DrawSquareQuad(300.0f, y, 620.0f, y + 37.0f, k.s1, 0.8f, k.s0, 0.2f, k.turned, colors);
        y += 40.0f;
    }
}

struct SpanCase {
    const char* name;
    void (*draw)();
    bool spans;  // whether the span shaders take it
};

const SpanCase kSpanCases[] = {
    {"the colour alone, replaced under a depth test",
     [] {
         GXTestSetUpScene();
         DrawSpanQuads(false);
     },
     true},
    {"the texel alone, bilinear and repeated",
     [] {
         GXTestSetUpTexturedScene();
         LoadSpanTexture(GX_REPEAT, GX_LINEAR);
         DrawSpanQuads(true);
     },
     true},
    {"the colour times the texel, nearest and mirrored, blended by alpha",
     [] {
         GXTestSetUpTexturedScene();
         ColourTimesTexel();
         LoadSpanTexture(GX_MIRROR, GX_NEAR);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
         DrawSpanQuads(true);
     },
     true},
    {"the texel alone, nearest and clamped, at coordinates past every edge",
     [] {
         GXTestSetUpTexturedScene();
         LoadSpanTexture(GX_CLAMP, GX_NEAR);
         DrawSpanQuads(true);
     },
     true},
    {"the colour times the texel, nearest and repeated",
     [] {
         GXTestSetUpTexturedScene();
         ColourTimesTexel();
         LoadSpanTexture(GX_REPEAT, GX_NEAR);
         DrawSpanQuads(true);
     },
     true},
    {"the colour times the texel, clamped, alpha kept, depth compared but not written",
     [] {
         GXTestSetUpTexturedScene();
         ColourTimesTexel();
         LoadSpanTexture(GX_CLAMP, GX_LINEAR);
         GXSetAlphaUpdate(GX_FALSE);
         GXSetZMode(GX_TRUE, GX_LESS, GX_FALSE);
         DrawSpanQuads(true);
     },
     true},
    {"the texel at coordinates folded back from far past the texture",
     [] {
         GXTestSetUpTexturedScene();
         LoadSpanTexture(GX_MIRROR, GX_LINEAR);
         DrawSpanQuads(true, 1.0e9f);
     },
     true},
    {"colour from the texel, alpha from the colour, a fixed destination alpha",
     [] {
         GXTestSetUpTexturedScene();
         LoadSpanTexture(GX_REPEAT, GX_LINEAR);
         GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
         GXSetAlphaUpdate(GX_TRUE);
         GXSetDstAlpha(GX_TRUE, 0x5A);
         GXSetZMode(GX_FALSE, GX_NEVER, GX_FALSE);
         DrawSpanQuads(true);
     },
     true},
    {"colour from the texel, alpha from the colour, blended by that alpha",
     [] {
         GXTestSetUpTexturedScene();
         LoadSpanTexture(GX_CLAMP, GX_LINEAR);
         GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
         DrawSpanQuads(true);
     },
     true},
    {"the colour times the texel at coordinates divided by a q that changes across the quads",
     [] {
         GXTestSetUpTexturedScene();
         ColourTimesTexel();
         LoadSpanTexture(GX_REPEAT, GX_LINEAR);
         const float projective[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0.3f, 0.2f, 0, 1}};
         GXLoadTexMtxImm(projective, GX_TEXMTX0, GX_MTX3x4);
         GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_TEX0, GX_TEXMTX0, GX_FALSE, GX_PTIDENTITY);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
         DrawSpanQuads(true);
     },
     true},
    {"the colour times the texel, bilinear and mirrored, on a texture of sizes no power of two",
     [] {
         GXTestSetUpTexturedScene();
         ColourTimesTexel();
         LoadSpanTexture(GX_MIRROR, GX_LINEAR, 12, 6);
         DrawSpanQuads(true);
     },
     true},
    {"one texture bilinear, repeated on sizes no power of two, then clamped",
     [] {
         GXTestSetUpTexturedScene();
         LoadSpanTexture(GX_REPEAT, GX_LINEAR, 12, 6);
         DrawSpanQuads(true);
         LoadSpanTexture(GX_CLAMP, GX_LINEAR, 12, 6);
         DrawSpanQuads(true, 0.3f);
     },
     true},
    {"a texture changed in place between two draws",
     [] {
         static std::vector<uint8_t> image;
         image = SpanTexels();
         GXTestSetUpTexturedScene();
         ColourTimesTexel();
         LoadSpanTexture(GX_CLAMP, GX_LINEAR, 8, 8, image.data());
         DrawSpanQuads(true);
         for (uint8_t& b : image) b = uint8_t(255 - b);
         GXInvalidateTexAll();
         LoadSpanTexture(GX_CLAMP, GX_LINEAR, 8, 8, image.data());
         DrawSpanQuads(true, 0.3f);
     },
     true},
    {"the colour times the texel on a floor in perspective",
     [] {
         GXTestSetUpTexturedScene();
         ColourTimesTexel();
         LoadSpanTexture(GX_REPEAT, GX_LINEAR);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
         DrawSpanFloor();
     },
     true},
    {"the colour times the texel on quads square on, t the same along each row, every wrap, replaced",
     [] {
         GXTestSetUpTexturedScene();
         ColourTimesTexel();
         GXSetZMode(GX_FALSE, GX_NEVER, GX_FALSE);
         DrawSquareStrips(false);
     },
     true},
    {"the texel on quads square on, s the same along each row, every wrap, blended by alpha over a depth test",
     [] {
         GXTestSetUpTexturedScene();
         GXTestQuad(0.0f, 0.0f, 1.0f, 0.5f, 0.45f, {20, 140, 90, 255});
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
         GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
         GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
         DrawSquareStrips(true);
     },
     true},
    // Mirrored coordinates far past the edges put a row's fixed tap outside
    // the bordered texels, and coordinates far past the texture are folded.
    {"quads square on at coordinates past every edge and folded back, both ways round",
     [] {
         GXTestSetUpTexturedScene();
         ColourTimesTexel();
         const GXTestColor colors[4] = {{250, 90, 40, 200}, {10, 90, 40, 200}, {10, 30, 200, 60}, {250, 30, 200, 60}};
         LoadSpanTexture(GX_MIRROR, GX_LINEAR);
         DrawSquareQuad(2.0f, 4.0f, 637.0f, 150.0f, -3.2f, -4.1f, 5.3f, 6.2f, false, colors);
         DrawSquareQuad(2.0f, 150.0f, 637.0f, 300.0f, -3.2f, -4.1f, 5.3f, 6.2f, true, colors);
         LoadSpanTexture(GX_REPEAT, GX_LINEAR);
         DrawSquareQuad(2.0f, 300.0f, 637.0f, 400.0f, 1.0e9f, 1.0e9f, 1.0e9f + 2.0f, 1.0e9f + 3.0f, false, colors);
         DrawSquareQuad(2.0f, 400.0f, 637.0f, 500.0f, 4090.0f, 4090.0f, 4100.0f, 4100.0f, true, colors);
     },
     true},
    // A corner on a pixel centre leaves that row's planes, at zero there,
    // zeros of either sign.
    {"quads square on whose corner on a pixel centre has zero coordinates, colour and depth",
     [] {
         GXTestSetUpTexturedScene();
         ColourTimesTexel();
         LoadSpanTexture(GX_CLAMP, GX_LINEAR);
         const GXTestColor black[4] = {};
         const GXTestColor colors[4] = {{0, 0, 0, 0}, {0, 250, 0, 90}, {200, 0, 40, 0}, {0, 0, 9, 255}};
         DrawSquareQuad(20.5f, 30.5f, 600.5f, 90.5f, 0.0f, 0.0f, 1.0f, 1.0f, false, black, 0.0f);
         DrawSquareQuad(20.5f, 100.5f, 600.5f, 190.5f, 0.0f, 0.0f, 1.0f, 1.0f, true, colors, 0.0f);
         DrawSquareQuad(600.5f, 200.5f, 20.5f, 290.5f, 0.0f, 0.0f, 1.0f, 1.0f, false, colors, 0.0f);
     },
     true},
    {"the colour times the texel where each row's taps are a part of the row's table",
     [] {
         GXTestSetUpTexturedScene();
         ColourTimesTexel();
         DrawPartTableStrips();
     },
     true},
    {"one colour times the texel from each row's table in registers, every wrap, both ways round, replaced",
     [] {
         GXTestSetUpTexturedScene();
         ColourTimesTexel();
         GXSetZMode(GX_FALSE, GX_NEVER, GX_FALSE);
         DrawLevelTableStrips();
     },
     true},
    {"one colour times the texel's colour, with the texel's alpha, from each row's table, blended over a depth test",
     [] {
         GXTestSetUpTexturedScene();
         GXTestQuad(0.0f, 0.0f, 1.0f, 0.5f, 0.45f, {20, 140, 90, 255});
         ColourTimesTexel();
         GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
         GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
         DrawLevelTableStrips();
     },
     true},
    {"a colour that changes by a fraction of a step along each row, replaced times the texel, then blended",
     [] {
         GXTestSetUpTexturedScene();
         ColourTimesTexel();
         LoadSpanTexture(GX_CLAMP, GX_LINEAR);
         GXSetZMode(GX_FALSE, GX_NEVER, GX_FALSE);
         DrawNearlyLevelQuad();
         GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
         GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
         GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
         GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
         DrawNearlyLevelQuad(0.3f);
     },
     true},
    // A table of taps larger than the cache: its taps are asked for ahead.
    {"a large texture drawn minified and skewed, subtracted",
     [] {
         static const std::vector<uint8_t> large = [] {
             std::vector<uint8_t> bytes(size_t(256) * 256 * 4);
             uint32_t v = 777;
             for (uint8_t& b : bytes) v = v * 1103515245u + 12345u, b = uint8_t(v >> 16);
             return bytes;
         }();
         GXTestSetUpTexturedScene();
         LoadSpanTexture(GX_CLAMP, GX_LINEAR, 8, 8);
         DrawSpanQuads(true);
         LoadSpanTexture(GX_CLAMP, GX_LINEAR, 256, 256, large.data());
         GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
         GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
         DrawSpanQuads(true, 0.3f);
         const GXTestColor colors[4] = {{250, 90, 40, 200}, {10, 90, 40, 200}, {10, 30, 200, 60}, {250, 30, 200, 60}};
         DrawSquareQuad(2.0f, 10.0f, 637.0f, 500.0f, -0.2f, 1.3f, 1.2f, -0.1f, false, colors, 0.1f);
     },
     true},
    {"one colour blended by alpha over the colours below it",
     [] {
         GXTestSetUpScene();
         GXTestQuad(0.0f, 0.0f, 0.6f, 1.0f, 0.5f, {250, 10, 40, 255});
         GXTestQuad(0.4f, 0.3f, 1.0f, 0.9f, 0.4f, {20, 140, 90, 30});
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
         GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
         GXTestQuad(0.1f, 0.2f, 0.9f, 0.7f, 0.3f, {30, 200, 120, 90});
     },
     true},
    // Every shade under a known colour whose alpha and its complement share
    // no factor with 255, so the blend's sums reach every remainder of 255
    // and each way its quotient rounds.
    {"one colour blended by alpha over the shades of corner colours",
     [] {
         GXTestSetUpScene();
         DrawSpanQuads(false);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
         GXSetZMode(GX_FALSE, GX_NEVER, GX_FALSE);
         GXTestQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.3f, {30, 200, 121, 97});
     },
     true},
    {"a second pass over the first's depths, blended by alpha",
     [] {
         GXTestSetUpTexturedScene();
         LoadSpanTexture(GX_REPEAT, GX_LINEAR);
         DrawSpanQuads(true);
         ColourTimesTexel();
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
         GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
         DrawSpanQuads(true);
     },
     true},
    {"the colour times the texel subtracted from the pixels under it",
     [] {
         GXTestSetUpTexturedScene();
         LoadSpanTexture(GX_CLAMP, GX_LINEAR);
         DrawSpanQuads(true);
         ColourTimesTexel();
         GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
         GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
         DrawSpanQuads(true, 0.3f);
     },
     true},
    // A colour the same at every pixel, from a konstant and under an alpha
    // test its alpha passes, which no span shader of the program reads.
    {"one konstant colour blended by alpha under an alpha test it passes, then subtracted",
     [] {
         GXTestSetUpScene();
         DrawSpanQuads(false);
         GXSetTevKColor(GX_KCOLOR0, {30, 200, 120, 90});
         GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
         GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
         GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST);
         GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
         GXSetAlphaCompare(GX_GREATER, 64, GX_AOP_AND, GX_ALWAYS, 0);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
         GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
         GXTestQuad(0.1f, 0.2f, 0.9f, 0.7f, 0.45f, {0, 0, 0, 255});
         GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
         GXSetZMode(GX_FALSE, GX_NEVER, GX_FALSE);
         GXTestQuad(0.3f, 0.05f, 0.6f, 0.95f, 0.0f, {0, 0, 0, 255});
     },
     true},
    // One colour at one depth is worked out once and written over each row,
    // with no span shader: at every depth, through masks, under a compare.
    {"one colour's alpha alone at every depth, then its colour alone where it is nearer",
     [] {
         GXTestSetUpScene();
         GXTestQuad(0.0f, 0.0f, 0.6f, 1.0f, 0.5f, {250, 10, 40, 255});
         GXTestQuad(0.37f, 0.3f, 1.0f, 0.9f, 0.4f, {20, 140, 90, 30});
         GXSetColorUpdate(GX_FALSE);
         GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
         GXTestQuad(0.13f, 0.21f, 0.71f, 0.66f, 0.45f, {1, 2, 3, 77});
         GXSetColorUpdate(GX_TRUE);
         GXSetAlphaUpdate(GX_FALSE);
         GXSetZMode(GX_TRUE, GX_GREATER, GX_TRUE);
         GXTestQuad(0.05f, 0.1f, 0.83f, 0.95f, 0.42f, {90, 180, 30, 255});
         GXSetZMode(GX_FALSE, GX_NEVER, GX_FALSE);
         GXSetAlphaUpdate(GX_TRUE);
         GXTestQuad(0.61f, 0.5f, 0.99f, 0.55f, 0.0f, {9, 8, 7, 6});
     },
     false},
    // Each of these reaches the pixel some other way, so the stages draw it.
    {"the texel times the colour, the other way round",
     [] {
         GXTestSetUpTexturedScene();
         LoadSpanTexture(GX_REPEAT, GX_LINEAR);
         GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
         DrawSpanQuads(true);
     },
     false},
    {"the colour's channels swapped",
     [] {
         GXTestSetUpScene();
         GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_GREEN, GX_CH_RED, GX_CH_BLUE, GX_CH_ALPHA);
         GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP1, GX_TEV_SWAP0);
         DrawSpanQuads(false);
     },
     false},
    {"an alpha test that drops some alphas",
     [] {
         GXTestSetUpScene();
         GXSetAlphaCompare(GX_GREATER, 64, GX_AOP_AND, GX_ALWAYS, 0);
         DrawSpanQuads(false);
     },
     false},
    {"a colour with a bias",
     [] {
         GXTestSetUpScene();
         GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ADDHALF, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
         DrawSpanQuads(false);
     },
     false},
};

struct SpanBuffers {
    std::vector<uint32_t> color, depth;
};

SpanBuffers DrawnSpans(const SpanCase& c, GXSpanShading shading, uint32_t threads = 1)
{
    GXSetSpanShadingForHost(shading);
    GXSetRasterThreadsForHost(threads);
    c.draw();
    const size_t n = size_t(GX_EFB_WIDTH) * GX_EFB_HEIGHT;
    return {{GXGetEmbeddedColorForHost(), GXGetEmbeddedColorForHost() + n},
            {GXGetEmbeddedDepthForHost(), GXGetEmbeddedDepthForHost() + n}};
}

TEST_F(GXSpanTest, SpansLeaveEveryPixelAsTheStagesDo)
{
    for (const SpanCase& c : kSpanCases) {
        SCOPED_TRACE(c.name);
        const SpanBuffers stages = DrawnSpans(c, GXSpanShading::kStages);
        const struct {
            GXSpanShading shading;
            uint32_t threads;
            const char* way;
        } ways[] = {{GXSpanShading::kSpans, 1, "a pixel at a time"},
                    {GXSpanShading::kLanes, 1, "in the widest lanes the CPU has"},
                    {GXSpanShading::kBaselineLanes, 1, "in the baseline's lanes"},
                    {GXSpanShading::kLanes, 8, "in lanes by eight tile threads"}};
        for (const auto& [shading, threads, way] : ways) {
            SCOPED_TRACE(way);
            const uint64_t before = GXSpanPixelsForHost();
            const SpanBuffers spans = DrawnSpans(c, shading, threads);
            EXPECT_EQ(GXSpanPixelsForHost() > before, c.spans);
            size_t differ = 0;
            for (size_t i = 0; i < stages.color.size(); ++i) {
                if (stages.color[i] == spans.color[i] && stages.depth[i] == spans.depth[i]) continue;
                if (differ++ < 3) {
                    ADD_FAILURE() << "pixel " << i % GX_EFB_WIDTH << ", " << i / GX_EFB_WIDTH << ": " << std::hex
                                  << stages.color[i] << " / " << stages.depth[i] << " by the stages, "
                                  << spans.color[i] << " / " << spans.depth[i] << " " << way;
                }
            }
            EXPECT_EQ(differ, 0u);
        }
        // Enough of the buffer drawn for the comparison to mean something.
        size_t drawn = 0;
        for (const uint32_t pixel : stages.color) drawn += pixel != 0;
        EXPECT_GT(drawn, stages.color.size() / 10);
    }
}

}  // namespace
