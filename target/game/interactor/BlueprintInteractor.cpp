/*
 * Switches the shared build view on and off and carries it over when one tool replaces another.
 * Entering saves the camera's settings before overwriting them, hides cursor and ceilings and
 * makes a new grid; leaving undoes this. A handover drops the grid and the cursor request but
 * leaves the mode flag and camera alone, so the next tool can re-enter without saving the view's
 * own values.
 */
#include "target/game/interactor/BlueprintInteractor.h"

#include "common/engine/utility/HeightFade.h"
#include "common/engine/utility/InterestFades.h"
#include "target/game/camera/CameraManager.h"
#include "target/game/camera/VoksCameraParameters.h"
#include "target/game/interactor/BluePrintGrid.h"
#include "target/game/interactor/InteractorGeometry.h"
#include "target/game/ui/targets/CURTarget.h"

#include <new>

namespace InteractorModule {

BlueprintInteractor::~BlueprintInteractor()
{
    ShowCursor();
}

EVoksCam* BlueprintInteractor::TakeCamera()
{
    // Once found, the camera stays attached and later calls skip the manager.
    if (!m_pCamera) m_pCamera = CameraManager::GetSingleton()->GetCamera();
    return m_pCamera;
}

void BlueprintInteractor::ShowCursor()
{
    if (m_blueprintCURRefId != 0)
        CURTarget::Instance()->AddVisibilityRef(m_blueprintCURRefId, "BlueprintInteractor::ExitBlueprintMode");
}

void BlueprintInteractor::DeleteGrid()
{
    // Deleting null does nothing, so this may be called with no grid up; clearing the pointer
    // prevents a second delete.
    delete s_pBPG;
    s_pBPG = nullptr;
}

void BlueprintInteractor::EnterBlueprintMode(bool reapply)
{
    EVoksCam* const camera = TakeCamera();
    if (!camera) return;
    // On a re-application the camera already has the build view's mode, tilt and zoom limit.
    // Saving them would make ExitBlueprintMode return to the build view.
    if (!reapply) m_lastCamMode = camera->GetMode();
    camera->SetMode(EVoksCam::CAM_MODE_BLUEPRINT_MODE);
    if (camera->m_params) {
        if (!reapply) m_lastMaxZoom = camera->m_params->m_maxZoom;
        camera->m_params->m_maxZoom = kBlueprintMaxZoom;
    }
    if (!reapply) m_lastTilt = camera->GetTilt();
    camera->SetTilt(kBlueprintTilt);
    if (!reapply) {
        m_lastZoom = camera->GetZoom();
        camera->SetZoom(kBlueprintZoom);
        // Rotation and up vector are read before AlignCameraToWorld below can change them.
        m_lastRotAng = camera->GetRotAng();
        m_vUp = camera->GetUp();
    }
    camera->AlignCameraToWorld();
    SnapPositionToTile(m_pos, m_pos, IM_SNAP_CENTER);
    m_lastBlueprintMode = 1;
    m_blueprintMode = 1;
    CURTarget::Instance()->DelVisibilityRef(m_blueprintCURRefId, "BlueprintInteractor::EnterBlueprintMode");
    g_heightFade.SetCeilingForceInvisible(true);
    DeleteGrid();
    // If the allocation fails the pointer is null and the view stays on without its overlay.
    s_pBPG = new (std::nothrow) BluePrintGrid;
}

void BlueprintInteractor::ExitBlueprintMode()
{
    EVoksCam* const camera = TakeCamera();
    if (!camera) return;
    camera->SetMode(m_lastCamMode);
    if (camera->m_params) camera->m_params->m_maxZoom = m_lastMaxZoom;
    // The zoom first: outside the build view setting it tilts the camera
    // to match, which would overwrite the tilt restored before it.
    camera->SetZoom(m_lastZoom);
    camera->SetTilt(m_lastTilt);
    camera->SetUp(m_vUp);
    m_lastBlueprintMode = 0;
    m_blueprintMode = 0;
    m_blueprintModeChangeInteractor = 0;
    ShowCursor();
    g_heightFade.SetCeilingForceInvisible(false);
    DeleteGrid();
}

void BlueprintInteractor::SetBlueprintModeInteractorChanging()
{
    m_blueprintModeChangeInteractor = 1;
    g_heightFade.SetCeilingForceInvisible(false);
    ShowCursor();
    DeleteGrid();
}

void BlueprintInteractor::CheckAndReapplyBlueprintMode()
{
    if (!m_blueprintModeChangeInteractor) return;
    EnterBlueprintMode(true);
    // Cleared even if no camera was found, so one handover leads to one attempt.
    m_blueprintModeChangeInteractor = 0;
}

void BlueprintInteractor::BlueprintNotifyQuittingBuildbuy()
{
    // Being static, this has no tool's camera or cursor request to work on, and it leaves the grid
    // in place.
    if (!m_blueprintMode) return;
    g_heightFade.SetCeilingForceInvisible(false);
    m_blueprintMode = 0;
    m_lastBlueprintMode = 0;
    m_blueprintModeChangeInteractor = 0;
}

void BlueprintInteractor::ResetStaticsForTest()
{
    m_blueprintMode = 0;
    m_lastBlueprintMode = 0;
    m_blueprintModeChangeInteractor = 0;
    m_lastTilt = 0.0f;
    m_lastMaxZoom = 0.0f;
    m_lastCamMode = EVoksCam::CAM_MODE_ZOOM;
    m_lastZoom = 0.0f;
    m_lastRotAng = 0.0f;
    m_vUp = EVec3(0.0f, 0.0f, 1.0f);
    DeleteGrid();
    BluePrintGrid::ResetForTest();
    g_heightFade.SetCeilingForceInvisible(false);
}

}  // namespace InteractorModule
