// The one-at-a-time scheduler: who runs, in what order, and when the token
// changes hands.
#include "platform/os/OSMutex.h"
#include "platform/os/OSSemaphore.h"
#include "platform/os/OSTestSupport.h"
#include "platform/os/OSThread.h"
#include "tests/platform/os/ConsoleTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using OSThreadTest = ConsoleTest;

// Resumed as 24, 10, 20 but logged as 10, 20, 24: the order of the resumes does not matter between
// different priorities. None runs until the test thread blocks in its wait.
TEST_F(OSThreadTest, ReadyThreadsRunMostUrgentFirst)
{
    ConsoleThread t24(24, Logger("24")), t20(20, Logger("20")), t10(10, Logger("10"));
    t24.Resume();
    t10.Resume();
    t20.Resume();
    EXPECT_TRUE(m_log.empty()) << "the more urgent test thread kept the token";
    ASSERT_TRUE(AwaitDone(3));
    EXPECT_EQ(m_log, (Log{"10", "20", "24"}));
}

// Created as a, b, c but resumed as b, c, a. The log follows the resumes, so ties are served first
// come, first served.
TEST_F(OSThreadTest, EqualPrioritiesRunInTheOrderTheyBecameReady)
{
    ConsoleThread a(15, Logger("a")), b(15, Logger("b")), c(15, Logger("c"));
    b.Resume();
    c.Resume();
    a.Resume();
    ASSERT_TRUE(AwaitDone(3));
    EXPECT_EQ(m_log, (Log{"b", "c", "a"}));
}

// At equal priority a would otherwise run to its end before b. The yield puts it behind b, which
// is ready by then, so b logs between a1 and a2.
TEST_F(OSThreadTest, YieldLetsAnEqualThreadRunFirst)
{
    ConsoleThread a(15, [&] {
        m_log.push_back("a1");
        OSYieldThread();
        m_log.push_back("a2");
        OSSignalSemaphore(&m_done);
    });
    ConsoleThread b(15, Logger("b"));
    a.Resume();
    b.Resume();
    ASSERT_TRUE(AwaitDone(2));
    EXPECT_EQ(m_log, (Log{"a1", "b", "a2"}));
}

// `high` waits on a semaphore that gets signalled while `low` holds the token,
// by `low` itself or from interrupt context; returns what each logged.
std::vector<std::string> SignalWhileLowRuns(std::vector<std::string>& log, OSSemaphore* done, bool fromInterrupt)
{
    OSSemaphore go;
    OSInitSemaphore(&go, 0);
    // More urgent than low, so it is already blocked on the semaphore by the time low first runs.
    ConsoleThread high(10, [&] {
        OSWaitSemaphore(&go);
        log.push_back("high");
        OSSignalSemaphore(done);
    });
    ConsoleThread low(20, [&] {
        log.push_back("low signals");
        if (fromInterrupt) {
            // Atomic because low polls it while a thread outside the scheduler sets it.
            std::atomic<bool> signalled{false};
            // A plain host thread stands in for interrupt context: its signal makes high ready but
            // cannot take the token from low.
            std::thread interrupt([&] {
                OSSignalSemaphore(&go);
                signalled = true;
            });
            // Spins without any OS call, since such a call could hand the token to high before
            // "low still running" is logged.
            while (!signalled) {
            }
            interrupt.join();
            log.push_back("low still running");
            // The first call by the holder after the signal; here high takes the token, and low
            // goes on once high has finished.
            OSPreemptionPoint();
        } else {
            OSSignalSemaphore(&go);
        }
        log.push_back("low goes on");
        OSSignalSemaphore(done);
    });
    high.Resume();
    low.Resume();
    // One signal comes from high and one from low. Both must arrive before the return, because the
    // threads use the local semaphore by reference.
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(OSTestWaitSemaphore(done, kLimit));
    return log;
}

// Here low signals from its own context, so the signal call itself is the switch: high logs before
// that call returns to low.
TEST_F(OSThreadTest, SignalByTheHolderHandsOverAtOnce)
{
    EXPECT_EQ(SignalWhileLowRuns(m_log, &m_done, false), (Log{"low signals", "high", "low goes on"}));
}

TEST_F(OSThreadTest, SignalFromInterruptContextTakesEffectAtTheHoldersNextCall)
{
    EXPECT_EQ(SignalWhileLowRuns(m_log, &m_done, true),
              (Log{"low signals", "low still running", "high", "low goes on"}));
}

TEST_F(OSThreadTest, FrozenSchedulerRunsNothingOfPriorityTwoOrBelowUntilLifted)
{
    // The freeze holds back priority 2 and every less urgent one, so the test thread moves to 1
    // first; otherwise it would stop itself.
    ASSERT_TRUE(OSSetThreadPriority(OSGetCurrentThread(), 1));
    OSFreezeScheduler();
    ConsoleThread t9(9, Logger("9")), t2(2, Logger("2")), t0(0, Logger("0"));
    t9.Resume();
    t2.Resume();
    t0.Resume();
    ASSERT_TRUE(AwaitDone(1));
    // Gives the threads at 2 and 9 a chance to run, so that their absence from the log means
    // something.
    LetOthersRun();
    EXPECT_EQ(m_log, (Log{"0"}));
    EXPECT_TRUE(OSIsSchedulerFrozen());

    OSThawScheduler();
    ASSERT_TRUE(AwaitDone(2));
    EXPECT_EQ(m_log, (Log{"0", "2", "9"}));
}

// Resume returns the suspend count it found. The first finds 1 and starts the thread; the second
// finds 0 and is remembered, so the thread's later suspend of itself is cancelled and it runs on.
TEST_F(OSThreadTest, ResumeBeforeTheMatchingSuspendIsNotLost)
{
    ConsoleThread t(10, [&] {
        m_log.push_back("suspends itself");
        OSSuspendThread(OSGetCurrentThread());
        m_log.push_back("ran on");
        OSSignalSemaphore(&m_done);
    });
    EXPECT_EQ(t.Resume(), 1);  // created suspended: this one starts it
    EXPECT_EQ(t.Resume(), 0);  // arrives before the thread suspends itself
    ASSERT_TRUE(AwaitDone(1));
    EXPECT_EQ(m_log, (Log{"suspends itself", "ran on"}));
}

// The count starts at 1 on creation and the extra suspend makes it 2. The first resume returns 2
// and leaves the thread suspended; only the second, which returns 1, lets it run.
TEST_F(OSThreadTest, SuspendsNestAndNeedAsManyResumes)
{
    ConsoleThread t(10, Logger("ran"));
    EXPECT_EQ(OSSuspendThread(t.Os()), 1);
    EXPECT_EQ(t.Resume(), 2);
    LetOthersRun();
    EXPECT_TRUE(OSIsThreadSuspended(t.Os()));
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(t.Resume(), 1);
    ASSERT_TRUE(AwaitDone(1));
    EXPECT_EQ(m_log, (Log{"ran"}));
}

TEST_F(OSThreadTest, SuspendingAnotherThreadStopsItUntilResumed)
{
    OSSemaphore step;
    OSInitSemaphore(&step, 0);
    ConsoleThread t(10, [&] {
        for (int i = 0; i < 2; ++i) {
            OSWaitSemaphore(&step);
            m_log.push_back("step");
        }
        OSSignalSemaphore(&m_done);
    });
    t.Resume();
    LetOthersRun();
    // The thread is blocked on the semaphore at this point. The two signals that follow must not
    // make it run, but neither may be lost: after the resume it logs both steps.
    OSSuspendThread(t.Os());
    OSSignalSemaphore(&step);
    OSSignalSemaphore(&step);
    LetOthersRun();
    EXPECT_TRUE(m_log.empty());
    t.Resume();
    ASSERT_TRUE(AwaitDone(1));
    EXPECT_EQ(m_log, (Log{"step", "step"}));
}

TEST_F(OSThreadTest, DestroyingABlockedThreadEndsItAtItsWait)
{
    // The semaphore and the mutex are declared before the threads that use them, so they are
    // destroyed after them.
    OSSemaphore never;
    OSInitSemaphore(&never, 0);
    OSMutex held;
    OSInitMutex(&held);
    ConsoleThread blocked(10, [&] {
        OSLockMutex(&held);
        m_log.push_back("waiting");
        OSWaitSemaphore(&never);
        m_log.push_back("woke");
    });
    // Never resumed, to cover cancelling a thread whose body has not begun.
    ConsoleThread unstarted(10, Logger("unstarted ran"));
    blocked.Resume();
    LetOthersRun();
    ASSERT_EQ(held.thread, blocked.Os());

    OSCancelThread(blocked.Os());
    OSCancelThread(unstarted.Os());
    EXPECT_TRUE(OSIsThreadTerminated(blocked.Os()));
    EXPECT_TRUE(OSIsThreadTerminated(unstarted.Os()));
    EXPECT_EQ(held.thread, nullptr) << "its OS mutexes are released";
    EXPECT_TRUE(OSTryLockMutex(&held));
    OSUnlockMutex(&held);

    // The cancelled thread must have left the wait queue, or this signal would be spent on it and
    // the count would stay 0.
    OSSignalSemaphore(&never);
    LetOthersRun();
    EXPECT_EQ(OSGetSemaphoreCount(&never), 1) << "nobody waits there any more";
    EXPECT_EQ(m_log, (Log{"waiting"}));
}

TEST_F(OSThreadTest, ARunningThreadDestroyedFromOutsideEndsAtItsNextCall)
{
    OSThread* target = nullptr;
    ConsoleThread t(10, [&] {
        // Cancels the thread from a plain host thread while the thread itself holds the token. It
        // cannot be stopped in the middle of its own code, so it still logs one line and ends
        // inside the preemption point.
        std::thread outside([&] { OSCancelThread(target); });
        outside.join();
        m_log.push_back("still running");
        OSPreemptionPoint();
        m_log.push_back("after its call");
    });
    // Set before the resume, because the body reads it through the reference.
    target = t.Os();
    t.Resume();
    LetOthersRun();
    EXPECT_TRUE(OSIsThreadTerminated(t.Os()));
    EXPECT_EQ(m_log, (Log{"still running"}));
}

// The mutex is locked twice, so the exit has to drop both levels: a single unlock would leave a
// count of 1 and a dead owner. The line after the exit call must not run.
TEST_F(OSThreadTest, ExitEndsTheCallerAndReleasesItsMutexes)
{
    OSMutex held;
    OSInitMutex(&held);
    ConsoleThread t(10, [&] {
        OSLockMutex(&held);
        OSLockMutex(&held);
        m_log.push_back("exits");
        OSExitThread(nullptr);
        m_log.push_back("after exit");
    });
    t.Resume();
    LetOthersRun();
    EXPECT_TRUE(OSIsThreadTerminated(t.Os()));
    EXPECT_EQ(held.thread, nullptr);
    EXPECT_EQ(held.count, 0);
    EXPECT_EQ(m_log, (Log{"exits"}));
}

TEST_F(OSThreadTest, ARecordIsReusableOnceItsThreadEnded)
{
    OSThread record;
    const auto body = [](void* done) -> void* {
        OSSignalSemaphore(static_cast<OSSemaphore*>(done));
        return nullptr;
    };
    for (int round = 0; round < 3; ++round) {
        // The same record is used in all three rounds. While its thread has not ended, even if it
        // was never started, a second create on it is refused.
        ASSERT_TRUE(OSCreateThread(&record, body, &m_done, nullptr, 0, 10, OS_THREAD_ATTR_DETACH));
        EXPECT_FALSE(OSCreateThread(&record, body, &m_done, nullptr, 0, 10, OS_THREAD_ATTR_DETACH))
            << "a live record is refused";
        OSResumeThread(&record);
        ASSERT_TRUE(AwaitDone(1));
        // The body signals before it returns, so the wait above can end while the thread is still
        // finishing. This lets it end before it is checked.
        LetOthersRun();
        EXPECT_TRUE(OSIsThreadTerminated(&record));
    }
}

// Each create call has a single bad argument: a priority below 0, a priority of 32, a null body
// and a null record. The priority setter refuses 32 as well.
TEST_F(OSThreadTest, CreateRefusesBadArguments)
{
    OSThread record;
    const auto body = [](void*) -> void* { return nullptr; };
    EXPECT_FALSE(OSCreateThread(&record, body, nullptr, nullptr, 0, -1, 0));
    EXPECT_FALSE(OSCreateThread(&record, body, nullptr, nullptr, 0, 32, 0));
    EXPECT_FALSE(OSCreateThread(&record, nullptr, nullptr, nullptr, 0, 10, 0));
    EXPECT_FALSE(OSCreateThread(nullptr, body, nullptr, nullptr, 0, 10, 0));
    EXPECT_FALSE(OSSetThreadPriority(OSGetCurrentThread(), 32));
}

TEST_F(OSThreadTest, PriorityChangeReordersReadyThreads)
{
    ConsoleThread a(12, Logger("a")), b(14, Logger("b"));
    a.Resume();
    b.Resume();
    // Both threads are already queued, a at 12 and b at 14. Raising b to 11 has to move it ahead
    // of a within the ready queue.
    ASSERT_TRUE(OSSetThreadPriority(b.Os(), 11));
    EXPECT_EQ(OSGetThreadPriority(b.Os()), 11);
    ASSERT_TRUE(AwaitDone(2));
    EXPECT_EQ(m_log, (Log{"b", "a"}));
}

// While high (10) waits for the mutex, its owner low (20) runs as if it had priority 10. Without
// that, middle (15) would run before low could release, and high would wait for a thread less
// urgent than itself.
TEST_F(OSThreadTest, AnOwnerRunsAtThePriorityOfAMoreUrgentWaiter)
{
    OSMutex shared;
    OSInitMutex(&shared);
    OSSemaphore go;
    OSInitSemaphore(&go, 0);
    ConsoleThread low(20, [&] {
        OSLockMutex(&shared);
        OSWaitSemaphore(&go);
        m_log.push_back("low releases");
        OSUnlockMutex(&shared);
        OSSignalSemaphore(&m_done);
    });
    ConsoleThread high(10, [&] {
        OSLockMutex(&shared);
        m_log.push_back("high has it");
        OSUnlockMutex(&shared);
        OSSignalSemaphore(&m_done);
    });
    ConsoleThread middle(15, Logger("middle"));
    low.Resume();
    // Lets low take the mutex and block on the semaphore before high asks for it; resumed
    // together, high would get the mutex first.
    LetOthersRun();
    high.Resume();
    LetOthersRun();
    // Only the scheduling uses the lent priority; the getter still reports the one that was set.
    EXPECT_EQ(OSGetThreadPriority(low.Os()), 20) << "the base priority is unchanged";
    middle.Resume();
    OSSignalSemaphore(&go);
    ASSERT_TRUE(AwaitDone(3));
    EXPECT_EQ(m_log, (Log{"low releases", "high has it", "middle"}));
}

TEST_F(OSThreadTest, CreatedThreadsRunOnGuardedHostStacks)
{
    struct Case {
        uint16_t attr;
        uint64_t atLeast;
    };
    // A default thread must have at least 1 MiB of host stack, and one with the large-stack
    // attribute at least 8 MiB. The threads are never resumed, so the stack has to exist from
    // creation on.
    for (const Case c : {Case{0, 1u << 20}, Case{OS_THREAD_ATTR_LARGE_HOST_STACK, 8u << 20}}) {
        ConsoleThread t(10, [] {}, c.attr);
        void* low = nullptr;
        uint64_t size = 0;
        ASSERT_TRUE(OSGetThreadHostStack(t.Os(), &low, &size));
        EXPECT_GE(size, c.atLeast);
    }
    EXPECT_FALSE(OSGetThreadHostStack(OSGetCurrentThread(), nullptr, nullptr)) << "an attached thread has none";
}

TEST(OSHostStackDeathTest, WritingBelowTheStackFaults)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            OSTestWorld world(kTestPriority);
            OSSemaphore never;
            OSInitSemaphore(&never, 0);
            ConsoleThread t(10, [] {
                // The query returns the lowest usable address, so index -1 is the first byte below
                // the stack. The volatile access keeps the write from being optimised away.
                void* low = nullptr;
                OSGetThreadHostStack(OSGetCurrentThread(), &low, nullptr);
                static_cast<volatile char*>(low)[-1] = 1;
            });
            t.Resume();
            OSTestWaitSemaphore(&never, kLimit);
        },
        "");
}

// A thread unknown to the scheduler still gets a record, the same on both calls and different from
// the test thread's. The record reads as terminated.
TEST_F(OSThreadTest, AForeignThreadHasAStableIdentityButNoScheduling)
{
    OSThread* seen[2] = {};
    std::thread foreign([&] {
        seen[0] = OSGetCurrentThread();
        seen[1] = OSGetCurrentThread();
        EXPECT_TRUE(OSIsThreadTerminated(seen[0]));
    });
    foreign.join();
    EXPECT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_NE(seen[0], OSGetCurrentThread());
}

}  // namespace

namespace {

// The heaps serve only console threads, so this answer decides where every
// allocation goes.
TEST_F(OSThreadTest, OnlyCreatedAndAttachedThreadsAreConsoleThreads)
{
    EXPECT_TRUE(OSIsConsoleThread()) << "the fixture attaches the test thread";
    // Both flags start at the opposite of the expected answer, so a body that never ran would fail
    // the test.
    bool created = false;
    ConsoleThread t(12, [&] {
        created = OSIsConsoleThread();
        OSSignalSemaphore(&m_done);
    });
    t.Resume();
    ASSERT_TRUE(AwaitDone(1));
    EXPECT_TRUE(created);
    bool foreign = true;
    std::thread([&] { foreign = OSIsConsoleThread(); }).join();
    EXPECT_FALSE(foreign);
}

}  // namespace
