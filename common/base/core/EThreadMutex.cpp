#include "common/base/core/EThreadMutex.h"

#include "platform/os/OSThread.h"

// Each acquire and release takes the guard (the base), looks, maybe takes or
// gives m_waitMutex, and gives the guard back. Where none of those calls would
// wait or hand the run over they are made as one, with the same result; any
// other case makes them one by one.
bool EThreadMutex::Acquire(unsigned)
{
    OSThread* const self = OSGetCurrentThread();
    const auto take = [this, self] {
        return m_count == 0 ? -1 : m_threadID == self ? 0 : kRefuseGuardedChange;
    };
    const auto taken = [this, self] {
        if (m_count == 0) m_threadID = self;
        ++m_count;
    };
    if (TryGuardedChange(m_waitMutex, take, taken)) return true;
    for (;;) {
        EMutex::Acquire(kWaitForever);
        if (m_count == 0 || m_threadID == self) break;
        // Wait until the owner lets go, then look again.
        EMutex::Release();
        m_waitMutex.Acquire(kWaitForever);
        m_waitMutex.Release();
    }
    if (m_count == 0) {
        m_waitMutex.Acquire(kWaitForever);
        m_threadID = self;
    }
    ++m_count;
    EMutex::Release();
    return true;
}

bool EThreadMutex::Release()
{
    OSThread* const self = OSGetCurrentThread();
    // Only the owner's release changes anything; the rest take the long way.
    const auto give = [this, self] {
        return m_count > 0 && m_threadID == self ? (m_count == 1 ? 1 : 0) : kRefuseGuardedChange;
    };
    const auto given = [this] {
        if (m_count == 1) m_threadID = nullptr;
        --m_count;
    };
    if (TryGuardedChange(m_waitMutex, give, given)) return true;
    EMutex::Acquire(kWaitForever);
    const bool owner = m_count > 0 && m_threadID == self;
    if (owner) {
        if (m_count == 1) {
            m_waitMutex.Release();
            m_threadID = nullptr;
        }
        --m_count;
    }
    EMutex::Release();
    return owner;
}
