// A recursive mutex owned by one OS thread: its owner may acquire it again and
// must release it as often. The base's semaphore guards the owner and depth;
// m_waitMutex is the lock actually held.
#pragma once

#include "common/base/core/EMutex.h"

struct OSThread;

class EThreadMutex : public EMutex {
public:
    EThreadMutex() = default;
    ~EThreadMutex() override = default;

    // Always waits; the time-out is not used. Returns true.
    bool Acquire(unsigned timeout) override;
    // Returns false, changing nothing, when the caller does not own it.
    bool Release() override;
    using EMutex::Acquire;
    using EMutex::Release;

    int GetDepth() const { return m_count; }

private:
    EMutex m_waitMutex;
    OSThread* m_threadID = nullptr;
    int m_count = 0;
};
