#include "common/base/stdio/Sscanf.h"

#include "common/base/stdio/NumberRead.h"

#include <cstdarg>
#include <cstdint>

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads hexadecimal digits (no prefix, no sign); end receives the position
// after them, or text when there is none.
int32_t ReadHex(const char* text, const char** end)
{
    uint32_t bits = 0;
    const char* p = text;
    for (int digit; (digit = HexValue(*p)) >= 0; ++p) bits = (bits << 4) | static_cast<uint32_t>(digit);
    *end = p;
    return static_cast<int32_t>(bits);
}

const char* CopyWord(const char* input, char* out)
{
    while (*input != '\0' && !IsScanSpace(*input)) *out++ = *input++;
    *out = '\0';
    return input;
}

// Input white space is skipped before each ordinary character and each
// conversion of the format, except before 'c', 'C' and digits.
bool SkipsSpaceBefore(char c) { return c != 'c' && c != 'C' && !(c >= '0' && c <= '9'); }

enum class Step { kStored, kSkipped, kStop };

// A number conversion: stores nothing and stops the scan when no digit is
// read.
template <typename T>
Step StoreNumber(const char*& input, va_list& args, T (*read)(const char*, const char**))
{
    T* out = va_arg(args, T*);
    if (out == nullptr) return Step::kSkipped;
    const char* end = input;
    const T value = read(input, &end);
    if (end == input) return Step::kStop;
    *out = value;
    input = end;
    return Step::kStored;
}

// Performs one conversion at input; advances input when a value was read.
Step Convert(char conversion, const char*& input, va_list& args)
{
    switch (conversion) {
        case 'd':
        case 'i': return StoreNumber<int32_t>(input, args, local_atoi);
        case 'e':
        case 'f':
        case 'g': return StoreNumber<float>(input, args, local_atof);
        case 'x': return StoreNumber<int32_t>(input, args, ReadHex);
        case 's': {
            auto* out = va_arg(args, char*);
            if (out == nullptr) return Step::kSkipped;
            input = CopyWord(input, out);
            return Step::kStored;
        }
        default: return Step::kStop;
    }
}

}  // namespace

int Sscanf(const char* input, const char* format, ...)
{
    if (input == nullptr || format == nullptr) return 0;
    va_list args;
    va_start(args, format);
    int stored = 0;
    for (const char* f = format; *f != '\0';) {
        if (IsScanSpace(*f)) {
            ++f;
            continue;
        }
        const bool conversion = *f == '%';
        const char c = conversion ? f[1] : *f;
        if (c == '\0') break;
        if (SkipsSpaceBefore(c)) {
            while (IsScanSpace(*input)) ++input;
        }
        if (!conversion) {
            if (*input != c) break;
            ++input;
            ++f;
            continue;
        }
        f += 2;
        const Step step = Convert(c, input, args);
        if (step == Step::kStop) break;
        if (step == Step::kStored) ++stored;
    }
    va_end(args);
    return stored;
}
