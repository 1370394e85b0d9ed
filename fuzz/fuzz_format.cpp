// The format parser and converters over any directive. Each '%' in the
// data is parsed, then formatted on its own with arguments of the kinds it
// reads, along four paths that must agree: unbounded (Sprintf), bounded into
// a small buffer (Snprintf: output inside the buffer and a prefix of the
// unbounded text), measuring (a null buffer) and a writer of the caller's
// own that collects the pieces (and, refusing, makes the call fail). The
// parse must stay inside the format, and a decimal or hexadecimal integer
// must scan back to the value printed.
#include "common/base/stdio/FormatData.h"
#include "common/base/stdio/NumberRead.h"
#include "common/base/stdio/Sprintf.h"
#include "common/base/stdio/Sscanf.h"
#include "common/base/stdio/VprintfCore.h"

#include <algorithm>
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

const char* Parse(const char* directive, FormatData* data, ...)
{
    FormatArgs args;
    va_start(args.ap, data);
    const char* next = ReadFormat8(directive, *data, args);
    va_end(args.ap);
    return next;
}

// A writer that keeps every piece, or refuses from its refuseAt-th call on.
struct Collector {
    std::string text;
    int calls = 0;
    int refuseAt = -1;
};

bool Collect(const char* text, int count, void* context)
{
    auto* c = static_cast<Collector*>(context);
    if (c->calls++ == c->refuseAt) return false;
    c->text.append(text, static_cast<size_t>(count));
    return true;
}

int Through(Collector& collector, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int count = VprintfCore8(Collect, &collector, format, args);
    va_end(args);
    return count;
}

// The text of a number directive as the scanner reads it: without padding,
// a '+' or ' ' sign and a "0x" prefix.
const char* NumberStart(const char* text, bool hex)
{
    while (*text == ' ') ++text;
    if (*text == '+' || *text == ' ') ++text;
    if (hex && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
    return text;
}

// Printed then scanned back: a decimal or hexadecimal integer directive gives
// text whose digits read as the low 32 bits of the value printed.
void CheckScansBack(const std::string& text, const FormatData& data, uint64_t value)
{
    const bool decimal = data.m_type == 'd' || data.m_type == 'i' || data.m_type == 'u';
    const bool hex = data.m_type == 'x' || data.m_type == 'X';
    // A precision of 0 prints nothing for 0; widths may cut nothing.
    if ((!decimal && !hex) || text.find('\0') != std::string::npos) return;
    const char* digits = NumberStart(text.c_str(), hex);
    if (*digits == '\0' || *digits == ' ') return;
    int32_t scanned = 0;
    Require(Sscanf(digits, hex ? "%x" : "%d", &scanned) == 1);
    // Decimal digits read modulo 2^32 give the low word of a 64-bit value too.
    Require(static_cast<uint32_t>(scanned) == static_cast<uint32_t>(value));
}

template <typename... Args>
void CheckPaths(const std::string& segment, const FormatData& data, uint64_t value, Args... args)
{
    const char* format = segment.c_str();
    const int count = Snprintf(nullptr, 0, format, args...);
    Require(count >= 0);

    std::vector<char> whole(static_cast<size_t>(count) + 1, '\x5A');
    Require(Sprintf(whole.data(), format, args...) == count && whole[size_t(count)] == '\0');

    constexpr int kRoom = 24;
    char bounded[kRoom + 8];
    std::memset(bounded, 0x5A, sizeof bounded);
    Require(Snprintf(bounded, kRoom, format, args...) == count);
    const int kept = std::min(count, kRoom - 1);
    Require(std::memcmp(bounded, whole.data(), size_t(kept)) == 0 && bounded[kept] == '\0');
    for (size_t i = kRoom; i < sizeof bounded; ++i) Require(bounded[i] == 0x5A);

    Require(Printf(format, args...) == count);

    Collector collector;
    Require(Through(collector, format, args...) == count);
    Require(collector.text == std::string(whole.data(), size_t(count)));
    Collector refusing;
    refusing.refuseAt = 0;
    Require(Through(refusing, format, args...) == (count > 0 ? -1 : 0));

    CheckScansBack(collector.text, data, value);
}

template <typename... Stars>
void FormatSegment(const std::string& segment, const FormatData& data, int64_t word, Stars... stars)
{
    // 8-bit text, 16-bit text and room for the widest count store at once.
    alignas(8) char16_t text[12] = u"wide text\u0141";
    // Now and then a null text, which prints as "(null)".
    void* const textArg = (word & 0x300) == 0x300 ? nullptr : static_cast<void*>(text);
    double real;
    std::memcpy(&real, &word, sizeof real);
    const auto value = static_cast<uint64_t>(word);
    switch (data.m_type) {
        case 's':
        case 'S':
        case 'n': CheckPaths(segment, data, value, stars..., textArg); break;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G': CheckPaths(segment, data, value, stars..., real); break;
        // The 32-bit conversions read the low word; I128 formats its second.
        default: CheckPaths(segment, data, value, stars..., word, word); break;
    }
}

// The 16-bit string writer places the low byte of each unit, as the 8-bit
// one places bytes, within the same capacity.
void CheckWideWriter(const uint8_t* bytes, size_t size)
{
    const int n = static_cast<int>(std::min<size_t>(size / 2, 64));
    char16_t wide[64];
    char narrow[64];
    for (int i = 0; i < n; ++i) {
        wide[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        narrow[i] = static_cast<char>(bytes[2 * i]);
    }
    const int room = size > 0 ? bytes[0] % 48 : 0;
    char fromWide[64] = {};
    char fromNarrow[64] = {};
    SnprintfContext8 a{fromWide, 0, room};
    SnprintfContext8 b{fromNarrow, 0, room};
    for (int from = 0; from < n; from += 7) {
        const int piece = std::min(7, n - from);
        Require(StringWriter16To8(wide + from, piece, &a) && StringWriter8(narrow + from, piece, &b));
    }
    Require(a.m_count == b.m_count && a.m_count <= room && std::memcmp(fromWide, fromNarrow, sizeof fromWide) == 0);
    SnprintfContext8 measure{nullptr, 0, room};
    Require(StringWriter16To8(wide, n, &measure) && measure.m_count == std::min(n, room));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    CheckWideWriter(bytes, size);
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
        Require(next > p && next <= end);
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
