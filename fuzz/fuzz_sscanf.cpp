// Sscanf over any input and format: it must never read past either text nor
// write past a destination that can hold the whole input.
#include "common/base/stdio/Sscanf.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first zero byte splits the data into format and input.
    const auto* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t formatLength = split ? static_cast<size_t>(split - data) : size;
    const std::string format(reinterpret_cast<const char*>(data), formatLength);
    const std::string input =
        split ? std::string(reinterpret_cast<const char*>(split + 1), size - formatLength - 1) : std::string();

    // Sscanf takes one destination per '%'; more than we pass would read
    // arguments that are not there.
    constexpr int kSlots = 8;
    int percents = 0;
    for (char c : format) percents += c == '%';
    if (percents > kSlots) return 0;

    // Every slot can take an int, a float or the whole input as a word.
    const size_t slotSize = input.size() + 1 < 8 ? 8 : input.size() + 1;
    std::vector<std::vector<uint64_t>> slots(kSlots, std::vector<uint64_t>((slotSize + 7) / 8));
    void* p[kSlots];
    for (int i = 0; i < kSlots; ++i) p[i] = slots[i].data();
    Sscanf(input.c_str(), format.c_str(), p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    return 0;
}
