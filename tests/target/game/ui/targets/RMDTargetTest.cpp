// The reward moment against a root movie that hands back every command,
// with the screen manager, the paragraph test font and a player's
// controller whose commands map to buttons: what it holds from its making
// to its close, the buttons it lets through, its minute's time-out and the
// banner widths.
#include "target/game/ui/targets/RMDTarget.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/kelstring/KelParagraphFont.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "tests/target/game/kelstring/ParagraphFixtures.h"
#include "tests/target/game/ui/targets/DialogScreenWorld.h"
#include "tests/target/game/ui/targets/G2DMovie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

// Takes a reward moment through its states, showing, shown, hiding and closed, with the test
// sending the movie's tween ends and button presses. While it is open it holds a pause count and a
// button filter on the player's controller, and both must be given back whether it closes normally
// or is deleted early. The display is told only of a normal close. The last test checks the banner
// widths and the layout sent to the root movie.
constexpr uint32_t kPauseBit = 0x10;
constexpr uint32_t kSelectBit = 0x01;

class RMDTargetTest : public DialogScreenWorld {
protected:
    void SetUp() override
    {
        DialogScreenWorld::SetUp();
        // The display that deletes a closed reward moment; made before the
        // player has a controller, so it holds no button filter.
        m_hud.emplace();
        // The pause count is static, so it is cleared before and after each test to keep one
        // test's count out of the next.
        H2DTarget::ResetPauseCountForTest();
        m_pad.SetCommandMap(m_map, 2);
        m_viewer->SetPlayersControllerForTest(&m_pad);
        UIAUDIO::Instance()->ResetForTest();
        // Drops what the setup itself sent, so that a test sees only the reward moment's commands.
        TakeSent();
    }
    // The reward moment goes first, while the controller and the display it works with are still
    // there; the controller is then withdrawn before the display ends.
    void TearDown() override
    {
        m_rmd.reset();
        m_viewer->SetPlayersControllerForTest(nullptr);
        m_hud.reset();
        H2DTarget::ResetPauseCountForTest();
        DialogScreenWorld::TearDown();
    }

    // The buttons hidden from the game below the movies' filters.
    uint32_t Hidden() const { return m_pad.GetFilterMask(0); }
    // Runs one update before collecting, so the result includes what that update sends.
    Sent Calls()
    {
        KelUpdate(1);
        return TakeSent();
    }

    std::optional<H2DTarget> m_hud;
    EBtnToCmdAssoc m_map[2] = {{ECTRL_CMD_PAUSE, kPauseBit}, {ECTRL_CMD_SELECT, kSelectBit}};
    EController m_pad;
    std::optional<RMDTarget> m_rmd;
};

TEST_F(RMDTargetTest, ItAnswersOnlyThePauseButtonUntilShownThenClosesItselfAfterAMinute)
{
    m_rmd.emplace(2, 7);
    EXPECT_EQ(m_rmd->GetState(), RMDTarget::kShowing);
    EXPECT_EQ(H2DTarget::GetPauseCount(), 1);
    // Only the select bit is hidden from the game.
    EXPECT_EQ(Hidden() & (kPauseBit | kSelectBit), kSelectBit) << "the pause button stays usable";
    const std::vector<uint32_t>& played = UIAUDIO::Instance()->PlayedForTest();
    EXPECT_NE(std::find(played.begin(), played.end(), 0xA8E77567u), played.end()) << "the location's sound";
    G2DMovie::Get("RMD_exists");
    // The same press closes the dialog in the next test, where the show tween has ended first.
    G2DMovie::Set("RMD_SELECT_BUTTON");
    EXPECT_EQ(m_rmd->GetState(), RMDTarget::kShowing) << "no answer during the show tween";
    G2DMovie::Set("show_tween_RMD");
    EXPECT_EQ(m_rmd->GetState(), RMDTarget::kShown);

    // 60 s at half a second a frame; the time-out comes as the 120th ends.
    G2DMovie::Frame(119);
    EXPECT_EQ(m_rmd->GetState(), RMDTarget::kShown);
    G2DMovie::Frame();
    EXPECT_TRUE(m_rmd->HasTimedOut());
    EXPECT_EQ(m_rmd->GetState(), RMDTarget::kHiding);
    // The time-out only starts the hiding; the pause count and the filter are checked as released
    // once the movie reports the end of the hide tween.
    G2DMovie::Set("hide_tween_RMD");
    EXPECT_EQ(m_rmd->GetState(), RMDTarget::kClosed);
    EXPECT_EQ(H2DTarget::GetPauseCount(), 0);
    EXPECT_EQ(Hidden() & (kPauseBit | kSelectBit), 0u);
    EXPECT_TRUE(m_hud->IsRewardMomentClosing()) << "the display was told";
    EXPECT_TRUE(m_screens->IsUIScreenMarkedForUnloading(UIScreenID_RewardMomentDialog));
    EXPECT_EQ(G2DMovie::Get("RMD_exists"), "<null>") << "its names went with it";
}

TEST_F(RMDTargetTest, ItsButtonClosesItOnceShownAndItsEndReleasesWhatIsLeft)
{
    m_rmd.emplace(5, 0);
    G2DMovie::Get("RMD_exists");
    G2DMovie::Set("show_tween_RMD");
    G2DMovie::Set("RMD_SELECT_BUTTON");
    EXPECT_EQ(m_rmd->GetState(), RMDTarget::kHiding);
    EXPECT_FALSE(m_rmd->HasTimedOut());
    // Deleted while still hiding, so its end has to release the pause count and the filter. The
    // display is not told of a closing in this case.
    m_rmd.reset();
    EXPECT_EQ(H2DTarget::GetPauseCount(), 0) << "deleted before its hide tween ended";
    EXPECT_EQ(Hidden() & kSelectBit, 0u);
    EXPECT_FALSE(m_hud->IsRewardMomentClosing());
}

TEST_F(RMDTargetTest, TheBannersFitTheirTextsFromAMinimum)
{
    const struct {
        float printWidth;
        // The expected widths are the text less 14, rounded up to an even number and at least 168:
        // 201 gives 187, then 188, while 182 gives exactly 168 and 100 is raised to it.
        int32_t title;
    } cases[] = {{200.0f, 186}, {100.0f, 168}, {201.0f, 188}, {182.0f, 168}};
    for (const auto& c : cases) EXPECT_EQ(RMDTarget::TitleBannerWidth(c.printWidth), c.title) << c.printWidth;
    EXPECT_EQ(RMDTarget::ButtonBannerWidth(0.0f), 56);
    EXPECT_EQ(RMDTarget::ButtonBannerWidth(51.0f), 68) << "36 + 51 - 28 = 59, to 60, and 8";

    m_rmd.emplace(0, 0);
    const Sent sent = Calls();
    // Looks for the one command that opens the dialog's layout and also contains the closing tag,
    // so a layout cut short does not count.
    const auto layout = std::find_if(sent.begin(), sent.end(), [](const std::string& s) {
        return s.rfind("LoadWidget <scr><scid>RMD</scid>", 0) == 0 && s.find("</scr>") != std::string::npos;
    });
    ASSERT_NE(layout, sent.end()) << "the whole layout is valid";
    // Each name is searched between its brackets, so RMD_title is not found merely because
    // RMD_title_A2 is there.
    for (const char* element : {"RMD_bg", "RMD_model", "RMD_title_container", "RMD_title_A2", "RMD_title",
                                "RMD_btn_container", "RMD_btn_A3", "getloc:RMD_btn_text"})
        EXPECT_NE(layout->find(std::string(">") + element + "<"), std::string::npos) << element;
    // The title's box is 30 wider than its banner, and the width comes from the function under
    // test instead of a fixed number.
    const std::string title = "<id>RMD_title</id><w>" + std::to_string(RMDTarget::TitleBannerWidth(0.0f) + 30) + "</w>";
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(),
                            [&](const std::string& s) { return s.find(title) != std::string::npos; }))
        << "an empty title takes the least banner";
}

}  // namespace
