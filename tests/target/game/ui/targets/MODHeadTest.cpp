// The mood panel's head through its user draw, as the display's movie asks
// for it, on our rasteriser: the selected person, a demo man standing
// still, drawn by the head of his drawable into the panel's rectangle and
// nowhere else; nothing while the panel is hidden or the drawable has no
// head.
#include "target/game/ui/targets/MODTarget.h"

#include "common/engine/graphics/EACTrack.h"
#include "target/game/animation/EVok.h"
#include "target/game/animation/EVoks3DHead.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/ui/core/UISingletons.h"
#include "target/game/ui/core/UIUserDrawCBTable.h"
#include "tests/target/game/animation/PersonPictureWorld.h"
#include "tests/target/game/ui/targets/UITestTarget.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The head's place in the display's movie, in the interface's 640 x 448.
EVec2 g_moodTL(522.0f, 46.0f);
EVec2 g_moodBR(578.0f, 102.0f);

class MODHeadTest : public PersonPictureWorld {
protected:
    void AddEntries(std::vector<ResourceEntry>& entries) override
    {
        AddWhiteShader(entries, "head_border", EVoks3DHead::kHeadBorderShaderId);
    }
    void SetUp() override
    {
        PersonPictureWorld::SetUp();
        m_person = std::make_unique<cXPerson>(nullptr, nullptr);
        m_person->SetNeighbor(&m_neighbor);
        m_model = std::make_unique<VokModelMorvo>();
        m_model->Init(&m_man, false);
        m_vok = new EVok;
        m_vok->m_pPerson = m_person.get();
        m_vok->m_pVokModel = m_model.get();
        EMat4 at;
        m_vok->SetOrient(at.Id());
        EAnimController& ac = *m_vok->GetAnimController();
        ac.SetModelScaler(1.0f / demo_people::kModelUnits);
        ac.Init(demo_people::kAdultCharacterId, E_AC_VOK_TYPE, 0);
        ac.SetTrackAnim(E_AC_IDLE_TRACK, kAdultStillClipId, -1, -1.0f, nullptr);
        // The drawable owns its head.
        m_vok->m_pVokHead = new EVoks3DHead(m_vok);
        EVoks3DHead::InitShaders();
        m_person->SetEVokPerson(m_vok);
        GetULMGlobals()->_pSelectedVok = m_person.get();
        m_mood = std::make_unique<MODTarget>();
        m_mood->ShowMood();
    }
    void TearDown() override
    {
        m_mood.reset();
        ShutdownUITablesForTest();
        EVoks3DHead::ResetShaders();
        GetULMGlobals()->_pSelectedVok = nullptr;
        m_person->SetEVokPerson(nullptr);
        m_vok->m_pVokModel = nullptr;
        m_vok->m_pPerson = nullptr;
        m_vok->GetAnimController()->Shutdown();
        delete m_vok;
        m_model.reset();
        m_person.reset();
        PersonPictureWorld::TearDown();
    }

    // Two frames of the movie's user draw: a window's first selection
    // takes its scissor before it has an output rectangle, so the picture
    // is of the second.
    PngImage DrawPanel(const char* name)
    {
        const auto draw = [](ViewRecordingRC* prc) {
            structDrawCBparams params;
            params.TL = &g_moodTL;
            params.BR = &g_moodBR;
            UIUserDrawCBTable::Instance()->ExecuteCallback(prc, "HUD_icon", &params);
        };
        ViewRecordingRC first, second;
        DrawFrame(std::string(name) + "-first", draw, first);
        return DrawFrame(name, draw, second);
    }

    DovVokDescription m_man{true};
    Neighbor m_neighbor;
    std::unique_ptr<cXPerson> m_person;
    std::unique_ptr<VokModelMorvo> m_model;
    EVok* m_vok = nullptr;
    std::unique_ptr<MODTarget> m_mood;
};

TEST_F(MODHeadTest, TheSelectedPersonsFaceFillsThePanelsRectangleAndNothingOutsideIt)
{
    const PngImage png = DrawPanel("mood-head");
    ASSERT_TRUE(png.ok);
    const Rgb face = PixelOf(png, 550, 80);
    EXPECT_NE(face, Backdrop()) << "the face at the rectangle's middle";
    EXPECT_GT(face.b, face.r) << "the man's blue under the head's light";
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
