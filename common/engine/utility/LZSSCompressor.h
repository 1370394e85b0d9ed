// Packs and unpacks byte buffers in memory with LZSS: a 4,096-byte window that
// starts as zero bytes, matches of 3 to 18 bytes, items announced eight at a
// time by a flag byte. The save image packs its sections and house contents
// with it, so the stream is a stored format and the encoder's choices are fixed.
// Each call owns its work memory, so calls from several threads do not meet.
#pragma once

#include <cstdint>

class LZSSCompressor {
public:
    // Bytes written to destination; 0 for an empty source; -1 when destination
    // was too small (it then holds the first destinationCapacity bytes of the
    // stream) or the work memory could not be had.
    static int32_t Encode(const void* source, int32_t sourceLength, void* destination, int32_t destinationCapacity);

    // Bytes written to outBuffer; -1 when outBuffer was too small (it then holds
    // the first capacity bytes). A stream cut short ends at its last complete
    // item. Needs no work memory: the output is the window.
    static int32_t Decode(const void* source, int32_t sourceLength, void* outBuffer, int32_t capacity);
};
