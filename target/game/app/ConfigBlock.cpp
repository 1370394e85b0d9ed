/*
 * Builds and seals the configuration block, with the checksum computed over the whole area behind
 * the header, padding included.
 */
#include "target/game/app/ConfigBlock.h"

#include "common/base/core/EChecksum.h"
#include "target/game/simulator/core/MemoryCardCache.h"

#include <cstring>

uint32_t ConfigBlockBuildVersion()
{
    return MemoryCardCache::GetCurrentBuildVerNum(0x42, 8, 9, 0);
}

uint32_t ConfigBlockComputeCrc(const uint8_t* block)
{
    return EChecksum::Compute(block + ConfigBlockLayout::kBlobOffset, int(ConfigBlockLayout::kMaxBlobSize));
}

bool ConfigBlockBuild(uint8_t* block, const uint8_t* blob, uint32_t blobSize)
{
    // The size is tested before anything is written. The limit is 8184 bytes, and an empty blob is
    // accepted without reading its pointer.
    if (blobSize > ConfigBlockLayout::kMaxBlobSize) return false;
    std::memset(block, 0, ConfigBlockLayout::kStoredSize);
    if (blobSize) std::memcpy(block + ConfigBlockLayout::kBlobOffset, blob, blobSize);
    ConfigBlockSeal(block);
    return true;
}

void ConfigBlockSeal(uint8_t* block)
{
    // The checksum starts behind both header words, so storing them does not change it.
    StoredSet<ConfigBlockLayout, ConfigBlockLayout::crc>(block, ConfigBlockComputeCrc(block));
    StoredSet<ConfigBlockLayout, ConfigBlockLayout::buildVersion>(block, ConfigBlockBuildVersion());
}
