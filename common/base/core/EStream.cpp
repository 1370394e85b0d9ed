/*
 * Builds the exact and text transfers on the virtual Read and Write, and hands whole graphs to the
 * graph writer and reader. A transfer that falls short sets the sticky error, which ReadExact
 * tests before it touches the data.
 */
#include "common/base/core/EStream.h"

#include "common/base/core/EGraphWriter.h"
#include "common/base/core/GraphReader.h"

#include <cstring>

EStream::~EStream() = default;

int EStream::ReadString(char* buffer, int size)
{
    // The console cut a too-long text at min(size, 80) - 1 characters; here it
    // keeps what the buffer holds. The rest is consumed either way.
    const int capacity = (buffer != nullptr && size > 0) ? size - 1 : -1;
    int consumed = 0;
    int stored = 0;
    char c = '\0';
    while (ReadExact(&c, 1)) {
        ++consumed;
        if (c == '\0') break;
        // With size 4, the text "hello" is kept as "hel" and the call returns 6.
        if (stored < capacity) buffer[stored++] = c;
    }
    if (capacity >= 0) buffer[stored] = '\0';
    return consumed;
}

int EStream::WriteString(const char* text)
{
    if (text == nullptr) text = "";
    const int count = static_cast<int>(std::strlen(text)) + 1;
    const int written = Write(text, count);
    if (written != count) SetError();
    return written;
}

bool EStream::ReadExact(void* buffer, int count)
{
    if (count <= 0) return true;
    // After an error nothing counts as read, so the fill below zeroes the whole buffer. A count of
    // 4 with 1 byte read zeroes the last 3.
    int got = m_bError ? 0 : Read(buffer, count);
    if (got < 0) got = 0;
    if (got >= count) return true;
    std::memset(static_cast<uint8_t*>(buffer) + got, 0, static_cast<size_t>(count - got));
    m_bError = true;
    return false;
}

bool EStream::WriteExact(const void* data, int count)
{
    if (count <= 0) return true;
    if (Write(data, count) == count) return true;
    m_bError = true;
    return false;
}

int EStream::WriteStructure(const EStorable& root)
{
    EGraphWriter writer;
    return writer.Write(*this, root);
}

EStorable* EStream::ReadStructure(uint32_t count) { return ReadGraph(*this, count, EStorable::m_typeInfo); }
