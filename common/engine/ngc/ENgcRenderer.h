// ENgcRenderer: the console renderer, one object (`_pRend`) built with the
// console's static objects. Here, the frame end and its presentation: the
// application thread hands each finished frame over, and the next retrace
// shows it, releases the copy lock and signals the engine's frame event, so
// that at most one finished frame waits for display. The host has no graphics
// processor yet, so a frame's copy is complete as soon as it is issued.
// Command-list execution and the drawing state join with the renderer.
#pragma once

#include "common/base/core/ESemaphore.h"

#include <cstdint>

// The frame end's command: kind 3, a completion event.
struct ENgcRendCommand {
    static constexpr uint32_t kCompletionEvent = 3;

    uint32_t kind = kCompletionEvent;
    ESemaphore* pEvent = nullptr;
};

class ENgcRenderer {
public:
    // Starts the video retrace and installs the retrace callback; writes the
    // embedded frame buffer's size. True.
    bool Init(int& screenx, int& screeny);
    // Waits while the previous frame's copy is not yet shown, then hands this
    // frame to the next retrace with its event.
    void EndFrame(ENgcRendCommand* command);
    static void VIPreRetraceCallback(uint32_t retraceCount);
    // Movie mode's switches; full-scene anti-aliasing and fog join with the
    // drawing state.
    void ForceDisableFullSceneAA(bool) {}
    void ForceDisableFog(bool) {}

    bool IsInitialized() const { return m_isInitialized; }

    // Back to the state before Init, once no thread draws. Tests only.
    static void ResetForTest();

    static ESemaphore s_copyMutex;      // held from a frame's copy until it is shown
    static ESemaphore* s_frameEvent;    // released when the pending frame is shown
    static bool s_frameAvailable;       // the pending frame's copy is done
    static int32_t s_missedVBlanks;     // retraces since a frame became available; -1 before the first

    bool m_isInitialized = false;
    uint32_t m_lastRetraceCount = 0;
};

extern ENgcRenderer* _pRend;
// 50 in the PAL mode this system is built with, else 60.
extern int32_t _tvHZ;
// Frames per second from the last two shown frames.
extern int32_t _fps;

// The frame watchdog, run by the engine's idle loop. With no graphics
// processor no frame can hang, so there is nothing to watch yet.
inline void CheckRenderFIFOError() {}
