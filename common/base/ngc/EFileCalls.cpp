#include "common/base/ngc/EFileCalls.h"

#include "common/base/ngc/ENgcFileSystem.h"

EFile* efopen(const char* path, const char* mode)
{
    EFile* file = nullptr;
    UlmFileSys().Create(file, path, mode, EFile::DT_UNSPECIFIED, EFile::AM_UNSPECIFIED, 0);
    return file;
}

void efclose(EFile* file) { EFileSystem::Destroy(file); }

uint32_t efread(void* buffer, uint32_t size, uint32_t count, EFile* file)
{
    const uint64_t bytes = uint64_t(size) * count;
    if (file == nullptr || bytes > UINT32_MAX) return 0;
    return file->Read(buffer, static_cast<uint32_t>(bytes));
}

// The console mapped whence through a four-entry table without checking it;
// 3 keeps its ST_SET and anything outside the table is refused.
int32_t efseek(EFile* file, int32_t offset, int32_t whence)
{
    static constexpr EFile::SeekType kSeekTypes[4] = {EFile::ST_SET, EFile::ST_CURRENT, EFile::ST_END, EFile::ST_SET};
    if (file == nullptr) return EFile::ER_INVALID_HANDLE;
    if (whence < 0 || whence > 3) return EFile::ER_INVALID_ARGUMENT;
    const EFile::SeekType type = kSeekTypes[whence];
    if (type == EFile::ST_END) {
        // The files count ST_END offsets back from the end; C counts forward.
        if (offset == INT32_MIN) return EFile::ER_INVALID_ARGUMENT;
        offset = -offset;
    }
    file->Seek(offset, type);
    return file->GetLastError();
}

int32_t eftell(EFile* file) { return file ? file->Tell() : 0; }
