// The hub's life: the intro requirements, the defaults (twice, as the flow
// runs them when it comes back to the main menu) and the reset (twice, as
// the mode manager and the shut-down run it), over quick data built by the
// project's image writer.
#include "common/engine/resource/ResourceManager.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/animation/EPictureInPicture.h"
#include "target/game/animation/EVoks3DHead.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/IVoksObjectModel.h"
#include "target/game/ui/core/UISingletons.h"
#include "target/game/ui/targets/UITargets.h"
#include "tests/target/game/HubWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The counts of viewers and UI2D objects created are running totals, so they are noted after the
// base set-up and the tests check only how far they have moved since.
class EGlobalTest : public HubWorld {
protected:
    void SetUp() override
    {
        HubWorld::SetUp();
        m_viewersBefore = KelViewer::CountCreated();
        m_ui2dBefore = UI2D::CountCreated();
    }

    int32_t m_viewersBefore = 0;
    int32_t m_ui2dBefore = 0;
};

// Runs the load twice. The first run builds the viewer and the interface and switches drawing and
// updating off; the second finds the viewer there and must leave the counts, the pictures and the
// switches as they are.
TEST_F(EGlobalTest, IntroRequirementsMakeTheViewerOnceAndLeaveTheInterfaceOff)
{
    // The image has to be entered before the load, which looks it up. Its one table is 44 zero
    // bytes, enough for the lookup by the name \"HouseData\" to succeed.
    ERQuickdata* const ui = Enter(EGlobal::kPelmoUiDataID, {{"HouseData", std::vector<uint8_t>(44, 0)}});
    ASSERT_NE(ui, nullptr);
    // Both switches are turned on first, so finding them off afterwards can only be the work of
    // the load.
    EGlobal::SetUIDrawEnable(true);
    EGlobal::SetUIUpdateEnable(true);

    Hub().LoadIntroRequirements();

    EXPECT_EQ(Hub().m_pPelmoUiData, ui);
    EXPECT_EQ(EGlobal::GetUIQuickdata(), ui) << "the image whose \"HouseData\" names the places";
    EXPECT_NE(Hub().m_pOptionsRecon, nullptr);
    ASSERT_NE(Hub().m_pCheats, nullptr);
    EXPECT_EQ(Globs::pULMCheats, &Hub().Cheats);
    ASSERT_NE(Hub()._pKelViewer, nullptr);
    EXPECT_EQ(_gpKelViewer, Hub()._pKelViewer);
    EXPECT_EQ(KelViewer::CountCreated(), m_viewersBefore + 1);
    EXPECT_TRUE(Hub()._pKelViewer->IsInitialized());
    EXPECT_FALSE(Hub()._pKelViewer->UsesButtonFilters());
    EXPECT_EQ(Hub()._pKelViewer->GetRootMovie(), "lusk_root");
    EXPECT_TRUE(UIDB::IsInitialized());
    EXPECT_NE(Hub().m_pG2DTarget, nullptr);
    EXPECT_NE(Hub().m_pTRCTarget, nullptr);
    EXPECT_NE(Hub().m_pOrvelDialogPrim, nullptr);
    EXPECT_FALSE(EGlobal::IsUIDrawEnabled());
    EXPECT_FALSE(EGlobal::IsUIUpdateEnabled());

    ASSERT_TRUE(UI2D::Exists());
    std::vector<UI2DEntry> entries;
    int32_t screenManagers = 0;
    int32_t dialogPictures = 0;
    int32_t requirementPictures = 0;
    // Sorts the entries by the class that registered them, comparing the text because the names
    // are C strings. What belongs to none of the three named classes must be a global shader: 19
    // of those plus 2, 2 and 4 make the 27 pictures counted after the second load.
    UI2D::Instance()->ForEachEntry([&](const UI2DEntry& e) {
        if (std::strcmp(e.className, "UIScreenManager") == 0) ++screenManagers;
        else if (std::strcmp(e.className, "G2DTarget") == 0) ++dialogPictures;
        else if (std::strcmp(e.className, "TRCTarget") == 0) ++requirementPictures;
        else entries.push_back(e);
    });
    EXPECT_EQ(screenManagers, 2) << "the screen manager's two masks";
    EXPECT_EQ(dialogPictures, 2) << "the dialog service's blank icon and plate";
    EXPECT_EQ(requirementPictures, 4) << "the console-requirement box's blank icon, plate, picture and backdrop";
    ASSERT_EQ(entries.size(), 19u);
    EXPECT_STREQ(entries.front().flashName, "tile_pane_decor_titleboxcap");
    EXPECT_STREQ(entries[2].flashName, "ui-tab_back");
    EXPECT_STREQ(entries.back().flashName, "tile_pane_bevel04_fill");
    // The ID of each shader is worked out from its flash name, so a misspelt name would also give
    // a different ID.
    for (const UI2DEntry& e : entries) {
        EXPECT_EQ(e.shaderId, EResourceManager::CalcId(e.flashName)) << e.flashName;
        EXPECT_STREQ(e.className, "GlobalShaders") << e.flashName;
        EXPECT_EQ(e.colorIndex, 0) << e.flashName;
    }

    // With a viewer present nothing of the interface is made again.
    const int32_t targets = UIObjectBase::CountLive();
    // Turned on again so that a second load which still ran the switching-off step would show.
    EGlobal::SetUIDrawEnable(true);
    Hub().LoadIntroRequirements();
    EXPECT_EQ(KelViewer::CountCreated(), m_viewersBefore + 1);
    EXPECT_EQ(UI2D::CountCreated(), m_ui2dBefore + 1);
    int32_t pictures = 0;
    UI2D::Instance()->ForEachEntry([&](const UI2DEntry&) { ++pictures; });
    EXPECT_EQ(pictures, 27);
    EXPECT_EQ(UIObjectBase::CountLive(), targets);
    EXPECT_TRUE(EGlobal::IsUIDrawEnabled()) << "the switches are step 6's";
}

// Makes the viewer's creation fail. The load must carry on without one, leaving out the interface
// objects while keeping what it made earlier.
TEST_F(EGlobalTest, WithoutAViewerNoInterfaceIsMade)
{
    KelViewer::FailNextCreateForTest();
    Hub().LoadIntroRequirements();
    EXPECT_EQ(Hub()._pKelViewer, nullptr);
    EXPECT_FALSE(UI2D::Exists());
    EXPECT_EQ(Hub().m_pG2DTarget, nullptr);
    EXPECT_NE(Hub().m_pCheats, nullptr) << "the tweakables come before the viewer";
}

// The first bytes 1, 2 and 3 tell the wall, floor and fence tables apart, so sets taken from the
// wrong table would be caught as well as missing ones.
TEST_F(EGlobalTest, DefaultsTakeTheSetsFromTheHeldTileDataOnEveryRun)
{
    ERQuickdata* const tiles = EnterTileData();
    ASSERT_NE(tiles, nullptr);
    Hub().SetDefaults();

    EXPECT_EQ(Hub()._global_house_offx, 0.5f);
    EXPECT_EQ(Hub()._global_house_offy, 0.5f);
    EXPECT_EQ(Globs::pULMGlobals, &Hub());
    EXPECT_EQ(Hub().m_pTileData, tiles);
    // Asserted before the bytes are read, since the checks below index into the sets.
    ASSERT_TRUE(Hub().GetWallSet());
    ASSERT_TRUE(Hub().GetFloorSet());
    ASSERT_TRUE(Hub().GetFenceSet());
    EXPECT_EQ(Hub().GetWallSet().Bytes()[0], 1);
    EXPECT_EQ(Hub().GetFloorSet().Bytes()[0], 2);
    EXPECT_EQ(Hub().GetFenceSet().Bytes()[0], 3);
    EXPECT_NE(Hub().m_pCameraDirector, nullptr);
    EXPECT_NE(Hub().m_pVibrate, nullptr);

    // Back at the main menu with the world gone but the tile data held: the
    // sets must not go missing.
    Globs::Shutdown();
    // The hub still holds the tile data from the first run, so this run has to take the sets from
    // the held pointer and not only when it has just fetched the image.
    Hub().SetDefaults();
    EXPECT_EQ(Hub().m_pTileData, tiles) << "held, not referenced again";
    ASSERT_TRUE(Hub().GetWallSet()) << "walls after a second run";
    ASSERT_TRUE(Hub().GetFloorSet()) << "floors after a second run";
    ASSERT_TRUE(Hub().GetFenceSet()) << "fences after a second run";
    EXPECT_EQ(Hub().GetFenceSet().Bytes()[0], 3);
}

// The image itself is found but holds only a table of another name, so it is the lookup by name
// that fails. Each set must then test false, and SetDefaults must still finish.
TEST_F(EGlobalTest, TileDataWithoutTheTablesGivesNullSets)
{
    ASSERT_NE(Enter(EGlobal::kTileDataID, {{"Other", {0, 0, 0, 0}}}), nullptr);
    Hub().SetDefaults();
    EXPECT_FALSE(Hub().GetWallSet());
    EXPECT_FALSE(Hub().GetFloorSet());
    EXPECT_FALSE(Hub().GetFenceSet());
}

// Goes through both settings of the tweakable. The construction data is made once and then kept,
// so the hub and the game data are both reset before each pass; otherwise the second pass would
// look at data made under the first setting.
TEST_F(EGlobalTest, TheConstructionDataStartsMaleOnlyWithTheTweakable)
{
    for (const bool male : {false, true}) {
        SCOPED_TRACE(male ? "default as male" : "no default");
        EGlobal::ResetForTest();
        GameData::ResetForTest();
        // Must be set before SetDefaults, which reads it while making the construction data.
        Hub().Cheats.m_dovEnableDefaultAsMale = male;
        Hub().SetDefaults();
        const EFamilyConstructData* const data = GetGameData()->m_pFamilyConstructData;
        ASSERT_NE(data, nullptr);
        ASSERT_NE(data->m_pFamilyName, nullptr);
        EXPECT_EQ(data->m_pFamilyName->length(), 0);
        const DovVokDescription* const first = data->m_vokCustomData[0].GetCustomVokDescription();
        ASSERT_NE(first, nullptr);
        // Flag 0 of the first description follows the tweakable: clear in the first pass, set in
        // the second.
        EXPECT_EQ(first->GetFlag(0), male);
        Globs::Shutdown();
        Hub().SetDefaults();
        // Compares addresses, so data freed and built afresh would normally show up even with the
        // same contents.
        EXPECT_EQ(GetGameData()->m_pFamilyConstructData, data) << "made once";
        Hub().Reset();
        Globs::Shutdown();
    }
}

// Fills the hub and the game data as far as the test can, then resets twice against the same
// expected values. The second pass shows that a reset with everything already null neither fails
// nor deletes anything again.
TEST_F(EGlobalTest, ResetTwiceLeavesEveryPointerItHandlesNull)
{
    EnterTileData();
    Enter(EGlobal::kPelmoUiDataID, {{"HouseData", std::vector<uint8_t>(44, 0)}});
    Hub().LoadIntroRequirements();
    Hub().SetDefaults();
    EVoksCam camera;
    // The camera is a local, so the reset may only drop this pointer. The house and the targets
    // below are made with new, as the reset takes charge of deleting the house.
    Hub().SetCam(&camera);
    Hub()._pCurHouse = new EHouse;
    GameData* const gd = GetGameData();
    gd->m_pM2MTarget = new M2MTarget;
    gd->m_pPAZTarget = new PAZTarget;
    gd->m_pPDSTarget = new M2MTarget;
    // Counted after the house was made, so the expected value is one less. Both totals are taken
    // before the loop, which keeps the second pass to the same numbers as the first.
    const int32_t houses = EHouse::CountLive();
    const int32_t viewers = KelViewer::CountDeleted();

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first reset" : "second reset");
        Hub().Reset();
        const EGlobal& h = Hub();
        // Built inside the loop because it copies the pointer values, which have to be read after
        // this pass's reset.
        const void* const pointers[] = {
            h._pCurCam,        h.m_pUiData,         h.m_pPelmoUiData,  h.m_pDOVQuickdata,  h.m_pWorldQuickdata,
            h.m_pTileData,     h.m_pSpriteIdToResId, h.m_waveDataTable, h.m_pWhiteShader,   h.m_pBlackShader,
            h.m_pFont,         h.m_pFontShadowed,    h.m_pCheats,       h.m_pVibrate,       h.m_pPiP,
            h._pCurHouse,      h.m_pSpriteMan,       h.m_pOptionsRecon, h.m_pCameraDirector, h.m_pOrvelDialogPrim,
            h.m_pG2DTarget,    h.m_pTRCTarget,       h.m_pUIAnalog,     h.m_pUIAUDIOTarget, h.m_pUIDBTarget,
            h.m_pUIQDTarget,   h.m_pRouter,          h._pKelViewer,     gd->m_pM2MTarget,   gd->m_pPAZTarget,
            gd->m_pPDSTarget,  IVoksObjectModel::m_pWhiteShader,
        };
        // The index in the message is the position in the list above, counted from 0, and tells
        // which pointer was left set.
        for (size_t i = 0; i < std::size(pointers); ++i) EXPECT_EQ(pointers[i], nullptr) << "pointer " << i;
        EXPECT_EQ(EHouse::CountLive(), houses - 1) << "the set house is deleted, once";
        EXPECT_EQ(KelViewer::CountDeleted(), viewers + 1);
        EXPECT_NE(Hub().m_pUIScreenManager, nullptr) << "the screen manager outlives the reset";
        // The one interface object still alive fits the screen manager checked above; a target
        // left behind would raise the count.
        EXPECT_EQ(UIObjectBase::CountLive(), 1);
        EXPECT_EQ(EPictureInPicture::CountLive(), 0);
        EXPECT_FALSE(UI2D::Exists());
        EXPECT_FALSE(UIDB::IsInitialized());
        EXPECT_EQ(EVoks3DHead::m_pHeadBorder, nullptr);
        EXPECT_FALSE(Hub().GetFloorSet()) << "no set outlives its tile data";
    }
}

// SetDefaults deletes the current house it finds, so whoever sets the pointer must have made the
// house with new and must not delete it again.
TEST_F(EGlobalTest, DefaultsDeleteTheHouseTheyFindSet)
{
    Hub()._pCurHouse = new EHouse;
    const int32_t houses = EHouse::CountLive();
    Hub().SetDefaults();
    EXPECT_EQ(Hub()._pCurHouse, nullptr);
    EXPECT_EQ(EHouse::CountLive(), houses - 1);
}

// Of the transition types listed, only those through the portal and the map count as a load; a
// saved game does not, despite its name.
TEST_F(EGlobalTest, SmallDecisions)
{
    const struct {
        Globs::TransitionType type;
        bool load;
    } cases[] = {{Globs::kTTUninitialized, false}, {Globs::kTTNewGame, false}, {Globs::kTTSavedGame, false},
                 {Globs::kTTViaPortal, true},      {Globs::kTTViaMap, true},    {Globs::kTTDevMenu, false},
                 {Globs::kTTAutoTest, false}};
    for (const auto& c : cases) {
        EGlobal::SetTransitionType(c.type);
        EXPECT_EQ(Hub().IsTransitionLoad(), c.load) << c.type;
    }
    EXPECT_FALSE(Hub().InNPCEditorBasedToolMode());
    // Icon editing alone is enough to turn the tool mode on, as the check just before finds it
    // off.
    Hub().Cheats.m_dovEnableIconEditing = true;
    EXPECT_TRUE(Hub().InNPCEditorBasedToolMode());
    Hub().SetAuthorModeCheats();
    EXPECT_TRUE(Hub().Cheats.m_cheatEnableFreeItems && Hub().Cheats.m_cheatEnableClothingCatalog &&
                Hub().Cheats.m_cheatEnableAllObjectsMoveable);
    // Nothing in this test sets these last three, so they show the values the hub starts with.
    EXPECT_TRUE(Hub().IsFastForwardEnabled()) << "on from construction";
    EXPECT_EQ(Hub().m_NeighborhoodHouseNum, 1);
    EXPECT_TRUE(Hub().m_bListenToController);
}

}  // namespace
