/*
 * Keeps terminated text in borrowed storage, and searches, trims and copies it by scanning for the
 * terminator. Init has to supply a buffer before text can be stored; until then the object reads
 * as an empty string of length 0. Whole texts enter through MakeCopy, which does the cutting.
 */
#include "common/base/core/EFixedString.h"

#include "common/base/core/CharClass.h"

#include <cstring>

const char* const _fixedStringNull = "";

void EFixedString::Init(void* buffer, int length, bool)
{
    if (buffer == nullptr || length <= 0) {
        m_p = const_cast<char*>(_fixedStringNull);
        // The shared literal must not be written; length 0 is what makes MakeCopy leave it alone.
        m_bufferLength = 0;
        return;
    }
    m_p = static_cast<char*>(buffer);
    m_bufferLength = length;
    m_p[0] = '\0';
}

void EFixedString::MakeCopy(const char* text)
{
    if (m_bufferLength <= 0) return;
    if (text == nullptr) text = _fixedStringNull;
    const size_t length = std::strlen(text);
    // One byte is kept for the terminator: in an 8-byte buffer a 10-character text keeps 7
    // characters.
    const size_t kept = length < static_cast<size_t>(m_bufferLength) ? length : static_cast<size_t>(m_bufferLength - 1);
    // The text may lie inside this very buffer.
    std::memmove(m_p, text, kept);
    m_p[kept] = '\0';
}

int EFixedString::GetLength() const { return static_cast<int>(std::strlen(m_p)); }

bool EFixedString::CharsEqualNoCase(char a, char b) { return a == b || AsciiToLower(a) == AsciiToLower(b); }

int EFixedString::FindNoCase(const char* text) const
{
    if (text == nullptr) text = _fixedStringNull;
    for (int start = 0;; ++start) {
        int i = 0;
        while (text[i] != '\0' && CharsEqualNoCase(m_p[start + i], text[i])) ++i;
        // Tested before the end of the buffer's text, so an empty text is found at 0 even in an
        // empty string.
        if (text[i] == '\0') return start;
        if (m_p[start] == '\0') return -1;
    }
}

void EFixedString::Remove(EFixedString& scratch, char c)
{
    // strchr would find the terminator for '\0', so that value is refused separately.
    if (c == '\0' || std::strchr(m_p, c) == nullptr) return;
    // Removing never lengthens the text, so it is compacted in place; the
    // scratch buffer is not trusted to hold it.
    char* out = m_p;
    for (const char* in = m_p; *in != '\0'; ++in) {
        if (*in != c) *out++ = *in;
    }
    *out = '\0';
    scratch.MakeCopy(m_p);
}

void EFixedString::ExtractExtension(EFixedString& out) const
{
    const char* dot = std::strrchr(m_p, '.');
    const char* backslash = std::strrchr(m_p, '\\');
    // In "a.b\c" the last dot belongs to the directory, so the result is empty.
    if (dot == nullptr || (backslash != nullptr && dot < backslash)) {
        out.MakeCopy(_fixedStringNull);
        return;
    }
    out.MakeCopy(dot + 1);
}
