// The game camera's tuning: VoksCameraParameters (zoom, tilt, lens,
// stiffness, cursor and shake settings; one static record every camera
// points at, which the director, the tools and some screens overwrite),
// NewControlParms (the control feel the camera and the tools share), and the
// named terrain and water constants with the 16 default zoom and tilt sets
// of the terrain zones. Application thread only.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/camera/EVoksCam.h"

#include <cstdint>

class TerrainCameraTweakTool {
public:
    TerrainCameraTweakTool();

    static constexpr float kHomeLotVokCamMinZoom = 5.0f;
    static constexpr float kHomeLotVokCamMaxZoom = 20.0f;
    static constexpr float kHomeLotVokCamMinZoomForHeightOffset = 3.0f;
    static constexpr float kZoomBasedHeightOffset = 0.3f;
    static constexpr float kPetPlazaLotPetCamMinZoom = 5.6f;
    static constexpr float kPetPlazaLotPetCamMaxZoom = 21.5f;
    static constexpr float kHomeLotPetCamMinZoom = 2.64f;
    static constexpr float kHomeLotPetCamMaxZoom = 15.0f;
    static constexpr float kPetCamNearPlaneAtMinZoom = 0.1f;
    static constexpr float kTiltForLandStiffness = 6.0f;
    static constexpr float kMinimumInterpStiffness = 2.0f;
    static constexpr float kMinimumCameraHeight = 1.25f;
    static constexpr float kMinimumTilt = 0.0f;
    static constexpr float kMaximumTilt = 35.0f;

    // Only the zoom and tilt of each set are filled, by the one instance's
    // constructor.
    static EVoksCam::CameraParameters s_defaultCameraParams[kTotalCameraIdx];
};

class WaterCameraTweakTool {
public:
    static constexpr float s_minWaterTilt = 21.0f;
    static constexpr float s_minWaterZoom = 5.0f;
    static constexpr float s_heightWaterOffset = 0.5f;
    static constexpr float s_minShallowWaterTilt = 0.0f;
};

// The holders' one instance each; the terrain one fills the default sets.
extern WaterCameraTweakTool _gWaterCameraTweakTool;
extern TerrainCameraTweakTool _gTerrainCameraTweakTool;

class VoksCameraParameters {
public:
    VoksCameraParameters();
    virtual ~VoksCameraParameters() = default;

    // The pet range in CAMERAZOOM_PET, the people range in every other state.
    float GetMinZoom() const { return Pet() ? m_petCamMinZoom : m_minZoom; }
    float GetMaxZoom() const { return Pet() ? m_petCamMaxZoom : m_maxZoom; }
    float GetMinTilt() const { return Pet() ? m_petCamMinTilt : m_minTilt; }
    float GetMaxTilt() const { return Pet() ? m_petCamMaxTilt : m_maxTilt; }
    float GetLookatHeight() const { return Pet() ? m_petLookAtHeight : m_lookAtHeight; }

    // A range a screen squeezed below one unit falls back to the home lot's
    // maximum; the reset zoom and tilt follow the active minimums.
    void Validate();

    float m_deadZoneMinZoom = 0.2f;
    float m_deadZoneMaxZoom = 1.0f;
    float m_transStiffnessMinZoom = 5.0f;
    float m_transStiffnessMaxZoom = 3.0f;
    float m_rotStiffnessMinZoom = 10.0f;
    float m_rotStiffnessMaxZoom = 5.0f;
    float m_zoomStiffnessMinZoom = 3.0f;
    float m_zoomStiffnessMaxZoom = 3.0f;
    float m_minZoom = TerrainCameraTweakTool::kHomeLotVokCamMinZoom;
    float m_maxZoom = TerrainCameraTweakTool::kHomeLotVokCamMaxZoom;
    float m_fZoomPosIndexRatios[kNumZoomPositions] = {0.0f, 0.2f, 0.5f, 1.0f};
    float m_socialModeMinZoom = 2.25f;
    float m_socialModeMaxZoom = 4.0f;
    float m_petCamMinZoom = TerrainCameraTweakTool::kPetPlazaLotPetCamMinZoom;
    float m_petCamMaxZoom = TerrainCameraTweakTool::kPetPlazaLotPetCamMaxZoom;
    float m_minTilt = TerrainCameraTweakTool::kMinimumTilt;
    float m_maxTilt = TerrainCameraTweakTool::kMaximumTilt;
    float m_petCamMinTilt = 24.5f;
    float m_petCamMaxTilt = 40.0f;
    EVec3 m_socialModeTargetPointOffset{0.0f, 0.2f, 1.4f};
    float m_minCursorSpeed = 4.0f;
    float m_maxCursorSpeed = 10.0f;
    float m_minFov = 55.0f;
    float m_maxFov = 65.0f;
    float m_farPlane = 2000.0f;  // not read: the camera's far plane is fixed
    float m_minNearPlane = 1.0f;
    float m_maxNearPlane = 1.5f;
    float m_rotateSpeed0 = 70.0f;
    float m_rotateSpeed1 = 100.0f;
    float m_rotateSpeed1Threshold = 0.8f;
    float m_translateSpeed1 = 1.5f;
    float m_translateSpeed1Threshold = 0.8f;
    float m_zoomSpeed = 1.0f;
    float m_lookAtHeight = 1.25f;
    float m_petLookAtHeight = 0.3f;
    float m_cursorRectLeft = 0.15f;
    float m_cursorRectTop = 0.6f;
    float m_cursorRectRight = 0.85f;
    float m_cursorRectBottom = 0.8f;
    float m_degRotAngDef = 90.0f;
    float m_degTiltAngDef = m_minTilt;
    float m_zoomDef = m_minZoom;
    EVec3 m_vEyeDef{0.0f, 0.0f, 0.0f};
    EVec3 m_vTargetDef{1.0f, 0.0f, 0.0f};
    EVec3 m_vUpDef{0.0f, 0.0f, 1.0f};
    bool m_noiseOn[CAMERA_MAX_NOISE_SETTINGS] = {};
    EVec4 m_vNoise[CAMERA_MAX_NOISE_SETTINGS];
    float m_noiseTransScale[CAMERA_MAX_NOISE_SETTINGS] = {10.0f, 0.05f, 0.05f, 0.05f, 3.0f, 0.05f, 0.05f};
    int32_t m_noisePriority[CAMERA_MAX_NOISE_SETTINGS] = {3, 3, 3, 3, 2, 2, 2};
    bool m_useNoiseAnim[CAMERA_MAX_NOISE_SETTINGS] = {};
    bool m_displayCameraInfo = false;
    CameraZoomState m_cameraZoomState = CAMERAZOOM_NORMAL;

private:
    bool Pet() const { return m_cameraZoomState == CAMERAZOOM_PET; }
};

class NewControlParms {
public:
    virtual ~NewControlParms() = default;

    bool m_bEnableMoveToInsteadOfGravitateTo = true;
    float m_gravityWellVelDrag = 0.25f;
    float m_gravityWellVelMax = 8.0f;
    float m_gravityWellAcc = 15.0f;
    float m_gravityWellZFactor = 0.3f;
    float m_magneticWellAttractionVelDrag = 0.1f;
    float m_magneticWellMaxVel = 40.0f;
    float m_magneticWellAttractionAcc = 100.0f;
    float m_magneticWellPullAwayVelScale = 0.11f;
    float m_magneticWellPullAwayAccScale = 0.11f;
    bool m_showObjectOverlap = false;
    bool m_cameraFollowHalomark = true;
    bool m_halomarkFadePlane = false;
    float m_halomarkFadePlaneOffset = -7.0f;
    float m_halomarkFadePlaneRadius = 5.0f;
    float m_halomarkFadePlaneAttenuation = 1.5f;
    bool m_autoSelect = false;
    float m_autoSelectGoHereDelay = 0.75f;
    float m_autoSelectObjectDelay = 0.75f;
    float m_cursorOffVokThreshold = 0.1f;
    bool m_bAutoSnapBackIsEnabled = true;
    float m_timeToSnapBack = 3.0f;
    bool m_snapBackAfterSelect = false;
    bool m_cutBackAfterSelect = false;
    float m_playerVokPauseMultiplier = 1.0f;
    float m_vokPauseMultiplier = 0.5f;
    bool m_autoDriftRotation = false;
    float m_autoDriftDelay = 2.0f;
    float m_autoDriftRotationAcc = 1.0f;
    float m_autoDriftZoomAcc = 0.05f;
    bool m_showCursorLimit = false;
    float m_cursorAcc = 0.6f;
    float m_cursorLimitTrap[4] = {0.05f, 0.5f, 0.9f, 0.5f};
    float m_cursorLimitTopWidthMinZoom = 0.5f;
    float m_cursorLimitTopWidthMaxZoom = 0.45f;
    float m_cursorLimitDepthMinZoom = 3.0f;
    float m_cursorLimitDepthMaxZoom = 5.0f;
    bool m_playerWindowSlop = true;
    bool m_showPlayerSlop = false;
    float m_playerSlopAcc = 0.3f;
    float m_playerSlopTrapScale = 1.0f;
    float m_playerSlopTrap[4] = {0.5f, 1.25f, -0.5f, 1.25f};
};
