#include "common/engine/graphics/TextureUtils.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/core/ERTQuantize.h"
#include "common/base/core/Numeric.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ETexture.h"
#include "common/engine/resource/ERTexture.h"
#include "common/engine/resource/KindManagers.h"

#include <cstring>

namespace {

// Textures of this format hold no pixels the CPU can edit.
constexpr uint8_t kUneditableFormat = 143;
// Its palette is read through the deswizzled view.
constexpr uint8_t kSwizzledPaletteFormat = 138;
constexpr uint32_t kQuantizerColors = 255;
constexpr uint32_t kQuantizerBytesPerColumn = 512;

uint32_t RowBytes(const ETextureDef& def)
{
    return (uint32_t(def.xsize) * def.bitsPerImagePixel + 7) / 8;
}
uint32_t PaletteBytes(const ETextureDef& def)
{
    return (uint32_t(def.paletteSize) * def.bitsPerPaletteEntry + 7) / 8;
}

// A texture inside its update bracket.
struct OpenTexture {
    ETexture* texture = nullptr;
    bool wasSwizzled = false;
    uint8_t* pixels = nullptr;
    uint32_t pitch = 0;  // bytes from one row to the next
    uint8_t* palette = nullptr;

    uint8_t* Row(uint32_t y) const { return pixels + size_t(y) * pitch; }
};

// False when the texture has no level 0 to edit; it is open all the same.
bool Open(ETexture* texture, ETextureUpdateType type, OpenTexture& open)
{
    const ETextureDef& def = texture->GetTextureDef();
    open.texture = texture;
    open.wasSwizzled = TextureUtils::PrepareTextureForUpdateBegin(texture);
    texture->UpdateBegin(type);
    int pitchX = 0;
    int pitchY = 0;
    open.pixels = texture->UpdateMipLevel(0, pitchX, pitchY);
    // The host keeps rows raised to whole tiles; a narrower pitch would be
    // the text's gapless rows.
    const uint32_t rowBytes = RowBytes(def);
    open.pitch = pitchX > 0 && uint32_t(pitchX) >= rowBytes ? uint32_t(pitchX) : rowBytes;
    open.palette =
        def.imageFormat == kSwizzledPaletteFormat ? texture->UpdatePaletteDeswizzled() : texture->UpdatePalette();
    return open.pixels != nullptr;
}

void Close(const OpenTexture& open)
{
    open.texture->UpdateEnd();
    TextureUtils::PostUpdateEnd(open.texture, open.wasSwizzled);
}

// The checks every copy makes before touching either texture.
bool PairIsCopyable(const ETexture* src, const ETexture* dst, uint8_t srcBits, uint8_t dstBits)
{
    if (src == nullptr || dst == nullptr || src == dst) return false;
    const ETextureDef& s = src->GetTextureDef();
    const ETextureDef& d = dst->GetTextureDef();
    if (s.imageFormat == kUneditableFormat || d.imageFormat == kUneditableFormat) return false;
    return s.bitsPerImagePixel == srcBits && d.bitsPerImagePixel == dstBits;
}

bool DestinationHoldsSource(const ETexture* src, const ETexture* dst)
{
    return dst->GetXSize() >= src->GetXSize() && dst->GetYSize() >= src->GetYSize();
}

uint8_t Tinted(uint8_t channel, float factor)
{
    const float product = float(channel) * factor;
    if (!(product > 0.0f)) return 0;
    return product >= 255.0f ? 255 : uint8_t(ConsoleFloatToS32(product));
}

// Palette word index of an 8-bit texel; an index past the palette reads as 0.
uint32_t PaletteWord(const OpenTexture& open, uint8_t index)
{
    if (open.palette == nullptr || index >= open.texture->GetPaletteSize()) return 0;
    return LoadBE32(open.palette + 4u * index);
}

}  // namespace

bool TextureUtils::PrepareTextureForUpdateBegin(ETexture* texture)
{
    if (texture == nullptr) return false;
    if ((texture->GetTextureDef().flags & ETextureDef::kSwizzled) == 0) return false;
    texture->ClearSwizzleFlag();
    return true;
}

void TextureUtils::PostUpdateEnd(ETexture* texture, bool wasSwizzled)
{
    if (texture != nullptr && wasSwizzled) texture->SetSwizzleFlag();
}

bool TextureUtils::LoadTexture(uint32_t nResID, ETexture* pDest, const float* pTintColor)
{
    if (nResID == 0 || pDest == nullptr) return false;
    ERTexture* const resource = _textureman.AddRef(nResID);
    if (resource == nullptr) return false;
    ETexture* const src = resource->GetTexture();
    bool copied = false;
    if (src != nullptr && src != pDest) {
        const uint8_t from = src->GetBitsPerImagePixel();
        const uint8_t to = pDest->GetBitsPerImagePixel();
        if (from == 32 && to == 32)
            copied = CopyTexture32To32(src, pDest, pTintColor);
        else if (from == 8 && to == 32)
            copied = CopyTexture8To32(src, pDest, pTintColor);
        else if (from == 32 && to == 8)
            copied = CopyTexture32To8(src, pDest);
        else if (from == 8 && to == 8)
            copied = CopyTexture8To8(src, pDest);
    }
    resource->DelRef();
    return copied;
}

ETexture* TextureUtils::CreateTexture8(const char* name, uint16_t height, uint16_t width, const uint32_t* srcPalette)
{
    ETextureDef def;
    def.flags = 0x880;
    def.xsize = width;
    def.ysize = height;
    def.paletteSize = 256;
    def.mipMapLevels = 0;
    def.imageFormat = kSwizzledPaletteFormat;
    def.paletteFormat = 2;
    def.bitsPerImagePixel = 8;
    def.bitsPerPaletteEntry = 32;
    def.name = name;
    ETexture* const texture = _pGfx != nullptr ? _pGfx->CreateTexture(def) : nullptr;
    if (texture == nullptr || srcPalette == nullptr) return texture;

    OpenTexture open;
    Open(texture, E_TEXUPDATE_READWRITE, open);
    if (open.palette != nullptr) {
        const uint32_t entries = PaletteBytes(def) / 4;
        for (uint32_t i = 0; i < entries; ++i) StoreBE32(open.palette + 4 * i, srcPalette[i]);
    }
    Close(open);
    return texture;
}

bool TextureUtils::CopyTexture32To8(ETexture* pSrc, ETexture* pDest)
{
    if (!PairIsCopyable(pSrc, pDest, 32, 8)) return false;
    const ETextureDef& destDef = pDest->GetTextureDef();
    // The quantizer's entries are written as 32-bit words into the palette.
    if (destDef.bitsPerPaletteEntry != 32 || destDef.paletteSize < kQuantizerColors) return false;

    ERTQuantize4D* const quantizer = new ERTQuantize4D();
    if (quantizer == nullptr) return false;
    if (!quantizer->Init(kQuantizerColors, uint32_t(pDest->GetXSize()) * kQuantizerBytesPerColumn, nullptr, nullptr,
                         true) ||
        pSrc->GetXSize() != pDest->GetXSize() || pSrc->GetYSize() != pDest->GetYSize()) {
        delete quantizer;
        return false;
    }
    const uint32_t width = pSrc->GetXSize();
    const uint32_t height = pSrc->GetYSize();

    OpenTexture src;
    bool copied = false;
    if (Open(pSrc, E_TEXUPDATE_READONLY, src)) {
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) quantizer->AddPixel(src.Row(y) + 4 * x);
        }
        quantizer->Compute();
        OpenTexture dst;
        if (Open(pDest, E_TEXUPDATE_DISCARD, dst) && dst.palette != nullptr) {
            for (uint32_t i = 0; i < quantizer->GetPaletteSize(); ++i) {
                uint8_t rgba[4];
                uint32_t word = 0;
                quantizer->GetPaletteEntry(int32_t(i), rgba);
                ArrayToColor32(rgba, &word);
                StoreBE32(dst.palette + 4 * i, word);
            }
            for (uint32_t y = 0; y < height; ++y) {
                for (uint32_t x = 0; x < width; ++x) {
                    dst.Row(y)[x] = uint8_t(quantizer->GetClosestColor(src.Row(y) + 4 * x));
                }
            }
            copied = true;
        }
        Close(dst);
    }
    Close(src);
    delete quantizer;
    return copied;
}

bool TextureUtils::CopyTexture8To32(ETexture* pSrc, ETexture* pDest, const float* pTintColor)
{
    if (!PairIsCopyable(pSrc, pDest, 8, 32) || !DestinationHoldsSource(pSrc, pDest)) return false;
    // Palette words are read as 32-bit colour words.
    if (pSrc->GetTextureDef().bitsPerPaletteEntry != 32) return false;
    OpenTexture src;
    OpenTexture dst;
    const bool srcOpen = Open(pSrc, E_TEXUPDATE_READONLY, src);
    const bool open = Open(pDest, E_TEXUPDATE_DISCARD, dst) && srcOpen;
    if (open) {
        for (uint32_t y = 0; y < pSrc->GetYSize(); ++y) {
            for (uint32_t x = 0; x < pSrc->GetXSize(); ++x) {
                uint32_t c = PaletteWord(src, src.Row(y)[x]);
                if (pTintColor != nullptr) {
                    c = uint32_t(Tinted(uint8_t(c >> 24), pTintColor[0])) << 24 |
                        uint32_t(Tinted(uint8_t(c >> 16), pTintColor[1])) << 16 |
                        uint32_t(Tinted(uint8_t(c >> 8), pTintColor[2])) << 8 | (c & 0xFF);
                }
                StoreBE32(dst.Row(y) + 4 * x, c);
            }
        }
    }
    Close(dst);
    Close(src);
    return open;
}

bool TextureUtils::CopyTexture32To32(ETexture* pSrc, ETexture* pDest, const float* pTintColor)
{
    if (!PairIsCopyable(pSrc, pDest, 32, 32) || !DestinationHoldsSource(pSrc, pDest)) return false;
    OpenTexture src;
    OpenTexture dst;
    const bool srcOpen = Open(pSrc, E_TEXUPDATE_READONLY, src);
    const bool open = Open(pDest, E_TEXUPDATE_DISCARD, dst) && srcOpen;
    if (open) {
        const uint32_t width = pSrc->GetXSize();
        for (uint32_t y = 0; y < pSrc->GetYSize(); ++y) {
            if (pTintColor == nullptr) {
                std::memcpy(dst.Row(y), src.Row(y), 4 * size_t(width));
                continue;
            }
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t c = LoadBE32(src.Row(y) + 4 * x);
                // Kept as the system did it: the first factor scales blue, the third red.
                const uint32_t tinted = uint32_t(Tinted(uint8_t(c >> 24), pTintColor[2])) << 24 |
                                        uint32_t(Tinted(uint8_t(c >> 16), pTintColor[1])) << 16 |
                                        uint32_t(Tinted(uint8_t(c >> 8), pTintColor[0])) << 8 | (c & 0xFF);
                StoreBE32(dst.Row(y) + 4 * x, tinted);
            }
        }
    }
    Close(dst);
    Close(src);
    return open;
}

bool TextureUtils::CopyTexture8To8(ETexture* pSrc, ETexture* pDest)
{
    if (!PairIsCopyable(pSrc, pDest, 8, 8) || !DestinationHoldsSource(pSrc, pDest)) return false;
    const uint32_t paletteBytes = PaletteBytes(pSrc->GetTextureDef());
    if (PaletteBytes(pDest->GetTextureDef()) < paletteBytes) return false;
    OpenTexture src;
    OpenTexture dst;
    const bool srcOpen = Open(pSrc, E_TEXUPDATE_READONLY, src);
    const bool open = Open(pDest, E_TEXUPDATE_DISCARD, dst) && srcOpen;
    if (open) {
        for (uint32_t y = 0; y < pSrc->GetYSize(); ++y) std::memcpy(dst.Row(y), src.Row(y), pSrc->GetXSize());
        if (src.palette != nullptr && dst.palette != nullptr) std::memcpy(dst.palette, src.palette, paletteBytes);
    }
    Close(dst);
    Close(src);
    return open;
}

bool TextureUtils::CopyTexture32To32Half(ETexture* pSrc, ETexture* pDest, uint8_t nAlphaThreshold,
                                         uint32_t nReplacementColor)
{
    if (!PairIsCopyable(pSrc, pDest, 32, 32)) return false;
    if (pSrc->GetXSize() != 2 * pDest->GetXSize() || pSrc->GetYSize() != 2 * pDest->GetYSize()) return false;
    OpenTexture src;
    OpenTexture dst;
    const bool srcOpen = Open(pSrc, E_TEXUPDATE_READONLY, src);
    const bool open = Open(pDest, E_TEXUPDATE_DISCARD, dst) && srcOpen;
    if (open) {
        for (uint32_t y = 0; y < pDest->GetYSize(); ++y) {
            const uint8_t* const top = src.Row(2 * y);
            const uint8_t* const bottom = src.Row(2 * y + 1);
            for (uint32_t x = 0; x < pDest->GetXSize(); ++x) {
                uint8_t mean[4];
                for (int k = 0; k < 4; ++k) {
                    const uint32_t sum =
                        uint32_t(top[8 * x + k]) + top[8 * x + 4 + k] + bottom[8 * x + k] + bottom[8 * x + 4 + k];
                    mean[k] = uint8_t(sum >> 2);
                }
                uint32_t c = 0;
                ArrayToColor32(mean, &c);
                StoreBE32(dst.Row(y) + 4 * x, mean[3] < nAlphaThreshold ? nReplacementColor : c);
            }
        }
    }
    Close(dst);
    Close(src);
    return open;
}

void TextureUtils::VerticalFlip(ETexture* texture)
{
    if (texture == nullptr) return;
    OpenTexture open;
    if (Open(texture, E_TEXUPDATE_READWRITE, open)) {
        const uint32_t rowBytes = RowBytes(texture->GetTextureDef());
        auto* const buffer = static_cast<uint8_t*>(MainHeap()->MallocWrapper(rowBytes, 0));
        if (buffer != nullptr) {
            const uint32_t height = texture->GetYSize();
            for (uint32_t r = 0; r < height / 2; ++r) {
                std::memcpy(buffer, open.Row(r), rowBytes);
                std::memcpy(open.Row(r), open.Row(height - 1 - r), rowBytes);
                std::memcpy(open.Row(height - 1 - r), buffer, rowBytes);
            }
            MainHeap()->Free(buffer);
        }
    }
    Close(open);
}

void TextureUtils::MakeTextureSepiaTone(ETexture* texture)
{
    if (texture == nullptr) return;
    OpenTexture open;
    if (Open(texture, E_TEXUPDATE_READWRITE, open) && texture->GetBitsPerImagePixel() == 32) {
        for (uint32_t y = 0; y < texture->GetYSize(); ++y) {
            for (uint32_t x = 0; x < texture->GetXSize(); ++x) {
                uint8_t* const texel = open.Row(y) + 4 * x;
                uint8_t rgba[4];
                uint8_t sepia[4];
                ColorToArray32(LoadBE32(texel), rgba);
                ConvertColorArrayToSepia(rgba, sepia);
                uint32_t c = 0;
                ArrayToColor32(sepia, &c);
                StoreBE32(texel, c);
            }
        }
    }
    Close(open);
}

void TextureUtils::ConvertColorArrayToSepia(const uint8_t src[4], uint8_t dst[4])
{
    const int32_t y = ConsoleFloatToS32(0.299 * src[0] + 0.587 * src[1] + 0.114 * src[2]);
    dst[0] = uint8_t(y > 206 ? 255 : y + 49);
    dst[1] = uint8_t(y < 14 ? 0 : y - 14);
    dst[2] = uint8_t(y < 56 ? 0 : y - 56);
    dst[3] = src[3];
}

uint32_t TextureUtils::BlendPixels32(uint32_t dst, uint32_t src, bool keepAlpha)
{
    const uint32_t a = src & 0xFF;
    if (a == 255) return src;
    if (a == 0) return dst;
    uint32_t result = keepAlpha ? a : 255;
    for (int shift = 8; shift <= 24; shift += 8) {
        const uint32_t s = (src >> shift) & 0xFF;
        const uint32_t d = (dst >> shift) & 0xFF;
        result |= ((a * s + (255 - a) * d) / 255) << shift;
    }
    return result;
}

void TextureUtils::ArrayToColor32(const uint8_t rgba[4], uint32_t* color)
{
    *color = uint32_t(rgba[0]) << 24 | uint32_t(rgba[1]) << 16 | uint32_t(rgba[2]) << 8 | rgba[3];
}

void TextureUtils::ColorToArray32(uint32_t color, uint8_t rgba[4])
{
    rgba[0] = uint8_t(color >> 24);
    rgba[1] = uint8_t(color >> 16);
    rgba[2] = uint8_t(color >> 8);
    rgba[3] = uint8_t(color);
}

void TextureUtils::ArrayToColor16(const uint8_t rgba[4], uint16_t* color)
{
    *color = uint16_t(uint32_t(rgba[0]) << 10 | uint32_t(rgba[1]) << 5 | rgba[2] | uint32_t(rgba[3]) << 15);
}
