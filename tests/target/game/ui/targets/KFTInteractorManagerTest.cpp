// The crafting screen's placement hand-over, with the tools' notices sent
// through the parameters the screen gave the tools, as the tools send
// them: the tool and the panel each placement starts, the payment a second
// after a thing stands, the list brought back (rebuilt when paid), a
// cancel, the catalogue button, author mode's check tree, and an exit
// during the countdown.
#include "target/game/ui/targets/KFTInteractorManager.h"

#include "common/engine/core/FrameGlobals.h"
#include "target/game/interactor/HutPlaceManipulator.h"
#include "target/game/interactor/PlaceManipulator.h"
#include "target/game/ui/targets/BBHTarget.h"
#include "tests/target/game/ui/targets/KFTWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kft_interactor_manager_test {

using namespace kft_world;
using InteractorModule::HutPlaceManipulator;
using InteractorModule::Interactor;
using InteractorModule::InteractorManager;
using InteractorModule::PlaceManipulator;

// A hut piece (type 17) whose check tree 508, global, sets its temp 0 to 3.
constexpr int32_t kHutPieceGUID = 0xE30;
constexpr int16_t kCheckTree = 508;

class KFTInteractorManagerTest : public KFTWorld {
protected:
    void SetUp() override
    {
        ObjDefinitionRecord piece = TypeRow(160, kHutPieceGUID);
        piece.Set<DL::type>(17);
        m_moreTypes = {piece};
        m_moreTrees = {{kCheckTree, Tree({Prim(2, 0, kT, Expr(8, 0, 11, 7, 3))})}};
        KFTWorld::SetUp();
    }
    void TearDown() override
    {
        GameData::SetAuthorMode(false);
        PlanManager::cheatIgnoreRequirements = false;
        GetULMGlobals()->m_drawTransparentObjects = EGlobal::none;
        KFTWorld::TearDown();
    }

    static InteractorManager* Tools() { return InteractorManager::GetSingleton(); }
    // The tool change the screen asked for is made, as the tools' update
    // makes it at the frame's change point.
    static void ApplyToolChange() { Tools()->Update(0.0f); }
    // The plan in the list's cell accepted and the list hidden, as the
    // movie answers the hide: the tool's start parameters, copied before
    // the change is made. Holding one of the tool's doubles beforehand lets
    // a test see the tool dropped.
    template <class Params>
    Params AcceptAndHide(int32_t cell, InteractorModule::InteractorType kind)
    {
        // The last screen's tool is dropped first, as a frame would.
        ApplyToolChange();
        Tools()->SetPlayerInteractorForTest(0, kind, &m_placeTool);
        Highlight(cell);
        Set("KFT_Accept");
        EXPECT_EQ(TakeCalls(), std::vector<std::string>{"kftHide"});
        UIAUDIO::Instance()->ResetForTest();
        Set("KFT_HideCallback");
        const auto [pending, copy] = Tools()->GetPendingChangeForTest(0);
        EXPECT_EQ(pending, kind);
        const auto* const params = dynamic_cast<const Params*>(copy);
        Params out;
        if (params) out = *params;
        ApplyToolChange();
        return out;
    }
    // Plan 262 accepted from the huts' list with wood held, on a lot with
    // room for it, and handed to the hut-place tool.
    HutPlaceManipulator::HutPlaceManipulatorParams PlaceTheHut(int16_t wood)
    {
        Hold(0, wood, 0);
        HouseWithObjects(100.0f);
        Open(eKFTType_hut);
        return AcceptAndHide<HutPlaceManipulator::HutPlaceManipulatorParams>(0,
                                                                             InteractorModule::HUT_PLACE_MANIPULATOR);
    }
    // The tool tells its starter, with the tool's own notice.
    template <class Data>
    static void Notify(Interactor::ClientNotificationState state, const Interactor::InteractorParams& params,
                       Data data = {})
    {
        Interactor::NotifyClient(state, data, params);
    }
    // Frames of dt seconds of the crafting screen's update.
    void Run(int32_t frames, float dt)
    {
        _dt = dt;
        for (int32_t i = 0; i < frames; ++i) m_page->Update();
    }
    KFTInteractorManager& Manager() { return m_page->GetInteractorManager(); }
    BBHTarget& Panel() { return *Manager().GetBBHTarget(); }
    static int32_t Heard(uint32_t sound) { return int32_t(std::count(Played().begin(), Played().end(), sound)); }
    std::vector<const KFTRecord*> RecordAddresses() const
    {
        std::vector<const KFTRecord*> out;
        for (const auto& record : m_page->GetRecords()) out.push_back(record.get());
        return out;
    }

    RecordingTool<> m_placeTool;
};

TEST_F(KFTInteractorManagerTest, APlacedHutIsPaidASecondAfterTheNoticeAndTheRebuiltListComesBack)
{
    const auto params = PlaceTheHut(1);
    EXPECT_EQ(uint32_t(params.m_binaryGUID), 0xACDAE51Eu) << "plan 262's recipe";
    EXPECT_EQ(params.m_ObjectGUID, 0x3E0B455Eu) << "and its placement marker";
    EXPECT_EQ(params.m_ColorIndex, 0);
    EXPECT_EQ(params.uiCallbackUserData, reinterpret_cast<uintptr_t>(&Manager()));
    EXPECT_EQ(params.fnNotificationCallBack, &KFTInteractorManager::static_HutPlaceManipulatorCallback);
    EXPECT_TRUE(GameData::IsBuildBuyMode());
    EXPECT_TRUE(m_page->InToolMode());
    // The panel shows the plan's icon at no price, one thing, armed.
    EXPECT_TRUE(Panel().IsWanted());
    EXPECT_EQ(Panel().GetNextMode(), BBHTarget::eBBHMode_Place);
    EXPECT_EQ(Panel().GetCurrentPrice(), 0);
    EXPECT_EQ(Panel().GetCurrentCount(), 1);
    EXPECT_TRUE(Panel().IsToolActive());
    EXPECT_EQ(Picture("BBH_item"), kHutIcon);
    const std::vector<const KFTRecord*> before = RecordAddresses();

    Notify<HutPlaceManipulator::CallbackData>(Interactor::CNS_OPERATION_STATE_SUCCESS, params);
    EXPECT_EQ(Heard(KFTInteractorManager::kPlacedSound), 1);
    Run(2, 0.45f);
    EXPECT_EQ(Items().GetTokenItemCount(kWood), 1) << "0.9 s on: not yet paid";
    EXPECT_TRUE(TakeCalls().empty());
    Run(1, 0.45f);
    EXPECT_EQ(Items().GetTokenItemCount(kWood), 0) << "paid";
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"kftShow"});
    EXPECT_EQ(Heard(KFTInteractorManager::kReturnSound), 1);
    EXPECT_NE(RecordAddresses(), before) << "the records were built again";
    EXPECT_EQ(Get("KFT_UnavInv"), "00,01,") << "the wood is gone: both huts now show unavailable";
    EXPECT_FALSE(GameData::IsBuildBuyMode());
    EXPECT_FALSE(m_page->InToolMode());
    EXPECT_FALSE(Panel().IsWanted());
    ApplyToolChange();
    EXPECT_EQ(Tools()->GetPlayerInteractorType(0), InteractorModule::INVALID_TYPE) << "the tool dropped";
    EXPECT_TRUE(m_parent.sets.empty()) << "the list stays open for another plan";

    Run(3, 0.5f);
    EXPECT_TRUE(TakeCalls().empty()) << "once";
}

TEST_F(KFTInteractorManagerTest, CancellingOrLeavingTheToolBringsTheSameListBackAtOnceUnpaid)
{
    for (const auto state : {Interactor::CNS_SESSION_CANCEL, Interactor::CNS_EXIT_TOOL}) {
        SCOPED_TRACE(testing::Message() << "notice " << state);
        const auto params = PlaceTheHut(1);
        const std::vector<const KFTRecord*> before = RecordAddresses();
        Notify<HutPlaceManipulator::CallbackData>(state, params);
        EXPECT_EQ(TakeCalls(), std::vector<std::string>{"kftShow"});
        EXPECT_EQ(Heard(KFTInteractorManager::kReturnSound), 1);
        EXPECT_EQ(RecordAddresses(), before);
        EXPECT_EQ(Items().GetTokenItemCount(kWood), 1);
        EXPECT_FALSE(GameData::IsBuildBuyMode());
        EXPECT_FALSE(Panel().IsWanted());
        ApplyToolChange();
        EXPECT_EQ(Tools()->GetPlayerInteractorType(0), InteractorModule::INVALID_TYPE);
        Run(3, 0.5f);
        EXPECT_EQ(Items().GetTokenItemCount(kWood), 1) << "nothing paid later either";
    }
}

TEST_F(KFTInteractorManagerTest, ThingsWithoutAHutRowGoToThePlaceToolWithTheirTypeOrThePlaceholder)
{
    struct Case {
        const char* what;
        eKFTType kind;
        int32_t cell;
        int32_t guid;  // the record's, 0 to keep the plan's
        int32_t placed;
    };
    const Case cases[] = {
        {"a seat whose type is missing", eKFTType_seating, 0, 0, ObjectFolder::kKilledTypeGUID},
        {"a seat of a known type", eKFTType_seating, 0, kThingGUID, kThingGUID},
        {"a wall segment without a hut row, past the memory budget", eKFTType_hut, 1, kThingGUID, kThingGUID},
    };
    PlanManager::cheatIgnoreRequirements = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hold(0, 1, 0);
        HouseWithObjects(300.0f);
        Open(c.kind);
        if (c.guid != 0) m_page->GetRecords()[size_t(c.cell)]->guid = c.guid;
        const auto params =
            AcceptAndHide<PlaceManipulator::PlaceManipulatorParams>(c.cell, InteractorModule::PLACE_MANIPULATOR);
        EXPECT_EQ(params.m_ObjectGUID, c.placed);
        EXPECT_TRUE(params.m_IsInventoryMode);
        EXPECT_EQ(params.m_ColorIndex, 0);
        EXPECT_EQ(params.fnNotificationCallBack, &KFTInteractorManager::static_PlaceManipulatorCallback);
        ASSERT_NE(Manager().GetItem(), nullptr);
        EXPECT_EQ(Manager().GetItem()->guid, c.placed);
    }
}

TEST_F(KFTInteractorManagerTest, AuthorModeRunsAPlacedHutPiecesCheckTreeAndAPlacedObjectEndsTheHandOverASecondLater)
{
    struct Case {
        const char* what;
        bool author;
        int32_t guid;
        int16_t temp;  // what tree 508 leaves
    };
    const Case cases[] = {
        {"a hut piece in author mode", true, kHutPieceGUID, 3},
        {"a hut piece in play", false, kHutPieceGUID, 0},
        {"another kind in author mode", true, kThingGUID, 0},
    };
    PlanManager::cheatIgnoreRequirements = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameData::SetAuthorMode(c.author);
        Hold(0, 1, 0);
        Open(eKFTType_seating);
        const auto params =
            AcceptAndHide<PlaceManipulator::PlaceManipulatorParams>(0, InteractorModule::PLACE_MANIPULATOR);
        PlaceManipulator::CallbackData placed;
        placed.m_PlacedObject = Make(c.guid);
        Notify(Interactor::CNS_OPERATION_STATE_SUCCESS, params, placed);
        EXPECT_EQ(placed.m_PlacedObject->GetTemp(0), c.temp);
        EXPECT_EQ(Heard(KFTInteractorManager::kPlacedSound), 1);
        EXPECT_FLOAT_EQ(Manager().GetExitCountdown(), 1.0f);
        Run(1, 1.0f);
        EXPECT_EQ(TakeCalls(), std::vector<std::string>{"kftShow"});
    }
}

TEST_F(KFTInteractorManagerTest, TheCatalogueButtonWhilePlacingTogglesTheHutObjectsTransparency)
{
    const auto params = PlaceTheHut(1);
    ASSERT_NE(GetGameData()->m_pH2DTarget, nullptr);
    Notify<HutPlaceManipulator::CallbackData>(Interactor::CNS_SHOW_CATALOG, params);
    EXPECT_EQ(GetULMGlobals()->m_drawTransparentObjects, EGlobal::roof);
    Notify<HutPlaceManipulator::CallbackData>(Interactor::CNS_SHOW_CATALOG, params);
    EXPECT_EQ(GetULMGlobals()->m_drawTransparentObjects, EGlobal::hut_objects);
    EXPECT_TRUE(m_page->InToolMode()) << "still placing";
    EXPECT_TRUE(TakeCalls().empty()) << "no catalogue, no list";
}

// A countdown left running after a cancel had shown the list would show it
// twice and pay the plan after the player left.
TEST_F(KFTInteractorManagerTest, LeavingTheToolDuringTheCountdownPaysOnceAndStopsTheCountdown)
{
    const auto params = PlaceTheHut(2);
    Notify<HutPlaceManipulator::CallbackData>(Interactor::CNS_OPERATION_STATE_SUCCESS, params);
    Run(1, 0.5f);
    Notify<HutPlaceManipulator::CallbackData>(Interactor::CNS_EXIT_TOOL, params);
    EXPECT_EQ(Items().GetTokenItemCount(kWood), 1) << "what stands is paid for";
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"kftShow"});
    EXPECT_EQ(Manager().GetExitCountdown(), 0.0f);
    Run(4, 0.5f);
    EXPECT_EQ(Items().GetTokenItemCount(kWood), 1) << "once";
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(Heard(KFTInteractorManager::kReturnSound), 1);
}

TEST_F(KFTInteractorManagerTest, APaymentRefusedForGoneResourcesStillBringsTheRebuiltListBack)
{
    const auto params = PlaceTheHut(1);
    Notify<HutPlaceManipulator::CallbackData>(Interactor::CNS_OPERATION_STATE_SUCCESS, params);
    Hold(1, 0, 0);
    const std::vector<const KFTRecord*> before = RecordAddresses();
    Run(1, 1.0f);
    EXPECT_EQ(Items().GetTokenItemCount(kFlint), 1) << "nothing else taken";
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"kftShow"});
    EXPECT_NE(RecordAddresses(), before);
    EXPECT_EQ(Get("KFT_UnavInv"), "00,01,");
}

TEST_F(KFTInteractorManagerTest, ANoticeWithNoHandOverOpenOrForAScreenDeletedMeanwhileIsNotTaken)
{
    Hold(0, 1, 0);
    HouseWithObjects(100.0f);
    Open(eKFTType_hut);
    HutPlaceManipulator::CallbackData data;
    data.state = Interactor::CNS_EXIT_TOOL;
    EXPECT_FALSE(Manager().HutPlaceModeCallback(&data)) << "no hand-over open";

    const auto params =
        AcceptAndHide<HutPlaceManipulator::HutPlaceManipulatorParams>(0, InteractorModule::HUT_PLACE_MANIPULATOR);
    data.state = Interactor::CNS_EVENT_UNDO;
    EXPECT_FALSE(Manager().HutPlaceModeCallback(&data)) << "not the crafting screen's";
    // The screen goes while its tool runs: the tool is dropped with it and
    // a notice the tool still sends reaches nothing.
    m_page.reset();
    Notify<HutPlaceManipulator::CallbackData>(Interactor::CNS_EXIT_TOOL, params);
    EXPECT_FALSE(GameData::IsBuildBuyMode());
    ApplyToolChange();
    EXPECT_EQ(Tools()->GetPlayerInteractorType(0), InteractorModule::INVALID_TYPE);
}

}  // namespace kft_interactor_manager_test
