// The console's device objects over the renderer: the rectangle clear, the
// render-surface command with its surface's copy and conversions, and the
// shader's creation and shadow alpha.
#include "common/base/core/ByteOrder.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERenderSurface.h"
#include "common/engine/ngc/ENgcDL.h"
#include "common/engine/ngc/ENgcRenderStateCache.h"
#include "common/base/tovalloc/FastAllocPool.h"
#include "common/engine/ngc/ENgcRenderSurface.h"
#include "common/engine/ngc/ENgcShader.h"
#include "common/engine/ngc/ENgcTexture.h"
#include "common/engine/wii/ConsoleStaticObjects.h"
#include "tests/common/engine/ngc/RendererWorld.h"

#include <cstring>
#include <vector>

namespace {

class ENgcDeviceObjectsTest : public RendererWorld {
protected:
    void SetUp() override
    {
        BuildConsoleStaticObjects();
        RendererWorld::SetUp();
        // The corner pixels read in the whole-mode clear, up to (639, 527), rely on this screen's
        // 640 x 528.
        StartPalScreen();
    }
};

TEST_F(ENgcDeviceObjectsTest, AClearOfTheWholeModeCoversItAndLeavesTheCacheButItsProjection)
{
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
    cache.SetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    cache.SetViewport(10.0f, 20.0f, 30.0f, 40.0f, 0.0f, 1.0f);
    cache.geometryModes = ENgcRenderer::kGeometryLit | 0x2;
    const ENgcRSZMode zMode = cache.zMode;
    const ENgcRSViewport viewport = cache.viewport;
    EVec4 rect(0.0f, 0.0f, rend->m_renderMode.viWidth, rend->m_renderMode.viHeight);
    EVec4 colour(1.0f, 0.0f, 0.0f, 1.0f);
    // ClearRect scales rect in place, so the full width and height become 1 and the caller cannot
    // use it again as pixels.
    rend->ClearRect(rect, colour);
    EXPECT_EQ(rect.z, 1.0f) << "normalised";
    EXPECT_EQ(rect.w, 1.0f);
    const uint32_t red = 0xFF0000FFu;
    for (const auto& [x, y] : {std::pair{0u, 0u}, {639u, 0u}, {0u, 527u}, {639u, 527u}, {320u, 264u}}) {
        EXPECT_EQ(EfbAt(x, y), red) << x << ", " << y;
    }
    EXPECT_EQ(std::memcmp(&cache.zMode, &zMode, sizeof zMode), 0);
    EXPECT_EQ(std::memcmp(&cache.viewport, &viewport, sizeof viewport), 0);
    EXPECT_EQ(cache.geometryModes, ENgcRenderer::kGeometryLit | 0x2) << "lighting back with the state";
    // The projection is not put back: the clear leaves its own recorded in the cache, so later
    // drawing cannot assume the earlier one.
    EXPECT_EQ(cache.projType, E_NGCRS_PROJNORMAL);
    EXPECT_EQ(cache.currentMtx, GX_PNMTX4);
    // Both stacks are back at 0: each push during the clear had its pop.
    EXPECT_EQ(ENgcRenderStateCache::s_stackPos, 0);
    EXPECT_EQ(ENgcRenderStateCache::s_vpStackPos, 0);
}

// A 4 x 2 surface whose every pixel is (255, 128, 0) with alpha a, written
// into its texture's tiled image.
ERenderSurface* OrangeSurface(uint8_t a)
{
    ERenderSurfaceDef def;
    def.xsize = 4;
    def.ysize = 2;
    ERenderSurface* const surface = _pGfx->CreateRenderSurface(def);
    // Either may be missing on return, so callers check the surface and its texture before use.
    if (!surface || !surface->GetTexture()) return surface;
    ETexture* const texture = surface->GetTexture();
    // With the flag off the update hands out plain rows; it goes on again afterwards because the
    // surface's texture is kept tiled.
    texture->ClearSwizzleFlag();
    texture->UpdateBegin(E_TEXUPDATE_DISCARD);
    int pitchX = 0, pitchY = 0;
    uint8_t* const p = texture->UpdateMipLevel(0, pitchX, pitchY);
    for (int y = 0; p && y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            uint8_t* const px = p + y * pitchX + x * 4;
            px[0] = 255, px[1] = 128, px[2] = 0, px[3] = a;
        }
    }
    texture->UpdateEnd();
    texture->SetSwizzleFlag();
    return surface;
}

ETexture* TextureOf(uint16_t w, uint16_t h, uint8_t format, uint8_t bits, uint32_t flags = 0)
{
    ETextureDef def;
    def.flags = flags;
    def.xsize = w;
    def.ysize = h;
    def.imageFormat = format;
    def.bitsPerImagePixel = bits;
    // Only the paletted format needs these: 256 entries, one for each value of an 8-bit pixel.
    if (format == 132) def.paletteFormat = 1, def.paletteSize = 256, def.bitsPerPaletteEntry = 16;
    return _pGfx->CreateTexture(def);
}

// Level 0 of texture as the program sees it, linear.
std::vector<uint8_t> LinearLevel0(ETexture* texture)
{
    texture->ClearSwizzleFlag();
    texture->UpdateBegin(E_TEXUPDATE_READONLY);
    int pitchX = 0, pitchY = 0;
    const uint8_t* const p = texture->UpdateMipLevel(0, pitchX, pitchY);
    std::vector<uint8_t> bytes;
    // Takes the whole level as it is held, any padding included; a null level gives an empty
    // vector.
    if (p) bytes.assign(p, p + size_t(pitchX) * size_t(pitchY));
    texture->UpdateEnd();
    texture->SetSwizzleFlag();
    return bytes;
}

TEST_F(ENgcDeviceObjectsTest, AThirtyTwoBitSurfaceCopiesTo16BitsWithTheAlphaBitOnlyWhereAlphaIsNotZero)
{
    // (255, 128, 0) at 5 bits a channel is 31, 16, 0, and 31 << 10 | 16 << 5 = 0x7E00. The alpha
    // bit adds 0x8000. Alpha 1 sets it just as 255 does, so the conversion asks for not zero and
    // not for at least a half.
    for (const auto& [alpha, expected] : {std::pair<uint8_t, uint16_t>{0, 0x7E00}, {1, 0xFE00}, {255, 0xFE00}}) {
        ERenderSurface* const surface = OrangeSurface(alpha);
        ASSERT_NE(surface, nullptr);
        ASSERT_NE(surface->GetTexture(), nullptr);
        ETexture* const dst = TextureOf(4, 2, 130, 16);
        ASSERT_NE(dst, nullptr);
        EXPECT_TRUE(surface->CopyToTexture(dst));
        const std::vector<uint8_t> level = LinearLevel0(dst);
        ASSERT_GE(level.size(), 16u);
        for (int i = 0; i < 8; ++i) {
            const int row = i / 4, col = i % 4;
            // A quarter of the level is one row, since a 16-bit tile is four rows high though the
            // image has two: 32 bytes give 8 a row. Texels are big-endian.
            EXPECT_EQ(LoadBE16(level.data() + row * (level.size() / 4) + col * 2), expected)
                << "alpha " << int(alpha) << ", pixel " << i;
        }
        _pGfx->Destroy(dst);
        _pGfx->Destroy(surface);
    }
}

TEST_F(ENgcDeviceObjectsTest, APairOfDepthsOtherThanEqualOr32To16AndASmallerDestinationAreRefusedUntouched)
{
    ERenderSurface* const surface = OrangeSurface(255);
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->GetTexture(), nullptr);
    const std::vector<uint8_t> source = LinearLevel0(surface->GetTexture());
    // Each case has one reason to be refused: 8 x 4 is large enough but has the wrong depth, and 2
    // x 2 has a depth that would convert but is too narrow.
    struct Case {
        const char* what;
        ETexture* dst;
    } cases[] = {
        {"8 bits", TextureOf(8, 4, 132, 8)},
        {"16 bits, narrower than the surface", TextureOf(2, 2, 130, 16)},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.dst, nullptr) << c.what;
        const std::vector<uint8_t> before = LinearLevel0(c.dst);
        EXPECT_FALSE(surface->CopyToTexture(c.dst)) << c.what;
        // The refusal must come before any write, to the destination or to the source.
        EXPECT_EQ(LinearLevel0(c.dst), before) << c.what;
        EXPECT_EQ(LinearLevel0(surface->GetTexture()), source) << c.what;
        _pGfx->Destroy(c.dst);
    }
    // Kept tiled, as the surface's own texture is.
    ETexture* const same = TextureOf(4, 2, 1, 32, ETextureDef::kSwizzled);
    ASSERT_NE(same, nullptr);
    EXPECT_TRUE(surface->CopyToTexture(same)) << "equal depths copy the tiled image as it is";
    EXPECT_EQ(LinearLevel0(same), source);
    _pGfx->Destroy(same);
    _pGfx->Destroy(surface);
}

TEST_F(ENgcDeviceObjectsTest, ASurfaceWithFlag2IsClearedToItsColourWhenSelectedAndRestoresTheStateWhenLeft)
{
    ERenderSurfaceDef def;
    def.xsize = def.ysize = 16;
    def.flags = 0x2;
    def.bgColor = EVec3(0.0f, 1.0f, 0.0f);
    ERenderSurface* const surface = _pGfx->CreateRenderSurface(def);
    ASSERT_NE(surface, nullptr);
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
    // This depth mode is what must be back once the surface is left.
    cache.SetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    HandList entries;
    // The command with a surface selects it; the same command without a pointer, further down,
    // leaves it.
    entries.Add(kDLRenderSurface).SetPtr(surface);
    entries.End();
    rend->Execute(entries.First());
    auto* const ngc = static_cast<ENgcRenderSurface*>(surface);
    EXPECT_TRUE(ngc->m_isSelected);
    EXPECT_EQ(ENgcRenderer::GetSelectedRenderSurface(), ngc);
    EXPECT_EQ(cache.zMode.compare_enable, GX_FALSE) << "depth test off while the surface is drawn";
    EXPECT_EQ(EfbAt(15, 15), 0x00FF00FFu) << "cleared to its colour";
    // (15, 15) above is the last pixel inside the 16 x 16 surface; this one lies outside and is
    // still opaque black.
    EXPECT_EQ(EfbAt(17, 17), 0x000000FFu) << "only the surface's size";
    HandList leave;
    leave.Add(kDLRenderSurface);
    leave.End();
    rend->Execute(leave.First());
    EXPECT_FALSE(ngc->m_isSelected);
    EXPECT_EQ(ENgcRenderer::GetSelectedRenderSurface(), nullptr);
    EXPECT_EQ(cache.zMode.compare_enable, GX_TRUE);
    EXPECT_EQ(cache.zMode.func, GX_LEQUAL);
    std::vector<uint8_t> pixels(16 * 16 * 4);
    // Read after the surface is left. The first and last pixels of the 1024 bytes show that the
    // copy reached both ends of the image.
    surface->GetImageData(pixels.data());
    EXPECT_EQ((std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4)), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ((std::vector<uint8_t>(pixels.end() - 4, pixels.end())), (std::vector<uint8_t>{0, 255, 0, 255}));
    _pGfx->Destroy(surface);
}

TEST_F(ENgcDeviceObjectsTest, ShadowAlphaIs127TimesTheValueTruncatedWithin0To127)
{
    // 0.5 * 127 = 63.5 is cut to 63, while 2 and -1 are kept to the ends of the range.
    for (const auto& [a, expected] : {std::pair{0.5f, 63}, {1.0f, 127}, {2.0f, 127}, {-1.0f, 0}}) {
        ENgcShader::SetShadowAlpha(a);
        EXPECT_EQ(int(rend->m_shadowAlpha), expected) << a;
    }
}

TEST_F(ENgcDeviceObjectsTest, ACreatedShaderDropsThePerDrawGeometryModes)
{
    EShaderDef def;
    def.geometryModes = 0x1FF;
    ENgcShader shader;
    ASSERT_TRUE(shader.Create(def));
    // Bits 5 to 8, 0x1E0, are cleared from 0x1FF; the low five stay.
    EXPECT_EQ(shader.GetShaderDef().geometryModes, 0x01Fu);
}

TEST_F(ENgcDeviceObjectsTest, TheBackgroundColourBecomesTheCopyClearWithTheClearAlpha)
{
    _pGfx->SetBackgroundColor(EVec3(1.0f, 0.5f, 0.0f), 3, false);
    EXPECT_EQ(rend->m_clearColor.r, 255);
    // 0.5 * 255 = 127.5, cut to 127. The equal value of the alpha below does not come from the
    // colour.
    EXPECT_EQ(rend->m_clearColor.g, 127);
    EXPECT_EQ(rend->m_clearColor.b, 0);
    EXPECT_EQ(rend->m_clearColor.a, 127) << "the alpha given is not used";
    EXPECT_FALSE(rend->m_clear);
    // The largest 24-bit depth, so a cleared pixel lies at the far end.
    EXPECT_EQ(rend->m_clearZ, 0x00FFFFFFu);
}

TEST_F(ENgcDeviceObjectsTest, AWideScreenSettingReachesTheCachesOrthographicProjections)
{
    Mtx44& rect = ENgcRenderStateCache::rectOrthoMtx;
    // The graphics manager is shared, so its screen size is kept here and put back at the end.
    const int width = _pGfx->GetScreenXSize(), height = _pGfx->GetScreenYSize();
    _pGfx->SetScreenSize(640, 528);
    _pGfx->SetWiiWideScreen(true);
    SetOrthoProjectionMode(true);
    // 100 / 640 = 0.15625 is added at each side, so the view is 1.3125 wide and the scale 2 /
    // 1.3125 = 1.524.
    const float s = 100.0f / 640.0f;
    // x from -s..1+s onto -1..1.
    EXPECT_FLOAT_EQ(rect[0][0], 2.0f / (1.0f + 2.0f * s));
    _pGfx->SetWiiWideScreen(false);
    SetOrthoProjectionMode(false);
    EXPECT_FLOAT_EQ(rect[0][0], 2.0f / (1.0f + 2.0f * s)) << "standard screen: the cache leaves them alone";
    _pGfx->SetWiiWideScreen(true);
    // The matrices change only while wide screen is on, so it is set again before the mode can be
    // turned off; the scale then returns to 2 over a width of 1.
    SetOrthoProjectionMode(false);
    EXPECT_FLOAT_EQ(rect[0][0], 2.0f);
    _pGfx->SetWiiWideScreen(false);
    _pGfx->SetScreenSize(width, height);
}

TEST_F(ENgcDeviceObjectsTest, TheManagersListsAreConsoleListsFromTheListPoolAndGoBackToIt)
{
    ProtectedAllocPool& pool = EDL::GetPool();
    // A baseline and not 0, since other lists may hold blocks already.
    const uint32_t inUse = pool.GetBlocksInUse();
    EDL* const list = _pGfx->AllocDL(RC_IMMEDIATE);
    ASSERT_NE(dynamic_cast<ENgcDL*>(list), nullptr);
    EXPECT_TRUE(pool.BlockIsInPool(list));
    EXPECT_EQ(pool.GetBlocksInUse(), inUse + 1);
    _pGfx->FreeDL(list, RC_IMMEDIATE);
    EXPECT_EQ(pool.GetBlocksInUse(), inUse);
    // A null list must be accepted.
    _pGfx->FreeDL(nullptr, RC_RETAINED);
}

}  // namespace
