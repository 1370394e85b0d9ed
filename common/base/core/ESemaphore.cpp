/*
 * Wraps an operating system semaphore held inside the object; m_id points to it from Create until
 * Destroy and so doubles as the created flag.
 */
#include "common/base/core/ESemaphore.h"

ESemaphore::~ESemaphore()
{
    if (m_id) Destroy();
}

bool ESemaphore::Create(int maxCount, int initialCount)
{
    // An initialCount of -1 starts the semaphore full, at maxCount.
    OSInitSemaphore(&m_osSemaphore, initialCount == -1 ? maxCount : initialCount);
    m_maxCount = maxCount;
    m_id = &m_osSemaphore;
    return true;
}

bool ESemaphore::Acquire(unsigned timeout)
{
    // Waiting on a semaphore that was never created would never end.
    if (!m_id) return false;
    if (timeout == kWaitForever) {
        OSWaitSemaphore(&m_osSemaphore);
        return true;
    }
    // Any other timeout tries once and returns without waiting.
    return OSTryWaitSemaphore(&m_osSemaphore) > 0;
}

bool ESemaphore::Release()
{
    OSSignalSemaphoreBelow(&m_osSemaphore, m_maxCount);
    return true;
}

void ESemaphore::Destroy() { m_id = nullptr; }
