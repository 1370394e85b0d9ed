/*
 * Defines the camera's shared tuning data and fills the default zoom and tilt sets. The terrain
 * holder's constructor copies a constant table into s_defaultCameraParams at startup, and
 * GetDefaultCameraParam hands those sets out by index. Validate repairs the zoom ranges of a
 * record after its fields were overwritten, then moves the reset view to the active minimums.
 */
#include "target/game/camera/VoksCameraParameters.h"

// The camera's statics in the order the game builds them: the control feel,
// the shared record, the default sets (empty), then the two tweak holders,
// the terrain one filling the sets.
NewControlParms EVoksCam::s_newControlParms;
VoksCameraParameters EVoksCam::s_params;
// Has to stay above _gTerrainCameraTweakTool: statics in one source file that need run-time
// construction are built top to bottom, and that holder's constructor writes into this array.
EVoksCam::CameraParameters TerrainCameraTweakTool::s_defaultCameraParams[kTotalCameraIdx];

WaterCameraTweakTool _gWaterCameraTweakTool;
TerrainCameraTweakTool _gTerrainCameraTweakTool;

TerrainCameraTweakTool::TerrainCameraTweakTool()
{
    using W = WaterCameraTweakTool;
    struct ZoomTilt {
        float zoom;
        float tilt;
    };
    // Rows are in eCameraParamIdx order and pair up, an even index holding the near end and the
    // next odd one the far end: rows 6 and 7 run from zoom 5, tilt 21 to zoom 20, tilt 35.
    static constexpr ZoomTilt kSets[kTotalCameraIdx] = {
        {kHomeLotVokCamMinZoom, kMinimumTilt}, {kHomeLotVokCamMaxZoom, kMaximumTilt},
        {W::s_minWaterZoom, W::s_minShallowWaterTilt}, {20.0f, 35.0f},
        {kHomeLotVokCamMinZoom, W::s_minShallowWaterTilt}, {20.0f, 35.0f},
        {W::s_minWaterZoom, W::s_minWaterTilt}, {20.0f, 35.0f},
        {5.0f, 0.0f}, {20.0f, 35.0f},
        {5.0f, 0.0f}, {10.0f, 35.0f},
        {5.0f, 75.0f}, {20.0f, 75.0f},
        {5.0f, 85.0f}, {20.0f, 85.0f},
    };
    for (int32_t i = 0; i < kTotalCameraIdx; ++i) {
        s_defaultCameraParams[i].m_zoom = kSets[i].zoom;
        s_defaultCameraParams[i].m_degTiltAng = kSets[i].tilt;
    }
}

VoksCameraParameters::VoksCameraParameters()
{
    // The header gives m_vNoise no starting value, unlike the arrays beside it, so each entry gets
    // its w of 1 here.
    for (EVec4& noise : m_vNoise) noise = EVec4(0.0f, 0.0f, 0.0f, 1.0f);
}

void VoksCameraParameters::Validate()
{
    // With a minimum of 5, a maximum of 5.5 is below 6 and becomes 20, while exactly 6 is kept.
    // Both ranges are checked whatever the zoom state.
    if (m_maxZoom < m_minZoom + 1.0f) m_maxZoom = TerrainCameraTweakTool::kHomeLotVokCamMaxZoom;
    if (m_petCamMaxZoom < m_petCamMinZoom + 1.0f) m_petCamMaxZoom = TerrainCameraTweakTool::kHomeLotPetCamMaxZoom;
    // The getters choose by m_cameraZoomState, so set the state before calling Validate. With
    // untouched fields the reset view becomes tilt 0 and zoom 5, or tilt 24.5 and zoom 5.6 in the
    // pet state.
    m_degTiltAngDef = GetMinTilt();
    m_zoomDef = GetMinZoom();
}

EVoksCam::CameraParameters& EVoksCam::GetDefaultCameraParam(eCameraParamIdx index)
{
    // Returns the shared set itself, so a write through the reference changes the default for
    // later callers. The index isn't checked and must be below kTotalCameraIdx.
    return TerrainCameraTweakTool::s_defaultCameraParams[index];
}
