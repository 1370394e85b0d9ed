/*
 * Pins down byte order at two levels: free functions that load and store numbers at a raw pointer,
 * and a writer and reader pair that builds and walks a byte buffer with them. The expected bytes
 * are written out by hand first, so that the later round trips cannot pass merely because a load
 * and a store share the same mistake. The writer tests cover padding and patching of bytes already
 * written. The reader tests cover its error state: a failed call leaves the position alone, and
 * Ok() stays false from then on, even after a later read succeeds.
 */
#include "common/base/core/ByteOrder.h"
#include "common/base/core/ByteStream.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Every offset 0..7 of a buffer, so each width is exercised unaligned.
constexpr size_t kOffsets = 8;

TEST(ByteOrder, LoadsReadBigAndLittleEndianBytes)
{
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    EXPECT_EQ(LoadBE16(bytes), 0x0102u);
    EXPECT_EQ(LoadLE16(bytes), 0x0201u);
    EXPECT_EQ(LoadBE32(bytes), 0x01020304u);
    EXPECT_EQ(LoadLE32(bytes), 0x04030201u);
    EXPECT_EQ(LoadBE64(bytes), 0x0102030405060708ull);
    EXPECT_EQ(LoadLE64(bytes), 0x0807060504030201ull);
    // 0x3F800000 is the IEEE 754 pattern of 1.0f.
    const uint8_t one[] = {0x3F, 0x80, 0x00, 0x00};
    EXPECT_EQ(LoadBEF32(one), 1.0f);
    // Sign and exponent come last in little-endian order: read from the end, these bytes are
    // 0xC000000000000000, which is -2.0.
    const uint8_t minusTwo[] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0};
    EXPECT_EQ(LoadLEF64(minusTwo), -2.0);
}

TEST(ByteOrder, StoresWriteTheStatedOrder)
{
    std::array<uint8_t, 8> b{};
    StoreBE32(b.data(), 0xA1B2C3D4u);
    EXPECT_EQ(b[0], 0xA1);
    EXPECT_EQ(b[3], 0xD4);
    StoreLE32(b.data(), 0xA1B2C3D4u);
    EXPECT_EQ(b[0], 0xD4);
    EXPECT_EQ(b[3], 0xA1);
    // -1.5f is 0xBFC00000. Only the first four bytes are compared, since a 32-bit store leaves the
    // rest of b as it was.
    StoreBEF32(b.data(), -1.5f);
    EXPECT_EQ((std::array<uint8_t, 4>{b[0], b[1], b[2], b[3]}), (std::array<uint8_t, 4>{0xBF, 0xC0, 0x00, 0x00}));
    EXPECT_EQ(MakeFourCC('O', 'R', 'V', 'T'), 0x4F525654u);
}

TEST(ByteOrder, EveryWidthRoundTripsAtEveryAlignment)
{
    // The furthest access is an eight-byte value at offset 7, which ends at byte 15, well inside
    // the 32.
    std::array<uint8_t, 32> buf{};
    for (size_t at = 0; at < kOffsets; ++at) {
        SCOPED_TRACE(at);
        uint8_t* p = buf.data() + at;
        StoreBE16(p, 0xBEEF);
        EXPECT_EQ(LoadBE16(p), 0xBEEF);
        StoreLE16(p, 0xBEEF);
        EXPECT_EQ(LoadLE16(p), 0xBEEF);
        StoreBE32(p, 0xDEADBEEFu);
        EXPECT_EQ(LoadBE32(p), 0xDEADBEEFu);
        StoreLE32(p, 0xDEADBEEFu);
        EXPECT_EQ(LoadLE32(p), 0xDEADBEEFu);
        StoreBE64(p, 0x0123456789ABCDEFull);
        EXPECT_EQ(LoadBE64(p), 0x0123456789ABCDEFull);
        StoreLE64(p, 0x0123456789ABCDEFull);
        EXPECT_EQ(LoadLE64(p), 0x0123456789ABCDEFull);
        for (float f : {0.0f, -0.0f, 3.25f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity()}) {
            StoreBEF32(p, f);
            // Bits are compared because 0.0f == -0.0f holds, so comparing values would miss a lost
            // sign.
            EXPECT_EQ(std::bit_cast<uint32_t>(LoadBEF32(p)), std::bit_cast<uint32_t>(f));
            StoreLEF32(p, f);
            EXPECT_EQ(std::bit_cast<uint32_t>(LoadLEF32(p)), std::bit_cast<uint32_t>(f));
        }
        StoreBEF64(p, -1e300);
        EXPECT_EQ(LoadBEF64(p), -1e300);
        StoreLEF64(p, 1e-300);
        EXPECT_EQ(LoadLEF64(p), 1e-300);
        // A NaN keeps its payload bit for bit.
        const uint32_t nanBits = 0x7FC12345u;
        // The result is loaded as an integer since a NaN never equals itself, and a float
        // comparison would fail even for the right bytes.
        StoreBEF32(p, std::bit_cast<float>(nanBits));
        EXPECT_EQ(LoadBE32(p), nanBits);
    }
}

TEST(ByteWriter, WritesEachOrderAndPads)
{
    EByteWriter w;
    w.PutU8(0x07);
    w.PutBE16(0x6162);
    w.PutLE16(0x6162);
    // Five bytes are written so far, so three zeros bring the length to 8.
    w.AlignTo(8);
    w.PutBE32(0x01020304u);
    const std::vector<uint8_t> expected = {0x07, 0x61, 0x62, 0x62, 0x61, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(w.Bytes(), expected);
}

TEST(ByteWriter, PatchesOnlyInsideWhatWasWritten)
{
    EByteWriter w;
    w.PutZeros(6);
    EXPECT_TRUE(w.PatchBE32(2, 0xAABBCCDDu));
    EXPECT_EQ(w.Bytes(), (std::vector<uint8_t>{0, 0, 0xAA, 0xBB, 0xCC, 0xDD}));
    // Four bytes at offset 3 would end at 7, one past the six written. A refused patch must not
    // grow the buffer, as the Tell() check below confirms.
    EXPECT_FALSE(w.PatchLE32(3, 1));
    // size_t(-1) + 2 wraps round to 1, so a bounds check that adds offset and width would wrongly
    // let this through.
    EXPECT_FALSE(w.PatchBE16(size_t(-1), 1));
    EXPECT_EQ(w.Tell(), 6u);
}

TEST(ByteReader, ReadsWhatTheWriterWrote)
{
    EByteWriter w;
    w.PutBE32(0xCAFEF00Du);
    w.PutLE64(0x1122334455667788ull);
    w.PutBEF32(0.5f);
    w.PutLEF64(-0.25);
    EByteReader r(w.Bytes().data(), w.Tell());
    uint32_t a;
    uint64_t b;
    float c;
    double d;
    // The reads must follow the order and byte order of the writes, because the buffer holds no
    // type marks. Together they use 4 + 8 + 4 + 8 = 24 bytes, which is why nothing remains.
    EXPECT_TRUE(r.ReadBE32(a) && r.ReadLE64(b) && r.ReadBEF32(c) && r.ReadLEF64(d));
    EXPECT_EQ(a, 0xCAFEF00Du);
    EXPECT_EQ(b, 0x1122334455667788ull);
    EXPECT_EQ(c, 0.5f);
    EXPECT_EQ(d, -0.25);
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_TRUE(r.Ok());
}

TEST(ByteReader, ShortReadGivesZeroKeepsPositionAndIsRemembered)
{
    const uint8_t bytes[] = {0x12, 0x34, 0x56};
    EByteReader r(bytes, sizeof bytes);
    uint16_t h;
    EXPECT_TRUE(r.ReadBE16(h));
    EXPECT_EQ(h, 0x1234);
    // A nonzero start proves that the failed read itself writes the 0.
    uint32_t w = 99;
    EXPECT_FALSE(r.ReadBE32(w));
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(r.Tell(), 2u);
    EXPECT_FALSE(r.Ok());
    // What does fit is still read, but the short read stays on record.
    uint8_t last;
    EXPECT_TRUE(r.ReadU8(last));
    EXPECT_EQ(last, 0x56);
    EXPECT_FALSE(r.Ok());
}

TEST(ByteReader, SeekSkipAndTakeRespectTheEnd)
{
    const uint8_t bytes[] = {1, 2, 3, 4};
    struct Case {
        const char* what;
        bool (*op)(EByteReader&);
        bool ok;
        size_t pos;
    };
    // A refused operation must leave the position at 0, not move it to the end. The huge count
    // would wrap if it were added to the position.
    const Case cases[] = {
        {"seek to end", [](EByteReader& r) { return r.Seek(4); }, true, 4},
        {"seek past end", [](EByteReader& r) { return r.Seek(5); }, false, 0},
        {"skip all", [](EByteReader& r) { return r.Skip(4); }, true, 4},
        {"skip one too many", [](EByteReader& r) { return r.Skip(5); }, false, 0},
        {"skip a huge count", [](EByteReader& r) { return r.Skip(size_t(-1)); }, false, 0},
        {"take none", [](EByteReader& r) { return r.Skip(0); }, true, 0},
        {"bytes past end", [](EByteReader& r) { uint8_t out[8]; return r.ReadBytes(out, 8); }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own reader, as one failure would keep Ok() false for the cases after
        // it.
        EByteReader r(bytes, sizeof bytes);
        EXPECT_EQ(c.op(r), c.ok);
        EXPECT_EQ(r.Ok(), c.ok);
        EXPECT_EQ(r.Tell(), c.pos);
    }
}

TEST(ByteReader, NullDataIsEmpty)
{
    // The claimed 100 bytes are ignored when the pointer is null, so a read fails instead of
    // following it.
    EByteReader r(nullptr, 100);
    uint8_t v;
    EXPECT_EQ(r.Size(), 0u);
    EXPECT_FALSE(r.ReadU8(v));
}

}  // namespace
