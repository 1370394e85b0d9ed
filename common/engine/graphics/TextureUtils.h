// TextureUtils: CPU edits of device textures. Copies between 32-bit and
// 8-bit palettised textures (quantising with the RGBA octree), halving,
// flipping, sepia, creating an empty 8-bit texture, blending two pixels, and
// packing colour words. Character creation, catalogue thumbnails and the
// build tools call it. Every edit runs inside the texture's update bracket,
// with a swizzled texture marked swizzled again afterwards.
//
// A colour word holds red in bits 24-31, green, blue, then alpha in bits 0-7;
// in texels and palettes it is stored big-endian, so its bytes are R, G, B, A
// whatever the host's order.
#pragma once

#include "common/engine/graphics/ETexture.h"

#include <cstdint>

class TextureUtils {
public:
    // The alpha of an opaque pixel in the 32-bit pixel format.
    static constexpr uint32_t s_fullAlphaValue = 255;

    // Null: false. A swizzled texture loses the flag and gives true.
    static bool PrepareTextureForUpdateBegin(ETexture* texture);
    static void PostUpdateEnd(ETexture* texture, bool wasSwizzled);

    // Copies texture resource nResID into pDest through the copy its and
    // pDest's pixel sizes call for. False for id 0, no destination, no such
    // resource, a resource without texture or whose texture is pDest, or a
    // refused copy; the reference taken is always released.
    static bool LoadTexture(uint32_t nResID, ETexture* pDest, const float* pTintColor);
    // An 8-bit texture of 256 32-bit palette entries, copied from srcPalette
    // (host-order colour words) when given. Null when the graphics manager
    // cannot make it.
    static ETexture* CreateTexture8(const char* name, uint16_t height, uint16_t width, const uint32_t* srcPalette);

    // The copies refuse (false, both untouched) null textures, format 143,
    // pixel sizes other than their pair, a texture copied onto itself, and a
    // destination smaller than the source (its palette included).
    // The two textures must match in size; the destination's palette must
    // hold 255 32-bit entries.
    static bool CopyTexture32To8(ETexture* pSrc, ETexture* pDest);
    // Tint factors multiply R, G, B; products saturate to 0..255.
    static bool CopyTexture8To32(ETexture* pSrc, ETexture* pDest, const float* pTintColor);
    // The tint's first factor scales blue and its third red.
    static bool CopyTexture32To32(ETexture* pSrc, ETexture* pDest, const float* pTintColor);
    static bool CopyTexture8To8(ETexture* pSrc, ETexture* pDest);
    // 2 x 2 means into a destination of exactly half the width and height; a
    // mean alpha below nAlphaThreshold becomes nReplacementColor.
    static bool CopyTexture32To32Half(ETexture* pSrc, ETexture* pDest, uint8_t nAlphaThreshold,
                                      uint32_t nReplacementColor);

    static void VerticalFlip(ETexture* texture);
    // 32-bit textures only.
    static void MakeTextureSepiaTone(ETexture* texture);
    static void ConvertColorArrayToSepia(const uint8_t src[4], uint8_t dst[4]);
    static uint32_t BlendPixels32(uint32_t dst, uint32_t src, bool keepAlpha);

    static void ArrayToColor32(const uint8_t rgba[4], uint32_t* color);
    static void ColorToArray32(uint32_t color, uint8_t rgba[4]);
    // R, G, B must already be 5-bit values and A 0 or 1.
    static void ArrayToColor16(const uint8_t rgba[4], uint16_t* color);
    static uint8_t GetAlpha(uint32_t color) { return uint8_t(color); }

    // The top level as an RGBA PNG named name in the host folder (an 8-bit
    // texture through its palette), turned the right way up when its rows
    // are stored bottom first. False for a null texture, another pixel size,
    // no palette at 8 bits, no host folder or a file not written.
    static bool WritePNG(const char* name, ETexture* texture, bool bottomRowFirst = false);
};

// A texture inside its update bracket for as long as the bracket lives:
// level 0's rows and the palette at hand, a swizzled texture marked
// unswizzled for the edit and swizzled again once it ends. A bracket does
// not nest: a texture is opened once at a time.
class TextureUpdateBracket {
public:
    // Which palette is opened: by the image format (the swizzled palette
    // format's through its deswizzled view, any other's as stored), the
    // deswizzled view whatever the format, or by the format a palette of
    // 32-bit entries only (none for another kind).
    enum class PaletteView { kByFormat, kDeswizzled, kColourWordsByFormat };

    TextureUpdateBracket(ETexture* texture, ETextureUpdateType type, PaletteView view = PaletteView::kByFormat);
    ~TextureUpdateBracket();
    TextureUpdateBracket(const TextureUpdateBracket&) = delete;
    TextureUpdateBracket& operator=(const TextureUpdateBracket&) = delete;

    // False when the texture has no level 0 to edit; it is open all the same.
    bool HasPixels() const { return m_pixels != nullptr; }
    uint8_t* Pixels() const { return m_pixels; }
    // Bytes from one row to the next: the host's pitch, or the packed rows'.
    uint32_t Pitch() const { return m_pitch; }
    uint8_t* Row(uint32_t y) const { return m_pixels + size_t(y) * m_pitch; }
    // Null when none was opened.
    uint8_t* Palette() const { return m_palette; }
    ETexture* Texture() const { return m_texture; }

private:
    ETexture* m_texture;
    bool m_wasSwizzled = false;
    uint8_t* m_pixels = nullptr;
    uint32_t m_pitch = 0;
    uint8_t* m_palette = nullptr;
};
