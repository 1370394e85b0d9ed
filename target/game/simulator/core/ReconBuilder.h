// ReconBuilder: turns a ReconObject into a blob and back. A blob is a memory
// handle holding a 12-byte header — 0, the save version the record was
// streamed with and the record's type, each word little-endian — and then
// the record's stream, exactly as long as a counting pass says. The file
// forms store and find the blob in a resource file under the record's type
// and an id. No state: every operation is static.
#pragma once

#include "target/game/simulator/core/ReconObject.h"
#include "target/game/simulator/qdata/Memory.h"

#include <cstdint>

class iResFile;

class ReconBuilder {
public:
    static constexpr int32_t kHeaderSize = 12;

    // A new blob owned by the caller; null when no handle can be had or the
    // writing pass does not give exactly the bytes counted.
    static Memory::HandleNode* Compact(ReconObject* obj, int32_t version);
    // The blob added to the file and written: 0; -1 when Compact fails; else
    // the file's error (a refused blob is freed, an unwritten one removed).
    static int32_t Compact(ReconObject* obj, int32_t version, iResFile* file, int16_t id);
    // Streams obj back from the blob, which stays its owner's; the blob's
    // version goes to *versionOut when given. 0, or -48 for a blob shorter
    // than its header or a stream that failed.
    static int32_t Reconstitute(ReconObject* obj, Memory::HandleNode* blob, int32_t* versionOut);
    // The blob of obj's type and id in the file: as above; the file's error
    // when it has none, -98 when the file reports none.
    static int32_t Reconstitute(ReconObject* obj, iResFile* file, int16_t id, int32_t* versionOut);

    // The byte-order callback handed to the file's look-up, for files that
    // convert blobs in place: byte 0 becomes 1 and the version and type words
    // are reversed. A blob shorter than its header is left alone.
    static void Swizzle(void* blob, uint32_t size);
    static void SwapFourByteNumber(uint32_t* word);
};
