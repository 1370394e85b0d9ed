// The logo target against the screen manager and a root movie that hands
// back every command: the logo text picture of the current language, the
// start sound, the end, its screen and its all-buttons filter.
#include "common/engine/resource/QuickdataManager.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/ui/core/UI2D.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UICommandTables.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/OVLTarget.h"
#include "tests/target/game/ui/core/UIRootMovieWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Sent = std::vector<std::string>;

// The screen manager lives in the fixture and the globals hold a bare pointer to it, so it is
// installed before a test makes its logo and cleared before it is destroyed.
class OVLTargetTest : public UIRootMovieWorld {
protected:
    void SetUp() override
    {
        UIRootMovieWorld::SetUp();
        m_savedLanguage = _quickdataman.GetCurrentLanguage();
        m_screens.emplace();
        GetULMGlobals()->m_pUIScreenManager = &*m_screens;
        UIAUDIO::Instance()->ResetForTest();
    }
    void TearDown() override
    {
        GetULMGlobals()->m_pUIScreenManager = nullptr;
        m_screens.reset();
        _quickdataman.SetCurrentLanguage(m_savedLanguage);
        UIRootMovieWorld::TearDown();
    }

    // The name goes in twice, as the command to look up and as the name the command is told, with
    // "1" as the value written.
    static void Movie(const char* name) { SetVariableCommandTable::Instance()->ExecuteCommand(name, name, "1"); }

    std::optional<UIScreenManager> m_screens;
    // The language belongs to a manager that outlives the test, so it is put back for the tests
    // that follow.
    int32_t m_savedLanguage = 0;
};

TEST_F(OVLTargetTest, TheLogoTextPictureFollowsTheLanguage)
{
    const struct {
        int32_t language;
        uint32_t picture;  // 0: none installed
    } cases[] = {{2, 0x7AE21B00u}, {0, 0x45CE148Cu}, {1, 0x45CE148Cu}, {20, 0x63F92A41u}, {11, 0}, {21, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        _quickdataman.SetCurrentLanguage(c.language);
        // The logo is made after the language is set and goes at the end of the pass. Language 11
        // expects 0 right after 20 installed a picture, so the old entry must have gone with its
        // logo.
        OVLTarget logo;
        const UI2DEntry* const entry = UI2D::Instance()->FindEntry("OVL_loc_txt");
        EXPECT_EQ(entry ? entry->shaderId : 0u, c.picture);
    }
}

TEST_F(OVLTargetTest, TheMovieStartsTheSoundAndItsEndMakesTheLogoDone)
{
    // Held in an optional so that the test can run the destructor halfway and look at what it
    // sent.
    std::optional<OVLTarget> logo(std::in_place);
    EXPECT_EQ(TakeSent(), (Sent{"LoadCustomScreen OVL 0", "SetHandlesInput OVL 1"}));
    EXPECT_EQ(UITestTarget::AnswerText(GetVariableCommandTable::Instance()->ExecuteCommand("OVL_exists", "OVL_exists")),
              "loaded");
    EXPECT_TRUE(logo->IsMovieLoaded());
    // These four inputs must neither start the sound nor finish the logo, so both are checked
    // before the start command.
    for (const char* ignored : {"OVL_select", "OVL_cancel", "OVL_square", "OVL_circle"}) Movie(ignored);
    EXPECT_TRUE(UIAUDIO::Instance()->PlayedForTest().empty());
    EXPECT_FALSE(logo->IsDone());
    Movie("OVL_start");
    EXPECT_EQ(UIAUDIO::Instance()->PlayedForTest(), std::vector<uint32_t>{0xAA830A86u});
    EXPECT_FALSE(logo->IsDone());
    Movie("OVL_end");
    EXPECT_TRUE(logo->IsDone());
    EXPECT_EQ(logo->GetLocalizable("OVL_anything"), nullptr);

    logo.reset();
    EXPECT_EQ(TakeSent(), Sent{"RemoveScreen OVL"});
    EXPECT_EQ(UIAUDIO::Instance()->GetSound("ING_SndCancel"), 0u) << "its registrations removed";
}

}  // namespace
