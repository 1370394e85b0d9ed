// The object in hand and its grid on a built lot: turning, the fire code's
// refusal, drops refused and accepted, the grid that mirrors a two-tile
// footprint and shades only its offending tiles, and putting a grabbed
// object back.
#include "target/game/interactor/PlacementObject.h"

#include "target/game/interactor/BluePrintGrid.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "tests/target/game/interactor/ObjectToolWorld.h"

#include <gtest/gtest.h>

namespace {

using InteractorModule::PlacementData;
using InteractorModule::PlacementObject;

// Each test takes an object into the hand, sets it down on the lot through MoveTo and then reads
// back the object, its grid and the grid parts' cursor flags. A drop or a reset empties the hand
// and ends the grid, so a test that needs something from the grid reads it before that.
class PlacementObjectTest : public ObjectToolWorld {
protected:
    // The object in hand put down at the tile, as the tool does at each
    // tile change; whether the spot was legal.
    bool MoveTo(int32_t x, int32_t y)
    {
        FTilePt tile = Tile(x, y);
        PlacementData data;
        const bool legal = Hand().IsLegalToPlaceAtLocation(tile, data);
        // The same data goes through the check and then the placing, and the object is put down
        // whatever the verdict. A test that needs a legal spot must therefore assert the result.
        Hand().Place(tile, data);
        return legal;
    }
    // An object with no drawable gives 0, so a comparison with kValid or kError fails instead of
    // reading through a null pointer.
    static uint32_t Flags(cXObject* object)
    {
        const IVokInstance* const drawable = GetObjectInstance(object);
        return drawable ? drawable->GetCursFlags() : 0u;
    }
    static constexpr uint32_t kValid = IVokInstance::kPlacementValid;
    static constexpr uint32_t kError = IVokInstance::kPlacementError;
};

TEST_F(PlacementObjectTest, TurningStepsAQuarterAndWrapsBetweenSixAndNought)
{
    struct Case {
        PlacementObject::RotateDirection turn;
        int16_t from;
        int16_t to;
    };
    // A quarter turn is a step of 2 and a full turn is 8: clockwise from 6 would reach 8 and
    // becomes 0, counter-clockwise from 0 becomes 6. The last two cases are plain steps without a
    // wrap.
    const Case cases[] = {
        {PlacementObject::CW, 6, 0},
        {PlacementObject::CCW, 0, 6},
        {PlacementObject::CW, 0, 2},
        {PlacementObject::CCW, 4, 2},
    };
    cXObject* const chair = Hold(kChairGUID);
    ASSERT_NE(chair, nullptr);
    ASSERT_TRUE(MoveTo(10, 10));
    for (const Case& c : cases) {
        // The direction is written straight into the object, so each case starts from its own
        // value and not from the result of the turn before.
        chair->SetData(InteractorModule::kObjDataDirection, c.from);
        Hand().Rotate(c.turn);
        EXPECT_EQ(chair->GetData(InteractorModule::kObjDataDirection), c.to) << c.from;
        EXPECT_TRUE(chair->IsInWorld()) << "put back down where it stood, from " << c.from;
        EXPECT_EQ(chair->GetLocation(), Tile(10, 10)) << c.from;
    }
}

TEST_F(PlacementObjectTest, ANewObjectIsRefusedOverTheFireCodeOrWithAnotherInHand)
{
    struct Case {
        float wall;
        bool made;
    };
    // A meter at exactly 1.0 still lets the object through; 1.1 is over the limit and leaves
    // neither object nor grid in hand.
    for (const Case c : {Case{1.0f, true}, Case{1.1f, false}}) {
        StructureMeters::SetForTest(c.wall, c.wall);
        EXPECT_EQ(Hand().CreateNewPlacementObjectFromGuid(kChairGUID, 0), c.made) << c.wall;
        EXPECT_EQ(Hand().ObjectIsInHand(), c.made) << c.wall;
        EXPECT_EQ(Hand().GetGridObject() != nullptr, c.made) << c.wall;
        // The hand must be empty before the next case, or 1.1 would be refused for the object
        // already held and would show nothing about the meters.
        Hand().Destroy();
    }
    // Meters at zero take the fire code out of play, so the refusal of a second chair comes from
    // the occupied hand.
    StructureMeters::SetForTest(0.0f, 0.0f);
    cXObject* const chair = Hold(kChairGUID);
    EXPECT_FALSE(Hand().CreateNewPlacementObjectFromGuid(kChairGUID, 0)) << "one object at a time";
    EXPECT_EQ(Hand().GetObjectInHand(), chair);
    EXPECT_FALSE(Hand().CreateNewPlacementObjectFromGuid(0x7777, 0)) << "a type the folder lacks";
}

TEST_F(PlacementObjectTest, ARefusedDropSoundsAndKeepsTheObjectAnAcceptedOneLetsItGo)
{
    cXObject* const chair = Hold(kChairGUID);
    ASSERT_TRUE(MoveTo(5, 5));
    // The tile under the chair is locked against the player's edits.
    GetFixedWorld()->SetFlags(CTilePt(5, 5, 1), 0x20);
    // The record is cleared just before the drop, so the list compared below holds the drop's own
    // sounds: exactly one error sound.
    UIAUDIO::Instance()->ResetForTest();
    PlacementData data;
    EXPECT_FALSE(Hand().Drop(&data));
    EXPECT_EQ(UIAUDIO::Instance()->PlayedForTest(), std::vector<uint32_t>{PlacementObject::kErrorSound});
    EXPECT_EQ(Hand().GetObjectInHand(), chair);
    EXPECT_NE(Hand().GetGridObject(), nullptr);

    GetFixedWorld()->SetFlags(CTilePt(5, 5, 1), 0);
    ASSERT_TRUE(MoveTo(6, 5));
    // The id is taken while the grid still exists. After the drop the hand gives null, and looking
    // the id up shows the grid is gone without touching a dead pointer.
    const int16_t gridId = Hand().GetGridObject()->GetID();
    EXPECT_TRUE(Hand().Drop(&data));
    EXPECT_FALSE(Hand().ObjectIsInHand());
    EXPECT_EQ(Hand().GetGridObject(), nullptr);
    EXPECT_EQ(m_module->GetObjectFromID(gridId), nullptr) << "the grid dies with the drop";
    EXPECT_TRUE(chair->IsInWorld());
    EXPECT_EQ(chair->GetLocation(), Tile(6, 5));
    EXPECT_EQ(Hand().GetOverrideLocation(), FTilePt(-1000, -1000));
    EXPECT_EQ(InteractorModule::BluePrintGrid::GetObjectInHand(), nullptr);
}

TEST_F(PlacementObjectTest, TheGridMirrorsTheFootprintAndAnInvalidSpotShowsOnlyItsOffendingTiles)
{
    cXObject* const bench = Hold(kBenchGUID);
    ASSERT_NE(bench, nullptr);
    EXPECT_EQ(InteractorModule::BluePrintGrid::GetObjectInHand(), bench);
    const std::vector<cXMTObject*> benchParts = Parts(bench);
    const std::vector<cXMTObject*> gridParts = Parts(Hand().GetGridObject());
    ASSERT_EQ(benchParts.size(), 2u);
    ASSERT_EQ(gridParts.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(gridParts[i]->GetXOff(), benchParts[i]->GetXOff()) << i;
        EXPECT_EQ(gridParts[i]->GetYOff(), benchParts[i]->GetYOff()) << i;
        EXPECT_TRUE(gridParts[i]->GetMiscFlag(PlacementObject::kGridMiscFlag)) << i;
    }
    // The second part lies one tile further in x, so with the bench at (8, 8) its tail, and the
    // grid's, stand on (9, 8).
    EXPECT_EQ(benchParts[1]->GetXOff(), 1);

    ASSERT_TRUE(MoveTo(8, 8));
    EXPECT_TRUE(gridParts[0]->IsInWorld()) << "the grid goes down with the object";
    EXPECT_EQ(gridParts[1]->GetLocation(), Tile(9, 8));

    // The tail's tile may not be built on: it alone spoils the spot.
    GetFixedWorld()->SetFlags(CTilePt(9, 8, 0), 0);
    // False is the verdict on the whole placement, yet each grid part of the bench is judged by
    // its own tile: the one on (8, 8) stays valid and the one on (9, 8) shows the error.
    Hand().SetShaderToValidState(false);
    EXPECT_EQ(Flags(gridParts[0]) & (kValid | kError), kValid);
    EXPECT_EQ(Flags(gridParts[1]) & (kValid | kError), kError);
    // The tail's tile still has its flags at 0, but a valid verdict marks the part valid without
    // regard to the tile.
    Hand().SetShaderToValidState(true);
    EXPECT_EQ(Flags(gridParts[1]) & (kValid | kError), kValid);
}

TEST_F(PlacementObjectTest, AOneTileObjectShowsItsOneTileAsThePlacementIs)
{
    Hold(kChairGUID);
    ASSERT_TRUE(MoveTo(8, 8));
    cXMTObject* const grid = Hand().GetGridObject();
    // The bench's first part stayed valid on this same tile under a false verdict; with a single
    // tile there is no other to blame, so it takes the error itself.
    Hand().SetShaderToValidState(false);
    EXPECT_EQ(Flags(grid) & (kValid | kError), kError) << "buildable or not, the one tile is the placement";
}

TEST_F(PlacementObjectTest, AGrabbedObjectIsPutBackWhereAndAsItStood)
{
    cXObject* const chair = Make(kChairGUID);
    MakeMovable(chair);
    chair->SetData(InteractorModule::kObjDataDirection, 2);
    // The chair is placed without the hand, facing 2 at (12, 7): this is the state the reset must
    // bring back.
    chair->Place(Tile(12, 7), 1, nullptr, 0);
    ASSERT_TRUE(chair->IsInWorld());

    EXPECT_FALSE(Hand().GrabExistingObjectInstanceFromId(int16_t(chair->GetID() + 100))) << "no such object";
    chair->SetData(InteractorModule::kObjDataUserFlags, 0);
    EXPECT_FALSE(Hand().GrabExistingObjectInstanceFromId(chair->GetID())) << "the player may not lift it";
    // Bit 0x2 of the user flags decides the lift: the same chair is refused with 0 and taken with
    // 0x2.
    chair->SetData(InteractorModule::kObjDataUserFlags, 0x2);
    ASSERT_TRUE(Hand().GrabExistingObjectInstanceFromId(chair->GetID()));
    EXPECT_EQ(Hand().GetOverrideLocation(), Tile(12, 7));

    // Both tile and direction are changed before the reset, (12, 7) to (20, 20) and 2 to 4, so
    // restoring only one of them would fail the test.
    ASSERT_TRUE(MoveTo(20, 20));
    Hand().Rotate(PlacementObject::CW);
    Hand().Reset();
    EXPECT_FALSE(Hand().ObjectIsInHand());
    EXPECT_EQ(Hand().GetGridObject(), nullptr);
    EXPECT_EQ(chair->GetLocation(), Tile(12, 7));
    EXPECT_EQ(chair->GetData(InteractorModule::kObjDataDirection), 2);
}

TEST_F(PlacementObjectTest, OnlyObjectsWithoutTheNoCloneBitMayBeCloned)
{
    cXObject* const chair = Make(kChairGUID);
    struct Case {
        int16_t flags;
        bool cloneable;
    };
    // Bit 0x20 alone decides: 0x22 is refused although it also carries the 0x2 that permits
    // lifting, and 0x2 by itself passes.
    for (const Case c : {Case{0x0, true}, Case{0x2, true}, Case{0x20, false}, Case{0x22, false}}) {
        chair->SetData(InteractorModule::kObjDataUserFlags, c.flags);
        EXPECT_EQ(InteractorModule::is_object_cloneable(chair), c.cloneable) << c.flags;
    }
    EXPECT_FALSE(InteractorModule::is_object_cloneable(nullptr));
}

}  // namespace
