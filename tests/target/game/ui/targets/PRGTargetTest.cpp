// The progress page over the selected member of lot 1's family and family
// 1's statistics, set by each test: the four statistics with their maxima,
// a pet's page starting at the family's section, and the cancels.
#include "target/game/ui/targets/PRGTarget.h"

#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/targets/CSPTarget.h"
#include "tests/target/game/ui/targets/PersonalInfoWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// Named for the file: its program builds its tests as one unit.
namespace prg_target_test {

using Flow = StateMachineFlow;
using Page = PRGTarget;

// The careers' statistics lie side by side in the family's table, so career i is at 11 + i, up to
// 20 for the last of the ten.
constexpr int32_t kFirstCareerStat = 11;
constexpr int32_t kCareers = 10;

// Each test writes skills or statistics straight into the world and reads them back through the
// page's text slots. The page is destroyed before the world it reads from.
class PRGTargetTest : public PersonalInfoWorld {
protected:
    void TearDown() override
    {
        m_page.reset();
        PersonalInfoWorld::TearDown();
    }
    // Replaces any page still open, then makes the movie's first two reads before a test looks at
    // rows or skips.
    Page& Open()
    {
        Page& page = m_page.emplace(false);
        Get("PRG_exists");
        Get("PRG_Sections");
        return page;
    }
    // Writes to the selected member, so one must be selected, and stored needs an entry for every
    // skill, since the index is not checked.
    static void SetSkills(const std::vector<int16_t>& stored)
    {
        for (int32_t i = 0; i < kCSPNumSkills; ++i)
            Self().SetNeighborPersonData(kCSPSkillPersonData[i], stored[size_t(i)]);
    }
    static void SetCareers(const std::vector<int16_t>& levels)
    {
        for (int32_t i = 0; i < kCareers; ++i) {
            int16_t* stat = nullptr;
            // The ASSERT keeps a null stat from being written through. It leaves only this helper,
            // though, and the calling test goes on.
            ASSERT_TRUE(Family().GetStatRef(kFirstCareerStat + i, &stat)) << "a player family keeps statistics";
            *stat = levels[size_t(i)];
        }
    }
    static std::u16string Value(int32_t row) { return Text(("PRG_StatVal" + std::to_string(row)).c_str()); }

    std::optional<Page> m_page;
};

TEST_F(PRGTargetTest, TheSkillRowsCountPointsPerSkillInHundredsAndMasteredSkillsAtExactlyAThousand)
{
    struct Case {
        std::vector<int16_t> stored;
        const char16_t* points;
        const char16_t* mastered;
    };
    // Hundreds are cut off skill by skill, before adding: 199, 250 and 1050 give 1 + 2 + 10 = 13.
    // Mastery needs exactly 1000, so 1050 brings its ten points but is not counted as mastered,
    // and 999 gives nine points and no mastery.
    const Case cases[] = {
        {{1000, 1000, 1000, 1000, 1000, 1000, 1000}, u"70/70", u"7/7"},
        {{999, 1000, 1000, 1000, 1000, 1000, 1000}, u"69/70", u"6/7"},
        {{199, 250, 0, 0, 0, 0, 1050}, u"13/70", u"0/7"},
    };
    // One page serves all the cases, so each value has to be worked out when it is read.
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored[0] << " " << c.stored[6]);
        SetSkills(c.stored);
        EXPECT_EQ(Value(0), c.points);
        EXPECT_EQ(Value(1), c.mastered);
    }
    EXPECT_EQ(Text("PRG_Stat0"), Keyed("unlock_skill_points"));
    EXPECT_EQ(Text("PRG_Stat1"), Keyed("unlock_skill_maxed"));
    EXPECT_EQ(Text("PRG_Section0"), Keyed("stats_individual"));
    EXPECT_EQ(Get("PRG_Sections"), "2,4,6");

    // Left to the end because SetSkills goes through the selected member. The counts fall to 0 and
    // the maxima stay.
    Hub()._pSelectedVok = nullptr;
    EXPECT_EQ(Value(0), u"0/70") << "nobody selected";
    EXPECT_EQ(Value(1), u"0/7");
}

TEST_F(PRGTargetTest, TheFamilyRowsCountToppedCareersAndPromotionsCappedAtNinety)
{
    struct Case {
        std::vector<int16_t> levels;
        const char16_t* topped;
        const char16_t* promotions;
    };
    // Topped means a level of exactly 9, so the 10 in the second row is left out, while its
    // promotions still add up: 81 + 10 = 91, held at 90. In the last row 50 + 50 is held at 90 and
    // the fall of 20 gives 70; a cap on the final sum alone would give 80.
    const Case cases[] = {
        {{9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, u"10/10", u"90/90"},
        {{9, 9, 9, 9, 9, 9, 9, 9, 9, 10}, u"9/10", u"90/90"},
        {{9, 5, 0, 0, 0, 0, 0, 0, 0, 2}, u"1/10", u"16/90"},
        // The cap holds after each addition: a fall after it counts from 90.
        {{50, 50, -20, 0, 0, 0, 0, 0, 0, 0}, u"0/10", u"70/90"},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.levels[0] << " " << c.levels[9]);
        SetCareers(c.levels);
        EXPECT_EQ(Value(2), c.topped);
        EXPECT_EQ(Value(3), c.promotions);
    }
    EXPECT_EQ(Text("PRG_Stat2"), Keyed("stats_maxed_careers"));
    EXPECT_EQ(Text("PRG_Stat3"), Keyed("unlock_promotions"));
    constexpr int32_t kNoFamily = 77;
    // Makes sure the id really is unused, or the -1 expected below would prove nothing.
    ASSERT_EQ(Hood().GetFamily(kNoFamily), nullptr);
    GameData::SetSelectedFamily(kNoFamily);
    EXPECT_EQ(Value(2), u"-1/10") << "no selected family";
    EXPECT_EQ(Value(3), u"-1/90");
}

TEST_F(PRGTargetTest, APetsPageStartsAtTheFamilySectionAndItsFirstRowIsToppedCareers)
{
    // The species is set before the page opens, so the page sees a pet from its first read.
    SetSpecies(Self(), Neighbor::kCat);
    SetCareers({9, 9, 0, 0, 0, 0, 0, 0, 0, 0});
    const Page& page = Open();
    // The skill section's 2 drops out of 2,4,6, and the other numbers keep their values. Names and
    // rows do shift: section 0 is now the family's, and row 0 shows what is row 2 on a person's
    // page, here two careers at 9 and 9 + 9 = 18 promotions.
    EXPECT_EQ(Get("PRG_Sections"), "4,6");
    EXPECT_EQ(page.GetSkipStats(), 2);
    EXPECT_EQ(page.GetSkipSections(), 1);
    EXPECT_EQ(Text("PRG_Section0"), Keyed("stats_family"));
    EXPECT_EQ(Text("PRG_Section1"), Keyed("stats_town"));
    EXPECT_EQ(Text("PRG_Section2"), u"") << "past the last section";
    EXPECT_EQ(Text("PRG_Stat0"), Keyed("stats_maxed_careers"));
    EXPECT_EQ(Value(0), u"2/10");
    EXPECT_EQ(Text("PRG_Stat1"), Keyed("unlock_promotions"));
    EXPECT_EQ(Value(1), u"18/90");
    // The table's empty rows, and those past it, show nothing.
    for (const char* name : {"PRG_Stat2", "PRG_StatVal2", "PRG_Stat12", "PRG_StatVal12", "PRG_overall_value"})
        EXPECT_EQ(Text(name), u"") << name;
}

TEST_F(PRGTargetTest, EachCancelAsksThePauseMenuAndTheTabIconLightsWhileShown)
{
    Page& page = Open();
    EXPECT_EQ(Picture("PRG_TabIcon0"), Page::kTabIcon);
    page.SetTabState(true);
    EXPECT_EQ(Picture("PRG_TabIcon0"), Page::kTabSelectedIcon);
    page.SetTabState(false);
    EXPECT_EQ(Picture("PRG_TabIcon0"), Page::kTabIcon);
    EXPECT_EQ(Text("PRG_title"), Keyed("header_progress"));
    for (const char* cancel : {"PRG_Cancel", "PRG_Close_Screen", "PRG_CANCEL_BUTTON"}) {
        SCOPED_TRACE(cancel);
        // Cleared on each pass, so every cancel has to make the request itself.
        Flow::ResetForTest();
        Set(cancel);
        EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_PAUSE_MENU);
    }
}

}  // namespace prg_target_test
