// A loaded image as its pointer slots see it: its bytes, kept as read, and
// the default load address the image was laid out for. A stored pointer v is
// an absolute console address; it resolves to bytes + (v - uDefLoadAddr) only
// when v is not 0 and everything it addresses lies inside the block. Views of
// loaded records resolve their pointer slots through this and nothing else.
#pragma once

#include <cstdint>
#include <cstring>

struct ELoadedBlock {
    const uint8_t* pBytes = nullptr;
    uint32_t nSize = 0;
    uint32_t uDefLoadAddr = 0;

    // The nBytes that v addresses, or null when v is 0 or they do not all lie
    // inside the block.
    const uint8_t* Resolve(uint32_t v, uint64_t nBytes) const
    {
        if (v == 0 || !pBytes || v < uDefLoadAddr) return nullptr;
        const uint32_t offset = v - uDefLoadAddr;
        if (offset > nSize || nBytes > uint64_t(nSize - offset)) return nullptr;
        return pBytes + offset;
    }

    // The 8-bit text that v addresses, or null when v does not resolve or no
    // terminator follows inside the block.
    const char* ResolveString(uint32_t v) const
    {
        const uint8_t* p = Resolve(v, 1);
        if (!p) return nullptr;
        const size_t left = nSize - size_t(p - pBytes);
        return std::memchr(p, 0, left) ? reinterpret_cast<const char*>(p) : nullptr;
    }
};
