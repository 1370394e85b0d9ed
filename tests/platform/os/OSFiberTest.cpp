// Console threads as fibers on the host thread that attached: what each
// fiber keeps of its own, where created threads run, how they end, and that
// a lockstep run repeats exactly.
#include "platform/os/OSAlarm.h"
#include "platform/os/OSInterrupt.h"
#include "platform/os/OSMutex.h"
#include "platform/os/OSSemaphore.h"
#include "platform/os/OSThread.h"
#include "tests/platform/os/ConsoleTest.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <atomic>
#include <cerrno>
#include <cfenv>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using OSFiberTest = ConsoleTest;

// 1/3 rounds differently upward than to nearest, so the quotient shows the
// rounding mode in force.
float OneThird()
{
    volatile float one = 1.0f;
    volatile float three = 3.0f;
    return one / three;
}

TEST_F(OSFiberTest, EachFiberKeepsItsOwnRoundingMode)
{
    const float nearest = OneThird();
    OSSemaphore ping, pong;
    OSInitSemaphore(&ping, 0);
    OSInitSemaphore(&pong, 0);
    int upwardMode = 0, otherMode = 0, upwardAfter = 0;
    float otherQuotient = 0;
    ConsoleThread upward(12, [&] {
        std::fesetround(FE_UPWARD);
        upwardMode = std::fegetround();
        OSSignalSemaphore(&ping);
        OSWaitSemaphore(&pong);
        upwardAfter = std::fegetround();
        std::fesetround(FE_TONEAREST);
        OSSignalSemaphore(&m_done);
    });
    ConsoleThread other(12, [&] {
        OSWaitSemaphore(&ping);
        otherMode = std::fegetround();
        otherQuotient = OneThird();
        std::fesetround(FE_DOWNWARD);
        OSSignalSemaphore(&pong);
        OSSignalSemaphore(&m_done);
    });
    other.Resume();
    upward.Resume();
    ASSERT_TRUE(AwaitDone(2));
    EXPECT_EQ(upwardMode, FE_UPWARD);
    EXPECT_EQ(otherMode, FE_TONEAREST) << "the upward mode leaked into another fiber";
    EXPECT_EQ(otherQuotient, nearest);
    EXPECT_EQ(upwardAfter, FE_UPWARD) << "the downward mode leaked back";
    EXPECT_EQ(std::fegetround(), FE_TONEAREST) << "a fiber's mode leaked into the attached thread";
}

TEST_F(OSFiberTest, AThreadCreatedByAForeignThreadRunsOnTheMainCarrier)
{
    const std::thread::id mainHost = std::this_thread::get_id();
    std::thread::id ranOn;
    bool console = false;
    OSThread record;
    struct Body {
        std::thread::id* ranOn;
        bool* console;
        OSSemaphore* done;
    } body{&ranOn, &console, &m_done};
    const auto entry = [](void* arg) -> void* {
        auto* const b = static_cast<Body*>(arg);
        *b->ranOn = std::this_thread::get_id();
        *b->console = OSIsConsoleThread();
        OSSignalSemaphore(b->done);
        return nullptr;
    };
    bool created = false;
    std::thread foreign([&] {
        created = OSCreateThread(&record, entry, &body, nullptr, 0, 10, OS_THREAD_ATTR_DETACH);
        if (created) OSResumeThread(&record);
    });
    foreign.join();
    ASSERT_TRUE(created);
    ASSERT_TRUE(AwaitDone(1));
    LetOthersRun();
    EXPECT_EQ(ranOn, mainHost);
    EXPECT_TRUE(console);
}

TEST_F(OSFiberTest, ASecondAttachedHostThreadCarriesTheThreadsItCreates)
{
    // Lockstep time would not wait for the second host thread to attach.
    OSSetClockMode(OSClockMode::RealTime);
    std::thread::id secondHost, fiberHost;
    std::thread second([&] {
        secondHost = std::this_thread::get_id();
        OSAttachCurrentThread(3);
        ConsoleThread fiber(2, [&] {
            fiberHost = std::this_thread::get_id();
            m_log.push_back("its fiber");
            OSSignalSemaphore(&m_done);
        });
        fiber.Resume();
        m_log.push_back("second host thread");
        OSSignalSemaphore(&m_done);
        OSDetachCurrentThread();
    });
    const bool done = AwaitDone(2);
    second.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(m_log, (Log{"its fiber", "second host thread"}));
    EXPECT_EQ(fiberHost, secondHost);
}

TEST_F(OSFiberTest, ForeignCancelOfABlockedThreadUnmapsItsStack)
{
    OSSemaphore never;
    OSInitSemaphore(&never, 0);
    ConsoleThread blocked(10, [&] {
        OSWaitSemaphore(&never);
        m_log.push_back("woke");
    });
    blocked.Resume();
    LetOthersRun();
    void* low = nullptr;
    uint64_t size = 0;
    ASSERT_TRUE(OSGetThreadHostStack(blocked.Os(), &low, &size));

    std::thread foreign([&] { OSCancelThread(blocked.Os()); });
    foreign.join();
    EXPECT_TRUE(OSIsThreadTerminated(blocked.Os()));
    EXPECT_EQ(msync(low, 4096, MS_ASYNC), -1) << "the dropped fiber's stack is still mapped";
    EXPECT_EQ(errno, ENOMEM);
    OSSignalSemaphore(&never);
    LetOthersRun();
    EXPECT_TRUE(m_log.empty());
}

// Another host thread cancels `target` in the gap between its handing the
// token on and its switch away; the target stays in that gap, on its own
// stack, until the cancel has returned.
struct WayOutMeeting {
    const OSThread* target = nullptr;
    std::atomic<bool> met{false};
    std::atomic<bool> cancelReturned{false};
};
WayOutMeeting* g_wayOutMeeting = nullptr;

void HoldOnTheWayOut(const OSThread* leaving)
{
    WayOutMeeting* const meeting = g_wayOutMeeting;
    if (leaving != meeting->target || meeting->met.exchange(true)) return;
    while (!meeting->cancelReturned) std::this_thread::yield();
}

class OSWayOutTest : public ConsoleTest {
protected:
    void HoldOnItsWayOut(ConsoleThread& t)
    {
        EXPECT_TRUE(OSGetThreadHostStack(t.Os(), &m_stackLow, nullptr));
        m_meeting.target = t.Os();
        g_wayOutMeeting = &m_meeting;
        OSTestSetSwitchAwayHook(HoldOnTheWayOut);
    }

    // The canceller's part, once the target is in the gap.
    void CancelOnItsWayOut(ConsoleThread& t)
    {
        while (!m_meeting.met) std::this_thread::yield();
        OSCancelThread(t.Os());
        m_meeting.cancelReturned = true;
    }

    // Once its carrier has run on, the thread is gone and so is its stack.
    void ExpectGoneWithItsStack(ConsoleThread& t)
    {
        OSTestSetSwitchAwayHook(nullptr);
        LetOthersRun();
        EXPECT_TRUE(OSIsThreadTerminated(t.Os()));
        EXPECT_TRUE(m_log.empty()) << "it ran on after its cancel";
        EXPECT_EQ(msync(m_stackLow, 4096, MS_ASYNC), -1) << "the stack was never unmapped once the thread had left it";
        EXPECT_EQ(errno, ENOMEM);
    }

    WayOutMeeting m_meeting;
    void* m_stackLow = nullptr;
};

TEST_F(OSWayOutTest, AThreadCancelledOnItsWayOutByAForeignThreadKeepsItsStackUntilItHasSwitchedAway)
{
    ConsoleThread leaving(10, [&] {
        OSYieldThread();
        m_log.push_back("leaving");
    });
    ConsoleThread next(10, [&] { OSSignalSemaphore(&m_done); });
    HoldOnItsWayOut(leaving);
    std::thread foreign([&] { CancelOnItsWayOut(leaving); });
    leaving.Resume();
    next.Resume();
    const bool done = AwaitDone(1);
    foreign.join();
    ASSERT_TRUE(done);
    ExpectGoneWithItsStack(leaving);
}

// The token goes to a thread of a second carrier, which cancels the thread
// that woke it.
TEST_F(OSWayOutTest, AThreadCancelledOnItsWayOutByAnotherCarrierKeepsItsStackUntilItHasSwitchedAway)
{
    // Lockstep time would not wait for the second host thread to attach.
    OSSetClockMode(OSClockMode::RealTime);
    OSSemaphore attached, go;
    OSInitSemaphore(&attached, 0);
    OSInitSemaphore(&go, 0);
    ConsoleThread leaving(10, [&] {
        OSSignalSemaphore(&go);
        m_log.push_back("leaving");
    });
    std::thread second([&] {
        OSAttachCurrentThread(3);
        OSSignalSemaphore(&attached);
        OSWaitSemaphore(&go);
        CancelOnItsWayOut(leaving);
        OSSignalSemaphore(&m_done);
        OSDetachCurrentThread();
    });
    const bool secondAttached = OSTestWaitSemaphore(&attached, kLimit);
    HoldOnItsWayOut(leaving);
    leaving.Resume();
    const bool done = secondAttached && AwaitDone(1);
    second.join();
    ASSERT_TRUE(done);
    ExpectGoneWithItsStack(leaving);
}

// Two fibers hand the token to each other while a foreign thread cancels one
// and creates it again, over and over: a cancel often catches the fiber just
// after it handed the token on, still running on its stack until its switch
// has saved its registers. Bounded in real time, as the race needs many tries.
TEST_F(OSFiberTest, ForeignCancelsOfFibersHandingTheTokenOnNeverPullTheirStacksAway)
{
    const auto yieldForever = [](void*) -> void* {
        for (;;) OSYieldThread();
    };
    OSThread steady, churned;
    ASSERT_TRUE(OSCreateThread(&steady, yieldForever, nullptr, nullptr, 0, 10, OS_THREAD_ATTR_DETACH));
    OSResumeThread(&steady);
    int rounds = 0;
    bool allCreated = true;
    std::thread canceller([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < until) {
            allCreated &= OSCreateThread(&churned, yieldForever, nullptr, nullptr, 0, 10, OS_THREAD_ATTR_DETACH);
            OSResumeThread(&churned);
            for (int spin = 0; spin < rounds % 64; ++spin) std::this_thread::yield();  // varies where it lands
            OSCancelThread(&churned);
            OSJoinThread(&churned);
            ++rounds;
        }
        OSCancelThread(&steady);
        OSSignalSemaphore(&m_done);
    });
    OSWaitSemaphore(&m_done);
    canceller.join();
    EXPECT_TRUE(allCreated);
    EXPECT_TRUE(OSIsThreadTerminated(&steady));
    EXPECT_TRUE(OSIsThreadTerminated(&churned));
    EXPECT_GE(rounds, 10);
}

TEST_F(OSFiberTest, AThreadThatEndsInsideTheInterruptLockGivesItUp)
{
    const auto endsOwning = [&](bool byCancel) {
        OSSemaphore sem;
        OSInitSemaphore(&sem, 0);
        OSThread* target = nullptr;
        ConsoleThread t(10, [&] {
            OSDisableInterrupts();
            if (!byCancel) return;
            std::thread([&] { OSCancelThread(target); }).join();
            OSSignalSemaphore(&sem);  // the cancelled thread leaves here
            m_log.push_back("ran on");
        });
        target = t.Os();
        t.Resume();
        LetOthersRun();
        EXPECT_TRUE(OSIsThreadTerminated(t.Os()));
        EXPECT_FALSE(OSDisableInterrupts()) << (byCancel ? "cancelled" : "returned") << " while owning it";
        OSEnableInterrupts();
    };
    endsOwning(false);
    endsOwning(true);
    EXPECT_TRUE(m_log.empty());

    bool fired = false;
    OSAlarm alarm;
    OSCreateAlarm(&alarm);
    OSSetAlarmTag(&alarm, reinterpret_cast<uintptr_t>(&fired));
    OSSetAlarm(&alarm, 100, [](OSAlarm* a, OSContext*) { *reinterpret_cast<bool*>(OSGetAlarmTag(a)) = true; });
    OSAdvanceLockstep(200);
    EXPECT_TRUE(fired) << "alarms still run";
}

TEST_F(OSFiberTest, JoinWaitsUntilARunningThreadHasLeft)
{
    OSThread* target = nullptr;
    std::atomic<bool> joined{false};
    bool joinedWhileRunning = true;
    ConsoleThread t(10, [&] {
        std::thread outside([&] {
            OSCancelThread(target);
            OSJoinThread(target);
            joined = true;
        });
        outside.detach();
        for (int i = 0; i < 200 && !joined; ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
        joinedWhileRunning = joined;
        OSPreemptionPoint();
    });
    target = t.Os();
    t.Resume();
    LetOthersRun();
    EXPECT_FALSE(joinedWhileRunning);
    while (!joined) std::this_thread::yield();
    EXPECT_TRUE(OSIsThreadTerminated(t.Os()));
}

// Eight threads at mixed priorities pass a token round a ring, sleep on
// alarms, share a mutex and yield; every event is logged with the clock.
std::string RingScenario()
{
    constexpr int kThreads = 8;
    constexpr int32_t kPriorities[kThreads] = {20, 8, 14, 8, 26, 14, 3, 20};
    std::string log;
    OSSemaphore turn[kThreads], finished;
    OSMutex shared;
    OSInitMutex(&shared);
    OSInitSemaphore(&finished, 0);
    for (OSSemaphore& s : turn) OSInitSemaphore(&s, 0);
    std::vector<std::unique_ptr<ConsoleThread>> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.push_back(std::make_unique<ConsoleThread>(kPriorities[i], [&, i] {
            for (int round = 0; round < 4; ++round) {
                OSSemaphore nap;
                OSInitSemaphore(&nap, 0);
                OSTestWaitSemaphore(&nap, OSMicrosecondsToTicks(50 * (i + 1) + 7 * round));
                OSLockMutex(&shared);
                log += std::to_string(i) + "." + std::to_string(round) + "@" + std::to_string(OSGetTime()) + " ";
                OSYieldThread();
                OSUnlockMutex(&shared);
                OSSignalSemaphore(&turn[(i + 1) % kThreads]);
                const bool passed = OSTestWaitSemaphore(&turn[i], OSMillisecondsToTicks(1));
                log += passed ? "p " : "t ";
            }
            OSSignalSemaphore(&finished);
        }));
    }
    for (auto& t : threads) t->Resume();
    for (int i = 0; i < kThreads; ++i) OSTestWaitSemaphore(&finished, kLimit);
    OSSemaphore settle;
    OSInitSemaphore(&settle, 0);
    OSTestWaitSemaphore(&settle, 1);
    return log;
}

TEST_F(OSFiberTest, ALockstepRunOfEightThreadsRepeatsByteForByte)
{
    OSSetTime(1'000'000);
    const std::string first = RingScenario();
    OSSetTime(1'000'000);
    const std::string second = RingScenario();
    EXPECT_GT(first.size(), 8u * 4u * 10u);
    EXPECT_EQ(first, second);
}

}  // namespace
