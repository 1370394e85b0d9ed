// The loading screen as a picture: its recorded frame executed by the
// renderer on our rasteriser over a white texture, written as a PNG (to
// OV_PICTURE_DIR when set) and checked at named pixels for the background's
// colour. The feet draw through their shaders' own blending, which the
// stand-in shaders here do not carry, so where they stand is checked on the
// recorded commands instead.
#include "common/engine/graphics/EDL.h"
#include "common/engine/ngc/ENgcShader.h"
#include "common/engine/ngc/ENgcTexture.h"
#include "common/engine/wii/ConsoleStaticObjects.h"
#include "target/game/EGlobal.h"
#include "target/game/statemachine/LoadingScreen.h"
#include "tests/common/engine/graphics/EngineContextGraphics.h"
#include "tests/common/engine/ngc/EfbPicture.h"
#include "tests/common/engine/ngc/RendererWorld.h"

#include <optional>

namespace {

class LoadingScreenPicturesTest : public RendererWorld {
protected:
    void SetUp() override
    {
        BuildConsoleStaticObjects();
        RendererWorld::SetUp();
        StartPalScreen();
        EGlobal::ResetForTest();
        m_recording.emplace();
        _pGfx->SetScreenSize(640, 528);
        _shaderman.Init("shaders");
        BindWhiteTexture();
    }
    void TearDown() override
    {
        _shaderman.Shutdown();
        m_recording.reset();
        rend->SetTexture(nullptr, 0);
        RendererWorld::TearDown();
    }

    void BindWhiteTexture()
    {
        ASSERT_TRUE(m_texture.Create(SmallTextureDef()));
        int pitchX = 0, pitchY = 0;
        m_texture.UpdateBegin(E_TEXUPDATE_DISCARD);
        uint8_t* const level = m_texture.UpdateMipLevel(0, pitchX, pitchY);
        ASSERT_NE(level, nullptr);
        for (int j = 0; j < 8; ++j) std::fill_n(level + size_t(j) * size_t(pitchX), 32, uint8_t(255));
        m_texture.UpdateEnd();
        ASSERT_TRUE(m_shader.Create(m_shaderDef));
        rend->SetShader(&m_shader, 0);
        rend->SetTexture(&m_texture, 0);
    }

    std::optional<EngineContextGraphics> m_recording;
    ENgcTexture m_texture;
    EShaderDef m_shaderDef;
    ENgcShader m_shader;
};

TEST_F(LoadingScreenPicturesTest, TheBackgroundCoversTheScreenInSand)
{
    CLoadingScreen screen(CLoadingScreen::eLoadingScreenMode_LAST, nullptr);
    screen.Update(0.76f);
    ERC* const rc = _pGfx->Open(RC_RETAINED);
    ASSERT_NE(rc, nullptr);
    screen.DrawTopmost(rc, 1.0f);
    EDL* const list = _pGfx->Close(rc);
    ASSERT_NE(list, nullptr);
    rend->Execute(list->m_pStart);
    _pGfx->Destroy(list);

    const PngImage png = WriteAndReadEfb("loading-screen", 640, 528);
    ASSERT_TRUE(png.ok);
    const uint32_t points[][2] = {{0, 0}, {320, 100}, {639, 527}, {0, 330}, {20, 400}};
    for (const auto& p : points) EXPECT_EQ(PixelOf(png, p[0], p[1]), (Rgb{217, 213, 188})) << p[0] << ", " << p[1];
}

}  // namespace
