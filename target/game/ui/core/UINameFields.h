// The colon-separated fields of the movies' prefixed variable names
// ("uidb:i:hours", "qd:NewUIStrings:x:key"), shared by the database and
// quick-data targets. Each field is collected into a 128-byte buffer, as
// the targets always did; a field that does not fit is refused instead of
// running past the buffer.
#pragma once

#include <cstdint>

constexpr int32_t kUINameFieldSize = 128;

struct UINameFields {
    // The number of colons in the whole name.
    int32_t colons = 0;
    // False when a kept field has kUINameFieldSize characters or more.
    bool fits = true;
};

// Fills first with field firstIndex and second with field secondIndex (0 is
// the part before the first colon); every other field is skipped. Null
// gives two empty fields.
UINameFields UISplitNameFields(const char* name, int32_t firstIndex, char (&first)[kUINameFieldSize],
                               int32_t secondIndex, char (&second)[kUINameFieldSize]);
