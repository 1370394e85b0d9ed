/*
 * Builds a quadrant as a fixed sequence driven by CreateSkinFromLayers: scratch texture and mask
 * are sized, the skin is copied in, layers are blended over it, the mask is written into the alpha
 * bytes, and the scratch is converted into the destination. Each step leaves its state in members
 * that the next one reads, so the order cannot change. BlendTexture writes colour and mask
 * together texel by texel, and a layer whose textures cannot be had drops out without stopping the
 * build. The precomposited route bypasses the scratch and loads a ready-made texture straight into
 * the destination.
 */
#include "target/game/dov/SkinCompositor.h"

#include "common/base/core/ByteOrder.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ETexture.h"
#include "common/engine/graphics/TextureUtils.h"
#include "common/engine/resource/ERTexture.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/dov/VokPartsMapSize.h"

#include <algorithm>
#include <cstring>

namespace {

// A texture resource and its device texture, or nothing.
ERTexture* TakeTexture(uint32_t id)
{
    // The reference taken here passes to the caller, who must release it with DelRef. A resource
    // without a device texture is released on the spot, so a null result owes nothing.
    ERTexture* const resource = _textureman.AddRef(id);
    if (resource == nullptr) return nullptr;
    if (resource->GetTexture() == nullptr) {
        resource->DelRef();
        return nullptr;
    }
    return resource;
}

}  // namespace

// A texture inside its update bracket, level 0 and its palette at hand.
class SkinCompositor::OpenTexture : public TextureUpdateBracket {
public:
    OpenTexture(ETexture* texture, ETextureUpdateType type)
        : TextureUpdateBracket(texture, type, PaletteView::kColourWordsByFormat),
          m_bits(texture->GetBitsPerImagePixel())
    {
    }

    // Texels of 32 bits, or of 8 bits (through the palette when it has one;
    // a colour layer needs one).
    bool Readable(bool needsPalette) const
    {
        // Word makes no such checks itself, so a caller asks this before reading any texel.
        if (!HasPixels()) return false;
        return m_bits == 32 || (m_bits == 8 && (Palette() != nullptr || !needsPalette));
    }

    // The colour word of texel (r, c); an 8-bit texel without a palette is
    // its own byte in the low (alpha) position.
    uint32_t Word(uint32_t r, uint32_t c) const
    {
        const uint8_t* const row = Row(r);
        // Loading big-endian puts the texel's fourth byte in the low eight bits, the same byte
        // GetFinalReflectionMask later overwrites through index 3.
        if (m_bits == 32) return LoadBE32(row + 4u * c);
        const uint8_t index = row[c];
        if (Palette() == nullptr) return index;
        // An index past the end of the palette reads as 0 instead of reaching beyond the palette's
        // memory.
        return index < Texture()->GetPaletteSize() ? LoadBE32(Palette() + 4u * index) : 0;
    }

private:
    uint8_t m_bits;
};

SkinCompositor::~SkinCompositor()
{
    // Zero forces the scratch out whatever its size; it is held by a raw pointer, so it would
    // otherwise outlive the object.
    Reset(0);
}

// The flag handed on is bInGame, the inverse of high resolution, while
// CreateSkinQuadrantPrecomposited takes bHighRes directly.
void SkinCompositor::CreateSkinQuadrantHiRes(ERTexture* dest, uint8_t quadrant, const DovVokDescription& description)
{
    CreateSkin(dest, quadrant, description, false);
}

void SkinCompositor::CreateSkinQuadrantLoRes(ERTexture* dest, uint8_t quadrant, const DovVokDescription& description)
{
    CreateSkin(dest, quadrant, description, true);
}

bool SkinCompositor::CreateSkinQuadrantPrecomposited(ERTexture* pVokPartsTexture, uint32_t nResID, bool bHighRes)
{
    if (pVokPartsTexture == nullptr || pVokPartsTexture->GetTexture() == nullptr || nResID == 0) return false;
    // The destination already is this resource, so nothing is copied and its size is not compared.
    if (pVokPartsTexture->GetResId() == nResID) return true;
    ERTexture* const precomposited = TakeTexture(nResID);
    if (precomposited == nullptr) return false;
    ETextureDef quadrantDef;
    GetSkinTextureDef(quadrantDef, bHighRes);
    const ETexture* const texture = precomposited->GetTexture();
    const bool fits = texture->GetXSize() == quadrantDef.xsize && texture->GetYSize() == quadrantDef.ysize;
    // A size mismatch short-circuits the load and leaves the destination untouched. The reference
    // is held until LoadTexture, which is given the id and not the pointer, has finished.
    const bool loaded = fits && TextureUtils::LoadTexture(nResID, pVokPartsTexture->GetTexture(), nullptr);
    precomposited->DelRef();
    return loaded;
}

void SkinCompositor::CreateSkin(ERTexture* dest, uint8_t quadrant, const DovVokDescription& description, bool bInGame)
{
    const auto location = eVokPartsMapLocation(quadrant);
    // The counts returned below are clamped to this same capacity in LoadAllTextureLayers before
    // the arrays are walked.
    TextureBlendInfo tattoos[kMaxTextureBlendInfos];
    TextureBlendInfo clothing[kMaxTextureBlendInfos];
    const uint32_t skin = description.GetSkinTextureID(location, bInGame);
    const int32_t numTattoos = description.GetTattooTextureInfo(location, tattoos, bInGame);
    const int32_t numClothing = description.GetClothingTextureInfo(location, clothing, bInGame);
    CreateSkinFromLayers(dest, quadrant, bInGame, skin, tattoos, numTattoos, clothing, numClothing);
}

void SkinCompositor::CreateSkinFromLayers(ERTexture* dest, uint8_t quadrant, bool bInGame, uint32_t nSkinTextureID,
                                          const TextureBlendInfo* tattoos, int32_t numTattoos,
                                          const TextureBlendInfo* clothing, int32_t numClothing)
{
    // The later steps read these members, so they are set first. No reference is taken on dest:
    // the caller keeps it alive until FinalizeSkinTexture is done.
    m_bInGame = bInGame;
    m_pFinalTexture = dest;
    m_quadrant = quadrant;
    InitScratchpadTextures(uint16_t(kVokPartsMapUnits * GetVokPartsMapSizeMultiplier(bInGame)));
    InitSkinTexture();
    LoadAllTextureLayers(nSkinTextureID, tattoos, numTattoos, clothing, numClothing);
    FinalizeSkinTexture();
}

void SkinCompositor::Reset(uint16_t nDestSize)
{
    if (m_pBaseTexture != nullptr &&
        (nDestSize == 0 || nDestSize != m_pBaseTexture->GetXSize() || nDestSize != m_pBaseTexture->GetYSize())) {
        // The device is asked first whether a flush must precede the destruction. The pointer is
        // then nulled, which tells InitScratchpadTextures to create a new texture.
        if (_pGfx->NeedFlushToDestroy(m_pBaseTexture)) _pGfx->Flush();
        _pGfx->Destroy(m_pBaseTexture);
        m_pBaseTexture = nullptr;
    }
    // The mask goes even when the scratch survives, so each build allocates one that matches its
    // own size.
    m_pReflectionMask.reset();
}

void SkinCompositor::InitScratchpadTextures(uint16_t destSize)
{
    Reset(destSize);
    // Without a device no scratch is made; LoadAllTextureLayers and FinalizeSkinTexture both
    // return early on the null pointer.
    if (m_pBaseTexture == nullptr && _pGfx != nullptr) {
        ETextureDef def;
        def.xsize = destSize;
        def.ysize = destSize;
        def.imageFormat = 1;
        def.bitsPerImagePixel = 32;
        def.flags |= ETextureDef::kSwizzled;
        def.name = kScratchTextureName;
        m_pBaseTexture = _pGfx->CreateTexture(def);
    }
    // One byte per texel, in rows without padding, unlike the scratch with its pitch. The cast
    // widens the product before it is formed: 65535 squared would overflow an int.
    if (m_pReflectionMask == nullptr) m_pReflectionMask.reset(new uint8_t[size_t(destSize) * destSize]());
}

void SkinCompositor::InitSkinTexture()
{
    m_destSize = uint16_t(kVokPartsMapUnits * GetVokPartsMapSizeMultiplier(m_bInGame));
    const ETexture* const dest = m_pFinalTexture != nullptr ? m_pFinalTexture->GetTexture() : nullptr;
    // FinalizeSkinTexture chooses its converter by this flag, so any palette entries at all mean
    // 8-bit output.
    m_isDestPalettized = dest != nullptr && dest->GetPaletteSize() > 0;
}

void SkinCompositor::ClearScratchTexture()
{
    // This bracket ends on return, before LoadAllTextureLayers opens its own on the same texture.
    const OpenTexture scratch(m_pBaseTexture, E_TEXUPDATE_DISCARD);
    if (scratch.Pixels() != nullptr)
        std::memset(scratch.Pixels(), 0, size_t(scratch.Pitch()) * m_pBaseTexture->GetYSize());
}

void SkinCompositor::LoadAllTextureLayers(uint32_t nSkinTextureID, const TextureBlendInfo* tattoos, int32_t numTattoos,
                                          const TextureBlendInfo* clothing, int32_t numClothing)
{
    if (m_pBaseTexture == nullptr || m_pReflectionMask == nullptr) return;
    // BlendTexture reads this to choose between mixing a layer with what lies beneath and copying
    // it outright.
    m_nSkinTextureID = nSkinTextureID;
    // A skin that cannot be copied leaves the quadrant transparent black, as
    // one without a skin, rather than whatever the scratch held.
    if (m_nSkinTextureID == 0 || !TextureUtils::LoadTexture(m_nSkinTextureID, m_pBaseTexture, nullptr))
        ClearScratchTexture();

    // Opened only once the skin copy or the clearing is over, since both work on this same texture
    // by themselves.
    const OpenTexture scratch(m_pBaseTexture, E_TEXUPDATE_READWRITE);
    m_pBaseTexturePixels = scratch.Pixels();
    m_scratchPitch = scratch.Pitch();
    const size_t maskBytes = size_t(m_pBaseTexture->GetXSize()) * m_pBaseTexture->GetYSize();
    // Texels no layer reaches keep this full value until GetFinalReflectionMask cuts it to its top
    // bits.
    std::memset(m_pReflectionMask.get(), int(TextureUtils::s_fullAlphaValue), maskBytes);

    if (m_pBaseTexturePixels != nullptr) {
        // The clamp keeps reads inside the array's capacity and turns a negative count into an
        // empty loop.
        const int32_t tattooCount = std::clamp(numTattoos, 0, kMaxTextureBlendInfos);
        for (int32_t i = 0; i < tattooCount; ++i) {
            if (tattoos[i].nTextureID != 0) BlendTexture(tattoos[i]);
        }
        // A garment whose texture is its own mask only marks where it reflects.
        const int32_t clothingCount = std::clamp(numClothing, 0, kMaxTextureBlendInfos);
        for (int32_t i = 0; i < clothingCount; ++i) {
            if (clothing[i].nTextureID != 0 && clothing[i].nTextureID != clothing[i].nReflectionMaskID)
                BlendTexture(clothing[i]);
        }
        GetFinalReflectionMask();
    }
    // The pointer belongs to the bracket that ends with this function, so it is cleared instead of
    // left dangling for ScratchTexel.
    m_pBaseTexturePixels = nullptr;
}

void SkinCompositor::BlendTexture(const TextureBlendInfo& textureBlendInfo)
{
    const uint32_t multiplier = GetVokPartsMapSizeMultiplier(m_bInGame);
    const TRect<uint16_t>& rect = textureBlendInfo.destRect;
    // Rectangles are given in map units and scaled to texels: at a multiplier of 2, left 120 and
    // right 140 start at column 240 and span 40.
    const uint32_t x0 = rect.left * multiplier;
    const uint32_t y0 = rect.top * multiplier;
    const uint32_t baseWidth = m_pBaseTexture->GetXSize();
    const uint32_t baseHeight = m_pBaseTexture->GetYSize();
    // A reversed rectangle covers nothing, and none reaches past the scratch.
    if (x0 >= baseWidth || y0 >= baseHeight) return;
    uint32_t copyWidth = rect.right > rect.left ? (rect.right - rect.left) * multiplier : 0;
    uint32_t copyHeight = rect.bottom > rect.top ? (rect.bottom - rect.top) * multiplier : 0;
    // The return above guarantees x0 is below baseWidth, so the unsigned subtraction cannot wrap.
    // In a scratch 256 wide, a span of 40 from column 240 is cut to 16.
    copyWidth = std::min(copyWidth, baseWidth - x0);
    copyHeight = std::min(copyHeight, baseHeight - y0);

    ERTexture* const layer = TakeTexture(textureBlendInfo.nTextureID);
    if (layer == nullptr) return;
    ETexture* const layerTexture = layer->GetTexture();
    // Layers are not stretched: one smaller than its rectangle fills the top left corner and
    // leaves the rest as it was.
    copyWidth = std::min<uint32_t>(copyWidth, layerTexture->GetXSize());
    copyHeight = std::min<uint32_t>(copyHeight, layerTexture->GetYSize());

    ERTexture* mask = nullptr;
    if (textureBlendInfo.nReflectionMaskID != 0) {
        mask = TakeTexture(textureBlendInfo.nReflectionMaskID);
        if (mask == nullptr) {
            layer->DelRef();
            return;
        }
        const ETexture* const maskTexture = mask->GetTexture();
        // Equal sizes let one (r, c) address both textures. A mismatch drops the whole layer,
        // colour included, and both references must be released on the way out.
        if (maskTexture->GetXSize() != layerTexture->GetXSize() ||
            maskTexture->GetYSize() != layerTexture->GetYSize()) {
            mask->DelRef();
            layer->DelRef();
            return;
        }
    }

    {
        // A texture that is its own mask is opened once: its update bracket
        // does not nest.
        std::unique_ptr<OpenTexture> ownMask;
        if (mask != nullptr && mask->GetTexture() != layerTexture)
            ownMask = std::make_unique<OpenTexture>(mask->GetTexture(), E_TEXUPDATE_READONLY);
        const OpenTexture layerTexels(layerTexture, E_TEXUPDATE_READONLY);
        const OpenTexture* const maskTexels = ownMask != nullptr ? ownMask.get()
                                              : mask != nullptr  ? &layerTexels
                                                                 : nullptr;
        const bool readable = layerTexels.Readable(true) && (maskTexels == nullptr || maskTexels->Readable(false));
        // Unreadable texels make the loop run zero times instead of returning, so the releases at
        // the end are still reached.
        for (uint32_t r = 0; readable && r < copyHeight; ++r) {
            for (uint32_t c = 0; c < copyWidth; ++c) {
                const size_t i = size_t(y0 + r) * baseWidth + x0 + c;
                uint8_t* const texel = ScratchTexel(x0 + c, y0 + r);
                const uint32_t source = layerTexels.Word(r, c);
                const uint8_t alpha = TextureUtils::GetAlpha(source);
                // Zero alpha leaves the colour beneath alone, but the mask value below is written
                // all the same.
                if (alpha != 0) {
                    // With no skin the source word replaces the texel, so a later layer hides an
                    // earlier one even where its alpha is partial.
                    StoreBE32(texel, m_nSkinTextureID == 0
                                         ? source
                                         : TextureUtils::BlendPixels32(LoadBE32(texel), source, false));
                }
                // The value is replaced, not combined, so the last layer over a texel decides it.
                // A mask word of 0x112233A5 stores 0xA5, which ends as 0xA0 in the final alpha.
                if (maskTexels != nullptr)
                    m_pReflectionMask[i] = uint8_t(maskTexels->Word(r, c));
                else
                    m_pReflectionMask[i] =
                        textureBlendInfo.bIsLayered ? uint8_t(TextureUtils::s_fullAlphaValue) : alpha;
            }
        }
    }
    // The inner block has ended, so the brackets are gone before the resources under them are
    // released.
    if (mask != nullptr) mask->DelRef();
    layer->DelRef();
}

void SkinCompositor::GetFinalReflectionMask()
{
    const uint32_t width = std::min<uint32_t>(m_destSize, m_pBaseTexture->GetXSize());
    const uint32_t height = std::min<uint32_t>(m_destSize, m_pBaseTexture->GetYSize());
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // This runs after the last layer because it overwrites the blended alpha. Eight levels
            // survive: 0xFF becomes 0xE0, and anything below 0x20 becomes 0.
            ScratchTexel(x, y)[3] = m_pReflectionMask[size_t(y) * m_pBaseTexture->GetXSize() + x] & kReflectionMaskBits;
        }
    }
}

void SkinCompositor::FinalizeSkinTexture()
{
    ETexture* const dest = m_pFinalTexture != nullptr ? m_pFinalTexture->GetTexture() : nullptr;
    if (dest == nullptr || m_pBaseTexture == nullptr) return;
    // The scratch's update bracket ended with LoadAllTextureLayers, so the converters find it
    // closed.
    if (m_isDestPalettized)
        TextureUtils::CopyTexture32To8(m_pBaseTexture, dest);
    else
        TextureUtils::CopyTexture32To32(m_pBaseTexture, dest, nullptr);
}
