// EVoksCam: the game camera the player sees a lot through. It keeps a target
// placement (look-at point, zoom, rotation, tilt) that the rotate and zoom
// commands move, an actual placement that follows it smoothly, the eye made
// from them, an optional shake, and the 3-D window the frame is drawn with.
// The player record owns one; the camera manager updates it once a frame;
// while the camera director is in control the camera only refreshes its
// window. Every camera reads the one shared parameter record s_params.
// Application thread only.
#pragma once

#include "common/base/core/EVec.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EAnimController.h"
#include "common/engine/graphics/RaycastLastHit.h"
#include "target/game/hub/Panelstateman.h"

#include <cstddef>
#include <cstdint>
#include <new>

class ERC;
class NewControlParms;
class SAnimator2;
class VoksCameraParameters;
class cXObject;
class cXPerson;

// The shake settings: four for scripted shots, then running, idle and active
// control.
enum CameraNoiseSetting : int32_t {
    CAMERA_NOISE_OFF = -1,
    CAMERA_NOISE_SETTING_PRIMITVE_0 = 0,
    CAMERA_NOISE_SETTING_PRIMITVE_1 = 1,
    CAMERA_NOISE_SETTING_PRIMITVE_2 = 2,
    CAMERA_NOISE_SETTING_PRIMITVE_3 = 3,
    CAMERA_NOISE_SETTING_RUNNING = 4,
    CAMERA_NOISE_SETTING_NOCONTROL = 5,
    CAMERA_NOISE_SETTING_CONTROL = 6,
    CAMERA_MAX_NOISE_SETTINGS = 7,
};

enum CameraZoomState : int32_t {
    CAMERAZOOM_NORMAL = 0,
    CAMERAZOOM_PET = 1,
    CAMERAZOOM_SOCIAL = 2,
};

enum eCameraZoomPositionIndex : int32_t {
    ZOOMPOS_NEAR = 0,
    ZOOMPOS_MID1 = 1,
    ZOOMPOS_MID2 = 2,
    ZOOMPOS_FAR = 3,
};
inline constexpr int32_t kNumZoomPositions = 4;

// The default zoom and tilt sets of the terrain zones, a minimum and a
// maximum per zone.
enum eCameraParamIdx : int32_t {
    kRegularCameraMinIdx = 0,
    kRegularCameraMaxIdx = 1,
    kWaterCameraMinIdx = 2,
    kWaterCameraMaxIdx = 3,
    kWaterShallowToDeepCameraMinIdx = 4,
    kWaterShallowToDeepCameraMaxIdx = 5,
    kDeepWaterCameraMinIdx = 6,
    kDeepWaterCameraMaxIdx = 7,
    kOutsideCameraMinIdx = 8,
    kOutsideCameraMaxIdx = 9,
    kNearCameraMinIdx = 10,
    kNearCameraMaxIdx = 11,
    kMidCameraMinIdx = 12,
    kMidCameraMaxIdx = 13,
    kFarCameraMinIdx = 14,
    kFarCameraMaxIdx = 15,
    kTotalCameraIdx = 16,
};

// Each terrain zone's settled state (even) and the transition into it (odd).
enum eTrackVokCameraState : int32_t {
    TRACK_VOK_REGULAR = 0,
    TRACK_VOK_TRANSITION_TO_REGULAR = 1,
    TRACK_VOK_SHALLOW_WATER = 2,
    TRACK_VOK_TRANSITION_TO_SHALLOW_WATER = 3,
    TRACK_VOK_SHALLOW_TO_DEEP_WATER = 4,
    TRACK_VOK_TRANSITION_SHALLOW_TO_DEEP_WATER = 5,
    TRACK_VOK_DEEP_WATER = 6,
    TRACK_VOK_TRANSITION_TO_DEEP_WATER = 7,
    TRACK_VOK_OUTSIDE = 8,
    TRACK_VOK_TRANSITION_TO_OUTSIDE = 9,
    TRACK_VOK_NEAR = 10,
    TRACK_VOK_TRANSITION_TO_NEAR = 11,
    TRACK_VOK_MID = 12,
    TRACK_VOK_TRANSITION_TO_MID = 13,
    TRACK_VOK_FAR = 14,
    TRACK_VOK_TRANSITION_TO_FAR = 15,
};

class EVoksCam {
public:
    enum CameraMode : int32_t {
        CAM_MODE_ZOOM = 0,
        CAM_MODE_TRACK_VOK = 1,
        CAM_MODE_RAY_INTERACTOR = 2,
        CAM_MODE_BLUEPRINT_MODE = 3,
        CAM_MODE_LASTMODE = 4,
        CAM_MODE_STATIC = 5,
    };
    enum CameraAnimationMode : int32_t {
        kCameraAnimationNone = 0,
        kCameraAnimationLookAtObject = 1,
        kCameraAnimationLookFromObject = 2,
        kCameraAnimationLookFromObjectToAnother = 3,
        kCameraAnimationOverride = 4,
    };

    // Where a camera stands: the point looked at, the eye's distance from
    // it, its turn about world z and its tilt, in degrees.
    struct CameraParameters {
        EVec3 m_vLookAt{0.0f};
        float m_zoom = 0.0f;
        float m_degRotAng = 0.0f;
        float m_degTiltAng = 0.0f;
    };

    // ResetPos's "no rotation given".
    static constexpr float kNoRotation = 3.4e38f;
    static constexpr float kFarPlane = 50000.0f;
    static constexpr uint32_t kCameraCharacterId = 0xFEACE9CB;
    static constexpr CameraMode m_modeDef = CAM_MODE_TRACK_VOK;
    static const uint32_t kNoiseCameraAnims[CAMERA_MAX_NOISE_SETTINGS];

    // 16-byte aligned and zero-filled, from the main heap.
    static void* operator new(size_t size) noexcept;
    static void* operator new(size_t size, const std::nothrow_t&) noexcept { return operator new(size); }
    static void operator delete(void* p) noexcept;

    EVoksCam();
    virtual ~EVoksCam();
    EVoksCam(const EVoksCam&) = delete;
    EVoksCam& operator=(const EVoksCam&) = delete;

    static VoksCameraParameters s_params;
    static NewControlParms s_newControlParms;
    // index is 0..15; not checked.
    static CameraParameters& GetDefaultCameraParam(eCameraParamIdx index);

    // ---- Lifecycle.
    void Init();
    // The shared record's lens, zoom ranges and zoom steps back to their
    // defaults, then the placement reset.
    void Reset();
    void ResetPos(float rotation);
    virtual void Update();

    // ---- Placement.
    const CameraParameters& GetTarget() const { return m_TargetParams; }
    void SetTarget(const EVec3& lookAt) { m_TargetParams.m_vLookAt = lookAt; }
    const EVec3& GetEye() const { return m_vEye; }
    const EVec3& GetUp() const { return m_vUp; }
    void SetUp(const EVec3& up) { m_vUp = up; }
    float GetZoom() const { return m_TargetParams.m_zoom; }
    float GetTilt() const { return m_TargetParams.m_degTiltAng; }
    void SetTilt(float tilt) { m_TargetParams.m_degTiltAng = tilt; }
    float GetRotAng() const { return m_TargetParams.m_degRotAng; }
    void GetPos(EVec3& eye, EVec3& target, EVec3& up) const;
    void GetActualParams(EVec3& lookAt, EVec3& eye, float& zoom, float& rot, float& tilt) const;
    void SetZoom(float zoom);
    void SetRotAng(float rotation);
    void AlignCameraToWorld();
    void SetPos(const EVec3& eye, const EVec3& lookAt, const EVec3& up);
    void ForcePosition(const EVec3& eye, const EVec3& lookAt, const EVec3& up) { SetPos(eye, lookAt, up); }
    void SetPosAndReset(const EVec3& eye, const EVec3& lookAt, const EVec3& up);
    void ForceTarget(const EVec3& lookAt);
    void UpdateStaticCamera(const EVec3& pos, const EVec3& lookAt);
    void SetAnimationMode(CameraAnimationMode mode, cXObject* first, cXObject* second, bool);
    // (0, 0, 0), or the drawable's place; its up axis, (0, 0, 1) without one.
    static void GetObjectPosition(EVec3* out, cXObject* obj);
    static void GetObjectOrientation(EVec3* out, cXObject* obj);
    void CalcEyePosition(EVec3& eye, const CameraParameters& p) const;

    // ---- Mode and state.
    // Refused while the camera director is in control.
    void SetMode(CameraMode mode);
    CameraMode GetMode() const { return m_mode; }
    void SetState(Panelstateman::Panelstate state);
    void SetControllerFilterId(uint32_t id) { m_ControllerFilterId = id; }
    void ClearControllerFilterId() { m_ControllerFilterId = 0; }
    bool GetbMoved() const { return m_bmoved; }
    bool InterpolatingInLivemode() const { return m_interpolatingInLivemode; }
    void SetInterpolatingToOrFromSocialModeCameraFlag(bool on) { m_interpolatingToOrFromSocialModeCamera = on; }
    void SetInterpolatingFromLotIntroCameraFlag(bool on) { m_interpolatingFromLotIntroCamera = on; }
    void SetCenterNew(bool on) { m_centerNew = on; }
    float GetCameraTerrainOffset() const { return m_CameraTerrainOffset; }
    E3DWindow* GetWin() { return &m_win; }
    eCameraZoomPositionIndex GetZoomPosIdx() const { return m_CameraZoomPosIdx; }
    float GetCamSpeed() const { return m_camSpeed; }

    // ---- Lens.
    float GetCurZoomRatio() const;
    float GetActualZoomRatio() const;
    float GetFov() const;
    // The zoom at which GetFov gives f; not clamped.
    void SetFov(float f);
    float GetFarPlane() const { return kFarPlane; }
    float GetNearPlane() const;
    void ForceFullScreenViewport();
    void UpdateWin();
    void SetWinPos(E3DWindow& w);
    float CalcTiltFromZoom(float zoom) const;
    static float CalcRegularTiltFromZoom(float zoom);
    static float CalcPitch(const EVec3& v);
    static float CalcZAxisTheta(const EVec3& v);

    // ---- Smoothing. Each step closes difference x stiffness x dt of the
    // gap, never more; true once the value has arrived.
    static bool InterpolateSmooth(float& value, float target, float stiffness, float dt);
    static bool InterpolateSmooth(EVec3& value, const EVec3& target, float stiffness, float dt);
    static float InterpolateLinear(float a, float b, float x0, float x1, float x);
    static float WrapAngle(float a);
    void InterpolateActualCameraParamsToTarget(float dt);

    // ---- Input.
    float ReadControllerRotation() const;
    float ReadPlayerControllerRotationX() const;
    float ReadControllerZoom();
    bool HandlePlayerRotation();
    bool HandleRotation();
    bool HandleZoom();
    void ApplyPan(float pan);
    void ApplyZoom(float z);

    // ---- Following and framing: where the target look-at point goes, and
    // the cursor's position, speed and limit the player tools work with.
    void FollowPlayerInteractor();
    void FollowVokStiff();
    bool IsInDeadZone(EVec3 p) const;
    void CenterOnSelectedVok();
    // The person window m_playerQuad about the target look-at point.
    void UpdatePlayerQuad();
    void ValidateCursorPosition(EVec3* cursor);
    float GetCursorLimitTopWidth() const;
    float GetCursorLimitDepth() const;
    EVec3 GetCursorPos() const;
    float GetCursorSpeed() const;
    // Bits 1 left, 2 right, 4 above, 8 below the rectangle (window
    // fractions, y down); a point at or behind the eye is outside on every
    // side (15).
    uint32_t PointOutsideScreenRect(const EVec3& p, float left, float top, float right, float bottom) const;
    uint32_t PointOffScreen(const EVec3& p) const;

    // ---- Legality, terrain and water: the eye kept out of no-camera zones
    // and above ground and water, and the terrain zone's zoom and tilt range.
    void CalcAndAdjustEyePosition(EVec3& eye, CameraParameters& p);
    void CalcEyePositionRayInteractorMode(EVec3& eye, CameraParameters& p);
    void CalcEyePositionBluePrintMode(EVec3& eye, const CameraParameters& p);
    // Whether the eye was placed by the search for a legal spot.
    bool AdjustEyePositionForNoCameraZone(EVec3& candidate, EVec3& lookAt, bool allowSearch);
    void FindLegalCameraPosition(EVec3& candidate, EVec3& lookAt);
    void FindZoomTiltFromHorizontalDistance(float h, float& zoom, float& tilt) const;
    void InterpolateSmoothCameraHeight(EVec3& c, float previousZ, CameraParameters& p);
    // Records the ground height under c in m_CameraTerrainOffset.
    bool IsCameraCloseToGround(EVec3 c);
    void UpdateCameraPositionForTerrainDetection(CameraParameters& p);
    // zoom 0 means the actual zoom.
    float GetZoomBasedHeightOffset(float zoom) const;
    static bool IsCameraIllegalFlagSet(uint16_t flags) { return (flags & kZoneMask) == kNearZone; }
    bool IsManipulatorOnIllegalSpot() const;
    void UpdateTrackVokCameraState(SAnimator2* animator, cXPerson* person, EVec3 head);
    void SetTrackVokCameraState(cXPerson* person);
    eTrackVokCameraState GetStateFromFlag(uint16_t flags, bool force) const;
    bool IsVokOnWater(uint16_t flags) const;
    bool IsCameraOnWater() const { return m_CameraTerrainOffset < 0.0f; }
    void TransitionToCameraParams(eCameraParamIdx min, eCameraParamIdx max);

    // Polygon flags of the ground: the zone in the top three bits (the near
    // zone is also the no-camera zone), the ground kind in the low four.
    static constexpr uint16_t kZoneMask = 0xE000;
    static constexpr uint16_t kNearZone = 0x2000;
    static constexpr uint16_t kMidZone = 0x4000;
    static constexpr uint16_t kFarZone = 0x6000;
    static constexpr uint16_t kGroundKindMask = 0x000F;
    static constexpr uint16_t kShallowWater = 10;
    static constexpr uint16_t kDeepWater = 11;
    static constexpr uint16_t kShallowToDeepWater = 12;
    static constexpr int32_t kLegalSearchSteps = 6;

    // ---- Shake and information.
    void SetActiveNoiseSetting(CameraNoiseSetting setting);
    CameraNoiseSetting GetActiveNoiseSetting() const { return m_activeNoiseSetting; }
    EVec3 ApplyNoise(const EVec3& eye, const EVec3& lookAt, const EVec3& up);
    bool CursorNotActive() const;
    // The information lines drawn while m_displayCameraInfo is set, each at
    // its screen position; the count written (0 while it is clear).
    struct CameraInfoLine {
        EVec2 pos;
        char text[160];
    };
    static constexpr int32_t kCameraInfoLines = 6;
    int32_t FormatCameraInfo(CameraInfoLine (&lines)[kCameraInfoLines]) const;
    void DrawCameraInfo(ERC* rc) const;

    VoksCameraParameters* m_params = nullptr;
    eTrackVokCameraState m_eTrackVokCameraState = TRACK_VOK_REGULAR;
    eCameraZoomPositionIndex m_CameraZoomPosIdx = ZOOMPOS_MID1;
    E3DWindow m_win;
    EAnimController m_ac;
    Quad m_cursorQuad;
    Quad m_playerQuad;
    EVec3 m_vEye{0.0f};
    EVec3 m_vUp{0.0f};
    EVec3 m_noiseVel{0.0f};
    EVec3 m_noiseNewVel{0.0f};
    EVec3 m_noisePos{0.0f};
    float m_camSpeed = 0.0f;
    float m_noiseStartTime = 0.0f;
    float m_noiseVelScale = 0.0f;
    uint32_t m_noiseCameraAnim[CAMERA_MAX_NOISE_SETTINGS] = {};
    uint32_t m_ControllerFilterId = 0;
    cXObject* m_animationObject1 = nullptr;
    cXObject* m_animationObject2 = nullptr;
    CameraMode m_mode = CAM_MODE_ZOOM;
    CameraMode m_lastMode = CAM_MODE_ZOOM;
    CameraParameters m_TargetParams;
    float m_TargetTerrainOffset = 0.0f;
    float m_CameraTerrainOffset = 0.0f;
    CameraParameters m_ActualParams;
    CameraNoiseSetting m_activeNoiseSetting = CAMERA_NOISE_OFF;
    CameraAnimationMode m_animationMode = kCameraAnimationNone;
    bool m_actualParamsInitialized = false;
    bool m_centerNew = true;
    bool m_bmoved = false;
    bool m_interpolatingToOrFromSocialModeCamera = false;
    bool m_interpolatingFromLotIntroCamera = false;
    bool m_interpolatingInLivemode = false;
    bool m_bIsCameraOnCollisionGeometry = true;
    float m_playerPan = 0.0f;
    bool m_lastPositionIllegal = false;
    EVec3 m_vStaticCamPos{0.0f};
    EVec3 m_vStaticCamLookAt{0.0f};
    // The casts' caches: the ground under the look-at point, under the eye,
    // under the candidate eye, and one per step of the search.
    RaycastLastHit m_lastElevationHitFSS;
    RaycastLastHit m_lastElevationHit;
    RaycastLastHit m_lastLegalCameraHitActualPos;
    RaycastLastHit m_lastLegalCameraHit[kLegalSearchSteps];

private:
    void ResetNoisePath();
    void StartNoiseAnim(CameraNoiseSetting setting);
    EVec3 NoiseAnimOffset();
    void NudgeLookAtTowardsCursor(float factor);
    static float ClampedFrameTime();
    void FollowCursorInBlueprintMode(EVec3 p);
};
