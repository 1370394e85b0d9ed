// MemFile: a whole file held in one memory buffer (64-byte aligned, main
// heap), read at Open through the simulator's file manager and written back
// by Flush or Close. The resource container works on it; positions and sizes
// are signed 32-bit as stored. The file is open exactly while it has a
// buffer. Results are the resource files' codes (iResFile.h).
#pragma once

#include "target/game/simulator/utility/StringBuffer.h"

#include <cstdint>

class MemFile {
public:
    static constexpr int32_t kGranule = 4096;

    MemFile() = default;
    virtual ~MemFile();
    MemFile(const MemFile&) = delete;
    MemFile& operator=(const MemFile&) = delete;

    int32_t Open(const char* name);
    // Flushes when writable and dirty, then frees the buffer; the flush's
    // result.
    int32_t Close();
    int32_t Create(const char* name);
    int32_t Delete(const char* name);
    // count in: wanted; out: copied. -48 when fewer remained.
    int32_t ReadBlock(void* buffer, int32_t& count);
    // count in: wanted; out: written (shortened when the buffer cannot grow,
    // with -46). A gap between the end of file and the position fills with
    // zeros.
    int32_t WriteBlock(const void* data, int32_t& count);
    // May lie past the end.
    int32_t SetPos(int32_t pos);
    int32_t GetPos() const { return fFilePos; }
    int32_t GetFileSize(int32_t& size) const;
    // Position and end of file both become size, which must lie within the
    // buffer (-50 beyond it: nothing here grows a file that way).
    int32_t SetFileSize(int32_t size);
    // Writes the first end-of-file bytes to the file and sets its size. An
    // error when the file cannot be opened or written whole; the buffer then
    // stays dirty.
    int32_t Flush();
    bool ValidFile() const { return fBuffer != nullptr; }
    bool Writable() const { return fWritable; }
    int32_t GetFileName(StringBuffer& out) const;
    void SetFileName(const char* name) { fFilename.copy(name); }

    int32_t GetBufferSize() const { return fBufferSize; }
    bool IsDirty() const { return fDirty; }

private:
    void FreeBuffer();

    StackString<1024> fFilename;
    bool fWritable = false;
    bool fDirty = false;
    uint8_t* fBuffer = nullptr;
    int32_t fBufferSize = 0;
    int32_t fFilePos = 0;
    int32_t fEndOfFile = 0;
};
