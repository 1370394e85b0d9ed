// Pictures of the screen effects, checked at named pixels of the PNG written
// from the embedded buffer: textured rectangles and which way up they show
// their texture, rotated rectangles, movie frames turned from planes into
// colour, censor boxes scrambled at the frame's end and the shadow pass's
// clear and scissor.
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/ngc/ENgcGraphics.h"
#include "common/engine/ngc/ENgcMovie.h"
#include "common/engine/ngc/ENgcShader.h"
#include "common/engine/ngc/ENgcTexture.h"
#include "common/engine/wii/ConsoleStaticObjects.h"
#include "tests/common/engine/ngc/EfbPicture.h"
#include "tests/common/engine/ngc/RendererWorld.h"

#include <cstdlib>

namespace {

constexpr uint32_t kScreenW = 640;
constexpr uint32_t kScreenH = 528;
constexpr uint32_t kOpaqueBlack = 0x000000FF;

class ScreenEffectsPicturesTest : public RendererWorld {
protected:
    void SetUp() override
    {
        BuildConsoleStaticObjects();
        RendererWorld::SetUp();
        StartPalScreen();
    }
    void TearDown() override
    {
        rend->SetTexture(nullptr, 0);
        RendererWorld::TearDown();
    }

    // An 8 x 8 texture whose texel (i, j) is Texel(i, j), bound to pass 0
    // under a one-pass shader.
    void BindPatternTexture()
    {
        ASSERT_TRUE(m_texture.Create(SmallTextureDef()));
        int pitchX = 0, pitchY = 0;
        m_texture.UpdateBegin(E_TEXUPDATE_DISCARD);
        uint8_t* const level = m_texture.UpdateMipLevel(0, pitchX, pitchY);
        ASSERT_NE(level, nullptr);
        for (int j = 0; j < 8; ++j) {
            for (int i = 0; i < 8; ++i) {
                const Rgb c = Texel(i, j);
                uint8_t* const t = level + size_t(j) * size_t(pitchX) + size_t(i) * 4;
                t[0] = uint8_t(c.r), t[1] = uint8_t(c.g), t[2] = uint8_t(c.b), t[3] = 255;
            }
        }
        m_texture.UpdateEnd();
        ASSERT_TRUE(m_shader.Create(m_shaderDef));
        rend->SetShader(&m_shader, 0);
        rend->SetTexture(&m_texture, 0);
    }
    static Rgb Texel(int i, int j) { return {32 * i + 16, 32 * j + 16, 128}; }

    // The 8 x 8 pixels from (x, y) against the texture, texel (i, j) seen at
    // pixel (x + i, y + j) through pick.
    template <class Pick>
    static void ExpectTexture(const PngImage& png, uint32_t x, uint32_t y, Pick pick)
    {
        for (int j = 0; j < 8; ++j) {
            for (int i = 0; i < 8; ++i) {
                const Rgb seen = PixelOf(png, x + uint32_t(i), y + uint32_t(j));
                const Rgb want = pick(i, j);
                EXPECT_LE(std::abs(seen.r - want.r) + std::abs(seen.g - want.g) + std::abs(seen.b - want.b), 3)
                    << "pixel " << i << ", " << j << ": (" << seen.r << ", " << seen.g << ", " << seen.b << ")";
            }
        }
    }

    static void ExecuteRectBatch(uint8_t op, const float* rects, int count)
    {
        HandList list;
        EDLEntry& e = list.Block(op, 4);
        e.SetDn(uint16_t(count));
        e.SetPtr(rects);
        WriteDLPayload(&e, EDLRectListData{EVec4(1.0f), 0.5f});
        list.End();
        _pNgcRend->Execute(list.First());
    }

    ENgcTexture m_texture;
    EShaderDef m_shaderDef;
    ENgcShader m_shader;
};

// Rect at (96, 132) with coordinates (0, 0) to (1, 1): the texture's top row
// along the top edge. DirectRect at (200, 132) stands it the other way up,
// and with scale (-1, 1) at (300, 132) mirrors it left to right as well,
// each at one texel per pixel.
TEST_F(ScreenEffectsPicturesTest, RectShowsTheTopRowAtTheTopAndDirectRectAtTheBottom)
{
    BindPatternTexture();
    ERC* const rc = _pGfx->Open(RC_IMMEDIATE);
    ASSERT_NE(rc, nullptr);
    const EVec4 white(1.0f);
    rc->Rect(EVec2(96.0f / kScreenW, 132.0f / kScreenH), EVec2(104.0f / kScreenW, 140.0f / kScreenH),
             EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), white, 0.5f);
    rc->DirectRect(EVec2(200.0f / kScreenW, 132.0f / kScreenH), EVec2(1.0f, 1.0f), white, 0.0f);
    rc->DirectRect(EVec2(300.0f / kScreenW, 132.0f / kScreenH), EVec2(-1.0f, 1.0f), white, 0.0f);
    _pGfx->Close(rc);
    const PngImage png = WriteAndReadEfb("screen-rects-texture-rows", kScreenW, kScreenH);
    ASSERT_TRUE(png.ok);
    ExpectTexture(png, 96, 132, [](int i, int j) { return Texel(i, j); });
    ExpectTexture(png, 200, 132, [](int i, int j) { return Texel(i, 7 - j); });
    ExpectTexture(png, 300, 132, [](int i, int j) { return Texel(7 - i, 7 - j); });
    EXPECT_EQ(PixelOf(png, 208, 136), (Rgb{0, 0, 0})) << "one texel per pixel: nothing past 8";
    EXPECT_EQ(PixelOf(png, 200, 140), (Rgb{0, 0, 0}));
}

// A rectangle of 0.2 x 0.1 about (0.5, 0.45): with the identity matrix it
// draws as the plain batch does; turned a quarter about its centre and
// moved 0.1 right, it stands 0.1 x 0.2 over x 0.55..0.65.
TEST_F(ScreenEffectsPicturesTest, ARotatedRectangleTurnsAboutItsCentre)
{
    const float plain[8] = {0.4f, 0.4f, 0.6f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f};
    float rotated[16] = {0.4f, 0.4f, 0.6f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    ExecuteRectBatch(kDLRectList, plain, 1);
    const std::vector<uint32_t> asList = EfbCopy();
    EXPECT_EQ(EfbAt(320, 237), 0xFFFFFFFFu);
    ClearScreen({0, 0, 0, 255});
    ExecuteRectBatch(kDLRectListRot, rotated, 1);
    EXPECT_TRUE(EfbCopy() == asList) << "the identity draws as the plain batch";
    ClearScreen({0, 0, 0, 255});
    const float turn[8] = {0.0f, 1.0f, 0.1f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f};  // m00 m01 tx - m10 m11 ty -
    std::copy(turn, turn + 8, rotated + 8);
    ExecuteRectBatch(kDLRectListRot, rotated, 1);
    const PngImage png = WriteAndReadEfb("screen-rect-rotated", kScreenW, kScreenH);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(PixelOf(png, 384, 280), (Rgb{255, 255, 255})) << "below the plain rectangle, inside the turned one";
    EXPECT_EQ(PixelOf(png, 384, 190), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelOf(png, 270, 237), (Rgb{0, 0, 0})) << "inside the plain rectangle only";
    EXPECT_EQ(PixelOf(png, 420, 237), (Rgb{0, 0, 0})) << "right of the turned one";
}

// Planes of one value each over the whole screen; the conversion gives
// red Y + 2(179V/255 - 90), green Y + 135 - 88U/255 - 182V/255 and blue
// Y + 2(226U/255 - 114).
TEST_F(ScreenEffectsPicturesTest, MoviePlanesBecomeColourAsTheConversionSays)
{
    struct Case {
        uint8_t y, u, v;
        Rgb colour;
        const char* picture;
    };
    const Case cases[] = {{128, 128, 128, {128, 128, 128}, "screen-movie-grey"},
                          {81, 90, 240, {238, 14, 12}, "screen-movie-red"}};
    ENgcMovie movie;
    ASSERT_TRUE(movie.SetFrameSize(kScreenW, kScreenH));
    movie.Start(0, 0);
    for (const Case& c : cases) {
        movie.FillPlane(ENgcMovie::kLuminance, c.y);
        movie.FillPlane(ENgcMovie::kChromaBlue, c.u);
        movie.FillPlane(ENgcMovie::kChromaRed, c.v);
        HandList list;
        list.Add(kDLMovieFrame).SetPtr(static_cast<EMovie*>(&movie));
        list.End();
        rend->Execute(list.First());
        const PngImage png = WriteAndReadEfb(c.picture, kScreenW, kScreenH);
        ASSERT_TRUE(png.ok);
        for (const auto& [x, y] : {std::pair{320u, 264u}, {1u, 1u}, {638u, 526u}}) {
            const Rgb seen = PixelOf(png, x, y);
            EXPECT_NEAR(seen.r, c.colour.r, 2) << c.picture << " at " << x << ", " << y;
            EXPECT_NEAR(seen.g, c.colour.g, 2) << c.picture << " at " << x << ", " << y;
            EXPECT_NEAR(seen.b, c.colour.b, 2) << c.picture << " at " << x << ", " << y;
        }
    }
}

// Three boxes of more than 0.08 of the screen over a picture where no two
// neighbouring pixels match: each box, grown by a 16-pixel block, becomes
// blocks of one colour; the pixels around it are left, and no box stays
// queued.
TEST_F(ScreenEffectsPicturesTest, ThreeCensorBoxesComeOutScrambled)
{
    GXRecordStopForHost();
    for (uint32_t y = 0; y < GX_EFB_HEIGHT; ++y) {
        for (uint32_t x = 0; x < GX_EFB_WIDTH; ++x) {
            GXPokeARGB(uint16_t(x), uint16_t(y), 0xFF000000u | (x * 5 & 255) << 16 | (y * 7 & 255) << 8 | 64);
        }
    }
    const std::vector<uint32_t> before = EfbCopy();
    struct Box {
        uint32_t x0, y0, x1, y1;  // pixels, each side a multiple of the 16-pixel block
    };
    const Box boxes[] = {{80, 64, 208, 128}, {320, 256, 448, 400}, {496, 32, 576, 160}};
    // Shares that land mid-pixel, so that truncation finds the pixel named.
    const auto share = [](uint32_t px, uint32_t size) { return (float(px) + 0.5f) / float(size); };
    for (const Box& b : boxes) {
        _pGfx->SetCensorRect(EVec3(share(b.x0, kScreenW), share(b.y0, kScreenH), 0.0f),
                             EVec3(share(b.x1, kScreenW), share(b.y1, kScreenH), -0.5f), false);
    }
    ASSERT_EQ(_pGfx->GetCensorCount(), 3);
    ERC* const rc = _pGfx->Open(RC_IMMEDIATE);
    ASSERT_NE(rc, nullptr);
    _pGfx->DrawCensorRects(rc);
    _pGfx->Close(rc);
    EXPECT_EQ(_pGfx->GetCensorCount(), 0);
    const PngImage png = WriteAndReadEfb("screen-censor-boxes", kScreenW, kScreenH);
    ASSERT_TRUE(png.ok);
    for (const Box& b : boxes) {
        for (uint32_t by = b.y0 - 16; by < b.y1 + 16; by += 16) {
            for (uint32_t bx = b.x0 - 16; bx < b.x1 + 16; bx += 16) {
                const Rgb block = PixelOf(png, bx, by);
                for (uint32_t k = 1; k < 16; k += 7) {
                    EXPECT_EQ(PixelOf(png, bx + k, by + 15 - k), block) << "block at " << bx << ", " << by;
                }
            }
        }
        for (const auto& [x, y] : {std::pair{b.x0 - 17, b.y0}, {b.x1 + 16, b.y0}, {b.x0, b.y0 - 17}, {b.x0, b.y1 + 16}}) {
            EXPECT_EQ(EfbAt(x, y), before[size_t(y) * GX_EFB_WIDTH + x]) << "outside at " << x << ", " << y;
        }
    }
}

// The shadow pass clears the whole 640 x 528 to opaque black, then draws
// only inside (1, 1, 638, 526): a white rectangle over everything leaves the
// outermost rows and columns black.
TEST_F(ScreenEffectsPicturesTest, TheShadowPassClearsToOpaqueBlackAndKeepsItsBorder)
{
    ClearScreen({255, 255, 255, 0});
    auto* const gfx = static_cast<ENgcGraphics*>(_pGfx);
    ERC* const rc = _pGfx->Open(RC_IMMEDIATE);
    ASSERT_NE(rc, nullptr);
    gfx->PrepareFrameBufferToRenderShadow(rc);
    const uint32_t* const efb = GXGetEmbeddedColorForHost();
    EXPECT_EQ(std::count(efb, efb + size_t(GX_EFB_WIDTH) * GX_EFB_HEIGHT, kOpaqueBlack),
              ptrdiff_t(GX_EFB_WIDTH) * GX_EFB_HEIGHT);
    rc->Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec4(1.0f), 0.0f);
    _pGfx->Close(rc);
    const PngImage png = WriteAndReadEfb("screen-shadow-pass", kScreenW, kScreenH);
    ASSERT_TRUE(png.ok);
    for (const auto& [x, y] : {std::pair{1u, 1u}, {638u, 526u}, {320u, 264u}}) {
        EXPECT_EQ(PixelOf(png, x, y), (Rgb{255, 255, 255})) << x << ", " << y;
    }
    for (const auto& [x, y] : {std::pair{0u, 0u}, {639u, 527u}, {0u, 264u}, {639u, 264u}, {320u, 0u}, {320u, 527u}}) {
        EXPECT_EQ(PixelOf(png, x, y), (Rgb{0, 0, 0})) << x << ", " << y;
    }
}

}  // namespace
