// The career, skills and personality page over the selected member of lot
// 1's family, its person data set by each test before the page reads it:
// the skill levels and their names, the job's texts and icon, the zodiac
// sign of the personality, a pet's levels and tab, and the cancel.
#include "target/game/ui/targets/CSPTarget.h"

#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/targets/UIRouter.h"
#include "tests/target/game/ui/targets/PersonalInfoWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// Named for the file: its program builds its tests as one unit.
namespace csp_target_test {

using Flow = StateMachineFlow;
using Page = CSPTarget;

// A page reads the person data when it opens, so a test writes the skills, job, traits or species
// first and calls Open last. Get and Set stand in for the movie's reads and commands, and Text and
// Picture give what the page answered.
class CSPTargetTest : public PersonalInfoWorld {
protected:
    void TearDown() override
    {
        // The page goes first, while the world it reads still stands. The hub's pointer is cleared
        // before the router it points to is destroyed, so it never dangles, and the base class
        // comes down last.
        m_page.reset();
        Hub().m_pRouter = nullptr;
        m_router.reset();
        PersonalInfoWorld::TearDown();
    }
    Page& Open(Page::eTabs tab = Page::eTabs_Career)
    {
        // emplace destroys a page still held before it builds the next one, so a reference from an
        // earlier Open is dead after this line.
        Page& page = m_page.emplace(tab, false);
        // Asks for the variable as the movie does on finding the page, before any test reads the
        // page's other variables.
        Get("CSP_exists");
        return page;
    }
    static std::string Indexed(const char* name, int32_t i) { return name + std::to_string(i); }
    static std::u16string SkillName(int32_t item)
    {
        for (const WantCategoryEntry& c : DemoSkillCategories())
            for (const WantItemEntry& it : c.items)
                if (c.categoryId == Page::kSkillNameCategory && it.id == item) return it.text;
        return u"<none>";
    }

    std::optional<Page> m_page;
    std::optional<UIRouter> m_router;
};

TEST_F(CSPTargetTest, ASkillReadsItsStoredValueInHundredsCappedAtTenAndIsNamedByItsWantItem)
{
    // The level is the stored value divided by 100, rounded down and held to 10: 999 gives 9, 199
    // gives 1, 1050 gives 10, and 3000 gives 10 where the division alone would give 30.
    const int16_t stored[kCSPNumSkills] = {1050, 999, 1000, 0, 100, 3000, 199};
    const char* const levels[kCSPNumSkills] = {"10", "9", "10", "0", "1", "10", "1"};
    for (int32_t i = 0; i < kCSPNumSkills; ++i) Self().SetNeighborPersonData(kCSPSkillPersonData[i], stored[i]);
    Open();
    for (int32_t i = 0; i < kCSPNumSkills; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Get(Indexed("CSP_SkillValue", i).c_str()), levels[i]);
        EXPECT_EQ(Text(Indexed("CSP_SkillValueText", i).c_str()), MemCardWide(levels[i]));
        EXPECT_EQ(Text(Indexed("CSP_SkillName", i).c_str()), SkillName(kCSPSkillNameItems[i]));
    }
    // The icons depend only on the slot and not on the stored level. Six slots are checked here.
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(Picture(Indexed("CSP_SkillIcon", i).c_str()), Page::CSP_SkillIconIds[i]);
}

TEST_F(CSPTargetTest, TheJobGivesItsNameForTheSexItsTimesDescriptionAndIconAndNoJobNone)
{
    struct Case {
        int16_t stored;
        bool male;
        const char* hasJob;
        const char* name;
        const char* time;
        const char* description;
        uint32_t icon;
    };
    // Stored 0 and 3 both count as no job. Because 3 is skipped, the icon table is not indexed by
    // the stored number: 1 and 2 take entries 0 and 1, while 4 and 5 take entries 2 and 3.
    const Case cases[] = {
        {0, false, "0", "job_none", "", "", 0},
        {3, true, "0", "job_none", "", "", 0},
        {1, true, "1", "job_collector_m", "job_time_once", "job_desc_collector", Page::CSP_JobIconIds[0]},
        {2, false, "1", "job_cook_f", "job_time_twice", "job_desc_cook", Page::CSP_JobIconIds[1]},
        {4, false, "1", "job_fisherman_f", "job_time_once", "job_desc_fisherman", Page::CSP_JobIconIds[2]},
        {5, true, "1", "job_gatherer_m", "job_time_once", "job_desc_gatherer", Page::CSP_JobIconIds[3]},
    };
    cXPerson* const person = PersonOf(&Self());
    ASSERT_NE(person, nullptr);
    ObjSelector* const type = person->GetSelector();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Self().SetNeighborPersonData(Page::kJobPersonData, c.stored);
        // The person's sex comes from flag 0 of the selector's description, so each case puts in a
        // fresh one and sets the flag before the page opens.
        type->SetVokDescription(new DovVokDescription);
        type->GetVokDescription()->SetFlag(0, c.male);
        // Checks the set-up itself: if the flag did not reach IsMale, the name checks below would
        // fail for a reason that has nothing to do with the page.
        ASSERT_EQ(person->IsMale(), c.male);
        Open();
        EXPECT_EQ(Get("CSP_HasJob"), c.hasJob);
        EXPECT_EQ(Get("CSP_IsMale"), c.male ? "1" : "0");
        EXPECT_EQ(Text("CSP_JobName"), Keyed(c.name));
        EXPECT_EQ(Text("CSP_JobTime"), Keyed(c.time));
        EXPECT_EQ(Text("CSP_JobDescription"), Keyed(c.description));
        EXPECT_EQ(Picture("CSP_JobIcon"), c.icon) << "no icon without a job";
        m_page.reset();
    }
    type->SetVokDescription(nullptr);
}

TEST_F(CSPTargetTest, ThePersonalityNamesTheNearestSignWithItsIconAndItsValuesInHundreds)
{
    // Leo's row of the zodiac table, and one nearest Aries.
    struct Case {
        int16_t values[Page::kNumTraits];
        int32_t sign;
        const char* name;
    };
    // The first row is an exact match and the second only a nearest one. The sign number also
    // picks the icon, so 5 must give both Leo's name and entry 5 of the icon table.
    const Case cases[] = {{{1000, 300, 400, 400, 400}, 5, "zodiac_leo"},
                          {{800, 300, 300, 500, 600}, 1, "zodiac_aries"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a reset zodiac, so its result does not depend on the case before
        // it.
        ResetZodiacForTest();
        // Traits are written through the map to their person data index but read back below by
        // their local index, which would show up a wrong mapping. A stored 300 reads as "3".
        for (int32_t i = 0; i < Page::kNumTraits; ++i)
            Self().SetNeighborPersonData(sLocalToPersonDataMap[i], c.values[i]);
        const Page& page = Open();
        EXPECT_EQ(page.GetZodiacSign(), c.sign);
        EXPECT_EQ(Text("CSP_ZodiacSignName"), Keyed(c.name));
        EXPECT_EQ(Picture("CSP_ZodiacIcon"), Page::CSP_ZodiacIconIds[c.sign]);
        for (int32_t i = 0; i < Page::kNumTraits; ++i)
            EXPECT_EQ(Get(Indexed("CSP_TraitVal", i).c_str()), std::to_string(c.values[i] / 100)) << i;
        m_page.reset();
    }
}

TEST_F(CSPTargetTest, APetHasOneTabInTheFirstSlotAndItsTraitsReadAsItsThreeLevels)
{
    // The species has to be set before Open, since it decides both the tabs and how the traits are
    // read.
    SetSpecies(Self(), Neighbor::kLargeDog);
    const struct {
        int32_t trait;
        int16_t stored;
        const char* level;
    } cases[] = {{2, 700, "2"}, {0, 1100, "0"}, {1, 300, "0"}, {3, 400, "1"}, {4, 1000, "2"}};
    for (const auto& c : cases) Self().SetNeighborPersonData(sLocalToPersonDataMap[c.trait], c.stored);
    Page& page = Open(Page::eTabs_Personality);
    for (const auto& c : cases) EXPECT_EQ(Get(Indexed("CSP_TraitVal", c.trait).c_str()), c.level) << c.trait;
    EXPECT_EQ(Picture("CSP_TabIcon0"), Page::kPetTabIcon);
    EXPECT_EQ(Picture("CSP_TabIcon1"), 0u);
    EXPECT_EQ(Picture("CSP_TabIcon2"), 0u);
    // The movie's tab number and the icon slot differ for a pet: tab 2 is its personality, yet the
    // icon that lights is in slot 0.
    Set("CSP_CurrTab", "2");
    EXPECT_EQ(Picture("CSP_TabIcon0"), Page::kPetTabSelectedIcon);
    EXPECT_EQ(page.GetSelectedTab(), Page::eTabs_Personality);
    // GetSelectedTab can therefore return a number that is no tab, so check it before using it as
    // an index. The lit icon stays as it was.
    page.ChangeSelectedTab(7, true);
    EXPECT_EQ(page.GetSelectedTab(), 7) << "an unknown tab is only remembered";
    EXPECT_EQ(Picture("CSP_TabIcon0"), Page::kPetTabSelectedIcon);
}

TEST_F(CSPTargetTest, APersonsTabsLightOneAtATimeAndCancelAsksThePauseMenuUnlessHelpIsShown)
{
    Page& page = Open(Page::eTabs_Skills);
    EXPECT_EQ(page.GetSelectedTab(), Page::eTabs_Skills);
    // Opening on the skills tab lights nothing by itself; an icon lights only when the movie sets
    // CSP_CurrTab.
    for (int32_t tab = 0; tab < Page::kNumTabs; ++tab)
        EXPECT_EQ(Picture(Indexed("CSP_TabIcon", tab).c_str()), Page::CSP_TabIconIds[tab]) << "made unlit";
    Set("CSP_CurrTab", "1");
    EXPECT_EQ(Picture("CSP_TabIcon1"), Page::CSP_TabSelectedIconIds[1]);

    Set("CSP_Cancel");
    EXPECT_FALSE(Flow::IsFlowRequestPending()) << "no command router, no cancel";
    // With a router in place, only the help dialog can stop the next cancel, so the refusal below
    // is down to the dialog alone.
    Hub().m_pRouter = &m_router.emplace();
    ASSERT_TRUE(page.GetHelpDialog().SpawnHelpDialog("option_help", nullptr, true, nullptr));
    ASSERT_TRUE(RunUntilShown(u"option_help_body"));
    EXPECT_EQ(Get("CSP_CancelEnabled"), "0");
    Set("CSP_Cancel");
    EXPECT_FALSE(Flow::IsFlowRequestPending()) << "help is shown";
    ASSERT_NO_FATAL_FAILURE(Answer({"G2D_X_BUTTON"}));
    EXPECT_EQ(Get("CSP_CancelEnabled"), "1");
    Set("CSP_Cancel");
    EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_PAUSE_MENU);
}

TEST_F(CSPTargetTest, ANumberTextNeedsABuffer)
{
    char16_t text[32] = {};
    EXPECT_FALSE(make_number_string(7, nullptr));
    // The lowest 32-bit value has no positive counterpart in the type, so a conversion that simply
    // negates its input would fail here. It is written as a subtraction because 2147483648 does
    // not fit an int. Its text takes 11 characters and a terminator.
    ASSERT_TRUE(make_number_string(-2147483647 - 1, text));
    EXPECT_EQ(std::u16string(text), u"-2147483648");
}

}  // namespace csp_target_test
