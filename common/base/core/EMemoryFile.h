// EMemoryFile: a read-only EFile over bytes the caller keeps alive, with the
// seek rules of the engine's disc file. Tests and fuzz targets read data
// headers, extraction operators and object graphs through it.
#pragma once

#include "common/base/core/EFile.h"

#include <cstdint>

class EMemoryFile : public EFile {
public:
    EMemoryFile(const void* data, uint32_t size);

    // For an instance made with new.
    void Destroy() override { delete this; }
    // Reads what is there; a short read reports ER_EOF.
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void*, uint32_t) override;
    // ST_END counts a positive offset back from the end. A position outside
    // 0..length is refused with ER_INVALID_ARGUMENT and the position kept.
    int32_t Seek(int32_t offset, SeekType type) override;
    int32_t Tell() const override { return static_cast<int32_t>(m_pos); }
    bool Flush() override { return true; }
    ErrorCode GetLastError() const override { return m_lastError; }
    void* GetSystemHandle() const override { return const_cast<uint8_t*>(m_pData); }

private:
    const uint8_t* m_pData;
    uint32_t m_pos = 0;
    ErrorCode m_lastError = ER_NONE;
};
