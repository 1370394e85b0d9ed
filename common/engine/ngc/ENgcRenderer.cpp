#include "common/engine/ngc/ENgcRenderer.h"

#include "common/engine/core/EScheduler.h"
#include "common/engine/core/FrameGlobals.h"
#include "platform/os/OSInterrupt.h"
#include "platform/vi/VI.h"

ENgcRenderer* _pRend = nullptr;
int32_t _tvHZ = _iVideoMode == 1 ? 50 : 60;
int32_t _fps = 60;

ESemaphore ENgcRenderer::s_copyMutex;
ESemaphore* ENgcRenderer::s_frameEvent = nullptr;
bool ENgcRenderer::s_frameAvailable = false;
int32_t ENgcRenderer::s_missedVBlanks = -1;

namespace {

// The PAL 528-line mode's embedded frame buffer.
constexpr int kFrameBufferWidth = 640;
constexpr int kFrameBufferHeight = 528;

uint32_t lastSwap = 0;

}  // namespace

bool ENgcRenderer::Init(int& screenx, int& screeny)
{
    screenx = kFrameBufferWidth;
    screeny = kFrameBufferHeight;
    if (!m_isInitialized) s_copyMutex.Create(1, 1);
    VIInit();
    VISetPreRetraceCallback(VIPreRetraceCallback);
    m_isInitialized = true;
    return true;
}

void ENgcRenderer::EndFrame(ENgcRendCommand* command)
{
    ESemaphore* const event = command ? command->pEvent : nullptr;
    s_copyMutex.Acquire(ESyncObject::kWaitForever);
    const bool level = OSDisableInterrupts();
    s_frameEvent = event;
    s_frameAvailable = true;
    OSRestoreInterrupts(level);
}

void ENgcRenderer::VIPreRetraceCallback(uint32_t retraceCount)
{
    if (_pSched) ++_pSched->m_vblankCount;
    if (!s_frameAvailable) {
        if (s_missedVBlanks >= 0) ++s_missedVBlanks;
        return;
    }
    if (retraceCount > lastSwap) {
        s_copyMutex.Release();
        s_frameAvailable = false;
        if (s_frameEvent) s_frameEvent->Release();
        const uint32_t lastShown = _pRend ? _pRend->m_lastRetraceCount : lastSwap;
        lastSwap = retraceCount;
        _d_retraces = int32_t(retraceCount - lastShown);
        if (_pSched) ++_pSched->m_frameCount;
        if (_pRend) _pRend->m_lastRetraceCount = retraceCount;
        _fps = _tvHZ / _d_retraces;
    }
    s_missedVBlanks = 0;
}

void ENgcRenderer::ResetForTest()
{
    VISetPreRetraceCallback(nullptr);
    s_copyMutex.Destroy();
    s_frameEvent = nullptr;
    s_frameAvailable = false;
    s_missedVBlanks = -1;
    lastSwap = 0;
    _fps = 60;
    if (_pRend) {
        _pRend->m_isInitialized = false;
        _pRend->m_lastRetraceCount = 0;
    }
}
