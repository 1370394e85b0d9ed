// NGCRendererAAImpl: the renderer's video-copy settings and frame copy.
// Hardware anti-aliasing stays off: it sets the vertical de-flicker
// filter, copies each finished frame to the external buffer being drawn,
// and can keep a half-size copy of the previous frame for screen effects.
// The renderer owns the one instance, over its render mode and buffer.
#pragma once

#include "platform/gx/GX.h"

#include <cstdint>

class NGCRendererAAImpl {
public:
    static constexpr uint8_t kVerticalFilterOn[7] = {7, 10, 10, 10, 10, 10, 7};
    static constexpr uint8_t kAASamplePatternOn[12][2] = {{3, 3}, {10, 5}, {5, 10}, {7, 2}, {2, 7}, {9, 9},
                                                          {7, 2}, {2, 7}, {9, 9}, {3, 3}, {10, 5}, {5, 10}};
    // RGB565, the half-size copy's texel format.
    static constexpr uint32_t kPrevFrameFormat = GX_TF_RGB565;

    NGCRendererAAImpl(GXRenderModeObj& renderMode, uint8_t*& xFrameBuffer)
        : m_renderMode(renderMode), m_xFrameBuffer(xFrameBuffer)
    {
    }
    ~NGCRendererAAImpl();
    NGCRendererAAImpl(const NGCRendererAAImpl&) = delete;
    NGCRendererAAImpl& operator=(const NGCRendererAAImpl&) = delete;

    // The filter and samples into the render mode; the half-size frame
    // memory from MainHeap, once.
    void Init();
    // The optional half-size copy, then the display copy, clearing the
    // embedded buffer.
    void EndFrame();
    void BeginFullScenePass(int pass);
    void EndFullScenePass(int) {}
    int GetNumberOfFullScenePasses() const { return 1; }
    void* GetPreviousFrameBuffer(int* width, int* height) const;
    // Each stores the flag and returns its previous value.
    bool EnablePrevFrameCopy(bool on);
    bool ForceDisableAA(bool on);
    // The half-size memory back to MainHeap. Tests only.
    void ReleaseForTest();

    bool m_bCopyPrevFrame = false;
    bool m_forceDisabled = false;
    GXRenderModeObj& m_renderMode;
    uint8_t*& m_xFrameBuffer;
    uint8_t* m_prevFrameTexMem = nullptr;
};
