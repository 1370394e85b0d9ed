// Lists recorded through a render context, executed by the renderer on our
// rasteriser and checked at named pixels of the PNG written from the
// embedded buffer: a lit strip, the demo data set's "grass" texture bound
// by a texture command, and a retained list that draws the same twice.
#include "common/base/core/DataHeaderLayout.h"
#include "common/base/core/ByteOrder.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/ERenderSurface.h"
#include "common/engine/ngc/ENgcRC.h"
#include "common/engine/ngc/ENgcShader.h"
#include "common/engine/ngc/ENgcTexture.h"
#include "common/engine/resource/ERTexture.h"
#include "common/engine/wii/ConsoleStaticObjects.h"
#include "tests/common/engine/graphics/EngineContextGraphics.h"
#include "tests/common/engine/ngc/EfbPicture.h"
#include "tests/common/engine/ngc/RendererWorld.h"
#include "tools/DemoDisc.h"

#include <algorithm>

namespace {

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 528;
// The strip covers the middle of the screen: x 160..480, y 132..396.
constexpr uint32_t kLeft = 160, kTop = 132, kRight = 480, kBottom = 396;

class RendererPicturesTest : public RendererWorld {
protected:
    void SetUp() override
    {
        BuildConsoleStaticObjects();
        RendererWorld::SetUp();
        GXSetCopyClear({0, 0, 0, 255}, 0xFFFFFF);
        GXSetDispCopySrc(0, 0, GX_EFB_WIDTH, GX_EFB_HEIGHT);
        GXCopyDisp(nullptr, GX_TRUE);
    }
    void TearDown() override
    {
        rend->SetTexture(nullptr, 0);
        RendererWorld::TearDown();
    }

    // The whole screen, an orthographic view of x and y in -1..1 looking
    // down -z, one white directional light shining along -z on a white
    // material, then a strip facing it, textured by texture when given.
    static EDL* RecordLitStrip(ETexture* texture)
    {
        ERC* const rc = _pGfx->Open(RC_RETAINED);
        if (!rc) return nullptr;
        RecordLitStripOn(rc, texture, kScreenViewport);
        return _pGfx->Close(rc);
    }
    static constexpr EViewport kScreenViewport = {EVec4(320.0f, -264.0f, 1.0f, 1.0f),
                                                  EVec4(320.0f, 264.0f, 0.0f, 0.0f)};
    // An orthographic view of x and y in -half..half over the viewport,
    // looking down -z, with the identity as view and model matrix.
    static void RecordOrthoView(ERC* rc, const EViewport& viewport, float half)
    {
        rc->Viewport(&viewport);
        EMat4 projection;
        projection.Ortho(-half, half, -half, half, 0.5f, 10.0f);
        rc->ProjectionMatrix(&projection);
        EMat4 identity;
        identity.Id();
        rc->ViewMatrix(&identity, 0, 0.0f);
        rc->ModelMatrixId();
    }
    // The same on rc over the given viewport's -1..1 square.
    static void RecordLitStripOn(ERC* rc, ETexture* texture, const EViewport& viewport)
    {
        RecordOrthoView(rc, viewport, 1.0f);
        ELights lights;
        lights.dir[0] = {EVec3(1.0f), EVec3(0.0f, 0.0f, -1.0f)};
        lights.numDir = 1;
        rc->Lights(&lights);
        const EMaterial white;
        rc->Material(&white);
        rc->EnableGeometryModes(ENgcRenderer::kGeometryLit);
        rc->Texture(texture, 0);
        EGEVert verts[4] = {};
        const float corners[4][4] = {{-0.5f, 0.5f, 0, 0}, {-0.5f, -0.5f, 0, 1}, {0.5f, 0.5f, 1, 0}, {0.5f, -0.5f, 1, 1}};
        for (int i = 0; i < 4; ++i) {
            EGEVert& v = verts[i];
            v.vModel = EVec4(corners[i][0], corners[i][1], -1.0f, 1.0f);
            v.normal[2] = 127;
            v.tc = EVec4(corners[i][2], corners[i][3], 0.0f, 0.0f);
            for (uint32_t& c : v.color) c = 255;
        }
        rc->TriStrip(verts, 4);
    }

    // The demo data set's "grass" entry as a console texture: its stored
    // definition and level rows after the entry's data header.
    ENgcTexture* DemoGrass()
    {
        std::vector<ResourceEntry> entries;
        EXPECT_TRUE(BuildDemoDiscEntries(entries).Ok());
        const auto grass = std::find_if(entries.begin(), entries.end(),
                                        [](const ResourceEntry& e) { return e.kind == "textures" && e.name == "grass"; });
        if (grass == entries.end()) return nullptr;
        const std::vector<uint8_t>& bytes = grass->payload;
        const uint32_t nameLength = LoadBE32(bytes.data() + DataHeaderLayout::kNameLengthOffset);
        const size_t payload = DataHeaderLayout::kNameOffset + nameLength + 4;
        const ETextureDef def = ReadTextureDefinition(bytes.data() + payload);
        m_grassTexels.assign(bytes.begin() + ptrdiff_t(payload + 32), bytes.end());
        auto texture = std::make_unique<ENgcTexture>();
        if (!texture->Create(def)) return nullptr;
        int pitchX = 0, pitchY = 0;
        texture->UpdateBegin(E_TEXUPDATE_DISCARD);
        uint8_t* const level = texture->UpdateMipLevel(0, pitchX, pitchY);
        const size_t rowBytes = size_t(def.xsize) * 4;
        if (!level || size_t(pitchX) < rowBytes || m_grassTexels.size() < rowBytes * def.ysize) return nullptr;
        for (uint32_t row = 0; row < def.ysize; ++row) {
            std::copy_n(m_grassTexels.data() + row * rowBytes, rowBytes, level + size_t(row) * size_t(pitchX));
        }
        texture->UpdateEnd();
        m_grass = std::move(texture);
        return m_grass.get();
    }
    // A default one-pass shader: its pass samples the bound texture through
    // texture coordinate 0.
    void BindOnePassShader()
    {
        EXPECT_TRUE(m_shader.Create(m_shaderDef));
        rend->SetShader(&m_shader, 0);
        EXPECT_EQ(rend->m_passCount, 1);
    }
    // The lit strip with the grass texture under a one-pass shader, drawn
    // once; the list, or null when any step fails.
    EDL* DrawGrassStrip()
    {
        ENgcTexture* const grass = DemoGrass();
        if (!grass) return nullptr;
        BindOnePassShader();
        EDL* const list = RecordLitStrip(grass);
        if (list) rend->Execute(list->m_pStart);
        return list;
    }
    Rgb GrassTexel(uint32_t x, uint32_t y) const
    {
        const uint8_t* t = m_grassTexels.data() + (size_t(y) * 16 + x) * 4;
        return {t[0], t[1], t[2]};
    }

    std::vector<uint8_t> m_grassTexels;
    std::unique_ptr<ENgcTexture> m_grass;
    EShaderDef m_shaderDef;
    ENgcShader m_shader;
};

TEST_F(RendererPicturesTest, AStripFacingAWhiteLightWithAWhiteMaterialIsWhite)
{
    EDL* const list = RecordLitStrip(nullptr);
    ASSERT_NE(list, nullptr);
    rend->Execute(list->m_pStart);
    const PngImage png = WriteAndReadEfb("renderer-lit-strip", kWidth, kHeight);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(PixelOf(png, 320, 264), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelOf(png, kLeft + 1, kTop + 1), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelOf(png, kRight - 2, kBottom - 2), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelOf(png, kLeft - 2, 264), (Rgb{0, 0, 0})) << "left of the strip";
    EXPECT_EQ(PixelOf(png, 320, kBottom + 2), (Rgb{0, 0, 0})) << "below the strip";
    _pGfx->Destroy(list);
}

TEST_F(RendererPicturesTest, TheGrassTextureBoundByATextureCommandShowsOnTheStrip)
{
    EDL* const list = DrawGrassStrip();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rend->GetCurrentTexture(0), m_grass.get());
    const PngImage png = WriteAndReadEfb("renderer-grass-strip", kWidth, kHeight);
    ASSERT_TRUE(png.ok);
    // Texel (i, j) covers 20 x 16.5 pixels from the strip's top left. The
    // texture is filtered, so a pixel near a texel's centre takes a few
    // hundredths of its neighbours, which differ from it by 31 or more in
    // some channel.
    constexpr int kFiltered = 8;
    for (const auto& [i, j] : {std::pair{0u, 0u}, {5u, 3u}, {15u, 0u}, {0u, 15u}, {15u, 15u}, {8u, 11u}}) {
        const uint32_t x = kLeft + i * 20 + 10;
        const uint32_t y = kTop + uint32_t(float(j) * 16.5f + 8.0f);
        const Rgb pixel = PixelOf(png, x, y);
        const Rgb texel = GrassTexel(i, j);
        EXPECT_NEAR(pixel.r, texel.r, kFiltered) << "texel " << i << ", " << j;
        EXPECT_NEAR(pixel.g, texel.g, kFiltered) << "texel " << i << ", " << j;
        EXPECT_NEAR(pixel.b, texel.b, kFiltered) << "texel " << i << ", " << j;
    }
    EXPECT_EQ(PixelOf(png, kLeft - 2, 264), (Rgb{0, 0, 0}));
    rend->SetTexture(nullptr, 0);
    _pGfx->Destroy(list);
}

TEST_F(RendererPicturesTest, ARetainedListRunTwiceDrawsTheSamePicture)
{
    EDL* const list = DrawGrassStrip();
    ASSERT_NE(list, nullptr);
    const std::vector<uint32_t> first(GXGetEmbeddedColorForHost(),
                                      GXGetEmbeddedColorForHost() + size_t(GX_EFB_WIDTH) * GX_EFB_HEIGHT);
    const PngImage firstPng = WriteAndReadEfb("renderer-retained-first", kWidth, kHeight);
    GXCopyDisp(nullptr, GX_TRUE);
    ASSERT_NE(GXGetEmbeddedColorForHost()[264 * GX_EFB_WIDTH + 320], first[264 * GX_EFB_WIDTH + 320]) << "cleared";
    rend->Execute(list->m_pStart);
    const PngImage secondPng = WriteAndReadEfb("renderer-retained-second", kWidth, kHeight);
    ASSERT_TRUE(firstPng.ok && secondPng.ok);
    EXPECT_TRUE(firstPng.rgb == secondPng.rgb);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), GXGetEmbeddedColorForHost()));
    rend->SetTexture(nullptr, 0);
    _pGfx->Destroy(list);
}

// Into a 128 x 128 surface cleared to blue, the lit white strip over its
// middle 64 x 64; then on screen the strip textured with the surface.
TEST_F(RendererPicturesTest, ASceneDrawnIntoASurfaceShowsOnAStripTexturedWithIt)
{
    rend->m_renderMode = GXPal528IntDf;
    rend->InitGX(&rend->m_renderMode);
    ERenderSurfaceDef def;
    def.xsize = def.ysize = 128;
    def.flags = 0x2;
    def.bgColor = EVec3(0.0f, 0.0f, 1.0f);
    ERenderSurface* const surface = _pGfx->CreateRenderSurface(def);
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->GetTexture(), nullptr);
    BindOnePassShader();
    EDL* list = nullptr;
    {
        // The console's contexts send viewports and lights to the renderer
        // at once, even while recording; both scenes' state must be in the
        // list, in order, so this list is recorded by the engine's context.
        EngineContextGraphics recording;
        ERC* const rc = _pGfx->Open(RC_RETAINED);
        ASSERT_NE(rc, nullptr);
        rc->RenderSurface(surface, 0);
        static constexpr EViewport kSurfaceViewport = {EVec4(64.0f, -64.0f, 1.0f, 1.0f),
                                                       EVec4(64.0f, 64.0f, 0.0f, 0.0f)};
        RecordLitStripOn(rc, nullptr, kSurfaceViewport);
        rc->RenderSurface(nullptr, 0);
        RecordLitStripOn(rc, surface->GetTexture(), kScreenViewport);
        list = _pGfx->Close(rc);
    }
    ASSERT_NE(list, nullptr);
    rend->Execute(list->m_pStart);
    const PngImage png = WriteAndReadEfb("renderer-surface-strip", kWidth, kHeight);
    ASSERT_TRUE(png.ok);
    // The surface's texel (u, v) lands at (160 + 2.5u, 132 + 2.0625v).
    EXPECT_EQ(PixelOf(png, 320, 264), (Rgb{255, 255, 255})) << "the scene's strip, in the middle";
    EXPECT_EQ(PixelOf(png, kLeft + 20, kTop + 20), (Rgb{0, 0, 255})) << "the surface's background";
    EXPECT_EQ(PixelOf(png, kRight - 20, kBottom - 20), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelOf(png, kLeft - 2, 264), (Rgb{0, 0, 0})) << "left of the strip";
    rend->SetTexture(nullptr, 0);
    _pGfx->Destroy(list);
    _pGfx->Destroy(surface);
}

// A fan of colours over the middle of the screen as a strip of six
// vertices, recorded over float or 16-bit arrays with lists on (a prebuilt
// list draws it) and off (its vertices are sent).
TEST_F(RendererPicturesTest, AStripDrawnFromItsBuiltListGivesThePixelsOfTheSameStripDrawnDirect)
{
    constexpr int kVerts = 6;
    const float corners[kVerts][2] = {{-50, 40}, {-50, -40}, {0, 50}, {0, -50}, {50, 40}, {50, -40}};
    float floats[kVerts * 4] = {};
    short shorts[kVerts * 4] = {};
    uint8_t colors[kVerts * 4] = {};
    for (int i = 0; i < kVerts; ++i) {
        floats[4 * i] = corners[i][0], floats[4 * i + 1] = corners[i][1], floats[4 * i + 2] = -1.0f;
        shorts[4 * i] = short(corners[i][0]), shorts[4 * i + 1] = short(corners[i][1]), shorts[4 * i + 2] = -1;
        const uint8_t c[4] = {uint8_t(40 * i), uint8_t(255 - 40 * i), uint8_t(i % 2 ? 255 : 60), 255};
        std::copy_n(c, 4, colors + 4 * i);
    }
    const uint8_t savedFlag = _ngcUseGXDisplayList;
    for (const bool shortArrays : {false, true}) {
        std::vector<uint8_t> pictures[2];
        for (const uint8_t lists : {1, 0}) {
            SCOPED_TRACE(testing::Message() << (shortArrays ? "16-bit" : "float") << (lists ? ", list" : ", direct"));
            _ngcUseGXDisplayList = lists;
            GXCopyDisp(nullptr, GX_TRUE);
            auto* const rc = static_cast<ENgcRC*>(_pGfx->Open(RC_RETAINED));
            ASSERT_NE(rc, nullptr);
            RecordOrthoView(rc, kScreenViewport, 100.0f);
            rc->Texture(nullptr, 0);
            if (shortArrays) {
                rc->TriStripRefNumWeights(kVerts, shorts, nullptr, colors, nullptr, 0, nullptr, nullptr, false);
            } else {
                rc->TriStrip(kVerts, floats, nullptr, colors, nullptr, nullptr, nullptr, false);
            }
            EDL* const list = _pGfx->Close(rc);
            ASSERT_NE(list, nullptr);
            GXRecordStartForHost();
            rend->Execute(list->m_pStart);
            EXPECT_EQ(CallsOf(GXCall::GXCallDisplayList).size(), lists ? 1u : 0u);
            const std::string name = std::string("renderer-strip-") + (shortArrays ? "short-" : "float-") +
                                     (lists ? "list" : "direct");
            const PngImage png = WriteAndReadEfb(name, kWidth, kHeight);
            ASSERT_TRUE(png.ok);
            EXPECT_NE(PixelOf(png, 320, 264), (Rgb{0, 0, 0})) << "the strip covers the middle";
            EXPECT_EQ(PixelOf(png, 100, 264), (Rgb{0, 0, 0})) << "and not the left";
            pictures[lists] = png.rgb;
            _pGfx->Destroy(list);
        }
        EXPECT_TRUE(pictures[0] == pictures[1]) << (shortArrays ? "16-bit" : "float");
    }
    _ngcUseGXDisplayList = savedFlag;
}

// A 16-bit strip sent through the engine's own interface, as a model that
// knows no console draws: it reaches the console's 16-bit op with its count
// and covers the middle of the screen, copied or over the caller's arrays,
// recorded or immediate.
TEST_F(RendererPicturesTest, A16BitStripSentThroughTheEngineInterfaceDraws)
{
    constexpr int kVerts = 4;
    const short positions[kVerts * 4] = {-50, 50, -1, 0, -50, -50, -1, 0, 50, 50, -1, 0, 50, -50, -1, 0};
    uint8_t colors[kVerts * 4];
    std::fill_n(colors, kVerts * 4, uint8_t(255));
    const struct {
        const char* name;
        RCMode mode;
        bool ref;
    } cases[] = {{"retained copy", RC_RETAINED, false}, {"retained ref", RC_RETAINED, true},
                 {"immediate copy", RC_IMMEDIATE, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GXCopyDisp(nullptr, GX_TRUE);
        ASSERT_EQ(EfbAt(320, 264) & 0xFFFFFF00u, 0u);
        ERC* const rc = _pGfx->Open(c.mode);
        ASSERT_NE(rc, nullptr);
        RecordOrthoView(rc, kScreenViewport, 100.0f);
        rc->Texture(nullptr, 0);
        if (c.ref) {
            rc->TriStripRef(kVerts, positions, nullptr, colors, nullptr, nullptr, nullptr, false);
        } else {
            rc->TriStrip(kVerts, positions, nullptr, colors, nullptr, nullptr, nullptr, false);
        }
        EDL* const list = _pGfx->Close(rc);
        if (c.mode == RC_RETAINED) {
            ASSERT_NE(list, nullptr);
            const EDLEntry* e = list->m_pStart;
            while (e->GetCommand() != kDLEnd && e->GetCommand() != kDLTriStripPackedInt) {
                e += EDLCommandEntries(e->GetCommand());
            }
            ASSERT_EQ(e->GetCommand(), kDLTriStripPackedInt);
            EXPECT_EQ(e->GetDn(), kVerts) << "the count where the console's op reads it";
            rend->Execute(list->m_pStart);
            _pGfx->Destroy(list);
        }
        EXPECT_NE(EfbAt(320, 264) & 0xFFFFFF00u, 0u) << "the strip covers the middle";
        EXPECT_EQ(EfbAt(100, 264) & 0xFFFFFF00u, 0u) << "and not the left";
    }
}

// The console context runs a batch at once; one of more rectangles than a
// command counts runs as several, so the last rectangle draws too. The
// first and the last are white squares, the rest empty.
TEST_F(RendererPicturesTest, ARectangleBatchLargerThanOneCommandCountsDrawsItsLastRectangle)
{
    constexpr int kCount = kDLMaxRectsPerCommand + 2;
    std::vector<float> rects(size_t(kCount) * 8, 0.0f);
    const float first[8] = {0.125f, 0.25f, 0.25f, 0.5f, 0, 0, 1, 1};
    const float last[8] = {0.5f, 0.25f, 0.625f, 0.5f, 0, 0, 1, 1};
    std::copy(first, first + 8, rects.begin());
    std::copy(last, last + 8, rects.end() - 8);
    rend->m_renderMode = GXPal528IntDf;
    ENgcRenderer::InitProjectionStatics(rend->m_renderMode);
    ERC* const rc = _pGfx->Open(RC_IMMEDIATE);
    ASSERT_NE(rc, nullptr);
    rc->Texture(nullptr, 0);
    GXRecordStopForHost();
    rc->RectList(kCount, rects.data(), EVec4(1.0f), 0.5f);
    _pGfx->Close(rc);
    EXPECT_EQ(EfbAt(120, 200), 0xFFFFFFFFu) << "the first rectangle";
    EXPECT_EQ(EfbAt(360, 200), 0xFFFFFFFFu) << "the last rectangle";
    EXPECT_EQ(EfbAt(240, 200), 0x000000FFu) << "between them";
}

}  // namespace
