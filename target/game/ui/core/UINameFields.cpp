/*
 * Splits a colon-separated name in one pass, copying two chosen fields: "uidb:i:hours" with
 * indices 1 and 2 gives "i", "hours" and two colons.
 */
#include "target/game/ui/core/UINameFields.h"

UINameFields UISplitNameFields(const char* name, int32_t firstIndex, char (&first)[kUINameFieldSize],
                               int32_t secondIndex, char (&second)[kUINameFieldSize])
{
    UINameFields fields;
    int32_t firstLength = 0;
    int32_t secondLength = 0;
    first[0] = second[0] = 0;
    for (const char* c = name; c && *c; ++c) {
        if (*c == ':') {
            ++fields.colons;
            continue;
        }
        char* const field = fields.colons == firstIndex ? first : fields.colons == secondIndex ? second : nullptr;
        if (!field) continue;
        int32_t& length = field == first ? firstLength : secondLength;
        // The 128th character clears fits; the first 127 stay, and the scan goes on so the colon
        // count is complete.
        if (length + 1 >= kUINameFieldSize) {
            fields.fits = false;
            continue;
        }
        field[length++] = *c;
        field[length] = 0;
    }
    return fields;
}
