// The stored form of the resource index files, and the disc paths of the two
// index files and of each kind's archive. The resource loader reads these
// files and the archive writer in tools/ makes them; both take the layout and
// the path rules from here so the two cannot drift.
//
// An index file, every word a big-endian u32, offsets from its first byte:
//   0        n, the directory word count: two per kind, so even, at most 72
//   4        n/2 pairs {offset of the kind's name, offset of the kind's block}
//   4 + 4n   the file's total size in bytes
//   8 + 4n   NUL-terminated kind names and kind blocks, where the pairs point
// A kind block opens with its count c in the short form, or with 0, c and
// three words nobody reads in the long form; then come c ids ascending
// (compared unsigned) and, for the i-th id, {position, length} of its entry in
// the kind's archive.
#pragma once

#include "common/base/core/CharClass.h"
#include "common/base/stdio/Sprintf.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ResourceIndexLayout {

constexpr int kIndexFileCount = 2;

constexpr size_t kWordSize = 4;
constexpr size_t kCountOffset = 0;
constexpr size_t kDirectoryOffset = 4;
// The directory is read into a fixed header buffer: 72 words, 36 kinds.
constexpr uint32_t kMaxDirectoryWords = 72;
constexpr uint32_t kWordsPerKind = 2;
constexpr uint32_t kMaxKinds = kMaxDirectoryWords / kWordsPerKind;

constexpr size_t TotalSizeOffset(uint32_t directoryWords)
{
    return kDirectoryOffset + kWordSize * directoryWords;
}
constexpr size_t HeaderSize(uint32_t directoryWords)
{
    return TotalSizeOffset(directoryWords) + kWordSize;
}

// A block whose first word is this marker is in the long form.
constexpr uint32_t kLongFormMarker = 0;
constexpr uint32_t kShortFormHeaderWords = 1;
constexpr uint32_t kLongFormHeaderWords = 5;
constexpr uint32_t kWordsPerRecord = 2;  // position, length

constexpr size_t BlockSize(uint32_t headerWords, uint32_t count)
{
    return kWordSize * (headerWords + size_t{count} * (1 + kWordsPerRecord));
}

// An archive is named by at most this many characters of its kind's name.
constexpr size_t kArchiveKindChars = 8;

}  // namespace ResourceIndexLayout

// Kind names match without regard to case: a kind is found in the index, and
// its manager among the loader's, under any spelling of its name.
constexpr bool SameResourceKind(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiToLower(a[i]) != AsciiToLower(b[i])) return false;
    }
    return true;
}

// "DATA/" + the kind name cut to its first 8 characters + ".arc", the whole
// upper-cased: "effectsAttachments" lives in "DATA/EFFECTSA.ARC".
constexpr size_t kResourceArchivePathSize = 5 + ResourceIndexLayout::kArchiveKindChars + 4 + 1;

inline void CalcResourceArchivePath(const char* kind, char (&path)[kResourceArchivePathSize])
{
    size_t length = 0;
    for (const char* c = "DATA/"; *c != '\0'; ++c) path[length++] = *c;
    for (size_t i = 0; kind != nullptr && kind[i] != '\0' && i < ResourceIndexLayout::kArchiveKindChars; ++i) {
        path[length++] = AsciiToUpper(kind[i]);
    }
    for (const char* c = ".ARC"; *c != '\0'; ++c) path[length++] = *c;
    path[length] = '\0';
}

// "DATA/INDEX.IND" for index 0, "DATA/INDEX1.IND" for index 1: the number is
// formatted only when it is above 0.
constexpr size_t kResourceIndexPathSize = 32;

inline void CalcResourceIndexPath(int index, char (&path)[kResourceIndexPathSize])
{
    if (index > 0) {
        Snprintf(path, static_cast<int>(kResourceIndexPathSize), "DATA/INDEX%d.IND", index);
    } else {
        Snprintf(path, static_cast<int>(kResourceIndexPathSize), "DATA/INDEX.IND");
    }
}
