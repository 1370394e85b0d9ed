// The archetype chooser over the editor's mediator: the person's archetype
// highlighted first, the browse and its sound, the name by the sex read at
// each ask and the description, numbers that name no archetype, the copy
// of the person it keeps, and its pictures, filter and screen.
#include "target/game/ui/targets/DOVArchetypeTarget.h"

#include "tests/target/game/ui/targets/DovScreenWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Named for the file: its program builds its tests as one unit.
namespace dov_archetype_target_test {

using Played = std::vector<uint32_t>;

// Opens the archetype chooser on the fixture's mediator and talks to it as the movie does, by
// setting and getting named variables, then compares the answers with the edited person. The
// chooser works from two sources: the live person, read again at each ask for the name and sex,
// and a copy taken when it opens. The fixture owns the chooser, and a test that opens a second one
// resets the first beforehand, so two never answer the same names.
class DOVArchetypeTargetTest : public DovScreenWorld {
protected:
    // make_unique builds the new chooser before the assignment destroys the old one. Without a
    // reset in between, both would exist for a moment, with two filters held.
    DOVArchetypeTarget& Open()
    {
        m_chooser = std::make_unique<DOVArchetypeTarget>(*m_mediator);
        return *m_chooser;
    }
    void TearDown() override
    {
        // The chooser keeps a reference to the mediator, so it has to go before the base takes the
        // world down.
        m_chooser.reset();
        DovScreenWorld::TearDown();
    }

    std::unique_ptr<DOVArchetypeTarget> m_chooser;
};

TEST_F(DOVArchetypeTargetTest, TheFirstCellIsThePersonsArchetypeAndWithoutAPersonNone)
{
    Edited().Archetype() = 4;
    Open();
    // Cell 2 is chosen first so that the 4 below can only come from the person. Asking for
    // CHT_InitCell also moves the selection, from the mechanic to the chef.
    Set("CHT_CurrCell", "2");
    EXPECT_EQ(Get("CHT_InitCell"), "4");
    EXPECT_EQ(m_chooser->GetSelectedArchetype(), kARCHETYPE_CHEF);
    EXPECT_EQ(Text("CHT_Name"), u"dov_arch_chef_m");
    m_chooser.reset();

    m_mediator->SetVokState(nullptr);
    Open();
    Set("CHT_CurrCell", "2");
    EXPECT_EQ(Get("CHT_InitCell"), "");
    // With no person the ask answers empty and leaves the selection at cell 2, set two lines
    // above.
    EXPECT_EQ(m_chooser->GetSelectedArchetype(), kARCHETYPE_MECHANIC) << "kept";
}

TEST_F(DOVArchetypeTargetTest, ABrowseStoresAnyNumberAndPlaysTheSoundAndOnlySevenNameAnArchetype)
{
    Open();
    struct Case {
        const char* cell;
        int32_t stored;
        const char16_t* name;
        const char16_t* description;
    } const cases[] = {
        {"0", 0, u"dov_arch_ranger_m", u"dov_arch_ranger_desc"},
        {"6", 6, u"dov_arch_doctor_m", u"dov_arch_doctor_desc"},
        {"9", 9, u"", u""},
        {"-1", -1, u"", u""},
        {"7", 7, u"", u""},
    };
    // Cells 6 and 7 lie on either side of the last archetype, and -1 before the first. Numbers out
    // of range are still stored and still sound, but their name and description are empty texts.
    for (const Case& c : cases) {
        Set("CHT_CurrCell", c.cell);
        EXPECT_EQ(int32_t(m_chooser->GetSelectedArchetype()), c.stored) << c.cell;
        EXPECT_EQ(TakePlayed(), Played{DOVArchetypeTarget::kBrowseSound}) << c.cell;
        EXPECT_EQ(Text("CHT_Name"), c.name) << c.cell;
        EXPECT_EQ(Text("CHT_Desc"), c.description) << c.cell;
    }
}

TEST_F(DOVArchetypeTargetTest, TheNameFollowsTheSexAtEachAskAndALeadingDigitIsSkipped)
{
    Open();
    Set("CHT_CurrCell", "1");
    EXPECT_EQ(Text("CHT_Name"), u"dov_arch_teacher_m");
    // The sex changes after the chooser opened, and the next ask already gives the other key, so
    // the name comes from the live person and not from the stored copy.
    Edited().SetFlag(DovVokDescription::kFlagMale, false);
    EXPECT_EQ(Text("CHT_Name"), u"dov_arch_teacher_f");
    EXPECT_FALSE(m_chooser->IsCharacterMale());

    for (const char* name : {"CHT_Title", "0CHT_Title", "1CHT_Title"}) {
        char16_t* const text = m_chooser->GetLocalizable(name);
        ASSERT_NE(text, nullptr) << name;
        EXPECT_EQ(std::u16string(text), u"dov_arch_title") << name;
        // The answer is a buffer the caller owns and must free with VoksKelFreeFunc.
        VoksKelFreeFunc(text);
    }
    char16_t* const desc = m_chooser->GetLocalizable("1CHT_Desc");
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(std::u16string(desc), u"dov_arch_teacher_desc");
    VoksKelFreeFunc(desc);
    // A leading 0 or 1 is skipped, but a 2 is taken as part of the name, which then matches
    // nothing and answers null.
    for (const char* none : {"2CHT_Title", "CHT_Other"}) EXPECT_EQ(m_chooser->GetLocalizable(none), nullptr) << none;
}

TEST_F(DOVArchetypeTargetTest, TheStoredPersonIsACopyTakenWhenTheChooserOpens)
{
    Edited().Archetype() = 3;
    Edited().PersonalityValue(0) = 9;
    Open();
    DovVokDescription* const stored = m_chooser->GetStoredVokDescription();
    ASSERT_NE(stored, &Edited());
    EXPECT_EQ(stored->GetArchetype(), 3);
    EXPECT_EQ(stored->GetPersonalityValue(0), 9);
    EXPECT_TRUE(stored->GetFlag(DovVokDescription::kFlagMale));
    // The live person goes from 3 to 5 while the copy still says 3.
    Edited().Archetype() = 5;
    EXPECT_EQ(stored->GetArchetype(), 3) << "not a view of the edited person";
    m_chooser.reset();

    m_mediator->SetVokState(nullptr);
    Open();
    EXPECT_FALSE(m_chooser->GetStoredVokDescription()->GetFlag(DovVokDescription::kFlagMale)) << "an empty person";
}

TEST_F(DOVArchetypeTargetTest, ItShowsTheSevenPicturesAndGivesBackItsFilterAndScreen)
{
    const int32_t filters = Filters();
    Open();
    EXPECT_TRUE(Managed(UIScreenID_DOV_CHT));
    EXPECT_EQ(m_chooser->GetMediator(), &*m_mediator);
    for (int32_t i = 0; i < kNUM_ARCHETYPES; ++i) {
        const std::string slot = "CHT_TypeIcon" + std::to_string(i);
        ASSERT_NE(Slot(slot.c_str()), nullptr) << slot;
        EXPECT_EQ(Slot(slot.c_str())->shaderId, DOVArchetypeTarget::kTypeIcons[i]) << slot;
    }
    ASSERT_NE(Slot("CHT_TitleIcon"), nullptr);
    EXPECT_EQ(Slot("CHT_TitleIcon")->shaderId, DOVArchetypeTarget::kTitleIcon);
    // The id is kept in a local because it is needed after the chooser is gone, to show that the
    // pad no longer knows it.
    const uint32_t filter = m_chooser->GetButtonFilter();
    ASSERT_NE(filter, 0u);
    EXPECT_EQ(Filters(), filters + 1);

    m_chooser.reset();
    EXPECT_EQ(Filters(), filters);
    EXPECT_EQ(m_pad.GetFilterIndex(filter), -1);
    EXPECT_TRUE(Unloading(UIScreenID_DOV_CHT));
    EXPECT_EQ(Slot("CHT_TypeIcon0"), nullptr);
}

}  // namespace dov_archetype_target_test
