/*
 * Puts the process-wide scheduler state back to a known start and wraps a test in it. OSTestWorld
 * arms its watchdog, resets, sets the lockstep clock and attaches the caller; closing it resets
 * again and tells whether console threads were left over. The remaining calls steer or observe the
 * scheduler: they force the host lock, hook the switch away, or bound a semaphore wait with an
 * alarm.
 */
#include "platform/os/OSTestSupport.h"

#include "platform/os/OSScheduler.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OV_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define OV_TEST_SANITIZED 1
#endif
#endif

using namespace os_internal;

namespace {

// A sanitized program runs several times slower, and the test runner starts
// eight of them at once even on a two-core machine: the same limit there
// would take a starved test for a hung one.
#if defined(OV_TEST_SANITIZED)
constexpr int kWatchdogSlowdown = 4;
#else
constexpr int kWatchdogSlowdown = 1;
#endif

}  // namespace

bool OSResetForTest()
{
    OSTestForceLockedPath(false);
    OSTestSetSwitchAwayHook(nullptr);
    // The caller leaves first, so that its own record is not met in the walk below and counted as
    // a leftover thread.
    OSDetachCurrentThread();
    StopTimerThread();
    Scheduler& s = Sched();
    bool clean = true;
    {
        Access a(Access::kLocked);
        for (OSThread* t = s.first; t;) {
            // Read before the thread is ended, since that takes it off the list.
            OSThread* const next = t->allNext;
            clean = false;
            if (t->attached) {
                // Another host thread's: it stays blocked, its fibers with it.
                t->host->carrier->base = nullptr;
                Unregister(s, t);
            } else if (Holder() == t) {
                // The holder may be running on its host thread, so it is only marked here, not
                // ended like a thread that is stopped.
                t->cancelRequested = true;
            } else {
                CancelLocked(s, t);
            }
            t = next;
        }
        while (s.alarms) UnlinkAlarm(s, s.alarms);
        g_section.current.store(nullptr, std::memory_order_release);
        g_section.preempt = false;
        s.readyCounter = 0;
        s.freezeCount = 0;
        g_section.interruptOwner = nullptr;
        s.interruptFree.NotifyAll();
        *OwnRecord() = OSThread{};
    }
    ReapZombies();
    ResetClock();
    return clean;
}

uint64_t OSTestLockedEntries() { return Sched().lockedEntries.load(std::memory_order_relaxed); }

void OSTestForceLockedPath(bool force)
{
    // A visitor that never enters: sections see it and take the lock.
    static bool forced = false;
    // Keeps the added visitor and its removal paired: forcing twice adds one, and lifting it once
    // brings the number back.
    if (force == forced) return;
    forced = force;
    g_section.visitors.fetch_add(force ? 1 : -1, std::memory_order_seq_cst);
}

void OSTestSetSwitchAwayHook(void (*hook)(const OSThread*)) { g_switchAwayHook.store(hook); }

bool OSTestIsClockStepping()
{
    Access a(Access::kLocked);
    return Sched().driving;
}

namespace {

struct TimedWait {
    OSSemaphore* sem;
    bool timedOut;
};

void OnWaitLimit(OSAlarm* alarm, OSContext*)
{
    auto* const wait = reinterpret_cast<TimedWait*>(OSGetAlarmTag(alarm));
    wait->timedOut = true;
    // The alarm ends the wait by signalling the semaphore itself, so a wait that times out at 0
    // takes back the count added here: 0, 1, 0.
    OSSignalSemaphore(wait->sem);
}

}  // namespace

bool OSTestWaitSemaphore(OSSemaphore* sem, OSTime limit)
{
    TimedWait wait{sem, false};
    OSAlarm alarm;
    OSCreateAlarm(&alarm);
    OSSetAlarmTag(&alarm, reinterpret_cast<uintptr_t>(&wait));
    OSSetAlarm(&alarm, limit, OnWaitLimit);
    OSWaitSemaphore(sem);
    // The alarm and the record its tag points to live on this stack frame, so the alarm must be
    // disarmed before returning.
    OSCancelAlarm(&alarm);
    return !wait.timedOut;
}

struct OSTestWatchdog::State {
    std::mutex lock;
    std::condition_variable done;
    bool disarmed = false;
    int seconds = 0;
    const char* what = nullptr;
    pthread_t thread{};
};

void* OSTestWatchdog::Run(void* arg)
{
    auto* const state = static_cast<OSTestWatchdog::State*>(arg);
    std::unique_lock lk(state->lock);
    // The predicate is tested before the first wait and after each wake, so a disarm that comes
    // before this thread starts is not missed, and a spurious wake does not end the wait.
    if (state->done.wait_for(lk, std::chrono::seconds(state->seconds), [state] { return state->disarmed; })) {
        return nullptr;
    }
    std::fprintf(stderr, "watchdog: %s still running after %d s\n", state->what, state->seconds);
    std::abort();
}

OSTestWatchdog::OSTestWatchdog(int seconds, const char* what)
{
    void* p = std::calloc(1, sizeof(State));
    if (!p) Fatal("cannot allocate the watchdog");
    // Built in calloc's memory, so the destructor has to run ~State by hand and then free it.
    m_state = new (p) State;
    m_state->seconds = seconds * kWatchdogSlowdown;
    // Only the pointer is kept: the text must outlive the watchdog.
    m_state->what = what;
    if (pthread_create(&m_state->thread, nullptr, Run, m_state) != 0) Fatal("cannot start the watchdog");
}

OSTestWatchdog::~OSTestWatchdog()
{
    {
        std::lock_guard lk(m_state->lock);
        m_state->disarmed = true;
    }
    m_state->done.notify_all();
    // Run uses the state until it returns, so the thread is joined before the state is destroyed.
    pthread_join(m_state->thread, nullptr);
    m_state->~State();
    std::free(m_state);
}

OSTestWorld::OSTestWorld(int32_t priority, OSTime start, int watchdogSeconds)
    : m_watchdog(watchdogSeconds, "a test of console threads")
{
    // The reset returns the clock to real time, so it must come before the lockstep mode and the
    // start time are set.
    OSResetForTest();
    OSSetClockMode(OSClockMode::Lockstep);
    OSSetTime(start);
    OSAttachCurrentThread(priority);
}

bool OSTestWorld::Close()
{
    m_closed = true;
    return OSResetForTest();
}

OSTestWorld::~OSTestWorld()
{
    // The watchdog is a member and goes after this body, so this last reset still runs under its
    // limit.
    if (!m_closed) OSResetForTest();
}
