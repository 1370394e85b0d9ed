// ENgcHostFile: a file written on the development host, the engine file
// system's creator for writes to DT_HOST. It writes into the host folder set
// at start-up (platform/os/OSHostFolder.h) and gives the file its name when
// destroyed, so a tool watching the folder sees only whole files. Reads on
// DT_HOST stay the disc's.
#pragma once

#include "common/base/core/EFile.h"
#include "platform/os/OSHostFolder.h"

#include <cstdint>

class ENgcHostFile : public EFile {
public:
    // Null for a read mode, a null path, or a file the host folder cannot
    // take (see OSHostOutputFile::Open). An append mode ("a") keeps what the
    // file holds and writes after it.
    static EFile* Creator(EFile* reuse, const char* path, const char* mode, DeviceType device, AccessMode access,
                          uint32_t flags);

    // Names the file, unless a write fell short (the name then keeps what
    // it held), then deletes the object.
    void Destroy() override;
    uint32_t Read(void*, uint32_t) override { return 0; }
    uint32_t Write(const void* data, uint32_t count) override;
    int32_t Seek(int32_t offset, SeekType type) override;
    int32_t Tell() const override { return int32_t(m_file.Tell()); }
    bool Flush() override { return true; }
    ErrorCode GetLastError() const override { return m_lastError; }
    void* GetSystemHandle() const override { return nullptr; }

private:
    ENgcHostFile() = default;

    OSHostOutputFile m_file;
    ErrorCode m_lastError = ER_NONE;
    bool m_bWriteFailed = false;
};
