/*
 * Turns a format and its arguments into pieces of text for a caller's writer. VprintfCore8 sends
 * ordinary text straight out and has ReadFormat8 parse each directive into a FormatData, from
 * which Convert picks a converter; the converters take their argument, build or measure the text,
 * and pass it through the padding routines to Put. One Output runs through the whole call with the
 * running count and the argument list, so arguments must be taken in format order. A writer's
 * false travels back up through the returns and ends the call.
 */
#include "common/base/stdio/VprintfCore.h"

#include "common/base/stdio/FormatData.h"
#include "common/base/stdio/FormatNumber.h"

#include <cstdint>
#include <cstring>

bool StringWriter8(const char* text, int count, void* context)
{
    auto* ctx = static_cast<SnprintfContext8*>(context);
    const int room = ctx->m_maxCount - ctx->m_count;
    // Clips the piece to the room left: with 3 places left, a piece of 5 places 3, and later
    // pieces place none.
    const int placed = count < room ? count : (room > 0 ? room : 0);
    if (ctx->m_pDestination != nullptr && placed > 0) std::memcpy(ctx->m_pDestination + ctx->m_count, text, placed);
    ctx->m_count += placed;
    // Reporting success even when text is dropped keeps the formatting going, so the caller learns
    // the full length.
    return true;
}

bool StringWriter16To8(const char16_t* text, int count, void* context)
{
    auto* ctx = static_cast<SnprintfContext8*>(context);
    const int room = ctx->m_maxCount - ctx->m_count;
    const int placed = count < room ? count : (room > 0 ? room : 0);
    if (ctx->m_pDestination != nullptr) {
        char* out = ctx->m_pDestination + ctx->m_count;
        for (int i = 0; i < placed; ++i) out[i] = static_cast<char>(text[i] & 0xFF);
    }
    ctx->m_count += placed;
    return true;
}

namespace {

constexpr char kSpaces[] =
    "                                                                "
    "                                                                ";
// Fill takes its chunk size from kSpaces, so this must be at least as long.
constexpr char kZeros[] =
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000";

// One formatting call: its writer, the running count and the arguments.
struct Output {
    FormatWriter8 writer;
    void* context;
    int count;
    FormatArgs args;

    bool Put(const char* text, int n)
    {
        if (n <= 0) return true;
        // Counts before the writer runs, so characters a bounded writer drops are still in the
        // result and in what 'n' stores.
        count += n;
        return writer(text, n, context);
    }

    bool Fill(const char* pattern, int n)
    {
        constexpr int kChunk = sizeof kSpaces - 1;
        // Padding wider than the pattern goes out in pieces: 300 becomes 128, 128 and 44.
        for (; n > 0; n -= kChunk) {
            if (!Put(pattern, n < kChunk ? n : kChunk)) return false;
        }
        return true;
    }

    // Writes text of the given length padded to the width: spaces before it
    // (right), after it (left), or zeros after a leading sign (zero-fill).
    // emit(from, n) writes n characters of the text from index from.
    template <typename Emit>
    bool PutPaddedBy(int length, char first, const FormatData& data, Emit emit)
    {
        const int pad = data.m_width - length;
        if (pad <= 0) return emit(0, length);
        switch (data.m_alignment) {
            case kAlignmentLeft: return emit(0, length) && Fill(kSpaces, pad);
            case kAlignmentZeroFill: {
                // -42 at width 6 gives the sign, three zeros, then 42: -00042. Without a sign the
                // first emit has length 0 and writes nothing.
                const int sign = (length > 0 && (first == '+' || first == '-' || first == ' ')) ? 1 : 0;
                return emit(0, sign) && Fill(kZeros, pad) && emit(sign, length - sign);
            }
            default: return Fill(kSpaces, pad) && emit(0, length);
        }
    }

    bool PutPadded(const char* text, int length, const FormatData& data)
    {
        return PutPaddedBy(length, length > 0 ? text[0] : 0, data,
                           [&](int from, int n) { return Put(text + from, n); });
    }
};

bool ReadsTwoWords(Modifier m) { return m == kModifierInt128; }
bool Reads64(Modifier m) { return m == kModifierLongLong || m == kModifierInt64; }

bool ConvertInteger(Output& out, const FormatData& data)
{
    char buffer[kIntegerTextSize];
    char* end = buffer + sizeof buffer;
    char* start;
    if (ReadsTwoWords(data.m_modifier)) {
        // This read, its result dropped, is what moves the list on to the second word.
        va_arg(out.args.ap, unsigned long long);
        start = WriteLongLong(va_arg(out.args.ap, unsigned long long), data, end);
    } else if (Reads64(data.m_modifier)) {
        start = WriteLongLong(va_arg(out.args.ap, unsigned long long), data, end);
    } else {
        start = WriteLong(va_arg(out.args.ap, unsigned int), data, end);
    }
    return out.PutPadded(start, static_cast<int>(end - start), data);
}

bool ConvertDouble(Output& out, const FormatData& data, const char* directive, const char* next)
{
    char buffer[kDoubleTextSize];
    const int length = WriteDouble(va_arg(out.args.ap, double), data, buffer);
    // The double is already taken at this point, so echoing the directive leaves later arguments
    // in step.
    if (length < 0) return out.Put(directive, static_cast<int>(next - directive));
    return out.PutPadded(buffer, length, data);
}

int LimitedLength8(const char* text, int limit)
{
    // The search stops at the limit, so text given with a precision needs no terminator within it.
    const void* terminator = std::memchr(text, 0, static_cast<size_t>(limit));
    return terminator ? static_cast<int>(static_cast<const char*>(terminator) - text) : limit;
}

int LimitedLength16(const char16_t* text, int limit)
{
    int n = 0;
    while (n < limit && text[n] != 0) ++n;
    return n;
}

// 16-bit text goes out as its low bytes through the call's own writer, so
// any writer (not only the string writers) receives it.
bool PutNarrowed(Output& out, const char16_t* text, int length)
{
    // The writer takes only 8-bit text, so the units are narrowed in pieces on the stack; no
    // allocation is needed whatever the length.
    char chunk[128];
    while (length > 0) {
        const int n = length < static_cast<int>(sizeof chunk) ? length : static_cast<int>(sizeof chunk);
        for (int i = 0; i < n; ++i) chunk[i] = static_cast<char>(text[i] & 0xFF);
        if (!out.Put(chunk, n)) return false;
        text += n;
        length -= n;
    }
    return true;
}

bool ConvertString(Output& out, const FormatData& data)
{
    const bool absent = data.m_precision == kFormatPrecisionAbsent;
    if (data.m_modifier == kModifierWChar) {
        const auto* text = va_arg(out.args.ap, const char16_t*);
        if (text != nullptr) {
            // The precision counts bytes of the 16-bit text.
            const int length = LimitedLength16(text, absent ? kFormatPrecisionAbsent : data.m_precision / 2);
            const char first = static_cast<char>(length > 0 ? text[0] & 0xFF : 0);
            return out.PutPaddedBy(length, first, data,
                                   [&](int from, int n) { return PutNarrowed(out, text + from, n); });
        }
        static constexpr char kNull[] = "(null)";
        // The substitute is 8-bit text, so its precision is not halved: a precision of 3 gives
        // (nu.
        return out.PutPadded(kNull, LimitedLength8(kNull, absent ? 6 : data.m_precision), data);
    }
    const char* text = va_arg(out.args.ap, const char*);
    if (text == nullptr) text = "(null)";
    const int length = absent ? static_cast<int>(std::strlen(text)) : LimitedLength8(text, data.m_precision);
    return out.PutPadded(text, length, data);
}

void StoreCount(Output& out, const FormatData& data)
{
    void* target = va_arg(out.args.ap, void*);
    if (target == nullptr) return;
    // A narrow target keeps the low bits: a count of 300 stored in one byte reads 44.
    const int8_t asByte = static_cast<int8_t>(out.count);
    const int16_t asShort = static_cast<int16_t>(out.count);
    const int64_t asLongLong = out.count;
    const int32_t asInt = out.count;
    // The modifier must match the target the caller passed, since it sets how many bytes are
    // written: 2 for a short, 4 for a modifier not listed. memcpy asks no alignment of the target.
    switch (data.m_modifier) {
        case kModifierChar: std::memcpy(target, &asByte, sizeof asByte); break;
        case kModifierShort: std::memcpy(target, &asShort, sizeof asShort); break;
        case kModifierLongLong: std::memcpy(target, &asLongLong, sizeof asLongLong); break;
        default: std::memcpy(target, &asInt, sizeof asInt); break;
    }
}

// Writes one conversion; directive..next is its text in the format, echoed when
// the conversion is invalid or not supported.
bool Convert(Output& out, const FormatData& data, const char* directive, const char* next)
{
    switch (data.m_type) {
        case '%': return out.PutPadded("%", 1, data);
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        case 'b': return ConvertInteger(out, data);
        case 'c': {
            // A char argument arrives promoted to int. The explicit length of 1 lets a zero
            // character go out too.
            const char c = static_cast<char>(va_arg(out.args.ap, int));
            return out.PutPadded(&c, 1, data);
        }
        case 's':
        case 'S': return ConvertString(out, data);
        case 'n': StoreCount(out, data); return true;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G': return ConvertDouble(out, data, directive, next);
        default: return out.Put(directive, static_cast<int>(next - directive));
    }
}

}  // namespace

int VprintfCore8(FormatWriter8 writer, void* context, const char* format, va_list args)
{
    if (format == nullptr) return 0;
    Output out{writer, context, 0, {}};
    // Works on a copy, so the caller's list is not advanced by this call; the va_end below pairs
    // with it.
    va_copy(out.args.ap, args);
    bool ok = true;
    const char* p = format;
    while (ok && *p != '\0') {
        const char* run = p;
        while (*p != '\0' && *p != '%') ++p;
        // An empty run, as between two adjacent directives, is accepted by Put without calling the
        // writer.
        ok = out.Put(run, static_cast<int>(p - run));
        if (!ok || *p == '\0') break;
        FormatData data;
        const char* next = ReadFormat8(p + 1, data, out.args);
        ok = Convert(out, data, p, next);
        p = next;
    }
    va_end(out.args.ap);
    return ok ? out.count : -1;
}
