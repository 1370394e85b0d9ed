// EScheduler: the engine's interface to the platform's display-list
// scheduler, which executes recorded frames and presents them. The console
// layer builds the one scheduler and sets `_pSched`; the graphics manager
// hands it each frame's set-up and swap, the engine its frame-completion
// event, and every closed command list to be executed.
#pragma once

#include "common/base/core/EThread.h"

#include <cstdint>

class EDL;
class ESemaphore;

// A scheduler's command record.
struct ESchedCommand {
    uint32_t command = 0;
    uint32_t data = 0;
    uint32_t data2 = 0;
    uint32_t flags = 0;
    ESchedCommand* pLast = nullptr;
    ESchedCommand* pNext = nullptr;
};

class EScheduler : public EThread {
public:
    virtual bool Init() = 0;
    virtual void QueueSetupFrameBuffer(int evenodd) = 0;
    virtual void QueueSwapBuffer(int evenodd, int minRetraces) = 0;
    // Executes the list; when free is true the list is freed afterwards.
    virtual void QueueDisplayList(EDL* list, bool free) = 0;
    // The event is released once the frame recorded so far has been shown.
    virtual void QueueCompletionEvent(ESemaphore& event) = 0;
    virtual void Flush() = 0;
    virtual int GetLastRetraceCount() = 0;

    int m_vblankCount = 0;  // retraces seen, counted by the console's retrace callback
    int m_frameCount = 0;   // frames shown
};

extern EScheduler* _pSched;
