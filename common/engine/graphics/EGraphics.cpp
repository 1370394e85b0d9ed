#include "common/engine/graphics/EGraphics.h"

#include "common/engine/core/EApp.h"
#include "common/engine/core/EEngine.h"
#include "common/engine/core/EScheduler.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/resource/ResourceHeapHooks.h"

namespace {

void FlushGraphics()
{
    if (_pGfx) _pGfx->Flush();
}

}  // namespace

EGraphics::EGraphics() { EGlobalManager::Register(this, kManagerPriority); }

EGraphics::~EGraphics() { Shutdown(); }

bool EGraphics::Init()
{
    m_initialized = true;
    SetBackgroundColor(EVec3(0.0f), 255, true);
    ResourceHeapHooks::SetGraphicsFlush(FlushGraphics);
    return _pSched->Init();
}

void EGraphics::BeginFrame()
{
    _pSched->QueueSetupFrameBuffer(_evenodd);
    m_insideBeginEnd = true;
}

void EGraphics::EndFrame()
{
    m_insideBeginEnd = false;
    _pEngine->FrameComplete();
    _pSched->QueueSwapBuffer(_evenodd, EEngine::GetMinRetraces());
}

void EGraphics::Flush()
{
    if (!_pApp || !_pApp->IsCallingThread()) return;
    _pSched->Flush();
}

void EGraphics::SetBackgroundColor(const EVec3& color, int alpha, bool clear)
{
    m_backgroundColor = color;
    m_backgroundAlpha = alpha;
    m_frameBufferClearRequest = clear;
}

void EGraphics::GetBackgroundColor(EVec3& color, int& alpha) const
{
    color = m_backgroundColor;
    alpha = m_backgroundAlpha;
}
