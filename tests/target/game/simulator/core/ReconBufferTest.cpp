// The save stream: byte-aligned and bit-compressed numbers, the string forms,
// record marks, agreement of the three modes over random records, and the
// bounds a stream keeps over its buffer.
#include "target/game/simulator/core/ReconBuffer.h"

#include "target/game/simulator/utility/BString.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/simulator/utility/StringBuffer.h"
#include "target/game/simulator/utility/StringBuffer2.h"
#include "tools/ReconField.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes through fn into a zeroed buffer of size bytes; the buffer as written.
template <class Fn>
Bytes WriteBytes(int32_t size, Fn fn, int32_t* end = nullptr)
{
    // The size also sets the stream's limit, so tests that compare the whole buffer pass the exact
    // length. Bytes the stream skips stay 0 and can be compared as well.
    Bytes out(size_t(size), 0);
    ReconBuffer rb(out.data(), size, ReconBuffer::kWriting, false);
    fn(rb);
    if (end) *end = rb.GetPosition();
    // Checked for each caller: a write that doesn't fit in size marks the stream failed and shows
    // up here, before any byte comparison.
    EXPECT_FALSE(rb.Failed());
    return out;
}

TEST(ReconBuffer, ByteAlignedNumbersAreLittleEndianWithSwizzleAndBigEndianWithout)
{
    enum Kind { k16, k32, kFloat };
    struct Case {
        Kind kind;
        bool swizzle;
        Bytes expected;
    };
    // 0x1234 as 16 bits, 1 as 32 bits, 1.0 as a float.
    const Case cases[] = {
        {k16, true, {0x34, 0x12}},
        {k16, false, {0x12, 0x34}},
        {k32, true, {0x01, 0x00, 0x00, 0x00}},
        {k32, false, {0x00, 0x00, 0x00, 0x01}},
        {kFloat, true, {0x00, 0x00, 0x80, 0x3F}},
        {kFloat, false, {0x3F, 0x80, 0x00, 0x00}},
    };
    // Holds one field per kind, so that a read which touches a field of another kind makes the
    // comparison unequal.
    struct Values {
        int16_t s = 0;
        int32_t i = 0;
        float f = 0;
        bool operator==(const Values&) const = default;
    };
    for (const Case& c : cases) {
        // One lambda both writes and reads, since the direction comes from the buffer's mode. The
        // swizzle has to be set before the number in both directions.
        auto stream = [&](ReconBuffer& rb, Values& v) {
            rb.SetSwizzle(c.swizzle);
            if (c.kind == k16) rb.Recon16(&v.s, 1);
            else if (c.kind == k32) rb.Recon32(&v.i, 1);
            else rb.ReconFloat(&v.f, 1);
        };
        Values written{0x1234, 1, 1.0f};
        Bytes bytes = WriteBytes(int32_t(c.expected.size()), [&](ReconBuffer& rb) { stream(rb, written); });
        EXPECT_EQ(bytes, c.expected) << "kind " << c.kind << " swizzle " << c.swizzle;

        Values read;
        ReconBuffer reader(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
        stream(reader, read);
        Values expected;
        // Only the field of this case's kind was streamed, so the other two must still hold their
        // default 0.
        if (c.kind == k16) expected.s = written.s;
        else if (c.kind == k32) expected.i = written.i;
        else expected.f = written.f;
        EXPECT_EQ(read, expected) << "kind " << c.kind << " swizzle " << c.swizzle;
    }
}

TEST(ReconBuffer, CompressedValuesTakeTheirSchemesBitsFromAFreshByte)
{
    // Each value is followed by eight 1 bits, so the bytes show where it ends.
    struct Case {
        int32_t value;
        bool eightBit;
        int32_t bits;
        Bytes expected;
    };
    // Zero is a single 0 bit. Other values start with a 1 and two selector bits. For 16-bit
    // numbers 00 means 5 signed bits, 01 means 8, 10 means 13 and 11 means all 16. So 5 is 1 00
    // 00101, or 0x85, while 16 is past the 5-bit limit of 15 and becomes 1 01 00010000, 11 bits.
    // An 8-bit number with selector 11 carries its full 8 bits, as -128 does.
    const Case cases[] = {
        {5, false, 8, {0x85, 0xFF}},
        {-1, false, 8, {0x9F, 0xFF}},
        {16, false, 11, {0xA2, 0x1F, 0xE0}},
        {1000, false, 16, {0xC3, 0xE8, 0xFF}},
        {32767, false, 19, {0xEF, 0xFF, 0xFF, 0xE0}},
        {-32768, false, 19, {0xF0, 0x00, 0x1F, 0xE0}},
        {0, false, 1, {0x7F, 0x80}},
        {-128, true, 11, {0xF0, 0x1F, 0xE0}},
    };
    for (const Case& c : cases) {
        auto stream = [&](ReconBuffer& rb, int32_t& value, int32_t& ones) {
            // Every stream starts uncompressed, so the counter, the writer and the reader each
            // have to switch it on before the value, or they would disagree on its length.
            rb.EnableCompression();
            if (c.eightBit) {
                // The width of the pointer selects the scheme, so the value passes through a
                // variable of the exact type. Copying it back hands a read value to the caller and
                // changes nothing when writing.
                int8_t v = int8_t(value);
                rb.Recon8(&v, 1);
                value = v;
            } else {
                int16_t v = int16_t(value);
                rb.Recon16(&v, 1);
                value = v;
            }
            rb.ReconBits(8, &ones);
        };
        int32_t value = c.value;
        int32_t ones = 0xFF;
        const Bytes bytes = WriteBytes(int32_t(c.expected.size()), [&](ReconBuffer& rb) { stream(rb, value, ones); });
        EXPECT_EQ(bytes, c.expected) << c.value << " in " << c.bits << " bits";

        // A buffer made without memory only counts, which gives the size a record needs before
        // anything is written.
        ReconBuffer counter;
        stream(counter, value, ones);
        // The position counts a partly used byte as a whole one, hence the + 7. For 16 that is 11
        // + 8 = 19 bits, and 26 / 8 gives 3 bytes.
        EXPECT_EQ(counter.GetPosition(), (c.bits + 8 + 7) / 8) << c.value;

        Bytes copy = bytes;
        ReconBuffer reader(copy.data(), int32_t(copy.size()), ReconBuffer::kReading, false);
        int32_t read = 0;
        int32_t readOnes = 0;
        stream(reader, read, readOnes);
        EXPECT_EQ(read, c.value);
        EXPECT_EQ(readOnes, 0xFF);
    }
}

TEST(ReconBuffer, EightBitStringsEndOnAnEvenPosition)
{
    // The text and its 0 take 4 bytes. From 10 they end at 14, already even; from 11 they end at
    // 15, and one padding byte moves the position to 16.
    for (const int32_t start : {10, 11}) {
        BString abc("abc");
        int32_t end = 0;
        const Bytes bytes = WriteBytes(
            16,
            [&](ReconBuffer& rb) {
                Bytes lead(size_t(start), 0x55);
                rb.Recon8(reinterpret_cast<int8_t*>(lead.data()), start);
                rb.ReconString(abc);
            },
            &end);
        EXPECT_EQ(end, start == 10 ? 14 : 16);
        // The text begins right at start even when that is odd, so the padding comes after the
        // string and not before it.
        EXPECT_EQ(Bytes(bytes.begin() + start, bytes.begin() + start + 4), (Bytes{'a', 'b', 'c', 0}));

        Bytes copy = bytes;
        ReconBuffer reader(copy.data(), 16, ReconBuffer::kReading, false);
        Bytes lead(size_t(start), 0);
        reader.Recon8(reinterpret_cast<int8_t*>(lead.data()), start);
        BString back;
        // Room for two characters including the closing 0, so one letter of the text fits.
        StackString<2> cut;
        reader.ReconString(back);
        EXPECT_EQ(back, BString("abc"));
        EXPECT_EQ(reader.GetPosition(), end);
        // A buffer too small for the text keeps what fits; the stream still
        // moves past the whole text.
        ReconBuffer again(copy.data(), 16, ReconBuffer::kReading, false);
        again.Recon8(reinterpret_cast<int8_t*>(lead.data()), start);
        again.ReconString(cut);
        EXPECT_STREQ(cut.c_str(), "a");
        EXPECT_EQ(again.GetPosition(), end);
    }
}

TEST(ReconBuffer, SixteenBitStringsAreMarkedBigEndianWhateverTheSwizzle)
{
    for (const bool swizzle : {true, false}) {
        StackString2<8> hi(u"Hi");
        int32_t end = 0;
        const Bytes bytes = WriteBytes(
            14,
            [&](ReconBuffer& rb) {
                rb.SetSwizzle(swizzle);
                // Five bytes leave the position odd, which forces a padding byte before the
                // marker. The sum is 5 + 1 + 2 for the marker + 6 for two units and the 0 unit =
                // 14.
                int8_t lead[5] = {};
                rb.Recon8(lead, 5);
                rb.ReconString(hi);
            },
            &end);
        EXPECT_EQ(end, 14);
        EXPECT_EQ(Bytes(bytes.begin() + 5, bytes.end()), (Bytes{0, 0xFF, 0xFE, 0x00, 0x48, 0x00, 0x69, 0x00, 0x00}))
            << "swizzle " << swizzle;
    }
}

TEST(ReconBuffer, SixteenBitReadersTakeEveryForm)
{
    struct Case {
        const char* what;
        Bytes bytes;
        int32_t end;
    };
    // Marked text ends at 2 + 4 + 2 = 8. The unmarked text ends at 3 and is rounded up to 4, so
    // the 0x77 is passed over as padding and must not appear in the text.
    const Case cases[] = {
        {"FF FE, big-endian units", {0xFF, 0xFE, 0x00, 0x48, 0x00, 0x69, 0x00, 0x00}, 8},
        {"FE FF, little-endian units", {0xFE, 0xFF, 0x48, 0x00, 0x69, 0x00, 0x00, 0x00}, 8},
        {"no marker, 8-bit text widened", {'H', 'i', 0x00, 0x77}, 4},
    };
    for (const Case& c : cases) {
        Bytes copy = c.bytes;
        ReconBuffer reader(copy.data(), int32_t(copy.size()), ReconBuffer::kReading, false);
        // Starts with other text to show that a read replaces the content and doesn't append to
        // it.
        BString2 text(u"old");
        reader.ReconString(text);
        EXPECT_EQ(text, BString2(u"Hi")) << c.what;
        EXPECT_EQ(reader.GetPosition(), c.end) << c.what;

        ReconBuffer again(copy.data(), int32_t(copy.size()), ReconBuffer::kReading, false);
        StackString2<8> buffer;
        again.ReconString(buffer);
        EXPECT_EQ(std::u16string(buffer.c_str()), u"Hi") << c.what;
        EXPECT_FALSE(again.Failed());
    }
}

TEST(ReconBuffer, MarksHoldTheNextSlotAndLetAReaderSkipTheRestOfARecord)
{
    // Fills or passes over a record's bytes, depending on the buffer's mode; the reader below uses
    // it to get past the first record.
    auto writeRecordOf = [](ReconBuffer& rb, int32_t bytes) {
        Bytes filler(size_t(bytes), 0x11);
        rb.Recon8(reinterpret_cast<int8_t*>(filler.data()), bytes);
    };
    // Slots of 4 bytes land at 0x20, 0x40 and 0x64. Each filler length is the next slot's position
    // less the end of the previous slot, as in 0x40 - 0x24. A later mark goes back and fills the
    // slot before it, so the last slot keeps 0.
    Bytes bytes = WriteBytes(0x68, [&](ReconBuffer& rb) {
        writeRecordOf(rb, 0x20);
        rb.ReconMark();
        writeRecordOf(rb, 0x40 - 0x24);
        rb.ReconMark();
        writeRecordOf(rb, 0x64 - 0x44);
        rb.ReconMark();
    });
    EXPECT_EQ(Bytes(bytes.begin() + 0x20, bytes.begin() + 0x24), (Bytes{0x40, 0, 0, 0}));
    EXPECT_EQ(Bytes(bytes.begin() + 0x40, bytes.begin() + 0x44), (Bytes{0x64, 0, 0, 0}));
    EXPECT_EQ(Bytes(bytes.begin() + 0x64, bytes.end()), (Bytes{0, 0, 0, 0}));

    ReconBuffer reader(bytes.data(), 0x68, ReconBuffer::kReading, false);
    writeRecordOf(reader, 0x20);
    reader.ReconMark();
    int8_t part[8];
    // Takes 8 of the record's 28 bytes and stops at 0x2C, leaving a rest for the skip to pass.
    reader.Recon8(part, 8);
    // The skip lands on the next slot, not behind it. ReconMark has to follow to consume that slot
    // and learn the position after it, before another skip can work.
    reader.ReadToNextMark();
    EXPECT_EQ(reader.GetPosition(), 0x40);
    reader.ReconMark();
    reader.ReadToNextMark();
    EXPECT_EQ(reader.GetPosition(), 0x64);
    EXPECT_FALSE(reader.Failed());
}

TEST(ReconBuffer, AMarkAtTheStartIsFilledByTheNext)
{
    // The first slot lies at position 0, so 0 is a real place for a slot to be filled and can't be
    // taken to mean that no mark came before. The second slot follows at 4 + 4 = 8.
    Bytes bytes = WriteBytes(12, [](ReconBuffer& rb) {
        rb.ReconMark();
        int32_t v = 7;
        rb.Recon32(&v, 1);
        rb.ReconMark();
    });
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{8, 0, 0, 0}));
    ReconBuffer reader(bytes.data(), 12, ReconBuffer::kReading, false);
    reader.ReconMark();
    reader.ReadToNextMark();
    EXPECT_EQ(reader.GetPosition(), 8);
    EXPECT_FALSE(reader.Failed());
}

// A list of values streamed in order by one method for counting, writing and reading. compressFrom
// is the index of the value before which compression starts; -1 matches no index and leaves it
// off.
struct RandomReconRecord {
    std::vector<ReconField> values;
    int32_t compressFrom = -1;

    void DoStream(ReconBuffer* rb)
    {
        for (size_t i = 0; i < values.size(); ++i) {
            if (int32_t(i) == compressFrom) rb->EnableCompression();
            values[i].DoStream(rb);
        }
    }
};

// The generator is passed by reference and each draw advances it, so adding, removing or
// reordering draws changes the records that the seeds stand for.
RandomReconRecord MakeRandomRecord(std::mt19937& rng, bool compress)
{
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    RandomReconRecord record;
    const int32_t count = pick(1, 60);
    record.compressFrom = compress ? pick(0, count - 1) : -1;
    // A reader can only go on to the next record after a first mark.
    record.values.emplace_back();
    for (int32_t i = 0; i < count; ++i) {
        ReconField v;
        // The upper bound leaves out kCompress, because here compression is started through
        // compressFrom.
        v.op = ReconField::Op(pick(0, ReconField::kCompress - 1));
        v.n = pick(1, ReconField::kMaxRun);
        for (int32_t k = 0; k < ReconField::kMaxRun; ++k) {
            v.i8[k] = int8_t(pick(-128, 127));
            // The random shift spreads the sizes, so short encodings come up as often as long
            // ones. Without it most values would need the full width; 32767 >> 12, for example, is
            // 7.
            v.i16[k] = int16_t(pick(-32768, 32767) >> pick(0, 15));
            v.i32[k] = int32_t(rng()) >> pick(0, 31);
            // Half are raw bit patterns, which include NaNs and infinities, so these must survive
            // bit for bit. The others are eighths from -125 to 125, which a float holds exactly.
            v.f[k] = pick(0, 1) ? std::bit_cast<float>(uint32_t(rng())) : float(pick(-1000, 1000)) / 8.0f;
        }
        v.b = pick(0, 1) != 0;
        if (v.op == ReconField::kBits) {
            v.n = pick(1, 32);
            // Keeps n bits and clears those above, since higher bits could not come back from an
            // n-bit field. With n = 3 the value is 0 to 7. As n is at least 1, the shift stays
            // below 32.
            v.i32[0] = int32_t(uint32_t(rng()) >> (32 - v.n));
        }
        if (v.op == ReconField::kCmpr) {
            v.scheme = pick(0, 2);
            const int32_t width = v.scheme == 0 ? 8 : v.scheme == 1 ? 16 : 32;
            // The first shift leaves a signed number of the scheme's width, -128 to 127 for scheme
            // 0, and the second makes it smaller at random. Its limit of width - 1 leaves at least
            // the sign, so 0 or -1.
            v.i32[0] = int32_t(rng()) >> (32 - width) >> pick(0, width - 1);
        }
        std::string text8;
        std::u16string text16;
        for (int32_t k = pick(0, 20); k > 0; --k) {
            // Starts at 1 because a 0 would end the text early, both in the stream and in the
            // c_str() copies below.
            text8.push_back(char(pick(1, 255)));
            text16.push_back(char16_t(pick(1, 0xFFFF)));
        }
        v.s8 = text8.c_str();
        v.buf8.copy(text8.c_str());
        v.s16 = text16.c_str();
        v.buf16.copy(text16.c_str());
        record.values.push_back(v);
    }
    return record;
}

TEST(ReconBuffer, RandomRecordsCountWriteAndReadAlike)
{
    for (const bool compress : {false, true}) {
        for (uint32_t seed = 1; seed <= 300; ++seed) {
            // A new engine for each seed lets a failing record be rebuilt from the seed and
            // compress flag in the message, without running those before it.
            std::mt19937 rng(seed);
            RandomReconRecord record = MakeRandomRecord(rng, compress);

            ReconBuffer counter;
            record.DoStream(&counter);
            const int32_t n = counter.GetPosition();

            // The writer gets exactly the counted size, so a count that is too small makes it
            // fail, and one that is too large shows in the position check.
            Bytes bytes(size_t(n), 0);
            ReconBuffer writer(bytes.data(), n, ReconBuffer::kWriting, false);
            record.DoStream(&writer);
            ASSERT_FALSE(writer.Failed()) << "seed " << seed << " compress " << compress;
            ASSERT_EQ(writer.GetPosition(), n) << "seed " << seed << " compress " << compress;

            RandomReconRecord back;
            // The record streams neither the number of its values nor where compression starts, so
            // the reader's copy has to take both from the written record.
            back.compressFrom = record.compressFrom;
            for (const ReconField& v : record.values) back.values.push_back(v.Blank());
            ReconBuffer reader(bytes.data(), n, ReconBuffer::kReading, false);
            back.DoStream(&reader);
            ASSERT_FALSE(reader.Failed()) << "seed " << seed << " compress " << compress;
            EXPECT_EQ(reader.GetPosition(), n) << "seed " << seed;
            for (size_t i = 0; i < record.values.size(); ++i)
                ASSERT_TRUE(back.values[i] == record.values[i])
                    << "seed " << seed << " compress " << compress << " value " << i << " op " << record.values[i].op;
        }
    }
}

TEST(ReconBuffer, ByteAlignedValuesLeaveAnOpenBitByteToItsLaterBits)
{
    // The first bit goes to the top of byte 0 as 0x80, and the word takes bytes 1 and 2. The last
    // bit then returns to byte 0 as 0x40, which gives 0xC0 and needs no fourth byte.
    Bytes bytes = WriteBytes(3, [](ReconBuffer& rb) {
        int32_t high = 1;
        int16_t word = 0x0102;
        int32_t low = 1;
        rb.ReconBits(1, &high);
        rb.Recon16(&word, 1);
        rb.ReconBits(1, &low);
    });
    EXPECT_EQ(bytes, (Bytes{0xC0, 0x02, 0x01}));

    ReconBuffer reader(bytes.data(), 3, ReconBuffer::kReading, false);
    int32_t high = 0;
    int16_t word = 0;
    int32_t low = 0;
    reader.ReconBits(1, &high);
    reader.Recon16(&word, 1);
    reader.ReconBits(1, &low);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(word, 0x0102);
    EXPECT_EQ(low, 1);
}

TEST(ReconBuffer, ReadsPastTheEndGiveZerosAndWritesPastItAreDropped)
{
    Bytes bytes = {1, 2, 3, 0xEE, 0xEE};
    // The stream is told of 3 bytes while the vector has 5, so the two 0xEE bytes would reveal a
    // write past the limit.
    ReconBuffer writer(bytes.data(), 3, ReconBuffer::kWriting, false);
    int32_t word = 0x44434241;
    int16_t half = 0x0909;
    writer.Recon16(&half, 1);
    EXPECT_FALSE(writer.Failed());
    // Needs bytes 2 to 5 but just byte 2 is inside. The number is dropped whole, which is why that
    // byte still holds 3 afterwards.
    writer.Recon32(&word, 1);
    EXPECT_TRUE(writer.Failed());
    writer.Recon16(&half, 1);
    EXPECT_EQ(bytes, (Bytes{9, 9, 3, 0xEE, 0xEE})) << "nothing written past the third byte";

    ReconBuffer reader(bytes.data(), 3, ReconBuffer::kReading, false);
    // Starts at -1 so that a read which left the variable untouched would show. Three bytes are
    // there, yet the result is 0 and not a partial number.
    int32_t read = -1;
    reader.Recon32(&read, 1);
    EXPECT_EQ(read, 0);
    EXPECT_TRUE(reader.Failed());

    ReconBuffer bits(bytes.data(), 1, ReconBuffer::kReading, false);
    int32_t v = -1;
    // Bit reads differ from byte-aligned ones here: the bits that exist are kept. The byte 9 fills
    // the upper half and zeros the lower, giving 0x0900.
    bits.ReconBits(16, &v);
    EXPECT_EQ(v, 0x0900) << "the byte inside, zeros after it";
    EXPECT_TRUE(bits.Failed());

    // A null buffer counts as having nothing to read, whatever size is passed with it.
    ReconBuffer none(nullptr, 8, ReconBuffer::kReading, false);
    bool flag = true;
    none.ReconBool(&flag);
    EXPECT_FALSE(flag);
    EXPECT_TRUE(none.Failed());
}

TEST(ReconBuffer, UnterminatedStringsFail)
{
    struct Case {
        const char* what;
        Bytes bytes;
        bool wide;
    };
    // The FF FE case has one whole unit and a single byte left over, which is not enough for a
    // closing 0 unit.
    const Case cases[] = {
        {"8-bit text without its 0", {'a', 'b', 'c'}, false},
        {"FF FE text without a 0 unit", {0xFF, 0xFE, 0x00, 0x41, 0x00}, true},
        {"FE FF text without a 0 unit", {0xFE, 0xFF, 0x41, 0x00}, true},
        {"unmarked text without its 0", {'a', 'b'}, true},
        {"nothing left", {}, true},
    };
    for (const Case& c : cases) {
        Bytes copy = c.bytes;
        ReconBuffer reader(copy.data(), int32_t(copy.size()), ReconBuffer::kReading, false);
        if (c.wide) {
            // The old text must be gone after a failure, and characters read before the end was
            // reached must not remain either.
            BString2 text(u"old");
            reader.ReconString(text);
            EXPECT_EQ(text.length(), 0u) << c.what;
        } else {
            BString text("old");
            reader.ReconString(text);
            EXPECT_EQ(text.length(), 0u) << c.what;
        }
        EXPECT_TRUE(reader.Failed()) << c.what;
        // A lower bound, since a failed read may leave the position beyond the end.
        EXPECT_GE(reader.GetPosition(), int32_t(copy.size())) << c.what;
    }
}

TEST(ReconBuffer, MarksMustLeadForwardInsideTheStream)
{
    struct Case {
        const char* what;
        uint8_t value;
        bool fails;
    };
    // The slot lies at 4 in a 16-byte stream.
    const Case cases[] = {
        {"0, the last mark", 0, false},
        {"the slot's own position", 4, true},
        {"inside the slot", 6, true},
        {"just past the slot", 8, false},
        {"the last slot that fits", 12, false},
        {"a slot that would pass the end", 13, true},
        {"behind the slot", 2, true},
    };
    for (const Case& c : cases) {
        Bytes bytes(16, 0);
        bytes[4] = c.value;
        ReconBuffer reader(bytes.data(), 16, ReconBuffer::kReading, false);
        int32_t lead = 0;
        reader.Recon32(&lead, 1);
        reader.ReconMark();
        // The value is judged as soon as the mark is read, so a bad one fails here without any
        // skip.
        EXPECT_EQ(reader.Failed(), c.fails) << c.what;
    }

    Bytes last(8, 0);
    ReconBuffer reader(last.data(), 8, ReconBuffer::kReading, false);
    reader.ReconMark();
    // The slot holds 0, which is valid as a last mark but gives no place to skip to. The stream
    // fails and stays at 4, right behind the slot.
    reader.ReadToNextMark();
    EXPECT_TRUE(reader.Failed()) << "no next mark to go to";
    EXPECT_EQ(reader.GetPosition(), 4);
}

TEST(ReconBuffer, BitsLeftCountsTheOpenBytesFreeBits)
{
    Bytes bytes(10, 0);
    ReconBuffer reader(bytes.data(), 10, ReconBuffer::kReading, false);
    EXPECT_EQ(reader.BitsLeft(), 80);
    int32_t bit = 0;
    reader.ReconBits(3, &bit);
    // Working from the byte position alone would give 72 here, as the open byte already counts as
    // used there. After five more bits the byte is full and both ways agree.
    EXPECT_EQ(reader.BitsLeft(), 77) << "the open byte's free bits count";
    reader.ReconBits(5, &bit);
    EXPECT_EQ(reader.BitsLeft(), 72);
}

}  // namespace
