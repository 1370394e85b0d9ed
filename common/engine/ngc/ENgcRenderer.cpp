#include "common/engine/ngc/ENgcRenderer.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/core/EScheduler.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/ngc/ENgcTexture.h"
#include "platform/os/OSCache.h"
#include "platform/os/OSInterrupt.h"
#include "platform/vi/VI.h"

ENgcRenderer* _pNgcRend = nullptr;
int32_t _tvHZ = _iVideoMode == 1 ? 50 : 60;
int32_t _fps = 60;

ESemaphore ENgcRenderer::s_copyMutex;
ESemaphore* ENgcRenderer::s_frameEvent = nullptr;
uint8_t* ENgcRenderer::s_frameXfb = nullptr;
bool ENgcRenderer::s_frameAvailable = false;
int32_t ENgcRenderer::s_missedVBlanks = -1;

namespace {

constexpr uint16_t kVideoXOrigin = 20;
constexpr uint16_t kVideoWidth = 680;
constexpr uint16_t kPalOverscanLines = 8;
constexpr const char* kFrameBuffersNote = "frame buffers";

uint32_t lastSwap = 0;

}  // namespace

bool ENgcRenderer::InitVideo(int& screenx, int& screeny)
{
    GXRenderModeObj mode = GXPal528IntDf;
    mode.viXOrigin = kVideoXOrigin;
    mode.viWidth = kVideoWidth;
    GXAdjustForOverscan(&mode, &m_renderMode, 0, kPalOverscanLines);
    screenx = m_renderMode.fbWidth;
    screeny = m_renderMode.efbHeight;
    // Without memory for the buffers the video still runs, showing nothing.
    AllocateFrameBuffers();
    if (!m_isInitialized) s_copyMutex.Create(1, 1);
    m_currentBufferIndex = 0;
    m_xFrameBuffer = m_xFrameBuffers[0];
    VIInit();
    VISetBlack(false);
    VISetNextFrameBuffer(m_xFrameBuffer);
    SwitchFrameBuffer();
    VIFlush();
    VISetPreRetraceCallback(VIPreRetraceCallback);
    VISetPostRetraceCallback(VIPostRetraceCallback);
    m_isInitialized = true;
    return true;
}

bool ENgcRenderer::AllocateFrameBuffers()
{
    m_xFBPitch = (uint32_t(m_renderMode.fbWidth) + 15) / 16 * 32;
    m_xFBSize = m_xFBPitch * m_renderMode.xfbHeight;
    for (uint8_t*& buffer : m_xFrameBuffers) {
        if (!buffer) {
            buffer = static_cast<uint8_t*>(MainHeap()->MallocAlignedWrapper(m_xFBSize, kFrameBufferAlignment, 0, 0));
        }
        if (!buffer) return false;
        for (uint32_t at = 0; at + 4 <= m_xFBSize; at += 4) StoreBE32(buffer + at, kBlackPixelPair);
        DCFlushRange(buffer, m_xFBSize);
    }
    // The video shows them until the console is switched off.
    OvHeap::NoteKeptForLife(MainHeap(), kFrameBuffersNote, size_t(m_xFBSize) * kFrameBufferCount);
    return true;
}

void ENgcRenderer::SwitchFrameBuffer()
{
    m_currentBufferIndex = m_currentBufferIndex == 0 ? 1 : 0;
    m_xFrameBuffer = m_xFrameBuffers[m_currentBufferIndex];
}

uint8_t* ENgcRenderer::GetExternalFrameBuffer() const
{
    return m_xFrameBuffer == m_xFrameBuffers[0] ? m_xFrameBuffers[1] : m_xFrameBuffers[0];
}

void ENgcRenderer::EndFrame(ENgcRendCommand* command)
{
    ESemaphore* const event = command ? command->pEvent : nullptr;
    s_copyMutex.Acquire(ESyncObject::kWaitForever);
    const bool level = OSDisableInterrupts();
    s_frameEvent = event;
    s_frameXfb = m_xFrameBuffer;
    s_frameAvailable = true;
    OSRestoreInterrupts(level);
    SwitchFrameBuffer();
}

void ENgcRenderer::VIPreRetraceCallback(uint32_t retraceCount)
{
    if (_pSched) ++_pSched->m_vblankCount;
    if (!s_frameAvailable) {
        if (s_missedVBlanks >= 0) ++s_missedVBlanks;
        return;
    }
    if (retraceCount > lastSwap) {
        if (s_frameXfb) {
            VISetNextFrameBuffer(s_frameXfb);
            VIFlush();
        }
        s_copyMutex.Release();
        s_frameAvailable = false;
        if (s_frameEvent) s_frameEvent->Release();
        const uint32_t lastShown = _pNgcRend ? _pNgcRend->m_lastRetraceCount : lastSwap;
        lastSwap = retraceCount;
        _d_retraces = int32_t(retraceCount - lastShown);
        if (_pSched) ++_pSched->m_frameCount;
        if (_pNgcRend) _pNgcRend->m_lastRetraceCount = retraceCount;
        _fps = _tvHZ / _d_retraces;
    }
    s_missedVBlanks = 0;
}

ETexture* ENgcRenderer::GetCurrentTexture(int pass) const
{
    return pass == 0 || pass == 1 ? m_pCurrentTextures[pass] : nullptr;
}

bool ENgcRenderer::SetTexture(ENgcTexture* texture, int pass)
{
    if (pass != 0 && pass != 1) return false;
    ENgcTexture*& bound = m_pCurrentTextures[pass];
    if (bound) bound->Unlock();
    if (texture && !bound) ++m_activeTextures;
    if (!texture && bound && m_activeTextures > 0) --m_activeTextures;
    bound = texture;
    if (texture) texture->Lock();
    return true;
}

void ENgcRenderer::ResetForTest()
{
    VISetPreRetraceCallback(nullptr);
    VISetPostRetraceCallback(nullptr);
    s_copyMutex.Destroy();
    s_frameEvent = nullptr;
    s_frameXfb = nullptr;
    s_frameAvailable = false;
    s_missedVBlanks = -1;
    lastSwap = 0;
    _fps = 60;
    if (_pNgcRend) {
        for (uint8_t*& buffer : _pNgcRend->m_xFrameBuffers) {
            MainHeap()->Free(buffer);
            buffer = nullptr;
        }
        OvHeap::NoteKeptForLife(MainHeap(), kFrameBuffersNote, 0);
        _pNgcRend->m_xFrameBuffer = nullptr;
        _pNgcRend->m_currentBufferIndex = 0;
        _pNgcRend->m_isInitialized = false;
        _pNgcRend->m_lastRetraceCount = 0;
        _pNgcRend->m_pCurrentTextures[0] = nullptr;
        _pNgcRend->m_pCurrentTextures[1] = nullptr;
        _pNgcRend->m_activeTextures = 0;
    }
}
