/*
 * Every entry point here ends in Vsnprintf, which runs the shared formatter with a bounded string
 * writer and adds the terminator itself.
 */
#include "common/base/stdio/Sprintf.h"

#include "common/base/stdio/VprintfCore.h"

namespace {

constexpr int kUnlimited = 0x7FFFFFFF;
constexpr int kPrintfBufferSize = 512;

}  // namespace

int Vsnprintf(char* buffer, int n, const char* format, va_list args)
{
    const bool writes = buffer != nullptr && n > 0;
    // One place is kept back for the terminator: with n = 4, formatting 12345 by %d places 123 and
    // the terminator, and still returns 5.
    SnprintfContext8 context{writes ? buffer : nullptr, 0, writes ? n - 1 : 0};
    const int count = VprintfCore8(StringWriter8, &context, format, args);
    if (writes) buffer[context.m_count] = '\0';
    return count;
}

int Snprintf(char* buffer, int n, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int count = Vsnprintf(buffer, n, format, args);
    va_end(args);
    return count;
}

// The bound is only nominal, so the caller must provide room for the whole result.
int Vsprintf(char* buffer, const char* format, va_list args) { return Vsnprintf(buffer, kUnlimited, format, args); }

int Sprintf(char* buffer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int count = Vsprintf(buffer, format, args);
    va_end(args);
    return count;
}

int Printf(const char* format, ...)
{
    char discarded[kPrintfBufferSize];
    va_list args;
    va_start(args, format);
    const int count = Vsnprintf(discarded, sizeof discarded, format, args);
    va_end(args);
    return count;
}
