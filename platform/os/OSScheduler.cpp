#include "platform/os/OSScheduler.h"

#include "platform/os/OSMutex.h"

#include <sched.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace os_internal {
namespace {

thread_local OSThread* t_created = nullptr;  // the created thread this host thread runs
thread_local OSThread t_record;              // identity of an attached or foreign host thread
thread_local int t_interruptDepth = 0;
thread_local char t_interruptIdentity;

bool Runnable(const Scheduler& s, const OSThread* t)
{
    if (t->state != kStateReady || t->suspendCount > 0) return false;
    return s.freezeCount == 0 || t->priority < OS_PRIORITY_FROZEN_FROM;
}

// The token usually comes back after a few microseconds of work on the other
// side (a load, a message), while a host sleep and wake-up costs tens of
// microseconds on a virtual machine. So a thread waiting for the token first
// watches its poke counter outside the lock for a short while; only then does
// it sleep.
constexpr auto kSpinBudget = std::chrono::microseconds(40);

inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Spinning only pays when the thread that holds the token can run meanwhile.
bool SpinningPays()
{
    static const bool pays = [] {
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        return sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) > 1;
    }();
    return pays;
}

// With the lock released, waits for the host to be poked or the budget to run
// out; the caller re-checks its condition under the lock either way.
void SpinForPoke(Lock& lk, OSThreadHost* host)
{
    const uint32_t seen = host->pokes.load(std::memory_order_acquire);
    lk.unlock();
    const auto until = std::chrono::steady_clock::now() + kSpinBudget;
    for (uint32_t i = 1;; ++i) {
        if (host->pokes.load(std::memory_order_acquire) != seen) break;
        CpuRelax();
        if (i % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
    }
    // The waker pokes under the lock and still holds it: sleeping on the lock
    // would cost what the spin saved.
    for (uint32_t i = 1; !lk.try_lock(); ++i) {
        CpuRelax();
        if (i % 64 == 0 && std::chrono::steady_clock::now() >= until + kSpinBudget) {
            lk.lock();
            break;
        }
    }
}

// The caller gave the token away (or never had it) and waits for it. A thread
// that owned the interrupt lock gives it up meanwhile and takes it back after.
void AwaitToken(Lock& lk, OSThread* self);

[[noreturn]] void LeaveCancelled(Lock& lk, OSThreadHost* host)
{
    lk.unlock();
    siglongjmp(host->exitJump, 1);
}

void PushZombie(Scheduler& s, OSThreadHost* host)
{
    host->nextZombie = s.zombies;
    s.zombies = host;
}

}  // namespace

Scheduler& Sched()
{
    // Never destroyed: host threads may still wait on its conditions at exit.
    alignas(Scheduler) static unsigned char storage[sizeof(Scheduler)];
    static Scheduler* const s = new (storage) Scheduler;
    return *s;
}

OSThread* Self() { return t_created ? t_created : &t_record; }
OSThread* OwnRecord() { return &t_record; }
void SetCreatedThread(OSThread* t) { t_created = t; }
bool InInterrupt() { return t_interruptDepth > 0; }
bool IsScheduled(const OSThread* t) { return t && t->host != nullptr; }
bool CallerIsConsole() { return t_interruptDepth == 0 && IsScheduled(Self()); }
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
    UnmapHostStack(&host->stack);
    host->~OSThreadHost();
    std::free(host);
}

void Wake(OSThreadHost* host)
{
    host->pokes.fetch_add(1, std::memory_order_release);
    host->wake.notify_one();
}

void Register(Scheduler& s, OSThread* t)
{
    t->allPrev = s.last;
    t->allNext = nullptr;
    if (s.last) s.last->allNext = t;
    else s.first = t;
    s.last = t;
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
    if (s.current == t) s.current = nullptr;
}

void MakeReady(Scheduler& s, OSThread* t)
{
    t->state = kStateReady;
    t->readyOrder = ++s.readyCounter;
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

bool IsLockstepIdle(const Scheduler& s) { return IsLockstep() && !s.current && !s.driving && s.alarms; }

void GiveTokenIfIdle(Scheduler& s)
{
    // A handler finishes before any thread it woke runs, as on the console.
    if (s.current || s.handlersRunning > 0) return;
    s.current = PickBest(s);
    if (s.current) Wake(s.current->host);
}

void PassTokenOn(Scheduler& s)
{
    GiveTokenIfIdle(s);
    if (!s.current) NotifyIdleDrivers(s);
}

namespace {

void AwaitToken(Lock& lk, OSThread* self)
{
    Scheduler& s = Sched();
    OSThreadHost* const host = self->host;
    const bool hadInterrupts = s.interruptOwner == self;
    if (hadInterrupts) {
        s.interruptOwner = nullptr;
        s.interruptFree.notify_all();
    }
    bool spun = !SpinningPays();
    for (;;) {
        if (host->cancelled) LeaveCancelled(lk, host);
        if (s.current == self) break;
        if (IsLockstepIdle(s)) {
            DriveIdle(lk, nullptr, nullptr);
            continue;
        }
        if (!spun) {
            spun = true;
            SpinForPoke(lk, host);
            continue;
        }
        host->wake.wait(lk);
    }
    if (hadInterrupts) {
        while (s.interruptOwner) s.interruptFree.wait(lk);
        s.interruptOwner = self;
    }
    if (self->cancelRequested) ExitCurrent(lk, self);
}

}  // namespace

void WaitForToken(Lock& lk, OSThread* self) { AwaitToken(lk, self); }

void Dispatch(Lock& lk, OSThread* self)
{
    Scheduler& s = Sched();
    if (self->cancelRequested) ExitCurrent(lk, self);
    // Threads a running handler wakes wait until it has returned, as on the console.
    while (s.handlersRunning > 0) s.interruptFree.wait(lk);
    if (s.current == self) {
        OSThread* const best = PickBest(s);
        if (best == self) return;
        s.current = best;
        if (best) Wake(best->host);
    }
    AwaitToken(lk, self);
}

void Reschedule(Lock& lk)
{
    if (CallerIsConsole()) {
        Dispatch(lk, Self());
        return;
    }
    GiveTokenIfIdle(Sched());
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

void Block(Lock& lk, OSThread* self, OSThreadQueue* queue, OSMutex* forMutex)
{
    self->state = kStateWaiting;
    self->queue = queue;
    self->queuePrev = queue->tail;
    self->queueNext = nullptr;
    if (queue->tail) queue->tail->queueNext = self;
    else queue->head = self;
    queue->tail = self;
    self->waitingMutex = forMutex;
    if (forMutex && forMutex->thread) UpdateEffectivePriority(forMutex->thread);
    Dispatch(lk, self);
}

void WakeAll(Scheduler& s, OSThreadQueue* queue)
{
    while (OSThread* t = queue->head) {
        RemoveFromQueue(t);
        if (t->state == kStateWaiting) MakeReady(s, t);
    }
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
        t = t->waitingMutex ? t->waitingMutex->thread : nullptr;
    }
}

void LinkHeldMutex(OSThread* owner, OSMutex* m)
{
    m->heldPrev = nullptr;
    m->heldNext = owner->heldFirst;
    if (owner->heldFirst) owner->heldFirst->heldPrev = m;
    owner->heldFirst = m;
}

void UnlinkHeldMutex(OSThread* owner, OSMutex* m)
{
    if (m->heldPrev) m->heldPrev->heldNext = m->heldNext;
    else owner->heldFirst = m->heldNext;
    if (m->heldNext) m->heldNext->heldPrev = m->heldPrev;
    m->heldNext = m->heldPrev = nullptr;
}

void ReleaseHeldMutexes(Scheduler& s, OSThread* t)
{
    while (OSMutex* m = t->heldFirst) {
        UnlinkHeldMutex(t, m);
        m->thread = nullptr;
        m->count = 0;
        WakeAll(s, &m->queue);
    }
    t->priority = t->basePriority;
    s.foreignWake.notify_all();
}

void NotifyIdleDrivers(Scheduler& s)
{
    if (!IsLockstep()) return;
    for (OSThread* t = s.first; t; t = t->allNext) Wake(t->host);
    s.foreignWake.notify_all();
}

void ExitCurrent(Lock& lk, OSThread* self)
{
    Scheduler& s = Sched();
    OSThreadHost* const host = self->host;
    ReleaseHeldMutexes(s, self);
    RemoveFromQueue(self);
    Unregister(s, self);
    host->thread = nullptr;
    PassTokenOn(s);
    PushZombie(s, host);
    LeaveCancelled(lk, host);
}

void CancelLocked(Scheduler& s, OSThread* t)
{
    OSThreadHost* const host = t->host;
    RemoveFromQueue(t);
    ReleaseHeldMutexes(s, t);
    Unregister(s, t);
    host->thread = nullptr;
    host->cancelled = true;
    Wake(host);
    PushZombie(s, host);
}

void ReapZombies(bool wait)
{
    Scheduler& s = Sched();
    OSThreadHost* list = nullptr;
    {
        Lock lk(s.lock);
        list = s.zombies;
        s.zombies = nullptr;
    }
    OSThreadHost* keep = nullptr;
    while (list) {
        OSThreadHost* const next = list->nextZombie;
        const int rc = wait ? pthread_join(list->handle, nullptr) : pthread_tryjoin_np(list->handle, nullptr);
        if (rc == 0) {
            DestroyHost(list);
        } else {
            list->nextZombie = keep;
            keep = list;
        }
        list = next;
    }
    if (!keep) return;
    Lock lk(s.lock);
    while (keep) {
        OSThreadHost* const next = keep->nextZombie;
        PushZombie(s, keep);
        keep = next;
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

bool FireNextAlarm(Lock& lk, OSTime upTo)
{
    Scheduler& s = Sched();
    while (s.firing) s.interruptFree.wait(lk);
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
    const bool lent = s.interruptOwner == outer;
    if (!lent) {
        while (s.interruptOwner) s.interruptFree.wait(lk);
    }
    ++t_interruptDepth;
    s.interruptOwner = InterruptIdentity();
    s.firingStarted = true;
    ++s.handlersRunning;
    if (!s.firingCancelled && handler) {
        lk.unlock();
        handler(alarm, nullptr);
        lk.lock();
    }
    --s.handlersRunning;
    --t_interruptDepth;
    s.interruptOwner = lent ? outer : nullptr;
    s.firing = nullptr;
    s.interruptFree.notify_all();
    s.foreignWake.notify_all();
    GiveTokenIfIdle(s);
    return true;
}

void DriveIdle(Lock& lk, bool (*ready)(const void*), const void* arg)
{
    Scheduler& s = Sched();
    if (!IsLockstep() || s.driving) return;
    s.driving = true;
    while (!s.current && !(ready && ready(arg))) {
        if (!FireNextAlarm(lk, kNever)) break;
    }
    s.driving = false;
    s.foreignWake.notify_all();
    if (!s.current && s.alarms) NotifyIdleDrivers(s);
}

}  // namespace os_internal
