// The game camera: its shared parameter record and default sets, the
// rotate and zoom commands of a scripted controller, the smoothing of the
// actual placement, the eye, resets and modes, and the shake with the
// information text, over the object world with a selected test person.
#include "tests/target/game/CameraWorld.h"

#include "target/game/app/OptionsRecon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the camera's commands, smoothing, placement, modes and shake by running it frame by frame
// and comparing it with hand-computed values. Input is handed to Frame as a list of held commands;
// it changes the target parameters at once, while the actual parameters and the eye follow over
// time. That is why tests of input read the result after one frame, and tests of smoothing set or
// watch m_ActualParams. Settle brings the camera to a known zoom and rotation before a case, and
// Params gives the shared record that the ranges and shake settings are read from. The shake tests
// skip the frame and call ApplyNoise directly, where each call advances the path by _dt.
class EVoksCamTest : public CameraWorld {};

// ---------------------------------------------------------------- parameters

TEST_F(EVoksCamTest, ACameraComesFromTheMainHeapAlignedAndZeroFilled)
{
    // A block of the same size is filled with 0xA5 and freed, so that the next allocation is
    // likely to get dirty memory. Without this, fresh memory could be zero by chance and hide a
    // missing clear.
    void* const dirty = EVoksCam::operator new(sizeof(EVoksCam));
    ASSERT_NE(dirty, nullptr);
    std::memset(dirty, 0xA5, sizeof(EVoksCam));
    EVoksCam::operator delete(dirty);
    void* const p = EVoksCam::operator new(sizeof(EVoksCam));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    const auto* const bytes = static_cast<const uint8_t*>(p);
    size_t nonZero = 0;
    // No constructor has run on this block, so the zeros can only come from operator new itself.
    for (size_t i = 0; i < sizeof(EVoksCam); ++i) nonZero += bytes[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    EVoksCam::operator delete(p);
}

TEST_F(EVoksCamTest, AFreshRecordHoldsTheDefaults)
{
    // A record of its own, not the shared one, so settings changed elsewhere cannot leak in.
    const VoksCameraParameters p;
    const struct {
        float got;
        float want;
        const char* what;
    } floats[] = {
        {p.m_minZoom, 5.0f, "people min zoom"},     {p.m_maxZoom, 20.0f, "people max zoom"},
        {p.m_petCamMinZoom, 5.6f, "pet min zoom"},  {p.m_petCamMaxZoom, 21.5f, "pet max zoom"},
        {p.m_maxTilt, 35.0f, "max tilt"},           {p.m_petCamMinTilt, 24.5f, "pet min tilt"},
        {p.m_minFov, 55.0f, "min fov"},             {p.m_maxFov, 65.0f, "max fov"},
        {p.m_maxNearPlane, 1.5f, "max near plane"}, {p.m_degRotAngDef, 90.0f, "reset rotation"},
        {p.m_zoomDef, 5.0f, "reset zoom"},          {p.m_fZoomPosIndexRatios[2], 0.5f, "mid-2 ratio"},
        {p.m_cursorRectTop, 0.6f, "cursor band top"}, {p.m_lookAtHeight, 1.25f, "look-at height"},
    };
    for (const auto& f : floats) EXPECT_EQ(f.got, f.want) << f.what;
    for (int32_t i = 0; i < CAMERA_MAX_NOISE_SETTINGS; ++i) {
        EXPECT_FALSE(p.m_noiseOn[i]) << i;
        EXPECT_FALSE(p.m_useNoiseAnim[i]) << i;
        // The first three numbers are amplitudes and the fourth is the period, so a fresh setting
        // has a valid period of 1 but no movement.
        EXPECT_TRUE(p.m_vNoise[i] == EVec4(0.0f, 0.0f, 0.0f, 1.0f)) << i;
    }
    EXPECT_EQ(p.m_noiseTransScale[2], 0.05f);
    EXPECT_EQ(p.m_noisePriority[3], 3);
    EXPECT_EQ(p.m_noisePriority[4], 2);
    EXPECT_EQ(p.m_cameraZoomState, CAMERAZOOM_NORMAL);
    const NewControlParms c;
    EXPECT_EQ(c.m_cursorLimitTrap[1], 0.5f);
    EXPECT_EQ(c.m_playerSlopTrap[2], -0.5f);
    EXPECT_TRUE(c.m_cameraFollowHalomark);
}

TEST_F(EVoksCamTest, ThePetRangeIsThePlazaLotsUntilTheFirstCameraReset)
{
    // The getters choose their range by this state; the fields for people and pets stay side by
    // side in the record.
    Params().m_cameraZoomState = CAMERAZOOM_PET;
    EXPECT_EQ(Params().GetMinZoom(), 5.6f);
    EXPECT_EQ(Params().GetMaxTilt(), 40.0f);
    EXPECT_EQ(Params().GetLookatHeight(), 0.3f);
    // The reset replaces the pet range, from 5.6 up to 21.5 to 2.64 up to 15, and leaves the
    // people range alone, as the social state shows below.
    m_cam->Reset();
    EXPECT_EQ(Params().GetMinZoom(), 2.64f);
    EXPECT_EQ(Params().GetMaxZoom(), 15.0f);
    Params().m_cameraZoomState = CAMERAZOOM_SOCIAL;
    EXPECT_EQ(Params().GetMinZoom(), 5.0f) << "social state reads the people range";
    EXPECT_EQ(Params().GetMaxZoom(), 20.0f);
    EXPECT_EQ(Params().GetMinTilt(), 0.0f);
}

TEST_F(EVoksCamTest, AnUpdateRestoresARangeSqueezedBelowOneUnit)
{
    // The minimum is 5, so 5.5 and 5.99 leave less than one unit and bring back 20, while 6.0
    // leaves exactly one and is kept.
    const struct {
        float maxZoom;
        float after;
    } cases[] = {{5.5f, 20.0f}, {6.0f, 6.0f}, {5.99f, 20.0f}};
    for (const auto& c : cases) {
        Params().m_maxZoom = c.maxZoom;
        Frame();
        EXPECT_EQ(Params().m_maxZoom, c.after) << c.maxZoom;
    }
    Params().m_petCamMinZoom = 3.0f;
    // The same rule applies to pets: 3 to 3.5 is too narrow, so the maximum becomes 15, while the
    // minimum of 3 is kept and passed on to the reset zoom.
    Params().m_petCamMaxZoom = 3.5f;
    Params().m_cameraZoomState = CAMERAZOOM_PET;
    Params().Validate();
    EXPECT_EQ(Params().m_petCamMaxZoom, 15.0f);
    EXPECT_EQ(Params().m_zoomDef, 3.0f) << "the reset zoom follows the active minimum";
    EXPECT_EQ(Params().m_degTiltAngDef, 24.5f);
}

TEST_F(EVoksCamTest, TheDefaultSetsGiveEachZonesRange)
{
    EXPECT_EQ(EVoksCam::GetDefaultCameraParam(kNearCameraMaxIdx).m_zoom, 10.0f);
    // The loop relies on the mid sets standing directly before the far sets in the enumeration.
    for (int32_t i = kMidCameraMinIdx; i <= kFarCameraMaxIdx; ++i) {
        const float tilt = i < kFarCameraMinIdx ? 75.0f : 85.0f;
        EXPECT_EQ(EVoksCam::GetDefaultCameraParam(eCameraParamIdx(i)).m_degTiltAng, tilt) << i;
    }
    EXPECT_EQ(EVoksCam::GetDefaultCameraParam(kDeepWaterCameraMinIdx).m_degTiltAng, 21.0f);
    for (int32_t i = 0; i < kTotalCameraIdx; ++i) {
        const EVoksCam::CameraParameters& p = EVoksCam::GetDefaultCameraParam(eCameraParamIdx(i));
        // The sets come in pairs with the minimum at an even index and the maximum at the odd one
        // after it, so a new set has to keep this pairing.
        EXPECT_EQ(p.m_zoom, i % 2 == 0 ? 5.0f : i == kNearCameraMaxIdx ? 10.0f : 20.0f) << i;
        EXPECT_TRUE(p.m_vLookAt == EVec3(0.0f) && p.m_degRotAng == 0.0f) << i;
    }
}

// ---------------------------------------------------------------- input

TEST_F(EVoksCamTest, AZoomPressStepsBetweenTheFourPositions)
{
    // The positions are fractions of the range from 5 to 20: 0.2 gives 5 + 0.2 * 15 = 8 and 0.5
    // gives 12.5. A press moves to the neighbouring position, and at either end it changes
    // nothing.
    const struct {
        float from;
        ECTRL_CMD press;
        float to;
    } cases[] = {
        {8.0f, ECTRL_CMD_DPAD_ONLY_NAVIGATE_UP, 5.0f},     // mid 1 in: 3.0
        {12.5f, ECTRL_CMD_DPAD_ONLY_NAVIGATE_UP, 8.0f},    // mid 2 in: 4.5
        {20.0f, ECTRL_CMD_DPAD_ONLY_NAVIGATE_UP, 12.5f},   // far in: 7.5
        {5.0f, ECTRL_CMD_DPAD_ONLY_NAVIGATE_DOWN, 8.0f},   // near out
        {20.0f, ECTRL_CMD_DPAD_ONLY_NAVIGATE_DOWN, 20.0f}, // far out: nothing
        {5.0f, ECTRL_CMD_DPAD_ONLY_NAVIGATE_UP, 5.0f},     // near in: nothing
    };
    for (const auto& c : cases) {
        Settle(c.from);
        // One frame is enough, because the zoom read back is the target's and not the smoothed
        // one.
        Frame({c.press});
        EXPECT_NEAR(m_cam->GetZoom(), c.to, kCamNear) << c.from << " " << int(c.press);
        EXPECT_TRUE(m_cam->GetbMoved()) << "a zoom frame always counts as a move";
    }
}

TEST_F(EVoksCamTest, TheZoomSetsTiltAndFieldOfView)
{
    // 12.5 is half way through 5 to 20, so the tilt is half of 35 and the field of view half way
    // from 55 to 65.
    m_cam->SetZoom(12.5f);
    EXPECT_EQ(m_cam->GetTilt(), 17.5f);
    EXPECT_EQ(m_cam->GetFov(), 60.0f);
    m_cam->SetZoom(40.0f);
    EXPECT_EQ(m_cam->GetZoom(), 20.0f) << "clamped to the range";
    m_cam->SetFov(60.0f);
    EXPECT_EQ(m_cam->GetZoom(), 12.5f);
    // 75 lies (75 - 55) / 10 = 2 ranges above the minimum, so the zoom is 5 + 2 * 15 = 35, beyond
    // the maximum of 20.
    m_cam->SetFov(75.0f);
    EXPECT_EQ(m_cam->GetZoom(), 35.0f) << "SetFov does not clamp";
}

TEST_F(EVoksCamTest, ARotatePressTurnsTheTargetAQuarterTurn)
{
    // Right adds 90 and left takes 90 away, then the angle is wrapped: 350 + 90 = 440 becomes 80,
    // and 0 - 90 becomes 270. Inversion swaps the two, so right takes 100 to 10.
    const struct {
        float from;
        ECTRL_CMD press;
        bool inverted;
        float to;
    } cases[] = {
        {0.0f, ECTRL_CMD_CAMERA_ROTATE_RIGHT, false, 90.0f},
        {350.0f, ECTRL_CMD_CAMERA_ROTATE_RIGHT, false, 80.0f},
        {100.0f, ECTRL_CMD_CAMERA_ROTATE_LEFT, false, 10.0f},
        {100.0f, ECTRL_CMD_CAMERA_ROTATE_RIGHT, true, 10.0f},
        {0.0f, ECTRL_CMD_CAMERA_ROTATE_LEFT, false, 270.0f},
    };
    OptionsRecon options;
    // The camera reads the option through this global pointer, so the record has to outlive the
    // frames run below.
    GetULMGlobals()->m_pOptionsRecon = &options;
    for (const auto& c : cases) {
        options.m_blCameraInvertRotationDC = c.inverted;
        Settle(8.0f, c.from);
        Frame({c.press});
        EXPECT_NEAR(m_cam->GetRotAng(), c.to, kCamNear) << c.from;
    }
    Settle(8.0f, 30.0f);
    // The turn is scaled by the frame time, so a press in a frame of no length is lost rather than
    // giving a full quarter.
    _dt = 0.0f;
    Frame({ECTRL_CMD_CAMERA_ROTATE_RIGHT});
    EXPECT_EQ(m_cam->GetRotAng(), 30.0f) << "a frame of no time turns nothing";
}

TEST_F(EVoksCamTest, TheActualRotationTurnsTheShortWayThroughZero)
{
    Settle(5.0f, 350.0f);
    Frame();
    // The actual rotation must stand at 350 before the press, or the path watched below would
    // start elsewhere.
    ASSERT_EQ(m_cam->m_ActualParams.m_degRotAng, 350.0f);
    Frame({ECTRL_CMD_CAMERA_ROTATE_RIGHT});
    bool passedZero = false;
    for (int32_t frame = 0; frame < 200; ++frame) {
        const float a = m_cam->m_ActualParams.m_degRotAng;
        // The short way from 350 to 80 covers 90 degrees through zero. The long way would go down
        // through 349 and leave the two allowed arcs within the first frames.
        ASSERT_TRUE((a >= 350.0f && a <= 360.0f) || (a >= 0.0f && a <= 80.0f)) << a << " at frame " << frame;
        passedZero = passedZero || a < 80.0f;
        Frame();
    }
    EXPECT_TRUE(passedZero);
    // Exact equality: the smoothing ends on the target instead of creeping towards it for good.
    EXPECT_EQ(m_cam->m_ActualParams.m_degRotAng, 80.0f);
}

TEST_F(EVoksCamTest, BlueprintModeTurnsOncePerPress)
{
    Settle(8.0f, 0.0f);
    m_cam->SetMode(Cam::CAM_MODE_BLUEPRINT_MODE);
    // A frame without a press, so that the first one in the list counts as new.
    Frame();
    const struct {
        bool press;
        float rotation;
    } frames[] = {{true, 90.0f}, {true, 90.0f}, {true, 90.0f}, {false, 90.0f}, {true, 180.0f}};
    // A press held over three frames turns once; the frame without it arms the next turn.
    for (const auto& f : frames) {
        if (f.press) Frame({ECTRL_CMD_CAMERA_ROTATE_RIGHT});
        else Frame();
        EXPECT_EQ(m_cam->GetRotAng(), f.rotation);
    }
    m_cam->SetMode(Cam::CAM_MODE_ZOOM);
    Frame({ECTRL_CMD_CAMERA_ROTATE_RIGHT});
    Frame({ECTRL_CMD_CAMERA_ROTATE_RIGHT});
    // Two frames in a row turn twice, 180 to 270 to 360. Only an angle beyond 360 is wrapped, so
    // code comparing rotations has to expect both 0 and 360.
    EXPECT_EQ(m_cam->GetRotAng(), 360.0f) << "other modes turn at every press; 360 itself is not wrapped";
}

TEST_F(EVoksCamTest, SteeringThePersonTurnsTheTargetBackToTheEyesView)
{
    InteractorModule::InteractorManager::GetSingleton()->SetPlayerInteractorForTest(
        0, InteractorModule::DIRECT_INTERACTOR, &m_tool);
    const struct {
        // The target is turned to 30 while the eye still looks along 0, so steering shows as a
        // return to 0. In the last case the quarter turn is added to the 30, giving 120, which
        // shows that the return did not happen first.
        std::initializer_list<ECTRL_CMD> held;
        float rotation;
        const char* what;
    } cases[] = {
        {{}, 30.0f, "no steering: the target keeps its turn"},
        {{ECTRL_CMD_ANALOG_ONLY_NAVIGATE_RIGHT}, 0.0f, "steering: back to where the eye looks"},
        {{ECTRL_CMD_ANALOG_ONLY_NAVIGATE_LEFT, ECTRL_CMD_CAMERA_ROTATE_RIGHT}, 120.0f, "a rotate press cancels it"},
    };
    for (const auto& c : cases) {
        // A fresh camera for each case keeps the eye left by the case before from deciding what
        // the steering returns to.
        m_cam.reset(new EVoksCam);  // its eye placed from rotation 0 alone
        Settle(5.0f, 0.0f);
        m_cam->SetRotAng(30.0f);
        Frame(c.held);
        EXPECT_NEAR(m_cam->GetRotAng(), c.rotation, 1e-3f) << c.what;
    }
}

TEST_F(EVoksCamTest, AligningSnapsDownToAQuarterTurn)
{
    // Within the circle the angle falls to the quarter below, so even 179.5 gives 90. Exactly 360
    // counts as the end of the last quarter and gives 270, while angles outside 0 to 360 give 0.
    const struct {
        float from;
        float to;
    } cases[] = {{45.0f, 0.0f},    {135.0f, 90.0f},  {179.5f, 90.0f}, {180.0f, 180.0f},
                 {270.0f, 270.0f}, {360.0f, 270.0f}, {-10.0f, 0.0f},  {400.0f, 0.0f}};
    for (const auto& c : cases) {
        // Written directly to the target, so no setter can change an angle outside the circle
        // first.
        m_cam->m_TargetParams.m_degRotAng = c.from;
        m_cam->AlignCameraToWorld();
        EXPECT_EQ(m_cam->GetRotAng(), c.to) << c.from;
    }
}

// ---------------------------------------------------------------- smoothing

TEST_F(EVoksCamTest, SmoothingClampsTheFrameTimeAndNeverOvershoots)
{
    float value = 0.0f;
    // 5 * 0.25 = 1.25 would move by 12.5, past the goal. The call returns false even though it
    // lands on the goal; true is kept for a call that already starts within 0.0001 of it.
    EXPECT_FALSE(EVoksCam::InterpolateSmooth(value, 10.0f, 5.0f, 0.25f));
    EXPECT_EQ(value, 10.0f) << "the step is capped at the gap";
    EXPECT_TRUE(EVoksCam::InterpolateSmooth(value, 10.00005f, 5.0f, 0.25f));
    EXPECT_EQ(value, 10.00005f) << "within 0.0001 it snaps";

    // Look-at stiffness 5 at the minimum zoom: _dt 0.5 is taken as 0.25
    // and closes the whole gap; stiffness 2 closes half of it, not all.
    const struct {
        float stiffness;
        float reached;
    } cases[] = {{5.0f, 10.0f}, {2.0f, 5.0f}};
    for (const auto& c : cases) {
        // This stiffness applies at the minimum zoom, so the camera is settled at 5 for it to take
        // full effect.
        Params().m_transStiffnessMinZoom = c.stiffness;
        Settle(5.0f);
        m_cam->SetTarget(EVec3(0.0f));
        _dt = 0.02f;
        Frame();
        // Puts the actual look-at back to exactly 0, so the gap is a full 10 whatever the short
        // frame before has done.
        m_cam->m_ActualParams.m_vLookAt = EVec3(0.0f);
        m_cam->SetTarget(EVec3(10.0f, 0.0f, 0.0f));
        _dt = 0.5f;
        Frame();
        // Stiffness 2 tells the cap on the frame time apart: 2 * 0.25 closes half the gap, while 2
        // * 0.5 would close all of it.
        EXPECT_NEAR(m_cam->m_ActualParams.m_vLookAt.x, c.reached, kCamNear) << c.stiffness;
        // The speed divides by the capped 0.25 as well, giving 40 and 20; dividing by 0.5 would
        // halve them.
        EXPECT_NEAR(m_cam->GetCamSpeed(), c.reached / 0.25f, 1e-3f) << c.stiffness;
    }
}

TEST_F(EVoksCamTest, AFrameOfNoTimeLeavesTheCameraSpeedZero)
{
    Settle(5.0f);
    m_cam->SetTarget(EVec3(10.0f, 0.0f, 0.0f));
    _dt = 0.0f;
    Frame();
    // Speed is distance over time, so a zero frame time has to be caught before the division or
    // the speed would not be finite.
    EXPECT_EQ(m_cam->GetCamSpeed(), 0.0f);
}

// ---------------------------------------------------------------- placement

TEST_F(EVoksCamTest, AResetWithoutRotationFacesTheSelectedPersonsHeading)
{
    m_cam->SetTarget(EVec3(7.0f, 8.0f, 0.0f));
    // With nobody to face, both the rotation and the look-at fall back to defaults, and the target
    // set just before is dropped.
    m_cam->ResetPos(EVoksCam::kNoRotation);
    EXPECT_EQ(m_cam->GetRotAng(), 90.0f) << "nobody selected";
    EXPECT_TRUE(m_cam->GetTarget().m_vLookAt == EVec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_cam->GetZoom(), 5.0f);

    m_cam->SetTarget(EVec3(7.0f, 8.0f, 0.0f));
    m_cam->ResetPos(45.0f);
    EXPECT_EQ(m_cam->GetRotAng(), 45.0f);
    EXPECT_TRUE(m_cam->GetTarget().m_vLookAt == EVec3(7.0f, 8.0f, 0.0f)) << "a given rotation keeps the look-at";

    cXPerson* const person = Make<cXPerson>(kCamTestPersonGUID);
    ASSERT_NE(person->GetSAnimator(), nullptr);
    GetULMGlobals()->_pSelectedVok = person;
    InteractorModule::InteractorManager::GetSingleton()->SetPlayerInteractorForTest(
        0, InteractorModule::DIRECT_INTERACTOR, &m_tool);
    person->GetSAnimator()->m_HeadPos = EVec3(12.0f, 9.0f, 1.6f);
    const struct {
        // The rotation is 180 - 45 * facing, brought into the circle: 3 gives 45, and 6 gives -90,
        // which is 270.
        int16_t facing;  // eight steps, 2 along +x, growing clockwise
        float rotation;
    } headings[] = {{2, 90.0f}, {0, 180.0f}, {3, 45.0f}, {6, 270.0f}};
    for (const auto& h : headings) {
        // Field 1 of the person's data is what the reset reads as the facing.
        person->SetData(1, h.facing);
        m_cam->ResetPos(EVoksCam::kNoRotation);
        EXPECT_NEAR(m_cam->GetRotAng(), h.rotation, 1e-3f) << h.facing;
        // Only x and y are taken from the head here; its height of 1.6 does not reach the look-at.
        EXPECT_TRUE(m_cam->GetTarget().m_vLookAt == EVec3(12.0f, 9.0f, 0.0f)) << "centred on the person's head";
    }
    // One snap for each heading. The two resets at the start ran before the tool was installed and
    // do not count.
    EXPECT_EQ(m_tool.m_Snaps, 4) << "the tool snaps to the person at each reset";
}

// Live play's start: a new camera, the person tracked, in game play. The
// reset looks at the person's head at once; left at the reset's default
// point in the lot's corner, the camera would glide across the lot to her.
TEST_F(EVoksCamTest, AResetInPlayPlacesTheEyeBehindTheTrackedPersonsHead)
{
    const EVec3 head(30.0f, 12.0f, 1.6f);
    SelectPerson(head);
    UseTool(&m_tool);
    GetGameData()->m_bInGamePlay = true;
    m_cam->Init();
    m_cam->Reset();

    ExpectVecNear(m_cam->GetTarget().m_vLookAt, head, kCamNear, "the look-at");
    EVec3 eye;
    m_cam->CalcEyePosition(eye, m_cam->GetTarget());
    // The expected eye is computed from the target alone, so a match means that the reset placed
    // the eye at once and left nothing to glide.
    ExpectVecNear(m_cam->GetEye(), eye, 1e-3f, "the eye placed from the look-at");
    EXPECT_GE(m_cam->GetEye().z, head.z - 1e-3f) << "the eye is not below the head it looks at";
    for (int32_t frame = 0; frame < 10; ++frame) Frame();
    ExpectVecNear(m_cam->GetTarget().m_vLookAt, head, kCamNear, "the look-at after ten frames");
    // Only x and y are held to the reset's place, since the height is still smoothed against the
    // ground.
    EXPECT_NEAR(m_cam->GetEye().x, eye.x, 1e-3f) << "the eye stays where the reset placed it";
    EXPECT_NEAR(m_cam->GetEye().y, eye.y, 1e-3f) << "the eye stays where the reset placed it";
}

TEST_F(EVoksCamTest, TheEyeStandsZoomAwayAlongRotationAndTilt)
{
    // The eye is the look-at minus zoom * cos(tilt) along (cos(rotation), sin(rotation)), raised
    // by zoom * sin(tilt). Rotation 180 thus puts it at x = 10 + 5 = 15, and tilt 90 puts it
    // straight above at 1.25 + 5 = 6.25.
    const struct {
        float rotation;
        float tilt;
        EVec3 eye;
    } cases[] = {
        {90.0f, 0.0f, EVec3(10.0f, 5.0f, 1.25f)},
        {0.0f, 0.0f, EVec3(5.0f, 10.0f, 1.25f)},
        {180.0f, 0.0f, EVec3(15.0f, 10.0f, 1.25f)},
        {0.0f, 90.0f, EVec3(10.0f, 10.0f, 6.25f)},
    };
    for (const auto& c : cases) {
        EVoksCam::CameraParameters p;
        p.m_vLookAt = EVec3(10.0f, 10.0f, 1.25f);
        p.m_zoom = 5.0f;
        p.m_degRotAng = c.rotation;
        p.m_degTiltAng = c.tilt;
        EVec3 eye;
        m_cam->CalcEyePosition(eye, p);
        ExpectVecNear(eye, c.eye, 1e-4f, "eye");
    }
}

TEST_F(EVoksCamTest, SetPosIsUndoneByTheEyeOfItsTarget)
{
    const struct {
        EVec3 eye;
        EVec3 lookAt;
    } cases[] = {
        {EVec3(3.0f, 4.0f, 6.0f), EVec3(7.0f, 1.0f, 2.0f)},
        {EVec3(10.0f, 10.0f, 3.0f), EVec3(2.0f, 12.0f, 1.0f)},
        {EVec3(-4.0f, -4.0f, 9.0f), EVec3(0.0f, 0.0f, 0.0f)},
    };
    for (const auto& c : cases) {
        m_cam->SetPos(c.eye, c.lookAt, _Z_AXIS);
        // The zoom is the full length between the points, height included: the first case has
        // differences of 4, 3 and 4 and a zoom of sqrt(41) = 6.40.
        EXPECT_NEAR(m_cam->GetZoom(), (c.lookAt - c.eye).Mag(), 1e-4f);
        EVec3 eye;
        m_cam->CalcEyePosition(eye, m_cam->GetTarget());
        ExpectVecNear(eye, c.eye, 1e-3f, "eye from the target");
        // A tolerance of zero, since the look-at is taken over as given with no smoothing in
        // between.
        ExpectVecNear(m_cam->m_ActualParams.m_vLookAt, c.lookAt, 0.0f, "the actual placement jumps");
    }
}

TEST_F(EVoksCamTest, ALookAtHeightBeyond5000IsPutBackToTheGround)
{
    m_cam->UpdateStaticCamera(EVec3(0.0f, -5.0f, 3.0f), EVec3(0.0f));
    // The static mode follows nobody, so the height written below is not replaced by a person's or
    // the ground's before the limit sees it.
    m_cam->SetMode(Cam::CAM_MODE_STATIC);
    // The limit works on both signs and puts the height back to 0 instead of stopping at 5000;
    // 4999 passes unchanged.
    const struct {
        float z;
        float after;
    } cases[] = {{6000.0f, 0.0f}, {-6000.0f, 0.0f}, {4999.0f, 4999.0f}};
    for (const auto& c : cases) {
        m_cam->m_ActualParams.m_vLookAt.z = c.z;
        Frame();
        EXPECT_EQ(m_cam->m_ActualParams.m_vLookAt.z, c.after) << c.z;
    }
}

TEST_F(EVoksCamTest, TheDirectorInControlHoldsTheModeAndPlacesTheActualCamera)
{
    m_cam->SetMode(Cam::CAM_MODE_ZOOM);
    m_cam->SetMode(Cam::CAM_MODE_BLUEPRINT_MODE);
    m_cam->SetMode(Cam::CAM_MODE_LASTMODE);
    EXPECT_EQ(m_cam->GetMode(), Cam::CAM_MODE_ZOOM) << "the last mode comes back";

    GetULMGlobals()->m_pCameraDirector = &m_director;
    // The lock is what makes the camera yield, so from here on mode changes and input are refused
    // while SetRotAng still reaches the target.
    m_director.SetLockState();
    m_cam->SetMode(Cam::CAM_MODE_TRACK_VOK);
    EXPECT_EQ(m_cam->GetMode(), Cam::CAM_MODE_ZOOM) << "refused";
    m_cam->SetRotAng(120.0f);
    Frame({ECTRL_CMD_CAMERA_ROTATE_RIGHT});
    EXPECT_EQ(m_cam->GetRotAng(), 120.0f) << "no input while the director works";
    // One frame brings the actual rotation to 120, so in the director's hands the target is taken
    // over without smoothing.
    EXPECT_EQ(m_cam->m_ActualParams.m_degRotAng, 120.0f);
}

TEST_F(EVoksCamTest, TheClosingMenuPicksTheModeOfTheActiveTool)
{
    auto* const tools = InteractorModule::InteractorManager::GetSingleton();
    // The tool decides the mode only once no menu is in the way: the pie menu gives the static
    // mode even with the ray tool active.
    const struct {
        int32_t toolType;  // -1: no tool
        Panelstateman::Panelstate state;
        Cam::CameraMode mode;
    } cases[] = {
        {InteractorModule::RAY_INTERACTOR, Panelstateman::LIVE_DEFAULT_STATE, Cam::CAM_MODE_RAY_INTERACTOR},
        {InteractorModule::DIRECT_INTERACTOR, Panelstateman::LIVE_INFOUP_1_STATE, Cam::CAM_MODE_TRACK_VOK},
        {-1, Panelstateman::LIVE_INFOUP_2_STATE, Cam::CAM_MODE_ZOOM},
        {InteractorModule::RAY_INTERACTOR, Panelstateman::LIVE_PIMENU_STATE, Cam::CAM_MODE_STATIC},
    };
    for (const auto& c : cases) {
        // Starting from the static mode makes each of the first three cases show a real change.
        m_cam->SetMode(Cam::CAM_MODE_STATIC);
        // With -1 a null pointer is handed over, and the type 0 next to it is only a valid filler.
        tools->SetPlayerInteractorForTest(0, InteractorModule::InteractorType(c.toolType < 0 ? 0 : c.toolType),
                                          c.toolType < 0 ? nullptr : &m_tool);
        m_cam->SetState(c.state);
        EXPECT_EQ(m_cam->GetMode(), c.mode) << c.toolType << " " << int(c.state);
    }
}

TEST_F(EVoksCamTest, TheFollowedPersonsHeadSetsTheLookAtHeight)
{
    cXPerson* const person = Make<cXPerson>(kCamTestPersonGUID);
    ASSERT_NE(person->GetSAnimator(), nullptr);
    GetULMGlobals()->_pSelectedVok = person;
    m_cam->SetMode(Cam::CAM_MODE_TRACK_VOK);
    // A head at 0.1 is raised to a least look-at height of 0.4, so a person lying low does not
    // pull the view into the floor.
    const struct {
        float head;
        float lookAtZ;
    } cases[] = {{1.6f, 1.6f}, {0.1f, 0.4f}};
    for (const auto& c : cases) {
        person->GetSAnimator()->m_HeadPos = EVec3(3.0f, 3.0f, c.head);
        Frame();
        EXPECT_NEAR(m_cam->GetTarget().m_vLookAt.z, c.lookAtZ, 1e-5f) << c.head;
    }
    GetULMGlobals()->_pSelectedVok = nullptr;
    Frame();
    EXPECT_EQ(m_cam->GetTarget().m_vLookAt.z, 1.25f) << "nobody: the ground plus the look-at height";
}

// ---------------------------------------------------------------- shake

TEST_F(EVoksCamTest, TheDefaultSettingsNeverMoveTheEye)
{
    const EVec3 eye(4.0f, 5.0f, 6.0f);
    for (int32_t s = 0; s < CAMERA_MAX_NOISE_SETTINGS; ++s) {
        // Switched off first, because a setting of higher priority would otherwise refuse the next
        // one.
        m_cam->SetActiveNoiseSetting(CAMERA_NOISE_OFF);
        m_cam->SetActiveNoiseSetting(CameraNoiseSetting(s));
        ASSERT_EQ(m_cam->GetActiveNoiseSetting(), s);
        // At 120 calls a setting with any amplitude would have time to pick a point and move.
        for (int32_t frame = 0; frame < 120; ++frame) EXPECT_TRUE(m_cam->ApplyNoise(eye, eye, eye) == eye) << s;
    }
}

TEST_F(EVoksCamTest, AShakeSettingGivesWayOnlyToOneOfNoLowerPriority)
{
    m_cam->SetActiveNoiseSetting(CAMERA_NOISE_SETTING_PRIMITVE_1);
    // Running has the lower priority, so it is refused while the first setting is active, yet
    // accepted further down once the shake is off.
    m_cam->SetActiveNoiseSetting(CAMERA_NOISE_SETTING_RUNNING);
    EXPECT_EQ(m_cam->GetActiveNoiseSetting(), CAMERA_NOISE_SETTING_PRIMITVE_1);
    m_cam->SetActiveNoiseSetting(CAMERA_NOISE_SETTING_PRIMITVE_3);
    EXPECT_EQ(m_cam->GetActiveNoiseSetting(), CAMERA_NOISE_SETTING_PRIMITVE_3) << "equal priorities replace";
    // Switching off skips the priority test; otherwise a strong setting could not be ended.
    m_cam->SetActiveNoiseSetting(CAMERA_NOISE_OFF);
    m_cam->SetActiveNoiseSetting(CAMERA_NOISE_SETTING_RUNNING);
    m_cam->SetActiveNoiseSetting(CAMERA_NOISE_SETTING_PRIMITVE_1);
    EXPECT_EQ(m_cam->GetActiveNoiseSetting(), CAMERA_NOISE_SETTING_PRIMITVE_1);

    // An index past either end must be turned away before it is used to look up a priority.
    m_cam->SetActiveNoiseSetting(CameraNoiseSetting(CAMERA_MAX_NOISE_SETTINGS));
    m_cam->SetActiveNoiseSetting(CameraNoiseSetting(-2));
    EXPECT_EQ(m_cam->GetActiveNoiseSetting(), CAMERA_NOISE_SETTING_PRIMITVE_1) << "no such setting: nothing changes";

    GameData::SetAuthorMode(true);
    // In author mode each request ends with the shake off, even though a setting was still active
    // before the loop.
    for (int32_t s = 0; s < CAMERA_MAX_NOISE_SETTINGS; ++s) {
        m_cam->SetActiveNoiseSetting(CameraNoiseSetting(s));
        EXPECT_EQ(m_cam->GetActiveNoiseSetting(), CAMERA_NOISE_OFF) << s;
    }
}

TEST_F(EVoksCamTest, TheUpdateChoosesControlOrIdleShakeByTheStick)
{
    Settle(8.0f);
    // Having no tool counts as being in control; only a tool with its stick centred selects the
    // idle shake.
    EXPECT_EQ(m_cam->GetActiveNoiseSetting(), CAMERA_NOISE_SETTING_CONTROL) << "no tool";
    InteractorModule::InteractorManager::GetSingleton()->SetPlayerInteractorForTest(
        0, InteractorModule::DIRECT_INTERACTOR, &m_tool);
    m_tool.SetStickCentered(true);
    Frame();
    EXPECT_EQ(m_cam->GetActiveNoiseSetting(), CAMERA_NOISE_SETTING_NOCONTROL);
    EXPECT_TRUE(m_cam->CursorNotActive());
}

// The shaken eyes of a setting over a number of frames.
std::vector<EVec3> ShakenEyes(EVoksCam& cam, int32_t frames)
{
    // With zero vectors passed in, each returned eye is the shake's offset itself. The calls
    // continue one path, so their order and number matter.
    std::vector<EVec3> eyes;
    for (int32_t i = 0; i < frames; ++i) eyes.push_back(cam.ApplyNoise(EVec3(0.0f), EVec3(0.0f), EVec3(0.0f)));
    return eyes;
}

TEST_F(EVoksCamTest, AShakeStartsStillAndMovesOnlyOnItsAmplitudesAxes)
{
    _dt = 0.25f;
    Params().m_vNoise[CAMERA_NOISE_SETTING_PRIMITVE_0] = EVec4(0.1f, 0.1f, 0.0f, 1.0f);
    m_cam->SetActiveNoiseSetting(CAMERA_NOISE_SETTING_PRIMITVE_0);
    const std::vector<EVec3> eyes = ShakenEyes(*m_cam, 200);
    // With a period of 1 and frames of 0.25 s the first period lasts four frames, and the eye
    // rests until it has passed.
    for (int32_t i = 0; i < 4; ++i) EXPECT_TRUE(eyes[size_t(i)] == EVec3(0.0f)) << "first period, frame " << i;
    EXPECT_FALSE(eyes[4] == EVec3(0.0f)) << "the first point is picked once the period is over";
    bool moved = false;
    for (const EVec3& e : eyes) {
        EXPECT_EQ(e.z, 0.0f);
        EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.y));
        moved = moved || e.x != 0.0f || e.y != 0.0f;
    }
    EXPECT_TRUE(moved);

    // The draws come from the signed generator alone: a second run from its
    // start shakes alike.
    ResetSignedRndf();
    m_cam->SetActiveNoiseSetting(CAMERA_NOISE_OFF);
    // One call with the shake off clears the old path. It must not draw a random number, or the
    // second run would be out of step with the first.
    ShakenEyes(*m_cam, 1);
    m_cam->SetActiveNoiseSetting(CAMERA_NOISE_SETTING_PRIMITVE_0);
    const std::vector<EVec3> again = ShakenEyes(*m_cam, 200);
    for (size_t i = 0; i < eyes.size(); ++i) ASSERT_TRUE(again[i] == eyes[i]) << i;
}

TEST_F(EVoksCamTest, APausedSimulatorStopsTheShakeAndItStartsAfresh)
{
    _dt = 0.25f;
    Params().m_vNoise[CAMERA_NOISE_SETTING_PRIMITVE_2] = EVec4(0.5f, 0.5f, 0.5f, 1.0f);
    m_cam->SetActiveNoiseSetting(CAMERA_NOISE_SETTING_PRIMITVE_2);
    // Ten frames are 2.5 periods, enough for the shake to be under way, which the check below
    // confirms before the pause.
    ShakenEyes(*m_cam, 10);
    ASSERT_NE(m_cam->m_noiseVelScale, 0.0f);
    m_sim->Pause();
    EXPECT_TRUE(ShakenEyes(*m_cam, 1)[0] == EVec3(0.0f));
    EXPECT_EQ(m_cam->m_noiseVelScale, 0.0f);
    m_sim->Resume();
    // Four frames are again the first, still period: had the old path gone on after the pause, the
    // eye would be off its place here.
    const std::vector<EVec3> eyes = ShakenEyes(*m_cam, 4);
    for (const EVec3& e : eyes) EXPECT_TRUE(e == EVec3(0.0f)) << "a fresh path starts still";
}

TEST_F(EVoksCamTest, APeriodOfZeroOrLessShakesNothing)
{
    _dt = 0.25f;
    // NaN compares false with everything, so a plain test for zero or less would let it through
    // into the path.
    for (const float period : {0.0f, -1.0f, std::nanf("")}) {
        Params().m_vNoise[CAMERA_NOISE_SETTING_PRIMITVE_0] = EVec4(0.3f, 0.3f, 0.3f, period);
        // On the later rounds the setting is already active, which is fine because equal
        // priorities replace each other.
        m_cam->SetActiveNoiseSetting(CAMERA_NOISE_SETTING_PRIMITVE_0);
        for (const EVec3& e : ShakenEyes(*m_cam, 8)) EXPECT_TRUE(e == EVec3(0.0f)) << period;
        EXPECT_EQ(m_cam->m_noiseStartTime, 0.0f) << "the path is reset";
    }
}

TEST_F(EVoksCamTest, AForcedSettingTakesOverWithoutAPriorityTest)
{
    m_cam->SetActiveNoiseSetting(CAMERA_NOISE_SETTING_PRIMITVE_0);
    Params().m_noiseOn[CAMERA_NOISE_SETTING_CONTROL] = true;
    Params().m_noiseOn[CAMERA_NOISE_SETTING_NOCONTROL] = true;
    // The forced flags are looked at when the shake is applied, so one call is needed for the
    // change. With both set, the idle setting wins because it is met first.
    ShakenEyes(*m_cam, 1);
    EXPECT_EQ(m_cam->GetActiveNoiseSetting(), CAMERA_NOISE_SETTING_NOCONTROL) << "the first forced one";
}

TEST_F(EVoksCamTest, TheInformationTextIsSixLinesWhileAskedFor)
{
    EVoksCam::CameraInfoLine lines[EVoksCam::kCameraInfoLines];
    // The flag is still off here, so no line is counted; the text is only built when it is set.
    EXPECT_EQ(m_cam->FormatCameraInfo(lines), 0);
    Params().m_displayCameraInfo = true;
    m_cam->SetPos(EVec3(1.0f, 2.0f, 3.0f), EVec3(1.0f, 7.0f, 3.0f), _Z_AXIS);
    ASSERT_EQ(m_cam->FormatCameraInfo(lines), 6);
    EXPECT_STREQ(lines[0].text, "Camera Pos: 1.00 2.00 3.00");
    EXPECT_STREQ(lines[1].text, "Target Pos: 1.00 7.00 3.00");
    EXPECT_STREQ(lines[3].text, "MIN FOV: 55.00");
    EXPECT_STREQ(lines[5].text, "CAM DIR: 0");
    EXPECT_TRUE(lines[5].pos == EVec2(0.2f, 0.4f));
    GetULMGlobals()->m_pCameraDirector = &m_director;
    m_director.SetLockState();
    // The text is a snapshot of the moment of the call, so it has to be formatted again to show
    // the lock.
    m_cam->FormatCameraInfo(lines);
    EXPECT_STREQ(lines[5].text, "CAM DIR: 1");
}

}  // namespace
