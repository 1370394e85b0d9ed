// ENgcTexture: the console texture the graphics manager hands out, a facade
// over one format implementation (ENgcTextureBase) picked from the
// definition's image format, both in the texture manager's heap. The facade
// keeps its own copy of the definition's flags, forwards updates and
// selection, and copies the embedded frame buffer into the texture.
#pragma once

#include "common/engine/graphics/ETexture.h"
#include "common/engine/ngc/ENgcTextureBase.h"
#include "common/engine/resource/KindHeapObject.h"
#include "common/engine/resource/KindManagers.h"

#include <cstdint>

class ENgcTexture : public ETexture, public TKindHeapObject<_textureman> {
public:
    // The graphics processor's texel formats of the implementations.
    enum TexelFormat : uint32_t { kRGB5A3 = 5, kRGBA8 = 6, kC4 = 8, kC8 = 9, kCMPR = 14, kNone = 0xFFFFFFFFu };

    ENgcTexture() = default;
    // Deletes the implementation.
    ~ENgcTexture() override;

    // The definition, then the implementation for its format (one made before
    // goes first). False, with none, for a format the console has no class
    // for, for texel or palette-entry sizes the format's tiles and palette
    // loads do not read (traced with the texture's name), or when the heap
    // refuses.
    bool Create(const ETextureDef& def) override;
    bool Lock() override;
    void Unlock() override;
    void Invalidate() override;
    void UpdateBegin(ETextureUpdateType type) override;
    uint8_t* UpdateMipLevel(int mipLevel, int& pitchX, int& pitchY) override;
    uint8_t* UpdatePalette() override;
    uint8_t* UpdatePaletteDeswizzled() override;
    void UpdateEnd() override;
    void ClearTileFlags() override;
    void ClearSwizzleFlag() override;
    void SetSwizzleFlag() override;
    void Select(int texturecount, int texMap);
    using ETexture::Select;
    int GetTEVStageCount() const;
    int GetTEXCount() const;
    void FlushImageMemoryRange(bool sync);
    // The embedded frame buffer from (0, 0), the texture's size, into level 0
    // in the texture's texel format; the buffer is cleared as it is copied.
    void CopyFrameBufferIntoTexture();

    uint32_t GetGXTexFmt() const { return m_textureImp ? m_textureImp->GetGXTexFmt() : kNone; }
    uint32_t GetImageSize() const { return m_textureImp ? m_textureImp->GetImageSize() : 0; }
    ENgcTextureBase* GetImplementation() const { return m_textureImp; }

private:
    ENgcTextureBase* m_textureImp = nullptr;
};
