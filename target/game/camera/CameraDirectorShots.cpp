// The director's shots: what each takes from the scene, the rig or the game
// camera, and the hand-backs.
#include "target/game/camera/CameraDirector.h"

#include "common/base/core/ENCamera.h"
#include "common/base/core/MathUtil.h"
#include "common/engine/graphics/EACNodeState.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/camera/VoksCameraParameters.h"

namespace {

constexpr float kNoSceneCameraFov = ANGLE_DTOR(50.0f);
constexpr float kDefaultSceneFov = ANGLE_DTOR(45.0f);

}  // namespace

// The vector stands left of the matrix in this code, so a point goes through the dummy's matrix
// first and the offset's second. With nothing attached the result is the identity.
EMat4 CameraDirector::AttachedPlacement() const
{
    EMat4 m;
    m.Id();
    if (m_dummyMat) m = m * *m_dummyMat;
    if (m_dummyOffsetMat) m = m * *m_dummyOffsetMat;
    return m;
}

void CameraDirector::AttachDummy(const ENDummy* dummy, const EMat4* offset)
{
    if (ShotRefused()) return;
    if (!dummy && !offset) {
        m_dummyMat = nullptr;
        m_dummyOffsetMat = nullptr;
        return;
    }
    // A dummy without keys stands where a missing one would.
    m_dummyMat =
        dummy && dummy->m_dummyPointsArray.GetSize() > 0 ? &dummy->m_dummyPointsArray[0].m_orientation : &m_defaultMat;
    // Both members keep addresses, not copies, so the dummy and the offset have to outlive the
    // attachment: AttachedPlacement and TakeSceneCamera read them in later calls.
    m_dummyOffsetMat = offset ? offset : &m_defaultMat;
    // The next StartAnim then builds its base from this attachment and begins at frame 0, instead
    // of continuing from the camera's present pose.
    m_animStartRecal = true;
    m_animFrame = 0.0f;
    m_pAnimRef = nullptr;
    DisableControls();
}

// On false the destination is already overwritten, but both callers return before they touch the
// mode, so the running shot keeps its mode.
bool CameraDirector::TakeSceneCamera(const ENCamera* cam)
{
    m_animStartRecal = false;
    m_animFrame = 0.0f;
    // A scene camera without keys is taken as none.
    if (!cam || cam->m_cameraPointsArray.GetSize() <= 0) {
        m_interpolationDestinationMat.Id();
        m_interpolationDestinationFOV = kNoSceneCameraFov;
        return false;
    }
    const ENCameraPoint& key = cam->m_cameraPointsArray[0];
    m_interpolationDestinationMat = key.m_orientation;
    // A key with a lens of 0 counts as unset and gets 45 degrees.
    m_interpolationDestinationFOV = key.m_fFOV != 0.0f ? key.m_fFOV : kDefaultSceneFov;
    if (m_dummyMat) m_interpolationDestinationMat = m_interpolationDestinationMat * *m_dummyMat;
    if (m_dummyOffsetMat) m_interpolationDestinationMat = m_interpolationDestinationMat * *m_dummyOffsetMat;
    return true;
}

void CameraDirector::SetCameraCut(const ENCamera* cam)
{
    if (ShotRefused() || !TakeSceneCamera(cam)) return;
    m_cameraMode = CAMDIR_MODE_CUT;
    m_pAnimRef = nullptr;
    DisableControls();
}

void CameraDirector::SetCameraInterp(const ENCamera* cam, float value, CamDirInterpType type)
{
    // Without a camera there is no start to move from: refused like the
    // other shots.
    if (ShotRefused() || !m_voksCam || !TakeSceneCamera(cam)) return;
    SetUpInterpCamera(value, type);
    m_cameraMode = CAMDIR_MODE_INTERP;
    m_pAnimRef = nullptr;
    DisableControls();
}

void CameraDirector::SetCameraCutAnim(uint32_t animId)
{
    // Samples the animation once and cuts to that pose. A failure after this line leaves the mode
    // alone, though the tracks are already stopped and the reference cleared.
    if (!m_voksCam || ShotRefused() || !RigLoaded()) return;
    m_ac.StopAllTracks();
    m_pAnimRef = nullptr;
    if (!m_ac.SetTrackAnim(E_AC_IDLE_TRACK, animId, -1, -1.0f, nullptr)) return;
    // Serves as scratch here: it holds the placement the rig is computed from until node 0's
    // matrix replaces it below.
    m_interpolationDestinationMat = AttachedPlacement();
    m_ac.Update(nullptr, nullptr, EVec3(1.0f, 1.0f, 1.0f));
    const EMat4 orient = m_interpolationDestinationMat;
    m_ac.Compute(orient);
    const EMat4* const nodes = m_ac.GetNodeMatrices();
    if (!nodes) return;
    m_interpolationDestinationMat = nodes[0];
    const EACNodeState* const states = m_ac.GetNodeStates();
    // Without node states the 0 passed here lies outside 15..80 degrees, so the lens becomes 45.
    m_interpolationDestinationFOV = RigFieldOfView(states ? states[0].cameraFOV : 0.0f);
    // StartAnim sets its track to this frame, so an animation started after the cut carries on
    // from the pose shown.
    m_animFrame = m_ac.GetTrackFrame(E_AC_MAIN_TRACK);
    m_cameraMode = CAMDIR_MODE_CUT;
    m_animStartRecal = true;
    DisableControls();
}

void CameraDirector::SetCameraInterpAnim(uint32_t, float, CamDirInterpType, float, const bool*)
{
    if (!m_voksCam || ShotRefused() || !RigLoaded()) return;
    EVoksCam& cam = *m_voksCam;
    cam.m_params->m_cameraZoomState = CAMERAZOOM_SOCIAL;
    // Tells HandBackSteps that the zoom state was changed here and has to go back to normal.
    m_resetWhenDone = true;
    // Applies the zoom's clamp and tilt under the social zoom state.
    cam.SetZoom(cam.GetZoom());
    cam.SetTarget(cam.m_params->m_socialModeTargetPointOffset * AttachedPlacement());
    TurnOnMotionBlur();
    cam.SetInterpolatingToOrFromSocialModeCameraFlag(true);
    // IsInControl() is false in this mode, and DisableControls is not called, so the player goes
    // on steering.
    m_cameraMode = CAMDIR_MODE_SOCIALMODEPLAYERCONTROLLED;
}

// What every hand-back to the game camera does before the release.
void CameraDirector::HandBackSteps()
{
    TurnOffSocialModeEffects();
    if (m_voksCam && m_resetWhenDone) {
        m_voksCam->m_params->m_cameraZoomState = CAMERAZOOM_NORMAL;
        m_resetWhenDone = false;
    }
    LetterBox(false);
    if (m_bIsIntroPlaying && m_voksCam) {
        EVec3 eye, lookAt, up;
        // The pose is read before CalcVoksCam and written back after it, with the up vector set to
        // +Z. SetPos makes the target and actual parameters equal; SetZoom then moves only the
        // target, so the camera glides from the intro pose to the nearest zoom.
        m_voksCam->GetPos(eye, lookAt, up);
        up = EVec3(0.0f, 0.0f, 1.0f);
        CalcVoksCam();
        m_voksCam->SetPos(eye, lookAt, up);
        m_voksCam->SetZoom(m_voksCam->m_params->GetMinZoom());
        m_voksCam->SetInterpolatingFromLotIntroCameraFlag(true);
        m_bIsIntroPlaying = false;
    }
}

bool CameraDirector::ReleaseToGameCamera()
{
    if (ShotRefused()) return false;
    HandBackSteps();
    ReleaseCurrentCamera();
    return true;
}

bool CameraDirector::InterpToGameCamera(float, CamDirInterpType)
{
    if (!m_voksCam || ShotRefused()) return false;
    HandBackSteps();
    TurnOnMotionBlur();
    // Until the actual zoom reaches its target, this flag makes EVoksCam::Update ignore the
    // player's turns and zooms.
    if (m_voksCam) m_voksCam->SetInterpolatingToOrFromSocialModeCameraFlag(true);
    ReleaseCurrentCamera();
    return true;
}

bool CameraDirector::InterpToCancelCamera(float value, CamDirInterpType type, bool recalc)
{
    // Tests IsEnabled alone instead of ShotRefused, so this move can start while a cancel is
    // triggered.
    if (!m_voksCam || !IsEnabled()) return false;
    CalcCancelCam();
    m_recalCancelCam = recalc;
    SetUpInterpCamera(value, type);
    m_animFrame = 0.0f;
    DisableControls();
    return true;
}

void CameraDirector::SetHoldState(float seconds)
{
    m_holdTImer = seconds;
    m_cameraMode = CAMDIR_MODE_HOLD;
}

bool CameraDirector::StartAnim(uint32_t animId, bool, bool hold)
{
    if (!m_voksCam || ShotRefused() || !RigLoaded()) return false;
    m_ac.StopAllTracks();
    m_pAnimRef = nullptr;
    if (!m_ac.SetTrackAnim(E_AC_IDLE_TRACK, animId, -1, -1.0f, nullptr)) return false;
    // Continues at the frame a cut animation stored, or at 0 after AttachDummy or a scene camera.
    m_ac.SetTrackFrame(E_AC_MAIN_TRACK, m_animFrame, true);
    if (m_animStartRecal) {
        m_interpolationDestinationMat = AttachedPlacement();
    } else {
        // A scene camera shot cleared the flag, so the animation is based on where the camera
        // stands now.
        EVec3 eye, lookAt, up;
        m_voksCam->GetPos(eye, lookAt, up);
        m_interpolationDestinationMat.LookAtPos(eye, lookAt, up);
    }
    m_cameraMode = CAMDIR_MODE_ANIMATE;
    m_pendingCameraMode = hold ? CAMDIR_MODE_HOLD : CAMDIR_MODE_LOCK;
    m_holdTImer = 5.0f;
    m_fAnimInterval = 0.0f;
    m_fAnimDuration = 0.0f;
    DisableControls();
    return true;
}

bool CameraDirector::StartAnim(const AnimRef* ref, bool relative, bool hold)
{
    // The start has to come before the copy is stored, because the overload it calls clears
    // m_pAnimRef.
    const bool started = ref && StartAnim(ref->id, relative, hold);
    if (ref) {
        m_animRefCopy = *ref;
        m_pAnimRef = &m_animRefCopy;
    } else {
        m_pAnimRef = nullptr;
    }
    return started;
}

void CameraDirector::LetterBox(bool on)
{
    if (IsEnabled()) m_letterbox = on;
}
