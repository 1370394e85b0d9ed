#include "platform/os/OSScheduler.h"

#include "platform/os/OSMutex.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace os_internal {
namespace {

thread_local const char t_hostTag = 0;  // its address names this host thread to its carrier
thread_local char t_interruptIdentity;

// A section would need a full fence between announcing itself and looking for
// visitors. The kernel's membarrier lets the rare visitor pay for it instead:
// it makes every thread of the process pass a fence, so the holder's
// announcement is visible by the time the visitor looks. Without it, each
// section pays for the fence.
bool RegisterAsymmetricFence()
{
    return syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
}

// Without the kernel's fence, sections announce themselves with sequentially
// consistent stores, which the visitor's own count and reads pair with.
void HeavyFence()
{
    if (g_section.asymmetricFence.load(std::memory_order_relaxed)) syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
}

inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

bool Runnable(const Scheduler& s, const OSThread* t)
{
    if (t->state != kStateReady || t->suspendCount > 0) return false;
    // A fiber whose host thread has detached has nothing to run on until it attaches again.
    if (!t->host->carrier->base) return false;
    return s.freezeCount == 0 || t->priority < OS_PRIORITY_FROZEN_FROM;
}

OSThreadHost* HostOf(FiberContext* context)
{
    return reinterpret_cast<OSThreadHost*>(reinterpret_cast<char*>(context) - offsetof(OSThreadHost, context));
}

// Gives the host thread to `target`, a thread of the caller's carrier, and
// comes back once something switches to the caller again.
void SwitchTo(Access& a, OSThread* self, OSThread* target)
{
    OSThreadHost* const from = self->host;
    OSThreadHost* const to = target->host;
    a.Leave();
    if (const auto hook = g_switchAwayHook.load(std::memory_order_relaxed)) hook(self);
    ArriveAt(self, SwitchFiber(&from->context, &to->context));
    a.Enter();
}

// The context of the caller's carrier that the token holder runs in: the
// holder's own when it is of this carrier, else the base's.
OSThread* NextOnCarrier(const Carrier* carrier)
{
    OSThread* const holder = Holder();
    return holder && holder->host->carrier == carrier ? holder : carrier->base;
}

void PushZombie(Scheduler& s, OSThreadHost* host)
{
    host->nextZombie = s.zombies;
    s.zombies = host;
}

// The context `host` ran in has saved its registers. False when it was
// cancelled on its way out, and so is the arriving context's to release.
bool Park(OSThreadHost* host)
{
    uint8_t stage = kHostRunning;
    return host->stage.compare_exchange_strong(stage, kHostParked, std::memory_order_acq_rel) ||
           stage != kHostDropped;
}

// A cancel that finds the thread still running on its stack leaves the
// stack to the context the thread reaches next; false when it is parked.
bool DropIfLeaving(OSThreadHost* host)
{
    uint8_t stage = kHostRunning;
    return host->stage.compare_exchange_strong(stage, kHostDropped, std::memory_order_acq_rel);
}

}  // namespace

constinit Scheduler g_scheduler;
constinit SectionState g_section;
constinit thread_local OSThread* t_running = nullptr;
constinit thread_local OSThread t_record;
constinit thread_local int t_interruptDepth = 0;
constinit thread_local int t_hostAllocations = 0;
constinit std::atomic<void (*)(const OSThread*)> g_switchAwayHook{nullptr};

void ChooseFence(Scheduler& s)
{
    if (s.fenceChosen) return;
    s.fenceChosen = true;
    g_section.asymmetricFence.store(RegisterAsymmetricFence(), std::memory_order_relaxed);
}

void Access::LockAsVisitor()
{
    Scheduler& s = Sched();
    g_section.visitors.fetch_add(1, std::memory_order_seq_cst);
    s.lockedEntries.fetch_add(1, std::memory_order_relaxed);
    s.lock.lock();
    m_mode = Mode::kLocked;
    AwaitHolderOutside();
}

void Access::AwaitHolderOutside()
{
    // The holder may be inside a section it started before it could see us.
    // While nobody holds the token nobody can start one: the token only
    // leaves nobody under the lock.
    const OSThread* const holder = g_section.current.load(std::memory_order_acquire);
    if (!holder || holder == Self()) return;
    HeavyFence();
    while (g_section.holderInside.load(std::memory_order_seq_cst)) CpuRelax();
}

void Access::Lock()
{
    if (m_mode == Mode::kLocked) return;
    if (m_mode == Mode::kOut) {
        LockAsVisitor();
        return;
    }
    // The section is the caller's own: once it is over, visitors waiting for
    // it go first, and then the caller holds the lock.
    Scheduler& s = Sched();
    g_section.visitors.fetch_add(1, std::memory_order_seq_cst);
    s.lockedEntries.fetch_add(1, std::memory_order_relaxed);
    g_section.holderInside.store(false, std::memory_order_release);
    s.lock.lock();
    m_mode = Mode::kLocked;
}

void Access::Unlock()
{
    Sched().lock.unlock();
    g_section.visitors.fetch_sub(1, std::memory_order_release);
}

void Access::Wait(HostCondition& c, int32_t* waiters)
{
    Scheduler& s = Sched();
    if (waiters) ++*waiters;
    g_section.visitors.fetch_sub(1, std::memory_order_release);
    pthread_cond_wait(&c.cond, s.lock.native_handle());
    g_section.visitors.fetch_add(1, std::memory_order_seq_cst);
    AwaitHolderOutside();
    if (waiters) --*waiters;
}

void Access::WaitFor(HostCondition& c, int64_t ns)
{
    Scheduler& s = Sched();
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    const int64_t end = int64_t(until.tv_nsec) + ns;
    until.tv_sec += time_t(end / 1'000'000'000);
    until.tv_nsec = long(end % 1'000'000'000);
    g_section.visitors.fetch_sub(1, std::memory_order_release);
    pthread_cond_clockwait(&c.cond, s.lock.native_handle(), CLOCK_MONOTONIC, &until);
    g_section.visitors.fetch_add(1, std::memory_order_seq_cst);
    AwaitHolderOutside();
}

void ArriveAt(OSThread* self, FiberContext* previous)
{
    t_running = self->attached ? nullptr : self;
    self->host->stage.store(kHostRunning, std::memory_order_release);
    // Only here is the switch away complete: a fiber that left for good, or
    // was cancelled on its way out, is unmapped by the context it reached.
    OSThreadHost* const left = HostOf(previous);
    if (previous->finished || !Park(left)) DestroyHost(left);
}

const void* InterruptIdentity()
{
    if (t_interruptDepth > 0) return &t_interruptIdentity;
    return Self();
}

void Fatal(const char* message)
{
    std::fprintf(stderr, "platform/os: %s\n", message);
    std::abort();
}

void RequireWaitAllowed()
{
    if (t_interruptDepth > 0) Fatal("an interrupt handler must not wait");
}

OSThreadHost* NewHost()
{
    void* p = std::calloc(1, sizeof(OSThreadHost));
    return p ? new (p) OSThreadHost : nullptr;
}

void DestroyHost(OSThreadHost* host)
{
    if (host->stack.low) DestroyFiber(&host->context);
    UnmapHostStack(&host->stack);
    host->~OSThreadHost();
    std::free(host);
}

Carrier* CarrierOfCaller(Scheduler& s)
{
    Carrier** link = &s.carriers;
    for (; *link; link = &(*link)->next) {
        if ((*link)->hostId == &t_hostTag) return *link;
    }
    void* p = std::calloc(1, sizeof(Carrier));
    if (!p) return nullptr;
    auto* const c = new (p) Carrier;
    c->hostId = &t_hostTag;
    *link = c;
    return c;
}

Carrier* CarrierForNewThread(Scheduler& s)
{
    if (CallerIsConsole()) return Self()->host->carrier;
    for (Carrier* c = s.carriers; c; c = c->next) {
        if (c->base) return c;
    }
    return nullptr;
}

void ReleaseCarrierIfUnused(Scheduler& s, Carrier* c)
{
    if (c->base || c->fibers > 0) return;
    for (Carrier** link = &s.carriers; *link; link = &(*link)->next) {
        if (*link != c) continue;
        *link = c->next;
        c->~Carrier();
        std::free(c);
        return;
    }
}

void WakeCarrier(const OSThread* t)
{
    Carrier* const c = t->host->carrier;
    if (c->hostId != &t_hostTag) c->wake.NotifyOne();
}

void Register(Scheduler& s, OSThread* t)
{
    t->allPrev = s.last;
    t->allNext = nullptr;
    if (s.last) s.last->allNext = t;
    else s.first = t;
    s.last = t;
    NoteReorder(s);
}

void Unregister(Scheduler& s, OSThread* t)
{
    if (t->allPrev) t->allPrev->allNext = t->allNext;
    else s.first = t->allNext;
    if (t->allNext) t->allNext->allPrev = t->allPrev;
    else s.last = t->allPrev;
    t->allNext = t->allPrev = nullptr;
    t->host = nullptr;
    t->state = kStateEnded;
    if (Holder() == t) g_section.current.store(nullptr, std::memory_order_release);
}

void MakeReady(Scheduler& s, OSThread* t)
{
    t->state = kStateReady;
    t->readyOrder = ++s.readyCounter;
    // The newest among equals: only a more urgent priority goes before the holder.
    const OSThread* const holder = Holder();
    if (!holder || t->priority < holder->priority) g_section.preempt = true;
}

OSThread* PickBest(const Scheduler& s)
{
    OSThread* best = nullptr;
    for (OSThread* t = s.first; t; t = t->allNext) {
        if (!Runnable(s, t)) continue;
        if (!best || t->priority < best->priority ||
            (t->priority == best->priority && t->readyOrder < best->readyOrder)) {
            best = t;
        }
    }
    return best;
}

bool IsLockstepIdle(const Scheduler& s) { return IsLockstep() && !Holder() && !s.driving && s.alarms; }

void GiveTokenIfIdle(Scheduler& s)
{
    // A handler finishes before any thread it woke runs, as on the console.
    if (Holder() || g_section.handlersRunning > 0) return;
    OSThread* const best = PickBest(s);
    g_section.preempt = false;
    g_section.current.store(best, std::memory_order_release);
    if (best) WakeCarrier(best);
}

void PassTokenOn(Scheduler& s)
{
    GiveTokenIfIdle(s);
    if (!Holder()) NotifyIdleDrivers(s);
}

void TakeInterruptLock(Access& a, const void* me)
{
    SectionState& g = g_section;
    if (!g.interruptOwner && g.interruptTickets == g.interruptServing) {
        g.interruptOwner = me;
        return;
    }
    a.Lock();
    const uint32_t ticket = g.interruptTickets++;
    while (g.interruptOwner || g.interruptServing != ticket) a.Wait(Sched().interruptFree, &g.interruptWaiters);
    ++g.interruptServing;
    g.interruptOwner = me;
}

void FreeInterruptLock(Access& a)
{
    Scheduler& s = Sched();
    g_section.interruptOwner = nullptr;
    if (!a.IsLocked() && g_section.interruptWaiters == 0) return;
    a.Lock();
    s.interruptFree.NotifyAll();
}

void WaitForToken(Access& a, OSThread* self, bool retakeInterrupts)
{
    Scheduler& s = Sched();
    Carrier* const carrier = self->host->carrier;
    while (Holder() != self) {
        OSThread* const next = NextOnCarrier(carrier);
        if (next != self) {
            SwitchTo(a, self, next);
            continue;
        }
        // The base, with nothing of its carrier holding the token.
        a.Lock();
        if (Holder() == self) break;
        if (IsLockstepIdle(s)) DriveIdle(a, nullptr, nullptr);
        else if (NextOnCarrier(carrier) == self) a.Wait(carrier->wake);
    }
    if (retakeInterrupts) TakeInterruptLock(a, self);
    if (self->cancelRequested) ExitCurrent(a, self);
}

void DispatchSlow(Access& a, OSThread* self)
{
    Scheduler& s = Sched();
    bool gaveInterrupts = false;
    for (;;) {
        if (self->cancelRequested) ExitCurrent(a, self);
        if (Holder() != self) break;
        // Threads a running handler wakes wait until it has returned, as on the console.
        if (g_section.handlersRunning > 0) {
            a.Lock();
            if (g_section.handlersRunning > 0) a.Wait(s.interruptFree, &g_section.interruptWaiters);
            continue;
        }
        OSThread* const best = g_section.preempt ? PickBest(s) : self;
        if (best == self) {
            g_section.preempt = false;
            if (gaveInterrupts) TakeInterruptLock(a, self);
            return;
        }
        // Given up while the caller still holds the token: freeing it may let
        // visitors in, and they could end a caller that no longer held it.
        if (g_section.interruptOwner == self) {
            gaveInterrupts = true;
            FreeInterruptLock(a);
            continue;
        }
        // Giving the token to nobody or to another host thread needs the lock:
        // a visitor must find nobody only where nobody can appear, and a
        // sleeping carrier must not miss its wake-up.
        const bool sameCarrier = best && best->host->carrier == self->host->carrier;
        if (!sameCarrier && !a.IsLocked()) {
            a.Lock();
            continue;
        }
        g_section.preempt = false;
        g_section.current.store(best, std::memory_order_release);
        if (best) WakeCarrier(best);
        else NotifyIdleDrivers(s);
        break;
    }
    WaitForToken(a, self, gaveInterrupts);
}

void RemoveFromQueue(OSThread* t)
{
    OSThreadQueue* const q = t->queue;
    if (!q) return;
    if (t->queuePrev) t->queuePrev->queueNext = t->queueNext;
    else q->head = t->queueNext;
    if (t->queueNext) t->queueNext->queuePrev = t->queuePrev;
    else q->tail = t->queuePrev;
    t->queue = nullptr;
    t->queueNext = t->queuePrev = nullptr;
    OSMutex* const m = t->waitingMutex;
    t->waitingMutex = nullptr;
    if (m && m->thread) UpdateEffectivePriority(m->thread);
}

void Block(Access& a, OSThread* self, OSThreadQueue* queue, OSMutex* forMutex)
{
    Scheduler& s = Sched();
    self->state = kStateWaiting;
    self->queue = queue;
    self->queuePrev = queue->tail;
    self->queueNext = nullptr;
    if (queue->tail) queue->tail->queueNext = self;
    else queue->head = self;
    queue->tail = self;
    self->waitingMutex = forMutex;
    if (forMutex && forMutex->thread) UpdateEffectivePriority(forMutex->thread);
    NoteReorder(s);
    Dispatch(a, self);
}

void WakeAllSlow(Scheduler& s, OSThreadQueue* queue)
{
    while (OSThread* t = queue->head) {
        RemoveFromQueue(t);
        if (t->state == kStateWaiting) MakeReady(s, t);
    }
}

void NotifyForeignWaiters(Access& a)
{
    a.Lock();
    Sched().foreignWake.NotifyAll();
}

void UpdateEffectivePriority(OSThread* t)
{
    // The chain of owners is short; the bound only stops a deadlock cycle.
    for (int depth = 0; depth <= OS_PRIORITY_MAX && IsScheduled(t); ++depth) {
        int32_t p = t->basePriority;
        for (const OSMutex* m = t->heldFirst; m; m = m->heldNext) {
            for (const OSThread* w = m->queue.head; w; w = w->queueNext) {
                if (w->priority < p) p = w->priority;
            }
        }
        if (p == t->priority) return;
        t->priority = p;
        NoteReorder(Sched());
        t = t->waitingMutex ? t->waitingMutex->thread : nullptr;
    }
}

void ReleaseHeldMutexes(Scheduler& s, OSThread* t)
{
    while (OSMutex* m = t->heldFirst) {
        UnlinkHeldMutex(t, m);
        m->thread = nullptr;
        m->count = 0;
        WakeAll(s, &m->queue);
    }
    if (t->priority != t->basePriority) NoteReorder(s);
    t->priority = t->basePriority;
    s.foreignWake.NotifyAll();
}

void NotifyIdleDrivers(Scheduler& s)
{
    if (!IsLockstep()) return;
    for (Carrier* c = s.carriers; c; c = c->next) c->wake.NotifyAll();
    s.foreignWake.NotifyAll();
}

void EndThread(Scheduler& s, OSThread* t)
{
    OSThreadHost* const host = t->host;
    RemoveFromQueue(t);
    ReleaseHeldMutexes(s, t);
    // A thread that ends inside a section under the interrupt lock would
    // otherwise keep every handler and every later section out for good.
    if (g_section.interruptOwner == t) {
        g_section.interruptOwner = nullptr;
        s.interruptFree.NotifyAll();
    }
    Unregister(s, t);
    host->thread = nullptr;
    WakeAll(s, &t->joiners);
    s.foreignWake.NotifyAll();
    if (!t->attached) --host->carrier->fibers;
}

void ExitCurrent(Access& a, OSThread* self)
{
    Scheduler& s = Sched();
    a.Lock();
    OSThreadHost* const host = self->host;
    Carrier* const carrier = host->carrier;
    EndThread(s, self);
    PassTokenOn(s);
    OSThreadHost* const next = NextOnCarrier(carrier)->host;
    a.Leave();
    ExitFiber(&host->context, &next->context);
}

void CancelLocked(Scheduler& s, OSThread* t)
{
    OSThreadHost* const host = t->host;
    Carrier* const carrier = host->carrier;
    EndThread(s, t);
    // Once dropped, the host may be gone at any moment: not touched again.
    if (!DropIfLeaving(host)) PushZombie(s, host);
    ReleaseCarrierIfUnused(s, carrier);
}

void ReapZombies()
{
    Scheduler& s = Sched();
    OSThreadHost* list = nullptr;
    {
        Access a(Access::kLocked);
        list = s.zombies;
        s.zombies = nullptr;
    }
    while (list) {
        OSThreadHost* const next = list->nextZombie;
        DestroyHost(list);
        list = next;
    }
}

void UnlinkAlarm(Scheduler& s, OSAlarm* alarm)
{
    if (!alarm->armed) return;
    if (alarm->prev) alarm->prev->next = alarm->next;
    else s.alarms = alarm->next;
    if (alarm->next) alarm->next->prev = alarm->prev;
    alarm->next = alarm->prev = nullptr;
    alarm->armed = false;
}

bool FireNextAlarm(Access& a, OSTime upTo)
{
    Scheduler& s = Sched();
    while (s.firing) a.Wait(s.interruptFree, &g_section.interruptWaiters);
    OSAlarm* const alarm = s.alarms;
    if (!alarm || alarm->fireTime > upTo) return false;
    if (IsLockstep() && alarm->fireTime > OSGetTime()) SetLockstepNow(alarm->fireTime);
    UnlinkAlarm(s, alarm);
    s.firing = alarm;
    s.firingStarted = false;
    s.firingCancelled = false;
    const OSAlarmHandler handler = alarm->handler;
    const void* const outer = InterruptIdentity();
    // A stepping thread that owns the interrupt lock lends it to the handler.
    const bool lent = g_section.interruptOwner == outer;
    if (!lent) TakeInterruptLock(a, &t_interruptIdentity);
    ++t_interruptDepth;
    g_section.interruptOwner = InterruptIdentity();
    s.firingStarted = true;
    ++g_section.handlersRunning;
    if (!s.firingCancelled && handler) {
        a.Leave();
        handler(alarm, nullptr);
        a.EnterLocked();
    }
    --g_section.handlersRunning;
    --t_interruptDepth;
    g_section.interruptOwner = lent ? outer : nullptr;
    s.firing = nullptr;
    s.interruptFree.NotifyAll();
    s.foreignWake.NotifyAll();
    GiveTokenIfIdle(s);
    return true;
}

void DriveIdle(Access& a, bool (*ready)(const void*), const void* arg)
{
    Scheduler& s = Sched();
    if (!IsLockstep() || s.driving) return;
    s.driving = true;
    while (!Holder() && !(ready && ready(arg))) {
        if (!FireNextAlarm(a, kNever)) break;
    }
    s.driving = false;
    s.foreignWake.NotifyAll();
    if (!Holder() && s.alarms) NotifyIdleDrivers(s);
}

}  // namespace os_internal
