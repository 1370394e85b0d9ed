// The renderer's fog and frame copy: the fog range an intensity gives,
// what reaches the processor and when, the forced-off fog, and the frame
// end's display copy with the optional half-size previous frame.
#include "common/engine/ngc/NGCRendererAAImpl.h"
#include "common/engine/ngc/NGCRendererFogImpl.h"
#include "tests/common/engine/ngc/RendererWorld.h"

#include <bit>

namespace {

class ENgcRendererFogTest : public RendererWorld {
protected:
    // The arguments of GXSetFog in their order, with the colour packed as RGBA. Comparison is
    // exact, floats included.
    struct Fog {
        uint32_t type;
        float start, end, nearZ, farZ;
        uint32_t color;
        bool operator==(const Fog&) const = default;
    };
    static std::vector<Fog> SentFog()
    {
        std::vector<Fog> sent;
        for (const GXRecordEntry* e : CallsOf(GXCall::GXSetFog)) {
            // The record keeps arguments as raw 32-bit words, so the floats are recovered from
            // their bits, not converted from integers.
            const auto f = [e](int i) { return std::bit_cast<float>(e->args[i].bits); };
            sent.push_back({e->args[0].bits, f(1), f(2), f(3), f(4), e->args[5].bits});
        }
        return sent;
    }
    // Separate from the renderer's own m_fogImpl, which the projection test uses, so these tests
    // can drive it directly.
    NGCRendererFogImpl fog;
};

TEST_F(ENgcRendererFogTest, HalfIntensityFogLiesHalfwayAndTheSameCallSendsNothingAgain)
{
    fog.ForceDisable(false);
    const GXColor colour = {10, 20, 30, 255};
    fog.SetFogValues(0.5f, colour);
    // Full intensity gives a range of 5 to 50, as the projection test shows. Halfway at 27.5 and
    // 225 therefore puts the other end of a linear blend at 50 and 400.
    EXPECT_EQ(fog.m_startZ, 27.5f);
    EXPECT_EQ(fog.m_endZ, 225.0f);
    fog.SetFogValues(0.5f, colour);
    // 1 and 1000 are the planes already in force, so this call sends nothing either and the record
    // holds one fog in all.
    fog.SetProjNearFarValues(1.0f, 1000.0f);
    const std::vector<Fog> sent = SentFog();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE((sent[0] == Fog{GX_FOG_PERSP_EXP, 27.5f, 225.0f, 1.0f, 1000.0f, 0x0A141EFFu}));
    EXPECT_EQ(CallsOf(GXCall::GXSetFogRangeAdj).size(), 1u);

    // Changing only the planes sends the whole fog again, with the range and colour kept from
    // before.
    fog.SetProjNearFarValues(2.0f, 500.0f);
    ASSERT_EQ(SentFog().size(), 2u);
    EXPECT_TRUE((SentFog()[1] == Fog{GX_FOG_PERSP_EXP, 27.5f, 225.0f, 2.0f, 500.0f, 0x0A141EFFu}));
}

TEST_F(ENgcRendererFogTest, ForcedOffFogSendsNoneWithTheFixedValuesWhateverTheIntensity)
{
    ASSERT_TRUE(fog.m_forceDisabled) << "fog starts forced off";
    fog.SetFogValues(1.0f, {255, 0, 0, 255});
    fog.SetProjNearFarValues(3.0f, 70.0f);
    fog.SetFogValues(0.25f, {0, 0, 255, 255});
    const std::vector<Fog> sent = SentFog();
    // Each of the three calls sends, although the values are identical every time: while forced
    // off, fog does not skip repeats as it does when enabled.
    ASSERT_EQ(sent.size(), 3u);
    for (const Fog& f : sent) EXPECT_TRUE((f == Fog{GX_FOG_NONE, 25.0f, 200.0f, 1.0f, 1000.0f, 0x808080FFu}));
}

TEST_F(ENgcRendererFogTest, TheRendererPassesTheProjectionsPlanesAndTheColourAsBytes)
{
    rend->ForceDisableFog(false);
    // A projection whose elements 10 and 14 are a and b: near b / (a - 1), far b / a.
    EMat4 projection;
    projection.Id();
    // With a = -2 and b = -6 the near plane is -6 / (-2 - 1) = 2 and the far plane -6 / -2 = 3.
    projection.d[10] = -2.0f;
    projection.d[14] = -6.0f;
    HandList list;
    list.Add(kDLProjectionMatrix).SetPtr(static_cast<const EMat4*>(&projection));
    list.End();
    rend->Execute(list.First());
    EXPECT_EQ(rend->m_fogImpl.m_projNearPlane, 2.0f);
    EXPECT_EQ(rend->m_fogImpl.m_projFarPlane, 3.0f);
    rend->SetFogValues(1.0f, EVec4(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_EQ(rend->m_fogImpl.m_color.r, 255);
    // 0.5 x 255 is 127.5, and the fraction is dropped, not rounded.
    EXPECT_EQ(rend->m_fogImpl.m_color.g, 127);
    EXPECT_EQ(rend->m_fogImpl.m_color.b, 0);
    EXPECT_EQ(rend->m_fogImpl.m_startZ, 5.0f);
    EXPECT_EQ(rend->m_fogImpl.m_endZ, 50.0f);
}

class ENgcRendererFrameCopyTest : public RendererWorld {
protected:
    void SetUp() override
    {
        RendererWorld::SetUp();
        // A copy, so whatever a test changes in mode stays out of the library's shared
        // GXPal528IntDf.
        mode = GXPal528IntDf;
        // Two bytes per pixel for every line of the external frame buffer. xfb points into this
        // storage, so it must not be resized afterwards.
        buffer.assign(size_t(mode.fbWidth) * 2 * mode.xfbHeight, 0);
        xfb = buffer.data();
        GXSetDispCopyDst(mode.fbWidth, mode.xfbHeight);
        // Restarted last, so that the calls of the set-up itself are not in the record.
        GXRecordStartForHost();
    }
    GXRenderModeObj mode = {};
    std::vector<uint8_t> buffer;
    uint8_t* xfb = nullptr;
};

TEST_F(ENgcRendererFrameCopyTest, WithoutPreviousFrameCopyingTheFrameEndIsOneDisplayCopy)
{
    NGCRendererAAImpl aa(mode, xfb);
    aa.Init();
    aa.EndFrame();
    EXPECT_EQ(CallsOf(GXCall::GXCopyDisp).size(), 1u);
    EXPECT_EQ(CallsOf(GXCall::GXCopyTex).size(), 0u);
    EXPECT_EQ(mode.aa, false);
    EXPECT_EQ(mode.vfilter[1], 10);
    EXPECT_EQ(mode.sample_pattern[1][0], 10);
}

TEST_F(ENgcRendererFrameCopyTest, WithPreviousFrameCopyingAHalfSizeCopyComesFirstWithoutClearing)
{
    NGCRendererAAImpl aa(mode, xfb);
    aa.Init();
    // The result is false although copying is on from here, as the copies below show, so it does
    // not report the new setting.
    EXPECT_FALSE(aa.EnablePrevFrameCopy(true));
    // The half-size copy makes one texel from each 2 x 2 block. Filling the whole block with red
    // keeps that texel pure red, however the four pixels are combined.
    GXPokeARGB(0, 0, 0xFFFF0000);
    GXPokeARGB(1, 0, 0xFFFF0000);
    GXPokeARGB(0, 1, 0xFFFF0000);
    GXPokeARGB(1, 1, 0xFFFF0000);
    aa.EndFrame();
    std::vector<GXCall> copies;
    for (uint32_t i = 0; i < GXRecordCountForHost(); ++i) {
        const GXCall call = GXRecordEntryForHost(i)->call;
        if (call == GXCall::GXCopyTex || call == GXCall::GXCopyDisp) copies.push_back(call);
    }
    EXPECT_EQ(copies, (std::vector<GXCall>{GXCall::GXCopyTex, GXCall::GXCopyDisp}));
    // A clear at this point would wipe the frame before the display copy that follows could read
    // it.
    EXPECT_EQ(CallsOf(GXCall::GXCopyTex)[0]->args[0].bits, 0u) << "no clear";
    int width = 0, height = 0;
    const auto* const half = static_cast<const uint8_t*>(aa.GetPreviousFrameBuffer(&width, &height));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(width, mode.fbWidth / 2);
    EXPECT_EQ(height, mode.efbHeight / 2);
    // The 2 x 2 red block as one RGB565 texel.
    EXPECT_EQ(half[0], 0xF8);
    EXPECT_EQ(half[1], 0x00);
}

}  // namespace
