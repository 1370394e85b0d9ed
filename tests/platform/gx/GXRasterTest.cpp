// The CPU rasteriser through a 640 x 528 viewport: coverage at pixel
// centres with the top-left rule, depth, blending, interpolation, lighting,
// culling and scissor, display lists against direct writes, and the edges
// of direct pixel access.
#include "platform/gd/GD.h"
#include "tests/platform/gx/GXTestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr GXTestColor kRed = {255, 0, 0, 255};
constexpr GXTestColor kBlue = {0, 0, 255, 255};
constexpr GXTestColor kWhite = {255, 255, 255, 255};

class GXRasterTest : public ::testing::Test {
protected:
    void SetUp() override { GXTestSetUpScene(); }
    void TearDown() override { GXResetForHost(); }
};

struct Box {
    uint32_t x0 = GX_EFB_WIDTH, y0 = GX_EFB_HEIGHT, x1 = 0, y1 = 0;  // inclusive
    uint32_t count = 0;
};

Box LitPixels()
{
    Box box;
    for (uint32_t y = 0; y < GX_EFB_HEIGHT; ++y) {
        for (uint32_t x = 0; x < GX_EFB_WIDTH; ++x) {
            if (GXTestPixel(x, y) == 0) continue;
            ++box.count;
            box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
        }
    }
    return box;
}

TEST_F(GXRasterTest, QuadCoversThePixelsWhoseCentresLieInside)
{
    GXTestQuad(0.25f, 0.25f, 0.75f, 0.75f, 0.5f, kWhite);
    const Box box = LitPixels();
    EXPECT_EQ(box.x0, 160u);
    EXPECT_EQ(box.x1, 479u);
    EXPECT_EQ(box.y0, 132u);
    EXPECT_EQ(box.y1, 395u);
    EXPECT_EQ(box.count, 320u * 264u);
}

TEST_F(GXRasterTest, SharedEdgesAreDrawnOnce)
{
    // Added twice, a pixel would reach 200: a quad's diagonal, and two
    // quads that meet off the pixel grid, each shared edge owned once.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    const GXTestColor grey = {100, 100, 100, 255};
    GXTestQuad(0.1f, 0.1f, 0.4003f, 0.9f, 0.5f, grey);
    GXTestQuad(0.4003f, 0.1f, 0.9f, 0.9f, 0.5f, grey);
    uint32_t twice = 0;
    for (uint32_t i = 0; i < GX_EFB_WIDTH * GX_EFB_HEIGHT; ++i) twice += GXGetEmbeddedColorForHost()[i] >> 24 > 100;
    EXPECT_EQ(twice, 0u);
    EXPECT_EQ(LitPixels().count, 512u * 422u);
}

TEST_F(GXRasterTest, NearerQuadWinsInEitherOrder)
{
    for (const bool nearFirst : {false, true}) {
        SCOPED_TRACE(nearFirst ? "near first" : "far first");
        GXTestSetUpScene();
        if (nearFirst) GXTestQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.25f, kRed);
        GXTestQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.5f, kBlue);
        if (!nearFirst) GXTestQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.25f, kRed);
        EXPECT_EQ(GXTestPixel(320, 264), 0xFF0000FFu);
        uint32_t z = 0;
        GXPeekZ(320, 264, &z);
        EXPECT_NEAR(double(z) / 0xFFFFFF, 0.25, 0.002);
    }
}

TEST_F(GXRasterTest, HalfAlphaRedOverBlueBlends)
{
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXTestQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.5f, kBlue);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    GXTestQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.5f, {255, 0, 0, 128});
    const uint32_t p = GXTestPixel(100, 100);
    EXPECT_NEAR(GXTestChannel(p, 0), 128, 1);
    EXPECT_NEAR(GXTestChannel(p, 1), 0, 1);
    EXPECT_NEAR(GXTestChannel(p, 2), 127, 1);
}

TEST_F(GXRasterTest, OneColourQuadsWriteWhatTheirModesMakeShadedOnceOrPerPixel)
{
    // A quad of one colour over a background of another: each mode below
    // keeps, sets or blends channels. Its stages are worked out once for the
    // quad, or, where a stage also reads a texel that adds nothing, for
    // every pixel: the two must write the same.
    constexpr GXTestColor kBackground = {40, 80, 120, 200};
    constexpr GXTestColor kSource = {200, 100, 50, 128};
    const struct {
        const char* name;
        void (*setUp)();
        uint32_t pixel;
        double depth;  // stored after the quad, which is drawn at 0.25
    } cases[] = {
        {"replaced as it is", [] {}, 0xC8643280u, 0.25},
        {"alpha masked", [] { GXSetAlphaUpdate(GX_FALSE); }, 0xC86432C8u, 0.25},
        {"colour masked, alpha from the register",
         [] { GXSetColorUpdate(GX_FALSE), GXSetDstAlpha(GX_TRUE, 0x40); }, 0x28507840u, 0.25},
        {"blend keeps the destination, depth still written",
         [] { GXSetBlendMode(GX_BM_BLEND, GX_BL_ZERO, GX_BL_ONE, GX_LO_COPY); }, 0x285078C8u, 0.25},
        {"inverse copy", [] { GXSetBlendMode(GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_INVCOPY); }, 0x379BCD7Fu, 0.25},
        {"exclusive or reads the destination", [] { GXSetBlendMode(GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_XOR); },
         0xE0344A48u, 0.25},
        {"source alpha over nothing",
         [] { GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ZERO, GX_LO_COPY); }, 0x64321940u, 0.25},
        {"source alpha over the destination",
         [] { GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY); }, 0x785A55A4u, 0.25},
        {"source alpha over the destination, alpha from the register",
         [] {
             GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
             GXSetDstAlpha(GX_TRUE, 0x40);
         },
         0x785A5540u, 0.25},
        {"all of the source, none of the destination",
         [] { GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY); }, 0xC8643280u, 0.25},
        {"alpha test drops, the early depth stays",
         [] { GXSetAlphaCompare(GX_GREATER, 200, GX_AOP_AND, GX_ALWAYS, 0); }, 0x285078C8u, 0.25},
        {"alpha test drops before a late depth test",
         [] {
             GXSetAlphaCompare(GX_GREATER, 200, GX_AOP_AND, GX_ALWAYS, 0);
             GXSetZCompLoc(GX_FALSE);
         },
         0x285078C8u, 0.5},
        // Orthographic, every pixel lies at eye depth 1, 0.9375 of the way to black.
        {"fog still reaches every pixel", [] { GXSetFog(GX_FOG_PERSP_EXP, 0.0f, 2.0f, 0.1f, 10.0f, {0, 0, 0, 255}); },
         0x0D060380u, 0.25},
    };
    const uint8_t white[64] = {255, 255};  // one RGBA8 tile, texel 0 opaque white
    for (const bool perPixel : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (perPixel ? ", per pixel" : ", once"));
            if (perPixel) {
                GXTestSetUpTexturedScene();
                GXTexObj obj;
                GXInitTexObj(&obj, white, 1, 1, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
                GXLoadTexObj(&obj, GX_TEXMAP0);
                // d + lerp(0, texel, 0): the rasterised colour as it is.
                GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_ZERO, GX_CC_RASC);
                GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_ZERO, GX_CA_RASA);
                GXTestTexturedQuad(0, 0, GX_EFB_WIDTH, GX_EFB_HEIGHT, 0, 0, 1, 1, kBackground, 0.5f);
                c.setUp();
                GXTestTexturedQuad(160, 132, 480, 396, 0, 0, 1, 1, kSource, 0.25f);
            } else {
                GXTestSetUpScene();
                GXTestQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.5f, kBackground);
                c.setUp();
                GXTestQuad(0.25f, 0.25f, 0.75f, 0.75f, 0.25f, kSource);
            }
            EXPECT_EQ(GXTestPixel(320, 264), c.pixel);
            EXPECT_EQ(GXTestPixel(100, 100), 0x285078C8u) << "outside the quad";
            uint32_t z = 0;
            GXPeekZ(320, 264, &z);
            EXPECT_NEAR(double(z) / 0xFFFFFF, c.depth, 0.002);
        }
    }
}

TEST_F(GXRasterTest, CornerColoursMeetAtTheCentroid)
{
    const float corners[3][2] = {{0.1f, 0.1f}, {0.9f, 0.2f}, {0.4f, 0.9f}};
    const GXTestColor colors[3] = {kRed, {0, 255, 0, 255}, kBlue};
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
    for (int i = 0; i < 3; ++i) {
        GXPosition3f32(corners[i][0], corners[i][1], 0.5f);
        GXColor4u8(colors[i].r, colors[i].g, colors[i].b, colors[i].a);
    }
    const uint32_t cx = uint32_t((0.1f + 0.9f + 0.4f) / 3 * 640), cy = uint32_t((0.1f + 0.2f + 0.9f) / 3 * 528);
    const uint32_t p = GXTestPixel(cx, cy);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(GXTestChannel(p, c), 85, 1) << "channel " << c;
}

TEST_F(GXRasterTest, PerspectiveDividesColoursByDepth)
{
    // A floor receding from z -1 to z -3 (near plane 1, far 10): half-way
    // up the screen is not half-way along the floor, and the colour follows
    // the floor.
    Mtx44 persp = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1.0f / 9, -10.0f / 9}, {0, 0, -1, 0}};
    GXSetProjection(persp, GX_PERSPECTIVE);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3f32(-1, -1, -1), GXColor4u8(0, 0, 0, 255);
    GXPosition3f32(1, -1, -1), GXColor4u8(0, 0, 0, 255);
    GXPosition3f32(3, 1, -3), GXColor4u8(255, 0, 0, 255);
    GXPosition3f32(-3, 1, -3), GXColor4u8(255, 0, 0, 255);
    // Screen y of the floor point at depth 2 (its middle, red 127.5):
    // y/w = 0 / 2, the centre row.
    EXPECT_NEAR(GXTestChannel(GXTestPixel(320, 263), 0), 128, 3);
    // Half-way between the near edge (y/w = -1) and the far one (1/3) on
    // screen lies a quarter of the way along the floor.
    const uint32_t row = uint32_t(264.0f * (1.0f - (-1.0f + 1.0f / 3.0f) / 2.0f));
    EXPECT_NEAR(GXTestChannel(GXTestPixel(320, row), 0), 64, 3);
}

// Pixels drawn against a reference fill in double precision: a pixel whose
// centre lies within a twentieth of a pixel of the reference's edge may go
// either way, every other one must be drawn exactly when it is covered.
template <class Covered>
void ExpectCoverageOf(Covered covered, uint32_t atLeast)
{
    constexpr double kEdge = 0.05;
    uint32_t wrong = 0, drawn = 0;
    for (uint32_t y = 0; y < GX_EFB_HEIGHT; ++y) {
        for (uint32_t x = 0; x < GX_EFB_WIDTH; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            const bool inside = covered(cx, cy);
            const bool sure = covered(cx - kEdge, cy) == inside && covered(cx + kEdge, cy) == inside &&
                              covered(cx, cy - kEdge) == inside && covered(cx, cy + kEdge) == inside;
            const bool lit = GXTestPixel(x, y) != 0;
            drawn += lit;
            if (sure && lit != inside && wrong++ < 5) ADD_FAILURE() << "pixel " << x << ", " << y << " drawn " << lit;
        }
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_GE(drawn, atLeast);
}

// Polygons reaching far past the screen keep their edges: their corners
// beyond the guard band are cut off in clip space, not pulled in, which
// turned the edges and lost a wedge of the polygon on screen.
TEST_F(GXRasterTest, PolygonsPastTheGuardBandCoverWhatTheyReach)
{
    {
        SCOPED_TRACE("orthographic quad 20,000 pixels past the right edge");
        const double far = (640.0 + 20000.0) / 640.0;
        const double quad[4][2] = {{0.1, 0.1}, {far, 0.3}, {far, 0.9}, {0.1, 0.7}};
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        for (const auto& p : quad) GXPosition3f32(float(p[0]), float(p[1]), 0.5f), GXColor4u8(255, 255, 255, 255);
        ExpectCoverageOf(
            [&quad](double x, double y) {
                for (int i = 0; i < 4; ++i) {
                    const double* a = quad[i];
                    const double* b = quad[(i + 1) % 4];
                    const double ax = a[0] * 640, ay = a[1] * 528, bx = b[0] * 640, by = b[1] * 528;
                    if ((bx - ax) * (y - ay) - (by - ay) * (x - ax) < 0) return false;
                }
                return true;
            },
            100000);
    }
    {
        SCOPED_TRACE("perspective floor from 20 in front to 5 behind the eye");
        GXTestSetUpScene();
        // Near plane 0.05, far 100; the floor lies at y -1 from x 2 onwards,
        // its left edge crossing the screen's lower right.
        const float n = 0.05f, f = 100.0f;
        Mtx44 persp = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -n / (f - n), -n * f / (f - n)}, {0, 0, -1, 0}};
        GXSetProjection(persp, GX_PERSPECTIVE);
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        const float floor[4][3] = {{2, -1, -20}, {1000, -1, -20}, {1000, -1, 5}, {2, -1, 5}};
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        for (const auto& p : floor) GXPosition3f32(p[0], p[1], p[2]), GXColor4u8(255, 255, 255, 255);
        ExpectCoverageOf(
            [](double x, double y) {
                // The eye's ray through the point meets the floor at depth d.
                const double nx = x / 320.0 - 1.0, ny = 1.0 - y / 264.0;
                if (ny >= 0.0) return false;
                const double d = -1.0 / ny, fx = nx * d;
                return d >= 0.05 && d <= 20.0 && fx >= 2.0 && fx <= 1000.0;
            },
            10000);
    }
}

// A triangle with one corner past a single plane is cut by that plane alone,
// while one wholly inside is drawn whole: each side of the guard band (a
// corner some 19,000 pixels off the screen) and the near and far planes
// (z of 0 and 1.001 in the scene's view), against a reference fill in
// double precision where depth runs straight across the screen.
TEST_F(GXRasterTest, TrianglesAreCutByEachPlaneTheyCross)
{
    struct Case {
        const char* name;
        double corner[3][3];  // x and y over the unit square, z
    };
    const Case cases[] = {
        {"inside", {{0.2, 0.2, 0.5}, {0.8, 0.3, 0.5}, {0.5, 0.9, 0.5}}},
        {"left", {{0.5, 0.2, 0.5}, {0.6, 0.8, 0.5}, {-30.0, 0.5, 0.5}}},
        {"right", {{0.5, 0.2, 0.5}, {0.4, 0.8, 0.5}, {31.0, 0.5, 0.5}}},
        {"top", {{0.2, 0.5, 0.5}, {0.8, 0.6, 0.5}, {0.5, -36.0, 0.5}}},
        {"bottom", {{0.2, 0.5, 0.5}, {0.8, 0.4, 0.5}, {0.5, 37.0, 0.5}}},
        {"near", {{0.1, 0.1, 0.5}, {0.9, 0.2, 0.5}, {0.5, 0.9, -2.0}}},
        {"far", {{0.1, 0.1, 0.5}, {0.9, 0.2, 0.5}, {0.5, 0.9, 3.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GXTestSetUpScene();
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
        for (const auto& p : c.corner) {
            GXPosition3f32(float(p[0]), float(p[1]), float(p[2])), GXColor4u8(255, 255, 255, 255);
        }
        double sx[3], sy[3];
        for (int i = 0; i < 3; ++i) sx[i] = c.corner[i][0] * GX_EFB_WIDTH, sy[i] = c.corner[i][1] * GX_EFB_HEIGHT;
        const double area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sy[1] - sy[0]) * (sx[2] - sx[0]);
        ExpectCoverageOf(
            [&](double x, double y) {
                double b[3];
                for (int i = 0; i < 3; ++i) {
                    const int j = (i + 1) % 3, k = (i + 2) % 3;
                    b[i] = ((sx[k] - sx[j]) * (y - sy[j]) - (sy[k] - sy[j]) * (x - sx[j])) / area;
                    if (b[i] < 0) return false;
                }
                const double depth = b[0] * c.corner[0][2] + b[1] * c.corner[1][2] + b[2] * c.corner[2][2];
                return depth >= 0.0 && depth <= 1.001;
            },
            20000);
    }
}

// The light falls by the angle to the eye-space normal brought to unit
// length: a normal matrix scaled as a person's bones are (1/4096) and byte
// normals of 127 (about 2 in their six fraction bits) light as unit ones.
TEST_F(GXRasterTest, DirectionalLightFollowsTheAngleOfTheUnitNormal)
{
    struct Case {
        float degrees;
        float nrmMtxScale;
        bool byteNormal;
        int expected;
    };
    const Case cases[] = {
        {0.0f, 1.0f, false, 255},          {60.0f, 1.0f, false, 128},         {100.0f, 1.0f, false, 0},
        {60.0f, 1.0f / 4096.0f, false, 128}, {60.0f, 1.0f, true, 128}, {60.0f, 1.0f / 4096.0f, true, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees, normal matrix scale " << c.nrmMtxScale
                                        << (c.byteNormal ? ", byte normal" : ""));
        GXTestSetUpScene();
        Mtx nrmMtx;
        PSMTXIdentity(nrmMtx);
        for (int i = 0; i < 3; ++i) nrmMtx[i][i] = c.nrmMtxScale;
        GXLoadNrmMtxImm(nrmMtx, GX_PNMTX0);
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, c.byteNormal ? GX_S8 : GX_F32, 0);
        GXLightObj light{};
        const float rad = c.degrees * 3.14159265f / 180.0f;
        GXInitLightPos(&light, 1.0e6f * std::sin(rad), 0.0f, 1.0e6f * std::cos(rad));
        GXInitLightColor(&light, {255, 255, 255, 255});
        GXLoadLightObjImm(&light, GX_LIGHT0);
        GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_NONE);
        GXSetChanAmbColor(GX_COLOR0A0, {0, 0, 0, 0});
        GXSetChanMatColor(GX_COLOR0A0, {255, 255, 255, 255});
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& p : corners) {
            GXPosition3f32(p[0], p[1], 0.5f);
            if (c.byteNormal) GXNormal3s8(0, 0, 127);
            else GXNormal3f32(0, 0, 1);
            GXColor4u8(0, 0, 0, 0);
        }
        EXPECT_NEAR(GXTestChannel(GXTestPixel(320, 264), 0), c.expected, 1);
    }
}

TEST_F(GXRasterTest, BackFacesAreCulledAndScissorClips)
{
    GXSetCullMode(GX_CULL_BACK);
    // Clockwise on screen (y down) faces the viewer; the reverse is culled.
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 6);
    const float front[3][2] = {{0.1f, 0.1f}, {0.4f, 0.1f}, {0.1f, 0.4f}};
    for (const auto& p : front) GXPosition3f32(p[0], p[1], 0.5f), GXColor4u8(255, 0, 0, 255);
    const float back[3][2] = {{0.6f, 0.6f}, {0.6f, 0.9f}, {0.9f, 0.6f}};
    for (const auto& p : back) GXPosition3f32(p[0], p[1], 0.5f), GXColor4u8(255, 0, 0, 255);
    EXPECT_NE(GXTestPixel(100, 80), 0u);
    EXPECT_EQ(GXTestPixel(420, 340), 0u);

    GXSetCullMode(GX_CULL_NONE);
    GXSetScissor(600, 500, 1000, 1000);
    GXTestQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.25f, kBlue);
    EXPECT_EQ(GXTestPixel(599, 510), 0u) << "left of the scissor";
    EXPECT_EQ(GXTestPixel(639, 527), 0x0000FFFFu);
}

// A strip of six vertices over position and colour arrays.
const float kStripPos[6][3] = {{0.1f, 0.2f, 0.5f}, {0.1f, 0.8f, 0.5f}, {0.4f, 0.25f, 0.5f},
                               {0.45f, 0.7f, 0.5f}, {0.85f, 0.3f, 0.5f}, {0.9f, 0.9f, 0.5f}};
const uint8_t kStripColor[6][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                                   {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};

std::vector<uint32_t> Efb()
{
    const uint32_t* efb = GXGetEmbeddedColorForHost();
    return {efb, efb + GX_EFB_WIDTH * GX_EFB_HEIGHT};
}

TEST_F(GXRasterTest, DisplayListStripDrawsAsTheDirectStrip)
{
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 6);
    for (int i = 0; i < 6; ++i) {
        GXPosition3f32(kStripPos[i][0], kStripPos[i][1], kStripPos[i][2]);
        GXColor4u8(kStripColor[i][0], kStripColor[i][1], kStripColor[i][2], kStripColor[i][3]);
    }
    const std::vector<uint32_t> direct = Efb();
    ASSERT_GT(LitPixels().count, 1000u);

    GXTestSetUpScene();
    alignas(32) uint8_t list[64];
    GDLObj gdl;
    GDInitGDLObj(&gdl, list, sizeof list);
    GDSetCurrent(&gdl);
    GDBegin(GX_TRIANGLESTRIP, GX_VTXFMT1, 6);
    for (uint8_t i = 0; i < 6; ++i) {
        GDWrite_u8(i);  // position
        GDWrite_u8(i);  // colour
    }
    GDPadCurr32();
    GDFlushCurrToMem();
    ASSERT_FALSE(GDOverflowed());
    ASSERT_EQ(GDGetCurrOffset(), 32u);
    GXSetVtxDesc(GX_VA_POS, GX_INDEX8);
    GXSetVtxDesc(GX_VA_CLR0, GX_INDEX8);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetArray(GX_VA_POS, kStripPos, sizeof kStripPos[0]);
    GXSetArray(GX_VA_CLR0, kStripColor, sizeof kStripColor[0]);
    GXCallDisplayList(list, GDGetCurrOffset());
    EXPECT_TRUE(Efb() == direct);
}

TEST_F(GXRasterTest, ListOverflowAndShortListsDrawNothingPastTheirBytes)
{
    uint8_t small[4];
    GDLObj gdl;
    GDInitGDLObj(&gdl, small, sizeof small);
    GDSetCurrent(&gdl);
    GDBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
    GDWrite_u16(7);
    EXPECT_TRUE(GDOverflowed());
    EXPECT_EQ(GDGetCurrOffset(), 4u);

    // A draw command declaring more vertices than the list holds.
    uint8_t list[3 + 16 * 2];
    GDInitGDLObj(&gdl, list, sizeof list);
    GDBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
    for (int i = 0; i < 2; ++i) {
        GDWrite_f32(0.0f), GDWrite_f32(float(i)), GDWrite_f32(0.5f), GDWrite_u32(0xFFFFFFFF);
    }
    GXCallDisplayList(list, sizeof list);
    EXPECT_EQ(LitPixels().count, 0u);
}

TEST_F(GXRasterTest, PeeksAndPokesOutsideTheBufferDoNothing)
{
    GXPokeARGB(639, 527, 0x80112233);
    GXPokeARGB(640, 0, 0xFFFFFFFF);
    GXPokeZ(0, 528, 5);
    uint32_t color = 1, z = 1;
    GXPeekARGB(639, 527, &color);
    EXPECT_EQ(color, 0x80112233u);
    EXPECT_EQ(GXTestPixel(639, 527), 0x11223380u);
    GXPeekARGB(640, 10, &color);
    EXPECT_EQ(color, 0u);
    GXPeekZ(10, 528, &z);
    EXPECT_EQ(z, 0u);
    EXPECT_EQ(LitPixels().count, 1u);
}

TEST_F(GXRasterTest, DisplayCopyWritesLumaChromaPairsAndClears)
{
    GXTestQuad(0.0f, 0.0f, 0.5f, 1.0f, 0.5f, kWhite);
    GXTestQuad(0.5f, 0.0f, 1.0f, 1.0f, 0.5f, kRed);
    GXSetCopyClear({0, 0, 0, 0}, 0xFFFFFF);
    GXSetDispCopySrc(0, 8, 640, 512);
    GXSetDispCopyDst(640, 512);
    EXPECT_EQ(GXSetDispCopyYScale(GXGetYScaleFactor(512, 512)), 512u);
    std::vector<uint8_t> xfb(640 * 512 * 2, 0xAA);
    GXCopyDisp(xfb.data(), GX_TRUE);
    // White: Y 235, both chroma 128. Red: Y 81, Cb 90, Cr 239 (239.9998
    // truncated).
    const uint8_t white[4] = {235, 128, 235, 128};
    const uint8_t red[4] = {81, 90, 81, 239};
    EXPECT_EQ(std::memcmp(&xfb[0], white, 4), 0);
    const size_t lastRow = size_t(511) * 640 * 2;
    EXPECT_EQ(std::memcmp(&xfb[lastRow + 600 * 2], red, 4), 0);
    EXPECT_EQ(LitPixels().count, 640u * 8u * 2u) << "only the rows outside the copy keep their colour";
}

// ARGB as the pokes take it: opaque, one colour.
constexpr uint32_t Argb(GXTestColor c) { return 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

// The copy of the first row's first `width` pixels into a buffer of `pairs`
// pixel pairs.
std::vector<uint8_t> CopyFirstRow(uint16_t width, uint16_t pairs)
{
    GXSetDispCopySrc(0, 0, width, 1);
    GXSetDispCopyDst(uint16_t(pairs * 2), 1);
    GXSetDispCopyYScale(1.0f);
    std::vector<uint8_t> xfb(size_t(pairs) * 4, 0xAA);
    GXCopyDisp(xfb.data(), GX_FALSE);
    return xfb;
}

// A colour edge that falls inside a pixel pair: the pair's one chroma sample
// is that of the two pixels' mean colour. Cb from the left pixel and Cr from
// the right one made a sky-to-red wall edge magenta, a hue neither side has.
TEST_F(GXRasterTest, DisplayCopyPairTakesTheChromaOfItsMeanColour)
{
    constexpr GXTestColor kSky = {84, 123, 178, 255}, kWall = {198, 30, 28, 255};
    struct Case {
        GXTestColor left, right;
        uint8_t pair[4];  // Y left, Cb, Y right, Cr
    };
    // Sky: Y 117, Cb 157, Cr 106. Wall: Y 84, Cb 102, Cr 201. Their mean
    // (141, 76.5, 103): Cb 130, Cr 154.
    const Case cases[] = {
        {kSky, kWall, {117, 130, 84, 154}},
        {kWall, kSky, {84, 130, 117, 154}},
        {kSky, kSky, {117, 157, 117, 106}},
    };
    for (const Case& c : cases) {
        GXPokeARGB(0, 0, Argb(c.left));
        GXPokeARGB(1, 0, Argb(c.right));
        const std::vector<uint8_t> xfb = CopyFirstRow(2, 1);
        EXPECT_EQ(std::vector<uint8_t>(xfb.begin(), xfb.begin() + 4), std::vector<uint8_t>(c.pair, c.pair + 4))
            << "left " << int(c.left.r) << ", right " << int(c.right.r);
    }
    // Side by side in one row, each pair after one with the same left pixel
    // or the same two pixels still gets its own bytes.
    const int order[] = {0, 2, 2, 1, 1, 0};
    for (int i = 0; i < 6; ++i) {
        GXPokeARGB(uint16_t(2 * i), 0, Argb(cases[order[i]].left));
        GXPokeARGB(uint16_t(2 * i + 1), 0, Argb(cases[order[i]].right));
    }
    const std::vector<uint8_t> row = CopyFirstRow(12, 6);
    for (int i = 0; i < 6; ++i) {
        const uint8_t* const pair = cases[order[i]].pair;
        EXPECT_EQ(std::vector<uint8_t>(row.begin() + 4 * i, row.begin() + 4 * i + 4),
                  std::vector<uint8_t>(pair, pair + 4))
            << "pair " << i;
    }
}

// A run of one pair is copied eight pixels at a time: it ends at the first
// pixel that differs wherever that falls in its group of eight, and the
// run's pairs short of a whole group at the copy's end are still written.
TEST_F(GXRasterTest, DisplayCopyRunOfOnePairEndsAtThePixelThatDiffers)
{
    constexpr GXTestColor kSky = {84, 123, 178, 255}, kWall = {198, 30, 28, 255};
    constexpr uint16_t kWidth = 46, kOdd = 29;
    for (uint16_t x = 0; x < kWidth; ++x) GXPokeARGB(x, 0, Argb(x == kOdd ? kWall : kSky));
    const std::vector<uint8_t> row = CopyFirstRow(kWidth, kWidth / 2 + 1);
    const std::vector<uint8_t> sky = {117, 157, 117, 106}, skyThenWall = {117, 130, 84, 154};
    for (int i = 0; i < kWidth / 2; ++i) {
        EXPECT_EQ(std::vector<uint8_t>(row.begin() + 4 * i, row.begin() + 4 * i + 4), i == kOdd / 2 ? skyThenWall : sky)
            << "pair " << i;
    }
    EXPECT_EQ(row[kWidth * 2], 0xAA) << "nothing is written past the copy";
}

// A copy of odd width ends on a pixel without its partner: its chroma is its
// own, not mixed with the pixel beyond the copy.
TEST_F(GXRasterTest, DisplayCopyLonePixelAtAnOddWidthKeepsItsOwnChroma)
{
    GXPokeARGB(2, 0, Argb(kRed));
    GXPokeARGB(3, 0, Argb(kBlue));
    const std::vector<uint8_t> xfb = CopyFirstRow(3, 2);
    // Red: Y 81, Cb 90.
    EXPECT_EQ(xfb[4], 81);
    EXPECT_EQ(xfb[5], 90);
    EXPECT_EQ(xfb[6], 0xAA) << "nothing is written past the copy";
}

// A patch of pixels whose colours and depths all differ, so that every
// depth test passes at some and fails at others.
constexpr uint32_t kPatchX = 37, kPatchY = 21, kPatchW = 23, kPatchH = 9;

void PokePatch()
{
    for (uint32_t y = kPatchY - 1; y <= kPatchY + kPatchH; ++y) {
        for (uint32_t x = kPatchX - 1; x <= kPatchX + kPatchW; ++x) {
            GXPokeARGB(uint16_t(x), uint16_t(y), (x * 2654435761u) ^ (y * 40503u));
            GXPokeZ(uint16_t(x), uint16_t(y), (x * 7919u + y * 104729u) & 0xFFFFFF);
        }
    }
}

std::vector<uint32_t> Patch(const uint32_t* buffer)
{
    std::vector<uint32_t> out;
    for (uint32_t y = kPatchY - 1; y <= kPatchY + kPatchH; ++y) {
        for (uint32_t x = kPatchX - 1; x <= kPatchX + kPatchW; ++x) out.push_back(buffer[y * GX_EFB_WIDTH + x]);
    }
    return out;
}

// A quad of one colour at one depth is written a row at a time; every
// pixel must come out as the full per-pixel pipeline makes it, which a
// point drawn at each pixel centre goes through.
TEST_F(GXRasterTest, AOneColourQuadWritesItsRowsAsPointsAtEachPixelWould)
{
    struct Case {
        const char* name;
        GXBool compare;
        GXCompare func;
        GXBool update;
        GXBool beforeTex;
        GXCompare alphaTest;
        GXBool colorUpdate, alphaUpdate, dstAlpha;
        GXBlendMode blend;
    };
    const Case cases[] = {
        {"no depth test", GX_FALSE, GX_NEVER, GX_TRUE, GX_TRUE, GX_ALWAYS, GX_TRUE, GX_TRUE, GX_FALSE, GX_BM_NONE},
        {"depth always", GX_TRUE, GX_ALWAYS, GX_TRUE, GX_TRUE, GX_ALWAYS, GX_TRUE, GX_TRUE, GX_FALSE, GX_BM_NONE},
        {"depth-only clear", GX_TRUE, GX_ALWAYS, GX_TRUE, GX_TRUE, GX_ALWAYS, GX_FALSE, GX_FALSE, GX_FALSE, GX_BM_NONE},
        {"alpha-only write", GX_FALSE, GX_ALWAYS, GX_FALSE, GX_TRUE, GX_ALWAYS, GX_FALSE, GX_TRUE, GX_TRUE, GX_BM_NONE},
        {"always, alpha fails late", GX_TRUE, GX_ALWAYS, GX_TRUE, GX_FALSE, GX_NEVER, GX_TRUE, GX_TRUE, GX_FALSE,
         GX_BM_NONE},
        {"always, alpha fails early", GX_TRUE, GX_ALWAYS, GX_TRUE, GX_TRUE, GX_NEVER, GX_TRUE, GX_TRUE, GX_FALSE,
         GX_BM_NONE},
        {"less", GX_TRUE, GX_LESS, GX_TRUE, GX_TRUE, GX_ALWAYS, GX_TRUE, GX_TRUE, GX_FALSE, GX_BM_NONE},
        {"greater, no update", GX_TRUE, GX_GREATER, GX_FALSE, GX_FALSE, GX_ALWAYS, GX_TRUE, GX_FALSE, GX_FALSE,
         GX_BM_NONE},
        {"lequal, alpha fails early", GX_TRUE, GX_LEQUAL, GX_TRUE, GX_TRUE, GX_NEVER, GX_TRUE, GX_TRUE, GX_FALSE,
         GX_BM_NONE},
        {"lequal, alpha fails late", GX_TRUE, GX_LEQUAL, GX_TRUE, GX_FALSE, GX_NEVER, GX_TRUE, GX_TRUE, GX_FALSE,
         GX_BM_NONE},
        {"nothing written", GX_FALSE, GX_ALWAYS, GX_FALSE, GX_TRUE, GX_ALWAYS, GX_FALSE, GX_FALSE, GX_FALSE,
         GX_BM_NONE},
        {"blended by alpha", GX_TRUE, GX_GEQUAL, GX_TRUE, GX_TRUE, GX_ALWAYS, GX_TRUE, GX_TRUE, GX_FALSE,
         GX_BM_BLEND},
    };
    const float w = float(GX_EFB_WIDTH), h = float(GX_EFB_HEIGHT);
    const GXTestColor color = {90, 180, 30, 77};
    const float z = 0.3f;
    auto setUp = [](const Case& c) {
        GXTestSetUpScene();
        PokePatch();
        GXSetZMode(c.compare, c.func, c.update);
        GXSetZCompLoc(c.beforeTex);
        GXSetAlphaCompare(c.alphaTest, 0, GX_AOP_AND, GX_ALWAYS, 0);
        GXSetColorUpdate(c.colorUpdate);
        GXSetAlphaUpdate(c.alphaUpdate);
        GXSetDstAlpha(c.dstAlpha, 0x5A);
        GXSetBlendMode(c.blend, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    };
    for (const Case& c : cases) {
        setUp(c);
        GXTestQuad(kPatchX / w, kPatchY / h, (kPatchX + kPatchW) / w, (kPatchY + kPatchH) / h, z, color);
        const std::vector<uint32_t> quadColor = Patch(GXGetEmbeddedColorForHost());
        const std::vector<uint32_t> quadDepth = Patch(GXGetEmbeddedDepthForHost());

        setUp(c);
        GXBegin(GX_POINTS, GX_VTXFMT0, uint16_t(kPatchW * kPatchH));
        for (uint32_t y = kPatchY; y < kPatchY + kPatchH; ++y) {
            for (uint32_t x = kPatchX; x < kPatchX + kPatchW; ++x) {
                GXPosition3f32((float(x) + 0.5f) / w, (float(y) + 0.5f) / h, z);
                GXColor4u8(color.r, color.g, color.b, color.a);
            }
        }
        GXEnd();
        EXPECT_EQ(quadColor, Patch(GXGetEmbeddedColorForHost())) << c.name;
        EXPECT_EQ(quadDepth, Patch(GXGetEmbeddedDepthForHost())) << c.name;
    }
}

// Each comparison keeps the alphas on its side of the reference, and the
// two comparisons' answers are combined by the operation: a quad of each
// alpha either side of 64 is drawn or left out.
TEST_F(GXRasterTest, TheAlphaTestKeepsWhatItsComparisonsCombinedKeep)
{
    const struct {
        GXCompare comp0;
        GXAlphaOp op;
        GXCompare comp1;
        bool kept[3];  // alphas 63, 64, 65
    } cases[] = {
        {GX_NEVER, GX_AOP_OR, GX_NEVER, {false, false, false}},
        {GX_LESS, GX_AOP_AND, GX_ALWAYS, {true, false, false}},
        {GX_LEQUAL, GX_AOP_AND, GX_ALWAYS, {true, true, false}},
        {GX_EQUAL, GX_AOP_AND, GX_ALWAYS, {false, true, false}},
        {GX_NEQUAL, GX_AOP_AND, GX_ALWAYS, {true, false, true}},
        {GX_GEQUAL, GX_AOP_AND, GX_ALWAYS, {false, true, true}},
        {GX_GREATER, GX_AOP_AND, GX_ALWAYS, {false, false, true}},
        {GX_LESS, GX_AOP_OR, GX_GREATER, {true, false, true}},
        {GX_LEQUAL, GX_AOP_XOR, GX_GEQUAL, {true, false, true}},
        {GX_LESS, GX_AOP_XNOR, GX_GREATER, {false, true, false}},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 3; ++i) {
            const uint8_t alpha = uint8_t(63 + i);
            GXTestSetUpScene();
            GXSetAlphaCompare(c.comp0, 64, c.op, c.comp1, 64);
            GXTestQuad(0.0f, 0.0f, 0.1f, 0.1f, 0.5f, {10, 20, 30, alpha});
            EXPECT_EQ(GXTestPixel(5, 5) != 0, c.kept[i])
                << "comparisons " << int(c.comp0) << ", " << int(c.comp1) << " by " << int(c.op) << ", alpha " << int(alpha);
        }
    }
}

}  // namespace
