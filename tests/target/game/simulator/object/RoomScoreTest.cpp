// Room statistics and scores: areas in half tiles, light levels, the five
// score terms, the outdoor score by time of day, the indoor area global and
// the rooms' lighting groups.
#include "LotGrid.h"

class RoomScoreTest : public LotGrid {
protected:
    // Rooms and then their scores, as a wall commit and the next frame do.
    static void Compute()
    {
        // The order matters: ComputeRooms gives tiles their rooms, the manager is then told, and
        // only after that does UpdateRooms recompute statistics and scores.
        World().ComputeRooms(0);
        Rooms().AllRoomsScoreChanged();
        Rooms().UpdateRooms();
    }
    // A used indoor room with no tiles, its statistics set by hand.
    static Room& Bare(uint16_t id)
    {
        Room& room = *Rooms().GetNewRoom(id);
        // Absorbing an empty list leaves the room without any tile, so it is not the single split
        // tile that would make it an outside room.
        room.AbsorbNewRoomList({});
        return room;
    }
};

TEST_F(RoomScoreTest, AreasCountHalfTiles)
{
    ASSERT_TRUE(World().SetSize(12, 12, false));
    WallSquare(3, 3, 3, 3);
    AddWalls(8, 3, kHorizDiag);
    AddWalls(8, 5, kVertDiag);
    World().ComputeRooms(0);
    // The split ids are written after ComputeRooms, which assigns room ids itself and would
    // replace them.
    World().SetRoom(At(8, 3), kSplitTileRoomID);
    World().SetRoom(At(8, 5), kSplitTileRoomID);
    Room& halves = *Rooms().GetNewRoom(7);
    // Each split tile gives the room one half, so two of them make fArea 2 and GetArea 1. The
    // walled single tile above reaches the same GetArea with one whole tile.
    halves.AbsorbNewRoomList({At(8, 3), At(8, 5)});
    Rooms().AllRoomsScoreChanged();
    // A value the computation would not leave behind is planted first, so the 0 read at the end
    // can only come from UpdateRooms.
    m_sim->SetArchValue(-1);
    Rooms().UpdateRooms();

    EXPECT_EQ(Rooms().GetRoom(1)->GetArea(), 1) << "one whole tile";
    EXPECT_FALSE(halves.IsOutside()) << "no tile carries its id and it has two";
    EXPECT_EQ(halves.fArea, 2);
    EXPECT_EQ(halves.GetArea(), 1) << "two halves";
    EXPECT_EQ(m_sim->GetArchValue(), 0) << "the budget's values are computed again";
}

TEST_F(RoomScoreTest, TheOutdoorScoreFollowsTheTimeOfDay)
{
    struct Case {
        int16_t hour;
        float score, ambient;
    };
    // The score follows the ambient level: full light gives 0, half light at 18 and 6 gives -20,
    // and none at 22 and 3 gives -50. The hours before and after midnight are both tried, since
    // night wraps past 0.
    const Case cases[] = {{12, 0.0f, 1.0f}, {18, -20.0f, 0.5f}, {6, -20.0f, 0.5f}, {22, -50.0f, 0.0f},
                          {3, -50.0f, 0.0f}};
    for (const Case& c : cases) {
        // Global 0 holds the hour and is set before Compute, so that the update scores room 0 for
        // the new time.
        m_sim->SetGlobal(0, c.hour);
        Compute();
        EXPECT_FLOAT_EQ(Rooms().GetRoomEnvironmentScore(0), c.score) << c.hour;
        EXPECT_FLOAT_EQ(Rooms().GetOutsideAmbientLevel(), c.ambient) << c.hour;
    }
    EXPECT_FLOAT_EQ(Rooms().GetRoomEnvironmentScore(500), 0.0f) << "an unknown room";
}

TEST_F(RoomScoreTest, AnIndoorRoomsScoreIsTheSumOfItsTerms)
{
    struct Case {
        const char* name;
        // Areas are in half tiles, so 120 stands for the 60 tiles named in a case. The floor and
        // wall terms go by shares: floored out of halfTiles and papered out of walls, with 0 when
        // all is covered and -40 when nothing is.
        int32_t halfTiles, floored, walls, papered, lightContribution, impact;
        // The light term runs from -20 in the dark to +20 at level 1, which is why the fully lit
        // 60-tile room scores 30 + 20 = 50.
        float light, score;
    };
    // The area term is tiles minus 30, held at 30. Light is contribution / 100 / tiles * 30, so
    // 199 over 60 tiles gives 0.995, which snaps to 1. Impact is 10 * impact / area, with the area
    // held between 10 and 45: 9 gives 90 / 45 = 2 and a score of 12. With 5 tiles the area counts
    // as 10, so impact 1 adds 1 and the score is -25 - 20 + 1 = -44. Half a tile counts as no
    // whole tile: -30 - 20 = -50.
    const Case cases[] = {
        {"60 tiles, floored, papered: 30 - 20 + 0 + 0 + 0", 120, 120, 4, 4, 0, 0, 0.0f, 10.0f},
        {"70 tiles: the area term clips at 30", 140, 140, 4, 4, 0, 0, 0.0f, 10.0f},
        {"30 tiles: area term 0", 60, 60, 4, 4, 0, 0, 0.0f, -20.0f},
        {"bare floor: floor term -40", 120, 0, 4, 4, 0, 0, 0.0f, -30.0f},
        {"bare walls: wall term -40", 120, 120, 4, 0, 0, 0, 0.0f, -30.0f},
        {"no scored wall counts as papered", 120, 120, 0, 0, 0, 0, 0.0f, 10.0f},
        {"light 0.995 becomes 1", 120, 120, 0, 0, 199, 0, 1.0f, 50.0f},
        {"light 0.005 becomes 0", 120, 120, 0, 0, 1, 0, 0.0f, 10.0f},
        {"impact over an area clipped to 45", 120, 120, 0, 0, 0, 9, 0.0f, 12.0f},
        {"impact over an area clipped to 10", 10, 10, 0, 0, 0, 1, 0.0f, -44.0f},
        // Half a tile: no area to light, so no light whatever its lamps.
        {"half a tile", 1, 1, 0, 0, 100, 0, 0.0f, -50.0f},
    };
    for (const Case& c : cases) {
        // The same id is asked for on each pass, so all six inputs are written again below and
        // none survives from the previous case.
        Room& room = Bare(3);
        room.fArea = c.halfTiles;
        room.fFlooredArea = c.floored;
        room.fWallSegmentCount = c.walls;
        room.fPatternedWallSegmentCount = c.papered;
        room.fObjLightContribution = c.lightContribution;
        room.fRoomImpactContribution = c.impact;
        // The room is computed directly, so the result rests on the statistics set by hand and not
        // on a pass through the manager.
        room.ComputeRoom();
        EXPECT_FLOAT_EQ(room.GetLightLevel(), c.light) << c.name;
        EXPECT_FLOAT_EQ(room.BasicScore(), c.score) << c.name;
    }
}

TEST_F(RoomScoreTest, AWalledRoomIsMeasuredFromItsTiles)
{
    struct Case {
        const char* name;
        uint8_t floor;
        int32_t pattern;
        float score;
    };
    const Case cases[] = {
        {"an empty 60-tile room, floored and papered", 1, 5, 10.0f},
        {"unfloored", 0, 5, -30.0f},
        {"unpapered", 1, 0, -30.0f},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps walls, patterns and floors of the previous one from
        // leaking in.
        cFixedWorld::CreateTheWorld();
        ASSERT_TRUE(World().SetSize(16, 16, false));
        // The block is 6 x 10 = 60 tiles, and its outline has 2 * (6 + 10) = 32 wall segments, the
        // count checked below.
        WallSquare(2, 2, 7, 11, kNormalStyle, c.pattern);
        for (int x = 2; x <= 7; ++x)
            for (int y = 2; y <= 11; ++y) World().SetFloor(At(x, y), c.floor);
        Compute();
        const Room& room = *Rooms().GetRoom(1);
        EXPECT_EQ(room.GetArea(), 60) << c.name;
        EXPECT_EQ(room.fWallSegmentCount, 32) << c.name;
        EXPECT_FLOAT_EQ(room.BasicScore(), c.score) << c.name;
        EXPECT_FLOAT_EQ(Rooms().GetRoomEnvironmentScore(1), c.score) << c.name;
        EXPECT_EQ(m_sim->GetGlobal(27), 60) << "the indoor area";
        EXPECT_EQ(Rooms().GetMaxRoomId(), 1) << c.name;
    }
}

TEST_F(RoomScoreTest, GetMaxRoomIdIgnoresOutdoorRooms)
{
    ASSERT_TRUE(World().SetSize(12, 12, false));
    WallSquare(2, 2, 3, 3);
    // The fence does enclose a room with an id of its own, but one that counts as outside. The
    // highest indoor id therefore stays 1, and the indoor area is the 2 x 2 = 4 tiles of the
    // walled room alone.
    WallSquare(6, 6, 7, 7, kFenceStyle1);
    Compute();
    ASSERT_NE(Rooms().GetRoom(2), nullptr);
    EXPECT_TRUE(Rooms().GetRoom(2)->IsOutside());
    EXPECT_EQ(Rooms().GetMaxRoomId(), 1);
    EXPECT_EQ(m_sim->GetGlobal(27), 4) << "only the walled room is indoors";
}

TEST_F(RoomScoreTest, LightingGroupsAreStoredAndMoveTogether)
{
    for (const uint16_t id : {1, 2, 3}) {
        Room& room = Bare(id);
        room.SetLightingGroup(id);
    }
    // Rooms 2 and 3 now share group 2. The next call looks up the group of room 3 and moves its
    // members to group 1, so room 2 goes along although it is not named.
    Rooms().GetRoom(3)->SetLightingGroup(2);
    Rooms().ChangeLightingGroup(3, 1);
    EXPECT_EQ(Rooms().GetRoom(2)->GetLightingGroup(), 1) << "every room of 3's group moves";
    EXPECT_EQ(Rooms().GetRoom(3)->GetLightingGroup(), 1);
    EXPECT_EQ(GetLightRoomID(2), 1);
    EXPECT_EQ(GetLightRoomID(9), 9) << "an unknown room is its own";
}

TEST_F(RoomScoreTest, ScoreChangesMarkRoomsForTheNextUpdate)
{
    Room& room = Bare(3);
    // The room is dirty here but the manager has not been told, so this call must leave it as it
    // is. The same call works once RoomScoreChanged has named the room.
    Rooms().UpdateRooms();
    EXPECT_TRUE(room.IsDirty()) << "a dirty room waits until the manager is told";
    Rooms().RoomScoreChanged(3);
    EXPECT_TRUE(Rooms().AreRoomsDirty());
    Rooms().UpdateRooms();
    EXPECT_FALSE(room.IsDirty());
    EXPECT_FALSE(Rooms().AreRoomsDirty());
    Rooms().RoomScoreChanged(77);
    EXPECT_FALSE(Rooms().AreRoomsDirty()) << "an unknown room marks nothing";
}

TEST_F(RoomScoreTest, OverheadLightsLightAnOccupiedRoomWithoutLamps)
{
    Room& room = Bare(3);
    room.fPeopleCount = 1;
    room.SetOverheadLights(true);
    EXPECT_TRUE(Rooms().AreRoomsDirty()) << "no lamp and dark: the lighting changed";
    EXPECT_FLOAT_EQ(room.GetAmbientLight(), 0.8f);
    room.fLampCount = 1;
    EXPECT_FLOAT_EQ(room.GetAmbientLight(), 0.0f) << "a lamp's own light counts instead";

    Room& lit = Bare(4);
    // The switch above left the manager with work pending. Updating now clears that, so the later
    // check sees only what the lit room causes.
    Rooms().UpdateRooms();
    ASSERT_FALSE(Rooms().AreRoomsDirty());
    lit.fLampCount = 1;
    lit.SetOverheadLights(true);
    EXPECT_FALSE(Rooms().AreRoomsDirty()) << "a room with a lamp is not relit by its overhead lights";
}

TEST_F(RoomScoreTest, ARoomOfOneSplitTileIsOutsideAndStylesStartByIt)
{
    AddWalls(5, 5, kHorizDiag);
    World().SetRoom(At(5, 5), kSplitTileRoomID);
    Room& half = *Rooms().GetNewRoom(3);
    half.AbsorbNewRoomList({At(5, 5)});
    EXPECT_TRUE(half.IsOutside()) << "no listed tile carries its id, and it has one";
    Room& indoor = Bare(4);
    // The reset picks the starting style by room kind: 0 for an outside room, which nothing can go
    // below, and 4 for an indoor one, so that the styles found later can lower it.
    Rooms().ResetRoomStyles();
    EXPECT_EQ(half.m_LowestWallStyle, 0);
    EXPECT_EQ(indoor.m_LowestRoofStyle, 4);
    EXPECT_EQ(World().GetRoomIdFromPoint(At(5, 5)), 0) << "a split tile without claims";
}

TEST_F(RoomScoreTest, IntensityScalesGoToOneRoomOrToAllOthers)
{
    Room& a = Bare(1);
    Room& b = Bare(2);
    Room& unused = *Rooms().GetNewRoom(3);
    unused.SetUsed(false);
    // With false the scale goes to the named room alone. With true, as in the call below, it goes
    // to the other used rooms and leaves the named one out.
    RoomManager::SetRoomIntensityScale(1, false, 0.5f);
    EXPECT_FLOAT_EQ(a.GetRoomIntensityScale().x, 0.5f);
    EXPECT_TRUE(a.IsRoomIntensityScaleDirty());
    EXPECT_FLOAT_EQ(b.GetRoomIntensityScale().x, 1.0f);
    // Channel 2 is the z component, so b keeps 1 in y, and a keeps the 0.5 it was given in every
    // channel before.
    RoomManager::SetRoomIntensityColorScale(1, true, 2, 0.25f);
    EXPECT_FLOAT_EQ(b.GetRoomIntensityScale().z, 0.25f);
    EXPECT_FLOAT_EQ(b.GetRoomIntensityScale().y, 1.0f) << "only the channel";
    EXPECT_FLOAT_EQ(a.GetRoomIntensityScale().z, 0.5f) << "not the room named";
    EXPECT_FALSE(unused.IsRoomIntensityScaleDirty()) << "unused rooms are left alone";
}
