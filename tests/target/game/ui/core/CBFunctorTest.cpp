// Callback functors: what an empty one does, that a binding through the
// base's virtual reaches the derived override, and that a copy calls the
// same member while the tables tell registrations apart by address.
#include "target/game/ui/core/CBFunctor.h"
#include "target/game/ui/core/UISingletons.h"
#include "tests/target/game/ui/targets/UITestTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CBFunctorTest : public ::testing::Test {
protected:
    // The tables are shared by the whole process, so what one test registers would otherwise still
    // be there in the next.
    void TearDown() override { ShutdownUITablesForTest(); }
};

// Initialised as a screen but never bound.
class UnboundTarget : public UIObjectBase {
public:
    UnboundTarget()
    {
        m_className = "UnboundTarget";
        UIObjectBaseInit();
    }
};

TEST_F(CBFunctorTest, AnEmptyFunctorIsUnboundDoesNothingAndIsRefused)
{
    // The typed null pointer selects the constructor that makes an empty functor.
    CBFunctor0 empty(static_cast<CBFunctorBase::DummyInit*>(nullptr));
    CBFunctor1wRet<const char*, char*> emptyRead(static_cast<CBFunctorBase::DummyInit*>(nullptr));
    EXPECT_FALSE(empty);
    EXPECT_FALSE(emptyRead);
    empty();
    // A functor with a result has to return something even when it is empty, and that is null.
    EXPECT_EQ(emptyRead("x"), nullptr);

    UnboundTarget target;
    EXPECT_FALSE(target.InstallUpdate());
    EXPECT_FALSE(target.InstallDraw());
    const auto* const head = UIUpdateTable::Instance()->GetHead();
    ASSERT_NE(head, nullptr);
    EXPECT_STREQ(head->entry.name, UI3D::kUpdateName) << "only the 3D registry's own";
    // The list ends after one entry, so the refused update left no node behind.
    EXPECT_EQ(head->next, nullptr);
}

TEST_F(CBFunctorTest, ABindingThroughTheBaseReachesTheDerivedOverride)
{
    std::vector<std::string> log;
    UITestTarget target("Derived", &log);
    target.answers["v"] = "1";
    ASSERT_TRUE(target.UpdateFunctor());
    target.UpdateFunctor()();
    target.DrawFunctor()(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"Derived update", "Derived draw"}));
    char* const answer = target.GetFunctor()("v");
    ASSERT_NE(answer, nullptr);
    EXPECT_STREQ(answer, "1");
    // The answer belongs to the caller, who frees it with this function, so its text has to be
    // compared before this point.
    VoksKelFreeFunc(answer);
    EXPECT_EQ(target.reads, std::vector<std::string>{"v"});
}

TEST_F(CBFunctorTest, ACopyCallsTheSameMemberButIsARegistrationOfItsOwn)
{
    std::vector<std::string> log;
    UITestTarget target("T", &log);
    CBFunctor0 copy;
    copy = target.UpdateFunctor();
    copy();
    EXPECT_EQ(log, std::vector<std::string>{"T update"});

    UIUpdateTable& updates = *UIUpdateTable::Instance();
    ASSERT_TRUE(updates.InstallEntry(UIUpdateTable::eDefaultPriority, target.UpdateFunctor(), "T"));
    // The target hands out the same functor object each time, so this is the address already
    // installed and it is refused, although name and priority alone would not forbid a second
    // entry, as the copy shows.
    EXPECT_FALSE(updates.InstallEntry(UIUpdateTable::eDefaultPriority, target.UpdateFunctor(), "T"));
    EXPECT_TRUE(updates.InstallEntry(UIUpdateTable::eDefaultPriority, copy, "T")) << "another address";
    log.clear();
    updates.ExecuteUpdatesPreFlash();
    // Both registrations lead to the same member of the same target, so one pass over the table
    // logs it twice.
    EXPECT_EQ(log.size(), 2u);
    // Removal also goes by address: passing the copy takes out the copy's entry only.
    EXPECT_TRUE(updates.UnInstallEntry(copy));
    log.clear();
    updates.ExecuteUpdatesPreFlash();
    EXPECT_EQ(log, std::vector<std::string>{"T update"}) << "the original stays installed";
}

}  // namespace
