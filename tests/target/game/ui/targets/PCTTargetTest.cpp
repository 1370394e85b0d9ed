// The build catalogue over the catalogue's world, its movies played by the
// test: the object sections it opens on and their answers, the tools
// mode's answers to the sections menu, the grab and rotation answers, the
// menus' icons, the entry it resumes at, what it holds while it lives and
// gives back when it goes (the camera, the pause, the filters, the movies),
// and in tools mode the object tools with the heads-up display: what it
// asks of the interactor manager and how it answers the tools.
#include "tests/target/game/ui/targets/CatalogueWorld.h"

#include "common/engine/core/EController.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/camera/VoksCameraParameters.h"
#include "target/game/interactor/GrabManipulator.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/PlaceManipulator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/ui/targets/H2DTarget.h"

#include "target/game/interactor/FloorPainter.h"
#include "target/game/interactor/HutPlaceManipulator.h"
#include "target/game/interactor/WallManipulator.h"
#include "target/game/interactor/WallPainter.h"
#include "target/game/ui/targets/KFTTarget.h"

#include <cstdio>
#include <memory>

namespace {

using InteractorModule::FloorPainter;
using InteractorModule::GrabManipulator;
using InteractorModule::HutPlaceManipulator;
using InteractorModule::WallManipulator;
using InteractorModule::WallPainter;
using InteractorModule::Interactor;
using InteractorModule::InteractorManager;
using InteractorModule::PlaceManipulator;
using Flow = StateMachineFlow;

// Tests open a catalogue with Open or one of its variants, write to it as its movies would and
// read what it left: cells, panel, funds, sounds, calls and the tool change pending for player 0.
// Notifications carry the catalogue's address as user data, which is how a static callback finds
// the screen they are meant for.
class PCTTargetTest : public CatalogueWorld {
protected:
    // More object types: a seat that is an appliance too, a cheaper seat
    // with ratings, two doors of one price (the second with flags) and a
    // two-tile bench, its master and its second tile.
    static constexpr int32_t kSofaGUID = 0x7E0000A1, kStoolGUID = 0x7E0000A2;
    static constexpr int32_t kDoorGUID = 0x7E0000A3, kGateGUID = 0x7E0000A4;
    static constexpr int32_t kBenchGUID = 0x7E0000A5, kBenchTileGUID = 0x7E0000A6;
    // The prices are far enough apart that funds equal to one of them settle which of the others
    // can be paid.
    static constexpr int32_t kSofaPrice = 300, kStoolPrice = 100, kDoorPrice = 50;
    // The hut-type GUID of plan 244's row, and one of no row.
    static constexpr int32_t kHutGUID = int32_t(0x82C66B05u), kStrayHutGUID = 0x7E0000A7;
    static constexpr uint32_t kPaperIcon = 0x7E00B001u, kFloorIcon = 0x7E00B101u;
    // The picket fence costs more but has the lower style number and comes first in the set, so a
    // list sorted by price can be told from one left in set order or sorted by style.
    static constexpr int32_t kPicketStyle = 5, kStoneStyle = 6, kPicketCost = 25;

    // The row starts as the world's plain type, and the three fields that decide a type's tab and
    // its place there are written over it: build mode, function flags and price.
    static ObjDefinitionRecord Kind(int16_t res, int32_t guid, int16_t mode, int16_t flags, int16_t price)
    {
        ObjDefinitionRecord def = TypeRow(res, guid);
        def.Set<DL::buildModeType>(mode);
        def.Set<DL::functionFlags>(flags);
        def.Set<DL::price>(price);
        return def;
    }
    // The type rows and tile sets are filled in before the base's set-up runs, so whatever it
    // builds from them sees the complete lists.
    void SetUp() override
    {
        // The sofa comes before the cheaper stool, so only the sort puts the
        // stool first.
        m_moreTypes.push_back(Kind(170, kSofaGUID, 0, 0x005, kSofaPrice));
        // The sofa's flags 0x005 are 0x001 and 0x004 together, which puts it under both seating
        // and appliances. The stool has 0x001 alone and so belongs to seating.
        ObjDefinitionRecord stool = Kind(171, kStoolGUID, 0, 0x001, kStoolPrice);
        // Two ratings and one skill flag give the stool three boxes when it is highlighted.
        stool.Set<DL::ratingComfort>(int16_t(5));
        stool.Set<DL::ratingFun>(int16_t(3));
        stool.Set<DL::ratingSkillFlags>(int16_t(0x1));
        m_moreTypes.push_back(stool);
        m_moreTypes.push_back(Kind(172, kDoorGUID, 1, 0, kDoorPrice));
        m_moreTypes.push_back(Kind(173, kGateGUID, 1, 0x008, kDoorPrice));
        ObjDefinitionRecord bench = Kind(174, kBenchGUID, 0, 0x001, 200);
        // The two bench rows share master number 9. The sub-index -1 marks the master, the one
        // that is listed, and the second tile's row must stay out of the grid.
        bench.Set<DL::masterID>(int16_t(9));
        bench.Set<DL::subIndex>(int16_t(-1));
        m_moreTypes.push_back(bench);
        ObjDefinitionRecord tile = Kind(175, kBenchTileGUID, 0, 0x001, 200);
        tile.Set<DL::masterID>(int16_t(9));
        tile.Set<DL::subIndex>(int16_t(0x0001));
        m_moreTypes.push_back(tile);
        // Build mode 10 is what the hut table lists. Both rows have price 0, so neither the sort
        // nor the funds tell them apart.
        m_moreTypes.push_back(Kind(176, kHutGUID, 10, 0, 0));
        m_moreTypes.push_back(Kind(177, kStrayHutGUID, 10, 0, 0));
        // Wallpapers: two of one price named out of set order, one hidden,
        // one of another category. Floors: the set's first and a grass
        // one (shader 0, the grass of a lot without house data) never
        // listed, two of one price named out of set order.
        m_tileSets.walls = {WallTileEntry{50, u"Red", kPaperIcon, 0},
                            WallTileEntry{20, u"Zebra", kPaperIcon + 1, 3},
                            WallTileEntry{20, u"Apple", kPaperIcon + 2, 3},
                            WallTileEntry{10, u"Hidden", kPaperIcon + 3, 3, false},
                            WallTileEntry{5, u"Cheap", kPaperIcon + 4, 3}};
        // A cell's number is the entry's place in its set, so Tile B is 2 and Tile A is 3. The
        // null entry keeps its place as number 4.
        m_tileSets.floors = {FloorTileEntry{1, u"First", 0, kFloorIcon, 0},
                             FloorTileEntry{2, u"Grass", 0, 0, 0},
                             FloorTileEntry{30, u"Tile B", 0, kFloorIcon + 2, 0},
                             FloorTileEntry{30, u"Tile A", 0, kFloorIcon + 3, 0},
                             std::nullopt};
        // The null entry in the middle takes up a cell of its own in the walls list, so the list
        // has to cope with a gap.
        m_tileSets.fences = {FenceDataEntry{0x7E00B201u, kPicketCost, u"Picket", kPicketStyle}, std::nullopt,
                             FenceDataEntry{0x7E00B202u, 10, u"Stone", kStoneStyle}};
        CatalogueWorld::SetUp();
        // The buy page is requested and accepted before a catalogue exists, so the flow is in a
        // known state when a test starts.
        Flow::SetFlowRequest(Flow::GAMESTATE_PAUSE_MENU_BUY);
        Flow::AcceptFlowRequest();
        InteractorManager::GetSingleton()->SetPlayerInteractorForTest(0, InteractorModule::RAY_INTERACTOR, nullptr);
    }
    void TearDown() override
    {
        // The catalogue goes first, since its destructor still gives back filters, movies and the
        // camera to the world. The manager is reset next, because it may hold the address of the
        // fixture's place tool.
        m_catalogue.reset();
        InteractorManager::ResetForTest();
        CatalogueWorld::TearDown();
    }

    PCTTarget& Open(ePCTMode mode)
    {
        // Emplacing over a live catalogue destroys the old one before the new one is built, so two
        // never hold the pause and the filters at once.
        m_catalogue.emplace(mode);
        return *m_catalogue;
    }
    // The screen as the pause menu's tools page makes it, then a manager
    // with nothing pending and the place tool's double active at pos.
    PCTTarget& OpenWithPlaceToolAt(const EVec3& pos)
    {
        Open(kPCTMode_Tools);
        // The reset follows the opening, so a change found pending later was asked for by the
        // test's own step.
        InteractorManager::ResetForTest();
        m_place.SetPos(pos);
        // The manager keeps the double's address. The position set on it is where a grab tool that
        // follows is expected to start.
        InteractorManager::GetSingleton()->SetPlayerInteractorForTest(0, InteractorModule::PLACE_MANIPULATOR, &m_place);
        UIAUDIO::Instance()->ResetForTest();
        return *m_catalogue;
    }
    // A manager with nothing pending, player 0 holding no tool.
    static void FreshManager()
    {
        // A ray interactor with no object behind it is how the manager is told that the player's
        // hands are empty.
        InteractorManager::ResetForTest();
        InteractorManager::GetSingleton()->SetPlayerInteractorForTest(0, InteractorModule::RAY_INTERACTOR, nullptr);
    }
    static std::pair<InteractorModule::InteractorType, const Interactor::InteractorParams*> Pending()
    {
        // The type is INVALID_TYPE when nothing has been asked for. The parameters come as their
        // base type, and PendingParams narrows them.
        return InteractorManager::GetSingleton()->GetPendingChangeForTest(0);
    }
    // The address changes with the catalogue, so a notification has to be filled in after the
    // screen it is for has been opened.
    uintptr_t UserData() const { return reinterpret_cast<uintptr_t>(&*m_catalogue); }
    template <class Data>
    Data Notification(Interactor::ClientNotificationState state, Data data)
    {
        // The data is taken by value and handed back, so the caller must use the result. The
        // argument it passed in stays as it was.
        data.state = state;
        data.uiUserData = UserData();
        return data;
    }
    BBHTarget& Panel() { return *m_catalogue->GetBuildBuyHUD(); }
    std::string PanelPrice()
    {
        char16_t text[BBHTarget::kPriceTextUnits];
        Panel().MakeBBHPriceInfoString(text);
        return Narrow(text);
    }
    void ReportUnloaded(UIScreenID id)
    {
        char name[UIScreenManager::kScreenNameSize];
        // A movie reports its own unloading by writing its name to this variable. Tests call this
        // to let a screen finish going, which deleting the catalogue merely begins.
        ASSERT_TRUE(UIScreenManager::GetScreenFlashName(name, id));
        m_screens->SetVariable(kUIScreenUnloaded, name);
    }

    // The screen opened on the objects with table's row tab listed.
    PCTTarget& OpenOnTab(const PCTTarget::PCTTabInfo* table, uint32_t rows, uint32_t tab)
    {
        // An open catalogue is kept, so a test can step from table to table in one screen, and a
        // test in tools mode can open its own first.
        if (!m_catalogue) Open(kPCTMode_ObjectCatalog);
        m_catalogue->SetTabTable(table, rows);
        m_catalogue->SetCurrentTabIndexForTest(tab);
        // Setting the table and the index does not list anything by itself. This call fills the
        // cells.
        EXPECT_TRUE(m_catalogue->on_tab_changed());
        return *m_catalogue;
    }
    std::vector<int32_t> CellIds() const
    {
        std::vector<int32_t> ids;
        // The order is the grid's own, so comparing the result checks the sort as well as the
        // contents.
        for (uint32_t i = 0; i < m_catalogue->GetCellCount(); ++i) ids.push_back(m_catalogue->GetCell(i)->mItemID);
        return ids;
    }
    // The sections menu's entry highlighted and chosen, as its movie writes.
    void Choose(const char* entry)
    {
        // The entry is written as section and row, as in "1_02". It is highlighted first, because
        // the hit carries no entry and acts on the highlighted one.
        Set("BBS_Hilite", entry);
        Set("BBS_Hit");
    }
    // The movie's calls of the catalogue's show and hide since the last take.
    std::vector<std::string> CatCalls() { return Holding(TakeCalls(), "cat"); }
    // The pending tool's parameters, as their kind.
    template <class Params>
    const Params* PendingParams()
    {
        // The result is null when another kind of tool is pending or none is, so callers assert it
        // before reading the fields.
        return dynamic_cast<const Params*>(Pending().second);
    }
    // A tool's state-6 report and success report in one notification.
    template <class Data>
    bool Send(bool (PCTTarget::*member)(Interactor::CallbackData*), Interactor::ClientNotificationState state,
              Data& data)
    {
        // The caller's own object is filled in and passed on, so one object can carry a count
        // report and then the success report that settles it.
        data.state = state;
        data.uiUserData = UserData();
        return ((*m_catalogue).*member)(&data);
    }

    // The tool belongs to the fixture and outlives the catalogues a test opens, so the manager can
    // keep its address from one to the next.
    RecordingTool<> m_place;
};

TEST_F(PCTTargetTest, TheMenusOpenAtTheirSavedEntryWithTheSectionsTheyShow)
{
    // The object menu has sections of 12 and 7 rows. Saved row 14 is past the first 12 and becomes
    // section 1, row 2, written "1_02", while row 11 is the last of section 0.
    const struct {
        const char* what;
        ePCTMode mode;
        int32_t savedTool, savedObjects;
        const char *config, *iniSelect, *noTitle, *title;
    } cases[] = {
        {"the object sections, second section", kPCTMode_ObjectCatalog, 3, 14, "12,7", "1_02", "0", "OBJECTS"},
        {"the object sections, first section", kPCTMode_ObjectCatalog, 3, 11, "12,7", "0_11", "0", "OBJECTS"},
        {"the tools", kPCTMode_Tools, 3, 14, "10", "0_03", "1", "BUILD AND BUY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The saved rows are static, and the menu takes its starting entry from them, so they are
        // set before the screen opens.
        PCTTarget::SetSavedIndicesForTest(c.savedTool, c.savedObjects, 0, 0);
        Open(c.mode);
        EXPECT_EQ(Get("BBS_config"), c.config);
        EXPECT_EQ(Get("BBS_iniSelect"), c.iniSelect);
        EXPECT_EQ(Get("BBS_noTitle"), c.noTitle);
        EXPECT_EQ(Narrow(Text("BBS_title")), c.title);
        EXPECT_EQ(Narrow(Text("BBS_section0")), "BUY");
        m_catalogue.reset();
    }

    // The object sections: the menu's movie and filter come with them.
    PCTTarget::SetSavedIndicesForTest(0, 14, 0, 0);
    Open(kPCTMode_ObjectCatalog);
    EXPECT_EQ(Narrow(Text("BBS_section")), "FIRE") << "the title of entry 14";
    EXPECT_TRUE(m_screens->IsScreenManaged(UIScreenID_BuildBuySections));
    ASSERT_NE(m_catalogue->GetSectionsFilter(), 0u);
    EXPECT_EQ(m_viewer.GetCurrentKelButtonFilter(), m_catalogue->GetSectionsFilter()) << "the \"BBS\" filter on top";
    m_catalogue.reset();
    EXPECT_TRUE(m_screens->IsUIScreenMarkedForUnloading(UIScreenID_BuildBuySections))
        << "a catalogue deleted under its menu lets the menu go";

    // The saved object row was 14 until here. Clearing the static data is what brings the start
    // back to "0_00".
    PCTTarget::InitializeStaticData();
    Open(kPCTMode_ObjectCatalog);
    EXPECT_EQ(Get("BBS_iniSelect"), "0_00") << "back at the first entry after the main menu";
    m_catalogue.reset();
    // The old menu's movie has to be gone first, or finding the screen managed below might merely
    // show the one still unloading.
    ReportUnloaded(UIScreenID_BuildBuySections);
    Open(kPCTMode_Tools);
    EXPECT_TRUE(m_screens->IsScreenManaged(UIScreenID_BuildBuySections)) << "request 28 opens the tools menu";
    EXPECT_EQ(m_viewer.GetCurrentKelButtonFilter(), m_catalogue->GetSectionsFilter());
    for (int32_t row = 0; row < PCTTarget::kToolRows; ++row) {
        char slot[16];
        // The slot's name has section 0 and a two-digit row, so row 3 is "BBS_icn_0_03".
        std::snprintf(slot, sizeof slot, "BBS_icn_0_%02d", int(row));
        EXPECT_EQ(Picture(slot), PCTTarget::BB5TabInfoForTools[row].mIconID) << slot;
    }
    EXPECT_EQ(Pending().first, InteractorModule::INVALID_TYPE) << "no tool before one is chosen";
}

TEST_F(PCTTargetTest, GrabAndRotationAnswerTheLotAndTheTab)
{
    Open(kPCTMode_ObjectCatalog);
    EXPECT_EQ(Get("CAT_ShowGrab"), "1");
    // Building is off while an object holds it disabled. The answer is worked out at each read, so
    // enabling it again is seen without reopening the screen.
    GetObjectModule()->DisableBuyAndBuild(m_thing);
    EXPECT_EQ(Get("CAT_ShowGrab"), "0") << "an object disables building";
    GetObjectModule()->EnableBuyAndBuild(m_thing);
    EXPECT_EQ(Get("CAT_ShowGrab"), "1");

    // The rotation goes by the table being shown and not by the tab in it. With no table the
    // answer is an empty text, not "0".
    const struct {
        const PCTTarget::PCTTabInfo* table;
        uint32_t rows;
        const char* rotation;
    } tabs[] = {
        {PCTTarget::BB5TabInfoForWallpaper, 5, "3"},
        {PCTTarget::BB5TabInfoForFloors, 4, "0"},
        {PCTTarget::BB5TabInfoForObjects, PCTTarget::kObjectRows, "0"},
        {nullptr, 0, ""},
    };
    for (const auto& tab : tabs) {
        m_catalogue->SetTabTable(tab.table, tab.rows);
        EXPECT_EQ(Get("CAT_ImageRotation"), tab.rotation) << tab.rows << " rows";
    }
    EXPECT_EQ(Get("CAT_MotiveBoxCount"), "0");
    // No tab has been listed in this test, and the answer for that is -1, which differs from a
    // listed tab with no items.
    EXPECT_EQ(Get("CAT_ItemCount"), "-1");
    EXPECT_EQ(Get("CAT_HiliteMoney"), "1");
    EXPECT_EQ(Narrow(Text("CAT_Money")), "$1,000");
}

TEST_F(PCTTargetTest, TheSectionsMenuGetsItsTitleIconAndOneIconASlot)
{
    // The grab tool and the tools menu have no picture of their own and fall back to the default
    // one.
    const struct {
        int32_t button;
        uint32_t icon;
    } titles[] = {
        {PCTTarget::kToolObjects, 0x093CAA8Cu},
        {PCTTarget::kToolWallpaper, 0x17EC8873u},
        {PCTTarget::kToolFloor, 0xD9AF5BB5u},
        {PCTTarget::kToolHuts, 0x7A3C8D7Fu},
        {PCTTarget::kToolGrab, PCTTarget::kDefaultTitleIcon},
        {PCTTarget::kToolMenu, PCTTarget::kDefaultTitleIcon},
    };
    for (const auto& t : titles) EXPECT_EQ(PCTTarget::get_title_icon(t.button), t.icon) << t.button;
    // Two rows carry the huts' button, and the search stops at the first match, row 8. A button of
    // no row gives null.
    EXPECT_EQ(PCTTarget::find_tab_info(PCTTarget::BB5TabInfoForTools, PCTTarget::kToolRows, PCTTarget::kToolHuts),
              &PCTTarget::BB5TabInfoForTools[8])
        << "the first of the two hut rows";
    EXPECT_EQ(PCTTarget::find_tab_info(PCTTarget::BB5TabInfoForTools, PCTTarget::kToolRows, 101), nullptr);

    Open(kPCTMode_ObjectCatalog);
    EXPECT_EQ(Picture("BBS_icn_1_02"), 0u) << "not before the menu asks";
    // The pictures are installed when the menu's movie says that it is ready and not when the
    // catalogue opens. Slot 1_02 is row 14 of the table and 1_06 is row 18.
    Set("kestu_catalog_sections_ready");
    EXPECT_EQ(Picture("BBS_titleIcn"), 0x093CAA8Cu);
    EXPECT_EQ(Picture("BBS_icn_0_00"), 0x63B0D282u);
    EXPECT_EQ(Picture("BBS_icn_1_02"), 0x0773CDFCu);
    EXPECT_EQ(Picture("BBS_icn_1_06"), 0x1F532190u);
    // A missing table and a table of no rows are both turned down with false.
    EXPECT_FALSE(m_catalogue->install_bbs_icons(nullptr, 3));
    EXPECT_FALSE(m_catalogue->install_bbs_icons(PCTTarget::BB5TabInfoForFloors, 0));
}

TEST_F(PCTTargetTest, WhileItLivesTheGameIsHeldAndTheCameraKeptToBuildingLimitsAndItsEndGivesThemBack)
{
    EVoksCam* const camera = GameData::GetPlayerCamera();
    ASSERT_NE(camera, nullptr);
    VoksCameraParameters& params = EVoksCam::s_params;
    // The limits are static and shared by the whole program. The catalogue gives back the values
    // this test sets next, so the test itself must restore the ones from before.
    const VoksCameraParameters saved = params;
    params.m_minZoom = 2.0f;
    params.m_maxZoom = 30.0f;
    params.m_minTilt = 5.0f;
    params.m_maxTilt = 35.0f;
    camera->SetMode(EVoksCam::CAM_MODE_RAY_INTERACTOR);
    camera->SetZoom(25.0f);
    camera->SetTilt(10.0f);
    // Zoom and tilt are read back from the camera and not taken from the numbers above, so any
    // adjustment by the camera does not disturb the comparison at the end.
    const float zoom = camera->GetZoom(), tilt = camera->GetTilt();
    // The count is compared with its starting value, since the pause is counted and others may
    // hold it too.
    const int32_t pauses = H2DTarget::GetPauseCount();
    const uint32_t filterBefore = m_viewer.GetCurrentKelButtonFilter();

    Open(kPCTMode_ObjectCatalog);
    EXPECT_TRUE(GameData::IsBuildBuyMode());
    EXPECT_EQ(H2DTarget::GetPauseCount(), pauses + 1);
    EXPECT_EQ(params.m_minZoom, PCTTarget::kMinZoom);
    EXPECT_EQ(params.m_maxZoom, PCTTarget::kMaxZoom);
    EXPECT_EQ(params.m_minTilt, PCTTarget::kMinTilt);
    EXPECT_EQ(params.m_maxTilt, PCTTarget::kMaxTilt);
    EXPECT_LE(camera->GetZoom(), PCTTarget::kMaxZoom);
    // The tilt of 10 lies under the building limit and is raised to it. The zoom is merely held to
    // its maximum.
    EXPECT_EQ(camera->GetTilt(), PCTTarget::kMinTilt);
    EXPECT_TRUE(m_screens->IsScreenManaged(UIScreenID_InventoryScreen));
    EXPECT_TRUE(m_screens->IsScreenManaged(UIScreenID_BuildBuyHUD));
    // The bench's second tile is among the eight. It counts as a selector here although no tab
    // lists it.
    EXPECT_EQ(m_catalogue->GetSelectorCount(), 11u) << "the thing, the person, the box and the test's eight";
    // A tool moves the camera meanwhile.
    camera->SetMode(EVoksCam::CAM_MODE_ZOOM);
    // Mode, zoom and tilt are all moved away from what the catalogue found, so getting them back
    // shows that it saved them on opening.
    camera->SetZoom(12.0f);
    camera->SetTilt(50.0f);
    GetGameData()->SetBuildBuyPlayer(0);

    m_catalogue.reset();
    EXPECT_FALSE(GameData::IsBuildBuyMode());
    EXPECT_EQ(H2DTarget::GetPauseCount(), pauses) << "the pause reference released";
    EXPECT_EQ(params.m_minZoom, 2.0f);
    EXPECT_EQ(params.m_maxZoom, 30.0f);
    EXPECT_EQ(params.m_minTilt, 5.0f);
    EXPECT_EQ(params.m_maxTilt, 35.0f);
    EXPECT_EQ(camera->GetMode(), EVoksCam::CAM_MODE_RAY_INTERACTOR);
    EXPECT_EQ(camera->GetZoom(), zoom);
    EXPECT_EQ(camera->GetTilt(), tilt);
    // The setter returns the player it replaces, so -1 here means that the catalogue had already
    // cleared the player set above.
    EXPECT_EQ(GetGameData()->SetBuildBuyPlayer(-1), -1) << "nobody builds any more";
    EXPECT_EQ(m_viewer.GetCurrentKelButtonFilter(), filterBefore) << "both filters popped";
    params = saved;
}

TEST_F(PCTTargetTest, TheNextCatalogueWaitsForTheCatalogueAndThePanelMoviesToGo)
{
    EXPECT_TRUE(PCTTarget::FlashScreenReady());
    Open(kPCTMode_Tools);
    EXPECT_FALSE(PCTTarget::FlashScreenReady());
    // Deleting the catalogue marks its movies for unloading, and a movie stays managed until it
    // reports that it has gone. Both reports are needed, and the first alone is not enough.
    m_catalogue.reset();
    EXPECT_FALSE(PCTTarget::FlashScreenReady()) << "both still unloading";
    ReportUnloaded(UIScreenID_InventoryScreen);
    EXPECT_FALSE(PCTTarget::FlashScreenReady()) << "the panel's movie is still there";
    ReportUnloaded(UIScreenID_BuildBuyHUD);
    EXPECT_TRUE(PCTTarget::FlashScreenReady());
}


TEST_F(PCTTargetTest, AnObjectTabListsItsBuildModesTypesOnceEachCheapestFirst)
{
    // Row: 0 seating, 1 appliances, 12 doors (flags 0: every type of its
    // build mode), 18 hut parts (none).
    const struct {
        // A type is listed when its build mode is the tab's and it shares a flag with the tab.
        // Seating finds the sofa, at 0x005, through 0x001, and appliances finds it through 0x004.
        uint32_t tab;
        std::vector<int32_t> ids;
    } cases[] = {
        {0, {kStoolGUID, kBoxGUID, kBenchGUID, kSofaGUID}},
        {1, {kSofaGUID}},
        {12, {kDoorGUID, kGateGUID}},
        {18, {}},
    };
    for (const auto& c : cases) {
        OpenOnTab(PCTTarget::BB5TabInfoForObjects, PCTTarget::kObjectRows, c.tab);
        EXPECT_EQ(CellIds(), c.ids) << "tab " << c.tab;
    }
    OpenOnTab(PCTTarget::BB5TabInfoForHutObjects, 1, 0);
    // Both huts cost 0, so with no price to sort by they keep the order in which their types were
    // added.
    EXPECT_EQ(CellIds(), (std::vector<int32_t>{kHutGUID, kStrayHutGUID})) << "the huts, in selector order";
    // The table has one row, so index 1 is the first one out of range. The change is refused
    // before the cells are touched.
    m_catalogue->SetCurrentTabIndexForTest(1);
    EXPECT_FALSE(m_catalogue->on_tab_changed()) << "a tab past the table";
    EXPECT_EQ(m_catalogue->GetCellCount(), 2u) << "and the cells stay";
}

TEST_F(PCTTargetTest, WallpapersAndFloorsSortByPriceThenNameAndWallsKeepTheNormalWallFirst)
{
    // Wallpaper tab 1 lists category 3; floor tab 0 category 0.
    OpenOnTab(PCTTarget::BB5TabInfoForWallpaper, 5, 1);
    // Entry 4 costs 5, and entries 2 and 1 cost 20 and are ordered by name. Red is entry 0 of
    // category 0 and belongs to another tab.
    EXPECT_EQ(CellIds(), (std::vector<int32_t>{4, 2, 1})) << "Cheap, then Apple before Zebra; Hidden is not shown";
    OpenOnTab(PCTTarget::BB5TabInfoForFloors, 4, 0);
    EXPECT_EQ(CellIds(), (std::vector<int32_t>{3, 2})) << "Tile A before Tile B; never the first nor the grass";
    OpenOnTab(PCTTarget::BB5TabInfoForWalls, 1, 0);
    ASSERT_EQ(m_catalogue->GetCellCount(), 4u) << "the normal wall and one cell an entry";
    // The stone fence at 10 comes before the picket at 25. The cells carry style numbers, not
    // places in the set, and the empty cell reads as 0.
    EXPECT_EQ(CellIds(), (std::vector<int32_t>{UISimulatorSupport::kWallFenceStyle, kStoneStyle, kPicketStyle, 0}));
    EXPECT_EQ(m_catalogue->GetCell(3)->mPCTType, kPCTType_None) << "the null entry's cell stays empty, last";
    EXPECT_EQ(m_catalogue->GetCell(1)->GetPrice(), 10);
}

TEST_F(PCTTargetTest, TheHighlightedCellShowsItsRatingsPictureAndWhetherItCanBePaid)
{
    OpenOnTab(PCTTarget::BB5TabInfoForObjects, PCTTarget::kObjectRows, 0);
    // The funds equal the box's price exactly, which is the edge where a purchase must still be
    // allowed.
    SetSimulatorFunds(kBoxPrice);
    Set("CAT_Hi", "0");  // the stool: a skill flag, comfort 5, fun 3
    // The skill flag takes box 0 and the ratings that have a value follow, comfort in box 1.
    // Ratings of zero take no box, which is why the other types show none.
    EXPECT_EQ(Get("CAT_MotiveBoxCount"), "3");
    EXPECT_EQ(Get("CAT_UseMotiveText0"), "0") << "a skill rating shows no number";
    EXPECT_EQ(Text("CAT_MotiveValue0"), u"<null>") << "and has no answer";
    EXPECT_EQ(Picture("CAT_MotiveIcon0"), UISimulatorSupport::MotiveShaderIDs[7]) << "but its icon";
    EXPECT_EQ(Get("CAT_UseMotiveText1"), "1");
    EXPECT_EQ(Narrow(Text("CAT_MotiveValue1")), "5");
    EXPECT_EQ(Picture("CAT_MotiveIcon1"), UISimulatorSupport::MotiveShaderIDs[1]);
    EXPECT_TRUE(m_catalogue->CanAffordObject());

    // Tab 0 holds four cells, so "4" is one past the end. Free items lift the price check but do
    // not make an empty highlight something that can be bought.
    const struct {
        const char* what;
        const char* cell;
        bool freeItems;
        bool affordable;
        const char* boxes;
    } cases[] = {
        {"the box, all ratings zero, at the funds", "1", false, true, "0"},
        {"the sofa, past the funds", "3", false, false, "0"},
        {"the sofa with free items", "3", true, true, "0"},
        {"no cell past the last", "4", true, false, "0"},
        {"nor for a number the movie got wrong", "-1", true, false, "0"},
    };
    for (const auto& c : cases) {
        GetULMGlobals()->Cheats.m_cheatEnableFreeItems = c.freeItems;
        Set("CAT_Hi", c.cell);
        EXPECT_EQ(m_catalogue->CanAffordObject(), c.affordable) << c.what;
        EXPECT_EQ(Get("CAT_MotiveBoxCount"), c.boxes) << c.what;
    }
    // The last case highlighted "-1", so there is no current cell and no model is shown for it.
    EXPECT_EQ(m_catalogue->GetCurrentCell(), nullptr);
    EXPECT_EQ(Get("CAT_ShowObjDisp3D"), "0");

    OpenOnTab(PCTTarget::BB5TabInfoForWallpaper, 5, 1);
    Set("CAT_Hi", "0");
    // Cell 0 is Cheap, entry 4 of the set, so its icon is the base icon plus 4.
    EXPECT_EQ(Picture("CAT_ObjDisp2D"), kPaperIcon + 4) << "a wallpaper shows its icon flat";
    EXPECT_EQ(Get("CAT_ShowObjDisp2D"), "1");
    EXPECT_EQ(Narrow(Text("CAT_ObjName")), "Cheap");
    EXPECT_EQ(Narrow(Text("CAT_ObjInfo1")), "$5");
}

TEST_F(PCTTargetTest, AGridSlotShowsItsCellsIconOrTheBlankAndASlotOffTheGridIsIgnored)
{
    OpenOnTab(PCTTarget::BB5TabInfoForWallpaper, 5, 1);
    // The value is the slot and then the cell. Slot 4 is given cell 0 first, and then a cell past
    // the end, which blanks the slot instead of leaving the old picture.
    Set("CAT_ShadToItem", "4,0");
    EXPECT_EQ(Picture("CAT_item04"), kPaperIcon + 4);
    Set("CAT_ShadToItem", "4,99");
    EXPECT_EQ(Picture("CAT_item04"), UIObjectBase::kBlankShaderID) << "past the last cell";
    // Slot 5 gets cell 1, Apple, entry 2 of the set. That picture must survive the malformed
    // values: slots -1 and 25 are off the grid, "5" names no cell and the last is empty.
    Set("CAT_ShadToItem", "5,1");
    for (const char* ignored : {"-1,0", "25,0", "5", ""}) {
        Set("CAT_ShadToItem", ignored);
        EXPECT_EQ(Picture("CAT_item05"), kPaperIcon + 2) << ignored;
    }
}

TEST_F(PCTTargetTest, TheToolsMenuLeadsToTablesTabsAndToolsAndBackingOutLeavesOnlyFromTheOutermostMenu)
{
    Open(kPCTMode_Tools);
    TakeCalls();
    // The tools table has no row 12. The browse sound comes from the highlight and the select
    // sound from the hit, and neither the menu nor its movie changes.
    Choose("0_12");
    EXPECT_EQ(Played(), (std::vector<uint32_t>{PCTTarget::kBrowseSound, PCTTarget::kSelectSound}))
        << "an entry past the table: only the sounds";
    EXPECT_EQ(m_catalogue->GetButtonID(), PCTTarget::kToolMenu);
    EXPECT_TRUE(m_screens->IsScreenManaged(UIScreenID_BuildBuySections));

    // The same entry means different things in turn. In the tools menu "0_0" leads to the objects
    // menu, and there it lists the seating tab.
    Choose("0_0");
    EXPECT_EQ(m_catalogue->GetButtonID(), PCTTarget::kToolObjects);
    EXPECT_EQ(m_catalogue->GetTabTable(), PCTTarget::BB5TabInfoForObjects);
    EXPECT_EQ(PCTTarget::GetSavedToolIndex(), 0);
    EXPECT_EQ(Get("BBS_config"), "12,7");
    Choose("0_0");
    EXPECT_EQ(m_catalogue->GetCellCount(), 4u) << "the seating tab's cells";
    EXPECT_EQ(CatCalls(), std::vector<std::string>{"catShow"});
    // Showing takes two steps: the catalogue asks with catShow, and it counts as visible once the
    // movie answers. Hiding works the same way, and the menu comes back with the answer.
    Set("CAT_ShowCallback");
    EXPECT_TRUE(m_catalogue->IsCatalogueVisible());
    Set("CAT_Cancel");
    EXPECT_EQ(CatCalls(), std::vector<std::string>{"catHide"});
    Set("CAT_HideCallback");
    EXPECT_EQ(m_catalogue->GetButtonID(), PCTTarget::kToolObjects) << "back in the objects menu";
    EXPECT_NE(m_catalogue->GetSectionsFilter(), 0u);
    // Cancelling climbs one level at a time, from the objects menu to the tools menu. The next
    // cancel, with no level above, leaves the screen.
    Set("BBS_Cancel");
    EXPECT_EQ(m_catalogue->GetButtonID(), PCTTarget::kToolMenu) << "then in the tools menu";
    EXPECT_NE(Flow::GetFlowRequest(), Flow::GAMESTATE_PAUSE_MENU);
    Set("BBS_Cancel");
    EXPECT_TRUE(m_catalogue->IsCancelled());
    EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_PAUSE_MENU) << "the tools menu leaves";

    // Opened as the object catalogue, its objects menu is the outermost.
    m_catalogue.reset();
    Flow::AcceptFlowRequest();
    // Opened in this mode, the screen has no tools menu above the objects menu, so a single cancel
    // leaves.
    Open(kPCTMode_ObjectCatalog);
    Set("BBS_Cancel");
    EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_PAUSE_MENU);
}

TEST_F(PCTTargetTest, EachToolsMenuEntryStartsItsToolOrShowsItsCells)
{
    // Entries that need an item chosen first show the catalogue and start no tool, hence
    // INVALID_TYPE. The removal tools and the grab tool start at once.
    const struct {
        const char* entry;
        InteractorModule::InteractorType tool;
        BBHTarget::eBBHMode mode;
        bool catalogue;
    } cases[] = {
        {"0_1", InteractorModule::GRAB_MANIPULATOR, BBHTarget::eBBHMode_Grab, false},
        {"0_2", InteractorModule::INVALID_TYPE, BBHTarget::eBBHMode_Place, true},
        {"0_3", InteractorModule::WALL_MANIPULATOR, BBHTarget::eBBHMode_Wall_Remove, false},
        {"0_5", InteractorModule::WALL_PAINTER, BBHTarget::eBBHMode_Wallpaper_Remove, false},
        {"0_7", InteractorModule::FLOOR_PAINTER, BBHTarget::eBBHMode_Floor_Remove, false},
        {"0_8", InteractorModule::INVALID_TYPE, BBHTarget::eBBHMode_Place, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        Open(kPCTMode_Tools);
        // A fresh manager for each entry keeps a tool asked for by an earlier pass from being
        // taken for this one's.
        FreshManager();
        TakeCalls();
        Choose(c.entry);
        EXPECT_EQ(Pending().first, c.tool);
        // The menu has to be gone or on its way out. Its movie remains managed until it reports,
        // so either state will do.
        EXPECT_FALSE(m_screens->IsScreenManaged(UIScreenID_BuildBuySections) &&
                     !m_screens->IsUIScreenMarkedForUnloading(UIScreenID_BuildBuySections));
        EXPECT_EQ(CatCalls().size(), c.catalogue ? 1u : 0u);
        // The panel's mode is compared just for the entries that start a tool. The others wait for
        // a cell to be accepted.
        if (!c.catalogue) {
            EXPECT_EQ(Panel().GetNextMode(), c.mode);
        }
        m_catalogue.reset();
    }
    Open(kPCTMode_Tools);
    FreshManager();
    Choose("0_3");
    const auto* const removal = PendingParams<WallManipulator::WallManipulatorParams>();
    ASSERT_NE(removal, nullptr);
    // Removal runs the wall tool in sell mode with the normal wall's style, since no fence was
    // picked from a catalogue.
    EXPECT_TRUE(removal->m_inSellMode);
    EXPECT_EQ(removal->m_fenceData.id, UISimulatorSupport::kWallFenceStyle);
}

TEST_F(PCTTargetTest, AcceptingACellIsRefusedWhenItCannotBePaidUnlessItemsAreFree)
{
    OpenOnTab(PCTTarget::BB5TabInfoForObjects, PCTTarget::kObjectRows, 0);
    // The funds cover the stool at 100 and not the sofa at 300, which is cell 3 after the sort.
    SetSimulatorFunds(kStoolPrice);
    Set("CAT_Hi", "3");  // the sofa
    TakeCalls();
    UIAUDIO::Instance()->ResetForTest();
    Set("CAT_Accept");
    EXPECT_EQ(Played(), std::vector<uint32_t>{PCTTarget::kRefuseSound});
    EXPECT_TRUE(CatCalls().empty());

    GetULMGlobals()->Cheats.m_cheatEnableFreeItems = true;
    // Accepting hides the catalogue first, and the tool is asked for when the movie reports it
    // hidden. A test that skips the callback finds nothing pending.
    Set("CAT_Accept");
    EXPECT_EQ(CatCalls(), std::vector<std::string>{"catHide"});
    EXPECT_EQ(Pending().first, InteractorModule::INVALID_TYPE) << "not before the movie says it is hidden";
    Set("CAT_HideCallback");
    const auto* const place = PendingParams<PlaceManipulator::PlaceManipulatorParams>();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->m_ObjectGUID, kSofaGUID);
    EXPECT_EQ(place->fnNotificationCallBack, &PCTTarget::static_PlaceManipulatorCallback);
    EXPECT_EQ(place->uiCallbackUserData, UserData());
    EXPECT_NE(place->m_pFireMarshall, nullptr);
    EXPECT_TRUE(Panel().IsWanted());
    EXPECT_EQ(Panel().GetNextMode(), BBHTarget::eBBHMode_Place);
    // With free items the panel still shows the full 300. The setting lifts the refusal and leaves
    // the displayed price alone.
    EXPECT_EQ(Panel().GetCurrentPrice(), kSofaPrice);
}

TEST_F(PCTTargetTest, AHutIsPlacedWithItsRowsRecipeAndAHutOfNoRowIsRefused)
{
    const HutData* const row = KFTTarget::FindHutData(244);
    ASSERT_NE(row, nullptr);
    // This ties the fixture's GUID to the plan's row. Were the two to differ, the hut below would
    // be refused like the stray one.
    ASSERT_EQ(row->placementObjectGuid, kHutGUID);
    OpenOnTab(PCTTarget::BB5TabInfoForHutObjects, 1, 0);
    // The stray hut has price 0, so the refusal cannot come from the funds. It comes from there
    // being no row to take a recipe from.
    Set("CAT_Hi", "1");  // the stray hut
    UIAUDIO::Instance()->ResetForTest();
    TakeCalls();
    Set("CAT_Accept");
    EXPECT_EQ(Played(), std::vector<uint32_t>{PCTTarget::kRefuseSound});
    EXPECT_TRUE(CatCalls().empty());
    // The method refuses when called directly as well, so the check does not hang on the movie's
    // accept alone.
    EXPECT_FALSE(m_catalogue->enter_place_mode(m_catalogue->GetCell(1)));

    Set("CAT_Hi", "0");
    Set("CAT_Accept");
    Set("CAT_HideCallback");
    const auto* const hut = PendingParams<HutPlaceManipulator::HutPlaceManipulatorParams>();
    ASSERT_NE(hut, nullptr);
    EXPECT_EQ(hut->m_ObjectGUID, uint32_t(kHutGUID));
    // The placing tool needs the row's binary as well as the object's GUID, and the cell alone
    // gives just the latter.
    EXPECT_EQ(hut->m_binaryGUID, row->binaryGuid);
    EXPECT_EQ(hut->fnNotificationCallBack, &PCTTarget::static_HutPlaceManipulatorCallback);
    EXPECT_EQ(Panel().GetNextMode(), BBHTarget::eBBHMode_HutPlace);
    EXPECT_EQ(Panel().GetCurrentPrice(), 0);
}

TEST_F(PCTTargetTest, APlacementIsChargedItsPriceAndTheGrabToolStartsWhereThePlaceToolWas)
{
    struct Case {
        const char* what;
        bool freeItems;
        int32_t funds;
    };
    // With free items the funds must end where they began. The tool, the sound and the panel are
    // expected to be the same in both cases.
    const Case cases[] = {{"charged", false, kFunds - kBoxPrice}, {"free items", true, kFunds}};
    for (const Case& c : cases) {
        GetULMGlobals()->Cheats.m_cheatEnableFreeItems = c.freeItems;
        SetSimulatorFunds(kFunds);
        const EVec3 cursor(7.5f, 9.5f, 0.0f);
        OpenWithPlaceToolAt(cursor);
        PlaceManipulator::CallbackData placed;
        placed.m_ObjSelectorGUID = kBoxGUID;
        placed.m_PlacedObject = Make(kBoxGUID);
        // It is set to true so that the false found afterwards must have been written by the
        // callback into the caller's own data.
        placed.m_RestartPlacement = true;
        placed = Notification(Interactor::CNS_OPERATION_STATE_SUCCESS, placed);
        // The static entry point is the one the tool calls. It reaches the catalogue through the
        // user data filled in just above.
        PCTTarget::static_PlaceManipulatorCallback(&placed);

        EXPECT_EQ(GetSimulatorFunds(), c.funds) << c.what;
        EXPECT_FALSE(placed.m_RestartPlacement) << c.what << ": never another copy";
        EXPECT_EQ(Played(), (std::vector<uint32_t>{PCTTarget::kBuySound})) << c.what;
        ASSERT_EQ(Pending().first, InteractorModule::GRAB_MANIPULATOR) << c.what;
        const auto* const grab = PendingParams<GrabManipulator::GrabManipulatorParams>();
        ASSERT_NE(grab, nullptr);
        EXPECT_TRUE(grab->m_UseStartPos) << c.what;
        // The position comes from the place tool that was active for the player, so the cursor
        // does not jump when the tools change.
        EXPECT_EQ(grab->m_StartPos, cursor) << c.what;
        EXPECT_EQ(grab->uiCallbackUserData, UserData()) << c.what;
        EXPECT_EQ(grab->fnNotificationCallBack, &PCTTarget::static_GrabManipulatorCallback) << c.what;
        EXPECT_EQ(Panel().GetNextMode(), BBHTarget::eBBHMode_Grab) << c.what;
        EXPECT_FALSE(Panel().IsToolActive()) << c.what << ": no price in hand";
    }
}

TEST_F(PCTTargetTest, AnObjectThePlayerPlacedShowsItsSaleValueWithThePigAndACloneCostsItsCataloguePrice)
{
    OpenWithPlaceToolAt(EVec3(0.0f));
    // The panel's movie is reported as loaded before prices and modes are read from the panel.
    Panel().SetVariable("BBH_loaded", "1");
    // The object's value lives in its data 41; 0x4000 of data 8 marks one
    // the player placed.
    constexpr int16_t kValue = 120;
    // Both objects hold a value of 120, and the one that is the lot's own still shows 0, so the
    // placed mark decides and not the value.
    const struct {
        bool placedByPlayer;
        int32_t price;
    } cases[] = {{true, kValue}, {false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placedByPlayer ? "placed by the player" : "the lot's own");
        cXObject* const box = Make(kBoxGUID);
        box->SetData(41, kValue);
        // The bit is added to what data 8 already holds, so the object's other marks stay as they
        // were.
        if (c.placedByPlayer) box->SetData(8, int16_t(box->GetData(8) | 0x4000));
        auto picked = Notification(Interactor::CNS_OPERATION_STATE_GRAB_PICKUP, GrabManipulator::CallbackData(false));
        picked.m_pCurrentObject = box;
        EXPECT_TRUE(m_catalogue->GrabManipulatorCallback(picked));
        EXPECT_EQ(Panel().IsSellMode(), c.placedByPlayer);
        EXPECT_EQ(Panel().GetNextMode(), BBHTarget::eBBHMode_Place);
        EXPECT_EQ(Panel().GetCurrentPrice(), c.price);
        EXPECT_EQ(PanelPrice(), c.placedByPlayer ? "$120" : "$0");
    }

    cXObject* const original = Make(kBoxGUID);
    original->SetData(41, kValue);
    // The flag passed to the data's constructor tells a clone from a move, and a clone reports
    // success instead of a pick-up.
    auto clone = Notification(Interactor::CNS_OPERATION_STATE_SUCCESS, GrabManipulator::CallbackData(true));
    clone.m_pCurrentObject = original;
    EXPECT_TRUE(m_catalogue->GrabManipulatorCallback(clone));
    EXPECT_EQ(GetSimulatorFunds(), kFunds - kBoxPrice) << "the catalogue's price, not the sale value";
    EXPECT_FALSE(Panel().IsSellMode());
    // The player goes back to the grab tool with nothing in hand, so the panel leaves the sale
    // price behind.
    EXPECT_EQ(Panel().GetNextMode(), BBHTarget::eBBHMode_Grab);
}

TEST_F(PCTTargetTest, TakingAnObjectOffTheLotAsksWhetherToSellItAndNoChangesNothing)
{
    OpenWithPlaceToolAt(EVec3(0.0f));
    cXObject* const box = Make(kBoxGUID);
    box->SetData(41, int16_t(120));
    box->SetData(8, int16_t(box->GetData(8) | 0x4000));
    auto picked = Notification(Interactor::CNS_OPERATION_STATE_GRAB_PICKUP, GrabManipulator::CallbackData(false));
    picked.m_pCurrentObject = box;
    // The object is picked up before it is taken off the lot, as in play. The pick-up sets the
    // panel's sell mode and price, which have to outlast the dialog.
    m_catalogue->GrabManipulatorCallback(picked);
    auto removed =
        Notification(Interactor::CNS_OPERATION_STATE_GRAB_REMOVE_FROM_WORLD, GrabManipulator::CallbackData(false));
    removed.m_pCurrentObject = box;
    EXPECT_TRUE(m_catalogue->GrabManipulatorCallback(removed));
    EXPECT_TRUE(m_catalogue->IsDialogExecuting());
    EXPECT_EQ(m_catalogue->GetDialog().number_of_selections, 3) << "sell, put away or keep";
    // Selections count from zero, so 2 is the last of the three, keeping the object. The choice
    // that changes nothing is the one the dialog starts on.
    EXPECT_EQ(m_catalogue->GetDialog().preselected, 2);
    EXPECT_EQ(m_catalogue->GetDialog().continueType, 1);
    EXPECT_EQ(m_catalogue->GetDialog().timeoutEnabled, 0);

    UIAUDIO::Instance()->ResetForTest();
    // The test answers the dialog by calling its callback directly. Keeping closes it without
    // money, sound or a change on the panel.
    m_catalogue->sell_dialog_selection_callback(2);
    EXPECT_FALSE(m_catalogue->IsDialogExecuting());
    EXPECT_EQ(GetSimulatorFunds(), kFunds);
    EXPECT_TRUE(Panel().IsSellMode()) << "the object stays in hand, priced";
    EXPECT_EQ(Panel().GetCurrentPrice(), 120);
    EXPECT_TRUE(Played().empty());

    // An object the player did not place can only be deleted.
    removed.m_pCurrentObject = Make(kBoxGUID);
    m_catalogue->GrabManipulatorCallback(removed);
    // With no sale to offer there are two choices, and keeping is number 1, again the one
    // preselected.
    EXPECT_EQ(m_catalogue->GetDialog().number_of_selections, 2);
    EXPECT_EQ(m_catalogue->GetDialog().preselected, 1);
    m_catalogue->delete_dialog_selection_callback(1);
    EXPECT_FALSE(m_catalogue->IsDialogExecuting());
    EXPECT_TRUE(Played().empty());
}

TEST_F(PCTTargetTest, RemovedWallsAreWorthTheirStylesCostTheNormalWallOneAndTheFundsGetThemBack)
{
    using Sold = std::vector<InteractorModule::FenceSellCount>;
    // The value is the segments times their style's cost, summed over the list. One picket at 25
    // and two stone at 10 make 45. Style 99 matches no fence, so its four segments are counted but
    // worth 0.
    const struct {
        const char* what;
        Sold sold;
        int32_t value, count;
    } cases[] = {
        {"three picket segments", {{kPicketStyle, 3}}, 75, 3},
        {"three normal wall segments", {{UISimulatorSupport::kWallFenceStyle, 3}}, 3, 3},
        {"two styles", {{kPicketStyle, 1}, {kStoneStyle, 2}}, 45, 3},
        {"a style of no fence", {{99, 4}}, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetSimulatorFunds(kFunds);
        OpenWithPlaceToolAt(EVec3(0.0f));
        // The false asks for the removing side of the tool, so nothing has to be picked from the
        // catalogue.
        ASSERT_TRUE(m_catalogue->enter_tool_mode(kPCTType_Wall, false));
        WallManipulator::CallbackData data;
        data.m_IsArmed = true;
        data.m_returnedFenceSellList = c.sold;
        // The count report just updates the panel. The money moves with the success report below,
        // which carries the same list.
        EXPECT_TRUE(Send(&PCTTarget::WallManipulatorCallback, Interactor::CNS_EVENT_AVAILABLE_BUILD_ITEM_COUNT_CHANGED,
                         data));
        EXPECT_EQ(Panel().GetCurrentPrice(), c.value);
        EXPECT_EQ(Panel().GetCurrentCount(), c.count);
        // A list may mix styles, so there is no single unit price, and -1 says so.
        EXPECT_EQ(Panel().GetCurrentUnitPrice(), -1);
        // A removal worth nothing is not shown as a sale, although its count still is.
        EXPECT_EQ(Panel().IsSellMode(), c.value != 0);
        UIAUDIO::Instance()->ResetForTest();
        EXPECT_TRUE(Send(&PCTTarget::WallManipulatorCallback, Interactor::CNS_OPERATION_STATE_SUCCESS, data));
        EXPECT_EQ(GetSimulatorFunds(), kFunds + c.value);
        EXPECT_EQ(Played(), (std::vector<uint32_t>{PCTTarget::kRefundSound, BBHTarget::kDisarmSound}));
        EXPECT_FALSE(Panel().IsSellMode());
        m_catalogue.reset();
    }
}

TEST_F(PCTTargetTest, BuildingShowsTheSegmentsMadeOrTakenAtTheUnitPriceAndChargesThem)
{
    OpenOnTab(PCTTarget::BB5TabInfoForWalls, 1, 0);
    Set("CAT_Hi", "1");  // the stone fence, 10 a segment
    Set("CAT_Accept");
    Set("CAT_HideCallback");
    const auto* const wall = PendingParams<WallManipulator::WallManipulatorParams>();
    ASSERT_NE(wall, nullptr);
    EXPECT_TRUE(wall->m_inFenceMode);
    EXPECT_FALSE(wall->m_inSellMode);
    EXPECT_EQ(wall->m_fenceData.id, kStoneStyle);
    // The tool is told how many segments the funds will pay for, rounded down to whole segments.
    EXPECT_EQ(wall->m_segmentsThatCanBeBuilt, kFunds / 10);

    WallManipulator::CallbackData data;
    data.m_IsArmed = true;
    // The change is negative, and the panel shows its size: 2 segments at 10 make 20, and the same
    // 20 is charged on success.
    data.m_numChangeInNumSegments = -2;
    Send(&PCTTarget::WallManipulatorCallback, Interactor::CNS_EVENT_AVAILABLE_BUILD_ITEM_COUNT_CHANGED, data);
    EXPECT_EQ(Panel().GetCurrentPrice(), 20);
    EXPECT_EQ(Panel().GetCurrentCount(), 2);
    EXPECT_EQ(Panel().GetCurrentUnitPrice(), 10);
    UIAUDIO::Instance()->ResetForTest();
    Send(&PCTTarget::WallManipulatorCallback, Interactor::CNS_OPERATION_STATE_SUCCESS, data);
    EXPECT_EQ(GetSimulatorFunds(), kFunds - 20);
    EXPECT_EQ(Played(), (std::vector<uint32_t>{PCTTarget::kWallSound, BBHTarget::kDisarmSound}));
    // A null notification is answered as not handled and is not read.
    EXPECT_FALSE(m_catalogue->WallManipulatorCallback(nullptr));
}

TEST_F(PCTTargetTest, PaintingNothingChangesNothingAndStrippedPaperAndFloorsAreBoughtBack)
{
    OpenOnTab(PCTTarget::BB5TabInfoForWallpaper, 5, 1);
    Set("CAT_Hi", "1");  // Apple, 20
    Set("CAT_Accept");
    Set("CAT_HideCallback");
    const auto* const paper = PendingParams<WallPainter::WallPainterParams>();
    ASSERT_NE(paper, nullptr);
    EXPECT_FALSE(paper->m_inRemoveMode);
    EXPECT_EQ(paper->m_paperData.id, 2);
    // As made, the data holds no segments. The success report is still handled, but it moves no
    // money and makes no sound.
    WallPainter::CallbackData painted;
    UIAUDIO::Instance()->ResetForTest();
    EXPECT_TRUE(Send(&PCTTarget::WallPainterCallback, Interactor::CNS_OPERATION_STATE_SUCCESS, painted));
    EXPECT_EQ(GetSimulatorFunds(), kFunds);
    EXPECT_TRUE(Played().empty()) << "zero segments: no sound";
    // Three segments of Apple at 20 cost 60.
    painted.m_numChangeInNumSegments = 3;
    Send(&PCTTarget::WallPainterCallback, Interactor::CNS_OPERATION_STATE_SUCCESS, painted);
    EXPECT_EQ(GetSimulatorFunds(), kFunds - 60);
    EXPECT_EQ(Played(), std::vector<uint32_t>{PCTTarget::kWallpaperSound});
    m_catalogue.reset();

    SetSimulatorFunds(kFunds);
    OpenWithPlaceToolAt(EVec3(0.0f));
    ASSERT_TRUE(m_catalogue->enter_tool_mode(kPCTType_Wallpaper, false));
    WallPainter::CallbackData stripped;
    // Apple twice; patterns outside the set or without a tile count nothing.
    stripped.m_returnedSellList = {{2, 2}, {7, 5}, {-1, 5}};
    Send(&PCTTarget::WallPainterCallback, Interactor::CNS_OPERATION_STATE_SUCCESS, stripped);
    EXPECT_EQ(GetSimulatorFunds(), kFunds + 40);
    m_catalogue.reset();

    SetSimulatorFunds(kFunds);
    OpenWithPlaceToolAt(EVec3(0.0f));
    ASSERT_TRUE(m_catalogue->enter_tool_mode(kPCTType_Floor, false));
    // Tile A is number 3 and costs 30, so two of them bring 60. Nine pieces of grass and nine of
    // the null entry add nothing.
    std::vector<InteractorModule::InvStock> taken = {{3, 2}, {1, 9}, {4, 9}};
    FloorPainter::CallbackData floors;
    floors.m_IsRemoveMode = true;
    // The data holds a pointer to the list and not a copy, so the list must stay alive until the
    // report has been handled.
    floors.m_pInvStockList = &taken;
    UIAUDIO::Instance()->ResetForTest();
    Send(&PCTTarget::FloorPainterCallback, Interactor::CNS_OPERATION_STATE_SUCCESS, floors);
    EXPECT_EQ(GetSimulatorFunds(), kFunds + 60) << "Tile A twice; never the grass, nor a null entry";
    EXPECT_EQ(Played(), std::vector<uint32_t>{PCTTarget::kRefundSound});
}

TEST_F(PCTTargetTest, SwappingToolsGoesRoundTheRemovalTools)
{
    OpenWithPlaceToolAt(EVec3(0.0f));
    // Removal needs no cell, so null is accepted here where building would bring the chosen fence.
    ASSERT_TRUE(m_catalogue->enter_wall_mode(nullptr, false));
    WallManipulator::CallbackData wall;
    WallPainter::CallbackData paper;
    FloorPainter::CallbackData floor;
    // The manager is emptied before each swap, so the tool found pending belongs to that swap.
    FreshManager();
    EXPECT_TRUE(Send(&PCTTarget::WallManipulatorCallback, Interactor::CNS_SESSION_SWAP_TOOLS, wall));
    const auto* const stripping = PendingParams<WallPainter::WallPainterParams>();
    ASSERT_NE(stripping, nullptr);
    EXPECT_TRUE(stripping->m_inRemoveMode);
    EXPECT_EQ(Panel().GetNextMode(), BBHTarget::eBBHMode_Wallpaper_Remove);
    FreshManager();
    EXPECT_TRUE(Send(&PCTTarget::WallPainterCallback, Interactor::CNS_SESSION_SWAP_TOOLS, paper));
    const auto* const lifting = PendingParams<FloorPainter::FloorPainterParams>();
    ASSERT_NE(lifting, nullptr);
    // The floor tool words its flag the other way round from the other two: false for placing is
    // what means removal.
    EXPECT_FALSE(lifting->bIsPlaceMode);
    EXPECT_EQ(Panel().GetNextMode(), BBHTarget::eBBHMode_Floor_Remove);
    FreshManager();
    EXPECT_TRUE(Send(&PCTTarget::FloorPainterCallback, Interactor::CNS_SESSION_SWAP_TOOLS, floor));
    const auto* const removing = PendingParams<WallManipulator::WallManipulatorParams>();
    ASSERT_NE(removing, nullptr);
    EXPECT_TRUE(removing->m_inSellMode);
    EXPECT_EQ(Panel().GetNextMode(), BBHTarget::eBBHMode_Wall_Remove);
}

TEST_F(PCTTargetTest, LeavingAToolGoesBackToWhereItWasChosen)
{
    struct Case {
        const char* what;
        int32_t menu;  // the tools menu's entry the tool came from
        Interactor::ClientNotificationState state;
        bool catalogue;
    };
    // Leaving goes back to where the tool was chosen. Entry 1 starts the grab tool from the tools
    // menu, so its exit returns there, while under the objects menu the exit shows the catalogue.
    // A cancelled session shows the catalogue even from entry 1.
    const Case cases[] = {
        {"the grab tool's exit from the tools menu", 1, Interactor::CNS_EXIT_TOOL, false},
        {"the grab tool's exit after a purchase", 0, Interactor::CNS_EXIT_TOOL, true},
        {"a cancelled session", 1, Interactor::CNS_SESSION_CANCEL, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(kPCTMode_Tools);
        char entry[8];
        std::snprintf(entry, sizeof entry, "0_%d", int(c.menu));
        Choose(entry);
        FreshManager();
        TakeCalls();
        UIAUDIO::Instance()->ResetForTest();
        auto data = Notification(c.state, GrabManipulator::CallbackData(false));
        EXPECT_TRUE(m_catalogue->GrabManipulatorCallback(data));
        EXPECT_EQ(Played(), std::vector<uint32_t>{PCTTarget::kBackSound});
        EXPECT_EQ(CatCalls().size(), c.catalogue ? 1u : 0u);
        // The two sides must agree: either the tools menu is back and no catalogue call is heard,
        // or the catalogue is shown and the button is another one.
        EXPECT_EQ(m_catalogue->GetButtonID() == PCTTarget::kToolMenu, !c.catalogue);
        EXPECT_NE(Flow::GetFlowRequest(), Flow::GAMESTATE_PAUSE_MENU) << "the screen stays";
        m_catalogue.reset();
    }
}

TEST_F(PCTTargetTest, OnlyTheLiveScreenAnswersAndOnlyWhatItHandles)
{
    OpenWithPlaceToolAt(EVec3(0.0f));
    auto swap = Notification(Interactor::CNS_SESSION_SWAP_TOOLS, GrabManipulator::CallbackData(false));
    // Swapping belongs to the three removal tools. The grab callback answers false for it, which
    // tells the caller that it was not handled.
    EXPECT_FALSE(m_catalogue->GrabManipulatorCallback(swap));

    // A notification for a screen that has gone, or for some other word.
    PlaceManipulator::CallbackData placed =
        Notification(Interactor::CNS_OPERATION_STATE_SUCCESS, PlaceManipulator::CallbackData());
    placed.m_ObjSelectorGUID = kBoxGUID;
    PlaceManipulator::CallbackData stranger = placed;
    // The word is eight more than the live catalogue's address, so it matches no screen and must
    // be turned away without being followed.
    stranger.uiUserData = placed.uiUserData + 8;
    PCTTarget::static_PlaceManipulatorCallback(&stranger);
    m_catalogue.reset();
    InteractorManager::ResetForTest();
    // The data still carries the address of the catalogue just destroyed. The callback has to
    // compare it with the live screen before using it, and here there is none.
    PCTTarget::static_PlaceManipulatorCallback(&placed);
    // A box was named in both notifications, so a charge would show here if either had been acted
    // on.
    EXPECT_EQ(GetSimulatorFunds(), kFunds);
    EXPECT_EQ(Pending().first, InteractorModule::INVALID_TYPE);
    EXPECT_TRUE(Played().empty());
}

}  // namespace
