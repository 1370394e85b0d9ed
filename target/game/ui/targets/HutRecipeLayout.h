// The hut recipe's stored form, for the reader (HUTIO) and the writer in
// tools/: 32-bit little-endian words in records, each a header word (the
// count L of data words after it in byte 0, the tag in byte 3 as a signed
// byte, bytes 1 and 2 unused) followed by L data words. An object record is
// one piece of the hut (its tile, turn and type); an object-floor record is
// one tile of the footprint. Every other tag carries nothing the game reads.
#pragma once

#include <cstdint>

namespace hut_recipe {

constexpr uint32_t kWordBytes = 4;
constexpr uint32_t kMaxDataWords = 0xFF;

constexpr uint32_t HeaderWord(int32_t tag, uint32_t dataWords)
{
    return (uint32_t(uint8_t(tag)) << 24) | (dataWords & kMaxDataWords);
}
constexpr uint32_t DataWordsOf(uint32_t header)
{
    return header & kMaxDataWords;
}
constexpr int32_t TagOf(uint32_t header)
{
    return int32_t(int8_t(uint8_t(header >> 24)));
}

// Data word numbers, counted from 1 after the header. Rows come before
// columns.
namespace object_record {
constexpr uint32_t kY = 1, kX = 2, kRotation = 3, kGuid = 4;
constexpr uint32_t kWords = 4;
}  // namespace object_record
namespace object_floor_record {
constexpr uint32_t kY = 1, kX = 2;
constexpr uint32_t kWords = 2;
}  // namespace object_floor_record

constexpr int32_t kObjectFloorTag = 102;
// The first of the tags that mean a piece; the writer uses it.
constexpr int32_t kObjectTag = 100;
constexpr bool IsObjectTag(int32_t tag)
{
    return tag == 100 || tag == 103 || tag == 104 || tag == 111 || tag == 114 || tag == 115 || tag == 119;
}

}  // namespace hut_recipe
