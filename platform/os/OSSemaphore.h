// The console OS counting semaphore. Waiting is the only blocking call; the
// try-once form never waits. Signalling is allowed from interrupt context.
#pragma once

#include "platform/os/OSThread.h"

#include <cstdint>

struct OSSemaphore {
    int32_t count = 0;
    OSThreadQueue queue;
};

void OSInitSemaphore(OSSemaphore* sem, int32_t count);
// Waits until the count is positive and takes one; returns the count before.
int32_t OSWaitSemaphore(OSSemaphore* sem);
// Takes one when the count is positive; returns the count before (0 or less: nothing taken).
int32_t OSTryWaitSemaphore(OSSemaphore* sem);
// Adds one and wakes the waiters; returns the count before.
int32_t OSSignalSemaphore(OSSemaphore* sem);
int32_t OSGetSemaphoreCount(const OSSemaphore* sem);
