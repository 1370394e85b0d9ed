// The resource loader's command queue: a bounded first-in first-out queue of
// command pointers over a node pool made once, with a lock for its links and
// two semaphores for free slots and queued commands. Managers post through
// the loader; the loader thread takes commands oldest first. The queue can be
// searched for a queued load, which a release may cancel, and it remembers
// the load the loader has in hand, so a release racing it is not lost.
#pragma once

#include "common/base/core/EMutex.h"
#include "common/base/core/ESemaphore.h"

#include <cstdint>

class EResourceManager;
struct EResLoadCmd;

class EResLoaderMsgPriQueue {
public:
    EResLoaderMsgPriQueue() = default;
    ~EResLoaderMsgPriQueue() { Destroy(); }
    EResLoaderMsgPriQueue(const EResLoaderMsgPriQueue&) = delete;
    EResLoaderMsgPriQueue& operator=(const EResLoaderMsgPriQueue&) = delete;

    // size nodes from MainHeap; false, leaving the queue uncreated, for a
    // size below 1 or refused memory.
    bool Create(int32_t size);
    // Frees the nodes; commands still queued are deleted.
    void Destroy();
    bool IsCreated() const { return m_CmdPool != nullptr; }

    // Queues the command, waiting for a free slot when wait, else false when full.
    bool Send(EResLoadCmd* cmd, bool wait);
    // Takes the oldest command, waiting for one when wait, and holds it as
    // the command in hand until FinishInHand.
    bool Receive(EResLoadCmd** cmd, bool wait);
    // The command in hand has been processed.
    void FinishInHand();
    // Every command sent so far has been taken and processed.
    bool AllProcessed() const { return m_totalDone == m_totalSent; }

    // A load of the manager's id is queued (a null manager has none).
    bool IsInQueue(const EResourceManager* manager, uint32_t id);
    // Turns the newest queued load of the manager's id into a null command;
    // false when there is none (also for a null manager or id 0).
    bool CollapseDelRef(const EResourceManager* manager, uint32_t id);
    // The command in hand is a load of the manager's id.
    bool IsLoadInHand(const EResourceManager* manager, uint32_t id);

    int32_t GetCount() const { return m_count; }
    int32_t GetSize() const { return m_size; }
    uint32_t GetTotalSent() const { return m_totalSent; }
    int32_t GetMaxSent() const { return m_maxSent; }

private:
    struct Node {
        EResLoadCmd* value;
        Node* prev;  // the next newer node
        Node* next;  // the next older node
    };

    // The newest queued load of the manager's id, under m_mutex.
    Node* FindLoad(const EResourceManager* manager, uint32_t id) const;

    EMutex m_mutex;
    ESemaphore m_inSema;
    ESemaphore m_outSema;
    int32_t m_size = 0;
    int32_t m_count = 0;
    bool m_autoAllocated = false;
    uint32_t m_totalSent = 0;
    uint32_t m_totalDone = 0;
    int32_t m_maxSent = 0;
    Node* m_QueueHead = nullptr;
    Node* m_QueueCurPos = nullptr;
    Node* m_FreeList = nullptr;
    Node* m_CmdPool = nullptr;
    const EResourceManager* m_inHandManager = nullptr;
    uint32_t m_inHandId = 0;
};
