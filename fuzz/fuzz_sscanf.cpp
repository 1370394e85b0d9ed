// Sscanf over any input and format: it must never read past either text nor
// write past a destination that can hold the whole input, and every value it
// stores must survive being printed (Sprintf) and scanned back: integers and
// words exactly, numbers with a fraction to the precision printed.
#include "common/base/stdio/Sprintf.h"
#include "common/base/stdio/Sscanf.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Require(bool ok)
{
    if (!ok) std::abort();
}

// The conversion characters of the format in the order Sscanf meets them:
// each '%' takes the character after it.
std::string Conversions(const std::string& format)
{
    std::string found;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 == format.size()) continue;
        found.push_back(format[i + 1]);
        ++i;
    }
    return found;
}

void CheckScansBack(char conversion, const void* slot)
{
    char text[96];
    switch (conversion) {
        case 'd':
        case 'i':
        case 'x': {
            int32_t value;
            std::memcpy(&value, slot, sizeof value);
            const char* format = conversion == 'x' ? "%x" : "%d";
            Sprintf(text, format, value);
            int32_t back = 0;
            Require(Sscanf(text, format, &back) == 1 && back == value);
            break;
        }
        case 'e':
        case 'f':
        case 'g': {
            float value;
            std::memcpy(&value, slot, sizeof value);
            if (!std::isfinite(value)) break;
            // Printed with six places; read back in single precision, one
            // rounding per digit.
            Sprintf(text, "%f", static_cast<double>(value));
            float back = 0;
            Require(Sscanf(text, "%f", &back) == 1);
            Require(std::fabs(back - value) <= 1e-5f * std::fabs(value) + 1e-6f);
            break;
        }
        case 's': {
            const auto* word = static_cast<const char*>(slot);
            std::vector<char> printed(std::strlen(word) + 1);
            Require(Sprintf(printed.data(), "%s", word) == int(printed.size() - 1));
            std::vector<char> back(printed.size() + 1, 'x');
            Require(Sscanf(printed.data(), "%s", back.data()) == 1 && std::strcmp(back.data(), word) == 0);
            break;
        }
        default: std::abort();  // nothing else stores
    }
}

}  // namespace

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
    const std::string conversions = Conversions(format);
    int percents = 0;
    for (char c : format) percents += c == '%';
    if (percents > kSlots) return 0;

    // Every slot can take an int, a float or the whole input as a word.
    const size_t slotSize = input.size() + 1 < 8 ? 8 : input.size() + 1;
    std::vector<std::vector<uint64_t>> slots(kSlots, std::vector<uint64_t>((slotSize + 7) / 8));
    void* p[kSlots];
    for (int i = 0; i < kSlots; ++i) p[i] = slots[i].data();
    const int stored = Sscanf(input.c_str(), format.c_str(), p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    // No destination is null, so the first `stored` conversions filled the first slots.
    Require(stored >= 0 && size_t(stored) <= conversions.size());
    for (int i = 0; i < stored; ++i) CheckScansBack(conversions[size_t(i)], p[i]);
    return 0;
}
