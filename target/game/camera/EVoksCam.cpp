/*
 * Keeps the player's camera as two parameter sets: a target that input and tracking change at
 * once, and an actual one that follows it smoothly. The eye is derived from the look-at point,
 * tilt, rotation and zoom, which is the distance between them. Update chooses the noise, tracks by
 * mode, turns input into target changes and normally ends in UpdateWin, which sets the lens and
 * places the window through SetWinPos. While the director is in control, input and tracking are
 * skipped and its pose is shown unsmoothed. The tuning values are shared by the cameras through
 * s_params.
 */
#include "target/game/camera/EVoksCam.h"

#include "common/base/core/MathUtil.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EGraphics.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/camera/EVoksCamSupport.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/camera/VoksCameraParameters.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/InteractorUtils.h"
#include "target/game/simulator/object/cXPerson.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

using EVoksCamSupport::DirectorInControl;
using EVoksCamSupport::DirectorInSocialMode;
using EVoksCamSupport::Flat;
using EVoksCamSupport::IsPlayer0ToolActive;
using EVoksCamSupport::Player0Tool;

constexpr float kCamPi = 3.1415927f;
constexpr float kCamTwoPi = 6.2831855f;
constexpr float kCamArrived = 0.0001f;
constexpr float kMaxCameraFrameTime = 0.25f;
constexpr float kLookAtZLimit = 5000.0f;
constexpr float kMinHeadLookAtZ = 0.4f;
constexpr float kCloseNearPlane = 0.15f;
constexpr float kQuarterTurn = 90.0f;
constexpr int32_t kPersonRunFlag = 17;
constexpr int32_t kPersonCensorFlags = 11;

// ResetPos compares against this marker with ==, so its exact bits matter; the build stops if they
// change.
static_assert(std::bit_cast<uint32_t>(EVoksCam::kNoRotation) == 0x7F7FC99Eu);

const EController* PlayerController()
{
    return _pCtrlMan ? _pCtrlMan->GetController(_pCtrlMan->GetPlayerControllerIndex()) : nullptr;
}

// Turns a - target within 180 degrees of each other before smoothing.
void UnwrapTowards(float& actual, float target)
{
    // With actual 350 and target 10 the difference is 340, so actual becomes -10 and smoothing
    // covers 20 degrees forwards instead of 340 back. WrapAngle brings the result into 0..360
    // afterwards. One turn is enough for angles already in that range.
    if (actual - target > 180.0f) actual -= 360.0f;
    else if (target - actual > 180.0f) actual += 360.0f;
}

}  // namespace

const uint32_t EVoksCam::kNoiseCameraAnims[CAMERA_MAX_NOISE_SETTINGS] = {
    0x880340C4, 0xFF047052, 0x660D21E8, 0x110A117E, 0x6FFE7E2E, 0x6F8552F4, 0xAD04DB0A};

void* EVoksCam::operator new(size_t size) noexcept
{
    // As operator new is noexcept, a null return makes the whole new expression null and the
    // constructor does not run.
    void* const p = MainHeap()->MallocAligned(size, 16, 0, 0);
    if (p) std::memset(p, 0, size);
    return p;
}

void EVoksCam::operator delete(void* p) noexcept { MainHeap()->Free(p); }

// Every camera points at the same parameters, so a change made through one, as in Reset, reaches
// the others. They are not owned, and the destructor only drops the pointer.
EVoksCam::EVoksCam() : m_params(&s_params)
{
    std::memcpy(m_noiseCameraAnim, kNoiseCameraAnims, sizeof(m_noiseCameraAnim));
    m_ac.Init(kCameraCharacterId, E_AC_CAMERA_TYPE, 0);
}

EVoksCam::~EVoksCam()
{
    m_ac.Shutdown();
    m_params = nullptr;
}

// ---------------------------------------------------------------- lifecycle

void EVoksCam::Init()
{
    m_animationMode = kCameraAnimationNone;
    m_animationObject1 = nullptr;
    m_animationObject2 = nullptr;
    m_mode = m_modeDef;
    m_lastMode = m_modeDef;
}

// Restores the lens range, near planes and zoom steps from a default-built set and the zoom limits
// from the home lot's constants. Other tuning values stay as they are.
void EVoksCam::Reset()
{
    const VoksCameraParameters fresh;
    VoksCameraParameters& p = *m_params;
    p.m_maxFov = fresh.m_maxFov;
    p.m_minFov = fresh.m_minFov;
    p.m_maxNearPlane = fresh.m_maxNearPlane;
    p.m_minNearPlane = fresh.m_minNearPlane;
    std::memcpy(p.m_fZoomPosIndexRatios, fresh.m_fZoomPosIndexRatios, sizeof(p.m_fZoomPosIndexRatios));
    p.m_minZoom = TerrainCameraTweakTool::kHomeLotVokCamMinZoom;
    p.m_maxZoom = TerrainCameraTweakTool::kHomeLotVokCamMaxZoom;
    p.m_petCamMinZoom = TerrainCameraTweakTool::kHomeLotPetCamMinZoom;
    p.m_petCamMaxZoom = TerrainCameraTweakTool::kHomeLotPetCamMaxZoom;
    ResetPos(kNoRotation);
}

// With kNoRotation the look-at point, up vector and heading start again from the defaults. With
// any other angle only the rotation is taken, and the look-at point and up vector are kept until
// the centring below.
void EVoksCam::ResetPos(float rotation)
{
    m_playerPan = 0.0f;
    cXPerson* const person = EGlobal::GetSelectedPerson();
    // Lasts only in blueprint mode; in the others SetZoom below replaces it with the tilt that
    // belongs to the zoom.
    m_TargetParams.m_degTiltAng = m_params->m_degTiltAngDef;
    if (rotation == kNoRotation) {
        m_TargetParams.m_vLookAt = m_params->m_vTargetDef;
        m_vUp = m_params->m_vUpDef;
        const SAnimator2* const animator = person ? person->GetSAnimator() : nullptr;
        float heading = animator ? animator->getPersonDirection() : 0.0f;
        // A heading of -1.5708 becomes 4.7124, which is 270 degrees. With a default rotation of
        // 180 the sum is 450, and the step below brings it back to 90.
        if (heading < 0.0f) heading += kCamTwoPi;
        float degrees = m_params->m_degRotAngDef + ANGLE_RTOD(heading);
        if (degrees > 360.0f) degrees -= 360.0f;
        m_TargetParams.m_degRotAng = degrees;
    } else {
        m_TargetParams.m_degRotAng = rotation;
    }
    SetZoom(m_params->m_zoomDef);
    if (InteractorModule::Interactor* const tool = Player0Tool()) {
        EVec3 p(0.0f);
        InteractorModule::GetPersonPosition(&p, person, true, false);
        tool->SnapToPos(p);
    }
    UpdateWin();
    CenterOnSelectedVok();
    // In play the centring only nudges the target from the default point in
    // the lot's corner; the next frame's tracking jumps it onto the head.
    // Jump now, so the eye is placed behind the person and does not glide
    // across the lot to her.
    if (m_mode == CAM_MODE_TRACK_VOK) FollowVokStiff();
    // The eye is placed too, as ForceTarget places it (without turning the
    // target into an eye and back): left where it was, at the ground for a
    // new camera, it would climb only at the height follower's slow rate.
    m_ActualParams = m_TargetParams;
    CalcEyePosition(m_vEye, m_TargetParams);
    SetWinPos(m_win);
}

void EVoksCam::Update()
{
    m_params->Validate();
    // A height beyond 5000 either way is put back to 0 before the smoothing continues from it.
    float& lookAtZ = m_ActualParams.m_vLookAt.z;
    if (std::fabs(lookAtZ) > kLookAtZLimit) lookAtZ = 0.0f;

    SetActiveNoiseSetting(CursorNotActive() ? CAMERA_NOISE_SETTING_NOCONTROL : CAMERA_NOISE_SETTING_CONTROL);
    if (cXPerson* const person = EGlobal::GetSelectedPerson()) {
        const SAnimator2* const animator = person->GetSAnimator();
        if (person->GetData(kPersonRunFlag) != 0 && animator && animator->IsRouting())
            SetActiveNoiseSetting(CAMERA_NOISE_SETTING_RUNNING);
        else if (m_activeNoiseSetting == CAMERA_NOISE_SETTING_RUNNING)
            SetActiveNoiseSetting(CAMERA_NOISE_OFF);
    }

    if (DirectorInControl()) {
        UpdateWin();
        return;
    }
    // In social mode the director has set the social zoom state, and the zoom limits must go on
    // following it. So neither the reset to normal nor the tracking by mode runs.
    if (!DirectorInSocialMode()) {
        m_params->m_cameraZoomState = CAMERAZOOM_NORMAL;
        switch (m_mode) {
        case CAM_MODE_ZOOM:
        case CAM_MODE_RAY_INTERACTOR:
        case CAM_MODE_BLUEPRINT_MODE: FollowPlayerInteractor(); break;
        case CAM_MODE_TRACK_VOK: FollowVokStiff(); break;
        // Returns before input and UpdateWin, so the viewport and projection stay as last set.
        case CAM_MODE_STATIC: m_win.SetLookAt(m_vStaticCamPos, m_vStaticCamLookAt, _Z_AXIS); return;
        default: break;
        }
    }

    // Input waits until the transition lands; InterpolateActualCameraParamsToTarget clears both
    // flags when the zoom arrives.
    if (m_interpolatingToOrFromSocialModeCamera || m_interpolatingFromLotIntroCamera) {
        m_bmoved = false;
    } else {
        // HandlePlayerRotation leaves its angle in m_playerPan, and HandleRotation uses and clears
        // it, so this order matters. The results go into separate variables because a chain of ||
        // would skip the later calls once one returned true.
        const bool steered = HandlePlayerRotation();
        const bool turned = HandleRotation();
        const bool zoomed = HandleZoom();
        m_bmoved = steered || turned || zoomed;
    }

    // Worked out again from the target zoom, so the index ReadControllerZoom stepped to is
    // replaced by the band the clamped zoom really lies in.
    const float r = GetCurZoomRatio();
    const float* const ratios = m_params->m_fZoomPosIndexRatios;
    m_CameraZoomPosIdx = r < ratios[1] ? ZOOMPOS_NEAR : r < ratios[2] ? ZOOMPOS_MID1 : r < ratios[3] ? ZOOMPOS_MID2
                                                                                                       : ZOOMPOS_FAR;
    UpdateWin();
}

// ---------------------------------------------------------------- input

float EVoksCam::ReadControllerRotation() const
{
    const EController* const c = PlayerController();
    if (!c) return 0.0f;
    float r = 0.0f;
    // Answers a press, not a held button, with a full quarter turn in degrees. Left wins when both
    // are pressed.
    if (c->GetCmdPressed(ECTRL_CMD_CAMERA_ROTATE_LEFT, m_ControllerFilterId)) r = -kQuarterTurn;
    else if (c->GetCmdPressed(ECTRL_CMD_CAMERA_ROTATE_RIGHT, m_ControllerFilterId)) r = kQuarterTurn;
    const OptionsRecon* const options = GetULMGlobals()->m_pOptionsRecon;
    if (options && options->m_blCameraInvertRotationDC) r = -r;
    return r;
}

float EVoksCam::ReadPlayerControllerRotationX() const
{
    const EController* const c = PlayerController();
    if (!c) return 0.0f;
    if (c->GetCmdDown(ECTRL_CMD_ANALOG_ONLY_NAVIGATE_LEFT, m_ControllerFilterId)) return -1.0f;
    if (c->GetCmdDown(ECTRL_CMD_ANALOG_ONLY_NAVIGATE_RIGHT, m_ControllerFilterId)) return 1.0f;
    return 0.0f;
}

// Returns the distance between two neighbouring zoom steps, negative for moving away because
// ApplyZoom subtracts it. With ratios 0.25 and 0.5 and a range of 8, a press of down gives -2. The
// tests against the end positions keep the index inside the ratio table.
float EVoksCam::ReadControllerZoom()
{
    const EController* const c = PlayerController();
    if (!c) return 0.0f;
    const int32_t i = m_CameraZoomPosIdx;
    const float* const ratios = m_params->m_fZoomPosIndexRatios;
    const float range = m_params->GetMaxZoom() - m_params->GetMinZoom();
    if (c->GetCmdPressed(ECTRL_CMD_DPAD_ONLY_NAVIGATE_DOWN, m_ControllerFilterId) && i != ZOOMPOS_FAR) {
        m_CameraZoomPosIdx = eCameraZoomPositionIndex(i + 1);
        return -(ratios[i + 1] - ratios[i]) * range;
    }
    if (c->GetCmdPressed(ECTRL_CMD_DPAD_ONLY_NAVIGATE_UP, m_ControllerFilterId) && i != ZOOMPOS_NEAR) {
        m_CameraZoomPosIdx = eCameraZoomPositionIndex(i - 1);
        return (ratios[i] - ratios[i - 1]) * range;
    }
    return 0.0f;
}

// While the direct tool is active and the stick points sideways, measures how far the eye's
// present heading towards the look-at point is from the target rotation. Nothing turns here: the
// difference is stored for HandleRotation.
bool EVoksCam::HandlePlayerRotation()
{
    if (!IsPlayer0ToolActive(InteractorModule::DIRECT_INTERACTOR)) return false;
    if (ReadPlayerControllerRotationX() == 0.0f) return false;
    EVec3 d = Flat(m_vEye - m_TargetParams.m_vLookAt);
    d.Normalize();
    // The arc tangent gives -180..180 degrees, and the rotation is kept in 0..360, so negative
    // angles are lifted by a turn.
    float a = ANGLE_RTOD(MathAtan2(-d.y, -d.x));
    while (a < 0.0f) a += 360.0f;
    const float delta = a - m_TargetParams.m_degRotAng;
    if (std::fabs(delta) <= 0.001f) return false;
    m_playerPan = delta;
    return true;
}

bool EVoksCam::HandleRotation()
{
    // One quarter turn per press in blueprint mode: cleared by a turn, set
    // again by a frame without one. Shared by every camera, as it was.
    static bool s_blueprintTurnAllowed = true;

    const float r = ReadControllerRotation();
    const float s = r * std::fabs(r);
    const bool steeringTool = IsPlayer0ToolActive(InteractorModule::DIRECT_INTERACTOR) ||
                              IsPlayer0ToolActive(InteractorModule::SOCIALMODE_INTERACTOR);
    // A pressed quarter turn beats the angle stored by HandlePlayerRotation; adding the two would
    // miss the quarter.
    if (steeringTool && ReadPlayerControllerRotationX() != 0.0f && s != 0.0f && r != 0.0f) m_playerPan = 0.0f;
    // A frame of no time turns nothing, and the stored angle is dropped with it rather than saved
    // for later.
    float pan = _dt > 0.0f ? r + m_playerPan : 0.0f;
    m_playerPan = 0.0f;

    // Turns of half a degree or less are ignored.
    if (std::fabs(pan) <= 0.5f) {
        if (m_mode == CAM_MODE_BLUEPRINT_MODE) s_blueprintTurnAllowed = true;
        return false;
    }
    if (m_mode == CAM_MODE_BLUEPRINT_MODE) {
        // The value tested is 0 without a press and 8100 or -8100 with one, so a stored pan alone
        // cannot turn the blueprint camera.
        if (!s_blueprintTurnAllowed || std::fabs(s) < 0.9f) return false;
        // Keeps only the direction, so the plan view moves by whole quarters whatever was added to
        // the press.
        pan = pan < 0.0f ? -kQuarterTurn : kQuarterTurn;
        s_blueprintTurnAllowed = false;
    }
    ApplyPan(pan);
    if (!DirectorInSocialMode()) NudgeLookAtTowardsCursor(0.01f * std::fabs(pan));
    return true;
}

bool EVoksCam::HandleZoom()
{
    const float z = ReadControllerZoom() * m_params->m_zoomSpeed;
    // Also called with 0, which clamps the target zoom again and refreshes the tilt in case the
    // zoom limits have changed since the last frame.
    ApplyZoom(z);
    // Only zooming in pulls the view towards the cursor; a z of 2 covers a fifth of the way.
    if (!DirectorInSocialMode() && m_mode != CAM_MODE_RAY_INTERACTOR && z > 0.0f) NudgeLookAtTowardsCursor(0.1f * z);
    // Kept as it was: a zoom frame always counts as a move.
    return true;
}

// An off-screen cursor near enough drags the look-at point towards it.
void EVoksCam::NudgeLookAtTowardsCursor(float factor)
{
    if (!PointOffScreen(GetCursorPos())) return;
    const EVec3 d = m_TargetParams.m_vLookAt - GetCursorPos();
    // The reach grows with the eye's height: at a height of 10 the cursor has to be less than 15
    // from the look-at point. A factor of 0.9, from a quarter turn, covers nine tenths of that
    // distance.
    if (d.Mag() / m_vEye.z < 1.5f) m_TargetParams.m_vLookAt -= d * factor;
}

void EVoksCam::ApplyPan(float pan) { SetRotAng(m_TargetParams.m_degRotAng + pan); }

// A positive z brings the camera nearer: a zoom of 10 with z 2 becomes 8. The limits come from
// m_params.
void EVoksCam::ApplyZoom(float z)
{
    float zoom = m_TargetParams.m_zoom - z;
    if (zoom < m_params->GetMinZoom()) zoom = m_params->GetMinZoom();
    if (zoom > m_params->GetMaxZoom()) zoom = m_params->GetMaxZoom();
    m_TargetParams.m_zoom = zoom;
    // Blueprint mode keeps the tilt it has; in the other modes tilt is tied to distance.
    if (m_mode != CAM_MODE_BLUEPRINT_MODE) m_TargetParams.m_degTiltAng = CalcTiltFromZoom(zoom);
}

// A straight line between the two tilt limits. With zoom limits 4 and 12 and tilts 20 and 60, a
// zoom of 6 gives 30. Nothing is clamped here, so the caller passes a zoom inside the limits, as
// ApplyZoom does.
float EVoksCam::CalcTiltFromZoom(float zoom) const
{
    const VoksCameraParameters& p = *m_params;
    return p.GetMinTilt() +
           (zoom - p.GetMinZoom()) / (p.GetMaxZoom() - p.GetMinZoom()) * (p.GetMaxTilt() - p.GetMinTilt());
}

// The same line drawn through the fixed home-lot constants, so it does not depend on the current
// zoom state or tuning.
float EVoksCam::CalcRegularTiltFromZoom(float zoom)
{
    using T = TerrainCameraTweakTool;
    return T::kMinimumTilt + (zoom - T::kHomeLotVokCamMinZoom) / (T::kHomeLotVokCamMaxZoom - T::kHomeLotVokCamMinZoom) *
                                 (T::kMaximumTilt - T::kMinimumTilt);
}

// ---------------------------------------------------------------- smoothing

bool EVoksCam::InterpolateSmooth(float& value, float target, float stiffness, float dt)
{
    const float d = target - value;
    if (std::fabs(d) <= kCamArrived) {
        value = target;
        return true;
    }
    float step = d * stiffness * dt;
    // With stiffness 5 a frame of 0.25 seconds asks for 1.25 times the distance; the cap stops at
    // the target instead of swinging past it.
    if (std::fabs(step) > std::fabs(d)) step = d;
    value += step;
    return false;
}

bool EVoksCam::InterpolateSmooth(EVec3& value, const EVec3& target, float stiffness, float dt)
{
    const EVec3 d = target - value;
    const float length = d.Mag();
    if (length <= kCamArrived) {
        value = target;
        return true;
    }
    // Scales the whole vector by one factor, so the point moves in a straight line. The arrival
    // test above also keeps the length from being zero in the division.
    float s = length * stiffness * dt;
    if (s > length) s = length;
    value += d * (s / length);
    return false;
}

// Holds the end values outside x0..x1 and needs x0 below x1, since the width of the range is the
// divisor.
float EVoksCam::InterpolateLinear(float a, float b, float x0, float x1, float x)
{
    if (x > x1) return b;
    if (x < x0) return a;
    return a + (b - a) * (x - x0) / (x1 - x0);
}

// Corrects by one turn at most: -30 becomes 330 and 400 becomes 40, but 800 would stay above 360.
// Exactly 360 is left alone.
float EVoksCam::WrapAngle(float a)
{
    if (a > 360.0f) return a - 360.0f;
    if (a < 0.0f) return a + 360.0f;
    return a;
}

void EVoksCam::InterpolateActualCameraParamsToTarget(float dt)
{
    // The first call has no earlier state to move from, so it takes the target whole and reports
    // no speed.
    if (!m_actualParamsInitialized) {
        m_ActualParams = m_TargetParams;
        m_actualParamsInitialized = true;
        m_camSpeed = 0.0f;
        return;
    }
    const VoksCameraParameters& p = *m_params;
    const float zoom = m_TargetParams.m_zoom;
    const float minZoom = p.GetMinZoom();
    const float maxZoom = p.GetMaxZoom();
    // The stiffness values depend on the target zoom, so a new zoom target changes the pace of the
    // following at once.
    const float trans = InterpolateLinear(p.m_transStiffnessMinZoom, p.m_transStiffnessMaxZoom, minZoom, maxZoom, zoom);
    const float rot = InterpolateLinear(p.m_rotStiffnessMinZoom, p.m_rotStiffnessMaxZoom, minZoom, maxZoom, zoom);
    const float zoomK = InterpolateLinear(p.m_zoomStiffnessMinZoom, p.m_zoomStiffnessMaxZoom, minZoom, maxZoom, zoom);

    const EVec2 before(m_ActualParams.m_vLookAt.x, m_ActualParams.m_vLookAt.y);
    InterpolateSmooth(m_ActualParams.m_vLookAt, m_TargetParams.m_vLookAt, trans, dt);
    InterpolateSmooth(m_ActualParams.m_zoom, m_TargetParams.m_zoom, zoomK, dt);

    UnwrapTowards(m_ActualParams.m_degRotAng, m_TargetParams.m_degRotAng);
    InterpolateSmooth(m_ActualParams.m_degRotAng, m_TargetParams.m_degRotAng, rot, dt);
    m_ActualParams.m_degRotAng = WrapAngle(m_ActualParams.m_degRotAng);
    UnwrapTowards(m_ActualParams.m_degTiltAng, m_TargetParams.m_degTiltAng);
    InterpolateSmooth(m_ActualParams.m_degTiltAng, m_TargetParams.m_degTiltAng, rot, dt);
    m_ActualParams.m_degTiltAng = WrapAngle(m_ActualParams.m_degTiltAng);

    // The zoom alone decides when a transition ends; look-at point and angles may still be on
    // their way. Outside a transition the flag below reports a look-at point at least 0.1 from its
    // target, the limit being squared.
    if (m_interpolatingToOrFromSocialModeCamera || m_interpolatingFromLotIntroCamera) {
        // The director's motion blur goes off with the transition; it has
        // no blur to turn off until it lands.
        if (std::fabs(m_ActualParams.m_zoom - m_TargetParams.m_zoom) < kCamArrived) {
            m_interpolatingToOrFromSocialModeCamera = false;
            m_interpolatingFromLotIntroCamera = false;
        }
    } else {
        m_interpolatingInLivemode = (m_ActualParams.m_vLookAt - m_TargetParams.m_vLookAt).MagSq() >= 0.01f;
    }
    const EVec2 moved = EVec2(m_ActualParams.m_vLookAt.x, m_ActualParams.m_vLookAt.y) - before;
    // A frame of no time has no speed (the division would give infinity or
    // NaN, which the following rules compare against).
    m_camSpeed = dt > 0.0f ? fastsqrtf(moved * moved) / dt : 0.0f;
}

// After a stall of 2 seconds the smoothing sees 0.25, which limits the jump of the picture.
// Negative time counts as none.
float EVoksCam::ClampedFrameTime()
{
    if (_dt < 0.0f) return 0.0f;
    return _dt > kMaxCameraFrameTime ? kMaxCameraFrameTime : _dt;
}

// ---------------------------------------------------------------- placement

void EVoksCam::CalcEyePosition(EVec3& eye, const CameraParameters& p) const
{
    EVec3 base = -Flat(m_params->m_vTargetDef - m_params->m_vEyeDef);
    base.Normalize();
    EMat4 m;
    m.Rotate(_Y_AXIS, ANGLE_DTOR(p.m_degTiltAng));
    m.PostRotateZ(ANGLE_DTOR(p.m_degRotAng));
    EVec3 dir = m.VectorRotate(base);
    dir.Normalize();
    eye = p.m_vLookAt + dir * p.m_zoom;
}

void EVoksCam::GetPos(EVec3& eye, EVec3& target, EVec3& up) const
{
    eye = m_vEye;
    // Hands out the target look-at point, which may be ahead of the picture; GetActualParams
    // returns the smoothed one.
    target = m_TargetParams.m_vLookAt;
    up = m_vUp;
}

void EVoksCam::GetActualParams(EVec3& lookAt, EVec3& eye, float& zoom, float& rot, float& tilt) const
{
    lookAt = m_ActualParams.m_vLookAt;
    eye = m_vEye;
    zoom = m_ActualParams.m_zoom;
    rot = m_ActualParams.m_degRotAng;
    tilt = m_ActualParams.m_degTiltAng;
}

// Goes through ApplyZoom so that the limits hold and the tilt matches. The actual zoom follows
// later by smoothing.
void EVoksCam::SetZoom(float zoom)
{
    m_TargetParams.m_zoom = zoom;
    ApplyZoom(0.0f);
}

void EVoksCam::SetRotAng(float rotation) { m_TargetParams.m_degRotAng = WrapAngle(rotation); }

// Rounds down to a quarter turn rather than to the nearest one: 135 becomes 90 and 359 becomes
// 270.
void EVoksCam::AlignCameraToWorld()
{
    const float r = m_TargetParams.m_degRotAng;
    float aligned = 0.0f;
    if (r >= 90.0f && r < 180.0f) aligned = 90.0f;
    else if (r >= 180.0f && r < 270.0f) aligned = 180.0f;
    else if (r >= 270.0f && r <= 360.0f) aligned = 270.0f;
    m_TargetParams.m_degRotAng = aligned;
}

// The angle below the horizontal, in radians from 0 to a full turn. Looking along (3, 0, -4) gives
// acos(3/5), about 0.927; looking up by the same amount gives a full turn less that. A vector too
// short to have a direction gives 0.
float EVoksCam::CalcPitch(const EVec3& v)
{
    const float length = v.Mag();
    if (length < 1e-5f) return 0.0f;
    const float a = MathAcos(fastsqrtf(v.x * v.x + v.y * v.y) / length);
    return v.z > 0.0f ? kCamTwoPi - a : a;
}

// The heading measured from the X axis, 0 to a full turn. The arc cosine cannot tell the two sides
// apart, so a negative y takes the other half: (0, -1, 0) gives 270 degrees in radians.
float EVoksCam::CalcZAxisTheta(const EVec3& v)
{
    EVec3 u = Flat(v);
    u.Normalize();
    const float a = MathAcosClamped(u.x);
    return u.y < 0.0f ? kCamTwoPi - a : a;
}

namespace {

float CamToDegrees(float radians) { return radians * 180.0f / kCamPi; }

}  // namespace

// Works the parameters back from a given view and makes actual equal to target, so nothing glides.
// The zoom is the plain distance and may lie outside the limits until the next ApplyZoom.
void EVoksCam::SetPos(const EVec3& eye, const EVec3& lookAt, const EVec3& up)
{
    m_vEye = eye;
    const EVec3 v = lookAt - eye;
    m_TargetParams.m_degTiltAng = CamToDegrees(CalcPitch(v));
    // Measured from the default heading, as CalcEyePosition applies it. A view at 90 degrees with
    // a default of 270 gives -180, lifted to 180 below.
    float theta = CalcZAxisTheta(v) - CalcZAxisTheta(m_params->m_vTargetDef - m_params->m_vEyeDef);
    if (theta < 0.0f) theta += kCamTwoPi;
    m_TargetParams.m_degRotAng = CamToDegrees(theta);
    m_TargetParams.m_zoom = v.Mag();
    m_TargetParams.m_vLookAt = lookAt;
    m_vUp = up;
    m_ActualParams = m_TargetParams;
    SetWinPos(m_win);
}

// Takes only the heading from the given view; tilt and distance go back to the minimum tilt and
// the default zoom. When SetWinPos derives the eye again, it can therefore differ from the one
// passed in.
void EVoksCam::SetPosAndReset(const EVec3& eye, const EVec3& lookAt, const EVec3& up)
{
    m_vEye = eye;
    const EVec3 v = lookAt - eye;
    float theta = CalcZAxisTheta(v) - CalcZAxisTheta(m_params->m_vTargetDef - m_params->m_vEyeDef);
    if (theta < 0.0f) theta += kCamTwoPi;
    m_TargetParams.m_degRotAng = CamToDegrees(theta);
    m_TargetParams.m_degTiltAng = m_params->GetMinTilt();
    m_TargetParams.m_zoom = m_params->m_zoomDef;
    m_TargetParams.m_vLookAt = lookAt;
    m_vUp = up;
    m_playerPan = 0.0f;
    m_ActualParams = m_TargetParams;
    SetWinPos(m_win);
}

// Keeps the target's tilt, rotation and zoom, and moves the eye along with the look-at point.
void EVoksCam::ForceTarget(const EVec3& lookAt)
{
    SetTarget(lookAt);
    EVec3 eye;
    CalcEyePosition(eye, m_TargetParams);
    ForcePosition(eye, lookAt, m_vUp);
}

void EVoksCam::UpdateStaticCamera(const EVec3& pos, const EVec3& lookAt)
{
    m_vStaticCamPos = pos;
    m_vStaticCamLookAt = lookAt;
}

void EVoksCam::SetAnimationMode(CameraAnimationMode mode, cXObject* first, cXObject* second, bool)
{
    m_animationMode = mode;
    m_animationObject1 = first;
    m_animationObject2 = second;
}

// The drawables have no orientation to read until they land: every object
// answers as one without a drawable.
void EVoksCam::GetObjectPosition(EVec3* out, cXObject*) { *out = EVec3(0.0f); }
void EVoksCam::GetObjectOrientation(EVec3* out, cXObject*) { *out = _Z_AXIS; }

// ---------------------------------------------------------------- mode

void EVoksCam::SetMode(CameraMode mode)
{
    if (DirectorInControl()) return;
    // Asking for the last mode swaps the two, so asking twice returns to where it began. The
    // request is resolved before m_lastMode is overwritten.
    if (mode == CAM_MODE_LASTMODE) mode = m_lastMode;
    m_lastMode = m_mode;
    m_mode = mode;
}

// Only the three live panel states choose a mode, by the tool player 0 holds; any other state
// leaves the mode as it is.
void EVoksCam::SetState(Panelstateman::Panelstate state)
{
    if (state != Panelstateman::LIVE_DEFAULT_STATE && state != Panelstateman::LIVE_INFOUP_1_STATE &&
        state != Panelstateman::LIVE_INFOUP_2_STATE)
        return;
    if (IsPlayer0ToolActive(InteractorModule::RAY_INTERACTOR)) SetMode(CAM_MODE_RAY_INTERACTOR);
    else if (IsPlayer0ToolActive(InteractorModule::DIRECT_INTERACTOR)) SetMode(CAM_MODE_TRACK_VOK);
    else SetMode(CAM_MODE_ZOOM);
}

// ---------------------------------------------------------------- lens

namespace {

float ZoomRatio(const VoksCameraParameters& p, float zoom)
{
    // SetPos can store a distance outside the limits, so the ratio is held to 0..1 for the lens
    // and near-plane blends.
    const float r = (zoom - p.GetMinZoom()) / (p.GetMaxZoom() - p.GetMinZoom());
    return r < 0.0f ? 0.0f : r > 1.0f ? 1.0f : r;
}

}  // namespace

float EVoksCam::GetCurZoomRatio() const { return ZoomRatio(*m_params, m_TargetParams.m_zoom); }
float EVoksCam::GetActualZoomRatio() const { return ZoomRatio(*m_params, m_ActualParams.m_zoom); }

// Widens the lens with distance: limits of 30 and 50 at a ratio of 0.25 give 35. It reads the
// target zoom, so the lens changes ahead of the smoothed distance.
float EVoksCam::GetFov() const
{
    const float r = GetCurZoomRatio();
    return m_params->m_maxFov * r + m_params->m_minFov * (1.0f - r);
}

// The inverse of GetFov, reached by moving the zoom. The tilt is not refreshed and the zoom is not
// clamped here, and the two lens limits must differ.
void EVoksCam::SetFov(float f)
{
    const VoksCameraParameters& p = *m_params;
    m_TargetParams.m_zoom =
        p.GetMinZoom() + (f - p.m_minFov) / (p.m_maxFov - p.m_minFov) * (p.GetMaxZoom() - p.GetMinZoom());
}

float EVoksCam::GetNearPlane() const
{
    const VoksCameraParameters& p = *m_params;
    float n = p.m_minNearPlane;
    if (p.m_cameraZoomState == CAMERAZOOM_PET) {
        n = TerrainCameraTweakTool::kPetCamNearPlaneAtMinZoom;
    } else if (m_interpolatingToOrFromSocialModeCamera || m_interpolatingFromLotIntroCamera) {
        n = kCloseNearPlane;
    } else {
        // A censored person close in front of the eye pulls the near plane in.
        const cXPerson* const person = EGlobal::GetSelectedPerson();
        SAnimator2* const animator = person ? const_cast<cXPerson*>(person)->GetSAnimator() : nullptr;
        if (animator && person->GetPersonData(kPersonCensorFlags) != 0 &&
            IsPlayer0ToolActive(InteractorModule::DIRECT_INTERACTOR)) {
            for (const SAnimator2::BoneIdx bone : {SAnimator2::kPelvisBoneID, SAnimator2::kHeadBoneID}) {
                EVec3 pos(0.0f);
                animator->GetBonePos(bone, pos);
                const EVec3 view = pos * m_win.m_mLookAt;
                // In view space what lies ahead has negative z. The near plane moves in once the
                // pelvis or the head is closer than twice the usual minimum.
                if (view.z < 0.0f && -view.z < 2.0f * p.m_minNearPlane) {
                    n = kCloseNearPlane;
                    break;
                }
            }
        }
    }
    const float r = GetCurZoomRatio();
    // The value chosen above counts fully at the nearest zoom and fades out towards the farthest,
    // where only the maximum near plane is left.
    return p.m_maxNearPlane * r + n * (1.0f - r);
}

void EVoksCam::ForceFullScreenViewport()
{
    SetWinPos(m_win);
    m_win.SetViewport(TRect<float>(0.0f, 0.0f, 1.0f, 1.0f));
}

void EVoksCam::UpdateWin()
{
    m_win.SetViewport(TRect<float>(0.0f, 0.0f, 1.0f, 1.0f));
    if (_pGfx && _pGfx->GetScreenXSize() > 0) {
        // The lens is taken as the horizontal angle and scaled by height over width: 60 on a 1280
        // by 720 screen gives 33.75.
        const float fovY = GetFov() * float(_pGfx->GetScreenYSize()) / float(_pGfx->GetScreenXSize());
        // GetNearPlane reads the window's view matrix before SetWinPos below replaces it, so its
        // closeness test uses the previous placement.
        m_win.SetProjection(fovY, _pGfx->GetScreenAspect(), GetNearPlane(), GetFarPlane());
    }
    SetWinPos(m_win);
    const bool rayModeJustLeft = m_mode == CAM_MODE_ZOOM && m_lastMode == CAM_MODE_RAY_INTERACTOR;
    if (m_mode != CAM_MODE_RAY_INTERACTOR && !rayModeJustLeft && !DirectorInControl()) UpdatePlayerQuad();
}

// Brings the parameters and the eye up to date, then places the window. Under the director the
// stored eye is used as it is; otherwise the animation mode decides, and its default case smooths
// first and then derives the eye for the camera mode.
void EVoksCam::SetWinPos(E3DWindow& w)
{
    if (DirectorInControl()) {
        m_ActualParams = m_TargetParams;
        const EVec3& lookAt = m_ActualParams.m_vLookAt;
        w.SetLookAt(ApplyNoise(m_vEye, lookAt, m_vUp), lookAt, m_vUp);
        return;
    }
    switch (m_animationMode) {
    case kCameraAnimationLookAtObject:
        GetObjectPosition(&m_TargetParams.m_vLookAt, m_animationObject1);
        m_ActualParams = m_TargetParams;
        CalcEyePosition(m_vEye, m_ActualParams);
        break;
    case kCameraAnimationLookFromObject: {
        GetObjectPosition(&m_vEye, m_animationObject1);
        EVec3 facing;
        GetObjectOrientation(&facing, m_animationObject1);
        m_TargetParams.m_vLookAt = m_vEye + facing;
        m_ActualParams = m_TargetParams;
        break;
    }
    case kCameraAnimationLookFromObjectToAnother:
        GetObjectPosition(&m_vEye, m_animationObject1);
        GetObjectPosition(&m_TargetParams.m_vLookAt, m_animationObject2);
        m_ActualParams = m_TargetParams;
        break;
    // Leaves the eye and both parameter sets untouched, without smoothing.
    case kCameraAnimationOverride: break;
    default:
        if (m_mode == CAM_MODE_TRACK_VOK && !DirectorInSocialMode()) {
            const float h = m_params->GetLookatHeight();
            // A positive terrain offset decides the height, except after an illegal position, when
            // the last height is kept. Otherwise the selected person's head does, if there is one
            // to read.
            if (m_TargetTerrainOffset > 0.0f) {
                if (!m_lastPositionIllegal)
                    m_TargetParams.m_vLookAt.z = m_TargetTerrainOffset + h + GetZoomBasedHeightOffset(0.0f);
            } else if (cXPerson* const person = EGlobal::GetSelectedPerson()) {
                if (const SAnimator2* const animator = person->GetSAnimator()) {
                    EVec3 head(0.0f);
                    animator->GetBonePos(SAnimator2::kHeadBoneID, head);
                    // The terms reduce to the head's own height: with h 1.5 and the head at 1.2
                    // the bracket is 0.8 and z is 1.2. The line below holds it at 0.4 or more.
                    const float z = (1.0f - (h - head.z) / h) * h;
                    m_TargetParams.m_vLookAt.z = z < kMinHeadLookAtZ ? kMinHeadLookAtZ : z;
                }
            } else {
                m_TargetParams.m_vLookAt.z = m_TargetTerrainOffset + h;
            }
            InterpolateActualCameraParamsToTarget(ClampedFrameTime());
            CalcAndAdjustEyePosition(m_vEye, m_ActualParams);
        } else if (m_mode == CAM_MODE_BLUEPRINT_MODE) {
            InterpolateActualCameraParamsToTarget(_dt);
            CalcEyePositionBluePrintMode(m_vEye, m_ActualParams);
        } else if (m_mode == CAM_MODE_RAY_INTERACTOR) {
            InterpolateActualCameraParamsToTarget(ClampedFrameTime());
            CalcEyePositionRayInteractorMode(m_vEye, m_ActualParams);
        } else {
            InterpolateActualCameraParamsToTarget(ClampedFrameTime());
            CalcEyePosition(m_vEye, m_ActualParams);
        }
        break;
    }
    EVec3 d = m_ActualParams.m_vLookAt - m_vEye;
    d.Normalize();
    // Only the direction matters to the window, so the look-at point is drawn in to one unit from
    // the eye. At that distance a given shift of the eye swings the view by the same angle at any
    // zoom.
    const EVec3 lookAt = m_vEye + d;
    w.SetLookAt(ApplyNoise(m_vEye, lookAt, m_vUp), lookAt, m_vUp);
}
