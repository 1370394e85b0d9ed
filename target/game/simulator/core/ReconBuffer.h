// ReconBuffer: the simulator's save stream. Every persistent class has one
// DoStream(ReconBuffer*, int version) that runs in three modes over the same
// code: it counts the bytes its record needs, writes them, or reads them
// back. Numbers are little-endian (with fSwizzle) or bit-compressed after
// EnableCompression; strings and record marks have forms of their own.
//
// The buffer belongs to the caller. The stream never leaves it: a read past
// the end gives zeros, a write past it is dropped, and either sets a failure
// that stays for the stream's life (Failed), as do an unterminated string
// and a mark that points nowhere.
#pragma once

#include <cstdint>

class BString;
class BString2;
class StringBuffer;
class StringBuffer2;

class ReconBuffer {
public:
    enum Mode : int32_t { kReading = 0, kWriting = 1, kCounting = 2 };

    // A value fits when it is an fBitCount-bit two's-complement number: its
    // bits from fBitCount - 1 upward (fMask) are all clear or all set.
    struct Precision {
        int32_t fBitCount;
        int32_t fMask;
    };
    struct Scheme {
        Precision precsn[4];
    };
    static const Scheme scheme8;
    static const Scheme scheme16;
    static const Scheme scheme32;

    // Counting, over no buffer.
    ReconBuffer();
    // The last argument is not used.
    ReconBuffer(void* data, int32_t size, Mode mode, bool);
    ReconBuffer(const ReconBuffer&) = delete;
    ReconBuffer& operator=(const ReconBuffer&) = delete;

    bool IsReading() const { return fMode == kReading; }
    bool IsWriting() const { return fMode == kWriting; }
    bool IsCounting() const { return fMode == kCounting; }
    // After a counting pass, the bytes the record needs.
    int32_t GetPosition() const { return fPosition; }

    // On for the rest of the stream; nothing switches it off.
    void EnableCompression() { fCmprsOn = true; }
    bool IsCompressionEnabled() const { return fCmprsOn; }
    // True (the default): multi-byte numbers little-endian.
    void SetSwizzle(bool swizzle) { fSwizzle = swizzle; }
    // Closes the open bit byte; the next bit starts a new one.
    void PadBits() { fNextMask = 0; }

    void Recon8(int8_t* v, int32_t n);
    void Recon16(int16_t* v, int32_t n);
    void Recon32(int32_t* v, int32_t n);
    void ReconInt(int32_t* v, int32_t n) { Recon32(v, n); }
    // The IEEE-754 bit pattern, as Recon32 would store the word.
    void ReconFloat(float* v, int32_t n);
    // One byte through Recon8; any non-zero byte reads as true.
    void ReconBool(bool* b);

    // A 1-bit non-zero flag; then the index of the first of the scheme's
    // precisions the value fits (2 bits) and that many low bits; read back
    // sign-extended.
    void ReconCmprInt(int32_t* v, const Scheme* scheme);
    // The low n bits of *v (n from 1 to 32), most significant first.
    void ReconBits(int32_t n, int32_t* v);

    // Each mark slot holds the position of the next one, the last 0: a
    // reader calls ReadToNextMark then ReconMark after each record and lands
    // on the writer's next record however much of this one it read.
    void ReconMark();
    void ReadToNextMark();

    // 8-bit text and its terminator, ending on an even position.
    void ReconString(BString& s);
    void ReconString(StringBuffer& s);
    // 16-bit text from an even position: FF FE, the units big-endian, a 0
    // unit. Readers also take FE FF (little-endian units) and plain 8-bit
    // text, widened.
    void ReconString(BString2& s);
    void ReconString(StringBuffer2& s);

    bool Failed() const { return fFailed; }
    // For a routine whose own record is bad (a count no stream could hold).
    void SetFailed() { fFailed = true; }
    // Reading: the bits between the position and the buffer's end, the free
    // bits of the open byte included.
    int64_t BitsLeft() const;

private:
    // The n bytes at the position, the position moved past them. Null in
    // counting mode, and (with a failure) when they do not all lie in the
    // buffer.
    uint8_t* Take(int32_t n);
    void Advance(int64_t n);
    void Fail() { fFailed = true; }

    uint32_t LoadWord(const uint8_t* p) const;
    void StoreWord(uint8_t* p, uint32_t v) const;
    void ReconWord(int32_t* v, const Scheme* scheme);
    void OpenBitByte();

    // Reading: the length of the 8-bit text at the position, or -1 (and a
    // failure) when no terminator lies in the buffer.
    int32_t TextLength8() const;
    // The string forms over a sink that stores what is read; text and
    // length are what is written or counted.
    template <class Sink>
    void ReconText8(Sink sink, const char* text, int32_t length);
    template <class Sink>
    void ReconText16(Sink sink, const char16_t* text, int32_t length);
    // 16-bit reading: the text at the position handed to sink in host-order
    // pieces; the position moved past it. False with a failure when
    // unterminated.
    template <class Sink>
    bool ReadText16(Sink& sink);
    // An unterminated text takes the rest of the buffer and fails the stream.
    void FailText();
    void WriteText8(const char* text, int32_t length);
    void WriteText16(const char16_t* text, int32_t length);
    void AlignEven();

    uint8_t* fData = nullptr;
    int32_t fSize = 0;
    int32_t fPosition = 0;
    Mode fMode = kCounting;
    bool fSwizzle = true;
    bool fCmprsOn = false;
    int32_t fNextMask = 0;
    int32_t fMarkPos = 0;

    // The host's additions. The open bit byte is kept by its position, so
    // byte-aligned values written while it is open neither close it nor
    // receive its later bits; a mark slot at position 0 is still filled by
    // the next mark; and the failure.
    int32_t fBitPos = 0;
    bool fMarkWritten = false;
    bool fFailed = false;
};
