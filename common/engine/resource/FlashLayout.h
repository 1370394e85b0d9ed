// The stored forms of a user-interface movie's container, declared once for
// its reader and the writers in tools/: the 'FLSH' entry (data header, then
// one BIG archive whose offsets count from the archive's first byte), the
// head of a ".tgq" texture file inside it, and the geometry files' opening
// text. A ".tgq" file is a little-endian word, the 32-byte texture
// definition with its flags and sizes little-endian and its other fields as
// a 'TXFL' entry stores them, one level of 8-bit texels, a 256-entry
// palette of 4-byte entries, then width and height (little-endian words).
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/base/core/StoredRecord.h"
#include "common/engine/resource/TextureLayout.h"

#include <cstdint>

constexpr uint32_t kFlashSignature = MakeFourCC('F', 'L', 'S', 'H');
constexpr uint32_t kFlashVersion = 3;

// The little-endian fields of a ".tgq" file's first 36 bytes; the rest of
// its definition, from kTgqDefinitionAt, reads as TextureDefinitionLayout.
struct TgqHeadLayout {
    enum Field : uint32_t { unused, flags, xsize, ysize, paletteSize, mipMapLevels };
    static constexpr std::endian kOrder = std::endian::little;
    static constexpr uint32_t kStoredSize = 36;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(unused, "unused", 0),
        StoredScalar<uint32_t>(flags, "flags", 12),
        StoredScalar<uint16_t>(xsize, "xsize", 20),
        StoredScalar<uint16_t>(ysize, "ysize", 22),
        StoredScalar<uint16_t>(paletteSize, "paletteSize", 24),
        StoredScalar<uint16_t>(mipMapLevels, "mipMapLevels", 26),
    };
};
static_assert(StoredRecordIsSound<TgqHeadLayout>());

constexpr uint32_t kTgqDefinitionAt = 4;
static_assert(kTgqDefinitionAt + TextureDefinitionLayout::kStoredSize == TgqHeadLayout::kStoredSize);
constexpr uint32_t kTgqPaletteBytes = 1024;
constexpr uint32_t kTgqSizeWordBytes = 4;

// Where width and height lie: after one byte per texel of level 0 and the palette.
constexpr uint64_t TgqWidthAt(uint16_t xsize, uint16_t ysize)
{
    return uint64_t(TgqHeadLayout::kStoredSize) + uint64_t(xsize) * ysize + kTgqPaletteBytes;
}

// A name ending in this (any case) is a texture file.
constexpr char kTgqExtension[] = ".tgq";

// A geometry file opens with this text, 0x1A, then a zero byte.
constexpr char kGeometryText[] = "Kel PCGL geometry file\x1A";
constexpr uint32_t kGeometryTextBytes = sizeof kGeometryText;  // the zero byte included
