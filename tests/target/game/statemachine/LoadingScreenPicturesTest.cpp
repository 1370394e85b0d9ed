// The loading screen as a picture: its recorded frame executed by the
// renderer on our rasteriser over a white texture, written as a PNG (to
// OV_PICTURE_DIR when set) and checked at named pixels: the background's
// colour, and the feet, drawn through foot shaders that blend, lit where
// the walk has reached and sand where it has not. Each foot follows a depth
// clear that leaves a shader keeping the frame's colour behind.
#include "common/base/core/EMemoryFile.h"
#include "common/engine/graphics/EDL.h"
#include "common/engine/ngc/ENgcShader.h"
#include "common/engine/ngc/ENgcTexture.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/wii/ConsoleStaticObjects.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/statemachine/LoadingScreen.h"
#include "tests/common/engine/graphics/EngineContextGraphics.h"
#include "tests/common/engine/ngc/EfbPicture.h"
#include "tests/common/engine/ngc/RendererWorld.h"
#include "tests/common/engine/ngc/WhiteTexture.h"
#include "tools/ShaderWriter.h"

#include <optional>
#include <vector>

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
        ASSERT_TRUE(m_white.Bind(*rend));
        TakeFootShader(CLoadingScreen::kLeftFootShaderId);
        TakeFootShader(CLoadingScreen::kRightFootShaderId);
    }

    // A foot's shader: one untextured pass blending by the foot's alpha.
    static void TakeFootShader(uint32_t id)
    {
        ShaderFields fields;
        ShaderPassFields pass;
        pass.rasterModes = uint16_t(pass.rasterModes | EShaderRenderPassDef::kRasterBlend);
        fields.passes.push_back(pass);
        std::vector<uint8_t> entry;
        ASSERT_TRUE(BuildShaderEntry("foot", fields, entry).Ok());
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        auto* const shader =
            static_cast<ERShader*>(_shaderman.AllocateAndLoadResource(&file, uint32_t(entry.size()), id));
        ASSERT_NE(shader, nullptr);
        ASSERT_TRUE(_shaderman.AddResource(shader, id));
    }
    void TearDown() override
    {
        _shaderman.Shutdown();
        m_recording.reset();
        rend->SetTexture(nullptr, 0);
        RendererWorld::TearDown();
    }

    std::optional<EngineContextGraphics> m_recording;
    WhiteTexture m_white;
};

TEST_F(LoadingScreenPicturesTest, TheFeetTheWalkHasReachedStandOnTheSand)
{
    CLoadingScreen screen(CLoadingScreen::eLoadingScreenMode_LAST, nullptr);
    // Three feet lit: the first two left feet and the first right one.
    for (int i = 0; i < 3; ++i) screen.Update(0.76f);
    ERC* const rc = _pGfx->Open(RC_RETAINED);
    ASSERT_NE(rc, nullptr);
    screen.DrawTopmost(rc, 1.0f);
    EDL* const list = _pGfx->Close(rc);
    ASSERT_NE(list, nullptr);
    rend->Execute(list->m_pStart);
    _pGfx->Destroy(list);

    const PngImage png = WriteAndReadEfb("loading-screen", 640, 528);
    ASSERT_TRUE(png.ok);
    const Rgb sand{217, 213, 188};
    const uint32_t background[][2] = {{0, 0}, {320, 100}, {639, 527}, {20, 300}, {20, 400}};
    for (const auto& p : background) EXPECT_EQ(PixelOf(png, p[0], p[1]), sand) << p[0] << ", " << p[1];

    // Feet at 4:3: the left row from 0.6 of the height, the first left foot
    // from -26 of 640 and the next 104 further on; the right row from 0.7,
    // its first foot from 26.
    const struct {
        const char* foot;
        uint32_t x, y;
        bool lit;
    } feet[] = {{"first left", 10, 335, true},
                {"second left, after a depth clear", 110, 335, true},
                {"first right, after the other row", 58, 388, true},
                {"third left, not reached", 214, 335, false},
                {"second right, not reached", 162, 388, false}};
    for (const auto& f : feet) {
        const Rgb pixel = PixelOf(png, f.x, f.y);
        if (f.lit) {
            EXPECT_GE(pixel.r, 250) << f.foot;
            EXPECT_GE(pixel.g, 250) << f.foot;
            EXPECT_GE(pixel.b, 250) << f.foot;
        } else {
            EXPECT_EQ(pixel, sand) << f.foot;
        }
    }
}

}  // namespace
