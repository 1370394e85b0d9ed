// The render-state cache: what Apply sends (read from the graphics call
// record), the full re-sends, the projection choice, the stage and light
// bits, the save stacks, and the mended scissor limit and skinning switch.
#include "common/engine/ngc/ENgcRenderStateCache.h"
#include "platform/gx/GXRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Runs one step with call recording on and returns each graphics call as a line of text. The
// record is restarted first, so calls from earlier steps do not appear.
std::vector<std::string> Sent(const std::function<void()>& step)
{
    GXRecordStartForHost();
    step();
    GXRecordStopForHost();
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < GXRecordCountForHost(); ++i) lines.push_back(GXFormatRecord(*GXRecordEntryForHost(i)));
    return lines;
}

// Keeps what stands before the first bracket, so "GXSetCurrentMtx(12)" becomes "GXSetCurrentMtx".
// Used where the kind and order of calls matter but not their arguments.
std::vector<std::string> Names(const std::vector<std::string>& lines)
{
    std::vector<std::string> names;
    for (const std::string& line : lines) names.push_back(line.substr(0, line.find('(')));
    return names;
}

// Each test gets a fresh cache with 640 by 528 defaults over a reset graphics layer. Tests change
// the cache's fields and compare the calls that the next Apply sends.
class ENgcRenderStateCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GXResetForHost();
        // The stack positions are static and outlive any one cache, so saves left by an earlier
        // test have to be dropped here.
        ENgcRenderStateCache::s_stackPos = 0;
        ENgcRenderStateCache::s_vpStackPos = 0;
        cache = std::make_unique<ENgcRenderStateCache>();
        cache->InitToDefaults(640, 528);
    }
    void TearDown() override { GXResetForHost(); }

    // A cache that has sent its defaults once.
    ENgcRenderStateCache& Settled()
    {
        cache->Apply(false);
        return *cache;
    }

    std::unique_ptr<ENgcRenderStateCache> cache;
};

TEST_F(ENgcRenderStateCacheTest, FirstApplySendsTheFullResetSequence)
{
    const std::vector<std::string> applied = Sent([&] { cache->Apply(false); });
    const auto other = std::make_unique<ENgcRenderStateCache>();
    other->InitToDefaults(640, 528);
    const std::vector<std::string> reset = Sent([&] { other->Reset(false); });
    EXPECT_EQ(applied, reset);
    const std::vector<std::string> names = Names(applied);
    ASSERT_GE(names.size(), 13u);
    EXPECT_EQ(names[0], "GXClearVtxDesc");
    EXPECT_EQ(std::count(names.begin(), names.end(), "GXSetVtxDesc"), 10);
    // One clear and ten descriptor calls fill entries 0 to 10, which puts the viewport at 11 and
    // the scissor at 12; hence the minimum of 13 entries above.
    EXPECT_EQ(applied[11], "GXSetViewport(0, 0, 640, 528, 0, 1)");
    EXPECT_EQ(applied[12], "GXSetScissor(0, 0, 640, 528)");
    EXPECT_EQ(std::count(names.begin(), names.end(), "GXSetTevOrder"), 9);
    EXPECT_EQ(std::count(names.begin(), names.end(), "GXLoadLightObjImm"), 8);
    EXPECT_EQ(std::count(names.begin(), names.end(), "GXSetChanCtrl"), 4);
    EXPECT_EQ(std::count(names.begin(), names.end(), "GXLoadTexMtxImm"), 4);
    EXPECT_EQ(std::count(names.begin(), names.end(), "GXSetDither"), 0) << "the bit did not change";
    EXPECT_TRUE(Sent([&] { cache->Apply(false); }).empty()) << "a second Apply has nothing to send";
}

TEST_F(ENgcRenderStateCacheTest, InvalidateResendsEveryGroupButDitherOnlyWhenChanged)
{
    Settled();
    // Reset on a settled cache gives the reference sequence that Invalidate followed by Apply must
    // repeat line for line.
    const std::vector<std::string> reset = Sent([&] { cache->Reset(false); });
    cache->Invalidate();
    const std::vector<std::string> again = Sent([&] { cache->Apply(false); });
    EXPECT_EQ(again, reset);
    // Invalidate does not force the dither call; it goes out only because this bit now differs
    // from what was last sent.
    cache->rasterModes |= ENgcRenderStateCache::kRasterDither;
    cache->Invalidate();
    const std::vector<std::string> names = Names(Sent([&] { cache->Apply(false); }));
    EXPECT_EQ(std::count(names.begin(), names.end(), "GXSetDither"), 1);
}

TEST_F(ENgcRenderStateCacheTest, ProjectionKindFollowsRowThreeColumnTwo)
{
    struct Case {
        float element;
        const char* sent;  // the kind comes first
    };
    // In the graphics library 1 is orthographic and 0 is perspective. An exact zero in the element
    // selects orthographic; any other value tried here, negative or positive, selects perspective.
    for (const Case c : {Case{0.0f, "GXSetProjection(1, "}, Case{-1.0f, "GXSetProjection(0, "},
                         Case{0.5f, "GXSetProjection(0, "}}) {
        Settled();
        // The matrix is static and is written directly, so SetProjType has to follow for the next
        // Apply to send it.
        std::fill(&ENgcRenderStateCache::projMtx[0][0], &ENgcRenderStateCache::projMtx[0][0] + 16, 0.0f);
        ENgcRenderStateCache::projMtx[3][2] = c.element;
        cache->SetProjType(E_NGCRS_PROJNORMAL);
        const std::vector<std::string> sent = Sent([&] { cache->Apply(false); });
        ASSERT_EQ(sent.size(), 1u) << c.element;
        // A reverse search limited to position 0 is a starts-with test; the matrix values after
        // the kind are ignored.
        EXPECT_EQ(sent[0].rfind(c.sent, 0), 0u) << sent[0];
    }
}

TEST_F(ENgcRenderStateCacheTest, StageNeedsBothItsBitAndAChange)
{
    Settled();
    cache->MarkTevStage(2);
    EXPECT_TRUE(Sent([&] { cache->Apply(false); }).empty()) << "a bit without a change";
    // The change stays pending while its bit is missing: marking stage 3 further down is enough to
    // send it, with no second edit. Only that one stage's five calls go out.
    cache->tevState.stage[3].colorA = GX_CC_KONST;
    EXPECT_TRUE(Sent([&] { cache->Apply(false); }).empty()) << "a change without its bit";
    cache->MarkTevStage(3);
    EXPECT_EQ(Names(Sent([&] { cache->Apply(false); })),
              (std::vector<std::string>{"GXSetTevOrder", "GXSetTevColorIn", "GXSetTevAlphaIn", "GXSetTevColorOp",
                                        "GXSetTevAlphaOp"}));
}

TEST_F(ENgcRenderStateCacheTest, LightsAndChannelsGoWheneverMarkedColoursOnlyWhenChanged)
{
    Settled();
    // Three things are marked: one light, one channel and the ambient colour. The light and the
    // channel are sent although nothing about them changed; the ambient colour is not.
    cache->MarkLight(0x4 | ENgcRSLightFlagMap[2] | ENgcRenderStateCache::kLightAmbient);
    EXPECT_EQ(Sent([&] { cache->Apply(false); }),
              (std::vector<std::string>{
                  "GXLoadLightObjImm(4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)",
                  "GXSetChanCtrl(2, 0, 0, 0, 0, 2, 2)"}));
}

TEST_F(ENgcRenderStateCacheTest, ScissorReachingPastTheLastColumnIsCutThere)
{
    struct Case {
        uint32_t left, width, sent;
    };
    // The width sent is cut so that left plus width stops at 640: 100 + 600 would reach 700, so
    // 540 is sent. A left edge already past 640 gives 0, not a negative width.
    for (const Case c : {Case{0, 640, 640}, Case{100, 600, 540}, Case{100, 500, 500}, Case{700, 10, 0}}) {
        Settled();
        cache->SetScissor(c.left, 0, c.width, 100);
        const std::vector<std::string> sent = Sent([&] { cache->Apply(false); });
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], "GXSetScissor(" + std::to_string(c.left) + ", 0, " + std::to_string(c.sent) + ", 100)");
    }
}

TEST_F(ENgcRenderStateCacheTest, SkinningSwitchAloneSendsTheFourMatrixPairs)
{
    Settled();
    // No field was touched since the cache settled, so these eight calls come from the changed
    // argument alone: a position and a normal matrix for each of four slots.
    const std::vector<std::string> names = Names(Sent([&] { cache->Apply(true); }));
    EXPECT_EQ(names, (std::vector<std::string>{"GXLoadPosMtxImm", "GXLoadNrmMtxImm", "GXLoadPosMtxImm",
                                               "GXLoadNrmMtxImm", "GXLoadPosMtxImm", "GXLoadNrmMtxImm",
                                               "GXLoadPosMtxImm", "GXLoadNrmMtxImm"}));
    const std::vector<std::string> slots = Sent([&] { cache->Apply(false); });
    ASSERT_EQ(slots.size(), 3u) << "back to one matrix: slot 4 and the current matrix";
    // Slot 4 has the id 12, because ids advance by the three rows of a matrix. The entry between
    // the two checked ones belongs to the same slot.
    EXPECT_EQ(slots[0].rfind("GXLoadPosMtxImm(12,", 0), 0u);
    EXPECT_EQ(slots[2], "GXSetCurrentMtx(12)");
    EXPECT_TRUE(Sent([&] { cache->Apply(false); }).empty());
}

TEST_F(ENgcRenderStateCacheTest, SaveStacksRefuseOverflowAndEmptyRestores)
{
    EXPECT_FALSE(cache->RestoreState());
    EXPECT_FALSE(cache->RestoreViewportState());
    // The stack holds nine states, and a refused save must leave it intact so that the restore
    // below still finds the last good one.
    for (int i = 0; i < ENgcRenderStateCache::kStateStackDepth; ++i) EXPECT_TRUE(cache->SaveState());
    // Changed only after the accepted saves, so the restored value can be told apart from the
    // current one.
    cache->zMode.func = GX_NEVER;
    EXPECT_FALSE(cache->SaveState()) << "a tenth save";
    for (int i = 0; i < ENgcRenderStateCache::kViewportStackDepth; ++i) EXPECT_TRUE(cache->SaveViewportState());
    cache->viewport.width = 1.0f;
    EXPECT_FALSE(cache->SaveViewportState()) << "a sixth save";

    // Cleared so that the bits each restore raises can be read. It is not cleared between the two,
    // so the second value keeps the viewport's 0x600 and adds 0x40.
    cache->modified = 0;
    ASSERT_TRUE(cache->RestoreViewportState());
    EXPECT_EQ(cache->viewport.width, 640.0f);
    EXPECT_EQ(cache->modified, 0x80000600u);
    ASSERT_TRUE(cache->RestoreState());
    EXPECT_EQ(cache->zMode.func, GX_LEQUAL);
    EXPECT_EQ(cache->modified, 0x80000640u);
}

TEST_F(ENgcRenderStateCacheTest, OrthoModeFollowsWideScreenOnlyInFullScreen)
{
    GXRenderModeObj mode = GXPal528IntDf;
    mode.efbHeight = 512;
    Mtx44& rect = ENgcRenderStateCache::rectOrthoMtx;
    // 7 serves as a marker: while it is still there, the call has not rebuilt the matrix.
    std::fill(&rect[0][0], &rect[0][0] + 16, 7.0f);
    ENgcWideScreenSettings settings;
    // The two offsets describe the same margin, once in pixels and once as a fraction of the
    // width: 80 / 640 = 0.125.
    settings.m_WiiWideScreenXOffset = 80.0f;
    settings.m_WiiWideScreenXOffsetScaled = 0.125f;
    SetOrthoProjectionMode(true, settings, mode);
    EXPECT_EQ(rect[0][0], 7.0f) << "full screen off changes nothing";
    SetOrthoProjectionMode(true);
    EXPECT_EQ(rect[0][0], 7.0f) << "no settings registered";

    settings.m_bWiiFullScreen = true;
    SetOrthoProjectionMode(true, settings, mode);
    // x from -s..1+s onto -1..1.
    EXPECT_FLOAT_EQ(rect[0][0], 2.0f / 1.25f);
    // The scale is 2 / 1.25 = 1.6, so the left edge at -0.125 gives -0.2 and the translation has
    // to be -0.8 to reach -1.
    EXPECT_FLOAT_EQ(rect[0][0] * -0.125f + rect[0][3], -1.0f);
    const Mtx44& screen = ENgcRenderStateCache::screenOrthoMtx;
    // The right edge in pixels is 640 + 80 = 720. The bottom edge follows the mode's 512 lines and
    // maps to -1, so y runs downwards.
    EXPECT_FLOAT_EQ(screen[0][0] * 720.0f + screen[0][3], 1.0f);
    EXPECT_FLOAT_EQ(screen[1][1] * 512.0f + screen[1][3], -1.0f);
    SetOrthoProjectionMode(false, settings, mode);
    // Without wide screen x runs from 0 to 1 again, so the scale returns to 2.
    EXPECT_FLOAT_EQ(rect[0][0], 2.0f);
}

}  // namespace
