// EGraphics: the device-independent graphics manager, one for the run,
// reached through `_pGfx` and built by the console layer as its graphics
// object. A global manager of priority 4: after the engine utilities and the
// file system, before the engine.
//
// It brackets every frame, hands out render contexts and passes their closed
// lists to the platform's scheduler, creates and destroys the device
// textures, shaders and movies through the platform's allocation slots
// (counted; owners ask NeedFlushToDestroy and Flush before a Destroy), and
// owns the screen size, aspect and wide-screen offsets, the frame's censor
// rectangles, the background colour and the frame-timing overlay.
#pragma once

#include "common/base/core/EGlobalManager.h"
#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"
#include "common/base/core/TRect.h"
#include "common/engine/graphics/EDL.h"
#include "common/engine/graphics/EGETypes.h"

#include <cstdint>

class EMovie;
class ERC;
class ERenderSurface;
class ERFont;
class ERLevel;
class EShader;
class ETexture;
struct ERenderSurfaceDef;
struct EShaderDef;
struct ETextureDef;

enum ECoordinateSystem : int32_t {
    E_COORDSYS_XRIGHT_YFORWARD_ZUP = 0,
    E_COORDSYS_XRIGHT_YUP_ZBACK = 1,
};

class EGraphics : public EGlobalManagerClient {
public:
    static constexpr int kManagerPriority = 4;
    static constexpr int kMaxCensorRects = 16;
    static constexpr float kWideScreenXScale = 0.8888889f;
    static constexpr float kWideScreenXOffset = 100.0f;
    static constexpr float kWideScreenAspect = 1.7777778f;
    static constexpr float kStandardAspect = 1.3333334f;

    // Registers with the global manager; the screen starts standard (4/3).
    EGraphics();
    ~EGraphics() override;
    EGraphics(const EGraphics&) = delete;
    EGraphics& operator=(const EGraphics&) = delete;

    bool ManagedStartup() override { return true; }
    void ManagedShutdown() override {}
    // Marks the manager initialised, clears to opaque black, sets up the
    // normal-map matrix, binds the heaps' graphics flush to Flush, and
    // answers the scheduler's Init.
    virtual bool Init();
    virtual void Shutdown() {}
    // Sets the frame buffer of this frame's parity up and forgets the
    // current window.
    virtual void BeginFrame();
    // Deselects the textures, tells the engine the frame is complete, then
    // asks for the swap.
    virtual void EndFrame();
    // On the application thread only: an open immediate context with no
    // command open is sent, then the scheduler finishes what it was given.
    // Every call is counted, wherever it is made.
    virtual void Flush();
    virtual void SetBackgroundColor(const EVec3& color, int alpha, bool clear);
    virtual void GetBackgroundColor(EVec3& color, int& alpha) const;
    virtual ETexture* GetShadowMapTexture() { return nullptr; }
    virtual ERenderSurface* GetShadowMapRenderSurface() { return nullptr; }
    virtual bool FrameBufferClearFlag() const { return m_frameBufferClear; }
    virtual bool FrameBufferClearRequestFlag() const { return m_frameBufferClearRequest; }
    // The whole screen, (0, 0, width, height); which is not used.
    virtual void GetOutputRect(TRect<float>& rect, int which) const;
    // *out = a.
    virtual void GetScissorRect(TRect<float>* out, const TRect<float>& a, const TRect<float>& b) const;
    virtual void DrawCensorRects(ERC*) {}

    // A context recording in mode, or null; an immediate one is remembered
    // until it is closed.
    virtual ERC* Open(RCMode mode);
    // Ends the context's list and gives the context back. An immediate list
    // is executed and freed (null is returned); a retained one is returned to
    // the caller, who executes it at will and destroys it. Null gives null.
    virtual EDL* Close(ERC* rc);
    virtual ETexture* GetFrameBufferTexture(int) { return nullptr; }
    virtual ETexture* GetDepthBufferTexture() { return nullptr; }
    // The scheduler runs the list, then frees it when asked.
    virtual void Execute(EDL* list, bool free);
    // A retained list; null is ignored.
    virtual void Destroy(EDL* list);
    virtual bool NeedFlushToDestroy(EDL*) { return true; }

    // A device texture initialised from def, counted; null when the platform
    // has no memory for it or cannot make it (nothing stays counted then).
    virtual ETexture* CreateTexture(const ETextureDef& def);
    // Null is ignored. A texture selected in the renderer is deselected
    // first; without a renderer nothing can be selected, and it goes at once.
    virtual void Destroy(ETexture* texture);
    virtual bool NeedFlushToDestroy(ETexture*) { return true; }
    // The same as textures: a counted device surface, or null.
    virtual ERenderSurface* CreateRenderSurface(const ERenderSurfaceDef& def);
    // Null is ignored. Flushes first: a pending list may still draw to it.
    virtual void Destroy(ERenderSurface* surface);
    virtual bool NeedFlushToDestroy(ERenderSurface*) { return true; }
    // The platform's device movie, or null.
    virtual EMovie* CreateMovie() { return AllocMovie(); }
    // Null is ignored.
    virtual void Destroy(EMovie* movie)
    {
        if (movie) FreeMovie(movie);
    }
    virtual bool NeedFlushToDestroy(EMovie*) { return true; }
    virtual int32_t GetLargestAvailableTextureMemoryBlock() { return -1; }
    // The same as textures, without the renderer.
    virtual EShader* CreateShader(EShaderDef& def);
    virtual void Destroy(EShader* shader);
    virtual bool NeedFlushToDestroy(EShader*) { return true; }
    // size bytes, 32-byte aligned, from the model heap, or null.
    virtual void* AllocVertexData(uint32_t size);
    // Flushes first: a pending list may still read the block.
    virtual void FreeVertexData(void* p);
    // Depth runs from 1 at the near plane to 0 at the far plane.
    virtual float GetFarZVal() const { return 0.0f; }
    virtual float GetNearZVal() const { return 1.0f; }
    virtual float GetScreenAspect() const { return m_AspectRatio; }
    // The previous aspect.
    virtual float SetScreenAspect(float aspect);
    virtual int GetActualScreenXSize() const { return m_xScreen; }
    virtual int GetActualScreenYSize() const { return m_yScreen; }
    virtual int GetMaxTextureXSize() const { return 1024; }
    virtual int GetMaxTextureYSize() const { return 1024; }
    // The platform's own: the frame buffer saved under a name.
    virtual void GetScreenShot(const char* name) = 0;
    virtual void GrabFrameBufferChunk32(int, int, int, int, uint32_t*, int*) {}
    // Selects no texture on either stage and forgets the last shader.
    virtual void DeselectTextures();
    virtual void DiscardAllVram() {}
    virtual void ClearStencilBuffer() {}
    virtual void DoSwapBuffer(int) {}
    virtual EVec2 GetFrameBufferTextureCoordinate(EVec2 v) const { return v; }
    virtual void ProcessFrameEffects() {}
    virtual void DoSetupFrameBuffer(int) {}
    virtual void SelectFrameBuffer(int) {}
    // A list from the list pool, then the main heap, with 4,096-byte segments.
    virtual EDL* AllocDL(RCMode mode);
    virtual void FreeDL(EDL* list, RCMode mode);
    virtual ERC* AllocRC(RCMode mode);
    virtual void FreeRC(ERC* rc, RCMode mode);
    // Maps a unit normal's x and y from −1..1 to texture coordinates 0..1.
    virtual void SetUpNormalMapMatrix();

    void DeallocateDL(EDL* list, RCMode mode) { FreeDL(list, mode); }
    // The viewport transform of a window rectangle.
    void ComputeViewport(EViewport& vp, const TRect<float>& rect) const;
    void SetWiiWideScreen(bool on);
    bool GetWiiWideScreen() const { return m_bWiiFullScreen; }
    float GetWiiWideScreenXScale() const { return m_WiiWideScreenXScale; }
    float GetWiiWideScreenXOffset() const { return m_WiiWideScreenXOffset; }
    float GetWiiWideScreenXOffsetScaled() const { return m_WiiWideScreenXOffsetScaled; }
    int GetScreenXSize() const { return m_xScreen; }
    int GetScreenYSize() const { return m_yScreen; }
    void SetScreenXOffset(int x) { m_xOffset = x; }
    void SetScreenYOffset(int y) { m_yOffset = y; }
    // Takes a reference to the "systemfont" resource when no font is held.
    void LoadSystemFont();
    void DisplayTiming(bool on, const EVec2& position);
    // The frame rate and processor load at the overlay's place, when the
    // overlay is on and the font is held.
    void DrawTiming();
    // Ignored once 16 rectangles are set this frame.
    void SetCensorRect(const EVec3& upperLeft, const EVec3& lowerRight, bool brighten);

    ERC* GetImmediateContext() const { return m_pRCImmediate; }
    const EMat4& GetNormalMapMatrix() const { return m_mNormalMap; }
    bool IsInsideBeginEnd() const { return m_insideBeginEnd; }
    bool IsInitialized() const { return m_initialized; }
    void SetFrameBufferClear(bool clear) { m_frameBufferClear = clear; }
    // Init fills the size from the video mode; tests without one set it here.
    void SetScreenSize(int x, int y)
    {
        m_xScreen = x;
        m_yScreen = y;
    }
    int32_t GetTextureCount() const { return m_nTextures; }
    int32_t GetShaderCount() const { return m_nShaders; }
    int32_t GetRenderSurfaceCount() const { return m_nRenderSurfaces; }
    uint32_t GetFlushCount() const { return m_flushCount; }
    int32_t GetCensorCount() const { return m_currentCensor; }
    ERFont* GetSystemFont() const { return m_pFont; }

    ERLevel* m_pCurrentLevel = nullptr;  // the level code sets and reads it

protected:
    // The platform's device objects: null when it has no memory for one.
    virtual ETexture* AllocTexture() = 0;
    virtual void FreeTexture(ETexture* texture) = 0;
    virtual EShader* AllocShader() = 0;
    virtual void FreeShader(EShader* shader) = 0;
    virtual ERenderSurface* AllocRenderSurface() = 0;
    virtual void FreeRenderSurface(ERenderSurface* surface) = 0;
    virtual EMovie* AllocMovie() = 0;
    virtual void FreeMovie(EMovie* movie) = 0;
    // The engine's frames per second, for the timing overlay.
    virtual int GetFrameRate() const;
    // After SetWiiWideScreen: the platform passes the settings on to what
    // draws by them. Not reached from the constructor's call.
    virtual void WideScreenChanged() {}

    bool m_insideBeginEnd = false;
    bool m_initialized = false;
    bool m_frameBufferClear = true;
    bool m_frameBufferClearRequest = true;
    bool m_displayTiming = false;
    int32_t m_xScreen = -1;  // the platform fills the screen size at Init
    int32_t m_yScreen = -1;
    int32_t m_xOffset = 0;
    int32_t m_yOffset = 0;
    int32_t m_frameBufferFormat = -1;
    int32_t m_zBufferFormat = -1;
    int32_t m_nRenderSurfaces = 0;
    int32_t m_nTextures = 0;
    int32_t m_nShaders = 0;
    int32_t m_nRenderContexts = 0;
    EMat4 m_mNormalMap = IdentityMat4();
    EVec3 m_backgroundColor{0.0f};
    int32_t m_backgroundAlpha = 255;
    ERFont* m_pFont = nullptr;
    ECoordinateSystem m_coordSys = E_COORDSYS_XRIGHT_YFORWARD_ZUP;
    EVec2 m_vLTInd{0.0f, 0.0f};
    bool m_rgCensorEnabled[kMaxCensorRects] = {};
    EVec3 m_rgCensorUpperLeft[kMaxCensorRects] = {};
    EVec3 m_rgCensorLowerRight[kMaxCensorRects] = {};
    bool m_rgBrighten[kMaxCensorRects] = {};
    int32_t m_currentCensor = 0;
    bool m_allowWireframe = false;
    bool m_renderOnlyFirstPass = false;
    float m_AspectRatio = kStandardAspect;
    bool m_bWiiFullScreen = false;
    float m_WiiWideScreenXScale = 1.0f;
    float m_WiiWideScreenXOffset = 0.0f;
    float m_WiiWideScreenXOffsetScaled = 0.0f;
    ERC* m_pRCImmediate = nullptr;
    uint32_t m_flushCount = 0;

private:
    template <class T, class Def>
    T* CreateCounted(T* object, int32_t& count, Def& def);

    static EMat4 IdentityMat4()
    {
        EMat4 m;
        m.Id();
        return m;
    }
};

extern EGraphics* _pGfx;

// The wide-screen offset of `_pGfx` in whole pixels (100 or 0).
int GetWidescreenOffset();
