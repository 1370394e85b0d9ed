/*
 * Runs the held camera's update between a save and a restore of the hub's current director, and
 * publishes the camera's rotation to the hub in the same step. With no camera only the restore
 * happens.
 */
#include "target/game/camera/CameraManager.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/camera/EVoksCam.h"

#include <new>

CameraManager* CameraManager::GetSingleton()
{
    if (!s_pCameraManager) {
        s_pCameraManager = new (std::nothrow) CameraManager;
        if (s_pCameraManager) s_pCameraManager->Initialize();
    }
    return s_pCameraManager;
}

void CameraManager::Update()
{
    EGlobal* const hub = GetULMGlobals();
    CameraDirector* const saved = hub->_pCurCameraDirector;
    if (m_pCamera) {
        hub->SetCameraDirector(hub->m_pCameraDirector);
        m_pCamera->Update();
        hub->m_vCameraRotDegrees = m_pCamera->GetRotAng();
    }
    hub->SetCameraDirector(saved);
}
