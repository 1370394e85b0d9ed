/*
 * Reads counted arrays out of big-endian memory images through VECTOR views that refer to the
 * image instead of copying it. A view starts from a slot holding a load address, turns it into an
 * offset in the block, and finds the element count in the word just before the first element.
 * Slots and counts that do not fit the block give an empty view, so the tests mostly vary those
 * two and the block size.
 */
#include "common/base/core/QuickDataVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kLoadAddr = 0x80400000;

// A hand-built big-endian image laid out for kLoadAddr: a pointer slot at 0
// addressing three 16-bit elements at 8, their count word at 4.
const uint8_t kImage[] = {
    0x80, 0x40, 0x00, 0x08,  // slot: kLoadAddr + 8
    0x00, 0x00, 0x00, 0x03,  // count 3
    0x01, 0x02, 0xFF, 0xFE, 0x7F, 0xFF,  // 258, -2, 32767
    0x00, 0x00,
};

// The size is passed separately from the bytes, which lets a test declare a block shorter than its
// buffer.
ELoadedBlock Block(const uint8_t* bytes, uint32_t size) { return ELoadedBlock{bytes, size, kLoadAddr}; }

TEST(QuickDataVector, ReadsCountAndBigEndianElements)
{
    const auto v = VECTOR<int16_t>::FromSlot(Block(kImage, sizeof kImage), kImage);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v.end() - v.begin(), 3);
    std::vector<int16_t> seen(v.begin(), v.end());
    EXPECT_EQ(seen, (std::vector<int16_t>{258, -2, 32767}));
    EXPECT_EQ(v[1], -2);
    // The same bytes FF FE read as -2 above and as 0xFFFE here, so the element type alone decides
    // the sign.
    const auto u = VECTOR<uint16_t>::FromSlot(Block(kImage, sizeof kImage), kImage);
    EXPECT_EQ(u[1], 0xFFFEu);
}

TEST(QuickDataVector, ANullViewIsEmpty)
{
    const VECTOR<int32_t> v;
    EXPECT_EQ(v.size(), 0u);
    EXPECT_TRUE(v.begin() == v.end());
    // A zero slot means no array, even when the block itself is valid.
    EXPECT_EQ(VECTOR<int32_t>(Block(kImage, sizeof kImage), 0).size(), 0u);
}

// Every slot or count that reaches outside the block leaves the view empty.
TEST(QuickDataVector, ATargetOutsideTheBlockReadsAsEmpty)
{
    struct Case {
        const char* what;
        uint32_t slot;
        uint32_t count;
        uint32_t blockSize;
    };
    // Three 2-byte elements from offset 8 end at 8 + 6 = 14, so a block of 14 fits and 13 does
    // not. A slot at offset 2 would put the count word at offset -2, and a slot of 3 would wrap
    // below zero when 4 is subtracted.
    const Case cases[] = {
        {"fits exactly", kLoadAddr + 8, 3, 14},
        {"count runs one element past the block", kLoadAddr + 8, 3, 13},
        {"count runs far past the block", kLoadAddr + 8, 0xFFFFFFFF, 16},
        {"slot below the load address", kLoadAddr - 4, 3, 16},
        {"count word straddles the block start", kLoadAddr + 2, 0, 16},
        {"slot past the block", kLoadAddr + 20, 0, 16},
        {"slot below 4", 3, 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t image[sizeof kImage];
        std::copy(std::begin(kImage), std::end(kImage), image);
        // Offset 4 is the count word belonging to a slot that addresses offset 8; the copy keeps
        // kImage intact for other cases.
        StoreBE32(image + 4, c.count);
        const VECTOR<int16_t> v(Block(image, c.blockSize), c.slot);
        const bool bFits = c.slot == kLoadAddr + 8 && c.blockSize == 14;
        EXPECT_EQ(v.size(), bFits ? 3u : 0u);
        EXPECT_EQ(v.begin() == v.end(), !bFits);
    }
}

TEST(QuickDataVector, AnEmptyArrayAtTheBlockEndFits)
{
    const uint8_t image[] = {0x00, 0x00, 0x00, 0x00};
    // The elements would start at offset 4, exactly the block's size. That is allowed because a
    // count of 0 reads none of them.
    const VECTOR<float> v(Block(image, sizeof image), kLoadAddr + 4);
    EXPECT_EQ(v.size(), 0u);
}

// A record view: 8 stored bytes, a 32-bit id and a float, read big-endian.
struct Pair8 {
    static constexpr uint32_t kStoredSize = 8;
    Pair8(const ELoadedBlock&, const uint8_t* p) : id(LoadBE32(p)), weight(LoadBEF32(p + 4)) {}
    uint32_t id;
    float weight;
};

TEST(QuickDataVector, RecordsUseTheirStoredStride)
{
    const uint8_t image[] = {
        0x00, 0x00, 0x00, 0x02,  // count 2
        0x00, 0x00, 0x00, 0x07, 0x3F, 0x80, 0x00, 0x00,  // {7, 1.0}
        0x00, 0x00, 0x01, 0x00, 0xC0, 0x00, 0x00, 0x00,  // {256, -2.0}
    };
    const VECTOR<Pair8> v(Block(image, sizeof image), kLoadAddr + 4);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[1].id, 256u);
    EXPECT_EQ(v[1].weight, -2.0f);
    // Elements begin at offset 4 and records are 8 bytes apart, so record 1 is at 4 + 8 = 12.
    // Index 2 equals the count and gives null.
    EXPECT_EQ(v.ElementBytes(1), image + 12);
    EXPECT_EQ(v.ElementBytes(2), nullptr);
    // Two records need 4 + 16 = 20 bytes and only 19 are declared. The whole view becomes empty
    // instead of keeping the one record that fits.
    const VECTOR<Pair8> cut(Block(image, sizeof image - 1), kLoadAddr + 4);
    EXPECT_EQ(cut.size(), 0u);
}

TEST(QuickDataVector, AnIndexPastTheEndReadsAZeroElement)
{
    const auto v = VECTOR<int16_t>::FromSlot(Block(kImage, sizeof kImage), kImage);
    EXPECT_EQ(v[3], 0);
    // This index lies about two million bytes beyond the elements, so it has to be compared with
    // the count before any address is read.
    EXPECT_EQ(v[1000000], 0);
}

TEST(QuickDataVector, AssignmentSharesTheData)
{
    const auto v = VECTOR<int16_t>::FromSlot(Block(kImage, sizeof kImage), kImage);
    VECTOR<int16_t> w;
    w = v;
    EXPECT_EQ(w.size(), 3u);
    EXPECT_EQ(w.ElementBytes(0), v.ElementBytes(0));
}

}  // namespace
