// The per-frame tables: which side of the movies an entry runs on, the
// order within a pass, removals during a pass, the pools' limits, and the
// user-draw table's ownership of its callbacks.
#include "target/game/ui/core/UIUpdateDrawTables.h"
#include "target/game/ui/core/UIUserDrawCBTable.h"
#include "tests/target/game/ui/targets/UITestTarget.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

class UIUpdateDrawTablesTest : public ::testing::Test {
protected:
    // The tables are singletons and would carry entries into the next test. TearDown runs before
    // the fixture's members are destroyed, so the targets still exist while the tables are shut
    // down.
    void TearDown() override { ShutdownUITablesForTest(); }

    UITestTarget& Target(const char* name)
    {
        m_targets.emplace_back(name, &m_log);
        return m_targets.back();
    }
    // The pre pass then the post pass of both tables, logged with markers.
    std::vector<std::string> Frame()
    {
        // Each frame starts with an empty log and returns a copy, so two frames can be compared
        // without earlier lines.
        m_log.clear();
        UIUpdateTable::Instance()->ExecuteUpdatesPreFlash();
        m_log.push_back("movies update");
        UIUpdateTable::Instance()->ExecuteUpdatesPostFlash();
        UIDrawTable::Instance()->ExecuteDrawsPreFlash(nullptr);
        m_log.push_back("movies draw");
        UIDrawTable::Instance()->ExecuteDrawsPostFlash(nullptr);
        return m_log;
    }

    std::vector<std::string> m_log;
    // A deque, because emplace_back leaves its existing elements in place; the references handed
    // out by Target stay valid while more are added, which a vector would not promise.
    std::deque<UITestTarget> m_targets;
};

TEST_F(UIUpdateDrawTablesTest, PrioritiesPlaceEntriesAroundTheMoviesAndOrderThem)
{
    struct Case {
        int32_t first;
        int32_t second;
        std::vector<std::string> frame;
    };
    // Priorities above 50 run before the movies, 50 and below after them: with 50 and 51 only B
    // comes first. Equal priorities keep the order of installation. On the same side, updates and
    // draws differ: with 60 and 75 the update of 60 runs first, but the draw of 75 does.
    const Case cases[] = {
        {25, 75, {"B update", "movies update", "A update", "B draw", "movies draw", "A draw"}},
        {75, 75, {"A update", "B update", "movies update", "A draw", "B draw", "movies draw"}},
        {60, 75, {"A update", "B update", "movies update", "B draw", "A draw", "movies draw"}},
        {50, 51, {"B update", "movies update", "A update", "B draw", "movies draw", "A draw"}},
    };
    for (const Case& c : cases) {
        // Destroying the last case's targets has to take their entries out of both tables, or they
        // would run again in this case's frame.
        m_targets.clear();
        UITestTarget& a = Target("A");
        UITestTarget& b = Target("B");
        for (UITestTarget* t : {&a, &b}) {
            const auto priority = UITablePriority(t == &a ? c.first : c.second);
            ASSERT_TRUE(t->InstallUpdate(priority));
            ASSERT_TRUE(t->InstallDraw(priority));
        }
        EXPECT_EQ(Frame(), c.frame) << c.first << " then " << c.second;
    }
}

TEST_F(UIUpdateDrawTablesTest, AnEntryRemovedDuringAPassLeavesTheRestRunning)
{
    UITestTarget& a = Target("A");
    UITestTarget& b = Target("B");
    UITestTarget& c = Target("C");
    UITestTarget& d = Target("D");
    for (UITestTarget* t : {&a, &b, &c, &d}) ASSERT_TRUE(t->InstallUpdate());
    // A removes the entry being run and B the one that comes next, the two removals a walk over
    // linked records is most easily broken by. C must not run in this pass, and D must still be
    // reached.
    a.onUpdate = [&] { a.UnInstallUpdate(); };
    b.onUpdate = [&] { c.UnInstallUpdate(); };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"A update", "B update", "D update", "movies update", "movies draw"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"B update", "D update", "movies update", "movies draw"}));

    // B puts C back at the end, then removes itself and D, all within its own call. C's new entry
    // is still reached in this pass, and D's no longer runs.
    b.onUpdate = [&] {
        c.InstallUpdate();
        b.UnInstallUpdate();
        d.UnInstallUpdate();
    };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"B update", "C update", "movies update", "movies draw"}))
        << "one freed, another taken and appended in the same call";
}

TEST_F(UIUpdateDrawTablesTest, TheSixtyFifthUpdateIsRefusedAndAFunctorIsInstalledOnce)
{
    // The 3D registry, made with the first target, holds one record.
    for (int i = 0; i < UIUpdateTable::kRecordCount - 1; ++i) ASSERT_TRUE(Target("T").InstallUpdate()) << i;
    UITestTarget& last = Target("Last");
    EXPECT_FALSE(last.InstallUpdate());
    // Cleaning the first target gives back its record, and the refused target can take it. That
    // target is then out of the table, so uninstalling it at the end of the test returns false.
    m_targets.front().UIObjectBaseClean();
    EXPECT_TRUE(last.InstallUpdate());
    EXPECT_FALSE(last.InstallUpdate(UIUpdateTable::eLowPriority)) << "already in, at its first priority";
    EXPECT_FALSE(m_targets.front().UnInstallUpdate());
}

// A target with user-drawn areas, each callback handed to the table.
class AreaTarget : public UITestTarget {
public:
    using UITestTarget::UITestTarget;
    bool AddArea(const char* flashName)
    {
        // The null pointer only tells makeFunctor which functor type to build. The member holds
        // just the latest functor; earlier ones live on in the table, which owns them and deletes
        // one it refuses.
        m_userDrawCBFtor = new UIUserDrawFunctor(
            makeFunctor(static_cast<UIUserDrawFunctor*>(nullptr), *this, &AreaTarget::DrawArea));
        return UIUserDrawCBTable::Instance()->InstallEntry(flashName, m_userDrawCBFtor, m_className);
    }
    void DrawArea(ERC*, structDrawCBparams* params) { drawn.push_back(params); }
    std::vector<structDrawCBparams*> drawn;
};

TEST_F(UIUpdateDrawTablesTest, UserDrawCallbacksAreOwnedByTheTableAndRemovedByOwner)
{
    AreaTarget owner("Owner");
    AreaTarget other("Other");
    UIUserDrawCBTable& table = *UIUserDrawCBTable::Instance();
    ASSERT_TRUE(owner.AddArea("one"));
    ASSERT_TRUE(owner.AddArea("two"));
    ASSERT_TRUE(other.AddArea("three"));
    // A copy with its own address, so the clash is found by comparing text and not pointers.
    const std::string taken = "one";
    EXPECT_FALSE(other.AddArea(taken.c_str())) << "the name is taken; the functor is deleted";

    structDrawCBparams params;
    table.ExecuteCallback(nullptr, "two", &params);
    // An unknown name calls nothing, which is why drawn holds a single entry afterwards.
    table.ExecuteCallback(nullptr, "missing", &params);
    EXPECT_EQ(owner.drawn, std::vector<structDrawCBparams*>{&params});
    EXPECT_STREQ(table.GetHead()->entry.flashName, "two") << "the hit moved to the front";

    const std::string ownerText = "Owner";
    EXPECT_TRUE(table.UnInstallAllName(ownerText.c_str())) << "the owner is found by its text";
    EXPECT_EQ(table.FindEntry("one"), nullptr);
    EXPECT_EQ(table.FindEntry("two"), nullptr);
    EXPECT_NE(table.FindEntry("three"), nullptr);
    // Both of the owner's entries went in the first call, so a second finds none and reports
    // false.
    EXPECT_FALSE(table.UnInstallAllName("Owner"));

    std::vector<std::string> names;
    // Every name exists before the first c_str() is taken: growing the vector moves its strings,
    // and pointers taken earlier could dangle.
    for (int i = 1; i <= UIUserDrawCBTable::kRecordCount; ++i) names.push_back("area" + std::to_string(i));
    // "three" still holds one record, so 31 more fit, area1 to area31, and area32 is refused.
    for (int i = 1; i < UIUserDrawCBTable::kRecordCount; ++i) ASSERT_TRUE(owner.AddArea(names[i - 1].c_str())) << i;
    EXPECT_FALSE(owner.AddArea(names.back().c_str())) << "32 records, one of them \"three\"";
}

}  // namespace
