// Character records the runtime makes itself, for the empty clips and text
// fields that scripts create: 64 bytes in the stored form from the
// non-collected pool, viewed with the movie file they belong to (so their
// parent animation is that file's main character) and index -1. The
// instance placed over one owns it and frees it when it goes.
#pragma once

#include "target/external/kel/source/Kel/KelCharacter.h"

#include <cstdint>

// A record of the runtime's own, rather than a movie file's.
inline bool KelIsRuntimeRecord(const KelCharacter& record)
{
    return !record.IsNull() && record.Index() == -1;
}
// A zeroed block of the record's size; null when the pool has none.
uint8_t* KelNewRuntimeRecord();
// A new block holding a copy of record's bytes, viewed with the same
// file; a null view when the pool has none.
KelCharacter KelCopyRuntimeRecord(const KelCharacter& record);
// Nothing for a movie file's record.
void KelFreeRuntimeRecord(const KelCharacter& record);
