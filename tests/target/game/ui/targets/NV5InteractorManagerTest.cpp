// The inventory's place and grab tools over the inventory screen's world
// with the interactor manager: placing an item (the tool started, the unit
// taken, the grab tool where the place tool was, the screen given back
// rebuilt), the answers of both callbacks, the panel's price of a pick-up,
// the sell question's options and what each answer does with the object in
// hand, and the full inventory.
#include "target/game/ui/targets/NV5InteractorManager.h"

#include "target/game/interactor/GrabManipulator.h"
#include "target/game/interactor/PlaceManipulator.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/ui/targets/BBHTarget.h"
#include "tests/target/game/interactor/HoldInHand.h"
#include "tests/target/game/interactor/ToolDoubles.h"
#include "tests/target/game/ui/targets/InventoryScreenWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Flow = StateMachineFlow;
using InteractorModule::GrabManipulator;
using InteractorModule::Interactor;
using InteractorModule::InteractorManager;
using InteractorModule::PlaceManipulator;

// Each test opens the screen, drives it through the movie's CAT_ variables as the movie would,
// then reads the tool change the interactor manager was asked for. No tool really starts: a test
// puts a double in player 0's hands and hands the callbacks notifications it built itself.
class NV5InteractorManagerTest : public InventoryScreenWorld {
protected:
    void SetUp() override
    {
        // The base world comes first, since the funds and the interactor set below belong to what
        // it builds.
        InventoryScreenWorld::SetUp();
        // A failed ASSERT in the base's SetUp returns only from that function, so without this
        // check the rest would go on over a half-built world.
        if (HasFatalFailure()) return;
        // The sell test counts from this figure and sets it again for each of its rows.
        SetSimulatorFunds(1000);
        // Player 0 points at the lot as the pause menu leaves it.
        InteractorManager::GetSingleton()->SetPlayerInteractorForTest(0, InteractorModule::RAY_INTERACTOR, nullptr);
    }

    NV5InteractorManager& Tools() { return m_screen->GetInteractorManager(); }
    BBHTarget& Panel() { return *Tools().GetBBHTarget(); }
    // The manager's own address as a number. The static callbacks receive nothing but the
    // notification, so this field is what ties one to its manager; the placing test checks that
    // the tool's parameters carry the same value.
    uintptr_t UserData() { return reinterpret_cast<uintptr_t>(&Tools()); }
    // The tool type and parameters last requested for player 0. The parameters come as a pointer
    // to the base type, so a test has to cast them to the tool's own type and check for null
    // before reading them.
    static std::pair<InteractorModule::InteractorType, const Interactor::InteractorParams*> Pending()
    {
        return InteractorManager::GetSingleton()->GetPendingChangeForTest(0);
    }
    // Takes the data by value and returns the same type, so fields the test filled in beforehand,
    // such as m_PlacedObject, survive; only the state and the user data are overwritten.
    template <class Data>
    Data Notification(Interactor::ClientNotificationState state, Data data)
    {
        data.state = state;
        data.uiUserData = UserData();
        return data;
    }
    // The pause menu's inventory with the grab tool started from it and
    // the grab tool's double in player 0's hands.
    void OpenWithGrabTool()
    {
        // The tool starts in two steps. CAT_Grab only makes the screen hide, and CAT_HideCallback,
        // the movie's word that it is hidden, starts the tool; the double goes in last, because
        // the request alone puts nothing in the player's hands.
        Open(NV5_Mode_Pause_Menu);
        Set("CAT_Grab");
        Set("CAT_HideCallback");
        InteractorManager::GetSingleton()->SetPlayerInteractorForTest(0, InteractorModule::GRAB_MANIPULATOR, &m_grab);
    }
    // Looks through the whole log, so a sound from an earlier step counts too unless the log was
    // reset in between.
    static bool Played(uint32_t sound)
    {
        const std::vector<uint32_t>& played = UIAUDIO::Instance()->PlayedForTest();
        return std::find(played.begin(), played.end(), sound) != played.end();
    }

    // The interactor manager is given the addresses of these two, so they are members: a local of
    // OpenWithGrabTool would be gone before the test's body used it.
    GrabManipulator m_grab;
    RecordingTool<> m_place;
};

// Follows one chair through the whole round: accept, hide, place tool, successful placement, grab
// tool, exit. Each callback is called by hand with the state the tool would report.
TEST_F(NV5InteractorManagerTest, PlacingTheLastUnitTakesItFromEveryTabAndLeavingGivesTheScreenBackRebuilt)
{
    ASSERT_TRUE(m_items->AddObjectItem(kChairGUID));
    NV5Target& screen = Open(NV5_Mode_Pause_Menu);
    // Tab and cell are set before the accept, which acts on whatever is highlighted at that
    // moment.
    Set("CAT_CurrTab", "1");
    Set("CAT_Hi", "0");
    Set("CAT_Accept");
    EXPECT_EQ(screen.GetToolMode(), NV5Tool_Place);
    EXPECT_TRUE(screen.GetFlowForward()) << "the screen hides for the tool";
    // Accepting an item to place asks for no change of game state; the screen only steps aside and
    // waits to be given back.
    EXPECT_FALSE(Flow::IsFlowRequestPending());
    Set("CAT_HideCallback");
    EXPECT_TRUE(GameData::IsBuildBuyMode());
    EXPECT_TRUE(screen.IsInToolMode());
    ASSERT_EQ(Pending().first, InteractorModule::PLACE_MANIPULATOR);
    // The cast gives null when the parameters belong to another tool, and the ASSERT below stops
    // the test before they are read.
    const auto* const place = dynamic_cast<const PlaceManipulator::PlaceManipulatorParams*>(Pending().second);
    ASSERT_NE(place, nullptr);
    EXPECT_TRUE(place->m_IsInventoryMode);
    EXPECT_EQ(place->m_ObjectGUID, kChairGUID);
    EXPECT_EQ(place->uiCallbackUserData, UserData());
    EXPECT_TRUE(Panel().IsInventoryMode());
    EXPECT_EQ(Panel().GetNextMode(), BBHTarget::eBBHMode_Place);
    EXPECT_EQ(Panel().GetCurrentPrice(), 0) << "an inventory item costs nothing";
    EXPECT_EQ(Panel().GetCurrentCount(), 1);

    const EVec3 cursor(6.5f, 3.5f, 0.0f);
    // The place tool's double is moved to a spot of its own, so that the grab tool's start
    // position further down can only have come from it.
    m_place.SetPos(cursor);
    // Drops the place tool's request, so the grab tool found by Pending() below must have been
    // asked for by the callback. The player's interactor is set again afterwards because the reset
    // comes first.
    InteractorManager::ResetForTest();
    InteractorManager::GetSingleton()->SetPlayerInteractorForTest(0, InteractorModule::PLACE_MANIPULATOR, &m_place);
    PlaceManipulator::CallbackData placed;
    placed.m_PlacedObject = Make(kChairGUID);
    // Starts as true so that the false expected below shows the callback wrote it.
    placed.m_RestartPlacement = true;
    placed = Notification(Interactor::CNS_OPERATION_STATE_SUCCESS, placed);
    NV5InteractorManager::static_PlaceManipulatorCallback(&placed);
    EXPECT_FALSE(placed.m_RestartPlacement) << "one unit at a time";
    EXPECT_EQ(placed.m_PlacedObject->GetData(ObjectItem::kValueField), 40) << "the item's state goes to the object";
    EXPECT_EQ(m_items->CountItems(), 0);
    // Each tab is checked because one item can be listed on more than one, and a tab left out of
    // the rebuild would still offer a chair that is gone.
    for (int32_t tab = 0; tab < NV5_Num_Tabs; ++tab)
        EXPECT_EQ(screen.GetInventoryManager().GetCount(tab), 0u) << "tab " << tab;
    EXPECT_EQ(Tools().GetItem(), nullptr) << "the rebuild took the item's entry";
    ASSERT_EQ(Pending().first, InteractorModule::GRAB_MANIPULATOR);
    const auto* const grab = dynamic_cast<const GrabManipulator::GrabManipulatorParams*>(Pending().second);
    ASSERT_NE(grab, nullptr);
    EXPECT_TRUE(grab->m_IsInventoryMode);
    // The grab tool takes over where the place tool stood, so the cursor does not jump when the
    // tools change.
    EXPECT_TRUE(grab->m_UseStartPos);
    EXPECT_EQ(grab->m_StartPos, cursor);
    EXPECT_EQ(Panel().GetNextMode(), BBHTarget::eBBHMode_Grab);

    // Leaving goes through the grab callback because the grab tool replaced the place tool once
    // the last unit was down.
    auto leave = Notification(Interactor::CNS_EXIT_TOOL, GrabManipulator::CallbackData(false));
    NV5InteractorManager::static_GrabManipulatorCallback(&leave);
    EXPECT_FALSE(GameData::IsBuildBuyMode());
    EXPECT_FALSE(screen.IsInToolMode());
    EXPECT_FALSE(screen.GetFlowForward()) << "shown again";
    EXPECT_FALSE(Panel().IsWanted());
    EXPECT_TRUE(Played(NV5Target::kBackFromToolSound));
    EXPECT_EQ(Get("CAT_TotInv"), "0");
    EXPECT_FALSE(Flow::IsFlowRequestPending()) << "the screen stays up";
}

// Sends the same four states to both callbacks. The place callback's answer for a cancel is false
// and the panel keeps its price; the grab callback's is true and the panel is emptied.
TEST_F(NV5InteractorManagerTest, ThePlaceCallbackLeavesACancelAloneAndTheGrabCallbackResetsThePanel)
{
    OpenWithGrabTool();
    const struct {
        Interactor::ClientNotificationState state;
        bool place, grab;
    } cases[] = {
        {Interactor::CNS_OPERATION_STATE_CANCEL, false, true},
        {Interactor::CNS_SESSION_SWAP_TOOLS, false, false},
        {Interactor::CNS_EVENT_AVAILABLE_BUILD_ITEM_COUNT_CHANGED, false, false},
        {Interactor::CNS_SHOW_CATALOG, true, true},
    };
    for (const auto& c : cases) {
        // The panel is filled again for each row, so a reset made by the cancel row cannot pass
        // for the result of a later one.
        const BBHPriceInfo price(75, 1, true);
        Tools().UpdateBBHState(&price, kChairIcon, BBHTarget::eBBHMode_Grab, true);
        auto placeData = Notification(c.state, PlaceManipulator::CallbackData());
        // The place callback goes first because it must leave the price at 75; after the grab
        // callback a cancel has already brought it to 0.
        EXPECT_EQ(Tools().PlaceModeCallback(placeData), c.place) << "state " << c.state;
        EXPECT_EQ(Panel().GetCurrentPrice(), 75) << "state " << c.state;
        auto grabData = Notification(c.state, GrabManipulator::CallbackData(false));
        EXPECT_EQ(Tools().GrabModeCallback(grabData), c.grab) << "state " << c.state;
        // Only the cancel resets: the price goes from 75 to 0, and sell mode and the active tool
        // go off. The other states must leave all three as they were.
        const bool reset = c.state == Interactor::CNS_OPERATION_STATE_CANCEL;
        EXPECT_EQ(Panel().GetCurrentPrice(), reset ? 0 : 75) << "state " << c.state;
        EXPECT_EQ(Panel().IsSellMode(), !reset) << "state " << c.state;
        EXPECT_EQ(Panel().IsToolActive(), !reset) << "state " << c.state;
    }
    EXPECT_TRUE(m_screen->IsInToolMode()) << "none of these leaves the tool";
}

// Both objects get the same value of 120, so the type alone makes the difference: the chair shows
// 120 and the stall half of it, 60.
TEST_F(NV5InteractorManagerTest, APickUpShowsTheObjectsSaleValueReducedAtThePlaza)
{
    OpenWithGrabTool();
    const struct {
        int32_t guid;
        int32_t price;
    } cases[] = {{kChairGUID, 120}, {kStallGUID, 60}};
    for (const auto& c : cases) {
        cXObject* const object = Make(c.guid);
        // Written to the object itself, which is where the price on the panel is taken from;
        // whatever value Make gave it does not matter.
        object->SetData(ObjectItem::kValueField, 120);
        auto picked = Notification(Interactor::CNS_OPERATION_STATE_GRAB_PICKUP, GrabManipulator::CallbackData(false));
        picked.m_pCurrentObject = object;
        EXPECT_TRUE(Tools().GrabModeCallback(picked));
        EXPECT_EQ(Panel().GetCurrentPrice(), c.price) << "type " << c.guid;
        EXPECT_EQ(Panel().GetCurrentCount(), 1);
        EXPECT_TRUE(Panel().IsToolActive());
        EXPECT_EQ(Panel().GetNextMode(), BBHTarget::eBBHMode_Grab);
    }
}

// The preselected answer is the last one offered in both rows: index 2 of three for the chair,
// index 1 of two for the door. A choice added or removed has to move it along.
TEST_F(NV5InteractorManagerTest, TheSellQuestionOffersTheInventoryForAnythingButPartsOfTheBuilding)
{
    OpenWithGrabTool();
    // The door's question comes after the chair's: its third option is cleared.
    const struct {
        int32_t guid;
        int32_t options, preselected;
        const char* third;
    } cases[] = {{kChairGUID, 3, 2, "KEEP"}, {kDoorGUID, 2, 1, ""}};
    // Nobody answers the chair's question before the door's is raised, so both fill the same
    // dialog and anything not overwritten would still be there.
    for (const auto& c : cases) {
        auto removed =
            Notification(Interactor::CNS_OPERATION_STATE_GRAB_REMOVE_FROM_WORLD, GrabManipulator::CallbackData(false));
        removed.m_pCurrentObject = Make(c.guid);
        // Clears the log so that the second question has to play its own sound.
        UIAUDIO::Instance()->ResetForTest();
        EXPECT_TRUE(Tools().GrabModeCallback(removed));
        const UIDialog& d = Tools().GetSellDialog();
        EXPECT_TRUE(Tools().IsUIDialogExecuting());
        EXPECT_TRUE(Played(NV5InteractorManager::kSellDialogSound));
        EXPECT_EQ(d.number_of_selections, c.options) << "type " << c.guid;
        EXPECT_EQ(d.preselected, c.preselected) << "type " << c.guid;
        EXPECT_EQ(Narrow(d.selection0), "YES");
        EXPECT_EQ(Narrow(d.selection1), "NO");
        // An empty third option for the door shows that the chair's KEEP was wiped, not merely
        // left out of the count.
        EXPECT_EQ(Narrow(d.selection2), c.third) << "type " << c.guid;
        EXPECT_EQ(Narrow(d.title), "SELL?");
        EXPECT_EQ(d.continueType, 1);
        EXPECT_EQ(d.timeoutEnabled, 0);
    }
}

// The choice is the index of the option on the dialog: 0 sells, 1 keeps, 2 stores. Selling a chair
// worth 120 takes the funds from 1000 to 1120, and the other two answers leave them alone.
TEST_F(NV5InteractorManagerTest, EachAnswerToTheSellQuestionDoesItsOwnWithTheObjectInHand)
{
    OpenWithGrabTool();
    const struct {
        const char* what;
        int choice;
        bool stillInHand;
        int32_t funds;
        int32_t items;
    } cases[] = {
        {"yes sells it", 0, false, 1120, 0},
        {"no keeps it in hand", 1, true, 1000, 0},
        {"the inventory takes it", 2, false, 1000, 1},
    };
    for (const auto& c : cases) {
        // Items and funds go back to their start for each row, so the figures in the table do not
        // add up from row to row.
        m_items->Clear();
        SetSimulatorFunds(1000);
        cXObject* const chair = Hold(m_grab, Make(kChairGUID));
        chair->SetData(ObjectItem::kValueField, 120);
        // The question is raised directly, without a grab notification, as only the answers matter
        // here.
        Tools().CreateSellDialog(chair);
        Tools().Sell_DialogSelectionCallback(c.choice);
        EXPECT_FALSE(Tools().IsUIDialogExecuting()) << c.what;
        EXPECT_EQ(m_grab.GetObjectInHand() != nullptr, c.stillInHand) << c.what;
        EXPECT_EQ(GetSimulatorFunds(), c.funds) << c.what;
        EXPECT_EQ(m_items->CountItems(), c.items) << c.what;
        // After a no the chair is still held, so it is let go before the next row puts a new one
        // in the same hand.
        if (c.stillInHand) m_grab.CancelCurrentGrab();
    }
    // The last row stored the chair after the inventory was cleared, so it is the first and only
    // item.
    EXPECT_EQ(m_items->GetItem(0)->GetGuid(), kChairGUID);
}

// Choosing the inventory when it is full must lose nothing: the chair stays in hand, the count
// stays the same and a help dialog with one button explains why.
TEST_F(NV5InteractorManagerTest, AFullInventoryLeavesTheObjectInHandAndSaysSo)
{
    OpenWithGrabTool();
    while (m_items->CanHoldMoreNonTokens()) ASSERT_TRUE(m_items->AddObjectItem(kPlainGUID));
    // The loop above ends once the inventory refuses more non-tokens; this pins down that the
    // limit is 32 and that it really was reached.
    ASSERT_EQ(m_items->GetNonTokenCount(), 32);
    cXObject* const chair = Hold(m_grab, Make(kChairGUID));
    Tools().CreateSellDialog(chair);
    Tools().Sell_DialogSelectionCallback(2);
    // Compares the pointer, so the very same chair must still be held and not a copy.
    EXPECT_EQ(m_grab.GetObjectInHand(), chair);
    EXPECT_EQ(m_items->CountItems(), 32);
    const HelpDialog& full = Tools().GetHelpDialog();
    EXPECT_EQ(Narrow(full.title), "FULL UP");
    EXPECT_EQ(Narrow(full.body), "NO ROOM");
    EXPECT_EQ(Narrow(full.selection0), "OK");
    EXPECT_EQ(full.number_of_selections, 1);
    m_grab.CancelCurrentGrab();
}

// The refusal is checked at two levels. The screen hides its button and ignores the request, and
// the manager turns the tool away even when it is called directly.
TEST_F(NV5InteractorManagerTest, WhileBuyAndBuildAreDisabledThereIsNoGrabTool)
{
    m_module->DisableBuyAndBuild(Make(kPlainGUID));
    Open(NV5_Mode_Pause_Menu);
    EXPECT_EQ(Get("CAT_ShowGrab"), "0");
    // Sent although the button is hidden, because hiding it does not stop the variable from being
    // set.
    Set("CAT_Grab");
    EXPECT_FALSE(m_screen->GetFlowForward()) << "the screen stays";
    // Goes past the screen's own check, so the manager has to refuse by itself.
    Tools().EnterToolMode(&*m_screen, NV5Tool_Grab, nullptr);
    EXPECT_NE(Pending().first, InteractorModule::GRAB_MANIPULATOR) << "no grab tool";
    EXPECT_FALSE(m_screen->IsInToolMode()) << "left at once";
}

}  // namespace
