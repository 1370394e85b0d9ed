// EResPrefetchFile: a read-only file over a resource's prefetched bytes: a
// window of them in memory, standing for an archive range, and the archive
// itself (through the resource's manager) for what lies outside the window.
// A load that finds its first bytes prefetched reads through one.
#pragma once

#include "common/base/core/EFile.h"

#include <cstdint>

class EResourceManager;

class EResPrefetchFile : public EFile {
public:
    // The window: streamSize bytes at stream standing for the archive from
    // diskPos on; reading starts at the window's first byte.
    void Open(EResourceManager* pResMan, const uint8_t* stream, uint32_t streamSize, uint32_t diskPos);

    void Destroy() override {}
    // From memory while the bytes lie in the window, the rest from the
    // archive through the manager; the count delivered.
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void*, uint32_t) override { return 0; }
    // Moves the archive position, and the memory position along with it
    // while it stays in the window (else to the window's end); returns the
    // archive position. ST_SET moves to offset; every other type moves by it.
    int32_t Seek(int32_t offset, SeekType type) override;
    int32_t Tell() const override { return int32_t(m_diskPos); }
    bool Flush() override { return true; }
    ErrorCode GetLastError() const override { return ER_NONE; }
    void* GetSystemHandle() const override { return nullptr; }

private:
    uint32_t WindowLeft() const { return uint32_t(m_pStream + m_streamSize - m_pStreamPos); }

    EResourceManager* m_pResMan = nullptr;
    const uint8_t* m_pStreamPos = nullptr;
    const uint8_t* m_pStream = nullptr;
    uint32_t m_streamSize = 0;
    uint32_t m_diskPosHead = 0;
    uint32_t m_diskPos = 0;
};
