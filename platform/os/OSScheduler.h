// The one-at-a-time scheduler's state and its hand-over machinery, shared by
// the files of platform/os (threads, interrupt lock, mutexes, semaphores,
// alarms). Everything here runs under the one host lock `Sched().lock`, which
// is never held across a fiber switch. Not for code outside platform/os.
#pragma once

#include "platform/os/OSAlarm.h"
#include "platform/os/OSClockSource.h"
#include "platform/os/OSFiber.h"
#include "platform/os/OSHostStack.h"
#include "platform/os/OSThread.h"

#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>

struct OSMutex;

namespace os_internal {
struct Carrier;
}

// The host side of a scheduled thread: the context it runs in and, for a
// created thread, the guarded stack of its fiber. Lives from creation or
// attach until reaped, which may be after its record has been reused.
struct OSThreadHost {
    os_internal::FiberContext context;
    os_internal::HostStack stack;  // created threads only; an attached thread runs on its own
    OSThread* thread = nullptr;    // the record, until the thread ends
    os_internal::Carrier* carrier = nullptr;
    OSThreadHost* nextZombie = nullptr;
};

namespace os_internal {

using Lock = std::unique_lock<std::mutex>;

enum ThreadState : uint16_t {
    kStateNone = 0,
    kStateReady = 1,    // runnable unless suspended or frozen; may hold the token
    kStateWaiting = 2,  // in a wait queue
    kStateEnded = 3,
};

// A host thread that runs console threads: the attached thread on the host
// thread's own stack (the base) and the fibers created there, one at a time.
// The base sleeps when none of them holds the token, and it alone steps the
// lockstep clock among them, so no alarm handler runs on a stack that a
// cancel could unmap.
struct Carrier {
    std::condition_variable wake;  // the token came to one of its threads, or lockstep went idle
    const void* hostId = nullptr;  // the host thread it belongs to
    OSThread* base = nullptr;      // the attached thread; null while its host thread is detached
    Carrier* next = nullptr;       // every carrier, the first attached first
    int32_t fibers = 0;            // created threads alive on it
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
    Carrier* carriers = nullptr;     // the first is the main carrier
    OSThreadHost* zombies = nullptr;  // cancelled fibers, their stacks not yet unmapped
    uint64_t readyCounter = 0;
    int32_t freezeCount = 0;
    int32_t handlersRunning = 0;
    bool driving = false;         // someone is stepping the lockstep clock
    bool timerStarted = false;
    bool timerStop = false;
    pthread_t timer{};
};

Scheduler& Sched();

// The caller's record: the created thread whose fiber runs, else the host
// thread's own record.
OSThread* Self();
// The calling host thread's own record (attached or foreign identity).
OSThread* OwnRecord();
// Every context runs this on arrival from a switch: it becomes the caller's
// identity, and the context it came from is unmapped if that one finished.
void ArriveAt(OSThread* self, FiberContext* previous);
bool InInterrupt();
// True when the caller is a scheduled console thread outside interrupt context.
bool CallerIsConsole();
// The identity that owns the interrupt lock for the caller.
const void* InterruptIdentity();
[[noreturn]] void Fatal(const char* message);
// Waits are for threads; a handler that waits ends the program loudly.
void RequireWaitAllowed();

OSThreadHost* NewHost();
// Unmaps a created thread's stack and frees the host record.
void DestroyHost(OSThreadHost* host);

// The carrier of the calling host thread, made on its first attach.
Carrier* CarrierOfCaller(Scheduler& s);
// Where a thread created by the caller runs: the caller's own carrier, or the
// main carrier for a foreign caller; null when no host thread is attached.
Carrier* CarrierForNewThread(Scheduler& s);
// Frees a carrier that has neither its host thread attached nor fibers.
void ReleaseCarrierIfUnused(Scheduler& s, Carrier* c);

bool IsScheduled(const OSThread* t);
// Tells the host thread behind a thread that the token came to it, unless
// that host thread is the caller's own and will see it anyway.
void WakeCarrier(const OSThread* t);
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
// A scheduled thread without the token gives its host thread to whoever of
// its carrier holds the token (or to the base) until it holds it itself. A
// thread that owned the interrupt lock gives it up meanwhile and takes it
// back after.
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

// A thread leaves the scheduler for good: its OS mutexes and the interrupt
// lock are released, whoever waits for its end is woken.
void EndThread(Scheduler& s, OSThread* t);
// The calling created thread leaves: record forgotten, token handed on, and a
// dying switch to the next context of its carrier, which unmaps its stack.
[[noreturn]] void ExitCurrent(Lock& lk, OSThread* self);
// Ends a created thread that is not running; its fiber is dropped as it
// stands and its stack waits in the zombie list.
void CancelLocked(Scheduler& s, OSThread* t);
// Unmaps the stacks of cancelled fibers. Called without the host lock.
void ReapZombies();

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
