/*
 * Moves numbers, bits, text and record marks between a caller's buffer and memory, or just adds up
 * their size. Whole-byte values pass through Take, which moves the position, checks the bounds and
 * hands back null when there is nothing to touch; bits go through ReconBits into an open byte
 * remembered by its own position. With compression on, the number routines turn into ReconCmprInt
 * calls, while text and marks first close the open bit byte. The counting and writing branches
 * must advance alike, or a buffer sized by the first will not suit the second.
 */
#include "target/game/simulator/core/ReconBuffer.h"

#include "common/base/core/ByteOrder.h"
#include "target/game/simulator/utility/BString.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/simulator/utility/StringBuffer.h"
#include "target/game/simulator/utility/StringBuffer2.h"

#include <bit>
#include <cstring>
#include <limits>

namespace {

// The mask covers the sign bit and everything above it: 4 bits give 0xFFFFFFF8, so the range is -8
// to 7.
constexpr ReconBuffer::Precision MakePrecision(int32_t bits)
{
    return {bits, int32_t(0xFFFFFFFFu << (bits - 1))};
}

// With 4 bits, -3 (0xFFFFFFFD) masks to 0xFFFFFFF8, the mask itself, and fits; 9 masks to 8,
// neither 0 nor the mask, and does not.
bool Fits(int32_t v, const ReconBuffer::Precision& p)
{
    const int32_t high = v & p.fMask;
    return high == 0 || high == p.fMask;
}

// Where a text read from the stream goes: 8-bit text whole (Assign); 16-bit
// text in host-order pieces after Clear, or 8-bit text to be widened.
struct BStringSink {
    BString& s;
    void Clear() { s.assign(""); }
    void Assign(const char* text) { s.assign(text); }
};

struct StringBufferSink {
    StringBuffer& s;
    void Clear() { s.erase(); }
    void Assign(const char* text) { s.copy(text); }
};

// Append ignores the count and relies on the 0 unit that ReadText16 puts after each piece.
struct BString2Sink {
    BString2& s;
    void Clear() { s.assign(u""); }
    void Append(const char16_t* piece, int32_t) { s.append(piece); }
    void Widen(const char* text) { s.assignDebug(text); }
};

struct StringBuffer2Sink {
    StringBuffer2& s;
    void Clear() { s.erase(); }
    void Append(const char16_t* piece, int32_t n) { s.append(piece, n); }
    void Widen(const char* text) { s.assignDebug(text); }
};

}  // namespace

// Widths must rise, since the writer takes the first that fits, and the last must hold any value
// of the type, since it is taken untested. The widths are part of the save format.
constinit const ReconBuffer::Scheme ReconBuffer::scheme8{
    {MakePrecision(2), MakePrecision(4), MakePrecision(6), MakePrecision(8)}};
constinit const ReconBuffer::Scheme ReconBuffer::scheme16{
    {MakePrecision(5), MakePrecision(8), MakePrecision(13), MakePrecision(16)}};
constinit const ReconBuffer::Scheme ReconBuffer::scheme32{
    {MakePrecision(6), MakePrecision(11), MakePrecision(21), MakePrecision(32)}};

ReconBuffer::ReconBuffer() = default;

// Null data or a size below 1 becomes size 0, so a read or write fails in Take instead of touching
// memory.
ReconBuffer::ReconBuffer(void* data, int32_t size, Mode mode, bool)
    : fData(static_cast<uint8_t*>(data)), fSize(data != nullptr && size > 0 ? size : 0), fMode(mode)
{
}

// Stops at the largest int32 instead of wrapping, so an oversized count stays recognisably too
// big.
void ReconBuffer::Advance(int64_t n)
{
    const int64_t to = int64_t(fPosition) + n;
    fPosition = to > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : int32_t(to);
}

// The position moves even when the bytes do not fit, so later values fail too rather than landing
// in the gap.
uint8_t* ReconBuffer::Take(int32_t n)
{
    const int64_t at = fPosition;
    Advance(n);
    if (fMode == kCounting) return nullptr;
    if (at < 0 || at + n > fSize) {
        Fail();
        return nullptr;
    }
    return fData + at;
}

uint32_t ReconBuffer::LoadWord(const uint8_t* p) const
{
    return fSwizzle ? LoadLE32(p) : LoadBE32(p);
}

void ReconBuffer::StoreWord(uint8_t* p, uint32_t v) const
{
    if (fSwizzle) StoreLE32(p, v);
    else StoreBE32(p, v);
}

// An open byte already lies behind the position, so its free bits are added: size 10, position 4
// and mask 0x20 give 48 + 6 = 54.
int64_t ReconBuffer::BitsLeft() const
{
    int64_t bits = (int64_t(fSize) - fPosition) * 8;
    for (int32_t mask = fNextMask; mask != 0; mask >>= 1) ++bits;
    return bits > 0 ? bits : 0;
}

// Uncompressed, the block is all or nothing: if its end lies outside the buffer, every byte reads
// as 0. Recon16 and Recon32 decide per element.
void ReconBuffer::Recon8(int8_t* v, int32_t n)
{
    if (n <= 0) return;
    if (fCmprsOn) {
        for (int32_t i = 0; i < n; ++i) {
            int32_t word = v[i];
            ReconCmprInt(&word, &scheme8);
            if (IsReading()) v[i] = int8_t(word);
        }
        return;
    }
    uint8_t* const p = Take(n);
    if (IsWriting() && p) std::memcpy(p, v, size_t(n));
    if (!IsReading()) return;
    if (p) std::memcpy(v, p, size_t(n));
    else std::memset(v, 0, size_t(n));
}

void ReconBuffer::Recon16(int16_t* v, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        if (fCmprsOn) {
            int32_t word = v[i];
            ReconCmprInt(&word, &scheme16);
            if (IsReading()) v[i] = int16_t(word);
            continue;
        }
        uint8_t* const p = Take(2);
        if (IsWriting() && p) {
            if (fSwizzle) StoreLE16(p, uint16_t(v[i]));
            else StoreBE16(p, uint16_t(v[i]));
        } else if (IsReading()) {
            v[i] = p ? int16_t(fSwizzle ? LoadLE16(p) : LoadBE16(p)) : int16_t(0);
        }
    }
}

void ReconBuffer::ReconWord(int32_t* v, const Scheme* scheme)
{
    if (fCmprsOn) return ReconCmprInt(v, scheme);
    uint8_t* const p = Take(4);
    if (IsWriting() && p) StoreWord(p, uint32_t(*v));
    else if (IsReading()) *v = p ? int32_t(LoadWord(p)) : 0;
}

void ReconBuffer::Recon32(int32_t* v, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) ReconWord(&v[i], &scheme32);
}

// Compressed, 0.0 costs one bit, but 1.0 (0x3F800000) fits no short width and costs 1 + 2 + 32 =
// 35.
void ReconBuffer::ReconFloat(float* v, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        int32_t word = std::bit_cast<int32_t>(v[i]);
        ReconWord(&word, &scheme32);
        if (IsReading()) v[i] = std::bit_cast<float>(word);
    }
}

void ReconBuffer::ReconBool(bool* b)
{
    int8_t byte = *b ? 1 : 0;
    Recon8(&byte, 1);
    if (IsReading()) *b = byte != 0;
}

// The byte is cleared because ReconBits only ORs ones into it. fBitPos is taken before Take moves
// the position on.
void ReconBuffer::OpenBitByte()
{
    fBitPos = fPosition;
    uint8_t* const p = Take(1);
    if (p && IsWriting()) *p = 0;
    fNextMask = 0x80;
}

void ReconBuffer::ReconBits(int32_t n, int32_t* v)
{
    if (n < 1 || n > 32) return Fail();
    if (IsCounting()) {
        // Eight bits add one byte and leave the mask where it was, so just the remainder is
        // stepped: 11 bits are one byte and three steps.
        Advance(n / 8);
        for (int32_t i = n % 8; i > 0; --i) {
            if (fNextMask == 0) OpenBitByte();
            fNextMask >>= 1;
        }
        return;
    }
    const uint32_t value = uint32_t(*v);
    uint32_t read = 0;
    for (int32_t bit = n - 1; bit >= 0; --bit) {
        if (fNextMask == 0) OpenBitByte();
        const bool inside = fBitPos >= 0 && fBitPos < fSize;
        if (IsWriting()) {
            if (inside && (value >> bit & 1u) != 0) fData[fBitPos] = uint8_t(fData[fBitPos] | fNextMask);
        } else {
            read = read << 1 | (inside && (fData[fBitPos] & fNextMask) != 0 ? 1u : 0u);
        }
        fNextMask >>= 1;
    }
    if (IsReading()) *v = int32_t(read);
}

// In scheme8, -3 misses the 2-bit range and takes 4 bits: flag 1, index 01, then 1101, 7 bits in
// all. Reading finds the top bit of 1101 set and ORs in 0xFFFFFFF8, giving -3 again.
void ReconBuffer::ReconCmprInt(int32_t* v, const Scheme* scheme)
{
    if (IsReading()) {
        int32_t flag = 0;
        ReconBits(1, &flag);
        if (flag == 0) {
            *v = 0;
            return;
        }
        int32_t index = 0;
        ReconBits(2, &index);
        const Precision& precision = scheme->precsn[index & 3];
        int32_t bits = 0;
        ReconBits(precision.fBitCount, &bits);
        if ((uint32_t(bits) >> (precision.fBitCount - 1) & 1u) != 0) bits |= precision.fMask;
        *v = bits;
        return;
    }
    int32_t flag = *v != 0 ? 1 : 0;
    ReconBits(1, &flag);
    if (flag == 0) return;
    int32_t index = 0;
    while (index < 3 && !Fits(*v, scheme->precsn[index])) ++index;
    ReconBits(2, &index);
    int32_t value = *v;
    ReconBits(scheme->precsn[index].fBitCount, &value);
}

// Writing fills the previous slot with this one's position and leaves this one 0 until the next
// call. Slots at 0, 20 and 50 end up holding 20, 50 and 0.
void ReconBuffer::ReconMark()
{
    if (fCmprsOn) PadBits();
    const int32_t slot = fPosition;
    if (IsCounting()) return Advance(4);
    if (IsWriting()) {
        // A position of 0 is a valid first slot, so fMarkWritten, not fMarkPos, tells whether
        // there is one to fill.
        if (fMarkWritten && int64_t(fMarkPos) + 4 <= fSize) StoreWord(fData + fMarkPos, uint32_t(slot));
        fMarkPos = slot;
        fMarkWritten = true;
        if (uint8_t* const p = Take(4)) std::memset(p, 0, 4);
        return;
    }
    const uint8_t* const p = Take(4);
    fMarkPos = 0;
    if (!p) return;
    const uint32_t next = LoadWord(p);
    if (next == 0) return;
    // A slot must lead forward to another slot inside the stream, or a
    // reader could be sent back over records it has read, or out of the blob.
    if (next < uint32_t(slot) + 4 || int64_t(next) + 4 > fSize) return Fail();
    fMarkPos = int32_t(next);
}

// Moves to the slot without reading it; ReconMark must follow to take in the link after it. After
// the last mark there is no link, and the call fails.
void ReconBuffer::ReadToNextMark()
{
    if (fCmprsOn) PadBits();
    if (!IsReading()) return;
    if (fMarkPos == 0) return Fail();
    fPosition = fMarkPos;
}

// The pad byte is not checked against the end, so text that ends on the last byte of an odd-sized
// buffer does not fail.
void ReconBuffer::AlignEven()
{
    if ((fPosition & 1) != 0) Advance(1);
}

int32_t ReconBuffer::TextLength8() const
{
    if (fPosition < fSize) {
        const void* const end = std::memchr(fData + fPosition, 0, size_t(fSize - fPosition));
        if (end) return int32_t(static_cast<const uint8_t*>(end) - (fData + fPosition));
    }
    return -1;
}

void ReconBuffer::WriteText8(const char* text, int32_t length)
{
    if (uint8_t* const p = Take(length + 1)) {
        std::memcpy(p, text, size_t(length));
        p[length] = 0;
    }
    AlignEven();
}

// The terminator is found before the sink sees the pointer, so Assign cannot run past the buffer.
// The position moves by the stream's length, whatever the sink keeps.
template <class Sink>
void ReconBuffer::ReconText8(Sink sink, const char* text, int32_t length)
{
    if (fCmprsOn) PadBits();
    if (!IsReading()) return WriteText8(text, length);
    const int32_t n = TextLength8();
    if (n < 0) {
        sink.Clear();
        return FailText();
    }
    sink.Assign(reinterpret_cast<const char*>(fData + fPosition));
    Advance(n + 1);
    AlignEven();
}

// Moving to the end makes later reads give zeros instead of taking the text's bytes for numbers.
void ReconBuffer::FailText()
{
    if (fPosition < fSize) fPosition = fSize;
    Fail();
}

void ReconBuffer::ReconString(BString& s)
{
    ReconText8(BStringSink{s}, s.c_str(), int32_t(s.length()));
}

void ReconBuffer::ReconString(StringBuffer& s)
{
    ReconText8(StringBufferSink{s}, s.c_str(), s.length());
}

// The two extra units are the leading mark and the terminator: "Hi" takes 8 bytes, FF FE 00 48 00
// 69 00 00.
void ReconBuffer::WriteText16(const char16_t* text, int32_t length)
{
    uint8_t* const p = Take((length + 2) * 2);
    if (!p) return;
    p[0] = 0xFF;
    p[1] = 0xFE;
    // Big-endian whatever fSwizzle says: the text form is fixed.
    for (int32_t i = 0; i < length; ++i) StoreBE16(p + 2 + 2 * i, uint16_t(text[i]));
    StoreBE16(p + 2 + 2 * length, 0);
}

template <class Sink>
bool ReconBuffer::ReadText16(Sink& sink)
{
    const int64_t left = int64_t(fSize) - fPosition;
    const uint8_t* const p = left > 0 ? fData + fPosition : nullptr;
    const bool big = left >= 2 && p[0] == 0xFF && p[1] == 0xFE;
    const bool little = left >= 2 && p[0] == 0xFE && p[1] == 0xFF;
    if (!big && !little) {
        const int32_t length = TextLength8();
        if (length < 0) {
            sink.Clear();
            FailText();
            return false;
        }
        sink.Widen(reinterpret_cast<const char*>(p));
        Advance(length + 1);
        return true;
    }
    const uint8_t* const units = p + 2;
    const int64_t room = (left - 2) / 2;
    // A 0 unit looks the same in either byte order, so one loader serves both here.
    int64_t length = 0;
    while (length < room && LoadBE16(units + 2 * length) != 0) ++length;
    sink.Clear();
    if (length == room) {
        FailText();
        return false;
    }
    // Pieces hold up to 127 units plus a 0: a text of 300 goes out as 127, 127 and 46.
    char16_t piece[128];
    for (int64_t i = 0; i < length;) {
        int32_t n = 0;
        for (; n < 127 && i < length; ++n, ++i) {
            const uint8_t* const unit = units + 2 * i;
            piece[n] = char16_t(big ? LoadBE16(unit) : LoadLE16(unit));
        }
        piece[n] = 0;
        sink.Append(piece, n);
    }
    Advance((length + 2) * 2);
    return true;
}

// Aligned before as well as after, so the size depends on where the text starts; counting and
// writing must begin at positions of the same parity.
template <class Sink>
void ReconBuffer::ReconText16(Sink sink, const char16_t* text, int32_t length)
{
    if (fCmprsOn) PadBits();
    AlignEven();
    if (IsReading()) ReadText16(sink);
    else WriteText16(text, length);
    AlignEven();
}

void ReconBuffer::ReconString(BString2& s)
{
    ReconText16(BString2Sink{s}, s.c_str(), int32_t(s.length()));
}

void ReconBuffer::ReconString(StringBuffer2& s)
{
    ReconText16(StringBuffer2Sink{s}, s.c_str(), s.length());
}
