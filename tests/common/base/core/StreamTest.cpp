/*
 * Checks the byte streams over memory and files, and the operators that put values through them.
 * Most tests write values and compare the exact bytes, or read prepared bytes back; the rest push
 * a stream past its end, through a refused allocation or onto a missing file. Reads and writes
 * return how many bytes they dealt with, so a short count is how a caller learns that something
 * did not fit.
 */
#include "common/base/core/ByteOrder.h"
#include "common/base/core/EFileStream.h"
#include "common/base/core/EMemoryFile.h"
#include "common/base/core/EMemoryStreams.h"
#include "common/base/core/StreamOperators.h"
#include "tests/common/base/core/AllocFaultScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Written(const EMemoryWriteStream& s)
{
    std::vector<uint8_t> bytes(s.GetLength());
    s.CopyOut(bytes.data(), 0, s.GetLength());
    return bytes;
}

// The stream gets a pointer into the vector, so callers keep the vector in a variable that
// outlives their reading.
EMemoryReadStream Over(const std::vector<uint8_t>& bytes)
{
    return EMemoryReadStream(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

TEST(Stream, PlainValuesAreBigEndian)
{
    EMemoryWriteStream s;
    // The braced types fix the width of each value: 1 + 2 + 4 + 4 + 4 + 1 + 1 makes 17 bytes, with
    // no padding or type marks between them.
    s << uint8_t{0xAB} << uint16_t{0x1234} << int32_t{-2} << uint32_t{0xA1B2C3D4} << 1.0f << true << false;
    EXPECT_EQ(Written(s), (std::vector<uint8_t>{0xAB, 0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFE, 0xA1, 0xB2, 0xC3, 0xD4,
                                                0x3F, 0x80, 0x00, 0x00, 0x01, 0x00}));
}

TEST(Stream, PlainValuesReadBackAndAnyNonZeroByteIsTrue)
{
    // C0 00 00 00 is -2.0f, and the final 07 stands for true although writing true gives 01.
    const std::vector<uint8_t> bytes = {0xAB, 0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFE, 0xC0, 0x00, 0x00, 0x00, 0x07};
    EMemoryReadStream in = Over(bytes);
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    float f = 0;
    bool b = false;
    in >> u8 >> u16 >> i32 >> f >> b;
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(f, -2.0f);
    EXPECT_TRUE(b);
    EXPECT_FALSE(in.HasError());
}

TEST(Stream, MathTypesKeepTheirComponentOrder)
{
    EMat4 m;
    for (int i = 0; i < 16; ++i) m.d[i] = static_cast<float>(i);
    EMemoryWriteStream s;
    s << EBound3(EVec3(1, 2, 3), EVec3(4, 5, 6)) << EBoundSphere(EVec3(7, 8, 9), 10) << m;
    const std::vector<uint8_t> bytes = Written(s);
    ASSERT_EQ(bytes.size(), 24u + 16 + 64);
    // The box and sphere are ten floats in a row holding 1 to 10, so the matrix starts at byte 40.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(LoadBEF32(&bytes[4 * i]), static_cast<float>(i + 1)) << i;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(LoadBEF32(&bytes[40 + 4 * i]), static_cast<float>(i)) << i;

    EMemoryReadStream in = Over(bytes);
    EBound3 box;
    EBoundSphere sphere;
    EMat4 back;
    in >> box >> sphere >> back;
    EXPECT_EQ(box.vMax.z, 6.0f);
    EXPECT_EQ(sphere.vCenter.y, 8.0f);
    EXPECT_EQ(sphere.radius, 10.0f);
    // Element 13 is off the diagonal: a transposed matrix would have 7 here.
    EXPECT_EQ(back.d[13], 13.0f);
}

TEST(Stream, StringsRoundTripWithTheirTerminator)
{
    EMemoryWriteStream s;
    s << EString("abc") << EString();
    EXPECT_EQ(Written(s), (std::vector<uint8_t>{'a', 'b', 'c', 0, 0}));
    const std::vector<uint8_t> bytes = Written(s);
    EMemoryReadStream in = Over(bytes);
    // Both strings start with text, so the empty one read into b has to replace what was there.
    EString a("x"), b("y");
    in >> a >> b;
    EXPECT_STREQ(a.c_str(), "abc");
    EXPECT_TRUE(b.IsEmpty());
}

TEST(Stream, TooLongTextIsConsumedWholeAndKeepsWhatTheBufferHolds)
{
    std::vector<uint8_t> bytes(2000, 'q');
    bytes.push_back(0);
    bytes.push_back('z');
    EMemoryReadStream in = Over(bytes);
    std::vector<char> buffer(1024, '#');
    // The count is what was taken from the stream, 2000 letters and the terminator, not the 1023
    // letters that fit beside the buffer's own terminator.
    EXPECT_EQ(in.ReadString(buffer.data(), 1024), 2001);
    EXPECT_EQ(std::string(buffer.data()), std::string(1023, 'q'));
    EXPECT_FALSE(in.HasError());

    EMemoryReadStream again = Over(bytes);
    char small[4];
    EXPECT_EQ(again.ReadString(small, sizeof small), 2001);
    EXPECT_STREQ(small, "qqq");
}

TEST(Stream, TextWithoutTerminatorStopsAtTheEnd)
{
    const std::vector<uint8_t> bytes = {'a', 'b'};
    EMemoryReadStream in = Over(bytes);
    char buffer[8];
    // The end of the data is an error, yet the buffer is still terminated and holds what was read.
    EXPECT_EQ(in.ReadString(buffer, sizeof buffer), 2);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_TRUE(in.HasError());
}

TEST(Stream, FixedBufferStreamsStopAtTheirEnd)
{
    const uint8_t source[3] = {1, 2, 3};
    EMemoryReadStream in(source, sizeof source);
    uint8_t out[5] = {};
    EXPECT_EQ(in.Read(out, 5), 3);
    EXPECT_EQ(in.Read(out, 1), 0);
    EXPECT_EQ(in.Read(nullptr, 1), 0);

    uint8_t target[4] = {};
    EMemoryBufferWriteStream w(target, sizeof target);
    EXPECT_EQ(w.Write(source, 3), 3);
    // One byte of room is left, so one byte is written and the count says so.
    EXPECT_EQ(w.Write(source, 3), 1);
    EXPECT_EQ(w.GetPos(), 4);
    // A value that does not fit whole sets the error flag, which makes a failed operator visible
    // although it returns no count.
    w << uint32_t{7};
    EXPECT_TRUE(w.HasError());
    EXPECT_EQ(w.Read(out, 1), 0);
}

TEST(Stream, GrowingStreamSpansBlocksAndPatchesAcrossThem)
{
    std::vector<uint8_t> data(5000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 13);
    EMemoryWriteStream s;
    EXPECT_EQ(s.Write(data.data(), 4094), 4094);
    // The first write stops two bytes short of the 4096-byte block, so this one has to be split
    // over two blocks.
    EXPECT_EQ(s.Write(data.data() + 4094, 906), 906);
    EXPECT_EQ(Written(s), data);

    const uint8_t patch[4] = {9, 8, 7, 6};
    // Covers bytes 4094 to 4097, two on each side of the boundary. The refused patch below would
    // need bytes up to 5001 of 5000 and must change nothing, not even the two that exist.
    EXPECT_TRUE(s.Patch(4094, patch, 4));
    EXPECT_FALSE(s.Patch(4998, patch, 4)) << "past what was written";
    std::vector<uint8_t> patched = data;
    std::copy(patch, patch + 4, patched.begin() + 4094);
    EXPECT_EQ(Written(s), patched);
}

TEST(Stream, GrowingStreamReportsWhatItPlacedWhenABlockIsRefused)
{
    std::vector<uint8_t> data(6000, 0x11);
    EMemoryWriteStream s;
    // Allows one allocation, which goes to the stream's first block; the second block is refused,
    // so 4096 of the 6000 bytes are placed.
    AllocFaultScope oneBlock(1);
    EXPECT_EQ(s.Write(data.data(), 6000), 4096);
    EXPECT_EQ(s.GetLength(), 4096u);
}

TEST(Stream, FileStreamSkipReportsTheCountWhenTheSeekGotThere)
{
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6};
    EMemoryFile file(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EFileStream s(&file, false);
    // A null target skips bytes instead of copying them.
    EXPECT_EQ(s.Read(nullptr, 4), 4);
    EXPECT_EQ(s.GetPos(), 4);
    EXPECT_EQ(s.Read(nullptr, 10), 0) << "the seek past the end is refused";
    uint8_t b = 0;
    s >> b;
    // The refused skip left the position at 4, so the next byte is the fifth.
    EXPECT_EQ(b, 5);
    EXPECT_EQ(s.GetBytesLeft(), 1u);
    EXPECT_EQ(s.GetFile(), &file);
}

TEST(Stream, FileStreamWithoutAFileMovesNothing)
{
    EFileStream s(nullptr, true);
    uint8_t b = 0;
    EXPECT_EQ(s.Read(&b, 1), 0);
    EXPECT_EQ(s.Write(&b, 1), 0);
    EXPECT_EQ(s.GetPos(), 0);
    EXPECT_EQ(s.GetFile(), nullptr);
}

}  // namespace
