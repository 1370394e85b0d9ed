// Texture and palette objects, their loading into the maps and palette
// slots, and the copy of the embedded buffer into a texture. Objects are
// plain descriptions filled on the CPU; a load is what the processor sees.
#include "platform/gx/GXState.h"

#include "platform/gx/GXCapture.h"
#include "platform/gx/GXLanes.h"
#include "platform/gx/GXRecord.h"
#include "platform/gx/GXSpan.h"
#include "platform/gx/GXTiles.h"

#include <algorithm>

using namespace gx_internal;

// Gives a tile's width and height in texels and its size in bytes. A format not listed comes back
// all zero, and a zero byte count is how callers tell that it has no tile layout.
gx_internal::TexelTiles gx_internal::TilesOf(uint32_t format)
{
    switch (format) {
    case GX_TF_I4:
    case GX_TF_C4:
    case GX_TF_CMPR: return {8, 8, 32};
    case GX_TF_I8:
    case GX_TF_IA4:
    case GX_TF_C8: return {8, 4, 32};
    case GX_TF_IA8:
    case GX_TF_RGB565:
    case GX_TF_RGB5A3:
    case GX_TF_C14X2: return {4, 4, 32};
    case GX_TF_RGBA8: return {4, 4, 64};
    default: return {};
    }
}

namespace {

// Both dimensions round up to whole tiles, as a partly used tile still takes its full bytes: 10 x
// 5 texels in 4 x 4 tiles of 32 bytes are 3 * 2 * 32 = 192.
uint32_t LevelBytes(uint32_t width, uint32_t height, const TexelTiles& tiles)
{
    return (width + tiles.width - 1) / tiles.width * ((height + tiles.height - 1) / tiles.height) * tiles.bytes;
}

// Resets the whole object before filling it, so level-of-detail settings and a palette name given
// earlier are lost: GXInitTexObjLOD and GXInitTexObjTlut have to come after the init call.
void InitObject(GXTexObj* obj, const void* image, uint16_t width, uint16_t height, uint32_t format,
                GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap, bool colorIndex)
{
    *obj = GXTexObj{};
    obj->image = static_cast<const uint8_t*>(image);
    obj->width = width;
    obj->height = height;
    obj->format = uint8_t(format & 15);
    // A wrap mode past the last one becomes GX_MIRROR, so the stored byte always holds a known
    // mode.
    obj->wrapS = uint8_t(std::min<uint32_t>(wrapS, GX_MIRROR));
    obj->wrapT = uint8_t(std::min<uint32_t>(wrapT, GX_MIRROR));
    obj->mipmap = mipmap != 0;
    obj->colorIndex = colorIndex;
    // A mip-mapped object starts filtering between its levels, all of them.
    obj->minFilt = mipmap ? GX_LIN_MIP_LIN : GX_LINEAR;
    obj->magFilt = GX_LINEAR;
    obj->maxLod = mipmap ? 10.0f : 0.0f;
}

// The embedded pixel at a copy position, r, g, b, a.
void EfbTexel(uint32_t x, uint32_t y, int32_t out[4])
{
    // Positions past the last column or row read the edge pixel again, so a copy reaching over the
    // buffer's border repeats its edge and never reads outside it.
    const uint32_t p = EfbColor()[size_t(std::min(y, GX_EFB_HEIGHT - 1)) * GX_EFB_WIDTH + std::min(x, GX_EFB_WIDTH - 1)];
    out[0] = int32_t(p >> 24), out[1] = int32_t(p >> 16 & 255), out[2] = int32_t(p >> 8 & 255), out[3] = int32_t(p & 255);
}

// One texel of a copy: the pixel, or the mean of the 2 x 2 block it stands
// for when the copy halves the source.
void CopyTexel(const State& st, uint32_t x, uint32_t y, int32_t out[4])
{
    const uint32_t left = st.texCopySrc[0], top = st.texCopySrc[1];
    if (!st.texCopyMipmap) {
        EfbTexel(left + x, top + y, out);
        return;
    }
    // Texel (3, 1) of a halved copy averages the pixels (6, 2), (7, 2), (6, 3) and (7, 3), counted
    // from the source corner.
    int32_t sum[4] = {};
    for (uint32_t dy = 0; dy < 2; ++dy) {
        for (uint32_t dx = 0; dx < 2; ++dx) {
            int32_t p[4];
            EfbTexel(left + 2 * x + dx, top + 2 * y + dy, p);
            for (int c = 0; c < 4; ++c) sum[c] += p[c];
        }
    }
    // Adding 2 rounds the mean to nearest: a sum of 6 gives 2, and four channels of 255 still give
    // 255.
    for (int c = 0; c < 4; ++c) out[c] = (sum[c] + 2) / 4;
}

// The weights add up to 256, so a grey pixel keeps its exact value, 255 included, and the result
// always fits a byte.
int32_t Luma(const int32_t p[4]) { return (p[0] * 77 + p[1] * 150 + p[2] * 29 + 128) >> 8; }

// Writes texel (x, y) of a copy into its tile; false for a format the copy
// does not make.
bool StoreTexel(uint8_t* dest, uint32_t format, uint32_t width, uint32_t x, uint32_t y, const int32_t p[4])
{
    const TexelTiles tiles = TilesOf(format);
    // Tiles lie in memory row by row, a partial last tile counting as a whole one. In a 10 wide
    // RGB565 copy, texel (5, 6) falls in tile 1 * 3 + 1 = 4, at byte 128, and is texel 2 * 4 + 1 =
    // 9 inside it, so it is written at byte 146.
    const uint32_t tilesPerRow = (width + tiles.width - 1) / tiles.width;
    uint8_t* tile = dest + size_t((y / tiles.height) * tilesPerRow + x / tiles.width) * tiles.bytes;
    const uint32_t in = (y % tiles.height) * tiles.width + x % tiles.width;
    switch (format) {
    case GX_TF_RGBA8:
        // The 64-byte tile is two halves of 32: alpha and red pairs first, green and blue pairs
        // after. Texel 5 takes bytes 10 and 11, then 42 and 43.
        tile[in * 2] = uint8_t(p[3]), tile[in * 2 + 1] = uint8_t(p[0]);
        tile[32 + in * 2] = uint8_t(p[1]), tile[32 + in * 2 + 1] = uint8_t(p[2]);
        return true;
    case GX_TF_RGB565:
        StoreBE16(tile + in * 2, uint16_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3));
        return true;
    case GX_TF_RGB5A3:
        // An alpha whose top three bits are all set is stored as opaque, with the high bit set and
        // five bits a colour. Anything lower leaves that bit clear and keeps three bits of alpha
        // and four a colour: alpha 0xDF becomes 6 in bits 12 to 14.
        if (p[3] >= 0xE0) StoreBE16(tile + in * 2, uint16_t(0x8000 | (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | p[2] >> 3));
        else StoreBE16(tile + in * 2, uint16_t((p[3] >> 5) << 12 | (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | p[2] >> 4));
        return true;
    case GX_TF_I8:
        tile[in] = uint8_t(Luma(p));
        return true;
    case GX_TF_IA8:
        tile[in * 2] = uint8_t(p[3]), tile[in * 2 + 1] = uint8_t(Luma(p));
        return true;
    default:
        return false;
    }
}

// A row of an RGBA8 copy straight from the buffer's pixels, as StoreTexel
// writes each, eight or four texels to a tile's row at a time.
void StoreRGBA8Row(uint8_t* dest, uint32_t width, uint32_t y, const uint32_t* pixels)
{
    const uint32_t tilesPerRow = (width + 3) / 4;
    // Points at this row's eight bytes in the first tile of its tile row; the same row of the next
    // tile is 64 bytes on. For width 10 and y 6 that is 1 * 3 * 64 + 2 * 8 = 208.
    uint8_t* const row = dest + size_t(y / 4) * tilesPerRow * 64 + (y % 4) * 8;
    const __m128i low = _mm_set1_epi32(0xFF), second = _mm_set1_epi32(0xFF00);
    // Sign-extended, each lane's word packs as it is.
    const auto words = [](__m128i v) { return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16); };
    // The wide path returns how many texels it wrote, a multiple of eight, and the loops below
    // carry on from there. With it, a width of 15 splits into 8, then 4, then 3 single texels; x
    // stays a multiple of four until the last loop, so each group fills one tile's row.
    uint32_t x = WidestLanesEnabled() ? StoreRGBA8GroupsAvx2(row, width, pixels) : 0;
    for (; x + kLanes <= width; x += kLanes) {
        const __m128i p = LoadLanes(pixels + x), high = _mm_srli_epi32(p, 16);
        // A pixel word holds red in its top byte and alpha in its lowest. Each 16-bit result has
        // alpha or green in the low byte, which a little-endian store puts first in memory, as the
        // tile wants.
        const __m128i alphaRed = _mm_or_si128(_mm_and_si128(p, low), _mm_and_si128(high, second));
        const __m128i greenBlue = _mm_or_si128(_mm_and_si128(high, low), _mm_and_si128(p, second));
        // The pack saturates as signed: without the sign extension a word such as 0xFF12 would
        // come out as 0x7FFF.
        const __m128i both = _mm_packs_epi32(words(alphaRed), words(greenBlue));
        uint8_t* const tile = row + size_t(x / 4) * 64;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(tile), both);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(tile + 32), _mm_unpackhi_epi64(both, both));
    }
    for (; x < width; ++x) {
        const uint32_t v = pixels[x];
        const int32_t p[4] = {int32_t(v >> 24), int32_t(v >> 16 & 255), int32_t(v >> 8 & 255), int32_t(v & 255)};
        StoreTexel(dest, GX_TF_RGBA8, width, x, y, p);
    }
}

}  // namespace

// The call is recorded and the decoded textures are invalidated before obj is tested, so a null
// obj still has both effects.
void GXInitTexObj(GXTexObj* obj, const void* image, uint16_t width, uint16_t height, uint32_t format,
                  GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap)
{
    Record(GXCall::GXInitTexObj, {U(width), U(height), U(format), U(wrapS), U(wrapT), U(mipmap)});
    InvalidateDecodedTextures();
    if (obj) InitObject(obj, image, width, height, format, wrapS, wrapT, mipmap, false);
}

void GXInitTexObjCI(GXTexObj* obj, const void* image, uint16_t width, uint16_t height, GXCITexFmt format,
                    GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap, uint32_t tlutName)
{
    Record(GXCall::GXInitTexObjCI,
           {U(width), U(height), U(format), U(wrapS), U(wrapT), U(mipmap), U(tlutName)});
    InvalidateDecodedTextures();
    if (!obj) return;
    InitObject(obj, image, width, height, format, wrapS, wrapT, mipmap, true);
    // Set after InitObject, whose reset would otherwise clear it.
    obj->tlutName = tlutName;
}

void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt, float minLod, float maxLod,
                     float lodBias, GXBool biasClamp, GXBool edgeLod, GXAnisotropy maxAniso)
{
    Record(GXCall::GXInitTexObjLOD, {U(minFilt), U(magFilt), F(minLod), F(maxLod), F(lodBias), U(biasClamp),
                                     U(edgeLod), U(maxAniso)});
    if (!obj) return;
    obj->minFilt = uint8_t(std::min<uint32_t>(minFilt, GX_LIN_MIP_LIN));
    // Magnification has no filter between levels, so every value other than GX_NEAR becomes
    // linear.
    obj->magFilt = magFilt == GX_NEAR ? uint8_t(GX_NEAR) : uint8_t(GX_LINEAR);
    obj->minLod = std::clamp(minLod, 0.0f, 10.0f);
    obj->maxLod = std::clamp(maxLod, 0.0f, 10.0f);
    obj->lodBias = std::clamp(lodBias, -4.0f, 3.99f);
    obj->biasClamp = biasClamp != 0;
    obj->edgeLod = edgeLod != 0;
    obj->maxAniso = uint8_t(std::min<uint32_t>(maxAniso, GX_ANISO_4));
}

void GXInitTexObjTlut(GXTexObj* obj, uint32_t tlutName)
{
    Record(GXCall::GXInitTexObjTlut, {U(tlutName)});
    if (obj) obj->tlutName = tlutName;
}

void GXInitTlutObj(GXTlutObj* obj, const void* lut, GXTlutFmt format, uint16_t entries)
{
    Record(GXCall::GXInitTlutObj, {U(format), U(entries)});
    if (obj) *obj = {static_cast<const uint8_t*>(lut), uint8_t(std::min<uint32_t>(format, GX_TL_RGB5A3)), entries};
}

// Copies the entries into the slot in host byte order, so the caller's palette memory is not read
// again for this load. A null object or a slot out of range changes nothing.
void GXLoadTlut(const GXTlutObj* obj, uint32_t tlutName)
{
    Record(GXCall::GXLoadTlut, {U(obj ? obj->format : 0), U(obj ? obj->entries : 0), U(tlutName)});
    if (!obj || tlutName >= kTlutSlots) return;
    State& st = GetState();
    const uint32_t capacity = tlutName < GX_BIGTLUT0 ? 256 : kTlutSlotEntries;
    // A palette without memory copies no entries, though its format is still set. Entries beyond
    // those copied keep what an earlier load left in the slot.
    const uint32_t entries = obj->lut ? std::min<uint32_t>(obj->entries, capacity) : 0;
    st.tlutFormat[tlutName] = obj->format;
    for (uint32_t i = 0; i < entries; ++i) st.tlut[tlutName][i] = LoadBE16(obj->lut + i * 2);
}

void GXLoadTexObj(const GXTexObj* obj, GXTexMapID map)
{
    Record(GXCall::GXLoadTexObj, {U(obj ? obj->format : 0), U(obj ? obj->tlutName : 0), U(map)});
    // The map takes a copy of the description: later changes to obj do not reach it until it is
    // loaded again, while the image itself is still only pointed to.
    if (obj && map < GX_MAX_TEXMAP) GetState().texMap[map] = *obj;
}

uint32_t GXGetTexBufferSize(uint16_t width, uint16_t height, uint32_t format, GXBool mipmap, uint8_t maxLod)
{
    const TexelTiles tiles = TilesOf(format);
    if (tiles.bytes == 0) return 0;
    if (!mipmap) return LevelBytes(width, height, tiles);
    uint32_t total = 0;
    uint32_t w = width, h = height;
    // maxLod is inclusive, and the chain ends early after the 1 x 1 level. An 8 x 8 RGB565 texture
    // with maxLod 3 takes 128 + 32 + 32 + 32 = 224 bytes, as the small levels still fill a tile
    // each.
    for (uint32_t level = 0; level <= std::min<uint32_t>(maxLod, 10); ++level) {
        total += LevelBytes(w, h, tiles);
        if (w == 1 && h == 1) break;
        w = std::max(w >> 1, 1u);
        h = std::max(h >> 1, 1u);
    }
    return total;
}

void GXSetTexCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height)
{
    Record(GXCall::GXSetTexCopySrc, {U(left), U(top), U(width), U(height)});
    uint16_t* src = GetState().texCopySrc;
    // Kept as given; GXCopyTex limits the rectangle to the buffer when it copies.
    src[0] = left, src[1] = top, src[2] = width, src[3] = height;
}

void GXSetTexCopyDst(uint16_t width, uint16_t height, uint32_t format, GXBool mipmap)
{
    Record(GXCall::GXSetTexCopyDst, {U(width), U(height), U(format), U(mipmap)});
    State& st = GetState();
    st.texCopyDst[0] = width, st.texCopyDst[1] = height;
    st.texCopyFormat = uint8_t(format & 15);
    // For a copy this flag asks for halving, not for a chain of levels: GXCopyTex then writes half
    // the width and height set here.
    st.texCopyMipmap = mipmap != 0;
}

void GXCopyTex(void* dest, GXBool clear)
{
    Record(GXCall::GXCopyTex, {U(clear)});
    // Binned primitives may not have reached the buffer yet, so they are drained before any pixel
    // is read or cleared.
    FinishDrawing();
    InvalidateDecodedTextures();
    const State& st = GetState();
    auto* const out = static_cast<uint8_t*>(dest);
    const uint32_t shift = st.texCopyMipmap ? 1 : 0;
    const uint32_t width = uint32_t(st.texCopyDst[0]) >> shift, height = uint32_t(st.texCopyDst[1]) >> shift;
    const TexelTiles tiles = TilesOf(st.texCopyFormat);
    CaptureCopyTex(dest, clear,
                   out && tiles.bytes ? size_t(LevelBytes(std::max(width, 1u), std::max(height, 1u), tiles)) : 0);
    const uint32_t left = std::min<uint32_t>(st.texCopySrc[0], GX_EFB_WIDTH);
    const uint32_t top = std::min<uint32_t>(st.texCopySrc[1], GX_EFB_HEIGHT);
    // A whole-pixel RGBA8 copy inside the buffer, the commonest, goes by rows.
    const bool rows = out && !st.texCopyMipmap && st.texCopyFormat == GX_TF_RGBA8 &&
                      left + width <= GX_EFB_WIDTH && top + height <= GX_EFB_HEIGHT;
    for (uint32_t y = 0; rows && y < height; ++y) {
        StoreRGBA8Row(out, width, y, EfbColor() + size_t(top + y) * GX_EFB_WIDTH + left);
    }
    // Its texels are the buffer's pixels: decoded now, a draw of the copy
    // need not read its tiles back.
    if (rows) KeepCopiedRGBA8(out, width, height, EfbColor() + size_t(top) * GX_EFB_WIDTH + left, GX_EFB_WIDTH);
    // The slower path takes the other formats, halved copies and rectangles that run over the
    // buffer's edge, where EfbTexel clamps. A format that has tiles but that StoreTexel does not
    // make, such as CMPR, ends it at the first texel with nothing written.
    bool written = out != nullptr && !rows;
    for (uint32_t y = 0; written && y < height; ++y) {
        for (uint32_t x = 0; written && x < width; ++x) {
            int32_t p[4];
            CopyTexel(st, x, y, p);
            written = StoreTexel(out, st.texCopyFormat, width, x, y, p);
        }
    }
    // The clear comes last because it overwrites the pixels just copied. It covers the source
    // rectangle, not the destination size, and happens even when dest is null.
    if (!clear) return;
    const uint32_t right = std::min<uint32_t>(left + st.texCopySrc[2], GX_EFB_WIDTH);
    const uint32_t bottom = std::min<uint32_t>(top + st.texCopySrc[3], GX_EFB_HEIGHT);
    const GXColor c = st.clearColor;
    // Packed in the order EfbTexel unpacks, red in the top byte and alpha in the lowest.
    const uint32_t color = uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
    for (uint32_t y = top; y < bottom; ++y) {
        FillLanes(EfbColor() + size_t(y) * GX_EFB_WIDTH, int32_t(left), int32_t(right), color);
        FillLanes(EfbDepth() + size_t(y) * GX_EFB_WIDTH, int32_t(left), int32_t(right), st.clearZ);
    }
}
