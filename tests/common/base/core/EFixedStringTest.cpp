/*
 * Checks how text is cut, searched and edited in strings whose buffer size includes the
 * terminator. EFixedString works on memory the caller hands in, which lets a test watch the bytes
 * past the end, while TString<N> brings its own N bytes and serves the remaining cases.
 */
#include "common/base/core/EFixedString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(EFixedString, MakeCopyCutsToTheBuffer)
{
    TString<260> path;
    const std::string longText(300, 'x');
    path.MakeCopy(longText.c_str());
    EXPECT_EQ(std::string(path.c_str()), longText.substr(0, 259));

    struct Case {
        const char* text;
        const char* expected;
    };
    // Eight bytes hold seven characters and the terminator. The null case must clear the earlier
    // "junk" just as the empty string does.
    const Case cases[] = {{"abcdefghij", "abcdefg"}, {"abcdefg", "abcdefg"}, {"", ""}, {nullptr, ""}};
    for (const Case& c : cases) {
        TString<8> s("junk");
        s.MakeCopy(c.text);
        EXPECT_STREQ(s.c_str(), c.expected);
    }
}

TEST(EFixedString, NeverWritesPastTheCallersBuffer)
{
    char bytes[8];
    std::memset(bytes, '#', sizeof bytes);
    EFixedString s(bytes, 4);
    s.MakeCopy("abcdef");
    // The explicit length 8 is needed because the zero in the middle would otherwise end the
    // expected string after "abc".
    EXPECT_EQ(std::string(bytes, 8), std::string("abc\0####", 8));

    std::memset(bytes, '#', sizeof bytes);
    // With no bytes at all there is no room even for a terminator, so nothing may be written, yet
    // c_str() must still give an empty string.
    EFixedString none(bytes, 0);
    none.MakeCopy("abc");
    EXPECT_EQ(bytes[0], '#');
    EXPECT_STREQ(none.c_str(), "");
}

TEST(EFixedString, MakeCopyFromInsideItself)
{
    TString<16> s("abcdef");
    // Source and destination overlap, so the copy must not overwrite characters it has yet to
    // read.
    s.MakeCopy(s.c_str() + 2);
    EXPECT_STREQ(s.c_str(), "cdef");
}

TEST(EFixedString, TStringCopiesKeepTheirOwnBuffer)
{
    TString<16> a("abc");
    TString<16> b(a);
    EXPECT_NE(a.c_str(), b.c_str());
    b.MakeCopy("xyz");
    EXPECT_STREQ(a.c_str(), "abc");
    a = b;
    EXPECT_NE(a.c_str(), b.c_str());
    EXPECT_STREQ(a.c_str(), "xyz");
}

TEST(EFixedString, FindNoCase)
{
    struct Case {
        const char* text;
        const char* find;
        int expected;
    };
    // "aab" needs a fresh try at index 1 after a partial match at 0. The last two pairs differ by
    // 0x20 but are not ASCII letters.
    const Case cases[] = {
        {"Hello World", "WORLD", 6}, {"aab", "AB", 1}, {"abc", "", 0},  {"abc", "abcd", -1},
        {"", "a", -1},               {"a[", "A{", -1}, {"\xC9", "\xE9", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.find);
        TString<32> s(c.text);
        EXPECT_EQ(s.FindNoCase(c.find), c.expected);
    }
    EXPECT_TRUE(EFixedString::CharsEqualNoCase('q', 'Q'));
    EXPECT_FALSE(EFixedString::CharsEqualNoCase('[', '{'));  // 0x20 apart but not letters
}

TEST(EFixedString, RemoveDropsEveryOccurrence)
{
    TString<32> s("a-b--c-");
    TString<32> scratch("untouched");
    s.Remove(scratch, 'z');
    EXPECT_STREQ(s.c_str(), "a-b--c-");
    EXPECT_STREQ(scratch.c_str(), "untouched");
    s.Remove(scratch, '-');
    EXPECT_STREQ(s.c_str(), "abc");
    EXPECT_STREQ(scratch.c_str(), "abc");
}

TEST(EFixedString, RemoveWithAScratchTooSmall)
{
    TString<32> s("abcdefghij-klmnop");
    TString<4> scratch;
    s.Remove(scratch, '-');
    // The result is complete although the scratch holds three characters, so the string's own text
    // must not be taken from the cut copy.
    EXPECT_STREQ(s.c_str(), "abcdefghijklmnop");
    EXPECT_STREQ(scratch.c_str(), "abc");
}

TEST(EFixedString, ExtractExtension)
{
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"dir.old\\name", ""}, {"name.tar.gz", "gz"}, {"name", ""},           {"dir\\name.txt", "txt"},
        {"name.", ""},         {"dir.d/name", "d/name"},  // '/' is no separator here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const TString<260> path(c.path);
        EXPECT_STREQ(path.ExtractExtension().c_str(), c.expected);
    }
    TString<3> small;
    // The qualified name selects the base class form that fills a destination; three bytes hold
    // "lo" and the terminator.
    TString<260>("archive.longext").EFixedString::ExtractExtension(small);
    EXPECT_STREQ(small.c_str(), "lo");
}

}  // namespace
