// EShader: the device-independent shader, a copy of the definition it was
// created from plus the sequence counters. The graphics manager creates and
// destroys shaders (the console's in the shader manager's heap); shader
// resources hand them their textures, and drawing selects them into a render
// context. The base selects nothing: the console class does.
//
// A shader that scrolls its texture coordinates or shows a texture sequence
// has a record in the class-wide update list from Create to its destruction;
// the application animates them all once a frame with UpdateAll.
#pragma once

#include "common/base/core/EVec.h"
#include "common/engine/graphics/EShaderDef.h"

#include <cstdint>

class EMutex;
class ERC;
class ETexture;
struct EShaderUpdate;

class EShader {
public:
    static constexpr uint32_t kValid = 0x900DBEEFu;
    static constexpr uint32_t kDestroyed = 0xDEADBEEFu;

    EShader() = default;
    // Leaves the update list and marks the shader destroyed; the memory goes
    // back through the graphics manager.
    virtual ~EShader();
    EShader(const EShader&) = delete;
    EShader& operator=(const EShader&) = delete;

    virtual void Select(ERC*, uint32_t) {}
    virtual void SelectForShadowMask(ERC* rc) { Select(rc, 0); }
    // Copies every field of the definition (the passes one by one) and joins
    // the update list when the shader scrolls or shows a sequence. True, even
    // when the list's record cannot be had: the shader then stays still.
    virtual bool Create(EShaderDef& def);
    virtual void SetSurfaceProperty(uint32_t bits) { m_sd.shaderFlags |= bits; }
    virtual void SetSortOffset(int16_t offset) { m_sd.sortOffset = offset; }
    virtual void ClearSurfaceProperty(uint32_t bits) { m_sd.shaderFlags &= ~bits; }
    // Pass pass's texture; a pass the shader does not have is left alone.
    virtual void SetTexture(ETexture* texture, int pass);
    // Entry i of pass 0's texture list; nothing outside the list.
    virtual void SetMultiTexture(ETexture* texture, int i);
    // A sequence shader's list textures, otherwise the textures of the passes
    // in use, each validated.
    virtual void Validate();
    virtual void SetAlternateShader(EShader*) {}
    virtual void SetAlphaTestThreshold(float threshold, int pass);
    virtual void UpdateMaterialCoefficients() {}
    // One frame of seconds: the sequence advances by frames (a time step of 0
    // holds it), the scroll of passes 0 to 2 by time, kept within −1..1.
    virtual void Update(float seconds);
    // A new shader made by the graphics manager from this definition, with
    // this one's valid word and sequence counters; null when creation fails.
    virtual EShader* Clone();

    void ChangeMaterial(const EMaterial& material);
    // Clears the depth test of every pass in use.
    void ClearZTest();
    bool IsAlphaShader() const { return HasPass(0) && m_sd.rp[0].IsAlphaPass(); }
    // The scroll of pass pass, (0, 0) when the shader has no record or the pass is past the third.
    EVec2 GetScrollPos(int pass) const;

    // Update on every listed shader, in list order, under the list's lock.
    static void UpdateAll(float seconds);
    static EMutex& GetUpdateListMutex();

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
    EShaderUpdate* m_pUpdate = nullptr;
    uint8_t m_textureIdx = 0;
    uint8_t m_textureSeqIdx = 0;
    uint16_t m_framesElapsedSinceLastTextureChange = 0;

    // The shader selected last: the console's selection sends nothing again
    // for it until the engine clears it.
    static inline EShader* m_gLastShaderSet = nullptr;

protected:
    EShaderDef m_sd;

private:
    struct UpdateList;

    void AddToUpdateList();
    void RemoveFromUpdateList();
    // The passes Update and the others treat as the shader's: those in use
    // that the definition has.
    int PassesInUse() const;

    static UpdateList m_updateList;
};
