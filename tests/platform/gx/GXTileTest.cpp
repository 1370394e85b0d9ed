// The tile threads against the drawing thread alone: each scene is drawn at
// one raster thread and at eight over the same start and must leave the same
// colour and depth in every pixel, and what it reads back mid-frame (peeks,
// copies into textures, images rewritten between draws) must be the same.
// The program's other tests run at the thread count OV_RASTER_THREADS names.
#include "tests/platform/gx/GXTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Sets the count before the first test's SetUp, so the count GXTileTest saves and puts back is the
// one asked for on the command line.
class GXTileEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (const char* const threads = std::getenv("OV_RASTER_THREADS")) {
            // Text that doesn't start with a number parses as 0, the same request the last test
            // makes; with the variable unset, the count is left alone.
            GXSetRasterThreadsForHost(uint32_t(std::strtoul(threads, nullptr, 10)));
        }
    }
};

// The call runs while statics are initialised, so the environment is registered before main runs
// the tests. GoogleTest takes ownership of the object, so nothing here may delete it.
const auto* const s_tileEnvironment = ::testing::AddGlobalTestEnvironment(new GXTileEnvironment);

class GXTileTest : public ::testing::Test {
protected:
    void SetUp() override { threads_ = GXRasterThreadsForHost(); }
    void TearDown() override
    {
        // GXResetForHost keeps the thread count, as the last test checks, so the saved count has
        // to be put back by hand or the next test would run at this one's.
        GXSetRasterThreadsForHost(threads_);
        GXResetForHost();
    }
    uint32_t threads_ = 1;
};

// Values read back from the processor while the scene draws.
std::vector<uint32_t> s_readBack;

// The state wraps modulo 2^32 and the shift drops its weakest low bits: a state of 7 becomes
// 3429651764 and returns 13397077. Results stay below 2^24, so the top byte is always zero.
uint32_t NextRandom(uint32_t& v) { return v = v * 1103515245u + 12345u, v >> 8; }
// Both ends are reachable: 0 gives 0.0 and 0xFFFF gives 1.0.
float RandomUnit(uint32_t& v) { return float(NextRandom(v) & 0xFFFF) / 65535.0f; }

// Small triangles all over the buffer, each over those before it, blended
// by alpha through a depth test that some pass: the order within each tile
// decides every pixel.
void DrawOverlappingTriangles()
{
    GXTestSetUpScene();
    // Source times alpha plus destination times one minus alpha gives another result when two
    // triangles swap places, so a tile that fills out of order shows up in the colour.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    uint32_t seed = 7;
    for (int i = 0; i < 600; ++i) {
        const float x = RandomUnit(seed), y = RandomUnit(seed), z = RandomUnit(seed);
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
        for (int k = 0; k < 3; ++k) {
            // Which argument draws from the seed first is the compiler's choice. Both runs execute
            // the same compiled code and so get the same scene, but another build may draw a
            // different one.
            GXPosition3f32(x + (RandomUnit(seed) - 0.5f) * 0.3f, y + (RandomUnit(seed) - 0.5f) * 0.3f, z);
            // Keeps alpha at 32 or more, so no triangle is fully transparent.
            GXColor1u32(NextRandom(seed) | 0x20);
        }
        GXEnd();
    }
}

// The 32-bit FNV-1a hash. It depends on byte order as well as values, and lets a whole copied
// image be compared as one entry of s_readBack.
uint32_t BytesHash(const std::vector<uint8_t>& bytes)
{
    uint32_t h = 2166136261u;
    for (const uint8_t b : bytes) h = (h ^ b) * 16777619u;
    return h;
}

// An 8 x 8 RGBA8 image of scattered bytes.
std::vector<uint8_t> TileTexels(uint32_t seed)
{
    std::vector<uint8_t> bytes(8 * 8 * 4);
    for (uint8_t& b : bytes) b = uint8_t(NextRandom(seed));
    return bytes;
}

// The texture object refers to the image's own bytes, so the caller must keep the vector alive and
// unresized while draws may still sample it; the callers pass statics.
void LoadTileTexture(const std::vector<uint8_t>& image, GXTexMapID map = GX_TEXMAP0)
{
    static GXTexObj obj;
    GXInitTexObj(&obj, image.data(), 8, 8, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, map);
}

// A plain function pointer takes only lambdas without captures, so buffers that must outlive the
// call are statics inside them. DrawnWith resets no GX state, so draw must set up its own start
// and give the same scene when run again.
struct TileCase {
    const char* name;
    void (*draw)();
};

const TileCase kTileCases[] = {
    {"small triangles blended over each other across tile edges", DrawOverlappingTriangles},
    {"pokes and peeks between draws",
     [] {
         DrawOverlappingTriangles();
         GXPokeARGB(400, 300, 0xFF123456u);
         GXPokeZ(410, 300, 0);
         // The quad spans the middle of the buffer, where the peeks below read, and is half
         // transparent, so the colour there can depend on the triangles beneath. The poked pixels
         // lie to its right and are checked through the final buffers.
         GXTestQuad(0.45f, 0.4f, 0.55f, 0.6f, 0.0f, {10, 20, 30, 128});
         uint32_t z = 0, color = 0;
         // A peek needs its answer now, so every earlier draw touching this pixel must have
         // finished, even if it was waiting in a bin.
         GXPeekZ(320, 264, &z);
         GXPeekARGB(320, 264, &color);
         s_readBack.push_back(z), s_readBack.push_back(color);
     }},
    {"an image rewritten in place between two draws, with no invalidation",
     [] {
         GXTestSetUpTexturedScene();
         static std::vector<uint8_t> image(8 * 8 * 4);
         const std::vector<uint8_t> first = TileTexels(1), second = TileTexels(2);
         // The static image still holds the second texels from the run before, so the first ones
         // must be put back.
         std::copy(first.begin(), first.end(), image.begin());
         LoadTileTexture(image);
         GXTestTexturedQuad(0, 0, 400, 300, -0.3f, 0.1f, 2.7f, 3.4f);
         // The address and size stay the same and only the bytes change. If the first quad's tiles
         // were filled after this write, they would sample the second image.
         std::copy(second.begin(), second.end(), image.begin());
         GXTestTexturedQuad(200, 200, 640, 528, 0.2f, -1.0f, 4.0f, 1.5f, {255, 255, 255, 255}, 0.3f);
         // Programs compiled after the one whose compiling drained the bins.
         GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
         GXTestTexturedQuad(20, 300, 100, 400, 0.0f, 0.0f, 1.0f, 1.0f, {200, 100, 50, 255}, 0.1f);
         // Passes the rasterized colour through alone, where the setting before it multiplied that
         // colour by the texture.
         GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
         GXTestTexturedQuad(420, 20, 600, 100, 0.0f, 0.0f, 1.0f, 1.0f, {30, 200, 90, 255}, 0.1f);
     }},
    {"a map loaded with another texture between two draws",
     [] {
         GXTestSetUpTexturedScene();
         static const std::vector<uint8_t> first = TileTexels(3), second = TileTexels(4);
         LoadTileTexture(first);
         GXTestTexturedQuad(0, 0, 640, 528, 0.0f, 0.0f, 5.0f, 4.0f);
         // Neither image is rewritten here; only what the map refers to changes. Tiles of the
         // first quad filled later must still sample the first image.
         LoadTileTexture(second);
         GXTestTexturedQuad(100, 50, 500, 450, 0.0f, 0.0f, 3.0f, 3.0f, {255, 255, 255, 255}, 0.2f);
     }},
    {"a copy into a texture mid-frame, drawn from at once",
     [] {
         DrawOverlappingTriangles();
         static std::vector<uint8_t> copy(GXGetTexBufferSize(64, 64, GX_TF_RGBA8, GX_FALSE, 0));
         GXSetTexCopySrc(96, 64, 64, 64);
         GXSetTexCopyDst(64, 64, GX_TF_RGBA8, GX_FALSE);
         // The copy must see all the triangles, and GX_TRUE then clears the source square. The
         // quad below starts at x 300, clear of that square's 96 to 160, so the cleared pixels
         // stay in the comparison.
         GXCopyTex(copy.data(), GX_TRUE);
         GXTestSetUpVertices(true);
         GXSetNumTexGens(1);
         GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
         GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
         GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
         GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
         static GXTexObj obj;
         GXInitTexObj(&obj, copy.data(), 64, 64, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
         GXLoadTexObj(&obj, GX_TEXMAP0);
         GXTestTexturedQuad(300, 200, 620, 520, 0.0f, 0.0f, 1.0f, 1.0f, {255, 255, 255, 255}, 0.0f);
     }},
    {"display copies mid-frame, stretched and clearing part of the buffer, drawn over after",
     [] {
         DrawOverlappingTriangles();
         static std::vector<uint8_t> xfb(size_t(GX_EFB_WIDTH) * GX_EFB_HEIGHT * 2);
         GXSetCopyClear({30, 60, 90, 255}, 0x123456);
         GXSetDispCopySrc(37, 50, 501, 300);
         GXSetDispCopyDst(520, 300);
         // Stretches 300 lines to about 420, which at 520 pixels of two bytes still fits in xfb.
         GXSetDispCopyYScale(1.4f);
         // The copy writes 501 of each line's 520 pixels.
         std::fill(xfb.begin(), xfb.end(), uint8_t(0));
         GXCopyDisp(xfb.data(), GX_TRUE);
         s_readBack.push_back(BytesHash(xfb));
         DrawOverlappingTriangles();
         GXSetDispCopySrc(0, 0, GX_EFB_WIDTH, GX_EFB_HEIGHT);
         GXSetDispCopyDst(GX_EFB_WIDTH, GX_EFB_HEIGHT);
         GXSetDispCopyYScale(1.0f);
         GXCopyDisp(xfb.data(), GX_FALSE);
         s_readBack.push_back(BytesHash(xfb));
     }},
    {"a mipmapped texture whose footprint chooses levels across a floor",
     [] {
         GXTestSetUpTexturedScene();
         static std::vector<uint8_t> levels;
         levels.resize(GXGetTexBufferSize(32, 32, GX_TF_RGBA8, GX_TRUE, 5));
         uint32_t seed = 9;
         // Each level gets unrelated bytes instead of a shrunken picture, so sampling the wrong
         // level changes the colour.
         for (uint8_t& b : levels) b = uint8_t(NextRandom(seed));
         static GXTexObj obj;
         GXInitTexObj(&obj, levels.data(), 32, 32, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_TRUE);
         GXInitTexObjLOD(&obj, GX_LIN_MIP_LIN, GX_LINEAR, 0, 5, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
         GXLoadTexObj(&obj, GX_TEXMAP0);
         const GXTestColor white[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
                                       {255, 255, 255, 255}};
         GXTestFloor(-9.0f, 8.0f, 40.0f, white);
     }},
    {"lines, points and a scissor that changes between draws, under fog",
     [] {
         GXTestSetUpScene();
         GXSetFog(GX_FOG_PERSP_EXP, 0.0f, 2.0f, 0.1f, 10.0f, {90, 90, 200, 255});
         GXSetScissor(50, 40, 500, 400);
         uint32_t seed = 11;
         GXBegin(GX_LINES, GX_VTXFMT0, 80);
         for (int i = 0; i < 80; ++i) {
             GXPosition3f32(RandomUnit(seed), RandomUnit(seed), RandomUnit(seed)), GXColor1u32(NextRandom(seed));
         }
         GXEnd();
         // The lines above must keep the scissor they were drawn under, even if their tiles are
         // filled after this change.
         GXSetScissor(200, 100, 300, 300);
         GXBegin(GX_POINTS, GX_VTXFMT0, 200);
         for (int i = 0; i < 200; ++i) {
             GXPosition3f32(RandomUnit(seed), RandomUnit(seed), RandomUnit(seed)), GXColor1u32(NextRandom(seed));
         }
         GXEnd();
         // Lines and points cover little. This quad, cut to the 300 by 300 scissor, can reach
         // 90000 pixels, well over the 16896 the test asks for.
         GXTestQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.6f, {200, 10, 10, 255});
     }},
    // One raster thread fills the triangles a clipped polygon fans into as
    // the drawing thread snapped and turned them; eight fill them from the
    // bins' own copies.
    {"triangles of either winding cut into fans by the screen's planes, under a scissor",
     [] {
         GXTestSetUpScene();
         GXSetScissor(30, 20, 580, 490);
         uint32_t seed = 13;
         // Corners far past the guard band on x or y and past the near or
         // far plane on z, each with its own colour.
         const auto far = [&seed](float reach) { return (RandomUnit(seed) - 0.5f) * reach + 0.5f; };
         GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3 * 120);
         for (int i = 0; i < 3 * 120; ++i) {
             const bool out = NextRandom(seed) % 3 == 0;
             GXPosition3f32(far(out ? 90.0f : 1.2f), far(out ? 90.0f : 1.2f), far(3.0f));
             GXColor1u32(NextRandom(seed) | 0xFF);
         }
         GXEnd();
     }},
};

struct TileBuffers {
    std::vector<uint32_t> color, depth, readBack;
};

TileBuffers DrawnWith(const TileCase& c, uint32_t threads)
{
    GXSetRasterThreadsForHost(threads);
    // The scenes only append, so values left from the last run would make the lists differ.
    s_readBack.clear();
    c.draw();
    const size_t n = size_t(GX_EFB_WIDTH) * GX_EFB_HEIGHT;
    // Copies the pixels out, since the next run draws into the same embedded buffers.
    return {{GXGetEmbeddedColorForHost(), GXGetEmbeddedColorForHost() + n},
            {GXGetEmbeddedDepthForHost(), GXGetEmbeddedDepthForHost() + n},
            s_readBack};
}

TEST_F(GXTileTest, EightThreadsLeaveEveryPixelAsOneDoes)
{
    for (const TileCase& c : kTileCases) {
        SCOPED_TRACE(c.name);
        const TileBuffers one = DrawnWith(c, 1);
        const TileBuffers eight = DrawnWith(c, 8);
        size_t differ = 0;
        for (size_t i = 0; i < one.color.size(); ++i) {
            if (one.color[i] == eight.color[i] && one.depth[i] == eight.depth[i]) continue;
            // Every differing pixel is counted but only the first three are printed. ADD_FAILURE
            // doesn't stop the test, so the remaining cases still run.
            if (differ++ < 3) {
                ADD_FAILURE() << "pixel " << i % GX_EFB_WIDTH << ", " << i / GX_EFB_WIDTH << ": " << std::hex
                              << one.color[i] << " / " << one.depth[i] << " at one thread, " << eight.color[i]
                              << " / " << eight.depth[i] << " at eight";
            }
        }
        EXPECT_EQ(differ, 0u);
        EXPECT_EQ(one.readBack, eight.readBack);
        // Enough of the buffer drawn for the comparison to mean something.
        size_t drawn = 0;
        for (const uint32_t pixel : one.color) drawn += pixel != 0;
        // For 640 by 528 this asks for more than 16896 non-zero pixels; two equally empty buffers
        // would otherwise pass.
        EXPECT_GT(drawn, one.color.size() / 20);
    }
}

TEST_F(GXTileTest, TheThreadCountIsKeptAndZeroAsksForEveryCore)
{
    GXSetRasterThreadsForHost(3);
    GXResetForHost();
    EXPECT_EQ(GXRasterThreadsForHost(), 3u);
    GXSetRasterThreadsForHost(0);
    // The number of cores depends on the machine, so only the lower bound can be checked.
    EXPECT_GE(GXRasterThreadsForHost(), 1u);
}

}  // namespace
