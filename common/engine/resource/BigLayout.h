// The stored form of a BIG archive's header and directory, declared once for
// the locator and the writer in tools/. Every number is big-endian. Three
// kinds differ in their opening bytes, where the header size and count lie
// and how wide an entry's offset and size fields are; the directory's
// entries are the two fields and a NUL-terminated name, without padding. An
// optional 8-byte trailer (a letter, three digits, a word) ends the header.
#pragma once

#include <cstdint>

enum class EBigKind : uint8_t {
    None = 0,
    Short = 1,  // 0xC0 0xFB; 16-bit header size (less 4) and count, 3-byte fields
    Fixed = 2,  // "BIGF"; 32-bit header size and count, 4-byte fields
    Sized = 3,  // "BIG" and a digit giving the field width
};

constexpr uint8_t kBigShortMagic0 = 0xC0;
constexpr uint8_t kBigShortMagic1 = 0xFB;
constexpr uint32_t kBigShortHeaderSizeAt = 2;  // u16: the header size less kBigShortHeaderSizeBias
constexpr uint32_t kBigShortHeaderSizeBias = 4;
constexpr uint32_t kBigShortCountAt = 4;  // u16
constexpr uint32_t kBigShortDirectoryAt = 6;
constexpr uint32_t kBigShortFieldWidth = 3;

constexpr char kBigMagic[] = "BIG";  // kinds 2 and 3; kind 2's fourth byte is 'F'
constexpr uint8_t kBigFixedFourth = 'F';
constexpr uint32_t kBigCountAt = 8;        // u32
constexpr uint32_t kBigHeaderSizeAt = 12;  // u32
constexpr uint32_t kBigDirectoryAt = 16;
constexpr uint32_t kBigFixedFieldWidth = 4;
// Kind 3's fourth byte less this is its offset width; its size width is the
// same, capped at kBigFieldValueBytes.
constexpr uint8_t kBigSizedWidthBase = '0';
// Only the last four bytes of a wider offset field are its value.
constexpr uint32_t kBigFieldValueBytes = 4;

constexpr uint32_t kBigTrailerSize = 8;  // letter, three ASCII digits, u32
constexpr uint32_t kBigTrailerValueAt = 4;

// The bytes a loader reads first to learn the header size of any kind.
constexpr uint32_t kBigProbeSize = 24;
