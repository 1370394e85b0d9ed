// CameraManager: holds the camera to update each frame and updates it with
// the hub's current director set to the hub's own, putting the previous one
// back after. Live mode sets the player's camera and calls Update once a
// frame. One instance, made on first use; it never owns the camera.
#pragma once

class EVoksCam;

class CameraManager {
public:
    static CameraManager* GetSingleton();

    void Initialize() {}
    void SetCamera(EVoksCam* camera) { m_pCamera = camera; }
    EVoksCam* GetCamera() const { return m_pCamera; }
    void Update();

    // Test hook: no camera held.
    void ResetForTest() { m_pCamera = nullptr; }

    static inline CameraManager* s_pCameraManager = nullptr;

private:
    EVoksCam* m_pCamera = nullptr;
};
