// The stored form of a texture archive entry ('TXFL', version 9), declared
// once for the texture resource's reader and the writer in tools/: after the
// data header, the 32-byte definition, then the rows of every mip level and
// the palette. Every value is big-endian. The memory form (a texture file of
// a movie container) is the same definition and data behind one 32-bit word.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/base/core/StoredRecord.h"

#include <cstdint>

struct TextureDefinitionLayout {
    enum Field : uint32_t {
        pfnAllocAlign,
        pfnFree,
        flags,
        deadMipmapShift,
        xsize,
        ysize,
        paletteSize,
        mipMapLevels,
        imageFormat,
        paletteFormat,
        bitsPerImagePixel,
        bitsPerPaletteEntry,
        name,
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 32;
    static constexpr EStoredField kFields[] = {
        StoredPointer(pfnAllocAlign, "pfnAllocAlign", 0),
        StoredPointer(pfnFree, "pfnFree", 4),
        StoredScalar<uint32_t>(flags, "flags", 8),
        StoredScalar<float>(deadMipmapShift, "deadMipmapShift", 12),
        StoredScalar<uint16_t>(xsize, "xsize", 16),
        StoredScalar<uint16_t>(ysize, "ysize", 18),
        StoredScalar<uint16_t>(paletteSize, "paletteSize", 20),
        StoredScalar<uint16_t>(mipMapLevels, "mipMapLevels", 22),
        StoredScalar<uint8_t>(imageFormat, "imageFormat", 24),
        StoredScalar<uint8_t>(paletteFormat, "paletteFormat", 25),
        StoredScalar<uint8_t>(bitsPerImagePixel, "bitsPerImagePixel", 26),
        StoredScalar<uint8_t>(bitsPerPaletteEntry, "bitsPerPaletteEntry", 27),
        StoredPointer(name, "name", 28),
    };
};
static_assert(StoredRecordIsSound<TextureDefinitionLayout>());

constexpr uint32_t kTextureSignature = MakeFourCC('T', 'X', 'F', 'L');
constexpr uint32_t kTextureVersion = 9;
// The word in front of the memory form.
constexpr uint32_t kTextureMemoryPrefixSize = 4;

// An entry stores max(1, mipMapLevels) levels.
constexpr uint32_t TextureStoredLevels(uint16_t mipMapLevels) { return mipMapLevels > 1 ? mipMapLevels : 1; }

// The bytes of one stored row of a level w texels wide.
constexpr uint64_t TextureRowBytes(uint32_t w, uint8_t bitsPerImagePixel)
{
    return (uint64_t(w) * bitsPerImagePixel + 7) / 8;
}

// The stored palette's bytes.
constexpr uint64_t TexturePaletteBytes(uint16_t paletteSize, uint8_t bitsPerPaletteEntry)
{
    return (uint64_t(paletteSize) * bitsPerPaletteEntry + 7) / 8;
}

// The bytes an entry stores after its definition: every level's rows (each
// level half the one before, by integer shift) and, with a palette format,
// the palette. Computed in 64 bits, so no definition overflows it.
constexpr uint64_t TextureDataBytes(uint16_t xsize, uint16_t ysize, uint16_t mipMapLevels, uint8_t bitsPerImagePixel,
                                    uint8_t paletteFormat, uint16_t paletteSize, uint8_t bitsPerPaletteEntry)
{
    uint64_t total = 0;
    uint32_t w = xsize;
    uint32_t h = ysize;
    for (uint32_t level = 0; level < TextureStoredLevels(mipMapLevels) && (w | h) != 0; ++level) {
        total += TextureRowBytes(w, bitsPerImagePixel) * h;
        w >>= 1;
        h >>= 1;
    }
    if (paletteFormat != 0) total += TexturePaletteBytes(paletteSize, bitsPerPaletteEntry);
    return total;
}
