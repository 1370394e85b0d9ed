/*
 * Writes and reads a one-byte method tag followed by either a plain copy or a repacked palette
 * image. Encode picks the form from the source length, and Decode picks its path from the tag, so
 * both must use the same tags and offsets. The palette form is lossy only in alpha: any nonzero
 * value comes back as 0xFF.
 */
#include "target/game/simulator/core/ThumbnailCompresser.h"

#include "target/game/simulator/core/NghLayout.h"
#include "target/game/simulator/core/NghSectionHeader.h"

#include <cstring>

namespace {

using Full = ThumbNailImageFormat;
using Packed = ThumbNailCompressedImageFormat;
constexpr uint32_t kFixedBytes = Full::kHeaderSize + Full::kImageSize;

}  // namespace

int32_t ThumbnailCompresser::Encode(const uint8_t* source, int32_t sourceLength, uint8_t* destination,
                                    int32_t capacity)
{
    if (sourceLength <= 0) return 0;
    const int32_t slotSize = int32_t(NghLayoutV11().GetSubSectionSize(NghLayout::kThumbSection));
    if (sourceLength < slotSize) {
        // The extra byte is the tag, so the capacity must exceed the source length.
        if (sourceLength + 1 > capacity) return 0;
        destination[0] = kStored;
        std::memcpy(destination + 1, source, size_t(sourceLength));
        return sourceLength + 1;
    }
    // Only whole thumbnails are packed: a shorter input would be read past
    // its end as if it held a palette.
    if (sourceLength < int32_t(Full::kStoredSize) || capacity < kPackedSize) return 0;
    uint8_t* const out = destination + 1;
    destination[0] = kPalette;
    std::memcpy(out, source, kFixedBytes);
    // The loop below only ORs bits in; without this, old destination bits would make transparent
    // entries opaque.
    std::memset(out + Packed::kAlphaMapOffset, 0, Packed::kAlphaMapSize);
    for (uint32_t k = 0; k < Full::kPaletteEntries; ++k) {
        const uint8_t* const entry = source + Full::kPaletteOffset + k * Full::kEntrySize;
        uint8_t* const packed = out + Packed::kPaletteOffset + k * Packed::kEntrySize;
        packed[0] = entry[2];
        packed[1] = entry[1];
        packed[2] = entry[0];
        // Entry 10 sets bit 2 of map byte 1 (10 / 8 = 1, 10 % 8 = 2).
        if (entry[3] != 0) out[Packed::kAlphaMapOffset + k / 8] |= uint8_t(1u << (k % 8));
    }
    return kPackedSize;
}

int32_t ThumbnailCompresser::Decode(const uint8_t* source, int32_t sourceLength, uint8_t* destination,
                                    int32_t length)
{
    if (sourceLength <= 0) return 0;
    if (source[0] == kStored) {
        // The tag is not payload; a source holding nothing else yields 0 bytes.
        if (sourceLength - 1 > length) return -1;
        std::memcpy(destination, source + 1, size_t(sourceLength - 1));
        return sourceLength - 1;
    }
    if (source[0] != kPalette || sourceLength < kPackedSize || length < int32_t(Full::kStoredSize)) return -1;
    const uint8_t* const in = source + 1;
    std::memcpy(destination, in, kFixedBytes);
    for (uint32_t k = 0; k < Full::kPaletteEntries; ++k) {
        const uint8_t* const packed = in + Packed::kPaletteOffset + k * Packed::kEntrySize;
        uint8_t* const entry = destination + Full::kPaletteOffset + k * Full::kEntrySize;
        // Encode stored the first and third colour bytes swapped, so the same swap restores them.
        entry[0] = packed[2];
        entry[1] = packed[1];
        entry[2] = packed[0];
        entry[3] = (in[Packed::kAlphaMapOffset + k / 8] >> (k % 8)) & 1u ? 0xFF : 0x00;
    }
    return int32_t(Full::kStoredSize);
}
