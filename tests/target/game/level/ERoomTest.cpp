// The wall manager: runs built from the world's walls, split where walls
// cross, gates and fences, the rooms' records and the per-frame fade.
#include "tests/target/game/level/WallWorld.h"

#include "target/game/camera/EVoksCam.h"

namespace {

// Each test writes walls and rooms into the world, builds an ERoom from them with Init and reads
// the result through its lists of runs. A run is a stretch of wall seen from one face, so a plain
// wall shows up in two lists.
class ERoomTest : public WallWorld {
protected:
    // The lengths of the runs of one list, in order.
    static std::vector<int32_t> RunLengths(const ERoom& room, int32_t list)
    {
        // The list index must be a valid one: GetWallListByDirection gives null outside its range,
        // and it is not tested here.
        std::vector<int32_t> lengths;
        const TNodeList<ERoomWall*>* const runs = room.GetWallListByDirection(list);
        for (auto it = runs->Head(); it; it = runs->Next(it)) lengths.push_back(runs->GetData(it)->CountWalls());
        return lengths;
    }
    // A wall along y on the kTopLeft edges of column x, tiles y0..y1.
    static void WallAlongY(int x, int y0, int y1, int32_t style = kNormalStyle)
    {
        // Both ends are included. The same wall is also the kBottomRight face of column x - 1,
        // which is why tests look at both lists.
        for (int y = y0; y <= y1; ++y) AddWalls(x, y, kTopLeft, style);
    }
    // Indices for GetWallListByDirection. The fence list, 8, is the last one, as 9 already gives
    // null.
    static constexpr int32_t kBottomRightList = 1, kTopRightList = 2, kTopLeftList = 3, kFenceList = 8;
};

TEST_F(ERoomTest, ALotWithoutWallsHasNoRunsNoRoomsAndNoCounts)
{
    // Leftovers of an earlier build, which Init has to clear even when it finds no wall to count.
    ERoomWall::m_wallCount = ERoomWall::m_tileCount = 99;
    ERoom room;
    room.Init();
    for (int32_t i = 0; i < ERoom::kNumLists; ++i) EXPECT_TRUE(room.GetWallListByDirection(i)->IsEmpty()) << i;
    EXPECT_EQ(room.GetWallListByDirection(9), nullptr);
    EXPECT_EQ(room.GetWallListByDirection(-1), nullptr);
    EXPECT_EQ(room.CountRooms(), 0);
    EXPECT_EQ(ERoomWall::m_wallCount, 0);
    EXPECT_EQ(ERoomWall::m_tileCount, 0);
    EXPECT_FALSE(room.IsRoomWallsOpaque(0, 0)) << "an unknown room";
}

TEST_F(ERoomTest, AStraightWallIsOneRunOnEachFaceAndACrossingWallSplitsIt)
{
    WallAlongY(6, 3, 7);
    {
        // The inner scope destroys this manager before the instance count is read again below.
        ERoom room;
        room.Init();
        EXPECT_EQ(RunLengths(room, kTopLeftList), std::vector<int32_t>{5});
        EXPECT_EQ(RunLengths(room, kBottomRightList), std::vector<int32_t>{5}) << "the faces of column 5";
        EXPECT_EQ(ERoomWall::m_wallCount, 2);
        // The counts go by face: one wall of five tiles makes two runs and 2 x 5 = 10 tiles.
        EXPECT_EQ(ERoomWall::m_tileCount, 10);
        EXPECT_EQ(room.CountRooms(), 1) << "every run faces room 0";
        EXPECT_EQ(m_house->GetRLevel()->GetNumInstances(), 10) << "a piece per face and tile";
    }
    EXPECT_EQ(m_house->GetRLevel()->GetNumInstances(), 0) << "the pieces go with the manager";

    // Meets the wall between y = 4 and y = 5 from the column 6 side. That face splits into tiles 3
    // to 4 and 5 to 7, lengths 2 and 3, while the face on column 5 stays whole.
    AddWalls(6, 5, kTopRight);
    ERoom room;
    room.Init();
    EXPECT_EQ(RunLengths(room, kTopLeftList), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(RunLengths(room, kBottomRightList), std::vector<int32_t>{5}) << "the far face has no crossing";
    EXPECT_EQ(RunLengths(room, kTopRightList), std::vector<int32_t>{1});
}

TEST_F(ERoomTest, AGateLetsTheRunGoOnAndAFenceEndsItWithAPieceOnItsLowerFace)
{
    struct Case {
        const char* what;
        int32_t style;
        std::vector<int32_t> runs;
        int32_t fences;
    };
    // The middle tile, y = 5, is no part of a run in either case. The gate still joins tiles 3, 4,
    // 6 and 7 into one run of 4; the fence parts them into two runs of 2.
    const Case cases[] = {
        {"gate", kGateStyle1, {4}, 0},
        {"fence", kFenceStyle1, {2, 2}, 1},
    };
    for (const Case& c : cases) {
        // A new world for each case, or the gate of the first would still stand under the fence of
        // the second.
        cFixedWorld::CreateTheWorld();
        ASSERT_TRUE(World().SetSize(kSide, kSide, false));
        WallAlongY(6, 3, 7);
        // Lays a piece of the other style over the normal wall already on this edge.
        AddWalls(6, 5, kTopLeft, c.style);
        ERoom room;
        room.Init();
        EXPECT_EQ(RunLengths(room, kTopLeftList), c.runs) << c.what;
        EXPECT_EQ(RunLengths(room, kBottomRightList), c.runs) << c.what;
        ASSERT_EQ(room.m_fenceWalls.GetSize(), c.fences) << c.what;
        // The rest looks at the fence's own run, and the gate makes none.
        if (c.fences == 0) continue;
        // Seen as kTopLeft of column 6 the fence makes nothing; as
        // kBottomRight of column 5 it makes its piece.
        const ERoomWall* const fence = room.m_fenceWalls.GetData(room.m_fenceWalls.Head());
        EXPECT_EQ(fence->m_seg, kBottomRight);
        EXPECT_EQ(fence->m_c0, At(5, 5));
        EXPECT_FALSE(fence->IsWallsOpaque(0));
        // Four wall tiles remain, y 3, 4, 6 and 7, with two faces each.
        EXPECT_EQ(ERoomWall::m_tileCount, 8) << "fences count nothing";
    }
}

TEST_F(ERoomTest, ARoomsFadeWeightFollowsItsNearestVisiblePiece)
{
    // Room 1 has to be in place before Init, which gives each run the room its face looks into.
    SetRoom(6, 5, 7, 6, 1);
    AddWalls(6, 5, kTopLeft);
    ERoom room;
    room.Init();
    EVoksCam camera;
    GetULMGlobals()->SetCam(&camera);
    GetGameData()->m_bUpdateWalls = true;
    // WallUp is one of the modes in which the frame works out the rooms' records. The weight can
    // be read there without the pieces changing.
    m_house->m_wallUpDownState = WallUp;
    // The piece of room 1 stands at world (5, 6).
    const std::pair<float, float> cases[] = {{15.0f, 0.75f}, {20.0f, 0.0f}, {10.0f, 1.0f}};
    for (const auto& [height, weight] : cases) {
        // Straight above the piece, so the distance to the camera is the height itself.
        camera.m_vEye = EVec3(5.0f, 6.0f, height);
        room.UpdateWallFade(0);
        const ERoomOcclude* const record = room.GetRoomOcclude(1);
        ASSERT_NE(record, nullptr);
        // The record keeps the distance squared: a height of 15 is stored as 225. Compare it with
        // squared distances only.
        EXPECT_FLOAT_EQ(record->shortDistToCam[0], height * height) << height;
        EXPECT_FLOAT_EQ(record->alpha[0], weight) << height;
    }
}

TEST_F(ERoomTest, OutsideFadeModeTheFrameLeavesPiecesButRecomputesRooms)
{
    SetRoom(6, 5, 7, 6, 1);
    AddWalls(6, 5, kTopLeft);
    ERoom room;
    room.Init();
    EVoksCam camera;
    // Ten above the piece of room 1, which gives the 100 expected below as a squared distance.
    camera.m_vEye = EVec3(5.0f, 6.0f, 10.0f);
    GetGameData()->m_bUpdateWalls = true;
    const TNodeList<ERoomWall*>& runs = *room.GetWallListByDirection(kTopLeftList);
    EIWallPart* const piece = runs.GetData(runs.Head())->m_wallInstances.GetData(runs.GetData(runs.Head())->m_wallInstances.Head());
    ASSERT_EQ(piece->GetMode(0), kUp) << "the house starts in fade mode, which raises every wall";

    struct Case {
        EWallUpDownStateType mode;
        bool camera;
        bool recomputed;
    };
    // With walls up or down the records are worked out but the pieces are left alone. In fade mode
    // without a camera neither happens.
    const Case cases[] = {{WallUp, true, true}, {WallDown, true, true}, {WallFade, false, false}};
    for (const Case& c : cases) {
        m_house->m_wallUpDownState = c.mode;
        GetULMGlobals()->SetCam(c.camera ? &camera : nullptr);
        // A value that neither a raised nor a fully faded wall would have, so any write by the
        // frame shows.
        piece->SetUpperAlpha(0, 0.3f);
        ERoomOcclude& record = *const_cast<ERoomOcclude*>(room.GetRoomOcclude(1));
        // A fresh record is far away and not opaque. The const_cast is there because the manager
        // hands records out read-only, and without the reset a result from the case before could
        // pass for a new one.
        record = ERoomOcclude();
        room.UpdateWallFade(0);
        EXPECT_EQ(piece->GetUpperAlpha(0), 0.3f) << c.mode;
        EXPECT_EQ(piece->GetMode(0), kUp) << c.mode;
        EXPECT_EQ(record.shortDistToCam[0], c.recomputed ? 100.0f : ERoomWall::kFarAway) << c.mode;
        EXPECT_EQ(record.isOpaque[0], c.recomputed) << c.mode;
    }
}

TEST_F(ERoomTest, TheWallModeRaisesEveryWallForFadeAndLowersThemForDown)
{
    WallAlongY(6, 3, 4);
    ERoom room;
    room.Init();
    const auto modes = [&room] {
        std::vector<int32_t> out;
        // Only the direction lists are walked, which leaves out the fence list at 8.
        for (int32_t l = 0; l < ERoom::kNumDirectionLists; ++l) {
            const TNodeList<ERoomWall*>* const runs = room.GetWallListByDirection(l);
            for (auto r = runs->Head(); r; r = runs->Next(r))
                for (auto p = runs->GetData(r)->m_wallInstances.Head(); p; p = ENodeList::Next(p))
                    out.push_back(runs->GetData(r)->m_wallInstances.GetData(p)->GetMode(0));
        }
        return out;
    };
    // Takes effect at once on every piece, with no frame in between: two tiles with two faces each
    // make the four modes.
    room.SetWallState(WallDown);
    EXPECT_EQ(modes(), std::vector<int32_t>(4, kDown));
    room.SetWallState(WallFade);
    EXPECT_EQ(modes(), std::vector<int32_t>(4, kUp));
}

TEST_F(ERoomTest, TheTwoTuningsAndValidationKeepTheFarSideBeyondTheNear)
{
    EXPECT_FLOAT_EQ(ERoom::s_wallFadeParmsDC.m_fadeRange, 0.9f);
    EXPECT_FLOAT_EQ(ERoom::s_wallFadeParmsClassic.m_fadeRange, 3.21f);
    // The reciprocal is stored next to the range, so the two must be changed together.
    EXPECT_FLOAT_EQ(ERoom::s_wallFadeParmsClassic.m_fadeRecipricalRange, 1.0f / 3.21f);
    EXPECT_FLOAT_EQ(ERoom::s_wallFadeParmsDC.m_trapWidthAtEye, 15.0f);
    // The far distance, 1, lies before the near one, 2. Validate raises it to 2, which leaves a
    // range of 2 - 2 = 0 and a reciprocal of 0.
    WallFadeParms p("backwards", 2.0f, 1.0f, true);
    p.Validate();
    EXPECT_EQ(p.m_fadeDistFarSideOfFadeLine, 2.0f);
    EXPECT_EQ(p.m_fadeRange, 0.0f);
    EXPECT_EQ(p.m_fadeRecipricalRange, 0.0f) << "no division by zero";
}

}  // namespace
