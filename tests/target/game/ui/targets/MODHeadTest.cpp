// The mood panel's head through its user draw, as the display's movie asks
// for it, on our rasteriser: the selected person, a demo man standing
// still, drawn by the head of his drawable into the panel's rectangle and
// nowhere else; nothing while the panel is hidden or the drawable has no
// head.
#include "target/game/ui/targets/MODTarget.h"

#include "target/game/ui/core/UISingletons.h"
#include "target/game/ui/core/UIUserDrawCBTable.h"
#include "tests/target/game/animation/HeadPictureWorld.h"
#include "tests/target/game/ui/targets/UITestTarget.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The head's place in the display's movie, in the interface's 640 x 448.
EVec2 g_moodTL(522.0f, 46.0f);
EVec2 g_moodBR(578.0f, 102.0f);

class MODHeadTest : public HeadPictureWorld {
protected:
    void SetUp() override
    {
        HeadPictureWorld::SetUp();
        // The drawable owns its head.
        m_vok->m_pVokHead = new EVoks3DHead(m_vok);
        m_person->SetEVokPerson(m_vok);
        GetULMGlobals()->_pSelectedVok = m_person.get();
        m_mood = std::make_unique<MODTarget>();
        m_mood->ShowMood();
    }
    void TearDown() override
    {
        m_mood.reset();
        ShutdownUITablesForTest();
        m_person->SetEVokPerson(nullptr);
        HeadPictureWorld::TearDown();
    }

    // The movie's user draw, as it asks for it every frame.
    PngImage DrawPanel(const char* name)
    {
        ViewRecordingRC rc;
        return DrawTwice(
            name,
            [](ViewRecordingRC* prc) {
                structDrawCBparams params;
                params.TL = &g_moodTL;
                params.BR = &g_moodBR;
                UIUserDrawCBTable::Instance()->ExecuteCallback(prc, "HUD_icon", &params);
            },
            rc);
    }

    std::unique_ptr<MODTarget> m_mood;
};

TEST_F(MODHeadTest, TheSelectedPersonsFaceFillsThePanelsRectangleAndNothingOutsideIt)
{
    const PngImage png = DrawPanel("mood-head");
    ASSERT_TRUE(png.ok);
    const Rgb face = PixelOf(png, 550, 80);
    EXPECT_NE(face, Backdrop()) << "the face at the rectangle's middle";
    EXPECT_GT(face.r, face.g) << "the man's light skin under the head's light";
    EXPECT_GT(face.g, face.b) << "the man's light skin under the head's light";
    const struct {
        uint32_t x, y;
        const char* where;
    } outside[] = {{510, 80, "left of the rectangle"}, {590, 80, "right of it"}, {550, 30, "above it"},
                   {550, 130, "below it"},             {70, 70, "the screen's far side"}};
    for (const auto& o : outside) EXPECT_EQ(PixelOf(png, o.x, o.y), Backdrop()) << o.where;
}

TEST_F(MODHeadTest, AHiddenPanelOrAHeadlessDrawableDrawsNothing)
{
    m_mood->HideMood();
    EXPECT_EQ(PixelOf(DrawPanel("mood-hidden"), 550, 80), Backdrop());
    m_mood->ShowMood();
    delete m_vok->m_pVokHead;
    m_vok->m_pVokHead = nullptr;
    EXPECT_EQ(PixelOf(DrawPanel("mood-headless"), 550, 80), Backdrop());
}

}  // namespace
