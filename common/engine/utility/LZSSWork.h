// What the LZSS encoder and decoder share inside the library: the window's
// geometry, the bounded input and output cursors of one call, and where their
// work memory comes from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lzss {

constexpr int N = 4096;        // window size
constexpr int F = 18;          // longest match
constexpr int THRESHOLD = 2;   // a match this long or shorter goes out as a literal
constexpr int NIL = N;         // no tree node
constexpr int kTextBufSize = N + F - 1;  // the encoder mirrors positions 0..16 past the end

// The work memory of one call. Null when it cannot be had.
void* AllocWork(size_t bytes);
void FreeWork(void* p);

// Reads the source; a read at the end reports -1 and stays there.
class InputCursor {
public:
    InputCursor(const void* source, int32_t length)
        : gInBuffer(static_cast<const uint8_t*>(source)),
          gInBufferEnd(source && length > 0 ? gInBuffer + length : gInBuffer)
    {
    }

    bool AtEnd() const { return gInBuffer == gInBufferEnd; }
    int Get() { return AtEnd() ? -1 : *gInBuffer++; }

private:
    const uint8_t* gInBuffer;
    const uint8_t* gInBufferEnd;
};

// Writes the destination up to its capacity; what does not fit is dropped and
// remembered, and the call goes on to the end of its input either way.
class OutputCursor {
public:
    OutputCursor(void* destination, int32_t capacity)
        : gOutBufferStart(static_cast<uint8_t*>(destination)),
          gOutBuffer(gOutBufferStart),
          gOutBufferEnd(destination && capacity > 0 ? gOutBufferStart + capacity : gOutBufferStart)
    {
    }

    bool IsFull() const { return gIsOutBufferFull; }
    int32_t Written() const { return static_cast<int32_t>(gOutBuffer - gOutBufferStart); }

    void Put(uint8_t c)
    {
        if (gOutBuffer == gOutBufferEnd) {
            gIsOutBufferFull = true;
            return;
        }
        *gOutBuffer++ = c;
    }

    void Put(const uint8_t* bytes, size_t n)
    {
        const size_t room = static_cast<size_t>(gOutBufferEnd - gOutBuffer);
        if (n > room) {
            gIsOutBufferFull = true;
            n = room;
        }
        if (n) std::memcpy(gOutBuffer, bytes, n);
        gOutBuffer += n;
    }

private:
    uint8_t* gOutBufferStart;
    uint8_t* gOutBuffer;
    uint8_t* gOutBufferEnd;
    bool gIsOutBufferFull = false;
};

}  // namespace lzss
