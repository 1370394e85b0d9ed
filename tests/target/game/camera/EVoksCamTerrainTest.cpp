// The game camera's eye on the lot's ground: the search for a legal spot
// along the line to the look-at point when the eye hangs over a no-camera
// zone, the height kept above ground and water, the zoom-based height, and
// the terrain zone's state easing the people range, over a ground mesh set per
// tile on the current house's level.
#include "tests/target/game/CameraWorld.h"

#include "target/game/animation/EVok.h"
#include "tests/target/game/interactor/ToolDoubles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Lays flat patches of ground, calls single steps of the camera and compares the eye, the recorded
// ground and the zone state with numbers worked out by hand. A test sets patches with SetGround,
// where a later call overrides an earlier one, puts the frame time in _dt, writes the camera's
// fields directly and then calls a method. Casts are cached by point, so ForgetGround has to come
// between new ground and the next cast at an old point. The water fixture also selects a person
// and runs whole frames, so that the zone state eases the shared people range.
constexpr uint16_t kNoCamera = EVoksCam::kNearZone;

// The helpers reach into the camera's own fields, so a ground cache added to the camera needs a
// reset in ForgetGround as well.
class EVoksCamTerrainTest : public CameraWorld {
protected:
    // A cast answers from its cache at the same x and y, a miss as well as
    // a hit: after the ground changes under a point already cast at, the
    // caches must be reset.
    void ForgetGround()
    {
        m_cam->m_lastElevationHitFSS.Reset();
        m_cam->m_lastElevationHit.Reset();
        m_cam->m_lastLegalCameraHitActualPos.Reset();
        // Each step of the search has its own entry, so one left out would go on reporting the
        // zone of the old ground.
        for (RaycastLastHit& hit : m_cam->m_lastLegalCameraHit) hit.Reset();
    }

    // The horizontal distance of the eye from p.
    float EyeReach(const EVec3& p) const
    {
        // Height is left out, so the result compares with the flat side of the zoom triangle,
        // sqrt(zoom * zoom - height * height).
        const EVec3& e = m_cam->GetEye();
        return std::hypot(e.x - p.x, e.y - p.y);
    }
};

// The cases fit a straight fall from 0.3 at zoom 3 to 0 at zoom 5, level on both sides: zoom 4
// lies half way and gets 0.3 * (5 - 4) / 2 = 0.15.
TEST_F(EVoksCamTerrainTest, CloseViewsLookSlightlyHigher)
{
    const struct {
        float zoom;
        float offset;
    } cases[] = {{4.0f, 0.15f}, {2.0f, 0.3f}, {5.0f, 0.0f}, {3.0f, 0.3f}, {20.0f, 0.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(m_cam->GetZoomBasedHeightOffset(c.zoom), c.offset) << c.zoom;
    // An actual zoom of 4 tells the fallback apart from a literal zoom of 0, which would fall in
    // the level part below 3 and give 0.3.
    m_cam->m_ActualParams.m_zoom = 4.0f;
    EXPECT_FLOAT_EQ(m_cam->GetZoomBasedHeightOffset(0.0f), 0.15f) << "0 reads the actual zoom";
}

TEST_F(EVoksCamTerrainTest, AHorizontalReachGivesAZoomAndTiltOnTheZoomLine)
{
    // Up to the minimum zoom of 5 the view is flat, so the reach is the zoom itself and both
    // results are compared exactly.
    const struct {
        float reach;
        float zoom;
        float tilt;
    } cases[] = {{3.0f, 3.0f, 0.0f}, {5.0f, 5.0f, 0.0f}};
    for (const auto& c : cases) {
        // No case expects -1, so a result left unwritten fails.
        float zoom = -1.0f, tilt = -1.0f;
        m_cam->FindZoomTiltFromHorizontalDistance(c.reach, zoom, tilt);
        EXPECT_EQ(zoom, c.zoom) << c.reach;
        EXPECT_EQ(tilt, c.tilt) << c.reach;
    }
    // Beyond 5 the tilt grows with the zoom and shortens the reach, so the zoom has to solve zoom
    // * cos(tilt) = reach. With the default range, zoom 12.5 has tilt 17.5 and reaches 12.5 *
    // 0.954 = 11.92, so a reach of 12 needs a zoom a little above 12.5.
    for (const float reach : {6.0f, 9.0f, 12.0f}) {
        float zoom = 0.0f, tilt = 0.0f;
        m_cam->FindZoomTiltFromHorizontalDistance(reach, zoom, tilt);
        EXPECT_GT(zoom, reach);
        // The pair must fit the zoom line as well as the reach; the reach alone would also accept
        // a larger zoom with a tilt off the line.
        EXPECT_NEAR(tilt, m_cam->CalcTiltFromZoom(zoom), 1e-3f) << reach;
        EXPECT_NEAR(zoom * std::cos(tilt * 3.1415927f / 180.0f), reach, 2e-3f) << reach;
    }
}

TEST_F(EVoksCamTerrainTest, TheEyeIsCloseToGroundWithinItsMinimumHeight)
{
    // Ground at -1 has the same limit as ground at 0, between 1.7 and 1.8, so sunken ground does
    // not let the eye go lower. Over ground 2 the limit lies between 2.5 and 3.3, and an eye below
    // the ground, 3 under 4, counts as close.
    const struct {
        float ground;
        float z;
        bool close;
    } cases[] = {
        {2.0f, 2.5f, true},  {2.0f, 3.3f, false}, {4.0f, 3.0f, true},   {0.0f, 1.7f, true},
        {0.0f, 1.8f, false}, {-1.0f, 1.7f, true}, {-1.0f, 1.8f, false},
    };
    for (const auto& c : cases) {
        // The eye stands over the middle of this single tile, so no neighbouring tile can answer
        // the cast.
        SetGround(30, 20, 31, 21, c.ground, 0);
        ForgetGround();
        // 99 is no case's ground, so the check below shows that this very call recorded the value.
        m_cam->m_CameraTerrainOffset = 99.0f;
        EXPECT_EQ(m_cam->IsCameraCloseToGround(EVec3(30.5f, 20.5f, c.z)), c.close) << c.ground << " " << c.z;
        EXPECT_EQ(m_cam->m_CameraTerrainOffset, c.ground) << "the ground is recorded";
    }
    m_cam->m_CameraTerrainOffset = 99.0f;
    // A height of 0.5 would be close over ground 0, so the false comes from the missing hit, and a
    // miss must leave the recorded ground as it was.
    EXPECT_FALSE(m_cam->IsCameraCloseToGround(EVec3(70.0f, 20.0f, 0.5f))) << "off the grid: no ground";
    EXPECT_EQ(m_cam->m_CameraTerrainOffset, 99.0f);
}

TEST_F(EVoksCamTerrainTest, TheEyeHeightIsSmoothedTowardsItsFloorAboveTheGround)
{
    // With a frame of 0.05 s: stiffness 2 closes a tenth of the gap, 10 half of it.
    const struct {
        // The result is previous + stiffness * 0.05 * (aim - previous). In the first case the aim
        // is 2 + 1.25 = 3.25, giving 2.35; in the second it is 4 + 1.875 = 5.875, giving 3.875. A
        // free eye aims at the wanted height with a stiffness of half of tilt - 4: tilt 20 gives
        // 8, which closes 0.4 of the gap of 2 and ends at 8.8. Tilt 3 would make that rate
        // negative, so 2 is the least value that is halved.
        float ground;
        float wanted;
        float previous;
        float tilt;
        float result;
        const char* what;
    } cases[] = {
        {2.0f, 2.5f, 2.25f, 10.0f, 2.25f + 0.1f * (3.25f - 2.25f), "close: aimed 1.25 above"},
        {4.0f, 3.0f, 1.875f, 10.0f, 1.875f + 0.5f * (5.875f - 1.875f), "ground above: 1.875 above, stiffness 10"},
        {0.0f, 10.0f, 8.0f, 20.0f, 8.0f + 0.5f * 16.0f * 0.05f * 2.0f, "free: half of tilt - 4"},
        {0.0f, 10.0f, 8.0f, 3.0f, 8.0f + 0.5f * 2.0f * 0.05f * 2.0f, "free and flat: half of 2"},
    };
    _dt = 0.05f;
    for (const auto& c : cases) {
        SetGround(30, 20, 31, 21, c.ground, 0);
        ForgetGround();
        EVec3 eye(30.5f, 20.5f, c.wanted);
        EVoksCam::CameraParameters p;
        p.m_degTiltAng = c.tilt;
        // The smoothing starts from the previous height; the z passed in is only the wanted one. A
        // free eye thus moves from 8 towards 10 instead of standing at 10 at once.
        m_cam->InterpolateSmoothCameraHeight(eye, c.previous, p);
        EXPECT_NEAR(eye.z, c.result, 1e-5f) << c.what;
        EXPECT_EQ(eye.x, 30.5f);
    }
}

TEST_F(EVoksCamTerrainTest, OverWaterTheEyeSinksTowardsThreeAboveIt)
{
    // The look-at ground below -0.5 puts the person on water.
    SetGround(30, 20, 31, 21, -1.0f, 0);
    // Set by hand, since this method is called without the frame that would otherwise supply the
    // look-at ground.
    m_cam->m_TargetTerrainOffset = -1.0f;
    _dt = 0.25f;
    EVec3 eye(30.5f, 20.5f, 1.0f);
    EVoksCam::CameraParameters p;
    m_cam->InterpolateSmoothCameraHeight(eye, 1.0f, p);
    // The aim itself is blended: a = 0.0125 gives 0.0375 + 0.9875 = 1.025, and the stiffness of 2
    // over 0.25 s closes half of that gap, so the eye reaches 1.0125. It starts below 3 and
    // therefore rises.
    const float a = 0.05f * 0.25f;
    const float aim = a * 3.0f + (1.0f - a) * 1.0f;
    EXPECT_NEAR(eye.z, 1.0f + 2.0f * 0.25f * (aim - 1.0f), 1e-6f);
    // Only the look-at ground changes and the patch under the eye stays at -1, so the choice
    // between water and land rests on the person's side.
    m_cam->m_TargetTerrainOffset = 0.0f;
    eye = EVec3(30.5f, 20.5f, 1.0f);
    m_cam->InterpolateSmoothCameraHeight(eye, 1.0f, p);
    // b = 0.125 gives an aim of 0.15625 + 0.875 = 1.03125 and a height of 1.015625. The 1.25
    // counts from 0 and not from the patch at -1.
    const float b = 0.5f * 0.25f;
    EXPECT_NEAR(eye.z, 1.0f + 0.5f * (b * 1.25f + (1.0f - b) - 1.0f), 1e-6f) << "on land: towards 1.25";
}

// ---------------------------------------------------------------- no-camera zones

TEST_F(EVoksCamTerrainTest, TheSearchLocatesTheZonesEdgeToWithinASixtyFourthOfTheLine)
{
    // The candidate 10 units from the look-at point along x, the zone over
    // its first 3 units. The zone starts a tile early: the candidate stands
    // on the edge of two tiles, where either may answer.
    const EVec3 lookAt(30.0f, 20.5f, 1.25f);
    EVec3 candidate(20.0f, 20.5f, 6.0f);
    SetGround(19, 0, 23, 64, 0.0f, kNoCamera);
    m_cam->m_vEye = EVec3(0.0f, 0.0f, 10.0f);  // far: it arrives in one long frame
    _dt = 0.25f;
    EVec3 l = lookAt;
    EXPECT_TRUE(m_cam->AdjustEyePositionForNoCameraZone(candidate, l, true));
    EXPECT_TRUE(m_cam->m_lastPositionIllegal);
    // The error may lie on one side only: x has to end between 23 and 23 + 10 / 64 = 23.156. A
    // result a hair short of 23 would be just as near the edge but would leave the eye inside the
    // zone.
    const float x = m_cam->GetEye().x;
    EXPECT_GE(x, 23.0f) << "on allowed ground";
    EXPECT_LE(x - 23.0f, 10.0f / 64.0f);
    EXPECT_NEAR(m_cam->GetEye().y, 20.5f, 1e-4f);
    // 1.25 is the floor over ground at 0, which holds for an eye placed by the search too.
    EXPECT_GE(m_cam->GetEye().z, 1.25f);

    const EVec3 eye = m_cam->GetEye();
    // The first call left this true; cleared here, it shows at the end that a refused search does
    // not set it.
    m_cam->m_lastPositionIllegal = false;
    EXPECT_FALSE(m_cam->AdjustEyePositionForNoCameraZone(candidate, l, false));
    EXPECT_TRUE(m_cam->GetEye() == eye) << "no search allowed: nothing changes";
    EXPECT_FALSE(m_cam->m_lastPositionIllegal);
}

TEST_F(EVoksCamTerrainTest, EachCastOfTheSearchKeepsItsOwnCache)
{
    const EVec3 lookAt(30.0f, 20.5f, 1.25f);
    SetGround(19, 0, 23, 64, 0.0f, kNoCamera);
    EVec3 candidate(20.0f, 20.5f, 6.0f), l = lookAt;
    _dt = 0.25f;
    m_cam->AdjustEyePositionForNoCameraZone(candidate, l, true);
    // The count adds up over the whole test. If the steps shared one cache, each would overwrite
    // the point of the step before, and the repeat below would cast again.
    EXPECT_EQ(Ground().CountOuterLotCasts(), 1 + EVoksCam::kLegalSearchSteps + 1)
        << "the candidate, each step, the ground under the result";
    m_cam->AdjustEyePositionForNoCameraZone(candidate, l, true);
    EXPECT_EQ(Ground().CountOuterLotCasts(), 1 + EVoksCam::kLegalSearchSteps + 1) << "all answered by the caches";
    // Emptying a single entry must cost exactly one more cast; more would mean that a step reads
    // another step's entry.
    m_cam->m_lastLegalCameraHit[3].Reset();
    m_cam->AdjustEyePositionForNoCameraZone(candidate, l, true);
    EXPECT_EQ(Ground().CountOuterLotCasts(), 1 + EVoksCam::kLegalSearchSteps + 2);
}

TEST_F(EVoksCamTerrainTest, ALineForbiddenToTheEndPutsTheEyeOneUnitOffOrAtZoomFourForTheRayTool)
{
    // Here above is the eye's height over the look-at point at 1.25. In the ray case the 3.4 is
    // part of the zoom of 4, so the reach is sqrt(16 - 11.56) = 2.107; the close-view offset is
    // added afterwards and does not shorten it.
    const struct {
        Cam::CameraMode mode;
        float reach;
        float above;
    } cases[] = {
        // Zoom 1, flat: the floor 1.25 over ground 0, plus 0.3 for the close view.
        {Cam::CAM_MODE_TRACK_VOK, 1.0f, 1.25f + 0.3f - 1.25f},
        // Zoom 4 with the eye 3.4 above, plus 0.15.
        {Cam::CAM_MODE_RAY_INTERACTOR, std::sqrt(16.0f - 3.4f * 3.4f), 3.4f + 0.15f},
    };
    // The whole ground is forbidden, so the search finds no legal point and the mode decides the
    // fallback.
    SetGround(0, 0, 64, 64, 0.0f, kNoCamera);
    _dt = 0.25f;
    for (const auto& c : cases) {
        m_cam->SetMode(c.mode);
        const EVec3 lookAt(30.0f, 20.0f, 1.25f);
        m_cam->m_vEye = EVec3(0.0f, 0.0f, 30.0f);  // far: it arrives in one long frame
        // The candidate and the look-at are built anew in each frame, so nothing a call writes
        // into them carries over to the next.
        for (int32_t frame = 0; frame < 3; ++frame) {
            EVec3 candidate(22.0f, 14.0f, 6.0f), l = lookAt;
            m_cam->FindLegalCameraPosition(candidate, l);
        }
        EXPECT_NEAR(EyeReach(lookAt), c.reach, 1e-3f) << c.mode;
        EXPECT_NEAR(m_cam->GetEye().z - lookAt.z, c.above, 1e-3f) << c.mode;
        // On the line from the look-at point towards the candidate.
        EXPECT_NEAR((m_cam->GetEye().y - lookAt.y) / (m_cam->GetEye().x - lookAt.x), 6.0f / 8.0f, 1e-3f) << c.mode;
    }
}

TEST_F(EVoksCamTerrainTest, AStraightDownViewOverAZoneKeepsAFiniteEye)
{
    SetGround(0, 0, 64, 64, 0.0f, kNoCamera);
    m_cam->m_vEye = EVec3(20.0f, 20.0f, 9.0f);
    // Candidate and look-at share x and y, so the horizontal line has no length and a direction
    // divided by it would not be finite. The eye starts at 9 instead of 10 to show that it does
    // not take the candidate either.
    EVec3 candidate(20.0f, 20.0f, 10.0f), lookAt(20.0f, 20.0f, 1.25f);
    EXPECT_TRUE(m_cam->AdjustEyePositionForNoCameraZone(candidate, lookAt, true));
    EXPECT_TRUE(m_cam->GetEye() == EVec3(20.0f, 20.0f, 9.0f)) << "no line to search: the eye stays";
    EXPECT_TRUE(m_cam->m_lastPositionIllegal);

    // The followed eye tilted to 90 degrees hangs over its look-at point.
    EVoksCam::CameraParameters p;
    p.m_vLookAt = lookAt;
    p.m_zoom = 8.0f;
    p.m_degTiltAng = 90.0f;
    // The actual zoom must be above the minimum, or the eye would simply be the candidate and the
    // search would not be tried.
    m_cam->m_ActualParams.m_zoom = 8.0f;
    _dt = 0.25f;
    // The eye is both input and output, so a NaN from one frame would spread through the following
    // ones to the check.
    for (int32_t frame = 0; frame < 5; ++frame) m_cam->CalcAndAdjustEyePosition(m_cam->m_vEye, p);
    const EVec3& eye = m_cam->GetEye();
    EXPECT_TRUE(std::isfinite(eye.x) && std::isfinite(eye.y) && std::isfinite(eye.z));
}

TEST_F(EVoksCamTerrainTest, TheEyeFollowsTheCandidateOverAllowedGroundAndIsPlacedByTheSearchOverAZone)
{
    const struct {
        uint16_t flags;
        float actualZoom;
        bool illegalBefore;
        bool illegalAfter;
        bool atCandidate;
    } cases[] = {
        {0, 10.0f, true, false, true},
        {kNoCamera, 10.0f, false, true, false},
        {kNoCamera, 4.0f, false, false, true},  // below the minimum zoom the eye is the candidate
    };
    _dt = 0.25f;
    for (const auto& c : cases) {
        SetGround(0, 0, 64, 64, 0.0f, 0);
        // Overrides the strip with y below 26. With zoom 10 and tilt 20 the candidate stands 10 *
        // cos(20) = 9.4 from the look-at, at about y 20.6 and so within the strip.
        SetGround(0, 0, 64, 26, 0.0f, c.flags);  // the candidate's side
        // The cases cast at the same candidate, so without this the second would still see the
        // allowed ground of the first.
        ForgetGround();
        EVoksCam::CameraParameters p;
        p.m_vLookAt = EVec3(30.0f, 30.0f, 1.25f);
        p.m_zoom = 10.0f;
        p.m_degRotAng = 90.0f;  // the eye towards -y
        p.m_degTiltAng = 20.0f;
        m_cam->m_ActualParams.m_zoom = c.actualZoom;
        m_cam->m_lastPositionIllegal = c.illegalBefore;
        EVec3 candidate;
        m_cam->CalcEyePosition(candidate, p);
        ASSERT_LT(candidate.y, 26.0f);
        // Half a unit off, so that standing at the candidate afterwards takes a real move.
        m_cam->m_vEye = candidate + EVec3(0.5f, 0.0f, 0.0f);
        m_cam->CalcAndAdjustEyePosition(m_cam->m_vEye, p);
        EXPECT_EQ(m_cam->m_lastPositionIllegal, c.illegalAfter) << c.flags << " " << c.actualZoom;
        // Height is not compared, because it is smoothed against the ground apart from x and y.
        EXPECT_EQ(
            std::fabs(m_cam->GetEye().x - candidate.x) < 1e-4f && std::fabs(m_cam->GetEye().y - candidate.y) < 1e-4f,
            c.atCandidate)
            << c.flags << " " << c.actualZoom;
        EXPECT_TRUE(m_cam->m_bIsCameraOnCollisionGeometry);
    }
}

TEST_F(EVoksCamTerrainTest, AManipulatorOnAnIllegalTileKeepsTheRayModesEyeFromSearching)
{
    // Grid 30 by 50: a tool at world (x, y) stands on tile (y, x).
    SetGrid(30, 50);
    GetFixedWorld()->SetFlags(CTilePt(20, 40, 1), 0x10);
    // The last case puts the tool's position off the grid but hands over no tool, so nothing can
    // be illegal.
    const struct {
        InteractorModule::Interactor* tool;
        EVec3 pos;
        bool illegal;
    } cases[] = {
        {&m_tool, EVec3(40.5f, 20.5f, 0.0f), true},   // tile (20, 40): blocked
        {&m_tool, EVec3(41.5f, 20.5f, 0.0f), false},  // tile (20, 41)
        {&m_tool, EVec3(20.5f, 40.5f, 0.0f), true},   // tile (40, 20): x beyond 28
        {&m_tool, EVec3(48.5f, 10.5f, 0.0f), false}, {&m_tool, EVec3(-3.0f, 10.5f, 0.0f), true},
        {nullptr, EVec3(-3.0f, 10.5f, 0.0f), false},
    };
    for (const auto& c : cases) {
        m_tool.SetPos(c.pos);
        UseTool(c.tool);
        EXPECT_EQ(m_cam->IsManipulatorOnIllegalSpot(), c.illegal) << c.pos.x << " " << c.pos.y;
    }

    // Over a zone the ray mode's eye keeps its x and y unless it may search.
    SetGround(0, 0, 64, 64, 0.0f, kNoCamera);
    m_cam->SetMode(Cam::CAM_MODE_RAY_INTERACTOR);
    m_cam->m_ActualParams.m_zoom = 10.0f;
    _dt = 0.25f;
    for (const bool blocked : {true, false}) {
        UseTool(&m_tool);
        m_tool.SetPos(blocked ? EVec3(40.5f, 20.5f, 0.0f) : EVec3(41.5f, 20.5f, 0.0f));
        EVoksCam::CameraParameters p;
        p.m_vLookAt = EVec3(20.0f, 10.0f, 1.25f);
        p.m_zoom = 10.0f;
        // Far from the look-at at (20, 10), so a placement by the search changes x or y, while an
        // eye left alone still compares equal to 5 exactly.
        m_cam->m_vEye = EVec3(5.0f, 5.0f, 4.0f);
        m_cam->CalcEyePositionRayInteractorMode(m_cam->m_vEye, p);
        EXPECT_EQ(m_cam->GetEye().x == 5.0f && m_cam->GetEye().y == 5.0f, blocked) << blocked;
    }
}

TEST_F(EVoksCamTerrainTest, ABlueprintViewStraightDownTurnsTheUpVectorWithTheRotation)
{
    EVoksCam::CameraParameters p;
    p.m_vLookAt = EVec3(10.0f, 10.0f, 2.0f);
    p.m_zoom = 12.0f;
    p.m_degRotAng = 90.0f;
    p.m_degTiltAng = 90.0f;
    // Looking along z, an up vector of z would be parallel to the view and fix no orientation. At
    // rotation 90 the heading (cos 90, sin 90) = (0, 1) takes its place.
    m_cam->SetUp(_Z_AXIS);
    EVec3 eye;
    m_cam->CalcEyePositionBluePrintMode(eye, p);
    ExpectVecNear(eye, EVec3(10.0f, 10.0f, 14.0f), 1e-4f, "eye");
    ExpectVecNear(m_cam->GetUp(), EVec3(0.0f, 1.0f, 0.0f), 1e-5f, "up");
    p.m_degTiltAng = 60.0f;
    m_cam->SetUp(_Z_AXIS);
    m_cam->CalcEyePositionBluePrintMode(eye, p);
    EXPECT_TRUE(m_cam->GetUp() == _Z_AXIS) << "not straight down: the up vector stays";
}

// ---------------------------------------------------------------- terrain zones

TEST_F(EVoksCamTerrainTest, TheGroundsFlagsGiveEachZonesSettledOrTransitionState)
{
    // A flag gives its zone's settled state only when the camera is already in it, and otherwise
    // the transition towards it. Bits 0x2000 and 0x4000 together select far, whatever the low 5
    // says. An eye off the geometry yields the outside transition before the flags count, unless
    // forced.
    const struct {
        uint16_t flags;
        bool onGeometry;
        bool force;
        eTrackVokCameraState current;
        eTrackVokCameraState state;
    } cases[] = {
        {0x2000, true, false, TRACK_VOK_REGULAR, TRACK_VOK_TRANSITION_TO_NEAR},
        {0x2000, true, false, TRACK_VOK_NEAR, TRACK_VOK_NEAR},
        {0x4000, true, false, TRACK_VOK_REGULAR, TRACK_VOK_TRANSITION_TO_MID},
        {0x6005, true, false, TRACK_VOK_FAR, TRACK_VOK_FAR},
        {10, true, false, TRACK_VOK_REGULAR, TRACK_VOK_TRANSITION_TO_SHALLOW_WATER},
        {11, true, false, TRACK_VOK_REGULAR, TRACK_VOK_TRANSITION_TO_DEEP_WATER},
        {12, true, false, TRACK_VOK_SHALLOW_TO_DEEP_WATER, TRACK_VOK_SHALLOW_TO_DEEP_WATER},
        {0x8000, true, false, TRACK_VOK_MID, TRACK_VOK_TRANSITION_TO_REGULAR},
        {3, true, false, TRACK_VOK_REGULAR, TRACK_VOK_REGULAR},
        {0x2000, false, false, TRACK_VOK_REGULAR, TRACK_VOK_TRANSITION_TO_OUTSIDE},
        {0x2000, false, true, TRACK_VOK_REGULAR, TRACK_VOK_TRANSITION_TO_NEAR},
    };
    for (const auto& c : cases) {
        m_cam->m_bIsCameraOnCollisionGeometry = c.onGeometry;
        m_cam->m_eTrackVokCameraState = c.current;
        EXPECT_EQ(m_cam->GetStateFromFlag(c.flags, c.force), c.state) << std::hex << c.flags;
    }
}

TEST_F(EVoksCamTerrainTest, APersonIsOnWaterByGroundKindOrByALowLookAtGround)
{
    // The ground kind is read apart from the zone bits, so 0x200B counts as 11. Kinds 10 to 12 are
    // water, 9 and 13 are not, and the look-at ground must be strictly below -0.5.
    const struct {
        uint16_t flags;
        float lookAtGround;
        bool onWater;
    } cases[] = {
        {10, 0.0f, true},  {0x200B, 0.0f, true}, {12, 0.0f, true},  {9, 0.0f, false},
        {13, 0.0f, false}, {0, -0.6f, true},     {0, -0.5f, false},
    };
    for (const auto& c : cases) {
        m_cam->m_TargetTerrainOffset = c.lookAtGround;
        EXPECT_EQ(m_cam->IsVokOnWater(c.flags), c.onWater) << c.flags << " " << c.lookAtGround;
    }
}

// Only the person's last ground hit is marked as water, while the mesh stays dry, so the two sides
// can be wet independently. The test must start from a range unlike the water sets, or there would
// be nothing to ease.
class EVoksCamWaterTest : public EVoksCamTerrainTest {
protected:
    // A person wading in shallow water, followed by a camera on dry land.
    void SetUp() override
    {
        EVoksCamTerrainTest::SetUp();
        UseTool(&m_tool);
        cXPerson* const person = SelectPerson(EVec3(20.0f, 20.0f, 1.6f));
        // A fatal check, since the next statement goes through this pointer.
        ASSERT_NE(person->GetEVok(), nullptr);
        person->GetEVok()->m_lastElevationHit.polyFlags = EVoksCam::kShallowWater;
        m_cam->SetMode(Cam::CAM_MODE_TRACK_VOK);
        m_cam->SetZoom(12.0f);
        // A people range away from the shallow-water sets, to be eased back.
        Params().m_minTilt = 4.0f;
        Params().m_maxTilt = 50.0f;
        Params().m_minZoom = 6.0f;
        Params().m_maxZoom = 24.0f;
    }
};

TEST_F(EVoksCamWaterTest, WadingEasesThePeopleRangeToTheShallowWaterSetsThenSettles)
{
    GetULMGlobals()->Cheats.m_enableUnevenTerrain = true;
    Frame();
    EXPECT_EQ(m_cam->m_eTrackVokCameraState, TRACK_VOK_TRANSITION_TO_SHALLOW_WATER);
    EXPECT_LT(Params().m_maxTilt, 50.0f);
    EXPECT_GT(Params().m_maxTilt, 35.0f) << "eased, not jumped";
    int32_t frames = 1;
    // The bound turns a transition that never ends into a failed check instead of a hang.
    while (m_cam->m_eTrackVokCameraState == TRACK_VOK_TRANSITION_TO_SHALLOW_WATER && frames < 2000) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(m_cam->m_eTrackVokCameraState, TRACK_VOK_SHALLOW_WATER);
    EXPECT_GT(frames, 10);
    const EVoksCam::CameraParameters& lo = EVoksCam::GetDefaultCameraParam(kWaterCameraMinIdx);
    const EVoksCam::CameraParameters& hi = EVoksCam::GetDefaultCameraParam(kWaterCameraMaxIdx);
    // Exact equality: settling lands on the values of the sets themselves, not merely near them.
    EXPECT_EQ(Params().m_minTilt, lo.m_degTiltAng);
    EXPECT_EQ(Params().m_maxTilt, hi.m_degTiltAng);
    EXPECT_EQ(Params().m_minZoom, lo.m_zoom);
    EXPECT_EQ(Params().m_maxZoom, hi.m_zoom);
    Frame();
    EXPECT_EQ(m_cam->m_eTrackVokCameraState, TRACK_VOK_SHALLOW_WATER) << "settled";

    // The camera over water too: deep water.
    SetGround(0, 0, 64, 64, -2.0f, 0);
    // The camera casts near the same points as before, and the old dry hits would hide the new
    // water.
    ForgetGround();
    // Two frames give the new ground time to reach the state. The person's flags still say
    // shallow, so it is the water under the camera that calls for the deep state.
    Frame();
    Frame();
    EXPECT_EQ(m_cam->m_eTrackVokCameraState, TRACK_VOK_TRANSITION_TO_DEEP_WATER);
}

TEST_F(EVoksCamWaterTest, WithUnevenTerrainOffTheStateNeverChanges)
{
    GetULMGlobals()->Cheats.m_enableUnevenTerrain = false;
    // Fifty frames are far more than the easing needs to show itself, as it moves the maximum tilt
    // in its first frame.
    for (int32_t frame = 0; frame < 50; ++frame) Frame();
    EXPECT_EQ(m_cam->m_eTrackVokCameraState, TRACK_VOK_REGULAR);
    EXPECT_EQ(Params().m_maxTilt, 50.0f);
    EXPECT_EQ(Params().m_minZoom, 6.0f);
}

TEST_F(EVoksCamTerrainTest, AnEyeOffTheGridIsOutsideTheCollisionGeometry)
{
    EVoksCam::CameraParameters p;
    p.m_zoom = 10.0f;
    p.m_degRotAng = 0.0f;  // the eye towards -x
    // The zoom of 10 carries the eye towards -x, from 30 to a point still on the grid and from 5
    // to below 0, where there is no ground to hit.
    const struct {
        float lookAtX;
        bool onGeometry;
    } cases[] = {{30.0f, true}, {5.0f, false}};
    for (const auto& c : cases) {
        p.m_vLookAt = EVec3(c.lookAtX, 20.0f, 1.25f);
        m_cam->UpdateCameraPositionForTerrainDetection(p);
        EXPECT_EQ(m_cam->m_bIsCameraOnCollisionGeometry, c.onGeometry) << c.lookAtX;
    }
}

}  // namespace
