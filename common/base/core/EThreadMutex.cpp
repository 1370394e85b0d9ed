#include "common/base/core/EThreadMutex.h"

#include "platform/os/OSThread.h"

bool EThreadMutex::Acquire(unsigned)
{
    OSThread* const self = OSGetCurrentThread();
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
    EMutex::Acquire(kWaitForever);
    const bool owner = m_count > 0 && m_threadID == OSGetCurrentThread();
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
