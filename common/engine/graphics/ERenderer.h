// ERenderer: the engine's face of the platform renderer, one for the run,
// reached through `_pRend` (the console's renderer sets it as it is built
// and clears it as it goes). The engine asks it which textures are selected,
// so that a texture still in use is neither freed nor evicted. It keeps
// the last depth-test command's three bytes, which text drawing re-issues
// after it selects a glyph page's shader.
#pragma once

#include <cstdint>

class ETexture;

class ERenderer {
public:
    ERenderer() = default;
    virtual ~ERenderer();
    ERenderer(const ERenderer&) = delete;
    ERenderer& operator=(const ERenderer&) = delete;

    // The texture selected on stage (0 or 1); none in the base.
    virtual ETexture* GetCurrentTexture(int) const { return nullptr; }
    virtual int GetNumberOfFullScenePasses() { return 1; }
    virtual void BeginFullScenePass(int) {}
    virtual void EndFullScenePass(int) {}

    uint8_t m_zTest = 0;    // enable
    uint8_t m_zMethod = 0;  // compare method
    uint8_t m_zWrite = 0;   // write-disable flag
};

extern ERenderer* _pRend;

inline ERenderer* GetCurrentRenderer() { return _pRend; }
