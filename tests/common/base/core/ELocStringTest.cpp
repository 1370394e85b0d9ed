/*
 * Checks that a text handle looks its text up at the time of access instead of keeping it. A
 * handle is bound either to a host pointer slot or to a slot offset inside an ELocTextBlock, which
 * turns stored load addresses into positions and big-endian units into host order. BuildBlock lays
 * out the bytes for the block tests, with one good slot and several that must read as null.
 */
#include "common/base/core/ByteStream.h"
#include "common/base/core/ELocString.h"
#include "common/base/core/ELocTextBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using U16 = std::u16string;

TEST(ELocString, UnsetHandleHasNoText)
{
    const ELocString handle;
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(handle.c_str(), nullptr);
}

TEST(ELocString, HostSlotIsReadAtEveryAccess)
{
    const char16_t* slot = u"Hello";
    ELocString handle;
    handle.SetPtr(&slot);
    // The copy shares the slot's address, so changing the slot later shows through both handles.
    const ELocString copy = handle;
    EXPECT_TRUE(handle.IsValid());
    EXPECT_EQ(static_cast<const char16_t*>(handle), slot);

    slot = u"Bonjour";  // another language
    EXPECT_EQ(U16(handle.c_str()), u"Bonjour");
    EXPECT_EQ(U16(copy.c_str()), u"Bonjour");
}

// A block laid out for load address kBase: pointer slots, then big-endian
// text.
constexpr uint32_t kBase = 0x80400000;
// Byte offsets of five 4-byte slots; the text follows them at offset 20.
constexpr uint32_t kSlotText = 0;
constexpr uint32_t kSlotNull = 4;
constexpr uint32_t kSlotOutside = 8;
constexpr uint32_t kSlotBelow = 12;
constexpr uint32_t kSlotUnterminated = 16;
constexpr uint32_t kText = 20;

std::vector<uint8_t> BuildBlock(const U16& text)
{
    EByteWriter w;
    w.PutBE32(kBase + kText);
    w.PutBE32(0);
    w.PutBE32(kBase + 0x1000);
    // Two bytes below the load address: subtracting the base wraps to a huge unsigned offset
    // instead of a small negative one.
    w.PutBE32(kBase - 2);
    w.PutBE32(0);  // patched below to the unterminated tail
    for (char16_t unit : text) w.PutBE16(unit);
    w.PutBE16(0);
    // The tail's position depends on the text length. For "Hi" it is 20 + 4 + 2 = 26.
    w.PatchBE32(kSlotUnterminated, kBase + static_cast<uint32_t>(w.Tell()));
    w.PutBE16(u'x');  // no terminator before the end
    // A single zero byte is half a terminator, so a 16-bit read here would pass the end.
    w.PutU8(0);
    return w.Take();
}

TEST(ELocString, BlockSlotYieldsHostOrderText)
{
    const std::vector<uint8_t> bytes = BuildBlock(u"Hi\u00E9\u4E2D");
    ELocTextBlock block(bytes.data(), static_cast<uint32_t>(bytes.size()), kBase);
    ELocString handle;
    handle.SetPtr(&block, kSlotText);
    EXPECT_TRUE(handle.IsValid());
    const char16_t* first = handle.c_str();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(U16(first), u"Hi\u00E9\u4E2D");
    EXPECT_EQ(handle.c_str(), first);  // the copy is made once
}

TEST(ELocString, BlockSlotsThatDoNotResolveReadAsNull)
{
    const std::vector<uint8_t> bytes = BuildBlock(u"Hi");
    ELocTextBlock block(bytes.data(), static_cast<uint32_t>(bytes.size()), kBase);
    // For "Hi" the block has 29 bytes, so a 4-byte slot at 27 runs over the end. At 0xFFFFFFFF,
    // adding 4 in 32 bits would wrap to 3 and look in range.
    for (uint32_t slot : {kSlotNull, kSlotOutside, kSlotBelow, kSlotUnterminated,
                          static_cast<uint32_t>(bytes.size()) - 2, 0xFFFFFFFFu}) {
        ELocString handle;
        handle.SetPtr(&block, slot);
        EXPECT_EQ(handle.c_str(), nullptr) << "slot at " << slot;
    }
}

TEST(ELocString, ReloadShowsNewTextAndKeepsOldCopies)
{
    const std::vector<uint8_t> english = BuildBlock(u"Hello");
    ELocTextBlock block(english.data(), static_cast<uint32_t>(english.size()), kBase);
    ELocString handle;
    handle.SetPtr(&block, kSlotText);
    const char16_t* before = handle.c_str();

    const std::vector<uint8_t> french = BuildBlock(u"Salut");
    // The handle is not set again; it finds the new text through the same slot.
    block.Reload(french.data(), static_cast<uint32_t>(french.size()));
    EXPECT_EQ(U16(handle.c_str()), u"Salut");
    EXPECT_EQ(U16(before), u"Hello");  // still readable until the block goes
}

}  // namespace
