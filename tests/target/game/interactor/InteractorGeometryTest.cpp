// The tools' cursor and wall geometry: tile snaps, the stick's cursor move
// (its squared response and frame-time cap), the lot's bounds with the world's
// crossed axes, a wall line's tiles in either direction, the side of a wall
// the camera sees, compass steps and the room of a tile.
#include "target/game/interactor/InteractorGeometry.h"

#include "common/engine/core/FrameGlobals.h"
#include "target/game/interactor/InteractorInputManager.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/InteractorStandIns.h"
#include "target/game/camera/CameraManager.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/camera/VoksCameraParameters.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace InteractorModule;

// Each component is checked on its own with a non-fatal expectation, so one call can report all
// three axes and the case loops run on after a mismatch; `what` tells the failing case apart.
void ExpectGeometryVec(const EVec3& got, const EVec3& want, const char* what)
{
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
    EXPECT_FLOAT_EQ(got.z, want.z) << what;
}

TEST(InteractorGeometryTest, SnapsPickTheTilePointOfEachKind)
{
    // The corner snap rounds to the nearest whole tile line (3.7 to 4, 5.2 to 5), while the centre
    // and edge snaps work from the tile that holds the point, tile (3, 5). So the x edge lies at
    // 3, not 4, with y in the middle at 5.5. The height of 1 comes through unchanged in each kind.
    const struct {
        IMSnapType type;
        EVec3 want;
    } cases[] = {
        {IM_SNAP_CORNER, EVec3(4.0f, 5.0f, 1.0f)}, {IM_SNAP_CENTER, EVec3(3.5f, 5.5f, 1.0f)},
        {IM_SNAP_X_EDGE, EVec3(3.0f, 5.5f, 1.0f)}, {IM_SNAP_Y_EDGE, EVec3(3.5f, 5.0f, 1.0f)},
        {IM_SNAP_NONE, EVec3(3.7f, 5.2f, 1.0f)},
    };
    for (const auto& c : cases) {
        EVec3 p(3.7f, 5.2f, 1.0f);
        // The same vector is both input and output, so the snap must not spoil a coordinate that
        // it still has to read.
        SnapPositionToTile(p, p, c.type);
        ExpectGeometryVec(p, c.want, ("snap " + std::to_string(int(c.type))).c_str());
    }
}

// Holds a camera whose flat view direction is world +y, and keeps the global frame time so that a
// test may overwrite it.
class CursorMoveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The parameters are static and shared by every camera. They go back to their defaults
        // here because an expected distance below is computed from m_translateSpeed1.
        EVoksCam::s_params = VoksCameraParameters();
        m_saved = _dt;
        // Looking along world +y, so the camera turns the stick by nothing;
        // the ray tool's mode leaves the cursor unpinned.
        m_camera.m_mode = EVoksCam::CAM_MODE_RAY_INTERACTOR;
        // From (10, 0, 10) to the target (10, 10, 0) the view has no x part, so stick x moves the
        // cursor along world x and stick y along world y.
        m_camera.m_vEye = EVec3(10.0f, 0.0f, 10.0f);
        m_camera.SetTarget(EVec3(10.0f, 10.0f, 0.0f));
    }
    // _dt is global; without this the last case's frame time would reach whichever test runs next.
    void TearDown() override { _dt = m_saved; }

    EVoksCam m_camera;
    float m_saved = 0.0f;
};

TEST_F(CursorMoveTest, TheStickIsSquaredAndTheFrameTimeCapped)
{
    const struct {
        float dt;
        EVec2 stick;
        float dx, dy;
    } cases[] = {
        {0.1f, EVec2(0.5f, 0.0f), 0.25f, 0.0f},   // 10 x 0.1 x 0.5 x 0.5
        {0.25f, EVec2(0.5f, 0.0f), 0.25f, 0.0f},  // as far as 0.1 s
        {0.1f, EVec2(0.0f, -0.5f), 0.0f, -0.25f},
        // Past the threshold (0.8 squared) the faster speed applies.
        {0.1f, EVec2(0.9f, 0.0f), 0.81f * EVoksCam::s_params.m_translateSpeed1, 0.0f},
    };
    for (const auto& c : cases) {
        _dt = c.dt;
        EVec3 p(5.0f, 5.0f, 0.0f);
        // The move writes the squared value back into the stick it is given, so each case passes a
        // copy and its table row stays good for the comparison below.
        EVec2 stick = c.stick;
        MoveCursorAlongCameraTargetVector(p, stick, &m_camera, 10.0f);
        EXPECT_NEAR(p.x, 5.0f + c.dx, 1e-5f) << c.dt << " " << c.stick.x;
        EXPECT_NEAR(p.y, 5.0f + c.dy, 1e-5f) << c.dt << " " << c.stick.y;
        EXPECT_FLOAT_EQ(stick.x, c.stick.x * std::fabs(c.stick.x)) << "the caller's stick is squared";
    }
    EVec3 p(5.0f, 5.0f, 0.0f);
    EVec2 stick(1.0f, 0.0f);
    // Without a camera there is no direction to move along: even a fully pushed stick must leave
    // the position as it was.
    MoveCursorAlongCameraTargetVector(p, stick, nullptr, 10.0f);
    ExpectGeometryVec(p, EVec3(5.0f, 5.0f, 0.0f), "no camera");
}

// The wall runs along world y at x = 2. An eye at x = 10 sees side 1, with the offset a quarter
// tile towards +x; an eye at x = -6 sees side 0, with the offset towards -x. Swapping the wall's
// ends must change neither, because callers may draw the line from either end.
TEST_F(CursorMoveTest, TheCameraSideOfAWallDoesNotDependOnTheLinesDirection)
{
    const EVec3 a(2.0f, 2.0f, 0.0f);
    const EVec3 b(2.0f, 5.0f, 0.0f);
    const struct {
        float eyeX;
        int32_t side;
        float offsetX;
    } cases[] = {{10.0f, 1, 0.25f}, {-6.0f, 0, -0.25f}};
    for (const auto& c : cases) {
        m_camera.m_vEye = EVec3(c.eyeX, 3.0f, 5.0f);
        // The target is set again after each new eye position, so the camera looks straight at the
        // wall from the side under test.
        m_camera.SetTarget(EVec3(2.0f, 3.0f, 0.0f));
        for (const bool reversed : {false, true}) {
            // Starts at a value no case expects, so the zero y and z of the result must really
            // have been written.
            EVec3 offset(9.0f);
            EXPECT_EQ(GetVisibleSideOfWall(&m_camera, reversed ? b : a, reversed ? a : b, &offset), c.side);
            ExpectGeometryVec(offset, EVec3(c.offsetX, 0.0f, 0.0f), reversed ? "reversed" : "forward");
        }
    }
}

TEST_F(CursorMoveTest, OneTileMovesStepFromTheSnappedPoint)
{
    // The start (3.7, 5.2) is snapped first and the whole-tile step is added after. For the corner
    // kind that is (4, 5), then (5, 6) on the diagonal. The stick (1, 0.2) points about 11 degrees
    // off x, inside the 22.5 degree limit, so only x steps. The centre kind goes from (3.5, 5.5)
    // to (2.5, 6.5).
    const struct {
        IMSnapType snap;
        EVec2 stick;
        EVec3 want;
    } cases[] = {
        {IM_SNAP_CORNER, EVec2(1.0f, 1.0f), EVec3(5.0f, 6.0f, 0.0f)},    // diagonal: both axes
        {IM_SNAP_CORNER, EVec2(1.0f, 0.2f), EVec3(5.0f, 5.0f, 0.0f)},    // within 22.5 degrees of x
        {IM_SNAP_CORNER, EVec2(0.0f, 0.0f), EVec3(4.0f, 5.0f, 0.0f)},    // snapped only
        {IM_SNAP_CENTER, EVec2(-1.0f, 1.0f), EVec3(2.5f, 6.5f, 0.0f)},   // the diagonal neighbour
        {IM_SNAP_X_EDGE, EVec2(1.0f, 0.0f), EVec3(3.0f, 5.5f, 0.0f)},    // edges do not move
    };
    for (const auto& c : cases) {
        EVec3 p(3.7f, 5.2f, 0.0f);
        EVec2 stick = c.stick;
        MoveCursorOneTileAlongCameraTargetVector(p, stick, &m_camera, c.snap);
        ExpectGeometryVec(p, c.want, ("one tile, snap " + std::to_string(int(c.snap))).c_str());
    }
}

TEST(InteractorGeometryTest, TheToolsSideOfAWallMovesTheLineOnlyFromTheFarSide)
{
    // A straight wall seen from its other side is named again as the opposite edge of the
    // neighbouring tile, so both ends shift one step in y: kTopLeft at y = 2 becomes kBottomRight
    // at y = 3. A diagonal lies inside its tile, so its segment and tiles stay and just the half
    // of the tile is chosen.
    const struct {
        TileWallsSegment segment;
        int32_t whichSide;
        TileWallsSegment wantSegment;
        DiagonalSideSelector wantSide;
        int32_t wantY;
    } cases[] = {
        {kTopLeft, 0, kBottomRight, kNotSpecified, 3},  // one step against the perpendicular
        {kTopLeft, 1, kTopLeft, kNotSpecified, 2},
        {kTopRight, 1, kBottomLeft, kNotSpecified, 1},  // one step along it
        {kTopRight, 0, kTopRight, kNotSpecified, 2},
        {kHorizDiag, 1, kHorizDiag, kTop, 2},
        {kHorizDiag, 0, kHorizDiag, kBottom, 2},
        {kVertDiag, 1, kVertDiag, kLeft, 2},
        {kVertDiag, 0, kVertDiag, kRight, 2},
    };
    for (const auto& c : cases) {
        TileWallsSegment segment = c.segment;
        // Straight walls must leave this as kNotSpecified, and diagonals must replace it. The
        // segment and both tiles are changed in place too, so each case starts from fresh values.
        DiagonalSideSelector side = kNotSpecified;
        CTilePt c0(2, 2, 1);
        CTilePt c1(5, 2, 1);
        UlmGetAdjacentTile(segment, c.whichSide, side, c0, c1);
        const std::string what = std::to_string(int(c.segment)) + " side " + std::to_string(c.whichSide);
        EXPECT_EQ(segment, c.wantSegment) << what;
        EXPECT_EQ(side, c.wantSide) << what;
        EXPECT_EQ(c0, CTilePt(2, c.wantY, 1)) << what;
        EXPECT_EQ(c1, CTilePt(5, c.wantY, 1)) << what;
    }
}

TEST_F(CursorMoveTest, TheCameraReadsTheControllerThroughAnOpenToolSession)
{
    // One active player, so player 0 is the one id that the filter calls below can accept.
    InteractorManager::GetSingleton()->Initialize({1, 2});
    CameraManager::GetSingleton()->SetCamera(&m_camera);
    InertInteractor tool;
    m_camera.m_ControllerFilterId = 0;
    // The camera is already registered here, so the refusal comes from the lack of a session
    // alone.
    EXPECT_FALSE(SetCameraFilter(0)) << "no session";
    ASSERT_NE(InteractorManager::GetInputManager(), nullptr);
    // The session claims no buttons or sticks; it is opened because it owns the controller filter
    // id that the camera is to read through.
    InteractorManager::GetInputManager()->OpenSession(0, &tool, 0, nullptr, 0, nullptr, "Geometry", 100);
    EXPECT_FALSE(SetCameraFilter(1)) << "a player past the active ones";
    EXPECT_FALSE(SetCameraFilter(-1));
    // The refused calls must leave the camera's filter untouched, not just return false.
    EXPECT_EQ(m_camera.m_ControllerFilterId, 0u);
    EXPECT_TRUE(SetCameraFilter(0));
    const int32_t filter = InteractorManager::GetInputManager()->GetSessionData(0)->GetControllerFilterId();
    EXPECT_EQ(m_camera.m_ControllerFilterId, uint32_t(filter));
    EXPECT_TRUE(ClearCameraFilter(0));
    EXPECT_EQ(m_camera.m_ControllerFilterId, 0u);
    // Takes the fixture's camera out of the global manager, which would otherwise keep a pointer
    // to it after the test, and sets up the two refusals below.
    CameraManager::GetSingleton()->SetCamera(nullptr);
    EXPECT_FALSE(SetCameraFilter(0)) << "no camera";
    EXPECT_FALSE(ClearCameraFilter(0));
    // The session was opened with a pointer to the local tool, so it is closed while that tool
    // still exists.
    InteractorManager::GetInputManager()->CloseSession(0);
    InteractorManager::ResetForTest();
}

// Gives each test its own world, since lot size and tile rooms are world state that would carry
// over to the next one.
class WorldGeometryTest : public ::testing::Test {
protected:
    void SetUp() override { cFixedWorld::CreateTheWorld(); }
    void TearDown() override
    {
        // Only the room test creates a manager, so there may be none to destroy. One left alive
        // would break that test's first expectation when it is run again.
        if (RoomManager* const rooms = GetRoomManager()) RoomManager::DestroyInstance(rooms);
        cFixedWorld::DestroyTheWorld();
    }
};

TEST_F(WorldGeometryTest, TheCursorStaysOnTheLotAlongTheCrossedAxes)
{
    // The allowed range is 1 to size - 1 with both ends included: on a 64 lot, 63 is inside and
    // 63.5 is pulled back to 63. With a 40 x 64 grid, world y stops at 39 while x = 50 passes, as
    // x is held to 63. The height is never clamped.
    const struct {
        int32_t xSize, ySize;
        EVec3 in, clamped;
        bool outside;
    } cases[] = {
        {64, 64, EVec3(0.0f, 70.0f, 0.0f), EVec3(1.0f, 63.0f, 0.0f), true},
        {64, 64, EVec3(63.5f, 10.0f, 2.0f), EVec3(63.0f, 10.0f, 2.0f), true},
        {64, 64, EVec3(63.0f, 1.0f, 0.0f), EVec3(63.0f, 1.0f, 0.0f), false},
        // World x is bounded by the grid's y size, world y by its x size.
        {40, 64, EVec3(50.0f, 50.0f, 0.0f), EVec3(50.0f, 39.0f, 0.0f), true},
        {64, 40, EVec3(50.0f, 50.0f, 0.0f), EVec3(39.0f, 50.0f, 0.0f), true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(GetFixedWorld()->SetSize(c.xSize, c.ySize, false));
        EXPECT_EQ(IsPosOutsideWorld(c.in), c.outside) << c.xSize << "x" << c.ySize << " " << c.in.x;
        EVec3 p = c.in;
        // Clamping is also done on the point already inside, which must come back unchanged.
        ClampPosToWorld(p);
        ExpectGeometryVec(p, c.clamped, "clamped");
    }
}

TEST(InteractorGeometryTest, AWallLineGivesTheSameTilesFromEitherEnd)
{
    const struct {
        EVec3 a, b;
    } lines[] = {
        {EVec3(2.0f, 2.0f, 0.0f), EVec3(2.0f, 5.0f, 0.0f)},
        {EVec3(2.0f, 2.0f, 0.0f), EVec3(6.0f, 2.0f, 0.0f)},
    };
    for (const auto& line : lines) {
        CTilePt f0, f1, r0, r1;
        ConvertVertsToTiles(line.a, line.b, f0, f1);
        ConvertVertsToTiles(line.b, line.a, r0, r1);
        // The conversion follows the order of the vertices it is given. Putting both results into
        // one direction makes the tiles comparable whichever end the line was drawn from.
        ForcePointDir(f0, f1);
        ForcePointDir(r0, r1);
        EXPECT_EQ(f0, r0) << line.b.x << "," << line.b.y;
        EXPECT_EQ(f1, r1) << line.b.x << "," << line.b.y;
    }
    // The wall along world y from (2, 2) to (2, 5) runs along tile x.
    CTilePt c0, c1;
    // World y turns into tile x here: the vertex (2, 5) becomes tile (5, 2). The ends are already
    // in rising order, so no reordering is needed before the check.
    ConvertVertsToTiles(lines[0].a, lines[0].b, c0, c1);
    EXPECT_EQ(c0, CTilePt(2, 2, 0));
    EXPECT_EQ(c1, CTilePt(5, 2, 0));
}

TEST(InteractorGeometryTest, CompassStepsMoveTheWorldPositionAndDropItsHeight)
{
    // With a step of 3, kNE lowers world x (10 to 7) and kSE raises world y (20 to 23). kE does
    // both at once and kW is its opposite, giving (13, 17). Even kNone drops the height from 4 to
    // 0.
    const struct {
        CTilePt::eCTilePtDir dir;
        float x, y;
    } cases[] = {
        {CTilePt::kNone, 10.0f, 20.0f}, {CTilePt::kNE, 7.0f, 20.0f}, {CTilePt::kSE, 10.0f, 23.0f},
        {CTilePt::kE, 7.0f, 23.0f},     {CTilePt::kW, 13.0f, 17.0f},
    };
    for (const auto& c : cases) {
        EVec3 p(10.0f, 20.0f, 4.0f);
        GetAdjacentTileCoordinates(c.dir, 3, p);
        ExpectGeometryVec(p, EVec3(c.x, c.y, 0.0f), ("direction " + std::to_string(int(c.dir))).c_str());
    }
}

TEST_F(WorldGeometryTest, ATilesRoomIsReadOnlyWithARoomManager)
{
    ASSERT_TRUE(GetFixedWorld()->SetSize(16, 16, false));
    CTilePt tile(3, 4, 1);
    GetFixedWorld()->SetRoom(tile, 7);
    // The tile already holds room 7, yet without a manager the answer is 0, the same as for a tile
    // with no room set.
    EXPECT_EQ(GetRoomIdFromPoint(tile), 0);
    ASSERT_NE(RoomManager::CreateInstance(), nullptr);
    // Nothing was set on the new manager, so the 7 comes from the world's tile; the manager just
    // has to exist.
    EXPECT_EQ(GetRoomIdFromPoint(tile), 7);
}

TEST(InteractorGeometryTest, SellCountsCollectPerPattern)
{
    std::vector<PatternSellCount> counts;
    // A pattern gets an entry when first seen and later sales raise that entry's count, so the
    // list keeps the order of first sale: 5 with three sales, then 9 with one.
    for (const int32_t pattern : {5, 9, 5, 5}) IncrementSellCountForPattern(pattern, counts);
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0].pattern, 5);
    EXPECT_EQ(counts[0].sellCount, 3);
    EXPECT_EQ(counts[1].pattern, 9);
    EXPECT_EQ(counts[1].sellCount, 1);
}

}  // namespace
