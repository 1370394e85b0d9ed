// The stored form of the images the TGA writer saves on the development host,
// declared once for the writer and for whoever reads the images back: an
// 18-byte header, uncompressed 32-bit pixels, and a 26-byte footer. Every
// multi-byte field is little-endian.
#pragma once

#include "common/base/core/StoredRecord.h"

#include <cstdint>

struct TGAHeaderLayout {
    enum Field : uint32_t {
        identsize,
        colourmaptype,
        imagetype,
        colourmapstart,
        colourmaplength,
        colourmapbits,
        xstart,
        ystart,
        width,
        height,
        bits,
        descriptor,
    };
    static constexpr std::endian kOrder = std::endian::little;
    static constexpr uint32_t kStoredSize = 18;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(identsize, "identsize", 0),
        StoredScalar<uint8_t>(colourmaptype, "colourmaptype", 1),
        StoredScalar<uint8_t>(imagetype, "imagetype", 2),
        StoredScalar<uint16_t>(colourmapstart, "colourmapstart", 3),
        StoredScalar<uint16_t>(colourmaplength, "colourmaplength", 5),
        StoredScalar<uint8_t>(colourmapbits, "colourmapbits", 7),
        StoredScalar<uint16_t>(xstart, "xstart", 8),
        StoredScalar<uint16_t>(ystart, "ystart", 10),
        StoredScalar<uint16_t>(width, "width", 12),
        StoredScalar<uint16_t>(height, "height", 14),
        StoredScalar<uint8_t>(bits, "bits", 16),
        StoredScalar<uint8_t>(descriptor, "descriptor", 17),
    };
};
static_assert(StoredRecordIsSound<TGAHeaderLayout>());

struct TGAFooterLayout {
    enum Field : uint32_t { extensionOffset, developerOffset, signature };
    static constexpr std::endian kOrder = std::endian::little;
    static constexpr uint32_t kStoredSize = 26;
    static constexpr uint32_t kSignatureSize = 18;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(extensionOffset, "extensionOffset", 0),
        StoredScalar<uint32_t>(developerOffset, "developerOffset", 4),
        StoredScalarArray<uint8_t>(signature, "signature", 8, kSignatureSize),
    };
};
static_assert(StoredRecordIsSound<TGAFooterLayout>());

// "TRUEVISION-XFILE", ".", then one zero byte.
inline constexpr char kTGASignature[TGAFooterLayout::kSignatureSize] = "TRUEVISION-XFILE.";
