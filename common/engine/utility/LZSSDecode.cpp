// The decoder: replays literals and window copies into the output. Every
// window position is defined before the first item, so a match naming any
// position of a damaged stream reads zeros or earlier output, never memory
// outside the window.
#include "common/engine/utility/LZSSCompressor.h"
#include "common/engine/utility/LZSSWork.h"

#include <cstring>

using namespace lzss;

int32_t LZSSCompressor::Decode(const void* source, int32_t sourceLength, void* outBuffer, int32_t capacity)
{
    InputCursor in(source, sourceLength);
    OutputCursor out(outBuffer, capacity);
    auto* text_buf = static_cast<uint8_t*>(AllocWork(kTextBufSize));
    if (!text_buf) return -1;
    // Positions N - F and up start as zeros too: the encoder never names them
    // before writing them, but a damaged stream may.
    std::memset(text_buf, 0, kTextBufSize);

    int r = N - F;
    uint32_t flags = 0;
    for (;;) {
        flags >>= 1;
        if ((flags & 256) == 0) {
            const int c = in.Get();
            if (c < 0) break;
            // The eight high bits count the group's items down.
            flags = static_cast<uint32_t>(c) | 0xFF00;
        }
        if (flags & 1) {
            const int c = in.Get();
            if (c < 0) break;
            out.Put(static_cast<uint8_t>(c));
            text_buf[r] = static_cast<uint8_t>(c);
            r = (r + 1) & (N - 1);
            continue;
        }
        const int i = in.Get();
        if (i < 0) break;
        const int j = in.Get();
        if (j < 0) break;
        const int position = i | ((j & 0xF0) << 4);
        const int length = (j & 0x0F) + THRESHOLD + 1;
        for (int k = 0; k < length; ++k) {
            const uint8_t c = text_buf[(position + k) & (N - 1)];
            out.Put(c);
            text_buf[r] = c;
            r = (r + 1) & (N - 1);
        }
    }

    FreeWork(text_buf);
    return out.IsFull() ? -1 : out.Written();
}
