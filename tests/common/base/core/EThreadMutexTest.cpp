// EThreadMutex: recursion by its owner, exclusion of everyone else.
#include "common/base/core/EAutoMutex.h"
#include "common/base/core/EThreadMutex.h"
#include "tests/platform/os/ConsoleTest.h"

#include <gtest/gtest.h>

namespace {

using EThreadMutexTest = ConsoleTest;

TEST_F(EThreadMutexTest, TakenThreeTimesItBlocksAnotherThreadUntilTheThirdRelease)
{
    EThreadMutex m;
    // A timeout of 0 must still succeed here: the owner's second and third takes only deepen its
    // hold, and each needs its own Release.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(m.Acquire(0));
    EXPECT_EQ(m.GetDepth(), 3);
    ConsoleThread other(10, [&] {
        m.Acquire(ESyncObject::kWaitForever);
        m_log.push_back("other has it");
        m.Release();
        OSSignalSemaphore(&m_done);
    });
    other.Resume();
    // The depth falls from 3 to 2 to 1 in this loop, so the other thread must stay blocked.
    // Letting others run after each release gives a wake that comes too early the chance to reach
    // the log.
    for (int i = 0; i < 2; ++i) {
        LetOthersRun();
        EXPECT_TRUE(m.Release());
        LetOthersRun();
        EXPECT_TRUE(m_log.empty()) << "after release " << i + 1;
    }
    EXPECT_TRUE(m.Release());
    ASSERT_TRUE(AwaitDone(1));
    EXPECT_EQ(m_log, (Log{"other has it"}));
    EXPECT_EQ(m.GetDepth(), 0);
}

TEST_F(EThreadMutexTest, ReleaseByAThreadThatDoesNotOwnItChangesNothing)
{
    EThreadMutex m;
    EXPECT_FALSE(m.Release()) << "nobody owns it";
    m.Acquire(ESyncObject::kWaitForever);
    // Starts true, so only a refused Release in the other thread can make it false.
    bool released = true;
    ConsoleThread other(10, [&] {
        released = m.Release();
        OSSignalSemaphore(&m_done);
    });
    other.Resume();
    ASSERT_TRUE(AwaitDone(1));
    EXPECT_FALSE(released);
    EXPECT_EQ(m.GetDepth(), 1);
    EXPECT_TRUE(m.Release());
}

TEST_F(EThreadMutexTest, ScopeLocksNestOnTheOwner)
{
    EThreadMutex m;
    {
        // The two locks leave in reverse order at the end of the block, taking the depth from 2
        // back to 0.
        EAutoMutex outer(m);
        EAutoMutex inner(m);
        EXPECT_EQ(m.GetDepth(), 2);
    }
    EXPECT_EQ(m.GetDepth(), 0);
}

}  // namespace
