#include "target/external/kel/source/Kel/KelNumberRead.h"

#include "common/base/stdio/RuntimeNumberRead.h"

bool Kel_isspace(char c) { return RtIsSpace(c); }

int32_t Kel_strtol(const char* text, const char** end, int base)
{
    // The movie runtime takes bases 2 to 36 only: 0, the automatic base of
    // the shared reader, reads nothing here.
    if (base == 0) {
        if (end) *end = text;
        return 0;
    }
    return RtStrtol(text, end, base);
}

uint32_t Kel_strtoul(const char* text, const char** end, int base)
{
    if (base == 0) {
        if (end) *end = text;
        return 0;
    }
    return RtStrtoul(text, end, base);
}

int32_t Kel_atoi(const char* text) { return RtStrtol(text, nullptr, 10); }

double Kel_atof(const char* text) { return RtStrtod(text, nullptr); }
