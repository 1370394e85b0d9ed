/*
 * Builds data headers and compares them byte by byte with hand-written ones. Numbers are stored
 * with the high byte first: version, signature, reserved word and name length, then the name, if
 * there is one, and the data size. BuildDataEntry puts the data behind the header, while
 * WriteDataHeader appends the header alone to a writer.
 */
#include "tools/DataHeaderWriter.h"

#include "common/base/core/DataHeaderLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(DataHeaderWriterTest, SignatureKeepsItsFirstCharacterInTheTopByte)
{
    EXPECT_EQ(DataSignature("MODL"), 0x4D4F444Cu);
    EXPECT_EQ(DataSignature("EATC"), 0x45415443u);  // the effect attachments' numeric code
}

TEST(DataHeaderWriterTest, NamedHeaderStoresTheNameWithItsTerminatorThenTheDataSize)
{
    std::vector<uint8_t> entry;
    ASSERT_TRUE(BuildDataEntry({57, DataSignature("MODL"), 0xA5A5A5A5, "ab"}, {0xEE, 0xFF}, entry).Ok());
    const std::vector<uint8_t> expected = {
        0x00, 0x00, 0x00, 0x39,  // version 57
        'M',  'O',  'D',  'L',   // signature, first character first
        0xA5, 0xA5, 0xA5, 0xA5,  // reserved, as given
        0x00, 0x00, 0x00, 0x03,  // name length: "ab" and its NUL
        'a',  'b',  0x00,        // the name
        0x00, 0x00, 0x00, 0x02,  // size of the data that follows
        0xEE, 0xFF,              // the data
    };
    EXPECT_EQ(entry, expected);
    // The offset is asked for with the stored name length, which counts the NUL: 16 + 3 + 4 is 23,
    // and the entry has 25 bytes.
    EXPECT_EQ(DataHeaderLayout::DataOffset(3), entry.size() - 2);
}

TEST(DataHeaderWriterTest, UnnamedHeaderPutsTheSizeRightAfterTheFixedWords)
{
    std::vector<uint8_t> entry;
    // An empty name stores length 0 and not even a terminator.
    ASSERT_TRUE(BuildDataEntry({1, DataSignature("SEVT"), 0, ""}, {0x42}, entry).Ok());
    const std::vector<uint8_t> expected = {
        0x00, 0x00, 0x00, 0x01, 'S', 'E', 'V', 'T', 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // no name
        0x00, 0x00, 0x00, 0x01,  // size at offset 16
        0x42,
    };
    EXPECT_EQ(entry, expected);
}

TEST(DataHeaderWriterTest, HeaderIsAppendedBehindBytesAlreadyWritten)
{
    EByteWriter out;
    out.PutU8(0x77);
    // The size is only a number here; no data need exist yet.
    ASSERT_TRUE(WriteDataHeader(out, {2, DataSignature("EEMT"), 5, "e"}, 0x0102).Ok());
    const std::vector<uint8_t> expected = {
        0x77,                                            // already there
        0x00, 0x00, 0x00, 0x02, 'E',  'E',  'M',  'T',   // version, signature
        0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x02,  // reserved, name length
        'e',  0x00, 0x00, 0x00, 0x01, 0x02,              // name, size
    };
    EXPECT_EQ(out.Bytes(), expected);
}

TEST(DataHeaderWriterTest, NameHoldingANulIsRefusedAndNothingIsWritten)
{
    EByteWriter out;
    // The explicit length 3 keeps the part behind the NUL, where a plain literal would end at "a".
    const WriteStatus status = WriteDataHeader(out, {1, DataSignature("BINR"), 0, std::string("a\0b", 3)}, 4);
    EXPECT_FALSE(status.Ok());
    EXPECT_NE(status.Message().find("NUL"), std::string::npos) << status.Message();
    // Position 0 shows that the name is checked before the first word goes out.
    EXPECT_EQ(out.Tell(), 0u);
}

}  // namespace
