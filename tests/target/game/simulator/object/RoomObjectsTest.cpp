// What a room gathers from the objects standing on its tiles: counts by room
// function, lamps and windows with their light, dirt and room impact.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/level/EHouse.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"

#include <gtest/gtest.h>

namespace {

// These values tie each type row loaded in SetUp to the Make or PlacedWith call that builds an
// object of it, so a constant used here without a row in the Load list would have no definition
// behind it.
constexpr int32_t kWindowType = 0x600;
constexpr int32_t kRoofType = 0x700;
constexpr int32_t kWallPieceType = 0x800;

class RoomObjectsTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        ObjDefinitionRecord window = TypeRow(129, kWindowType);
        window.Set<DL::type>(8);
        ObjDefinitionRecord roof = TypeRow(130, kRoofType);
        roof.Set<DL::type>(14);
        roof.Set<DL::objectStyle>(2);
        ObjDefinitionRecord wall = TypeRow(131, kWallPieceType);
        wall.Set<DL::type>(5);
        wall.Set<DL::objectStyle>(1);
        Load({TypeRow(128, kPlain), window, roof, wall});
        RoomManager::CreateInstance();
        ASSERT_TRUE(GetFixedWorld()->SetSize(16, 16, false));
        // The four calls close the block from (3, 3) to (6, 6), each wall standing on the outer
        // side of a tile inside the block. That gives one room of 4 x 4 = 16 tiles, and the light
        // figures checked below divide by that 16.
        for (int i = 3; i <= 6; ++i) {
            Wall(3, i, kTopLeft);
            Wall(6, i, kBottomRight);
            Wall(i, 3, kTopRight);
            Wall(i, 6, kBottomLeft);
        }
    }
    static void Wall(int x, int y, int32_t segment)
    {
        // The tile's present walls are read first and added to, because a corner such as (3, 3) is
        // visited twice by SetUp. Starting from an empty TileWalls would drop the first wall and
        // open the room.
        TileWalls w = GetFixedWorld()->GetWall(CTilePt(x, y, 1));
        w.AddWall(segment);
        w.SetStyle(kNormalStyle, segment);
        GetFixedWorld()->SetWall(CTilePt(x, y, 1), w);
    }
    TestObject* PlacedWith(int32_t guid, int x, int y, std::initializer_list<std::pair<int32_t, int16_t>> data)
    {
        TestObject* const obj = Make(guid);
        // The fields are written before Place, so the object already carries its values when it
        // arrives on its tile.
        for (const auto& [field, value] : data) obj->SetData(field, value);
        obj->Place(FTilePt(x, y), 1, nullptr, -1);
        return obj;
    }
};

TEST_F(RoomObjectsTest, ARoomCountsTheObjectsOnItsTiles)
{
    PlacedWith(kPlain, 4, 4, {{40, 0x0400}, {51, 80}, {16, 1}});           // a lamp
    PlacedWith(kPlain, 5, 5, {{59, 4}, {7, -3}, {39, 5}});                  // a dirty bed
    PlacedWith(kPlain, 5, 4, {{59, 6}, {7, 2}});                            // a bath fixture
    PlacedWith(kWindowType, 6, 6, {{40, 0x0400}, {51, 50}});               // a window
    // Tile (9, 9) lies outside the walled block, so this bed must count for room 0 and leave the
    // bed count of room 1 at 1.
    PlacedWith(kPlain, 9, 9, {{59, 4}});                                    // outdoors
    GetFixedWorld()->ComputeRooms(0);
    // Room ids come first, from ComputeRooms. The manager must then be told that scores changed,
    // since UpdateRooms does nothing for a room that is merely dirty.
    RoomManager::GetRoomManager()->AllRoomsScoreChanged();
    RoomManager::GetRoomManager()->UpdateRooms();

    const Room& room = *RoomManager::GetRoomManager()->GetRoom(1);
    EXPECT_EQ(room.fObjectCount, 4);
    EXPECT_EQ(room.fBedCount, 1);
    EXPECT_EQ(room.fBathFixtureCount, 1);
    EXPECT_EQ(room.fLampCount, 1) << "a window gives light but is no lamp";
    EXPECT_EQ(room.fObjLightContribution, 80);
    EXPECT_EQ(room.fWindowLightContribution, 50);
    EXPECT_EQ(room.GetLightPositions().size(), 1u) << "only the light source";
    EXPECT_EQ(room.fDirtyTotal, 5);
    // The impacts of field 7 add up with their signs: -3 from the bed and 2 from the bath fixture
    // make -1.
    EXPECT_EQ(room.fRoomImpactContribution, -1);
    EXPECT_EQ(room.fGoodObjectCount, 3);
    // 0.8 / 16 * 30 is 1.5, and the level is held at 1.
    EXPECT_FLOAT_EQ(room.GetLightLevel(), 1.0f) << "80% of a lamp over 16 tiles, times 30, clips";
    EXPECT_FLOAT_EQ(room.GetAmbientLightMultiplier(), 1.0f + 0.25f / 16.0f) << "one portal tile in 16";
    EXPECT_EQ(RoomManager::GetRoomManager()->GetRoom(0)->fBedCount, 1);
    // The room and the manager keep separate flags, so a room can still be dirty while the manager
    // has nothing pending.
    EXPECT_TRUE(room.IsDirty()) << "relit by the computation: dirty until the next change";
    EXPECT_FALSE(RoomManager::GetRoomManager()->AreRoomsDirty());
}

TEST_F(RoomObjectsTest, TheHousesRoofsAndWallPiecesSetRoofFlagsAndLowestStyles)
{
    ERLevel level;
    EHouse house;
    EIObjectMan objects(&house);
    house.m_pLevel = &level;
    house.m_pObjectMan = &objects;
    GetULMGlobals()->_pCurHouse = &house;
    // World x is the tile's y: the roof's box is world (3, 4) to (4, 5), the
    // wall piece's ends world (3, 5) and (3, 6).
    cXObject* const roof = Make(kRoofType);
    cXObject* const wall = Make(kWallPieceType);
    const auto at = [](cXObject* o, float x, float y) {
        FTilePt p;
        p.x.SetFromFloat(x);
        p.y.SetFromFloat(y);
        o->SetLocation(p, 1);
    };
    at(roof, 4.5f, 3.5f);
    at(wall, 5.5f, 3.5f);
    // With field 1 at 0 the piece lies along the edge y = 3 from x = 5 to 6, which is the border
    // between tiles (5, 2) and (5, 3).
    wall->SetData(1, 0);
    IVokInstance roofDrawable, wallDrawable, bare;
    roofDrawable.SetXOb(roof);
    wallDrawable.SetXOb(wall);
    // The drawable without an object is attached too, so the pass over the house's objects has to
    // get past an entry that has none.
    for (IVokInstance* d : {&roofDrawable, &wallDrawable, &bare}) objects.AttachObject(d);
    // The flag is planted by hand on a tile no roof covers, so that its absence after ComputeRooms
    // shows the flags are rebuilt and not just added to.
    GetFixedWorld()->SetFlags(CTilePt(9, 9, 1), 0x08);

    GetFixedWorld()->ComputeRooms(0);
    EXPECT_TRUE(level.m_WallPostCollection.m_Initialized) << "the posts were rebuilt";
    EXPECT_TRUE(GetFixedWorld()->HasRoof(CTilePt(4, 3, 1)));
    // Tiles (5, 3) and (4, 4) only touch the far edges of the roof's box, so those edges do not
    // count as covered. Tile (4, 5) is the box's far world corner read without swapping the axes.
    for (const CTilePt& t : {CTilePt(5, 3, 1), CTilePt(4, 4, 1), CTilePt(4, 5, 1)})
        EXPECT_FALSE(GetFixedWorld()->HasRoof(t)) << int(t.mX) << ", " << int(t.mY);
    EXPECT_FALSE(GetFixedWorld()->HasRoof(CTilePt(9, 9, 1))) << "an old roof flag is cleared";
    const Room& inside = *RoomManager::GetRoomManager()->GetRoom(1);
    // The 2 comes from the roof row's objectStyle. Indoor rooms start from a roof style of 4, so a
    // lower value shows that the roof was found over this room.
    EXPECT_EQ(inside.m_LowestRoofStyle, 2);
    EXPECT_EQ(inside.m_LowestWallStyle, 1) << "the piece between (5, 3) inside and (5, 2) outside";
    EXPECT_EQ(RoomManager::GetRoomManager()->GetRoom(0)->m_LowestWallStyle, 0) << "outdoors stays 0";
    // The object manager is declared after the house and so is destroyed first. Clearing the
    // pointer keeps the house from holding a dead address during its own destruction.
    house.m_pObjectMan = nullptr;
}

TEST_F(RoomObjectsTest, RoomScoresAreTunedByTheGlobalConstantSet3)
{
    m_globalFloatConstants = {{3, {{30.0f, "area clip to score"}, {50.0f, "area score for clip tile"}}}};
    ObjDefinitionRecord plain = TypeRow(128, kPlain);
    Load({plain});
    // The reset comes after Load, so that the constants are taken from the set just loaded and not
    // left over from an earlier test.
    RoomScoreConstants::ResetForTest();
    Room& room = *RoomManager::GetRoomManager()->GetNewRoom(9);
    room.AbsorbNewRoomList({});
    room.fArea = room.fFlooredArea = 60;
    room.ComputeRoom();
    // 30 tiles reach the clip: 50, then light -20, floors, walls and impact 0.
    EXPECT_FLOAT_EQ(room.BasicScore(), 30.0f);
    // The range fits a span from -30, the area term of a room with no whole tile, up to the new
    // 50: 50 - (-30) = 80.
    EXPECT_FLOAT_EQ(RoomScoreConstants::sAreaScoreRange, 80.0f);
    EXPECT_FLOAT_EQ(RoomScoreConstants::sOutdoorNightBonus, -50.0f) << "a key the set lacks keeps its default";
}

}  // namespace
