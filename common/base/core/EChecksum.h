// The system's one checksum: the standard CRC-32 (reflected, polynomial
// 0xEDB88320) over bytes, over a text, or over a name made symbol-like. The
// last form is the resource id of every resource, texture, sound and movie;
// the save file's headers and the serialisation type keys use the same.
#pragma once

#include <array>
#include <cstdint>

class EChecksum {
public:
    // The CRC-32 of count bytes; 0 for no bytes.
    static uint32_t Compute(const void* data, int count);
    // The CRC-32 of the text's bytes up to its terminator.
    static uint32_t Compute(const char* text);
    // The CRC-32 of the name with 'a'..'z' upper-cased, letters and digits
    // kept and every other byte as '_'. A seed of 0 starts afresh, and a name
    // starting with a digit is then checksummed as if it began with '_'; any
    // other seed continues that finished checksum, so
    // ComputeSymbol(b, ComputeSymbol(a, 0)) is the id of a followed by b.
    static uint32_t ComputeSymbol(const char* name, uint32_t seed);

    // Entry i is the register after shifting the byte i through eight steps.
    static const std::array<uint32_t, 256> m_table;
};
