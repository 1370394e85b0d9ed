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

namespace os_internal {
int32_t WaitSemaphoreSlow(OSSemaphore* sem);
int32_t TryWaitSemaphoreSlow(OSSemaphore* sem);
int32_t SignalSemaphoreSlow(OSSemaphore* sem);
int32_t GetSemaphoreCountSlow(const OSSemaphore* sem);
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
