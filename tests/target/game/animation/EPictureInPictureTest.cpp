// The inset over one object of an object module, on the graphics of a disc
// that holds the frame's eight shaders: the wait before an inset without a
// timeout shows, a second object while one shows, the display hiding, a
// caption longer than the buffer, and the frame pieces around the picture.
#include "target/game/animation/EPictureInPicture.h"

#include "common/engine/core/FrameGlobals.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/core/cSimulator.h"
#include "tests/target/game/ui/targets/LiveDisplay.h"
#include "tests/target/game/animation/PersonPictureWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr float kPiPFrame = 1.0f / 60.0f;

// An object standing on a tile of a lot that has no world to move it in.
class StandingObject : public cXPerson {
public:
    explicit StandingObject(ObjectModule* module) : cXPerson(nullptr, module) { fLocation = FTilePt(10, 12); }
};

class PiPInsetTest : public PersonPictureWorld {
protected:
    void AddEntries(std::vector<ResourceEntry>& entries) override
    {
        for (int32_t i = 0; i < EPictureInPicture::kFramePieces; ++i)
            AddWhiteShader(entries, "pip_frame_" + std::to_string(i), EPictureInPicture::kFrameShaderIds[i]);
    }

    void SetUp() override
    {
        PersonPictureWorld::SetUp();
        m_module = std::make_unique<ObjectModule>();
        SetObjectModule(m_module.get());
        for (cXPerson*& object : m_objects) {
            object = new StandingObject(m_module.get());
            ASSERT_NE(m_module->AddObject(object, 0, true), 0);
        }
        SetSimulator(&m_sim);
        m_display.emplace();
        m_pip = std::make_unique<EPictureInPicture>();
        _dt = kPiPFrame;
    }
    void TearDown() override
    {
        m_pip.reset();
        m_display.reset();
        SetSimulator(nullptr);
        SetObjectModule(nullptr);
        m_module.reset();
        PersonPictureWorld::TearDown();
    }

    void Show(cXObject* object, int timeoutMs = 0, const unsigned short* caption = nullptr)
    {
        m_pip->DoPictureInPicture(true, object, false, timeoutMs, 1, 0, false, false, caption, false);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) m_pip->Update();
    }
    // The frame's rectangles of one draw, the depth clear's left out.
    std::vector<ViewRecordingRC::RectCall> FramePieces()
    {
        ViewRecordingRC rc;
        DrawFrame("pip", [this](ViewRecordingRC* prc) { m_pip->Draw(prc); }, rc);
        std::vector<ViewRecordingRC::RectCall> pieces = rc.rects;
        if (rc.zClears > 0 && !pieces.empty()) pieces.erase(pieces.begin());
        return pieces;
    }

    std::unique_ptr<ObjectModule> m_module;
    cXPerson* m_objects[2] = {};
    std::unique_ptr<EPictureInPicture> m_pip;
    cSimulator m_sim;
    std::optional<LiveDisplay> m_display;
};

// Left open by the text, settled here: without a timeout the inset's time
// stays 0, and it shows once it has been active for a quarter second.
TEST_F(PiPInsetTest, AnInsetWithoutTimeoutKeepsItsTimeAtZeroAndShowsAfterAQuarterSecond)
{
    Show(m_objects[0]);
    ASSERT_TRUE(m_pip->IsPipActive());
    EXPECT_EQ(m_pip->GetDuration(), -1.0f);
    Frames(14);
    EXPECT_EQ(m_pip->GetTime(), 0.0f);
    EXPECT_TRUE(FramePieces().empty()) << "0.23 s: not yet";
    Frames(2);
    EXPECT_EQ(m_pip->GetTime(), 0.0f);
    EXPECT_EQ(FramePieces().size(), size_t(EPictureInPicture::kFramePieces)) << "0.27 s: shown";
    Frames(60 * 200);
    EXPECT_TRUE(m_pip->IsPipActive()) << "no timeout, and none of the two minutes either";
}

TEST_F(PiPInsetTest, ATimeoutEndsTheInsetAndASecondObjectWhileOneShowsIsIgnored)
{
    Show(m_objects[0], 100);
    Show(m_objects[1], 5000);
    EXPECT_EQ(m_pip->GetObject(), m_objects[0]);
    EXPECT_NEAR(m_pip->GetDuration(), 0.1f, 1e-6f);
    Frames(5);
    EXPECT_TRUE(m_pip->IsPipActive());
    EXPECT_NEAR(m_pip->GetTime(), 5 * kPiPFrame, 1e-6f);
    Frames(1);
    EXPECT_FALSE(m_pip->IsPipActive()) << "0.1 s reached";
    EXPECT_EQ(m_pip->GetObject(), nullptr);
}

TEST_F(PiPInsetTest, HidingTheHeadsUpDisplayOrLosingTheObjectClosesTheInset)
{
    Show(m_objects[0], 5000);
    Frames(1);
    GetGameData()->m_bInLevel = false;  // the display is not to show
    Frames(1);
    EXPECT_FALSE(m_pip->IsPipActive());

    GetGameData()->m_bInLevel = true;
    Show(m_objects[1], 5000);
    m_module->RemoveObject(m_objects[1]);
    delete m_objects[1];
    m_objects[1] = nullptr;
    FramePieces();
    EXPECT_EQ(m_pip->GetObject(), nullptr) << "a drawn inset forgets an object gone from the lot";
    Frames(1);
    EXPECT_FALSE(m_pip->IsPipActive());
}

// A caption must fit the 128-unit buffer with its terminator: a longer one
// is cut to 127 units instead of running past it.
TEST_F(PiPInsetTest, ACaptionOfTwoHundredUnitsKeeps127)
{
    std::vector<unsigned short> caption(200, u'a');
    caption.push_back(0);
    caption[126] = u'z';
    Show(m_objects[0], 0, caption.data());
    EXPECT_TRUE(m_pip->HasCaption());
    const unsigned short* const kept = m_pip->GetCaption();
    EXPECT_EQ(kept[126], u'z');
    EXPECT_EQ(kept[127], 0);
}

TEST_F(PiPInsetTest, TheEightFramePiecesAreDrawnAtTheCornersOfTheTable)
{
    Show(m_objects[0]);
    Frames(16);
    const std::vector<ViewRecordingRC::RectCall> pieces = FramePieces();
    ASSERT_EQ(pieces.size(), 8u);
    // The inset's rectangle at size 0 on a 4:3 screen, its edges on pixel
    // middles and its right and bottom edges moved in once shown.
    const float L = EPictureInPicture::ClampToPixelX(1.015625f);
    const float T = EPictureInPicture::ClampToPixelY(0.0892857f);
    const float R = EPictureInPicture::ClampToPixelX(1.115625f) - 0.0015625f;
    const float B = EPictureInPicture::ClampToPixelY(0.0892857f + 0.1f * 1.3333334f) - 0.00223214f;
    const float xi = 0.0078125f, xo = 0.0171875f, to = 0.0111607f, ti = 0.0245536f, bi = 0.0133929f,
                bo = 0.0223214f;
    const struct {
        const char* piece;
        float ulx, uly, lrx, lry;
    } expected[8] = {
        {"top", L + xo, T - to, R - xi, T + ti},         {"bottom", L + xo, B - bi, R - xi, B + bo},
        {"left", L - xi, T + ti, L + xo, B - bi},        {"right", R - xi, T + ti, R + xo, B - bi},
        {"top-left", L - xi, T - to, L + xo, T + ti},    {"top-right", R - xi, T - to, R + xo, T + ti},
        {"bottom-left", L - xi, B - bi, L + xo, B + bo}, {"bottom-right", R - xi, B - bi, R + xo, B + bo},
    };
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(expected[i].piece);
        EXPECT_NEAR(pieces[i].ul.x, expected[i].ulx, 1e-6f);
        EXPECT_NEAR(pieces[i].ul.y, expected[i].uly, 1e-6f);
        EXPECT_NEAR(pieces[i].lr.x, expected[i].lrx, 1e-6f);
        EXPECT_NEAR(pieces[i].lr.y, expected[i].lry, 1e-6f);
        EXPECT_EQ(pieces[i].colour, EVec4(1.0f)) << "white";
    }
    // The picture's edges sit on the 320 x 448 grid's pixel middles.
    EXPECT_NEAR(L, 325.0f / 320.0f + 0.00078125f, 1e-6f);
}

}  // namespace
