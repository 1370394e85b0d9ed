// The game camera (EVoksCam) and CameraManager, which owns it. Until the game
// camera lands these are least stand-ins: the camera keeps the noise setting
// it was last given and counts the requests to centre on the selected
// person, and the manager hands out its one camera.
#pragma once

#include <cstdint>

// How much the game camera shakes; the primitives' four settings first.
enum CameraNoiseSetting : int32_t {
    CAMERA_NOISE_OFF = -1,
    CAMERA_NOISE_SETTING_PRIMITVE_0 = 0,
    CAMERA_NOISE_SETTING_PRIMITVE_1 = 1,
    CAMERA_NOISE_SETTING_PRIMITVE_2 = 2,
    CAMERA_NOISE_SETTING_PRIMITVE_3 = 3,
    CAMERA_NOISE_SETTING_RUNNING = 4,
    CAMERA_NOISE_SETTING_NOCONTROL = 5,
    CAMERA_NOISE_SETTING_CONTROL = 6,
};

class EVoksCam {
public:
    // Nothing to set up until the game camera lands.
    void Init() {}
    void SetActiveNoiseSetting(CameraNoiseSetting setting) { m_ActiveNoiseSetting = setting; }
    CameraNoiseSetting GetActiveNoiseSetting() const { return m_ActiveNoiseSetting; }
    // Nothing to frame headless: the camera counts the requests.
    void CenterOnSelectedVok() { ++m_CenterRequests; }
    int32_t CountCenterRequestsForTest() const { return m_CenterRequests; }

private:
    CameraNoiseSetting m_ActiveNoiseSetting = CAMERA_NOISE_OFF;
    int32_t m_CenterRequests = 0;
};

class CameraManager {
public:
    static CameraManager* GetSingleton()
    {
        static CameraManager s_manager;
        return &s_manager;
    }
    EVoksCam* GetCamera() { return &m_GameCamera; }
    void ResetForTest() { m_GameCamera = EVoksCam(); }

private:
    EVoksCam m_GameCamera;
};
