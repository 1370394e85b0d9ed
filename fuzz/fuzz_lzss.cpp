// Decodes arbitrary bytes into a bounded buffer (nothing may be read or written
// outside the source and the capacity), then packs the same bytes and checks
// that they unpack to themselves, including into buffers one byte short.
#include "common/engine/utility/LZSSCompressor.h"
#include "fuzz/FuzzHeaps.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Check(bool ok)
{
    if (!ok) std::abort();
}

void DecodeArbitrary(const uint8_t* data, int32_t size)
{
    // The first two bytes choose the capacity, so small ones are reached too.
    const int32_t capacity = size >= 2 ? (data[0] | (data[1] << 8)) : 64;
    std::vector<uint8_t> out(static_cast<size_t>(capacity));
    const int32_t n = LZSSCompressor::Decode(data, size, out.data(), capacity);
    Check(n >= -1 && n <= capacity);
}

void RoundTrip(const uint8_t* data, int32_t size)
{
    const int32_t bound = size + (size + 7) / 8;
    std::vector<uint8_t> stream(static_cast<size_t>(bound));
    const int32_t packed = LZSSCompressor::Encode(data, size, stream.data(), bound);
    Check(packed >= 0 && packed <= bound && (packed == 0) == (size == 0));
    if (packed > 0) Check(LZSSCompressor::Encode(data, size, stream.data(), packed - 1) == -1);

    std::vector<uint8_t> back(static_cast<size_t>(size));
    Check(LZSSCompressor::Decode(stream.data(), packed, back.data(), size) == size);
    Check(size == 0 || std::memcmp(back.data(), data, static_cast<size_t>(size)) == 0);
    if (size > 0) Check(LZSSCompressor::Decode(stream.data(), packed, back.data(), size - 1) == -1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUpHeaps();
    if (size > 1 << 20) return 0;
    const auto n = static_cast<int32_t>(size);
    DecodeArbitrary(data, n);
    RoundTrip(data, n);
    return 0;
}
