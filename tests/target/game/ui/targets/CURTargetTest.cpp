// The pointer cursor against a root movie that hands back every call of
// its four cursor functions.
#include "target/game/ui/targets/CURTarget.h"
#include "tests/target/game/ui/core/UIRootMovieWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Sent = std::vector<std::string>;

// The cursor is a single shared instance, so it is dropped and made again around each test. That
// is why the tests can expect exact request ids, counted from 1.
class CURTargetTest : public UIRootMovieWorld {
protected:
    void SetUp() override
    {
        UIRootMovieWorld::SetUp();
        // Drops a cursor left from before, with its requests, shape and position, so that Instance
        // builds a new one against this test's movie.
        CURTarget::Shutdown();
        m_cursor = CURTarget::Instance();
    }
    void TearDown() override
    {
        CURTarget::Shutdown();
        UIRootMovieWorld::TearDown();
    }
    // The movie's calls so far, once its frame has run.
    Sent Calls()
    {
        // The calls reach the movie when its frame runs, so a frame has to pass before they are
        // collected. Taking them empties the list, and the next Calls returns only what came
        // after.
        KelUpdate(1);
        return TakeSent();
    }
    CURTarget* m_cursor = nullptr;
};

TEST_F(CURTargetTest, APointOutsideTheBoundsIsClampedStoredAndSent)
{
    m_cursor->SetUseClamping(true);
    // The result says whether the point had to be moved, not whether it was accepted: 700, -20
    // becomes 640, 0 and gives true. A point inside gives false, and so does every point once
    // clamping is off.
    EXPECT_TRUE(m_cursor->SetPosition(700, -20));
    int32_t x = 0;
    int32_t y = 0;
    m_cursor->GetPosition(x, y);
    EXPECT_EQ(x, 640);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(m_cursor->SetPosition(100, 200)) << "inside";
    EXPECT_EQ(Calls(), (Sent{"cursorSetPos 640 0", "cursorSetPos 100 200"}));
    EXPECT_FALSE(m_cursor->SetPosition(100, 200));
    EXPECT_EQ(Calls(), Sent{}) << "an unchanged point is not sent again";
    m_cursor->SetUseClamping(false);
    EXPECT_FALSE(m_cursor->SetPosition(-5, 900)) << "without clamping";
    m_cursor->GetPosition(x, y);
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, 900);
}

TEST_F(CURTargetTest, TheCursorShowsWhileTheRequestOnTopSaysSo)
{
    int32_t first = 0;
    int32_t second = 0;
    m_cursor->AddVisibilityRef(first, "first");
    m_cursor->AddVisibilityRef(second, "second");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    // The first request lies below the top, so withdrawing it only frees its entry. The second
    // still decides, and nothing is sent.
    m_cursor->DelVisibilityRef(first, "first");
    EXPECT_EQ(first, 0) << "withdrawn";
    EXPECT_TRUE(m_cursor->IsVisible()) << "the second is on top";
    m_cursor->DelVisibilityRef(second, "second");
    EXPECT_FALSE(m_cursor->IsVisible());
    EXPECT_EQ(m_cursor->GetTopRefForTest(), 0) << "the top moves down past the free entries";
    // Two calls for four requests: the movie hears only of a change, so the second show and the
    // first withdrawal send nothing.
    EXPECT_EQ(Calls(), (Sent{"cursorVisible 1", "cursorVisible 0"}));

    int32_t hide = 0;
    int32_t show = 0;
    m_cursor->AddVisibilityRef(show, "show");
    // With an id of 0, DelVisibilityRef withdraws nothing and puts a hide request on the stack.
    // AddVisibilityRef on that id then takes the hide off again, so each function undoes the
    // other's request. Here show is 1 and hide is 2, and freeing 2 brings 1 back to the top.
    m_cursor->DelVisibilityRef(hide, "hide");
    EXPECT_FALSE(m_cursor->IsVisible()) << "a hide request on top";
    m_cursor->AddVisibilityRef(hide, "hide");
    EXPECT_TRUE(m_cursor->IsVisible()) << "the hide withdrawn, the show on top again";
}

TEST_F(CURTargetTest, ARequestIssuedAgainMovesToTheTopWithANewId)
{
    int32_t a = 0;
    int32_t b = 0;
    m_cursor->AddVisibilityRef(a, "a");
    m_cursor->DelVisibilityRef(b, "b");
    ASSERT_FALSE(m_cursor->IsVisible());
    // a holds 1 and lies under b's hide at 2. Asking again gives it entry 3 above b, so the
    // caller's id changes and an old copy of it must not be kept.
    m_cursor->AddVisibilityRef(a, "a");
    EXPECT_EQ(a, 3);
    EXPECT_TRUE(m_cursor->IsVisible());
    const int32_t top = a;
    m_cursor->AddVisibilityRef(a, "a");
    EXPECT_EQ(a, top) << "already on top: nothing changes";
}

TEST_F(CURTargetTest, AFullStackRefusesARequestAndChangesNothing)
{
    std::vector<int32_t> refs(CURTarget::kStackSize - 1, 0);
    for (int32_t& ref : refs) m_cursor->AddVisibilityRef(ref, "filler");
    // The last of kStackSize - 1 requests gets 29, so the ids run from 1 to 29. Entry 0 is not
    // given out, as 0 in a caller's variable means it holds no request.
    ASSERT_EQ(refs.back(), 29);
    int32_t late = 0;
    m_cursor->DelVisibilityRef(late, "late");
    EXPECT_EQ(late, CURTarget::kRefused);
    EXPECT_TRUE(m_cursor->IsVisible()) << "the refused hide is not on top";
    // The opposite call on a refused id only sets it back to 0. No entry was taken, so none is
    // freed, and the caller can ask afresh later.
    m_cursor->AddVisibilityRef(late, "late");
    EXPECT_EQ(late, 0) << "a refused id does nothing";
    EXPECT_TRUE(m_cursor->IsVisible());
    m_cursor->DelVisibilityRef(refs.back(), "filler");
    EXPECT_EQ(refs.back(), 0) << "the top's owner withdraws its own request only";
    EXPECT_EQ(m_cursor->GetTopRefForTest(), 28);
}

TEST_F(CURTargetTest, AShapeAlphaOrHighlightIsSentOnlyWhenItChanges)
{
    m_cursor->SetCursorHighlight(true);
    // Frame and alpha travel as a pair: a change to either sends both.
    EXPECT_EQ(Calls(), (Sent{"cursorHilite 1", "cursorSetAlpha 100"}));
    m_cursor->SetCursorState(kCursorState_Place);
    EXPECT_EQ(Calls(), (Sent{"cursorHilite 6", "cursorSetAlpha 100"}));
    m_cursor->SetCursorState(kCursorState_Place);
    m_cursor->SetCursorAlpha_Max();
    m_cursor->SetCursorHighlight(true);
    EXPECT_EQ(Calls(), Sent{});
    m_cursor->SetCursorAlpha_Low();
    EXPECT_EQ(Calls(), (Sent{"cursorHilite 6", "cursorSetAlpha 35"}));
    int32_t ref = 0;
    m_cursor->AddVisibilityRef(ref, "show");
    EXPECT_FALSE(m_cursor->GetCursorHighlight()) << "a visibility request clears the highlight";
    // The place shape falls from its highlighted frame 6 to its plain frame 5, while the low alpha
    // of 35 is kept.
    EXPECT_EQ(Calls(), (Sent{"cursorVisible 1", "cursorHilite 5", "cursorSetAlpha 35"}));
}

TEST(CURTargetFrameTest, EachShapeHasItsFrames)
{
    // Shapes with a single frame, such as the feet at 2, give it with or without the highlight.
    // The others have the highlighted frame right after the plain one, as the arrow does with 0
    // and 1.
    const struct {
        int32_t state;
        int32_t plain;
        int32_t highlighted;
    } cases[] = {{kCursorState_Arrow, 0, 1},   {kCursorState_Feet, 2, 2},      {kCursorState_Grab, 3, 4},
                 {kCursorState_Family, 19, 20}, {kCursorState_Panning, 21, 21}, {kCursorState_Disabled, 22, 22},
                 {13, 25, 26}};
    for (const auto& c : cases) {
        EXPECT_EQ(CURTarget::CursorFrame(CursorState(c.state), false), c.plain) << c.state;
        EXPECT_EQ(CURTarget::CursorFrame(CursorState(c.state), true), c.highlighted) << c.state;
    }
}

}  // namespace
