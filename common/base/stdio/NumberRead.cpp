/*
 * Reads decimal text in one pass with no error result: a caller learns that no number was there
 * only through end. Both readers share SkipLead, and AtoI and AtoF add the null check that the
 * local_ functions leave to their callers.
 */
#include "common/base/stdio/NumberRead.h"

namespace {

struct Lead {
    const char* digits;  // first character after spaces and sign
    bool negative;
};

Lead SkipLead(const char* text)
{
    while (IsScanSpace(*text)) ++text;
    const bool negative = *text == '-';
    return {negative ? text + 1 : text, negative};
}

}  // namespace

int32_t local_atoi(const char* text, const char** end)
{
    const Lead lead = SkipLead(text);
    // Unsigned arithmetic makes overflow wrap: "4294967297" reads as 1.
    uint32_t value = 0;
    const char* p = lead.digits;
    for (; IsDecimalDigit(*p); ++p) value = value * 10u + static_cast<uint32_t>(*p - '0');
    // Without a digit, skipped spaces and a '-' are given back too.
    if (end != nullptr) *end = p == lead.digits ? text : p;
    return static_cast<int32_t>(lead.negative ? 0u - value : value);
}

float local_atof(const char* text, const char** end)
{
    const Lead lead = SkipLead(text);
    float value = 0.0f;
    const char* p = lead.digits;
    bool anyDigit = false;
    for (; IsDecimalDigit(*p); ++p, anyDigit = true) value = value * 10.0f + static_cast<float>(*p - '0');
    if (*p == '.') {
        ++p;
        float scale = 1.0f;
        for (; IsDecimalDigit(*p); ++p, anyDigit = true) {
            // The rounding of each multiplication carries into the next scale, so dividing by a
            // power of ten instead could change the last bits.
            scale *= 0.1f;
            value += static_cast<float>(*p - '0') * scale;
        }
    }
    if (end != nullptr) *end = anyDigit ? p : text;
    return lead.negative ? -value : value;
}

int32_t AtoI(const char* text) { return text ? local_atoi(text, nullptr) : 0; }

float AtoF(const char* text) { return text ? local_atof(text, nullptr) : 0.0f; }
