// Builds BIG archives as the locator reads them: the header of any of the
// three kinds (kind 3 with any fourth byte, so any field width), the
// directory, an optional debug trailer, and the member files after it. Used
// by the locator and movie-file tests, the fuzz seeds and the demo data set.
#pragma once

#include "common/engine/resource/BigLayout.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct BigTrailerFields {
    char letter = 'V';
    uint16_t version = 0;  // three decimal digits, 0 to 999
    uint32_t value = 0;
};

struct BigHeaderFields {
    EBigKind kind = EBigKind::Fixed;
    uint8_t sizedFourth = '4';  // kind 3's fourth byte
    std::optional<BigTrailerFields> trailer;
    // Stored in place of the computed header size or count when set.
    std::optional<uint32_t> headerSize;
    std::optional<uint32_t> count;
};

// One directory entry as stored: where the file is and how long, by name.
struct BigDirectoryEntry {
    std::string name;
    uint32_t offset = 0;
    uint32_t size = 0;
};

// The offset field's width and the size field's for a header's kind;
// a width below 1 stores nothing.
int32_t BigOffsetWidth(const BigHeaderFields& fields);
int32_t BigSizeWidth(const BigHeaderFields& fields);

// The header and directory (and trailer): header size counts all of them.
// Refuses kind None, a value that does not fit its field, a name holding a
// NUL, a header size beyond its kind's field and a trailer version above 999.
WriteStatus BuildBigHeader(const BigHeaderFields& fields, const std::vector<BigDirectoryEntry>& entries,
                           std::vector<uint8_t>& out);

struct BigMemberFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

// The header and directory, then each file in order, each starting at a
// multiple of alignment from the archive's start.
WriteStatus BuildBigArchive(const BigHeaderFields& fields, const std::vector<BigMemberFile>& files,
                            std::vector<uint8_t>& out, uint32_t alignment = 16);
