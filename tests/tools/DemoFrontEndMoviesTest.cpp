// The demo disc's main menu and credits movies, loaded by the demo root and
// played by the movie host over a recording target: the menu's keys clear of
// where the scripts' resting pointer leaves the cursor, its buttons'
// choices as the focus moves and the select takes them, nothing while it is
// hidden or suspended; the credits' box drawn by the host and their end.
#include "target/external/kel/include/kel/KelInput.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"
#include "target/game/interactor/WiiMoteToGridInteractor.h"
#include "target/game/ui/core/UIMovieProtocol.h"
#include "tests/tools/ScreenMovieWorld.h"
#include "tools/DemoFrontEndMovies.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class FrontEndMovieWorld : public ScreenMovieWorld {
protected:
    // The values the movie wrote into name, in order.
    std::vector<std::string> Written(const std::string& name) const
    {
        std::vector<std::string> values;
        for (const auto& [variable, value] : m_host->sets)
            if (variable == name) values.push_back(value);
        return values;
    }
    static std::string Type(const char* path)
    {
        const KelCIH* const clip = Clip(path);
        const KelNativeHash* const members = clip ? clip->getNativeHash() : nullptr;
        const OvStringC name("_type");
        return members ? ValueText(members->Lookup(&name)) : std::string("<no clip>");
    }
};

class DemoMMUMovieTest : public FrontEndMovieWorld {
protected:
    void SetUp() override { LoadScreenMovie("MMU", BuildDemoMMUFiles, {{"MMU_exists", "loaded"}}); }
};

class DemoCRDMovieTest : public FrontEndMovieWorld {
protected:
    void SetUp() override
    {
        LoadScreenMovie("CRD", BuildDemoCRDFiles, {{"CRD_exists", "loaded"}, {"CRD_credits_done", "0"}});
    }
};

TEST_F(DemoMMUMovieTest, TheMenusKeysLieClearOfTheRestingPointer)
{
    for (const char* read : {"MMU_exists", "MMU_init_choices", "MMU_Shorten_Lot_List", "MMU_widescreen_offset"})
        EXPECT_TRUE(WasRead(read)) << read;
    EXPECT_EQ(Type("MMU.MMU_voksLogo"), "CCR2D") << "the host draws the logo's picture";
    const std::vector<std::string> keys = Written("MMU_rgKey");
    ASSERT_EQ(keys.size(), 3u);
    InteractorModule::WiiMoteToGridInteractor grid(3, nullptr, nullptr, "none");
    for (const std::string& key : keys) grid.AddKey(key.c_str());
    for (int32_t row = 0; row < 3; ++row) EXPECT_EQ(grid.GetKey(row).row(), row);
    // The resting pointer leaves the cursor in the lower right corner; the
    // middle of the screen.
    for (const EVec2& at : {EVec2{640.0f, 435.0f}, EVec2{320.0f, 224.0f}}) {
        grid.ResetSelectedRowCol();
        grid.FindKeyByCursorIntersection(EVec2{0.0f, 0.0f});
        grid.FindKeyByCursorIntersection(at);
        EXPECT_EQ(grid.GetSelectedColumn(), 3) << at.x << "," << at.y << " lies on a button";
    }
}

TEST_F(DemoMMUMovieTest, TheMenuOpensOnContinueAndTheCrossPadMovesItsChoice)
{
    m_host->sets.clear();
    Press(KelInputType('x'));
    EXPECT_EQ(Written("MMU_Choice"), std::vector<std::string>{"0"}) << "continue, before any move";
    // Top to bottom the buttons are continue, new game and credits.
    m_host->sets.clear();
    Press(KelInputType_Down);
    Press(KelInputType('x'));
    Press(KelInputType_Down);
    Press(KelInputType('x'));
    Press(KelInputType_Up);
    EXPECT_EQ(Written("MMU_Highlight"), (std::vector<std::string>{"0", "2", "1", "2"}));
    EXPECT_EQ(Written("MMU_Choice"), (std::vector<std::string>{"2", "1"}));
    // The pointer's row highlights its choice.
    m_host->sets.clear();
    Call("mmuSel", {"0", "0"});
    EXPECT_EQ(Written("MMU_Highlight"), std::vector<std::string>{"0"});
}

TEST_F(DemoMMUMovieTest, AHiddenOrSuspendedMenuWritesNothing)
{
    const auto writes = [this] {
        m_host->sets.clear();
        Press(KelInputType_Down);
        Press(KelInputType('x'));
        Call("mmuSel", {"0", "1"});
        return Written("MMU_Highlight").size() + Written("MMU_Choice").size();
    };
    Call("mmuHide");
    EXPECT_FLOAT_EQ(Property("MMU", KelProp_Visible), 0.0f);
    EXPECT_EQ(writes(), 0u);
    Call("mmuShow");
    EXPECT_GT(writes(), 0u);
    Command(kUICmdSuspendScreen, "MMU");
    EXPECT_EQ(writes(), 0u) << "a dialog over it";
    Command(kUICmdRestoreScreen, "MMU");
    m_viewer->NewCallFunction(kUICmdProc, nullptr, 0, nullptr, 3, kUICmdSetHandlesInput, "MMU", "0");
    EXPECT_EQ(writes(), 0u) << "told it takes no input";
}

TEST_F(DemoCRDMovieTest, TheCreditsBoxIsTheHostsAndTheMovieEndsTheCredits)
{
    EXPECT_TRUE(WasRead("CRD_exists"));
    EXPECT_TRUE(WasRead("CRD_flipbook_mode"));
    EXPECT_EQ(Type("CRD.CRD_credits_box"), "CCRCB");
    EXPECT_FLOAT_EQ(Property("CRD.CRD_photo", KelProp_Visible), 0.0f) << "until the game shows it";
    EXPECT_FLOAT_EQ(Property("CRD.CRD_credits_box", KelProp_X), kDemoCRDBoxLeft);
    // The movie's frames are 20 ms, the host's here longer.
    const int32_t frames = kDemoCreditsFrames * 20 / int32_t(kFrameMilliseconds);
    Frames(frames - 5);
    EXPECT_TRUE(Written("CRD_end_credits").empty());
    Frames(10);
    EXPECT_EQ(Written("CRD_end_credits"), std::vector<std::string>{"1"}) << "once, at the demo's length";
}

TEST_F(DemoCRDMovieTest, TheCreditsEndAsSoonAsTheGameSaysTheyAreDone)
{
    Frames(2);
    EXPECT_TRUE(Written("CRD_end_credits").empty());
    m_host->answers["CRD_credits_done"] = "1";
    Frames(2);
    EXPECT_EQ(Written("CRD_end_credits"), std::vector<std::string>{"1"});
}

}  // namespace
