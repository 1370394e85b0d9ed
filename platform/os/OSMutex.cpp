/*
 * Does the full work of locking and unlocking the recursive mutex when the inline versions in the
 * header cannot finish alone. Each path enters the section through Access before it looks at the
 * owner, and a release wakes both console and foreign waiters.
 */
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

void os_internal::LockMutexSlow(OSMutex* mutex)
{
    Access a;
    OSThread* const self = Self();
    const bool console = CallerIsConsole();
    if (console) Dispatch(a, self);
    // Being woken does not grant the mutex: another thread may have taken it first, so each waiter
    // tries again.
    while (!TryTake(mutex, self)) {
        if (console) Block(a, self, &mutex->queue, mutex);
        else ForeignWait(a, [mutex] { return mutex->thread == nullptr; });
    }
}

void os_internal::UnlockMutexSlow(OSMutex* mutex)
{
    Scheduler& s = Sched();
    Access a;
    OSThread* const self = Self();
    if (mutex->thread != self || mutex->count <= 0) return;
    // Inner levels only lower the count; the owner, held list and waiters change at the last one.
    if (--mutex->count > 0) return;
    mutex->thread = nullptr;
    UnlinkHeldMutex(self, mutex);
    WakeAll(s, &mutex->queue);
    WakeForeignWaiters(a);
    // Only a priority lent through a mutex can drop back.
    if (self->priority != self->basePriority) UpdateEffectivePriority(self);
    // Comes last, when the mutex is already free, unlinked and its waiters woken.
    Reschedule(a);
}

bool OSTryLockMutex(OSMutex* mutex)
{
    Access a;
    OSThread* const self = Self();
    if (CallerIsConsole()) Dispatch(a, self);
    return TryTake(mutex, self);
}
