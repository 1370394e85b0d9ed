/*
 * Carries drawing work from render contexts to the scheduler and keeps count of the device objects
 * the platform allocates. Open makes a context, and Close detaches its list and either returns it
 * or queues it through Execute. Flush sends what an idle immediate context holds before the
 * scheduler finishes its work. Device objects go through the platform's Alloc and Free slots, with
 * the counts kept here. The rest is screen state: viewport, aspect, wide-screen offsets and censor
 * rectangles.
 */
#include "common/engine/graphics/EGraphics.h"

#include "common/engine/core/EApp.h"
#include "common/engine/core/EEngine.h"
#include "common/engine/core/EScheduler.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/ERenderSurface.h"
#include "common/engine/graphics/ERenderer.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/graphics/ETexture.h"
#include "common/engine/graphics/EWindow.h"
#include "common/engine/resource/ResourceHeapHooks.h"
#include "common/base/tovalloc/OvHeap.h"

#include <new>

namespace {

// A plain function, as the heap hook has no object to call on. It looks _pGfx up at each call, so
// it does nothing while there is no manager.
void FlushGraphics()
{
    if (_pGfx) _pGfx->Flush();
}

}  // namespace

EGraphics::EGraphics()
{
    EGlobalManager::Register(this, kManagerPriority);
    // Turning wide screen off does not read _pGfx, which need not be set during construction.
    SetWiiWideScreen(false);
}

// By now any derived part is gone, so this reaches the Shutdown of this class, not a platform's
// override.
EGraphics::~EGraphics() { Shutdown(); }

bool EGraphics::Init()
{
    m_initialized = true;
    SetBackgroundColor(EVec3(0.0f), 255, true);
    SetUpNormalMapMatrix();
    ResourceHeapHooks::SetGraphicsFlush(FlushGraphics);
    return _pSched->Init();
}

void EGraphics::BeginFrame()
{
    _pSched->QueueSetupFrameBuffer(_evenodd);
    EWindow::ClearCurrentWindow();
    m_insideBeginEnd = true;
}

void EGraphics::EndFrame()
{
    DeselectTextures();
    // Lowered before FrameComplete, so code run from there finds IsInsideBeginEnd false.
    m_insideBeginEnd = false;
    _pEngine->FrameComplete();
    _pSched->QueueSwapBuffer(_evenodd, EEngine::GetMinRetraces());
}

void EGraphics::Flush()
{
    ++m_flushCount;
    if (!_pApp || !_pApp->IsCallingThread()) return;
    // Sent before the scheduler's flush, so these commands are among those it finishes. A context
    // with a command still open is left alone until that command is complete.
    if (m_pRCImmediate && m_pRCImmediate->GetOpenCount() == 0) m_pRCImmediate->Send();
    _pSched->Flush();
}

ERC* EGraphics::Open(RCMode mode)
{
    ERC* const rc = AllocRC(mode);
    if (!rc) return nullptr;
    rc->Init(mode);
    if (mode == RC_IMMEDIATE) m_pRCImmediate = rc;
    return rc;
}

EDL* EGraphics::Close(ERC* rc)
{
    if (!rc) return nullptr;
    rc->Terminate();
    if (EDL* const list = rc->GetDL()) list->Validate();
    // The mode is read and the list detached while the context still exists: FreeRC deletes it,
    // and the list has to outlive it.
    const RCMode mode = rc->GetMode();
    EDL* const list = rc->DetachDL();
    // Closing a retained context leaves an open immediate one remembered.
    if (m_pRCImmediate == rc) m_pRCImmediate = nullptr;
    FreeRC(rc, mode);
    if (mode == RC_RETAINED) return list;
    if (list) Execute(list, true);
    return nullptr;
}

// With free set, the list belongs to the scheduler from here on and the caller must not use it
// again.
void EGraphics::Execute(EDL* list, bool free)
{
    if (list) _pSched->QueueDisplayList(list, free);
}

void EGraphics::Destroy(EDL* list)
{
    // Deletes at once, with no flush of its own, so a list still queued must be flushed by the
    // caller first.
    if (list) DeallocateDL(list, RC_RETAINED);
}

EDL* EGraphics::AllocDL(RCMode) { return new EDL(4096); }

void EGraphics::FreeDL(EDL* list, RCMode) { delete list; }

// The non-throwing form gives null when memory runs out, which Open passes on to its caller.
ERC* EGraphics::AllocRC(RCMode) { return new (std::nothrow) ERC; }

void EGraphics::FreeRC(ERC* rc, RCMode) { delete rc; }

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

// A device object the platform allocated, counted while it lives: one whose
// Create fails is destroyed again, through its own Destroy.
template <class T, class Def>
T* EGraphics::CreateCounted(T* object, int32_t& count, Def& def)
{
    if (!object) return nullptr;
    // Counted before Create because Destroy takes one off: from 5 objects, a failed Create goes to
    // 6 and back to 5.
    ++count;
    if (object->Create(def)) return object;
    Destroy(object);
    return nullptr;
}

ETexture* EGraphics::CreateTexture(const ETextureDef& def) { return CreateCounted(AllocTexture(), m_nTextures, def); }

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

ERenderSurface* EGraphics::CreateRenderSurface(const ERenderSurfaceDef& def)
{
    return CreateCounted(AllocRenderSurface(), m_nRenderSurfaces, def);
}

void EGraphics::Destroy(ERenderSurface* surface)
{
    if (!surface) return;
    Flush();
    --m_nRenderSurfaces;
    FreeRenderSurface(surface);
}

EShader* EGraphics::CreateShader(EShaderDef& def) { return CreateCounted(AllocShader(), m_nShaders, def); }

void EGraphics::Destroy(EShader* shader)
{
    if (!shader) return;
    FreeShader(shader);
    --m_nShaders;
}

void EGraphics::DeselectTextures()
{
    // An immediate context already open takes the deselection: there is only
    // one, and opening it again would drop what it holds.
    if (ERC* const open = m_pRCImmediate) {
        open->Texture(nullptr, 0);
        open->Texture(nullptr, 1);
    } else if (ERC* const rc = Open(RC_IMMEDIATE)) {
        rc->Texture(nullptr, 0);
        rc->Texture(nullptr, 1);
        // Closing the short-lived context queues the two deselections and clears m_pRCImmediate
        // again.
        Close(rc);
    }
    // Done even when no context could be opened.
    EShader::DirtyShader();
}

void* EGraphics::AllocVertexData(uint32_t size) { return ModelHeap()->MallocAlignedWrapper(size, 32, 0, 0); }

void EGraphics::FreeVertexData(void* p)
{
    if (!p) return;
    if (_pGfx) _pGfx->Flush();
    ModelHeap()->Free(p);
}

void EGraphics::GetOutputRect(TRect<float>& rect, int) const
{
    // Until the screen size is set, both extents are -1, so the rectangle is not usable before
    // then.
    rect = TRect<float>(0.0f, 0.0f, float(m_xScreen), float(m_yScreen));
}

void EGraphics::GetScissorRect(TRect<float>* out, const TRect<float>& a, const TRect<float>&) const
{
    if (out) *out = a;
}

// For a 640 by 480 window at the origin, with far 0 and near 1, the scale is (320, -240, -0.5) and
// the offset (320, 240, 0.5). So x -1 lands at 0 and x 1 at 640. The negative y scale puts y 1 at
// the top, row 0. A z of -1 gives depth 1, the near plane, and a z of 1 gives 0.
void EGraphics::ComputeViewport(EViewport& vp, const TRect<float>& rect) const
{
    const float w = rect.right - rect.left;
    const float h = rect.bottom - rect.top;
    const float farZ = GetFarZVal();
    const float nearZ = GetNearZVal();
    vp.vScale = EVec4(0.5f * w, -0.5f * h, 0.5f * (farZ - nearZ), 1.0f);
    vp.vOffset = EVec4(rect.left + 0.5f * w, rect.top + 0.5f * h, nearZ + 0.5f * (farZ - nearZ), 0.0f);
}

void EGraphics::SetUpNormalMapMatrix()
{
    // Scaled first, then moved: -1 becomes -0.5 and then 0, while 1 becomes 1. Scaling z by 0
    // drops the normal's z, so the result's third value is a constant 1.
    m_mNormalMap.Scale(0.5f, 0.5f, 0.0f);
    m_mNormalMap.PostTranslate(0.5f, 0.5f, 1.0f);
}

float EGraphics::SetScreenAspect(float aspect)
{
    const float previous = m_AspectRatio;
    m_AspectRatio = aspect;
    return previous;
}

void EGraphics::SetWiiWideScreen(bool on)
{
    m_bWiiFullScreen = on;
    if (on) {
        m_WiiWideScreenXScale = kWideScreenXScale;
        m_WiiWideScreenXOffset = kWideScreenXOffset;
        const int width = _pGfx ? _pGfx->GetScreenXSize() : 0;
        // Before the platform knows its screen there is no width to divide by.
        m_WiiWideScreenXOffsetScaled = width > 0 ? kWideScreenXOffset / float(width) : 0.0f;
        SetScreenAspect(kWideScreenAspect);
    } else {
        SetScreenAspect(kStandardAspect);
        m_WiiWideScreenXOffset = 0.0f;
        m_WiiWideScreenXScale = 1.0f;
        m_WiiWideScreenXOffsetScaled = 0.0f;
    }
    // Comes last, so an override sees the aspect, scale and offsets already settled.
    WideScreenChanged();
}

int GetWidescreenOffset() { return _pGfx ? int(_pGfx->GetWiiWideScreenXOffset()) : 0; }

void EGraphics::SetCensorRect(const EVec3& upperLeft, const EVec3& lowerRight, bool brighten)
{
    // m_currentCensor is both the count and the next free slot. Slots run from 0 to 15, so at 16 a
    // write would pass the end of the arrays.
    if (m_currentCensor >= kMaxCensorRects) return;
    m_rgCensorEnabled[m_currentCensor] = true;
    m_rgCensorUpperLeft[m_currentCensor] = upperLeft;
    m_rgCensorLowerRight[m_currentCensor] = lowerRight;
    m_rgBrighten[m_currentCensor] = brighten;
    ++m_currentCensor;
}
