/*
 * Edits texture pixels on the CPU through TextureUpdateBracket, which opens level 0 and the
 * palette in its constructor and closes them in its destructor. LoadTexture borrows a resource's
 * texture and picks a copy by the two pixel sizes. Each copy checks the pair first and opens
 * brackets afterwards, the source before the destination, so a refused pair is left untouched.
 * Where channels are computed, pixels pass through host-order colour words; where they only move,
 * the stored bytes are copied as they are. A copy returns true only if the pixels it needed could
 * be reached.
 */
#include "common/engine/graphics/TextureUtils.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/core/ERTQuantize.h"
#include "common/base/core/Numeric.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ETexture.h"
#include "common/engine/resource/ERTexture.h"
#include "common/engine/resource/KindManagers.h"
#include "platform/vi/VIFrameSink.h"

#include <cstring>
#include <vector>

namespace {

// Textures of this format hold no pixels the CPU can edit.
constexpr uint8_t kUneditableFormat = 143;
// Its palette is read through the deswizzled view.
constexpr uint8_t kSwizzledPaletteFormat = 138;
constexpr uint32_t kQuantizerColors = 255;
// Scaled by the destination's width to form the second argument of the quantizer's Init; a width
// of 256 gives 131072.
constexpr uint32_t kQuantizerBytesPerColumn = 512;

uint32_t RowBytes(const ETextureDef& def)
{
    // Bits are rounded up to whole bytes: 3 pixels of 4 bits are 12 bits, and (12 + 7) / 8 gives 2
    // bytes.
    return (uint32_t(def.xsize) * def.bitsPerImagePixel + 7) / 8;
}
uint32_t PaletteBytes(const ETextureDef& def)
{
    // In bytes, not entries: 256 entries of 32 bits give 1024. Callers that want colour words
    // divide by 4.
    return (uint32_t(def.paletteSize) * def.bitsPerPaletteEntry + 7) / 8;
}

// The checks every copy makes before touching either texture.
bool PairIsCopyable(const ETexture* src, const ETexture* dst, uint8_t srcBits, uint8_t dstBits)
{
    // Equal pointers are refused because the copy would open two brackets on one texture, and
    // brackets do not nest.
    if (src == nullptr || dst == nullptr || src == dst) return false;
    const ETextureDef& s = src->GetTextureDef();
    const ETextureDef& d = dst->GetTextureDef();
    if (s.imageFormat == kUneditableFormat || d.imageFormat == kUneditableFormat) return false;
    return s.bitsPerImagePixel == srcBits && d.bitsPerImagePixel == dstBits;
}

// Equal sizes pass. With a larger destination the copies write only the first rows and columns, as
// far as the source reaches.
bool DestinationHoldsSource(const ETexture* src, const ETexture* dst)
{
    return dst->GetXSize() >= src->GetXSize() && dst->GetYSize() >= src->GetYSize();
}

uint8_t Tinted(uint8_t channel, float factor)
{
    const float product = float(channel) * factor;
    // Written as a negated test so that a NaN product gives 0 as well as a negative one. The
    // saturation below keeps the narrowing cast in range: 200 * 1.5 = 300 becomes 255, 100 * 0.5
    // becomes 50.
    if (!(product > 0.0f)) return 0;
    return product >= 255.0f ? 255 : uint8_t(ConsoleFloatToS32(product));
}

// Palette word index of an 8-bit texel; an index past the palette reads as 0.
uint32_t PaletteWord(const TextureUpdateBracket& open, uint8_t index)
{
    // Word 0 has zero alpha too, so a stray index comes out fully transparent. The bound counts
    // entries while the load reads 4 bytes for each, so callers must first make sure that entries
    // are 32 bits wide.
    if (open.Palette() == nullptr || index >= open.Texture()->GetPaletteSize()) return 0;
    return LoadBE32(open.Palette() + 4u * index);
}

}  // namespace

TextureUpdateBracket::TextureUpdateBracket(ETexture* texture, ETextureUpdateType type, PaletteView view)
    : m_texture(texture)
{
    const ETextureDef& def = texture->GetTextureDef();
    // The flag is cleared before UpdateBegin and its old state kept, so that the destructor can
    // put it back after UpdateEnd.
    m_wasSwizzled = TextureUtils::PrepareTextureForUpdateBegin(texture);
    texture->UpdateBegin(type);
    int pitchX = 0;
    int pitchY = 0;
    m_pixels = texture->UpdateMipLevel(0, pitchX, pitchY);
    // The host keeps rows raised to whole tiles; a narrower pitch would be
    // the text's gapless rows.
    const uint32_t rowBytes = RowBytes(def);
    // The sign is tested before the cast, since a negative pitch would turn into a huge unsigned
    // one. With rows of 40 bytes, a reported pitch of 64 is used, while 0 or 32 falls back to 40.
    m_pitch = pitchX > 0 && uint32_t(pitchX) >= rowBytes ? uint32_t(pitchX) : rowBytes;
    // Leaves m_palette null, which callers must test for. The pixels stay open, and the destructor
    // closes the texture as usual.
    if (view == PaletteView::kColourWordsByFormat && (def.paletteSize == 0 || def.bitsPerPaletteEntry != 32)) return;
    const bool deswizzled = view == PaletteView::kDeswizzled || def.imageFormat == kSwizzledPaletteFormat;
    m_palette = deswizzled ? texture->UpdatePaletteDeswizzled() : texture->UpdatePalette();
}

// Undoes the constructor in reverse: the update ends first, then the swizzle flag returns. Where a
// function holds two brackets, the destination, built last, is closed first.
TextureUpdateBracket::~TextureUpdateBracket()
{
    m_texture->UpdateEnd();
    TextureUtils::PostUpdateEnd(m_texture, m_wasSwizzled);
}

// The result belongs in PostUpdateEnd's wasSwizzled. False for a texture that was not swizzled
// keeps that call from setting a flag the texture never had.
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
    // The reference keeps the resource held while its texture is read. From here on no path
    // returns before DelRef, so a new early exit must release it as well.
    ERTexture* const resource = _textureman.AddRef(nResID);
    if (resource == nullptr) return false;
    ETexture* const src = resource->GetTexture();
    bool copied = false;
    if (src != nullptr && src != pDest) {
        const uint8_t from = src->GetBitsPerImagePixel();
        const uint8_t to = pDest->GetBitsPerImagePixel();
        // Pairs of other sizes match no branch and leave copied false. The tint reaches only the
        // two copies with a 32-bit destination; the 8-bit ones ignore it.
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

// Height comes before width here, the reverse of the xsize, ysize order in the definition, so
// swapped arguments compile without complaint.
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
    // Without a source palette the texture is handed back with its palette unwritten, and the
    // caller has to fill it before use.
    if (texture == nullptr || srcPalette == nullptr) return texture;

    const TextureUpdateBracket open(texture, E_TEXUPDATE_READWRITE);
    if (open.Palette() != nullptr) {
        // 256 entries of 32 bits make 1024 bytes, so 256 words are read and srcPalette must hold
        // that many.
        const uint32_t entries = PaletteBytes(def) / 4;
        for (uint32_t i = 0; i < entries; ++i) StoreBE32(open.Palette() + 4 * i, srcPalette[i]);
    }
    return texture;
}

// Works in two passes over the source: the first feeds each pixel to the quantizer, the second
// replaces each pixel by the index of its closest palette colour. In between, the computed palette
// is written to the destination.
bool TextureUtils::CopyTexture32To8(ETexture* pSrc, ETexture* pDest)
{
    if (!PairIsCopyable(pSrc, pDest, 32, 8)) return false;
    const ETextureDef& destDef = pDest->GetTextureDef();
    // The quantizer's entries are written as 32-bit words into the palette.
    if (destDef.bitsPerPaletteEntry != 32 || destDef.paletteSize < kQuantizerColors) return false;

    // Owned by this function through a raw pointer, so the refusal below and the normal end each
    // delete it.
    ERTQuantize4D* const quantizer = new ERTQuantize4D();
    if (quantizer == nullptr) return false;
    if (!quantizer->Init(kQuantizerColors, uint32_t(pDest->GetXSize()) * kQuantizerBytesPerColumn, nullptr, nullptr,
                         true) ||
        pSrc->GetXSize() != pDest->GetXSize() || pSrc->GetYSize() != pDest->GetYSize()) {
        delete quantizer;
        return false;
    }
    // The sizes are equal by now, so the source's width and height bound the destination's rows
    // too.
    const uint32_t width = pSrc->GetXSize();
    const uint32_t height = pSrc->GetYSize();

    bool copied = false;
    // Stays open for both passes, since the second one reads the same pixels again.
    const TextureUpdateBracket src(pSrc, E_TEXUPDATE_READONLY);
    if (src.HasPixels()) {
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) quantizer->AddPixel(src.Row(y) + 4 * x);
        }
        // Has to come after the last AddPixel and before the palette or closest colours are asked
        // for.
        quantizer->Compute();
        // Opened only once the colours are known, so a source without pixels never discards what
        // the destination holds.
        const TextureUpdateBracket dst(pDest, E_TEXUPDATE_DISCARD);
        if (dst.HasPixels() && dst.Palette() != nullptr) {
            for (uint32_t i = 0; i < quantizer->GetPaletteSize(); ++i) {
                uint8_t rgba[4];
                uint32_t word = 0;
                quantizer->GetPaletteEntry(int32_t(i), rgba);
                // Packing into a word and storing it big-endian puts the bytes down as R, G, B, A,
                // the order in which PaletteWord later reads them.
                ArrayToColor32(rgba, &word);
                StoreBE32(dst.Palette() + 4 * i, word);
            }
            for (uint32_t y = 0; y < height; ++y) {
                for (uint32_t x = 0; x < width; ++x) {
                    // With 255 colours requested, indices run from 0 to 254 and fit the 8-bit
                    // texel.
                    dst.Row(y)[x] = uint8_t(quantizer->GetClosestColor(src.Row(y) + 4 * x));
                }
            }
            copied = true;
        }
    }
    delete quantizer;
    return copied;
}

bool TextureUtils::CopyTexture8To32(ETexture* pSrc, ETexture* pDest, const float* pTintColor)
{
    if (!PairIsCopyable(pSrc, pDest, 8, 32) || !DestinationHoldsSource(pSrc, pDest)) return false;
    // Palette words are read as 32-bit colour words.
    if (pSrc->GetTextureDef().bitsPerPaletteEntry != 32) return false;
    const TextureUpdateBracket src(pSrc, E_TEXUPDATE_READONLY);
    const TextureUpdateBracket dst(pDest, E_TEXUPDATE_DISCARD);
    // Both brackets are open by now even if one has no pixels. The loops are then skipped, false
    // is returned, and the destructors still close both textures.
    const bool open = dst.HasPixels() && src.HasPixels();
    if (open) {
        for (uint32_t y = 0; y < pSrc->GetYSize(); ++y) {
            for (uint32_t x = 0; x < pSrc->GetXSize(); ++x) {
                uint32_t c = PaletteWord(src, src.Row(y)[x]);
                if (pTintColor != nullptr) {
                    // Factors 0, 1 and 2 scale red, green and blue, and alpha passes unchanged.
                    // For 0x804020FF with factors 2, 1 and 0.5, red 128 saturates to 255, green
                    // stays 64 and blue 32 becomes 16, giving 0xFF4010FF.
                    c = uint32_t(Tinted(uint8_t(c >> 24), pTintColor[0])) << 24 |
                        uint32_t(Tinted(uint8_t(c >> 16), pTintColor[1])) << 16 |
                        uint32_t(Tinted(uint8_t(c >> 8), pTintColor[2])) << 8 | (c & 0xFF);
                }
                StoreBE32(dst.Row(y) + 4 * x, c);
            }
        }
    }
    return open;
}

bool TextureUtils::CopyTexture32To32(ETexture* pSrc, ETexture* pDest, const float* pTintColor)
{
    if (!PairIsCopyable(pSrc, pDest, 32, 32) || !DestinationHoldsSource(pSrc, pDest)) return false;
    const TextureUpdateBracket src(pSrc, E_TEXUPDATE_READONLY);
    const TextureUpdateBracket dst(pDest, E_TEXUPDATE_DISCARD);
    const bool open = dst.HasPixels() && src.HasPixels();
    if (open) {
        const uint32_t width = pSrc->GetXSize();
        for (uint32_t y = 0; y < pSrc->GetYSize(); ++y) {
            if (pTintColor == nullptr) {
                // Copies the visible bytes of a row, not its pitch, because the two pitches may
                // differ. No byte swap is needed, as both sides store the same order.
                std::memcpy(dst.Row(y), src.Row(y), 4 * size_t(width));
                continue;
            }
            for (uint32_t x = 0; x < width; ++x) {
                // The factor order is the reverse of CopyTexture8To32's, so one tint array colours
                // the two source formats differently. For 0x804020FF with factors 2, 1 and 0.5,
                // red becomes 64, green stays 64 and blue becomes 64, giving 0x404040FF.
                const uint32_t c = LoadBE32(src.Row(y) + 4 * x);
                // Kept as the system did it: the first factor scales blue, the third red.
                const uint32_t tinted = uint32_t(Tinted(uint8_t(c >> 24), pTintColor[2])) << 24 |
                                        uint32_t(Tinted(uint8_t(c >> 16), pTintColor[1])) << 16 |
                                        uint32_t(Tinted(uint8_t(c >> 8), pTintColor[0])) << 8 | (c & 0xFF);
                StoreBE32(dst.Row(y) + 4 * x, tinted);
            }
        }
    }
    return open;
}

bool TextureUtils::CopyTexture8To8(ETexture* pSrc, ETexture* pDest)
{
    if (!PairIsCopyable(pSrc, pDest, 8, 8) || !DestinationHoldsSource(pSrc, pDest)) return false;
    const uint32_t paletteBytes = PaletteBytes(pSrc->GetTextureDef());
    // Compared in bytes before anything is opened, so the palette memcpy below, sized by the
    // source, cannot run past the destination's palette.
    if (PaletteBytes(pDest->GetTextureDef()) < paletteBytes) return false;
    const TextureUpdateBracket src(pSrc, E_TEXUPDATE_READONLY);
    const TextureUpdateBracket dst(pDest, E_TEXUPDATE_DISCARD);
    const bool open = dst.HasPixels() && src.HasPixels();
    if (open) {
        for (uint32_t y = 0; y < pSrc->GetYSize(); ++y) std::memcpy(dst.Row(y), src.Row(y), pSrc->GetXSize());
        // The indices mean nothing without their colours, so the palette goes along as raw bytes.
        // If either side opened no palette, only this step is skipped.
        if (src.Palette() != nullptr && dst.Palette() != nullptr) std::memcpy(dst.Palette(), src.Palette(), paletteBytes);
    }
    return open;
}

bool TextureUtils::CopyTexture32To32Half(ETexture* pSrc, ETexture* pDest, uint8_t nAlphaThreshold,
                                         uint32_t nReplacementColor)
{
    if (!PairIsCopyable(pSrc, pDest, 32, 32)) return false;
    // Demands exact doubling, so odd source sizes are refused: a width of 5 matches neither 2 * 2
    // nor 2 * 3. It also keeps row 2 * y + 1 inside the source.
    if (pSrc->GetXSize() != 2 * pDest->GetXSize() || pSrc->GetYSize() != 2 * pDest->GetYSize()) return false;
    const TextureUpdateBracket src(pSrc, E_TEXUPDATE_READONLY);
    const TextureUpdateBracket dst(pDest, E_TEXUPDATE_DISCARD);
    const bool open = dst.HasPixels() && src.HasPixels();
    if (open) {
        for (uint32_t y = 0; y < pDest->GetYSize(); ++y) {
            const uint8_t* const top = src.Row(2 * y);
            const uint8_t* const bottom = src.Row(2 * y + 1);
            for (uint32_t x = 0; x < pDest->GetXSize(); ++x) {
                uint8_t mean[4];
                for (int k = 0; k < 4; ++k) {
                    // Destination texel x averages source columns 2x and 2x + 1, whose bytes start
                    // at 8x and 8x + 4, in both rows. The sum is at most 1020, so a quarter of it
                    // fits a byte; the fraction is dropped, and 10, 11, 11, 11 give 10.
                    const uint32_t sum =
                        uint32_t(top[8 * x + k]) + top[8 * x + 4 + k] + bottom[8 * x + k] + bottom[8 * x + 4 + k];
                    mean[k] = uint8_t(sum >> 2);
                }
                uint32_t c = 0;
                ArrayToColor32(mean, &c);
                // The comparison is strict, so a threshold of 0 replaces nothing. The replacement
                // is a whole colour word and brings its own alpha.
                StoreBE32(dst.Row(y) + 4 * x, mean[3] < nAlphaThreshold ? nReplacementColor : c);
            }
        }
    }
    return open;
}

void TextureUtils::VerticalFlip(ETexture* texture)
{
    if (texture == nullptr) return;
    const TextureUpdateBracket open(texture, E_TEXUPDATE_READWRITE);
    if (open.HasPixels()) {
        // Only the visible bytes of a row are swapped; padding up to the pitch stays where it is.
        const uint32_t rowBytes = RowBytes(texture->GetTextureDef());
        auto* const buffer = static_cast<uint8_t*>(MainHeap()->MallocWrapper(rowBytes, 0));
        // If the one-row buffer cannot be had, the texture is closed again unflipped, and the
        // caller is not told.
        if (buffer != nullptr) {
            const uint32_t height = texture->GetYSize();
            // Each step swaps a row with its mirror, so half the height is enough. With 5 rows, 0
            // and 4 swap, then 1 and 3, and row 2 stays; running over the full height would undo
            // the flip.
            for (uint32_t r = 0; r < height / 2; ++r) {
                std::memcpy(buffer, open.Row(r), rowBytes);
                std::memcpy(open.Row(r), open.Row(height - 1 - r), rowBytes);
                std::memcpy(open.Row(height - 1 - r), buffer, rowBytes);
            }
            MainHeap()->Free(buffer);
        }
    }
}

void TextureUtils::MakeTextureSepiaTone(ETexture* texture)
{
    if (texture == nullptr) return;
    const TextureUpdateBracket open(texture, E_TEXUPDATE_READWRITE);
    // A texture of another pixel size is opened and closed again with its pixels unchanged.
    if (open.HasPixels() && texture->GetBitsPerImagePixel() == 32) {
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
}

void TextureUtils::ConvertColorArrayToSepia(const uint8_t src[4], uint8_t dst[4])
{
    // The weights add up to 1, so y stays within 0 to 255. It is taken before dst is written, so
    // src and dst may be the same array.
    const int32_t y = ConsoleFloatToS32(0.299 * src[0] + 0.587 * src[1] + 0.114 * src[2]);
    // Fixed offsets from y make the tone: a y of 100 gives 149, 86 and 44. The limits stop the
    // bytes from wrapping, since 206 + 49 is exactly 255 and anything below 14 or 56 would go
    // negative.
    dst[0] = uint8_t(y > 206 ? 255 : y + 49);
    dst[1] = uint8_t(y < 14 ? 0 : y - 14);
    dst[2] = uint8_t(y < 56 ? 0 : y - 56);
    dst[3] = src[3];
}

uint32_t TextureUtils::BlendPixels32(uint32_t dst, uint32_t src, bool keepAlpha)
{
    const uint32_t a = src & 0xFF;
    // Both shortcuts return a whole word, alpha included, whatever keepAlpha says: an opaque
    // source replaces dst, and a fully transparent one leaves dst with its own alpha.
    if (a == 255) return src;
    if (a == 0) return dst;
    // For partial alpha the result takes the source's alpha or 255; dst's alpha plays no part.
    uint32_t result = keepAlpha ? a : 255;
    for (int shift = 8; shift <= 24; shift += 8) {
        const uint32_t s = (src >> shift) & 0xFF;
        const uint32_t d = (dst >> shift) & 0xFF;
        // With a = 128, s = 200 and d = 100 this is (25600 + 12700) / 255 = 150. The weights add
        // up to 255, so the quotient never exceeds 255 and cannot spill into the next channel.
        result |= ((a * s + (255 - a) * d) / 255) << shift;
    }
    return result;
}

// Each byte is widened to unsigned before its shift, as a red of 128 or more shifted by 24 would
// overflow a signed int. Bytes 0x12, 0x34, 0x56, 0x78 give 0x12345678.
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

// Alpha lands in bit 15, red in bits 10-14, green in 5-9 and blue in 0-4; 31, 0, 0, 1 gives
// 0xFC00. Nothing is masked, so a red of 32 would set the alpha bit.
void TextureUtils::ArrayToColor16(const uint8_t rgba[4], uint16_t* color)
{
    *color = uint16_t(uint32_t(rgba[0]) << 10 | uint32_t(rgba[1]) << 5 | rgba[2] | uint32_t(rgba[3]) << 15);
}

bool TextureUtils::WritePNG(const char* name, ETexture* texture, bool bottomRowFirst)
{
    if (!name || !texture) return false;
    const uint8_t bits = texture->GetBitsPerImagePixel();
    if (bits != 8 && bits != 32) return false;
    const uint32_t width = texture->GetXSize();
    const uint32_t height = texture->GetYSize();
    // Widened to size_t before multiplying, so large sizes do not overflow 32 bits. The pixels are
    // gathered here so that the texture is closed before the file is written.
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    {
        const TextureUpdateBracket open(texture, E_TEXUPDATE_READONLY, TextureUpdateBracket::PaletteView::kDeswizzled);
        if (!open.HasPixels() || (bits == 8 && !open.Palette())) return false;
        // Counts whole 32-bit words in the palette's bytes, so the 4-byte reads below stay inside
        // it even when entries are narrower: 256 entries of 16 bits count as 128.
        const uint32_t entries = bits == 8 ? PaletteBytes(texture->GetTextureDef()) / 4 : 0;
        for (uint32_t y = 0; y < height; ++y) {
            const uint8_t* const row = open.Row(bottomRowFirst ? height - 1 - y : y);
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t index = bits == 8 ? row[x] : 0;
                // A stray index fails the whole export before a file is written, unlike
                // PaletteWord, which turns it into 0.
                if (bits == 8 && index >= entries) return false;
                const uint8_t* const texel = bits == 8 ? open.Palette() + 4 * index : row + 4 * x;
                std::memcpy(&rgba[(size_t(y) * width + x) * 4], texel, 4);
            }
        }
    }
    return VIWriteRGBAPngForHost(name, rgba.data(), width, height);
}
