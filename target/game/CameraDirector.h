// CameraDirector: takes the game camera over for cinematic moves (cuts,
// interpolations, camera animations, the return to the game camera) and
// reports whether it still holds it. Until the game camera lands this is its
// least stand-in: it records every call with its arguments, in order; a
// placed move takes control, and nothing ever ends one by itself: a test
// leaves control, holds, locks, cancels or reports an interpolation done.
#pragma once

#include "common/engine/resource/AnimRef.h"

#include <cstdint>
#include <vector>

class ENCamera;
class FrameEffectsManager;
class ENDummy;
class EVoksCam;
struct EMat4;

enum CamDirInterpType : int32_t {
    CAMDIR_INTERPTYPE_SPEED = 0,
    CAMDIR_INTERPTYPE_TIME = 1,
};

class CameraDirector {
public:
    enum CallKind : int32_t {
        kRegisterCurrentCamera,
        kAttachDummy,
        kSetCameraCut,
        kSetCameraCutAnim,
        kSetCameraInterp,
        kSetCameraInterpAnim,
        kReleaseToGameCamera,
        kInterpToGameCamera,
        kStartAnim,
        kLetterBox,
        kCancelEnable,
        kCancelDisable,
    };
    // One call; the fields its kind does not take stay as they are here.
    struct Call {
        CallKind kind = kRegisterCurrentCamera;
        uint32_t animID = 0;
        float value = 0.0f;
        CamDirInterpType type = CAMDIR_INTERPTYPE_SPEED;
        float blendDuration = 0.0f;
        bool flagA = false;
        bool flagB = false;
        const void* target = nullptr;
        const ENDummy* dummy = nullptr;
        const EMat4* matrix = nullptr;
    };

    void RegisterCurrentCamera(EVoksCam* camera, bool flag)
    {
        Call c = Make(kRegisterCurrentCamera);
        c.target = camera;
        c.flagA = flag;
        m_Calls.push_back(c);
    }
    // Null, null detaches.
    void AttachDummy(const ENDummy* dummy, const EMat4* matrix)
    {
        Call c = Make(kAttachDummy);
        c.dummy = dummy;
        c.matrix = matrix;
        m_Calls.push_back(c);
    }
    void SetCameraCut(const ENCamera* sceneCamera)
    {
        Call c = Make(kSetCameraCut);
        c.target = sceneCamera;
        Place(c);
    }
    void SetCameraCutAnim(uint32_t animID)
    {
        Call c = Make(kSetCameraCutAnim);
        c.animID = animID;
        Place(c);
    }
    void SetCameraInterp(const ENCamera* sceneCamera, float value, CamDirInterpType type)
    {
        Call c = Make(kSetCameraInterp);
        c.target = sceneCamera;
        c.value = value;
        c.type = type;
        Place(c);
    }
    // done: the camera already stands where the interpolation ends.
    void SetCameraInterpAnim(uint32_t animID, float value, CamDirInterpType type, float blendDuration, bool& done)
    {
        Call c = Make(kSetCameraInterpAnim);
        c.animID = animID;
        c.value = value;
        c.type = type;
        c.blendDuration = blendDuration;
        Place(c);
        done = m_bInterpDone;
    }
    void ReleaseToGameCamera() { Place(Make(kReleaseToGameCamera)); }
    void InterpToGameCamera(float value, CamDirInterpType type)
    {
        Call c = Make(kInterpToGameCamera);
        c.value = value;
        c.type = type;
        Place(c);
    }
    void StartAnim(AnimRef anim, bool first, bool second)
    {
        Call c = Make(kStartAnim);
        c.animID = anim.id;
        c.flagA = first;
        c.flagB = second;
        Place(c);
    }
    void LetterBox(bool on)
    {
        Call c = Make(kLetterBox);
        c.flagA = on;
        m_Calls.push_back(c);
        m_bLetterBox = on;
    }
    bool GetLetterBox() const { return m_bLetterBox; }

    bool IsInControl() const { return m_bInControl; }
    // The social-mode camera has no stand-in: never in that mode.
    bool IsInSocialModePlayerControlledCameraMode() const { return false; }
    bool IsHoldState() const { return m_bHold; }
    bool IsLockedState() const { return m_bLocked; }

    void CancelEnable()
    {
        m_Calls.push_back(Make(kCancelEnable));
        m_bCancelEnabled = true;
    }
    void CancelDisable()
    {
        m_Calls.push_back(Make(kCancelDisable));
        m_bCancelEnabled = false;
    }
    bool IsCancelTriggered() const { return m_bCancelTriggered; }
    // The full-screen effects the director owns; none until a test gives one.
    FrameEffectsManager* GetFrameEffectsManager() const { return m_pFrameEffectsManager; }

    // The calls made, oldest first; cleared by a test.
    std::vector<Call> m_Calls;
    bool m_bInControl = false;
    bool m_bHold = false;
    bool m_bLocked = false;
    bool m_bCancelEnabled = false;
    bool m_bCancelTriggered = false;
    bool m_bInterpDone = false;
    bool m_bLetterBox = false;
    FrameEffectsManager* m_pFrameEffectsManager = nullptr;

private:
    static Call Make(CallKind kind)
    {
        Call c;
        c.kind = kind;
        return c;
    }
    void Place(const Call& c)
    {
        m_Calls.push_back(c);
        m_bInControl = true;
    }
};
