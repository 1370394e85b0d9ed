/*
 * Locked forms of the semaphore calls, run when the inline forms cannot finish inside a section.
 * Console callers hand over through Dispatch, Block or Reschedule, while other callers wait in
 * ForeignWait. A signal wakes both kinds of waiter, and they test the count again before taking
 * one.
 */
#include "platform/os/OSSemaphore.h"

#include "platform/os/OSInterrupt.h"
#include "platform/os/OSScheduler.h"

using namespace os_internal;

void OSInitSemaphore(OSSemaphore* sem, int32_t count)
{
    Access a;
    *sem = OSSemaphore{};
    sem->count = count;
}

int32_t os_internal::WaitSemaphoreSlow(OSSemaphore* sem)
{
    Access a;
    if (CallerIsConsole()) {
        OSThread* const self = Self();
        Dispatch(a, self);
        while (sem->count <= 0) Block(a, self, &sem->queue);
    } else {
        ForeignWait(a, [sem] { return sem->count > 0; });
    }
    return sem->count--;
}

int32_t os_internal::TryWaitSemaphoreSlow(OSSemaphore* sem)
{
    Access a;
    if (CallerIsConsole()) Dispatch(a, Self());
    const int32_t previous = sem->count;
    if (previous > 0) --sem->count;
    return previous;
}

int32_t os_internal::SignalSemaphoreSlow(OSSemaphore* sem)
{
    Scheduler& s = Sched();
    Access a;
    const int32_t previous = sem->count++;
    // The whole queue wakes for a single count: with two threads waiting at 0, the first to run
    // takes the count from 1 back to 0 and the other blocks again.
    WakeAll(s, &sem->queue);
    WakeForeignWaiters(a);
    Reschedule(a);
    return previous;
}

int32_t os_internal::GetSemaphoreCountSlow(const OSSemaphore* sem)
{
    Access a;
    return sem->count;
}

int32_t os_internal::SignalSemaphoreBelowSlow(OSSemaphore* sem, int32_t limit)
{
    const bool level = OSDisableInterrupts();
    const int32_t previous = OSGetSemaphoreCount(sem);
    if (previous < limit) OSSignalSemaphore(sem);
    OSRestoreInterrupts(level);
    return previous;
}
