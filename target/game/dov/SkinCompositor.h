// SkinCompositor: builds one skin quadrant of a person on the processor. The
// quadrant's base skin texture is copied into a 32-bit scratch texture, the
// tattoo layers and then the clothing layers the appearance record lists are
// laid over it, a reflection mask is gathered alongside and becomes the
// alpha, and the result is converted into the destination (8-bit palettised
// or 32-bit). Short-lived: one per quadrant, on the thread compositing it.
#pragma once

#include "target/game/dov/DovVokDescription.h"

#include <cstdint>
#include <memory>

class ERTexture;
class ETexture;

class SkinCompositor {
public:
    static constexpr const char* kScratchTextureName = "*skincompositor*";
    // The most layers one quadrant can take.
    static constexpr int32_t kMaxTextureBlendInfos = 16;
    // The mask keeps only its top three bits in the final alpha.
    static constexpr uint8_t kReflectionMaskBits = 0xE0;

    SkinCompositor() = default;
    ~SkinCompositor();
    SkinCompositor(const SkinCompositor&) = delete;
    SkinCompositor& operator=(const SkinCompositor&) = delete;

    void CreateSkinQuadrantHiRes(ERTexture* dest, uint8_t quadrant, const DovVokDescription& description);
    void CreateSkinQuadrantLoRes(ERTexture* dest, uint8_t quadrant, const DovVokDescription& description);
    // Whether dest now holds texture resource nResID, which is taken only
    // when it is exactly the size of the quadrant for bHighRes.
    bool CreateSkinQuadrantPrecomposited(ERTexture* pVokPartsTexture, uint32_t nResID, bool bHighRes);
    // The skin and layers the description gives for the quadrant.
    void CreateSkin(ERTexture* dest, uint8_t quadrant, const DovVokDescription& description, bool bInGame);
    // The same from layers given directly: skin texture nSkinTextureID (0 for
    // none), then the tattoo layers, then the clothing layers, bottom to top.
    void CreateSkinFromLayers(ERTexture* dest, uint8_t quadrant, bool bInGame, uint32_t nSkinTextureID,
                              const TextureBlendInfo* tattoos, int32_t numTattoos, const TextureBlendInfo* clothing,
                              int32_t numClothing);

    // Drops the scratch texture unless it is nDestSize square (0: always),
    // and the mask buffer.
    void Reset(uint16_t nDestSize);

    ETexture* GetScratchTexture() const { return m_pBaseTexture; }
    uint16_t GetDestSize() const { return m_destSize; }
    bool IsDestPalettized() const { return m_isDestPalettized; }

private:
    class OpenTexture;

    void InitScratchpadTextures(uint16_t destSize);
    void InitSkinTexture();
    void LoadAllTextureLayers(uint32_t nSkinTextureID, const TextureBlendInfo* tattoos, int32_t numTattoos,
                              const TextureBlendInfo* clothing, int32_t numClothing);
    void ClearScratchTexture();
    void BlendTexture(const TextureBlendInfo& textureBlendInfo);
    void GetFinalReflectionMask();
    void FinalizeSkinTexture();
    // The scratch colour of texel (x, y) while the layers are blended.
    uint8_t* ScratchTexel(uint32_t x, uint32_t y) const
    {
        return m_pBaseTexturePixels + size_t(y) * m_scratchPitch + 4u * x;
    }

    ETexture* m_pBaseTexture = nullptr;
    uint8_t* m_pBaseTexturePixels = nullptr;
    std::unique_ptr<uint8_t[]> m_pReflectionMask;
    ERTexture* m_pFinalTexture = nullptr;
    uint32_t m_nSkinTextureID = 0;
    uint16_t m_destSize = 256;
    uint8_t m_quadrant = 0;
    bool m_isDestPalettized = false;
    bool m_bInGame = false;
    // Bytes from one scratch row to the next while it is open.
    uint32_t m_scratchPitch = 0;
};
