// The stored form of the simulator's resource container, shared by its
// reader and writer (the simulator's IFF files), the engine's tree sets that
// keep their trees in the same blocks, and the writers in tools/: a 64-byte
// file header, then blocks of a 76-byte header and their data, back to back.
// Every word is big-endian.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/base/core/StoredRecord.h"

#include <cstdint>

// The file header: a fixed text whose bytes 9 and 11 are the major and minor
// version digits, zeros up to byte 59, then the offset of the resource-map
// block (0: none).
struct IffFileHeader {
    static constexpr uint32_t kStoredSize = 64;
    static constexpr char kText[] = "IFF FILE 2.5:TYPE FOLLOWED BY SIZE";
    static constexpr uint32_t kTextSize = sizeof(kText) - 1;
    static constexpr uint32_t kMajorDigitOffset = 9;
    static constexpr uint32_t kMinorDigitOffset = 11;
    static constexpr uint32_t kMapOffsetOffset = 60;
    // (major - '0') * 256 + (minor - '0').
    static constexpr int32_t kVersion20 = 0x200;
    static constexpr int32_t kVersion25 = 0x205;

    // The template with the given minor digit and map offset.
    static void Build(uint8_t* out, char minorDigit, uint32_t mapOffset)
    {
        for (uint32_t i = 0; i < kStoredSize; ++i) out[i] = i < kTextSize ? uint8_t(kText[i]) : 0;
        out[kMinorDigitOffset] = uint8_t(minorDigit);
        StoreBE32(out + kMapOffsetOffset, mapOffset);
    }
    // Bytes 0-59 match the template, the version digits aside.
    static bool Matches(const uint8_t* header)
    {
        for (uint32_t i = 0; i < kMapOffsetOffset; ++i) {
            if (i == kMajorDigitOffset || i == kMinorDigitOffset) continue;
            if (header[i] != (i < kTextSize ? uint8_t(kText[i]) : 0)) return false;
        }
        return true;
    }
    static int32_t Version(const uint8_t* header)
    {
        return (int32_t(header[kMajorDigitOffset]) - '0') * 256 + (int32_t(header[kMinorDigitOffset]) - '0');
    }
};
static_assert(IffFileHeader::kTextSize == 34);

// One block: this header, then size - 76 bytes of data.
struct IffBlockHeader {
    enum Field : uint32_t { fType, fSize, fID, fFlags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 76;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(fType, "fType", 0),
        StoredScalar<uint32_t>(fSize, "fSize", 4),
        StoredScalar<uint16_t>(fID, "fID", 8),
        StoredScalar<uint16_t>(fFlags, "fFlags", 10),
    };
    // The name: zero-terminated 8-bit text, NUL-filled to its 64 bytes.
    static constexpr uint32_t kNameOffset = 12;
    static constexpr uint32_t kNameSize = 64;

    // A size beyond this, or below the header's own, ends every walk.
    static constexpr uint32_t kMaxSize = 0x40000000;
    static constexpr uint16_t kFlagFree = 0x0004;
    static constexpr uint16_t kFlagLittleEndian = 0x0010;
    static constexpr uint16_t kLanguageMask = 0xFF00;
    static constexpr uint32_t kFreeType = MakeFourCC('X', 'X', 'X', 'X');
    static constexpr uint32_t kMapType = MakeFourCC('r', 's', 'm', 'p');
};
static_assert(StoredRecordIsSound<IffBlockHeader>());
static_assert(IffBlockHeader::kNameOffset + IffBlockHeader::kNameSize == IffBlockHeader::kStoredSize);

constexpr uint32_t kIffContainerHeaderSize = IffFileHeader::kStoredSize;
