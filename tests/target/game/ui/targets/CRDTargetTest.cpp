// The credits against a root movie that hands back every command, with the
// screen manager, the paragraph test font, credits blocks written by the
// quick-data builder and the player's pad: the screen's protocol and life,
// the scroll through the box the movie draws (the blocks' order, the lines
// split to the box, the empty lines, the pad's triggers), the photograph,
// the blocks with no text or too much, and the credits at the story's end.
#include "target/game/ui/targets/CRDTarget.h"

#include "common/base/core/EVec.h"
#include "common/engine/graphics/ERC.h"
#include "target/game/hub/SequenceManager.h"
#include "target/game/kelstring/KelParagraph.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/ui/core/UIUserDrawCBTable.h"
#include "target/game/ui/targets/EndGameCreditsManager.h"
#include "target/game/ui/targets/HUDTarget.h"
#include "tests/target/game/ui/targets/FrontEndWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The target that opened the credits: what it was told.
class CreditsCaller : public UIObjectBase {
public:
    void SetVariable(const char* name, const char* value) override { told.push_back(std::string(name) + " " + value); }
    std::vector<std::string> told;
};

class CRDTargetTest : public FrontEndWorld {
protected:
    void TearDown() override
    {
        m_credits.reset();
        if (GetULMGlobals()->IsPlayerCheatOn(CRDTarget::kPhotoCheat))
            GetULMGlobals()->TogglePlayerCheat(CRDTarget::kPhotoCheat);
        FrontEndWorld::TearDown();
    }

    // The 20 blocks, the given ones first and the rest without text.
    void HoldBlocks(const std::vector<std::u16string>& blocks)
    {
        std::vector<UIStringEntry> rows;
        for (int32_t i = 0; i < CRDTarget::kTextBlocks; ++i)
            rows.push_back({"creditsblock" + std::to_string(i), size_t(i) < blocks.size() ? blocks[size_t(i)] : u""});
        ASSERT_NO_FATAL_FAILURE(HoldTexts(rows));
    }
    // The credits shown and running over blocks, as the movie starts them.
    CRDTarget& Start(const std::vector<std::u16string>& blocks)
    {
        HoldBlocks(blocks);
        m_credits.emplace(&m_caller);
        m_credits->ShowCredits();
        Get("CRD_exists");
        Set("CRD_show_callback");
        return *m_credits;
    }
    // The movie drawing the credits' box, left 0 and width wide, from top to
    // bottom.
    static void Draw(float width, float top, float bottom)
    {
        EVec2 tl(0.0f, top), br(width, bottom);
        EVec4 scale(1.0f, 1.0f, 1.0f, 1.0f), translation(0.0f, 0.0f, 0.0f, 0.0f);
        structDrawCBparams params{&tl, &br, &scale, &translation};
        ERC rc;
        UIUserDrawCBTable::Instance()->ExecuteCallback(&rc, "CRD_credits_box", &params);
    }
    // The line at the top of what is still to show.
    std::u16string FirstLine() const
    {
        const char16_t* const text = m_credits->GetTextPosition();
        if (!text) return u"<none>";
        std::u16string line;
        for (const char16_t* c = text; *c && *c != u'\n'; ++c) line.push_back(*c);
        return line;
    }
    std::u16string Remaining() const
    {
        const char16_t* const text = m_credits->GetTextPosition();
        return text ? std::u16string(text) : u"<none>";
    }
    // The height of a line, measured as the credits measure it.
    static float LineHeight()
    {
        KelParagraph p;
        p.Build(EVec2(0.0f, 0.0f), EVec2(400.0f, 400.0f), CRDTarget::kFontHeight, EVec4(1.0f, 1.0f, 1.0f, 1.0f),
                KelStringAlignment_Center, u"Sample");
        return p.GetParagraphHeight();
    }
    static float Width(const char16_t* text)
    {
        KelParagraph p;
        p.Build(EVec2(0.0f, 0.0f), EVec2(10000.0f, 100.0f), CRDTarget::kFontHeight, EVec4(1.0f, 1.0f, 1.0f, 1.0f),
                KelStringAlignment_Center, text);
        return p.GetPrintWidth();
    }

    CreditsCaller m_caller;
    std::optional<CRDTarget> m_credits;
};

TEST_F(CRDTargetTest, ItFadesInRunsAndFadesOutThenTellsItsCaller)
{
    m_credits.emplace(&m_caller);
    EXPECT_FALSE(m_screens->IsScreenManaged(UIScreenID_Credits)) << "nothing loaded before it is shown";
    EXPECT_FALSE(CURTarget::Instance()->IsVisible());
    TakeCalls();
    m_credits->ShowCredits();
    EXPECT_TRUE(m_screens->IsScreenManaged(UIScreenID_Credits));
    EXPECT_TRUE(Called(TakeCalls(), "cmdProc Tween <tw><id>CRD</id><d>250</d><m>0</m><cb>CRD_show_callback</cb>"
                                    "<a>100</a></tw>"));
    EXPECT_EQ(Get("CRD_exists"), "loaded");
    EXPECT_EQ(Get("CRD_flipbook_mode"), "0");
    EXPECT_FALSE(m_credits->IsRunning());
    Set("CRD_show_callback");
    EXPECT_TRUE(m_credits->IsRunning());
    EXPECT_EQ(Get("CRD_credits_done"), "0");

    Set("CRD_end_credits");
    EXPECT_TRUE(Called(TakeCalls(), "cmdProc Tween <tw><id>CRD</id><d>250</d><m>0</m><cb>CRD_hide_callback</cb>"
                                    "<a>0</a></tw>"));
    EXPECT_TRUE(m_caller.told.empty()) << "not before the fade out ends";
    Set("CRD_hide_callback");
    EXPECT_EQ(m_caller.told, std::vector<std::string>{"CRD_Completed 0"});
    m_credits.reset();
    EXPECT_TRUE(m_screens->IsUIScreenMarkedForUnloading(UIScreenID_Credits));
    EXPECT_EQ(CURTarget::Instance()->GetTopRefForTest(), 0) << "the hidden cursor's entry is gone";
}

TEST_F(CRDTargetTest, TheBlocksAreFetchedInTurnAndRoundAgain)
{
    std::vector<std::u16string> blocks;
    for (int32_t i = 0; i < CRDTarget::kTextBlocks; ++i)
        blocks.push_back(u"B" + std::u16string(1, char16_t(u'A' + i)) + u"\n");
    Start(blocks);
    const float lineHeight = LineHeight();
    ASSERT_GT(lineHeight, 0.0f);
    // A box two lines high at a frame long enough to scroll a whole line:
    // each draw fetches the next block for the second line and lets the
    // first go.
    _dt = 100.0f;
    std::vector<std::u16string> firsts;
    for (int32_t i = 0; i < 24; ++i) {
        Draw(400.0f, 0.0f, 2.0f * lineHeight + 1.0f);
        firsts.push_back(FirstLine());
    }
    EXPECT_FLOAT_EQ(m_credits->GetLineHeight(), lineHeight);
    std::vector<std::u16string> expected;
    for (int32_t i = 0; i < 24; ++i) expected.push_back(blocks[size_t(i % 20)].substr(0, 2));
    EXPECT_EQ(firsts, expected);
}

TEST_F(CRDTargetTest, ALineWiderThanTheBoxSplitsAtItsLastBreakThatFits)
{
    const float fits = Width(u"AAAA BBBB");
    const float box = (fits + Width(u"AAAA BBBB CCCC")) / 2.0f;
    ASSERT_GT(box, fits);
    struct Case {
        std::u16string line;
        std::u16string first;
        std::u16string rest;
    };
    const Case cases[] = {
        {u"AAAA BBBB CCCC", u"AAAA BBBB", u"CCCC"},
        {u"AAAA BBBB|CCCC", u"AAAA BBBB", u"CCCC"},
        {u"AAAA BBBB", u"AAAA BBBB", u""},
        // A word wider than the box breaks at its last character that
        // fits, and none of it is lost.
        {u"AAAAAAAAAAAAAAAAAAAA", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
        m_credits.reset();
        Start({c.line + u"\nEND\n"});
        _dt = 0.0f;
        Draw(box, 0.0f, 400.0f);
        const std::u16string text = Remaining();
        if (!c.first.empty()) {
            const std::u16string expected = c.rest.empty() ? c.first + u"\nEND\n" : c.first + u"\n" + c.rest + u"\nEND\n";
            EXPECT_TRUE(text.rfind(expected, 0) == 0);
            continue;
        }
        const size_t cut = text.find(u'\n');
        ASSERT_NE(cut, std::u16string::npos);
        EXPECT_GT(cut, 0u);
        EXPECT_LT(cut, c.line.size());
        EXPECT_LE(Width(text.substr(0, cut).c_str()), box) << "the first part fits";
        EXPECT_GT(Width(c.line.substr(0, cut + 1).c_str()), box) << "and no longer part would";
        EXPECT_TRUE(text.rfind(text.substr(0, cut) + u"\n" + c.line.substr(cut) + u"\nEND\n", 0) == 0);
    }
}

TEST_F(CRDTargetTest, AnEmptyLineTakesOneLineHeightAsATextLineDoes)
{
    Start({u"\n\nX\nY\n"});
    const float lineHeight = LineHeight();
    ASSERT_GT(lineHeight, 0.0f);
    // In a box one line high each draw scrolls at most the first line's
    // height: the first line leaves whole and the base comes back to where
    // it was, empty lines as the line of text.
    _dt = 100.0f;
    std::vector<std::u16string> remaining;
    std::vector<float> bases;
    for (int32_t i = 0; i < 3; ++i) {
        Draw(400.0f, 0.0f, lineHeight + 1.0f);
        remaining.push_back(Remaining());
        bases.push_back(m_credits->GetBaseOffset());
    }
    EXPECT_EQ(remaining, (std::vector<std::u16string>{u"\nX\nY\n", u"X\nY\n", u"Y\n"}));
    for (const float base : bases) EXPECT_FLOAT_EQ(base, 1.0f);
}

TEST_F(CRDTargetTest, ThePadsRightTriggerHurriesTheTextAndItsLeftHoldsIt)
{
    struct Case {
        const char* held;
        uint32_t buttons;
        float seconds;
        float lines;  // the scroll in lines, when it is capped; otherwise 0
        float factor;
    };
    // A tenth of the box's height a second, the box 200 high: 20 a second.
    const Case cases[] = {
        {"nothing", 0, 0.05f, 0.0f, 1.0f},
        {"the right trigger", CRDTarget::kFastButton, 0.05f, 0.0f, 5.0f},
        {"the left trigger", CRDTarget::kHoldButton, 0.05f, 0.0f, 0.0f},
        {"both", CRDTarget::kFastButton | CRDTarget::kHoldButton, 0.05f, 0.0f, 5.0f},
        {"the right trigger on a long frame", CRDTarget::kFastButton, 1.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        m_credits.reset();
        Start({u"A\nB\nC\nD\nE\nF\nG\nH\nI\nJ\n"});
        _dt = 0.0f;
        Draw(400.0f, 0.0f, 200.0f);
        Pad().Hold(c.buttons);
        _dt = c.seconds;
        const float before = m_credits->GetBaseOffset();
        Draw(400.0f, 0.0f, 200.0f);
        const float step = before - m_credits->GetBaseOffset();
        if (c.lines > 0.0f)
            EXPECT_FLOAT_EQ(step, c.lines * m_credits->GetLineHeight()) << "never more than a line a frame";
        else
            EXPECT_FLOAT_EQ(step, c.factor * 0.1f * c.seconds * 200.0f);
        Pad().Hold(0);
    }
}

TEST_F(CRDTargetTest, PlayerCheat4SlidesThePhotographAcrossAndAgainHidesIt)
{
    Start({u"A\n"});
    const auto slides = [](const std::vector<std::string>& calls, std::vector<std::string>& xs, bool& hidden) {
        for (const std::string& call : calls) {
            if (call.find("<id>CRD_photo</id>") == std::string::npos) continue;
            if (call.find("<v>0</v>") != std::string::npos) hidden = true;
            const size_t x = call.find("<x>");
            if (x != std::string::npos) xs.push_back(call.substr(x + 3, call.find("</x>") - x - 3));
        }
    };
    TakeCalls();
    G2DMovie::Frame();
    EXPECT_FALSE(m_credits->IsPhotoShown());
    GetULMGlobals()->TogglePlayerCheat(CRDTarget::kPhotoCheat);
    std::vector<std::string> xs;
    bool hidden = false;
    for (int32_t update = 0; update <= CRDTarget::kPhotoUpdates && !hidden; ++update) {
        G2DMovie::Frame();
        slides(TakeCalls(), xs, hidden);
    }
    ASSERT_GE(xs.size(), 3u);
    EXPECT_EQ(xs.front(), "640") << "shown at the right edge";
    EXPECT_EQ(xs[1], "640") << "then placed where it starts";
    EXPECT_EQ(xs[2], "639") << "and a little further left each update";
    EXPECT_EQ(xs.back(), "-1600") << "and over the updates to the far left";
    EXPECT_FALSE(hidden);
    G2DMovie::Frame();
    slides(TakeCalls(), xs, hidden);
    EXPECT_TRUE(hidden) << "gone once it has slid";
    EXPECT_FALSE(m_credits->IsPhotoShown());

    // Switched on and off again: shown, then hidden at once.
    GetULMGlobals()->TogglePlayerCheat(CRDTarget::kPhotoCheat);
    G2DMovie::Frame();
    EXPECT_TRUE(m_credits->IsPhotoShown());
    GetULMGlobals()->TogglePlayerCheat(CRDTarget::kPhotoCheat);
    hidden = false;
    TakeCalls();
    G2DMovie::Frame();
    slides(TakeCalls(), xs, hidden);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(m_credits->IsPhotoShown());
}

// Without text in any block the fetches would go round for ever in one
// draw; the credits end instead, and the movie hears they are done.
TEST_F(CRDTargetTest, BlocksWithoutTextEndTheCreditsAfterOneRound)
{
    Start({});
    Draw(400.0f, 0.0f, 200.0f);
    EXPECT_TRUE(m_credits->IsDone());
    EXPECT_FALSE(m_credits->IsRunning());
    EXPECT_EQ(Get("CRD_credits_done"), "1");
    EXPECT_EQ(m_credits->GetTextPosition(), nullptr);
}

TEST_F(CRDTargetTest, ABlockLargerThanTheBufferIsCutToIt)
{
    std::u16string big;
    while (big.size() < size_t(CRDTarget::kTextUnits) + 600) big += u"WORD WORD\n";
    Start({big});
    _dt = 0.0f;
    Draw(400.0f, 0.0f, 20.0f);
    const std::u16string text = Remaining();
    EXPECT_LE(text.size(), size_t(CRDTarget::kTextUnits - 1));
    EXPECT_GT(text.size(), size_t(CRDTarget::kTextUnits - 100)) << "filled, not dropped";
}

TEST_F(CRDTargetTest, TheStorysCreditsTakeTheDisplayDownHoldTheGameAndEndThroughTheSequence)
{
    cSimulator sim;
    SetSimulator(&sim);
    sim.Resume();
    SequenceManager::ResetForTest();
    GameData* const gd = GetGameData();
    gd->m_pHUDTarget = new HUDTarget;
    ASSERT_NE(gd->m_pH2DTarget, nullptr);
    HoldBlocks({u"THE END\n"});
    SequenceManager* const sequence = SequenceManager::GetSingleton();
    sequence->m_pCreditsManager = new EndGameCreditsManager;
    EXPECT_EQ(H2DTarget::GetPauseCount(), 1) << "held while the display lives";
    sequence->m_pCreditsManager->StartCredits();
    EXPECT_EQ(gd->m_pHUDTarget, nullptr);
    EXPECT_EQ(gd->m_pH2DTarget, nullptr);
    EXPECT_TRUE(sim.IsPaused());
    ASSERT_NE(sequence->m_pCreditsManager->GetCreditsTarget(), nullptr);
    EXPECT_TRUE(m_screens->IsScreenManaged(UIScreenID_Credits));

    Get("CRD_exists");
    Set("CRD_show_callback");
    Set("CRD_end_credits");
    Set("CRD_hide_callback");
    EXPECT_EQ(sequence->m_pCreditsManager, nullptr) << "let go once they end";
    EXPECT_TRUE(m_screens->IsUIScreenMarkedForUnloading(UIScreenID_Credits));
    EXPECT_TRUE(Pending(StateMachineFlow::GAMESTATE_MAINMENU));
    SequenceManager::ResetForTest();
    SetSimulator(nullptr);
}

}  // namespace
