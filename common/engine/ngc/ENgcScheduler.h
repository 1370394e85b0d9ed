// ENgcScheduler: the console's display-list scheduler (`_pSched`), built with
// the console's static objects. Every request is carried out at once on the
// caller's thread: the frame's set-up latches the clear request, and the
// completion event goes to the renderer's frame end, which presents the frame
// at the next retrace and then releases it. Display lists and the thread that
// recycles command records join with the command lists.
#pragma once

#include "common/engine/core/EScheduler.h"

class ENgcScheduler : public EScheduler {
public:
    bool Init() override { return true; }
    void QueueSetupFrameBuffer(int evenodd) override;
    // The buffers are swapped at the retrace.
    void QueueSwapBuffer(int, int) override {}
    void QueueCompletionEvent(ESemaphore& event) override;
    // Nothing is left running on a host without a graphics processor.
    void Flush() override {}
    int GetLastRetraceCount() override { return 1; }
};
