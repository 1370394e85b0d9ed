/*
 * Tests the registry of loaded memory blocks and the views that read stored rows in place. A block
 * is registered with its memory, its size and the address it was stored for, and a view uses the
 * block around its row to turn stored addresses into pointers. The first tests cover lookup,
 * overlap and release on plain memory. The others build two linked rows with BuildRows and check
 * that a target outside the row's own block reads as null or empty. Registration has to come
 * before pointer fields are followed, and the bytes must outlive it.
 */
#include "common/base/core/ByteStream.h"
#include "common/base/core/ELocTextBlock.h"
#include "common/base/core/LoadedBlockRegistry.h"
#include "common/base/core/StoredView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The registry is shared by the whole process and the blocks point into locals of the tests.
// Resetting on both sides keeps a test from seeing, or leaving behind, ranges whose memory is
// gone.
class LoadedBlocks : public testing::Test {
protected:
    void SetUp() override { ResetLoadedBlocks(); }
    void TearDown() override { ResetLoadedBlocks(); }
};

TEST_F(LoadedBlocks, FindsOnlyTheBlockHoldingTheWholeRange)
{
    uint8_t memory[64] = {};
    // The two blocks touch, covering bytes 16 to 31 and 32 to 47. A range of 4 at 30 lies wholly
    // in registered memory and must still be refused, as no single block holds it.
    ASSERT_TRUE(RegisterLoadedBlock({memory + 16, 16, 0x1000}, 8, this));
    ASSERT_TRUE(RegisterLoadedBlock({memory + 32, 16, 0x2000}, 9, nullptr));
    EXPECT_EQ(LoadedBlockCount(), 2u);

    const struct {
        const char* what;
        int offset;
        uint32_t nBytes;
        uint32_t expectedKind;  // 0: none
    } cases[] = {
        {"first byte", 16, 4, 8},
        {"last word", 28, 4, 8},
        {"straddles two blocks", 30, 4, 0},
        {"second block", 32, 16, 9},
        {"one past the second", 48, 1, 0},
        {"before every block", 15, 1, 0},
        {"longer than the block", 16, 17, 0},
    };
    for (const auto& c : cases) {
        ELoadedBlockInfo info;
        const bool found = FindLoadedBlock(memory + c.offset, c.nBytes, &info);
        EXPECT_EQ(found, c.expectedKind != 0) << c.what;
        if (found) {
            EXPECT_EQ(info.kind, c.expectedKind) << c.what;
        }
    }
    ELoadedBlockInfo info;
    ASSERT_TRUE(FindLoadedBlock(memory + 20, 1, &info));
    EXPECT_EQ(info.pOwner, this);
    EXPECT_EQ(info.block.uDefLoadAddr, 0x1000u);
}

TEST_F(LoadedBlocks, RefusesOverlapsAndEmptyBlocksAndForgetsReleasedOnes)
{
    uint8_t memory[64] = {};
    ASSERT_TRUE(RegisterLoadedBlock({memory + 16, 16, 0x1000}, 8, nullptr));
    // Covers bytes 8 to 16 and so shares just one byte with the first block; the next one shares
    // only byte 31.
    EXPECT_FALSE(RegisterLoadedBlock({memory + 8, 9, 0x1000}, 8, nullptr));
    EXPECT_FALSE(RegisterLoadedBlock({memory + 31, 4, 0x1000}, 8, nullptr));
    EXPECT_FALSE(RegisterLoadedBlock({memory + 20, 4, 0x1000}, 8, nullptr));
    EXPECT_FALSE(RegisterLoadedBlock({memory + 40, 0, 0x1000}, 8, nullptr));
    EXPECT_FALSE(RegisterLoadedBlock({nullptr, 4, 0x1000}, 8, nullptr));
    EXPECT_TRUE(RegisterLoadedBlock({memory + 8, 8, 0x1000}, 8, nullptr));  // touching is fine
    EXPECT_TRUE(RegisterLoadedBlock({memory + 32, 8, 0x1000}, 8, nullptr));

    ReleaseLoadedBlock(memory + 17);  // not a block start: ignored
    EXPECT_EQ(LoadedBlockCount(), 3u);
    ReleaseLoadedBlock(memory + 16);
    EXPECT_EQ(LoadedBlockCount(), 2u);
    // The info pointer may be null when only the answer matters.
    EXPECT_FALSE(FindLoadedBlock(memory + 20, 4, nullptr));
    // A released range is free to be registered again.
    EXPECT_TRUE(RegisterLoadedBlock({memory + 16, 16, 0x1000}, 8, nullptr));
}

// A row type declared once and read in place: an id, a name, a linked row, a
// VECTOR of 16-bit values and a localised text.
struct LinkRowLayout {
    // The enumerators are used as template arguments to pick a field, both when a view reads it
    // and when TStoredRecord sets it.
    enum Field : uint32_t { id, pName, pNext, values, text };
    static constexpr std::endian kOrder = std::endian::big;
    // Five fields of 4 bytes each. Pointers are stored as 32-bit addresses, whatever the pointer
    // size of the machine running the test.
    static constexpr uint32_t kStoredSize = 20;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(id, "id", 0),
        StoredPointer(pName, "pName", 4),
        StoredPointer(pNext, "pNext", 8),
        StoredVector(values, "values", 12, 2),
        StoredLocText(text, "text", 16),
    };
};
// Checks the declaration at compile time, so a bad layout stops the build before a test runs.
static_assert(StoredRecordIsSound<LinkRowLayout>());

// Gives the fields names and types over bytes it does not own. Pointer fields are resolved on each
// call, so their result changes once the block is released.
class LinkRow : public TStoredView<LinkRowLayout> {
public:
    using TStoredView::TStoredView;
    int32_t Id() const { return Get<Layout::id>(); }
    const char* Name() const { return String<Layout::pName>(); }
    LinkRow Next() const { return Record<LinkRow, Layout::pNext>(); }
    VECTOR<int16_t> Values() const { return Vector<int16_t, Layout::values>(); }
    ELocString Text() const { return LocText<Layout::text>(); }
};

// The address the rows are stored for: kBase + n means byte n of the block, so kBase + 40 is the
// name at offset 40.
constexpr uint32_t kBase = 0x81000000;

// Row 0 at 0 and row 1 at 20, both filled through the declaration; then the
// name, the VECTOR (count word, elements), the text slot and the text.
std::vector<uint8_t> BuildRows(const std::u16string& text)
{
    TStoredRecord<LinkRowLayout> row0;
    TStoredRecord<LinkRowLayout> row1;
    row0.Set<LinkRowLayout::id>(-7);
    row0.Set<LinkRowLayout::pName>(kBase + 40);
    row0.Set<LinkRowLayout::pNext>(kBase + 20);
    row0.Set<LinkRowLayout::values>(kBase + 52);  // the elements, after the count
    // The text takes two steps: the field points to the slot at 56, and the slot holds the address
    // of the characters at 60.
    row0.Set<LinkRowLayout::text>(kBase + 56);
    row1.Set<LinkRowLayout::id>(2);
    row1.Set<LinkRowLayout::pName>(kBase + 45);     // unterminated tail
    row1.Set<LinkRowLayout::pNext>(kBase + 60);     // a row would run past the end
    row1.Set<LinkRowLayout::values>(kBase + 0x800); // outside
    row1.Set<LinkRowLayout::text>(kBase - 4);       // below the block
    EByteWriter w;
    w.PutBytes(row0.Bytes(), 20);
    w.PutBytes(row1.Bytes(), 20);
    w.PutBytes("name", 5);  // 40
    // Pads the name from offset 45 to 48, so the count word is aligned and the elements start at
    // 52.
    w.PutZeros(3);
    w.PutBE32(2);           // 48: count, then {300, -1}
    w.PutBE16(300);
    // Reads back as -1 in a signed 16-bit element.
    w.PutBE16(0xFFFF);
    w.PutBE32(kBase + 60);  // 56: the text slot
    for (char16_t c : text) w.PutBE16(c);
    w.PutBE16(0);
    w.PutBE16('x');  // a last unterminated unit, for row 1's name to run into
    return w.Take();
}

TEST_F(LoadedBlocks, ARowViewResolvesItsPointerFieldsWithinItsBlock)
{
    const std::vector<uint8_t> bytes = BuildRows(u"Hi");
    ASSERT_TRUE(RegisterLoadedBlock({bytes.data(), uint32_t(bytes.size()), kBase}, 8, nullptr));

    const LinkRow row0(bytes.data());
    EXPECT_EQ(row0.Id(), -7);
    EXPECT_STREQ(row0.Name(), "name");
    EXPECT_EQ(row0.Next().Bytes(), bytes.data() + 20);
    EXPECT_EQ(row0.Next().Id(), 2);
    // The field addresses the first element at 52; the size comes from the word just before it, at
    // 48.
    const VECTOR<int16_t> values = row0.Values();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0], 300);
    EXPECT_EQ(values[1], -1);
    EXPECT_EQ(std::u16string(row0.Text().c_str()), u"Hi");

    const LinkRow row1 = row0.Next();
    // With "Hi" the block has 68 bytes, and a row of 20 at offset 60 would need 80. The whole row
    // must fit, not only its first byte.
    EXPECT_TRUE(row1.Next().IsNull());
    EXPECT_TRUE(row1.Values().empty());
    EXPECT_EQ(row1.Text().c_str(), nullptr);
}

TEST_F(LoadedBlocks, UnterminatedTextsAndTargetsPastTheEndReadAsNull)
{
    std::vector<uint8_t> bytes = BuildRows(u"Hi");
    // Row 1's name starts at 45 inside "name\0": make every later byte non-zero.
    for (size_t i = 45; i < bytes.size(); ++i) bytes[i] |= 0x20;
    ASSERT_TRUE(RegisterLoadedBlock({bytes.data(), uint32_t(bytes.size()), kBase}, 8, nullptr));
    const LinkRow row1(bytes.data() + 20);
    // No zero is left between offset 45 and the end of the block, so the search for the terminator
    // has to stop there and give null.
    EXPECT_EQ(row1.Name(), nullptr);
    EXPECT_TRUE(row1.Next().IsNull());
}

TEST_F(LoadedBlocks, NothingResolvesIntoAnotherBlockOrFromACopy)
{
    std::vector<uint8_t> first = BuildRows(u"Hi");
    std::vector<uint8_t> second = BuildRows(u"Hi");
    // The first block is short: row 0's targets lie beyond it, in bytes the
    // second block's addresses would cover if pointers crossed blocks.
    ASSERT_TRUE(RegisterLoadedBlock({first.data(), 40, kBase}, 8, nullptr));
    // Both blocks use the same base, so a stored address alone does not tell them apart. The block
    // that holds the row decides.
    ASSERT_TRUE(RegisterLoadedBlock({second.data(), uint32_t(second.size()), kBase}, 8, nullptr));
    const LinkRow cut(first.data());
    // Row 1 covers bytes 20 to 39 and just fits in the 40 registered bytes, while the name at 40
    // is already outside.
    EXPECT_EQ(cut.Next().Bytes(), first.data() + 20);
    EXPECT_EQ(cut.Name(), nullptr);
    EXPECT_TRUE(cut.Values().empty());
    EXPECT_EQ(cut.Text().c_str(), nullptr);

    // The copy holds the same bytes but lies in no registered block. Its id still reads, as that
    // needs no lookup, but its pointer fields have nothing to be resolved against.
    const TStoredRecord<LinkRowLayout> copy(second.data());
    const LinkRow copied(copy.Bytes());
    EXPECT_EQ(copied.Id(), -7);
    EXPECT_EQ(copied.Name(), nullptr);
    EXPECT_TRUE(copied.Next().IsNull());
    EXPECT_TRUE(copied.Values().empty());
    EXPECT_FALSE(copied.Text().IsValid());

    const LinkRow row(second.data());
    EXPECT_STREQ(row.Name(), "name");
    // The memory is still there and the view is unchanged; only the registration is gone, and that
    // is enough to turn the name into null.
    ReleaseLoadedBlock(second.data());
    EXPECT_EQ(row.Name(), nullptr);
    EXPECT_TRUE(LinkRow().Next().IsNull());
}

TEST_F(LoadedBlocks, ReloadedTextsAreReadAfreshWhileOldCopiesLast)
{
    std::vector<uint8_t> bytes = BuildRows(u"Hello");
    ASSERT_TRUE(RegisterLoadedBlock({bytes.data(), uint32_t(bytes.size()), kBase}, 8, nullptr));
    const ELocString text = LinkRow(bytes.data()).Text();
    const char16_t* before = text.c_str();
    ASSERT_NE(before, nullptr);

    // As long as the first text, so that the new bytes fit in place and the block keeps its
    // address and size.
    const std::vector<uint8_t> other = BuildRows(u"Salut");
    ASSERT_EQ(other.size(), bytes.size());
    std::copy(other.begin(), other.end(), bytes.begin());
    // Tells the registry that the bytes changed under an unchanged address. After this the same
    // ELocString gives the new text, while the pointer taken earlier must still show the old one.
    ReloadedLoadedBlock(bytes.data());
    EXPECT_EQ(std::u16string(text.c_str()), u"Salut");
    EXPECT_EQ(std::u16string(before), u"Hello");
}

}  // namespace
