// The stored form of `EDataHeader`, the header that opens most archive
// entries: version, signature, reserved, name length, the name bytes, then the
// byte count of the data that follows. Every word is a big-endian u32, packed.
// The header's reader and the header writer in tools/ both take it from here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace DataHeaderLayout {

constexpr size_t kVersionOffset = 0;
constexpr size_t kSignatureOffset = 4;
constexpr size_t kReservedOffset = 8;
constexpr size_t kNameLengthOffset = 12;
constexpr size_t kNameOffset = 16;
// The four words before the name and the size word after it.
constexpr size_t kFixedSize = 20;

constexpr size_t SizeOffset(uint32_t nameLength)
{
    return kNameOffset + nameLength;
}
constexpr size_t DataOffset(uint32_t nameLength)
{
    return SizeOffset(nameLength) + 4;
}

}  // namespace DataHeaderLayout

// A kind's four-character code, its first character in the most significant
// byte: DataSignature("MODL") is 0x4D4F444C.
constexpr uint32_t DataSignature(const char (&code)[5])
{
    return static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}
