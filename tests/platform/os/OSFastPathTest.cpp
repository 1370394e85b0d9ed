// The token holder's OS calls run without the host lock while no other host
// thread is inside the scheduler. They must decide exactly as the locked
// path does: who runs next, who owns what, what each call returns.
#include "platform/os/OSAlarm.h"
#include "platform/os/OSInterrupt.h"
#include "platform/os/OSMutex.h"
#include "platform/os/OSSemaphore.h"
#include "platform/os/OSThread.h"
#include "tests/platform/os/ConsoleTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using OSFastPathTest = ConsoleTest;

// Each call in the loop is one that could have gone through the host lock. The counter is read
// before and after, so a single locked entry in any of the 100 rounds makes the two values differ.
TEST_F(OSFastPathTest, UncontendedCallsTakeNoLock)
{
    OSMutex m;
    OSInitMutex(&m);
    OSSemaphore sem;
    // Starting at 1 lets each wait in the loop take the count and each signal put it back, so the
    // thread never has to block.
    OSInitSemaphore(&sem, 1);
    const uint64_t before = OSTestLockedEntries();
    for (int i = 0; i < 100; ++i) {
        OSLockMutex(&m);
        OSLockMutex(&m);
        OSUnlockMutex(&m);
        OSUnlockMutex(&m);
        OSWaitSemaphore(&sem);
        OSSignalSemaphore(&sem);
        // Restoring the level that the disable returned leaves the interrupt state as it was at
        // the start of the round.
        OSRestoreInterrupts(OSDisableInterrupts());
        OSPreemptionPoint();
    }
    EXPECT_EQ(OSTestLockedEntries(), before);
}

// The first half covers a free mutex, where the counter must not move. The second half has another
// thread own the mutex, so the caller must wait for it before the body may run.
TEST_F(OSFastPathTest, WithMutexRunsTheBodyWithTheMutexHeldWhoeverOwnsIt)
{
    OSMutex m;
    OSInitMutex(&m);
    const uint64_t before = OSTestLockedEntries();
    EXPECT_EQ(OSWithMutex(&m, [] { return 7; }), 7);
    EXPECT_EQ(OSTestLockedEntries(), before) << "a free mutex needs no lock";
    EXPECT_EQ(m.thread, nullptr);

    OSSemaphore release;
    // With a count of 0 the owner blocks here while it still holds m, until the test signals.
    OSInitSemaphore(&release, 0);
    ConsoleThread owner(12, [&] {
        OSLockMutex(&m);
        OSWaitSemaphore(&release);
        m_log.push_back("owner releases");
        OSUnlockMutex(&m);
    });
    owner.Resume();
    // Gives the owner its turn to lock m and wait on release. Otherwise the call below could find
    // the mutex free and never meet contention.
    LetOthersRun();
    OSSignalSemaphore(&release);
    // The log order proves the wait: had the body started before the owner's unlock, its entry
    // would come first.
    OSWithMutex(&m, [&] {
        m_log.push_back(m.thread == OSGetCurrentThread() ? "body holds it" : "body without it");
    });
    EXPECT_EQ(m_log, (Log{"owner releases", "body holds it"}));
    EXPECT_EQ(m.thread, nullptr);
}

// A lower number is more urgent, so the thread at 10 should displace the one at 20. The wake-up
// comes from a host thread that holds no token, so the switch has to wait until the holder next
// enters the OS.
TEST_F(OSFastPathTest, AThreadMadeReadyFromOutsideTakesTheTokenAtTheHoldersNextLockFreeCall)
{
    OSSemaphore go;
    OSInitSemaphore(&go, 0);
    OSMutex free;
    OSInitMutex(&free);
    ConsoleThread urgent(10, [&] {
        OSWaitSemaphore(&go);
        m_log.push_back("urgent");
    });
    ConsoleThread holder(20, [&] {
        // The join guarantees that the signal is complete before the holder goes on. It is not an
        // OS call, so the holder keeps the token and still logs its next entry first.
        std::thread([&] { OSSignalSemaphore(&go); }).join();
        m_log.push_back("holder locks");
        // Nobody else uses this mutex, so the lock itself gives no cause to wait. Only the thread
        // made ready above can explain "urgent" appearing between the two entries.
        OSLockMutex(&free);
        m_log.push_back("holder has it");
        OSUnlockMutex(&free);
        OSSignalSemaphore(&m_done);
    });
    urgent.Resume();
    holder.Resume();
    ASSERT_TRUE(AwaitDone(1));
    EXPECT_EQ(m_log, (Log{"holder locks", "urgent", "holder has it"}));
}

TEST_F(OSFastPathTest, ASignalThatWakesALessUrgentWaiterKeepsTheToken)
{
    OSSemaphore go;
    OSInitSemaphore(&go, 0);
    ConsoleThread later(25, [&] {
        OSWaitSemaphore(&go);
        m_log.push_back("later");
        OSSignalSemaphore(&m_done);
    });
    ConsoleThread holder(20, [&] {
        const uint64_t before = OSTestLockedEntries();
        OSSignalSemaphore(&go);
        OSPreemptionPoint();
        m_log.push_back(OSTestLockedEntries() == before ? "holder, lock-free" : "holder, locked");
        OSSignalSemaphore(&m_done);
    });
    later.Resume();
    // Lets the less urgent thread reach its wait, so that the holder's signal wakes a real waiter
    // instead of only raising the count.
    LetOthersRun();
    holder.Resume();
    ASSERT_TRUE(AwaitDone(2));
    EXPECT_EQ(m_log, (Log{"holder, lock-free", "later"}));
}

// One contention pattern: threads that use one mutex, with a log of what each
// saw (owner, depth, priorities) at each step.
struct Pattern {
    const char* name;
    // Builds its own mutexes, semaphores and threads on every call, so one pattern can be run
    // repeatedly from the same starting state.
    std::function<std::string()> run;
};

// The mutex free, owned by the caller, owned by another, waited on by two,
// and at the end of a chain that lends a priority through two owners.
std::vector<Pattern> Patterns(OSSemaphore* done)
{
    const auto state = [](const OSMutex& m, const char* who) {
        return std::string(who) + ":" + std::to_string(m.count) + " ";
    };
    // The outer lambdas copy the done pointer and the helper, so they stay usable after this
    // function returns, as long as the semaphore itself lives.
    return {
        {"free",
         [=] {
             OSMutex m;
             OSInitMutex(&m);
             std::string log;
             log += OSTryLockMutex(&m) ? "took " : "refused ";
             log += state(m, "depth");
             OSUnlockMutex(&m);
             log += state(m, "after");
             return log;
         }},
        {"owned by the caller",
         [=] {
             OSMutex m;
             OSInitMutex(&m);
             std::string log;
             OSLockMutex(&m);
             OSLockMutex(&m);
             log += OSTryLockMutex(&m) ? "again " : "refused ";
             log += state(m, "depth");
             // Two locks and the successful try make a depth of 3, so it takes three unlocks to
             // bring the count to 0.
             for (int i = 0; i < 3; ++i) OSUnlockMutex(&m);
             log += state(m, "after");
             return log;
         }},
        {"owned by another",
         [=] {
             OSMutex m;
             OSInitMutex(&m);
             std::string log;
             OSSemaphore release;
             OSInitSemaphore(&release, 0);
             ConsoleThread owner(12, [&] {
                 OSLockMutex(&m);
                 OSWaitSemaphore(&release);
                 log += "owner releases ";
                 OSUnlockMutex(&m);
                 OSSignalSemaphore(done);
             });
             owner.Resume();
             OSSemaphore never;
             OSInitSemaphore(&never, 0);
             // Nobody signals this semaphore, so the wait is a one-tick sleep that lets the owner
             // lock m and block. The try that follows then has to be refused.
             OSTestWaitSemaphore(&never, 1);
             log += OSTryLockMutex(&m) ? "took " : "refused ";
             OSSignalSemaphore(&release);
             OSLockMutex(&m);
             log += "caller has it " + state(m, "depth");
             OSUnlockMutex(&m);
             // The owner uses this frame's mutex, semaphore and log by reference, so the frame
             // waits for its last signal. That also uses up the signal, leaving none over for the
             // next pattern.
             OSTestWaitSemaphore(done, kLimit);
             return log;
         }},
        {"waiters present",
         [=] {
             OSMutex m;
             OSInitMutex(&m);
             std::string log;
             OSLockMutex(&m);
             const auto waiter = [&](const char* name) {
                 // The name is copied because the parameter is gone by the time the thread runs;
                 // everything else lives in the enclosing frame.
                 return [&, name] {
                     OSLockMutex(&m);
                     log += std::string(name) + " ";
                     OSUnlockMutex(&m);
                     OSSignalSemaphore(done);
                 };
             };
             // The thread at 14 queues first and the one at 12 second, yet the expected log is
             // "release b a ": the mutex goes to the more urgent waiter, not the earlier one.
             ConsoleThread a(14, waiter("a")), b(12, waiter("b"));
             a.Resume();
             b.Resume();
             OSSemaphore never;
             OSInitSemaphore(&never, 0);
             OSTestWaitSemaphore(&never, 1);
             log += "release ";
             OSUnlockMutex(&m);
             OSTestWaitSemaphore(done, kLimit);
             OSTestWaitSemaphore(done, kLimit);
             return log;
         }},
        {"inheritance chain",
         [=] {
             // High (8) waits for second, held by middle (18), which waits for first, held by low
             // (22). The priority 8 must pass through middle to reach low.
             OSMutex first, second;
             OSInitMutex(&first);
             OSInitMutex(&second);
             std::string log;
             OSSemaphore go;
             OSInitSemaphore(&go, 0);
             ConsoleThread low(22, [&] {
                 OSLockMutex(&first);
                 OSWaitSemaphore(&go);
                 log += "low releases ";
                 OSUnlockMutex(&first);
             });
             ConsoleThread middle(18, [&] {
                 OSLockMutex(&second);
                 OSLockMutex(&first);
                 log += "middle ";
                 OSUnlockMutex(&first);
                 OSUnlockMutex(&second);
             });
             ConsoleThread high(8, [&] {
                 OSLockMutex(&second);
                 log += "high ";
                 OSUnlockMutex(&second);
                 OSSignalSemaphore(done);
             });
             low.Resume();
             OSSemaphore never;
             OSInitSemaphore(&never, 0);
             // The one-tick sleeps between the resumes fix the order: low holds first before
             // middle asks for it, and middle holds second before high does.
             OSTestWaitSemaphore(&never, 1);
             middle.Resume();
             OSTestWaitSemaphore(&never, 1);
             high.Resume();
             OSTestWaitSemaphore(&never, 1);
             // Logs the value from the call, then the one in the thread record. The expected
             // "22/8" shows that the call still reports low's own priority while the record
             // carries the lent one.
             log += "low at " + std::to_string(OSGetThreadPriority(low.Os())) + "/" +
                    std::to_string(low.Os()->priority) + " ";
             OSSignalSemaphore(&go);
             OSTestWaitSemaphore(done, kLimit);
             return log;
         }},
    };
}

// Compares the two paths only with each other, so a mistake common to both would pass here; the
// test after this one pins the actual logs.
TEST_F(OSFastPathTest, ContentionPatternsEndAsOnTheLockedPath)
{
    for (const Pattern& pattern : Patterns(&m_done)) {
        SCOPED_TRACE(pattern.name);
        const std::string lockFree = pattern.run();
        OSTestForceLockedPath(true);
        const std::string locked = pattern.run();
        OSTestForceLockedPath(false);
        EXPECT_FALSE(lockFree.empty());
        EXPECT_EQ(lockFree, locked);
    }
}

TEST_F(OSFastPathTest, ContentionPatternsGiveTheExpectedLogs)
{
    // Matched to the patterns by index, so a pattern added or moved there needs its log at the
    // same position here.
    const std::vector<std::string> expected = {
        "took depth:1 after:0 ",
        "again depth:3 after:0 ",
        "refused owner releases caller has it depth:1 ",
        "release b a ",
        "low at 22/8 low releases middle high ",
    };
    const std::vector<Pattern> patterns = Patterns(&m_done);
    for (size_t i = 0; i < patterns.size(); ++i) {
        SCOPED_TRACE(patterns[i].name);
        EXPECT_EQ(patterns[i].run(), expected[i]);
    }
}

// A handler runs under the interrupt lock on the timer's host thread while a
// console thread takes and gives the lock back lock-free, over and over: the
// two never overlap, and each sees the ownership the lock promises.
TEST_F(OSFastPathTest, TheInterruptLockExcludesHandlersFromLockFreeSections)
{
    OSSetClockMode(OSClockMode::RealTime);
    // a and b are plain integers changed only under the interrupt lock, and they are equal
    // whenever it is free. A handler that finds them different ran inside a section. The other
    // members are atomic because they are also read outside the lock.
    struct Shared {
        int a = 0;
        int b = 0;
        std::atomic<int> firings{0};
        std::atomic<bool> torn{false};
        std::atomic<bool> handlerNotOwner{false};
        OSAlarm alarm;
    } shared;
    OSCreateAlarm(&shared.alarm);
    // The handler is a plain function pointer and cannot capture, so the alarm's tag carries the
    // address of the shared state.
    OSSetAlarmTag(&shared.alarm, reinterpret_cast<uintptr_t>(&shared));
    const OSAlarmHandler handler = [](OSAlarm* alarm, OSContext*) {
        auto* const sh = reinterpret_cast<Shared*>(OSGetAlarmTag(alarm));
        // The call returns whether the lock was already held, so false here means that the handler
        // was entered without it.
        if (!OSDisableInterrupts()) sh->handlerNotOwner = true;
        if (sh->a != sh->b) sh->torn = true;
        ++sh->firings;
        // Sets the alarm again from inside each firing. The lambda cannot name itself, so it takes
        // its own pointer from the alarm.
        OSSetAlarm(alarm, OSMicrosecondsToTicks(20), OSGetAlarmTag(alarm) ? alarm->handler : nullptr);
    };
    OSSetAlarm(&shared.alarm, OSMicrosecondsToTicks(20), handler);
    // The timer's host thread may take a while to start on a busy machine.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (shared.firings < 100 && std::chrono::steady_clock::now() < until) {
        const bool level = OSDisableInterrupts();
        EXPECT_FALSE(level);
        ++shared.a;
        // The empty asm statement keeps the compiler from dropping the loop, which widens the gap
        // in which a is one ahead of b.
        for (int spin = 0; spin < 50; spin = spin + 1) asm volatile("");
        ++shared.b;
        EXPECT_TRUE(OSDisableInterrupts()) << "still the owner";
        // The level is false, so this one call gives the lock up although it was taken twice:
        // levels are restored, not counted.
        OSRestoreInterrupts(level);
    }
    OSCancelAlarm(&shared.alarm);
    EXPECT_GE(shared.firings.load(), 100);
    EXPECT_FALSE(shared.torn) << "a handler ran inside a section under the interrupt lock";
    EXPECT_FALSE(shared.handlerNotOwner);
}

// Console threads hammer a mutex and a semaphore lock-free while a foreign
// host thread signals and an alarm fires: the counts come out exact (and the
// thread sanitizer sees no race).
TEST_F(OSFastPathTest, LockFreeCallsHoldUpUnderInterruptsAndForeignSignals)
{
    OSSetClockMode(OSClockMode::RealTime);
    constexpr int kRounds = 3000;
    OSMutex m;
    OSInitMutex(&m);
    OSSemaphore tokens, ticks;
    OSInitSemaphore(&tokens, 0);
    OSInitSemaphore(&ticks, 0);
    int counter = 0;
    std::atomic<bool> stop{false};
    const auto worker = [&] {
        for (int i = 0; i < kRounds; ++i) {
            OSLockMutex(&m);
            // Not atomic: only the mutex protects it, so two owners at once could lose an
            // increment.
            ++counter;
            // Yields while holding the mutex, in rounds 0, 64, 128 and so on, so that other
            // workers run into an owned mutex.
            if (i % 64 == 0) OSYieldThread();
            OSUnlockMutex(&m);
            // The try calls do not block, so a worker's progress never depends on how many signals
            // have arrived.
            OSTryWaitSemaphore(&tokens);
            OSTryWaitSemaphore(&ticks);
        }
        OSSignalSemaphore(&m_done);
    };
    ConsoleThread w1(12, worker), w2(12, worker), w3(14, worker);
    OSAlarm alarm;
    OSCreateAlarm(&alarm);
    OSSetAlarmTag(&alarm, reinterpret_cast<uintptr_t>(&ticks));
    const OSAlarmHandler tick = [](OSAlarm* a, OSContext*) {
        OSSignalSemaphore(reinterpret_cast<OSSemaphore*>(OSGetAlarmTag(a)));
        OSSetAlarm(a, OSMicrosecondsToTicks(50), a->handler);
    };
    OSSetAlarm(&alarm, OSMicrosecondsToTicks(50), tick);
    std::thread foreign([&] {
        while (!stop) {
            OSSignalSemaphore(&tokens);
            std::this_thread::yield();
        }
    });
    w1.Resume();
    w2.Resume();
    w3.Resume();
    // The result is kept and asserted only after the join. A failed assertion returns at once, and
    // destroying a std::thread that is still joinable ends the process.
    const bool done = AwaitDone(3);
    stop = true;
    foreign.join();
    OSCancelAlarm(&alarm);
    ASSERT_TRUE(done);
    EXPECT_EQ(counter, 3 * kRounds);
    EXPECT_EQ(m.thread, nullptr);
}

}  // namespace
