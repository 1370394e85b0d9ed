#include "platform/os/OSSemaphore.h"

#include "platform/os/OSScheduler.h"

using namespace os_internal;

void OSInitSemaphore(OSSemaphore* sem, int32_t count)
{
    Lock lk(Sched().lock);
    *sem = OSSemaphore{};
    sem->count = count;
}

int32_t OSWaitSemaphore(OSSemaphore* sem)
{
    Lock lk(Sched().lock);
    if (CallerIsConsole()) {
        OSThread* const self = Self();
        Dispatch(lk, self);
        while (sem->count <= 0) Block(lk, self, &sem->queue);
    } else {
        ForeignWait(lk, [sem] { return sem->count > 0; });
    }
    return sem->count--;
}

int32_t OSTryWaitSemaphore(OSSemaphore* sem)
{
    Lock lk(Sched().lock);
    if (CallerIsConsole()) Dispatch(lk, Self());
    const int32_t previous = sem->count;
    if (previous > 0) --sem->count;
    return previous;
}

int32_t OSSignalSemaphore(OSSemaphore* sem)
{
    Scheduler& s = Sched();
    Lock lk(s.lock);
    const int32_t previous = sem->count++;
    WakeAll(s, &sem->queue);
    s.foreignWake.notify_all();
    Reschedule(lk);
    return previous;
}

int32_t OSGetSemaphoreCount(const OSSemaphore* sem)
{
    Lock lk(Sched().lock);
    return sem->count;
}
