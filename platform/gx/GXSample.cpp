// Texture sampling: texels decoded from their tiles and palettes, wrapped,
// filtered nearest or linear, and the mip level chosen from the pixel's
// footprint in texels. Weights are in 1/256 steps, as the processor's
// filter is, so a coordinate on a texel centre reads that texel exactly.
#include "platform/gx/GXLanes.h"
#include "platform/gx/GXSpan.h"
#include "platform/gx/GXState.h"
#include "platform/gx/GXTexelRead.h"
#include "platform/gx/GXTiles.h"
#include "platform/os/OSThread.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

using namespace gx_internal;

// A texture's levels decoded into lanes (see Lanes) on first use, each with
// the tiled bytes it was decoded from: after an invalidation a level is
// used again only once its bytes are found unchanged, and otherwise
// decoded afresh, so the cache can never answer what the image no longer
// holds at the last invalidation. Binned primitives read the decoded texels
// and the views from the tile threads, so nothing they may still read is
// changed or freed before the bins are drained: texels decoded afresh go to
// new storage, the old kept until the drain, and views once read are
// changed only after one. The cache is the host's memory, not the console's
// heaps'.
namespace {
constexpr uint32_t kMaxLevels = 11;
constexpr uint32_t kWrapModes = 3;
}

struct gx_internal::DecodedTexture {
    struct Level {
        std::vector<uint8_t> source;
        TexelStore texels;
        // As TextureLevel says, for each pair of wraps that read it: a
        // texture drawn now clamped, now repeated, keeps both.
        TexelStore bordered[kWrapModes * kWrapModes];
        uint64_t epoch = 0;  // the invalidation it was last checked after
    };
    uint32_t width = 0, height = 0, format = 0;
    uint8_t paletteFormat = 0;
    std::vector<uint16_t> palette;
    std::vector<Level> levels;
    TextureLevel views[kMaxLevels];  // the levels as the samplers read them
    bool viewed = false;             // a sampler has read the views
};

namespace {

using Texel = int32_t[4];

uint64_t s_epoch = 1;
size_t s_cachedBytes = 0;
constexpr size_t kCacheLimit = size_t(512) << 20;


void FromRGB565(uint32_t v, Texel out)
{
    const uint32_t r = v >> 11 & 31, g = v >> 5 & 63, b = v & 31;
    out[0] = int32_t(r << 3 | r >> 2), out[1] = int32_t(g << 2 | g >> 4), out[2] = int32_t(b << 3 | b >> 2);
    out[3] = 255;
}

// Top bit set: opaque 5-5-5; else 3-bit alpha and 4-4-4.
void FromRGB5A3(uint32_t v, Texel out)
{
    if (v & 0x8000) {
        const uint32_t r = v >> 10 & 31, g = v >> 5 & 31, b = v & 31;
        out[0] = int32_t(r << 3 | r >> 2), out[1] = int32_t(g << 3 | g >> 2), out[2] = int32_t(b << 3 | b >> 2);
        out[3] = 255;
        return;
    }
    const uint32_t a = v >> 12 & 7;
    out[0] = int32_t((v >> 8 & 15) * 17), out[1] = int32_t((v >> 4 & 15) * 17), out[2] = int32_t((v & 15) * 17);
    out[3] = int32_t(a << 5 | a << 2 | a >> 1);
}

// Alpha in the high byte, intensity in the low.
void FromIA8(uint32_t v, Texel out)
{
    out[0] = out[1] = out[2] = int32_t(v & 255);
    out[3] = int32_t(v >> 8 & 255);
}

// A palette entry; a texture naming no palette slot reads transparent black.
void FromPalette(const TextureSampler& sampler, uint32_t index, Texel out)
{
    if (!sampler.palette) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    const uint32_t entry = sampler.palette[index % kTlutSlotEntries];
    switch (sampler.paletteFormat) {
    case GX_TL_IA8: FromIA8(entry, out); break;
    case GX_TL_RGB565: FromRGB565(entry, out); break;
    default: FromRGB5A3(entry, out); break;
    }
}

uint32_t Blend565(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb, int channel)
{
    Texel ta, tb;
    FromRGB565(a, ta);
    FromRGB565(b, tb);
    return uint32_t((ta[channel] * int32_t(wa) + tb[channel] * int32_t(wb)) / int32_t(wa + wb));
}

// One texel of a 4 x 4 two-colour block.
void FromCmprBlock(const uint8_t* block, uint32_t x, uint32_t y, Texel out)
{
    const uint32_t c0 = LoadBE16(block), c1 = LoadBE16(block + 2);
    const uint32_t code = block[4 + y] >> (6 - 2 * x) & 3;
    if (code == 0) return FromRGB565(c0, out);
    if (code == 1) return FromRGB565(c1, out);
    if (c0 > c1) {
        for (int c = 0; c < 3; ++c) out[c] = int32_t(code == 2 ? Blend565(c0, c1, 2, 1, c) : Blend565(c0, c1, 1, 2, c));
        out[3] = 255;
        return;
    }
    if (code == 2) {
        for (int c = 0; c < 3; ++c) out[c] = int32_t(Blend565(c0, c1, 1, 1, c));
        out[3] = 255;
        return;
    }
    out[0] = out[1] = out[2] = out[3] = 0;
}

void Decode(const TextureSampler& sampler, TextureLevel& level, uint32_t n);

// Level n of a texture: sizes halve down to 1, each level whole tiles.
TextureLevel LevelOf(const TextureSampler& sampler, uint32_t n)
{
    const GXTexObj& tex = sampler.tex;
    const TexelTiles& tiles = sampler.tiles;
    TextureLevel level{tex.image, std::max<uint32_t>(tex.width, 1), std::max<uint32_t>(tex.height, 1), 0};
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t tilesX = (level.width + tiles.width - 1) / tiles.width;
        const uint32_t tilesY = (level.height + tiles.height - 1) / tiles.height;
        level.data += size_t(tilesX) * tilesY * tiles.bytes;
        level.width = std::max(level.width >> 1, 1u);
        level.height = std::max(level.height >> 1, 1u);
    }
    level.tilesPerRow = (level.width + tiles.width - 1) / tiles.width;
    if (sampler.decoded) Decode(sampler, level, n);
    return level;
}

// The decoders, one per format, each knowing its tile's width; the texel's
// index in its tile is row by row.
template <uint32_t kTileWidth>
constexpr uint32_t IndexIn(uint32_t x, uint32_t y)
{
    return y * kTileWidth + x;
}

// The left texel of a byte is its high nibble.
uint32_t Nibble(const uint8_t* tile, uint32_t in, uint32_t x) { return tile[in / 2] >> (x & 1 ? 0 : 4) & 15; }

void DecodeI4(const TextureSampler&, const uint8_t* tile, uint32_t x, uint32_t y, Texel out)
{
    out[0] = out[1] = out[2] = out[3] = int32_t(Nibble(tile, IndexIn<8>(x, y), x) * 17);
}

void DecodeI8(const TextureSampler&, const uint8_t* tile, uint32_t x, uint32_t y, Texel out)
{
    out[0] = out[1] = out[2] = out[3] = tile[IndexIn<8>(x, y)];
}

void DecodeIA4(const TextureSampler&, const uint8_t* tile, uint32_t x, uint32_t y, Texel out)
{
    const uint32_t v = tile[IndexIn<8>(x, y)];
    out[0] = out[1] = out[2] = int32_t((v & 15) * 17);
    out[3] = int32_t((v >> 4) * 17);
}

void DecodeIA8(const TextureSampler&, const uint8_t* tile, uint32_t x, uint32_t y, Texel out)
{
    FromIA8(LoadBE16(tile + IndexIn<4>(x, y) * 2), out);
}

void DecodeRGB565(const TextureSampler&, const uint8_t* tile, uint32_t x, uint32_t y, Texel out)
{
    FromRGB565(LoadBE16(tile + IndexIn<4>(x, y) * 2), out);
}

void DecodeRGB5A3(const TextureSampler&, const uint8_t* tile, uint32_t x, uint32_t y, Texel out)
{
    FromRGB5A3(LoadBE16(tile + IndexIn<4>(x, y) * 2), out);
}

// Alpha and red in the tile's first 32 bytes, green and blue in the next.
void DecodeRGBA8(const TextureSampler&, const uint8_t* tile, uint32_t x, uint32_t y, Texel out)
{
    const uint32_t in = IndexIn<4>(x, y);
    out[3] = tile[in * 2], out[0] = tile[in * 2 + 1];
    out[1] = tile[32 + in * 2], out[2] = tile[32 + in * 2 + 1];
}

// An 8 x 8 tile of four two-colour blocks.
void DecodeCMPR(const TextureSampler&, const uint8_t* tile, uint32_t x, uint32_t y, Texel out)
{
    FromCmprBlock(tile + ((y / 4) * 2 + x / 4) * 8, x % 4, y % 4, out);
}

void DecodeC4(const TextureSampler& sampler, const uint8_t* tile, uint32_t x, uint32_t y, Texel out)
{
    FromPalette(sampler, Nibble(tile, IndexIn<8>(x, y), x), out);
}

void DecodeC8(const TextureSampler& sampler, const uint8_t* tile, uint32_t x, uint32_t y, Texel out)
{
    FromPalette(sampler, tile[IndexIn<8>(x, y)], out);
}

void DecodeC14X2(const TextureSampler& sampler, const uint8_t* tile, uint32_t x, uint32_t y, Texel out)
{
    FromPalette(sampler, LoadBE16(tile + IndexIn<4>(x, y) * 2) & 0x3FFF, out);
}

// The decoder is a template argument so that each format's fetches are
// compiled with its decoding inline rather than called through a pointer
// for every texel. Left to itself the compiler calls the fetch four times
// rather than inlining it.
template <TexelDecoder kDecode>
[[gnu::always_inline]] inline void FetchTexel(const TextureSampler& sampler, const TextureLevel& level, uint32_t x,
                                              uint32_t y, Texel out)
{
    const uint32_t tileX = x >> sampler.tileShiftX, tileY = y >> sampler.tileShiftY;
    const uint8_t* tile = level.data + size_t(tileY * level.tilesPerRow + tileX) * sampler.tiles.bytes;
    kDecode(sampler, tile, x - (tileX << sampler.tileShiftX), y - (tileY << sampler.tileShiftY), out);
}

// A texel's channels side by side, 16 bits each, red lowest.
uint64_t Lanes(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return uint64_t(r) | uint64_t(g) << 16 | uint64_t(b) << 32 | uint64_t(a) << 48;
}

// The direct-colour format most drawn is read straight into its lanes.
template <TexelDecoder kDecode>
[[gnu::always_inline]] inline uint64_t FetchLanes(const TextureSampler& sampler, const TextureLevel& level, uint32_t x,
                                                  uint32_t y)
{
    if (level.texels) return level.texels[size_t(y) * level.width + x];
    if constexpr (kDecode == DecodeRGBA8) {
        const uint32_t tileX = x >> 2, tileY = y >> 2;
        const uint8_t* ar = level.data + size_t(tileY * level.tilesPerRow + tileX) * 64 + ((y & 3) * 4 + (x & 3)) * 2;
        return Lanes(ar[1], ar[32], ar[33], ar[0]);
    } else {
        Texel t;
        FetchTexel<kDecode>(sampler, level, x, y, t);
        return Lanes(uint32_t(t[0]), uint32_t(t[1]), uint32_t(t[2]), uint32_t(t[3]));
    }
}

template <TexelDecoder kDecode, bool kLinear>
void SampleLevelOf(const TextureSampler& sampler, const TextureLevel& level, float s, float t, Texel out)
{
    const GXTexObj& tex = sampler.tex;
    if (level.texels || level.bordered) return SampleDecoded<kLinear>(level, tex.wrapS, tex.wrapT, s, t, out);
    const float u = Fold(s) * float(level.width), v = Fold(t) * float(level.height);
    if (!kLinear) {
        const uint32_t x = Wrap(FloorOf(u), level.width, tex.wrapS), y = Wrap(FloorOf(v), level.height, tex.wrapT);
        FetchTexel<kDecode>(sampler, level, x, y, out);
        return;
    }
    const float fu = u - 0.5f, fv = v - 0.5f;
    const int32_t x0 = FloorOf(fu), y0 = FloorOf(fv);
    const int32_t wx = int32_t((fu - float(x0)) * 256.0f), wy = int32_t((fv - float(y0)) * 256.0f);
    const uint32_t xs[2] = {Wrap(x0, level.width, tex.wrapS), Wrap(x0 + 1, level.width, tex.wrapS)};
    const uint32_t ys[2] = {Wrap(y0, level.height, tex.wrapT), Wrap(y0 + 1, level.height, tex.wrapT)};
    const uint64_t q[4] = {FetchLanes<kDecode>(sampler, level, xs[0], ys[0]),
                           FetchLanes<kDecode>(sampler, level, xs[1], ys[0]),
                           FetchLanes<kDecode>(sampler, level, xs[0], ys[1]),
                           FetchLanes<kDecode>(sampler, level, xs[1], ys[1])};
    Bilinear(q, uint32_t(wx), uint32_t(wy), out);
}

// An RGBA8 level's whole tiles into their lanes, two rows of a tile at a
// time: a row's alpha and red bytes side by side, then its green and blue.
// The texels of the tiles the level's edges cut are left to the caller.
void DecodeRGBA8Tiles(const TextureLevel& level, uint64_t* out)
{
    const __m128i low = _mm_set1_epi16(0xFF);
    for (uint32_t ty = 0; ty < level.height / 4; ++ty) {
        for (uint32_t tx = 0; tx < level.width / 4; ++tx) {
            const uint8_t* const tile = level.data + (size_t(ty) * level.tilesPerRow + tx) * 64;
            for (uint32_t half = 0; half < 2; ++half) {
                const __m128i ar = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tile + 16 * half));
                const __m128i gb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tile + 32 + 16 * half));
                const __m128i r = _mm_srli_epi16(ar, 8), a = _mm_and_si128(ar, low);
                const __m128i g = _mm_and_si128(gb, low), b = _mm_srli_epi16(gb, 8);
                const __m128i rg[2] = {_mm_unpacklo_epi16(r, g), _mm_unpackhi_epi16(r, g)};
                const __m128i ba[2] = {_mm_unpacklo_epi16(b, a), _mm_unpackhi_epi16(b, a)};
                for (uint32_t row = 0; row < 2; ++row) {
                    auto* const at = reinterpret_cast<__m128i*>(out + size_t(ty * 4 + half * 2 + row) * level.width + tx * 4);
                    _mm_storeu_si128(at, _mm_unpacklo_epi32(rg[row], ba[row]));
                    _mm_storeu_si128(at + 1, _mm_unpackhi_epi32(rg[row], ba[row]));
                }
            }
        }
    }
}

// Every texel of a level into its lanes, row by row.
template <TexelDecoder kDecode>
void DecodeLevel(const TextureSampler& sampler, const TextureLevel& level, uint64_t* out)
{
    TextureLevel tiled = level;
    tiled.texels = nullptr;
    // Whole RGBA8 tiles go in lanes, the rest a texel at a time.
    uint32_t wholeX = 0, wholeY = 0;
    if constexpr (kDecode == DecodeRGBA8) {
        DecodeRGBA8Tiles(tiled, out);
        wholeX = level.width / 4 * 4, wholeY = level.height / 4 * 4;
    }
    for (uint32_t y = 0; y < level.height; ++y) {
        for (uint32_t x = y < wholeY ? wholeX : 0; x < level.width; ++x) {
            out[size_t(y) * level.width + x] = FetchLanes<kDecode>(sampler, tiled, x, y);
        }
    }
}

struct LevelSamplers {
    LevelSampler nearest, linear;
    LevelDecoder decode;
};

template <TexelDecoder kDecode>
constexpr LevelSamplers SamplersOf()
{
    return {SampleLevelOf<kDecode, false>, SampleLevelOf<kDecode, true>, DecodeLevel<kDecode>};
}

LevelSamplers SamplersOf(uint32_t format)
{
    switch (format) {
    case GX_TF_I4: return SamplersOf<DecodeI4>();
    case GX_TF_I8: return SamplersOf<DecodeI8>();
    case GX_TF_IA4: return SamplersOf<DecodeIA4>();
    case GX_TF_IA8: return SamplersOf<DecodeIA8>();
    case GX_TF_RGB565: return SamplersOf<DecodeRGB565>();
    case GX_TF_RGB5A3: return SamplersOf<DecodeRGB5A3>();
    case GX_TF_RGBA8: return SamplersOf<DecodeRGBA8>();
    case GX_TF_CMPR: return SamplersOf<DecodeCMPR>();
    case GX_TF_C4: return SamplersOf<DecodeC4>();
    case GX_TF_C8: return SamplersOf<DecodeC8>();
    case GX_TF_C14X2: return SamplersOf<DecodeC14X2>();
    default: return {};
    }
}

void SampleLevel(const TextureSampler& sampler, const TextureLevel& level, bool linear, float s, float t,
                 Texel out)
{
    (linear ? sampler.sampleLinear : sampler.sampleNearest)(sampler, level, s, t, out);
}

// Level of detail: log2 of the longer side of the pixel's footprint in
// level-0 texels.
float LodOf(const GXTexObj& tex, const FragmentTexCoord& tc)
{
    const float w = float(tex.width), h = float(tex.height);
    const float dx = std::hypot(tc.dsdx * w, tc.dtdx * h);
    const float dy = std::hypot(tc.dsdy * w, tc.dtdy * h);
    const float rho = std::max(dx, dy);
    return rho > 0.0f && std::isfinite(rho) ? std::log2(rho) + tex.lodBias : tex.lodBias;
}

// How a texture is filtered when minified.
struct MinFilter {
    bool linear;
    bool useMips;
};

MinFilter MinFilterOf(const GXTexObj& tex)
{
    const uint8_t filt = tex.minFilt;
    return {filt == GX_LINEAR || filt == GX_LIN_MIP_NEAR || filt == GX_LIN_MIP_LIN,
            tex.mipmap && filt >= GX_NEAR_MIP_NEAR};
}

// Only mipmaps, or a near filter unlike the far one, make the footprint
// choose anything.
bool NeedsFootprint(const GXTexObj& tex)
{
    const MinFilter min = MinFilterOf(tex);
    return min.useMips || min.linear != (tex.magFilt != GX_NEAR);
}

uint8_t ShiftOf(uint32_t tileSide) { return tileSide == 8 ? 3 : 2; }

// A mipmapped level the footprint chose: the levels up to the highest the
// clamp allows are decoded with the primitive, and a level past the last
// (past 1 x 1, whose bytes the image does not hold) reads the last.
const TextureLevel& LevelAt(const TextureSampler& sampler, uint32_t n)
{
    if (sampler.levelCount == 0) return sampler.level0;
    return sampler.levels[std::min(n, sampler.levelCount - 1)];
}

}  // namespace

namespace {

// Keyed by image and palette slot: two stages may read one image through
// two palettes in the same draw, and each needs its own decoded levels.
std::map<std::pair<const uint8_t*, const uint16_t*>, std::unique_ptr<DecodedTexture>> s_decoded;

size_t BytesOf(const DecodedTexture::Level& level)
{
    size_t words = level.texels.size();
    for (const TexelStore& table : level.bordered) words += table.size();
    return level.source.size() + words * sizeof(uint64_t);
}

void KeepBorderedUntilDrained(DecodedTexture::Level& level)
{
    for (TexelStore& table : level.bordered) {
        KeepUntilDrained(table);
        table.clear();
    }
}

// Bordered tables are built for levels whose texels the span shaders
// address in 16-bit halves.
constexpr uint32_t kMaxBorderedSide = 0x7FF0;

// The positions of a level's bordered table, with its spare one.
size_t BorderedWords(uint32_t width, uint32_t height) { return size_t(width + 2) * (height + 1) + 1; }

// The level's bordered table (TextureLevel::bordered) from its decoded
// texels, whose channels are bytes already.
void BuildBordered(const uint64_t* texels, uint32_t width, uint32_t height, uint8_t wrapS, uint8_t wrapT,
                   uint64_t* positions)
{
    uint64_t* out = positions;
    const __m128i zero = _mm_setzero_si128();
    // Texels x and x + 1 of rows `top` and `bottom` as two positions.
    const auto two = [&out, zero](const uint64_t* top, const uint64_t* bottom) {
        const __m128i upper = _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top)), zero);
        const __m128i lower = _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom)), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi32(upper, lower));
        out += 2;
    };
    const auto one = [&out, zero](const uint64_t* top, const uint64_t* bottom) {
        const __m128i upper = _mm_packus_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)), zero);
        const __m128i lower = _mm_packus_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom)), zero);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi32(upper, lower));
        ++out;
    };
    for (int32_t y = -1; y < int32_t(height); ++y) {
        const uint64_t* const top = texels + size_t(Wrap(y, height, wrapT)) * width;
        const uint64_t* const bottom = texels + size_t(Wrap(y + 1, height, wrapT)) * width;
        const uint32_t left = Wrap(-1, width, wrapS), right = Wrap(int32_t(width), width, wrapS);
        one(top + left, bottom + left);
        uint32_t x = 0;
        for (; x + 2 <= width; x += 2) two(top + x, bottom + x);
        for (; x < width; ++x) one(top + x, bottom + x);
        one(top + right, bottom + right);
    }
    *out = 0;
}

// The level's decoded texels into `level`, decoded again if its bytes
// changed, and for level 0 of a linear sampler its bordered table for the
// sampler's wraps, built once for each texels decoded.
void Decode(const TextureSampler& sampler, TextureLevel& level, uint32_t n)
{
    if (n >= kMaxLevels) return;
    DecodedTexture& decoded = *sampler.decoded;
    if (decoded.levels.size() <= n) decoded.levels.resize(n + 1);
    DecodedTexture::Level& cached = decoded.levels[n];
    // Images are changed in place without an invalidation (the engine's
    // own texture tests reuse a block for the next image), so a level is
    // checked against its bytes at every draw, never trusted by epoch alone.
    const uint32_t tilesY = (level.height + sampler.tiles.height - 1) / sampler.tiles.height;
    const size_t bytes = size_t(level.tilesPerRow) * tilesY * sampler.tiles.bytes;
    if (cached.source.size() != bytes || std::memcmp(cached.source.data(), level.data, bytes) != 0) {
        if (decoded.viewed) FinishDrawing();
        // Counted off before the stores are handed over and left empty.
        s_cachedBytes -= BytesOf(cached);
        KeepUntilDrained(cached.texels);
        cached.texels.clear();  // decoded again below
        KeepBorderedUntilDrained(cached);
        cached.source.assign(level.data, level.data + bytes);
        s_cachedBytes += cached.source.size();
    }
    cached.epoch = s_epoch;
    const uint8_t wrapS = sampler.tex.wrapS, wrapT = sampler.tex.wrapT;
    const bool borders = n == 0 && sampler.linear && wrapS < kWrapModes && wrapT < kWrapModes &&
                         level.width <= kMaxBorderedSide && level.height <= kMaxBorderedSide;
    TexelStore* const table = borders ? &cached.bordered[wrapS * kWrapModes + wrapT] : nullptr;
    // A copy's level may hold only its bordered tables (KeepCopiedRGBA8):
    // its texels are decoded the first time a draw needs them. Nothing
    // reads a level's empty store, so filling it needs no drain.
    if (cached.texels.empty() && (!table || table->empty())) {
        cached.texels.resize(size_t(level.width) * level.height);
        sampler.decodeLevel(sampler, level, cached.texels.data());
        s_cachedBytes += cached.texels.size() * sizeof(uint64_t);
    }
    level.texels = cached.texels.empty() ? nullptr : cached.texels.data();
    if (!table) return;
    if (table->empty()) {
        table->resize(BorderedWords(level.width, level.height));
        BuildBordered(cached.texels.data(), level.width, level.height, wrapS, wrapT, table->data());
        s_cachedBytes += table->size() * sizeof(uint64_t);
    }
    level.bordered = table->data();
}

// Empties an entry for a texture of another size or format.
void Reset(DecodedTexture& d, uint32_t width, uint32_t height, uint32_t format)
{
    if (d.viewed) FinishDrawing();
    d.viewed = false;
    for (DecodedTexture::Level& level : d.levels) {
        s_cachedBytes -= BytesOf(level);
        KeepUntilDrained(level.texels);
        KeepBorderedUntilDrained(level);
    }
    d.levels.clear();
    d.width = width, d.height = height, d.format = format;
}

// The cache entry of a texture, emptied when the object or its palette no
// longer matches what was decoded.
DecodedTexture* DecodedOf(const TextureSampler& sampler)
{
    const GXTexObj& tex = sampler.tex;
    const bool indexed = tex.format == GX_TF_C4 || tex.format == GX_TF_C8 || tex.format == GX_TF_C14X2;
    std::unique_ptr<DecodedTexture>& entry = s_decoded[{tex.image, indexed ? sampler.palette : nullptr}];
    if (!entry) {
        entry = std::make_unique<DecodedTexture>();
        entry->levels.reserve(kMaxLevels);  // never moved while the bins hold its views
    }
    DecodedTexture& d = *entry;
    const size_t paletteSize = indexed && sampler.palette ? kTlutSlotEntries : 0;
    const bool same = d.width == tex.width && d.height == tex.height && d.format == tex.format &&
                      d.paletteFormat == (indexed ? sampler.paletteFormat : 0) && d.palette.size() == paletteSize &&
                      (paletteSize == 0 || std::memcmp(d.palette.data(), sampler.palette, paletteSize * 2) == 0);
    if (!same) {
        Reset(d, tex.width, tex.height, tex.format);
        d.paletteFormat = indexed ? sampler.paletteFormat : 0;
        d.palette.assign(sampler.palette, sampler.palette + paletteSize);
    }
    return &d;
}

// Pixels r, g, b, a from the high byte down into decoded lanes, red lowest.
void PixelsToLanes(const uint32_t* pixels, uint32_t count, uint64_t* out)
{
    uint32_t x = WidestLanesEnabled() ? PixelsToLanesAvx2(pixels, count, out) : 0;
    const __m128i zero = _mm_setzero_si128();
    // Each pixel's words come a, b, g, r: turned round, r comes lowest.
    const auto turned = [](__m128i v) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3)), _MM_SHUFFLE(0, 1, 2, 3));
    };
    for (; x + 4 <= count; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), turned(_mm_unpacklo_epi8(p, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 2), turned(_mm_unpackhi_epi8(p, zero)));
    }
    for (; x < count; ++x) {
        const uint64_t v = pixels[x];
        out[x] = (v >> 24) | (v >> 16 & 255) << 16 | (v >> 8 & 255) << 32 | (v & 255) << 48;
    }
}

// BuildBordered's table straight from a copy's pixels, `stride` apart: a
// texel's bytes r, g, b, a are its pixel's turned round.
void BuildBorderedFromPixels(const uint32_t* pixels, size_t stride, uint32_t width, uint32_t height, uint8_t wrapS,
                             uint8_t wrapT, uint64_t* positions)
{
    uint64_t* out = positions;
    const auto pair = [](uint32_t top, uint32_t bottom) {
        return uint64_t(__builtin_bswap32(top)) | uint64_t(__builtin_bswap32(bottom)) << 32;
    };
    const bool widest = WidestLanesEnabled();
    const uint32_t left = Wrap(-1, width, wrapS), right = Wrap(int32_t(width), width, wrapS);
    for (int32_t y = -1; y < int32_t(height); ++y) {
        const uint32_t* const top = pixels + Wrap(y, height, wrapT) * stride;
        const uint32_t* const bottom = pixels + Wrap(y + 1, height, wrapT) * stride;
        *out++ = pair(top[left], bottom[left]);
        uint32_t x = widest ? BorderedPairsAvx2(top, bottom, width, out) : 0;
        for (; x < width; ++x) out[x] = pair(top[x], bottom[x]);
        out += width;
        *out++ = pair(top[right], bottom[right]);
    }
    *out = 0;
}

}  // namespace

void gx_internal::ForgetDecodedSource(const uint8_t* image)
{
    const OSHostAllocations host;
    for (auto it = s_decoded.lower_bound({image, nullptr}); it != s_decoded.end() && it->first.first == image; ++it) {
        for (DecodedTexture::Level& level : it->second->levels) {
            s_cachedBytes -= level.source.size();
            level.source = {};
        }
    }
}

void gx_internal::KeepCopiedRGBA8(const uint8_t* image, uint32_t width, uint32_t height, const uint32_t* pixels,
                                  size_t stride)
{
    if (!image || width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF) return;
    const OSHostAllocations host;
    std::unique_ptr<DecodedTexture>& entry = s_decoded[{image, nullptr}];
    if (!entry) {
        entry = std::make_unique<DecodedTexture>();
        entry->levels.reserve(kMaxLevels);
    }
    DecodedTexture& d = *entry;
    if (d.width != width || d.height != height || d.format != GX_TF_RGBA8 || d.paletteFormat != 0 ||
        !d.palette.empty()) {
        Reset(d, width, height, GX_TF_RGBA8);
        d.paletteFormat = 0;
        d.palette.clear();
    }
    if (d.levels.empty()) d.levels.resize(1);
    DecodedTexture::Level& level = d.levels[0];
    s_cachedBytes -= BytesOf(level);
    const size_t bytes = size_t((width + 3) / 4) * ((height + 3) / 4) * 64;
    level.source.assign(image, image + bytes);
    // The copy drained the bins, so nothing reads the old texels now. The
    // tables the texture was drawn through before, as it will be again.
    bool tabled = false;
    for (uint32_t wraps = 0; wraps < kWrapModes * kWrapModes; ++wraps) {
        TexelStore& table = level.bordered[wraps];
        if (table.empty() || width > kMaxBorderedSide || height > kMaxBorderedSide) {
            table = {};
            continue;
        }
        table.resize(BorderedWords(width, height));
        BuildBorderedFromPixels(pixels, stride, width, height, uint8_t(wraps / kWrapModes),
                                uint8_t(wraps % kWrapModes), table.data());
        tabled = true;
    }
    // A copy drawn back filtered (a screen's, every frame) is read from its
    // tables alone, each texel the upper of its pair (DecodedTexel); its
    // texels are decoded from the image only if a draw asks for them.
    level.texels = {};
    if (!tabled) {
        level.texels.resize(size_t(width) * height);
        for (uint32_t y = 0; y < height; ++y) {
            PixelsToLanes(pixels + y * stride, width, level.texels.data() + size_t(y) * width);
        }
    }
    level.epoch = s_epoch;
    s_cachedBytes += BytesOf(level);
}

uint32_t gx_internal::WrapOutside(int32_t v, uint32_t size, uint8_t mode)
{
    const int32_t n = int32_t(size);
    switch (mode) {
    case GX_REPEAT: return uint32_t(((v % n) + n) % n);
    case GX_MIRROR: {
        const int32_t period = ((v % (2 * n)) + 2 * n) % (2 * n);
        return uint32_t(period < n ? period : 2 * n - 1 - period);
    }
    default: return uint32_t(std::clamp(v, 0, n - 1));
    }
}

void gx_internal::InvalidateDecodedTextures()
{
    ++s_epoch;
    if (s_cachedBytes > kCacheLimit) {
        FinishDrawing();
        s_decoded.clear();
        s_cachedBytes = 0;
    }
}

void GXReleaseDecodedTexturesForHost()
{
    ReleaseBins();
    ++s_epoch;
    s_decoded.clear();
    s_cachedBytes = 0;
}

namespace {

// The views are written only where they change, and a level changes only
// once the bins are drained (DecodedTexels), so the tile threads never see
// one being written.
void ResolveLevels(TextureSampler& sampler)
{
    const GXTexObj& tex = sampler.tex;
    const uint32_t wanted = uint32_t(std::ceil(std::clamp(tex.maxLod, 0.0f, float(kMaxLevels - 1)))) + 1;
    TextureLevel* const views = sampler.decoded->views;
    uint32_t n = 0;
    while (n < wanted) {
        const TextureLevel level = n == 0 ? sampler.level0 : LevelOf(sampler, n);
        TextureLevel& view = views[n];
        const bool same = view.data == level.data && view.width == level.width && view.height == level.height &&
                          view.tilesPerRow == level.tilesPerRow && view.texels == level.texels &&
                          view.bordered == level.bordered;
        if (!same) view = level;
        ++n;
        if (level.width == 1 && level.height == 1) break;
    }
    sampler.levels = views;
    sampler.levelCount = n;
    sampler.decoded->viewed = true;
}

}  // namespace

TextureSampler gx_internal::MakeSampler(const State& st, uint32_t map)
{
    TextureSampler sampler;
    const GXTexObj* tex = map < GX_MAX_TEXMAP ? &st.texMap[map] : nullptr;
    const TexelTiles tiles = tex ? TilesOf(tex->format) : TexelTiles{};
    if (!tex || !tex->image || tiles.bytes == 0 || tex->width == 0 || tex->height == 0) return sampler;
    sampler.tex = *tex;
    sampler.present = true;
    sampler.tiles = tiles;
    sampler.tileShiftX = ShiftOf(tiles.width), sampler.tileShiftY = ShiftOf(tiles.height);
    const LevelSamplers samplers = SamplersOf(tex->format);
    sampler.sampleNearest = samplers.nearest, sampler.sampleLinear = samplers.linear;
    sampler.decodeLevel = samplers.decode;
    if (tex->tlutName < kTlutSlots) {
        sampler.palette = st.tlut[tex->tlutName];
        sampler.paletteFormat = st.tlutFormat[tex->tlutName];
    }
    sampler.footprint = NeedsFootprint(*tex);
    sampler.linear = MinFilterOf(*tex).linear;
    const OSHostAllocations host;
    sampler.decoded = DecodedOf(sampler);
    sampler.level0 = LevelOf(sampler, 0);
    if (MinFilterOf(*tex).useMips) ResolveLevels(sampler);
    return sampler;
}

void gx_internal::SampleTexture(const TextureSampler& sampler, const FragmentTexCoord& tc, int32_t out[4])
{
    if (!sampler.present) {
        out[0] = out[1] = out[2] = out[3] = 255;
        return;
    }
    if (!sampler.footprint) {
        SampleLevel(sampler, sampler.level0, sampler.linear, tc.s, tc.t, out);
        return;
    }
    const GXTexObj& tex = sampler.tex;
    const float lod = LodOf(tex, tc);
    if (lod <= 0.0f) {
        SampleLevel(sampler, sampler.level0, tex.magFilt != GX_NEAR, tc.s, tc.t, out);
        return;
    }
    const auto [linear, useMips] = MinFilterOf(tex);
    if (!useMips) {
        SampleLevel(sampler, sampler.level0, linear, tc.s, tc.t, out);
        return;
    }
    const float clamped = std::clamp(lod, tex.minLod, tex.maxLod);
    const uint8_t filt = tex.minFilt;
    if (filt == GX_NEAR_MIP_NEAR || filt == GX_LIN_MIP_NEAR) {
        SampleLevel(sampler, LevelAt(sampler, uint32_t(clamped + 0.5f)), linear, tc.s, tc.t, out);
        return;
    }
    const uint32_t lower = uint32_t(clamped);
    const int32_t w = int32_t((clamped - float(lower)) * 256.0f);
    Texel a, b;
    SampleLevel(sampler, LevelAt(sampler, lower), linear, tc.s, tc.t, a);
    if (w == 0) {
        for (int c = 0; c < 4; ++c) out[c] = a[c];
        return;
    }
    SampleLevel(sampler, LevelAt(sampler, lower + 1), linear, tc.s, tc.t, b);
    for (int c = 0; c < 4; ++c) out[c] = (a[c] * (256 - w) + b[c] * w + 128) >> 8;
}
