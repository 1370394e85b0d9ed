// ENgcRenderer: the console renderer, one object built with the console's
// static objects: the engine reaches it as `_pRend`, the console layer as
// `_pNgcRend`. Here, the textures bound to the two passes, the video mode,
// the two external frame buffers and the frame end with its presentation:
// the application thread hands each finished frame over, and the next
// retrace shows its buffer, releases the copy lock and signals the engine's
// frame event, so that at most one finished frame waits for display. The host has no graphics
// processor yet, so a frame's copy is complete as soon as it is issued and
// leaves the buffer as it was. Command-list execution and the drawing state
// join with the renderer.
#pragma once

#include "common/base/core/ESemaphore.h"
#include "common/engine/graphics/ERenderer.h"
#include "platform/gx/GXRenderMode.h"

#include <cstdint>

// The frame end's command: kind 3, a completion event.
struct ENgcRendCommand {
    static constexpr uint32_t kCompletionEvent = 3;

    uint32_t kind = kCompletionEvent;
    ESemaphore* pEvent = nullptr;
};

class ENgcTexture;

class ENgcRenderer : public ERenderer {
public:
    static constexpr int kFrameBufferCount = 2;
    static constexpr uint32_t kFrameBufferAlignment = 32;
    // Both pixels of a pair black, in the frame buffer's luminance and
    // chrominance format.
    static constexpr uint32_t kBlackPixelPair = 0x10801080;

    // InitVideo.
    bool Init(int& screenx, int& screeny) { return InitVideo(screenx, screeny); }
    // The PAL mode widened to 680 and adjusted for overscan, two external
    // frame buffers (allocated once, from MainHeap) filled with black, the
    // first on screen and the second drawn into, the retrace started and its
    // callbacks installed. Writes the embedded frame buffer's width and
    // height. True.
    bool InitVideo(int& screenx, int& screeny);
    // Waits while the previous frame's copy is not yet shown, then hands this
    // frame to the next retrace with its event and draws into the other
    // buffer.
    void EndFrame(ENgcRendCommand* command);
    static void VIPreRetraceCallback(uint32_t retraceCount);
    static void VIPostRetraceCallback(uint32_t) {}
    // The buffer not being drawn into: the one on screen. Null before InitVideo.
    uint8_t* GetExternalFrameBuffer() const;
    GXRenderModeObj GetCurrentRenderMode() const { return m_renderMode; }
    // Movie mode's switches; full-scene anti-aliasing and fog join with the
    // drawing state.
    void ForceDisableFullSceneAA(bool) {}
    void ForceDisableFog(bool) {}

    bool IsInitialized() const { return m_isInitialized; }

    // The texture bound to pass 0 or 1; null for any other pass.
    ETexture* GetCurrentTexture(int pass) const override;
    // Binds texture (null for none) to pass 0 or 1; false for another pass.
    // Drawing with it joins with the texture-environment set-up.
    bool SetTexture(ENgcTexture* texture, int pass);

    // Back to the state before Init, once no thread draws; the frame buffers
    // go back to MainHeap. Tests only.
    static void ResetForTest();

    static ESemaphore s_copyMutex;      // held from a frame's copy until it is shown
    static ESemaphore* s_frameEvent;    // released when the pending frame is shown
    static uint8_t* s_frameXfb;         // the pending frame's buffer
    static bool s_frameAvailable;       // the pending frame's copy is done
    static int32_t s_missedVBlanks;     // retraces since a frame became available; -1 before the first

    GXRenderModeObj m_renderMode = {};
    uint8_t* m_xFrameBuffers[kFrameBufferCount] = {};
    uint8_t* m_xFrameBuffer = nullptr;  // the buffer drawn into
    int32_t m_currentBufferIndex = 0;
    uint32_t m_xFBPitch = 0;
    uint32_t m_xFBSize = 0;
    bool m_isInitialized = false;
    uint32_t m_lastRetraceCount = 0;
    ENgcTexture* m_pCurrentTextures[2] = {};
    uint8_t m_activeTextures = 0;  // passes with a texture bound

private:
    bool AllocateFrameBuffers();
    void SwitchFrameBuffer();
};

// The same object as `_pRend`, typed for the console layer.
extern ENgcRenderer* _pNgcRend;
// 50 in the PAL mode this system is built with, else 60.
extern int32_t _tvHZ;
// Frames per second from the last two shown frames.
extern int32_t _fps;

// The frame watchdog, run by the engine's idle loop. With no graphics
// processor no frame can hang, so there is nothing to watch yet.
inline void CheckRenderFIFOError() {}
