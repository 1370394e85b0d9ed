// Decodes arbitrary bytes into a bounded buffer (nothing may be read or written
// outside the source and the capacity), then packs the same bytes and checks
// that they unpack to themselves, including into buffers one byte short.
// Inputs run to 64 KB (fuzz_lzss.options), so the 4 KB window slides.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (texts and bytes
// longer than the window) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/engine/utility/LZSSCompressor.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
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

// Repetitive text with drifting words, bytes from a fixed generator, and the
// packed form of the text: all longer than the window.
void WriteSeeds(const std::string& dir)
{
    static const char* const kWords[] = {"tree ", "house ", "the ", "garden ", "lot ", "sleep ", "eat ", "\n"};
    uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    std::vector<uint8_t> text;
    while (text.size() < 12000) {
        const char* word = kWords[next() % 8];
        text.insert(text.end(), word, word + std::strlen(word));
    }
    WriteFuzzSeed(dir, "text", text);
    std::vector<uint8_t> noise(9000);
    for (uint8_t& b : noise) b = uint8_t(next());
    WriteFuzzSeed(dir, "noise", noise);
    std::vector<uint8_t> packed(text.size() + text.size() / 8 + 1);
    const int32_t n = LZSSCompressor::Encode(text.data(), int32_t(text.size()), packed.data(), int32_t(packed.size()));
    Check(n > 0);
    packed.resize(size_t(n));
    WriteFuzzSeed(dir, "packed-text", packed);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20) return 0;
    const auto n = static_cast<int32_t>(size);
    DecodeArbitrary(data, n);
    RoundTrip(data, n);
    return 0;
}
