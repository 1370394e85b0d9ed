// The 8,192-byte configuration block the memory-card cache keeps beside the
// save: the CRC-32 of bytes 8 to 8191 and the build word, both big-endian in
// the console's order, then the options record's save blob (its own words
// little-endian) and zeros. The options record and the block writer in
// tools/ both build and check blocks through this one declaration.
#pragma once

#include "common/base/core/StoredRecord.h"

#include <cstdint>

struct ConfigBlockLayout {
    enum Field : uint32_t { crc, buildVersion };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8192;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(crc, "crc", 0),
        StoredScalar<uint32_t>(buildVersion, "buildVersion", 4),
    };
    static constexpr uint32_t kBlobOffset = 8;
    static constexpr uint32_t kMaxBlobSize = kStoredSize - kBlobOffset;
};
static_assert(StoredRecordIsSound<ConfigBlockLayout>());

// The build word of this program's blocks.
uint32_t ConfigBlockBuildVersion();
// The CRC-32 the block's first word should hold.
uint32_t ConfigBlockComputeCrc(const uint8_t* block);
// Zeroes the block, puts the blob at offset 8 and seals it; false, with the
// block untouched, for a blob that does not fit.
bool ConfigBlockBuild(uint8_t* block, const uint8_t* blob, uint32_t blobSize);
// Stores the CRC of the bytes behind the header and this build's word.
void ConfigBlockSeal(uint8_t* block);
