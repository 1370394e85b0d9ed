// The console OS counting semaphore. Waiting is the only blocking call; the
// try-once form never waits. Signalling is allowed from interrupt context.
#pragma once

#include "platform/os/OSSection.h"
#include "platform/os/OSThread.h"

#include <cstdint>

struct OSSemaphore {
    int32_t count = 0;
    OSThreadQueue queue;
};

void OSInitSemaphore(OSSemaphore* sem, int32_t count);
// Waits until the count is positive and takes one; returns the count before.
inline int32_t OSWaitSemaphore(OSSemaphore* sem);
// Takes one when the count is positive; returns the count before (0 or less: nothing taken).
inline int32_t OSTryWaitSemaphore(OSSemaphore* sem);
// Adds one and wakes the waiters; returns the count before.
inline int32_t OSSignalSemaphore(OSSemaphore* sem);
inline int32_t OSGetSemaphoreCount(const OSSemaphore* sem);
// Adds one and wakes the waiters unless the count has reached limit, with
// interrupts held off from the test to the signal; returns the count before.
// The release of an engine semaphore, which has a maximum.
inline int32_t OSSignalSemaphoreBelow(OSSemaphore* sem, int32_t limit);

namespace os_internal {
int32_t WaitSemaphoreSlow(OSSemaphore* sem);
int32_t TryWaitSemaphoreSlow(OSSemaphore* sem);
int32_t SignalSemaphoreSlow(OSSemaphore* sem);
int32_t GetSemaphoreCountSlow(const OSSemaphore* sem);
int32_t SignalSemaphoreBelowSlow(OSSemaphore* sem, int32_t limit);
}  // namespace os_internal

// The engine's queues and locks wait and signal on every message: the token
// holder does without a call what takes no waiting, wakes nobody and hands
// nothing over.
inline int32_t OSWaitSemaphore(OSSemaphore* sem)
{
    using namespace os_internal;
    int32_t previous = 0;
    const bool done = TryInSection([&](OSThread* self) {
        previous = sem->count;
        if (previous <= 0 || MustDispatch(self)) return false;
        sem->count = previous - 1;
        return true;
    });
    return done ? previous : WaitSemaphoreSlow(sem);
}

inline int32_t OSTryWaitSemaphore(OSSemaphore* sem)
{
    using namespace os_internal;
    int32_t previous = 0;
    const bool done = TryInSection([&](OSThread* self) {
        if (MustDispatch(self)) return false;
        previous = sem->count;
        if (previous > 0) sem->count = previous - 1;
        return true;
    });
    return done ? previous : TryWaitSemaphoreSlow(sem);
}

inline int32_t OSSignalSemaphore(OSSemaphore* sem)
{
    using namespace os_internal;
    int32_t previous = 0;
    const bool done = TryInSection([&](OSThread* self) {
        if (sem->queue.head || g_section.foreignWaiters > 0 || MustDispatch(self)) return false;
        previous = sem->count++;
        return true;
    });
    return done ? previous : SignalSemaphoreSlow(sem);
}

inline int32_t OSGetSemaphoreCount(const OSSemaphore* sem)
{
    using namespace os_internal;
    int32_t count = 0;
    const bool done = TryInSection([&](OSThread*) {
        count = sem->count;
        return true;
    });
    return done ? count : GetSemaphoreCountSlow(sem);
}

// Every engine lock releases through this: the four calls it stands for
// (interrupts off, the count, the signal, interrupts back) are one section
// when none of them would wait for the interrupt lock, wake anyone or hand
// the token over, and so change nothing but the count.
inline int32_t OSSignalSemaphoreBelow(OSSemaphore* sem, int32_t limit)
{
    using namespace os_internal;
    int32_t previous = 0;
    const bool done = TryInSection([&](OSThread* self) {
        const SectionState& g = g_section;
        // Taking the interrupt lock, and giving it back, would not wait or wake.
        const void* const owner = g.interruptOwner;
        if (owner ? owner != self : g.interruptTickets != g.interruptServing || g.interruptWaiters > 0) return false;
        previous = sem->count;
        if (previous >= limit) return true;
        if (sem->queue.head || g.foreignWaiters > 0 || MustDispatch(self)) return false;
        sem->count = previous + 1;
        return true;
    });
    return done ? previous : SignalSemaphoreBelowSlow(sem, limit);
}
