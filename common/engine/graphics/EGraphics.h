// EGraphics: the device-independent graphics manager, one for the run,
// reached through `_pGfx` and built by the console layer as its graphics
// object. It brackets every frame for the engine and hands the frame's
// set-up, swap and completion to the platform's scheduler. A global manager
// of priority 4: after the engine utilities and the file system, before the
// engine.
//
// It creates and destroys the device textures and shaders through the
// platform's allocation slots and counts them; their owners ask
// NeedFlushToDestroy and Flush before a Destroy; device movies come from the
// platform uncounted. Render contexts, command lists, render surfaces, screen
// aspect, censor rectangles and the timing overlay join with the parts that
// use them.
#pragma once

#include "common/base/core/EGlobalManager.h"
#include "common/base/core/EVec.h"

#include <cstdint>

class EMovie;
class EShader;
class ETexture;
struct EShaderDef;
struct ETextureDef;

class EGraphics : public EGlobalManagerClient {
public:
    static constexpr int kManagerPriority = 4;

    EGraphics();
    ~EGraphics() override;
    EGraphics(const EGraphics&) = delete;
    EGraphics& operator=(const EGraphics&) = delete;

    bool ManagedStartup() override { return true; }
    void ManagedShutdown() override {}
    // Marks the manager initialised, clears to opaque black, binds the heaps'
    // graphics flush to Flush, and answers the scheduler's Init.
    virtual bool Init();
    virtual void Shutdown() {}
    virtual void BeginFrame();
    // Tells the engine the frame is complete, then asks for the swap.
    virtual void EndFrame();
    // On the application thread only: the scheduler finishes what it was
    // given. Every call is counted, wherever it is made.
    virtual void Flush();
    virtual void SetBackgroundColor(const EVec3& color, int alpha, bool clear);
    virtual void GetBackgroundColor(EVec3& color, int& alpha) const;
    virtual bool FrameBufferClearFlag() const { return m_frameBufferClear; }
    virtual bool FrameBufferClearRequestFlag() const { return m_frameBufferClearRequest; }

    // A device texture initialised from def, counted; null when the platform
    // has no memory for it or cannot make it (nothing stays counted then).
    virtual ETexture* CreateTexture(const ETextureDef& def);
    // Null is ignored. A texture selected in the renderer is deselected
    // first; without a renderer nothing can be selected.
    virtual void Destroy(ETexture* texture);
    virtual bool NeedFlushToDestroy(ETexture*) { return true; }
    // The same for shaders, without the renderer.
    virtual EShader* CreateShader(EShaderDef& def);
    virtual void Destroy(EShader* shader);
    virtual bool NeedFlushToDestroy(EShader*) { return true; }
    // The platform's device movie, or null.
    virtual EMovie* CreateMovie() { return AllocMovie(); }
    // Null is ignored.
    virtual void Destroy(EMovie* movie)
    {
        if (movie) FreeMovie(movie);
    }
    virtual bool NeedFlushToDestroy(EMovie*) { return true; }
    // Selects no texture on either stage; the base records nothing until
    // render contexts join.
    virtual void DeselectTextures() {}

    // Draws the frame-timing overlay when it is on; it needs the system
    // font, which no kind loads yet, so it stays off.
    void DrawTiming() {}

    bool IsInsideBeginEnd() const { return m_insideBeginEnd; }
    bool IsInitialized() const { return m_initialized; }
    void SetFrameBufferClear(bool clear) { m_frameBufferClear = clear; }
    int GetScreenXSize() const { return m_xScreen; }
    int GetScreenYSize() const { return m_yScreen; }
    // Init fills the size from the video mode; tests without one set it here.
    void SetScreenSize(int x, int y)
    {
        m_xScreen = x;
        m_yScreen = y;
    }
    int32_t GetTextureCount() const { return m_nTextures; }
    int32_t GetShaderCount() const { return m_nShaders; }
    uint32_t GetFlushCount() const { return m_flushCount; }

protected:
    // The platform's device objects: null when it has no memory for one.
    virtual ETexture* AllocTexture() = 0;
    virtual void FreeTexture(ETexture* texture) = 0;
    virtual EShader* AllocShader() = 0;
    virtual void FreeShader(EShader* shader) = 0;
    virtual EMovie* AllocMovie() = 0;
    virtual void FreeMovie(EMovie* movie) = 0;

    bool m_insideBeginEnd = false;
    bool m_initialized = false;
    bool m_frameBufferClear = true;
    bool m_frameBufferClearRequest = true;
    int32_t m_xScreen = -1;  // the platform fills the screen size at Init
    int32_t m_yScreen = -1;
    EVec3 m_backgroundColor{0.0f};
    int32_t m_backgroundAlpha = 255;
    int32_t m_nTextures = 0;
    int32_t m_nShaders = 0;
    uint32_t m_flushCount = 0;
};

extern EGraphics* _pGfx;
