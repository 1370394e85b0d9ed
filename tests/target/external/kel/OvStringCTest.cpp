// The runtime string: sharing and copy on write, the cached hash, edits and
// their 16-bit limits.
#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "tests/target/external/kel/KelRuntimeFixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using OvStringCTest = KelRuntimeTest;

// The hash is a stored field: GetHashValue reads it and UpdateHashValue fills it in. ABC and abc
// share 0xE90B because case is folded, and a text that folds to 0 gets 0x4567 so that 0 can keep
// its special meaning.
TEST_F(OvStringCTest, HashFoldsCaseAndWidensBytesAsSigned)
{
    // "am7l" folds to 0, which stands for "not computed"; the byte 0xE9
    // would hash to 0x6C44 if it were widened unsigned. Every empty string
    // shares one block, so its hash, once computed, is every empty string's.
    const struct {
        const char* text;
        uint16_t hash;
    } cases[] = {{"", 0x9DC5},    {"prototype", 0x0699}, {"__proto__", 0x6BBD}, {"ABC", 0xE90B},
                 {"abc", 0xE90B}, {"am7l", 0x4567},      {"\xE9", 0x8B44}};
    for (const auto& c : cases) {
        EXPECT_EQ(OvStringC::CalculateHashValue(c.text), c.hash) << '"' << c.text << '"';
        OvStringC text(c.text);
        // Construction leaves the hash at 0. This holds for the empty text too, provided nothing
        // has hashed the shared empty block earlier in the run, so "" may appear just once in the
        // table.
        EXPECT_EQ(text.GetHashValue(), 0u) << '"' << c.text << '"';
        EXPECT_EQ(text.UpdateHashValue(), c.hash);
        EXPECT_EQ(text.GetHashValue(), c.hash);
    }
    // This is a new object that was never hashed itself; it reads the value the first table case
    // stored in the shared block.
    EXPECT_EQ(OvStringC("").GetHashValue(), 0x9DC5);
}

// The capacity is the length with its two low bits set: 4 gives 7, 8 gives 11, and 31 stays 31
// because those bits are already set.
TEST_F(OvStringCTest, BlocksRoundTheirCapacityToThreeModuloFour)
{
    const struct {
        unsigned length;
        unsigned capacity;
    } cases[] = {{1, 3}, {3, 3}, {4, 7}, {7, 7}, {8, 11}, {31, 31}, {32, 35}};
    for (const auto& c : cases) {
        const OvStringC text(std::string(c.length, 'a').c_str());
        EXPECT_EQ(text.GetMaxSize(), c.capacity) << c.length;
        EXPECT_EQ(text.Size(), static_cast<int>(c.length));
    }
    EXPECT_EQ(OvStringC("abcd").GetMaxSize(), 7u);
    // An unsigned argument reserves room instead of giving a text: 5 becomes a capacity of 7 with
    // length 0. IsEmpty is false here although Size is 0, so the two calls are not
    // interchangeable.
    const OvStringC reserved(5u);
    EXPECT_EQ(reserved.GetMaxSize(), 7u);
    EXPECT_EQ(reserved.Size(), 0);
    EXPECT_FALSE(reserved.IsEmpty()) << "an empty text in a block of its own";
    // Reserving nothing takes no block of its own and falls back to the shared empty one, unlike
    // the reservation of 5 above.
    EXPECT_TRUE(OvStringC(0u).IsEmpty());
    EXPECT_TRUE(OvStringC("").IsEmpty());
    EXPECT_TRUE(OvStringC(OvStringC::kEmptyString).IsEmpty());
    EXPECT_EQ(OvStringC('x', 3u), "xxx");
    EXPECT_TRUE(OvStringC('x', 0u).IsEmpty());
}

TEST_F(OvStringCTest, CopiesShareAndEditsCopyOnWrite)
{
    OvStringC first("abc");
    // A copy takes a reference on the same block, so the count is 2 and both strings read the same
    // bytes.
    OvStringC second(first);
    EXPECT_EQ(first.GetStringData(), second.GetStringData());
    EXPECT_EQ(first.GetStringData()->m_uRefCount, 2u);

    // Assigning through a reference makes source and target the same object. The count must stay
    // 2, one for first and one for second.
    OvStringC& self = first;
    first = self;
    EXPECT_EQ(first.GetStringData()->m_uRefCount, 2u) << "self-assignment keeps the count";

    // The block is shared, so the append has to move second to a new block. That gives back one
    // reference, which leaves first as the sole owner with a count of 1.
    second += "d";
    EXPECT_EQ(first, "abc");
    EXPECT_EQ(second, "abcd");
    EXPECT_NE(first.GetStringData(), second.GetStringData());
    EXPECT_EQ(first.GetStringData()->m_uRefCount, 1u);

    // The four bytes of "abcd" need a capacity of at least 7, and second is the sole owner, so a
    // fifth byte fits without a new block.
    const StringDataC* own = second.GetStringData();
    second += "e";
    EXPECT_EQ(second.GetStringData(), own) << "a private block with room is edited in place";
    EXPECT_EQ(second, "abcde");
}

TEST_F(OvStringCTest, InvalidStringsAndValidation)
{
    // A null pointer makes an invalid string, which is a state apart from the empty string:
    // IsValid is false until a text is assigned or Validate supplies one.
    OvStringC slot(nullptr);
    EXPECT_FALSE(slot.IsValid());
    const OvStringC name("key");
    // Validate fills an invalid string by sharing the default's block rather than copying its
    // bytes.
    slot.Validate(name);
    EXPECT_EQ(slot.GetStringData(), name.GetStringData());
    slot.Validate(OvStringC("other"));
    EXPECT_EQ(slot, "key") << "a valid string is left alone";
    slot.Invalidate();
    EXPECT_FALSE(slot.IsValid());
    // Without an argument, Validate turns an invalid string into the empty string.
    slot.Validate();
    EXPECT_TRUE(slot.IsEmpty());
}

TEST_F(OvStringCTest, SlicesOfAbcdef)
{
    const OvStringC text("abcdef");
    // Mid takes the end as start plus count before it clips the start to 0. Mid(-2, 5) therefore
    // covers bytes 0 to 2 and gives "abc", while Mid(-6, 5) ends at -1 and gives nothing. An end
    // past the text is cut to its length.
    const struct {
        OvStringC (*slice)(const OvStringC&);
        const char* expected;
    } cases[] = {
        {[](const OvStringC& s) { return s.Mid(-2, 5); }, "abc"},
        {[](const OvStringC& s) { return s.Mid(2, 2); }, "cd"},
        {[](const OvStringC& s) { return s.Mid(4, 10); }, "ef"},
        {[](const OvStringC& s) { return s.Mid(-6, 5); }, ""},
        {[](const OvStringC& s) { return s.Mid(6, 1); }, ""},
        {[](const OvStringC& s) { return s.Mid(2); }, "cdef"},
        {[](const OvStringC& s) { return s.Mid(6); }, ""},
        {[](const OvStringC& s) { return s.Left(3); }, "abc"},
        {[](const OvStringC& s) { return s.Left(0); }, ""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].slice(text), cases[i].expected) << "case " << i;

    // A slice that covers the whole text returns the same block, even when its bounds lie outside
    // the text, so no bytes are copied.
    EXPECT_EQ(text.Left(6).GetStringData(), text.GetStringData());
    EXPECT_EQ(text.Left(60).GetStringData(), text.GetStringData());
    EXPECT_EQ(text.Mid(0).GetStringData(), text.GetStringData());
    EXPECT_EQ(text.Mid(-3).GetStringData(), text.GetStringData());
}

TEST_F(OvStringCTest, DeleteRanges)
{
    // A count of 0 or less, or an end of 0 or less, empties the whole
    // string; a negative start is raised to 0 before the end is taken.
    const struct {
        int index;
        int count;
        const char* expected;
    } cases[] = {{3, 0, ""},     {3, -2, ""},      {-5, 5, ""},      {1, 2, "adef"},
                 {-1, 3, "def"}, {4, 100, "abcd"}, {10, 2, "abcdef"}};
    // The end is first tested with the start as given: -5 + 5 is 0, so everything goes. For -1 and
    // 3 the sum is 2, which passes; the start then becomes 0 and three full bytes are removed,
    // leaving "def". A start past the text removes nothing.
    for (const auto& c : cases) {
        OvStringC text("abcdef");
        // The second owner forces Delete to work on a copy; an edit in the shared block would show
        // up in sharer.
        const OvStringC sharer(text);
        // Delete returns the length that remains, not the number of bytes removed.
        EXPECT_EQ(text.Delete(c.index, c.count), static_cast<int>(std::strlen(c.expected)));
        EXPECT_EQ(text, c.expected) << c.index << ", " << c.count;
        EXPECT_EQ(sharer, "abcdef");
    }
}

TEST_F(OvStringCTest, FindBytesAndTexts)
{
    // The second argument is the byte to start from. A negative start counts as 0, and a start at
    // or past the length finds nothing. From 5 just "d" is left, so "cd" is not found there.
    const OvStringC text("abcdcd");
    EXPECT_EQ(text.Find("cd", 0), 2);
    EXPECT_EQ(text.Find("cd", 3), 4);
    EXPECT_EQ(text.Find("cd", 5), -1);
    EXPECT_EQ(text.Find("a", -5), 0);
    EXPECT_EQ(text.Find("a", 6), -1);
    EXPECT_EQ(text.Find('d', 4), 5);
    EXPECT_EQ(text.Find('x', 0), -1);
}

TEST_F(OvStringCTest, Comparisons)
{
    const OvStringC lower("abc");
    const OvStringC upper("ABC");
    EXPECT_TRUE(lower == OvStringC("abc"));
    EXPECT_FALSE(lower == upper);
    EXPECT_TRUE(lower != "ABC");
    EXPECT_TRUE(lower.EqualNoCase(upper));
    EXPECT_TRUE(lower.EqualNoCase("aBc"));
    EXPECT_FALSE(lower.EqualNoCase(OvStringC("abcd")));
    EXPECT_EQ(lower.CompareNoCase(upper), 0);
    EXPECT_LT(lower.CompareNoCase(OvStringC("abd")), 0);
    // The first differing letter decides before the length does: b is greater than a, although "b"
    // is the shorter text.
    EXPECT_GT(OvStringC("b").CompareNoCase(upper), 0);
}

TEST_F(OvStringCTest, EqualNoCaseHashTrustsDifferentHashes)
{
    // Case is folded in the hash, so both texts store 0xE90B and the comparison can go on to the
    // bytes.
    OvStringC hashed("abc");
    hashed.UpdateHashValue();
    OvStringC upper("ABC");
    upper.UpdateHashValue();
    EXPECT_TRUE(hashed.EqualNoCaseHash(upper));

    // Same text, but one hash was never computed: the hashes decide.
    const OvStringC unhashed("abc");
    // One side stores 0xE90B and the other 0, so equal texts count as different. Callers must have
    // updated both hashes before they rely on this comparison.
    EXPECT_FALSE(hashed.EqualNoCaseHash(unhashed));
    EXPECT_TRUE(unhashed.EqualNoCaseHash(OvStringC(unhashed))) << "the same block";
}

// Texts whose hashes agree are told apart by their bytes, ASCII letters
// compared without case: a colliding pair found by search, case variants and
// equal texts in blocks of their own, as hash and plain comparison tell them.
TEST_F(OvStringCTest, EqualNoCaseHashComparesTheTextsOfEqualHashes)
{
    // One slot for each possible 16-bit hash, holding the last text that produced it. An empty
    // slot means the hash has not been seen, which works because the texts tried are three letters
    // long.
    std::vector<std::string> byHash(0x10000);
    std::string first;
    std::string second;
    for (int i = 0; i < 26 * 26 * 26 && first.empty(); ++i) {
        // The index is read as three base-26 digits, lowest first: 0 gives "aaa" and 27 gives
        // "bba". All letters are lower case, so two texts that collide differ by more than case.
        const std::string text{char('a' + i % 26), char('a' + i / 26 % 26), char('a' + i / 676)};
        std::string& seen = byHash[OvStringC::CalculateHashValue(text.c_str())];
        if (!seen.empty()) {
            first = seen;
            second = text;
        }
        seen = text;
    }
    // The first pair in the table needs a real collision; without one it would compare two empty
    // strings, which share a block.
    ASSERT_FALSE(first.empty()) << "no two three-letter texts share a hash";
    struct Pair {
        std::string a;
        std::string b;
        bool equal;
    };
    // Bytes above 0x7F must match exactly. 0xC9 and 0xE9 differ by 0x20, just as upper and lower
    // case ASCII letters do, yet they count as different.
    const Pair pairs[] = {{first, second, false},
                          {"abc", "ABC", true},
                          {"aBc_9", "AbC_9", true},
                          {"abc", "abc", true},
                          {"\xC9t\xE9", "\xC9T\xE9", true},
                          {"\xC9t\xE9", "\xE9t\xE9", false},
                          {"ab", "abc", false}};
    for (const Pair& pair : pairs) {
        OvStringC a(pair.a.c_str());
        OvStringC b(pair.b.c_str());
        a.UpdateHashValue();
        b.UpdateHashValue();
        // Two strings on one block are equal without a look at their bytes, so each side needs its
        // own block for the byte comparison to be reached.
        ASSERT_NE(a.GetStringData(), b.GetStringData()) << "the texts are compared, not their blocks";
        // The comparison runs both ways round, as the result must not depend on which operand is
        // on the left.
        EXPECT_EQ(a.EqualNoCaseHash(b), pair.equal) << pair.a << " / " << pair.b;
        EXPECT_EQ(b.EqualNoCaseHash(a), pair.equal) << pair.b << " / " << pair.a;
    }
}

TEST_F(OvStringCTest, Appending)
{
    const OvStringC tail("cd");
    OvStringC empty;
    empty += tail;
    EXPECT_EQ(empty.GetStringData(), tail.GetStringData()) << "an empty string shares";

    OvStringC text("ab");
    text += OvStringC();
    text += "";
    EXPECT_EQ(text, "ab");
    text += tail;
    // The count is an upper limit, and a zero byte ends the source before it. Two of three bytes
    // are taken here; in the next line just the q is, although the count of 5 is more than the
    // literal holds.
    text.Append("xyz", 2);
    text.Append("q\0r", 5);
    EXPECT_EQ(text, "abcdxyq");
    // The source is the string's own buffer, so its bytes must stay readable until they have been
    // copied, even if the text moves to a larger block.
    text += text;
    EXPECT_EQ(text, "abcdxyqabcdxyq");
    EXPECT_EQ("<" + tail, "<cd");
    // Joining with an empty left side returns the right operand's block instead of a new one.
    EXPECT_EQ(("" + tail).GetStringData(), tail.GetStringData());
    EXPECT_EQ("ab" + OvStringC(), "ab");
}

// A join copies both texts into a block with room for as much again, so
// the appends after it stay in place; the operands and their sharers keep
// their texts, and a join with an empty text shares the other's block.
TEST_F(OvStringCTest, AJoinLeavesRoomForAsMuchAgainAndChangesNoOperand)
{
    // Starting without kept blocks, the capacity checked below does not depend on what earlier
    // strings gave back.
    OvStringC::FreeKeptBlocks();
    const OvStringC head(std::string(40, 'h').c_str());
    const OvStringC headSharer(head);
    const OvStringC tail("tail");
    OvStringC joined("old text");
    joined.AssignJoined(head, tail);
    EXPECT_EQ(std::string(joined.c_str()), std::string(40, 'h') + "tail");
    // The joined text has 40 + 4 = 44 bytes, and room for as much again makes 88.
    EXPECT_GE(joined.GetMaxSize(), 88u);
    const StringDataC* const block = joined.GetStringData();
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    // Its text has 11 bytes, so with the 8 bytes appended next the length is 44 + 11 + 8 = 63,
    // well within 88.
    joined.AppendInteger(-2147483647 - 1);
    joined += "and more";
    EXPECT_EQ(joined.GetStringData(), block) << "appended in place";
    EXPECT_EQ(std::string(head.c_str()), std::string(40, 'h'));
    EXPECT_EQ(std::string(headSharer.c_str()), std::string(40, 'h'));
    EXPECT_EQ(tail, "tail");

    OvStringC shared;
    shared.AssignJoined(OvStringC(), tail);
    EXPECT_EQ(shared.GetStringData(), tail.GetStringData());
    shared.AssignJoined(head, OvStringC(""));
    EXPECT_EQ(shared.GetStringData(), head.GetStringData());

    OvStringC twice("ab");
    // The target is also both operands, so its old block must not be released or overwritten
    // before both halves are copied.
    twice.AssignJoined(twice, twice);
    EXPECT_EQ(twice, "abab");

    // 65530 + 9 is 65539, four more than the limit, so just five bytes of the tail fit. Offset
    // 65529 is the last a of the head, followed by "bcdef".
    const OvStringC huge('a', 65530u);
    OvStringC cut;
    cut.AssignJoined(huge, OvStringC("bcdefghij"));
    EXPECT_EQ(cut.Size(), 65535);
    EXPECT_EQ(std::string(cut.c_str() + 65529), "abcdef");
}

TEST_F(OvStringCTest, GrowthLeavesAnEighthMore)
{
    OvStringC text("abcdefgh");
    // The second owner makes the append allocate; the new capacity then comes from the growth
    // rule.
    const OvStringC sharer(text);
    text += "ijklmnopqrstuvwxyz123456";  // 32 bytes
    EXPECT_EQ(text.GetMaxSize(), 39u);   // 32 + 4, brought to a block
    EXPECT_EQ(sharer.GetMaxSize(), 11u);
}

// A large block given back is kept, and a text that outgrows a shared block
// takes it when it holds the new text and is no more than twice the size the
// growth asks for; small and very large blocks go back to the pool at once,
// and the runtime's end gives the kept ones back.
TEST_F(OvStringCTest, AGrowingTextTakesALargeBlockGivenBackInsteadOfANewOne)
{
    OvStringC::FreeKeptBlocks();
    // Counts the blocks the pool has handed out. A block the string class keeps for reuse still
    // counts as out, which is how keeping and giving back are told apart.
    const auto items = [] { return gpNonGCPoolManager->GetItemsAllocated(); };
    const uint32_t before = items();
    // A text of lengthKept given back (its block holds that and 3 to 6
    // more), then a text of lengthGrown shared and grown by two bytes.
    const struct {
        unsigned lengthKept;
        unsigned lengthGrown;
        bool kept;
        bool taken;
    } cases[] = {{200, 200, true, true},   {200, 120, true, true}, {200, 202, true, false},
                 {1000, 200, true, false}, {64, 62, true, true},   {63, 61, false, false},
                 {4093, 4091, true, true}, {4097, 4095, false, false}};
    // A growth asks for the new length plus an eighth. For 120 + 2 that is 137, brought to 139,
    // and the kept 203 is under twice that, so it is taken. Growing 202 needs 204, one more than
    // 203 holds. For 200 + 2 the request is 227, and 1003 is over twice as much. Capacities of 67
    // and 4095 are kept, while 63 and 4099 are not.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lengthKept) + " kept, " + std::to_string(c.lengthGrown) + " grown");
        const void* given = nullptr;
        {
            const OvStringC old(std::string(c.lengthKept, 'k').c_str());
            // The address outlives the block's owner, so it may be compared but not read through.
            given = old.GetStringData();
        }
        EXPECT_EQ(items(), before + (c.kept ? 1 : 0)) << "kept or given back";
        {
            const std::string text(c.lengthGrown, 'g');
            OvStringC grown(text.c_str());
            // Without a second owner, 200 + 2 bytes would fit the block of 203 and be edited in
            // place, and no kept block would be looked for.
            const OvStringC sharer(grown);
            grown += "xy";
            // A block given back to the pool may come back from the host at the same address.
            if (c.kept) {
                EXPECT_EQ(grown.GetStringData() == given, c.taken);
            }
            EXPECT_EQ(std::string(grown.c_str()), text + "xy");
            EXPECT_EQ(std::string(sharer.c_str()), text);
        }
        // Each case must start with nothing kept; a block left here would raise the item count and
        // could serve the next case.
        OvStringC::FreeKeptBlocks();
    }
    EXPECT_EQ(items(), before);
}

TEST_F(OvStringCTest, DuplicateReserveAndTrim)
{
    OvStringC source("Name");
    source.UpdateHashValue();
    OvStringC copy;
    // Duplicate gives the copy a block of its own, where assignment would share, and carries the
    // computed hash over with the text.
    copy.Duplicate(source);
    EXPECT_EQ(copy, "Name");
    EXPECT_NE(copy.GetStringData(), source.GetStringData());
    EXPECT_EQ(copy.GetHashValue(), source.GetHashValue());
    copy.Duplicate(copy);
    EXPECT_EQ(copy, "Name");

    OvStringC text("abcdef");
    text.ReserveSize(100);
    EXPECT_EQ(text, "abcdef");
    EXPECT_TRUE(text.IsEnoughSize(100));
    // The size asked about must be below the capacity: asking for exactly GetMaxSize() is refused.
    EXPECT_FALSE(text.IsEnoughSize(text.GetMaxSize()));
    // ReserveSize also cuts: a size below the length shortens the text to that many bytes.
    text.ReserveSize(2);
    EXPECT_EQ(text, "ab");

    OvStringC padded("AbC \t ");
    // The argument is a set of bytes, not a suffix. Any run of them at the end goes, so the mixed
    // blanks and tab are all removed.
    padded.TrimRight(" \t");
    padded.MakeLower();
    EXPECT_EQ(padded, "abc");

    OvStringC file("movie.kel");
    // The suffix is matched with case, and one longer than the text cannot match. A failed call
    // leaves the text whole, which the last call relies on.
    EXPECT_FALSE(file.EndWithRemove(".KEL"));
    EXPECT_FALSE(file.EndWithRemove("long name.kel"));
    EXPECT_TRUE(file.EndWithRemove(".kel"));
    EXPECT_EQ(file, "movie");
}

TEST_F(OvStringCTest, FormatGrowsUntilTheTextFits)
{
    OvStringC text;
    // The format has 5 bytes, so the first block is asked for with 20 and rounded to 23.
    text.Format("%d-%s", 12, "ab");
    EXPECT_EQ(text, "12-ab");
    EXPECT_EQ(text.GetMaxSize(), 23u) << "four times the format's length, brought to a block";
    const std::string longer(100, 'z');
    // Four times the format's length is just 8, far short of 100 bytes, so the first block cannot
    // hold the result and a larger one is needed.
    text.Format("%s", longer.c_str());
    EXPECT_EQ(text.Size(), 100);
    EXPECT_EQ(std::string(text.c_str()), longer);
    // The argument points into the block being replaced, so that block has to live until the
    // formatting is done.
    text.Format("<%s>", text.c_str());
    EXPECT_EQ(text.Size(), 102) << "arguments may come from the string itself";
    text.Format("");
    EXPECT_EQ(text.Size(), 0);
}

TEST_F(OvStringCTest, FormatIntegerGivesFormatsTextInABlockOfTheSameSize)
{
    for (const int32_t value :
         {0, 7, -1, 10, 100, -4096, 65536, 99999999, 123456789, -123456789, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(value);
        OvStringC formatted;
        formatted.Format("%d", value);
        // The target starts with a longer text in a larger block, so leftover bytes or a reused
        // capacity would show in the checks below.
        OvStringC direct("previous text, longer than any number");
        direct.FormatInteger(value);
        EXPECT_EQ(std::string(direct.c_str()), std::string(formatted.c_str()));
        EXPECT_EQ(direct.Size(), formatted.Size());
        EXPECT_EQ(direct.GetMaxSize(), formatted.GetMaxSize());
    }
}

TEST_F(OvStringCTest, ABlockNeverTakesA65536thSharer)
{
    const OvStringC text("x");
    // The copies and text itself make 65535 references, the most a 16-bit count can hold.
    std::vector<OvStringC> sharers(65534, text);
    EXPECT_EQ(text.GetStringData()->m_uRefCount, 65535u);
    // One more reference would wrap the count to 0, so the copy gets its own block with a count of
    // 1. Assignment below has to keep the same limit.
    const OvStringC one_more(text);
    EXPECT_NE(one_more.GetStringData(), text.GetStringData());
    EXPECT_EQ(one_more, "x");
    EXPECT_EQ(one_more.GetStringData()->m_uRefCount, 1u);
    OvStringC assigned;
    assigned = text;
    EXPECT_NE(assigned.GetStringData(), text.GetStringData());
    EXPECT_EQ(text.GetStringData()->m_uRefCount, 65535u);
}

TEST_F(OvStringCTest, TheSharedEmptyBlockIsNeverFreed)
{
    // Other strings may already share the empty block, so the test works from the count it finds.
    const unsigned start = OvStringC::GetEmptyRefCount();
    const int freesBefore = FakeKelHost::sUnsizedFrees;
    {
        // Enough sharers to wrap the 16-bit count through 0 on the way back.
        std::vector<OvStringC> sharers(65536 - start + 1);
        // start plus 65536 - start + 1 is 65537, which wraps to 1 in 16 bits. Destroying the
        // sharers then takes the count down through 0, where an ordinary block would be freed.
        EXPECT_EQ(OvStringC::GetEmptyRefCount(), 1u);
    }
    EXPECT_EQ(OvStringC::GetEmptyRefCount(), start);
    EXPECT_EQ(FakeKelHost::sUnsizedFrees, freesBefore);
    EXPECT_TRUE(OvStringC().IsEmpty());
}

TEST_F(OvStringCTest, TextsAreCutAt65535Bytes)
{
    const std::string huge(70000, 'a');
    EXPECT_EQ(OvStringC(huge.c_str()).Size(), 65535);
    EXPECT_EQ(OvStringC('b', 70000u).Size(), 65535);

    OvStringC text('b', 65530u);
    // 65530 + 8 passes the limit by three, so "cdefg" is kept and "hij" is dropped. Offset 65529
    // is the last b before it.
    text += "cdefghij";
    EXPECT_EQ(text.Size(), 65535);
    EXPECT_EQ(text.GetMaxSize(), 65535u);
    EXPECT_EQ(std::string(text.c_str() + 65529), "bcdefg");
    // The string is full, so these appends add nothing, and the reservation below is held to the
    // same limit.
    text.Append("more", 4);
    text.UTF8_Append("more", 4);
    EXPECT_EQ(text.Size(), 65535);
    text.ReserveSize(80000);
    EXPECT_EQ(text.GetMaxSize(), 65535u);

    OvStringC formatted;
    formatted.Format("%s%s", huge.c_str(), "tail");
    EXPECT_EQ(formatted.Size(), 65535);
    // The first argument alone passes the limit, so the cut falls inside it and nothing of the
    // tail is reached.
    EXPECT_EQ(formatted[65534], 'a');
}

}  // namespace
