// The person cursor's feedback on our rasteriser: the demo disc's floor
// square and beam, lit in the player's colour as the tool draws them, seen
// from above the lot on a black ground, written as a PNG and checked at
// named points.
#include "target/game/interactor/FadeSquare.h"

#include "common/base/core/EMat4.h"
#include "common/engine/resource/ERModel.h"
#include "target/game/animation/Halomark.h"
#include "target/game/interactor/ToolLighting.h"
#include "tests/target/game/animation/PersonPictureWorld.h"
#include "tools/DemoObjectModels.h"

#include <gtest/gtest.h>

namespace vok_cursor_pictures {

using InteractorModule::FadeSquare;

class VokCursorPicturesTest : public PersonPictureWorld {
protected:
    void SetUp() override
    {
        PersonPictureWorld::SetUp();
        // Loaded at once, so the square finds its model at its first update.
        m_squareModel = static_cast<ERModel*>(_modelman.AddRef(demo_objects::kSquareModelId));
        m_beamModel = static_cast<ERModel*>(_modelman.AddRef(demo_objects::kBeamModelId));
        ASSERT_NE(m_squareModel, nullptr);
        ASSERT_NE(m_beamModel, nullptr);
        m_window.SetProjection(60.0f, float(kWidth) / float(kHeight), 0.5f, 200.0f);
        m_window.SetLookAt(EVec3(10.0f, 4.0f, 6.0f), EVec3(10.0f, 10.0f, 0.5f), EVec3(0.0f, 0.0f, 1.0f));
    }
    void TearDown() override
    {
        m_square.ReleaseModel();
        if (m_squareModel) _modelman.DelRef(m_squareModel, ENABLE_CACHING);
        if (m_beamModel) _modelman.DelRef(m_beamModel, ENABLE_CACHING);
        PersonPictureWorld::TearDown();
    }

    Rgb PixelAt(const PngImage& png, const EVec3& p) const
    {
        EVec2 at(0.0f, 0.0f);
        EXPECT_TRUE(m_window.TransformToScreen(p, at));
        return PixelOf(png, uint32_t(at.x * float(kWidth)), uint32_t(at.y * float(kHeight)));
    }

    E3DWindow m_window;
    ERModel* m_squareModel = nullptr;
    ERModel* m_beamModel = nullptr;
    FadeSquare m_square;
};

TEST_F(VokCursorPicturesTest, TheSquareCoversItsTileAndTheBeamStandsThinOnTheCursor)
{
    const EVec3 colour = Halomark::s_halomarkParms.m_playerColor;
    // A square just lit on tile (10, 10), and the full beam on a cursor
    // beside it.
    m_square.StartDraw(EVec3(10.5f, 10.5f, 0.05f), false);
    m_square.Update(0.0f);
    ASSERT_EQ(m_square.GetModel(), m_squareModel);
    const EVec3 cursor(12.0f, 10.5f, 0.0f);

    ClearTo({0, 0, 0, 255});
    ENgcRC rc;
    rc.Init(RC_IMMEDIATE);
    m_window.Select(&rc);
    m_square.Draw(&rc, colour);
    rc.SetAlpha(1.0f);
    ELights lights;
    InteractorModule::SetToolLight(lights, colour);
    rc.Lights(&lights);
    EMat4 beam;
    beam.Id();
    beam.PostTranslate(cursor);
    beam.PreScale(m_beamModel->m_scaler);
    rc.ModelMatrix(&beam);
    m_beamModel->Draw(&rc);
    rc.Terminate();
    const PngImage png = WriteAndReadEfb("vok-cursor-square-and-beam", kWidth, kHeight);
    ASSERT_TRUE(png.ok);

    const auto greenMost = [](const Rgb& c) { return c.g > 40 && c.g > c.r && c.g > c.b; };
    const Rgb black{0, 0, 0};
    for (const EVec3& p : {EVec3(10.5f, 10.5f, 0.05f), EVec3(10.1f, 10.1f, 0.05f), EVec3(10.9f, 10.9f, 0.05f)})
        EXPECT_TRUE(greenMost(PixelAt(png, p))) << "the square at " << p.x << ", " << p.y;
    for (const EVec3& p : {EVec3(9.7f, 10.5f, 0.05f), EVec3(10.5f, 11.3f, 0.05f)})
        EXPECT_EQ(PixelAt(png, p), black) << "beyond the tile at " << p.x << ", " << p.y;
    for (const float z : {0.5f, 1.5f, 2.3f})
        EXPECT_TRUE(greenMost(PixelAt(png, cursor + EVec3(0.0f, 0.0f, z)))) << "the beam at height " << z;
    EXPECT_EQ(PixelAt(png, cursor + EVec3(0.0f, 0.0f, demo_objects::kBeamHeight + 0.3f)), black) << "above its top";
    EXPECT_EQ(PixelAt(png, cursor + EVec3(0.3f, 0.0f, 1.5f)), black) << "beside it: the beam is thin";
}

}  // namespace vok_cursor_pictures
