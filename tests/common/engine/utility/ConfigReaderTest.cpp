// The configuration reader: sections in file order, items with their names
// and values as written, the typed look-ups, and a file read through the
// file system.
#include "common/engine/utility/ConfigReader.h"

#include "common/base/core/ContainerAlloc.h"
#include "common/base/ngc/ENgcFileSystem.h"
#include "tests/platform/dvd/DiscFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

ConfigReader* ReadText(ConfigReader& reader, const std::string& text)
{
    EXPECT_TRUE(reader.InitFromText(text.data(), uint32_t(text.size())));
    return &reader;
}

// Turns a null value into a visible text, since a missing item and an item with an empty value
// both give null. Tests that must tell the two apart ask GetItemIndex as well.
std::string ValueOf(const ConfigReader& reader, int32_t section, const char* name)
{
    const char* value = nullptr;
    reader.GetStringValue(section, name, value);
    return value ? value : "<null>";
}

// The text gives four sections: the unnamed one for "loose", then First, Second and First again.
// Comments and blank lines add nothing, and words after the closing bracket are ignored.
TEST(ConfigReaderTest, ItemsBeforeAnyHeaderOpenAnUnnamedFirstSection)
{
    ConfigReader reader;
    ReadText(reader, "loose = 1\n[First]\na=2\n; a comment\n\n[Second] trailing words\nb=3\n[First]\nc=4\n");
    ASSERT_EQ(reader.GetNumSections(), 4);
    EXPECT_EQ(reader.GetSectionName(0), nullptr);
    EXPECT_STREQ(reader.GetSectionName(1), "First");
    EXPECT_STREQ(reader.GetSectionName(2), "Second");
    EXPECT_STREQ(reader.GetSectionName(3), "First") << "a name may come twice; sections go by index";
    EXPECT_EQ(ValueOf(reader, 0, "loose"), "1");
    EXPECT_EQ(ValueOf(reader, 2, "b"), "3");
    // Item "c" stands under the second [First], at index 3. It must not be found at index 1,
    // because sections of the same name are not merged.
    EXPECT_EQ(reader.GetItemIndex(1, "c"), -1);
    // An index out of range gives null, just like the unnamed section, so a null name alone does
    // not tell which it was.
    EXPECT_EQ(reader.GetSectionName(4), nullptr);
    EXPECT_EQ(reader.GetSectionName(-1), nullptr);
}

// Each line tests one rule. Blanks around names and values are trimmed, but those inside quotes
// are kept, as in "quoted value " with its last space. Without an equals sign the first blank ends
// the name, so "bare value" is item "bare" with value "value".
TEST(ConfigReaderTest, NamesAndValuesAreTheTextBetweenTheirBlanksAndQuotes)
{
    ConfigReader reader;
    ReadText(reader,
             "[s]\n"
             " \t spaced \t=\t a value with spaces \t \n"
             "\"quoted name\" = \"quoted value \"\n"
             "\"half\"junk = v\n"
             "nameonly\n"
             "empty=\n"
             "bare value\n"
             "[broken\n"
             "after=broken\n"
             "= no name\n");
    ASSERT_EQ(reader.GetNumSections(), 1) << "a header without ']' adds no section";
    EXPECT_EQ(ValueOf(reader, 0, "spaced"), "a value with spaces");
    EXPECT_EQ(ValueOf(reader, 0, "quoted name"), "quoted value ");
    EXPECT_EQ(ValueOf(reader, 0, "half"), "v") << "what follows the closing quote is skipped";
    EXPECT_EQ(ValueOf(reader, 0, "nameonly"), "<null>");
    EXPECT_NE(reader.GetItemIndex(0, "nameonly"), -1) << "a name never takes the next line in";
    EXPECT_EQ(ValueOf(reader, 0, "empty"), "<null>");
    EXPECT_EQ(ValueOf(reader, 0, "bare"), "value");
    // The broken header is dropped as a line, so the item after it still belongs to the section
    // that was open before, [s].
    EXPECT_EQ(ValueOf(reader, 0, "after"), "broken");
    EXPECT_EQ(reader.GetItemIndex(0, ""), -1) << "an item without a name is dropped";
    EXPECT_EQ(reader.GetItemIndex(0, "[broken"), -1);
}

// Names are compared without regard to case when items are added as well as when they are looked
// up, so SPEED counts as a repeat of Speed and the first value stays.
TEST(ConfigReaderTest, TheFirstOfTwoNamesDifferingInCaseWins)
{
    ConfigReader reader;
    ReadText(reader, "Speed=1\nSPEED=2\n");
    EXPECT_EQ(reader.GetItemIndex(0, "speed"), 0);
    EXPECT_EQ(reader.GetItemIndex(0, "SpEeD"), 0);
    EXPECT_EQ(reader.GetValue(0, 1), nullptr) << "the second is not kept";
    EXPECT_EQ(ValueOf(reader, 0, "SPEED"), "1");
}

// One list of lines is joined with both kinds of line end and must give the same items. A carriage
// return left on would show at once in the value "1".
TEST(ConfigReaderTest, WindowsAndBareLineEndsParseAlikeAndALastLineNeedsNone)
{
    const char* const lines[] = {"[a]", "x = 1", "; note", "", "y=\"two\"", "z"};
    std::string lf;
    std::string crlf;
    for (const char* line : lines) {
        lf += std::string(line) + "\n";
        crlf += std::string(line) + "\r\n";
    }
    const std::string noEnd = lf.substr(0, lf.size() - 1);
    for (const std::string& text : {lf, crlf, noEnd}) {
        ConfigReader reader;
        ReadText(reader, text);
        ASSERT_EQ(reader.GetNumSections(), 1);
        EXPECT_EQ(ValueOf(reader, 0, "x"), "1");
        EXPECT_EQ(ValueOf(reader, 0, "y"), "two");
        // Index 2 because only items count: x is 0, y is 1, and the comment and the blank line
        // take no index.
        EXPECT_EQ(reader.GetItemIndex(0, "z"), 2) << "the last line, with or without its line end";
    }
    ConfigReader reader;
    ReadText(reader, "[a]\nname=value");
    EXPECT_EQ(ValueOf(reader, 0, "name"), "value") << "a last value with no line end is kept whole";
}

// The words match in any case, and the text must match as a whole: "10" starts with a 1 but is
// refused.
TEST(ConfigReaderTest, BooleansAcceptOneZeroTrueAndFalseOnly)
{
    ConfigReader reader;
    ReadText(reader, "a=1\nb=TRUE\nc=0\nd=False\ne=yes\nf=10\ng=\n");
    const struct {
        const char* name;
        bool found;
        bool value;
    } cases[] = {
        {"a", true, true},   {"b", true, true},    {"c", true, false}, {"d", true, false},
        {"e", false, false}, {"f", false, false},  {"g", false, false}, {"missing", false, false},
    };
    for (const auto& c : cases) {
        // Run with both starting values, because a refused item that wrote false would go
        // unnoticed if the output were false already.
        for (const bool before : {false, true}) {
            bool out = before;
            EXPECT_EQ(reader.GetBoolValue(0, c.name, out), c.found) << c.name;
            EXPECT_EQ(out, c.found ? c.value : before) << c.name << ": a refused value leaves the output alone";
        }
    }
}

// The prefix picks the base: 0x10 is 16 and 010 is octal, so 8. The result tells whether the whole
// text was a number: "12ab" gives 12 but returns false. A number too large is held at 2147483647
// and still counts as whole.
TEST(ConfigReaderTest, NumbersAreReadWholeOrReportedPartial)
{
    ConfigReader reader;
    ReadText(reader, "hex=0x10\noct=010\ndec=-42\npart=12ab\nword=abc\nbig=99999999999\nf=2.5\nfe=1e3\nfx=3.5kg\n");
    const struct {
        const char* name;
        bool whole;
        int32_t value;
    } ints[] = {
        {"hex", true, 16}, {"oct", true, 8}, {"dec", true, -42}, {"part", false, 12},
        {"word", false, 0}, {"big", true, 2147483647},
    };
    for (const auto& c : ints) {
        // None of the cases expects -7, so the 0 for "word" must have been written by the call.
        int32_t out = -7;
        EXPECT_EQ(reader.GetIntValue(0, c.name, out), c.whole) << c.name;
        EXPECT_EQ(out, c.value) << c.name << ": written even when not whole";
    }
    const struct {
        const char* name;
        bool whole;
        float value;
    } floats[] = {{"f", true, 2.5f}, {"fe", true, 1000.0f}, {"fx", false, 3.5f}, {"word", false, 0.0f}};
    for (const auto& c : floats) {
        float out = -7.0f;
        EXPECT_EQ(reader.GetFloatValue(0, c.name, out), c.whole) << c.name;
        // Exact comparison works here because 2.5, 1000 and 3.5 have exact float values.
        EXPECT_EQ(out, c.value) << c.name;
    }
    // A missing item or section differs from a value that is not a number: here the output is not
    // written.
    int32_t untouched = 5;
    EXPECT_FALSE(reader.GetIntValue(0, "missing", untouched));
    EXPECT_FALSE(reader.GetIntValue(3, 0, untouched));
    EXPECT_EQ(untouched, 5);
}

TEST(ConfigReaderTest, TextStopsAtItsFirstZeroByte)
{
    const char text[] = "a=1\0b=2\n";
    ConfigReader reader;
    // The size leaves out the terminator that the compiler adds but includes the zero in the
    // middle, so it is the reader that stops there and not the length.
    ASSERT_TRUE(reader.InitFromText(text, sizeof text - 1));
    EXPECT_EQ(ValueOf(reader, 0, "a"), "1");
    EXPECT_EQ(reader.GetItemIndex(0, "b"), -1);
}

TEST(ConfigReaderTest, RefusedMemoryLeavesNoSections)
{
    // Each budget makes a later allocation fail: the first, the second or the third. However far
    // the parse got, the sections read before the failure must be gone too.
    for (int32_t budget = 0; budget < 3; ++budget) {
        ConfigReader reader;
        ContainerAllocFailAfter(budget);
        const std::string text = "[a]\nx=1\n[b]\ny=2\n";
        const bool read = reader.InitFromText(text.data(), uint32_t(text.size()));
        // Switched off before the checks, so that the failures do not reach any later allocation.
        ContainerAllocFaultsOff();
        EXPECT_FALSE(read) << "budget " << budget;
        EXPECT_EQ(reader.GetNumSections(), 0) << "budget " << budget;
    }
}

// The file system is one shared object, so it is reset on both sides of each test; on the way out
// this happens before the disc beneath it is taken down.
class ConfigReaderFileTest : public DiscTest {
protected:
    void SetUp() override
    {
        DiscTest::SetUp();
        UlmFileSys().ResetForTest();
    }
    void TearDown() override
    {
        UlmFileSys().ResetForTest();
        DiscTest::TearDown();
    }
};

TEST_F(ConfigReaderFileTest, AFileIsReadThroughTheFileSystemOrRefused)
{
    const std::string text = "[editor]\nzoom = 1.5\n";
    m_disc.Add("dov_icon_editor.ini", std::vector<uint8_t>(text.begin(), text.end()));
    Mount();
    UlmFileSys().Init(EFile::DT_UNSPECIFIED);
    ConfigReader reader;
    ASSERT_TRUE(reader.Init("dov_icon_editor.ini", EFile::DT_HOST));
    float zoom = 0.0f;
    EXPECT_TRUE(reader.GetFloatValue(0, "zoom", zoom));
    EXPECT_EQ(zoom, 1.5f);
    EXPECT_FALSE(reader.Init("missing.ini", EFile::DT_HOST));
    EXPECT_EQ(reader.GetNumSections(), 0) << "a failed Init holds nothing from before";
}

}  // namespace
