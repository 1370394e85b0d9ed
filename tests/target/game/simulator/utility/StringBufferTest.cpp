// The bounded buffers: cutting to the capacity, the lengths appends take,
// the comparisons' orders, and reads outside the text.
#include "target/game/simulator/utility/StringBuffer.h"
#include "target/game/simulator/utility/StringBuffer2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Exercises the narrow and wide string buffers at their limits. A capacity counts the terminator,
// so text is cut to one character less, and appending to a full buffer changes nothing.
// StringBuffer works over storage handed to it, while StackString carries its own, so copies must
// move characters and not pointers. Later tests cover comparison order, searching, and indexes
// outside the text.
TEST(StringBuffer, StackStringsCutToTheirCapacityMinusOne)
{
    const StackString<5> s("sixchr");
    EXPECT_STREQ(s.c_str(), "sixc");
    EXPECT_EQ(s.capacity(), 5u);

    StackString<5> full("abcd");
    full.append("e");
    full.appendChar('f');
    full.appendNum(7);
    EXPECT_STREQ(full.c_str(), "abcd");
}

// A length of -1 means the whole text, while a length past the terminator stops there. Null text
// appends nothing.
TEST(StringBuffer, AppendTakesLenCutAtTheTextsEnd)
{
    const struct {
        const char* text;
        int len;
        const char* expected;
    } cases[] = {{"abc", 2, "xab"}, {"a", 5, "xa"}, {"abc", -1, "xabc"}, {"abc", 0, "x"}, {nullptr, 3, "x"}};
    for (const auto& c : cases) {
        StackString<64> s("x");
        s.append(c.text, c.len);
        EXPECT_STREQ(s.c_str(), c.expected) << (c.text ? c.text : "null") << " " << c.len;
    }
}

TEST(StringBuffer, BuildsOverTheCallersStorage)
{
    char storage[8];
    std::memset(storage, '#', sizeof storage);
    // Only six of the eight bytes are handed over, so the last two '#' show whether a write runs
    // past the capacity.
    StringBuffer b(storage, 6);
    EXPECT_EQ(storage[0], '\0') << "the storage is emptied";
    b.copy("abc");
    b.appendNum(-42);
    // Five characters fit, so "-42" loses its 2. The explicit length 8 makes the comparison
    // include the terminator and both guard bytes.
    EXPECT_EQ(std::string(storage, 8), std::string("abc-4\0##", 8));
    EXPECT_EQ(b.length(), 5);
    b.erase();
    EXPECT_EQ(b.length(), 0);
    b.appendChar('z');
    // Source and destination are the same text, and the first character added overwrites the
    // terminator, so the end must be fixed before copying.
    b.append(b);
    EXPECT_STREQ(b.c_str(), "zz");
}

TEST(StringBuffer, StackStringCopiesKeepTheirOwnStorage)
{
    StackString<64> a("first");
    StackString<64> b(a);
    EXPECT_NE(a.c_str(), b.c_str());
    b.copy("second");
    EXPECT_STREQ(a.c_str(), "first");
    a = b;
    EXPECT_STREQ(a.c_str(), "second");
    const StackString<64>& same = a;
    // Self-assignment must leave the text intact.
    a = same;
    EXPECT_STREQ(a.c_str(), "second");
    const StringBuffer& base = b;
    StackString<1024> wide(base);
    EXPECT_STREQ(wide.c_str(), "second");
    // The temporary is gone after this statement, so a must hold its own copy of the characters.
    // The cast selects assignment from the base class, which lets the capacities differ.
    a = static_cast<const StringBuffer&>(StackString<12>("tail"));
    EXPECT_STREQ(a.c_str(), "tail");
}

TEST(StringBuffer, CompareNoCaseFoldsLettersAndThenComparesLengths)
{
    const StackString<16> word("word");
    EXPECT_EQ(word.compareNoCase("WORDS", 5), -1);
    EXPECT_EQ(word.compareNoCase("WORD", 4), 0);
    EXPECT_EQ(word.compareNoCase("WOR", 3), 1);
    // The second letter decides, o before p, although the receiver is longer; length counts only
    // when the shared part is equal.
    EXPECT_LT(word.compareNoCase("WP", 2), 0);
    // Characters are signed: a byte of 0x80 or more sorts below ASCII.
    EXPECT_LT(StackString<16>("\xE9").compareNoCase("a", 1), 0);
    EXPECT_EQ(word.compareNoCase(StackString<16>("WoRd")), 0);

    EXPECT_EQ(word.compare(StackString<16>("word")), 0);
    EXPECT_LT(word.compare(StackString<16>("wordy")), 0);
    EXPECT_GT(StackString<16>("\xE9").compare(StackString<16>("a")), 0) << "compare is unsigned";
}

TEST(StringBuffer, CharAtOutsideTheTextIsZero)
{
    const StackString<16> s("abc");
    EXPECT_EQ(s.charAt(-1), '\0');
    EXPECT_EQ(s.charAt(3), '\0');
    EXPECT_EQ(s.charAt(2), 'c');

    const StackString2<16> w(u"abc");
    EXPECT_EQ(w.charAt(-1), u'\0');
    EXPECT_EQ(w.charAt(3), u'\0');
}

TEST(StringBuffer2, FindsAndAddressesCharacters)
{
    StackString2<32> s(u"one two one");
    EXPECT_EQ(s.find(u"one", 0), 0);
    EXPECT_EQ(s.find(u"one", 1), 8);
    EXPECT_EQ(s.find(u"three", 0), -1);
    EXPECT_EQ(s.find(u"one two one and more", 0), -1) << "longer than the text";
    EXPECT_EQ(s.find(u"one", 12), -1);
    EXPECT_EQ(s.AddrAt(4), s.buffer() + 4);
    // Index 11 is the terminator's place, and it counts as outside the text.
    EXPECT_EQ(s.AddrAt(11), nullptr);
    EXPECT_EQ(s.AddrAt(-1), nullptr);
}

TEST(StringBuffer2, NumbersAndNarrowTextWiden)
{
    StackString2<16> s(u"n=");
    s.appendNum(-305);
    EXPECT_EQ(std::u16string(s.c_str()), u"n=-305");

    StackString2<4> small;
    // Three characters fit beside the terminator. Widening extends the sign, so the byte 0xE9
    // becomes 0xFFE9 and not 0x00E9.
    small.assignDebug("ab\xE9xyz");
    EXPECT_EQ(std::u16string(small.c_str()), std::u16string({u'a', u'b', char16_t(0xFFE9)}));

    StackString2<16> a(u"abc");
    StackString2<16> b;
    b = a;
    EXPECT_EQ(std::u16string(b.c_str()), u"abc");
    EXPECT_NE(b.c_str(), a.c_str());
}

}  // namespace
