// ENgcScheduler: the console's display-list scheduler (`_pSched`), built with
// the console's static objects. Every request is carried out at once on the
// caller's thread: the frame's set-up latches the clear request, and the
// completion event goes to the renderer's frame end, which presents the frame
// at the next retrace and then releases it. A display list goes to the
// executor hook (the renderer's, once it walks lists; without one the list is
// dropped unexecuted) and is freed when asked. The thread that recycles
// command records joins with the renderer.
#pragma once

#include "common/engine/core/EScheduler.h"

class ENgcScheduler : public EScheduler {
public:
    using Executor = void (*)(const EDL* list);

    // The hook every queued list is executed by; null: none.
    static void SetExecutor(Executor executor) { s_executor = executor; }
    static Executor GetExecutor() { return s_executor; }

    bool Init() override { return true; }
    void QueueSetupFrameBuffer(int evenodd) override;
    // The buffers are swapped at the retrace.
    void QueueSwapBuffer(int, int) override {}
    void QueueDisplayList(EDL* list, bool free) override;
    void QueueCompletionEvent(ESemaphore& event) override;
    // Nothing is left running on a host without a graphics processor.
    void Flush() override {}
    int GetLastRetraceCount() override { return 1; }

private:
    static inline Executor s_executor = nullptr;
};
