// The OS mutex: recursion with a readable depth, owners, and waiting.
#include "platform/os/OSMutex.h"
#include "tests/platform/os/ConsoleTest.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using OSMutexTest = ConsoleTest;

// Three successful locks give a depth of 3. Each unlock by the owner takes off one level, and the
// owner field is cleared when the depth reaches 0.
TEST_F(OSMutexTest, TheOwnerTakesItRecursivelyAndTheDepthIsReadable)
{
    OSMutex m;
    OSInitMutex(&m);
    OSLockMutex(&m);
    OSLockMutex(&m);
    EXPECT_TRUE(OSTryLockMutex(&m));
    EXPECT_EQ(m.thread, OSGetCurrentThread());
    EXPECT_EQ(m.count, 3);

    // A plain host thread has another identity than the test thread, so its try must fail and its
    // unlock must leave the depth at 3.
    std::thread other([&] {
        EXPECT_FALSE(OSTryLockMutex(&m));
        OSUnlockMutex(&m);  // not the owner: ignored
    });
    other.join();
    EXPECT_EQ(m.count, 3);

    for (int expected = 2; expected >= 0; --expected) {
        OSUnlockMutex(&m);
        EXPECT_EQ(m.count, expected);
    }
    EXPECT_EQ(m.thread, nullptr);
    OSUnlockMutex(&m);
    EXPECT_EQ(m.count, 0) << "an extra unlock changes nothing";
}

TEST_F(OSMutexTest, AnotherThreadWaitsUntilTheLastLevelIsReleased)
{
    OSMutex m;
    OSInitMutex(&m);
    OSLockMutex(&m);
    OSLockMutex(&m);
    ConsoleThread waiter(10, [&] {
        OSLockMutex(&m);
        m_log.push_back("got it");
        OSUnlockMutex(&m);
        OSSignalSemaphore(&m_done);
    });
    waiter.Resume();
    LetOthersRun();
    // Takes the depth from 2 to 1. The mutex is still owned, so the waiter must log nothing until
    // the second unlock.
    OSUnlockMutex(&m);
    LetOthersRun();
    EXPECT_TRUE(m_log.empty());
    OSUnlockMutex(&m);
    ASSERT_TRUE(AwaitDone(1));
    EXPECT_EQ(m_log, (Log{"got it"}));
}

TEST_F(OSMutexTest, ForeignHostThreadsExcludeEachOther)
{
    OSMutex m;
    OSInitMutex(&m);
    // A plain int on purpose: only the mutex orders the increments. Four threads with 2000 rounds
    // each must reach 8000, and a lost update would show as a smaller sum.
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                OSLockMutex(&m);
                // Locked twice so that the mutex passes to another thread only after the second
                // unlock of a round.
                OSLockMutex(&m);
                ++counter;
                OSUnlockMutex(&m);
                OSUnlockMutex(&m);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(counter, 8000);
    EXPECT_EQ(m.thread, nullptr);
}

TEST_F(OSMutexTest, AConsoleThreadAndAForeignThreadShareIt)
{
    OSMutex m;
    OSInitMutex(&m);
    // Held while the foreign thread starts. Whether that thread arrives before or after the
    // unlock, it must get the mutex in the end.
    OSLockMutex(&m);
    std::atomic<bool> foreignHasIt{false};
    std::thread foreign([&] {
        OSLockMutex(&m);
        foreignHasIt = true;
        OSUnlockMutex(&m);
    });
    // Must come before the join: the foreign thread cannot finish while the mutex is held, and the
    // join would wait for it forever.
    OSUnlockMutex(&m);
    foreign.join();
    EXPECT_TRUE(foreignHasIt);
    EXPECT_TRUE(OSTryLockMutex(&m));
    OSUnlockMutex(&m);
}

}  // namespace
