// The demo disc's build screens, loaded by the demo root and played by the
// movie host over a recording target: the heads-up display hidden and
// transparent until the panel shows it, reporting itself loaded, its
// picture slots and its texts asked of the game; the catalogue hidden until
// "catShow", its answers a few frames after its calls; the sections menu
// reading its configuration, reporting its icons may come, a focus writing
// the entry and cancel its own variable.
#include "tests/tools/ScreenMovieWorld.h"
#include "tools/DemoCatalogueMovies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DemoCatalogueMoviesTest : public ScreenMovieWorld {
protected:
    // Each test loads its own screen.
    void SetUp() override {}
};

TEST_F(DemoCatalogueMoviesTest, ThePanelReportsItselfLoadedAndStaysHiddenUntilTheGameShowsIt)
{
    LoadScreenMovie("BBH", BuildDemoBBHFiles,
                    {{"BBH_exists", "loaded"}, {"getloc:BBH_mode", "PLACE"}, {"getloc:BBH_price", "150 G"}});
    EXPECT_TRUE(WasRead("BBH_exists"));
    EXPECT_TRUE(WasSet("BBH_loaded"));
    EXPECT_FLOAT_EQ(Property("BBH", KelProp_Visible), 0.0f);
    EXPECT_FLOAT_EQ(Property("BBH", KelProp_Alpha), 0.0f);
    EXPECT_EQ(SlotType("BBH.BBH_icon_tool"), "CCR2D");
    EXPECT_EQ(SlotType("BBH.BBH_item"), "CCR2D");
    EXPECT_EQ(SlotType("BBH.BBH_bg"), "<null>") << "the strip is the movie's own";
    EXPECT_FLOAT_EQ(Property("BBH.BBH_price", KelProp_X), kDemoBBHPrice.x);
    EXPECT_FLOAT_EQ(Property("BBH.BBH_swficon_4", KelProp_Y), kDemoBBHTop + 34.0f);

    // The panel's reflow and tween reach the screen by its name.
    Command(kUICmdReflow, "<re><id>BBH</id><v>1</v></re>");
    Frame();
    EXPECT_FLOAT_EQ(Property("BBH", KelProp_Visible), 1.0f);
}

TEST_F(DemoCatalogueMoviesTest, TheCatalogueShowsAndHidesOnItsCallsAndAnswersEach)
{
    LoadScreenMovie("CAT", BuildDemoCATFiles, {{"CAT_exists", "loaded"}});
    EXPECT_TRUE(WasRead("CAT_exists"));
    EXPECT_FLOAT_EQ(Property("CAT", KelProp_Visible), 0.0f);
    for (const ScreenMoviePicture& p : DemoCATPictures())
        EXPECT_EQ(SlotType(("CAT." + p.name).c_str()), "CCR2D") << p.name;
    EXPECT_EQ(DemoCATPictures().size(), 2u + 25u + 4u + 11u) << "the inventory's tab icons too";

    m_host->sets.clear();
    Call("catShow");
    EXPECT_FLOAT_EQ(Property("CAT", KelProp_Visible), 1.0f);
    Frame();
    EXPECT_FALSE(WasSet("CAT_ShowCallback")) << "not at once";
    Frames(6);
    EXPECT_EQ(Written("CAT_ShowCallback"), std::vector<std::string>{"1"});
    Call("catHide");
    EXPECT_FLOAT_EQ(Property("CAT", KelProp_Visible), 0.0f);
    Frames(7);
    EXPECT_EQ(Written("CAT_HideCallback"), std::vector<std::string>{"1"});
}

// The cells take the focus, select and cancel only while the catalogue
// shows; as it shows it asks for every slot's picture.
TEST_F(DemoCatalogueMoviesTest, TheGridsCellsTakeTheFocusAndSelectOnlyWhileTheCatalogueShows)
{
    LoadScreenMovie("CAT", BuildDemoCATFiles, {{"CAT_exists", "loaded"}});
    ASSERT_EQ(DemoCATCellButtons().size(), 25u);
    EXPECT_NE(Clip("CAT.b4_4"), nullptr);
    EXPECT_FLOAT_EQ(Property("CAT.b2_1", KelProp_X) + 3.0f, Property("CAT.CAT_item07", KelProp_X))
        << "cell 7 frames slot 7";
    m_host->sets.clear();
    Press(KelInputType('x'));
    Press(KelInputType('t'));
    EXPECT_TRUE(m_host->sets.empty()) << "hidden, the catalogue takes no key";

    Call("catShow");
    std::vector<std::string> shown;
    for (int32_t slot = 0; slot < 25; ++slot) shown.push_back(std::to_string(slot) + "," + std::to_string(slot));
    EXPECT_EQ(Written("CAT_ShadToItem"), shown);
    Press(KelInputType('x'));
    EXPECT_EQ(Written("CAT_Hi"), std::vector<std::string>{"0"}) << "before any focus, select takes the first cell";
    EXPECT_TRUE(WasSet("CAT_Accept"));
    m_host->sets.clear();
    Press(KelInputType_Right);
    const std::vector<std::string> first = Written("CAT_Hi");
    ASSERT_FALSE(first.empty()) << "a cell takes the focus";
    Press(KelInputType_Down);
    const std::vector<std::string> moved = Written("CAT_Hi");
    ASSERT_EQ(moved.size(), first.size() + 1);
    EXPECT_EQ(std::stoi(moved.back()), std::stoi(first.back()) + 5) << "down is the next row of five";
    Press(KelInputType('x'));
    EXPECT_TRUE(WasSet("CAT_Accept"));
    Press(KelInputType('t'));
    EXPECT_TRUE(WasSet("CAT_Cancel"));
    Press(KelInputType('c'));
    EXPECT_FALSE(WasSet("CAT_CurrTab")) << "only the inventory steps its tabs";

    Call("catHide");
    m_host->sets.clear();
    Press(KelInputType('x'));
    EXPECT_FALSE(WasSet("CAT_Accept")) << "hidden again, select is not the grid's";
}

// The inventory shows at once, fills its grid, and takes the next tab on
// 'c', a key the cells' focus leaves alone; each press of select or cancel
// answers once.
TEST_F(DemoCatalogueMoviesTest, TheInventoryShowsAtOnceAndStepsItsTabsOnC)
{
    LoadScreenMovie("CAT", BuildDemoCATFiles,
                    {{"CAT_exists", "loaded"}, {"CAT_InitVisible", "1"}, {"CAT_NewInv", "1"}});
    EXPECT_FLOAT_EQ(Property("CAT", KelProp_Visible), 1.0f);
    EXPECT_EQ(Written("CAT_ShadToItem").size(), 25u);

    m_host->sets.clear();
    Press(KelInputType('c'));
    EXPECT_EQ(Written("CAT_CurrTab"), std::vector<std::string>{"1"});
    EXPECT_EQ(Written("CAT_ShadToItem").size(), 25u) << "the new tab's cells";
    Press(KelInputType_Right);
    EXPECT_EQ(Written("CAT_CurrTab").size(), 1u) << "the stick moves the focus, not the tab";
    EXPECT_GT(Written("CAT_Hi").size(), 1u) << "after the tab's first cell, a cell takes the focus";
    Press(KelInputType('c'));
    EXPECT_EQ(Written("CAT_CurrTab"), (std::vector<std::string>{"1", "2"}));
    m_host->sets.clear();
    Press(KelInputType('x'));
    EXPECT_EQ(Written("CAT_Hi"), std::vector<std::string>{"0"}) << "a new tab's select takes its first cell";
    EXPECT_EQ(Written("CAT_Accept").size(), 1u);
    Press(KelInputType('t'));
    EXPECT_EQ(Written("CAT_Cancel").size(), 1u);
}

TEST_F(DemoCatalogueMoviesTest, TheSectionsMenuReadsItsConfigurationAndAsksForItsIcons)
{
    LoadScreenMovie("BBS", BuildDemoBBSFiles, {{"BBS_exists", "loaded"}, {"BBS_config", "12,7"}});
    for (const char* read : {"BBS_exists", "BBS_config", "BBS_iniSelect", "BBS_noTitle"})
        EXPECT_TRUE(WasRead(read)) << read;
    EXPECT_TRUE(WasSet("kestu_catalog_sections_ready"));
    EXPECT_EQ(SlotType("BBS.BBS_icn_0_11"), "CCR2D");
    EXPECT_EQ(SlotType("BBS.BBS_icn_1_06"), "CCR2D");
    EXPECT_EQ(SlotType("BBS.BBS_icn_1_07"), "<no clip>") << "seven entries in the second section";

    m_host->sets.clear();
    Press(KelInputType_Down);
    EXPECT_FALSE(Written("BBS_Hilite").empty()) << "the focus moving writes its entry";
    Press(KelInputType(int32_t('t')));
    EXPECT_TRUE(WasSet("BBS_Cancel"));
}

}  // namespace
