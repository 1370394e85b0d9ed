// The decoder: replays literals and window copies into the output.
//
// The window is always the last 4,096 bytes produced, behind 4,096 zero bytes
// at the start (every ring position starts as zero), so the output itself
// serves as the window: a match is a copy from a fixed distance back, and the
// part of a copy that reaches before the first byte produced reads zeros. No
// position a damaged stream may name lies outside that, so every copy stays
// inside the output.
//
// Far from both ends of the stream and the output, a whole group of eight
// items is replayed without a check per item, in word moves that may store
// past the item's own bytes; the items that follow overwrite them. The last
// stretch goes item by item and stores nothing past the bytes it produces.
#include "common/engine/utility/LZSSCompressor.h"
#include "common/engine/utility/LZSSWork.h"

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

// n bytes from distance back of `to`, where the first distance - produced of
// them lie before the output and read as zeros. Byte by byte: only the first
// window's matches come here.
void CopyFromStart(uint8_t* to, size_t produced, size_t distance, size_t n)
{
    const size_t zeros = distance - produced;
    for (size_t k = 0; k < n; ++k) to[k] = k < zeros ? 0 : to[k - distance];
}

// How far back of the output's next byte window position `position` lies,
// 1 to N: the ring would write its next byte at N - F + produced.
size_t Distance(size_t produced, int position)
{
    return ((N - F + produced - static_cast<size_t>(position) - 1) & (N - 1)) + 1;
}

// A match's window position and length in its two bytes.
int MatchPosition(const uint8_t* item) { return item[0] | ((item[1] & 0xF0) << 4); }
size_t MatchLength(const uint8_t* item) { return static_cast<size_t>((item[1] & 0x0F) + THRESHOLD + 1); }

// A group takes at most 1 + 8 * 2 bytes; what is left after it must yield
// more than a match's spill (at least 8 bytes per 9 of input), so the
// item-by-item stretch overwrites it. The output holds eight longest matches
// and the last one's spill.
constexpr ptrdiff_t kGroupInputMost = 1 + 8 * 2;
constexpr ptrdiff_t kGroupOutputMost = 8 * F;
constexpr ptrdiff_t kGroupInput = kGroupInputMost + 48;
constexpr ptrdiff_t kGroupOutput = kGroupOutputMost + 24;

// Replays one group at in into out. Within the first window a match may
// reach before the output (nearStart); past it, never. A match moves 24
// bytes, of which up to 21 spill past it.
template <bool nearStart>
void DecodeGroup(const uint8_t*& inRef, uint8_t*& outRef, uint8_t* begin)
{
    const uint8_t* in = inRef;
    uint8_t* out = outRef;
    uint32_t bits = *in++;
    if (bits == 0xFF) {
        // Eight literals, most groups of a packed image: stretches that did
        // not repeat come out a group at a time.
        Copy8(out, in);
        inRef = in + 8;
        outRef = out + 8;
        return;
    }
    // The items one by one at fixed places: the flag bits need no
    // bookkeeping, and the few literals among matches go byte by byte.
#pragma GCC unroll 8
    for (int item = 0; item < 8; ++item) {
        if (bits >> item & 1u) {
            *out++ = *in++;
            continue;
        }
        const size_t length = MatchLength(in);
        const size_t produced = static_cast<size_t>(out - begin);
        // One less than the distance back: it masks without a carry.
        const size_t back = (produced + (N - F - 1) - static_cast<size_t>(MatchPosition(in))) & (N - 1);
        in += 2;
        const uint8_t* from = out - 1 - back;
        const size_t distance = back + 1;
        if (nearStart && back >= produced) {
            CopyFromStart(out, produced, distance, length);
        } else if (back >= 7) {
            // Word by word in order: each word's source was stored before.
            Copy8(out, from);
            Copy8(out + 8, from + 8);
            Copy8(out + 16, from + 16);
        } else if (back == 0) {
            const uint64_t run = from[0] * 0x0101010101010101ull;
            std::memcpy(out, &run, 8);
            std::memcpy(out + 8, &run, 8);
            std::memcpy(out + 16, &run, 8);
        } else {
            RepeatPattern(out, from, distance, length);
        }
        out += length;
    }
    inRef = in;
    outRef = out;
}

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
    bool Run()
    {
        Groups();
        return Items();
    }

    int32_t Written() const { return static_cast<int32_t>(m_out - m_outBegin); }

private:
    void Groups();
    bool Items();

    const uint8_t* m_in;
    const uint8_t* m_inEnd;
    uint8_t* m_outBegin;
    uint8_t* m_out;
    uint8_t* m_outEnd;
};

// Whole groups while both ends are far: as many at a time as the room left
// is sure to hold, so a group checks nothing. The state is held in locals:
// every byte stored could otherwise alias it.
void LZSSDecoder::Groups()
{
    const uint8_t* in = m_in;
    uint8_t* out = m_out;
    uint8_t* const begin = m_outBegin;
    for (;;) {
        const ptrdiff_t inputLeft = m_inEnd - in - kGroupInput;
        const ptrdiff_t outputLeft = m_outEnd - out - kGroupOutput;
        if (inputLeft < 0 || outputLeft < 0) break;
        if (out - begin < N) {
            DecodeGroup<true>(in, out, begin);
            continue;
        }
        const ptrdiff_t byInput = inputLeft / kGroupInputMost;
        const ptrdiff_t byOutput = outputLeft / kGroupOutputMost;
        for (ptrdiff_t groups = (byInput < byOutput ? byInput : byOutput) + 1; groups > 0; --groups) {
            DecodeGroup<false>(in, out, begin);
        }
    }
    m_in = in;
    m_out = out;
}

// Item by item to the end, each cut to the room left; the stream starts a
// group here. End when the flag byte or an item's own bytes are missing, so a
// cut stream ends at its last complete item.
bool LZSSDecoder::Items()
{
    const uint8_t* in = m_in;
    const uint8_t* const inEnd = m_inEnd;
    uint8_t* const begin = m_outBegin;
    uint8_t* out = m_out;
    uint8_t* const end = m_outEnd;
    uint32_t bits = 0;
    bool fits = true;
    for (int left = 0;; --left, bits >>= 1) {
        if (left == 0) {
            if (in == inEnd) break;
            bits = *in++;
            left = 8;
        }
        const size_t room = static_cast<size_t>(end - out);
        if (bits & 1u) {
            if (in == inEnd) break;
            fits = room > 0;
            if (!fits) break;
            *out++ = *in++;
            continue;
        }
        if (inEnd - in < 2) break;
        const size_t length = MatchLength(in);
        const size_t produced = static_cast<size_t>(out - begin);
        const size_t distance = Distance(produced, MatchPosition(in));
        in += 2;
        const size_t n = length <= room ? length : room;
        if (distance > produced) {
            CopyFromStart(out, produced, distance, n);
        } else if (distance >= n) {
            if (n) CopyApart(out, out - distance, n);
        } else {
            RepeatPattern(out, out - distance, distance, n);
        }
        out += n;
        fits = n == length;
        if (!fits) break;
    }
    m_in = in;
    m_out = out;
    return fits;
}

}  // namespace

int32_t LZSSCompressor::Decode(const void* source, int32_t sourceLength, void* outBuffer, int32_t capacity)
{
    LZSSDecoder decoder(source, sourceLength, outBuffer, capacity);
    return decoder.Run() ? decoder.Written() : -1;
}
