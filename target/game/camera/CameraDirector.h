// CameraDirector: takes the game camera away from the player for scripted
// shots and gives it back: cuts to a scene camera, timed or speed-bound
// interpolations, camera animations, a hold that ends by itself, the
// interpolation back after a cancel, and the social-mode camera the player
// still steers. While in control it places the camera every frame (Update);
// Draw adds the letter-box bars. It owns the full-screen effects and turns
// its animations' notes into sounds, effects and game events. One lives in
// the hub; application thread only. Fields of view are radians here, degrees
// on the camera. Every shot is refused while a cancel is triggered or the
// director is disabled; without a registered camera nothing is placed.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"
#include "common/engine/graphics/EAnimController.h"
#include "common/engine/resource/AnimRef.h"

#include <cstddef>
#include <cstdint>
#include <new>

class ENCamera;
class ENDummy;
class ERC;
class EVoksCam;
class FrameEffectsManager;
class VoksCameraParameters;
struct EAnimNote;

enum CamDirInterpType : int32_t {
    CAMDIR_INTERPTYPE_SPEED = 0,
    CAMDIR_INTERPTYPE_TIME = 1,
};

class CameraDirector {
public:
    enum CameraDirectorMode : int32_t {
        CAMDIR_MODE_NONE = 0,
        CAMDIR_MODE_LOCK = 1,
        CAMDIR_MODE_HOLD = 2,
        CAMDIR_MODE_CUT = 3,
        CAMDIR_MODE_INTERP_GAME = 4,
        CAMDIR_MODE_INTERP = 5,
        CAMDIR_MODE_ANIMATE = 6,
        CAMDIR_MODE_INTERP_CANCEL = 7,
        CAMDIR_MODE_SOCIALMODEPLAYERCONTROLLED = 8,
    };
    enum CancelState : int32_t {
        CAMDIR_CANCELSTATE_NONACTIVE = 0,
        CAMDIR_CANCELSTATE_ACTIVE = 1,
        CAMDIR_CANCELSTATE_TRIGGERED = 2,
    };

    static constexpr uint32_t kCameraRigId = 0xFEACE9CB;
    static constexpr uint32_t kLeftStickMask = 0xF0000;

    // 16-byte aligned, from the main heap.
    static void* operator new(size_t size) noexcept;
    static void* operator new(size_t size, const std::nothrow_t&) noexcept { return operator new(size); }
    static void operator delete(void* p) noexcept;

    CameraDirector();
    ~CameraDirector();
    CameraDirector(const CameraDirector&) = delete;
    CameraDirector& operator=(const CameraDirector&) = delete;

    void Reset();

    // ---- The camera directed.
    void RegisterCurrentCamera(EVoksCam* cam, bool force);
    void InitCurrentCamera();
    void InitVoksCamera();
    void ReleaseCurrentCamera();

    // ---- Shots. A null scene point and offset detach; a null scene camera
    // cuts or moves to the identity with a 50-degree lens.
    void AttachDummy(const ENDummy* dummy, const EMat4* offset);
    void SetCameraCut(const ENCamera* cam);
    void SetCameraInterp(const ENCamera* cam, float value, CamDirInterpType type);
    void SetCameraCutAnim(uint32_t animId);
    // The arguments are not used: the social-mode camera takes over.
    void SetCameraInterpAnim(uint32_t animId, float value, CamDirInterpType type, float blendDuration,
                             const bool* done);
    bool ReleaseToGameCamera();
    // The arguments are not used: the camera smooths the way back itself.
    bool InterpToGameCamera(float value, CamDirInterpType type);
    bool InterpToCancelCamera(float value, CamDirInterpType type, bool recalc);
    void SetHoldState(float seconds);
    bool StartAnim(uint32_t animId, bool relative, bool hold);
    // Keeps a copy of the reference, also when the start fails.
    bool StartAnim(const AnimRef* ref, bool relative, bool hold);

    // ---- Switches and queries.
    void LetterBox(bool on);
    bool GetLetterBox() const { return m_letterbox; }
    void ForceDisableHud(bool on) { m_forceDisableHud = on ? 1 : 0; }
    bool IsForceDisableHud() const { return m_forceDisableHud == 1; }
    void Enable() { m_flags &= ~1; }
    void Disable() { m_flags |= 1; }
    bool IsEnabled() const { return (m_flags & 1) == 0; }
    void CancelEnable() { m_cancelState = CAMDIR_CANCELSTATE_ACTIVE; }
    void CancelDisable() { m_cancelState = CAMDIR_CANCELSTATE_NONACTIVE; }
    bool CanCancel() const { return m_cancelState != CAMDIR_CANCELSTATE_NONACTIVE; }
    bool IsCancelTriggered() const { return m_cancelState == CAMDIR_CANCELSTATE_TRIGGERED; }
    bool IsInControl() const
    {
        return m_cameraMode != CAMDIR_MODE_NONE && m_cameraMode != CAMDIR_MODE_SOCIALMODEPLAYERCONTROLLED;
    }
    bool IsLockedState() const { return m_cameraMode == CAMDIR_MODE_LOCK; }
    bool IsHoldState() const { return m_cameraMode == CAMDIR_MODE_HOLD; }
    bool IsInSocialModePlayerControlledCameraMode() const
    {
        return m_cameraMode == CAMDIR_MODE_SOCIALMODEPLAYERCONTROLLED;
    }
    void SetLockState() { m_cameraMode = CAMDIR_MODE_LOCK; }
    void SetIsIntroPlaying(bool on) { m_bIsIntroPlaying = on; }
    EAnimController* GetAnimController() { return &m_ac; }
    const EMat4* GetOffsetMatrix() const { return m_dummyOffsetMat; }
    FrameEffectsManager* GetFrameEffectsManager() const { return m_pFrameEffectsManager; }

    // ---- Every frame.
    void Update();
    void Draw(ERC* rc);

    // ---- The steps the shots share.
    void DisableControls();
    void EnableControls();
    bool CheckCancelled() const;
    void SetUpInterpCamera(float value, CamDirInterpType type);
    // Whether the interpolation still runs.
    bool Interp();
    void SetFOV(float radians);
    void CalcVoksCam();
    void CalcCancelCam();
    void UpdateCameraPosAndFOV();
    // A rig's lens outside 15..80 degrees is taken as 45.
    static float RigFieldOfView(float radians);
    void ProcessPropertyEventTags();
    void UpdateAnimNoteTrack() { ProcessPropertyEventTags(); }
    int32_t ProcessAnimEvents(const AnimRef* ref, int32_t start, int32_t count);
    bool AnimEventHandler(const AnimRef* ref, const EAnimNote& note, int32_t index);
    void TurnOnMotionBlur();
    void TurnOffMotionBlur();
    void TurnOffSocialModeEffects();

    EMat4 m_gameModeCameraMat;
    EMat4 m_interpolationStartMat;
    EMat4 m_interpolationDestinationMat;
    EMat4 m_defaultMat;
    EAnimController m_ac;
    EVec3 m_gameModeCameraLookAtPos{0.0f};
    EVec3 m_gameModeCameraUp{0.0f};
    FrameEffectsManager* m_pFrameEffectsManager = nullptr;
    const EMat4* m_dummyMat = nullptr;
    const EMat4* m_dummyOffsetMat = nullptr;
    EVoksCam* m_voksCam = nullptr;
    const AnimRef* m_pAnimRef = nullptr;
    float m_holdTImer = 0.0f;
    float m_voksFOV = 0.0f;
    float m_voksMinFOV = 0.0f;
    float m_voksMaxFOV = 0.0f;
    float m_voksMaxNearPlane = 0.0f;
    float m_voksMinNearPlane = 0.0f;
    float m_targetPointZOffset = 0.5f;
    float m_interpStartTime = 0.0f;
    float m_interpTotalTime = 0.0f;
    float m_interpolationStartFOV = 0.0f;
    float m_interpolationDestinationFOV = 0.0f;
    float m_fAnimInterval = 0.0f;
    float m_fAnimDuration = 0.0f;
    float m_animFrame = 0.0f;
    bool m_resetWhenDone = false;
    int32_t m_forceDisableHud = 0;
    int32_t m_flags = 0;
    uint32_t m_ctrlFilterId = 0;
    CancelState m_cancelState = CAMDIR_CANCELSTATE_NONACTIVE;
    CameraDirectorMode m_cameraMode = CAMDIR_MODE_NONE;
    CameraDirectorMode m_pendingCameraMode = CAMDIR_MODE_NONE;
    bool m_bIsIntroPlaying = false;
    bool m_interpOn = false;
    bool m_animStartRecal = true;
    bool m_letterbox = false;
    bool m_recalCancelCam = false;

private:
    bool ShotRefused() const { return IsCancelTriggered() || !IsEnabled(); }
    bool RigLoaded() const { return m_ac.GetNodeCount() != 0; }
    // The scene point, then the offset, over the identity.
    EMat4 AttachedPlacement() const;
    // The destination and lens of a scene camera's first key; false without
    // one.
    bool TakeSceneCamera(const ENCamera* cam);
    void ClearShot();
    void DropCamera();
    // The lens range and near planes saved at registration, put back.
    void RestoreSavedRange(VoksCameraParameters& p) const;
    void HandBackSteps();
    void CalcGameCamera(bool cancel);

    // The caller's reference may not outlive the call; the notes are walked
    // later from this copy.
    AnimRef m_animRefCopy{0};
};
