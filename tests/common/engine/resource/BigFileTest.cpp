// The BIG locator over headers the BIG writer built: each kind's header
// size, count and field widths, lookups by name and by index, the debug
// trailer, and directories cut short by the bytes given or by their end.
#include "common/engine/resource/BigFile.h"
#include "tools/BigWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Uses EXPECT because gtest's ASSERT macros need a function returning void; after a failed build
// the caller still gets whatever was written.
std::vector<uint8_t> BigHeader(const BigHeaderFields& fields, const std::vector<BigDirectoryEntry>& entries)
{
    std::vector<uint8_t> out;
    const WriteStatus status = BuildBigHeader(fields, entries, out);
    EXPECT_TRUE(status.Ok()) << status.Message();
    return out;
}

// The result of one lookup. The name points into the directory bytes, so the vector searched must
// outlive it.
struct Located {
    const char* name;
    int32_t index;
    int32_t offset;
    int32_t size;
};

Located ByName(const std::vector<uint8_t>& big, const char* name, uint32_t length = UINT32_MAX)
{
    // The -7 values are sentinels: they tell an output that was left alone from one that was set
    // to 0.
    Located l = {nullptr, -7, -7, -7};
    // The length is capped at the vector's size, so the default UINT32_MAX means all of it and a
    // test can only shorten the view.
    l.name = BIG_locateentryz(big.data(), std::min<uint32_t>(length, uint32_t(big.size())), name, &l.index, &l.offset,
                              &l.size);
    return l;
}

Located ByIndex(const std::vector<uint8_t>& big, int32_t index)
{
    // The index goes in through the same pointer that reports it, and a null name selects the
    // lookup by index.
    Located l = {nullptr, index, -7, -7};
    l.name = BIG_locateentry(big.data(), uint32_t(big.size()), nullptr, &l.index, &l.offset, &l.size);
    return l;
}

// The pair of entries that the kind-2 cases share: header size 40.
const std::vector<BigDirectoryEntry> kPair = {{"a.tgq", 0x40, 0x10}, {"b", 0x50, 8}};

TEST(BigFileTest, AKindTwoDirectoryIsSearchedByNameWithoutCaseAndByIndex)
{
    const std::vector<uint8_t> big = BigHeader({}, kPair);
    // 16 fixed bytes, then per entry two 4-byte fields, the name and its zero byte: 16 + (8 + 6) +
    // (8 + 2) = 40.
    ASSERT_EQ(big.size(), 40u);
    EXPECT_EQ(BIG_sizeofheader(big.data(), 40), 40);
    EXPECT_EQ(BIG_count(big.data(), 40), 2);
    EXPECT_EQ(BIG_debuginfo(big.data(), 40, nullptr, nullptr), 0);

    const Located a = ByName(big, "A.TGQ");
    ASSERT_NE(a.name, nullptr);
    EXPECT_STREQ(a.name, "a.tgq");
    EXPECT_EQ(a.name, reinterpret_cast<const char*>(big.data()) + 16 + 8) << "the stored name, in the directory";
    EXPECT_EQ(a.index, 0);
    EXPECT_EQ(a.offset, 0x40);
    EXPECT_EQ(a.size, 0x10);

    const Located b = ByIndex(big, 1);
    EXPECT_STREQ(b.name, "b");
    EXPECT_EQ(b.index, 1);
    EXPECT_EQ(b.offset, 0x50);
    EXPECT_EQ(b.size, 8);

    // A failed lookup sets offset and size to 0, for an unknown name as for an index past the end
    // or below zero.
    for (const Located& missing : {ByName(big, "c"), ByIndex(big, 2), ByIndex(big, -1)}) {
        EXPECT_EQ(missing.name, nullptr);
        EXPECT_EQ(missing.offset, 0);
        EXPECT_EQ(missing.size, 0);
    }
    EXPECT_EQ(ByName(big, "c").index, -7) << "the index is left alone when nothing is found";
    EXPECT_EQ(BIG_locateentry(big.data(), 40, "b", nullptr, nullptr, nullptr), ByIndex(big, 1).name)
        << "every out pointer may be null";
}

TEST(BigFileTest, ATrailerEndsTheDirectoryEightBytesEarlyAndGivesItsVersionAndWord)
{
    BigHeaderFields fields;
    fields.trailer = BigTrailerFields{'V', 102, 0xCAFEF00D};
    const std::vector<uint8_t> big = BigHeader(fields, kPair);
    // The 40 bytes of the directory plus the 8 of the trailer.
    ASSERT_EQ(BIG_sizeofheader(big.data(), uint32_t(big.size())), 48);
    int32_t version = 0;
    uint32_t value = 0;
    EXPECT_EQ(BIG_debuginfo(big.data(), 48, &version, &value), 8);
    EXPECT_EQ(version, 102);
    EXPECT_EQ(value, 0xCAFEF00Du);
    EXPECT_EQ(ByIndex(big, 2).name, nullptr) << "the trailer is no third entry";
    EXPECT_STREQ(ByIndex(big, 1).name, "b");

    // With 1-byte fields the trailer's bytes would make an entry (offset 'V',
    // size '1', name "02"): it is found only once the letter is gone.
    BigHeaderFields narrow;
    narrow.kind = EBigKind::Sized;
    narrow.sizedFourth = '1';
    // The word of 0 supplies the zero byte that would end the name "02", so the trailer would pass
    // for a complete entry if the walk ran into it.
    narrow.trailer = BigTrailerFields{'V', 102, 0};
    std::vector<uint8_t> small = BigHeader(narrow, {{"a", 1, 2}});
    EXPECT_EQ(BIG_debuginfo(small.data(), uint32_t(small.size()), nullptr, nullptr), 8);
    EXPECT_EQ(ByName(small, "02").name, nullptr);
    // The trailer's letter is 8 bytes from the end. Once it is replaced, no trailer is recognised,
    // the directory runs to the header's end, and the same bytes read as an entry with offset '9'
    // and size '1'.
    small[small.size() - 8] = '9';
    EXPECT_EQ(BIG_debuginfo(small.data(), uint32_t(small.size()), nullptr, nullptr), 0);
    EXPECT_EQ(ByName(small, "02").offset, '9');
    EXPECT_EQ(ByName(small, "02").size, '1');

    EXPECT_EQ(BIG_debuginfo(big.data(), 47, &version, &value), 0) << "a trailer past the bytes given is not read";
}

TEST(BigFileTest, EachKindPlacesItsSizeCountAndFieldWidths)
{
    BigHeaderFields shortKind;
    shortKind.kind = EBigKind::Short;
    // The full size, 6 fixed bytes plus two entries of 3 + 3 + 3 bytes. The stored word is 4 less,
    // 20, and the reader adds the 4 back.
    shortKind.headerSize = 24;
    std::vector<uint8_t> big = BigHeader(shortKind, {{"on", 0x123456, 0xABCDEF}, {"tw", 0x10, 0x20}});
    ASSERT_EQ(big.size(), 24u);
    EXPECT_EQ(std::vector<uint8_t>(big.begin(), big.begin() + 9),
              (std::vector<uint8_t>{0xC0, 0xFB, 0x00, 20, 0x00, 2, 0x12, 0x34, 0x56}));
    EXPECT_EQ(BIG_sizeofheader(big.data(), 24), 24) << "the word plus 4";
    EXPECT_EQ(BIG_count(big.data(), 24), 2);
    const Located one = ByName(big, "on");
    EXPECT_EQ(one.offset, 0x123456);
    EXPECT_EQ(one.size, 0xABCDEF);
    EXPECT_EQ(ByName(big, "TW").offset, 0x10);

    // The fourth character gives the field width as a digit. For '3' both fields take 3 bytes. For
    // '6' the offset takes 6 bytes and keeps the low four, while the size takes 4. '0' and '/',
    // the character just below it, leave no field bytes, so both values are 0 and the name comes
    // first.
    const struct {
        uint8_t fourth;
        std::vector<uint8_t> entry;  // the fields as stored, then the name "f"
        int32_t offset;
        int32_t size;
    } sized[] = {
        {'3', {0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, 0x010203, 0x040506},
        {'6', {0xEE, 0xEE, 0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x00, 0x09}, 0x01020304, 9},
        {'0', {}, 0, 0},
        {'/', {}, 0, 0},
    };
    for (const auto& c : sized) {
        // Written by hand to control every byte: the entry count ends at byte 11 and the header
        // size at byte 15, most significant byte first.
        std::vector<uint8_t> bytes = {'B', 'I', 'G', c.fourth, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
        bytes.insert(bytes.end(), c.entry.begin(), c.entry.end());
        bytes.insert(bytes.end(), {'f', 0});
        // One byte is enough since the header stays far below 256 bytes; for '3' it is 16 + 6 + 2
        // = 24.
        bytes[15] = uint8_t(bytes.size());
        const Located f = ByName(bytes, "f");
        ASSERT_NE(f.name, nullptr) << c.fourth;
        EXPECT_EQ(f.offset, c.offset) << c.fourth;
        EXPECT_EQ(f.size, c.size) << c.fourth;
    }

    // Near misses of the known signatures, the last differing from the short kind's 0xC0 0xFB in
    // its second byte alone. They give zeros and no entry.
    for (const char* other : {"BIGX", "PK\3\4", "\xC0\xFA\0\0"}) {
        std::vector<uint8_t> bytes(64, 0);
        std::memcpy(bytes.data(), other, 4);
        EXPECT_EQ(BIG_sizeofheader(bytes.data(), 64), 0) << other;
        EXPECT_EQ(BIG_count(bytes.data(), 64), 0) << other;
        EXPECT_EQ(ByIndex(bytes, 0).name, nullptr) << other;
    }
}

TEST(BigFileTest, NamesMatchOverTheirWholeLengthFoldingOnlyAsciiLetters)
{
    // "bb" stands before "b" so that a match on the shorter length would wrongly return offset 1
    // for "b". The offsets start at 1, which leaves 0 to mean not found.
    const std::vector<uint8_t> big = BigHeader({}, {{"bb", 1, 1}, {"b", 2, 2}, {"\xC9t\xC9", 3, 3}});
    const struct {
        const char* name;
        int32_t offset;  // 0: not found
    } cases[] = {
        {"b", 2}, {"BB", 1}, {"bbb", 0}, {"", 0}, {"\xC9T\xC9", 3}, {"\xE9t\xE9", 0},
    };
    // "\xC9T\xC9" matches because only its T is folded. 0xE9 differs from 0xC9 by 0x20, just as
    // ASCII cases do, but bytes outside the ASCII letters must be equal.
    for (const auto& c : cases) EXPECT_EQ(ByName(big, c.name).offset, c.offset) << c.name;
}

TEST(BigFileTest, TheWalkEndsAtTheBytesGivenAndAtTheDirectoryEnd)
{
    const std::vector<uint8_t> big = BigHeader({}, kPair);  // "b" is the last 10 bytes: 30 to 39
    // Entry "b" has its fields at bytes 30 to 37, its letter at 38 and its zero byte at 39. It
    // counts only if all of it lies below both the bytes given and the header size, so 39 for
    // either one loses it, while a header size of 4000 is bounded by the 40 bytes given.
    const struct {
        const char* what;
        uint32_t length;
        std::optional<uint32_t> headerSize;
        bool findsB;
    } cases[] = {
        {"whole", 40, {}, true},
        {"the name's zero byte cut", 39, {}, false},
        {"the fields cut", 33, {}, false},
        {"the directory ends before the name's zero byte", 40, 39u, false},
        {"a header size beyond the bytes given", 40, 4000u, true},
    };
    for (const auto& c : cases) {
        BigHeaderFields fields;
        // Without a value the writer works out the size itself; a value overrides what is stored
        // but not the bytes that follow.
        fields.headerSize = c.headerSize;
        const std::vector<uint8_t> bytes = BigHeader(fields, kPair);
        EXPECT_EQ(ByName(bytes, "b", c.length).name != nullptr, c.findsB) << c.what;
        // Cutting the last entry must not cost the ones before it.
        EXPECT_NE(ByName(bytes, "a.tgq", c.length).name, nullptr) << c.what;
    }
    for (uint32_t length = 0; length < 16; ++length) {
        EXPECT_EQ(BIG_sizeofheader(big.data(), length), 0) << "the fixed fields need 16 bytes: " << length;
    }
    // The fixed fields alone are enough to report the size, even though the header's other 24
    // bytes are not given.
    EXPECT_EQ(BIG_sizeofheader(big.data(), 16), 40);
}

// One walk gives what a lookup per index gives, entry for entry, and stops
// where that lookup would first fail or at the slots given.
TEST(BigFileTest, ListingGivesWhatEachLookupByIndexGives)
{
    // A size with all bits set reads as -1 in a signed 32-bit field; it must come through like any
    // other and not end the walk.
    const std::vector<uint8_t> big = BigHeader({}, {{"a.tgq", 0x40, 0x10}, {"b", 0x50, 8}, {"c", 0x60, 0xFFFFFFFF}});
    const struct {
        uint32_t length;
        uint32_t capacity;
        uint32_t listed;
    } cases[] = {{uint32_t(big.size()), 8, 3}, {uint32_t(big.size()), 2, 2}, {uint32_t(big.size() - 1), 8, 2}, {15, 8, 0}};
    for (const auto& c : cases) {
        BigLocatedEntry entries[8] = {};
        ASSERT_EQ(BIG_listentries(big.data(), c.length, entries, c.capacity), c.listed) << c.length << " " << c.capacity;
        for (uint32_t i = 0; i < c.listed; ++i) {
            const Located l = ByIndex(big, int32_t(i));
            // Compares addresses, not text: both calls must point at the same name inside the
            // directory.
            EXPECT_EQ(entries[i].name, l.name) << i;
            EXPECT_EQ(entries[i].offset, l.offset) << i;
            EXPECT_EQ(entries[i].size, l.size) << i;
        }
    }
}

}  // namespace
