// Objects in the module and on the lot: id allocation and the status words,
// idle status handed to a waiting idle primitive, calls into another
// object's trees, the containment hierarchy (tile roots, stacks, container
// slots), the placement records and the footprint rectangle.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/simulator/core/PassiveInfluenceSystem.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/objectdata/Commander.h"

#include <gtest/gtest.h>

namespace {

// Fixture over the base object world, adding three type rows and two trees. Placed covers the
// common case; tests that need a container, another type or an unplaced object call Make and Place
// themselves.
class PlacementTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        ObjDefinitionRecord styled = TypeRow(130, 0x500);
        styled.Set<DL::objectStyle>(2);
        ObjDefinitionRecord inset = TypeRow(129, 0x400);
        // A width of 8 puts the edges 4 units either side of the centre. At tile (2, 2), whose
        // centre is 32, they lie at 28 and 36 before the mask moves them.
        inset.Set<DL::tileWidth>(8);
        // One inset to a hex digit, lowest digit first: 1 at the front, then 2, 3 and 4 clockwise.
        // The four differ so that a wrong turn shows up in the footprint test.
        inset.Set<DL::footprintInsetMask>(0x4321);
        // 391 waits in an idle node of a tree with one parameter; 300 does
        // nothing and returns true.
        AssembledTree idle = Tree({Prim(0, 0, 0)});
        // A pending idle status is handed over in parameter 0, so the tree has to declare one.
        idle.numParams = 1;
        Load({TypeRow(128, kPlain), inset, styled}, {{300, Tree({Prim(60, kT, kT)})}, {391, idle}});
    }

    // With no container and slot -1 the object becomes the root of its tile, even when the tile is
    // already taken.
    TestObject* Placed(int x, int y)
    {
        TestObject* const obj = Make(kPlain);
        obj->Place(FTilePt(x, y), 1, nullptr, -1);
        return obj;
    }
};

TEST_F(PlacementTest, TheModuleNumbersObjectsAndKeepsTheirStatusWords)
{
    TestObject* const a = Make(kPlain);
    TestObject* const b = Make(kPlain);
    // Ids count from 1, which leaves 0 to mean failure from AddObject and no object from the tile
    // lookup.
    EXPECT_EQ(a->GetID(), 1);
    EXPECT_EQ(b->GetID(), 2);
    EXPECT_EQ(m_module->GetIdleStatus(2), -1) << "a new slot's word is 0xFFFF";
    EXPECT_FALSE(m_module->GetZadFlag(2, ObjectModule::kSF_Enabled));

    // Built directly, so that the test does the adding itself. The two refused calls return 0 and
    // leave the object free for the third.
    auto* const c = new TestObject(a->GetSelector(), m_module.get());
    EXPECT_EQ(m_module->AddObject(c, 2), 0) << "taken";
    EXPECT_EQ(m_module->AddObject(c, -3), 0);
    EXPECT_EQ(m_module->AddObject(c, ObjectModule::kAnyHighID), ObjectModule::kFirstHighID);
    EXPECT_EQ(m_module->GetObjectFromID(ObjectModule::kFirstHighID), c);
    auto* const e = new TestObject(a->GetSelector(), m_module.get());
    EXPECT_EQ(m_module->AddObject(e, ObjectModule::kFirstHighID), 0) << "a reserved id already held";
    EXPECT_EQ(m_module->AddObject(e, ObjectModule::kFirstHighID + 1), ObjectModule::kFirstHighID + 1);
    EXPECT_EQ(m_module->GetFirst(), e) << "added at the front";
    EXPECT_EQ(m_module->GetObjectFromID(0), nullptr);
    EXPECT_EQ(m_module->GetObjectFromID(3), nullptr);

    // Slot 1 becomes free while 2 stays taken, so the next Make must get 1 and not 3. From here
    // on, a serves only as an address to look up.
    m_module->KillObject(1);
    EXPECT_EQ(m_module->GetObjectFromID(1), nullptr);
    EXPECT_TRUE(m_module->IsValidObject(c));
    EXPECT_FALSE(m_module->IsValidObject(a));
    TestObject* const d = Make(kPlain);
    EXPECT_EQ(d->GetID(), 1) << "the first free slot";

    m_module->SetZadFlag(1, ObjectModule::kSF_HasError, true);
    // A negative status is the hard case: -7 is 0xFFF9 in 16 bits, and its sign would spill into
    // the flags if the halves were joined without masking.
    m_module->SetIdleStatus(1, -7);
    EXPECT_TRUE(m_module->GetZadFlag(1, ObjectModule::kSF_HasError));
    EXPECT_EQ(m_module->GetIdleStatus(1), -7) << "the halves are kept apart";
    m_module->SetZadFlag(1, ObjectModule::kSF_HasError, false);
    EXPECT_EQ(m_module->GetIdleStatus(1), -7);
    EXPECT_FALSE(m_module->GetZadFlag(99, ObjectModule::kSF_HasError));
}

TEST_F(PlacementTest, ClearingIdleStatusHandsItToAWaitingIdlePrimitive)
{
    TestObject* const obj = Make(kPlain);
    obj->Reset(false);
    // One step has to run first, so that the current stack element stands in the idle node.
    // ClearIdleStatus writes into that element's first parameter.
    ASSERT_TRUE(obj->Simulate(0));
    obj->SetIdleStatus(12);
    obj->ClearIdleStatus();
    EXPECT_EQ(obj->GetCurElem()->GetParams()[0], 12);
    // A cleared status reads -2, which keeps it apart from the -1 of a new slot.
    EXPECT_EQ(obj->GetIdleStatus(), -2);

    // The 12 handed over above is still there; zeroing it makes an unwanted write of -1 visible.
    obj->GetCurElem()->GetParams()[0] = 0;
    obj->SetIdleStatus(-1);
    obj->ClearIdleStatus();
    EXPECT_EQ(obj->GetCurElem()->GetParams()[0], 0) << "a negative status is not handed on";
}

TEST_F(PlacementTest, GosubObjectTreeRunsAnotherObjectsTreeAsStackObject)
{
    TestObject* const obj = Make(kPlain);
    TestObject* const other = Make(kPlain);
    obj->Reset(false);
    obj->SetIdleStatus(4);
    ASSERT_TRUE(obj->GosubObjectTree(other, nullptr, 300, false));
    // One element comes from Reset and one from the call. The new one names other as its stack
    // object, though it lies on obj's own stack.
    EXPECT_EQ(obj->GetStackSize(), 2);
    EXPECT_EQ(obj->GetCurElem()->fObjectID, other->GetID());
    EXPECT_EQ(obj->GetIdleStatus(), -2);
    EXPECT_FALSE(obj->GosubObjectTree(other, nullptr, 555, false)) << "no such tree";
}

TEST_F(PlacementTest, PlacingOnAnOccupiedTileStacksTheFormerRootOnTop)
{
    TestObject* const a = Placed(5, 5);
    EXPECT_EQ(m_module->GetTileObjectID(5, 5), a->GetID());
    EXPECT_TRUE(a->IsInWorld());
    // Data 14 is the place in the hierarchy: -1 for a tile root, 0 for an object stacked on
    // another. Object slots follow from 1.
    EXPECT_EQ(a->GetData(14), -1);

    // The newcomer goes in at the bottom: it takes over the tile, and the former root hangs from
    // it as next sibling, with the newcomer's id in data 26.
    TestObject* const b = Placed(5, 5);
    EXPECT_EQ(m_module->GetTileObjectID(5, 5), b->GetID());
    EXPECT_EQ(b->GetNextObjectSibling(), a);
    EXPECT_EQ(a->GetPrevObjectSibling(), b);
    EXPECT_EQ(a->GetData(26), b->GetID());
    EXPECT_EQ(a->GetData(14), 0);

    b->Pickup();
    EXPECT_EQ(m_module->GetTileObjectID(5, 5), a->GetID()) << "the stack drops into the freed place";
    EXPECT_EQ(a->GetData(14), -1);
    EXPECT_FALSE(b->IsInWorld());
    EXPECT_EQ(b->GetLevel(), 1);
    EXPECT_EQ(b->GetData(3), -1);

    // A stacked link without a parent is repaired when read.
    a->SetData(14, 0);
    // Building the record is the read that repairs: it yields -1 and also writes -1 back into the
    // object.
    const PlacementRecord placement(a);
    EXPECT_EQ(placement.slotNum, -1);
    EXPECT_EQ(a->GetData(14), -1);
}

TEST_F(PlacementTest, ContainersCarryTheirContents)
{
    TestObject* const box = Make(kPlain);
    box->AddObjectSlot();
    box->Place(FTilePt(3, 4), 1, nullptr, -1);
    TestObject* const item = Make(kPlain);
    // The point and level passed here differ from the box's on purpose, to show that the
    // container's own values win.
    item->Place(FTilePt(9, 9), 2, box, 0);
    EXPECT_EQ(item->GetContainer(), box);
    EXPECT_EQ(item->GetContainerID(), box->GetID());
    EXPECT_EQ(item->GetLevel(), 1) << "a contained object takes its container's level";
    EXPECT_EQ(item->GetLocation(), FTilePt(3, 4)) << "and its location";
    EXPECT_EQ(item->GetData(2), box->GetID());
    EXPECT_EQ(item->GetData(3), 0);
    EXPECT_EQ(item->GetData(14), 1) << "object slot 0 is hierarchical slot 1";

    int16_t value = 0;
    EXPECT_EQ(box->InterpValue(20, 0, nullptr, nullptr, &value, nullptr), kTrueComplete);
    EXPECT_EQ(value, item->GetID());

    box->SetLocation(FTilePt(7, 8), 1);
    EXPECT_EQ(item->GetLocation(), FTilePt(7, 8));
    // This test sets no rooms, so the moved item has none to report.
    EXPECT_EQ(item->GetData(29), kNoRoom);

    item->Pickup();
    EXPECT_EQ(box->GetContainedObject(0), nullptr);
    EXPECT_EQ(item->GetContainer(), nullptr);
}

// Records the room-score commands it is handed.
class RoomScoreListener : public Commander {
public:
    bool DoCommand(int16_t cmd, int32_t arg) override
    {
        // The argument is the room number. Keeping the calls in order lets the test tell the room
        // left from the room entered.
        if (cmd == kCmdRoomScoreChanged) rooms.push_back(arg);
        return false;
    }
    std::vector<int32_t> rooms;
};

TEST_F(PlacementTest, AScoringObjectThatChangesRoomTellsBothRooms)
{
    RoomScoreListener listener;
    // Rooms are set before anything is placed, so the first placement already finds room 3.
    SetRoomEverywhere(3);
    TestObject* const plain = Placed(4, 4);
    EXPECT_EQ(plain->GetData(29), 3);
    EXPECT_TRUE(listener.rooms.empty()) << "style 0 adds nothing to a room's score";

    TestObject* const styled = Make(0x500);
    EXPECT_EQ(styled->GetData(7), 2);
    styled->Place(FTilePt(4, 5), 1, nullptr, -1);
    // The old room is told first, then the new one. An object coming from outside the world leaves
    // kNoRoom, and Pickup below gives the same pair reversed.
    EXPECT_EQ(listener.rooms, (std::vector<int32_t>{kNoRoom, 3}));
    listener.rooms.clear();
    styled->Place(FTilePt(5, 5), 1, nullptr, -1);
    EXPECT_TRUE(listener.rooms.empty()) << "moved within the same room";
    styled->Pickup();
    EXPECT_EQ(listener.rooms, (std::vector<int32_t>{3, kNoRoom}));
}

TEST_F(PlacementTest, PlacementRecordsCountSlotsTheirOwnWay)
{
    TestObject* const box = Make(kPlain);
    box->AddObjectSlot();
    box->Place(FTilePt(3, 4), 1, nullptr, -1);
    // The box has a single slot, 0, so its location replaces (1, 1). HierarchySite adds one to the
    // slot, since 0 there stands for the stack link.
    const PlacementRecord inSlot(FTilePt(1, 1), 1, box, 0);
    EXPECT_EQ(inSlot.location, FTilePt(3, 4));
    EXPECT_EQ(HierarchySite(&inSlot).slotNum, 1);
    const PlacementRecord noSlot(FTilePt(1, 1), 1, box, 5);
    EXPECT_EQ(noSlot.location, FTilePt(1, 1)) << "no such slot: the location given";
    // A slot number means nothing without a container, so the 3 is dropped.
    const PlacementRecord loose(FTilePt(1, 1), 1, nullptr, 3);
    EXPECT_EQ(loose.slotNum, -1);
    EXPECT_EQ(HierarchySite(&loose).slotNum, -1);
}

TEST_F(PlacementTest, FootprintInsetsTurnWithTheObject)
{
    TestObject* const plain = Make(kPlain);
    FTileRect r;
    plain->ComputeRect(FTilePt(2, 2), &r);
    EXPECT_EQ(r.left.whole, 32 - 8);
    EXPECT_EQ(r.bottom.whole, 32 + 8);

    TestObject* const inset = Make(0x400);
    // Top and left insets add, right and bottom ones subtract. At direction 2 the object has made
    // a quarter turn clockwise: the front digit 1 now trims the right edge, 36 - 1 = 35, and the 4
    // moves from left to top, 28 + 4 = 32.
    struct Case {
        int16_t direction;
        int32_t top, right, bottom, left;
    } const cases[] = {
        // Nibbles 1, 2, 3, 4 clockwise from the front.
        {0, 28 + 1, 36 - 2, 36 - 3, 28 + 4},
        {2, 28 + 4, 36 - 1, 36 - 2, 28 + 3},
        {4, 28 + 3, 36 - 4, 36 - 1, 28 + 2},
    };
    for (const Case& c : cases) {
        inset->SetData(1, c.direction);
        inset->ComputeRect(FTilePt(2, 2), &r);
        EXPECT_EQ(r.top.whole, c.top) << c.direction;
        EXPECT_EQ(r.right.whole, c.right) << c.direction;
        EXPECT_EQ(r.bottom.whole, c.bottom) << c.direction;
        EXPECT_EQ(r.left.whole, c.left) << c.direction;
    }
}

TEST_F(PlacementTest, CleanupOfAnObjectNeverInTheWorldResetsItWithoutPlacing)
{
    PassiveInfluenceSystem influence;
    m_sim->SetPassiveInfluenceSystem(&influence);
    TestObject* const obj = Make(kPlain);
    ASSERT_TRUE(influence.AddObjectToMap(obj, 0, 3, 1, PassiveInfluenceSystem::kKindPerson, 0, 0));
    m_sim->AddListener(uint16_t(obj->GetID()), 1, ECTRL_CMD_SELECT, 0);
    m_module->SetTutorialObject(obj);
    // A non-zero attribute gives the reset something to undo.
    obj->SetAttr(0, 9);
    obj->Cleanup(nullptr);
    EXPECT_EQ(obj->GetAttr(0), 0);
    EXPECT_FALSE(obj->IsInWorld());
    EXPECT_EQ(m_module->GetTileObjectID(0, 0), 0);
    EXPECT_EQ(m_module->GetTutorialObject(), nullptr);
    EXPECT_EQ(m_sim->CountListeners(uint16_t(obj->GetID())), 0);
    EXPECT_EQ(influence.FindPerson(obj), nullptr) << "its influence goes with the reset";
    // The system is a local, so the simulator has to let go of it before the test returns.
    m_sim->SetPassiveInfluenceSystem(nullptr);

    TestObject* const placed = Placed(6, 6);
    placed->Cleanup(nullptr);
    EXPECT_EQ(m_module->GetTileObjectID(6, 6), placed->GetID()) << "put back where it was";
}

}  // namespace
