/*
 * Holds a whole file in memory. Open reads it into one buffer and releases the file at once; reads
 * and writes then work on that buffer and share one position, and a write past its capacity moves
 * the contents to a larger one. Flush, which Close also calls for changed data, opens the file
 * again by name and writes everything back, so changes reach it only then.
 */
#include "target/game/simulator/qdata/MemFile.h"

#include "common/base/tovalloc/OvHeap.h"
#include "target/game/simulator/qdata/iResFile.h"
#include "target/game/simulator/utility/WexFileManager.h"

#include <cstring>

namespace {

constexpr size_t kBufferAlignment = 64;

// The capacity that holds size bytes: (size + 4096) rounded down to 4096,
// always more than the size; -1 past 32 bits.
int64_t CapacityFor(int64_t size)
{
    // 4095 gives 4096, while 4096 gives 8192: a size on a boundary gets one more granule, and size
    // 0 still gets a buffer.
    const int64_t capacity = (size + MemFile::kGranule) / MemFile::kGranule * MemFile::kGranule;
    return capacity > INT32_MAX ? -1 : capacity;
}

// Zero-filled, since the buffer reaches the file.
uint8_t* NewBuffer(int64_t capacity)
{
    if (capacity <= 0) return nullptr;
    void* const p = MainHeap()->MallocAlignedWrapper(size_t(capacity), kBufferAlignment, 0, 0);
    if (p) std::memset(p, 0, size_t(capacity));
    return static_cast<uint8_t*>(p);
}

}  // namespace

MemFile::~MemFile()
{
    // The result of this last flush is lost; call Flush or Close directly to learn of an error.
    if (ValidFile()) Close();
}

void MemFile::FreeBuffer()
{
    MainHeap()->Free(fBuffer);
    fBuffer = nullptr;
    fBufferSize = 0;
}

int32_t MemFile::Open(const char* name)
{
    if (ValidFile()) return kResErrAlreadyOpen;
    WexFileManager* const manager = GetWexFileManager();
    WexFile* const file = manager->OpenFile(name, false);
    if (!file) return kResErrBadArgument;
    const int32_t size = file->GetSize();
    const int64_t capacity = size < 0 ? -1 : CapacityFor(size);
    uint8_t* const buffer = NewBuffer(capacity);
    // A file that cannot be read whole is refused rather than opened short.
    bool read = buffer != nullptr && file->Seek(0);
    if (read && size > 0) read = file->Read(buffer, uint32_t(size)) == uint32_t(size);
    manager->ReleaseFile(file);
    if (!read) {
        if (buffer) MainHeap()->Free(buffer);
        return kResErrBadArgument;
    }
    // State is set only once the whole file is read, so a failed Open leaves the object closed.
    fWritable = true;
    fDirty = false;
    fFilename.copy(name);
    fFilePos = 0;
    fEndOfFile = size;
    fBuffer = buffer;
    fBufferSize = int32_t(capacity);
    return 0;
}

int32_t MemFile::Close()
{
    if (!ValidFile()) return kResErrNotOpen;
    // The flush comes before FreeBuffer because it writes from the buffer. Its error is returned,
    // but the file is closed all the same.
    const int32_t result = fWritable && fDirty ? Flush() : 0;
    FreeBuffer();
    fDirty = false;
    return result;
}

int32_t MemFile::Create(const char* name)
{
    if (ValidFile()) return kResErrAlreadyOpen;
    WexFileManager* const manager = GetWexFileManager();
    if (manager->FileExists(name)) return kResErrFileExists;
    // Does not open the new file; Open has to follow before reading or writing.
    return manager->CreateFile(name) ? 0 : kResErrCannotCreate;
}

int32_t MemFile::Delete(const char* name)
{
    if (ValidFile()) return kResErrAlreadyOpen;
    WexFileManager* const manager = GetWexFileManager();
    if (!manager->FileExists(name)) return kResErrNoFileToDelete;
    return manager->DeleteFile(name) ? 0 : kResErrCannotDelete;
}

int32_t MemFile::ReadBlock(void* buffer, int32_t& count)
{
    if (!ValidFile()) return kResErrNotOpen;
    if (count < 0) {
        count = 0;
        return kResErrBadArgument;
    }
    if (fFilePos >= fEndOfFile) {
        count = 0;
        return kResErrEndOfFile;
    }
    int32_t result = 0;
    // Compared by subtraction, which cannot overflow here. With 100 bytes, position 90 and count
    // 20, 10 bytes are copied and kResErrEndOfFile is returned with them; a count of 10 returns 0.
    if (count > fEndOfFile - fFilePos) {
        count = fEndOfFile - fFilePos;
        result = kResErrEndOfFile;
    }
    std::memcpy(buffer, fBuffer + fFilePos, size_t(count));
    fFilePos += count;
    return result;
}

int32_t MemFile::WriteBlock(const void* data, int32_t& count)
{
    if (!ValidFile()) return kResErrNotOpen;
    if (!fWritable) return kResErrNotWritable;
    if (count < 0) {
        count = 0;
        return kResErrBadArgument;
    }
    int32_t result = 0;
    // 64 bits, since position and count can add up past INT32_MAX.
    const int64_t end = int64_t(fFilePos) + count;
    if (end > fBufferSize) {
        const int64_t capacity = CapacityFor(end);
        uint8_t* const buffer = NewBuffer(capacity);
        if (buffer) {
            std::memcpy(buffer, fBuffer, size_t(fBufferSize));
            MainHeap()->Free(fBuffer);
            fBuffer = buffer;
            fBufferSize = int32_t(capacity);
        } else {
            // What still fits in the old buffer, as the console shortened it;
            // a capacity past 32 bits shortens it to what fits.
            const int64_t lost = capacity < 0 ? end - fBufferSize : capacity - fBufferSize;
            // The capacity asked for lies above end, so the shortened write ends inside the old
            // buffer. With 4096 bytes held, position 0 and count 10000, capacity is 12288 and lost
            // 8192, and 1808 bytes are written.
            count = count - lost < 0 ? 0 : int32_t(count - lost);
            result = kResErrShortWrite;
        }
    }
    if (count > 0) {
        // A position past the end leaves a gap that may hold old bytes after SetFileSize cut the
        // file; they are zeroed so they do not come back.
        if (fFilePos > fEndOfFile) std::memset(fBuffer + fEndOfFile, 0, size_t(fFilePos - fEndOfFile));
        std::memcpy(fBuffer + fFilePos, data, size_t(count));
        fFilePos += count;
        if (fFilePos > fEndOfFile) fEndOfFile = fFilePos;
        fDirty = true;
    }
    return result;
}

int32_t MemFile::SetPos(int32_t pos)
{
    if (!ValidFile()) return kResErrNotOpen;
    if (pos < 0) return kResErrBadArgument;
    // May lie past the end: ReadBlock then reports the end of the file, and WriteBlock fills the
    // gap.
    fFilePos = pos;
    return 0;
}

int32_t MemFile::GetFileSize(int32_t& size) const
{
    if (!ValidFile()) return kResErrNotOpen;
    size = fEndOfFile;
    return 0;
}

int32_t MemFile::SetFileSize(int32_t size)
{
    if (!ValidFile()) return kResErrNotOpen;
    if (!fWritable) return kResErrNotWritable;
    // The buffer is not enlarged here, so the size can grow only up to its capacity.
    if (size < 0 || size > fBufferSize) return kResErrBadArgument;
    fFilePos = size;
    fEndOfFile = size;
    return 0;
}

int32_t MemFile::Flush()
{
    if (!ValidFile()) return kResErrNotOpen;
    if (!fWritable || !fDirty) return 0;
    WexFileManager* const manager = GetWexFileManager();
    WexFile* file = manager->OpenFile(fFilename.c_str(), true);
    if (!file && manager->CreateFile(fFilename.c_str())) file = manager->OpenFile(fFilename.c_str(), true);
    // The console reported success here whatever happened; data that never
    // reached the file is an error, and the buffer stays dirty to be tried again.
    if (!file) return kResErrBadArgument;
    bool written = file->Seek(0) && file->Write(fBuffer, uint32_t(fEndOfFile)) == uint32_t(fEndOfFile);
    // Cuts off the tail when the stored file was longer than the contents now written.
    if (written) written = file->SetSize(fEndOfFile) == 0;
    manager->ReleaseFile(file);
    if (!written) return kResErrNotWritable;
    fDirty = false;
    return 0;
}

int32_t MemFile::GetFileName(StringBuffer& out) const
{
    if (!ValidFile()) return kResErrNotOpen;
    out.copy(fFilename);
    return 0;
}
