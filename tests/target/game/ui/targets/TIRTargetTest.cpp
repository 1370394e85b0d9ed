// The iris target against the screen manager and a root movie that hands
// back every command: its movie's variables through the command tables,
// the halves of the wipe started only when none is pending, and its screen
// unloaded once, whoever begins.
#include "target/game/app/KelViewer.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/ui/core/UICommandTables.h"
#include "target/game/ui/core/UIMovieProtocol.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/TIRTarget.h"
#include "tests/target/game/ui/core/UIRootMovieWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Sent = std::vector<std::string>;

// The screen manager and the call watcher are both reached through globals, so SetUp installs them
// once the base fixture is ready and TearDown takes them out before the base's own teardown. A
// test plays the movie by writing variables through Movie, then checks two separate records: the
// screen commands from TakeSent and the names of the calls into the movie from TakeCalls.
class TIRTargetTest : public UIRootMovieWorld {
protected:
    void SetUp() override
    {
        UIRootMovieWorld::SetUp();
        m_screens.emplace();
        GetULMGlobals()->m_pUIScreenManager = &*m_screens;
        // The list is static and outlives each fixture, so calls left by an earlier test are
        // dropped here.
        s_calls.clear();
        KelViewer::s_callWatcherForHost = &Watch;
    }
    void TearDown() override
    {
        KelViewer::s_callWatcherForHost = nullptr;
        // Cleared while the manager still exists, so the global is not left pointing at a
        // destroyed one.
        GetULMGlobals()->m_pUIScreenManager = nullptr;
        m_screens.reset();
        UIRootMovieWorld::TearDown();
    }

    // What the movie writes, through the table the movie runtime uses.
    static void Movie(const char* name) { SetVariableCommandTable::Instance()->ExecuteCommand(name, name, "1"); }
    // Hands over the list and leaves an empty one, so an expectation sees just the calls made
    // since the last take.
    static Sent TakeCalls() { return std::exchange(s_calls, {}); }
    static void Watch(const char* name, int32_t, const char* const*) { s_calls.emplace_back(name); }

    static inline Sent s_calls;
    std::optional<UIScreenManager> m_screens;
};

TEST_F(TIRTargetTest, TheMovieReportsLoadingAndEachHalfStartsOnlyWhenNoneIsPending)
{
    TIRTarget iris;
    EXPECT_EQ(TakeSent(), (Sent{"LoadCustomScreen TIR 0", "SetHandlesInput TIR 1"}));
    TakeCalls();
    // The name answers as soon as the target exists, while IsLoaded waits for the movie to write
    // TIR_Loaded.
    EXPECT_EQ(UITestTarget::AnswerText(GetVariableCommandTable::Instance()->ExecuteCommand("TIR_exists", "TIR_exists")),
              "loaded");
    EXPECT_FALSE(iris.IsLoaded());
    Movie("TIR_Loaded");
    EXPECT_TRUE(iris.IsLoaded());

    iris.TransitionIn();
    EXPECT_EQ(TakeCalls(), Sent{"tirTransitionIn"});
    Movie("TIR_TransInProgress");
    EXPECT_TRUE(iris.IsInTransition());
    // Both requests are dropped, not kept for later: once the movie reports TIR_TransInDone, the
    // one call heard is the tirTransitionOut asked for after it.
    iris.TransitionOut();
    iris.TransitionIn();
    EXPECT_TRUE(TakeCalls().empty()) << "the closing half still runs";
    EXPECT_FALSE(iris.IsTransitionInDone());

    Movie("TIR_TransInDone");
    EXPECT_TRUE(iris.IsTransitionInDone());
    EXPECT_FALSE(iris.IsInTransition());
    iris.TransitionOut();
    EXPECT_EQ(TakeCalls(), Sent{"tirTransitionOut"});
    EXPECT_FALSE(iris.IsTransitionOutDone());
    Movie("TIR_TransOutDone");
    EXPECT_TRUE(iris.IsTransitionOutDone());
    EXPECT_TRUE(iris.IsTransitionInDone()) << "a half clears only its own flag";

    iris.TransitionIn();
    EXPECT_EQ(TakeCalls(), Sent{"tirTransitionIn"});
    EXPECT_FALSE(iris.IsTransitionInDone()) << "cleared when it starts again";
}

TEST_F(TIRTargetTest, ItsScreenIsUnloadedOnceWhoeverBeginsAndNotAtAllOnceGone)
{
    const struct {
        const char* why;
        bool managerBegins, screenGone;
        Sent onDelete;
    } cases[] = {
        {"the target alone", false, false, {"RemoveScreen TIR"}},
        {"the manager first", true, false, {}},
        {"the screen gone", true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto* const iris = new TIRTarget;
        // Discards the load commands from construction, so the later takes hold removals alone.
        TakeSent();
        if (c.managerBegins) {
            m_screens->UnloadUIScreen(UIScreenID_TIR);
            EXPECT_EQ(TakeSent(), Sent{"RemoveScreen TIR"});
        }
        // The movie reports the screen gone once per case, here before the delete or below after
        // it; the checks at the end of the loop need that report to have arrived.
        if (c.screenGone) m_screens->SetVariable(kUIScreenUnloaded, "TIR");
        delete iris;
        EXPECT_EQ(TakeSent(), c.onDelete);
        if (!c.screenGone) m_screens->SetVariable(kUIScreenUnloaded, "TIR");
        EXPECT_FALSE(m_screens->IsScreenManaged(UIScreenID_TIR));
        EXPECT_EQ(GetVariableCommandTable::Instance()->ExecuteCommand("TIR_exists", "TIR_exists"), nullptr)
            << "its names removed";
    }
}

TEST_F(TIRTargetTest, DeletingTheLastIrisWhileItsScreenGoesKeepsTheNextIrisesLoadQueued)
{
    // The opening half: the manager takes the closing iris's screen down,
    // the next iris asks for it again, then the old iris goes.
    auto* const closing = new TIRTarget;
    // From here two irises share one screen id. The old one's destructor must neither send a
    // second removal nor cancel the load the new one asked for; that load goes out after the
    // unload is reported and the manager updates.
    m_screens->UnloadUIScreen(UIScreenID_TIR);
    TIRTarget opening;
    TakeSent();
    delete closing;
    EXPECT_TRUE(TakeSent().empty());
    m_screens->SetVariable(kUIScreenUnloaded, "TIR");
    m_screens->Update();
    EXPECT_EQ(TakeSent(), (Sent{"LoadCustomScreen TIR 0", "SetHandlesInput TIR 1"})) << "the next iris's screen";
}

}  // namespace
