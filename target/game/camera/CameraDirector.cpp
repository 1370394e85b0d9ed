// The director's life, its hold on the camera, its frame (Update, Interp,
// Draw) and its animation notes. The shots live in CameraDirectorShots.cpp.
#include "target/game/camera/CameraDirector.h"

#include "common/base/core/MathUtil.h"
#include "common/base/stdio/NumberRead.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/core/EClock.h"
#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/effects/FrameEffectsManager.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/Anim.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/GameData.h"
#include "target/game/camera/VoksCameraParameters.h"
#include "target/game/animation/FrameEffectNotes.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"

#include <cmath>
#include <vector>

namespace {

// The kinds of an animation note the director acts on.
enum PropKind : int32_t {
    // These numbers are compared with the kind stored in a clip's notes, so they have to stay in
    // step with the animation data. A kind not listed here falls to the default case of
    // AnimEventHandler and is ignored.
    kSound = 5,
    kXEvt = 6,
    kFrameEffectsBloom = 13,
    kFrameEffectsMotionBlur = 14,
    kFrameEffectsDepthOfField = 15,
};

// How far a stick must move to count as a wish to leave the shot, so a slight drift does not
// cancel it.
constexpr float kCancelStickDelta = 0.2f;
// With this speed a cancel move takes a fifth of the largest difference it covers: 10 units of
// travel last 2 seconds.
constexpr float kCancelSpeed = 5.0f;
constexpr float kScriptedMaxNearPlane = 0.6f;
constexpr float kScriptedMinNearPlane = 0.5f;
// Height of each bar as a fraction of the screen: two bars of 0.2 leave the middle 0.6 for the
// picture.
constexpr float kLetterBoxBar = 0.2f;

// Null when there is no controller manager or no player is mapped, so callers test the result
// before they use it.
EController* MappedController()
{
    if (!_pCtrlMan || !_pCtrlMan->GetPlayerMapped()) return nullptr;
    return _pCtrlMan->GetController(_pCtrlMan->GetPlayerControllerIndex());
}

// Without a simulator the factor is 1, which lets shots and their notes run in real time.
float SimSpeedMultiplier()
{
    const cSimulator* const sim = GetSimulator();
    return sim ? sim->GetSpeedMultiplier() : 1.0f;
}

}  // namespace

// Being noexcept, this may return null: the new expression then skips the constructor and yields
// null, so whoever creates a director has to test the pointer.
void* CameraDirector::operator new(size_t size) noexcept
{
    return MainHeap()->MallocAligned(size, 16, 0, 0);
}

// Memory must go back to the heap that operator new took it from.
void CameraDirector::operator delete(void* p) noexcept
{
    MainHeap()->Free(p);
}

CameraDirector::CameraDirector()
{
    m_defaultMat.Id();
    m_gameModeCameraMat.Id();
    m_interpolationStartMat.Id();
    m_interpolationDestinationMat.Id();
    // The rig has to be initialised before Reset below, which stops its tracks.
    m_ac.Init(kCameraRigId, E_AC_CAMERA_TYPE, 0);
    // The allocation may fail without throwing; the director then lives on without effects, which
    // is why the uses of this pointer test it first.
    m_pFrameEffectsManager = new (std::nothrow) FrameEffectsManager;
    if (m_pFrameEffectsManager) m_pFrameEffectsManager->Init();
    Reset();
}

CameraDirector::~CameraDirector()
{
    // The camera is only borrowed, so it is forgotten and not deleted. The effects manager was
    // made in the constructor and is shut down and deleted here.
    m_voksCam = nullptr;
    m_ac.Shutdown();
    if (m_pFrameEffectsManager) m_pFrameEffectsManager->Shutdown();
    delete m_pFrameEffectsManager;
    m_pFrameEffectsManager = nullptr;
    Reset();
}

// Puts the director back to idle without touching the camera's own settings. ReleaseCurrentCamera
// is the way out that also gives the camera back its saved limits, up vector, noise and zoom.
void CameraDirector::Reset()
{
    Enable();
    // Must come before DropCamera: EnableControls returns early when no camera is registered and
    // would leave the stick filter in place.
    EnableControls();
    DropCamera();
    m_letterbox = false;
    m_cancelState = CAMDIR_CANCELSTATE_NONACTIVE;
    m_recalCancelCam = false;
    m_flags = 0;
    m_ac.StopAllTracks();
    ForceDisableHud(false);
}

// Idle, no camera, no move under way, no shot.
void CameraDirector::DropCamera()
{
    m_cameraMode = CAMDIR_MODE_NONE;
    m_pendingCameraMode = CAMDIR_MODE_NONE;
    m_voksCam = nullptr;
    m_interpStartTime = 0.0f;
    m_interpTotalTime = 0.0f;
    m_interpOn = false;
    ClearShot();
}

// The destination back to the identity, detached, with no animation.
void CameraDirector::ClearShot()
{
    m_interpolationDestinationMat.Id();
    m_dummyMat = nullptr;
    m_dummyOffsetMat = nullptr;
    m_interpolationDestinationFOV = 0.0f;
    m_animFrame = 0.0f;
    // Asks Update to replace the destination with AttachedPlacement once a cut or a move has
    // landed.
    m_animStartRecal = true;
    m_pAnimRef = nullptr;
    m_fAnimInterval = 0.0f;
    m_fAnimDuration = 0.0f;
}

// ---------------------------------------------------------------- the camera

void CameraDirector::RegisterCurrentCamera(EVoksCam* cam, bool force)
{
    // Registering the same camera again does nothing unless forced, so its saved limits and the
    // current shot survive. A forced null skips the camera set-up but still clears the shot.
    if ((cam && cam != m_voksCam) || force) {
        m_voksCam = cam;
        InitCurrentCamera();
    }
}

void CameraDirector::InitCurrentCamera()
{
    InitVoksCamera();
    ClearShot();
}

// Records the camera's placement, field of view and limits as the state to return to, then puts
// the scripted near planes in their place. The limits must be the camera's own on entry, because
// whatever they hold here is what RestoreSavedRange later writes back.
void CameraDirector::InitVoksCamera()
{
    if (!m_voksCam) return;
    EVec3 eye, lookAt, up;
    m_voksCam->GetPos(eye, lookAt, up);
    m_gameModeCameraMat.LookAtPos(eye, lookAt, up);
    // Kept beside the matrix because a position and a rotation give only the direction of view,
    // not the distance to the point looked at. CalcGameCamera needs the exact point.
    m_gameModeCameraLookAtPos = lookAt;
    m_gameModeCameraUp = up;
    m_voksCam->SetInterpolatingToOrFromSocialModeCameraFlag(false);
    m_voksCam->SetInterpolatingFromLotIntroCameraFlag(false);
    // The camera speaks degrees; the director keeps its angles in radians and converts back in
    // SetFOV.
    m_voksFOV = ANGLE_DTOR(m_voksCam->GetFov());
    VoksCameraParameters& p = *m_voksCam->m_params;
    m_voksMaxFOV = p.m_maxFov;
    m_voksMinFOV = p.m_minFov;
    m_voksMaxNearPlane = p.m_maxNearPlane;
    m_voksMinNearPlane = p.m_minNearPlane;
    // The height of the plane on which Interp finds the point a shot turns about.
    m_targetPointZOffset = 0.5f;
    // Scripted shots keep a fixed near plane until the camera is released.
    p.m_maxNearPlane = kScriptedMaxNearPlane;
    p.m_minNearPlane = kScriptedMinNearPlane;
}

// Undoes both the scripted near planes set at registration and any widening of the field of view
// limits by SetFOV.
void CameraDirector::RestoreSavedRange(VoksCameraParameters& p) const
{
    p.m_maxFov = m_voksMaxFOV;
    p.m_minFov = m_voksMinFOV;
    p.m_maxNearPlane = m_voksMaxNearPlane;
    p.m_minNearPlane = m_voksMinNearPlane;
}

// Ends the director's hold. All work on the camera comes before DropCamera, which clears the
// pointer that EnableControls and the restoring steps depend on.
void CameraDirector::ReleaseCurrentCamera()
{
    Enable();
    EnableControls();
    if (m_voksCam) {
        VoksCameraParameters& p = *m_voksCam->m_params;
        RestoreSavedRange(p);
        // A shot may have left the camera rolled; this sets it upright again, with z as the up
        // axis.
        m_voksCam->SetUp(EVec3(0.0f, 0.0f, 1.0f));
        m_voksCam->SetActiveNoiseSetting(CAMERA_NOISE_OFF);
        m_voksCam->SetZoom(p.GetMinZoom());
    }
    DropCamera();
    ForceDisableHud(false);
}

void CameraDirector::DisableControls()
{
    // An id of 0 means no filter is held. Testing it keeps repeated calls from stacking filters,
    // of which only the last could be removed.
    if (m_ctrlFilterId != 0 || !m_voksCam) return;
    if (EController* const ctrl = MappedController())
        m_ctrlFilterId = ctrl->AddFilter(kLeftStickMask, "CameraDirector: mask LEFT stick control", 100);
}

void CameraDirector::EnableControls()
{
    if (m_ctrlFilterId == 0 || !m_voksCam) return;
    if (EController* const ctrl = MappedController()) {
        // The id is cleared only once the filter has really been removed; with no mapped
        // controller it is kept for a later call.
        ctrl->RemoveFilter(m_ctrlFilterId);
        m_ctrlFilterId = 0;
    }
}

bool CameraDirector::CheckCancelled() const
{
    // Only an armed shot can be cancelled. Update moves the state on to TRIGGERED, so one push of
    // the stick starts a single cancel move.
    if (m_cancelState != CAMDIR_CANCELSTATE_ACTIVE || !IsEnabled()) return false;
    const EController* const ctrl = MappedController();
    return ctrl && (ctrl->StickMoved(0, kCancelStickDelta, m_ctrlFilterId) ||
                    ctrl->StickMoved(1, kCancelStickDelta, m_ctrlFilterId));
}

// ---------------------------------------------------------------- placing

void CameraDirector::SetUpInterpCamera(float value, CamDirInterpType type)
{
    if (!m_voksCam) return;
    EVec3 eye, lookAt, up;
    m_voksCam->GetPos(eye, lookAt, up);
    m_interpolationStartMat.LookAtPos(eye, lookAt, up).Normalize();
    m_interpolationStartFOV = ANGLE_DTOR(m_voksCam->GetFov());
    if (type == CAMDIR_INTERPTYPE_SPEED) {
        // A speed of 0 or less would never arrive: the move is made at once.
        if (value > 0.0f) {
            EQuat a, b;
            a.FromMat4(m_interpolationStartMat);
            b.FromMat4(m_interpolationDestinationMat);
            // The largest of three differences sets the time: rotation as the length of the
            // quaternion difference, position in world units, field of view in radians. With 0.5,
            // 10 and 0.2 at speed 5, the time is 10 / 5 = 2 seconds, and all three parts arrive
            // together.
            const float q = (a - b).Mag();
            const EMat4& s = m_interpolationStartMat;
            const EMat4& d = m_interpolationDestinationMat;
            const float p = (EVec3(s._30(), s._31(), s._32()) - EVec3(d._30(), d._31(), d._32())).Mag();
            const float fov = std::fabs(m_interpolationStartFOV - m_interpolationDestinationFOV);
            m_interpTotalTime = std::fmax(std::fmax(q, p) / value, fov / value);
        } else {
            m_interpTotalTime = 0.0f;
        }
    } else {
        m_interpTotalTime = value;
    }
    m_interpStartTime = _sysclock.GetSec();
    m_interpOn = true;
}

// Places the camera for the present moment of the move and returns whether the move goes on. On
// the call that reaches the end it sets the exact destination and returns false.
bool CameraDirector::Interp()
{
    // A total time of 0 gives infinity or NaN here. Neither is below 1, so the branches below take
    // the destination at once.
    const float t = (_sysclock.GetSec() - m_interpStartTime) / m_interpTotalTime;
    if (!m_voksCam) return false;
    EMat4 dest = m_interpolationDestinationMat;
    dest.Normalize();
    EMat4 r;
    bool running = false;
    if (t < 1.0f) {
        // The point at the target height in the middle of the view moves in a
        // straight line while the distance to it is blended, so the shot
        // turns about what it looks at.
        const auto toTarget = [this](const EMat4& m, float& along) {
            const EVec3 pos(m._30(), m._31(), m._32());
            const EVec3 f(-m._20(), -m._21(), -m._22());
            // Distance along the view to the plane at the target height. From z = 10.5 with f.z =
            // -0.5 and a height of 0.5 it is -10 / -0.5 = 20. A nearly level view would divide by
            // almost 0, so it uses a distance of 1.
            along = std::fabs(f.z) > 0.001f ? (m_targetPointZOffset - pos.z) / f.z : 1.0f;
            return pos + f * along;
        };
        float a = 0.0f, b = 0.0f;
        const EVec3 ts = toTarget(m_interpolationStartMat, a);
        const EVec3 td = toTarget(dest, b);
        const EVec3 target = ts + (td - ts) * t;
        r.BlendQuat(t, m_interpolationStartMat, dest);
        const EVec3 f(-r._20(), -r._21(), -r._22());
        // The eye is set back from the moving target along the blended view. At t = 0 this gives
        // the start position and at t = 1 the destination, so the move has no jump at either end.
        const EVec3 eye = target - f * (a + t * (b - a));
        r._30() = eye.x;
        r._31() = eye.y;
        r._32() = eye.z;
        running = true;
    } else {
        r = dest;
    }
    float fov = m_interpolationDestinationFOV;
    if (t < 1.0f && m_interpolationStartFOV != m_interpolationDestinationFOV) {
        fov = m_interpolationStartFOV + t * (m_interpolationDestinationFOV - m_interpolationStartFOV);
        running = true;
    }
    EVec3 eye, lookAt, up;
    r.GetLookAtPos(eye, lookAt, up);
    m_voksCam->SetPos(eye, lookAt, up);
    SetFOV(fov);
    return running;
}

// Takes radians and widens the camera's limits in degrees where the angle lies outside them: with
// a maximum of 45, a shot of 60 raises the maximum to 60. The limits stay widened until
// RestoreSavedRange.
void CameraDirector::SetFOV(float radians)
{
    if (!m_voksCam) return;
    const float d = ANGLE_RTOD(radians);
    VoksCameraParameters& p = *m_voksCam->m_params;
    if (d > p.m_maxFov) p.m_maxFov = d;
    if (d < p.m_minFov) p.m_minFov = d;
    m_voksCam->SetFov(d);
}

void CameraDirector::CalcVoksCam()
{
    CalcGameCamera(false);
}

void CameraDirector::CalcCancelCam()
{
    CalcGameCamera(true);
}

// Lets the camera work out where it would stand by itself, from the
// placement it had at registration, and takes that as the destination.
void CameraDirector::CalcGameCamera(bool cancel)
{
    if (!m_voksCam) return;
    EVoksCam& cam = *m_voksCam;
    const CameraDirectorMode saved = m_cameraMode;
    // The director counts as idle while the camera works out its own placement; the mode is set
    // again at the end.
    m_cameraMode = CAMDIR_MODE_NONE;
    if (!cancel) cam.Reset();
    EVec3 e0, l0, u0;
    // This placement and field of view are put back below, so the trial placements in between do
    // not move the view from which the shot continues.
    cam.GetPos(e0, l0, u0);
    const float f0 = ANGLE_DTOR(cam.GetFov());
    EVec3 gameEye, unusedLookAt, unusedUp;
    m_gameModeCameraMat.GetLookAtPos(gameEye, unusedLookAt, unusedUp);
    cam.SetPos(gameEye, m_gameModeCameraLookAtPos, m_gameModeCameraUp);
    // Needed before the camera is set up again further down: otherwise the scripted near planes
    // and widened angles would be saved as the camera's own.
    RestoreSavedRange(*cam.m_params);
    cam.SetCenterNew(false);
    cam.ResetPos(EVoksCam::kNoRotation);
    cam.SetCenterNew(true);
    EVec3 e1, l1, u1;
    cam.GetPos(e1, l1, u1);
    cam.SetPosAndReset(e0, l1, u1);
    cam.Update();
    // Both paths record the placement just found as the game's. A cancel also clears the shot, and
    // with it the clip whose notes were being played.
    if (cancel)
        InitCurrentCamera();
    else
        InitVoksCamera();
    cam.SetPos(e0, l0, u0);
    SetFOV(f0);
    cam.Update();
    // Has to follow the set-up above, because ClearShot resets the destination matrix to the
    // identity and its field of view to 0.
    m_interpolationDestinationMat = m_gameModeCameraMat;
    m_cameraMode = cancel ? CAMDIR_MODE_INTERP_CANCEL : saved;
    m_interpolationDestinationFOV = m_voksFOV;
}

void CameraDirector::UpdateCameraPosAndFOV()
{
    if (!m_voksCam) {
        // A track with no camera to drive is stopped, so it does not run on unseen.
        if (m_ac.IsTrackValid(E_AC_MAIN_TRACK)) m_ac.StopAllTracks();
        return;
    }
    const GameData* const gd = GetGameData();
    // In play the rig follows the simulator's speed, so a shot keeps time with the people it
    // films; elsewhere it runs at normal speed.
    m_ac.SetGlobalSpeed(gd && gd->m_bInGamePlay ? SimSpeedMultiplier() : 1.0f);
    m_ac.Update(nullptr, nullptr, EVec3(1.0f, 1.0f, 1.0f));
    // The destination serves as the base placement of the animated rig, whose first node then
    // gives the camera's position and view.
    const EMat4 orient = m_interpolationDestinationMat;
    m_ac.Compute(orient);
    if (const EMat4* const nodes = m_ac.GetNodeMatrices()) {
        EVec3 eye, lookAt, up;
        nodes[0].GetLookAtPos(eye, lookAt, up);
        m_voksCam->SetPos(eye, lookAt, up);
    }
    if (const EACNodeState* const states = m_ac.GetNodeStates()) SetFOV(RigFieldOfView(states[0].cameraFOV));
}

// Angles outside 15 to 80 degrees are replaced by 45 and not clamped: 0 and 90 both become 45,
// while 15 and 80 pass unchanged.
float CameraDirector::RigFieldOfView(float radians)
{
    return radians < ANGLE_DTOR(15.0f) || radians > ANGLE_DTOR(80.0f) ? ANGLE_DTOR(45.0f) : radians;
}

// ---------------------------------------------------------------- the frame

void CameraDirector::Update()
{
    // Cancelling is tested before the mode is acted on, and not during a cancel move, which would
    // otherwise start over.
    if (IsInControl() && CheckCancelled() && m_cameraMode != CAMDIR_MODE_INTERP_CANCEL) {
        m_cancelState = CAMDIR_CANCELSTATE_TRIGGERED;
        InterpToCancelCamera(kCancelSpeed, CAMDIR_INTERPTYPE_SPEED, false);
    }
    switch (m_cameraMode) {
        case CAMDIR_MODE_NONE:
        case CAMDIR_MODE_SOCIALMODEPLAYERCONTROLLED:
            break;
        case CAMDIR_MODE_LOCK:
            // A looping track stays valid after ANIMATE hands over to LOCK, so it has to be
            // advanced here too.
            if (m_ac.IsTrackValid(E_AC_MAIN_TRACK)) UpdateCameraPosAndFOV();
            if (m_pendingCameraMode != CAMDIR_MODE_NONE) {
                // The pending mode is only stored now and acted on at the next Update.
                m_cameraMode = m_pendingCameraMode;
                m_pendingCameraMode = CAMDIR_MODE_NONE;
            }
            break;
        case CAMDIR_MODE_HOLD: {
            const cSimulator* const sim = GetSimulator();
            // The hold does not run down while the simulator is stalled. A timer of 0 or less is
            // not counted at all, so such a hold lasts until something else changes the mode.
            if (m_holdTImer > 0.0f && (!sim || !sim->IsStalled())) {
                m_holdTImer -= _dtlim15;
                if (m_holdTImer < 0.0f) {
                    ReleaseCurrentCamera();
                    m_cameraMode = CAMDIR_MODE_NONE;
                }
            }
            break;
        }
        case CAMDIR_MODE_CUT:
            if (m_voksCam) {
                EVec3 eye, lookAt, up;
                m_interpolationDestinationMat.GetLookAtPos(eye, lookAt, up);
                m_voksCam->SetPos(eye, lookAt, up);
                SetFOV(m_interpolationDestinationFOV);
                // The cut is done in one frame. Without a camera the mode stays CUT and the cut
                // waits for one to be registered.
                m_cameraMode = CAMDIR_MODE_LOCK;
                if (m_animStartRecal) m_interpolationDestinationMat = AttachedPlacement();
            }
            break;
        case CAMDIR_MODE_INTERP_CANCEL:
            if (m_voksCam) {
                m_voksCam->SetActiveNoiseSetting(CAMERA_NOISE_SETTING_PRIMITVE_0);
                // Works out the destination anew on each frame of the move, so the cancel ends
                // where the game camera would stand now. The start and the timing of the move are
                // left alone.
                if (m_recalCancelCam) CalcCancelCam();
            }
            [[fallthrough]];
        case CAMDIR_MODE_INTERP_GAME:
            // The frame that lands only clears the flag; the camera is released on the next
            // Update, after it has stood at the destination for a frame.
            if (m_interpOn)
                m_interpOn = Interp();
            else
                ReleaseCurrentCamera();
            break;
        case CAMDIR_MODE_INTERP:
            if (m_interpOn) {
                m_interpOn = Interp();
            } else {
                m_cameraMode = CAMDIR_MODE_LOCK;
                if (m_animStartRecal) m_interpolationDestinationMat = AttachedPlacement();
            }
            break;
        case CAMDIR_MODE_ANIMATE:
            UpdateCameraPosAndFOV();
            if (m_ac.IsTrackAnimComplete(E_AC_MAIN_TRACK)) {
                m_cameraMode = CAMDIR_MODE_LOCK;
                // A looping track is left running for LOCK to carry on; one that plays once has
                // nothing more to show.
                if (!m_ac.ExecutingTrackIsLooping()) m_ac.StopAllTracks();
                m_animFrame = 0.0f;
                // Without a clip reference ProcessPropertyEventTags returns at once, so no more
                // notes of this clip are handled.
                m_pAnimRef = nullptr;
            }
            break;
    }
    if (m_cameraMode != CAMDIR_MODE_NONE) UpdateAnimNoteTrack();
}

void CameraDirector::Draw(ERC* rc)
{
    // The bars belong to the director's shots and disappear as soon as it gives up control, even
    // if the flag is still set.
    if (!rc || !IsInControl() || !m_letterbox) return;
    rc->Texture(nullptr, 0);
    rc->Texture(nullptr, 1);
    rc->DisableGeometryModes(0x20);
    rc->SetAlpha(1.0f);
    rc->SetRasterModes(0, 0);
    // Depth testing is off so that nothing already drawn in the scene can hide the bars.
    rc->ZTest(false, 2, 0, 0);
    const EVec4 black(0.0f, 0.0f, 0.0f, 1.0f);
    const EVec2 tcUpperLeft(0.0f, 1.0f), tcLowerRight(1.0f, 0.0f);
    rc->Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, kLetterBoxBar), tcUpperLeft, tcLowerRight, black, 0.0f);
    rc->Rect(EVec2(0.0f, 1.0f - kLetterBoxBar), EVec2(1.0f, 1.0f), tcUpperLeft, tcLowerRight, black, 0.0f);
}

// ---------------------------------------------------------------- notes

void CameraDirector::ProcessPropertyEventTags()
{
    if (!m_pAnimRef) return;
    // Time is counted in milliseconds and the fraction is carried over. At 60 frames a second the
    // first frame gives 16.67, of which 16 are used; the 0.67 left makes the next 17.33, so 17 are
    // used and no time is lost.
    m_fAnimInterval += 1000.0f * _dt * SimSpeedMultiplier();
    const int32_t n = int32_t(m_fAnimInterval);
    m_fAnimInterval -= float(n);
    if (n != 0) {
        ProcessAnimEvents(m_pAnimRef, int32_t(m_fAnimDuration), n);
        // Despite its name this holds the time played so far, which is where the next window
        // starts. It moves on only after the notes of the present window are handled.
        m_fAnimDuration += float(n);
    }
}

// Handles the notes from start up to, but not including, start + count, so adjoining windows give
// each note once: with 16 and 17, a note at 32 is handled and one at 33 waits. A negative count
// sets no upper end. Returns the end of the window, or the time of the earliest note for which the
// handler returned true.
int32_t CameraDirector::ProcessAnimEvents(const AnimRef* ref, int32_t start, int32_t count)
{
    int32_t result = start + count;
    const auto* const anim = ref ? static_cast<const ERAnim*>(_animman.GetRef(ref->id)) : nullptr;
    if (!anim) return result;
    // A handler may release the clip; the walk reads its own copy.
    std::vector<EAnimNote> notes;
    for (int32_t i = 0; i < anim->m_notes.GetSize(); ++i) notes.push_back(anim->m_notes[i]);
    for (size_t i = 0; i < notes.size(); ++i) {
        const EAnimNote& note = notes[i];
        if (note.m_time < start || (count >= 0 && note.m_time >= start + count)) continue;
        if (AnimEventHandler(ref, note, int32_t(i)) && note.m_time < result) result = note.m_time;
    }
    return result;
}

// Acts on one note and returns false for every kind, so a note never shortens the window that
// ProcessAnimEvents reports.
bool CameraDirector::AnimEventHandler(const AnimRef*, const EAnimNote& note, int32_t)
{
    switch (note.m_kind) {
        case kSound:
            if (cSoundPlayer* const player = GetSoundPlayer())
                player->PlayBySource(EResourceManager::CalcId(note.m_value.c_str()), 0, -400, false);
            break;
        case kXEvt: {
            // The note's text is read as a number: 101 to 103 clear the story mode house number,
            // 104 and 105 start the loading screen, and others do nothing.
            const int32_t n = AtoI(note.m_value.c_str());
            if (n >= 101 && n <= 103)
                GetULMGlobals()->m_StoryModeMoveIntoHouseNum = -1;
            else if (n >= 104 && n <= 105)
                LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode_to_dov);
            break;
        }
        case kFrameEffectsBloom:
        case kFrameEffectsMotionBlur:
        case kFrameEffectsDepthOfField: {
            if (!m_voksCam || !GetULMGlobals()->_pSelectedVok) break;
            // The effects come from the director registered in the globals, which need not be this
            // one. The manager can be null and is passed on as it is.
            const CameraDirector* const hubDirector = GetULMGlobals()->m_pCameraDirector;
            FrameEffectsManager* const effects = hubDirector ? hubDirector->GetFrameEffectsManager() : nullptr;
            if (note.m_kind == kFrameEffectsBloom)
                HandleBloomEvent(note, effects);
            else if (note.m_kind == kFrameEffectsMotionBlur)
                HandleMotionBlurEvent(note, effects);
            else
                HandleDepthOfFieldEvent(note, effects);
            break;
        }
        default:
            break;
    }
    return false;
}

// ---------------------------------------------------------------- effects

void CameraDirector::TurnOnMotionBlur()
{
    MotionBlur* const blur = m_pFrameEffectsManager ? m_pFrameEffectsManager->MotionBlurObject() : nullptr;
    if (!blur) return;
    // No fade, so the blur is at full strength at once. The settings are in place before the
    // effect is enabled; half of the previous frame is blended in.
    blur->SetFadeInTime(0.0f);
    MotionBlurSettings settings;
    settings.m_previousFrameBlendAmount = 0.5f;
    blur->SetTargetSettings(settings);
    blur->Enable(true);
}

void CameraDirector::TurnOffMotionBlur()
{
    MotionBlur* const blur = m_pFrameEffectsManager ? m_pFrameEffectsManager->MotionBlurObject() : nullptr;
    if (!blur) return;
    // Unlike the start, the end is faded so the blur does not vanish abruptly.
    blur->SetFadeOutTime(0.3f);
    blur->Enable(false);
}

void CameraDirector::TurnOffSocialModeEffects()
{
    DepthOfField* const dof = m_pFrameEffectsManager ? m_pFrameEffectsManager->DepthOfFieldObject() : nullptr;
    // An effect that is not running is left alone, so calling this outside such a shot changes
    // nothing.
    if (dof && dof->GetEffectState() != FrameEffect::kNotRunning) dof->Enable(false);
}
