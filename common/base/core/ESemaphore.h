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

private:
    void* m_id = nullptr;  // the OS semaphore while created
    int m_maxCount = 0;
    OSSemaphore m_osSemaphore;
};
