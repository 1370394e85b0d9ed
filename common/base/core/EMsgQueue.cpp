/*
 * Passes messages through a ring guarded by two counts: Send acquires m_inSema, stores and
 * releases m_outSema, and Receive does the reverse. The counts keep a sender from overwriting an
 * unread message and a receiver from reading an empty slot; the interrupt lock keeps the indices
 * and statistics consistent.
 */
#include "common/base/core/EMsgQueue.h"

#include "platform/os/OSInterrupt.h"

#include <climits>
#include <cstddef>
#include <new>

EMsgQueue::~EMsgQueue()
{
    if (IsCreated()) Destroy();
}

bool EMsgQueue::Create(int capacity)
{
    if (IsCreated()) Destroy();
    // INT_MAX is refused because the ring needs capacity + 1 slots.
    if (capacity < 1 || capacity == INT_MAX) return false;
    uintptr_t* const ring = new (std::nothrow) uintptr_t[std::size_t(capacity) + 1]();
    if (!ring) return false;
    m_inSema.Create(capacity, capacity);
    m_outSema.Create(capacity, 0);
    m_pMsgs = ring;
    m_autoAllocated = true;
    m_cIn = m_cOut = 0;
    m_totalSent = 0;
    m_maxSent = 0;
    m_size = capacity + 1;
    return true;
}

bool EMsgQueue::Send(uintptr_t message, bool wait)
{
    if (!IsCreated()) return false;
    // Any waiting happens here, before interrupts are disabled.
    if (!m_inSema.Acquire(wait ? ESyncObject::kWaitForever : 0)) return false;
    // Restored, not enabled: a caller that had interrupts disabled keeps them so.
    const bool level = OSDisableInterrupts();
    m_pMsgs[m_cIn] = message;
    ++m_totalSent;
    m_cIn = (m_cIn + 1) % m_size;
    const int waiting = CountLocked();
    if (waiting > m_maxSent) m_maxSent = waiting;
    OSRestoreInterrupts(level);
    // Released after the store, so a receiver it wakes finds the message in place.
    m_outSema.Release();
    return true;
}

bool EMsgQueue::Receive(uintptr_t* out, bool wait)
{
    if (!IsCreated()) return false;
    if (!m_outSema.Acquire(wait ? ESyncObject::kWaitForever : 0)) return false;
    const bool level = OSDisableInterrupts();
    if (out) *out = m_pMsgs[m_cOut];
    m_cOut = (m_cOut + 1) % m_size;
    OSRestoreInterrupts(level);
    m_inSema.Release();
    return true;
}

// The added m_size keeps a wrapped difference positive: with m_size 4, m_cIn 1 and m_cOut 3 the
// count is 2.
int EMsgQueue::CountLocked() const { return m_size ? (m_cIn - m_cOut + m_size) % m_size : 0; }

int EMsgQueue::GetCount() const
{
    const bool level = OSDisableInterrupts();
    const int count = CountLocked();
    OSRestoreInterrupts(level);
    return count;
}

uint32_t EMsgQueue::GetTotalSent() const
{
    const bool level = OSDisableInterrupts();
    const uint32_t total = m_totalSent;
    OSRestoreInterrupts(level);
    return total;
}

int EMsgQueue::GetMaxSent() const
{
    const bool level = OSDisableInterrupts();
    const int most = m_maxSent;
    OSRestoreInterrupts(level);
    return most;
}

void EMsgQueue::Destroy()
{
    // Zeroed first, so a new Send or Receive fails its IsCreated test.
    m_size = 0;
    m_inSema.Destroy();
    m_outSema.Destroy();
    if (m_autoAllocated) delete[] m_pMsgs;
    m_pMsgs = nullptr;
    m_autoAllocated = false;
}
