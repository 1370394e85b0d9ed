// Test fixtures' access to the process-wide state of platform/os: a reset to a
// known world once every console thread has stopped, a test world that sets
// one up around a test, and a watchdog so that no test can hang.
#pragma once

#include "platform/os/OSSemaphore.h"
#include "platform/os/OSTime.h"

#include <cstdint>

// Detaches the caller, ends every console thread still alive (they are
// reported by a false result), stops the alarm timer, joins the host threads,
// forgets every armed alarm, lifts the freeze and releases the interrupt lock;
// clocks return to real time, UTC. Only for test fixtures.
bool OSResetForTest();

// How many OS calls (and re-entries after a switch or a wait) took the host
// lock rather than running lock-free as the token holder.
uint64_t OSTestLockedEntries();
// While forced, every OS call takes the host lock, as when another host
// thread is inside the scheduler: the same calls then take the locked path.
void OSTestForceLockedPath(bool force);

// Runs `hook(leaving)` each time a console thread has handed the token on and
// given up its access to the scheduler, just before its switch away saves its
// registers; null removes it. The hook runs on the leaving thread's stack and
// may block there to let another host thread's call meet it in that gap.
void OSTestSetSwitchAwayHook(void (*hook)(const OSThread* leaving));
// True while some host thread steps the lockstep clock.
bool OSTestIsClockStepping();

// Waits on the semaphore for at most `limit` ticks of the clock (in lockstep
// the clock jumps there once every console thread is blocked); false when the
// time ran out first.
bool OSTestWaitSemaphore(OSSemaphore* sem, OSTime limit);

// Ends the process with a message unless destroyed within `seconds` (four
// times as long in a sanitized build).
class OSTestWatchdog {
public:
    OSTestWatchdog(int seconds, const char* what);
    ~OSTestWatchdog();
    OSTestWatchdog(const OSTestWatchdog&) = delete;
    OSTestWatchdog& operator=(const OSTestWatchdog&) = delete;

private:
    struct State;
    static void* Run(void* state);
    State* m_state;
};

// One test's world: watchdog armed, state reset, lockstep clock at `start`,
// the calling thread attached at `priority`.
class OSTestWorld {
public:
    explicit OSTestWorld(int32_t priority, OSTime start = 0, int watchdogSeconds = 30);
    // Resets again; false when console threads were still alive.
    bool Close();
    ~OSTestWorld();

private:
    OSTestWatchdog m_watchdog;
    bool m_closed = false;
};
