// The background thread: routines in posting order, flushes, the full queue
// blocking its poster, and a shut-down that joins the thread.
#include "common/engine/resource/Background.h"
#include "tests/common/engine/resource/ResourceWorld.h"
#include "tests/platform/os/ConsoleTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// The routines are plain function pointers and cannot capture the fixture, so they reach the
// current test's log through this pointer.
Log* s_log = nullptr;

void LogA() { s_log->push_back("a"); }
void LogB() { s_log->push_back("b"); }
void LogArg(void* text) { s_log->push_back(static_cast<const char*>(text)); }

// Points s_log at this test's log before the thread starts, and clears it only after the base
// tear-down, so a routine that runs during the tear-down still finds a log.
class BackgroundTest : public ResourceWorld {
protected:
    void SetUp() override
    {
        ResourceWorld::SetUp();
        s_log = &m_log;
        ASSERT_TRUE(_pBackground->Init());
    }
    void TearDown() override
    {
        ResourceWorld::TearDown();
        s_log = nullptr;
    }

    Log m_log;
};

TEST_F(BackgroundTest, RoutinesRunInPostingOrderWhileThePosterWaits)
{
    _pBackground->ExecuteRoutine(&LogA);
    _pBackground->ExecuteArgRoutine(&LogArg, const_cast<char*>("with arg"));
    // Null routines are accepted and leave no trace: the log below holds just the three real ones.
    _pBackground->ExecuteRoutine(nullptr);
    _pBackground->ExecuteArgRoutine(nullptr, nullptr);
    _pBackground->ExecuteRoutine(&LogB);
    EXPECT_TRUE(m_log.empty()) << "less urgent than the application, it waits for it to wait";
    _pBackground->Flush();
    EXPECT_EQ(m_log, (Log{"a", "with arg", "b"}));
    EXPECT_FALSE(_pBackground->IsCallingThread());
}

// A routine runs on the background thread, so a Flush there that waited for the queue would wait
// for itself. LogB is posted after the outer Flush began, so that flush does not cover it and a
// second one is needed.
TEST_F(BackgroundTest, AFlushFromARoutineReturnsAtOnce)
{
    _pBackground->ExecuteArgRoutine(
        [](void*) {
            _pBackground->ExecuteRoutine(&LogB);
            _pBackground->Flush();
            s_log->push_back(_pBackground->IsCallingThread() ? "flushed on the thread" : "elsewhere");
        },
        nullptr);
    _pBackground->Flush();
    EXPECT_EQ(m_log, (Log{"flushed on the thread"})) << "the routine posted behind itself did not run first";
    _pBackground->Flush();
    EXPECT_EQ(m_log, (Log{"flushed on the thread", "b"}));
}

// The queue holds 32 commands. Taking the first one wakes the more urgent poster, which logs its
// line before that command's routine has run; hence 33 + 1 = 34 entries with the poster's in
// front.
TEST_F(BackgroundTest, The33rdCommandBlocksItsPosterUntilTheThreadTakesOne)
{
    // The poster is more urgent than both the application and the background.
    ConsoleThread poster(20, [this] {
        for (int i = 0; i < 33; ++i) _pBackground->ExecuteRoutine(&LogA);
        m_log.push_back("posted 33");
    });
    ASSERT_TRUE(poster.Created());
    // The poster runs at once, up to its blocked 33rd post, before this call returns.
    poster.Resume();
    EXPECT_TRUE(m_log.empty()) << "the poster waits for a slot and nothing has run";
    _pBackground->Flush();
    ASSERT_EQ(m_log.size(), 34u);
    EXPECT_EQ(m_log.front(), "posted 33") << "the first command taken freed the poster";
}

TEST_F(BackgroundTest, ShutdownRunsWhatWasPostedAndJoinsTheThread)
{
    // Both pointers are fetched first because Shutdown sets _pBackground to null, yet the object
    // and its thread are still examined afterwards.
    BackgroundImpl* const impl = static_cast<BackgroundImpl*>(_pBackground);
    OSThread* const thread = impl->GetThreadId();
    ASSERT_NE(thread, nullptr);
    _pBackground->ExecuteRoutine(&LogA);
    _pBackground->Shutdown();
    EXPECT_EQ(m_log, (Log{"a"}));
    EXPECT_TRUE(OSIsThreadTerminated(thread)) << "ended although less urgent than its caller";
    EXPECT_EQ(_pBackground, nullptr);
    EXPECT_FALSE(impl->IsInitialized());

    // Makes _pBackground valid again, which the second Init needs.
    BackgroundImpl::ResetForTest();
    ASSERT_NE(_pBackground, nullptr);
    ASSERT_TRUE(_pBackground->Init()) << "a second start after a shut-down";
    _pBackground->ExecuteRoutine(&LogB);
    _pBackground->Flush();
    EXPECT_EQ(m_log, (Log{"a", "b"}));
}

}  // namespace
