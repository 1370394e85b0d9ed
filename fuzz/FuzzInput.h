// What the fuzz targets that read their input as a program share: a reader
// of bytes and little-endian words that gives zeros past the input's end,
// and the stop with a message when a check fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

class FuzzReader {
public:
    FuzzReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    uint32_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint32_t Word() { return Byte() | Byte() << 8; }
    uint32_t Long() { return Word() | Word() << 16; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

[[noreturn]] inline void FuzzFail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void FuzzCheck(bool ok, const char* what)
{
    if (!ok) FuzzFail(what);
}
