// The graphics manager over the console's: contexts closed into executed or
// kept lists, Flush, censor rectangles, the wide screen, viewports, and the
// device textures' counts and deselection.
#include "common/engine/core/EApp.h"
#include "common/engine/graphics/ETexture.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/ngc/ENgcTexture.h"
#include "tests/common/engine/graphics/RCWorld.h"

class EGraphicsTest : public RCWorld {
protected:
    void TearDown() override
    {
        // The graphics manager outlives the test, so wide screen and screen size are put back
        // before the base class tears down; otherwise the next test would start with them.
        _pGfx->SetWiiWideScreen(false);
        _pGfx->SetScreenSize(m_screen[0], m_screen[1]);
        RCWorld::TearDown();
    }

    // The size is read when the fixture is constructed, before a test body can change it.
    int m_screen[2] = {_pGfx->GetScreenXSize(), _pGfx->GetScreenYSize()};
};

TEST_F(EGraphicsTest, AnImmediateListRunsAtCloseAndARetainedOneWhenAsked)
{
    ERC* const immediate = _pGfx->Open(RC_IMMEDIATE);
    immediate->Noop();
    // An immediate list has already run when Close returns, so there is nothing to hand back and
    // the result is null.
    EXPECT_EQ(_pGfx->Close(immediate), nullptr);
    ASSERT_EQ(Executed().size(), 1u);
    EXPECT_EQ(Executed()[0], (std::vector<std::string>{"NoOp", "End"}));
    EXPECT_EQ(_pGfx->GetImmediateContext(), nullptr);

    ERC* const retained = _pGfx->Open(RC_RETAINED);
    retained->SetAlpha(0.5f);
    EDL* const list = _pGfx->Close(retained);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Executed().size(), 1u) << "a retained list waits for its owner";
    _pGfx->Execute(list, false);
    // A retained list is not used up by running, so the same commands appear twice. It stays with
    // the caller until Destroy.
    _pGfx->Execute(list, false);
    ASSERT_EQ(Executed().size(), 3u);
    EXPECT_EQ(Executed()[1], Executed()[2]);
    EXPECT_EQ(Executed()[1], (std::vector<std::string>{"SetAlpha alpha=0.5", "End"}));
    _pGfx->Destroy(list);
    _pGfx->Destroy(static_cast<EDL*>(nullptr));
    EXPECT_EQ(_pGfx->Close(nullptr), nullptr);
}

namespace {

class AttachedApp : public EApp {};

}  // namespace

TEST_F(EGraphicsTest, FlushSendsTheImmediateContextOnlyBetweenCommands)
{
    ERC* const rc = _pGfx->Open(RC_IMMEDIATE);
    rc->Noop();
    _pGfx->Flush();
    EXPECT_TRUE(Executed().empty()) << "off the application thread Flush does nothing";

    AttachedApp app;
    app.AttachToCallingThread();
    ASSERT_TRUE(app.IsCallingThread());
    // Sending the list now would cut this command in half, so Flush has to leave it until
    // EndCommand.
    rc->BeginCommand(kRCState, 0);  // a command left open
    _pGfx->Flush();
    EXPECT_TRUE(Executed().empty());
    rc->EndCommand();
    _pGfx->Flush();
    ASSERT_EQ(Executed().size(), 1u);
    EXPECT_EQ(Executed()[0], (std::vector<std::string>{"NoOp", "End"}));
    // Flush sent what was recorded but left the context open. Recording goes on in a new list,
    // which is why the second one holds only this command and the end.
    rc->SetAlpha(1.0f);
    _pGfx->Close(rc);
    ASSERT_EQ(Executed().size(), 2u);
    EXPECT_EQ(Executed()[1], (std::vector<std::string>{"SetAlpha alpha=1", "End"}));
}

// The console scrambles the boxes in the frame buffer itself, through its
// own contexts: the engine's recording contexts get no command for them.
TEST_F(EGraphicsTest, TheSeventeenthCensorRectangleIsIgnoredAndTheFrameEndForgetsThem)
{
    // Seventeen boxes are offered and the count stops at 16.
    for (int i = 0; i < 17; ++i) _pGfx->SetCensorRect(EVec3(float(i), 0.0f, 0.5f), EVec3(float(i + 1), 1.0f, 0.0f), i == 0);
    EXPECT_EQ(_pGfx->GetCensorCount(), 16);
    _pGfx->BeginFrame();
    _pGfx->EndFrame();
    ENgcRenderer::ResetForTest();  // no retrace shows the frame here
    EXPECT_EQ(_pGfx->GetCensorCount(), 0);
    // Without at least one executed list the loop below would check nothing and still pass.
    ASSERT_GE(Executed().size(), 1u);
    for (const std::vector<std::string>& list : Executed()) {
        for (const std::string& line : list) EXPECT_NE(NameOf(line), "Rect") << line;
    }
}

TEST_F(EGraphicsTest, WideScreenOnA640PixelScreen)
{
    _pGfx->SetScreenSize(640, 480);
    _pGfx->SetWiiWideScreen(true);
    EXPECT_EQ(_pGfx->GetScreenAspect(), 16.0f / 9.0f);
    EXPECT_EQ(_pGfx->GetWiiWideScreenXScale(), 8.0f / 9.0f);
    EXPECT_EQ(_pGfx->GetWiiWideScreenXOffset(), 100.0f);
    // The scaled offset is the offset as a share of the screen width: 100 / 640 = 0.15625.
    EXPECT_EQ(_pGfx->GetWiiWideScreenXOffsetScaled(), 0.15625f);
    EXPECT_EQ(GetWidescreenOffset(), 100);
    // While wide screen is on, the requested 1.5 is not taken and the call returns 16:9.
    EXPECT_EQ(_pGfx->SetScreenAspect(1.5f), 16.0f / 9.0f);

    _pGfx->SetWiiWideScreen(false);
    EXPECT_EQ(_pGfx->GetScreenAspect(), 4.0f / 3.0f);
    EXPECT_EQ(_pGfx->GetWiiWideScreenXScale(), 1.0f);
    EXPECT_EQ(GetWidescreenOffset(), 0);
}

TEST_F(EGraphicsTest, AViewportMapsNormalisedCoordinatesOntoItsRectangle)
{
    EViewport vp;
    _pGfx->ComputeViewport(vp, TRect<float>(0.0f, 0.0f, 640.0f, 480.0f));
    // The scale is half the rectangle's size and the offset its centre. Y is negated because it
    // grows downwards on the screen, and depth 1 maps to 0 while -1 maps to 1.
    EXPECT_EQ(vp.vScale, EVec4(320.0f, -240.0f, -0.5f, 1.0f));
    EXPECT_EQ(vp.vOffset, EVec4(320.0f, 240.0f, 0.5f, 0.0f));
    // Here x from -1 to 1 lands on 200 - 100 = 100 to 200 + 100 = 300, and y = 1 lands on 100 - 50
    // = 50, the top edge.
    _pGfx->ComputeViewport(vp, TRect<float>(100.0f, 50.0f, 300.0f, 150.0f));
    EXPECT_EQ(vp.vScale, EVec4(100.0f, -50.0f, -0.5f, 1.0f));
    EXPECT_EQ(vp.vOffset, EVec4(200.0f, 100.0f, 0.5f, 0.0f));
}

TEST_F(EGraphicsTest, DestroyingASelectedTextureDeselectsBothStagesFirst)
{
    ETextureDef def;
    def.xsize = def.ysize = 4;
    // The counts are compared with this starting value because the manager may already hold
    // textures.
    const int32_t before = _pGfx->GetTextureCount();
    auto* const texture = static_cast<ENgcTexture*>(_pGfx->CreateTexture(def));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(_pGfx->GetTextureCount(), before + 1);
    _pNgcRend->SetTexture(texture, 1);
    _pGfx->Destroy(texture);
    EXPECT_EQ(_pNgcRend->GetCurrentTexture(0), nullptr);
    EXPECT_EQ(_pNgcRend->GetCurrentTexture(1), nullptr);
    // Both deselections travel in one list, and it has to run before the texture goes so that no
    // stage keeps a pointer to it.
    ASSERT_EQ(Executed().size(), 1u);
    EXPECT_EQ(Executed()[0], (std::vector<std::string>{"Texture stage=0 texture=null", "Texture stage=1 texture=null",
                                                       "End"}));
    EXPECT_EQ(_pGfx->GetTextureCount(), before);

    // A texture nobody selected goes without a deselection.
    ETexture* const other = _pGfx->CreateTexture(def);
    _pGfx->Destroy(other);
    // The count is still the one list from the first texture.
    EXPECT_EQ(Executed().size(), 1u);
}

TEST_F(EGraphicsTest, AFailedTextureCreationLeavesTheCountAsItWas)
{
    ETextureDef def;
    def.xsize = def.ysize = 4;
    def.imageFormat = 0xEE;  // no console image for it
    const int32_t before = _pGfx->GetTextureCount();
    EXPECT_EQ(_pGfx->CreateTexture(def), nullptr);
    EXPECT_EQ(_pGfx->GetTextureCount(), before);
}

TEST_F(EGraphicsTest, WithoutTheSystemFontTheTimingOverlayDrawsNothing)
{
    _pGfx->DisplayTiming(true, EVec2(0.1f, 0.1f));
    EXPECT_EQ(_pGfx->GetSystemFont(), nullptr);
    _pGfx->DrawTiming();
    EXPECT_TRUE(Executed().empty());
    // The overlay is switched off again because the manager is shared with the tests that follow.
    _pGfx->DisplayTiming(false, EVec2(0.0f, 0.0f));
}
