// Where the game camera looks: after the tool's cursor (blueprint margins,
// the cursor limit, the ray tool's ground), after the selected person's head
// (dead zone, off-world framing), onto the selected person, and the person
// window, cursor limit, cursor figures and screen tests the tools read.
// Grids are given unequal sides wherever the crossed axes matter.
#include "tests/target/game/CameraWorld.h"

#include "target/game/hub/GameData.h"
#include "target/game/interactor/GrabManipulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Fixture for the camera's follow and cursor logic. Most tests write the target, tool position or
// head position directly and then call one camera method, so the result does not depend on a whole
// frame having run.
class EVoksCamFollowTest : public CameraWorld {
protected:
    void SetUp() override
    {
        CameraWorld::SetUp();
        // A fixed lens, aspect ratio and near and far plane, so that the tests which go through
        // the screen, such as the cursor limit and the screen points, get the same projection on
        // each run.
        m_cam->GetWin()->SetProjection(45.0f, 4.0f / 3.0f, 1.0f, 50000.0f);
    }

    // A camera looking at (20, 20, 0) from the side, its window placed.
    void LookAtMiddle() { m_cam->SetPos(EVec3(20.0f, 10.0f, 8.0f), EVec3(20.0f, 20.0f, 0.0f), _Z_AXIS); }

    void SetSquareCursorLimit(float lo, float hi)
    {
        // The corners go round the square in order, counter-clockwise seen from above: (hi, lo),
        // (hi, hi), (lo, hi), (lo, lo). The inside and overshoot checks need a proper outline, not
        // one that crosses itself.
        m_cam->m_cursorQuad.SetCorner(0, EVec3(hi, lo, 0.0f));
        m_cam->m_cursorQuad.SetCorner(1, EVec3(hi, hi, 0.0f));
        m_cam->m_cursorQuad.SetCorner(2, EVec3(lo, hi, 0.0f));
        m_cam->m_cursorQuad.SetCorner(3, EVec3(lo, lo, 0.0f));
    }
};

// ---------------------------------------------------------------- the tool's cursor

TEST_F(EVoksCamFollowTest, TheBlueprintCursorDragsTheViewNoCloserToTheEdgeThanTheMargin)
{
    // Zoom 12: margin 3. World x is bounded by the grid's y size.
    const struct {
        // The check uses the cursor's whole tile but the view takes its exact position: 60.2
        // counts as tile 60, which is not above 63 - 3 = 60, so x becomes 60.2. The axes are
        // judged separately. On the 40 by 64 grid y = 37.5 is tile 37, above 39 - 3 = 36, so y
        // stays at 30 while x still follows.
        int32_t xSize, ySize;
        EVec3 cursor;
        float x, y;
    } cases[] = {
        {64, 64, EVec3(61.5f, 30.0f, 0.0f), 30.0f, 30.0f},  // 61 > 63 - 3: kept
        {64, 64, EVec3(60.2f, 30.0f, 0.0f), 60.2f, 30.0f},
        {64, 64, EVec3(2.9f, 3.0f, 0.0f), 30.0f, 3.0f},     // 2 < 3: kept
        {40, 64, EVec3(60.2f, 37.5f, 0.0f), 60.2f, 30.0f},  // y bounded by 40
        {64, 40, EVec3(60.2f, 37.5f, 0.0f), 30.0f, 37.5f},  // x bounded by 40
    };
    m_cam->SetMode(Cam::CAM_MODE_BLUEPRINT_MODE);
    m_cam->SetZoom(12.0f);
    UseTool(&m_tool);
    for (const auto& c : cases) {
        SetGrid(c.xSize, c.ySize);
        // Both coordinates start at 30 in each case, so a result of 30 means that this axis was
        // held back.
        m_cam->SetTarget(EVec3(30.0f, 30.0f, 0.0f));
        m_tool.SetPos(c.cursor);
        m_cam->FollowPlayerInteractor();
        EXPECT_FLOAT_EQ(m_cam->GetTarget().m_vLookAt.x, c.x) << c.xSize << "x" << c.ySize << " " << c.cursor.x;
        EXPECT_FLOAT_EQ(m_cam->GetTarget().m_vLookAt.y, c.y) << c.xSize << "x" << c.ySize << " " << c.cursor.y;
    }
}

// The height is the larger of the ground and 2 plus the lot's grid offset. On lot 11 the floor is
// 2 + 9.072 = 11.072, so ground at 3 is overruled while ground at 15 wins. On lot 8 the negative
// offset lowers the floor to 1.58.
TEST_F(EVoksCamFollowTest, TheBlueprintLookAtStaysTwoAboveTheLotsGridOffset)
{
    const struct {
        int32_t lot;
        float ground;
        float z;
    } cases[] = {
        {11, 3.0f, 2.0f + 9.072f},  // lot 11 draws its grid at 9.072
        {11, 15.0f, 15.0f},        {8, -3.0f, 2.0f - 0.42f},
        {2, -1.0f, 2.0f},          {0, 1.0f, 2.0f},  // no such lot: no offset
    };
    m_cam->SetMode(Cam::CAM_MODE_BLUEPRINT_MODE);
    m_cam->SetZoom(5.0f);
    UseTool(&m_tool);
    // The tool stands in the middle of the tile whose ground is set below. Its own height of 7
    // does not appear in the expected results.
    m_tool.SetPos(EVec3(20.5f, 20.5f, 7.0f));
    for (const auto& c : cases) {
        m_house.SetLotNum(c.lot);
        SetGround(20, 20, 21, 21, c.ground, 0);
        m_cam->FollowPlayerInteractor();
        EXPECT_FLOAT_EQ(m_cam->GetTarget().m_vLookAt.z, c.z) << c.lot << " " << c.ground;
    }
}

// The view moves by 0.6 of the distance that the cursor lies beyond the limit: at x = 22 against
// 20 that is 2 x 0.6 = 1.2, giving 16.2. At y = 9 against 10 it is 0.6 the other way, giving 14.4.
// The look-at height is untouched.
TEST_F(EVoksCamFollowTest, ACursorPushingAgainstItsLimitDragsTheViewAtOnce)
{
    m_cam->SetMode(Cam::CAM_MODE_ZOOM);
    UseTool(&m_tool);
    SetSquareCursorLimit(10.0f, 20.0f);
    const struct {
        EVec3 cursor;
        EVec3 lookAt;
    } cases[] = {
        {EVec3(15.0f, 15.0f, 3.0f), EVec3(15.0f, 15.0f, 1.0f)},  // inside: nothing
        {EVec3(22.0f, 15.0f, 3.0f), EVec3(16.2f, 15.0f, 1.0f)},  // 2 beyond x 0.6
        {EVec3(15.0f, 9.0f, 0.0f), EVec3(15.0f, 14.4f, 1.0f)},
    };
    for (const auto& c : cases) {
        m_cam->SetTarget(EVec3(15.0f, 15.0f, 1.0f));
        // The actual look-at is set far from the target, so a jump can be told from no change.
        // Without a drag it has to stay at zero instead of matching the target.
        m_cam->m_ActualParams.m_vLookAt = EVec3(0.0f);
        m_tool.SetPos(c.cursor);
        m_cam->FollowPlayerInteractor();
        ExpectVecNear(m_cam->GetTarget().m_vLookAt, c.lookAt, 1e-5f, "target");
        const bool moved = !(c.lookAt == EVec3(15.0f, 15.0f, 1.0f));
        EXPECT_EQ(m_cam->m_ActualParams.m_vLookAt == c.lookAt, moved) << "the actual look-at jumps only when dragged";
    }
}

// The ground cast is cached by the exact x and y of the look-at point. Repeating the call at the
// same point costs nothing, while a shift of 0.25 within the same tile casts again.
TEST_F(EVoksCamFollowTest, TheRayToolsViewRestsOnTheGroundUnderTheLookAtCastOncePerPoint)
{
    m_cam->SetMode(Cam::CAM_MODE_RAY_INTERACTOR);
    SetGround(12, 7, 13, 8, 2.5f, 0);
    m_cam->SetTarget(EVec3(12.5f, 7.5f, 9.0f));
    m_cam->FollowPlayerInteractor();
    EXPECT_EQ(m_cam->GetTarget().m_vLookAt.z, 2.5f);
    EXPECT_EQ(m_cam->m_TargetTerrainOffset, 2.5f);
    EXPECT_EQ(Ground().CountOuterLotCasts(), 1);
    m_cam->FollowPlayerInteractor();
    EXPECT_EQ(Ground().CountOuterLotCasts(), 1) << "the same x and y come from the cache";
    m_cam->SetTarget(EVec3(12.25f, 7.5f, 9.0f));
    m_cam->FollowPlayerInteractor();
    EXPECT_EQ(Ground().CountOuterLotCasts(), 2);

    // No ground is set at x = -4. The cast finds nothing, and both the look-at height and the
    // earlier terrain offset of 2.5 must survive instead of falling to zero.
    m_cam->SetTarget(EVec3(-4.0f, 7.5f, 9.0f));
    m_cam->FollowPlayerInteractor();
    EXPECT_EQ(m_cam->GetTarget().m_vLookAt.z, 9.0f) << "no ground: the look-at keeps its height";
    EXPECT_EQ(m_cam->m_TargetTerrainOffset, 2.5f);
}

// ---------------------------------------------------------------- the person's head

TEST_F(EVoksCamFollowTest, AtRestTheHeadMovesTheTargetOnlyOutsideTheDeadZone)
{
    // The squared distance against 0.2 at the minimum zoom, 1.0 at the maximum.
    const struct {
        // Steps are compared squared: at zoom 5 a step of 0.4 gives 0.16, inside 0.2, and 0.5
        // gives 0.25, outside. At zoom 20, 0.9 gives 0.81 and 1.1 gives 1.21 against 1.0. The
        // third case shows that a camera already moving ignores the dead zone and keeps following.
        float zoom;
        float step;
        float camSpeed;
        bool follows;
    } cases[] = {
        {5.0f, 0.4f, 0.0f, false},  {5.0f, 0.5f, 0.0f, true},  {5.0f, 0.4f, 0.1f, true},
        {20.0f, 0.9f, 0.0f, false}, {20.0f, 1.1f, 0.0f, true},
    };
    UseTool(&m_tool);
    cXPerson* const person = SelectPerson(EVec3(0.0f));
    // The tests place the head by writing to the animator, so a missing one has to stop the test
    // here instead of crashing below.
    ASSERT_NE(person->GetSAnimator(), nullptr);
    for (const auto& c : cases) {
        m_cam->SetZoom(c.zoom);
        m_cam->SetTarget(EVec3(10.0f, 10.0f, 1.0f));
        m_cam->m_camSpeed = c.camSpeed;
        // The head is moved along y alone, so the distance from the target equals the step. Its
        // height of 1.6 differs from the target's 1.0 to show that z is not copied.
        person->GetSAnimator()->m_HeadPos = EVec3(10.0f, 10.0f + c.step, 1.6f);
        m_cam->FollowVokStiff();
        EXPECT_FLOAT_EQ(m_cam->GetTarget().m_vLookAt.y, c.follows ? 10.0f + c.step : 10.0f)
            << c.zoom << " " << c.step << " " << c.camSpeed;
        EXPECT_EQ(m_cam->GetTarget().m_vLookAt.z, 1.0f) << "the height is not the head's";
    }
}

// A person outside the world may have a head position that makes no sense to follow. Near the
// edge, at x = 1, the view goes to (5, 5) instead, while x = 2.5 is still followed. A NaN in
// either x or y must leave the target alone, since once stored it would spread through later
// camera arithmetic.
TEST_F(EVoksCamFollowTest, AHeadOffTheWorldIsFramedAtFiveFiveAndANaNHeadIsIgnored)
{
    const float nan = std::nanf("");
    const struct {
        EVec3 head;
        EVec3 lookAt;
    } cases[] = {
        {EVec3(1.0f, 30.0f, 1.6f), EVec3(5.0f, 5.0f, 1.0f)},
        {EVec3(2.5f, 30.0f, 1.6f), EVec3(2.5f, 30.0f, 1.0f)},
        {EVec3(nan, 30.0f, 1.6f), EVec3(40.0f, 40.0f, 1.0f)},
        {EVec3(30.0f, nan, 1.6f), EVec3(40.0f, 40.0f, 1.0f)},
    };
    UseTool(&m_tool);
    cXPerson* const person = SelectPerson(EVec3(0.0f));
    // The off-world framing depends on this, so it is confirmed before the cases run.
    ASSERT_FALSE(person->IsInWorld());
    for (const auto& c : cases) {
        m_cam->SetTarget(EVec3(40.0f, 40.0f, 1.0f));
        person->GetSAnimator()->m_HeadPos = c.head;
        m_cam->FollowVokStiff();
        // The tolerance is zero: these targets are either copied or left untouched, so no rounding
        // is expected.
        ExpectVecNear(m_cam->GetTarget().m_vLookAt, c.lookAt, 0.0f, "target");
    }
    // With nobody selected the call must do nothing. The target still holds (40, 40, 1), left in
    // place by the last NaN case.
    GetULMGlobals()->_pSelectedVok = nullptr;
    m_cam->FollowVokStiff();
    ExpectVecNear(m_cam->GetTarget().m_vLookAt, EVec3(40.0f, 40.0f, 1.0f), 0.0f, "nobody selected");
}

// The terrain offset is taken from the ground under the head, tile (12, 30) at 1.5, and just when
// the uneven terrain switch is on. With it off the same ground yields 0.
TEST_F(EVoksCamFollowTest, UnevenTerrainPutsTheGroundUnderTheFollowedHead)
{
    UseTool(&m_tool);
    SelectPerson(EVec3(12.5f, 30.5f, 1.6f));
    SetGround(12, 30, 13, 31, 1.5f, 0);
    GetULMGlobals()->Cheats.m_enableUnevenTerrain = false;
    m_cam->FollowVokStiff();
    EXPECT_EQ(m_cam->m_TargetTerrainOffset, 0.0f) << "switched off";
    GetULMGlobals()->Cheats.m_enableUnevenTerrain = true;
    // The first call has brought the target to the head. Sending it away again makes the second
    // call start far outside the dead zone, as the first one did.
    m_cam->SetTarget(EVec3(0.0f));
    m_cam->FollowVokStiff();
    EXPECT_EQ(m_cam->m_TargetTerrainOffset, 1.5f);
}

// ---------------------------------------------------------------- centring

TEST_F(EVoksCamFollowTest, CentringWithoutCentreNewFramesAPersonOnTheGridElseGivesUpTracking)
{
    // Grid 20 by 40: world x lies in 1..39, world y in 1..19.
    const struct {
        // The axes are crossed: x is checked against the grid's second size and y against its
        // first. So (30, 15) is on the grid, (15, 30) fails because y exceeds 19, and x = 0.5
        // fails the lower bound of 1.
        EVec3 head;
        bool centred;
    } cases[] = {
        {EVec3(30.0f, 15.0f, 1.6f), true},
        {EVec3(15.0f, 30.0f, 1.6f), false},
        {EVec3(0.5f, 10.0f, 1.6f), false},
    };
    SetGrid(20, 40);
    UseTool(&m_tool);
    cXPerson* const person = SelectPerson(EVec3(0.0f));
    m_cam->SetCenterNew(false);
    // A non-zero offset shows up in the height of a successful centring: 0.5 of terrain plus the
    // normal look-at height of 1.25 makes 1.75.
    m_cam->m_TargetTerrainOffset = 0.5f;
    // Settled at a zoom that raises the look-at by nothing; a long frame
    // brings the actual look-at (and the eye over the lot) along at once.
    m_cam->SetZoom(10.0f);
    // The actual values start equal to the target and are marked as initialised, so the camera
    // begins at rest with nothing left to catch up on.
    m_cam->m_ActualParams = m_cam->GetTarget();
    m_cam->m_actualParamsInitialized = true;
    _dt = 0.25f;
    for (const auto& c : cases) {
        // Zoom mode is entered before tracking, so it is the mode that preceded it. A centring
        // that fails is expected to end there, and one that succeeds to stay in tracking.
        m_cam->SetMode(Cam::CAM_MODE_ZOOM);
        m_cam->SetMode(Cam::CAM_MODE_TRACK_VOK);
        m_cam->SetTarget(EVec3(7.0f, 7.0f, 0.0f));
        person->GetSAnimator()->m_HeadPos = c.head;
        m_cam->CenterOnSelectedVok();
        const EVec3 want = c.centred ? EVec3(c.head.x, c.head.y, 0.5f + 1.25f) : EVec3(7.0f, 7.0f, 0.0f);
        ExpectVecNear(m_cam->GetTarget().m_vLookAt, want, 0.0f, "target");
        EXPECT_EQ(m_cam->GetMode(), c.centred ? Cam::CAM_MODE_TRACK_VOK : Cam::CAM_MODE_ZOOM) << c.head.x;
    }
}

// Outside play the view jumps straight to the head. In play it slides by 0.3 of the overshoot,
// half the factor used when the cursor drags the view. With the cursor at x = 22 that is 2 x 0.3 =
// 0.6. With the head at x = 17 against the window's 15.625 it is 1.375 x 0.3 = 0.4125. A cursor at
// y = 120 would give 15 + 30 = 45, which is held to 39 by the grid size of 40.
TEST_F(EVoksCamFollowTest, CentringANewPersonJumpsOutsidePlayAndSlidesByTheCursorOrWindowInIt)
{
    // The cursor limit 10..20; the person window about (15, 15) seen from
    // -y: x 14.375..15.625, y 14.5..15.5.
    const struct {
        bool inPlay;
        bool followCursor;
        EVec3 cursor;
        EVec3 head;
        EVec3 lookAt;
    } cases[] = {
        {false, true, EVec3(30.0f, 15.0f, 0.0f), EVec3(17.0f, 16.0f, 1.6f), EVec3(17.0f, 16.0f, 0.0f)},
        {true, true, EVec3(22.0f, 15.0f, 0.0f), EVec3(17.0f, 16.0f, 1.6f), EVec3(15.6f, 15.0f, 1.0f)},
        {true, true, EVec3(15.0f, 15.0f, 0.0f), EVec3(17.0f, 16.0f, 1.6f), EVec3(15.0f, 15.0f, 1.0f)},
        {true, true, EVec3(15.0f, 120.0f, 0.0f), EVec3(17.0f, 16.0f, 1.6f), EVec3(15.0f, 39.0f, 1.0f)},
        {true, false, EVec3(30.0f, 15.0f, 0.0f), EVec3(17.0f, 15.0f, 1.6f), EVec3(15.4125f, 15.0f, 1.0f)},
        {true, false, EVec3(30.0f, 15.0f, 0.0f), EVec3(15.5f, 15.2f, 1.6f), EVec3(15.0f, 15.0f, 1.0f)},
    };
    SetGrid(40, 64);
    UseTool(&m_tool);
    cXPerson* const person = SelectPerson(EVec3(0.0f));
    SetSquareCursorLimit(10.0f, 20.0f);
    for (const auto& c : cases) {
        GetGameData()->m_bInGamePlay = c.inPlay;
        // This switch picks what is measured: the cursor against its limit when set, the head
        // against the person window when not. In the last two cases the cursor lies far out at x =
        // 30 and must have no influence.
        Control().m_cameraFollowHalomark = c.followCursor;
        m_tool.SetPos(c.cursor);
        person->GetSAnimator()->m_HeadPos = c.head;
        m_cam->SetTarget(EVec3(15.0f, 15.0f, 1.0f));
        // The window is built from the look-at point and the eye, so both have to be in place
        // before UpdatePlayerQuad runs, and that has to precede the centring.
        m_cam->m_vEye = EVec3(15.0f, 5.0f, 3.0f);
        m_cam->UpdatePlayerQuad();
        m_cam->CenterOnSelectedVok();
        ExpectVecNear(m_cam->GetTarget().m_vLookAt, c.lookAt, 1e-5f, "target");
    }
}

// The window is 1.25 wide across the view and 1.0 deep along it, centred on the look-at point and
// laid flat at z = 0 whatever the target's height. Corners 0 and 1 are on the eye's side, 2 and 3
// on the far side.
TEST_F(EVoksCamFollowTest, ThePersonWindowIsARectangleAboutTheLookAtFacingTheEye)
{
    m_cam->SetTarget(EVec3(10.0f, 10.0f, 2.0f));
    m_cam->m_vEye = EVec3(13.0f, 14.0f, 9.0f);  // horizontally (0.6, 0.8) from the look-at
    m_cam->UpdatePlayerQuad();
    const Quad& q = m_cam->m_playerQuad;
    // f points from the look-at towards the eye, (3, 4) / 5, and side is f turned a quarter
    // clockwise. Corner 0 is then (10 + 0.3 + 0.5, 10 + 0.4 - 0.375) = (10.8, 10.025).
    const EVec3 f(0.6f, 0.8f, 0.0f), side(0.8f, -0.6f, 0.0f);
    ExpectVecNear(q.GetCorner(0), EVec3(10.0f, 10.0f, 0.0f) + f * 0.5f + side * 0.625f, 1e-5f, "corner 0");
    ExpectVecNear(q.GetCorner(1), EVec3(10.0f, 10.0f, 0.0f) + f * 0.5f - side * 0.625f, 1e-5f, "corner 1");
    ExpectVecNear(q.GetCorner(2), EVec3(10.0f, 10.0f, 0.0f) - f * 0.5f - side * 0.625f, 1e-5f, "corner 2");
    ExpectVecNear(q.GetCorner(3), EVec3(10.0f, 10.0f, 0.0f) - f * 0.5f + side * 0.625f, 1e-5f, "corner 3");
    EXPECT_NEAR((q.GetCorner(0) - q.GetCorner(1)).Mag(), 1.25f, 1e-5f) << "wide";
    EXPECT_NEAR((q.GetCorner(1) - q.GetCorner(2)).Mag(), 1.0f, 1e-5f) << "deep";
    // The look-at point is taken at height 0, in the plane of the window, to ask whether it is
    // inside.
    const EVec3 lookAt(10.0f, 10.0f, 0.0f);
    EXPECT_TRUE(q.IsInQuad(&lookAt));
}

// The ray tool's mode blocks the rebuild both while it is current and while it is the mode just
// left. Two SetMode calls are therefore needed to set up a case: the first becomes the previous
// mode.
TEST_F(EVoksCamFollowTest, TheUpdateRebuildsThePersonWindowOutsideTheRayToolsModes)
{
    const struct {
        Cam::CameraMode last;
        Cam::CameraMode mode;
        bool rebuilt;
    } cases[] = {
        {Cam::CAM_MODE_ZOOM, Cam::CAM_MODE_TRACK_VOK, true},
        {Cam::CAM_MODE_ZOOM, Cam::CAM_MODE_RAY_INTERACTOR, false},
        {Cam::CAM_MODE_RAY_INTERACTOR, Cam::CAM_MODE_ZOOM, false},
    };
    for (const auto& c : cases) {
        m_cam->SetMode(c.last);
        m_cam->SetMode(c.mode);
        // A corner that no rebuild would produce. If it is still there after UpdateWin, the window
        // was left alone.
        m_cam->m_playerQuad.SetCorner(0, EVec3(-7.0f));
        m_cam->UpdateWin();
        EXPECT_EQ(m_cam->m_playerQuad.GetCorner(0) == EVec3(-7.0f), !c.rebuilt) << c.mode;
    }
}

// ---------------------------------------------------------------- the cursor

TEST_F(EVoksCamFollowTest, TheCursorLimitIsRebuiltEachTimeAndHoldsTheCursorOnlyWithoutFollowing)
{
    LookAtMiddle();
    m_cam->SetZoom(20.0f);
    EVec3 cursor(20.0f, 60.0f, 0.0f);  // beyond the far edge only
    // Spoils one corner, so the checks below can pass only if the limit was built anew.
    m_cam->m_cursorQuad.SetCorner(0, EVec3(-1.0f));
    m_cam->ValidateCursorPosition(&cursor);
    EXPECT_TRUE(cursor == EVec3(20.0f, 60.0f, 0.0f)) << "followed by default: the cursor stays";
    EXPECT_EQ(Control().m_cursorLimitTrap[1], 0.45f) << "the top width at the maximum zoom";
    const Quad& q = m_cam->m_cursorQuad;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(q.GetCorner(i).z, 0.0f) << "on the ground, corner " << i;
    EXPECT_FALSE(q.IsInQuad(&cursor));
    // The top edge lies the limit's depth beyond the bottom one, away from the eye.
    EXPECT_NEAR((q.GetCorner(0) - q.GetCorner(3)).Mag(), 5.0f, 1e-4f);
    EXPECT_NEAR((q.GetCorner(1) - q.GetCorner(2)).Mag(), 5.0f, 1e-4f);
    EXPECT_GT(q.GetCorner(0).y, q.GetCorner(3).y);
    EXPECT_LT(q.GetCorner(3).y, 20.0f) << "the bottom edge lies between the eye and the point looked at";
    EXPECT_GT(q.GetCorner(3).y, 10.0f);

    // Following and holding exclude each other: with following off, the same call that left the
    // cursor at y = 60 now pulls it back into the limit.
    Control().m_cameraFollowHalomark = false;
    m_cam->ValidateCursorPosition(&cursor);
    EXPECT_LT(cursor.y, 60.0f);
    // Pinning a point that is already within the limit must not move it, so a second pin that
    // changes nothing shows that the first one put the cursor where it belongs.
    EVec3 again = cursor;
    q.PinToQuad(&again);
    ExpectVecNear(again, cursor, 1e-4f, "pinned into the limit");

    // At zoom 5 a rebuild would write a top width of 0.5. Finding the old 0.45 shows that the call
    // returned before touching the limit.
    m_cam->SetMode(Cam::CAM_MODE_RAY_INTERACTOR);
    m_cam->SetZoom(5.0f);
    m_cam->ValidateCursorPosition(&cursor);
    EXPECT_EQ(Control().m_cursorLimitTrap[1], 0.45f) << "nothing in the ray tool's mode";
}

// The three figures are linear in t = (zoom - 5) / 15. At 12.5, t is 0.5 and the speed is 4 + 6 x
// 0.5 = 7. At 35, t is 2 and is not cut off at 1, so the speed reaches 16 and the top width drops
// to 0.4.
TEST_F(EVoksCamFollowTest, TheCursorFiguresBlendAlongTheZoomRangeUnclamped)
{
    const struct {
        float zoom;
        float speed;
        float topWidth;
        float depth;
    } cases[] = {
        {5.0f, 4.0f, 0.5f, 3.0f},
        {20.0f, 10.0f, 0.45f, 5.0f},
        {12.5f, 7.0f, 0.475f, 4.0f},
        {35.0f, 16.0f, 0.4f, 7.0f},
    };
    for (const auto& c : cases) {
        // Written straight into the parameters instead of through SetZoom, so that 35, which lies
        // beyond the maximum of 20, reaches the formulas unchanged.
        m_cam->m_TargetParams.m_zoom = c.zoom;
        EXPECT_FLOAT_EQ(m_cam->GetCursorSpeed(), c.speed) << c.zoom;
        EXPECT_FLOAT_EQ(m_cam->GetCursorLimitTopWidth(), c.topWidth) << c.zoom;
        EXPECT_FLOAT_EQ(m_cam->GetCursorLimitDepth(), c.depth) << c.zoom;
    }
}

// The tool type given to UseTool decides which point is used, not what the tool object could
// offer. The same manipulator yields its rotation point (7, 8) as a grab or place tool and its
// position (3, 4) as HUT_PLACE_MANIPULATOR. The height is the look-at height of 1.25 throughout,
// so the tools' own 9 is dropped.
TEST_F(EVoksCamFollowTest, TheCursorIsTheToolsPositionOrItsCameraRotationPointAtLookAtHeight)
{
    using namespace InteractorModule;
    RecordingTool<RayInteractor> ray;
    RecordingTool<GrabManipulator> manipulator;
    m_tool.SetPos(EVec3(3.0f, 4.0f, 9.0f));
    ray.SetPos(EVec3(3.0f, 4.0f, 9.0f));
    manipulator.SetPos(EVec3(3.0f, 4.0f, 9.0f));
    // The ray tool's own turning point: fully zoomed in, 12 tiles from the
    // eye along the flattened view, (20, 10 + 12 x 0.7809).
    LookAtMiddle();
    m_cam->m_TargetParams.m_zoom = 0.0f;
    // The hub holds the camera just while the ray tool works out its turning point, and is cleared
    // again before the cases run.
    GetULMGlobals()->SetCam(m_cam.get());
    ray.AttachCamera(m_cam.get());
    ray.CalculateCameraRotationPoint();
    GetULMGlobals()->SetCam(nullptr);
    manipulator.SetCameraRotationPoint(EVec3(7.0f, 8.0f, 9.0f));
    const struct {
        InteractorModule::Interactor* tool;
        int32_t type;
        EVec3 cursor;
    } cases[] = {
        {nullptr, DIRECT_INTERACTOR, EVec3(0.0f, 0.0f, 1.25f)},
        {&m_tool, DIRECT_INTERACTOR, EVec3(3.0f, 4.0f, 1.25f)},
        {&ray, RAY_INTERACTOR, EVec3(20.0f, 19.3704f, 1.25f)},
        {&m_tool, VOK_INTERACTOR, EVec3(3.0f, 4.0f, 1.25f)},
        {&manipulator, GRAB_MANIPULATOR, EVec3(7.0f, 8.0f, 1.25f)},
        {&manipulator, PLACE_MANIPULATOR, EVec3(7.0f, 8.0f, 1.25f)},
        {&m_tool, SOCIALMODE_INTERACTOR, EVec3(3.0f, 4.0f, 1.25f)},
        {&manipulator, HUT_PLACE_MANIPULATOR, EVec3(3.0f, 4.0f, 1.25f)},
    };
    for (const auto& c : cases) {
        UseTool(c.tool, c.type);
        ExpectVecNear(m_cam->GetCursorPos(), c.cursor, 1e-4f, std::to_string(c.type).c_str());
    }
    // Changes the zoom state alone, with the last tool still in use, so the new height of 0.3
    // comes from the state and not from the tool.
    Params().m_cameraZoomState = CAMERAZOOM_PET;
    EXPECT_EQ(m_cam->GetCursorPos().z, 0.3f) << "the animals' look-at height";
}

// The camera looks straight at this point, so it projects to the middle of the screen, (0.5, 0.5).
// The result has one bit per side: 1 for left of the rectangle, 2 for right of it, 4 for above and
// 8 for below. A rectangle from 0.6 to 0.8 leaves the middle to its upper left, hence 1 | 4.
TEST_F(EVoksCamFollowTest, AScreenPointIsJudgedAgainstTheCursorBandAndBehindTheEyeIsOutside)
{
    LookAtMiddle();
    const EVec3 centre(20.0f, 20.0f, 0.0f);
    const struct {
        float left, top, right, bottom;
        uint32_t bits;
    } cases[] = {
        {0.4f, 0.4f, 0.6f, 0.6f, 0u},
        {0.6f, 0.6f, 0.8f, 0.8f, 1u | 4u},
        {0.1f, 0.1f, 0.4f, 0.4f, 2u | 8u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_cam->PointOutsideScreenRect(centre, c.left, c.top, c.right, c.bottom), c.bits) << c.left;
    EXPECT_EQ(m_cam->PointOffScreen(centre), 4u) << "the centre lies above the band";
    // The eye is at y = 10 looking towards larger y, so y = 0 is behind it. Such a point has no
    // meaningful place on the screen and is reported as outside on all four sides, 1 + 2 + 4 + 8 =
    // 15.
    EXPECT_EQ(m_cam->PointOffScreen(EVec3(20.0f, 0.0f, 8.0f)), 15u) << "behind the eye";
}

}  // namespace
