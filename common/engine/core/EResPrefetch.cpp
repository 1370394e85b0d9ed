/*
 * Reads a resource into the shared scratch buffer ahead of its use, block by block on a thread of
 * its own. Requests reach that thread through a message queue: Begin posts and returns, while
 * Cancel and Flush wait on a semaphore for the answer. Main takes waiting messages before it reads
 * the next block, so a cancel need not wait for the whole load. Init must run after the scratch
 * buffer manager's, whose buffer size it reads.
 */
#include "common/engine/core/EResPrefetch.h"

#include "common/base/core/Numeric.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EApp.h"
#include "common/engine/core/EScratchBuffMan.h"
#include "common/engine/resource/ResourceManager.h"

EResPrefetch _resPrefetch;

bool EResPrefetch::Init()
{
    m_buffSize = _scratchBuffMan.GetBufferSize();
    m_blockSize = _pApp ? _pApp->GetPrefetchBlockSize() : 0;
    // Whole blocks only: a buffer of 1000 bytes with blocks of 300 holds 3. A block size of 0
    // gives 0, and BeginPrefetch then ignores requests.
    m_nBlocksInBuffer = m_blockSize ? m_buffSize / m_blockSize : 0;
    if (!m_msgQueue.Create(kQueueSize)) return false;
    if (!StartService("Resource Prefetcher", kPriority, kStackSize)) {
        // With the queue gone, later requests are dropped or return at once instead of waiting for
        // a thread that never started.
        m_msgQueue.Destroy();
        return false;
    }
    m_initOccured = true;
    ULMDbgTrace("EResPrefetch: init\n");
    return true;
}

void EResPrefetch::Flush()
{
    if (m_loading) PostAndWait(E_PF_FLUSH);
}

void EResPrefetch::TerminateThread()
{
    auto* const msg = new EPrefetchMsg;
    msg->type = E_PF_TERMINATE;
    PostOwned(msg);
}

void EResPrefetch::Shutdown()
{
    Flush();
    // The terminate message is what ends Main. The queue is destroyed only after the join, since
    // the thread receives from it until then.
    Join([](void* self) { static_cast<EResPrefetch*>(self)->TerminateThread(); }, this);
    m_msgQueue.Destroy();
    if (m_initOccured) ULMDbgTrace("EResPrefetch: shutdown\n");
    m_initOccured = false;
}

void EResPrefetch::Begin(EResourceManager* pResMan, uint32_t resId)
{
    auto* const msg = new EPrefetchMsg;
    msg->type = E_PF_BEGIN;
    msg->resId = resId;
    msg->pResMan = pResMan;
    PostOwned(msg);
}

void EResPrefetch::Cancel() { PostAndWait(E_PF_CANCEL); }

// The message and its semaphore live on this stack, so the call must not return before the reply.
// It must not be made on the prefetch thread, which would wait for itself.
void EResPrefetch::PostAndWait(EPrefetchMsgType type)
{
    ESemaphore done;
    done.Create(1, 0);
    EPrefetchMsg msg;
    msg.type = type;
    msg.pReply = &done;
    // No queue: nobody would answer.
    if (!m_msgQueue.Send(reinterpret_cast<uintptr_t>(&msg), true)) return;
    done.Acquire(ESyncObject::kWaitForever);
}

// Hands a heap message over to the thread, which deletes it once it is processed.
void EResPrefetch::PostOwned(EPrefetchMsg* msg)
{
    // No queue: the message is dropped.
    if (!m_msgQueue.Send(reinterpret_cast<uintptr_t>(msg), true)) delete msg;
}

void EResPrefetch::AcquireBuffer(void* buffer, uint32_t)
{
    m_pBuffHead = static_cast<uint8_t*>(buffer);
    m_pBuffPos = m_pBuffHead;
    // Starts the count again, since blocks read into an earlier buffer are not in this one.
    m_nBlocksRead = 0;
}

void EResPrefetch::ReleasedBuffer(EScratchBuffUser*) { ResetPrefetch(); }

// A waiting message counts too, as it may be a request about to use the buffer.
bool EResPrefetch::CanReleaseBuffer() const { return !m_loading && m_msgQueue.GetCount() == 0; }

void EResPrefetch::ResetPrefetch()
{
    m_pResMan = nullptr;
    m_resId = 0;
    m_resPos = 0;
    m_resSize = 0;
    m_resHeadPos = 0;
    m_nBlocksInRes = 0;
    m_resFinalBlockSize = 0;
    m_nBlocksRead = 0;
    m_pBuffPos = nullptr;
    m_pBuffHead = nullptr;
    m_loadProgress = 0.0f;
    m_loading = false;
}

void EResPrefetch::Main()
{
    for (;;) {
        uintptr_t message = 0;
        // Waits only when nothing is loading. During a load it returns at once, so that one block
        // is read between looks at the queue.
        if (m_msgQueue.Receive(&message, !m_loading)) {
            if (!Process(reinterpret_cast<EPrefetchMsg*>(message))) break;
            continue;
        }
        // Only a queue that is gone refuses a waiting receive.
        if (!m_msgQueue.IsCreated()) break;
        if (m_loading) ReadOneMoreBlock();
    }
    LeaveLoop();
}

// Answers false only for the terminate message, which ends Main.
bool EResPrefetch::Process(EPrefetchMsg* msg)
{
    if (!msg) return true;
    switch (msg->type) {
        case E_PF_CANCEL:
            ResetPrefetch();
            if (_scratchBuffMan.GetCurrentOwner() == this) _scratchBuffMan.ReleaseBuffer(this);
            // The last use of msg: the release wakes the caller, whose stack holds it.
            if (msg->pReply) msg->pReply->Release();
            break;
        case E_PF_BEGIN:
            BeginPrefetch(msg->pResMan, msg->resId);
            delete msg;
            break;
        case E_PF_FLUSH:
            while (m_loading) ReadOneMoreBlock();
            if (msg->pReply) msg->pReply->Release();
            break;
        case E_PF_TERMINATE:
            delete msg;
            return false;
    }
    return true;
}

void EResPrefetch::BeginPrefetch(EResourceManager* pResMan, uint32_t resId)
{
    // Without a block size nothing can be read block by block.
    if (m_buffSize == 0 || m_blockSize == 0 || !pResMan) return;
    _scratchBuffMan.TryAcquireBuffer(this, "e_resprefetch", __LINE__);
    uint32_t pos = 0;
    uint32_t size = 0;
    pResMan->LookupId(resId, pos, size);
    m_pResMan = pResMan;
    m_resId = resId;
    m_resHeadPos = pos;
    m_resPos = pos;
    m_resSize = size;
    m_loading = true;
    m_loadProgress = 0.0f;
    // A resource of 2500 bytes in blocks of 1000 has 2 whole blocks and a final one of 500.
    m_nBlocksInRes = SafeDivU(size, m_blockSize);
    m_resFinalBlockSize = SafeModU(size, m_blockSize);
}

// Both positions move by what was really read, even when that is less than asked; false then tells
// the caller to stop.
bool EResPrefetch::ReadBlock(uint32_t bytes)
{
    const uint32_t got = m_pResMan->ReadData(m_pBuffPos, m_resPos, bytes);
    m_resPos += got;
    m_pBuffPos += got;
    return got == bytes;
}

// Does one step of the load. The 2500 bytes above take three calls, the last reading 500 and
// finishing. With 2000 the second call finishes, and an empty resource finishes without a read.
void EResPrefetch::ReadOneMoreBlock()
{
    // An archive that ends inside the entry has no more to give: the buffer
    // keeps only the bytes it gave, so a later read never takes stale ones.
    if (m_resSize > m_buffSize) {
        // Only what fits the buffer is read ahead.
        if (m_nBlocksRead < m_nBlocksInBuffer) {
            if (!ReadBlock(m_blockSize)) {
                Finish();
                return;
            }
            ++m_nBlocksRead;
            m_loadProgress = float(m_nBlocksRead) / float(m_nBlocksInBuffer);
        }
        // Also ends the load at once when a block is larger than the buffer and no whole one fits.
        if (m_nBlocksRead >= m_nBlocksInBuffer) Finish();
        return;
    }
    if (m_nBlocksRead < m_nBlocksInRes) {
        if (!ReadBlock(m_blockSize)) {
            Finish();
            return;
        }
        ++m_nBlocksRead;
        m_loadProgress = float(m_nBlocksRead) / float(m_nBlocksInRes);
        if (m_nBlocksRead == m_nBlocksInRes && m_resFinalBlockSize == 0) Finish();
        return;
    }
    if (m_resFinalBlockSize > 0) ReadBlock(m_resFinalBlockSize);
    Finish();
}

// Also called after a short read, so a progress of 1 means that no more is coming, not that
// everything arrived.
void EResPrefetch::Finish()
{
    m_loading = false;
    m_loadProgress = 1.0f;
}

void EResPrefetch::ResetForTest()
{
    ForgetThreadForTest();
    m_msgQueue.Destroy();
    ResetPrefetch();
    m_initOccured = false;
    m_buffSize = 0;
    m_blockSize = 0;
    m_nBlocksInBuffer = 0;
}
