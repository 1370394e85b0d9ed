// The modeless notices against a root movie that hands back every command,
// with the screen manager and the paragraph test font: the queue and its
// duplicates, each notice's display time, the queue standing while a modal
// dialog is under way, and the show and hide tweens.
#include "target/game/ui/targets/MDITarget.h"

#include "common/engine/core/FrameGlobals.h"
#include "target/game/kelstring/KelParagraphFont.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "tests/target/game/kelstring/ParagraphFixtures.h"
#include "tests/target/game/ui/targets/DialogScreenWorld.h"
#include "tests/target/game/ui/targets/G2DMovie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// This fixture owns one MDITarget and drives it from both sides: Queue hands it requests as the
// game would, while the tests step frames and set or get the movie's variables through G2DMovie.
// HeadText and HeadTime look at the notice in front, and Calls reads what was sent to the movie.
class MDITargetTest : public DialogScreenWorld {
protected:
    void SetUp() override
    {
        DialogScreenWorld::SetUp();
        m_mdi.emplace();
        G2DMovie::Get("MDI_exists");
    }
    void TearDown() override
    {
        // The target goes before the world it was built on, the reverse of SetUp.
        m_mdi.reset();
        // One test turns this global flag on, and left set it would shorten the notices of the
        // tests after it.
        GetULMGlobals()->Cheats.m_debugSequenceLots = false;
        DialogScreenWorld::TearDown();
    }

    // The defaults ask for no title, no set time-out and a place at the back of the queue.
    void Queue(const char16_t* body, const char16_t* title = u"", int32_t timeoutMS = -1, bool front = false)
    {
        UIDialog request;
        request.body = body;
        request.title = title;
        request.m_timeoutMS = timeoutMS;
        request.m_addToFront = front;
        m_mdi->SpawnModelessDialog(&request);
    }
    // No head and a head without a string both come back empty, so tests that care use the count
    // as well.
    std::u16string HeadText() const
    {
        const MDITarget::ModelessDialog* const head = m_mdi->GetHead();
        return head && head->m_text.c_str() ? std::u16string(head->m_text.c_str()) : u"";
    }
    // An empty queue answers with a number that no expected time comes near.
    int32_t HeadTime() const { return m_mdi->GetHead() ? m_mdi->GetHead()->m_remainingTime : -99999; }
    // A test can call this and drop the result, so that its next call shows what the following
    // frame sent.
    Sent Calls()
    {
        KelUpdate(1);
        return TakeSent();
    }

    std::optional<MDITarget> m_mdi;
};

TEST_F(MDITargetTest, TheSameBodyAndTitleQueuedTwiceMakeOneNotice)
{
    Queue(u"Lunch is ready", u"Kitchen");
    Queue(u"Lunch is ready", u"Kitchen");
    EXPECT_EQ(m_mdi->CountModelessDialogs(), 1);
    Queue(u"Lunch is ready", u"Garden");
    Queue(u"Lunch is cold", u"Kitchen");
    EXPECT_EQ(m_mdi->CountModelessDialogs(), 3) << "a new title or a new body is a new notice";
    // No frame runs before the checks, so the clean-up must empty the queue at once.
    m_mdi->CleanupModelessDialogs();
    EXPECT_EQ(m_mdi->CountModelessDialogs(), 0);
    EXPECT_EQ(m_mdi->GetHead(), nullptr);
}

TEST_F(MDITargetTest, ANoticesTimeGrowsWithItsTextFromAFloorToACap)
{
    std::u16string longBody;
    for (int i = 0; i < 80; ++i) longBody += u"word ";
    // The third row doubles the first row's 3240 to 6480, so the 5000 only switches the doubling
    // on and isn't itself the time shown.
    const struct {
        const char16_t* body;
        int32_t timeoutMS;
        bool front;
        int32_t ms;
    } cases[] = {
        {u"Hi", -1, false, 3240},            // the floor area 3600 x 0.9
        {u"Hi", -1, true, 720},              // at the front: 3600 x 0.2
        {u"Hi", 5000, false, 6480},          // a set time-out doubles it
        {longBody.c_str(), 5000, false, 14400},  // never more than the cap
    };
    for (const auto& c : cases) {
        Queue(c.body, u"", c.timeoutMS, c.front);
        // The time is worked out when the notice is laid out, in its first frame, and that frame
        // takes nothing off it.
        G2DMovie::Frame();
        EXPECT_EQ(HeadTime(), c.ms) << c.timeoutMS << " " << c.front;
        EXPECT_TRUE(m_mdi->IsDisplayed());
        // Three rows queue the same "Hi" without a title, so the queue must be emptied between
        // them or the next one would count as a duplicate.
        m_mdi->DeleteAllModelessDialogs();
        G2DMovie::Frame();
    }
    GetULMGlobals()->Cheats.m_debugSequenceLots = true;
    // The same request gave 14400 in the table above.
    Queue(longBody.c_str(), u"", 5000);
    G2DMovie::Frame();
    EXPECT_EQ(HeadTime(), 500) << "the debug option's short notices";
}

TEST_F(MDITargetTest, NoticesShowInTurnForTheirTimeThenTheBoxTweensAway)
{
    Queue(u"Second");
    Queue(u"First", u"", -1, true);
    EXPECT_EQ(HeadText(), u"First") << "queued at the front";
    G2DMovie::Frame();
    EXPECT_EQ(HeadTime(), 720) << "laid out and shown";
    // Drops what was sent so far, so that the show tween must come from the next frame.
    Calls();
    G2DMovie::Frame();
    const Sent shown = Calls();
    EXPECT_NE(std::find(shown.begin(), shown.end(),
                        "Tween <tw><id>MDI</id><d>250</d><m>0</m><cb>MDI_show_callback</cb><a>100</a></tw>"),
              shown.end());
    EXPECT_TRUE(m_mdi->IsActive());
    G2DMovie::Set("MDI_show_callback");
    EXPECT_EQ(G2DMovie::Text("MDI_body"), u"First");
    // A frame takes 500 ms off: 720 - 500 = 220. The movie's callback takes nothing.
    EXPECT_EQ(HeadTime(), 220);
    // The 220 left is less than a frame's 500, so the first notice leaves and the second is laid
    // out in the same frame.
    G2DMovie::Frame();
    EXPECT_EQ(HeadText(), u"Second");
    EXPECT_EQ(HeadTime(), 3240) << "the next notice is laid out at once";
    // Six frames bring 3240 down to 240 and the seventh uses it up.
    G2DMovie::Frame(7);
    EXPECT_EQ(m_mdi->CountModelessDialogs(), 0);
    EXPECT_FALSE(m_mdi->IsDisplayed());
    Calls();
    G2DMovie::Frame();
    const Sent hidden = Calls();
    EXPECT_NE(std::find(hidden.begin(), hidden.end(),
                        "Tween <tw><id>MDI</id><d>250</d><m>0</m><cb>MDI_hide_callback</cb><a>0</a></tw>"),
              hidden.end());
    // The box stopped being displayed when the queue ran out, but the target is checked for
    // inactivity only once the movie reports the end of the hide tween.
    G2DMovie::Set("MDI_hide_callback");
    EXPECT_FALSE(m_mdi->IsActive());
    EXPECT_EQ(G2DMovie::Text("MDI_body"), u"") << "an empty queue answers empty";
}

TEST_F(MDITargetTest, TheHeadNoticesTimeStandsWhileAModalDialogIsUnderWay)
{
    Queue(u"Hi");
    G2DMovie::Frame();
    ASSERT_EQ(HeadTime(), 3240);
    {
        G2DTarget service;
        GetULMGlobals()->m_pG2DTarget = &service;
        UIDialog modal;
        modal.body = u"Save now?";
        modal.SpawnDialog();
        EXPECT_TRUE(service.IsG2DSpawned());
        // Twenty frames would take off 10000 ms, far more than the 3240 left, if the time still
        // ran.
        G2DMovie::Frame(20);
        EXPECT_EQ(HeadTime(), 3240);
        // The global pointer is cleared before the service it points to goes out of scope.
        GetULMGlobals()->m_pG2DTarget = nullptr;
    }
    // The modal dialog was never answered, so what it may have left in these statics is put back
    // by hand before the queue runs on.
    H2DTarget::ResetPauseCountForTest();
    CURTarget::Shutdown();
    G2DMovie::Frame();
    // One frame's 500 ms off 3240.
    EXPECT_EQ(HeadTime(), 2740);
}

TEST_F(MDITargetTest, TheBoxIsTallerWithATitleAndTheMovieReadsItsSize)
{
    Queue(u"Hi");
    G2DMovie::Frame();
    const uint32_t plain = m_mdi->GetBoxHeight();
    EXPECT_EQ(plain, 90u) << "the plate's 48 is the least height: 24, then 66";
    EXPECT_EQ(G2DMovie::Get("MDI_swf_boxHeight1"), "90");
    EXPECT_EQ(G2DMovie::Get("MDI_swf_boxWidth"), "398");
    EXPECT_EQ(G2DMovie::Get("MDI_swf_Type"), "1");
    EXPECT_EQ(G2DMovie::Get("MDI_swf_boxHeight3"), "0");
    // The first notice has to go, or it would stay at the head and its height would be measured
    // again.
    m_mdi->DeleteAllModelessDialogs();
    G2DMovie::Frame();
    std::u16string lines;
    for (int i = 0; i < 40; ++i) lines += u"line ";
    Queue(lines.c_str(), u"Title");
    G2DMovie::Frame();
    EXPECT_GT(m_mdi->GetBoxHeight(), plain);
    EXPECT_EQ(m_mdi->GetBoxHeight() % 2, 0u);
    // The request names no icon, so the movie gets the default one over a blank background.
    EXPECT_EQ(G2DMovie::PictureId("MDI_icon_shdr"), MDITarget::kDefaultTitleIconID);
    EXPECT_EQ(G2DMovie::PictureId("MDI_icon_bg_shdr"), UIObjectBase::kBlankShaderID);
}

}  // namespace
