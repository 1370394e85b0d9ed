// The person editor's captions as its movie asks them through the
// interface's command tables: each sub-screen's text by Dov mode and sex,
// the picture installed with it and the slots left alone, the clothing
// grid's title, the body screen's counters, and the design screen's
// options and counters against the sub-screen it was opened from. Every
// text is stored under its own key, so an answer names the key it came
// from.
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/DovVokState.h"
#include "target/game/ui/targets/DOVGridTarget.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"
#include "target/game/ui/targets/DOVTargetMorvoCaptions.h"
#include "target/game/ui/targets/TargetAnswers.h"
#include "tests/target/game/ui/targets/DovScreenWorld.h"

#include <cstring>
#include <gtest/gtest.h>

#include <memory>
#include <string>

// Named for the file: its program builds its tests as one unit.
namespace dov_target_morvo_captions_test {

using M = DOVTargetMorvo;
using Change = DovEventChangeCharacter;

constexpr const char* kSlots[] = {"CMU_titleIcon",    "CMU_buttonIcon00", "CMU_buttonIcon01",
                                  "CMU_buttonIcon02", "CMU_buttonIcon03", "CMU_buttonIcon04",
                                  "CMU_buttonIcon05", "CMU_buttonIcon06", "CMU_buttonIcon07"};
constexpr uint32_t kMainTitleIcon = 0xEB9B1864u;

class DOVTargetMorvoCaptionsTest : public DovScreenWorld {
protected:
    void SetUp() override
    {
        DovScreenWorld::SetUp();
        if (HasFatalFailure()) return;
        // The world's editor steps aside: one editor answers the names.
        StandWorldEditorAside();
    }
    void TearDown() override
    {
        m_made.reset();
        DovScreenWorld::TearDown();
    }
    // The editor of mode on screen, laid over the main screen, editing a
    // man or a woman, its picture slots empty.
    M& Editor(int32_t mode, M::eScreenName screen, bool male)
    {
        m_made.reset();
        UIDB::UIDBSetInt("DOV_mode", mode);
        m_made = std::make_unique<M>(true);
        M& e = *m_made;
        e.GetCharacterSlot(0)->HandleEventInitCharacter(
            DovEventInitCharacter(DovVokDescription(male), false, 0, false));
        e.OverlayNewFlashScreen(M::DOV_MAIN_SCREEN, 0);
        if (screen != M::DOV_MAIN_SCREEN) e.OverlayNewFlashScreen(screen, 0);
        ClearSlots();
        return e;
    }
    DovVokDescription* Edited() const
    {
        const DovVokState* const state = m_made ? m_made->GetCharacterSlot(0) : nullptr;
        return state ? state->GetVokDescription() : nullptr;
    }
    // A name asked of the editor itself, as no movie can ask a name it
    // does not register.
    std::u16string Asked(const char* name) const
    {
        char16_t* const answer = m_made->GetLocalizable(name);
        const std::u16string text = answer ? answer : u"<null>";
        VoksKelFreeFunc(answer);
        return text;
    }
    static void ClearSlots()
    {
        for (const char* slot : kSlots) UI2D::Instance()->UnInstallEntry(slot);
    }
    // The picture of each slot, 0 for an empty one; "slot" alone names one
    // that holds a picture, so a wrong slot shows.
    static std::string Pictures()
    {
        std::string held;
        for (const char* slot : kSlots)
            if (const UI2DEntry* const e = Slot(slot))
                held += std::string(slot) + "=" + std::to_string(e->shaderId) + " ";
        return held;
    }
    static std::string Picture(const char* slot, uint32_t icon)
    {
        return slot ? std::string(slot) + "=" + std::to_string(icon) + " " : std::string();
    }

    std::unique_ptr<M> m_made;
};

TEST_F(DOVTargetMorvoCaptionsTest, EachSubScreenAnswersItsKeyAndInstallsItsPictureByModeAndSex)
{
    const struct Case {
        M::eScreenName screen;
        int32_t mode;
        bool male;
        const char* name;
        const char* key;  // "": the empty text
        const char* slot;
        uint32_t icon;
    } cases[] = {
        {M::DOV_GENDER_SCREEN, 0, false, "CMU_title", "dov_title", "CMU_titleIcon", kMainTitleIcon},
        {M::DOV_GENDER_SCREEN, 0, false, "CMU_button_03", "dov_exit", nullptr, 0},
        {M::DOV_GENDER_SCREEN, 0, false, "CMU_button_04", "", nullptr, 0},
        {M::DOV_GENDER_SCREEN, 0, false, "CMU_arrNum_00", "", nullptr, 0},
        {M::DOV_MAIN_SCREEN, 0, false, "CMU_title", "dov_main", "CMU_titleIcon", kMainTitleIcon},
        {M::DOV_MAIN_SCREEN, 8, true, "CMU_title", "dov_main_edit", "CMU_titleIcon", kMainTitleIcon},
        {M::DOV_MAIN_SCREEN, 0, false, "CMU_button_03", "dov_title_name", "CMU_buttonIcon03", 0x68B693B2u},
        {M::DOV_MAIN_SCREEN, 0, false, "CMU_button_04", "Accept", nullptr, 0},
        {M::DOV_BODY_SCREEN, 0, false, "CMU_title", "dov_body", "CMU_titleIcon", 0x84ECE4AAu},
        {M::DOV_BODY_SCREEN, 0, false, "CMU_button_01", "dov_select_body", nullptr, 0},
        {M::DOV_BODY_SCREEN, 0, false, "CMU_button_04", "dov_head_hair", "CMU_buttonIcon04", 0xAA628CADu},
        {M::DOV_BODY_MORPH_BODY_SCREEN, 0, true, "CMU_button_02", "dov_body_legs", "CMU_buttonIcon02", 0x0EB29485u},
        {M::DOV_BODY_MORPH_HEAD_SCREEN, 0, false, "CMU_button_02", "dov_head_nose", "CMU_buttonIcon03", 0x69919E27u},
        {M::DOV_BODY_MORPH_HEAD_SCREEN, 0, false, "CMU_button_03", "dov_head_mouth", "CMU_buttonIcon02", 0xB6698167u},
        {M::DOV_BODY_MORPH_HEAD_SCREEN, 0, false, "CMU_button_05", "dov_done", nullptr, 0},
        {M::DOV_FASHION_SCREEN, 0, false, "CMU_button_00", "dov_head_head", "CMU_buttonIcon00", 0x3F86A560u},
        {M::DOV_FASHION_SCREEN, 1, false, "CMU_button_04", "dov_return_to_game", nullptr, 0},
        {M::DOV_FASHION_SCREEN, 9, false, "CMU_button_04", "dov_done", nullptr, 0},
        {M::DOV_FASHION_HEAD_SCREEN, 1, false, "CMU_title", "dov_title_head_acc", "CMU_titleIcon", 0x3F86A560u},
        {M::DOV_FASHION_HEAD_SCREEN, 1, false, "CMU_button_00", "dov_head_hair", "CMU_buttonIcon00", 0xAA628CADu},
        {M::DOV_FASHION_HEAD_SCREEN, 1, false, "CMU_button_03", "dov_body_male_facial_tattoos", "CMU_buttonIcon03",
         0xC881326Eu},
        {M::DOV_FASHION_HEAD_SCREEN, 1, false, "CMU_button_04", "dov_done", nullptr, 0},
        {M::DOV_FASHION_HEAD_SCREEN, 1, false, "CMU_button_05", "dov_done", nullptr, 0},
        {M::DOV_FASHION_HEAD_SCREEN, 9, true, "CMU_button_04", "dov_body_moustache", "CMU_buttonIcon04", 0x5E4C57ABu},
        {M::DOV_FASHION_HEAD_SCREEN, 0, true, "CMU_button_00", "dov_body_hat", "CMU_buttonIcon00", 0x2209D027u},
        {M::DOV_FASHION_HEAD_SCREEN, 0, true, "CMU_button_02", "dov_body_male_facial_tattoos", "CMU_buttonIcon02",
         0xC881326Eu},
        {M::DOV_FASHION_HEAD_SCREEN, 0, false, "CMU_button_02", "dov_body_makeup", "CMU_buttonIcon02", 0xF174A11Au},
        {M::DOV_FASHION_HEAD_SCREEN, 0, true, "CMU_button_03", "dov_body_moustache", "CMU_buttonIcon03", 0x5E4C57ABu},
        {M::DOV_FASHION_HEAD_SCREEN, 0, false, "CMU_button_03", "dov_done", nullptr, 0},
        {M::DOV_FASHION_HEAD_SCREEN, 0, true, "CMU_button_05", "", nullptr, 0},
        {M::DOV_FASHION_TOP_SCREEN, 0, false, "CMU_title", "dov_title_torso", "CMU_titleIcon", 0xF35C8D23u},
        {M::DOV_FASHION_BOTTOM_SCREEN, 0, true, "CMU_button_00", "dov_body_pants", "CMU_buttonIcon00", 0xF1397628u},
        {M::DOV_FASHION_BOTTOM_SCREEN, 0, false, "CMU_button_00", "dov_body_pants_skirts", "CMU_buttonIcon00",
         0xF1397628u},
        {M::DOV_FASHION_ACCESSORIES_SCREEN, 0, false, "CMU_button_01", "dov_acc_waist", "CMU_buttonIcon01",
         0x84CD099Eu},
        {M::DOV_FASHION_ACCESSORIES_SCREEN, 0, false, "CMU_button_03", "dov_done", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << ", mode " << c.mode
                                        << (c.male ? ", man " : ", woman ") << c.name);
        Editor(c.mode, c.screen, c.male);
        EXPECT_EQ(Text(c.name), Wide(c.key));
        EXPECT_EQ(Pictures(), Picture(c.slot, c.icon));
    }

    // The picture is installed each time its caption is asked.
    Editor(0, M::DOV_GENDER_SCREEN, false);
    Text("CMU_title");
    ClearSlots();
    Text("CMU_title");
    EXPECT_EQ(Pictures(), Picture("CMU_titleIcon", kMainTitleIcon));
}

TEST_F(DOVTargetMorvoCaptionsTest, TheNameScreenAndTheOtherScreensWithoutATableAnswerEveryNameEmpty)
{
    for (const M::eScreenName screen :
         {M::DOV_NAME_SCREEN, M::DOV_BODY_FACIALFEATURE_SCREEN, M::DOV_ARCHETYPE_SCREEN, M::DOV_PERSONALITY_SCREEN}) {
        Editor(0, screen, true);
        for (const char* name : kDovCaptionNames) EXPECT_EQ(Text(name), u"") << screen << " " << name;
        EXPECT_EQ(Pictures(), "") << screen;
    }
}

TEST_F(DOVTargetMorvoCaptionsTest, WithTheGridOpenTheTitleIsTheGridsAndTheButtonsStillTheScreens)
{
    M& e = Editor(0, M::DOV_FASHION_TOP_SCREEN, false);
    e.SetVariable("CMU_Choice", "0");
    ASSERT_NE(e.GetGridTarget(), nullptr);
    char16_t grids[kTargetScratchUnits] = {};
    e.GetGridTarget()->SubGetLocalizable("CMU_title", grids, kTargetScratchUnits);
    ASSERT_NE(std::u16string(grids), u"");
    ClearSlots();
    EXPECT_EQ(Text("CMU_title"), std::u16string(grids));
    EXPECT_NE(Text("CMU_title"), u"dov_title_torso");
    EXPECT_EQ(Text("CMU_button_00"), u"dov_tops_under");
}

TEST_F(DOVTargetMorvoCaptionsTest, TheBodyScreensCountersShowSkinColourAndBodyType)
{
    Editor(0, M::DOV_BODY_SCREEN, false);
    Edited()->SkinColor() = 2;
    Edited()->BodyType() = 1;
    EXPECT_EQ(Text("CMU_arrNum_00"), u"3/5");
    EXPECT_EQ(Text("CMU_arrNum_01"), u"2/2");
    EXPECT_EQ(Text("CMU_arrNum_02"), u"");
    EXPECT_EQ(Pictures(), "");
}

TEST_F(DOVTargetMorvoCaptionsTest, TheDesignScreensOptionsAndCountersFollowItsPositionsAndTheStackedScreen)
{
    // A woman's glasses in three colours, highlighted on the head screen,
    // then designed: one colour option, then done.
    constexpr int32_t kGlassesFocus = 31;
    M& e = Editor(0, M::DOV_FASHION_HEAD_SCREEN, false);
    e.GetMediator()->PostEvent(Change(Change::GLASSES, Change::SET, 1, 0, false));
    ASSERT_TRUE(e.HighlightUIFocus(M::DOV_FASHION_HEAD_SCREEN, kGlassesFocus));
    e.OverlayNewFlashScreen(M::DOV_FASHION_DESIGN_SCREEN, 0);
    ASSERT_STREQ(e.GetCurrentScreenState().buttonStr, "10");
    ClearSlots();
    EXPECT_EQ(Text("CMU_title"), u"dov_title_fashion_design");
    EXPECT_EQ(Text("CMU_button_00"), u"dov_custo_color");
    EXPECT_EQ(Text("CMU_button_01"), u"dov_custo_wear");
    EXPECT_EQ(Pictures(), "") << "the design screen installs no picture";
    // The plates past the two built name nothing, though their entries
    // read as the first option; done has no counter.
    EXPECT_EQ(Text("CMU_button_02"), u"");
    EXPECT_EQ(Text("CMU_button_07"), u"");
    EXPECT_EQ(Text("CMU_arrNum_01"), u"");
    EXPECT_EQ(Text("CMU_arrNum_02"), u"");

    // The counter wraps: an index one past the last shows the first.
    uint8_t& texture = Edited()->TextureIndex(Character::kVOK_GLASSES_MORVO);
    for (const auto& [index, shown] : {std::pair{0, u"1/3"}, std::pair{2, u"3/3"}, std::pair{3, u"1/3"}}) {
        texture = uint8_t(index);
        EXPECT_EQ(Text("CMU_arrNum_00"), shown) << "texture " << index;
    }
    EXPECT_EQ(e.GetCurrentFashionChoice(0), 1) << "the highlighted position keeps what it shows";

    // Position 1 names its own option; the stacked head screen's focus,
    // not the design screen's none, gives the count.
    texture = 1;
    M::DOVUIScreenState& state = e.CurrentScreenState();
    state.fashionDesignButtons[0] = M::DOV_DESIGN_DONE;
    state.fashionDesignButtons[1] = M::DOV_DESIGN_COLOUR;
    std::memcpy(state.buttonStr, "01", 3);
    state.highlightedButton = 1;
    EXPECT_EQ(Text("CMU_arrNum_01"), u"2/3");
    EXPECT_EQ(e.GetCurrentFashionChoice(1), 2);
    EXPECT_EQ(Text("CMU_arrNum_00"), u"") << "done has no counter";
    EXPECT_EQ(e.GetCurrentFashionChoice(1), 2) << "and keeps no choice";

    // An option past done, a position past the state's options and a
    // highlighted position past the choices answer empty or keep nothing.
    state.fashionDesignButtons[0] = M::eDOVMenuButtons(12);
    state.buttonStr[0] = '1';
    EXPECT_EQ(Text("CMU_button_00"), u"");
    EXPECT_EQ(Asked("CMU_button_12"), u"");
    EXPECT_EQ(Asked("CMU_button_-1"), u"");
    EXPECT_EQ(Asked("CMU_arrNum_12"), u"");
    state.highlightedButton = 12;
    texture = 2;
    EXPECT_EQ(Text("CMU_arrNum_01"), u"3/3");
    for (int32_t i = 0; i < M::kNumFashionChoices; ++i) EXPECT_NE(e.GetCurrentFashionChoice(i), 3) << i;
}

}  // namespace dov_target_morvo_captions_test
