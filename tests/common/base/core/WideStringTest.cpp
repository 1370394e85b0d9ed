/*
 * Pins down the 16-bit string routines: comparing, copying, searching, formatting integers and
 * converting to and from bytes. Exact return values are checked, not just signs or success.
 * Buffers are often filled with a marker first, so a test can tell a unit that was written from
 * one left alone.
 */
#include "common/base/core/WideString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using U16 = std::u16string;

TEST(WideString, CompareReturnsTheDifferenceOfTheFirstUnequalUnits)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int expected;
    };
    // The terminator takes part as a unit: "ab" against "abc" ends on 0 - 'c', which is -99.
    const Case cases[] = {
        {u"abc", u"abc", 0},
        {u"abc", u"abd", 'c' - 'd'},
        {u"ab", u"abc", -'c'},
        {u"\xFFFF", u"a", 0xFFFF - 'a'},  // units are unsigned
        {u"", u"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ewcscmp(c.a, c.b), c.expected);
    }
    EXPECT_EQ(ewcslen(u""), 0);
    EXPECT_EQ(ewcslen(u"abc"), 3);
    EXPECT_EQ(EString2::StrLenC16(u"ab"), 2);
    EXPECT_EQ(EString2::StrLenC16(nullptr), 0);
}

TEST(WideString, NCompareAlwaysComparesTheFirstUnit)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int n;
        int expected;
    };
    // Counts of 0 and -5 act like 1, so "a" and "b" still differ by -1. With a count of 10 the
    // comparison ends at the terminator both strings share.
    const Case cases[] = {
        {u"abcx", u"abcy", 3, 0},
        {u"abcx", u"abcy", 4, 'x' - 'y'},
        {u"ab", u"ab", 10, 0},
        {u"ab", u"ac", 0, 0},  // n = 0 compares one unit, as the data expects
        {u"a", u"b", 0, -1},
        {u"a", u"b", -5, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ewcsncmp(c.a, c.b, c.n), c.expected) << "n " << c.n;
    }
}

TEST(WideString, CopyAndConcatenate)
{
    char16_t buffer[16];
    EXPECT_EQ(ewcscpy(buffer, u"ab"), buffer);
    // Needs the terminator that the copy above left in the otherwise uninitialised buffer.
    EXPECT_EQ(ewcscat(buffer, u"cd"), buffer);
    EXPECT_EQ(U16(buffer), u"abcd");
}

TEST(WideString, NCopyZeroFillsOrLeavesUnterminated)
{
    char16_t shortSource[6] = {9, 9, 9, 9, 9, 9};
    // Two units are copied, three zeros fill up the count of 5, and the sixth unit keeps its
    // marker.
    ewcsncpy(shortSource, u"ab", 5);
    EXPECT_EQ(U16(shortSource, 6), (U16{u'a', u'b', 0, 0, 0, 9}));
    char16_t longSource[3] = {9, 9, 9};
    // The count runs out before the source does, so no terminator is written; the check below must
    // pass an explicit length.
    ewcsncpy(longSource, u"abcdef", 2);
    EXPECT_EQ(U16(longSource, 3), (U16{u'a', u'b', 9}));
}

TEST(WideString, Search)
{
    const char16_t* text = u"hello, world";
    EXPECT_EQ(ewcschr(text, u'o'), text + 4);
    EXPECT_EQ(ewcschr(text, u'z'), nullptr);
    // Unlike strchr, a search for the terminator finds nothing; likewise an empty pattern below
    // gives null, where strstr would return the text.
    EXPECT_EQ(ewcschr(text, 0), nullptr);
    EXPECT_EQ(ewcsstr(text, u"world"), text + 7);
    EXPECT_EQ(ewcsstr(text, u"worlds"), nullptr);
    EXPECT_EQ(ewcsstr(text, u""), nullptr);
    EXPECT_EQ(ewcsstr(u"", u"a"), nullptr);
}

TEST(WideString, IsSpaceW)
{
    // Going past 0xFF catches a test of the low byte alone, which would take 0x109 for a tab.
    for (int c = 0; c < 0x200; ++c) {
        EXPECT_EQ(IsSpaceW(static_cast<char16_t>(c)), (c >= 9 && c <= 13) || c == 32) << c;
    }
}

TEST(WideString, IntToWStringIsBoundedByTheDestination)
{
    struct Case {
        int value;
        int n;
        int width;
        U16 expected;
    };
    // The size n includes the terminator, so 12345 with n = 4 keeps three digits and returns 3.
    // The width includes the sign: -7 at width 4 becomes "-007".
    const Case cases[] = {
        {42, 16, 0, u"42"},
        {-7, 16, 4, u"-007"},
        {5, 16, 3, u"005"},
        {12345, 4, 0, u"123"},
        {5, 64, 40, U16(39, u'0') + u"5"},  // wider than the 32-byte text buffer of old
        {5, 600, 512, U16(511, u'0') + u"5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " n " << c.n << " width " << c.width);
        // One unit more than the function is told of, as a guard at index n.
        std::u16string buffer(c.n + 1, u'#');
        EXPECT_EQ(IntToWString(c.value, buffer.data(), c.n, c.width), static_cast<int>(c.expected.size()));
        EXPECT_EQ(U16(buffer.c_str()), c.expected);
        EXPECT_EQ(buffer[c.n], u'#');
    }
    char16_t untouched = u'#';
    // With no room at all, not even a terminator is written.
    EXPECT_EQ(IntToWString(1, &untouched, 0, 0), 0);
    EXPECT_EQ(untouched, u'#');
}

TEST(WideString, ByteWidthConversions)
{
    char16_t wide[8];
    EXPECT_EQ(CopyCharStrToWString("a\xE9", wide, 8), 2);
    EXPECT_EQ(U16(wide), (U16{u'a', 0xFFE9}));  // widened as a signed byte, as stored data has it
    EXPECT_EQ(CopyCharStrToWString("abc", wide, 3), 2);
    EXPECT_EQ(U16(wide), u"ab");

    char narrow[8];
    // Narrowing keeps the low byte: 0x0141 becomes 0x41, 'A', and 0xFFE9 becomes 0xE9, which
    // undoes the signed widening above.
    EXPECT_EQ(CopyWStringToCharStr(u"\u0141b\xFFE9", narrow, 8), 3);
    EXPECT_STREQ(narrow, "Ab\xE9");
    EXPECT_EQ(CopyWStringToCharStr(u"abc", narrow, 2), 1);
    EXPECT_STREQ(narrow, "a");
    EXPECT_EQ(CopyWStringToCharStr(u"abc", narrow, 0), 0);

    static_assert(SWAP_U16(0x1234) == 0x3412);
}

}  // namespace
