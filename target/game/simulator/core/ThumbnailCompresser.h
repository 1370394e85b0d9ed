// ThumbnailCompresser: packs the portrait thumbnails of the save image. A
// 2,060-byte palette thumbnail becomes 1,837 bytes (method 2: colours kept,
// alpha reduced to one bit per palette entry); anything shorter than a
// thumbnail slot is stored as it is behind method 0.
#pragma once

#include <cstdint>

class ThumbnailCompresser {
public:
    enum Method : uint8_t { kStored = 0, kPalette = 2 };
    static constexpr int32_t kPackedSize = 1837;

    // Bytes written; 0 for an empty source, for one between a slot's size
    // (2,048) and a whole thumbnail (2,060) and for a result that would not
    // fit the capacity.
    static int32_t Encode(const uint8_t* source, int32_t sourceLength, uint8_t* destination, int32_t capacity);
    // Bytes produced; 0 for an empty source; -1 for an unknown method, a
    // source too short for its method or a destination too small.
    static int32_t Decode(const uint8_t* source, int32_t sourceLength, uint8_t* destination, int32_t length);
};
