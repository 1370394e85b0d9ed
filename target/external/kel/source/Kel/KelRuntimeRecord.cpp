/*
 * Allocates, copies and frees the records; each block is taken and given back with the same
 * kStoredSize, since the pool has to be told the size again on the free.
 */
#include "target/external/kel/source/Kel/KelRuntimeRecord.h"

#include "target/external/kel/source/Kel/KelPoolManagers.h"

#include <cstring>

uint8_t* KelNewRuntimeRecord()
{
    auto* const bytes = static_cast<uint8_t*>(gpNonGCPoolManager->Allocate(KelCharacterLayout::kStoredSize));
    if (bytes != nullptr) std::memset(bytes, 0, KelCharacterLayout::kStoredSize);
    return bytes;
}

KelCharacter KelCopyRuntimeRecord(const KelCharacter& record)
{
    if (record.IsNull()) return KelCharacter();
    uint8_t* const bytes = KelNewRuntimeRecord();
    if (bytes == nullptr) return KelCharacter();
    std::memcpy(bytes, record.Bytes(), KelCharacterLayout::kStoredSize);
    // Index -1 is given whatever index the source had, so a copy of a movie file's record also
    // passes KelIsRuntimeRecord and can be freed.
    return KelCharacter(bytes, record.File(), -1);
}

void KelFreeRuntimeRecord(const KelCharacter& record)
{
    // The view is read-only; the block is the runtime's own.
    if (KelIsRuntimeRecord(record))
        gpNonGCPoolManager->Deallocate(const_cast<uint8_t*>(record.Bytes()), KelCharacterLayout::kStoredSize);
}
