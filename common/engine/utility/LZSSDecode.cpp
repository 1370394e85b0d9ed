// The decoder: replays literals and window copies into the output. Every
// window position is defined before the first item, so a match naming any
// position of a damaged stream reads zeros or earlier output, never memory
// outside the window.
//
// The window is always the last 4,096 bytes produced, so once that many are
// out the output itself serves as the window: a match becomes a copy from a
// fixed distance back, literal runs and copies that do not overlap what they
// produce move in blocks. The ring is kept for the start, where matches may
// still name the zero-filled positions, and for outputs shorter than a window.
#include "common/engine/utility/LZSSCompressor.h"
#include "common/engine/utility/LZSSWork.h"

#include <bit>
#include <cstddef>
#include <cstring>

namespace {

using namespace lzss;

// Copies n bytes, 1 to F, between ranges that do not overlap, in a few
// word moves that never touch a byte outside them.
void CopyApart(uint8_t* to, const uint8_t* from, size_t n)
{
    uint64_t head;
    uint64_t mid;
    uint64_t tail;
    if (n >= 8) {
        std::memcpy(&head, from, 8);
        std::memcpy(&mid, from + (n > 16 ? 8 : 0), 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + (n > 16 ? 8 : 0), &mid, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4) {
        uint32_t a;
        uint32_t b;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + n - 4, 4);
        std::memcpy(to, &a, 4);
        std::memcpy(to + n - 4, &b, 4);
    } else {
        const uint8_t a = from[0];
        const uint8_t b = from[n / 2];
        const uint8_t c = from[n - 1];
        to[0] = a;
        to[n / 2] = b;
        to[n - 1] = c;
    }
}

void Copy8(uint8_t* to, const uint8_t* from)
{
    uint64_t word;
    std::memcpy(&word, from, 8);
    std::memcpy(to, &word, 8);
}

// Every byte is read before any is stored: where the source runs into the
// bytes being written, only the spill past the match takes stale bytes.
void Copy24(uint8_t* to, const uint8_t* from)
{
    uint8_t words[24];
    std::memcpy(words, from, 24);
    std::memcpy(to, words, 24);
}

// A copy that overlaps what it produces repeats the distance bytes before
// it. They are read from where they stood, not from the bytes just stored,
// so no store waits on the one before it.
void RepeatPattern(uint8_t* to, const uint8_t* from, size_t distance, size_t n)
{
    if (distance == 1) {
        std::memset(to, from[0], n);
        return;
    }
    size_t j = 0;
    for (size_t k = 0; k < n; ++k) {
        to[k] = from[j];
        if (++j == distance) j = 0;
    }
}

// One call's state: the unread stream, the output, and the flag bits of the
// current group's remaining items (bit 0 next; 1 is a literal).
class LZSSDecoder {
public:
    LZSSDecoder(const void* source, int32_t sourceLength, void* outBuffer, int32_t capacity)
        : m_in(static_cast<const uint8_t*>(source)),
          m_inEnd(source && sourceLength > 0 ? m_in + sourceLength : m_in),
          m_outBegin(static_cast<uint8_t*>(outBuffer)),
          m_out(m_outBegin),
          m_outEnd(outBuffer && capacity > 0 ? m_outBegin + capacity : m_outBegin)
    {
    }

    // Decodes the whole stream; false when the output was too small (it then
    // holds the first capacity bytes: decoding further would change nothing).
    bool Run(uint8_t* ring)
    {
        const Start start = FromRing(ring);
        return start == Start::WindowOut ? FromOutput() : start == Start::Ended;
    }

    int32_t Written() const { return static_cast<int32_t>(m_out - m_outBegin); }

private:
    enum class Item { End, Literal, Match };
    enum class Start { Ended, Full, WindowOut };

    // Takes the next item's flag; End when the flag byte or the item's own
    // bytes are missing, so a cut stream ends at its last complete item.
    Item Next()
    {
        if (m_left == 0) {
            if (m_in == m_inEnd) return Item::End;
            m_bits = *m_in++;
            m_left = 8;
        }
        const bool literal = m_bits & 1u;
        m_bits >>= 1;
        --m_left;
        if (m_inEnd - m_in < (literal ? 1 : 2)) return Item::End;
        return literal ? Item::Literal : Item::Match;
    }

    Start FromRing(uint8_t* ring);
    bool FromOutput();

    const uint8_t* m_in;
    const uint8_t* m_inEnd;
    uint8_t* m_outBegin;
    uint8_t* m_out;
    uint8_t* m_outEnd;
    uint32_t m_bits = 0;
    int m_left = 0;
};

// Until a whole window is out, byte by byte through the ring.
LZSSDecoder::Start LZSSDecoder::FromRing(uint8_t* ring)
{
    int r = N - F;
    while (m_out - m_outBegin < N) {
        const Item item = Next();
        if (item == Item::End) return Start::Ended;
        // A literal is replayed as a copy of itself, put where it goes.
        int position = r;
        int length = 1;
        if (item == Item::Literal) {
            ring[r] = *m_in++;
        } else {
            position = m_in[0] | ((m_in[1] & 0xF0) << 4);
            length = (m_in[1] & 0x0F) + THRESHOLD + 1;
            m_in += 2;
        }
        for (int k = 0; k < length; ++k) {
            if (m_out == m_outEnd) return Start::Full;
            const uint8_t c = ring[(position + k) & (N - 1)];
            *m_out++ = c;
            ring[r] = c;
            r = (r + 1) & (N - 1);
        }
    }
    return Start::WindowOut;
}

// Far from both ends an item may store whole words past its own bytes: the
// items that follow overwrite them. Input left after an item yields at least
// 8 bytes per 9, so 48 bytes of input yield more than the 24 an item may
// spill, and 64 bytes of room hold the spill.
constexpr ptrdiff_t kRoomyInput = 48;
constexpr ptrdiff_t kRoomyOutput = 64;

// With at least a window of output, position P names the byte
// N - ((P - r) mod N) back, r being where the ring would write next. The
// state is held in locals here: every byte stored could otherwise alias it.
bool LZSSDecoder::FromOutput()
{
    const uint8_t* in = m_in;
    const uint8_t* const inEnd = m_inEnd;
    uint8_t* const begin = m_outBegin;
    uint8_t* out = m_out;
    uint8_t* const end = m_outEnd;
    uint32_t bits = m_bits;
    int left = m_left;
    bool fits = true;
    for (;;) {
        const bool roomy = inEnd - in >= kRoomyInput && end - out >= kRoomyOutput;
        if (left == 0) {
            if (in == inEnd) break;
            bits = *in++;
            left = 8;
        }
        const size_t room = static_cast<size_t>(end - out);
        if (bits & 1u) {
            // The group's next literals, as many as the stream still holds.
            const size_t run = static_cast<size_t>(std::countr_one(bits));
            const size_t there = static_cast<size_t>(inEnd - in);
            const size_t n = run < there ? run : there;
            fits = n <= room;
            const size_t copied = fits ? n : room;
            if (roomy) {
                Copy8(out, in);
            } else if (copied) {
                CopyApart(out, in, copied);
            }
            out += copied;
            if (!fits || n < run) break;
            in += n;
            bits >>= n;
            left -= static_cast<int>(n);
            continue;
        }
        bits >>= 1;
        --left;
        if (inEnd - in < 2) break;
        const int position = in[0] | ((in[1] & 0xF0) << 4);
        const size_t length = (in[1] & 0x0F) + THRESHOLD + 1;
        in += 2;
        const int r = static_cast<int>((N - F + (out - begin)) & (N - 1));
        const size_t distance = N - ((position - r) & (N - 1));
        const uint8_t* from = out - distance;
        if (roomy) {
            if (distance >= length) {
                Copy24(out, from);
            } else if (distance == 1) {
                std::memset(out, from[0], 24);
            } else {
                RepeatPattern(out, from, distance, length);
            }
            out += length;
            continue;
        }
        fits = length <= room;
        const size_t n = fits ? length : room;
        if (distance >= n) {
            if (n) CopyApart(out, from, n);
        } else {
            RepeatPattern(out, from, distance, n);
        }
        out += n;
        if (!fits) break;
    }
    m_in = in;
    m_out = out;
    m_bits = bits;
    m_left = left;
    return fits;
}

}  // namespace

int32_t LZSSCompressor::Decode(const void* source, int32_t sourceLength, void* outBuffer, int32_t capacity)
{
    auto* ring = static_cast<uint8_t*>(AllocWork(kTextBufSize));
    if (!ring) return -1;
    // Positions N - F and up start as zeros too: the encoder never names them
    // before writing them, but a damaged stream may.
    std::memset(ring, 0, kTextBufSize);
    LZSSDecoder decoder(source, sourceLength, outBuffer, capacity);
    const bool fits = decoder.Run(ring);
    FreeWork(ring);
    return fits ? decoder.Written() : -1;
}
