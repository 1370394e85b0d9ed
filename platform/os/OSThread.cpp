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
    Lock lk(Sched().lock);
    WaitForToken(lk, self);
    void* (*const entry)(void*) = self->entry;
    void* const param = self->param;
    lk.unlock();
    OSExitThread(entry(param));
}

// The attached caller leaves the scheduler and runs on as a foreign thread.
void DetachCaller(Lock& lk, OSThread* self)
{
    Scheduler& s = Sched();
    OSThreadHost* const host = self->host;
    Carrier* const carrier = host->carrier;
    const bool held = s.current == self;
    carrier->base = nullptr;
    // Its mutexes and the interrupt lock stay its own: the host thread goes
    // on under the same identity.
    Unregister(s, self);
    self->attached = false;
    WakeAll(s, &self->joiners);
    s.foreignWake.notify_all();
    if (held) PassTokenOn(s);
    ReleaseCarrierIfUnused(s, carrier);
    lk.unlock();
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
    Lock lk(s.lock);
    Carrier* const carrier = CarrierForNewThread(s);
    if (IsScheduled(thread) || !carrier) {
        lk.unlock();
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
    thread->suspendCount = 1;
    MakeReady(s, thread);
    host->thread = thread;
    host->carrier = carrier;
    ++carrier->fibers;
    thread->host = host;
    Register(s, thread);
    Reschedule(lk);
    return true;
}

int32_t OSResumeThread(OSThread* thread)
{
    Scheduler& s = Sched();
    Lock lk(s.lock);
    if (!IsScheduled(thread)) return 0;
    const int32_t previous = thread->suspendCount--;
    // Becoming runnable counts as becoming ready for the order among equals.
    if (previous == 1 && thread->state == kStateReady) thread->readyOrder = ++s.readyCounter;
    Reschedule(lk);
    return previous;
}

int32_t OSSuspendThread(OSThread* thread)
{
    Lock lk(Sched().lock);
    if (!IsScheduled(thread)) return 0;
    const int32_t previous = thread->suspendCount++;
    Reschedule(lk);
    return previous;
}

bool OSIsThreadSuspended(const OSThread* thread)
{
    Lock lk(Sched().lock);
    return IsScheduled(thread) && thread->suspendCount > 0;
}

bool OSIsThreadTerminated(const OSThread* thread)
{
    Lock lk(Sched().lock);
    return !IsScheduled(thread);
}

bool OSSetThreadPriority(OSThread* thread, int32_t priority)
{
    if (!ValidPriority(priority)) return false;
    Scheduler& s = Sched();
    Lock lk(s.lock);
    if (!IsScheduled(thread)) return false;
    const int32_t before = thread->priority;
    thread->basePriority = priority;
    UpdateEffectivePriority(thread);
    if (thread->priority != before && thread->state == kStateReady) thread->readyOrder = ++s.readyCounter;
    Reschedule(lk);
    return true;
}

int32_t OSGetThreadPriority(const OSThread* thread)
{
    Lock lk(Sched().lock);
    return thread ? thread->basePriority : 0;
}

OSThread* OSGetCurrentThread() { return Self(); }

bool OSIsConsoleThread() { return CallerIsConsole(); }

void OSExitThread(void* result)
{
    (void)result;  // threads are detached: nobody collects the value
    Lock lk(Sched().lock);
    OSThread* const self = Self();
    if (!CallerIsConsole()) return;
    if (self->attached) {
        DetachCaller(lk, self);
        return;
    }
    ExitCurrent(lk, self);
}

void OSCancelThread(OSThread* thread)
{
    Scheduler& s = Sched();
    Lock lk(s.lock);
    if (!IsScheduled(thread)) return;
    if (thread == Self() && CallerIsConsole()) {
        lk.unlock();
        OSExitThread(nullptr);
        return;
    }
    if (thread->attached) return;
    if (s.current == thread) {
        thread->cancelRequested = true;
        return;
    }
    CancelLocked(s, thread);
    Reschedule(lk);
    lk.unlock();
    ReapZombies();
}

void OSJoinThread(OSThread* thread)
{
    Lock lk(Sched().lock);
    if (!IsScheduled(thread) || thread == Self()) return;
    if (CallerIsConsole()) {
        OSThread* const self = Self();
        while (IsScheduled(thread)) Block(lk, self, &thread->joiners);
    } else {
        ForeignWait(lk, [thread] { return !IsScheduled(thread); });
    }
}

void OSPreemptionPoint()
{
    Lock lk(Sched().lock);
    if (CallerIsConsole()) Dispatch(lk, Self());
}

void OSYieldThread()
{
    Scheduler& s = Sched();
    Lock lk(s.lock);
    if (!CallerIsConsole()) return;
    OSThread* const self = Self();
    self->readyOrder = ++s.readyCounter;
    Dispatch(lk, self);
}

OSThread* OSAttachCurrentThread(int32_t priority)
{
    if (!ValidPriority(priority) || InInterrupt()) return nullptr;
    Scheduler& s = Sched();
    OSThread* const self = Self();
    {
        Lock lk(s.lock);
        if (IsScheduled(self)) return self;
    }
    OSThreadHost* const host = NewHost();
    if (!host) return nullptr;
    InitHostFiber(&host->context);
    Lock lk(s.lock);
    Carrier* const carrier = CarrierOfCaller(s);
    if (!carrier) {
        lk.unlock();
        DestroyHost(host);
        return nullptr;
    }
    // The mutexes a foreign thread owns stay its own once attached.
    OSMutex* const held = self->heldFirst;
    *self = OSThread{};
    self->heldFirst = held;
    self->host = host;
    self->basePriority = self->priority = priority;
    self->attached = true;
    host->thread = self;
    host->carrier = carrier;
    carrier->base = self;
    MakeReady(s, self);
    Register(s, self);
    UpdateEffectivePriority(self);
    GiveTokenIfIdle(s);
    WaitForToken(lk, self);
    return self;
}

void OSDetachCurrentThread()
{
    Lock lk(Sched().lock);
    OSThread* const self = Self();
    if (!CallerIsConsole() || !self->attached) return;
    DetachCaller(lk, self);
}

void OSFreezeScheduler()
{
    Lock lk(Sched().lock);
    ++Sched().freezeCount;
    Reschedule(lk);
}

void OSThawScheduler()
{
    Scheduler& s = Sched();
    Lock lk(s.lock);
    if (s.freezeCount > 0) --s.freezeCount;
    Reschedule(lk);
}

bool OSIsSchedulerFrozen()
{
    Lock lk(Sched().lock);
    return Sched().freezeCount > 0;
}

bool OSGetThreadHostStack(const OSThread* thread, void** low, uint64_t* size)
{
    Lock lk(Sched().lock);
    if (!IsScheduled(thread) || !thread->host->stack.low) return false;
    if (low) *low = thread->host->stack.low;
    if (size) *size = thread->host->stack.size;
    return true;
}
