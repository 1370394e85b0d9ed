// The demo disc's conversion and kennel dialogs, loaded by the demo root
// and played by the movie host over a recording target: each reports
// itself loaded, turns the player's keys into its variables, and takes the
// game's own reflow blocks: the row hidden, the whole screen faded with
// its callback answered.
#include "target/game/ui/core/UIReflow.h"
#include "tests/tools/ScreenMovieWorld.h"
#include "tools/DemoPetPointsMovies.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DemoPetPointsMoviesTest : public ScreenMovieWorld {
protected:
    void SetUp() override {}
    void CheckDialog(const char* dialog, WriteStatus (*build)(const char*, std::vector<BigMemberFile>&))
    {
        const std::string code = dialog;
        ASSERT_NO_FATAL_FAILURE(LoadScreenMovie(dialog, build, {{code + "_exists", "loaded"}}));
        EXPECT_TRUE(WasSet(code + "_loaded"));
        const struct {
            KelInputType key;
            const char* suffix;
        } keys[] = {{KelInputType_Up, "_DPAD_UP"},     {KelInputType_Down, "_DPAD_DOWN"},
                    {KelInputType_Left, "_DPAD_LEFT"}, {KelInputType_Right, "_DPAD_RIGHT"},
                    {KelInputType('x'), "_X"},         {KelInputType('t'), "_CANCEL"}};
        for (const auto& k : keys) {
            m_host->sets.clear();
            Press(k.key);
            EXPECT_TRUE(WasSet(code + k.suffix)) << k.suffix;
        }

        const std::string row = code + "." + code + "_GlimsSelection";
        ASSERT_NE(Clip(row.c_str()), nullptr);
        UIReflow reflow;
        reflow.ResetVisibility((code + "_GlimsSelection").c_str(), false);
        EXPECT_FLOAT_EQ(Property(row.c_str(), KelProp_Visible), 0.0f) << "the row hidden by the game's block";
        const std::string shown = "show_callback_" + code;
        reflow.OpenTweenBlock(dialog, 250, 0, shown.c_str());
        reflow.Tween_Alpha(255);
        reflow.SubmitTweenBlock();
        m_host->sets.clear();
        Frames(20);
        EXPECT_TRUE(WasSet(shown)) << "the fade answers its callback";
    }
};

TEST_F(DemoPetPointsMoviesTest, TheConversionDialogReportsItselfTakesTheKeysAndFollowsTheGamesBlocks)
{
    CheckDialog("PPC", BuildDemoPPCFiles);
}

TEST_F(DemoPetPointsMoviesTest, TheKennelDialogReportsItselfTakesTheKeysAndFollowsTheGamesBlocks)
{
    CheckDialog("KNL", BuildDemoKNLFiles);
}

}  // namespace
