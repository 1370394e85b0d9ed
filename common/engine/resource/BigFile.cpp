/*
 * Answers questions about a BIG archive from its leading bytes alone. ReadGeometry recognises the
 * kind and fills a BigGeometry, HasTrailer uses that to tell whether the header's last 8 bytes are
 * a trailer, and Walk steps through the variable-length entries and hands them to a callback.
 * Lookup and listing differ only in that callback, so the directory's bounds checks live in Walk.
 * The names handed back point into the caller's buffer, which must outlive them.
 */
#include "common/engine/resource/BigFile.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/core/CharClass.h"
#include "common/engine/resource/BigLayout.h"

#include <algorithm>
#include <cstring>

namespace {

// An unrecognised or truncated header leaves these defaults, so kind None goes with size and count
// 0, which the public functions return as they are.
struct BigGeometry {
    EBigKind kind = EBigKind::None;
    uint32_t headerSize = 0;
    uint32_t count = 0;
    uint32_t directoryAt = 0;
    int32_t offsetWidth = 0;
    int32_t sizeWidth = 0;
};

// Only the fixed fields are read, and only when all of them are present.
BigGeometry ReadGeometry(const uint8_t* p, uint32_t length)
{
    BigGeometry g;
    if (!p) return g;
    if (length >= kBigShortDirectoryAt && p[0] == kBigShortMagic0 && p[1] == kBigShortMagic1) {
        g.kind = EBigKind::Short;
        // A stored 16 means a header of 20 bytes.
        g.headerSize = LoadBE16(p + kBigShortHeaderSizeAt) + kBigShortHeaderSizeBias;
        g.count = LoadBE16(p + kBigShortCountAt);
        g.directoryAt = kBigShortDirectoryAt;
        g.offsetWidth = g.sizeWidth = kBigShortFieldWidth;
        return g;
    }
    if (length < kBigDirectoryAt || std::memcmp(p, kBigMagic, 3) != 0) return g;
    g.headerSize = LoadBE32(p + kBigHeaderSizeAt);
    g.count = LoadBE32(p + kBigCountAt);
    g.directoryAt = kBigDirectoryAt;
    // 'F' has to be singled out first: taken as a width digit it would give 'F' - '0' = 22.
    if (p[3] == kBigFixedFourth) {
        g.kind = EBigKind::Fixed;
        g.offsetWidth = g.sizeWidth = kBigFixedFieldWidth;
    } else {
        g.kind = EBigKind::Sized;
        // '3' gives widths 3 and 3, '6' gives 6 and 4. A byte below '0' gives a negative width,
        // which Walk counts as 0.
        g.offsetWidth = int32_t(p[3]) - kBigSizedWidthBase;
        g.sizeWidth = std::min<int32_t>(g.offsetWidth, kBigFieldValueBytes);
    }
    return g;
}

bool HasTrailer(const uint8_t* p, uint32_t length, const BigGeometry& g)
{
    // The header must hold at least 8 bytes before 8 is subtracted from its size, or the unsigned
    // result would wrap. It must also lie wholly within length, since its last bytes are read
    // next.
    if (g.kind == EBigKind::None || g.headerSize < kBigTrailerSize || g.headerSize > length) return false;
    const char* t = reinterpret_cast<const char*>(p + g.headerSize - kBigTrailerSize);
    return IsAsciiAlpha(t[0]) && IsAsciiDigit(t[1]) && IsAsciiDigit(t[2]) && IsAsciiDigit(t[3]);
}

// A field of width bytes read as a number: nothing for a width below 1, and
// of a wider field than a word only its last four bytes count.
uint32_t ReadField(const uint8_t* p, int32_t width)
{
    uint32_t value = 0;
    // Earlier bytes shift out at the top: the six bytes 01 02 03 04 05 06 give 0x03040506.
    for (int32_t i = 0; i < width; ++i) value = (value << 8) | p[i];
    return value;
}

struct BigEntry {
    const char* name;
    uint32_t offset;
    uint32_t size;
};

// Calls visit(index, entry) for each whole entry in directory order until it
// answers true; an entry, field or name that crosses the directory's end or
// the bytes present ends the walk. The entry visit stopped at, or null.
template <class Visit>
const char* Walk(const uint8_t* p, uint32_t length, Visit visit)
{
    const BigGeometry g = ReadGeometry(p, length);
    if (g.kind == EBigKind::None) return nullptr;
    // A trailer is not part of the directory: with a header of 64 bytes the entries end at 56, or
    // at 64 without one. The header's entry count plays no part in the walk.
    const uint32_t directoryEnd = HasTrailer(p, length, g) ? g.headerSize - kBigTrailerSize : g.headerSize;
    const uint64_t end = std::min<uint64_t>(directoryEnd, length);
    // The sums are 64-bit, so a large header size cannot wrap a position round to a small one.
    const uint64_t fields = uint64_t(std::max(g.offsetWidth, 0)) + uint64_t(std::max(g.sizeWidth, 0));
    uint64_t at = g.directoryAt;
    for (uint32_t index = 0; at < end; ++index) {
        // The loop condition keeps end - at above 0. With 8 bytes of fields and 8 bytes left the
        // entry is refused, with 9 it can hold an empty name.
        if (fields >= end - at) return nullptr;  // the name needs at least its NUL
        const uint8_t* const entry = p + at;
        const uint8_t* const name = entry + fields;
        const void* const nul = std::memchr(name, 0, size_t(end - at - fields));
        if (!nul) return nullptr;
        const BigEntry e = {reinterpret_cast<const char*>(name), ReadField(entry, g.offsetWidth),
                            ReadField(entry + std::max(g.offsetWidth, 0), g.sizeWidth)};
        if (visit(index, e)) return e.name;
        // The next entry starts right after the NUL: with 4-byte fields, an entry at 16 named
        // "a.txt" has its name at 24, its NUL at 29 and its successor at 30.
        at = uint64_t(static_cast<const uint8_t*>(nul) - p) + 1;
    }
    return nullptr;
}

}  // namespace

int32_t BIG_sizeofheader(const uint8_t* bigfileptr, uint32_t length)
{
    return int32_t(ReadGeometry(bigfileptr, length).headerSize);
}

int32_t BIG_count(const uint8_t* bigfileptr, uint32_t length) { return int32_t(ReadGeometry(bigfileptr, length).count); }

int32_t BIG_debuginfo(const uint8_t* bigfileptr, uint32_t length, int32_t* version, uint32_t* value)
{
    const BigGeometry g = ReadGeometry(bigfileptr, length);
    if (!HasTrailer(bigfileptr, length, g)) return 0;
    const uint8_t* const t = bigfileptr + g.headerSize - kBigTrailerSize;
    // HasTrailer has already checked that these are digits, so "a123" gives 123.
    if (version) *version = (t[1] - '0') * 100 + (t[2] - '0') * 10 + (t[3] - '0');
    if (value) *value = LoadBE32(t + kBigTrailerValueAt);
    return int32_t(kBigTrailerSize);
}

const char* BIG_locateentryz(const uint8_t* bigfileptr, uint32_t length, const char* name, int32_t* entrynum,
                             int32_t* entryoffset, int32_t* entrysize)
{
    BigEntry found = {nullptr, 0, 0};
    uint32_t foundIndex = 0;
    // A given name takes precedence over the index. A negative or absent index becomes a value no
    // entry matches, and the walk is then skipped.
    const int64_t wanted = name ? -1 : (entrynum ? *entrynum : -1);
    if (name || wanted >= 0) {
        Walk(bigfileptr, length, [&](uint32_t index, const BigEntry& e) {
            const bool match = name ? AsciiCompareNoCase(e.name, name) == 0 : int64_t(index) == wanted;
            if (match) {
                found = e;
                foundIndex = index;
            }
            // Answering true ends the walk, so of several entries with the same name the first is
            // found.
            return match;
        });
    }
    if (entryoffset) *entryoffset = int32_t(found.offset);
    if (entrysize) *entrysize = int32_t(found.size);
    // In a lookup by index *entrynum is the input, so it is written only after a successful lookup
    // by name.
    if (found.name && name && entrynum) *entrynum = int32_t(foundIndex);
    return found.name;
}

const char* BIG_locateentry(const uint8_t* bigfileptr, uint32_t length, const char* name, int32_t* entrynum,
                            int32_t* entryoffset, int32_t* entrysize)
{
    return BIG_locateentryz(bigfileptr, length, name, entrynum, entryoffset, entrysize);
}

uint32_t BIG_listentries(const uint8_t* bigfileptr, uint32_t length, BigLocatedEntry* entries, uint32_t capacity)
{
    uint32_t filled = 0;
    // The callback stores an entry before it tests for a full array, so a capacity of 0 must be
    // turned away here.
    if (capacity == 0 || !entries) return 0;
    Walk(bigfileptr, length, [&](uint32_t, const BigEntry& e) {
        entries[filled++] = {e.name, int32_t(e.offset), int32_t(e.size)};
        return filled == capacity;
    });
    return filled;
}
