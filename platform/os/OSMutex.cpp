#include "platform/os/OSMutex.h"

#include "platform/os/OSScheduler.h"

using namespace os_internal;

namespace {

void Take(OSMutex* mutex, OSThread* self)
{
    mutex->thread = self;
    mutex->count = 1;
    LinkHeldMutex(self, mutex);
}

// Takes the mutex or a further level of it; false when another thread owns it.
bool TryTake(OSMutex* mutex, OSThread* self)
{
    if (!mutex->thread) {
        Take(mutex, self);
        return true;
    }
    if (mutex->thread != self) return false;
    ++mutex->count;
    return true;
}

}  // namespace

void OSInitMutex(OSMutex* mutex) { *mutex = OSMutex{}; }

void OSLockMutex(OSMutex* mutex)
{
    Lock lk(Sched().lock);
    OSThread* const self = Self();
    const bool console = CallerIsConsole();
    if (console) Dispatch(lk, self);
    while (!TryTake(mutex, self)) {
        if (console) Block(lk, self, &mutex->queue, mutex);
        else ForeignWait(lk, [mutex] { return mutex->thread == nullptr; });
    }
}

void OSUnlockMutex(OSMutex* mutex)
{
    Scheduler& s = Sched();
    Lock lk(s.lock);
    OSThread* const self = Self();
    if (mutex->thread != self || mutex->count <= 0) return;
    if (--mutex->count > 0) return;
    mutex->thread = nullptr;
    UnlinkHeldMutex(self, mutex);
    WakeAll(s, &mutex->queue);
    s.foreignWake.notify_all();
    UpdateEffectivePriority(self);
    Reschedule(lk);
}

bool OSTryLockMutex(OSMutex* mutex)
{
    Lock lk(Sched().lock);
    OSThread* const self = Self();
    if (CallerIsConsole()) Dispatch(lk, self);
    return TryTake(mutex, self);
}
