/*
 * Wraps a record's stream in a header and moves the result to or from a resource file. Saving runs
 * DoStream twice, once to size the handle and once to fill it, so an object's DoStream must not
 * change what it will write next time. Loading takes the version from the header and passes it to
 * DoStream, which lets a record read older layouts. The file forms do their work through the blob
 * forms.
 */
#include "target/game/simulator/core/ReconBuilder.h"

#include "common/base/core/ByteOrder.h"
#include "target/game/simulator/qdata/iResFile.h"
#include "target/game/simulator/utility/StringBuffer.h"
#include "target/game/simulator/utility/Swizzle.h"

#include <limits>

Memory::HandleNode* ReconBuilder::Compact(ReconObject* obj, int32_t version)
{
    ReconBuffer counter;
    obj->DoStream(&counter, version);
    const int32_t n = counter.GetPosition();
    // Leaves room for the header, so n + 12 cannot overflow; a count that stopped at the int32
    // limit is refused here.
    if (n < 0 || n > std::numeric_limits<int32_t>::max() - kHeaderSize) return nullptr;

    Memory::HandleNode* const blob = Memory::HAlloc_nodbg(n + kHeaderSize);
    if (!blob) return nullptr;
    auto* const bytes = static_cast<uint8_t*>(Memory::HLock(blob));
    StoreLE32(bytes, 0);
    StoreLE32(bytes + 4, uint32_t(version));
    StoreLE32(bytes + 8, uint32_t(obj->GetType()));

    ReconBuffer writer(bytes + kHeaderSize, n, ReconBuffer::kWriting, false);
    obj->DoStream(&writer, version);
    Memory::HUnlock(blob);
    // A record that streams differently the second time would leave a blob
    // its reader cannot follow.
    if (writer.Failed() || writer.GetPosition() != n) {
        Memory::HFree(blob);
        return nullptr;
    }
    return blob;
}

// Who disposes of the blob changes midway: until Add succeeds it is freed here, afterwards the
// file has to remove it.
int32_t ReconBuilder::Compact(ReconObject* obj, int32_t version, iResFile* file, int16_t id)
{
    Memory::HandleNode* const blob = Compact(obj, version);
    if (!blob) return -1;
    char none[1];
    file->Add(blob, obj->GetType(), id, StringBuffer(none, sizeof none), false);
    if (const int32_t error = file->GetError(); error != 0) {
        Memory::HFree(blob);
        return error;
    }
    file->Write(blob);
    if (const int32_t error = file->GetError(); error != 0) {
        file->Remove(blob);
        return error;
    }
    return 0;
}

// A failed stream may leave obj partly read, and *versionOut is set even then; a blob under 12
// bytes changes neither.
int32_t ReconBuilder::Reconstitute(ReconObject* obj, Memory::HandleNode* blob, int32_t* versionOut)
{
    const uint32_t size = Memory::HGetSize(blob);
    if (size < uint32_t(kHeaderSize)) return kResErrEndOfFile;
    auto* const bytes = static_cast<uint8_t*>(Memory::HLock(blob));
    const auto version = int32_t(LoadLE32(bytes + 4));
    ReconBuffer reader(bytes + kHeaderSize, int32_t(size - kHeaderSize), ReconBuffer::kReading, false);
    if (versionOut) *versionOut = version;
    obj->DoStream(&reader, version);
    Memory::HUnlock(blob);
    return reader.Failed() ? kResErrEndOfFile : 0;
}

int32_t ReconBuilder::Reconstitute(ReconObject* obj, iResFile* file, int16_t id, int32_t* versionOut)
{
    Memory::HandleNode* const blob = file->GetByID(obj->GetType(), id, &ReconBuilder::Swizzle);
    if (blob) return Reconstitute(obj, blob, versionOut);
    // The save image sets no error for a missing resource; answering its 0
    // would report success, and the simulator record's fall-back to id 0
    // would never run.
    const int32_t error = file->GetError();
    return error != 0 ? error : kResErrNoSuchResource;
}

// Only the header is converted; the record's bytes stay as they are, since ReconBuffer applies its
// own byte order.
void ReconBuilder::Swizzle(void* blob, uint32_t size)
{
    if (size < uint32_t(kHeaderSize)) return;
    auto* const bytes = static_cast<uint8_t*>(blob);
    bytes[0] = 1;
    Swizzle4(bytes + 4);
    Swizzle4(bytes + 8);
}

void ReconBuilder::SwapFourByteNumber(uint32_t* word)
{
    Swizzle4(word);
}
