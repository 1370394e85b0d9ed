// A bounded first-in first-out queue of pointer-wide messages between threads.
// Two semaphores count the free slots and the waiting messages; the ring
// indices and the statistics change under the interrupt lock.
#pragma once

#include "common/base/core/ESemaphore.h"

#include <cstdint>

class EMsgQueue {
public:
    EMsgQueue() = default;
    ~EMsgQueue();
    EMsgQueue(const EMsgQueue&) = delete;
    EMsgQueue& operator=(const EMsgQueue&) = delete;

    // False, leaving the queue uncreated, for a capacity below 1 or an
    // allocation failure. A created queue is destroyed first.
    bool Create(int capacity);
    // Takes a free slot (waiting for one when `wait`, else false when full).
    bool Send(uintptr_t message, bool wait);
    // Takes the oldest message (waiting for one when `wait`, else false when
    // empty); `out` may be null to drop it.
    bool Receive(uintptr_t* out, bool wait);
    int GetCount() const;
    uint32_t GetTotalSent() const;  // messages ever sent
    int GetMaxSent() const;         // most messages waiting at once
    void Destroy();
    bool IsCreated() const { return m_size != 0; }

private:
    int CountLocked() const;

    ESemaphore m_inSema;   // free slots
    ESemaphore m_outSema;  // waiting messages
    int m_cIn = 0;
    int m_cOut = 0;
    int m_size = 0;  // capacity + 1, so full and empty differ; 0 while not created
    uintptr_t* m_pMsgs = nullptr;
    bool m_autoAllocated = false;
    uint32_t m_totalSent = 0;
    int m_maxSent = 0;
};
