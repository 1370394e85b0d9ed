/*
 * Creates, schedules and ends console threads on top of the scheduler's primitives. A created
 * thread starts in FiberMain, waits for the token, runs its entry and leaves through OSExitThread;
 * an attached host thread joins through OSAttachCurrentThread and leaves through DetachCaller,
 * keeping its identity. Calls that change who may run do so under an Access, note the reorder
 * where the order changed, and end in Reschedule or Dispatch, where the token can change hands. A
 * record counts as a live thread while its host pointer is set.
 */
#include "platform/os/OSThread.h"

#include "platform/os/OSScheduler.h"

#include <cfenv>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

using namespace os_internal;

namespace {

bool ValidPriority(int32_t p) { return p >= OS_PRIORITY_MIN && p <= OS_PRIORITY_MAX; }

// Every console thread computes with round-to-nearest and without
// flush-to-zero, whatever the thread that created it had set.
void SetConsoleFloatEnvironment()
{
    std::fesetround(FE_TONEAREST);
#if defined(__SSE__)
    constexpr unsigned kFlushToZero = 0x8000;
    constexpr unsigned kDenormalsAreZero = 0x0040;
    // Clears just these two bits and leaves the rest of the control register, such as the
    // exception masks, as it was.
    _mm_setcsr(_mm_getcsr() & ~(kFlushToZero | kDenormalsAreZero));
#endif
}

// The first code of a created thread's fiber, entered once the thread holds
// the token. It leaves through OSExitThread's dying switch.
void FiberMain(void* arg, FiberContext* previous)
{
    auto* const host = static_cast<OSThreadHost*>(arg);
    OSThread* const self = host->thread;
    ArriveAt(self, previous);
    SetConsoleFloatEnvironment();
    void* (*entry)(void*) = nullptr;
    void* param = nullptr;
    {
        // The entry and its argument are read once the token is held, and the Access closes before
        // the entry runs, so the thread's own code starts outside the scheduler.
        Access a;
        WaitForToken(a, self, false);
        entry = self->entry;
        param = self->param;
    }
    OSExitThread(entry(param));
}

// The attached caller leaves the scheduler and runs on as a foreign thread.
void DetachCaller(Access& a, OSThread* self)
{
    Scheduler& s = Sched();
    // The caller's Access may have come in without the host lock, but the token may go to nobody
    // below, which is only allowed under it.
    a.Lock();
    OSThreadHost* const host = self->host;
    Carrier* const carrier = host->carrier;
    const bool held = Holder() == self;
    carrier->base = nullptr;
    // Its mutexes and the interrupt lock stay its own: the host thread goes
    // on under the same identity.
    Unregister(s, self);
    self->attached = false;
    // Joiners wait for this record to stop being scheduled: console threads in its queue, foreign
    // ones on foreignWake, so both are woken.
    WakeAll(s, &self->joiners);
    s.foreignWake.NotifyAll();
    if (held) PassTokenOn(s);
    ReleaseCarrierIfUnused(s, carrier);
    a.Leave();
    DestroyHost(host);
}

}  // namespace

bool OSCreateThread(OSThread* thread, void* (*entry)(void*), void* param, void* stack, uint32_t stackSize,
                    int32_t priority, uint16_t attr)
{
    if (!thread || !entry || !ValidPriority(priority)) return false;
    ReapZombies();
    OSThreadHost* const host = NewHost();
    if (!host) return false;
    const size_t usable = HostStackSize(stackSize, (attr & OS_THREAD_ATTR_LARGE_HOST_STACK) != 0);
    if (!MapHostStack(usable, &host->stack)) {
        DestroyHost(host);
        return false;
    }
    Scheduler& s = Sched();
    Access a(Access::kLocked);
    Carrier* const carrier = CarrierForNewThread(s);
    // Tested under the lock and before the record is overwritten: clearing a live thread's record
    // would break the list and queue links that run through it.
    if (IsScheduled(thread) || !carrier) {
        a.Leave();
        DestroyHost(host);
        return false;
    }
    PrepareFiber(&host->context, host->stack.low, host->stack.size, FiberMain, host);
    *thread = OSThread{};
    thread->entry = entry;
    thread->param = param;
    thread->stackTop = stack;
    thread->stackSize = stackSize;
    thread->basePriority = thread->priority = priority;
    thread->attr = attr;
    // Ready but suspended: the first resume takes the count from 1 to 0, and only then can the
    // thread be chosen.
    thread->suspendCount = 1;
    MakeReady(s, thread);
    host->thread = thread;
    host->carrier = carrier;
    ++carrier->fibers;
    thread->host = host;
    Register(s, thread);
    Reschedule(a);
    return true;
}

int32_t OSResumeThread(OSThread* thread)
{
    Scheduler& s = Sched();
    Access a(Access::kLocked);
    if (!IsScheduled(thread)) return 0;
    // A resume at 0 leaves -1, and the suspend that follows brings it back to 0, so the thread
    // keeps running.
    const int32_t previous = thread->suspendCount--;
    // Becoming runnable counts as becoming ready for the order among equals.
    if (previous == 1 && thread->state == kStateReady) {
        thread->readyOrder = ++s.readyCounter;
        NoteReorder(s);
    }
    Reschedule(a);
    return previous;
}

int32_t OSSuspendThread(OSThread* thread)
{
    Access a(Access::kLocked);
    if (!IsScheduled(thread)) return 0;
    const int32_t previous = thread->suspendCount++;
    NoteReorder(Sched());
    Reschedule(a);
    return previous;
}

bool OSIsThreadSuspended(const OSThread* thread)
{
    Access a;
    return IsScheduled(thread) && thread->suspendCount > 0;
}

bool OSIsThreadTerminated(const OSThread* thread)
{
    Access a;
    return !IsScheduled(thread);
}

bool OSSetThreadPriority(OSThread* thread, int32_t priority)
{
    if (!ValidPriority(priority)) return false;
    Scheduler& s = Sched();
    Access a(Access::kLocked);
    if (!IsScheduled(thread)) return false;
    const int32_t before = thread->priority;
    thread->basePriority = priority;
    // The new base need not show at once: with a waiter of priority 5 on a mutex it owns, a thread
    // moved from base 20 to 10 stays at an effective 5.
    UpdateEffectivePriority(thread);
    // Only a change of effective priority sends a ready thread behind its equals; setting the same
    // value again keeps its place.
    if (thread->priority != before && thread->state == kStateReady) thread->readyOrder = ++s.readyCounter;
    NoteReorder(s);
    Reschedule(a);
    return true;
}

int32_t OSGetThreadPriority(const OSThread* thread)
{
    Access a;
    // The base priority, not one raised by a mutex waiter. The 0 for a null record is also the
    // most urgent priority, so it does not mark an error.
    return thread ? thread->basePriority : 0;
}

OSThread* OSGetCurrentThread() { return Self(); }

OSHostAllocations::OSHostAllocations() { ++t_hostAllocations; }

OSHostAllocations::~OSHostAllocations() { --t_hostAllocations; }


void OSExitThread(void* result)
{
    (void)result;  // threads are detached: nobody collects the value
    // For a foreign thread or a handler the call does nothing and returns.
    if (!CallerIsConsole()) return;
    Access a;
    OSThread* const self = Self();
    if (self->attached) {
        DetachCaller(a, self);
        return;
    }
    ExitCurrent(a, self);
}

void OSCancelThread(OSThread* thread)
{
    Scheduler& s = Sched();
    {
        Access a(Access::kLocked);
        if (!IsScheduled(thread)) return;
        if (thread == Self() && CallerIsConsole()) {
            // OSExitThread opens an Access of its own, so this one is left first. An attached
            // caller comes back from it, detached, and must not go on to the steps below.
            a.Leave();
            OSExitThread(nullptr);
            return;
        }
        if (thread->attached) return;
        if (Holder() == thread) {
            // The holder cannot be ended from outside while it runs. The mark makes MustDispatch
            // true, so its next call that asks it leaves the lock-free path.
            thread->cancelRequested = true;
            NoteReorder(s);
            return;
        }
        CancelLocked(s, thread);
        Reschedule(a);
    }
    ReapZombies();
}

void OSJoinThread(OSThread* thread)
{
    Access a;
    // A thread joining itself would wait for an end that it alone can bring about, so it returns
    // at once.
    if (!IsScheduled(thread) || thread == Self()) return;
    if (CallerIsConsole()) {
        OSThread* const self = Self();
        while (IsScheduled(thread)) Block(a, self, &thread->joiners);
    } else {
        ForeignWait(a, [thread] { return !IsScheduled(thread); });
    }
}

void OSPreemptionPoint()
{
    if (!CallerIsConsole()) return;
    Access a;
    Dispatch(a, Self());
}

void OSYieldThread()
{
    if (!CallerIsConsole()) return;
    Scheduler& s = Sched();
    Access a;
    OSThread* const self = Self();
    // A fresh, highest order puts the caller behind its equals: at order 4 with the counter at 7
    // it becomes 8, and a ready thread of equal priority at 7 goes first.
    self->readyOrder = ++s.readyCounter;
    NoteReorder(s);
    Dispatch(a, self);
}

OSThread* OSAttachCurrentThread(int32_t priority)
{
    if (!ValidPriority(priority) || InInterrupt()) return nullptr;
    Scheduler& s = Sched();
    OSThread* const self = Self();
    if (IsScheduled(self)) return self;
    OSThreadHost* const host = NewHost();
    if (!host) return nullptr;
    InitHostFiber(&host->context);
    host->stage.store(kHostRunning, std::memory_order_relaxed);
    Access a(Access::kLocked);
    Carrier* const carrier = CarrierOfCaller(s);
    if (!carrier) {
        a.Leave();
        DestroyHost(host);
        return nullptr;
    }
    // The mutexes a foreign thread owns stay its own once attached.
    OSMutex* const held = self->heldFirst;
    *self = OSThread{};
    // Put back before UpdateEffectivePriority below, so that a more urgent thread waiting on one
    // of these mutexes raises the new thread from the start.
    self->heldFirst = held;
    self->host = host;
    self->basePriority = self->priority = priority;
    self->attached = true;
    host->thread = self;
    host->carrier = carrier;
    carrier->base = self;
    ChooseFence(s);
    MakeReady(s, self);
    Register(s, self);
    UpdateEffectivePriority(self);
    // A foreign thread that owned the interrupt lock owns it again once attached.
    const bool hadInterrupts = g_section.interruptOwner == self;
    // Given up for the wait and asked for again through WaitForToken: kept, it could leave the
    // holder waiting for this lock while this thread waits for the holder's token.
    if (hadInterrupts) FreeInterruptLock(a);
    GiveTokenIfIdle(s);
    WaitForToken(a, self, hadInterrupts);
    return self;
}

void OSDetachCurrentThread()
{
    if (!CallerIsConsole() || !Self()->attached) return;
    Access a;
    DetachCaller(a, Self());
}

void OSFreezeScheduler()
{
    Scheduler& s = Sched();
    Access a(Access::kLocked);
    ++s.freezeCount;
    NoteReorder(s);
    Reschedule(a);
}

void OSThawScheduler()
{
    Scheduler& s = Sched();
    Access a(Access::kLocked);
    // A thaw without a freeze is ignored rather than taking the count below zero, which would
    // swallow the next freeze. Two freezes and one thaw leave 1, still frozen.
    if (s.freezeCount > 0) --s.freezeCount;
    NoteReorder(s);
    Reschedule(a);
}

bool OSIsSchedulerFrozen()
{
    Access a;
    return Sched().freezeCount > 0;
}

bool OSGetThreadHostStack(const OSThread* thread, void** low, uint64_t* size)
{
    Access a;
    // An attached thread has a host but runs on the host thread's own stack, with none mapped for
    // it, so it gets false.
    if (!IsScheduled(thread) || !thread->host->stack.low) return false;
    if (low) *low = thread->host->stack.low;
    if (size) *size = thread->host->stack.size;
    return true;
}
