// A one-shot wake-up between threads: Signal lets one waiter through; signals
// while nobody waits do not add up beyond one.
#pragma once

#include "common/base/core/ESemaphore.h"

class EEvent {
public:
    EEvent() { m_sema.Create(1, 0); }

    void Signal() { m_sema.Release(); }
    // kWaitForever waits for a signal; any other time-out only takes one that is there.
    bool Wait(unsigned timeout = ESyncObject::kWaitForever) { return m_sema.Acquire(timeout); }

private:
    ESemaphore m_sema;
};
