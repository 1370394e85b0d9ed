// The renderer's screen rectangles, the scramble and the movie command, as
// the processor sees them: the blocks each command consumes and the state it
// leaves, how a large rectangle batch is split, the scramble's block sizes,
// depth test and pattern, and the movie's pause while the drive reports an
// error.
#include "common/engine/core/EClock.h"
#include "common/engine/ngc/ENgcMovie.h"
#include "common/engine/ngc/ENgcRC.h"
#include "platform/dvd/DVDHost.h"
#include "tests/common/engine/ngc/RendererWorld.h"

#include <cmath>
#include <vector>

namespace {

constexpr float kScreenFarDepth = 16777215.0f;

// A clock manager whose system clock reads a set number of seconds.
class SetSecondsClockMan : public EClockMan {
public:
    bool Init() override { return true; }
    void Update() override {}
    void Start(EClock*) override {}
    float GetSec(EClock*) override { return seconds; }
    double GetSecDouble(EClock*) override { return seconds; }
    float seconds = 0.0f;
};

class ScreenEffectsTest : public RendererWorld {
protected:
    void SetUp() override
    {
        RendererWorld::SetUp();
        rend->m_renderMode = GXPal528IntDf;
        ENgcRenderer::InitProjectionStatics(rend->m_renderMode);
        m_savedClockMan = _pClockMan;
        _pClockMan = &m_clock;
    }
    void TearDown() override
    {
        _pClockMan = m_savedClockMan;
        DVDClearDriveStatusForTest();
        bPausedDueToDiskError = false;
        _ngcScrambleRectPixels = 16;
        RendererWorld::TearDown();
    }

    // Square (x, y)..(x + size, y + size) of the embedded buffer: each
    // pixel a colour of its own, the stored depth given as a share of the
    // far depth. Unrecorded: the pokes would swamp the record.
    static void PaintSquare(uint32_t x, uint32_t y, uint32_t size, float depth)
    {
        GXRecordStopForHost();
        for (uint32_t j = y; j < y + size; ++j) {
            for (uint32_t i = x; i < x + size; ++i) {
                GXPokeARGB(uint16_t(i), uint16_t(j), 0x80000000u | (i & 255) << 16 | (j & 255) << 8 | ((i + j) & 255));
                GXPokeZ(uint16_t(i), uint16_t(j), uint32_t(depth * kScreenFarDepth));
            }
        }
        GXRecordStartForHost();
    }
    void Scramble(float ulx, float uly, float lrx, float lry, float z)
    {
        HandList list;
        EDLEntry& e = list.Block(kDLScrambleRect, 3);
        e.SetDf(z);
        WriteDLPayload(&e, ENgcScrambleRectData{ulx, uly, lrx, lry});
        list.End();
        rend->Execute(list.First());
    }

    SetSecondsClockMan m_clock;

private:
    EClockMan* m_savedClockMan = nullptr;
};

// Every command's block is stepped over whole, so the marker after it runs,
// and the cache comes back as it was but for projection and matrix.
TEST_F(ScreenEffectsTest, EachScreenCommandConsumesItsBlockAndRestoresTheCache)
{
    static const float kRects[16] = {0.1f, 0.1f, 0.2f, 0.2f, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0, 0};
    ENgcTexture texture;
    ASSERT_TRUE(texture.Create(SmallTextureDef()));
    struct Case {
        uint8_t op;
        int entries;
    };
    const Case cases[] = {{kDLRect, 8}, {kDLDirectRect, 6}, {kDLRectList, 4}, {kDLRectListRot, 4},
                          {kDLScrambleRect, 3}};
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.op));
        rend->SetTexture(&texture, 0);
        cache.geometryModes = ENgcRenderer::kGeometryLit;
        cache.SetZMode(GX_TRUE, GX_GEQUAL, GX_FALSE);
        cache.SetViewport(10.0f, 20.0f, 300.0f, 200.0f, 0.0f, 1.0f);
        cache.SetScissor(10, 20, 300, 200);
        HandList list;
        EDLEntry& e = list.Block(c.op, c.entries);
        e.SetDn(1);
        e.SetPtr(kRects);
        list.Marker(7);
        list.End();
        GXRecordStartForHost();
        rend->Execute(list.First());
        const std::vector<uint32_t> counts = BegunCounts();
        ASSERT_FALSE(counts.empty());
        EXPECT_EQ(counts.back(), 7u) << "the marker after the block ran";
        EXPECT_EQ(cache.geometryModes, ENgcRenderer::kGeometryLit);
        EXPECT_EQ(cache.zMode.func, GX_GEQUAL);
        EXPECT_EQ(cache.viewport.left, 10.0f);
        EXPECT_EQ(cache.scissor.width, 300u);
        EXPECT_EQ(cache.projType, E_NGCRS_PROJNORMAL);
        EXPECT_EQ(cache.currentMtx, GX_PNMTX4);
        EXPECT_EQ(ENgcRenderStateCache::s_stackPos, 0);
        EXPECT_EQ(ENgcRenderStateCache::s_vpStackPos, 0);
    }
    rend->SetTexture(nullptr, 0);
}

TEST_F(ScreenEffectsTest, AnEmptyRectListSendsAnEmptyDraw)
{
    HandList list;
    list.Block(kDLRectList, 4).SetPtr(static_cast<const float*>(nullptr));
    list.End();
    rend->Execute(list.First());
    EXPECT_EQ(BegunCounts(), (std::vector<uint32_t>{0}));
}

// The draw command's count is 16 bits: one draw of 16,384 rectangles would
// promise 65,536 vertices and wrap to none. The first and the last of them
// are white squares, the rest empty.
TEST_F(ScreenEffectsTest, ARectListOf16384DrawsEveryRectangle)
{
    constexpr int kCount = 16384;
    std::vector<float> rects(size_t(kCount) * 8, 0.0f);
    const float first[8] = {0.125f, 0.25f, 0.25f, 0.5f, 0, 0, 1, 1};
    const float last[8] = {0.5f, 0.25f, 0.625f, 0.5f, 0, 0, 1, 1};
    std::copy(first, first + 8, rects.begin());
    std::copy(last, last + 8, rects.end() - 8);
    HandList list;
    EDLEntry& e = list.Block(kDLRectList, 4);
    e.SetDn(uint16_t(kCount));
    e.SetPtr(static_cast<const float*>(rects.data()));
    WriteDLPayload(&e, EDLRectListData{EVec4(1.0f), 0.5f});
    list.End();
    GXRecordStopForHost();
    rend->Execute(list.First());
    EXPECT_EQ(EfbAt(120, 200), 0xFFFFFFFFu) << "the first rectangle";
    EXPECT_EQ(EfbAt(360, 200), 0xFFFFFFFFu) << "the last rectangle";
    EXPECT_EQ(EfbAt(240, 200), 0x00000000u) << "between them";
}

TEST_F(ScreenEffectsTest, DirectRectWithoutATextureDrawsNothingAndTheNextCommandRuns)
{
    HandList list;
    list.Block(kDLDirectRect, 6);
    list.Marker(5);
    list.End();
    rend->Execute(list.First());
    EXPECT_EQ(BegunCounts(), (std::vector<uint32_t>{5}));
}

// The block grows with the rectangle's larger side: more than 0.08 of the
// screen 16 pixels, more than 0.026666665 9, else 4.
TEST_F(ScreenEffectsTest, ScrambleBlockSizeFollowsTheRectanglesLargerSide)
{
    const float above9 = std::nextafter(0.026666665f, 1.0f);
    const float above16 = std::nextafter(0.08f, 1.0f);
    struct Case {
        float w, h;
        int pixels;
    };
    const Case cases[] = {{above16, 0.01f, 16}, {0.01f, 0.5f, 16}, {0.08f, 0.08f, 9}, {0.0f, above9, 9},
                          {0.026666665f, 0.02f, 4}, {0.0f, 0.0f, 4}, {-0.5f, -0.5f, 4}};
    for (const Case& c : cases) {
        _ngcScrambleRectPixels = 0;
        Scramble(0.0f, 0.0f, c.w, c.h, -0.5f);
        EXPECT_EQ(_ngcScrambleRectPixels, c.pixels) << c.w << " x " << c.h;
    }
}

// A 4-pixel scramble of (100, 132)..(110, 140) grown by a block covers
// columns 96..115 and rows 128..143: blocks whose first pixel stores a depth
// beyond z + 1 become one opaque colour from their own diagonal, with depth
// z + 1; nearer ones keep their pixels.
TEST_F(ScreenEffectsTest, ScrambleReplacesFartherBlocksWithOneColourAndLeavesNearerOnes)
{
    PaintSquare(90, 120, 40, 1.0f);
    PaintSquare(104, 120, 16, 0.25f);  // columns 104..119, rows 120..135
    const std::vector<uint32_t> before = EfbCopy();
    const auto old = [&](uint32_t x, uint32_t y) { return before[size_t(y) * GX_EFB_WIDTH + x]; };
    m_clock.seconds = 3.0f;
    Scramble(100.0f / 640, 132.0f / 528, 110.0f / 640, 140.0f / 528, -0.5f);
    ASSERT_EQ(_ngcScrambleRectPixels, 4);
    const uint32_t* const depth = GXGetEmbeddedDepthForHost();
    for (uint32_t bx = 96; bx < 116; bx += 4) {
        for (uint32_t by = 128; by < 144; by += 4) {
            const bool nearer = bx >= 104 && bx < 120 && by < 136;
            if (!nearer) {
                bool onDiagonal = false;
                for (uint32_t k = 0; k < 4; ++k) onDiagonal = onDiagonal || EfbAt(bx, by) >> 8 == old(bx + k, by + k) >> 8;
                EXPECT_TRUE(onDiagonal) << "block " << bx << ", " << by;
                EXPECT_EQ(EfbAt(bx, by) & 0xFF, 0xFFu) << "opaque";
            }
            for (uint32_t i = 0; i < 4; ++i) {
                for (uint32_t j = 0; j < 4; ++j) {
                    const uint32_t x = bx + i, y = by + j;
                    const uint32_t expected = nearer ? old(x, y) : EfbAt(bx, by);
                    EXPECT_EQ(EfbAt(x, y), expected) << x << ", " << y;
                    if (nearer) continue;
                    EXPECT_EQ(depth[size_t(y) * GX_EFB_WIDTH + x], uint32_t(0.5f * kScreenFarDepth));
                }
            }
        }
    }
    for (const auto& [x, y] : {std::pair{95u, 130u}, {116u, 130u}, {100u, 127u}, {100u, 144u}}) {
        EXPECT_EQ(EfbAt(x, y), old(x, y)) << "outside the grown box at " << x << ", " << y;
    }
}

// Blocks are not cut at the box's edge: at the bottom of the screen the last
// row of blocks reaches past the buffer, whose pixels up to its edge take
// the block's colour.
TEST_F(ScreenEffectsTest, ScrambleAtTheScreensEdgeFillsTheBufferUpToIt)
{
    PaintSquare(540, 440, 100, 1.0f);
    Scramble(0.9f, 0.9f, 1.0f, 1.0f, -0.5f);
    ASSERT_EQ(_ngcScrambleRectPixels, 16);
    // Rows from 475 - 16 in blocks of 16: the last starts at 523 and would end at 538.
    EXPECT_EQ(EfbAt(639, 527), EfbAt(624, 523));
    EXPECT_EQ(EfbAt(624, 527), EfbAt(624, 523));
    EXPECT_NE(EfbAt(624, 522), EfbAt(624, 523)) << "the row of blocks above";
}

// The pattern's seed is six times the system clock's seconds: within one
// sixth of a second the offsets repeat.
TEST_F(ScreenEffectsTest, ScrambleRepeatsItsPatternWithinASixthOfASecond)
{
    const auto scrambled = [&](float seconds) {
        PaintSquare(0, 0, 160, 1.0f);
        m_clock.seconds = seconds;
        Scramble(0.0f, 0.0f, 0.2f, 0.2f, -0.5f);
        return EfbCopy();
    };
    const std::vector<uint32_t> first = scrambled(10.0f);
    EXPECT_EQ(scrambled(10.16f), first);
    EXPECT_NE(scrambled(10.17f), first);
}

// Status 5 pauses; 0 and 8 keep the pause; every other status, those outside
// the drive's list included, ends it and the frame draws again.
TEST_F(ScreenEffectsTest, AMovieFramePausedByTheDriveDrawsAgainOnlyAfterAClearingStatus)
{
    ENgcMovie movie;
    ASSERT_TRUE(movie.SetFrameSize(32, 16));
    HandList list;
    list.Add(kDLMovieFrame).SetPtr(static_cast<EMovie*>(&movie));
    list.End();
    const auto drawsAt = [&](int32_t status) {
        DVDSetDriveStatusForTest(status);
        GXRecordStartForHost();
        rend->Execute(list.First());
        return !BegunCounts().empty();
    };
    EXPECT_TRUE(drawsAt(0));
    for (const int32_t clearing : {1, 2, 3, 7, 9, 10, -1, 12}) {
        SCOPED_TRACE(clearing);
        EXPECT_FALSE(drawsAt(5));
        EXPECT_FALSE(drawsAt(0));
        EXPECT_FALSE(drawsAt(8));
        EXPECT_TRUE(drawsAt(clearing));
    }
    for (const int32_t pausing : {4, 5, 6, 11}) {
        EXPECT_TRUE(drawsAt(1));
        EXPECT_FALSE(drawsAt(pausing)) << pausing;
    }
}

// The quad: four vertices of 16-bit positions and coordinates, with the
// three planes loaded on maps 0 to 2 first.
TEST_F(ScreenEffectsTest, AMovieFrameLoadsThreePlanesAndDrawsOneQuadInFormatZero)
{
    ENgcMovie movie;
    ASSERT_TRUE(movie.SetFrameSize(64, 32));
    movie.Start(8, 4);
    HandList list;
    list.Add(kDLMovieFrame).SetPtr(static_cast<EMovie*>(&movie));
    list.End();
    rend->m_tevStagesSetupNeeded = false;
    rend->m_isLightSetupNeeded = false;
    rend->Execute(list.First());
    std::vector<uint32_t> maps;
    for (const GXRecordEntry* e : CallsOf(GXCall::GXLoadTexObj)) {
        EXPECT_EQ(e->args[0].bits, uint32_t(GX_TF_I8));
        maps.push_back(e->args[2].bits);
    }
    EXPECT_EQ(maps, (std::vector<uint32_t>{GX_TEXMAP0, GX_TEXMAP1, GX_TEXMAP2}));
    const std::vector<const GXRecordEntry*> begun = CallsOf(GXCall::GXBegin);
    ASSERT_EQ(begun.size(), 1u);
    EXPECT_EQ(begun[0]->args[1].bits, uint32_t(GX_VTXFMT0));
    EXPECT_EQ(begun[0]->args[2].bits, 4u);
    std::vector<uint32_t> words;
    for (const GXRecordEntry* e : CallsOf(GXCall::GXWGFifoU16)) words.push_back(e->args[0].bits);
    EXPECT_EQ(words, (std::vector<uint32_t>{8, 4, 1, 0, 0, 72, 4, 1, 1, 0, 72, 36, 1, 1, 1, 8, 36, 1, 0, 1}));
    EXPECT_FALSE(rend->m_tevStagesSetupNeeded) << "the movie's stages stay until a state command";
    EXPECT_FALSE(rend->m_isLightSetupNeeded);
    EXPECT_EQ(gNGCRenderStateCache.modified, ENgcRenderStateCache::kAll) << "everything is sent again next time";
    EXPECT_EQ(gNGCRenderStateCache.texGens, 1);
}

TEST_F(ScreenEffectsTest, AMovieWithoutAFrameOrOfAnOddSizeHasNothingToDraw)
{
    ENgcMovie movie;
    EXPECT_FALSE(movie.GetNextFrame());
    EXPECT_FALSE(movie.SetFrameSize(33, 16));
    EXPECT_FALSE(movie.GetNextFrame());
    EXPECT_TRUE(BegunCounts().empty());
}

}  // namespace
