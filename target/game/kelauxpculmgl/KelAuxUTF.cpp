// The host's text conversions between the movies' UTF-8 and the game's
// 16-bit text. Both cut to the destination's capacity and terminate it:
// the callers' buffers are fixed arrays.
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"

#include <cstddef>

namespace {

// The bytes a sequence with this lead takes; 0 for a byte that leads none.
int32_t SequenceLength(uint8_t lead)
{
    if (lead <= 0x7F) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    return 0;
}

char16_t DecodeSequence(const uint8_t* bytes, int32_t length)
{
    // Continuation bytes are taken as they come, as the movies' text has always been read.
    switch (length) {
        case 1:
            return char16_t(bytes[0]);
        case 2:
            return char16_t((bytes[0] & 0x1F) << 6 | (bytes[1] & 0x3F));
        default:
            return char16_t((bytes[0] & 0x0F) << 12 | (bytes[1] & 0x3F) << 6 | (bytes[2] & 0x3F));
    }
}

int32_t EncodeUnit(char16_t u, uint8_t out[3])
{
    if (u <= 0x7F) {
        out[0] = uint8_t(u);
        return 1;
    }
    if (u <= 0x7FF) {
        out[0] = uint8_t(0xC0 | (u >> 6));
        out[1] = uint8_t(0x80 | (u & 0x3F));
        return 2;
    }
    out[0] = uint8_t(0xE0 | (u >> 12));
    out[1] = uint8_t(0x80 | ((u >> 6) & 0x3F));
    out[2] = uint8_t(0x80 | (u & 0x3F));
    return 3;
}

}  // namespace

int32_t UTF8ToUCS2(const char* source, int32_t count, char16_t* destination, int32_t capacity)
{
    if (!destination || capacity <= 0) return 0;
    int32_t written = 0;
    const auto* const bytes = reinterpret_cast<const uint8_t*>(source);
    for (int32_t i = 0; source && i < count && written < capacity - 1;) {
        const int32_t length = SequenceLength(bytes[i]);
        if (length == 0) {
            ++i;
            continue;
        }
        if (length > count - i) break;
        const char16_t unit = DecodeSequence(bytes + i, length);
        if (unit == 0) break;
        destination[written++] = unit;
        i += length;
    }
    destination[written] = 0;
    return written;
}

int32_t UCS2ToUTF8(const char16_t* source, int32_t count, char* destination, int32_t capacity)
{
    if (!destination || capacity <= 0) return 0;
    if (source && count == -1) {
        count = 0;
        while (source[count] != 0) ++count;
        ++count;
    }
    int32_t written = 0;
    for (int32_t i = 0; source && i < count; ++i) {
        uint8_t encoded[3];
        const int32_t length = EncodeUnit(source[i], encoded);
        // A unit that no longer fits whole is cut with everything after it.
        if (source[i] == 0 || written + length > capacity - 1) break;
        for (int32_t k = 0; k < length; ++k) destination[written++] = char(encoded[k]);
    }
    destination[written] = 0;
    return written;
}
