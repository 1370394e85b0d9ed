// EResPrefetch: the prefetcher, a thread that reads the beginning of a large
// resource ahead of time, block by block, into the engine's scratch buffer,
// so that a later load can take its first bytes from memory. The buffer and
// block sizes come from the application; with a buffer of 0 (this game's
// choice) or a block of 0, begin requests change nothing and the thread only
// waits. One static instance, `_resPrefetch`: the engine starts it last of
// the resource system and stops it first. Requests are posted from the
// application thread.
#pragma once

#include "common/base/core/EMsgQueue.h"
#include "common/engine/core/EResPrefetchFile.h"
#include "common/engine/core/EScratchBuffUser.h"
#include "common/engine/resource/ServiceThread.h"

#include <cstdint>

class EResourceManager;
class ESemaphore;

enum EPrefetchMsgType {
    E_PF_CANCEL = 0,
    E_PF_BEGIN = 1,
    E_PF_FLUSH = 2,
    E_PF_TERMINATE = 3,
};

// Begin and terminate messages are allocated by the poster and deleted by the
// thread; cancel and flush messages stay the poster's.
struct EPrefetchMsg {
    EPrefetchMsgType type = E_PF_CANCEL;
    uint32_t resId = 0;
    void* pResource = nullptr;
    EResourceManager* pResMan = nullptr;
    ESemaphore* pReply = nullptr;  // released when the message is done
};

class EResPrefetch : public EScratchBuffUser, public EServiceThread {
public:
    static constexpr int kQueueSize = 2048;
    static constexpr int kPriority = 23;
    static constexpr int kStackSize = 8192;

    // Takes the sizes, creates the queue and starts the thread; false when
    // either fails.
    bool Init();
    // Returns once a prefetch in progress has finished; at once otherwise.
    void Flush();
    void TerminateThread();
    // Flushes, ends the thread and destroys the queue.
    void Shutdown();
    // Starts prefetching the resource id of the manager's kind.
    void Begin(EResourceManager* pResMan, uint32_t resId);
    // Drops the prefetch in progress and the scratch buffer; returns once done.
    void Cancel();

    void AcquireBuffer(void* buffer, uint32_t reason) override;
    void ReleasedBuffer(EScratchBuffUser* by) override;
    // No prefetch in progress and no message waiting.
    bool CanReleaseBuffer() const;

    // The thread's two steps, which tests also drive on a prefetcher whose
    // thread is not started. Begin: with a buffer, takes it and the entry's
    // place from the manager's index. One more block: reads the next block
    // (or the last part block) and finishes once the entry, or as much of it
    // as the buffer holds, is read, or once the archive ends.
    void BeginPrefetch(EResourceManager* pResMan, uint32_t resId);
    void ReadOneMoreBlock();

    bool IsInitialized() const { return m_initOccured; }
    bool IsLoading() const { return m_loading; }
    float GetLoadProgress() const { return m_loadProgress; }
    uint32_t GetBlocksRead() const { return m_nBlocksRead; }
    // The entry's bytes the buffer holds from its start.
    uint32_t GetBytesInBuffer() const { return uint32_t(m_pBuffPos - m_pBuffHead); }
    void Main() override;

    // Back to the constructed state once the test fixture has ended every
    // console thread.
    void ResetForTest();

private:
    void ResetPrefetch();
    // Posts a message from the heap that the thread deletes once handled.
    void PostOwned(EPrefetchMsg* msg);
    // Posts a message of the poster's own and returns once the thread is done with it.
    void PostAndWait(EPrefetchMsgType type);
    // Runs one message; false for the terminate message.
    bool Process(EPrefetchMsg* msg);
    // False when the archive gave fewer bytes, which are kept.
    bool ReadBlock(uint32_t bytes);
    void Finish();

    EResPrefetchFile m_preFetchFile;
    EMsgQueue m_msgQueue;
    bool m_initOccured = false;
    EResourceManager* m_pResMan = nullptr;
    uint32_t m_resId = 0;
    uint32_t m_resPos = 0;
    uint32_t m_resSize = 0;
    uint32_t m_resHeadPos = 0;
    uint32_t m_nBlocksInRes = 0;
    uint32_t m_resFinalBlockSize = 0;
    uint32_t m_blockSize = 0;
    uint32_t m_buffSize = 0;
    uint32_t m_nBlocksInBuffer = 0;
    uint32_t m_nBlocksRead = 0;
    uint8_t* m_pBuffPos = nullptr;
    uint8_t* m_pBuffHead = nullptr;
    float m_loadProgress = 0.0f;
    bool m_loading = false;
};

extern EResPrefetch _resPrefetch;
