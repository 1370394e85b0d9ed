// The tile bit arrays: the rectangle's bounds with the end wrapping at 256,
// the row padding, and the stored form read back through a stream and a file,
// a short one included.
#include "target/game/level/BitArray2D.h"

#include "common/base/core/EFile.h"
#include "common/base/core/EMemoryStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A file over bytes in memory, read front to back.
class BitArrayMemoryFile : public EFile {
public:
    // Stands in for a real file. A read past the end returns a short count, and GetLastError still
    // says ER_NONE, so the count alone shows that the bytes ran out.
    explicit BitArrayMemoryFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes))
    {
        // Measured on the member, because the parameter has already been moved from.
        m_length = uint32_t(m_bytes.size());
    }
    void Destroy() override {}
    uint32_t Read(void* buffer, uint32_t count) override
    {
        // m_pos never passes m_length, so the unsigned difference can't wrap. With 9 bytes held
        // and 6 already read, a request for 4 copies 3.
        const uint32_t n = count < m_length - m_pos ? count : m_length - m_pos;
        std::memcpy(buffer, m_bytes.data() + m_pos, n);
        m_pos += n;
        ++m_reads;
        return n;
    }
    uint32_t Write(const void*, uint32_t) override { return 0; }
    // Seek leaves m_pos alone, so this file only suits readers that take every byte in order.
    int32_t Seek(int32_t, SeekType) override { return 0; }
    int32_t Tell() const override { return int32_t(m_pos); }
    bool Flush() override { return true; }
    ErrorCode GetLastError() const override { return ER_NONE; }
    void* GetSystemHandle() const override { return nullptr; }

    int32_t m_reads = 0;

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_pos = 0;
};

// The size has to come first, since ResizeSize puts the offsets back to 0. A failed ASSERT here
// leaves only this helper, not the calling test.
void MakeBitArray(BitArray2D& array, uint8_t xOffset, uint8_t yOffset, uint8_t xSize, uint8_t ySize)
{
    ASSERT_TRUE(array.ResizeSize(xSize, ySize));
    array.SetOffsets(xOffset, yOffset);
}

// Uses EXPECT because a gtest ASSERT can't be used in a function that returns a value.
std::vector<uint8_t> WriteBitArray(const BitArray2D& array)
{
    EMemoryWriteStream out;
    out << array;
    std::vector<uint8_t> bytes(out.GetLength());
    EXPECT_TRUE(out.CopyOut(bytes.data(), 0, uint32_t(bytes.size())));
    return bytes;
}

}  // namespace

TEST(BitArray2DTest, TheRectangleEndsAtOffsetPlusSizeModulo256)
{
    BitArray2D wrapped;
    MakeBitArray(wrapped, 250, 250, 10, 10);
    // GetXSize gives the exclusive end column, not the width: 250 + 10 = 260, which is 4 in eight
    // bits.
    EXPECT_EQ(wrapped.GetXSize(), 4);
    // A cell must be at or past 250 and also below 4, which no value satisfies. The samples lie on
    // both sides of each bound, and setting them has to have no effect.
    for (const int v : {0, 3, 4, 249, 250, 255}) {
        wrapped.Set(uint8_t(v), uint8_t(v), true);
        EXPECT_FALSE(wrapped.Get(uint8_t(v), uint8_t(v))) << v;
    }

    BitArray2D a;
    MakeBitArray(a, 3, 5, 9, 2);
    // Each row is padded to whole bytes: 9 columns take 2 bytes, and 2 rows make 4.
    EXPECT_EQ(a.GetXByteCount(), 2u);
    EXPECT_EQ(a.GetByteCount(), 4u);
    a.Set(11, 6, true);  // the last column of the last row
    a.Set(3, 5, true);
    EXPECT_TRUE(a.Get(a.GetXSize() - 1, 6));
    EXPECT_FALSE(a.Get(a.GetXSize(), 6));
    EXPECT_FALSE(a.Get(11, a.GetYSize()));
    EXPECT_FALSE(a.Get(2, 5));
    EXPECT_FALSE(a.Get(3, 4));
    EXPECT_TRUE(a.Get(3, 5));
    // Row by row, least significant bit first: (11, 6) is row 1, bit 8.
    EXPECT_EQ(a.GetData()[0], 0x01);
    // Column 11 - 3 = 8 and row 6 - 5 = 1 give byte 1 * 2 + 8 / 8 = 3, bit 0.
    EXPECT_EQ(a.GetData()[3], 0x01);

    a.ResizeSize(4, 4);
    EXPECT_EQ(a.m_xOffset, 0) << "resizing resets the offsets";
    // (3, 3) is the last cell inside the new 4 by 4 rectangle, so the bounds can't be what makes
    // this false.
    EXPECT_FALSE(a.Get(3, 3)) << "and clears the bits";
}

TEST(BitArray2DTest, TheStoredFormRoundTripsThroughStreamAndFile)
{
    BitArray2D a;
    MakeBitArray(a, 7, 9, 13, 3);
    // The three cells are the first one, the last one, and column 8 of the middle row, where a
    // row's second byte begins.
    a.Set(7, 9, true);
    a.Set(19, 11, true);
    a.Set(15, 10, true);
    const std::vector<uint8_t> bytes = WriteBitArray(a);
    // Six header bytes, then 3 rows of 13 columns padded to 2 bytes each.
    ASSERT_EQ(bytes.size(), 6u + 2u * 3u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6), (std::vector<uint8_t>{0, 1, 7, 9, 13, 3}));

    BitArray2D fromStream;
    // Starts with another size and other offsets, so values left from before the load would show.
    MakeBitArray(fromStream, 1, 1, 40, 40);
    EMemoryReadStream in(bytes.data(), uint32_t(bytes.size()));
    in >> fromStream;
    EXPECT_FALSE(in.HasError());
    EXPECT_EQ(in.GetBytesLeft(), 0u);

    BitArray2D fromFile;
    BitArrayMemoryFile file(bytes);
    file >> fromFile;
    EXPECT_FALSE(file.HasError());
    EXPECT_EQ(file.m_reads, 6) << "five header fields, then the bytes in one read";

    for (const BitArray2D* b : {&fromStream, &fromFile}) {
        EXPECT_EQ(b->m_xOffset, 7);
        EXPECT_EQ(b->m_yOffset, 9);
        EXPECT_EQ(b->GetXSize(), 20);
        EXPECT_EQ(b->GetYSize(), 12);
        // Runs past the ends, 20 and 12, and starts before the offsets, so cells outside the
        // rectangle are compared too.
        for (int x = 0; x < 24; ++x)
            for (int y = 0; y < 14; ++y) EXPECT_EQ(b->Get(uint8_t(x), uint8_t(y)), a.Get(uint8_t(x), uint8_t(y))) << x << "," << y;
    }
}

TEST(BitArray2DTest, EmptyAndShortStoredForms)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool error;
        uint8_t xSize;
    };
    // The third case needs 2 rows of 2 bytes but holds 3 bytes; the fourth ends before the two
    // sizes.
    const Case cases[] = {
        // Size 0 in one direction: the next array's header follows at once.
        {"no rows", {0, 1, 2, 3, 8, 0, 0xAA}, false, 8},
        {"no columns", {0, 1, 2, 3, 0, 8, 0xAA}, false, 0},
        {"data cut short", {0, 1, 0, 0, 16, 2, 0xFF, 0xFF, 0xFF}, true, 0},
        {"header cut short", {0, 1, 0, 0}, true, 0},
    };
    for (const Case& c : cases) {
        BitArray2D fromStream;
        EMemoryReadStream in(c.bytes.data(), uint32_t(c.bytes.size()));
        in >> fromStream;
        BitArray2D fromFile;
        BitArrayMemoryFile file(c.bytes);
        file >> fromFile;
        EXPECT_EQ(in.HasError(), c.error) << c.name;
        EXPECT_EQ(file.HasError(), c.error) << c.name;
        // An empty array keeps the width it read, 8 in the first case, while a failed load leaves
        // it at 0. Neither holds any data.
        for (const BitArray2D* b : {&fromStream, &fromFile}) {
            EXPECT_EQ(b->GetData(), nullptr) << c.name;
            EXPECT_EQ(b->GetByteCount(), 0u) << c.name;
            EXPECT_EQ(b->m_xSize, c.xSize) << c.name;
        }
        if (!c.error) {
            EXPECT_EQ(in.GetBytesLeft(), 1u) << c.name << ": reads nothing after its header";
        }
    }
}
