// The camera director over the game camera, a rig and clips built by the
// writers, scene cameras read from written records and the console's clock
// stepped in lockstep: the lens it takes from a rig or a scene camera, timed
// moves, the social-mode camera, cancels, holds, notes, the letter box, and
// the camera manager's frame.
#include "tests/target/game/CameraRig.h"
#include "tests/target/game/CameraWorld.h"

#include "common/base/core/ENCamera.h"
#include "common/base/core/MathUtil.h"
#include "common/engine/core/EClock.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/ngc/ENgcClockMan.h"
#include "platform/os/OSAlarm.h"
#include "platform/os/OSTestSupport.h"
#include "target/game/camera/CameraManager.h"
#include "common/engine/effects/FrameEffectsManager.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "tests/target/game/simulator/core/SoundPlayerOn.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "tools/AnimNoteTablesWriter.h"
#include "tools/NodeWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Dir = CameraDirector;
// Base number for the clip ids in this suite. Tests that need several clips add to it, a lens in
// degrees or a running count, so that no two clips in one test share an id.
constexpr uint32_t kDirClip = 0xC1A0;

// A render context that keeps the rectangles asked of it and records
// nothing.
class RectRC : public ERC {
public:
    // The arguments of one Rect call in the order they were passed, so a test can check the
    // geometry, texture corners, colour and depth of a bar separately.
    struct Bar {
        EVec2 upperLeft, lowerRight, tcUpperLeft, tcLowerRight;
        EVec4 color;
        float depth;
    };
    // The state calls that surround a draw are swallowed here. Only Rect leaves a trace, so the
    // order or number of these calls has no effect on the letter box test.
    void Texture(ETexture*, int) override {}
    void DisableGeometryModes(uint32_t) override {}
    void SetAlpha(float) override {}
    void SetRasterModes(uint32_t, int) override {}
    void ZTest(bool, int, int, int) override {}
    void Rect(const EVec2& ul, const EVec2& lr, const EVec2& tcul, const EVec2& tclr, const EVec4& color,
              float depth) override
    {
        // Bars are kept in call order and the letter box test relies on it: index 0 must be the
        // top bar and index 1 the bottom one.
        m_bars.push_back({ul, lr, tcul, tclr, color, depth});
    }
    std::vector<Bar> m_bars;
};

class CameraDirectorTest : public CameraWorld {
protected:
    void SetUp() override
    {
        // The writer goes into the list before the base SetUp runs, so the base finds it there. It
        // supplies the bloom entry "glow" that the notes test names in its kind 13 notes.
        m_tableWriters.push_back([](QuickdataImageBuilder& b) {
            AnimNoteTables t;
            t.bloom = {{"glow", {}}};
            AddAnimNoteTables(b, t);
        });
        CameraWorld::SetUp();
        // The global points at a member of this fixture, so TearDown has to clear it before the
        // fixture is destroyed.
        _pClockMan = &m_clockMan;
        _sysclock.Start();
        m_rig.Up();
        m_dir.reset(new Dir);
        ASSERT_NE(m_dir, nullptr);
        // The hub gets a plain pointer while m_dir keeps ownership. TearDown therefore clears the
        // hub's pointer first and destroys the director second.
        GetULMGlobals()->m_pCameraDirector = m_dir.get();
        m_ctrlMan.MapPlayerToController(0);
        // This is the step that the hold timer counts down by: one update takes a hold of 0.05 to
        // 0.03.
        _dtlim15 = 0.02f;
        // The placement that the expected positions start from. A move by 4 along y, for example,
        // must end with the eye at y = -10 + 4 = -6.
        m_cam->SetPos(EVec3(0.0f, -10.0f, 5.0f), EVec3(0.0f, 0.0f, 0.5f), _Z_AXIS);
    }
    void TearDown() override
    {
        // The order matters here: the hub lets go of the director before it is destroyed, and the
        // director and camera are gone before the rig comes down.
        GetULMGlobals()->m_pCameraDirector = nullptr;
        m_dir.reset();
        m_cam.reset();  // the camera holds the rig too
        m_rig.Down();
        _pClockMan = nullptr;
        ResetSysClockForTest();
        // Clears a stall that a test may have left on, while the base world is still up. The
        // pointer is checked because there may be no simulator to ask.
        cSimulator* const sim = GetSimulator();
        if (sim) sim->SetStalledForTest(false);
        CameraWorld::TearDown();
    }

    // Moves the lockstep clock on by s seconds, converted to timer ticks. The product is taken in
    // double, so fractions such as 0.1 s keep their precision until the cast to whole ticks.
    static void Seconds(float s) { OSAdvanceLockstep(OSTime(double(s) * OS_TIMER_CLOCK)); }

    // A scene camera read from its written record: one key at m with the
    // lens (radians).
    static ENCamera SceneCamera(const EMat4& m, float fov)
    {
        // Goes through the written record instead of filling an ENCamera by hand, so the director
        // is given a lens and a matrix that have passed through the real reader.
        NodeFields node;
        node.name = "shot";
        NodeKeyFields key;
        for (int i = 0; i < 16; ++i) key.orientation[size_t(i)] = m.d[i];
        key.fov = fov;
        node.keys = {key};
        const std::vector<uint8_t> bytes = CameraRecord(node);
        ENCamera cam;
        // Read must consume exactly the bytes that were written. This is an EXPECT because the
        // fatal ASSERT macros cannot be used in a function that returns a value.
        EXPECT_EQ(cam.Read(bytes.data(), uint32_t(bytes.size())), uint32_t(bytes.size()));
        return cam;
    }
    // The camera's placement moved by d.
    EMat4 Moved(const EVec3& d) const
    {
        EVec3 eye, lookAt, up;
        m_cam->GetPos(eye, lookAt, up);
        EMat4 m;
        // Eye and look-at point shift by the same d, so the view direction is unchanged and a move
        // to this placement is a pure translation.
        m.LookAtPos(eye + d, lookAt + d, up);
        return m;
    }
    // Hands the fixture's camera to the director. Tests call it again after a Reset or a release,
    // because a release leaves the director with no camera.
    void Register() { m_dir->RegisterCurrentCamera(m_cam.get(), false); }
    // A stick move of 0.5 on stick 1 in this frame.
    void MoveStick(float by = 0.5f)
    {
        // The old pad state is cleared first, then the new stick value is written, and Update runs
        // last so that the director's next update can see it.
        m_ctrl.ResetControllerData(true);
        m_ctrl.UpdateStickData(1, 0, by);
        m_ctrl.Update();
    }

    // Declared ahead of the other members, so it is constructed before them and destroyed after
    // them.
    OSTestWorld m_os{24};
    ENgcClockMan m_clockMan;
    CameraRig m_rig;
    std::unique_ptr<Dir> m_dir;
};

// Both ends of the range are included: 15 and 80 pass through unchanged, while 10 and 90 are
// replaced by 45 instead of being clamped to the nearer end.
TEST_F(CameraDirectorTest, ARigsLensOutsideFifteenToEightyDegreesIsFortyFive)
{
    const struct {
        float deg;
        float want;
    } cases[] = {{10.0f, 45.0f}, {90.0f, 45.0f}, {15.0f, 15.0f}, {80.0f, 80.0f}, {50.0f, 50.0f}};
    Register();
    for (const auto& c : cases) {
        ++_framecount;  // a pose is computed once a frame
        // The id includes the lens, so each case cuts to a clip of its own: kDirClip + 10,
        // kDirClip + 90 and so on.
        m_rig.AddClip(kDirClip + uint32_t(c.deg), ANGLE_DTOR(c.deg));
        m_dir->SetCameraCutAnim(kDirClip + uint32_t(c.deg));
        EXPECT_EQ(m_dir->m_cameraMode, Dir::CAMDIR_MODE_CUT) << c.deg;
        // The cut settles the lens at once, in radians. The camera receives it in the following
        // update, which also turns the cut into a lock.
        EXPECT_FLOAT_EQ(m_dir->m_interpolationDestinationFOV, ANGLE_DTOR(c.want)) << c.deg;
        m_dir->Update();
        EXPECT_EQ(m_dir->m_cameraMode, Dir::CAMDIR_MODE_LOCK) << c.deg;
        EXPECT_NEAR(m_cam->GetFov(), c.want, 0.01f) << "the camera takes degrees, " << c.deg;
    }
    // Without this reset the mode would still be LOCK from the last case, and the failed cut below
    // could not be seen to leave NONE in place.
    m_dir->Reset();
    Register();
    m_dir->SetCameraCutAnim(0xDEAD);
    EXPECT_EQ(m_dir->m_cameraMode, Dir::CAMDIR_MODE_NONE) << "a clip that does not start leaves the mode";
}

// No camera is registered here: a cut to a scene camera records its destination lens and its mode
// without one. The lens is kept in radians, so a key of 0.3 stays 0.3, about 17 degrees.
TEST_F(CameraDirectorTest, AScenesLensOfZeroIsFortyFiveAndNoSceneCameraFifty)
{
    EMat4 id;
    id.Id();
    const struct {
        const char* what;
        bool scene;
        float fov;
        float want;
        Dir::CameraDirectorMode mode;
    } cases[] = {
        {"a key of 0", true, 0.0f, ANGLE_DTOR(45.0f), Dir::CAMDIR_MODE_CUT},
        {"a key's own lens", true, 0.3f, 0.3f, Dir::CAMDIR_MODE_CUT},
        {"no scene camera: nothing else happens", false, 0.0f, ANGLE_DTOR(50.0f), Dir::CAMDIR_MODE_NONE},
    };
    for (const auto& c : cases) {
        // Puts the mode back to NONE, so that the last case cannot inherit CUT from the case
        // before it.
        m_dir->Reset();
        const ENCamera scene = SceneCamera(id, c.fov);
        m_dir->SetCameraCut(c.scene ? &scene : nullptr);
        EXPECT_FLOAT_EQ(m_dir->m_interpolationDestinationFOV, c.want) << c.what;
        EXPECT_EQ(m_dir->m_cameraMode, c.mode) << c.what;
    }
}

// With the speed type the duration is distance over speed, 10 / 5 = 2 s. The clock is stepped by
// hand, so the half-way point and the arrival fall on exact updates.
TEST_F(CameraDirectorTest, AMoveAtSpeedFiveOverTenUnitsTakesTwoSecondsThenLocks)
{
    Register();
    EVec3 eye0, lookAt0, up0;
    m_cam->GetPos(eye0, lookAt0, up0);
    // The target lens is the camera's own, converted from degrees to radians, so that only the
    // position changes during the move.
    const ENCamera scene = SceneCamera(Moved(EVec3(10.0f, 0.0f, 0.0f)), ANGLE_DTOR(m_cam->GetFov()));
    m_dir->SetCameraInterp(&scene, 5.0f, CAMDIR_INTERPTYPE_SPEED);
    ASSERT_EQ(m_dir->m_cameraMode, Dir::CAMDIR_MODE_INTERP);
    EXPECT_NEAR(m_dir->m_interpTotalTime, 2.0f, 1e-4f);

    Seconds(1.0f);
    m_dir->Update();
    ExpectVecNear(m_cam->GetEye(), eye0 + EVec3(5.0f, 0.0f, 0.0f), 1e-3f, "half way at 1 s");
    EXPECT_TRUE(m_dir->m_interpOn);
    Seconds(1.0f);
    m_dir->Update();
    ExpectVecNear(m_cam->GetEye(), eye0 + EVec3(10.0f, 0.0f, 0.0f), 1e-3f, "there at 2 s");
    // Arrival takes two updates to finish: this one places the camera and clears m_interpOn but
    // keeps the mode, and the next one changes the mode to LOCK without any time passing.
    EXPECT_FALSE(m_dir->m_interpOn);
    EXPECT_EQ(m_dir->m_cameraMode, Dir::CAMDIR_MODE_INTERP);
    m_dir->Update();
    EXPECT_EQ(m_dir->m_cameraMode, Dir::CAMDIR_MODE_LOCK) << "the update after the end locks";
}

// A zero duration or a zero speed must not leave the move hanging or dividing by zero. The clock
// is not advanced, so the camera has to land in the very first update.
TEST_F(CameraDirectorTest, AMoveOfNoLengthOrNoSpeedArrivesAtItsFirstUpdate)
{
    for (const auto type : {CAMDIR_INTERPTYPE_TIME, CAMDIR_INTERPTYPE_SPEED}) {
        m_dir->Reset();
        // The first pass has moved the camera to y = -6, so it is put back for the second pass to
        // measure the same 4 units.
        m_cam->SetPos(EVec3(0.0f, -10.0f, 5.0f), EVec3(0.0f, 0.0f, 0.5f), _Z_AXIS);
        Register();
        const ENCamera scene = SceneCamera(Moved(EVec3(0.0f, 4.0f, 0.0f)), 0.0f);
        m_dir->SetCameraInterp(&scene, 0.0f, type);
        m_dir->Update();
        ExpectVecNear(m_cam->GetEye(), EVec3(0.0f, -6.0f, 5.0f), 1e-4f, type == 0 ? "speed 0" : "time 0");
        EXPECT_FALSE(m_dir->m_interpOn);
    }
}

// The fixture's camera exists but is never handed to the director, and Moved merely reads its
// placement. Each call must then return quietly and leave mode, move flag and parameters as they
// were.
TEST_F(CameraDirectorTest, WithoutACameraTheMovesAndTheLensDoNothing)
{
    const ENCamera scene = SceneCamera(Moved(EVec3(1.0f, 0.0f, 0.0f)), 0.5f);
    m_dir->SetCameraInterp(&scene, 5.0f, CAMDIR_INTERPTYPE_SPEED);
    EXPECT_EQ(m_dir->m_cameraMode, Dir::CAMDIR_MODE_NONE);
    EXPECT_FALSE(m_dir->m_interpOn);
    m_dir->SetUpInterpCamera(1.0f, CAMDIR_INTERPTYPE_TIME);
    EXPECT_FALSE(m_dir->m_interpOn);
    // With a camera registered, 90 degrees would have raised the maximum lens. Without one the
    // upper limit stays at 65.
    m_dir->SetFOV(ANGLE_DTOR(90.0f));
    EXPECT_EQ(Params().m_maxFov, 65.0f);
    EXPECT_FALSE(m_dir->StartAnim(kDirClip, false, false));
}

// Registering narrows the near plane range from 1.0..1.5 to 0.5..0.6, and SetFOV stretches the
// lens range of 55..65 just far enough to admit the lens asked for. The release must restore all
// four limits, or a scripted shot would leave its ranges behind in the game camera.
TEST_F(CameraDirectorTest, AWideLensWidensTheRangeUntilTheRelease)
{
    Register();
    EXPECT_EQ(Params().m_maxNearPlane, 0.6f) << "scripted shots have a fixed near plane";
    EXPECT_EQ(Params().m_minNearPlane, 0.5f);
    m_dir->SetFOV(ANGLE_DTOR(70.0f));
    // 70 lies above the old maximum of 65, so the maximum moves. The 40 below lies under the old
    // minimum of 55, so there it is the minimum that moves.
    EXPECT_NEAR(Params().m_maxFov, 70.0f, 1e-3f);
    m_dir->SetFOV(ANGLE_DTOR(40.0f));
    EXPECT_NEAR(Params().m_minFov, 40.0f, 1e-3f);
    m_dir->ReleaseCurrentCamera();
    EXPECT_EQ(Params().m_maxFov, 65.0f);
    EXPECT_EQ(Params().m_minFov, 55.0f);
    EXPECT_EQ(Params().m_maxNearPlane, 1.5f);
    EXPECT_EQ(Params().m_minNearPlane, 1.0f);
    EXPECT_EQ(m_dir->m_voksCam, nullptr);
}

// The same zoom command is sent twice, first under a locked shot and then in the social mode. It
// changes the zoom in the second case alone, because the director does not count itself in control
// there.
TEST_F(CameraDirectorTest, TheSocialModeCameraIsNotInControlSoThePlayersZoomMovesIt)
{
    Settle(12.5f);
    Register();
    m_dir->SetLockState();
    Frame({ECTRL_CMD_DPAD_ONLY_NAVIGATE_UP});
    EXPECT_EQ(m_cam->GetZoom(), 12.5f) << "a locked shot ignores the player";

    // A clip id of 0 with no reference selects the social-mode camera instead of an animated shot.
    m_dir->SetCameraInterpAnim(0, 0.0f, CAMDIR_INTERPTYPE_SPEED, 0.0f, nullptr);
    ASSERT_TRUE(m_dir->IsInSocialModePlayerControlledCameraMode());
    EXPECT_FALSE(m_dir->IsInControl());
    EXPECT_EQ(Params().m_cameraZoomState, CAMERAZOOM_SOCIAL);
    m_cam->SetInterpolatingToOrFromSocialModeCameraFlag(false);  // the camera's own move there is over
    const float zoom = m_cam->GetZoom();
    Frame({ECTRL_CMD_DPAD_ONLY_NAVIGATE_UP});
    EXPECT_NE(m_cam->GetZoom(), zoom);
    // The release has to undo the zoom state as well as the mode. Otherwise the game camera would
    // go on using the social zoom state.
    EXPECT_TRUE(m_dir->ReleaseToGameCamera());
    EXPECT_EQ(Params().m_cameraZoomState, CAMERAZOOM_NORMAL) << "the social zoom state is undone";
    EXPECT_EQ(m_dir->m_cameraMode, Dir::CAMDIR_MODE_NONE);
}

// Once a stick move has triggered the cancel, the trigger outlives both the cancel move and the
// release that ends it. New cuts are refused until CancelDisable is called, even after a camera
// has been registered again.
TEST_F(CameraDirectorTest, AStickMoveCancelsOnceAndShotsWaitForTheCancelToBeDisabled)
{
    Register();
    // Cancelling has to be enabled before the stick moves. The shot set up below is then the one
    // that the stick breaks off.
    m_dir->CancelEnable();
    EMat4 id;
    id.Id();
    const ENCamera scene = SceneCamera(Moved(EVec3(3.0f, 0.0f, 0.0f)), 0.0f);
    m_dir->SetCameraCut(&scene);
    m_dir->Update();
    ASSERT_EQ(m_dir->m_cameraMode, Dir::CAMDIR_MODE_LOCK);
    EXPECT_NE(m_dir->m_ctrlFilterId, 0u) << "the shot masks the left stick";

    MoveStick(0.1f);
    m_dir->Update();
    EXPECT_EQ(m_dir->m_cameraMode, Dir::CAMDIR_MODE_LOCK) << "0.1 is not a move";
    MoveStick();
    m_dir->Update();
    EXPECT_TRUE(m_dir->IsCancelTriggered());
    EXPECT_EQ(m_dir->m_cameraMode, Dir::CAMDIR_MODE_INTERP_CANCEL);
    // The start time is remembered and the clock then moved on by 0.1 s, so a second trigger would
    // show as a later start time.
    const float started = m_dir->m_interpStartTime;
    Seconds(0.1f);
    MoveStick(-0.5f);
    m_dir->Update();
    EXPECT_EQ(m_dir->m_interpStartTime, started) << "not started again";

    const ENCamera other = SceneCamera(id, 0.3f);
    m_dir->SetCameraCut(&other);
    EXPECT_EQ(m_dir->m_cameraMode, Dir::CAMDIR_MODE_INTERP_CANCEL) << "refused while triggered";
    EXPECT_FALSE(m_dir->ReleaseToGameCamera());
    // A minute is meant to exceed the length of the cancel move. Two updates follow, so the move
    // can land in one and the mode change in the next.
    Seconds(60.0f);
    m_dir->Update();
    m_dir->Update();
    EXPECT_EQ(m_dir->m_cameraMode, Dir::CAMDIR_MODE_NONE) << "the cancel ends in a release";
    Register();
    m_dir->SetCameraCut(&other);
    EXPECT_EQ(m_dir->m_cameraMode, Dir::CAMDIR_MODE_NONE) << "still triggered";
    m_dir->CancelDisable();
    m_dir->SetCameraCut(&other);
    EXPECT_EQ(m_dir->m_cameraMode, Dir::CAMDIR_MODE_CUT);
}

// StartAnim stores its copy of the reference before it knows whether the clip will play, so a
// false return still leaves m_pAnimRef set. Code that looks at that pointer cannot take it as
// proof of a running clip; the mode tells that.
TEST_F(CameraDirectorTest, StartAnimKeepsTheReferenceEvenWhenTheClipDoesNotStart)
{
    Register();
    const AnimRef missing{0xBAD};
    EXPECT_FALSE(m_dir->StartAnim(&missing, false, false));
    ASSERT_NE(m_dir->m_pAnimRef, nullptr);
    EXPECT_EQ(m_dir->m_pAnimRef->id, 0xBADu);
    EXPECT_EQ(m_dir->m_cameraMode, Dir::CAMDIR_MODE_NONE);

    m_rig.AddClip(kDirClip, ANGLE_DTOR(50.0f), 3);
    // The order matters: the pass with hold set comes last, so HOLD is the pending mode when the
    // clip runs out below.
    for (const bool hold : {false, true}) {
        AnimRef ref{kDirClip};
        EXPECT_TRUE(m_dir->StartAnim(&ref, false, hold));
        // Overwrites the caller's reference after the start. If the director had kept a pointer to
        // it, the id would now read 0.
        ref.id = 0;
        EXPECT_EQ(m_dir->m_pAnimRef->id, kDirClip) << "a copy, not the caller's";
        EXPECT_EQ(m_dir->m_cameraMode, Dir::CAMDIR_MODE_ANIMATE);
        EXPECT_EQ(m_dir->m_pendingCameraMode, hold ? Dir::CAMDIR_MODE_HOLD : Dir::CAMDIR_MODE_LOCK);
    }
    // The limit of ten keeps a clip that does not end from hanging the run. The frame count goes
    // up before each update because the pose is computed once a frame.
    for (int i = 0; i < 10 && m_dir->m_cameraMode == Dir::CAMDIR_MODE_ANIMATE; ++i) {
        ++_framecount;
        m_dir->Update();
    }
    // The end of the clip leads to LOCK first, whichever mode is pending, and drops the reference.
    // The pending HOLD is taken up one update later.
    EXPECT_EQ(m_dir->m_cameraMode, Dir::CAMDIR_MODE_LOCK) << "the clip ends";
    EXPECT_EQ(m_dir->m_pAnimRef, nullptr);
    m_dir->Update();
    EXPECT_EQ(m_dir->m_cameraMode, Dir::CAMDIR_MODE_HOLD) << "then the pending mode";
}

// With a step of 0.02 the timer runs 0.05, 0.03, 0.01, -0.01. The hold ends when the value falls
// below zero, which is the third update after the stall is lifted.
TEST_F(CameraDirectorTest, TheHoldTimerStandsWhileTheSimulatorIsStalled)
{
    Register();
    m_dir->SetHoldState(0.05f);
    GetSimulator()->SetStalledForTest(true);
    for (int i = 0; i < 5; ++i) m_dir->Update();
    // Exact equality is intended: five stalled updates must not subtract anything at all.
    EXPECT_EQ(m_dir->m_holdTImer, 0.05f);
    GetSimulator()->SetStalledForTest(false);
    m_dir->Update();
    EXPECT_NEAR(m_dir->m_holdTImer, 0.03f, 1e-6f);
    m_dir->Update();
    EXPECT_EQ(m_dir->m_cameraMode, Dir::CAMDIR_MODE_HOLD) << "not below 0 yet";
    m_dir->Update();
    EXPECT_EQ(m_dir->m_cameraMode, Dir::CAMDIR_MODE_NONE);
    EXPECT_EQ(m_dir->m_voksCam, nullptr) << "released";

    // Zero means no time limit, not an expired one. The camera was released above, so this also
    // shows that a hold can be set without one.
    m_dir->SetHoldState(0.0f);
    for (int i = 0; i < 5; ++i) m_dir->Update();
    EXPECT_EQ(m_dir->m_cameraMode, Dir::CAMDIR_MODE_HOLD) << "a hold of 0 lasts";
}

// Each case plays a clip with a single note and checks every effect a note can have, so a note
// that triggers the wrong thing fails as surely as one that does nothing. The kind decides how the
// value is read: "104" loads as kind 6 and is ignored as kind 7.
TEST_F(CameraDirectorTest, NotesPlaySoundsStartTheLoadingScreenAndSwitchEffects)
{
    LoadingScreenStateMachine loading;
    const SoundPlayerOn sounds;
    // Somebody has to be selected for the bloom case to work. The end of the test clears the
    // selection to show the opposite.
    SelectPerson(EVec3(0.0f));
    Bloom* const bloom = m_dir->GetFrameEffectsManager()->BloomObject();
    ASSERT_NE(bloom, nullptr);
    const struct {
        const char* what;
        int32_t kind;
        const char* value;
        bool loads;
        int32_t moveInto;
        int32_t played;
        int32_t blooms;
    } cases[] = {
        {"104 loads towards character creation", 6, "104", true, 0, 0, 0},
        {"106 does nothing", 6, "106", false, 0, 0, 0},
        {"102 ends the move into a house", 6, "102", false, -1, 0, 0},
        {"a sound", 5, "ding", false, 0, 1, 0},
        {"a bloom", 13, "glow", false, 0, 0, 1},
        {"another kind", 7, "104", false, 0, 0, 0},
    };
    uint32_t id = kDirClip;
    for (const auto& c : cases) {
        m_dir->Reset();
        Register();
        // Brings the loading machine back to not ready, so that the load asked for by the first
        // case does not carry over into the next ones.
        loading.LoadStarted();
        GetULMGlobals()->m_StoryModeMoveIntoHouseNum = 0;
        // The sound player's count keeps running from case to case, so a case is judged by the
        // difference.
        const int32_t playedBefore = sounds.Played();
        // Bloom is switched off and that state applied before the clip starts. If it runs
        // afterwards, this case's note has started it.
        bloom->Enable(false);
        bloom->UpdateEffectState();
        m_rig.AddClip(++id, ANGLE_DTOR(50.0f), 31, {{5, c.kind, c.value}});
        const AnimRef ref{id};
        ASSERT_TRUE(m_dir->StartAnim(&ref, false, false)) << c.what;
        // Steps of 4 ms put the note at 5 between the two updates: the first covers 0 to 4 and
        // must do nothing, the second covers 4 to 8 and fires it.
        _dt = 0.004f;
        m_dir->Update();  // notes before 4 ms
        EXPECT_FALSE(loading.IsReadyToLoad()) << c.what;
        m_dir->Update();  // 4 to 8 ms
        EXPECT_EQ(loading.IsReadyToLoad(), c.loads) << c.what;
        if (c.loads) {
            EXPECT_EQ(loading.GetMode(), CLoadingScreen::eLoadingScreenMode_to_dov);
        }
        EXPECT_EQ(GetULMGlobals()->m_StoryModeMoveIntoHouseNum, c.moveInto) << c.what;
        EXPECT_EQ(sounds.Played() - playedBefore, c.played) << c.what;
        if (c.played) {
            EXPECT_EQ(sounds.Last().m_EventID, EResourceManager::CalcId("ding"));
        }
        EXPECT_EQ(bloom->IsEffectRunning(), c.blooms != 0) << c.what;
    }
    GetULMGlobals()->_pSelectedVok = nullptr;
    m_dir->Reset();
    Register();
    // The note now sits at 1, inside the first 4 ms step, so a single update would have fired it
    // had somebody been selected.
    m_rig.AddClip(++id, ANGLE_DTOR(50.0f), 31, {{1, 13, "glow"}});
    const AnimRef ref{id};
    m_dir->StartAnim(&ref, false, false);
    bloom->Enable(false);
    bloom->UpdateEffectState();
    m_dir->Update();
    EXPECT_FALSE(bloom->IsEffectRunning()) << "effects need a selected person";
}

// The bars need both the letter box flag and a director in control. The first Draw has the flag
// alone and leaves the list empty; SetLockState supplies the control without a camera being
// registered.
TEST_F(CameraDirectorTest, InControlTheLetterBoxCoversTheTopAndBottomFifth)
{
    RectRC rc;
    m_dir->LetterBox(true);
    m_dir->Draw(&rc);
    EXPECT_TRUE(rc.m_bars.empty()) << "not in control";
    m_dir->SetLockState();
    m_dir->Draw(&rc);
    ASSERT_EQ(rc.m_bars.size(), 2u);
    // Corners are fractions of the screen with y running downwards, so the top bar covers 0 to 0.2
    // and the bottom bar 0.8 to 1.
    const EVec2 corners[2][2] = {{EVec2(0.0f, 0.0f), EVec2(1.0f, 0.2f)}, {EVec2(0.0f, 0.8f), EVec2(1.0f, 1.0f)}};
    for (int i = 0; i < 2; ++i) {
        const RectRC::Bar& bar = rc.m_bars[size_t(i)];
        EXPECT_TRUE(bar.upperLeft == corners[i][0]) << i;
        EXPECT_NEAR(bar.lowerRight.x, corners[i][1].x, 1e-6f) << i;
        EXPECT_NEAR(bar.lowerRight.y, corners[i][1].y, 1e-6f) << i;
        EXPECT_TRUE(bar.tcUpperLeft == EVec2(0.0f, 1.0f)) << i;
        EXPECT_TRUE(bar.tcLowerRight == EVec2(1.0f, 0.0f)) << i;
        EXPECT_EQ(bar.color.x + bar.color.y + bar.color.z, 0.0f) << "black, " << i;
        EXPECT_EQ(bar.color.w, 1.0f) << i;
        EXPECT_EQ(bar.depth, 0.0f) << i;
    }
    // Disable comes first on purpose: the LetterBox(false) after it must be ignored, so the flag
    // set at the start is still true.
    m_dir->Disable();
    m_dir->LetterBox(false);
    EXPECT_TRUE(m_dir->GetLetterBox()) << "a disabled director keeps its bars";
}

// The manager makes the hub's director current just for the length of its camera update and then
// restores whichever was current before. Callers that hold another director must find it unchanged
// afterwards.
TEST_F(CameraDirectorTest, TheManagerUpdatesItsCameraUnderTheHubsDirectorAndPutsTheOldOneBack)
{
    CameraManager* const manager = CameraManager::GetSingleton();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(CameraManager::GetSingleton(), manager);
    // A second director, distinct from the hub's, stands in as the current one. Were both the same
    // object, a missing restore would go unnoticed.
    Dir previousDirector;
    CameraDirector* const previous = &previousDirector;
    GetULMGlobals()->_pCurCameraDirector = previous;
    // A marker value: if it is still -1 after an update, the manager has not written the camera's
    // rotation.
    GetULMGlobals()->m_vCameraRotDegrees = -1.0f;
    manager->SetCamera(nullptr);
    manager->Update();
    EXPECT_EQ(GetULMGlobals()->m_vCameraRotDegrees, -1.0f) << "no camera, nothing done";
    manager->SetCamera(m_cam.get());
    m_cam->SetRotAng(30.0f);
    manager->Update();
    // Compared with the camera's own angle after the update, not with the 30 set above, since the
    // update may have changed it.
    EXPECT_EQ(GetULMGlobals()->m_vCameraRotDegrees, m_cam->GetRotAng());
    EXPECT_NE(GetULMGlobals()->m_vCameraRotDegrees, -1.0f);
    EXPECT_EQ(GetULMGlobals()->_pCurCameraDirector, previous);
    // previousDirector is a local, so the global must be cleared before it goes out of scope. The
    // singleton is reset too, because it was given a camera that TearDown destroys.
    GetULMGlobals()->_pCurCameraDirector = nullptr;
    manager->ResetForTest();
}

}  // namespace
