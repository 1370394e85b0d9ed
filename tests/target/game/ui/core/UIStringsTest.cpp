// The hub's localised texts and the clock and money texts built from them,
// over "NewUIStrings" and "GenderStrings" written by the project's writer.
#include "target/game/hub/SubstitutionStrings.h"
#include "target/game/ui/core/UIStrings.h"
#include "tests/target/game/HubWorld.h"
#include "tools/UIStringTablesWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A string without text has a null c_str(), which std::u16string must not be built from, so it
// reads as empty.
std::u16string Text(const BString2& s) { return s.c_str() ? std::u16string(s.c_str(), s.size()) : u""; }
std::u16string Text(const StackString2<256>& s) { return std::u16string(s.c_str()); }

class UIStringsTest : public HubWorld {
protected:
    void SetUp() override
    {
        HubWorld::SetUp();
        // Fills the global lookup keys, such as _sHoursLookup, that name the placeholders in the
        // templates; the tests that build times and amounts come after it.
        Hub().SetupSubstitutionStrings();
    }
    // The user-interface image with the rows given, as the hub holds it.
    void Texts(const std::vector<UIStringEntry>& rows, const std::vector<GenderStringEntry>& genders = {})
    {
        // One language, so every key carries a single text. The hub takes the image only once both
        // tables are in the builder.
        QuickdataImageBuilder b;
        b.SetImageName("ui");
        b.SetLanguageCount(1);
        AddNewUIStringsTable(b, rows);
        AddGenderStringsTable(b, genders);
        HoldPelmoUiData(b);
    }
    static std::u16string Time(int hours, int mins)
    {
        StackString2<256> out;
        GetTimeString(hours, mins, nullptr, out);
        return Text(out);
    }
    static std::u16string Money(int amount, MoneyStringType type)
    {
        StackString2<256> out;
        // Text put in beforehand shows whether GetMoneyString replaced the output or left it as it
        // was.
        out.append(u"before");
        GetMoneyString(amount, out, type);
        return Text(out);
    }
};

TEST_F(UIStringsTest, AMissingTextFallsBackToTheDeprecatedMessage)
{
    // Texts is a helper, and a fatal failure inside it would only return from the helper; the
    // wrapper makes it stop the test too.
    ASSERT_NO_FATAL_FAILURE(Texts({{"yes", u"Yes"}, {"deprecated_string_message", u"OLD"}},
                                  {{"GS12", u"he", u"she"}, {"GS13", u"him", u"her"}}));
    EXPECT_EQ(Text(EGlobal::GetNewUIString("yes", nullptr)), u"Yes");
    EXPECT_EQ(Text(EGlobal::GetNewUIString("no such key", nullptr)), u"OLD");
    // A null key gives empty text here, unlike an unknown key. GetGenderString, further down,
    // answers a null key with the deprecated message.
    EXPECT_EQ(Text(EGlobal::GetNewUIString(nullptr, nullptr)), u"");

    EXPECT_EQ(Text(EGlobal::GetGenderString("GS12", true)), u"he");
    EXPECT_EQ(Text(EGlobal::GetGenderString("GS12", false)), u"she");
    EXPECT_EQ(Text(EGlobal::GetGenderString("GS13", false)), u"her");
    // The accepted form is "GS" in capitals and exactly two digits. "GS1" is too short, "GS123"
    // too long, "GS1x" not a number; "GS99" has the right form but no row, and ends in the same
    // message.
    for (const char* key : {"GS1", "GS1x", "XX12", "GS123", "GS99", "", "gs12"})
        EXPECT_EQ(Text(EGlobal::GetGenderString(key, true)), u"OLD") << key;
    EXPECT_EQ(Text(EGlobal::GetGenderString(nullptr, true)), u"OLD");
}

TEST_F(UIStringsTest, WithoutTheDeprecatedRowAMissingTextIsEmpty)
{
    ASSERT_NO_FATAL_FAILURE(Texts({{"yes", u"Yes"}}));
    EXPECT_EQ(Text(EGlobal::GetNewUIString("no such key", nullptr)), u"");
    EXPECT_EQ(Text(EGlobal::GetGenderString("GS12", true)), u"");
    // Gives up the hub's reference and clears the pointer with it, so that neither the lookup
    // below nor the teardown reaches a released image.
    Hub().m_pPelmoUiData->DelRef();
    Hub().m_pPelmoUiData = nullptr;
    EXPECT_EQ(Text(EGlobal::GetNewUIString("yes", nullptr)), u"") << "no image";
}

TEST_F(UIStringsTest, TheSubstitutionKeysAreSetInOrder)
{
    EXPECT_EQ(Text(_sHoursLookup), u"hour");
    // The key is the two characters backslash and n, not a line break.
    EXPECT_EQ(Text(_sNewLine), u"\\n");
    EXPECT_EQ(Text(_sDpadRightButtNGC), u"Dpad_RIGHT");
    EXPECT_EQ(Text(_sButton3NGC), u"Button3");
}

TEST_F(UIStringsTest, OnlyTheFirstMatchingBracketedKeyIsReplaced)
{
    // A key has to fill its brackets: "mi" does not match "<min>". Other keys are stepped over, so
    // "min" is found behind "<hour>", and with "<min><min>" the second one stays. Without a match
    // the output still receives the whole input and the result is false.
    struct Case {
        const char16_t* text;
        const char16_t* key;
        const char16_t* want;
        bool replaced;
    } const cases[] = {
        {u"a<hour>b<min>c", u"min", u"a<hour>b05c", true},
        {u"a<hour>b<min>c", u"hour", u"a05b<min>c", true},
        {u"a<hour>b<min>c", u"mi", u"a<hour>b<min>c", false},
        {u"<min><min>", u"min", u"05<min>", true},
        {u"a<>b", u"", u"a<>b", false},
        {u"x>y<min>", u"min", u"x>y<min>", false},  // ">" before "<" ends the search
        {u"<min", u"min", u"<min", false},
        {u"", u"min", u"", false},
    };
    for (const Case& c : cases) {
        StackString2<256> out;
        // The pointer difference is the case's index, printed because several cases share the same
        // text.
        EXPECT_EQ(SubstituteString(c.text, c.key, u"05", out), c.replaced) << (&c - cases);
        EXPECT_EQ(Text(out), c.want) << (&c - cases);
    }
    StackString2<256> same;
    // Input and output are the same buffer here, so the text must not be overwritten before it has
    // been read.
    same.append(u"[<min>]");
    EXPECT_TRUE(SubstituteString(same.c_str(), u"min", u"7", same));
    EXPECT_EQ(Text(same), u"[7]") << "the output may hold the input";
}

TEST_F(UIStringsTest, TimeTakesTheTwelveOrTwentyFourHourForm)
{
    ASSERT_NO_FATAL_FAILURE(Texts({{"time format", u"<hour><:><min> <am-pm>"}, {"time seperator", u"."}}));
    // Hour 0 is written as 12 am and hour 12 as 12 pm; 23 becomes 23 - 12 = 11 pm. Minutes are
    // padded to two digits, so 5 reads "05".
    EXPECT_EQ(Time(0, 5), u"12.05 am");
    EXPECT_EQ(Time(12, 0), u"12.00 pm");
    EXPECT_EQ(Time(23, 59), u"11.59 pm");
}

TEST_F(UIStringsTest, TimeWithoutAmPmIsTwentyFourHour)
{
    // The template has no am-pm key, and its hours24 key takes the hour unreduced, padded to two
    // digits: 13 stays 13 and 7 becomes "07".
    ASSERT_NO_FATAL_FAILURE(Texts({{"time format", u"<hours24>h<min>"}, {"time seperator", u":"}}));
    EXPECT_EQ(Time(13, 0), u"13h00");
    EXPECT_EQ(Time(7, 3), u"07h03");
}

TEST_F(UIStringsTest, MoneyPicksItsTemplateAndPadsTheRest)
{
    ASSERT_NO_FATAL_FAILURE(Texts({
        {"money_less_than_1000", u"$<100s>"},
        {"money_greater_than_999", u"$<1000s>,<100s>"},
        {"money_less_than_1000_no_symbol", u"<100s>"},
        {"money_greater_than_999_no_symbol", u"<1000s>,<100s>"},
        {"money_less_than_1000_as_petpoints", u"<100s>pp"},
        {"money_greater_than_999_as_petpoints", u"<1000s>,<100s>pp"},
    }));
    struct Case {
        int amount;
        // Held as an int so that a case can pass 9, which is no named type.
        int type;
        const char16_t* want;
    } const cases[] = {
        {-1500, 1, u"-$1,500"},
        {1005, 1, u"$1,005"},
        {2000000, 0, u"999,999"},
        {-2147483647 - 1, 1, u"-$999,999"},
        {999, 2, u"999pp"},
        {42, 0, u"42"},
        {7, 9, u"$7"},  // an unknown type takes the symbol
        {0, 0, u"0"},
        {1000, 0, u"1,000"},
    };
    for (const Case& c : cases) EXPECT_EQ(Money(c.amount, MoneyStringType(c.type)), c.want) << c.amount;
}

TEST_F(UIStringsTest, MoneyWithoutItsTemplateLeavesTheTextAlone)
{
    // Only the template for amounts below 1000 exists: 5 finds it and replaces "before", while
    // 5000 needs the missing one and changes nothing.
    ASSERT_NO_FATAL_FAILURE(Texts({{"money_less_than_1000", u"$<100s>"}}));
    EXPECT_EQ(Money(5, kMoneyWithSymbol), u"$5");
    EXPECT_EQ(Money(5000, kMoneyWithSymbol), u"before");
}

}  // namespace
