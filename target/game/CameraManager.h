// CameraManager: owns the game camera and hands it out. Until the camera
// director and manager land this is its least stand-in: one camera, made on
// first request.
#pragma once

#include "target/game/EVoksCam.h"

#include <new>

class CameraManager {
public:
    static CameraManager* GetSingleton()
    {
        static CameraManager s_manager;
        return &s_manager;
    }
    // Null only when the camera cannot be made.
    EVoksCam* GetCamera()
    {
        if (!m_pGameCamera) m_pGameCamera = new (std::nothrow) EVoksCam;
        return m_pGameCamera;
    }
    void ResetForTest()
    {
        delete m_pGameCamera;
        m_pGameCamera = nullptr;
    }

private:
    EVoksCam* m_pGameCamera = nullptr;
};
