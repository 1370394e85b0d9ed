// ENgcFile: the console's read-only disc file. It reads through a 4,096-byte
// window aligned to 2,048 bytes in the file, so small sequential reads are
// served without touching the disc, and every disc transfer is a whole
// aligned window. On the host a window the disc holds mapped is read where it
// lies rather than copied into the window's block first. The file system's
// creator table opens one for every read.
#pragma once

#include "common/base/core/EFile.h"
#include "platform/dvd/DVD.h"

#include <cstdint>

class ENgcFile : public EFile {
public:
    static constexpr int32_t kWindowSize = 4096;
    static constexpr int32_t kWindowAlignment = 2048;
    static constexpr int32_t kDiscReadPriority = 2;

    // Opens path on the disc; null when it cannot be opened. The reuse
    // argument, the mode text and the flags are not used.
    static EFile* Creator(EFile* reuse, const char* path, const char* mode, DeviceType device, AccessMode access,
                          uint32_t flags);

    // Closes the disc file and deletes the object.
    void Destroy() override;
    // Reports the bytes actually read: reading stops at the end of the file
    // (ER_EOF) or at a failed disc transfer (ER_IO_FAULT).
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void*, uint32_t) override { return 0; }
    // ST_END counts a positive offset back from the end. A position below 0
    // is refused with ER_INVALID_ARGUMENT.
    int32_t Seek(int32_t offset, SeekType type) override;
    int32_t Tell() const override { return m_fileOffset; }
    bool Flush() override { return true; }
    ErrorCode GetLastError() const override { return m_lastError; }
    void* GetSystemHandle() const override { return const_cast<DVDFileInfo*>(&m_file); }

private:
    ENgcFile() = default;
    ~ENgcFile() override;

    // Delivers what the window holds from the position on, refilling it
    // first when dirty; false when the disc transfer failed.
    bool BufferReadRequest(uint8_t* destination, uint32_t count, uint32_t& delivered);
    bool FillWindow();

    DVDFileInfo m_file{};
    int32_t m_fileOffset = 0;
    uint8_t* m_readBuffer = nullptr;
    const uint8_t* m_window = nullptr;  // the window's bytes: m_readBuffer or the disc's mapping
    int32_t m_readBufferOffset = 0;
    bool m_dirty = true;
    ErrorCode m_lastError = ER_NONE;
};
