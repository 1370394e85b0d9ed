// EDataHeader: the header that opens every resource entry of the disc
// archives. A resource kind's loader reads it first, checks the kind's
// signature and a version it understands, and takes the entry's name and the
// size of the data that follows. The header owns its copy of the name.
//
// Stored (big-endian words): version, signature, reserved, name length, the
// name's bytes, then the data size; the data follows.
#pragma once

#include "common/base/core/ByteOrder.h"

#include <cstdint>

class EFile;

class EDataHeader {
public:
    EDataHeader() = default;
    ~EDataHeader() { Clear(); }
    EDataHeader(const EDataHeader&) = delete;
    EDataHeader& operator=(const EDataHeader&) = delete;

    // Frees the name; version, signature and size 0, reserved 0xFFFFFFFF.
    void Clear();
    // Reads a header with this signature and a version in [minVersion,
    // maxVersion] at the file's position, leaving the file at the first byte
    // of the data. Otherwise false, with the header cleared and the file back
    // where it was; a name or size that runs past the file counts as a bad
    // header.
    bool Read(EFile& file, uint32_t signature, uint32_t minVersion, uint32_t maxVersion);

    // The entry's name, terminated, or null when it had none.
    const char* GetName() const { return m_name; }
    uint32_t GetVersion() const { return m_nVersion; }
    uint32_t GetSignature() const { return m_nSignature; }
    uint32_t GetReserved() const { return m_reserved; }
    uint32_t GetSize() const { return m_nSize; }

private:
    bool Attempt(EFile& file, int32_t start, uint32_t signature, uint32_t minVersion, uint32_t maxVersion);
    bool ReadNameAndSize(EFile& file, uint32_t nameLength);

    char* m_name = nullptr;
    uint32_t m_nVersion = 0;
    uint32_t m_nSignature = 0;
    uint32_t m_reserved = 0xFFFFFFFFu;
    uint32_t m_nSize = 0;
};

// The signatures and version ranges the resource kinds accept.
struct EDataKind {
    uint32_t signature;
    uint32_t minVersion;
    uint32_t maxVersion;
    const char* reader;
};

inline constexpr EDataKind kDataKinds[] = {
    {MakeFourCC('A', 'N', 'I', 'M'), 18, 22, "animations"},
    {MakeFourCC('A', 'N', 'I', 'M'), 21, 21, "animations, older loading path"},
    {MakeFourCC('B', 'I', 'N', 'R'), 6, 6, "binary blobs"},
    {MakeFourCC('C', 'H', 'R', 'C'), 9, 9, "characters"},
    {MakeFourCC('D', 'T', 'S', 'T'), 10, 10, "datasets"},
    {MakeFourCC('O', 'R', 'V', 'T'), 3, 3, "behaviour-tree sets"},
    {MakeFourCC('F', 'L', 'S', 'H'), 3, 3, "user-interface movies"},
    {MakeFourCC('F', 'O', 'N', 'T'), 10, 10, "fonts"},
    {MakeFourCC('M', 'O', 'D', 'L'), 57, 69, "models"},
    {MakeFourCC('S', 'H', 'D', 'R'), 22, 25, "shaders"},
    {MakeFourCC('S', 'A', 'S', 'S'), 2, 2, "social animation sets"},
    {MakeFourCC('S', 'E', 'V', 'T'), 1, 1, "sound events"},
    {MakeFourCC('S', 'T', 'R', 'D'), 1, 1, "sound-track data"},
    {MakeFourCC('T', 'X', 'F', 'L'), 9, 9, "textures"},
    {0x45415443u, 2, 2, "effect attachments"},
    {0x45415443u, 1, 1, "effect attachments, older loading path"},
    {MakeFourCC('E', 'E', 'M', 'T'), 2, 3, "effect emitters"},
    {MakeFourCC('E', 'E', 'M', 'T'), 1, 1, "effect emitters, older loading path"},
    {MakeFourCC('E', 'S', 'E', 'Q'), 1, 1, "effect sequencers"},
    {MakeFourCC('P', 'A', 'R', 'T'), 14, 14, "particles"},
};
