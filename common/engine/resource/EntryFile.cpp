/*
 * Confines reads and seeks on a shared file to one entry by clipping or refusing whatever would
 * pass its end, and reads zero-terminated text from any file.
 */
#include "common/engine/resource/EntryFile.h"

#include <cstdint>

EEntryFile::EEntryFile(EFile& file, uint32_t length) : m_file(file)
{
    const int32_t at = file.Tell();
    m_start = at < 0 ? 0 : at;
    const uint32_t left = file.GetBytesLeft();
    // m_length holds an end position, not a size: a 50-byte entry at 100 with 30 bytes left in the
    // file gives 130.
    m_length = uint32_t(m_start) + (length < left ? length : left);
    m_eIOMode = IOM_READ;
}

uint32_t EEntryFile::Read(void* buffer, uint32_t count)
{
    const uint32_t left = GetBytesLeft();
    const uint32_t wanted = count < left ? count : left;
    const uint32_t got = wanted ? m_file.Read(buffer, wanted) : 0;
    m_lastError = got == count ? ER_NONE : ER_EOF;
    return got;
}

int32_t EEntryFile::Seek(int32_t offset, SeekType type)
{
    // 64 bits, so that adding the position or subtracting from the end cannot overflow before the
    // range check.
    int64_t target = offset;
    if (type == ST_CURRENT) target += Tell();
    else if (type == ST_END) target = int64_t(GetEnd()) - offset;
    else if (type != ST_SET) target = -1;
    if (target < m_start || target > GetEnd()) {
        m_lastError = ER_INVALID_ARGUMENT;
        return Tell();
    }
    m_lastError = ER_NONE;
    return m_file.Seek(int32_t(target), ST_SET);
}

bool EEntryFile::Skip(uint32_t count)
{
    if (count > GetBytesLeft()) return false;
    const int64_t target = int64_t(Tell()) + count;
    return count == 0 || Seek(int32_t(count), ST_CURRENT) == target;
}

bool ReadTerminatedText(EFile& file, EString& text)
{
    text.Empty();
    char chunk[64];
    uint32_t used = 0;
    for (;;) {
        uint8_t c = 0;
        if (!file.ReadExact(&c, 1)) return false;
        chunk[used++] = char(c);
        // Flushes at 63 characters, which leaves the last place in chunk for the terminator.
        if (c == 0 || used == sizeof chunk - 1) {
            chunk[used] = '\0';
            text += chunk;
            used = 0;
        }
        if (c == 0) return true;
    }
}
