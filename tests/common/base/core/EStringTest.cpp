/*
 * Exercises a string class that owns its text and represents emptiness by one shared static text,
 * so a string's pointer is never null. Much of the checking compares addresses rather than
 * characters, to show whether text is shared or copied. The other recurring theme is aliasing: a
 * string may be the source of its own assignment, append, format or tokenizing, so the old buffer
 * must stay readable until the new text is complete.
 */
#include "common/base/core/EString.h"
#include "common/base/core/Array.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// The pointer stays valid after the temporary is gone, because an empty EString points at the
// shared text and not at a buffer of its own.
const char* SharedEmpty() { return EString().c_str(); }

TEST(EString, EveryEmptyTextIsTheSharedEmptyString)
{
    EString assigned("abc");
    assigned = "";
    EString emptied("abc");
    emptied.Empty();
    EString formatted("abc");
    formatted.Format("%s", "");
    // The named strings are copied into the array, so their rows also require that copying an
    // empty string yields the shared text and not a fresh one-byte buffer.
    const EString cases[] = {
        EString(),         EString(nullptr),        EString(""),
        EString(nullptr, nullptr), EString("", ""), EString("abc").Left(0),
        EString("abc").Mid(3, -1), assigned,        emptied,
        formatted,
    };
    for (const EString& s : cases) {
        EXPECT_TRUE(s.IsEmpty());
        // Compares addresses, not characters: a private buffer holding only a terminator would
        // fail.
        EXPECT_EQ(s.c_str(), SharedEmpty());
        EXPECT_EQ(s.GetLength(), 0);
    }
}

TEST(EString, CopiesAreDeep)
{
    EString a("abc");
    EString b(a);
    EXPECT_NE(a.c_str(), b.c_str());
    b.MakeUpper();
    EXPECT_STREQ(a.c_str(), "abc");
    EXPECT_STREQ(b.c_str(), "ABC");
    EString c;
    c = a;
    EXPECT_NE(c.c_str(), a.c_str());
    EXPECT_STREQ(c.c_str(), "abc");
    EString moved(std::move(c));
    EXPECT_STREQ(moved.c_str(), "abc");
    EXPECT_EQ(c.c_str(), SharedEmpty());  // a moved-from string is empty, never null
}

TEST(EString, AssigningFromItselfIsSafe)
{
    EString s("abc");
    const EString& same = s;
    s = same;
    EXPECT_STREQ(s.c_str(), "abc");
    s = s.c_str();
    EXPECT_STREQ(s.c_str(), "abc");
    // The source lies inside the string's own buffer. Freeing or overwriting that buffer before
    // the copy is finished would lose the text.
    s = s.c_str() + 1;
    EXPECT_STREQ(s.c_str(), "bc");
    // Appending needs a larger buffer while the source is still the old one, so the old one may be
    // released only after both copies.
    s += s.c_str();
    EXPECT_STREQ(s.c_str(), "bcbc");
}

TEST(EString, BuildsFromNumbersAndConcatenations)
{
    EXPECT_STREQ(EString(-42).c_str(), "-42");
    // The magnitude of INT_MIN does not fit in an int, so negating it first would overflow.
    EXPECT_STREQ(EString(INT_MIN).c_str(), "-2147483648");
    EXPECT_STREQ(EString("ab", nullptr).c_str(), "ab");
    EXPECT_STREQ(EString(nullptr, "cd").c_str(), "cd");
    const EString s("mid");
    EXPECT_STREQ((s + "R").c_str(), "midR");
    EXPECT_STREQ((s + EString("R")).c_str(), "midR");
    EXPECT_STREQ(("L" + s).c_str(), "Lmid");
    EString grown("a");
    grown += nullptr;
    grown += "b";
    EXPECT_STREQ(grown.c_str(), "ab");
}

TEST(EString, CaseChangesAreAsciiOnly)
{
    // The '!' also ends the hex escape; a following letter from a to f would be read as part of
    // it.
    EString upper("aZ\xE9!x");
    upper.MakeUpper();
    EXPECT_STREQ(upper.c_str(), "AZ\xE9!X");
    EString lower("Az\xC9!X");
    lower.MakeLower();
    EXPECT_STREQ(lower.c_str(), "az\xC9!x");
    EString symbol("3d-model.x\xE9");
    symbol.MakeLegalSymbolName();
    // Each character that is not an ASCII letter or digit becomes one underscore, the byte E9
    // included. A leading digit is kept.
    EXPECT_STREQ(symbol.c_str(), "3D_MODEL_X_");
}

// Only the sign of a comparison is promised, so its size is dropped before checking.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(EString, CompareBySign)
{
    struct Case {
        const char* self;
        const char* other;
        int sign;
        int signNoCase;
    };
    // A null pointer compares like an empty text. For "abc" and "ABD", 'a' (97) is above 'A' (65),
    // giving 1; once folded, 'c' is below 'd', giving -1.
    const Case cases[] = {
        {"", nullptr, 0, 0},
        {"", "", 0, 0},
        {"", "a", -1, -1},
        {"a", nullptr, 1, 1},
        {"a", "", 1, 1},
        {"abc", "abc", 0, 0},
        {"abc", "abd", -1, -1},
        {"ABC", "abc", -1, 0},
        {"abc", "ABD", 1, -1},
        {"ab", "abc", -1, -1},
        {"\xE9", "a", 1, 1},     // bytes compare unsigned
        {"\xC9", "\xE9", -1, -1},  // and only ASCII letters fold
        {"_", "a", -1, -1},      // folding goes to lower case
        {"Z", "_", -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.self) + " / " + (c.other ? c.other : "(null)"));
        const EString s(c.self);
        EXPECT_EQ(Sign(s.Compare(c.other)), c.sign);
        EXPECT_EQ(Sign(s.CompareNoCase(c.other)), c.signNoCase);
    }
}

TEST(EString, LeftAndMidStayInsideTheText)
{
    const EString abc("abc");
    struct Case {
        EString result;
        const char* expected;
    };
    // Mid takes a start and a count. A count of -1 means up to the end, while -2 gives nothing. A
    // negative start is moved to 0 without shortening the count, so Mid(-2, 2) is "ab".
    const Case cases[] = {
        {abc.Left(-3), ""},     {abc.Left(100), "abc"}, {abc.Left(2), "ab"},   {abc.Mid(1, -1), "bc"},
        {abc.Mid(1, 1), "b"},   {abc.Mid(1, 10), "bc"}, {abc.Mid(1, -2), ""},  {abc.Mid(5, -1), ""},
        {abc.Mid(5, 2), ""},    {abc.Mid(-2, 2), "ab"}, {abc.Mid(3, -1), ""},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(cases[i].result.c_str(), cases[i].expected);
    }
}

std::vector<std::string> Tokens(const EString& s, const char* delimiters)
{
    // The array starts empty here, so the returned count and the number of tokens are the same.
    TArray<EString> out;
    const int count = s.Tokenize(delimiters, out);
    EXPECT_EQ(count, out.GetSize());
    std::vector<std::string> tokens;
    for (int i = 0; i < out.GetSize(); ++i) tokens.emplace_back(out[i].c_str());
    return tokens;
}

TEST(EString, TokensSkipRunsOfDelimiters)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(Tokens(",,a,,b,", ","), (V{"a", "b"}));
    EXPECT_EQ(Tokens("", ","), V{});
    EXPECT_EQ(Tokens(",,,", ","), V{});
    EXPECT_EQ(Tokens("abc", ","), V{"abc"});
    EXPECT_EQ(Tokens("a, b;c", ", ;"), (V{"a", "b", "c"}));
    EXPECT_EQ(Tokens("a b", nullptr), V{"a b"});

    // Tokens are appended after what the array already holds, and the count
    // returned is the array's.
    TArray<EString> out;
    out.Add(EString("x"));
    EXPECT_EQ(EString("p q").Tokenize(" ", out), 3);
    EXPECT_STREQ(out[2].c_str(), "q");
    // An empty text returns 0 and not the array's size, although the three elements stay in place.
    EXPECT_EQ(EString("").Tokenize(" ", out), 0);
    EXPECT_EQ(out.GetSize(), 3);

    // A start beyond the end of the text finds no token and must leave end as it was.
    unsigned start = 7;
    unsigned end = 99;
    EXPECT_FALSE(EString("abc").GetNextTokenInString(",", start, end));
    EXPECT_EQ(end, 99u);
}

// Growing the array moves its elements, the string being split among them.
TEST(EString, AnElementTokenizedIntoItsOwnArrayAppendsItsTokens)
{
    TArray<EString> parts;
    parts.Add(EString("x"));
    parts.Add(EString("alpha,beta,,gamma"));
    // The array is full with two elements, so the first token appended forces it to grow and move
    // the very string being split. Without this the test would prove nothing.
    ASSERT_EQ(parts.GetAllocSize(), 2);
    EXPECT_EQ(parts[1].Tokenize(",", parts), 5);
    const char* expected[] = {"x", "alpha,beta,,gamma", "alpha", "beta", "gamma"};
    ASSERT_EQ(parts.GetSize(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(parts[i].c_str(), expected[i]) << i;
}

TEST(EString, ExtractFilenameTakesTheLastPart)
{
    const std::string longDir(400, 'd');
    struct Case {
        std::string path;
        std::string expected;
    };
    // A colon separates only when the path has no slash of either kind: "dvd:file" gives "file",
    // but "dir/a:b" keeps "a:b". A trailing slash leaves an empty name.
    const Case cases[] = {
        {"data\\sub/file.arc", "file.arc"},
        {"dvd:file", "file"},
        {"file", "file"},
        {"dvd:dir/file", "file"},
        {"dir/a:b", "a:b"},
        {"dir/", ""},
        {"", ""},
        {longDir + "/" + longDir + "\\name.arc", "name.arc"},  // longer than a path buffer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 40));
        EXPECT_EQ(EString(c.path.c_str()).ExtractFilename().c_str(), c.expected);
    }
}

TEST(EString, FormatReplacesTheText)
{
    EString s("old");
    EXPECT_STREQ(s.Format("%s-%03d", "ab", 5), "ab-005");
    EXPECT_STREQ(s.c_str(), "ab-005");
    EXPECT_STREQ(s.Format("%d", 7), "7");
    // The result has 6001 characters, so the output length must be measured and not assumed to fit
    // a fixed buffer.
    const std::string wide(3000, 'w');
    EXPECT_EQ(std::string(s.Format("%s|%s", wide.c_str(), wide.c_str())), wide + "|" + wide);
}

TEST(EString, FormatsItsOwnTextIntoItself)
{
    EString s("abc");
    EXPECT_STREQ(s.Format("%s%s", s.c_str(), s.c_str()), "abcabc");
    // The text is "abcabc" at this point; from its second character, two characters give "bc". The
    // output is shorter than the old text, yet writing it in place would overwrite the argument
    // while it is read.
    EXPECT_STREQ(s.Format("<%.2s>", s.c_str() + 1), "<bc>");
    EXPECT_STREQ(s.Format("%s", s.c_str()), "<bc>");
}

}  // namespace
