// Arrays from the record pool that remember their own size, so that the
// free needs none: the size sits in the 4 bytes before the block.
#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/VORN_PoolManager.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kSizeField = 4;

}  // namespace

void* KelNonGCAllocSaveSize(unsigned long size)
{
    const uint32_t bytes = static_cast<uint32_t>(size);
    auto* const block = static_cast<unsigned char*>(gpNonGCPoolManager->Allocate(bytes + kSizeField));
    if (block == nullptr) return nullptr;
    std::memcpy(block, &bytes, kSizeField);
    return block + kSizeField;
}

void KelNonGCFreeSavedSize(void* block)
{
    if (block == nullptr) return;
    unsigned char* const start = static_cast<unsigned char*>(block) - kSizeField;
    uint32_t bytes = 0;
    std::memcpy(&bytes, start, kSizeField);
    gpNonGCPoolManager->Deallocate(start, bytes + kSizeField);
}

float Kel_atoff(const char* text)
{
    return text != nullptr ? static_cast<float>(std::strtod(text, nullptr)) : 0.0f;
}
