/*
 * Holds the device-independent half of a file: splitting a path into its stored pieces, counting
 * the bytes left, and exact reads with a sticky error. The byte count and the exact reads work
 * through the derived file's virtual Tell and Read, and the count also relies on m_length. Graph
 * reads pass this file to ReadGraph.
 */
#include "common/base/core/EFile.h"

#include "common/base/core/GraphReader.h"

#include <cstring>

namespace {

// Directory, name and extension are each kept to this many characters.
constexpr size_t kMaxNamePart = 255;

// The piece is usually cut from the middle of a path and has no terminator of its own, so it is
// terminated in a local buffer first.
void AssignCut(EString& out, const char* text, size_t length)
{
    char buffer[kMaxNamePart + 1];
    const size_t n = length < kMaxNamePart ? length : kMaxNamePart;
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    out = buffer;
}

// A fixed field of at most 3 characters and a terminator.
void CopyShort(char (&out)[4], const char* text, size_t length)
{
    const size_t n = length < 3 ? length : 3;
    std::memset(out, 0, sizeof out);
    std::memcpy(out, text, n);
}

const char* LastSeparator(const char* text)
{
    const char* last = nullptr;
    for (const char* p = text; *p; ++p) {
        if (*p == '/' || *p == '\\') last = p;
    }
    return last;
}

}  // namespace

EFile::~EFile() = default;

uint32_t EFile::GetBytesLeft() const
{
    const int32_t pos = Tell();
    if (pos < 0) return 0;
    return static_cast<uint32_t>(pos) < m_length ? m_length - static_cast<uint32_t>(pos) : 0;
}

void EFile::SetName(const char* path)
{
    if (path == nullptr) path = "";
    const char* rest = path;
    if (path[0] != '\0' && path[1] == ':') {
        CopyShort(m_Drive, path, 2);
        rest = path + 2;
    } else {
        CopyShort(m_Drive, "", 0);
    }

    const char* separator = LastSeparator(rest);
    const char* file = separator ? separator + 1 : rest;
    AssignCut(m_Path, rest, static_cast<size_t>(file - rest));

    // The search starts after the last separator, so a dot in a directory name is no extension:
    // "c:/a.b/level.dat" gives "c:", "/a.b/", "level" and "dat".
    const char* dot = std::strrchr(file, '.');
    if (dot != nullptr) {
        AssignCut(m_Name, file, static_cast<size_t>(dot - file));
        CopyShort(m_Ext, dot + 1, std::strlen(dot + 1));
    } else {
        AssignCut(m_Name, file, std::strlen(file));
        CopyShort(m_Ext, "", 0);
    }
}

bool EFile::ReadExact(void* buffer, uint32_t count)
{
    // With the error already set, got is 0 and the whole buffer is zero-filled.
    const uint32_t got = m_bError ? 0 : Read(buffer, count);
    if (got == count) return true;
    std::memset(static_cast<uint8_t*>(buffer) + got, 0, count - got);
    m_bError = true;
    return false;
}

EStorable* EFile::ReadStructure(uint32_t count) { return ReadGraph(*this, count, EStorable::m_typeInfo); }
