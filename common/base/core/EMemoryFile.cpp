/*
 * Serves an EFile's calls from a caller's buffer through one position, which Read advances and
 * Seek sets. Both keep it within 0..m_length, so the subtraction in Read cannot wrap.
 */
#include "common/base/core/EMemoryFile.h"

#include <cstring>

EMemoryFile::EMemoryFile(const void* data, uint32_t size) : m_pData(static_cast<const uint8_t*>(data))
{
    m_length = data ? size : 0;
    m_eIOMode = IOM_READ;
}

uint32_t EMemoryFile::Read(void* buffer, uint32_t count)
{
    const uint32_t left = m_length - m_pos;
    const uint32_t n = count < left ? count : left;
    // A null buffer skips the bytes: the position still moves.
    if (n != 0 && buffer != nullptr) std::memcpy(buffer, m_pData + m_pos, n);
    m_pos += n;
    m_lastError = n == count ? ER_NONE : ER_EOF;
    return n;
}

uint32_t EMemoryFile::Write(const void*, uint32_t)
{
    m_lastError = ER_ACCESS_DENIED;
    return 0;
}

int32_t EMemoryFile::Seek(int32_t offset, SeekType type)
{
    // 64 bits hold any sum of position and offset before the range check.
    int64_t target = offset;
    if (type == ST_CURRENT) target = int64_t(m_pos) + offset;
    else if (type != ST_SET) target = int64_t(m_length) - offset;
    if (target < 0 || target > int64_t(m_length)) {
        m_lastError = ER_INVALID_ARGUMENT;
        return static_cast<int32_t>(m_pos);
    }
    m_pos = static_cast<uint32_t>(target);
    m_lastError = ER_NONE;
    return static_cast<int32_t>(m_pos);
}
