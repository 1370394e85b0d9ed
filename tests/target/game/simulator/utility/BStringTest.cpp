// The copy-on-write strings: sharing and its end at the first change,
// exact capacities, comparisons, searches, and what out-of-range positions
// leave behind.
#include "common/base/tovalloc/OvHeap.h"
#include "target/game/simulator/utility/BString.h"
#include "target/game/simulator/utility/BString2.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

// Builds from the stated length instead of stopping at a terminator, so a wrong length shows up in
// the comparison.
std::u16string Text(const BString2& s) { return std::u16string(s.c_str(), s.length()); }

// The largest 32-bit value, which the searches answer when they find nothing.
constexpr uint32_t kNoPosition = 0xFFFFFFFFu;

TEST(BString2, DefaultStringsShareOneRepresentationUntilAssigned)
{
    BString2 a;
    BString2 b;
    EXPECT_EQ(a.len(), b.len()) << "one representation";
    // The count is compared relative to this value because other default strings alive in the
    // program may hold the same representation.
    const uint32_t shared = a.ref_count();
    {
        BString2 c;
        EXPECT_EQ(a.ref_count(), shared + 1);
    }
    EXPECT_EQ(a.ref_count(), shared);

    // The assignment moves a to its own buffer of one character plus the terminator and gives back
    // its share of the common one. The common representation itself must not change, or every
    // other default string would change with it.
    a = u"a";
    EXPECT_EQ(a.reserve(), 2u);
    EXPECT_EQ(a.ref_count(), 1u);
    EXPECT_EQ(Text(a), u"a");
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(b.ref_count(), shared - 1);
    EXPECT_TRUE(BString2::s_empty.empty());
}

TEST(BString2, EmptyStringsGiveAValidTextButNoData)
{
    const BString2 fromNothing;
    const BString2 fromEmpty(u"");
    // Both kinds of empty string must answer c_str with a readable terminator, while data admits
    // that there is no buffer.
    for (const BString2* s : {&fromNothing, &fromEmpty}) {
        ASSERT_NE(s->c_str(), nullptr);
        EXPECT_EQ(s->c_str()[0], u'\0');
        EXPECT_EQ(s->data(), nullptr);
    }
    EXPECT_EQ(fromEmpty.ref_count(), 1u) << "an empty text gets its own representation";
    EXPECT_EQ(fromEmpty.reserve(), 0u) << "without a buffer";
}

TEST(BString2, AppendingBeyondTheCapacityMakesAnExactlySizedBuffer)
{
    BString2 s(u"abc");
    // The capacity counts the terminator, so "abc" fills its 4 places and one more character needs
    // a new buffer of exactly 5, with nothing spare for the next append.
    ASSERT_EQ(s.reserve(), 4u);
    s.append(u"d");
    EXPECT_EQ(s.reserve(), 5u);
    EXPECT_EQ(Text(s), u"abcd");

    // The third argument asks for spare room, so "cd" and the terminator fit without moving the
    // text.
    BString2 roomy(u"ab", 2, 3);
    const char16_t* buffer = roomy.point();
    roomy += u"cd";
    EXPECT_EQ(roomy.point(), buffer) << "fits behind the text";
    EXPECT_EQ(Text(roomy), u"abcd");
    // The source is the string's own buffer, which is replaced while growing, so the old text must
    // be read before it is let go. Eight characters and the terminator make 9.
    roomy += roomy;
    EXPECT_EQ(Text(roomy), u"abcdabcd");
    EXPECT_EQ(roomy.reserve(), 9u);
}

TEST(BString2, WritingThroughACopyLeavesItsSource)
{
    const BString2 source(u"abc");
    BString2 copy(source);
    EXPECT_EQ(source.ref_count(), 2u);
    // Writing through the index operator must give the copy its own buffer first; that also drops
    // the source's count back to 1.
    copy[1] = u'X';
    EXPECT_EQ(Text(source), u"abc");
    EXPECT_EQ(Text(copy), u"aXc");
    EXPECT_EQ(source.ref_count(), 1u);
    EXPECT_EQ(copy.reserve(), 4u);
}

TEST(BString2, ErasingKeepsAPrivateBufferAndCopiesASharedOne)
{
    BString2 s(u"abcdef");
    const char16_t* buffer = s.point();
    s.erase(1, 2);
    EXPECT_EQ(Text(s), u"adef");
    // A count past the end is cut to what is there, here 4. Erasing everything keeps the buffer
    // and its capacity of 7 for reuse.
    s.erase(0, 100);
    EXPECT_EQ(s.length(), 0u);
    EXPECT_EQ(s.point(), buffer) << "the buffer stays";
    EXPECT_EQ(s.reserve(), 7u);

    const BString2 source(u"abcdef");
    BString2 copy(source);
    // The text is shared, so the erase has to copy it. The new buffer is sized for the old six
    // characters plus the terminator, although only five remain.
    copy.erase(4, 1);
    EXPECT_EQ(Text(copy), u"abcdf");
    EXPECT_EQ(copy.reserve(), 7u) << "copied at the old length + 1";
    EXPECT_EQ(Text(source), u"abcdef");
}

TEST(BString2, ComparesByValueAndByRemainingLength)
{
    const struct {
        const char16_t* a;
        const char16_t* b;
        int sign;
    } cases[] = {
        {u"", u"", 0},      {u"", u"x", -1},     {u"x", u"", 1},      {u"abc", u"abc", 0},
        {u"abc", u"abd", -1}, {u"abc", u"ab", 1}, {u"ab", u"abc", -1}, {u"\u0100", u"\u00FF", 1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const BString2 a(cases[i].a);
        const BString2 b(cases[i].b);
        const int result = a.compare(b);
        // Only the sign is compared, because the answer can be a difference of characters or of
        // lengths. The case of U+0100 against U+00FF fails if characters are compared byte by byte
        // in little-endian order.
        EXPECT_EQ((result > 0) - (result < 0), cases[i].sign) << "case " << i;
        EXPECT_EQ(a == b, cases[i].sign == 0) << "case " << i;
        EXPECT_EQ(a != b, cases[i].sign != 0) << "case " << i;
    }
    EXPECT_EQ(BString2().compare(BString2(u"x")), -int(u'x')) << "an empty string answers 0 - s[0]";
    // Only min(n, other's length) characters are compared; the rest of this
    // string still counts.
    EXPECT_EQ(BString2(u"abcdef").compare(BString2(u"abc"), 0, 3), 3);
    // Starting at 2 leaves "abc", which is compared in full.
    EXPECT_EQ(BString2(u"xxabc").compare(u"abc", 2), 0);
}

TEST(BString2, FindsCharactersAndPatterns)
{
    const BString2 text(u"abcabcabdab");
    EXPECT_EQ(text.find(u'c'), 2u);
    EXPECT_EQ(text.find(u'c', 3), 5u);
    // 11 is the length itself: a start at or beyond the end finds nothing and reads nothing.
    EXPECT_EQ(text.find(u'c', 11), kNoPosition);
    EXPECT_EQ(text.find(u'c', 500), kNoPosition);
    // At 9 the pattern "ab" fits the last two characters exactly; at 10 only one is left, so it
    // cannot match. An empty pattern is not found, and neither is one longer than the text.
    const struct {
        const char16_t* pattern;
        uint32_t pos;
        uint32_t expected;
    } cases[] = {
        {u"abd", 0, 6},          {u"abc", 1, 3},          {u"ab", 10, kNoPosition}, {u"ab", 9, 9},
        {u"dab", 0, 8},          {u"abx", 0, kNoPosition}, {u"", 0, kNoPosition},
        {u"abcabcabdabX", 0, kNoPosition},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text.find(BString2(c.pattern), c.pos), c.expected) << c.pos;
    EXPECT_EQ(BString2().find(BString2(u"a")), kNoPosition);
    // The try at 0 fails on its third character, and the match begins at 1, inside the part
    // already compared. A search that skipped past that part would miss it.
    EXPECT_EQ(BString2(u"aaab").find(BString2(u"aab")), 1u);
}

TEST(BString2, SubstringsShareOnlyWhenWhole)
{
    const BString2 s(u"hello");
    // The count of 99 is cut to 5, which covers the whole string, so the representation is shared.
    // A real part gets its own buffer of 3 + 1.
    const BString2 whole = s.substr(0, 99);
    EXPECT_EQ(whole.len(), s.len());
    const BString2 part = s.substr(1, 3);
    EXPECT_EQ(Text(part), u"ell");
    EXPECT_EQ(part.reserve(), 4u);
    EXPECT_TRUE(BString2().substr(0, 5).empty());

    BString2 t(u"abcdef");
    // Source and target are the same buffer, so the slice has to be moved to the front without
    // overwriting characters still to be read.
    t.assign(t, 2, 3);
    EXPECT_EQ(Text(t), u"cde");
    t.assign(t, 0, 99);
    EXPECT_EQ(Text(t), u"cde") << "assigning itself whole changes nothing";
}

TEST(BString2, ReplacesInPlaceWhenPrivateAndLargeEnough)
{
    BString2 s(u"abcdef");
    const char16_t* buffer = s.point();
    // Three characters become one, so the tail "ef" moves left inside the same buffer and the
    // length falls to 4.
    s.replace(1, 3, u"X");
    EXPECT_EQ(Text(s), u"aXef");
    EXPECT_EQ(s.point(), buffer);
    // A position equal to the length is valid and appends. 4 + 2 characters and the terminator
    // just fill the 7 places.
    s.replace(4, 0, u'-', 2);
    EXPECT_EQ(Text(s), u"aXef--");
    EXPECT_EQ(s.point(), buffer);
    // The new length is 6 - 1 + 3 = 8, which with the terminator no longer fits 7 places.
    s.replace(0, 1, BString2(u"0123456789"), 2, 3);
    EXPECT_EQ(Text(s), u"234Xef--");
    EXPECT_EQ(s.reserve(), 9u) << "a new buffer of the new length + 1";
    s.replace(1, 2, u'z', 0);
    EXPECT_EQ(Text(s), u"2Xef--") << "no copies erase";

    BString2 self(u"abcdef");
    self.replace(0, 2, self, 3, 3);
    EXPECT_EQ(Text(self), u"defcdef") << "a source inside the string is read before it moves";

    const BString2 source(u"abc");
    BString2 copy(source);
    // The length stays the same and would fit, but the buffer is shared, so it must be copied
    // before the first character changes.
    copy.replace(0, 1, u"z");
    EXPECT_EQ(Text(copy), u"zbc");
    EXPECT_EQ(Text(source), u"abc");
}

TEST(BString2, AddingACharacterMakesANewString)
{
    const BString2 s(u"ab");
    const BString2 t = s + u'c';
    EXPECT_EQ(Text(t), u"abc");
    EXPECT_EQ(Text(s), u"ab");
    EXPECT_EQ(Text(BString2() + u'z'), u"z");
}

// A position past the length reports through the range hook and changes
// nothing; reads past the length give 0.
TEST(BString2, PositionsPastTheEndChangeNothing)
{
    BString2 s(u"abc");
    const char16_t* buffer = s.point();
    EXPECT_EQ(s.get_at(3), u'\0');
    EXPECT_EQ(s.get_at(100), u'\0');
    EXPECT_EQ(static_cast<const BString2&>(s)[7], u'\0');
    // Index 3 equals the length and would hit the terminator, so the reference handed out for a
    // bad index must not lead into the buffer.
    s[3] = u'X';
    s[50] = u'Y';
    s.erase(4, 1);
    s.replace(9, 1, u"zz");
    // The position in s is valid here and in the append; it is the position in the source "q" that
    // lies past its end, and that alone must cancel the whole change.
    s.replace(0, 1, BString2(u"q"), 5, 1);
    s.append(BString2(u"q"), 2, 1);
    s.assign(BString2(u"q"), 3, 1);
    EXPECT_EQ(Text(s), u"abc");
    EXPECT_EQ(s.point(), buffer);
    EXPECT_EQ(s.point()[3], u'\0') << "the terminator was not written";
    EXPECT_TRUE(BString2(s, 4, 1).empty());
    EXPECT_EQ(s.compare(BString2(u"x"), 9, 1), 0 - 1) << "read from the end: 0 characters left against 1";
}

TEST(BString2, AssignDebugWidensSignedBytes)
{
    BString2 s(u"old");
    // The byte 0xE9 is negative as a signed char, so widening fills the upper byte with ones and
    // gives 0xFFE9, not 0x00E9.
    s.assignDebug("A\xE9");
    EXPECT_EQ(Text(s), std::u16string({u'A', char16_t(0xFFE9)}));
    s.assignDebug(nullptr);
    EXPECT_TRUE(s.empty());
}

TEST(BString2, ObjectsComeFromTheMainHeap)
{
    BString2* s = new BString2(u"heap");
    ASSERT_NE(s, nullptr);
    // The string object and its text buffer are checked separately, because they are two
    // allocations.
    EXPECT_EQ(MainHeap()->FindHeapForAddress(s), MainHeap());
    EXPECT_EQ(MainHeap()->FindHeapForAddress(s->point()), MainHeap());
    delete s;
}

TEST(BString, SharesCopiesAndComparesUnsignedBytes)
{
    BString a("name");
    BString b(a);
    EXPECT_EQ(a.ref_count(), 2u);
    // The representation is shared with a, so b takes a new one of 5 + 1 bytes and a is left as
    // the sole holder of "name".
    b = "other";
    EXPECT_EQ(a.ref_count(), 1u);
    EXPECT_STREQ(a.c_str(), "name");
    EXPECT_EQ(b.reserve(), 6u);

    b.assign("n");
    EXPECT_STREQ(b.c_str(), "n");
    EXPECT_EQ(b.reserve(), 6u) << "a private buffer large enough is reused";

    // As a signed byte 0x80 would be -128 and sort before "a"; as an unsigned one it is 128, above
    // 97.
    EXPECT_GT(BString("\x80").compare(BString("a")), 0);
    EXPECT_LT(BString().compare("x"), 0);
    EXPECT_EQ(BString().compare(""), 0);
    EXPECT_TRUE(BString("abc") == BString("abc"));
    EXPECT_TRUE(BString("abc") != BString("abcd"));
    EXPECT_EQ(BString().data(), nullptr);
    EXPECT_STREQ(BString().c_str(), "");

    // U+0141 keeps only its low byte, 0x41, which is the letter A.
    a.assignDebug(u"wide\u0141");
    EXPECT_STREQ(a.c_str(), "wideA") << "cut to the low byte";
}

}  // namespace
