// The person's live head over a demo man (his body-part models on the demo
// adult skeleton, standing still at the origin) drawn into the mood panel's
// rectangle on our rasteriser: the letter box, the border while the
// clothing is rebuilt, a hidden body, the shared border shader, the bones
// chosen by the head's own person, and the head in the rectangle.
#include "target/game/animation/EVoks3DHead.h"

#include "common/engine/graphics/EACTrack.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/level/EIStaticModel.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/animation/EVok.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/ui/core/UIUserDrawCBTable.h"
#include "tests/target/game/animation/HeadPictureWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The mood panel's rectangle, in the user interface's 640 x 448.
EVec2 g_headTL(20.0f, 20.0f);
EVec2 g_headBR(120.0f, 120.0f);

class EVoks3DHeadTest : public HeadPictureWorld {
protected:
    void SetUp() override
    {
        HeadPictureWorld::SetUp();
        m_head = std::make_unique<EVoks3DHead>(m_vok);
    }
    void TearDown() override
    {
        m_head.reset();
        HeadPictureWorld::TearDown();
    }

    // The panel's frame as a player sees it: the panel draws every frame.
    PngImage DrawHead(const char* name, ViewRecordingRC& rc)
    {
        return DrawTwice(
            name,
            [this](ViewRecordingRC* prc) {
                structDrawCBparams params;
                params.TL = &g_headTL;
                params.BR = &g_headBR;
                m_head->Draw(prc, &params);
            },
            rc);
    }

    // The rectangle's centre and a point well outside it, in pixels.
    static constexpr uint32_t kCentreX = 70, kCentreY = 70;

    std::unique_ptr<EVoks3DHead> m_head;
};

TEST_F(EVoks3DHeadTest, TheDemoMansHeadFillsTheCentreOfItsRectangleAndNothingOutsideIt)
{
    ViewRecordingRC rc;
    const PngImage png = DrawHead("head-demo-man", rc);
    ASSERT_TRUE(png.ok);
    // The camera aims 0.185 above the neck, 1.25 in front of the face: the
    // head box (0.2 wide, its top 0.065 above the aim) fills the rectangle's
    // middle from x 35 to 105 and from y 47 down past its bottom edge, the
    // hair's box on its top above it. Its face is one flat box side lit by
    // the grey ambient and both of the head's lights, which shine a little
    // downwards onto the boxes' upward normals: the light skin (235, 200,
    // 170) of his skin quadrant, and his everyday hair's auburn (150, 60,
    // 30), times that light.
    ASSERT_EQ(rc.lights.size(), 1u);
    EXPECT_EQ(rc.lights[0].amb.vColor, EVec3(0.4f, 0.4f, 0.4f));
    ASSERT_EQ(rc.lights[0].numDir, 2);
    const EVec3 lit = LitUpwardFacing(rc.lights[0]);
    EXPECT_GT(lit.x, 1.4f * _gxAmbientLightMultiplier * 0.4f) << "the lights add to the ambient";
    const Rgb face = PixelOf(png, kCentreX, kCentreY);
    EXPECT_NE(face, Backdrop());
    EXPECT_EQ(face, PixelOf(png, 45, 110)) << "one face";
    EXPECT_NEAR(float(face.r), 235.0f * lit.x, 1.5f);
    EXPECT_NEAR(float(face.g), 200.0f * lit.y, 1.5f);
    EXPECT_NEAR(float(face.b), 170.0f * lit.z, 1.5f);
    const Rgb hair = PixelOf(png, kCentreX, 38);
    EXPECT_NEAR(float(hair.r), 150.0f * lit.x, 1.5f);
    EXPECT_NEAR(float(hair.g), 60.0f * lit.y, 1.5f);
    EXPECT_NEAR(float(hair.b), 30.0f * lit.z, 1.5f);
    const struct {
        uint32_t x, y;
        const char* where;
    } empty[] = {{70, 20, "above the hair"}, {25, 70, "beside it"}, {200, 70, "right of the rectangle"},
                 {70, 200, "below the rectangle"}, {10, 10, "the screen's corner"}};
    for (const auto& e : empty) EXPECT_EQ(PixelOf(png, e.x, e.y), Backdrop()) << e.where;
    EXPECT_EQ(EWindow::GetCurrentWindow(), &m_ui) << "the panel's window is current again";
}

TEST_F(EVoks3DHeadTest, WhileTheClothingIsRebuiltOnlyTheYellowBorderShows)
{
    m_vok->m_iQueueCount = 1;
    ViewRecordingRC rc;
    const PngImage png = DrawHead("head-border", rc);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(rc.lists, 0) << "no body";
    EXPECT_TRUE(rc.lights.empty());
    ASSERT_FALSE(rc.rects.empty());
    EXPECT_NEAR(rc.rects.back().ul.x, 20.0f / 640.0f - 0.005f, 1e-6f);
    EXPECT_NEAR(rc.rects.back().lr.y, 120.0f / 448.0f + 0.006f, 1e-6f);
    // _YELLOW (0.86, 0.86, 0.16) as the rasteriser writes it.
    const Rgb yellow = PixelOf(png, kCentreX, kCentreY);
    EXPECT_NEAR(yellow.r, 219, 2);
    EXPECT_NEAR(yellow.g, 219, 2);
    EXPECT_NEAR(yellow.b, 41, 2);
    EXPECT_EQ(PixelOf(png, 200, 70), Backdrop());
    EXPECT_EQ(EWindow::GetCurrentWindow(), &m_ui);
}

TEST_F(EVoks3DHeadTest, AHiddenBodyDrawsNoPartButSetsCameraAndLightsAndRestoresTheWindow)
{
    m_vok->m_bVokIsHidden = true;
    ViewRecordingRC rc;
    const PngImage png = DrawHead("head-hidden", rc);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(rc.lists, 0);
    EXPECT_EQ(rc.lights.size(), 1u);
    EXPECT_EQ(rc.zClears, 1);
    EXPECT_NE(m_head->GetWindow().GetLookPos(), EVec3(0.0f)) << "the camera was aimed";
    EXPECT_EQ(PixelOf(png, kCentreX, kCentreY), Backdrop());
    EXPECT_EQ(EWindow::GetCurrentWindow(), &m_ui);
}

TEST_F(EVoks3DHeadTest, WithTheDirectorInLetterBoxControlNothingIsDrawnAndTheWindowIsUntouched)
{
    CameraDirector director;
    director.SetLockState();
    director.LetterBox(true);
    GetULMGlobals()->m_pCameraDirector = &director;
    ViewRecordingRC rc;
    const PngImage png = DrawHead("head-letterbox", rc);
    EXPECT_EQ(rc.lists + rc.zClears + int(rc.rects.size() + rc.lights.size()), 0);
    EXPECT_EQ(EWindow::GetCurrentWindow(), &m_ui);
    EXPECT_EQ(PixelOf(png, kCentreX, kCentreY), Backdrop());
    GetULMGlobals()->m_pCameraDirector = nullptr;
}

TEST_F(EVoks3DHeadTest, InitShadersTwiceTakesOneReferenceAndResetLetsItGo)
{
    ERShader* const border = EVoks3DHead::m_pHeadBorder;
    ASSERT_NE(border, nullptr);
    const int32_t held = border->GetNumRefs();
    EVoks3DHead::InitShaders();
    EXPECT_EQ(EVoks3DHead::m_pHeadBorder, border);
    EXPECT_EQ(border->GetNumRefs(), held);
    EVoks3DHead::ResetShaders();
    EXPECT_EQ(EVoks3DHead::m_pHeadBorder, nullptr);
}

// A chimp's head aims at its own neck and head bones, 26 and 27, whoever is
// selected: on the demo skeleton those are face nodes at (0, 0.08, 1.68),
// turned like the world, so the eye is 1.25 out along y from a target 0.185
// along x.
TEST_F(EVoks3DHeadTest, AChimpsHeadAimsAtItsOwnBonesWhileAnAdultIsSelected)
{
    cXPerson adult(nullptr, nullptr);
    Neighbor adultNeighbor;
    adult.SetNeighbor(&adultNeighbor);
    GetULMGlobals()->_pSelectedVok = &adult;
    m_neighbor.SetVokType(cXPerson::kChimp);
    ViewRecordingRC rc;
    DrawHead("head-chimp", rc);
    const EVec3 eye = m_head->GetWindow().GetLookPos();
    EXPECT_NEAR(eye.x, 0.185f, 1e-4f);
    EXPECT_NEAR(eye.y, 0.08f + 1.25f, 1e-4f);
    EXPECT_NEAR(eye.z, 1.68f, 1e-4f);
    GetULMGlobals()->_pSelectedVok = nullptr;
}

}  // namespace
