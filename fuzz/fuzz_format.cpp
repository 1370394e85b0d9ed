// The format parser and converters over any directive. Each '%' in the
// data is parsed, then formatted on its own with arguments of the kinds it
// reads, into a small buffer: output must stay inside the buffer, the parse
// inside the format, and the count must match a measuring call.
#include "common/base/stdio/FormatData.h"
#include "common/base/stdio/Sprintf.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* Parse(const char* directive, FormatData* data, ...)
{
    FormatArgs args;
    va_start(args.ap, data);
    const char* next = ReadFormat8(directive, *data, args);
    va_end(args.ap);
    return next;
}

// Formats the segment twice (bounded and measuring) and checks both agree.
template <typename... Args>
void Check(const std::string& segment, Args... args)
{
    constexpr int kRoom = 24;
    char buffer[kRoom + 8];
    std::memset(buffer, 0x5A, sizeof buffer);
    const int count = Snprintf(buffer, kRoom, segment.c_str(), args...);
    for (size_t i = kRoom; i < sizeof buffer; ++i) {
        if (buffer[i] != 0x5A) std::abort();
    }
    if (count != Snprintf(nullptr, 0, segment.c_str(), args...)) std::abort();
}

template <typename... Stars>
void FormatSegment(const std::string& segment, const FormatData& data, int64_t word, Stars... stars)
{
    // 8-bit text, 16-bit text and room for the widest count store at once.
    alignas(8) char16_t text[12] = u"wide text\u0141";
    double real;
    std::memcpy(&real, &word, sizeof real);
    switch (data.m_type) {
        case 's':
        case 'S':
        case 'n': Check(segment, stars..., static_cast<void*>(text)); break;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G': Check(segment, stars..., real); break;
        default: Check(segment, stars..., word, word); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    int64_t word = 0;
    int32_t stars[2] = {0, 0};
    if (size >= 16) {
        std::memcpy(&word, bytes, 8);
        std::memcpy(stars, bytes + 8, 8);
        bytes += 16;
        size -= 16;
    }
    const std::string format(reinterpret_cast<const char*>(bytes), size);
    const char* end = format.c_str() + std::strlen(format.c_str());
    for (const char* p = std::strchr(format.c_str(), '%'); p != nullptr; p = std::strchr(p, '%')) {
        FormatData data;
        const char* next = Parse(p + 1, &data, stars[0], stars[1]);
        if (next <= p || next > end) std::abort();
        const std::string segment(p, next);
        switch (std::count(segment.begin(), segment.end(), '*')) {
            case 0: FormatSegment(segment, data, word); break;
            case 1: FormatSegment(segment, data, word, stars[0]); break;
            default: FormatSegment(segment, data, word, stars[0], stars[1]); break;
        }
        p = next;
    }
    return 0;
}
