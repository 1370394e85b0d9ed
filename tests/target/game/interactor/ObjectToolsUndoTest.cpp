// The grab and place tools on a built 48 x 48 lot, driven by direct
// commands and answered by a client that acts as the build screens do
// (selling, deleting, charging a purchase): each act's one undo record and
// its undo and redo, the clone's price test, the once-a-frame buttons, the
// refusals, and an undo whose final drop is refused or whose object may not
// be deleted.
#include "target/game/interactor/GrabManipulator.h"
#include "target/game/interactor/PlaceManipulator.h"

#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/InteractorPlacement.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/CURTarget.h"
#include "tests/target/game/interactor/ObjectToolWorld.h"
#include "tests/target/game/ui/targets/LiveDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using InteractorModule::GrabManipulator;
using InteractorModule::Interactor;
using InteractorModule::ObjectManipulator;
using InteractorModule::PlaceManipulator;
using InteractorModule::PlacementObject;
using IIM = InteractorModule::InteractorInputManager;
using CNS = Interactor::ClientNotificationState;

// The same bit MakeMovable writes into the user flags. The other two are tested on that same data
// field: the deletable bit decides whether the player may sell or delete, and 0x20 turns a clone
// away.
constexpr int16_t kMayLift = 0x2;
constexpr int16_t kMayLiftAndDelete = kMayLift | InteractorModule::kUserFlagDeletable;
constexpr int16_t kMayNotClone = 0x20;
// The data index holding what an object is worth now. A sale pays this amount, not the catalogue
// price.
constexpr int32_t kObjDataValue = 41;

// The screen that started the tools: it hears every notification through
// the user word it gave, and answers as a test says.
struct Client {
    // The pointer is the object as it was when the notice came. A sale or deletion may have ended
    // it since, so compare it at most and do not follow it.
    struct Heard {
        CNS state;
        cXObject* object;
    };
    // The tools call back through a plain function pointer, so this is static and finds its client
    // again in the user word that Starts filled in. The casts tell the grab tool's data from the
    // place tool's. Data of neither kind is recorded with a null object.
    static void Hear(Interactor::CallbackData* data)
    {
        Client* const self = reinterpret_cast<Client*>(data->uiUserData);
        cXObject* object = nullptr;
        if (const auto* grab = dynamic_cast<const GrabManipulator::CallbackData*>(data))
            object = grab->m_pCurrentObject;
        if (const auto* place = dynamic_cast<const PlaceManipulator::CallbackData*>(data))
            object = place->m_PlacedObject;
        // Recorded before the answer runs, so that a notice set off by the answer itself lands
        // behind this one and States() keeps the true order.
        self->heard.push_back({data->state, object});
        if (self->answer) self->answer(data);
    }
    std::vector<CNS> States() const
    {
        std::vector<CNS> states;
        for (const Heard& h : heard) states.push_back(h.state);
        return states;
    }
    // A template because each tool has its own parameter type with the same two fields. The tool
    // keeps a bare address, so the client has to outlive the session it starts.
    template <class Params>
    void Starts(Params& params)
    {
        params.uiCallbackUserData = reinterpret_cast<uintptr_t>(this);
        params.fnNotificationCallBack = &Client::Hear;
    }

    std::vector<Heard> heard;
    std::function<void(Interactor::CallbackData*)> answer;
};

// What a new object's start-up does in the game: it may be lifted (and, as
// the test says, deleted); the grid's tiles take no room.
class NewbornObjects : public Commander {
public:
    // Undo, clone and repeated placement make objects inside the tool, where a test has no chance
    // to call MakeHandMovable. This gives them the same data at creation. Other commands, and ids
    // that find no object, change nothing.
    bool DoCommand(int16_t cmd, int32_t id) override
    {
        cXObject* const object = cmd == kCmdObjectCreated ? InteractorModule::GetObjectFromInt16(int16_t(id)) : nullptr;
        if (!object) return false;
        const bool grid = object->GetGUID() == int32_t(PlacementObject::kGridTileGUID);
        // A grid tile gets 0x3 | 0x2000 = 0x2003, the value MakeHandMovable arrives at in two
        // steps. With the zero extent set below, it can lie under the object it shows without
        // blocking it.
        object->SetData(42, grid ? int16_t(0x3 | kAnyTile) : int16_t(0x3));
        object->SetData(InteractorModule::kObjDataSlotHeightMask, 0x1);
        object->SetData(InteractorModule::kObjDataRotationIncrement, 2);
        object->SetData(InteractorModule::kObjDataUserFlags, grid ? kMayLift : m_userFlags);
        if (grid) object->SetData(kDataExtentFlags, kZeroExtent);
        return false;
    }
    // Read at each creation, so a change touches only objects made afterwards. Chair() writes its
    // own flags over these.
    int16_t m_userFlags = kMayLiftAndDelete;
};

// Moves the held object with no input or frame update: the cursor is set directly, and the true
// passed to FollowCursorWithObject says that a move was asked for. Without it the object would
// stay where it was.
class TestGrab : public GrabManipulator {
public:
    void MoveTo(int32_t x, int32_t y)
    {
        m_pos = ObjectToolWorldPos(x, y);
        FollowCursorWithObject(true);
    }
    // World x comes from tile y and the other way round, each at the tile's centre: tile (14, 10)
    // gives (10.5, 14.5, 0). The fixture's OverTile does the same but is protected, out of reach
    // of the tool classes.
    static EVec3 ObjectToolWorldPos(int32_t x, int32_t y) { return EVec3(float(y) + 0.5f, float(x) + 0.5f, 0.0f); }
};

class TestPlace : public PlaceManipulator {
public:
    void MoveTo(int32_t x, int32_t y)
    {
        m_pos = TestGrab::ObjectToolWorldPos(x, y);
        FollowCursorWithObject(true);
    }
};

// Runs the grab tool as the current tool with m_client listening, on top of the base's lot. The
// base's own place-type tool stays alive but is no longer the one in use.
class ObjectToolsUndoTest : public ObjectToolWorld {
protected:
    void SetUp() override
    {
        ObjectToolWorld::SetUp();
        // Made before the grab tool and before any test acts, so that objects the tools create
        // from here on get their data.
        m_newborn = std::make_unique<NewbornObjects>();
        m_grab = std::make_unique<TestGrab>();
        m_grab->AttachCamera(m_cam.get());
        UseTool(m_grab.get(), InteractorModule::GRAB_MANIPULATOR);
        GrabManipulator::GrabManipulatorParams params;
        m_client.Starts(params);
        m_grab->OnStart(&params);
        // Every test starts from 1000 and an empty sound log. Both are set after OnStart, so
        // nothing the start does can show up in them.
        SetSimulatorFunds(1000);
        UIAUDIO::Instance()->ResetForTest();
    }
    void TearDown() override
    {
        // Stopped while the world and its objects still stand, since the tool may have to let go
        // of something.
        m_grab->OnStop();
        // The cheat is global and would otherwise carry over into later tests.
        GetULMGlobals()->Cheats.m_cheatEnableFreeItems = false;
        // The base resets the interactor manager, which knows the grab tool through UseTool. The
        // tool is therefore destroyed only after this call.
        ObjectToolWorld::TearDown();
        m_grab.reset();
        m_newborn.reset();
    }

    // A chair standing on the lot, worth its value.
    cXObject* Chair(int32_t x, int32_t y, int16_t direction = 0, int16_t flags = kMayLiftAndDelete)
    {
        cXObject* const chair = Make(kChairGUID);
        MakeMovable(chair);
        // Has to follow MakeMovable, which sets the user flags to 0x2 and would wipe out the flags
        // asked for.
        chair->SetData(InteractorModule::kObjDataUserFlags, flags);
        chair->SetData(InteractorModule::kObjDataDirection, direction);
        chair->SetData(kObjDataValue, kChairValue);
        chair->Place(Tile(x, y), 1, nullptr, 0);
        EXPECT_TRUE(chair->IsInWorld());
        return chair;
    }
    // A failed ASSERT leaves only this helper and not the test that called it, so the lines after
    // a failed Take still run. The same goes for Move and Remove.
    void Take(cXObject* object) { ASSERT_TRUE(m_grab->TryGrabbingWorldObjectFromId(object->GetID())); }
    // Picks the object up and puts it down at the tile, turned CCW once per turn.
    void Move(cXObject* object, int32_t x, int32_t y, int32_t turns = 0)
    {
        Take(object);
        // The object is brought to the tile first, so that the turns happen there and not at the
        // spot it was picked up from.
        m_grab->MoveTo(x, y);
        for (int32_t n = 0; n < turns; ++n) m_grab->OnCommandPressed(IIM::EICMD_CURSOR_ROTATE_CW, 1.0f);
        // A turn changes the footprint, so the object follows the cursor once more and the drop is
        // judged on the turned object. Without turns this only repeats the first call.
        m_grab->MoveTo(x, y);
        ASSERT_TRUE(m_grab->DropCurrentObject());
    }
    // Picks the object up and hands it to the screen, which sells or deletes it.
    void Remove(cXObject* object, void (*screen)())
    {
        // Set before the pick-up, which sends a notice too; the state test keeps the screen
        // function for the removal alone. The tool only announces the removal: it is the screen
        // function that sells or deletes what is in hand.
        m_client.answer = [screen](Interactor::CallbackData* data) {
            if (data->state == Interactor::CNS_OPERATION_STATE_GRAB_REMOVE_FROM_WORLD) screen();
        };
        Take(object);
        m_grab->TryRemoveCurrentObjectFromWorld();
        // Later notices should only be recorded. An answer left in place would sell or delete
        // again at the next removal.
        m_client.answer = nullptr;
        ASSERT_FALSE(m_grab->GetPlacementObject().ObjectIsInHand());
    }
    // One static record shared by the tools, which is how the grab tool can undo what a place tool
    // bought. An undo overwrites it with its own inverse, so this reference shows the latest
    // state; copy it to compare before and after.
    static UndoRedoCommand& Record() { return ObjectManipulator::m_UndoRedoCommand; }
    static FTilePt TileOf(const cXObject* object)
    {
        // Objects stand at tile centres, so the fractions are dropped to compare with whole tiles.
        const FTilePt t = object->GetLocation();
        return FTilePt(t.x.Integer(), t.y.Integer());
    }
    // The chairs standing on the lot.
    std::vector<cXObject*> ChairsOnLot() const
    {
        // Goes by being in the world, so a chair in hand counts too while it is shown standing on
        // the lot.
        std::vector<cXObject*> chairs;
        for (cXObject* o = m_module->GetFirst(); o; o = o->GetNext())
            if (o->GetGUID() == kChairGUID && o->IsInWorld()) chairs.push_back(o);
        return chairs;
    }
    int32_t CountObjects() const
    {
        // Walks the module's whole list, in the world or not, other types included. The total
        // means little by itself; compare two counts to find an object left behind or lost.
        int32_t n = 0;
        for (const cXObject* o = m_module->GetFirst(); o; o = o->GetNext()) ++n;
        return n;
    }
    static std::vector<uint32_t> Played() { return UIAUDIO::Instance()->PlayedForTest(); }

    // Differs from kChairPrice (150), so a sale at the catalogue price or a purchase at the value
    // would show in the funds.
    static constexpr int16_t kChairValue = 120;
    std::unique_ptr<NewbornObjects> m_newborn;
    std::unique_ptr<TestGrab> m_grab;
    Client m_client;
};

TEST_F(ObjectToolsUndoTest, UndoAfterAMovePutsTheObjectBackAsItWasAndAgainForward)
{
    cXObject* const chair = Chair(10, 10);
    Move(chair, 14, 10, 1);
    // Read from the chair and not written as a number, since the step belongs to the tool. It must
    // not be 0, or the direction checks below could not tell turned from unturned.
    const int16_t turned = chair->GetData(InteractorModule::kObjDataDirection);
    ASSERT_NE(turned, 0);
    EXPECT_EQ(Record().m_CommandID, kUndoObjectMoved);

    struct Step {
        FTilePt tile;
        int16_t direction;
    };
    // The first press goes back to (10, 10) facing 0. That undo records its own inverse, so the
    // second press brings the chair to (14, 10) turned again.
    for (const Step& s : {Step{FTilePt(10, 10), 0}, Step{FTilePt(14, 10), turned}}) {
        UIAUDIO::Instance()->ResetForTest();
        m_client.heard.clear();
        ASSERT_TRUE(m_grab->OnUndoButton());
        EXPECT_TRUE(chair->IsInWorld());
        EXPECT_EQ(TileOf(chair), s.tile);
        EXPECT_EQ(chair->GetData(InteractorModule::kObjDataDirection), s.direction);
        EXPECT_EQ(Record().m_CommandID, kUndoObjectMoved) << "a move's inverse is a move";
        // The whole lists are compared, here and below: the undo lifts and drops the chair without
        // a pick-up sound or notice of its own reaching the player or the client.
        EXPECT_EQ(Played(), std::vector<uint32_t>{GrabManipulator::kSoundCancel});
        EXPECT_EQ(m_client.States(), std::vector<CNS>{Interactor::CNS_EVENT_UNDO});
    }
    EXPECT_FALSE(m_grab->GetPlacementObject().ObjectIsInHand());
}

// A sale (undo buys back at the recorded price, 104; again sells, 103) and a
// deletion (undo makes a new object, 102; again deletes it, 101).
TEST_F(ObjectToolsUndoTest, UndoAfterASaleOrADeletionRebuildsTheObjectAndAgainTakesItAway)
{
    struct Case {
        const char* what;
        void (*screen)();
        UndoCommandId removed;
        UndoCommandId rebuilt;
        int32_t charged;
        uint32_t rebuildSound;
        uint32_t removeSound;
    };
    // The sale takes the funds from 1000 to 1120, back to 1000 on undo and to 1120 again. The
    // deletion moves no money, so they stay at 1000 throughout.
    const Case cases[] = {
        {"sale", &UISimulatorSupport::SellObjectInHand, kUndoObjectSold, kUndoObjectBought, kChairValue,
         GrabManipulator::kSoundBuyBack, GrabManipulator::kSoundSellBack},
        {"deletion", &UISimulatorSupport::DeleteObjectInHand, kUndoObjectDeleted, kUndoObjectRestored, 0,
         GrabManipulator::kSoundCancel, GrabManipulator::kSoundCancel},
    };
    for (const Case& c : cases) {
        SetSimulatorFunds(1000);
        cXObject* const chair = Chair(20, 8, 2);
        // From here the chair pointer is dead. The checks look for what stands on the lot instead.
        Remove(chair, c.screen);
        ASSERT_TRUE(ChairsOnLot().empty()) << c.what;
        EXPECT_EQ(GetSimulatorFunds(), 1000 + c.charged) << c.what;
        EXPECT_EQ(Record().m_CommandID, c.removed) << c.what;

        UIAUDIO::Instance()->ResetForTest();
        ASSERT_TRUE(m_grab->OnUndoButton()) << c.what;
        ASSERT_EQ(ChairsOnLot().size(), 1u) << c.what;
        cXObject* const rebuilt = ChairsOnLot()[0];
        // The rebuilt chair is a new object with its own id. The record has to name that one, or
        // the next press would look for the chair that is gone.
        EXPECT_EQ(Record().m_ObjectID, rebuilt->GetID()) << c.what;
        EXPECT_EQ(TileOf(rebuilt), FTilePt(20, 8)) << c.what;
        EXPECT_EQ(rebuilt->GetData(InteractorModule::kObjDataDirection), 2) << c.what;
        EXPECT_EQ(GetSimulatorFunds(), 1000) << c.what << ": bought back at the price it sold for";
        EXPECT_EQ(Record().m_CommandID, c.rebuilt) << c.what;
        // Only the first sound is checked, so others may follow it.
        EXPECT_EQ(Played().front(), c.rebuildSound) << c.what;

        UIAUDIO::Instance()->ResetForTest();
        ASSERT_TRUE(m_grab->OnUndoButton()) << c.what;
        EXPECT_TRUE(ChairsOnLot().empty()) << c.what;
        EXPECT_EQ(GetSimulatorFunds(), 1000 + c.charged) << c.what;
        EXPECT_EQ(Record().m_CommandID, c.removed) << c.what;
        // With the object gone its id is of no use; the type is what a further undo would build
        // from.
        EXPECT_EQ(Record().m_ObjectGUID, kChairGUID) << c.what;
        EXPECT_EQ(Played().front(), c.removeSound) << c.what;
    }
}

TEST_F(ObjectToolsUndoTest, UndoAfterAPurchaseRemovesAndRefundsItAndAgainBuysItBack)
{
    TestPlace place;
    place.AttachCamera(m_cam.get());
    UseTool(&place, InteractorModule::PLACE_MANIPULATOR);
    // The catalogue charges a purchase as it is told of it.
    m_client.answer = [](Interactor::CallbackData* data) {
        // The place tool leaves the charge to its client, so without this the funds would stay at
        // 1000 after the purchase. The undo and redo below move the money themselves, which is why
        // the answer is cleared before them.
        if (data->state == Interactor::CNS_OPERATION_STATE_SUCCESS)
            SetSimulatorFunds(GetSimulatorFunds() - kChairPrice);
    };
    PlaceManipulator::PlaceManipulatorParams params;
    params.m_ObjectGUID = kChairGUID;
    m_client.Starts(params);
    place.OnStart(&params);
    place.MoveTo(6, 30);
    place.TryPlacingCurrentObject();
    place.OnStop();
    m_client.answer = nullptr;
    ASSERT_EQ(ChairsOnLot().size(), 1u);
    EXPECT_EQ(GetSimulatorFunds(), 1000 - kChairPrice);
    EXPECT_EQ(Record().m_CommandID, kUndoObjectBought);
    // A purchase is recorded at the price of 150, not the chair's value of 120. Undo therefore
    // goes from 850 to 1000, and buying back returns to 850.
    EXPECT_EQ(Record().m_Price, kChairPrice);

    // The purchase was made with another tool that has since stopped; the grab tool finds it
    // through the shared record.
    UseTool(m_grab.get(), InteractorModule::GRAB_MANIPULATOR);
    ASSERT_TRUE(m_grab->OnUndoButton());
    EXPECT_TRUE(ChairsOnLot().empty());
    EXPECT_EQ(GetSimulatorFunds(), 1000);
    EXPECT_EQ(Record().m_CommandID, kUndoObjectSold);
    ASSERT_TRUE(m_grab->OnUndoButton());
    ASSERT_EQ(ChairsOnLot().size(), 1u);
    EXPECT_EQ(TileOf(ChairsOnLot()[0]), FTilePt(6, 30));
    EXPECT_EQ(GetSimulatorFunds(), 1000 - kChairPrice);
    EXPECT_EQ(Record().m_CommandID, kUndoObjectBought);
}

TEST_F(ObjectToolsUndoTest, APlaceClientThatAsksAgainGetsAFreshCopyTurnedAsTheLast)
{
    TestPlace place;
    place.AttachCamera(m_cam.get());
    UseTool(&place, InteractorModule::PLACE_MANIPULATOR);
    m_client.answer = [](Interactor::CallbackData* data) {
        // The answer travels back in the notice's own data: the tool reads the flag after the
        // callback returns and puts a fresh copy in hand.
        if (auto* placed = dynamic_cast<PlaceManipulator::CallbackData*>(data)) placed->m_RestartPlacement = true;
    };
    PlaceManipulator::PlaceManipulatorParams params;
    params.m_ObjectGUID = kChairGUID;
    m_client.Starts(params);
    place.OnStart(&params);
    place.MoveTo(9, 9);
    place.OnCommandPressed(IIM::EICMD_CURSOR_ROTATE_CW, 1.0f);
    place.MoveTo(9, 9);
    cXObject* const first = place.GetObjectInHand();
    const int16_t turned = first->GetData(InteractorModule::kObjDataDirection);
    // A copy starts unturned, so a direction of 0 here would let the comparison with the second
    // chair pass without proving anything.
    ASSERT_NE(turned, 0);
    place.TryPlacingCurrentObject();
    cXObject* const second = place.GetObjectInHand();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetData(InteractorModule::kObjDataDirection), turned);
    EXPECT_TRUE(first->IsInWorld());
    EXPECT_TRUE(first->GetWasPlacedByPlayer());
    place.OnCommandPressed(IIM::EICMD_EXIT_TOOL, 0.0f);
    EXPECT_EQ(Played().back(), PlacementObject::kErrorSound) << "no leaving with a copy in hand";
    // The record is of the first chair, which was put down. The copy still in hand has not been
    // bought.
    EXPECT_EQ(Record().m_CommandID, kUndoObjectBought);
    place.CancelSession();
    place.OnStop();
}

TEST_F(ObjectToolsUndoTest, SelectTwoAndCancelInOneFrameActOnce)
{
    cXObject* const chair = Chair(12, 12);
    Take(chair);
    // The frame count is held still so that both presses fall in one frame. Select-two acts first
    // and sends the removal notice; with no answer set the chair stays in hand, and the cancel is
    // swallowed.
    _framecount = 40;
    m_grab->OnCommandPressed(IIM::EICMD_ACCEPT_2, 1.0f);
    m_grab->OnCommandPressed(IIM::EICMD_CANCEL, 1.0f);
    EXPECT_EQ(m_client.States(), (std::vector<CNS>{Interactor::CNS_OPERATION_STATE_GRAB_PICKUP,
                                                   Interactor::CNS_OPERATION_STATE_GRAB_REMOVE_FROM_WORLD}));
    EXPECT_EQ(m_grab->GetObjectInHand(), chair);
    // A new frame count lets the next press through, and this time the cancel puts the chair back
    // at (12, 12).
    _framecount = 41;
    m_grab->OnCommandPressed(IIM::EICMD_CANCEL, 1.0f);
    EXPECT_EQ(m_client.States().back(), Interactor::CNS_OPERATION_STATE_CANCEL);
    EXPECT_FALSE(m_grab->GetPlacementObject().ObjectIsInHand());
    EXPECT_EQ(TileOf(chair), FTilePt(12, 12));
}

// Select takes the one lit object and asks which of several; clone takes a
// copy of the one cloneable object among them.
TEST_F(ObjectToolsUndoTest, SelectTakesTheOneLitObjectAndAsksWhichOfSeveral)
{
    LiveDisplay display;
    ActionMenu& menu = display.Menu();
    cXObject* const chair = Chair(20, 20);
    cXObject* const unique = Chair(22, 20);
    unique->SetData(InteractorModule::kObjDataUserFlags, kMayLiftAndDelete | kMayNotClone);
    // The drawables the pointer lights, the test's own.
    IVokInstance drawn[2];
    cXObject* const objects[2] = {chair, unique};
    for (int32_t i = 0; i < 2; ++i) {
        drawn[i].SetXOb(objects[i]);
        m_objects.AttachObject(&drawn[i]);
    }
    struct Case {
        const char* what;
        std::vector<cXObject*> lit;
        IIM::InteractorCommand command;
        bool holds;
        cXObject* held;  // null: a new copy of the chair
        size_t asked;
        uint32_t sound;
    };
    // Select counts all lit objects, so two of them open a menu without a sound. Clone first drops
    // those marked as not cloneable: two lit leave one, which is copied at once. Nothing lit is
    // silent, but a lit object that cannot be cloned sounds the error.
    const Case cases[] = {
        {"one lit", {chair}, IIM::EICMD_ACCEPT_1, true, chair, 0, GrabManipulator::kSoundPickup},
        {"two lit", {chair, unique}, IIM::EICMD_ACCEPT_1, false, nullptr, 2, 0},
        {"two lit, one cloneable", {chair, unique}, IIM::EICMD_CLONE, true, nullptr, 0, GrabManipulator::kSoundClone},
        {"none lit", {}, IIM::EICMD_CLONE, false, nullptr, 0, 0},
        {"one lit, not cloneable", {unique}, IIM::EICMD_CLONE, false, nullptr, 0, PlacementObject::kErrorSound},
    };
    for (const Case& c : cases) {
        // The lights are set by hand, since no frame runs here to work them out from the pointer.
        for (int32_t i = 0; i < 2; ++i)
            drawn[i].SetHighlight(IVokInstance::kCursorHighlight,
                                  std::find(c.lit.begin(), c.lit.end(), objects[i]) != c.lit.end());
        // The movie takes in the last case's menu, so it can close.
        menu.SetVariable("IMU_ShowCallback", "1");
        menu.CloseMenu(false);
        UIAUDIO::Instance()->ResetForTest();
        m_grab->OnCommandPressed(c.command, 1.0f);
        cXObject* const held = m_grab->GetObjectInHand();
        EXPECT_EQ(held != nullptr, c.holds) << c.what;
        if (held) {
            // The conditional splits the whole test: with an object named it must be that very
            // one, else it must be a chair other than the original.
            const bool right = c.held ? held == c.held : held != chair && held->GetGUID() == kChairGUID;
            EXPECT_TRUE(right) << c.what << ": the object itself, or a new copy of the chair";
        }
        const ActionMenu::MenuItem* const asked = menu.GetCurrentSubMenu();
        EXPECT_EQ(asked ? asked->GetMenuItemCount() : 0u, c.asked) << c.what;
        EXPECT_EQ(Played(), c.sound ? std::vector<uint32_t>{c.sound} : std::vector<uint32_t>{}) << c.what;
        // The next case needs an empty hand: the chair goes back to its place, and a copy is
        // discarded.
        if (held) m_grab->CancelCurrentGrab();
    }

    // The answer to "which of several" picks the chosen one up.
    for (IVokInstance& d : drawn) d.SetHighlight(IVokInstance::kCursorHighlight, true);
    menu.SetVariable("IMU_ShowCallback", "1");
    menu.CloseMenu(false);
    m_grab->OnCommandPressed(IIM::EICMD_ACCEPT_1, 1.0f);
    const ActionMenu::MenuItem* const asked = menu.GetCurrentSubMenu();
    ASSERT_NE(asked, nullptr);
    ASSERT_NE(asked->GetNext(), nullptr);
    // Read from the menu, so the test does not depend on the order of the entries, and before the
    // choice, because the menu is gone once one is made.
    cXObject* const second = asked->GetNext()->GetObject();
    // Plays the movie's part in order: the menu has been shown, an entry is highlighted, the entry
    // is chosen. The index counts from 0, so 1 is the entry after the first.
    menu.SetVariable("IMU_ShowCallback", "1");
    menu.SetVariable("IMU_Highlight", "1");
    menu.SetVariable("IMU_Choice", "1");
    EXPECT_EQ(m_grab->GetObjectInHand(), second);
    EXPECT_EQ(menu.GetCurrentSubMenu(), nullptr);
    m_grab->CancelCurrentGrab();

    for (IVokInstance& d : drawn) m_objects.m_objects.Remove(m_objects.GetHandle(&d));
}

TEST_F(ObjectToolsUndoTest, ACloneDearerThanTheFundsIsRefusedUnlessItemsAreFree)
{
    struct Case {
        int32_t funds;
        bool freeItems;
        bool taken;
    };
    const cXObject* const chair = Chair(16, 16, 4);
    // Copies of a type the player may not delete.
    m_newborn->m_userFlags = kMayLift;
    // Taken before the first copy. Every round, refused or cancelled, has to come back to this
    // count.
    const int32_t objects = CountObjects();
    // Funds of 149 are too little for a price of 150 unless items are free, and exactly 150 is
    // enough.
    for (const Case& c :
         {Case{kChairPrice - 1, false, false}, Case{kChairPrice - 1, true, true}, Case{kChairPrice, false, true}}) {
        SetSimulatorFunds(c.funds);
        GetULMGlobals()->Cheats.m_cheatEnableFreeItems = c.freeItems;
        UIAUDIO::Instance()->ResetForTest();
        GrabManipulator::GrabManipulatorParams params;
        params.m_IsCloneMode = true;
        m_client.Starts(params);
        // Starts the tool afresh over the session from SetUp, this time in clone mode, where
        // grabbing an object by its id makes a copy and leaves the original standing.
        m_grab->OnStart(&params);
        EXPECT_EQ(m_grab->TryGrabbingWorldObjectFromId(chair->GetID()), c.taken) << c.funds << c.freeItems;
        cXObject* const copy = m_grab->GetObjectInHand();
        EXPECT_EQ(copy != nullptr, c.taken);
        EXPECT_EQ(Played(),
                  std::vector<uint32_t>{c.taken ? GrabManipulator::kSoundClone : PlacementObject::kErrorSound});
        EXPECT_EQ(GetSimulatorFunds(), c.funds) << "the screen charges the clone once it is put down";
        if (!copy) continue;
        EXPECT_NE(copy, chair);
        EXPECT_EQ(copy->GetData(InteractorModule::kObjDataDirection), 4) << "turned as the original";
        m_grab->CancelCurrentGrab();
        EXPECT_EQ(CountObjects(), objects) << "a cancelled copy is gone, deletable or not";
    }
}

// Each refusal sounds once and leaves the hand, the lot and the record as
// they were.
TEST_F(ObjectToolsUndoTest, RefusalsSoundTheErrorAndChangeNothing)
{
    // Liftable but not deletable, which is what makes the removal case a refusal. The second
    // chair, on (8, 5), is there to block the drop.
    cXObject* const chair = Chair(5, 5, 0, kMayLift);
    Chair(8, 5);
    Move(chair, 6, 5);
    // A copy, not a reference, since Record() would change along with the tool. The move just made
    // gives it something to compare.
    const UndoRedoCommand before = Record();
    struct Case {
        const char* what;
        std::function<void()> act;
        bool holding;
        uint32_t sound;
    };
    const Case cases[] = {
        {"a drop on a taken tile",
         [&] {
             m_grab->MoveTo(8, 5);
             EXPECT_FALSE(m_grab->DropCurrentObject());
         },
         true, PlacementObject::kErrorSound},
        {"a sale of an object that may not be deleted", [&] { m_grab->TryRemoveCurrentObjectFromWorld(); }, true,
         PlacementObject::kErrorSound},
        {"leaving the tool while holding", [&] { m_grab->OnCommandPressed(IIM::EICMD_EXIT_TOOL, 0.0f); }, true,
         PlacementObject::kErrorSound},
        {"undo while holding", [&] { EXPECT_FALSE(m_grab->OnUndoButton()); }, true, 0},
    };
    for (const Case& c : cases) {
        Take(chair);
        // Cleared after the pick-up, which has a sound and a notice of its own, so that only the
        // refused act is left to be seen.
        UIAUDIO::Instance()->ResetForTest();
        m_client.heard.clear();
        c.act();
        EXPECT_EQ(m_grab->GetObjectInHand(), chair) << c.what;
        EXPECT_EQ(Played(), c.sound ? std::vector<uint32_t>{c.sound} : std::vector<uint32_t>{}) << c.what;
        EXPECT_TRUE(m_client.heard.empty()) << c.what;
        EXPECT_EQ(Record().m_CommandID, before.m_CommandID) << c.what;
        EXPECT_EQ(Record().m_ObjectPos, before.m_ObjectPos) << c.what;
        // Puts the chair back on (6, 5), so each case starts from the same lot and an empty hand.
        m_grab->CancelCurrentGrab();
    }
    EXPECT_EQ(TileOf(chair), FTilePt(6, 5));

    // Leaving empty-handed forgets the act; undo then has nothing to do.
    m_grab->OnCommandPressed(IIM::EICMD_EXIT_TOOL, 0.0f);
    EXPECT_EQ(m_client.States().back(), Interactor::CNS_EXIT_TOOL);
    UIAUDIO::Instance()->ResetForTest();
    m_client.heard.clear();
    // False means there was nothing to undo, and unlike a refused drop it makes no sound and sends
    // no notice.
    EXPECT_FALSE(m_grab->OnUndoButton());
    EXPECT_TRUE(Played().empty());
    EXPECT_TRUE(m_client.heard.empty());
    EXPECT_EQ(TileOf(chair), FTilePt(6, 5));
}

// An undo whose drop the lot refuses puts back what it took and throws away
// what it made, moving no money; an undo removes an object it may not
// delete by the player's rules.
TEST_F(ObjectToolsUndoTest, AnUndoTheLotRefusesLeavesTheWorldAndTheFundsAsTheyWere)
{
    struct Case {
        const char* what;
        void (*screen)();  // null: a move
    };
    for (const Case& c : {Case{"move", nullptr}, Case{"sale", &UISimulatorSupport::SellObjectInHand},
                          Case{"deletion", &UISimulatorSupport::DeleteObjectInHand}}) {
        // In the sale and deletion cases this pointer is dead after Remove, so it is used again
        // only when the case is a move.
        cXObject* const chair = Chair(30, 30);
        if (c.screen)
            Remove(chair, c.screen);
        else
            Move(chair, 33, 30);
        // Another chair has taken the spot the undo wants.
        Chair(30, 30);
        // Measured after the act and with the blocking chair in place, so the comparison covers
        // the undo alone; a sale has already paid its 120 by now.
        const int32_t funds = GetSimulatorFunds();
        const size_t chairs = ChairsOnLot().size();
        const int32_t objects = CountObjects();
        UIAUDIO::Instance()->ResetForTest();
        m_client.heard.clear();

        ASSERT_TRUE(m_grab->OnUndoButton()) << c.what;
        // The refused drop sounds the error and the undo then sounds its cancel. The press still
        // counts as handled: it returns true and the client hears of it.
        EXPECT_EQ(Played(), (std::vector<uint32_t>{PlacementObject::kErrorSound, GrabManipulator::kSoundCancel}))
            << c.what;
        EXPECT_EQ(m_client.States(), std::vector<CNS>{Interactor::CNS_EVENT_UNDO}) << c.what;
        // The record is emptied and not kept for another try, so pressing again would do nothing.
        EXPECT_EQ(Record().m_CommandID, kUndoNothing) << c.what;
        EXPECT_EQ(GetSimulatorFunds(), funds) << c.what;
        EXPECT_EQ(ChairsOnLot().size(), chairs) << c.what;
        EXPECT_EQ(CountObjects(), objects) << c.what << ": nothing made is left out of the world";
        if (!c.screen) {
            EXPECT_TRUE(chair->IsInWorld()) << c.what;
            EXPECT_EQ(TileOf(chair), FTilePt(33, 30)) << c.what;
        }
        // Clears the lot for the next case, which uses the same tiles. ChairsOnLot returns a list
        // of its own, so killing objects does not disturb the walk.
        for (cXObject* const left : ChairsOnLot()) m_module->KillObject(left->GetID());
    }

    // A bought object the player may not delete still goes back on undo.
    m_newborn->m_userFlags = kMayLift;
    SetSimulatorFunds(1000);
    cXObject* const fixed = Chair(40, 40, 0, kMayLift);
    // The record is written by hand as a purchase would leave it, which spares running a place
    // tool for it.
    Record().Erase();
    Record().m_CommandID = kUndoObjectBought;
    Record().m_ObjectID = fixed->GetID();
    Record().m_ObjectPos = Tile(40, 40);
    Record().m_Price = kChairPrice;
    ASSERT_TRUE(m_grab->OnUndoButton());
    // The chair is gone although its flags lack the deletable bit. The pointer is only handed to
    // the module to be checked, never followed.
    EXPECT_FALSE(m_module->IsValidObject(fixed));
    EXPECT_EQ(GetSimulatorFunds(), 1000 + kChairPrice);
    EXPECT_EQ(Record().m_CommandID, kUndoObjectSold);
}

}  // namespace
