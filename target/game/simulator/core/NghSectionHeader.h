// The stored form of a packed save-image sub-section: the 28-byte header of
// seven 32-bit words, and the payload table behind it (four parallel arrays:
// type codes, start offsets, lengths, 16-bit ids). Native images (the
// console's internal memory) store them big-endian; the default
// neighbourhood files store them little-endian, hence the native flag on
// every access. The image's readers and writers and the save-image writer in
// tools/ all go through this one declaration.
#pragma once

#include "common/base/core/ByteOrder.h"

#include <cstdint>

struct NghResFileSectionHeader {
    enum Field : uint32_t {
        m_uSectionType,
        m_uSize,
        m_uDataSize,
        m_uCompressedDataSize,
        m_uChecksum,
        m_uVersion,
        m_uNumEntries,
        kFieldCount
    };
    static constexpr uint32_t kStoredSize = 28;

    enum SectionType : uint32_t { kHost = 0, kBoth = 1, kThumbnail = 2, kHouseSlot = 3 };

    static constexpr uint32_t Offset(Field field) { return uint32_t(field) * 4; }
    static uint32_t Load(const uint8_t* header, Field field, bool native)
    {
        return native ? LoadBE32(header + Offset(field)) : LoadLE32(header + Offset(field));
    }
    static void Store(uint8_t* header, Field field, uint32_t value, bool native)
    {
        if (native) {
            StoreBE32(header + Offset(field), value);
        } else {
            StoreLE32(header + Offset(field), value);
        }
    }
    // Rewrites every word of a little-endian header in the native order.
    static void MakeNative(uint8_t* header)
    {
        for (uint32_t f = 0; f < kFieldCount; ++f) Store(header, Field(f), Load(header, Field(f), false), true);
    }
    // The bytes of the sub-section in use: header plus packed payload.
    static uint64_t GetSize(const uint8_t* header, bool native)
    {
        return uint64_t(Load(header, m_uSize, native)) + Load(header, m_uCompressedDataSize, native);
    }
};

// The payload table of n entries, offsets from the start of the header.
struct NghPayloadTable {
    static constexpr uint32_t Align4(uint32_t v) { return (v + 3u) & ~3u; }
    static constexpr uint32_t TypeOffset(uint32_t, uint32_t i) { return NghResFileSectionHeader::kStoredSize + 4 * i; }
    static constexpr uint32_t StartOffset(uint32_t n, uint32_t i) { return NghResFileSectionHeader::kStoredSize + 4 * n + 4 * i; }
    static constexpr uint32_t LengthOffset(uint32_t n, uint32_t i) { return NghResFileSectionHeader::kStoredSize + 8 * n + 4 * i; }
    static constexpr uint32_t IdOffset(uint32_t n, uint32_t i) { return NghResFileSectionHeader::kStoredSize + 12 * n + 2 * i; }
    // Bytes of the table itself, padding included.
    static constexpr uint32_t TableSize(uint32_t n) { return Align4(14 * n); }

    static uint32_t Load32(const uint8_t* at, bool native) { return native ? LoadBE32(at) : LoadLE32(at); }
    static uint16_t Load16(const uint8_t* at, bool native) { return native ? LoadBE16(at) : LoadLE16(at); }
    static void Store32(uint8_t* at, uint32_t v, bool native) { native ? StoreBE32(at, v) : StoreLE32(at, v); }
    static void Store16(uint8_t* at, uint16_t v, bool native) { native ? StoreBE16(at, v) : StoreLE16(at, v); }
};

// The unpacked thumbnail ("thmb", 2,060 bytes) and its packed form (1,836
// bytes behind a one-byte method code).
struct ThumbNailImageFormat {
    static constexpr uint32_t kHeaderOffset = 0, kHeaderSize = 12;
    static constexpr uint32_t kImageOffset = 12, kImageSize = 1024, kImageSide = 32;
    static constexpr uint32_t kPaletteOffset = 1036, kPaletteEntries = 256, kEntrySize = 4;
    static constexpr uint32_t kStoredSize = 2060;
};
struct ThumbNailCompressedImageFormat {
    static constexpr uint32_t kPaletteOffset = 1036, kEntrySize = 3;
    static constexpr uint32_t kAlphaMapOffset = 1804, kAlphaMapSize = 32;
    static constexpr uint32_t kStoredSize = 1836;
};
