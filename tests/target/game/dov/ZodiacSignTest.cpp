// The zodiac: the sign nearest five personality values, from a description's
// values or from person data, and each sign's name from the hub's texts.
#include "target/game/dov/ZodiacSign.h"

#include "tests/target/game/dov/DovWorld.h"
#include "tools/UIStringTablesWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ZodiacSignTest : public DovWorld {};

// A text that was not found may have a null pointer; it is turned into an empty string so the
// tests can compare it with u"".
std::u16string ZodiacText(const BString2& s) { return s.c_str() ? std::u16string(s.c_str(), s.size()) : u""; }

TEST(ZodiacSignValuesTest, ASignIsTheNearestRowAndTiesKeepTheLowerSign)
{
    // Signs count from 1. On a tie the lower one wins, as the second row shows with 4 over 11.
    const struct {
        uint8_t personality[kNumPersonalityValues];
        uint32_t sign;
    } cases[] = {
        {{8, 3, 3, 5, 6}, 1},
        {{10, 10, 10, 10, 10}, 4},  // signs 4 and 11 both lie 133 away
        {{10, 3, 4, 4, 5}, 5},
        {{3, 7, 3, 5, 8}, 12},
        {{1, 5, 3, 10, 6}, 6},
        {{255, 255, 255, 255, 255}, 1},  // farther than any sign is counted: the first
    };
    for (const auto& c : cases) EXPECT_EQ(ComputeZodiacSignFromVokDesc(c.personality), c.sign) << c.sign;
    for (uint32_t sign = 1; sign <= uint32_t(kNumZodiacSigns); ++sign) {
        uint8_t own[kNumPersonalityValues];
        // The table counts from 0 and signs from 1, hence sign - 1. The check also fails if two
        // rows are equal, because the lower sign would win for both.
        for (int32_t k = 0; k < kNumPersonalityValues; ++k) own[k] = uint8_t(zodiacPersonalityValues[sign - 1][k]);
        EXPECT_EQ(ComputeZodiacSignFromVokDesc(own), sign) << "a sign's own row";
    }
}

TEST(ZodiacSignValuesTest, PersonDataIsReadInHundredthsThroughTheMap)
{
    // Entries 1, 2, 4, 5, 6 hold the five values; 0 and 3 are not read.
    int16_t aries[7] = {9999, 300, 600, 9999, 300, 800, 500};
    EXPECT_EQ(ComputeZodiacSign(aries), 1);
    int16_t leo[7] = {0, 300, 400, 0, 400, 1000, 400};
    EXPECT_EQ(ComputeZodiacSign(leo), 5);
}

TEST_F(ZodiacSignTest, NamesComeFromTheHubsTextsAndSignsAreClampedIntoRange)
{
    QuickdataImageBuilder b;
    b.SetImageName("pda");
    b.SetLanguageCount(1);
    AddUIStringTable(b, "PDAStrings",
                     {{"zodiac_aries", u"Ram"}, {"zodiac_leo", u"Lion"}, {"zodiac_pisces", u"Fish"}});
    ASSERT_NO_FATAL_FAILURE(HoldPelmoUiData(b));
    // Signs below 1 count as 1 and those above 12 as 12. Sign 2 is in range but has no text in
    // this table, so its name is empty.
    const std::pair<int16_t, std::u16string> cases[] = {
        {1, u"Ram"}, {0, u"Ram"}, {-5, u"Ram"}, {5, u"Lion"}, {12, u"Fish"}, {13, u"Fish"}, {2, u""},
    };
    for (const auto& [sign, name] : cases) EXPECT_EQ(ZodiacText(GetZodiacName(sign)), name) << sign;
    EXPECT_TRUE(InitZodiac());
}

TEST_F(ZodiacSignTest, TheNamesAreReadOnceUntilTheReset)
{
    // This first call stores the empty names, which is why the texts added below stay unseen until
    // ResetZodiacForTest.
    EXPECT_EQ(ZodiacText(GetZodiacName(1)), u"") << "read before the texts are there";
    QuickdataImageBuilder b;
    b.SetImageName("pda");
    b.SetLanguageCount(1);
    AddUIStringTable(b, "PDAStrings", {{"zodiac_aries", u"Ram"}});
    ASSERT_NO_FATAL_FAILURE(HoldPelmoUiData(b));
    EXPECT_EQ(ZodiacText(GetZodiacName(1)), u"");
    ResetZodiacForTest();
    EXPECT_EQ(ZodiacText(GetZodiacName(1)), u"Ram");
}

}  // namespace
