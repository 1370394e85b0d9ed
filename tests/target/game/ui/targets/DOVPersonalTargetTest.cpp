// The personality screen over the editor's mediator: the sliders' values it
// keeps by axis, what it answers of the person's values, the sign it sends
// the movie, the texts the movie asks, the trait animations, and the two
// modes' screens.
#include "target/game/ui/targets/DOVPersonalTarget.h"

#include "tests/target/game/ui/targets/DovScreenWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Named for the file: its program builds its tests as one unit.
namespace dov_personal_target_test {

using Calls = std::vector<std::string>;

// Drives the personality screen by the variables its movie sets and asks. Two sets of values are
// in play: the person's own, read at each ask, and the sliders' values, which the screen keeps by
// axis when the movie sets them. Asking for the export works from the first set and setting it
// works from the second; both end in a cprSetSign call to the movie. The constructor's flag
// chooses between the personality and the aspiration screen.
class DOVPersonalTargetTest : public DovScreenWorld {
protected:
    DOVPersonalTarget& Open(bool personality = true)
    {
        m_screen = std::make_unique<DOVPersonalTarget>(*m_mediator, personality);
        // Drops the calls made while the screen was built, so a test can compare the whole list
        // with the one call it expects.
        TakeCalls();
        return *m_screen;
    }
    void TearDown() override
    {
        // The screen holds the mediator by reference and has to go before the base destroys it.
        m_screen.reset();
        DovScreenWorld::TearDown();
    }
    // The values are in axis order: outgoing, nice, playful, neat, active. Taking the array by
    // reference makes a list that is too long fail to compile.
    void SetPersonality(const uint8_t (&values)[kNumPersonalityValues])
    {
        for (int32_t i = 0; i < kNumPersonalityValues; ++i) Edited().PersonalityValue(i) = values[i];
    }

    std::unique_ptr<DOVPersonalTarget> m_screen;
};

TEST_F(DOVPersonalTargetTest, EachSliderStoresItsAxisCutToAByte)
{
    Open();
    struct Case {
        const char* name;
        const char* value;
        int32_t axis;
        int8_t stored;
    } const cases[] = {
        {"DOV_cpr_neatVal", "12", 3, 12}, {"DOV_cpr_neatVal", "300", 3, 44}, {"DOV_cpr_outgoingVal", "7", 0, 7},
        {"DOV_cpr_activeVal", "9", 4, 9}, {"DOV_cpr_playfulVal", "2", 2, 2}, {"DOV_cpr_niceVal", "200", 1, -56},
    };
    // The value keeps its low eight bits as a signed number: 300 - 256 is stored as 44, and 200 as
    // 200 - 256 = -56.
    for (const Case& c : cases) {
        Set(c.name, c.value);
        EXPECT_EQ(m_screen->GetSavedPersVal(int8_t(c.axis)), c.stored) << c.name << " " << c.value;
    }
    // Axis 5 is one past the last and answers 0.
    EXPECT_EQ(m_screen->GetSavedPersVal(5), 0);
}

TEST_F(DOVPersonalTargetTest, TheSlidersStartFromThePersonAndTheExportSendsTheSignLessOne)
{
    Open();
    // Set after the screen opened, so the answers below show that the person is read at each ask.
    SetPersonality({1, 2, 3, 4, 5});
    EXPECT_EQ(Get("DOV_cpr_outgoingVal"), "1");
    EXPECT_EQ(Get("DOV_cpr_niceVal"), "2");
    EXPECT_EQ(Get("DOV_cpr_playfulVal"), "3");
    EXPECT_EQ(Get("DOV_cpr_neatVal"), "4");
    EXPECT_EQ(Get("DOV_cpr_activeVal"), "5");
    EXPECT_EQ(Get("DOV_cap_aspVal"), "0");

    // Each sign's own row: the first and the twelfth.
    struct Case {
        uint8_t values[kNumPersonalityValues];
        const char* sent;
    } const cases[] = {{{8, 3, 3, 5, 6}, "0"}, {{3, 7, 3, 5, 7}, "11"}};
    for (const Case& c : cases) {
        SetPersonality(c.values);
        // Getting the export answers an empty text; its result is the call to the movie. The
        // number sent counts from 0, so the twelfth sign goes out as 11, the same number
        // signName11 uses for its text.
        EXPECT_EQ(Get("DOV_cpr_exportDone"), "");
        EXPECT_EQ(TakeCalls(), Calls{std::string("cprSetSign ") + c.sent});
    }
    EXPECT_EQ(Text("DOV_cpr_signName11"), u"zodiac_pisces");

    // The values the movie set, not the person's.
    Set("DOV_cpr_outgoingVal", "3");
    Set("DOV_cpr_niceVal", "7");
    Set("DOV_cpr_playfulVal", "3");
    Set("DOV_cpr_neatVal", "5");
    Set("DOV_cpr_activeVal", "7");
    // The person now has the first row's values, which would send 0. The 11 below can only come
    // from the sliders' 3, 7, 3, 5, 7.
    SetPersonality({8, 3, 3, 5, 6});
    Set("DOV_cpr_exportDone");
    EXPECT_EQ(TakeCalls(), Calls{"cprSetSign 11"});
}

TEST_F(DOVPersonalTargetTest, WithoutADescriptionEveryValueIsEmptyAndNoSignIsSent)
{
    m_mediator->SetVokState(nullptr);
    Open();
    for (const char* name : {"DOV_cpr_neatVal", "DOV_cpr_outgoingVal", "DOV_cpr_activeVal", "DOV_cpr_playfulVal",
                             "DOV_cpr_niceVal", "DOV_cap_aspVal", "DOV_cpr_exportDone"})
        EXPECT_EQ(Get(name), "") << name;
    // Without a person the export must stay silent, as there are no values to find a sign from.
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(DOVPersonalTargetTest, TheTextsSkipALeadingDigitAndAnUnknownSignOrWordIsEmpty)
{
    Open();
    struct Case {
        const char* name;
        const char16_t* text;
    } const cases[] = {
        {"1DOV_cpr_signName4", u"zodiac_leo"},
        {"DOV_cpr_signName0", u"zodiac_aries"},
        {"0DOV_cpr_signName12", u""},
        {"DOV_cpr_textGrouchy", u"personality_5grouchy"},
        {"1DOV_cpr_textNeat", u"personality_1neat"},
        {"DOV_cap_description3", u""},
        {"DOV_cap_highScore", u"dov_asp_high"},
        {"DOV_ScreenTitle", u"dov_title_personality"},
        {"DOV_SubselectName", u""},
        {"0DOV_done", u"dov_done"},
    };
    // A known name with no text behind it, such as sign 12, still answers an allocated empty text
    // that must be freed. Null is kept for names the screen doesn't know, and a leading 2 makes a
    // name unknown.
    for (const Case& c : cases) {
        char16_t* const answer = m_screen->GetLocalizable(c.name);
        ASSERT_NE(answer, nullptr) << c.name;
        EXPECT_EQ(std::u16string(answer), c.text) << c.name;
        VoksKelFreeFunc(answer);
    }
    for (const char* none : {"DOV_cpr_other", "2DOV_done", ""})
        EXPECT_EQ(m_screen->GetLocalizable(none), nullptr) << none;
}

TEST_F(DOVPersonalTargetTest, ATraitWordPlaysItsAnimationAndAnyOtherWordTheActiveOne)
{
    Open();
    struct Case {
        const char* word;
        int16_t animation;
    } const cases[] = {{"Sloppy", 0}, {"Shy", 2}, {"Playful", 7}, {"Nice", 9}, {"Bored", 5}, {"", 5}};
    for (const Case& c : cases) {
        Set("DOV_cpr_animate", c.word);
        // Playing -1 clears the pending animation left by the first Set. The same word is then
        // sent again, so the checks also show that a repeated word isn't skipped.
        m_renderer.PlayPersonalityAnim(-1);
        Set("DOV_cpr_animate", c.word);
        // The trait animations start at place 23 of the table: "Nice" is 23 + 9 = 32, and a word
        // that isn't known gets 23 + 5 = 28.
        EXPECT_EQ(m_renderer.GetPersonalityAnimId(), DovVokRenderer::s_nDovFemaleVokAnimations[23 + c.animation])
            << c.word;
        EXPECT_TRUE(m_renderer.GetFlag(DovVokRenderer::kFlagPersonalityPending)) << c.word;
    }

    m_renderer.PlayPersonalityAnim(-1);
    // The renderer is detached from the mediator but still alive, so its flag can be read to show
    // that nothing reached it.
    m_mediator->SetVokRenderer(nullptr);
    Set("DOV_cpr_animate", "Neat");
    EXPECT_FALSE(m_renderer.GetFlag(DovVokRenderer::kFlagPersonalityPending)) << "no stage, no animation";
}

TEST_F(DOVPersonalTargetTest, EachModeLoadsItsScreenAndTitleAndUnloadsItWithoutAFilter)
{
    const int32_t filters = Filters();
    struct Case {
        bool personality;
        UIScreenID screen;
        const char* icon;
        uint32_t iconId;
        const char16_t* title;
    } const cases[] = {
        {true, UIScreenID_DOV_CPR, "PER_titleIcon", 0x6CCC0246u, u"dov_title_personality"},
        {false, UIScreenID_DOV_CAP, "ASP_titleIcon", 0xA4EC73D5u, u"dov_title_aspirations"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.personality ? "personality" : "aspiration");
        Open(c.personality);
        EXPECT_EQ(m_screen->IsTargetInPersonalityMode(), c.personality);
        EXPECT_TRUE(Managed(c.screen));
        // Unlike the grid and the chooser, this screen takes no button filter, so the count stays
        // as it was before opening.
        EXPECT_EQ(Filters(), filters);
        ASSERT_NE(Slot(c.icon), nullptr);
        EXPECT_EQ(Slot(c.icon)->shaderId, c.iconId);
        EXPECT_EQ(Text("DOV_ScreenTitle"), c.title);
        EXPECT_EQ(m_screen->GetMediator(), &*m_mediator);
        Set("DOV_subnav", "0102");
        Set("DOV_subnav", "9");
        // Reset inside the loop, so the first mode's screen is gone before the second mode's opens
        // and answers the same names.
        m_screen.reset();
        EXPECT_TRUE(Unloading(c.screen));
        EXPECT_EQ(Slot(c.icon), nullptr);
    }
}

}  // namespace dov_personal_target_test
