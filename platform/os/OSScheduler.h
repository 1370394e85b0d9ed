// The one-at-a-time scheduler's state and its hand-over machinery, shared by
// the files of platform/os (threads, interrupt lock, mutexes, semaphores,
// alarms). Every OS call reaches the state through an Access: the token holder
// without the host lock while no other host thread is inside, everyone else
// under it. Neither is held across a fiber switch. Not for code outside
// platform/os.
#pragma once

#include "platform/os/OSAlarm.h"
#include "platform/os/OSClockSource.h"
#include "platform/os/OSFiber.h"
#include "platform/os/OSHostStack.h"
#include "platform/os/OSMutex.h"
#include "platform/os/OSSection.h"
#include "platform/os/OSThread.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace os_internal {
struct Carrier;

// Whether a context may be unmapped. A thread that has handed the token on
// still runs on its stack until its switch has saved its registers; only the
// context it switches to can tell when that is done.
enum HostStage : uint8_t {
    kHostParked = 0,   // not running: never started, or its switch away is complete
    kHostRunning = 1,  // running, or still on its way out
    kHostDropped = 2,  // cancelled on its way out: the context it reaches releases it
};
}  // namespace os_internal

// The host side of a scheduled thread: the context it runs in and, for a
// created thread, the guarded stack of its fiber. Lives from creation or
// attach until reaped, which may be after its record has been reused.
struct OSThreadHost {
    os_internal::FiberContext context;
    os_internal::HostStack stack;  // created threads only; an attached thread runs on its own
    OSThread* thread = nullptr;    // the record, until the thread ends
    os_internal::Carrier* carrier = nullptr;
    OSThreadHost* nextZombie = nullptr;
    std::atomic<uint8_t> stage{os_internal::kHostParked};
};

namespace os_internal {

// A host condition variable that is constant-initialised, so the scheduler
// needs no construction at run time and is there before any static
// constructor calls into it.
struct HostCondition {
    pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
    void NotifyOne() { pthread_cond_signal(&cond); }
    void NotifyAll() { pthread_cond_broadcast(&cond); }
};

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
    HostCondition wake;  // the token came to one of its threads, or lockstep went idle
    const void* hostId = nullptr;  // the host thread it belongs to
    OSThread* base = nullptr;      // the attached thread; null while its host thread is detached
    Carrier* next = nullptr;       // every carrier, the first attached first
    int32_t fibers = 0;            // created threads alive on it
};

struct Scheduler {
    std::mutex lock;
    std::atomic<uint64_t> lockedEntries{0};  // for tests: entries that took the lock
    HostCondition foreignWake;    // foreign threads blocked in OS calls
    HostCondition interruptFree;  // the interrupt lock or a handler finished
    HostCondition timerWake;
    OSThread* first = nullptr;  // every scheduled thread, in the order added
    OSThread* last = nullptr;
    OSAlarm* alarms = nullptr;        // armed, by fire time then arm order
    const OSAlarm* firing = nullptr;  // taken off the list, its handler about to run or running
    bool firingStarted = false;       // its handler holds the interrupt lock
    bool firingCancelled = false;     // cancelled before that: it will not run
    Carrier* carriers = nullptr;      // the first is the main carrier
    OSThreadHost* zombies = nullptr;  // cancelled fibers, their stacks not yet unmapped
    uint64_t readyCounter = 0;
    int32_t freezeCount = 0;
    bool driving = false;  // someone is stepping the lockstep clock
    bool fenceChosen = false;
    bool timerStarted = false;
    bool timerStop = false;
    pthread_t timer{};
};

// Constant-initialised with a trivial destructor: nothing to build before
// the first call, nothing torn down while host threads may still wait on it.
extern constinit Scheduler g_scheduler;
inline Scheduler& Sched() { return g_scheduler; }

// Chooses, once, how sections are made visible to visitors.
void ChooseFence(Scheduler& s);

// The caller's way into the scheduler's state for one OS call. The token
// holder enters a section: no lock, as long as no other host thread is
// inside. Anyone else, and the holder when it must wait on a host condition
// or wake another host thread, holds the host lock as a visitor; a visitor
// that finds the holder inside a section waits for it to end, and a holder
// that finds a visitor takes the lock instead.
class Access {
public:
    enum Locked { kLocked };
    Access() { Enter(); }
    explicit Access(Locked) { LockAsVisitor(); }
    ~Access() { Leave(); }
    Access(const Access&) = delete;
    Access& operator=(const Access&) = delete;

    bool IsLocked() const { return m_mode == Mode::kLocked; }
    // From a section, takes the host lock: visitors may change the state
    // meanwhile, so the caller re-reads what it decides on.
    void Lock();
    // Gives access up before a fiber switch or a handler; Enter takes it back
    // as the caller then is (holder or not), EnterLocked with the lock.
    void Leave()
    {
        if (m_mode == Mode::kSection) LeaveSection();
        else if (m_mode == Mode::kLocked) Unlock();
        m_mode = Mode::kOut;
    }
    void Enter()
    {
        if (!TrySection()) LockAsVisitor();
    }
    void EnterLocked() { LockAsVisitor(); }
    // Under the lock: waits on a host condition until woken (the caller loops
    // on its own predicate); `waiters` counts who a section must wake.
    void Wait(HostCondition& c, int32_t* waiters = nullptr);
    // As Wait, for at most `ns` host nanoseconds.
    void WaitFor(HostCondition& c, int64_t ns);

private:
    enum class Mode : uint8_t { kOut, kSection, kLocked };

    bool TrySection()
    {
        if (!TryEnterSection(Self())) return false;
        m_mode = Mode::kSection;
        return true;
    }
    void LockAsVisitor();
    void AwaitHolderOutside();
    void Unlock();

    Mode m_mode = Mode::kOut;
};

// The calling host thread's own record (attached or foreign identity).
inline OSThread* OwnRecord() { return &t_record; }
// Every context runs this on arrival from a switch: it becomes the caller's
// identity, and the context it came from is parked, or unmapped if that one
// finished or was cancelled on its way out.
void ArriveAt(OSThread* self, FiberContext* previous);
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

// Tells the host thread behind a thread that the token came to it, unless
// that host thread is the caller's own and will see it anyway.
void WakeCarrier(const OSThread* t);
void Register(Scheduler& s, OSThread* t);
// Takes the record out of the scheduler (it no longer holds the token).
void Unregister(Scheduler& s, OSThread* t);
void MakeReady(Scheduler& s, OSThread* t);
// Something other than a thread becoming ready may change who goes first:
// the holder's next OS call chooses again.
inline void NoteReorder(Scheduler&) { g_section.preempt = true; }
OSThread* PickBest(const Scheduler& s);
// Lockstep, nobody holds the token, nobody steps the clock, and an alarm is armed.
bool IsLockstepIdle(const Scheduler& s);

// Hand-over point of a console thread holding the token: the best ready thread
// gets the token; when that is another, the caller waits for it to come back.
// Nothing to do unless something may go before the holder, a handler runs,
// the holder is cancelled, or it no longer holds the token.
void DispatchSlow(Access& a, OSThread* self);
inline void Dispatch(Access& a, OSThread* self)
{
    if (MustDispatch(self)) DispatchSlow(a, self);
}
// A scheduled thread without the token gives its host thread to whoever of
// its carrier holds the token (or to the base) until it holds it itself, then
// takes back the interrupt lock it gave up before, if `retakeInterrupts`. A
// thread that has handed the token on may be ended by a cancel from another
// host thread at the first gap in its access, so it leaves none before its
// switch away.
void WaitForToken(Access& a, OSThread* self, bool retakeInterrupts);
// GiveTokenIfIdle, under the lock, for interrupt context and foreign threads:
// the token goes to the best ready thread only when nobody holds it and no
// handler is still running.
// Under the lock, a thread that held the token leaves the scheduler: the
// token goes on, or whoever may step the lockstep clock is woken.
void PassTokenOn(Scheduler& s);
// After a change from any context: a console caller dispatches, others give the token if idle.
void GiveTokenIfIdle(Scheduler& s);
inline void Reschedule(Access& a)
{
    if (CallerIsConsole()) Dispatch(a, Self());
    else GiveTokenIfIdle(Sched());
}

// The calling console thread waits in `queue` until woken, handing the token
// on; waiting for a mutex lends the caller's priority to its owner.
void Block(Access& a, OSThread* self, OSThreadQueue* queue, OSMutex* forMutex = nullptr);
// Wakes every waiter of the queue (each retries its condition when it runs).
void WakeAllSlow(Scheduler& s, OSThreadQueue* queue);
inline void WakeAll(Scheduler& s, OSThreadQueue* queue)
{
    if (queue->head) WakeAllSlow(s, queue);
}
void RemoveFromQueue(OSThread* t);
// Wakes the foreign threads blocked in OS calls, if any, so they re-check.
void NotifyForeignWaiters(Access& a);
inline void WakeForeignWaiters(Access& a)
{
    if (a.IsLocked() || g_section.foreignWaiters > 0) NotifyForeignWaiters(a);
}
// Takes the interrupt lock for `me`, in turn behind the takers already
// waiting for it.
void TakeInterruptLock(Access& a, const void* me);
// Releases the interrupt lock the caller holds and wakes its waiters.
void FreeInterruptLock(Access& a);

// Priority inheritance: recomputes a thread's effective priority and carries
// a change along the chain of mutex owners it waits behind.
void UpdateEffectivePriority(OSThread* t);
// Frees every OS mutex the thread owns (it is ending) and wakes their waiters.
void ReleaseHeldMutexes(Scheduler& s, OSThread* t);

// Under the lock, a thread leaves the scheduler for good: its OS mutexes and
// the interrupt lock are released, whoever waits for its end is woken.
void EndThread(Scheduler& s, OSThread* t);
// The calling created thread leaves: record forgotten, token handed on, and a
// dying switch to the next context of its carrier, which unmaps its stack.
[[noreturn]] void ExitCurrent(Access& a, OSThread* self);
// Under the lock, ends a created thread that does not hold the token. A
// parked fiber is dropped as it stands and its stack waits in the zombie
// list; one still on its way out is left to the context it reaches.
void CancelLocked(Scheduler& s, OSThread* t);
// Unmaps the stacks of cancelled fibers. Called without access.
void ReapZombies();
// For tests: runs with the leaving thread each time a console thread gives
// access up to switch away, so another host thread can be met in that gap.
extern constinit std::atomic<void (*)(const OSThread* leaving)> g_switchAwayHook;

inline constexpr OSTime kNever = INT64_MAX;

// Under the lock, fires the earliest armed alarm if it is due by `upTo` (in
// lockstep the clock first moves to its time): its handler runs in interrupt
// context under the interrupt lock with access given up, one handler at a
// time, and the threads it wakes get the token only after it returns. False
// when none is due.
bool FireNextAlarm(Access& a, OSTime upTo);
void UnlinkAlarm(Scheduler& s, OSAlarm* alarm);
// Lockstep, under the lock: while nobody holds the token, jumps the clock to
// each next alarm and fires it; stops early once `ready(arg)` holds.
void DriveIdle(Access& a, bool (*ready)(const void*), const void* arg);
// Wakes whoever may step the lockstep clock now that nobody holds the token.
void NotifyIdleDrivers(Scheduler& s);
void StopTimerThread();

// A foreign thread's wait, under the lock: host-blocks until `ready()`; in
// lockstep it steps the clock itself when no console thread holds the token.
// Like a console thread, it gives the interrupt lock up while it waits.
template <typename Ready>
void ForeignWait(Access& a, Ready ready)
{
    Scheduler& s = Sched();
    RequireWaitAllowed();
    const auto thunk = [](const void* arg) { return (*static_cast<const Ready*>(arg))(); };
    const bool hadInterrupts = g_section.interruptOwner == Self();
    if (hadInterrupts) FreeInterruptLock(a);
    for (;;) {
        const bool done = ready();
        if (done && g_section.handlersRunning == 0) break;
        if (!done && IsLockstepIdle(s)) {
            DriveIdle(a, thunk, &ready);
            continue;
        }
        a.Wait(s.foreignWake, &g_section.foreignWaiters);
    }
    if (hadInterrupts) TakeInterruptLock(a, Self());
}

}  // namespace os_internal
