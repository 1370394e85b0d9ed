// The goals book over goals and unlocks the tests set: the game held while
// it is open, the books and their icons, the first unlocked page and the
// page step over locked pages, the goal slots and texts, the leave back to
// where it was opened from, and the numbers and books out of range that
// must not index past the six books or three pages.
#include "target/game/ui/targets/GOLTarget.h"

#include "target/game/simulator/core/cSimulator.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "tests/target/game/simulator/core/SoundPlayerOn.h"
#include "tests/target/game/ui/targets/FamilyProgressWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named for the file: its program builds its tests as one unit.
namespace gol_target_test {

using Flow = StateMachineFlow;
using Book = GOLTarget;
using UT = IGoalUnlock::UnlockType;

class GOLTargetTest : public FamilyProgressWorld<GOLTarget> {
protected:
    void SetUp() override
    {
        FamilyProgressWorld::SetUp();
        Flow::ResetForTest();
    }
    void TearDown() override
    {
        FamilyProgressWorld::TearDown();
        Flow::ResetForTest();
    }

    // Book b (from 0) unlocked, with the pages listed unlocked.
    void Unlock(int32_t b, const std::vector<int32_t>& pages)
    {
        Goals().SetStatus(UT::kUnlockTypeBook, int16_t(b + 1), GoalUnlock::kOpen);
        for (const int32_t p : pages) Goals().SetStatus(UT::kUnlockTypePage, int16_t(10 * (b + 1) + p + 1), GoalUnlock::kOpen);
    }
    void SetGoal(int32_t b, int32_t p, int32_t g, int8_t status)
    {
        Goals().SetStatus(UT::kUnlockTypeGoal, int16_t(100 * (b + 1) + 10 * (p + 1) + g + 1), status);
    }
    Book& Open()
    {
        m_page = std::make_unique<Book>();
        return *m_page;
    }
    static std::string Slot(int32_t g) { return "GOL_shdr" + std::to_string(g); }
    static std::string Icon(int32_t b) { return "GOL_tabIcon" + std::to_string(b); }
    static std::string GoalText(int32_t g) { return Narrow(Text(("GOL_goalText" + std::to_string(g)).c_str())); }
};

TEST_F(GOLTargetTest, OpeningHoldsTheGameWithSoundsClosesTheMenuOnShowAndClosingGivesItBack)
{
    SoundPlayerOn sound;
    const uint32_t below = m_viewer.GetCurrentKelButtonFilter();
    m_display->ReadyMenu();
    m_display->ShowMenuOn(m_thing);
    ASSERT_FALSE(LiveDisplay::IsMenuClosed(*m_menu));

    const Book& book = Open();
    EXPECT_EQ(H2DTarget::GetPauseCount(), 1);
    EXPECT_TRUE(m_sim->IsPaused());
    EXPECT_TRUE(sound.Player().IsPaused()) << "the pause takes the sounds with it";
    EXPECT_EQ(sound.Player().GetGameMode(), snd::kBuildBuy);
    EXPECT_TRUE(LiveDisplay::IsMenuClosed(*m_menu));
    EXPECT_EQ(m_viewer.GetCurrentKelButtonFilter(), book.GetFilterId());
    EXPECT_NE(book.GetFilterId(), 0u);

    m_page.reset();
    EXPECT_EQ(H2DTarget::GetPauseCount(), 0);
    EXPECT_FALSE(m_sim->IsPaused());
    EXPECT_FALSE(sound.Player().IsPaused());
    EXPECT_EQ(sound.Player().GetGameMode(), snd::kLive);
    EXPECT_EQ(m_viewer.GetCurrentKelButtonFilter(), below);
}

// The page a book opens on, then where each step leads.
TEST_F(GOLTargetTest, ABookOpensOnItsFirstUnlockedPageAndStepsOverLockedPagesToTheNextUnlockedOne)
{
    struct Case {
        std::vector<int32_t> unlocked;
        int32_t opensOn;
        std::vector<std::pair<const char*, int32_t>> steps;  // step, page after it
    };
    const Case cases[] = {
        {{2}, 2, {{"-1", 2}, {"1", 2}}},
        {{0, 2}, 0, {{"1", 2}, {"1", 2}, {"-1", 0}, {"-1", 0}, {"2", 2}}},
        {{0, 1, 2}, 0, {{"1", 1}, {"1", 2}, {"-2", 0}, {"0", 0}, {"7", 0}, {"-2147483648", 0}}},
        {{1}, 1, {{"-1", 1}, {"x", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pages unlocked " << c.unlocked.size() << " first " << c.opensOn);
        Goals().ClearGoalsAndUnlocks();
        Unlock(0, c.unlocked);
        Open();
        EXPECT_EQ(Get("GOL_currentPage"), std::to_string(c.opensOn));
        EXPECT_EQ(Get("GOL_pageCount"), std::to_string(c.unlocked.size()));
        for (const auto& [step, page] : c.steps) {
            Set("GOL_pageChange", step);
            EXPECT_EQ(Get("GOL_currentPage"), std::to_string(page)) << "after " << step;
        }
        m_page.reset();
    }
}

TEST_F(GOLTargetTest, EachSlotShowsItsGoalDoneOpenOrAbsentWithTheGoalsTextAndTheStatesAreReadOnce)
{
    Unlock(0, {0});
    Unlock(1, {1});
    SetGoal(1, 1, 0, GoalUnlock::kCompleted);
    SetGoal(1, 1, 1, GoalUnlock::kOpen);
    SetGoal(1, 1, 2, GoalUnlock::kUnused);
    SetGoal(1, 1, 3, GoalUnlock::kSatisfied);
    Open();
    Set("GOL_tabChange", "1");
    EXPECT_EQ(Get("GOL_currentPage"), "1");
    const uint32_t shown[] = {Book::kGoalDonePicture, Book::kGoalOpenPicture, UIObjectBase::kBlankShaderID,
                              Book::kGoalOpenPicture};
    const std::string texts[] = {"goal_tab_1_page_1_goal_0", "goal_tab_1_page_1_goal_1", "",
                                 "goal_tab_1_page_1_goal_3"};
    for (int32_t g = 0; g < Book::kNumGoals; ++g) {
        EXPECT_EQ(Picture(Slot(g)), shown[g]) << g;
        EXPECT_EQ(GoalText(g), texts[g]) << g;
    }
    EXPECT_EQ(Narrow(Text("GOL_title")), "goals");
    EXPECT_EQ(Narrow(Text("GOL_tabTitle")), "goal_tab_1");
    EXPECT_EQ(Narrow(Text("GOL_desc")), "goal_tab_1_page_1_desc");
    EXPECT_EQ(Narrow(Text("GOL_pageNum")), "goal_tab_1_page_1");

    // Done while the book is open: shown at the next opening.
    SetGoal(1, 1, 1, GoalUnlock::kCompleted);
    Set("GOL_pageChange", "0");
    EXPECT_EQ(Picture(Slot(1)), Book::kGoalOpenPicture);
    m_page.reset();
    Open();
    Set("GOL_tabChange", "1");
    EXPECT_EQ(Picture(Slot(1)), Book::kGoalDonePicture);
}

TEST_F(GOLTargetTest, TheBooksCountOnlyUnlockedOnesAndTheirIconsShowLockedRestingLitAndHovered)
{
    Unlock(0, {0});
    Unlock(2, {0});
    Unlock(3, {1});
    Open();
    EXPECT_EQ(Get("GOL_totalTabs"), "6");
    EXPECT_EQ(Get("GOL_totalUnlockedTabs"), "3");
    EXPECT_EQ(Get("GOL_initialTab"), "0");
    const auto icons = [] {
        std::vector<uint32_t> ids;
        for (int32_t b = 0; b < Book::kNumBooks; ++b) ids.push_back(Picture(Icon(b)));
        return ids;
    };
    const auto& p = Book::kBookPictures;
    const uint32_t locked = Book::kLockedBookPicture;
    EXPECT_EQ(icons(), (std::vector<uint32_t>{p[0].lit, locked, p[2].normal, p[3].normal, locked, locked}));

    Set("GOL_tabChange", "3");
    EXPECT_EQ(Get("GOL_initialTab"), "3");
    EXPECT_EQ(icons(), (std::vector<uint32_t>{p[0].normal, locked, p[2].normal, p[3].lit, locked, locked}));
    EXPECT_EQ(Get("GOL_currentPage"), "1");

    // The pointer over a book lights it alone; over a locked one or none,
    // the book shown stays lit.
    Set("GOL_HoverTab", "2");
    EXPECT_EQ(icons(), (std::vector<uint32_t>{p[0].normal, locked, p[2].lit, p[3].normal, locked, locked}));
    for (const char* away : {"1", "9", "-1"}) {
        Set("GOL_HoverTab", away);
        EXPECT_EQ(icons(), (std::vector<uint32_t>{p[0].normal, locked, p[2].normal, p[3].lit, locked, locked}))
            << away;
    }
}

// A number outside the six books would index past them: it is ignored.
TEST_F(GOLTargetTest, ATabChangeOutsideTheSixBooksIsIgnored)
{
    Unlock(0, {1});
    Unlock(5, {0});
    Open();
    for (const char* value : {"6", "-1", "2147483647", "-2147483648"}) {
        Set("GOL_tabChange", value);
        EXPECT_EQ(Get("GOL_initialTab"), "0") << value;
        EXPECT_EQ(Get("GOL_currentPage"), "1") << value;
    }
    Set("GOL_tabChange", "5");
    EXPECT_EQ(Get("GOL_initialTab"), "5");
}

// With no unlocked page, the page past the last is current: nothing of
// it may be read.
TEST_F(GOLTargetTest, ABookWithNoUnlockedPageShowsEmptySlotsAndTextsAndStepsNowhere)
{
    Unlock(0, {0});
    Unlock(4, {});
    SetGoal(4, 0, 0, GoalUnlock::kCompleted);
    // A locked book's pages are not read, unlocked or not.
    Goals().SetStatus(UT::kUnlockTypePage, 21, GoalUnlock::kOpen);
    SetGoal(1, 0, 0, GoalUnlock::kCompleted);
    Open();
    for (const char* book : {"4", "1"}) {
        SCOPED_TRACE(book);
        Set("GOL_tabChange", book);
        EXPECT_EQ(Get("GOL_pageCount"), "0");
        EXPECT_EQ(Get("GOL_currentPage"), std::to_string(Book::kNoPage));
        for (const char* step : {"-1", "1", "-3"}) Set("GOL_pageChange", step);
        EXPECT_EQ(Get("GOL_currentPage"), std::to_string(Book::kNoPage));
        for (int32_t g = 0; g < Book::kNumGoals; ++g) {
            EXPECT_EQ(Picture(Slot(g)), UIObjectBase::kBlankShaderID) << g;
            EXPECT_EQ(GoalText(g), "") << g;
        }
        EXPECT_EQ(Narrow(Text("GOL_desc")), "");
        EXPECT_EQ(Narrow(Text("GOL_pageNum")), "");
    }
    EXPECT_EQ(Picture(Icon(1)), Book::kLockedBookPicture) << "a locked book shown keeps its locked icon";
}

TEST_F(GOLTargetTest, LeavingReturnsToLivePlayWhenTheDisplaysTabOpenedTheBookOtherwiseToThePauseMenu)
{
    Unlock(0, {0});
    for (const bool fromTab : {true, false}) {
        SCOPED_TRACE(fromTab ? "from the display's tab" : "from the pause menu");
        Flow::ResetForTest();
        m_display->Hub().SetHudReturnPending(fromTab);
        Open();
        Set("GOL_cancel");
        EXPECT_EQ(Flow::GetFlowRequest(), fromTab ? Flow::GAMESTATE_HUD : Flow::GAMESTATE_PAUSE_MENU);
        EXPECT_FALSE(m_display->Hub().IsHudReturnPending());
        m_page.reset();
    }
}

}  // namespace gol_target_test
