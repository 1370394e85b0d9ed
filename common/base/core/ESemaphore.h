// A counting semaphore with a maximum, over the console OS semaphore. Used by
// every engine lock and queue; a release from an interrupt handler is allowed.
#pragma once

#include "common/base/core/ESyncObject.h"
#include "platform/os/OSSemaphore.h"

class ESemaphore : public ESyncObject {
public:
    ESemaphore() = default;
    ~ESemaphore() override;
    ESemaphore(const ESemaphore&) = delete;
    ESemaphore& operator=(const ESemaphore&) = delete;

    // Starts at initialCount, or at maxCount when initialCount is -1.
    bool Create(int maxCount, int initialCount);
    // kWaitForever waits until a count is free; any other time-out tries once.
    // Returns whether a count was taken (false at once when not created).
    bool Acquire(unsigned timeout) override;
    // Adds one unless the count has reached the maximum.
    bool Release() override;
    using ESyncObject::Release;
    void Destroy();
    bool IsCreated() const { return m_id != nullptr; }
    // An acquire of this semaphore, then, as decide() answers, an acquire of
    // held (-1), a release of it (+1) or neither (0) and commit(), then a
    // release of this one: done at once when none would wait, wake a thread or
    // hand the run over (OSTryGuardedSemaphoreChange); false, having changed
    // nothing, when one would, decide() refuses or either is not created.
    template <typename Decide, typename Commit>
    bool TryGuardedChange(ESemaphore& held, Decide&& decide, Commit&& commit)
    {
        return m_id && held.m_id &&
               OSTryGuardedSemaphoreChange(&m_osSemaphore, m_maxCount, &held.m_osSemaphore, held.m_maxCount, decide,
                                           commit);
    }

private:
    void* m_id = nullptr;  // the OS semaphore while created
    int m_maxCount = 0;
    OSSemaphore m_osSemaphore;
};
