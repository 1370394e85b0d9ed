// The collectibles page over the family inventory the tests fill: the
// found-pieces text of each collection by the pieces held and the
// collection's completion, the tabs with the hover that changes the counts
// but not the pictures, the texts by tab, and the only commands it holds
// from the game.
#include "target/game/ui/targets/COLTarget.h"

#include "target/game/statemachine/StateMachineFlow.h"
#include "tests/target/game/ui/targets/FamilyProgressWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named for the file: its program builds its tests as one unit.
namespace col_target_test {

using Flow = StateMachineFlow;
using Page = COLTarget;

// The completion of each collection sets its tutorial bit.
constexpr int16_t kHieroglyphsComplete = 24, kTreasureMapComplete = 25;

// Opens the page over an inventory and a set of unlocks that each test fills first. The page is
// asked for its texts, counts and pictures through the movie's variables, so the tests check what
// the movie would receive. The helpers turn expected values into the same form as the answers.
class COLTargetTest : public FamilyProgressWorld<COLTarget> {
protected:
    Page& Open()
    {
        // The new page is built before an old one still held is deleted, so a test that opens
        // several resets m_page in between.
        m_page = std::make_unique<Page>();
        return *m_page;
    }
    static std::vector<uint32_t> Pieces()
    {
        std::vector<uint32_t> ids;
        for (int32_t i = 0; i < Page::kNumPieces; ++i) ids.push_back(Picture("COL_shdr" + std::to_string(i)));
        return ids;
    }
    // Taking the table by reference with its size makes a table of another length fail to compile
    // instead of comparing too few pictures.
    static std::vector<uint32_t> Of(const uint32_t (&table)[Page::kNumPieces])
    {
        return {std::begin(table), std::end(table)};
    }
    static std::string Counts(int32_t found)
    {
        std::string text;
        // The pieces found are shown from the left, whichever they are, and every entry ends in a
        // comma: 2 gives "1,1,0,0,0,0,0,0,0,".
        for (int32_t piece = 1; piece <= Page::kNumPieces; ++piece) text += piece <= found ? "1," : "0,";
        return text;
    }
};

TEST_F(COLTargetTest, TheCountsShowTheFoundPiecesInOrderFromTheFirstAndACompletedCollectionShowsAllNine)
{
    struct Case {
        int16_t hieroglyphs, mapPieces;
        int16_t completed;  // a collection's completion done, or 0
        const char* tab;
        int32_t shown;
    };
    // The 14 pieces are more than a collection holds and count as 9. A completed collection shows
    // all 9 even with 2 pieces held, but only on its own tab: with the hieroglyphs complete, the
    // map's tab still shows its 3.
    const Case cases[] = {
        {0, 0, 0, "0", 0},  {5, 2, 0, "0", 5}, {5, 2, 0, "1", 2}, {9, 0, 0, "0", 9},
        {14, 0, 0, "0", 9}, {2, 3, kHieroglyphsComplete, "0", 9}, {2, 3, kHieroglyphsComplete, "1", 3},
        {0, 1, kTreasureMapComplete, "1", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hieroglyphs << " hieroglyphs, " << c.mapPieces << " map pieces, tab "
                                        << c.tab << ", completed " << c.completed);
        // Pieces and unlocks outlast the page, so each case clears both before it adds its own.
        Items().Clear();
        Goals().ClearGoalsAndUnlocks();
        // A case with no pieces adds no entry at all, which also tests the count of an item that
        // is not in the inventory.
        if (c.hieroglyphs) Items().AddTokenItem(InventoryItems::kHieroglyphPiece, c.hieroglyphs);
        if (c.mapPieces) Items().AddTokenItem(InventoryItems::kTreasureMapPiece, c.mapPieces);
        if (c.completed) Goals().GrantUnlock(GoalUnlock::kUnlockTypeTutorial, c.completed);
        Open();
        Set("COL_tabChange", c.tab);
        EXPECT_EQ(Get("COL_setCounts"), Counts(c.shown));
        // Deletes the page before the next case makes another, so that two never stand at once.
        m_page.reset();
    }
}

TEST_F(COLTargetTest, WithNothingFoundTheCountsAreNoughtsAndEachTabHasItsOwnTexts)
{
    Open();
    EXPECT_EQ(Get("COL_setCounts"), "0,0,0,0,0,0,0,0,0,");
    EXPECT_EQ(Get("COL_totalCount"), "9");
    EXPECT_EQ(Get("COL_totalTabs"), "2");
    EXPECT_EQ(Narrow(Text("COL_title")), "header_collectibles");
    EXPECT_EQ(Narrow(Text("COL_tabTitle")), "header_hieroglyphics");
    // The texts are compared by their keys, spelled just as the page asks for them.
    EXPECT_EQ(Narrow(Text("COL_desc")), "heiroglyphics_complete_msg");
    EXPECT_EQ(Narrow(Text("COL_empty_msg")), "no_hieroglyphics_found");
    Set("COL_tabChange", "1");
    EXPECT_EQ(Narrow(Text("COL_title")), "header_collectibles");
    EXPECT_EQ(Narrow(Text("COL_tabTitle")), "header_treasure_map");
    EXPECT_EQ(Narrow(Text("COL_desc")), "treasure_map_complete_msg");
    EXPECT_EQ(Narrow(Text("COL_empty_msg")), "no_treasure_maps_found");

    // Without the family's inventory nothing counts as found.
    Items().AddTokenItem(InventoryItems::kTreasureMapPiece, 4);
    // The inventory is reached through the selected person, so without one the 4 pieces just added
    // are not seen and the counts are noughts.
    GetULMGlobals()->_pSelectedVok = nullptr;
    EXPECT_EQ(Get("COL_setCounts"), Counts(0));
}

TEST_F(COLTargetTest, ATabOtherThanTheMapShowsTheHieroglyphsAndTheHoverLightsATabWithoutItsPictures)
{
    // The two amounts differ, so a count of 1 or 6 tells which tab it came from.
    Items().AddTokenItem(InventoryItems::kHieroglyphPiece, 1);
    Items().AddTokenItem(InventoryItems::kTreasureMapPiece, 6);
    Open();
    EXPECT_EQ(Pieces(), Of(Page::m_heiroglyphics_shaders));
    Set("COL_tabChange", "1");
    EXPECT_EQ(Pieces(), Of(Page::m_treasure_map_shaders));
    EXPECT_EQ(Picture("COL_tabIcon0"), Page::kTabPictures[1].icon0);
    EXPECT_EQ(Picture("COL_tabIcon1"), Page::kTabPictures[1].icon1);
    // A tab number out of range falls back to tab 0, in the stored tab as well as in the pictures.
    Set("COL_tabChange", "7");
    EXPECT_EQ(Get("COL_initialTab"), "0");
    EXPECT_EQ(Pieces(), Of(Page::m_heiroglyphics_shaders));
    EXPECT_EQ(Picture("COL_tabIcon0"), Page::kTabPictures[0].icon0);
    EXPECT_EQ(Picture("COL_tabIcon1"), Page::kTabPictures[0].icon1);

    // The hover moves the stored tab, the tab icons and the counts, but the piece pictures change
    // only with a real change of tab.
    Set("COL_HoverTab", "1");
    EXPECT_EQ(Get("COL_initialTab"), "1");
    EXPECT_EQ(Picture("COL_tabIcon0"), Page::kTabPictures[1].icon0);
    EXPECT_EQ(Picture("COL_tabIcon1"), Page::kTabPictures[1].icon1) << "the treasure map's tab lit";
    EXPECT_EQ(Get("COL_setCounts"), Counts(6)) << "the treasure map's counts";
    EXPECT_EQ(Pieces(), Of(Page::m_heiroglyphics_shaders)) << "the pictures stay the hieroglyphs";
}

TEST_F(COLTargetTest, ItHoldsOnlyTheMenuAndSpeedCommandsFromTheGameAndLeavesForThePauseMenu)
{
    Flow::ResetForTest();
    // Read before the page opens, to check at the end that its deletion brings this filter back.
    const uint32_t below = m_viewer.GetCurrentKelButtonFilter();
    const uint32_t filter = Open().GetFilterId();
    ASSERT_NE(filter, 0u);
    EXPECT_EQ(m_viewer.GetCurrentKelButtonFilter(), filter);
    const int32_t index = m_pad.GetFilterIndex(filter);
    ASSERT_GE(index, 0);
    const uint32_t held = m_pad.GetCmdButtonMask(ECTRL_CMD_OPEN_XAM_REL) | m_pad.GetCmdButtonMask(ECTRL_CMD_SLOW_TIME) |
                          m_pad.GetCmdButtonMask(ECTRL_CMD_SPEED_TIME);
    // A mask of 0 would let the comparison below pass without proving that a command is held.
    ASSERT_NE(held, 0u);
    EXPECT_EQ(m_pad.GetFilterEntry(index).m_filterMask, held);

    Set("COL_cancel");
    EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_PAUSE_MENU);
    // Deleting the page takes its filter off the viewer and out of the pad, where the search then
    // answers -1.
    m_page.reset();
    EXPECT_EQ(m_viewer.GetCurrentKelButtonFilter(), below);
    EXPECT_EQ(m_pad.GetFilterIndex(filter), -1);
    // Clears the request for the pause menu, which would otherwise be left for the next test.
    Flow::ResetForTest();
}

}  // namespace col_target_test
