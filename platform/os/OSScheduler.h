// The one-at-a-time scheduler's state and its hand-over machinery, shared by
// the files of platform/os (threads, interrupt lock, mutexes, semaphores,
// alarms). Everything here runs under the one host lock `Sched().lock`.
// Not for code outside platform/os.
#pragma once

#include "platform/os/OSAlarm.h"
#include "platform/os/OSClockSource.h"
#include "platform/os/OSHostStack.h"
#include "platform/os/OSThread.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <csetjmp>
#include <mutex>

struct OSMutex;

// The host side of a scheduled thread; outlives its record until the host
// thread has been joined.
struct OSThreadHost {
    std::condition_variable wake;  // the token came to this thread, or it was cancelled
    std::atomic<uint32_t> pokes{0};  // bumped with every wake, for a waiter spinning outside the lock
    OSThread* thread = nullptr;    // the record, until the thread ends
    OSThreadHost* nextZombie = nullptr;
    os_internal::HostStack stack;
    sigjmp_buf exitJump;
    pthread_t handle{};  // created threads only; attached ones have no host thread of ours
    bool cancelled = false;  // the record was taken away: leave without touching it
};

namespace os_internal {

using Lock = std::unique_lock<std::mutex>;

enum ThreadState : uint16_t {
    kStateNone = 0,
    kStateReady = 1,    // runnable unless suspended or frozen; may hold the token
    kStateWaiting = 2,  // in a wait queue
    kStateEnded = 3,
};

struct Scheduler {
    std::mutex lock;
    std::condition_variable foreignWake;  // foreign threads blocked in OS calls
    std::condition_variable interruptFree;  // the interrupt lock or a handler finished
    std::condition_variable timerWake;
    const void* interruptOwner = nullptr;
    OSThread* current = nullptr;  // holds the run token
    OSThread* first = nullptr;    // every scheduled thread, in the order added
    OSThread* last = nullptr;
    OSAlarm* alarms = nullptr;    // armed, by fire time then arm order
    const OSAlarm* firing = nullptr;  // taken off the list, its handler about to run or running
    bool firingStarted = false;       // its handler holds the interrupt lock
    bool firingCancelled = false;     // cancelled before that: it will not run
    OSThreadHost* zombies = nullptr;
    uint64_t readyCounter = 0;
    int32_t freezeCount = 0;
    int32_t handlersRunning = 0;
    bool driving = false;         // someone is stepping the lockstep clock
    bool timerStarted = false;
    bool timerStop = false;
    pthread_t timer{};
};

Scheduler& Sched();

// The calling host thread's record: its created thread, else its own record.
OSThread* Self();
// The calling host thread's own record (attached or foreign identity).
OSThread* OwnRecord();
void SetCreatedThread(OSThread* t);
bool InInterrupt();
// True when the caller is a scheduled console thread outside interrupt context.
bool CallerIsConsole();
// The identity that owns the interrupt lock for the caller.
const void* InterruptIdentity();
[[noreturn]] void Fatal(const char* message);
// Waits are for threads; a handler that waits ends the program loudly.
void RequireWaitAllowed();

OSThreadHost* NewHost();
void DestroyHost(OSThreadHost* host);

bool IsScheduled(const OSThread* t);
// Wakes the host thread behind a record, whether it sleeps or spins.
void Wake(OSThreadHost* host);
void Register(Scheduler& s, OSThread* t);
// Takes the record out of the scheduler (it no longer holds the token).
void Unregister(Scheduler& s, OSThread* t);
void MakeReady(Scheduler& s, OSThread* t);
OSThread* PickBest(const Scheduler& s);
// Lockstep, nobody holds the token, nobody steps the clock, and an alarm is armed.
bool IsLockstepIdle(const Scheduler& s);

// Hand-over point of a console thread holding the token: the best ready thread
// gets the token; when that is another, the caller waits for it to come back.
void Dispatch(Lock& lk, OSThread* self);
// A scheduled thread without the token waits until it holds it.
void WaitForToken(Lock& lk, OSThread* self);
// For interrupt context and foreign threads: the token goes to the best ready
// thread only when nobody holds it and no handler is still running.
void GiveTokenIfIdle(Scheduler& s);
// A thread that held the token leaves the scheduler: the token goes on, or
// whoever may step the lockstep clock is woken.
void PassTokenOn(Scheduler& s);
// After a change from any context: a console caller dispatches, others give the token if idle.
void Reschedule(Lock& lk);

// The calling console thread waits in `queue` until woken, handing the token
// on; waiting for a mutex lends the caller's priority to its owner.
void Block(Lock& lk, OSThread* self, OSThreadQueue* queue, OSMutex* forMutex = nullptr);
// Wakes every waiter of the queue (each retries its condition when it runs).
void WakeAll(Scheduler& s, OSThreadQueue* queue);
void RemoveFromQueue(OSThread* t);

// Priority inheritance: recomputes a thread's effective priority and carries
// a change along the chain of mutex owners it waits behind.
void UpdateEffectivePriority(OSThread* t);
void LinkHeldMutex(OSThread* owner, OSMutex* m);
void UnlinkHeldMutex(OSThread* owner, OSMutex* m);
// Frees every OS mutex the thread owns (it is ending) and wakes their waiters.
void ReleaseHeldMutexes(Scheduler& s, OSThread* t);

// The calling created thread leaves: record forgotten, token handed on, stack abandoned.
[[noreturn]] void ExitCurrent(Lock& lk, OSThread* self);
// Ends a created thread that is not running; its host thread leaves without running console code.
void CancelLocked(Scheduler& s, OSThread* t);
// Joins host threads that have finished; with `wait`, all of them.
void ReapZombies(bool wait);

inline constexpr OSTime kNever = INT64_MAX;

// Fires the earliest armed alarm if it is due by `upTo` (in lockstep the clock
// first moves to its time): its handler runs in interrupt context under the
// interrupt lock with the host lock released, one handler at a time, and the
// threads it wakes get the token only after it returns. False when none is due.
bool FireNextAlarm(Lock& lk, OSTime upTo);
void UnlinkAlarm(Scheduler& s, OSAlarm* alarm);
// Lockstep: while nobody holds the token, jumps the clock to each next alarm
// and fires it; stops early once `ready(arg)` holds.
void DriveIdle(Lock& lk, bool (*ready)(const void*), const void* arg);
// Wakes whoever may step the lockstep clock now that nobody holds the token.
void NotifyIdleDrivers(Scheduler& s);
void StopTimerThread();

// A foreign thread's wait: host-blocks until `ready()`; in lockstep it steps
// the clock itself when no console thread holds the token. Like a console
// thread, it gives the interrupt lock up while it waits.
template <typename Ready>
void ForeignWait(Lock& lk, Ready ready)
{
    Scheduler& s = Sched();
    RequireWaitAllowed();
    const auto thunk = [](const void* arg) { return (*static_cast<const Ready*>(arg))(); };
    const bool hadInterrupts = s.interruptOwner == Self();
    if (hadInterrupts) {
        s.interruptOwner = nullptr;
        s.interruptFree.notify_all();
    }
    for (;;) {
        const bool done = ready();
        if (done && s.handlersRunning == 0) break;
        if (!done && IsLockstepIdle(s)) {
            DriveIdle(lk, thunk, &ready);
            continue;
        }
        s.foreignWake.wait(lk);
    }
    if (hadInterrupts) {
        while (s.interruptOwner) s.interruptFree.wait(lk);
        s.interruptOwner = Self();
    }
}

}  // namespace os_internal
