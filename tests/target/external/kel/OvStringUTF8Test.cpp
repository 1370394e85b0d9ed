// The runtime string's UTF-8 operations: characters decoded without
// validation, and a zero inside a sequence ending the text.
#include "tests/target/external/kel/KelRuntimeFixture.h"

#include <cstring>
#include <string>

namespace {

using OvStringUTF8Test = KelRuntimeTest;

// "héllo": five characters in six bytes.
constexpr const char* kHello = "h\xC3\xA9llo";

TEST_F(OvStringUTF8Test, CharacterPositions)
{
    const OvStringC text(kHello);
    EXPECT_EQ(text.UTF8_Size(), 5);
    EXPECT_EQ(text.Size(), 6);
    // Positions count characters: character 2 starts at byte 3, because the one before it takes
    // two bytes.
    EXPECT_STREQ(text.UTF8_GetBuffer(2), "llo");
    // The position equal to the character count is valid and points at the terminating zero; one
    // further gives a null pointer, which callers have to check for.
    EXPECT_EQ(text.UTF8_GetBuffer(5), text.c_str() + 6) << "the terminating zero";
    EXPECT_EQ(text.UTF8_GetBuffer(6), nullptr);
}

TEST_F(OvStringUTF8Test, SlicesCountCharacters)
{
    const OvStringC text(kHello);
    // Starts and counts are in characters, so no slice splits the two-byte letter. UTF8_Mid(-1, 2)
    // starts at 0 and takes 2 + 1 = 3 characters, which are four bytes. A count past the end stops
    // at the end.
    const struct {
        OvStringC (*slice)(const OvStringC&);
        const char* expected;
    } cases[] = {
        {[](const OvStringC& s) { return s.UTF8_Mid(1); }, "\xC3\xA9llo"},
        {[](const OvStringC& s) { return s.UTF8_Mid(-4); }, kHello},
        {[](const OvStringC& s) { return s.UTF8_Mid(5); }, ""},
        {[](const OvStringC& s) { return s.UTF8_Mid(9); }, ""},
        {[](const OvStringC& s) { return s.UTF8_Mid(1, 2); }, "\xC3\xA9l"},
        {[](const OvStringC& s) { return s.UTF8_Mid(-1, 2); }, "h\xC3\xA9l"},
        {[](const OvStringC& s) { return s.UTF8_Mid(3, 50); }, "lo"},
        {[](const OvStringC& s) { return s.UTF8_Mid(1, 0); }, ""},
        {[](const OvStringC& s) { return s.UTF8_Mid(6, 1); }, ""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].slice(text), cases[i].expected) << "case " << i;

    // A negative start lengthens the count here, while Mid shortens it.
    const OvStringC letters("abcdef");
    // The count grows by the two positions before the text: 3 + 2 = 5 characters. In the next line
    // the byte version loses two from its count, 5 - 2 = 3.
    EXPECT_EQ(letters.UTF8_Mid(-2, 3), "abcde");
    EXPECT_EQ(letters.Mid(-2, 5), "abc");
}

TEST_F(OvStringUTF8Test, FindCountsCharacters)
{
    const OvStringC text(kHello);
    // Both the start and the result count characters: the first l is character 2, although it
    // stands at byte 3.
    EXPECT_EQ(text.UTF8_Find("l", 0), 2);
    EXPECT_EQ(text.UTF8_Find("l", 3), 3);
    EXPECT_EQ(text.UTF8_Find("lo", 0), 3);
    EXPECT_EQ(text.UTF8_Find("x", 0), -1);
    EXPECT_EQ(text.UTF8_Find("l", 6), -1) << "the text has fewer characters";
    // An empty pattern is found where the search starts, and the end of the text, position 5, is
    // still a valid start.
    EXPECT_EQ(text.UTF8_Find("", 5), 5);
}

TEST_F(OvStringUTF8Test, AppendInitializeAndCase)
{
    OvStringC text("<");
    // The limit counts characters: two of them bring three bytes here. A limit beyond the source,
    // as in the next call, stops at its zero, and a limit of 0 adds nothing.
    text.UTF8_Append(kHello, 2);
    text.UTF8_Append("ab", 9);
    text.UTF8_Append("cd", 0);
    EXPECT_EQ(text,
              "<h\xC3\xA9"
              "ab");

    OvStringC euro;
    // Replaces the text with the encoding of a single code point, here three bytes that count as
    // one character.
    euro.UTF8_Initialize(0x20AC);
    EXPECT_EQ(euro, "\xE2\x82\xAC");
    EXPECT_EQ(euro.UTF8_Size(), 1);

    OvStringC mixed(
        "\xC3\x80"
        "Bc\xC3\xA9");
    // The case changes below rewrite bytes in place, so they must first leave the shared block;
    // the last check of sharer would fail otherwise.
    const OvStringC sharer(mixed);
    mixed.UTF8_MakeUpper();
    EXPECT_EQ(mixed,
              "\xC3\x80"
              "BC\xC3\xA9")
        << "only ASCII letters change case";
    mixed.UTF8_MakeLower();
    EXPECT_EQ(mixed,
              "\xC3\x80"
              "bc\xC3\xA9");
    EXPECT_EQ(sharer,
              "\xC3\x80"
              "Bc\xC3\xA9");

    // A bad lead byte takes three ASCII letters as its continuation bytes.
    OvStringC swallowed(
        "\xFF"
        "ABCD");
    // The lead byte is stepped over together with A, B and C, so D is the first character that can
    // change case.
    swallowed.UTF8_MakeLower();
    EXPECT_EQ(swallowed,
              "\xFF"
              "ABCd");
}

TEST_F(OvStringUTF8Test, EncodingAndDecodingRoundTrip)
{
    // The code points sit on both sides of the points where the length changes: 0x7F and 0x80 go
    // from one byte to two, 0x7FF and 0x800 from two to three, and 0xFFFF is the last with three.
    const struct {
        int codepoint;
        const char* bytes;
    } cases[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x1F600, "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        const int size = static_cast<int>(std::strlen(c.bytes));
        EXPECT_EQ(OvStringC::UTF8_GetCharacterSize(c.codepoint), size) << c.codepoint;
        // This overload takes the length from the encoded bytes, while the one above takes it from
        // the code point; both must agree.
        EXPECT_EQ(OvStringC::UTF8_GetCharacterSize(c.bytes), size) << c.codepoint;
        EXPECT_EQ(OvStringC::UTF8_GetCharacter(c.bytes), c.codepoint);
        // Room for the longest sequence of four bytes and a zero. The buffer starts zeroed, so the
        // comparison as a C string ends correctly whether or not the encoder writes a terminator.
        char buffer[5] = {};
        // The return value points just past the bytes written, so calls can be chained to build a
        // text.
        EXPECT_EQ(OvStringC::UTF8_SetCharacter(buffer, c.codepoint), buffer + size);
        EXPECT_STREQ(buffer, c.bytes);
    }
}

TEST_F(OvStringUTF8Test, ASequenceCutShortByTheZeroEndsTheText)
{
    const struct {
        const char* text;
        int characters;
        const char* whole;
    } cases[] = {
        {"a\xE4", 1, "a"},   {"a\xE4\x80", 1, "a"}, {"\xF0\x9F\x98", 0, ""},
        {"ab\xC3", 2, "ab"}, {"\xC0\x80z", 0, ""},  // a decoded zero ends it too
    };
    // 0xE4 announces three bytes, but in the first two cases the terminating zero comes before
    // they are complete, so just the a counts. 0xC0 0x80 decodes to 0, which ends the text
    // although a z follows.
    for (const auto& c : cases) {
        const OvStringC text(c.text);
        EXPECT_EQ(text.UTF8_Size(), c.characters) << c.text;
        // A slice from 0 drops the incomplete tail, so it can be shorter in bytes than the string
        // it was taken from.
        EXPECT_EQ(text.UTF8_Mid(0), c.whole) << c.text;
        EXPECT_EQ(text.UTF8_GetBuffer(c.characters + 1), nullptr);
        // Starts at -1 so that the 0 checked below must have been written by the decoder.
        int code = -1;
        const char* end = text.UTF8_GetBuffer(c.characters);
        // Reading at the broken sequence gives code 0 and may not step over the real terminator,
        // or a loop using the returned pointer would run out of the block.
        const char* after = OvStringC::UTF8_ReadCharacter(end, code);
        EXPECT_EQ(code, 0);
        EXPECT_LE(after, text.c_str() + text.Size()) << "never past the terminating zero";
    }
}

}  // namespace
