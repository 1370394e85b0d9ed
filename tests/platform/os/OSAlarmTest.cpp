// One-shot alarms on the stepped and the real clock.
#include "platform/os/OSAlarm.h"
#include "platform/os/OSInterrupt.h"
#include "tests/platform/os/ConsoleTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// What Record notes down and what it should do next. The alarm's tag carries this object's
// address, so it must outlive the last firing.
struct Firings {
    std::vector<OSTime> at;  // clock readings inside the handler
    int rearm = 0;           // how many more times the handler arms itself
    OSTime period = 0;
    OSSemaphore* wake = nullptr;
};

// The handler shared by most tests. It logs the clock, arms the alarm again while rearms are left,
// and signals last, so a thread woken by it finds the log entry already made.
void Record(OSAlarm* alarm, OSContext* context)
{
    EXPECT_EQ(context, nullptr);
    auto* const f = reinterpret_cast<Firings*>(OSGetAlarmTag(alarm));
    f->at.push_back(OSGetTime());
    if (f->rearm > 0) {
        --f->rearm;
        // The period counts from the firing itself, because the clock reads the alarm's due time
        // while its handler runs.
        OSSetAlarm(alarm, f->period, Record);
    }
    if (f->wake) OSSignalSemaphore(f->wake);
}

class OSAlarmTest : public ConsoleTest {
protected:
    // Sets the tag before arming, since on the real clock the handler may run as soon as the alarm
    // is set.
    void Arm(OSAlarm* alarm, Firings* f, OSTime ticks)
    {
        OSCreateAlarm(alarm);
        OSSetAlarmTag(alarm, reinterpret_cast<uintptr_t>(f));
        OSSetAlarm(alarm, ticks, Record);
    }
};

TEST_F(OSAlarmTest, FiresOnceOnItsStep)
{
    Firings f;
    OSAlarm alarm;
    Arm(&alarm, &f, 100);
    // The clock starts at 0, so this stops one tick short of the due time and the next tick
    // reaches it.
    OSAdvanceLockstep(99);
    EXPECT_TRUE(f.at.empty());
    OSAdvanceLockstep(1);
    EXPECT_EQ(f.at, (std::vector<OSTime>{100}));
    OSAdvanceLockstep(1000);
    EXPECT_EQ(f.at.size(), 1u) << "one-shot";
}

// A foreign thread steps the clock and stops at a handler, which needs the
// interrupt lock the test thread owns; the test thread's own step waits for
// that one to end, so it must give the lock up meanwhile.
TEST_F(OSAlarmTest, AStepWaitingForAnotherGivesUpTheInterruptLockMeanwhile)
{
    // Should the two steps wait for each other forever, the watchdog ends the test instead of
    // letting it hang.
    const OSTestWatchdog watchdog(10, "two steps meeting at the interrupt lock");
    Firings f;
    OSAlarm alarm;
    Arm(&alarm, &f, 100);
    const bool level = OSDisableInterrupts();
    std::thread other([] { OSAdvanceLockstep(200); });
    while (!OSTestIsClockStepping()) std::this_thread::yield();
    EXPECT_TRUE(OSAdvanceLockstep(50));
    other.join();
    EXPECT_TRUE(OSDisableInterrupts()) << "the step took the lock back before returning";
    OSRestoreInterrupts(level);
    EXPECT_EQ(f.at, (std::vector<OSTime>{100}));
    // The other thread's step covers 0 to 200 and fires the alarm on the way; this thread's 50
    // ticks follow it, giving 250.
    EXPECT_EQ(OSGetTime(), 250) << "the second step starts where the first ended";
}

TEST_F(OSAlarmTest, AHandlerCanArmItsAlarmAgain)
{
    Firings f;
    f.rearm = 2;
    f.period = 40;
    OSAlarm alarm;
    Arm(&alarm, &f, 100);
    OSAdvanceLockstep(500);
    // The first firing is the one armed at 100, and the two rearms add 40 each. The step does not
    // end at a firing but carries on to 500.
    EXPECT_EQ(f.at, (std::vector<OSTime>{100, 140, 180})) << "each firing at its own time within one step";
    EXPECT_EQ(OSGetTime(), 500);
}

TEST_F(OSAlarmTest, AlarmsFireInTimeOrderThenInTheOrderArmed)
{
    std::vector<int> order;
    struct Tagged {
        std::vector<int>* order;
        int id;
    };
    const auto handler = [](OSAlarm* alarm, OSContext*) {
        auto* const t = reinterpret_cast<Tagged*>(OSGetAlarmTag(alarm));
        t->order->push_back(t->id);
    };
    Tagged tags[4] = {{&order, 0}, {&order, 1}, {&order, 2}, {&order, 3}};
    // Alarm 3 is due at 10 and alarm 1 at 20. Alarms 0 and 2 share 50, so the one armed first goes
    // first.
    const OSTime when[4] = {50, 20, 50, 10};
    OSAlarm alarms[4];
    for (int i = 0; i < 4; ++i) {
        OSCreateAlarm(&alarms[i]);
        OSSetAlarmTag(&alarms[i], reinterpret_cast<uintptr_t>(&tags[i]));
        OSSetAlarm(&alarms[i], when[i], handler);
    }
    OSAdvanceLockstep(100);
    EXPECT_EQ(order, (std::vector<int>{3, 1, 0, 2}));
}

TEST_F(OSAlarmTest, CancelledAndMovedAlarmsDoNotFireWhereTheyWere)
{
    Firings cancelled, moved;
    OSAlarm a, b;
    Arm(&a, &cancelled, 10);
    Arm(&b, &moved, 10);
    OSCancelAlarm(&a);
    // Setting an alarm that is already armed moves it: one firing at 50 and none at the old time
    // of 10.
    OSSetAlarm(&b, 50, Record);
    OSAdvanceLockstep(100);
    EXPECT_TRUE(cancelled.at.empty());
    EXPECT_EQ(moved.at, (std::vector<OSTime>{50}));
}

TEST_F(OSAlarmTest, WhenEveryThreadIsBlockedTheClockJumpsToTheNextAlarm)
{
    Firings f;
    f.wake = &m_done;
    OSAlarm alarm;
    const OSTime start = OSGetTime();
    Arm(&alarm, &f, 12'345);
    // No step is made here. The only thread blocks, so the lockstep clock has nothing to wait for
    // and goes straight to the due time.
    OSWaitSemaphore(&m_done);
    EXPECT_EQ(OSGetTime() - start, 12'345);
    EXPECT_EQ(f.at, (std::vector<OSTime>{start + 12'345}));
}

TEST_F(OSAlarmTest, ThreadsAHandlerWakesRunAfterTheStepThatFiredIt)
{
    Firings f;
    f.wake = &m_done;
    OSAlarm alarm;
    // Priority 2 outranks the test thread's 5, so this thread takes over as soon as it can run.
    ConsoleThread urgent(2, [&] {
        OSWaitSemaphore(&m_done);
        m_log.push_back("woken");
    });
    urgent.Resume();
    // Lets the urgent thread reach its wait before the alarm is armed; otherwise it would not have
    // been woken by the handler.
    LetOthersRun();
    Arm(&alarm, &f, 10);
    m_log.push_back("stepping");
    // The alarm fires halfway through the 20 ticks. The woken thread logs before this call returns
    // to the less urgent test thread.
    OSAdvanceLockstep(20);
    m_log.push_back("stepped");
    EXPECT_EQ(m_log, (Log{"stepping", "woken", "stepped"}));
}

TEST_F(OSAlarmTest, RealTimeAlarmsFireFromTheHostClock)
{
    OSSetClockMode(OSClockMode::RealTime);
    Firings f;
    f.wake = &m_done;
    OSAlarm alarm;
    const OSTime start = OSGetTime();
    Arm(&alarm, &f, OSMillisecondsToTicks(5));
    // On the real clock nothing is stepped, so the test waits for the handler's signal, with a
    // limit.
    ASSERT_TRUE(AwaitDone(1));
    ASSERT_EQ(f.at.size(), 1u);
    // Only a lower bound: a busy host may run the handler late, but it must not run early.
    EXPECT_GE(f.at[0] - start, OSMillisecondsToTicks(5));
}

// The handler is still running when the cancel starts and arms its alarm
// again only after the canceller is waiting for it: the cancel must undo
// that too, or the timer fires an alarm whose owner is gone.
TEST_F(OSAlarmTest, ACancelOutlastsAHandlerThatArmsItsAlarmAgain)
{
    OSSetClockMode(OSClockMode::RealTime);
    // The fields are atomic because the handler runs on another thread while this one polls them.
    struct Handshake {
        std::atomic<bool> started{false};
        std::atomic<bool> release{false};
        std::atomic<int> firings{0};
    } hs;
    OSAlarm alarm;
    OSCreateAlarm(&alarm);
    OSSetAlarmTag(&alarm, reinterpret_cast<uintptr_t>(&hs));
    const OSAlarmHandler handler = [](OSAlarm* a, OSContext*) {
        auto* const h = reinterpret_cast<Handshake*>(OSGetAlarmTag(a));
        ++h->firings;
        h->started = true;
        while (!h->release) std::this_thread::yield();
        OSSetAlarm(a, OSMillisecondsToTicks(1), a->handler);
    };
    // Due at once; the handler then stays inside its loop until it is released.
    OSSetAlarm(&alarm, 0, handler);
    // The wait is bounded so that an alarm that never fires fails the test and does not hang it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!hs.started && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    ASSERT_TRUE(hs.started);
    // This thread will be blocked in the cancel, so another has to let the handler go. The 20 ms
    // give the cancel time to begin waiting first.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        hs.release = true;
    });
    OSCancelAlarm(&alarm);
    releaser.join();
    const bool armedAfterCancel = alarm.armed;
    const int firings = hs.firings;
    // A rearm that survived would be due after 1 ms, so 5 ms are enough for it to show in the
    // count.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(armedAfterCancel);
    EXPECT_EQ(hs.firings, firings) << "fired after the cancel returned";
    // The checks above do not stop the test, so a still armed alarm is cancelled before it and its
    // tag go out of scope.
    OSCancelAlarm(&alarm);
}

}  // namespace
