// ENgcScheduler: the console's display-list scheduler (`_ngcSched`, reached
// as `_pSched`), built with the console's static objects. Every request is
// carried out at once on the caller's thread: a queued list is executed by
// the renderer before the call returns, the frame's set-up marks the
// renderer's stages and lighting for rebuilding and latches the clear
// request, and the completion event goes to the renderer's frame end, which
// presents the frame at the next retrace. Its own thread only returns
// command records to their pool, and nothing posts to it, so it stays
// blocked in its first wait until the program stops it.
#pragma once

#include "common/base/core/EMsgQueue.h"
#include "common/base/core/EMutex.h"
#include "common/base/tovalloc/EGrowPool.h"
#include "common/engine/core/EScheduler.h"

#include <cstdint>

class ENgcScheduler : public EScheduler {
public:
    static constexpr int kQueueCapacity = 10;
    static constexpr int kPriority = 3;
    static constexpr int kStackSize = 0x4000;

    // Tests only: queued lists go to this hook in place of the renderer.
    using Executor = void (*)(const EDL* list);
    static void SetExecutor(Executor executor) { s_executor = executor; }

    ~ENgcScheduler() override;
    // The queue, then the thread, started. False when either cannot be made.
    // A running scheduler is kept as it is.
    bool Init() override;
    void Main() override;
    void QueueSetupFrameBuffer(int evenodd) override;
    // The buffers are swapped at the retrace.
    void QueueSwapBuffer(int, int) override {}
    void QueueDisplayList(EDL* list, bool dealloc) override;
    void QueueCompletionEvent(ESemaphore& event) override;
    // Waits until the processor has finished every command sent.
    void Flush() override;
    void TextureLoadsComplete(ESchedCommand*) {}
    void RenderingComplete(ESchedCommand*) {}
    void RendFrameComplete(ESchedCommand*) {}
    int GetLastRetraceCount() override { return 1; }
    // Back on the pool's free list; null is ignored.
    void FreeSchedCommand(ESchedCommand* cmd);

    // The host's exit: the thread ended and the queue destroyed, so that
    // Init may start them again.
    void Stop();
    bool IsRunning() const { return m_running; }
    uint32_t CountFreeCommandsForTest() const { return m_commandPool.CountFreeObjects(); }

private:
    EMsgQueue m_commandQueue;
    TGrowPool<ESchedCommand> m_commandPool;
    EMutex m_commandPoolMutex;
    bool m_running = false;

    static inline Executor s_executor = nullptr;
};
