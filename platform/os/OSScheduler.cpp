#include "platform/os/OSScheduler.h"

#include "platform/os/OSMutex.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace os_internal {
namespace {

thread_local OSThread* t_running = nullptr;  // the created thread whose fiber runs on this host thread
thread_local OSThread t_record;              // identity of an attached or foreign host thread
thread_local const char t_hostTag = 0;       // its address names this host thread to its carrier
thread_local int t_interruptDepth = 0;
thread_local char t_interruptIdentity;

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
void SwitchTo(Lock& lk, OSThread* self, OSThread* target)
{
    OSThreadHost* const from = self->host;
    OSThreadHost* const to = target->host;
    lk.unlock();
    ArriveAt(self, SwitchFiber(&from->context, &to->context));
    lk.lock();
}

// The context of the caller's carrier that the token holder runs in: the
// holder's own when it is of this carrier, else the base's.
OSThread* NextOnCarrier(const Scheduler& s, const Carrier* carrier)
{
    OSThread* const holder = s.current;
    return holder && holder->host->carrier == carrier ? holder : carrier->base;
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

OSThread* Self() { return t_running ? t_running : &t_record; }

void ArriveAt(OSThread* self, FiberContext* previous)
{
    t_running = self->attached ? nullptr : self;
    // A fiber that left for good is unmapped by whoever its dying switch went to.
    if (previous->finished) DestroyHost(HostOf(previous));
}
OSThread* OwnRecord() { return &t_record; }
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
    if (c->hostId != &t_hostTag) c->wake.notify_one();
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
    if (s.current) WakeCarrier(s.current);
}

void PassTokenOn(Scheduler& s)
{
    GiveTokenIfIdle(s);
    if (!s.current) NotifyIdleDrivers(s);
}

void WaitForToken(Lock& lk, OSThread* self)
{
    Scheduler& s = Sched();
    const bool hadInterrupts = s.interruptOwner == self;
    if (hadInterrupts) {
        s.interruptOwner = nullptr;
        s.interruptFree.notify_all();
    }
    Carrier* const carrier = self->host->carrier;
    while (s.current != self) {
        OSThread* const next = NextOnCarrier(s, carrier);
        if (next != self) {
            SwitchTo(lk, self, next);
        } else if (IsLockstepIdle(s)) {
            DriveIdle(lk, nullptr, nullptr);
        } else {
            carrier->wake.wait(lk);
        }
    }
    if (hadInterrupts) {
        while (s.interruptOwner) s.interruptFree.wait(lk);
        s.interruptOwner = self;
    }
    if (self->cancelRequested) ExitCurrent(lk, self);
}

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
        if (best) WakeCarrier(best);
    }
    WaitForToken(lk, self);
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
    for (Carrier* c = s.carriers; c; c = c->next) c->wake.notify_all();
    s.foreignWake.notify_all();
}

void EndThread(Scheduler& s, OSThread* t)
{
    OSThreadHost* const host = t->host;
    RemoveFromQueue(t);
    ReleaseHeldMutexes(s, t);
    // A thread that ends inside a section under the interrupt lock would
    // otherwise keep every handler and every later section out for good.
    if (s.interruptOwner == t) {
        s.interruptOwner = nullptr;
        s.interruptFree.notify_all();
    }
    Unregister(s, t);
    host->thread = nullptr;
    WakeAll(s, &t->joiners);
    s.foreignWake.notify_all();
    if (!t->attached) --host->carrier->fibers;
}

void ExitCurrent(Lock& lk, OSThread* self)
{
    Scheduler& s = Sched();
    OSThreadHost* const host = self->host;
    Carrier* const carrier = host->carrier;
    EndThread(s, self);
    PassTokenOn(s);
    OSThreadHost* const next = NextOnCarrier(s, carrier)->host;
    lk.unlock();
    ExitFiber(&host->context, &next->context);
}

void CancelLocked(Scheduler& s, OSThread* t)
{
    OSThreadHost* const host = t->host;
    Carrier* const carrier = host->carrier;
    EndThread(s, t);
    PushZombie(s, host);
    ReleaseCarrierIfUnused(s, carrier);
}

void ReapZombies()
{
    Scheduler& s = Sched();
    OSThreadHost* list = nullptr;
    {
        Lock lk(s.lock);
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
