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

#include <memory>

namespace {

using InteractorModule::GrabManipulator;
using InteractorModule::Interactor;
using InteractorModule::InteractorManager;
using InteractorModule::PlaceManipulator;
using Flow = StateMachineFlow;

class PCTTargetTest : public CatalogueWorld {
protected:
    void SetUp() override
    {
        CatalogueWorld::SetUp();
        Flow::SetFlowRequest(Flow::GAMESTATE_PAUSE_MENU_BUY);
        Flow::AcceptFlowRequest();
        InteractorManager::GetSingleton()->SetPlayerInteractorForTest(0, InteractorModule::RAY_INTERACTOR, nullptr);
    }
    void TearDown() override
    {
        m_catalogue.reset();
        InteractorManager::ResetForTest();
        CatalogueWorld::TearDown();
    }

    PCTTarget& Open(ePCTMode mode)
    {
        m_catalogue.emplace(mode);
        return *m_catalogue;
    }
    // The screen as the pause menu's tools page makes it, then a manager
    // with nothing pending and the place tool's double active at pos.
    PCTTarget& OpenWithPlaceToolAt(const EVec3& pos)
    {
        Open(kPCTMode_Tools);
        InteractorManager::ResetForTest();
        m_place.SetPos(pos);
        InteractorManager::GetSingleton()->SetPlayerInteractorForTest(0, InteractorModule::PLACE_MANIPULATOR, &m_place);
        UIAUDIO::Instance()->ResetForTest();
        return *m_catalogue;
    }
    static std::pair<InteractorModule::InteractorType, const Interactor::InteractorParams*> Pending()
    {
        return InteractorManager::GetSingleton()->GetPendingChangeForTest(0);
    }
    uintptr_t UserData() const { return reinterpret_cast<uintptr_t>(&*m_catalogue); }
    template <class Data>
    Data Notification(Interactor::ClientNotificationState state, Data data)
    {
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
        ASSERT_TRUE(UIScreenManager::GetScreenFlashName(name, id));
        m_screens->SetVariable(kUIScreenUnloaded, name);
    }

    RecordingTool<> m_place;
};

TEST_F(PCTTargetTest, TheMenusOpenAtTheirSavedEntryWithTheSectionsTheyShow)
{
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

    PCTTarget::InitializeStaticData();
    Open(kPCTMode_ObjectCatalog);
    EXPECT_EQ(Get("BBS_iniSelect"), "0_00") << "back at the first entry after the main menu";
    m_catalogue.reset();
    ReportUnloaded(UIScreenID_BuildBuySections);
    Open(kPCTMode_Tools);
    EXPECT_FALSE(m_screens->IsScreenManaged(UIScreenID_BuildBuySections)) << "the tools keep to the object tools";
    EXPECT_EQ(m_catalogue->GetSectionsFilter(), 0u);
}

TEST_F(PCTTargetTest, GrabAndRotationAnswerTheLotAndTheTab)
{
    Open(kPCTMode_ObjectCatalog);
    EXPECT_EQ(Get("CAT_ShowGrab"), "1");
    GetObjectModule()->DisableBuyAndBuild(m_thing);
    EXPECT_EQ(Get("CAT_ShowGrab"), "0") << "an object disables building";
    GetObjectModule()->EnableBuyAndBuild(m_thing);
    EXPECT_EQ(Get("CAT_ShowGrab"), "1");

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
    EXPECT_EQ(Get("CAT_ItemCount"), "-1");
    EXPECT_EQ(Get("CAT_HiliteMoney"), "1");
    EXPECT_EQ(Narrow(Text("CAT_Money")), "$1,000");
}

TEST_F(PCTTargetTest, TheSectionsMenuGetsItsTitleIconAndOneIconASlot)
{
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
    EXPECT_EQ(PCTTarget::find_tab_info(PCTTarget::BB5TabInfoForTools, PCTTarget::kToolRows, PCTTarget::kToolHuts),
              &PCTTarget::BB5TabInfoForTools[8])
        << "the first of the two hut rows";
    EXPECT_EQ(PCTTarget::find_tab_info(PCTTarget::BB5TabInfoForTools, PCTTarget::kToolRows, 101), nullptr);

    Open(kPCTMode_ObjectCatalog);
    EXPECT_EQ(Picture("BBS_icn_1_02"), 0u) << "not before the menu asks";
    Set("kestu_catalog_sections_ready");
    EXPECT_EQ(Picture("BBS_titleIcn"), 0x093CAA8Cu);
    EXPECT_EQ(Picture("BBS_icn_0_00"), 0x63B0D282u);
    EXPECT_EQ(Picture("BBS_icn_1_02"), 0x0773CDFCu);
    EXPECT_EQ(Picture("BBS_icn_1_06"), 0x1F532190u);
    EXPECT_FALSE(m_catalogue->install_bbs_icons(nullptr, 3));
    EXPECT_FALSE(m_catalogue->install_bbs_icons(PCTTarget::BB5TabInfoForFloors, 0));
}

TEST_F(PCTTargetTest, WhileItLivesTheGameIsHeldAndTheCameraKeptToBuildingLimitsAndItsEndGivesThemBack)
{
    EVoksCam* const camera = GameData::GetPlayerCamera();
    ASSERT_NE(camera, nullptr);
    VoksCameraParameters& params = EVoksCam::s_params;
    const VoksCameraParameters saved = params;
    params.m_minZoom = 2.0f;
    params.m_maxZoom = 30.0f;
    params.m_minTilt = 5.0f;
    params.m_maxTilt = 35.0f;
    camera->SetMode(EVoksCam::CAM_MODE_RAY_INTERACTOR);
    camera->SetZoom(25.0f);
    camera->SetTilt(10.0f);
    const float zoom = camera->GetZoom(), tilt = camera->GetTilt();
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
    EXPECT_EQ(camera->GetTilt(), PCTTarget::kMinTilt);
    EXPECT_TRUE(m_screens->IsScreenManaged(UIScreenID_InventoryScreen));
    EXPECT_TRUE(m_screens->IsScreenManaged(UIScreenID_BuildBuyHUD));
    EXPECT_EQ(m_catalogue->GetSelectorCount(), 3u) << "the thing, the person and the box";
    // A tool moves the camera meanwhile.
    camera->SetMode(EVoksCam::CAM_MODE_ZOOM);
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
    EXPECT_EQ(GetGameData()->SetBuildBuyPlayer(-1), -1) << "nobody builds any more";
    EXPECT_EQ(m_viewer.GetCurrentKelButtonFilter(), filterBefore) << "both filters popped";
    params = saved;
}

TEST_F(PCTTargetTest, TheNextCatalogueWaitsForTheCatalogueAndThePanelMoviesToGo)
{
    EXPECT_TRUE(PCTTarget::FlashScreenReady());
    Open(kPCTMode_Tools);
    EXPECT_FALSE(PCTTarget::FlashScreenReady());
    m_catalogue.reset();
    EXPECT_FALSE(PCTTarget::FlashScreenReady()) << "both still unloading";
    ReportUnloaded(UIScreenID_InventoryScreen);
    EXPECT_FALSE(PCTTarget::FlashScreenReady()) << "the panel's movie is still there";
    ReportUnloaded(UIScreenID_BuildBuyHUD);
    EXPECT_TRUE(PCTTarget::FlashScreenReady());
}

TEST_F(PCTTargetTest, ToolsModeOpensWithTheComfortBoxInThePlaceToolsHandAndItsPriceOnThePanel)
{
    Open(kPCTMode_ObjectCatalog);
    EXPECT_EQ(Pending().first, InteractorModule::INVALID_TYPE) << "the object catalogue starts no tool";
    m_catalogue.reset();

    Open(kPCTMode_Tools);
    EXPECT_TRUE(GameData::IsBuildBuyMode());
    ASSERT_EQ(Pending().first, InteractorModule::PLACE_MANIPULATOR);
    const auto* const params = dynamic_cast<const PlaceManipulator::PlaceManipulatorParams*>(Pending().second);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->iPlayerID, 0);
    EXPECT_EQ(params->m_ObjectGUID, PCTTarget::kToolsObjectGUID);
    EXPECT_EQ(params->uiCallbackUserData, UserData());
    EXPECT_EQ(params->fnNotificationCallBack, &PCTTarget::static_PlaceManipulatorCallback);
    EXPECT_NE(params->m_pFireMarshall, nullptr);

    EXPECT_TRUE(Panel().IsWanted());
    EXPECT_EQ(Panel().GetNextMode(), BBHTarget::eBBHMode_Place);
    EXPECT_EQ(Picture("BBH_item"), kBoxIcon);
    EXPECT_TRUE(Panel().IsToolActive());
    Panel().SetVariable("BBH_loaded", "1");
    Panel().Update();
    const BBHPriceInfo price(kBoxPrice, 0, true);
    Panel().SetCurrentPriceAndShaderID(&price, kBoxIcon);
    EXPECT_EQ(PanelPrice(), "$150");
}

TEST_F(PCTTargetTest, APlacementIsChargedItsPriceAndTheGrabToolStartsWhereThePlaceToolWas)
{
    struct Case {
        const char* what;
        bool freeItems;
        int32_t funds;
    };
    const Case cases[] = {{"charged", false, kFunds - kBoxPrice}, {"free items", true, kFunds}};
    for (const Case& c : cases) {
        GetULMGlobals()->Cheats.m_cheatEnableFreeItems = c.freeItems;
        SetSimulatorFunds(kFunds);
        const EVec3 cursor(7.5f, 9.5f, 0.0f);
        OpenWithPlaceToolAt(cursor);
        PlaceManipulator::CallbackData placed;
        placed.m_ObjSelectorGUID = PCTTarget::kToolsObjectGUID;
        placed.m_PlacedObject = Make(PCTTarget::kToolsObjectGUID);
        placed.m_RestartPlacement = true;
        placed = Notification(Interactor::CNS_OPERATION_STATE_SUCCESS, placed);
        PCTTarget::static_PlaceManipulatorCallback(&placed);

        EXPECT_EQ(GetSimulatorFunds(), c.funds) << c.what;
        EXPECT_FALSE(placed.m_RestartPlacement) << c.what << ": never another copy";
        // The screen's, then the panel's as the tool stops being armed.
        EXPECT_EQ(Played(), (std::vector<uint32_t>{PCTTarget::kBuySound, BBHTarget::kDisarmSound})) << c.what;
        ASSERT_EQ(Pending().first, InteractorModule::GRAB_MANIPULATOR) << c.what;
        const auto* const grab = dynamic_cast<const GrabManipulator::GrabManipulatorParams*>(Pending().second);
        ASSERT_NE(grab, nullptr);
        EXPECT_TRUE(grab->m_UseStartPos) << c.what;
        EXPECT_EQ(grab->m_StartPos, cursor) << c.what;
        EXPECT_EQ(grab->uiCallbackUserData, UserData()) << c.what;
        EXPECT_EQ(grab->fnNotificationCallBack, &PCTTarget::static_GrabManipulatorCallback) << c.what;
        EXPECT_TRUE(GameData::IsBuildBuyMode()) << c.what;
        EXPECT_EQ(Panel().GetNextMode(), BBHTarget::eBBHMode_Grab) << c.what;
        EXPECT_FALSE(Panel().IsToolActive()) << c.what << ": no price in hand";
    }
}

TEST_F(PCTTargetTest, AnObjectThePlayerPlacedShowsItsSaleValueWithThePigAndACancelLeavesNoPrice)
{
    OpenWithPlaceToolAt(EVec3(0.0f));
    Panel().SetVariable("BBH_loaded", "1");
    // The object's value lives in its data 41; 0x4000 of data 8 marks one
    // the player placed.
    constexpr int16_t kValue = 120;
    const struct {
        bool placedByPlayer;
        int32_t price;
    } cases[] = {{true, kValue}, {false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placedByPlayer ? "placed by the player" : "the lot's own");
        cXObject* const box = Make(PCTTarget::kToolsObjectGUID);
        box->SetData(41, kValue);
        if (c.placedByPlayer) box->SetData(8, int16_t(box->GetData(8) | 0x4000));
        auto picked = Notification(Interactor::CNS_OPERATION_STATE_GRAB_PICKUP, GrabManipulator::CallbackData(false));
        picked.m_pCurrentObject = box;
        EXPECT_TRUE(m_catalogue->GrabManipulatorCallback(picked));
        EXPECT_EQ(Panel().IsSellMode(), c.placedByPlayer);
        EXPECT_EQ(Panel().GetNextMode(), BBHTarget::eBBHMode_Place);
        EXPECT_EQ(Panel().GetCurrentPrice(), c.price);
        EXPECT_TRUE(Panel().IsToolActive());
        EXPECT_EQ(PanelPrice(), c.placedByPlayer ? "$120" : "$0");
    }

    auto cancelled = Notification(Interactor::CNS_OPERATION_STATE_CANCEL, GrabManipulator::CallbackData(false));
    EXPECT_TRUE(m_catalogue->GrabManipulatorCallback(cancelled));
    EXPECT_FALSE(Panel().IsSellMode());
    EXPECT_EQ(Panel().GetNextMode(), BBHTarget::eBBHMode_Grab);
    EXPECT_EQ(Panel().GetCurrentPrice(), 0);
}

TEST_F(PCTTargetTest, LeavingEitherToolGoesBackToTheDisplayWithTheRayTool)
{
    struct Case {
        const char* what;
        bool grab;
        Interactor::ClientNotificationState state;
    };
    const Case cases[] = {
        {"the grab tool's exit", true, Interactor::CNS_EXIT_TOOL},
        {"the place tool's exit", false, Interactor::CNS_EXIT_TOOL},
        {"the place tool's cancelled session", false, Interactor::CNS_SESSION_CANCEL},
    };
    for (const Case& c : cases) {
        OpenWithPlaceToolAt(EVec3(0.0f));
        if (c.grab) {
            auto data = Notification(c.state, GrabManipulator::CallbackData(false));
            EXPECT_TRUE(m_catalogue->GrabManipulatorCallback(data)) << c.what;
        } else {
            auto data = Notification(c.state, PlaceManipulator::CallbackData());
            EXPECT_TRUE(m_catalogue->PlaceManipulatorCallback(data)) << c.what;
        }
        EXPECT_FALSE(GameData::IsBuildBuyMode()) << c.what;
        EXPECT_EQ(Pending().first, InteractorModule::RAY_INTERACTOR) << c.what;
        EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_HUD) << c.what;
        EXPECT_EQ(Played(), std::vector<uint32_t>{PCTTarget::kBackSound}) << c.what;
        EXPECT_FALSE(Panel().IsWanted()) << c.what;
        Flow::AcceptFlowRequest();
    }
}

TEST_F(PCTTargetTest, TheGrabToolsCatalogueButtonStartsThePlaceToolAgain)
{
    OpenWithPlaceToolAt(EVec3(0.0f));
    auto data = Notification(Interactor::CNS_SHOW_CATALOG, GrabManipulator::CallbackData(false));
    PCTTarget::static_GrabManipulatorCallback(&data);
    ASSERT_EQ(Pending().first, InteractorModule::PLACE_MANIPULATOR);
    const auto* const params = dynamic_cast<const PlaceManipulator::PlaceManipulatorParams*>(Pending().second);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->m_ObjectGUID, PCTTarget::kToolsObjectGUID);
    EXPECT_TRUE(GameData::IsBuildBuyMode());
}

TEST_F(PCTTargetTest, OnlyTheLiveScreenAnswersAndOnlyWhatItHandles)
{
    OpenWithPlaceToolAt(EVec3(0.0f));
    auto swap = Notification(Interactor::CNS_SESSION_SWAP_TOOLS, GrabManipulator::CallbackData(false));
    EXPECT_FALSE(m_catalogue->GrabManipulatorCallback(swap));

    // A notification for a screen that has gone, or for some other word.
    PlaceManipulator::CallbackData placed =
        Notification(Interactor::CNS_OPERATION_STATE_SUCCESS, PlaceManipulator::CallbackData());
    placed.m_ObjSelectorGUID = PCTTarget::kToolsObjectGUID;
    PlaceManipulator::CallbackData stranger = placed;
    stranger.uiUserData = placed.uiUserData + 8;
    PCTTarget::static_PlaceManipulatorCallback(&stranger);
    m_catalogue.reset();
    InteractorManager::ResetForTest();
    PCTTarget::static_PlaceManipulatorCallback(&placed);
    EXPECT_EQ(GetSimulatorFunds(), kFunds);
    EXPECT_EQ(Pending().first, InteractorModule::INVALID_TYPE);
    EXPECT_TRUE(Played().empty());
}

}  // namespace
