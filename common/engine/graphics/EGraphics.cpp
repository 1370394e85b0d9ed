#include "common/engine/graphics/EGraphics.h"

#include "common/engine/core/EApp.h"
#include "common/engine/core/EEngine.h"
#include "common/engine/core/EScheduler.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/ERenderer.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/graphics/ETexture.h"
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
    ++m_flushCount;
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

ETexture* EGraphics::CreateTexture(const ETextureDef& def)
{
    ETexture* const texture = AllocTexture();
    if (!texture) return nullptr;
    ++m_nTextures;
    if (texture->Create(def)) return texture;
    Destroy(texture);
    return nullptr;
}

// The console freed nothing while no renderer existed; with no renderer
// nothing can be selected, so the texture goes at once.
void EGraphics::Destroy(ETexture* texture)
{
    if (!texture) return;
    if (_pRend && (_pRend->GetCurrentTexture(0) == texture || _pRend->GetCurrentTexture(1) == texture)) {
        DeselectTextures();
    }
    FreeTexture(texture);
    --m_nTextures;
}

EShader* EGraphics::CreateShader(EShaderDef& def)
{
    EShader* const shader = AllocShader();
    if (!shader) return nullptr;
    ++m_nShaders;
    if (shader->Create(def)) return shader;
    Destroy(shader);
    return nullptr;
}

void EGraphics::Destroy(EShader* shader)
{
    if (!shader) return;
    FreeShader(shader);
    --m_nShaders;
}
