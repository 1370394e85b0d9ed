// The resource loader's reading: one resource from its archive or from a
// caller's file, raw transfers, and the index files at start-up.
#include "common/base/core/ByteOrder.h"
#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/EFileSystem.h"
#include "common/base/core/ResourceIndexLayout.h"
#include "common/base/ngc/ENgcFileSystem.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/resource/Resource.h"
#include "common/engine/resource/ResourceLoader.h"
#include "common/engine/resource/ResourceManager.h"

#include <cstdint>
#include <cstring>

namespace RIL = ResourceIndexLayout;

namespace {

// The person-data manager's requests are work, not entries: their offset
// and size are words it reads back itself.
constexpr uint32_t kPersonDataManagerType = 24;

constexpr uint32_t kLoaderIndexAlignment = 32;

// Reads an index file whole, behind its checked header, into a block of
// MainHeap; the reason when it cannot.
const char* ReadIndexBytes(EFile* file, uint8_t*& buffer, uint32_t& total)
{
    // Sized for the largest directory accepted, so the header can be checked before any memory is
    // allocated.
    uint8_t header[RIL::HeaderSize(RIL::kMaxDirectoryWords)];
    if (file->Read(header, RIL::kWordSize) != RIL::kWordSize) return "is shorter than its header";
    const uint32_t n = LoadBE32(header + RIL::kCountOffset);
    // This bound keeps the second read inside the header array, so it must come before the count
    // is used to compute a size.
    if (n > RIL::kMaxDirectoryWords || n % RIL::kWordsPerKind != 0) return "has a bad directory count";
    const uint32_t headerSize = uint32_t(RIL::HeaderSize(n));
    const uint32_t rest = headerSize - uint32_t(RIL::kWordSize);
    if (file->Read(header + RIL::kWordSize, rest) != rest) return "is shorter than its header";
    total = LoadBE32(header + RIL::TotalSizeOffset(n));
    // The lower bound also protects the subtraction below: with a 64-byte header, a total of 60
    // would wrap to almost 4 GiB.
    if (total < headerSize || total > file->GetLength()) return "states a size that does not match the file";
    buffer = static_cast<uint8_t*>(ContainerMainAlloc(total, kLoaderIndexAlignment));
    if (!buffer) return "does not fit in memory";
    // The file position is already past the header, so the header is copied and only the rest is
    // read; the buffer then holds the index from its first byte.
    std::memcpy(buffer, header, headerSize);
    // On this failure the buffer stays set, and the caller frees it.
    if (file->Read(buffer + headerSize, total - headerSize) != total - headerSize) return "could not be read";
    return nullptr;
}

bool FitsInFile(const EFile* file, uint32_t pos, uint32_t len)
{
    // Subtracting avoids the wrap that pos + len could suffer. In a file of 1000 bytes, an entry
    // at 900 with length 200 fails, as only 100 remain. The last test is there because Seek takes
    // a signed 32-bit position.
    return pos <= file->GetLength() && len <= file->GetLength() - pos && pos <= uint32_t(INT32_MAX);
}

}  // namespace

EResource* EResourceLoaderImpl::DoLoadResource(EResourceManager* manager, uint32_t id, EFile* file,
                                               uintptr_t start, uintptr_t words)
{
    if (!manager) return nullptr;
    // These words go to the manager untouched, ahead of the narrowing, the index lookup and the
    // mapping that apply to other kinds.
    if (manager->GetManagerType() == kPersonDataManagerType) return manager->AllocateAndLoadWords(file, start, words, id);
    auto length = uint32_t(words);
    int64_t end = -1;
    if (file) {
        // A caller's file is read from its current position, and start is not used. At position
        // 2048 with length 512 the entry ends at 2560; 64 bits keep the sum from overflowing, and
        // -1 stands for a load from the archive.
        end = int64_t{file->Tell()} + length;
    } else {
        uint32_t pos = 0;
        // The index supplies both the position and the length, replacing any length the caller
        // passed.
        if (!manager->LookupId(id, pos, length)) return nullptr;
        file = manager->GetArchiveFile();
        if (!file) return nullptr;
        if (!FitsInFile(file, pos, length)) {
            ULMDbgTrace("resource 0x%08X of kind \"%s\" lies past the end of \"%s\"\n", unsigned(id),
                        manager->GetDataType(), manager->GetPath());
            return nullptr;
        }
        file->Seek(int32_t(pos), EFile::ST_SET);
    }
    ValidateStack();
    EResource* res = manager->AllocateAndLoadResource(file, length, id);
    ValidateStack();
    if (res) {
        // A reader that set no size of its own gets the length of the entry.
        if (res->GetResSize() == 0) res->SetResSize(length);
        // The object returned may not be the one just read: if the id was mapped meanwhile, the
        // new object is deleted and the mapped one comes back, and a full map gives null.
        res = manager->AddLoadedResource(res, id);
    }
    // The caller's file is left just behind the entry, whatever the kind's
    // reader consumed.
    if (end >= 0) EResourceManager::SeekToEntryEnd(*file, end);
    return res;
}

uint32_t EResourceLoaderImpl::Transfer(EResCommands command, EFile* file, void* buffer, uint32_t offset,
                                       uint32_t length, EResLoadCmdResult* result)
{
    uint32_t done = 0;
    // Nothing is moved unless the seek lands exactly on the offset asked for; otherwise the count
    // stays 0.
    if (file && offset <= uint32_t(INT32_MAX) && file->Seek(int32_t(offset), EFile::ST_SET) == int32_t(offset)) {
        done = command == kResLoadCmdWriteData ? file->Write(buffer, length) : file->Read(buffer, length);
    }
    // The result is marked finished even when nothing was moved, so a caller has to look at the
    // count to tell.
    if (result) *result = EResLoadCmdResult{true, 0, done};
    return done;
}

bool EResourceLoaderImpl::ReadIndexFile(int index)
{
    char path[kResourceIndexPathSize];
    CalcResourceIndexPath(index, path);
    EFile* file = nullptr;
    // Opening is tried up to ten times and stops at the first success.
    for (int tries = 0; tries < kIndexOpenTries && !file; ++tries) {
        UlmFileSys().Create(file, path, "rb", EFile::DT_UNSPECIFIED, EFile::AM_UNSPECIFIED, 0);
    }
    if (!file) return false;
    uint8_t* buffer = nullptr;
    uint32_t total = 0;
    // Each fault is worded to complete the trace below, which puts it straight after the path.
    const char* fault = ReadIndexBytes(file, buffer, total);
    EFileSystem::Destroy(file);
    if (!fault && !m_indexFiles[index].Parse(buffer, total)) fault = "is not a valid index";
    if (fault) {
        ULMDbgTrace("resource index \"%s\" %s; it is skipped\n", path, fault);
        // The buffer may still be null here, if the fault came before the allocation.
        ContainerMainFree(buffer);
        return false;
    }
    // The bytes are kept for as long as the index is in use; FreeIndex releases them.
    m_pGlobalIndex[index] = buffer;
    return true;
}
