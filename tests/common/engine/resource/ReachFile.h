// What the tests of the kinds' readers share: a memory file that remembers
// the furthest byte any read reached, so a test can show a reader never
// went past its entry, and the file an entry is read from, with bytes
// after it that a reader must leave alone.
#pragma once

#include "common/base/core/EMemoryFile.h"

#include <cstdint>
#include <vector>

class ReachFile : public EMemoryFile {
public:
    ReachFile(const void* data, uint32_t size) : EMemoryFile(data, size) {}

    uint32_t Read(void* buffer, uint32_t count) override
    {
        const uint32_t got = EMemoryFile::Read(buffer, count);
        if (uint32_t(Tell()) > m_reach) m_reach = uint32_t(Tell());
        return got;
    }

    uint32_t m_reach = 0;
};

// entry, then after bytes that continue it: what a reader that ignores the
// entry's length would go on to read.
inline std::vector<uint8_t> EntryThen(const std::vector<uint8_t>& entry, const std::vector<uint8_t>& after)
{
    std::vector<uint8_t> bytes = entry;
    bytes.insert(bytes.end(), after.begin(), after.end());
    return bytes;
}
