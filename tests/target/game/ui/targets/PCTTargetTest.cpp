// The build catalogue's tools mode over the object world: what it asks of
// the interactor manager as it opens, and how it answers the object tools'
// notifications (money, sounds, the next tool, the way back to the display).
// The tools' changes are read from the manager's pending change; the place
// tool is a recording double whose cursor the test sets.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/hub/GameData.h"
#include "target/game/interactor/GrabManipulator.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/PlaceManipulator.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/targets/PCTTarget.h"
#include "tests/target/game/interactor/ToolDoubles.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using InteractorModule::GrabManipulator;
using InteractorModule::Interactor;
using InteractorModule::InteractorManager;
using InteractorModule::PlaceManipulator;
using Flow = StateMachineFlow;

constexpr int32_t kBoxPrice = 150;
constexpr int32_t kFunds = 1000;

class PCTTargetTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        ObjDefinitionRecord box = TypeRow(150, PCTTarget::kToolsObjectGUID);
        box.Set<DL::price>(int16_t(kBoxPrice));
        Load({box});
        SetSimulatorFunds(kFunds);
        UIAUDIO::Instance()->ResetForTest();
        Flow::ResetForTest();
        Flow::SetFlowRequest(Flow::GAMESTATE_PAUSE_MENU_BUY);
        Flow::AcceptFlowRequest();
        GameData::SetBuildBuyMode(false);
        InteractorManager::GetSingleton()->SetPlayerInteractorForTest(0, InteractorModule::RAY_INTERACTOR, nullptr);
    }
    void TearDown() override
    {
        m_screen.reset();
        InteractorManager::ResetForTest();
        GameData::SetBuildBuyMode(false);
        Flow::ResetForTest();
        GetULMGlobals()->Cheats.m_cheatEnableFreeItems = false;
        ObjectWorld::TearDown();
    }

    // The screen as the pause menu's tools page makes it, then a manager
    // with nothing pending and the place tool's double active at pos.
    PCTTarget& OpenWithPlaceToolAt(const EVec3& pos)
    {
        m_screen = std::make_unique<PCTTarget>(kPCTMode_Tools);
        InteractorManager::ResetForTest();
        m_place.SetPos(pos);
        InteractorManager::GetSingleton()->SetPlayerInteractorForTest(0, InteractorModule::PLACE_MANIPULATOR,
                                                                      &m_place);
        UIAUDIO::Instance()->ResetForTest();
        return *m_screen;
    }
    static std::pair<InteractorModule::InteractorType, const Interactor::InteractorParams*> Pending()
    {
        return InteractorManager::GetSingleton()->GetPendingChangeForTest(0);
    }
    uintptr_t UserData() const { return reinterpret_cast<uintptr_t>(m_screen.get()); }
    template <class Data>
    Data Notification(Interactor::ClientNotificationState state, Data data)
    {
        data.state = state;
        data.uiUserData = UserData();
        return data;
    }
    static const std::vector<uint32_t>& Played() { return UIAUDIO::Instance()->PlayedForTest(); }

    std::unique_ptr<PCTTarget> m_screen;
    RecordingTool<> m_place;
};

TEST_F(PCTTargetTest, ToolsModeOpensBuildAndBuyWithTheComfortBoxInThePlaceToolsHand)
{
    PCTTarget catalogue(kPCTMode_ObjectCatalog);
    EXPECT_FALSE(GameData::IsBuildBuyMode()) << "the object catalogue starts no tool";
    EXPECT_EQ(Pending().first, InteractorModule::INVALID_TYPE);

    m_screen = std::make_unique<PCTTarget>(kPCTMode_Tools);
    EXPECT_TRUE(GameData::IsBuildBuyMode());
    ASSERT_EQ(Pending().first, InteractorModule::PLACE_MANIPULATOR);
    const auto* const params = dynamic_cast<const PlaceManipulator::PlaceManipulatorParams*>(Pending().second);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->iPlayerID, 0);
    EXPECT_EQ(params->m_ObjectGUID, PCTTarget::kToolsObjectGUID);
    EXPECT_EQ(params->uiCallbackUserData, UserData());
    EXPECT_EQ(params->fnNotificationCallBack, &PCTTarget::static_PlaceManipulatorCallback);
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
        PCTTarget& screen = OpenWithPlaceToolAt(cursor);
        PlaceManipulator::CallbackData placed;
        placed.m_ObjSelectorGUID = PCTTarget::kToolsObjectGUID;
        placed.m_PlacedObject = Make(PCTTarget::kToolsObjectGUID);
        placed.m_RestartPlacement = true;
        placed = Notification(Interactor::CNS_OPERATION_STATE_SUCCESS, placed);
        PCTTarget::static_PlaceManipulatorCallback(&placed);

        EXPECT_EQ(GetSimulatorFunds(), c.funds) << c.what;
        EXPECT_FALSE(placed.m_RestartPlacement) << c.what << ": never another copy";
        EXPECT_EQ(Played(), std::vector<uint32_t>{PCTTarget::kBuySound}) << c.what;
        ASSERT_EQ(Pending().first, InteractorModule::GRAB_MANIPULATOR) << c.what;
        const auto* const grab = dynamic_cast<const GrabManipulator::GrabManipulatorParams*>(Pending().second);
        ASSERT_NE(grab, nullptr);
        EXPECT_TRUE(grab->m_UseStartPos) << c.what;
        EXPECT_EQ(grab->m_StartPos, cursor) << c.what;
        EXPECT_EQ(grab->uiCallbackUserData, UserData()) << c.what;
        EXPECT_EQ(grab->fnNotificationCallBack, &PCTTarget::static_GrabManipulatorCallback) << c.what;
        EXPECT_TRUE(GameData::IsBuildBuyMode()) << c.what;
        (void)screen;
    }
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
            EXPECT_TRUE(m_screen->GrabManipulatorCallback(data)) << c.what;
        } else {
            auto data = Notification(c.state, PlaceManipulator::CallbackData());
            EXPECT_TRUE(m_screen->PlaceManipulatorCallback(data)) << c.what;
        }
        EXPECT_FALSE(GameData::IsBuildBuyMode()) << c.what;
        EXPECT_EQ(Pending().first, InteractorModule::RAY_INTERACTOR) << c.what;
        EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_HUD) << c.what;
        EXPECT_EQ(Played(), std::vector<uint32_t>{PCTTarget::kBackSound}) << c.what;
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
    EXPECT_FALSE(m_screen->GrabManipulatorCallback(swap));

    // A notification for a screen that has gone, or for some other word.
    PlaceManipulator::CallbackData placed = Notification(Interactor::CNS_OPERATION_STATE_SUCCESS, PlaceManipulator::CallbackData());
    placed.m_ObjSelectorGUID = PCTTarget::kToolsObjectGUID;
    PlaceManipulator::CallbackData stranger = placed;
    stranger.uiUserData = placed.uiUserData + 8;
    PCTTarget::static_PlaceManipulatorCallback(&stranger);
    m_screen.reset();
    PCTTarget::static_PlaceManipulatorCallback(&placed);
    EXPECT_EQ(GetSimulatorFunds(), kFunds);
    EXPECT_EQ(Pending().first, InteractorModule::INVALID_TYPE);
    EXPECT_TRUE(Played().empty());
}

}  // namespace
