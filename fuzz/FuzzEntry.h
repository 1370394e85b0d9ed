// What the fuzz targets of the resource kinds' readers share: the input's
// first byte cuts that many bytes off the end of the entry (at most all of
// it), while the file still holds them, and the file remembers the furthest
// byte any read reached, so a target can check a reader never went past
// its entry.
#pragma once

#include "common/base/core/EMemoryFile.h"

#include <cstddef>
#include <cstdint>

class FuzzEntryFile : public EMemoryFile {
public:
    // The input without its first byte; the entry is its first Length() bytes.
    FuzzEntryFile(const uint8_t* data, size_t size)
        : EMemoryFile(size ? data + 1 : data, size ? uint32_t(size - 1) : 0),
          m_length(size ? GetLength() - (data[0] < GetLength() ? data[0] : GetLength()) : 0)
    {
    }

    uint32_t Read(void* buffer, uint32_t count) override
    {
        const uint32_t got = EMemoryFile::Read(buffer, count);
        if (uint32_t(Tell()) > m_reach) m_reach = uint32_t(Tell());
        return got;
    }

    uint32_t Length() const { return m_length; }
    // The furthest read stayed inside the entry.
    bool StayedInside() const { return m_reach <= m_length; }

private:
    uint32_t m_length;
    uint32_t m_reach = 0;
};
