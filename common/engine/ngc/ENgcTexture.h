// ENgcTexture: the console's texture as the host keeps it: every mip level
// in linear rows, each level raised to whole tiles of its texel format, one
// block from the texture manager's heap (as is the object), and the palette
// beside it for the colour-index formats. The graphics manager makes it; a
// texture resource writes it between UpdateBegin and UpdateEnd, which hold
// the texture's own lock. The tiled layout, the texture objects and their
// selection join with the drawing.
#pragma once

#include "common/base/core/EMutex.h"
#include "common/engine/graphics/ETexture.h"
#include "common/engine/resource/KindHeapObject.h"
#include "common/engine/resource/KindManagers.h"

#include <cstdint>

// Live textures and the bytes of their levels.
extern int32_t _ngcTexCount;
extern uint32_t _ngcTexMem;

class ENgcTexture : public ETexture, public TKindHeapObject<_textureman> {
public:
    // The graphics processor's texel formats this texture keeps.
    enum TexelFormat : uint32_t { kRGB5A3 = 5, kRGBA8 = 6, kC4 = 8, kC8 = 9, kCMPR = 14, kNone = 0xFFFFFFFFu };

    ENgcTexture() = default;
    ~ENgcTexture() override;

    // The definition, then storage for its format; a texture made before
    // gives its storage back first. False, with no storage, for a format the
    // console has no class for or when the heap refuses.
    bool Create(const ETextureDef& def) override;
    void UpdateBegin(ETextureUpdateType type) override;
    // Level mipLevel of the linear storage; pitchX is its padded row in
    // bytes, pitchY its padded rows. Null past the last level.
    uint8_t* UpdateMipLevel(int mipLevel, int& pitchX, int& pitchY) override;
    // The palette's storage: only the colour-index formats have one.
    uint8_t* UpdatePalette() override { return m_pPalette; }
    void UpdateEnd() override;

    // The byte offset of level mipLevel and that level's padded size.
    uint64_t ComputeMipLevelOffset(int mipLevel, uint32_t& paddedX, uint32_t& paddedY) const;
    uint32_t GetGXTexFmt() const { return m_texFormat; }
    uint32_t GetImageSize() const { return m_imageSize; }

private:
    void FreeStorage();

    EMutex m_Mutex;
    ETextureUpdateType m_updateType = E_TEXUPDATE_UNDEFINED;
    uint32_t m_texFormat = kNone;
    uint8_t m_pixelsPerTileRow = 0;
    uint8_t m_pixelsPerTileCol = 0;
    uint8_t* m_pImage = nullptr;
    uint32_t m_imageSize = 0;
    uint8_t* m_pPalette = nullptr;
};
