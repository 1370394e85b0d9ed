/*
 * Checks records described by a table of fields and kept as raw bytes in a chosen byte order. A
 * layout names its fields, order and size; static assertions show which layouts the compile-time
 * check accepts or refuses, and the tests write values through the record and compare its bytes or
 * read them back. The array tests add indexes, including one past the end.
 */
#include "common/base/core/StoredRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// One layout in either byte order, mixing sizes and signs. Byte 1 and bytes 24 to 27 belong to no
// field, and the 8-byte value sits at offset 12, not a multiple of its size.
template <std::endian Order>
struct MixedLayout {
    enum Field : uint32_t { flag, delta, count, weight, big, slot };
    static constexpr std::endian kOrder = Order;
    static constexpr uint32_t kStoredSize = 28;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(flag, "flag", 0),
        StoredScalar<int16_t>(delta, "delta", 2),
        StoredScalar<uint32_t>(count, "count", 4),
        StoredScalar<float>(weight, "weight", 8),
        StoredScalar<int64_t>(big, "big", 12),
        StoredPointer(slot, "slot", 20),
    };
};
using BigMixed = MixedLayout<std::endian::big>;
using LittleMixed = MixedLayout<std::endian::little>;
static_assert(StoredRecordIsSound<BigMixed>());
static_assert(std::is_same_v<StoredValue<BigMixed, BigMixed::delta>, int16_t>);
static_assert(std::is_same_v<StoredValue<BigMixed, BigMixed::weight>, float>);
// A pointer field is read and written as the 32-bit number stored in the record, not as a native
// pointer.
static_assert(std::is_same_v<StoredValue<BigMixed, BigMixed::slot>, uint32_t>);

// Declarations the check refuses.
struct Overlapping {
    enum Field : uint32_t { a, b };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    // The first field covers bytes 0 to 3 and the second starts at byte 2.
    static constexpr EStoredField kFields[] = {StoredScalar<uint32_t>(a, "a", 0), StoredScalar<uint16_t>(b, "b", 2)};
};
struct PastTheEnd {
    enum Field : uint32_t { a };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 6;
    // A stored pointer takes 4 bytes, so it would end at byte 8 of a 6-byte record.
    static constexpr EStoredField kFields[] = {StoredPointer(a, "a", 4)};
};
struct OutOfIdOrder {
    enum Field : uint32_t { a, b };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    // The bytes fit without overlap; what is wrong is that the entry at index 0 has id 1. Entries
    // must stand in the order of their ids.
    static constexpr EStoredField kFields[] = {StoredScalar<uint32_t>(b, "b", 0), StoredScalar<uint32_t>(a, "a", 4)};
};
struct ArrayOfPointers {
    enum Field : uint32_t { a };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    // Built by hand from a single pointer by raising its count. Two pointers fill the 8 bytes
    // exactly, so it is the count and not the size that gets refused.
    static constexpr EStoredField kFields[] = {[] {
        EStoredField f = StoredPointer(a, "a", 0);
        f.count = 2;
        return f;
    }()};
};
struct ArrayPastTheEnd {
    enum Field : uint32_t { a };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 6;
    // Three 2-byte elements from offset 2 end at byte 8, although the first two would fit in 6.
    static constexpr EStoredField kFields[] = {StoredScalarArray<int16_t>(a, "a", 2, 3)};
};
struct EmptyArray {
    enum Field : uint32_t { a };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {StoredScalarArray<int16_t>(a, "a", 0, 0)};
};
static_assert(!StoredRecordIsSound<Overlapping>());
static_assert(!StoredRecordIsSound<ArrayOfPointers>());
static_assert(!StoredRecordIsSound<ArrayPastTheEnd>());
static_assert(!StoredRecordIsSound<EmptyArray>());
static_assert(!StoredRecordIsSound<PastTheEnd>());
static_assert(!StoredRecordIsSound<OutOfIdOrder>());

// The layout is a template parameter, so the calls need the template keyword for their argument
// lists to parse. The values have distinct bytes where possible, so that a wrong order shows.
template <class Layout>
TStoredRecord<Layout> Filled()
{
    TStoredRecord<Layout> r;
    r.template Set<Layout::flag>(0xA5);
    r.template Set<Layout::delta>(-2);
    r.template Set<Layout::count>(0x01020304);
    r.template Set<Layout::weight>(1.0f);
    r.template Set<Layout::big>(-0x0102030405060708);
    r.template Set<Layout::slot>(0x80400010);
    return r;
}

TEST(StoredRecord, WritesEachFieldInTheRecordsByteOrderAndZeroFillsPadding)
{
    const TStoredRecord<BigMixed> bigRecord = Filled<BigMixed>();
    const TStoredRecord<LittleMixed> littleRecord = Filled<LittleMixed>();
    const std::vector<uint8_t> big(bigRecord.Bytes(), bigRecord.Bytes() + 28);
    // Negative numbers are stored in two's complement: -2 is FF FE, and the 64-bit value is each
    // byte inverted plus one, which is why it ends in F8 F8. In the little-endian record below
    // only the bytes within a field turn round; offsets and padding stay.
    EXPECT_EQ(big, (std::vector<uint8_t>{0xA5, 0x00, 0xFF, 0xFE, 0x01, 0x02, 0x03, 0x04, 0x3F, 0x80,
                                         0x00, 0x00, 0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9, 0xF8, 0xF8,
                                         0x80, 0x40, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00}));
    const std::vector<uint8_t> little(littleRecord.Bytes(), littleRecord.Bytes() + 28);
    EXPECT_EQ(little, (std::vector<uint8_t>{0xA5, 0x00, 0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00,
                                            0x80, 0x3F, 0xF8, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE,
                                            0x10, 0x00, 0x40, 0x80, 0x00, 0x00, 0x00, 0x00}));
}

TEST(StoredRecord, ReadsBackWithSignAndFromUnalignedBytes)
{
    const TStoredRecord<BigMixed> r = Filled<BigMixed>();
    // Starting one byte into the array means the reads can't count on natural alignment for any
    // field.
    uint8_t shifted[29] = {};
    for (int i = 0; i < 28; ++i) shifted[i + 1] = r.Bytes()[i];
    const uint8_t* p = shifted + 1;
    EXPECT_EQ((StoredGet<BigMixed, BigMixed::flag>(p)), 0xA5);
    // FF FE must come back as -2, not as 65534.
    EXPECT_EQ((StoredGet<BigMixed, BigMixed::delta>(p)), -2);
    EXPECT_EQ((StoredGet<BigMixed, BigMixed::count>(p)), 0x01020304u);
    EXPECT_EQ((StoredGet<BigMixed, BigMixed::weight>(p)), 1.0f);
    EXPECT_EQ((StoredGet<BigMixed, BigMixed::big>(p)), -0x0102030405060708);
    EXPECT_EQ((StoredGet<BigMixed, BigMixed::slot>(p)), 0x80400010u);
    const TStoredRecord<BigMixed> copy(p);
    EXPECT_EQ(copy.Get<BigMixed::delta>(), -2);
}

// A word, then three 16-bit elements laid end to end, then a byte.
struct ArrayLayout {
    enum Field : uint32_t { id, values, tail };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 12;
    // The elements take bytes 4 to 9 and the tail follows at once at byte 10, so a write one
    // element too far would land on it.
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(id, "id", 0),
        StoredScalarArray<int16_t>(values, "values", 4, 3),
        StoredScalar<uint8_t>(tail, "tail", 10),
    };
};
static_assert(StoredRecordIsSound<ArrayLayout>());

TEST(StoredRecord, ArrayElementsAreReadAndWrittenOnlyInsideTheArray)
{
    TStoredRecord<ArrayLayout> r;
    r.Set<ArrayLayout::tail>(0x77);
    r.SetAt<ArrayLayout::values>(0, -2);
    r.SetAt<ArrayLayout::values>(2, 0x0102);
    // Index 3 is one past the end. The write is dropped; otherwise bytes 10 and 11 would become 55
    // 55 and the tail's 0x77 would be lost.
    r.SetAt<ArrayLayout::values>(3, 0x5555);
    const std::vector<uint8_t> bytes(r.Bytes(), r.Bytes() + 12);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 0, 0, 0xFF, 0xFE, 0, 0, 0x01, 0x02, 0x77, 0}));
    EXPECT_EQ(r.GetAt<ArrayLayout::values>(0), -2);
    EXPECT_EQ(r.GetAt<ArrayLayout::values>(2), 0x0102);
    // Reading past the end gives 0, where an unchecked read of bytes 10 and 11 would give 0x7700.
    EXPECT_EQ(r.GetAt<ArrayLayout::values>(3), 0) << "the tail's byte is not an element";
}

}  // namespace
