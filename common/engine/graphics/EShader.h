// EShader: the device-independent shader, a copy of the definition it was
// created from plus the sequence counters. The graphics manager creates and
// destroys shaders (the console's in the shader manager's heap); shader
// resources hand them their textures, and drawing selects them into a render
// context. The base selects nothing: the console class does.
//
// The per-frame animation of sequences and scrolling joins with the drawing.
#pragma once

#include "common/engine/graphics/EShaderDef.h"

#include <cstdint>

class ERC;
class ETexture;

class EShader {
public:
    static constexpr uint32_t kValid = 0x900DBEEFu;
    static constexpr uint32_t kDestroyed = 0xDEADBEEFu;

    EShader() = default;
    // Marks the shader destroyed; the memory goes back through the graphics manager.
    virtual ~EShader();
    EShader(const EShader&) = delete;
    EShader& operator=(const EShader&) = delete;

    virtual void Select(ERC*, uint32_t) {}
    virtual void SelectForShadowMask(ERC* rc) { Select(rc, 0); }
    // Copies every field of the definition (the passes one by one). True.
    virtual bool Create(EShaderDef& def);
    virtual void SetSurfaceProperty(uint32_t bits) { m_sd.shaderFlags |= bits; }
    virtual void SetSortOffset(int16_t offset) { m_sd.sortOffset = offset; }
    virtual void ClearSurfaceProperty(uint32_t bits) { m_sd.shaderFlags &= ~bits; }
    // Pass pass's texture; a pass the shader does not have is left alone.
    virtual void SetTexture(ETexture* texture, int pass);
    // Entry i of pass 0's texture list; nothing outside the list.
    virtual void SetMultiTexture(ETexture* texture, int i);
    virtual void SetAlphaTestThreshold(float threshold, int pass);
    virtual void UpdateMaterialCoefficients() {}
    // A new shader made by the graphics manager from this definition, with
    // this one's valid word and sequence counters; null when creation fails.
    virtual EShader* Clone();

    // A sequence shader's texture shown now (null without a list); otherwise
    // pass i's texture (null for a pass it does not have).
    ETexture* GetTexture(int i) const;
    const EShaderDef& GetShaderDef() const { return m_sd; }
    EShaderDef& GetShaderDef() { return m_sd; }
    EMaterial& GetMaterial() { return m_sd.mat; }
    const char* GetName() const { return "Shader"; }

    // Whether the definition has a pass at index pass.
    bool HasPass(int pass) const { return pass >= 0 && pass < m_sd.rp.GetSize(); }

    // The next selection sends its state again.
    static void DirtyShader() { m_gLastShaderSet = nullptr; }

    uint32_t m_validsig = kValid;
    uint8_t m_textureIdx = 0;
    uint8_t m_textureSeqIdx = 0;
    uint16_t m_framesElapsedSinceLastTextureChange = 0;

    // The shader selected last: the console's selection sends nothing again
    // for it until the engine clears it.
    static inline EShader* m_gLastShaderSet = nullptr;

protected:
    EShaderDef m_sd;
};
