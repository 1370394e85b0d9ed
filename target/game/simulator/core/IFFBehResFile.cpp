/*
 * Opens a behaviour file, or builds one from its ".xml" companion when the file itself does not
 * open. Whichever is found is loaded with its tree types kept. If it was the companion and it can
 * be written, the tree blocks are gathered into one buffer, that buffer becomes the whole content
 * of a file at the path asked for, and the object closes and reopens on that file.
 */
#include "target/game/simulator/core/IFFBehResFile.h"

#include "common/base/tovalloc/OvHeap.h"
#include "target/game/simulator/qdata/SplitPath.h"

#include <cstring>

namespace {

constexpr uint32_t kTreeTypes[] = {
    MakeFourCC('B', 'H', 'A', 'V'),
    MakeFourCC('T', 'R', 'E', 'E'),
    MakeFourCC('P', 'O', 'S', 'I'),
    MakeFourCC('T', 'P', 'R', 'P'),
};

bool IsTreeType(int32_t type)
{
    for (const uint32_t t : kTreeTypes) {
        if (uint32_t(type) == t) return true;
    }
    return false;
}

}  // namespace

int32_t IFFBehResFile::Open(const char* name)
{
    if (MemFile::ValidFile()) return Done(kResErrAlreadyOpen);
    StackString<1024> companion;
    StackString<16> ext;
    ExtractExtension(name, companion, ext);
    companion.append(".xml");
    bool fromCompanion = false;
    if (const int32_t error = MemFile::Open(name); error != 0) {
        if (const int32_t fallback = MemFile::Open(companion.c_str()); fallback != 0) return Done(fallback);
        fromCompanion = true;
    }
    if (const int32_t error = OpenLoaded(true); error != 0) return error;
    // A companion that cannot be written is not packed and simply stays open under its own name.
    if (fromCompanion && Writable()) {
        if (const int32_t error = RefreshBufferWithBehavior(name); error != 0) return Done(error);
    }
    fChanged = false;
    return Done(0);
}

int32_t IFFBehResFile::RefreshBufferWithBehavior(const char* path)
{
    auto& lists = fResMap->fLists;
    for (auto it = lists.begin(); it != lists.end();) {
        if (IsTreeType(it->fType)) {
            ++it;
            continue;
        }
        // The other types leave the in-memory map first, so the size count below covers tree
        // blocks only.
        for (IFFResNode& node : it->fNodes) Memory::HFree(node.fHandle);
        it = lists.erase(it);
    }
    // Sizes come from the stored headers; the copy below checks each block
    // against the file again, so a total that overstates only wastes room.
    int64_t total = 0;
    for (const IFFResList& list : lists) {
        for (const IFFResNode& node : list.fNodes) {
            BlockHeader header;
            if (ReadBlockHeader(node.fFileoffset, header) == 0) total += header.size;
        }
    }
    const int64_t bufferSize = total + int64_t(IffFileHeader::kStoredSize);
    if (bufferSize > int64_t(INT32_MAX)) return kResErrShortWrite;
    auto* const buffer = static_cast<uint8_t*>(MainHeap()->MallocWrapper(uint32_t(bufferSize), 0));
    if (!buffer) return kResErrShortWrite;
    std::memset(buffer, 0, size_t(bufferSize));
    // The map offset of 0 makes the reopening at the end find the blocks by walking them.
    IffFileHeader::Build(buffer, '5', 0);

    int64_t position = IffFileHeader::kStoredSize;
    for (const uint32_t type : kTreeTypes) {
        IFFResList* const list = FindList(int32_t(type));
        if (!list) continue;
        for (IFFResNode& node : list->fNodes) {
            // No swizzler is given, so the data keeps its stored byte order and the header copied
            // unchanged still describes it. A block that fails to load leaves no gap, since
            // position has not moved.
            if (LoadNode(node, nullptr, int32_t(type)) != 0) continue;
            uint8_t header[IffBlockHeader::kStoredSize];
            int32_t count = int32_t(sizeof header);
            const int32_t dataSize = int32_t(Memory::HGetSize(node.fHandle));
            if (SetPos(node.fFileoffset) != 0 || ReadBlock(header, count) != 0 ||
                position + int64_t(sizeof header) + dataSize > bufferSize) {
                continue;
            }
            std::memcpy(buffer + position, header, sizeof header);
            node.fFileoffset = int32_t(position);
            position += int64_t(sizeof header);
            if (dataSize > 0) std::memcpy(buffer + position, Memory::HLock(node.fHandle), size_t(dataSize));
            position += dataSize;
        }
    }

    // The packed blocks go to the path asked for; the companion they came
    // from keeps its other resources.
    SetFileSize(0);
    int32_t written = int32_t(position);
    int32_t error = WriteBlock(buffer, written);
    MainHeap()->Free(buffer);
    // The name changes before the flush, so the packed bytes land at path and not on the
    // companion.
    MemFile::SetFileName(path);
    if (error == 0) error = MemFile::Flush();
    FreeMap();
    fMapOffset = 0;
    // The buffer now carries the asked path's name, so even a failed write
    // tried again here cannot reach the companion.
    MemFile::Close();
    if (error != 0) return error;
    if (const int32_t opened = MemFile::Open(path); opened != 0) return opened;
    return OpenLoaded(true);
}
