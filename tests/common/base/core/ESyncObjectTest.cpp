// ESemaphore, EMutex (a binary semaphore), EAutoMutex and EEvent.
#include "common/base/core/EAutoMutex.h"
#include "common/base/core/EEvent.h"
#include "common/base/core/EMutex.h"
#include "common/base/core/ESemaphore.h"
#include "tests/platform/os/ConsoleTest.h"

#include <gtest/gtest.h>

namespace {

using ESyncObjectTest = ConsoleTest;
constexpr unsigned kForever = ESyncObject::kWaitForever;

// Takes counts without waiting until none is left.
int Drain(ESemaphore& s)
{
    // Ends because a zero timeout fails at once on an empty semaphore. It uses up the counts, so
    // it can be asked only once.
    int n = 0;
    while (s.Acquire(0)) ++n;
    return n;
}

TEST_F(ESyncObjectTest, AnyTimeOutButForeverTriesOnceWithoutWaiting)
{
    ESemaphore s;
    ASSERT_TRUE(s.Create(1, 0));
    const OSTime before = OSGetTime();
    for (unsigned timeout : {0u, 1u, 100u, 0xFFFFFFFEu}) {
        EXPECT_FALSE(s.Acquire(timeout)) << timeout;
    }
    EXPECT_EQ(OSGetTime(), before) << "no time passed";
    s.Release();
    EXPECT_TRUE(s.Acquire(100));
}

TEST_F(ESyncObjectTest, ReleaseStopsAtTheMaximum)
{
    struct Case {
        int max, initial, releases, expected;
    };
    // An initial count of -1 means the maximum: the first row starts at 2, and its release changes
    // nothing. A release at the maximum still returns true; the count just stays, as in the third
    // row, where two releases leave 1.
    for (const Case c : {Case{2, -1, 1, 2}, Case{3, 0, 4, 3}, Case{1, 0, 2, 1}, Case{4, 1, 2, 3}}) {
        ESemaphore s;
        ASSERT_TRUE(s.Create(c.max, c.initial));
        for (int i = 0; i < c.releases; ++i) EXPECT_TRUE(s.Release());
        EXPECT_EQ(Drain(s), c.expected) << "max " << c.max << ", initial " << c.initial;
    }
}

TEST_F(ESyncObjectTest, AnUncreatedSemaphoreRefusesInsteadOfWaitingForever)
{
    ESemaphore s;
    EXPECT_FALSE(s.Acquire(kForever));
    ASSERT_TRUE(s.Create(1, 1));
    // Destroy must bring back the refusing state, or the endless wait below would hang the test.
    s.Destroy();
    EXPECT_FALSE(s.IsCreated());
    EXPECT_FALSE(s.Acquire(kForever));
}

TEST_F(ESyncObjectTest, AMutexIsNotRecursiveAndAnyThreadMayReleaseIt)
{
    EMutex m;
    ASSERT_TRUE(m.Acquire(kForever));
    EXPECT_FALSE(m.Acquire(0)) << "a second acquire would block its own thread";
    // Captures m by reference, so the test waits for m_done before it touches m again.
    ConsoleThread other(10, [&] {
        m.Release(__FILE__, __LINE__);
        OSSignalSemaphore(&m_done);
    });
    other.Resume();
    ASSERT_TRUE(AwaitDone(1));
    EXPECT_TRUE(m.Acquire(__FILE__, __LINE__, 0));
    EXPECT_TRUE(m.Release(0u, nullptr));
}

TEST_F(ESyncObjectTest, AnAutoMutexHoldsForItsScope)
{
    EMutex m;
    {
        EAutoMutex hold(m);
        // Fails even on the thread that holds it, since the mutex is not recursive.
        EXPECT_FALSE(m.Acquire(0));
    }
    EXPECT_TRUE(m.Acquire(0));
}

TEST_F(ESyncObjectTest, EventSignalsDoNotAddUp)
{
    EEvent e;
    EXPECT_FALSE(e.Wait(0));
    e.Signal();
    e.Signal();
    // Takes the one stored signal; the second Signal added nothing, so the next try fails.
    EXPECT_TRUE(e.Wait());
    EXPECT_FALSE(e.Wait(0));
}

TEST_F(ESyncObjectTest, AnEventWakesAWaitingThread)
{
    EEvent e;
    ConsoleThread waiter(10, [&] {
        e.Wait();
        m_log.push_back("woken");
        OSSignalSemaphore(&m_done);
    });
    waiter.Resume();
    // Lets the waiter reach Wait first. Signalling earlier would leave a stored signal, and the
    // test would not show a blocked thread being woken.
    LetOthersRun();
    EXPECT_TRUE(m_log.empty());
    e.Signal();
    ASSERT_TRUE(AwaitDone(1));
    EXPECT_EQ(m_log, (Log{"woken"}));
}

}  // namespace
