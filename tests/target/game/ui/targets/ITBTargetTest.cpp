// The intro thought balloon against a root movie that hands back every
// command, with the screen manager: the bubble's stages through the movie's
// callbacks, the reading time and the bodies that hide it.
#include "target/game/ui/targets/ITBTarget.h"

#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "tests/target/game/ui/core/UIRootMovieWorld.h"
#include "tests/target/game/ui/targets/G2DMovie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

// Plays the root movie's side of the balloon: a test spawns a text, lets a frame run, looks for
// the tween command that was sent, and sets that tween's callback variable to let the next stage
// begin. The screen manager has to exist and be published in the globals before the balloon is
// built, and the balloon goes before the manager. Sent commands pile up until TakeSent removes
// them, so the set-up empties the list once.
class ITBTargetTest : public UIRootMovieWorld {
protected:
    void SetUp() override
    {
        UIRootMovieWorld::SetUp();
        m_screens.emplace();
        GetULMGlobals()->m_pUIScreenManager = &*m_screens;
        m_itb.emplace();
        G2DMovie::Get("ITB_exists");
        TakeSent();
    }
    void TearDown() override
    {
        // Reverse order of the set-up: the global pointer is cleared before the manager it points
        // to is destroyed.
        m_itb.reset();
        GetULMGlobals()->m_pUIScreenManager = nullptr;
        m_screens.reset();
        UIRootMovieWorld::TearDown();
    }
    void Spawn(const char16_t* body)
    {
        UIDialog request;
        request.body = body;
        m_itb->SpawnIntroThoughtBalloon(&request);
    }
    // Whether a frame sent a tween on element with callback.
    bool FrameTweens(const std::string& element, const std::string& callback)
    {
        G2DMovie::Frame();
        KelUpdate(1);
        const Sent sent = TakeSent();
        // The closing tag belongs to the match: without it, ITB_bubble_shdr would also match
        // commands for ITB_bubble_shdr2.
        const std::string head = "Tween <tw><id>" + element + "</id>";
        const std::string cb = "<cb>" + callback + "</cb>";
        return std::any_of(sent.begin(), sent.end(), [&](const std::string& s) {
            return s.rfind(head, 0) == 0 && s.find(cb) != std::string::npos;
        });
    }

    std::optional<UIScreenManager> m_screens;
    std::optional<ITBTarget> m_itb;
};

TEST_F(ITBTargetTest, TheBubbleGrowsInStagesShowsItsTextAndASpaceTakesItAway)
{
    Spawn(u"Where am I?");
    // 4 s plus 0.025 s for each of the 11 characters, 4.275 s.
    EXPECT_FLOAT_EQ(m_itb->GetUserReadTime(), 4.0f + 0.025f * 11.0f);
    EXPECT_EQ(G2DMovie::Text("ITB_text"), u"Where am I?");
    G2DMovie::Frame();
    EXPECT_TRUE(m_itb->IsActive());
    EXPECT_EQ(m_itb->GetShowState(), eITBShowState_SmallBubble);
    EXPECT_TRUE(FrameTweens("ITB_bubble_shdr2", "ITB_show_bubble_callback"));
    G2DMovie::Set("ITB_show_bubble_callback");
    EXPECT_TRUE(FrameTweens("ITB_bubble_shdr", "ITB_show_big_bubble_callback"));
    G2DMovie::Set("ITB_show_big_bubble_callback");
    EXPECT_TRUE(FrameTweens("ITB_text_shdr", "ITB_show_text_callback"));
    G2DMovie::Set("ITB_show_text_callback");
    // The text element is tweened a second time; the callback alone tells this step from the one
    // before.
    EXPECT_TRUE(FrameTweens("ITB_text_shdr", "ITB_finish_text_callback"));
    G2DMovie::Set("ITB_finish_text_callback");
    EXPECT_EQ(m_itb->GetShowState(), eITBShowState_None);

    // A lone space asks for a hide. The balloon stops being displayed at once but stays active
    // until the movie reports the hide tween's end.
    Spawn(u" ");
    EXPECT_FALSE(m_itb->IsDisplayed());
    EXPECT_EQ(m_itb->GetUserReadTime(), 0.0f);
    EXPECT_EQ(G2DMovie::Text("ITB_text"), u"Where am I?") << "the hide keeps the text";
    EXPECT_TRUE(FrameTweens("ITB", "ITB_hide_callback"));
    G2DMovie::Set("ITB_hide_callback");
    EXPECT_FALSE(m_itb->IsActive());
}

TEST_F(ITBTargetTest, TheReadTimeRunsAThirtiethAFrameAndItsEndHidesAShownBalloon)
{
    Spawn(u"_");
    EXPECT_EQ(m_itb->GetUserReadTime(), 0.0f) << "an underscore hides too";
    Spawn(u"Hm");
    G2DMovie::Frame();
    // Jumps straight to the end of the stages, since the time-out here is about a balloon that is
    // fully shown.
    G2DMovie::Set("ITB_finish_text_callback");
    // Two characters give 4.05 s; 121 steps use up 4.033 of it, and the next one passes zero.
    for (int i = 0; i < 121; ++i) m_itb->UpdateIntroThoughtBalloon();
    EXPECT_TRUE(m_itb->IsDisplayed()) << "4.05 s is 121.5 frames of 1/30";
    m_itb->UpdateIntroThoughtBalloon();
    EXPECT_FALSE(m_itb->IsDisplayed());
    // Another 100 s of steps would reach about -100 if the count did not stop; the tolerance is a
    // little more than one step of 1/30.
    for (int i = 0; i < 3000; ++i) m_itb->UpdateIntroThoughtBalloon();
    EXPECT_NEAR(m_itb->GetUserReadTime(), -60.0f, 0.05f) << "it stops near a minute below 0";
}

}  // namespace
