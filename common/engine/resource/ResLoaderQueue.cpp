/*
 * Passes commands between threads by relinking nodes between a free list and a doubly linked list
 * with the newest node at its head. m_inSema counts free nodes and m_outSema queued ones. Send and
 * Receive wait on their semaphore before taking m_mutex, so a blocked thread does not hold the
 * lock. Receive unlinks a load and records it as in hand under one lock, which keeps it findable
 * until FinishInHand. Create must have succeeded first.
 */
#include "common/engine/resource/ResLoaderQueue.h"

#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/EAutoMutex.h"
#include "common/engine/resource/ResourceLoader.h"

#include <cstddef>

bool EResLoaderMsgPriQueue::Create(int32_t size)
{
    Destroy();
    if (size < 1) return false;
    auto* const pool = static_cast<Node*>(ContainerMainAlloc(sizeof(Node) * size_t(size)));
    if (!pool) return false;
    // Chains the nodes into the free list in array order: for size 3, node 0 leads to 1, 1 to 2,
    // and 2 ends with null.
    for (int32_t i = 0; i < size; ++i) pool[i] = Node{nullptr, nullptr, i + 1 < size ? &pool[i + 1] : nullptr};
    m_CmdPool = pool;
    m_FreeList = pool;
    m_autoAllocated = true;
    m_size = size;
    m_count = 0;
    m_totalSent = 0;
    m_totalDone = 0;
    m_maxSent = 0;
    m_QueueHead = m_QueueCurPos = nullptr;
    m_inHandManager = nullptr;
    m_inHandId = 0;
    m_inSema.Create(size, size);
    m_outSema.Create(size, 0);
    return true;
}

void EResLoaderMsgPriQueue::Destroy()
{
    if (!IsCreated()) return;
    // Only commands still linked are deleted; one that Receive has taken belongs to its receiver.
    // No lock is held here, so other threads must have stopped using the queue.
    for (Node* node = m_QueueHead; node; node = node->next) delete node->value;
    if (m_autoAllocated) ContainerMainFree(m_CmdPool);
    m_CmdPool = m_FreeList = m_QueueHead = m_QueueCurPos = nullptr;
    m_autoAllocated = false;
    m_size = m_count = 0;
    m_inSema.Destroy();
    m_outSema.Destroy();
}

bool EResLoaderMsgPriQueue::Send(EResLoadCmd* cmd, bool wait)
{
    if (!IsCreated()) return false;
    // The acquired slot guarantees that m_FreeList is not null below. On false the command was not
    // queued and stays with the caller.
    if (!m_inSema.Acquire(wait ? ESyncObject::kWaitForever : 0)) return false;
    {
        EAutoMutex lock(m_mutex);
        Node* const node = m_FreeList;
        m_FreeList = node->next;
        *node = Node{cmd, nullptr, m_QueueHead};
        if (m_QueueHead) m_QueueHead->prev = node;
        m_QueueHead = node;
        ++m_count;
        ++m_totalSent;
        if (m_count > m_maxSent) m_maxSent = m_count;
    }
    // Must follow the linking: a receiver woken earlier could find m_QueueHead null.
    m_outSema.Release();
    return true;
}

bool EResLoaderMsgPriQueue::Receive(EResLoadCmd** cmd, bool wait)
{
    if (!IsCreated()) return false;
    if (!m_outSema.Acquire(wait ? ESyncObject::kWaitForever : 0)) return false;
    {
        EAutoMutex lock(m_mutex);
        // m_QueueCurPos caches the oldest node and is null once the queue has run empty, so only
        // the first take after that walks the list from its head.
        if (!m_QueueCurPos) {
            m_QueueCurPos = m_QueueHead;
            while (m_QueueCurPos->next) m_QueueCurPos = m_QueueCurPos->next;
        }
        Node* const oldest = m_QueueCurPos;
        m_QueueCurPos = oldest->prev;
        if (m_QueueCurPos) m_QueueCurPos->next = nullptr;
        else m_QueueHead = nullptr;
        EResLoadCmd* const taken = oldest->value;
        *oldest = Node{nullptr, nullptr, m_FreeList};
        m_FreeList = oldest;
        --m_count;
        // Other commands, cancelled loads among them, leave a null manager, which IsLoadInHand
        // never matches.
        const bool load = taken && taken->cmd == kResLoadCmdLoadResource;
        m_inHandManager = load ? taken->pManager : nullptr;
        m_inHandId = load ? taken->id : 0;
        if (cmd) *cmd = taken;
    }
    m_inSema.Release();
    return true;
}

// Needed once for each command received, cancelled ones included, or m_totalDone never catches up
// with m_totalSent.
void EResLoaderMsgPriQueue::FinishInHand()
{
    EAutoMutex lock(m_mutex);
    m_inHandManager = nullptr;
    m_inHandId = 0;
    ++m_totalDone;
}

EResLoaderMsgPriQueue::Node* EResLoaderMsgPriQueue::FindLoad(const EResourceManager* manager, uint32_t id) const
{
    if (!manager) return nullptr;
    for (Node* node = m_QueueHead; node; node = node->next) {
        const EResLoadCmd* const c = node->value;
        if (c && c->cmd == kResLoadCmdLoadResource && c->pManager == manager && c->id == id) return node;
    }
    return nullptr;
}

bool EResLoaderMsgPriQueue::IsInQueue(const EResourceManager* manager, uint32_t id)
{
    if (!IsCreated()) return false;
    EAutoMutex lock(m_mutex);
    return FindLoad(manager, id) != nullptr;
}

bool EResLoaderMsgPriQueue::CollapseDelRef(const EResourceManager* manager, uint32_t id)
{
    if (!IsCreated() || id == 0) return false;
    EAutoMutex lock(m_mutex);
    Node* const node = FindLoad(manager, id);
    if (!node) return false;
    // The node stays linked, so the count and both semaphores remain in step and the loader still
    // takes it in its turn.
    node->value->cmd = kResLoadCmdNone;
    return true;
}

// To find a load that may be moving, ask about the queue first and the hand second; in the other
// order it could pass from one to the other between the two calls.
bool EResLoaderMsgPriQueue::IsLoadInHand(const EResourceManager* manager, uint32_t id)
{
    if (!IsCreated() || !manager) return false;
    EAutoMutex lock(m_mutex);
    return m_inHandManager == manager && m_inHandId == id;
}
