// The demo disc's personal information panel, loaded by the demo root and
// played by the movie host over a recording target: what it reads and
// reports once loaded, the tabs and the grid taking the focus and the
// press, and cancel writing the progress page's close.
#include "tests/tools/ScreenMovieWorld.h"
#include "tools/DemoPERMovie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DemoPERMovieTest : public ScreenMovieWorld {
protected:
    void SetUp() override
    {
        KelAuxWorld::SetUp();
        std::vector<BigMemberFile> per;
        ASSERT_TRUE(BuildDemoPERFiles("PER", per).Ok());
        StartScreens({KelAuxFlashEntry("PER", per)}, {{"PER_exists", "loaded"}, {"R2L_TotInv", "3"}});
        Command(kUICmdLoadCustomScreen, "PER");
        Frames(4);
    }
};

TEST_F(DemoPERMovieTest, OnceLoadedItReadsThePagesShowsTheFirstTabAndPlacesTheFirstRecordsInTheGrid)
{
    ASSERT_FALSE(m_host->reads.empty());
    EXPECT_EQ(m_host->reads.front(), "PER_exists");
    for (const char* read : {"R2L_exists", "CSP_exists", "PRG_exists", "R2L_TotInv", "PRG_Sections", "CSP_HasJob"})
        EXPECT_TRUE(WasRead(read)) << read;
    EXPECT_TRUE(WasSet("PER_set_tab", "0"));
    for (const char* placed : {"0,0", "1,1", "2,2", "3,3"}) EXPECT_TRUE(WasSet("R2L_ShadToItem", placed)) << placed;
    for (const char* field : {"PER.PER_CSP_JobName", "PER.PER_CSP_SkillValueText6", "PER.PER_PRG_StatVal3",
                              "PER.PER_R2L_FullName", "PER.PER_R2L_gVal03"})
        EXPECT_NE(Value(field), nullptr) << field;
}

TEST_F(DemoPERMovieTest, TheTabsWriteTheirMovieIndicesAndAGridCellHighlightsItsRecord)
{
    m_host->sets.clear();
    for (int tab = 1; tab < kDemoPERTabs; ++tab) {
        Press(KelInputType_Right);
        EXPECT_TRUE(WasSet("PER_HoverTab", std::to_string(tab))) << tab;
    }
    Press(KelInputType('x'));
    EXPECT_TRUE(WasSet("PER_set_tab", "5")) << "the last tab, progress";
    Press(KelInputType_Down);
    EXPECT_TRUE(WasSet("PER_Rollover"));
    Press(KelInputType('x'));
    EXPECT_TRUE(WasSet("R2L_Hi", "3")) << "the last cell, under the last tabs";
}

TEST_F(DemoPERMovieTest, CancelClosesThePanelThroughTheProgressPage)
{
    m_host->sets.clear();
    Press(KelInputType('t'));
    EXPECT_TRUE(WasSet("PRG_Cancel"));
}

}  // namespace
