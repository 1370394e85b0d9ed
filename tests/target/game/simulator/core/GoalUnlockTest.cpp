// Goal unlocks and goal books: the state's addressing and statuses, the
// motive locks, the save by version, the reactions to plans made and
// resources harvested, and the books' evaluation passes, over a plan table
// written at test time whose groups show which plans each completion moved.
#include "target/game/simulator/core/GoalUnlock.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/dov/DovUtils.h"
#include "tests/target/game/dov/AppearanceImage.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/object/PlanManager.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"
#include "tools/ProgressDataWriter.h"
#include "tools/QuickdataImageBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace {

using UT = IGoalUnlock::UnlockType;
// Drives GoalUnlock, which keeps a status for books, pages, goals and tutorials, and checks how
// events move them. Goals and pages read -1 when unused, 0 locked, 1 open, 2 satisfied and 3
// completed. Grants raise a status; a later TryEvaluateGoals pass turns satisfied goals into
// completed ones, opens or completes pages and books, and unlocks plan groups. Its result is
// non-zero when there is something to report, but 0 can still go with a change of state. Plan
// tables have to be loaded before the passes whose unlocks a test looks at.
constexpr UT kBook = IGoalUnlock::kUnlockTypeBook;
constexpr UT kPage = IGoalUnlock::kUnlockTypePage;
constexpr UT kGoal = IGoalUnlock::kUnlockTypeGoal;
constexpr UT kTutorial = IGoalUnlock::kUnlockTypeTutorial;

// The plan, audio and global singletons outlive a test, so they are reset in SetUp and again in
// TearDown, there before the base world goes down. Each test gets its own m_goals, built before
// any table is loaded.
class GoalUnlockTest : public ObjectDataWorld {
protected:
    void SetUp() override
    {
        ObjectDataWorld::SetUp();
        PlanManager::ResetForTest();
        UIAUDIO::Instance()->ResetForTest();
        EGlobal::ResetForTest();
    }

    void TearDown() override
    {
        PlanManager::ResetForTest();
        UIAUDIO::Instance()->ResetForTest();
        EGlobal::ResetForTest();
        ObjectDataWorld::TearDown();
    }

    // One locked plan (id = 1000 + group) per group given, so a completion
    // that unlocks a group shows as that plan's move.
    void LoadPlanGroups(const std::vector<int16_t>& groups)
    {
        ProgressTables t;
        for (const int16_t group : groups) {
            ProgressPlan plan;
            plan.id = int16_t(1000 + group);
            plan.groupID = group;
            plan.tokenID = 1;
            t.plans.push_back(plan);
        }
        ObjectDataImage image = Files(1);
        image.tableWriters = {[t](QuickdataImageBuilder& b) { AddProgressTables(b, t); }};
        Load(image);
        // Has to follow Load, so that the manager starts again on the plan table just loaded.
        PlanManager::ResetForTest();
    }

    static bool GroupUnlocked(int16_t group)
    {
        return PlanManager::GetInstance()->IsPlanUnlocked(int16_t(1000 + group));
    }
    static const std::vector<uint32_t>& Sounds() { return UIAUDIO::Instance()->PlayedForTest(); }

    void SetLot(int32_t lot)
    {
        m_house.SetLotNum(lot);
        // The global keeps a pointer to the fixture's own house, so it must not be followed after
        // the fixture is gone.
        GetULMGlobals()->_pCurHouse = &m_house;
    }

    GoalUnlock m_goals;
    EHouse m_house;
};

TEST_F(GoalUnlockTest, AFreshStateHasBooksLockedGoalsOpenAndTheUnusedEntriesMarked)
{
    // Books and pages begin at 0, goals at 1, and entries that play no part at -1. Goals are
    // therefore open even while their book is locked, so a grant can satisfy one before its book
    // opens.
    EXPECT_EQ(m_goals.GetStatus(kBook, 1), 0);
    EXPECT_EQ(m_goals.GetStatus(kGoal, 111), 1);
    EXPECT_EQ(m_goals.GetStatus(kGoal, 1022), 1);
    EXPECT_EQ(m_goals.GetStatus(kGoal, 134), -1);
    EXPECT_EQ(m_goals.GetStatus(kPage, 12), -1);
    EXPECT_EQ(m_goals.GetStatus(kGoal, 634), -1);
    EXPECT_EQ(m_goals.GetStatus(kPage, 11), 0);
    EXPECT_TRUE(m_goals.AreAnyMotivesLocked());
    EXPECT_FALSE(m_goals.IsMotiveUnlocked(7));
    EXPECT_FALSE(m_goals.IsUsed(kPage, 12));
    EXPECT_TRUE(m_goals.IsUsed(kTutorial, 40));
    EXPECT_EQ(m_goals.GetVarsForTest()[GoalUnlock::kMarkerIndex], 0);
    EXPECT_EQ(m_goals.GetUnlockCount(kGoal), 72);
    EXPECT_EQ(m_goals.GetUnlockCount(kTutorial), 0);
    EXPECT_EQ(m_goals.GetMoodLevelTuning(), 0) << "without a database the tuning stays unset";
}

TEST_F(GoalUnlockTest, EntriesAddressTheirBytesAndEverythingElseIsUnknown)
{
    struct Case {
        UT type;
        int16_t id;
        int32_t index;
    } const cases[] = {
        {kBook, 1, 0},       {kBook, 6, 5},    {kBook, 0, -1},     {kBook, 7, -1},       {kPage, 11, 6},
        {kPage, 63, 23},     {kPage, 14, -1},  {kPage, 70, -1},    {kPage, 10, -1},      {kGoal, 111, 24},
        {kGoal, 634, 95},    {kGoal, 115, -1}, {kGoal, 140, -1},   {kGoal, 1000, 104},   {kGoal, 1022, 126},
        {kGoal, 1023, -1},   {kGoal, 999, -1}, {kTutorial, 0, 96}, {kTutorial, 63, 103}, {kTutorial, 64, -1},
        {kTutorial, -1, -1}, {UT(3), 1, -1},
    };
    // The state is a run of bytes: books at 0 to 5, three pages per book at 6 to 23, four goals
    // per page at 24 to 95, tutorials at 96 to 103, and goals 1000 to 1022 at 104 to 126. Goal 634
    // is book 6, page 3, goal 4: 24 + 5*12 + 2*4 + 3 = 95. An id with a digit out of range gives
    // -1.
    for (const Case& c : cases) EXPECT_EQ(GoalUnlock::GetUnlockIndex(c.type, c.id), c.index) << c.type << " " << c.id;
    int32_t bit = -1;
    // Tutorials take one bit each: 13 is byte 96 + 13/8 = 97, bit 13%8 = 5.
    EXPECT_EQ(GoalUnlock::GetUnlockIndex(kTutorial, 13, &bit), 97);
    EXPECT_EQ(bit, 5);

    // This overload counts from zero and takes -1 for a level not given, so (5, 2, -1) is page 63
    // and (5, 2, 3) is goal 634.
    struct ScreenCase {
        int32_t book, page, goal, index;
    } const screen[] = {{0, -1, -1, 0}, {5, -1, -1, 5},  {0, 0, -1, 6},  {5, 2, -1, 23}, {0, 0, 0, 24},
                        {5, 2, 3, 95},  {6, -1, -1, -1}, {0, 3, -1, -1}, {0, 0, 4, -1},  {-1, 0, 0, -1}};
    for (const ScreenCase& c : screen) {
        EXPECT_EQ(GoalUnlock::GetUnlockIndex(c.book, c.page, c.goal), c.index) << c.book << c.page << c.goal;
    }
}

TEST_F(GoalUnlockTest, GrantsOnlyMoveForwardAndTutorialsAreNeverCleared)
{
    m_goals.SetStatus(kGoal, 112, 2);
    m_goals.SetStatus(kGoal, 113, 3);
    m_goals.GrantUnlock(kGoal, 111);
    m_goals.GrantUnlock(kGoal, 112);
    m_goals.GrantUnlock(kGoal, 113);
    m_goals.GrantUnlock(kGoal, 134);
    m_goals.GrantUnlock(kBook, 2);
    m_goals.GrantUnlock(kPage, 12);
    EXPECT_EQ(m_goals.GetStatus(kGoal, 111), 2) << "open becomes satisfied";
    EXPECT_EQ(m_goals.GetStatus(kGoal, 112), 2);
    EXPECT_EQ(m_goals.GetStatus(kGoal, 113), 3);
    EXPECT_EQ(m_goals.GetStatus(kGoal, 134), -1);
    EXPECT_EQ(m_goals.GetStatus(kBook, 2), 1) << "locked becomes open";
    EXPECT_EQ(m_goals.GetStatus(kPage, 12), -1) << "an unused page stays unused";

    m_goals.GrantUnlock(kTutorial, 40);
    // Writing 0 to a tutorial already granted has no effect: its bit stays set.
    m_goals.SetStatus(kTutorial, 40, 0);
    EXPECT_EQ(m_goals.GetStatus(kTutorial, 40), 1);
    m_goals.SetStatus(kTutorial, 41, 1);
    EXPECT_TRUE(m_goals.IsCompleted(kTutorial, 41));
    EXPECT_FALSE(m_goals.IsLocked(kTutorial, 41));
    EXPECT_TRUE(m_goals.IsLocked(kTutorial, 42));

    // 0x1FF keeps its low byte 0xFF, which reads back as -1 and makes the goal look unused.
    m_goals.SetStatus(kGoal, 121, 0x1FF);
    EXPECT_EQ(m_goals.GetStatus(kGoal, 121), -1) << "the low 8 bits, signed";
    // Counting on from goal 1000 at 104, goal 1023 would land on 127, the marker byte, so the id
    // has to be refused.
    m_goals.SetStatus(kGoal, 1023, 3);
    EXPECT_EQ(m_goals.GetStatus(kGoal, 1023), -1);
    EXPECT_EQ(m_goals.GetVarsForTest()[GoalUnlock::kMarkerIndex], 0) << "no id reaches the marker";
}

TEST_F(GoalUnlockTest, MotivesUnlockByTheirOwnTutorialAndOthersNever)
{
    for (int16_t t = 0; t < 64; ++t) {
        // Leaves out tutorials 8 to 15, the ones tied to motives; granting the other 56 must not
        // unlock anything.
        if (t < 8 || t > 15) m_goals.GrantUnlock(kTutorial, t);
    }
    EXPECT_TRUE(m_goals.AreAnyMotivesLocked());
    for (int32_t m = 0; m < 16; ++m) EXPECT_FALSE(m_goals.IsMotiveUnlocked(m)) << m;

    // Pairs of motive and tutorial. They follow no fixed offset: motives 8 and 9 use tutorials 12
    // and 11, and motives 13 to 15 run backwards from tutorial 15 to 13.
    const std::array<std::pair<int32_t, int16_t>, 8> locks = {
        {{5, 8}, {6, 9}, {7, 10}, {8, 12}, {9, 11}, {13, 15}, {14, 14}, {15, 13}}};
    for (const auto& [motive, tutorial] : locks) {
        m_goals.GrantUnlock(kTutorial, tutorial);
        EXPECT_TRUE(m_goals.IsMotiveUnlocked(motive)) << motive;
    }
    EXPECT_FALSE(m_goals.AreAnyMotivesLocked());
    // These numbers have no tutorial lock, yet they read as not unlocked even when all eight locks
    // are open. False from IsMotiveUnlocked therefore does not mean that a lock exists.
    for (const int32_t m : {-1, 0, 3, 4, 10, 11, 12, 16}) EXPECT_FALSE(m_goals.IsMotiveUnlocked(m)) << m;
}

// Saves at one version and reads back at another into a changed state.
std::vector<uint8_t> Save(GoalUnlock& g, int32_t version)
{
    // Streamed twice: a buffer without memory counts the bytes, and that count sizes the vector
    // for the real write. At versions that clear the state the first pass has already cleared it,
    // so the bytes then hold a fresh state.
    ReconBuffer counter;
    g.DoStream(&counter, version);
    std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
    ReconBuffer writer(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    g.DoStream(&writer, version);
    return bytes;
}

void Read(GoalUnlock& g, std::vector<uint8_t> bytes, int32_t version)
{
    ReconBuffer reader(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    g.DoStream(&reader, version);
}

TEST_F(GoalUnlockTest, OnlyStatesSavedAtVersion123OnAreKept)
{
    // Streaming at an old version clears the state whatever the direction,
    // so each case saves a fresh one.
    const auto progressed = [this] {
        m_goals.ClearGoalsAndUnlocks();
        m_goals.GrantUnlock(kBook, 1);
        m_goals.GrantUnlock(kTutorial, 10);
        // A plain return would hand back a copy through auto, which Save's non-const reference
        // could not take.
        return std::ref(m_goals);
    };
    struct Case {
        int32_t version;
        size_t bytes;
        bool kept;
    } const cases[] = {{16, 78, false}, {17, 128, false}, {122, 128, false}, {123, 128, true}, {130, 128, true}};
    // The size changes between versions 16 and 17, but the contents count only from 123 on: 122
    // writes the same 128 bytes and still reads back as a fresh state.
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = Save(progressed(), c.version);
        EXPECT_EQ(bytes.size(), c.bytes) << c.version;
        GoalUnlock other;
        other.SetStatus(kGoal, 111, 3);
        Read(other, bytes, c.version);
        EXPECT_EQ(other.GetStatus(kBook, 1), c.kept ? 1 : 0) << c.version;
        EXPECT_EQ(other.IsMotiveUnlocked(7), c.kept) << c.version;
        EXPECT_EQ(other.GetStatus(kGoal, 111), 1) << c.version;
    }
    std::vector<uint8_t> unmarked = Save(progressed(), 123);
    // The marker is saved as 1 even though a fresh state holds 0 there in memory. Clearing that
    // one byte makes the reader drop the book status that the other bytes still carry.
    EXPECT_EQ(unmarked[127], 1);
    unmarked[127] = 0;
    GoalUnlock other;
    Read(other, unmarked, 123);
    EXPECT_EQ(other.GetStatus(kBook, 1), 0) << "a version 123 state without its marker resets";
}

TEST_F(GoalUnlockTest, PlansMadeAndResourcesHarvestedGrantTheirGoals)
{
    struct Case {
        int16_t plan;
        std::vector<int16_t> goals;
    } const plans[] = {{214, {114, 1010}}, {230, {114, 1010}}, {108, {231}}, {12, {222}},
                       {19, {222}},        {73, {223}},        {85, {223}},  {389, {623}},
                       {21, {111}},        {22, {111, 1006}},  {50, {622}}};
    for (const Case& c : plans) {
        // A new state per plan, so a goal at 2 can only come from that plan. Goals start at 1,
        // which is why one grant gives 2.
        GoalUnlock g;
        g.PlanMade(c.plan);
        for (const int16_t goal : c.goals) EXPECT_EQ(g.GetStatus(kGoal, goal), 2) << c.plan << " " << goal;
    }
    GoalUnlock g;
    // Tutorial 27 serves as the memory between two steps: plan 56 finds it unset and grants it,
    // leaving goal 612 at 1; plan 60 finds it set and grants the goal.
    g.PlanMade(56);
    EXPECT_TRUE(g.IsCompleted(kTutorial, 27)) << "the first of the four grants the tutorial";
    EXPECT_EQ(g.GetStatus(kGoal, 612), 1);
    g.PlanMade(60);
    EXPECT_EQ(g.GetStatus(kGoal, 612), 2) << "the next grants the goal";

    struct Harvest {
        int16_t resource;
        int16_t goal;
    } const harvests[] = {{123, 1001}, {111, 1004}, {154, 1002}, {143, 1003}, {153, 1005},
                          {302, 413},  {300, 321},  {217, 323},  {270, 323}};
    for (const Harvest& h : harvests) {
        GoalUnlock state;
        state.ResourceHarvested(h.resource);
        EXPECT_EQ(state.GetStatus(kGoal, h.goal), 2) << h.resource;
    }
    GoalUnlock untouched;
    untouched.ResourceHarvested(124);
    untouched.PlanMade(23);
    for (int16_t goal : {111, 114, 222, 1001, 1010}) EXPECT_EQ(untouched.GetStatus(kGoal, goal), 1) << goal;
}

TEST_F(GoalUnlockTest, LockedCompletedAndUnknownBooksEvaluateToNothing)
{
    LoadPlanGroups({31});
    // Goal 311 is satisfied and its page's plan group is loaded, so work done despite the lock
    // would show.
    m_goals.SetStatus(kGoal, 311, 2);
    EXPECT_EQ(m_goals.TryEvaluateGoals(3), 0);
    EXPECT_EQ(m_goals.GetStatus(kGoal, 311), 2) << "a locked book changes nothing";
    EXPECT_EQ(m_goals.GetStatus(kPage, 31), 0);
    EXPECT_EQ(m_goals.TryEvaluateGoals(7), 0);
    EXPECT_EQ(m_goals.TryEvaluateGoals(-1), 0);
    m_goals.SetStatus(kBook, 3, 3);
    EXPECT_EQ(m_goals.TryEvaluateGoals(3), 0);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(GoalUnlockTest, BookOneOpensItsPagesThenCompletesPageElevenWhateverGoal113)
{
    LoadPlanGroups({11, 111});
    SetLot(1);
    m_goals.GrantUnlock(kBook, 1);
    EXPECT_EQ(m_goals.TryEvaluateGoals(1), 20) << "the first page opens on the first lot";
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{GoalUnlock::kFirstPageSound});
    EXPECT_EQ(m_goals.GetStatus(kPage, 11), 1);
    EXPECT_EQ(m_goals.GetStatus(kPage, 13), 1);
    EXPECT_EQ(m_goals.GetStatus(kPage, 12), -1) << "one person alone on the islands";

    m_goals.GrantUnlock(kGoal, 111);
    EXPECT_EQ(m_goals.TryEvaluateGoals(1), 22);
    EXPECT_EQ(m_goals.GetStatus(kGoal, 111), 3);
    EXPECT_TRUE(GroupUnlocked(111));
    EXPECT_EQ(m_goals.TryEvaluateGoals(1), 0) << "goal 112 is still open";

    // Set to completed directly, so the next pass has the page left to finish. Goal 113 stays at 1
    // and does not hold page 11 back.
    m_goals.SetStatus(kGoal, 112, 3);
    m_goals.SetStatus(kGoal, 114, 3);
    UIAUDIO::Instance()->ResetForTest();
    EXPECT_EQ(m_goals.TryEvaluateGoals(1), 25) << "page 11 completes with goal 113 open";
    EXPECT_EQ(m_goals.GetStatus(kPage, 11), 3);
    EXPECT_TRUE(GroupUnlocked(11));
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{PlanManager::kUnlockSound}) << "plans moved: no fallback sound";
    EXPECT_EQ(m_goals.GetStatus(kBook, 1), 1) << "page 13 still waits";
}

TEST_F(GoalUnlockTest, ACompletionThatMovesNoPlansPlaysTheFallbackSound)
{
    // With no plans loaded, completing goal 112 cannot unlock one, which is the condition for the
    // fallback sound. Lot 5 keeps the page opening silent, so the list ends up with that one
    // sound.
    LoadPlanGroups({});
    SetLot(5);
    m_goals.GrantUnlock(kBook, 1);
    EXPECT_EQ(m_goals.TryEvaluateGoals(1), 0) << "past the first lot the page opens silently";
    EXPECT_TRUE(Sounds().empty());
    m_goals.GrantUnlock(kGoal, 112);
    EXPECT_EQ(m_goals.TryEvaluateGoals(1), 24);
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{GoalUnlock::kNoNewPlansSound});
}

TEST_F(GoalUnlockTest, PageTwentyOneBringsPageTwelvesPlansWhenPageTwelveIsUnused)
{
    LoadPlanGroups({21, 121, 122, 123, 124, 12});
    m_goals.GrantUnlock(kBook, 2);
    m_goals.SetStatus(kPage, 21, 1);
    m_goals.SetStatus(kGoal, 211, 3);
    m_goals.SetStatus(kGoal, 212, 3);
    // Page 12 is -1 in a fresh state, so its groups 121 to 124 and 12 come along with group 21.
    // Otherwise those plans would stay locked, as their page can't be played.
    EXPECT_EQ(m_goals.TryEvaluateGoals(2), 56);
    for (const int16_t group : {21, 121, 122, 123, 124, 12}) EXPECT_TRUE(GroupUnlocked(group)) << group;

    // Locks the plans again; otherwise the unlocks of the first half would still show.
    PlanManager::ResetForTest();
    GoalUnlock used;
    used.GrantUnlock(kBook, 2);
    used.SetStatus(kPage, 21, 1);
    used.SetStatus(kPage, 12, 1);
    used.SetStatus(kGoal, 211, 3);
    used.SetStatus(kGoal, 212, 3);
    EXPECT_EQ(used.TryEvaluateGoals(2), 56);
    EXPECT_TRUE(GroupUnlocked(21));
    EXPECT_FALSE(GroupUnlocked(121)) << "page 12 in play keeps its own plans";
}

TEST_F(GoalUnlockTest, ASatisfiedGoal232CompletesQuietlyAndPageTwentyThreeWithIt)
{
    LoadPlanGroups({232, 23});
    m_goals.GrantUnlock(kBook, 2);
    for (const int16_t page : {21, 22, 23}) m_goals.SetStatus(kPage, page, 3);
    m_goals.SetStatus(kPage, 23, 1);
    m_goals.SetStatus(kGoal, 231, 3);
    m_goals.SetStatus(kGoal, 232, 2);
    // One pass completes goal 232 and then page 23, but returns a single result. The book closes
    // on the next pass, which returns 0 although the book goes from 1 to 3.
    EXPECT_EQ(m_goals.TryEvaluateGoals(2), 46);
    EXPECT_EQ(m_goals.GetStatus(kGoal, 232), 3);
    EXPECT_EQ(m_goals.GetStatus(kPage, 23), 3);
    EXPECT_TRUE(GroupUnlocked(232));
    EXPECT_TRUE(GroupUnlocked(23));
    EXPECT_EQ(m_goals.GetStatus(kBook, 2), 1);
    EXPECT_EQ(m_goals.TryEvaluateGoals(2), 0);
    EXPECT_EQ(m_goals.GetStatus(kBook, 2), 3) << "nothing blocks the book on the next pass";
}

TEST_F(GoalUnlockTest, PagesOpenByTheirRulesOrBlockTheBook)
{
    LoadPlanGroups({822});
    m_goals.GrantUnlock(kBook, 2);
    m_goals.SetStatus(kPage, 21, 3);
    // Page 22 depends on goal 114, which belongs to book 1. Until that goal is at 3 the page stays
    // locked and also keeps book 2 from completing.
    EXPECT_EQ(m_goals.TryEvaluateGoals(2), 0);
    EXPECT_EQ(m_goals.GetStatus(kPage, 22), 0);
    EXPECT_EQ(m_goals.GetStatus(kBook, 2), 1) << "page 22's rule does not hold: the book waits";
    m_goals.SetStatus(kGoal, 114, 3);
    EXPECT_EQ(m_goals.TryEvaluateGoals(2), 37);
    EXPECT_EQ(m_goals.GetStatus(kPage, 22), 1);
    EXPECT_TRUE(GroupUnlocked(822));
}

TEST_F(GoalUnlockTest, TheLastGoalOfPageSixtyThreeEndsBookSixInTheSamePass)
{
    LoadPlanGroups({631, 63});
    m_goals.GrantUnlock(kBook, 6);
    for (const int16_t page : {61, 62}) m_goals.SetStatus(kPage, page, 3);
    m_goals.SetStatus(kPage, 63, 1);
    m_goals.SetStatus(kGoal, 631, 2);
    // The states are checked after both calls: the first has a result to report, the second
    // returns 0, and by then goal 631 has carried page 63 and book 6 to 3.
    EXPECT_EQ(m_goals.TryEvaluateGoals(6), 103);
    EXPECT_EQ(m_goals.TryEvaluateGoals(6), 0);
    EXPECT_EQ(m_goals.GetStatus(kPage, 63), 3);
    EXPECT_TRUE(GroupUnlocked(63));
    EXPECT_EQ(m_goals.GetStatus(kBook, 6), 3);
}

TEST_F(GoalUnlockTest, MiscellaneousGoalsOpenBooksByLotAndPayTheirRewardsOneAtATime)
{
    LoadPlanGroups({1007, 1001});
    SetLot(11);
    m_goals.GrantUnlock(kGoal, 1007);
    m_goals.GrantUnlock(kGoal, 1001);
    // Book 0 stands for the goals numbered from 1000. The pass opens books by lot, 1 to 4 on lot
    // 11, and pays one satisfied goal: 1001 comes before 1007 although it was granted later.
    EXPECT_EQ(m_goals.TryEvaluateGoals(0), 117);
    for (int16_t book = 1; book <= 4; ++book) EXPECT_EQ(m_goals.GetStatus(kBook, book), 1) << book;
    EXPECT_EQ(m_goals.GetStatus(kBook, 5), 0);
    EXPECT_TRUE(GroupUnlocked(1001));
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{PlanManager::kUnlockSound});

    UIAUDIO::Instance()->ResetForTest();
    EXPECT_EQ(m_goals.TryEvaluateGoals(0), 124);
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{GoalUnlock::kMiscGoalSound}) << "its own sound, the unlock quiet";
    EXPECT_TRUE(GroupUnlocked(1007));
    EXPECT_EQ(m_goals.GetStatus(kGoal, 1007), 3);
    EXPECT_EQ(m_goals.TryEvaluateGoals(0), 0);

    // Comfort is motive 6, whose lock is tutorial 9, so completing this goal has to open that lock
    // too. A caller can't take the 0 to mean that nothing changed.
    m_goals.GrantUnlock(kGoal, 1010);
    EXPECT_EQ(m_goals.TryEvaluateGoals(0), 0) << "past lot 8 a motive goal pays without a result";
    EXPECT_EQ(m_goals.GetStatus(kGoal, 1010), 3);
    EXPECT_TRUE(m_goals.IsMotiveUnlocked(6)) << "goal 1010 unlocks comfort";
}

TEST_F(GoalUnlockTest, OpeningEverythingSkipsBookOnesPages)
{
    m_goals.OpenAllBooksAndPages();
    for (int16_t book = 1; book <= 6; ++book) EXPECT_EQ(m_goals.GetStatus(kBook, book), 1) << book;
    // Pages such as 33 are left out because they are unused and must stay at -1 rather than be
    // opened.
    for (const int16_t page : {21, 22, 23, 31, 32, 41, 42, 51, 52, 53, 61, 62, 63}) {
        EXPECT_EQ(m_goals.GetStatus(kPage, page), 1) << page;
    }
    EXPECT_EQ(m_goals.GetStatus(kPage, 11), 0);
    EXPECT_EQ(m_goals.GetStatus(kPage, 33), -1);
}

TEST_F(GoalUnlockTest, TheMoodTuningComesFromTheGlobalConstantsOr30)
{
    ObjectDataImage image = Files(1, 0);
    ObjectDataConstants mood;
    mood.resID = 316;
    // The tuning is the third value of set 316. The two before it differ, so reading a neighbour
    // would give 5 or 6.
    mood.values = {{5, "a"}, {6, "b"}, {77, "mood"}};
    image.files[0].constants = {mood};
    Load(image);
    // A new state is made after the load, since m_goals was built before it.
    EXPECT_EQ(GoalUnlock().GetMoodLevelTuning(), 77);

    Load(Files(1, 0));
    EXPECT_EQ(GoalUnlock().GetMoodLevelTuning(), 30) << "no set 316";
}

TEST_F(GoalUnlockTest, AMadeTorsoPieceOfClothingGrantsGoal224)
{
    AppearanceImage appearance;
    AppearanceTablesData tables;
    tables.typeInfo = AppearanceImage::TypesNamed({"Head", "Face", "Hair", "Glasses", "Torso", "Feet"});
    ASSERT_NE(appearance.Enter(tables), nullptr);
    ObjectDataImage image = Files(1);
    ClothingItemData tunic;
    tunic.tokenID = 144;
    // Lower case here against Torso in the type table: the match has to ignore case for goal 224
    // to be granted.
    tunic.bodyPart = "torso";
    ClothingItemData sandals;
    sandals.tokenID = 145;
    sandals.bodyPart = "Feet";
    image.inventory.clothing = {tunic, sandals};
    ProgressTables t;
    // Pairs of plan id and token. Plan 299 makes the same torso item as 300 but its id does not
    // count, 301 makes footwear, and 302, tried below, has no row at all; each leaves goal 224 at
    // 1.
    for (const auto& [id, token] : {std::pair<int16_t, int16_t>{300, 144}, {461, 144}, {299, 144}, {301, 145}}) {
        ProgressPlan plan;
        plan.id = id;
        plan.tokenID = token;
        t.plans.push_back(plan);
    }
    image.tableWriters = {[t](QuickdataImageBuilder& b) { AddProgressTables(b, t); }};
    Load(image);
    PlanManager::ResetForTest();

    const std::pair<int16_t, int16_t> cases[] = {{300, 2}, {461, 2}, {299, 1}, {301, 1}, {302, 1}};
    for (const auto& [plan, status] : cases) {
        GoalUnlock g;
        g.PlanMade(plan);
        EXPECT_EQ(g.GetStatus(kGoal, 224), status) << plan;
    }
}

}  // namespace
