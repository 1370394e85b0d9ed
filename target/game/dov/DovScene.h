// DovScene: the 3-D stage of character creation, the room level the edited
// people stand in. It owns the room, its own 3-D window, the camera with
// nine viewpoints that blend into each other (and a second, zoomed-out
// viewpoint per position reached by holding the zoom buttons), the lights
// handed to the people, the stage's weather and time of day and the room's
// ambient score. The variants (DovSceneDefault, DovSceneInGame) load the
// room and the mirror. It is counted (the mediator holds one reference) and,
// independently, a listener of the mediator, whose change-focus events move
// the camera. Application thread.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"
#include "common/base/core/IConsoleUnknown.h"
#include "target/game/dov/DovListener.h"
#include "target/game/level/Level.h"
#include "target/game/simulator/core/GameTime.h"

#include <cstdint>

class AmbientScorePlayer;
class DovSceneMirror;
class E3DWindow;
class EMidLotInstance;
class ERC;
class ERLevel;

constexpr uint32_t IID_DovScene = 0xDF5C48C6;

class DovScene : public IConsoleUnknown, public DovListener {
public:
    static constexpr uint32_t kNumCameraAngles = 9;
    static constexpr uint32_t kNumStagePositions = 6;
    static constexpr float kBlendSeconds = 1.0f;
    static constexpr float kFocusMoveDelay = 0.4f;
    // "DOV_mode" of the family stage, where focus 0 looks at the boat.
    static constexpr int32_t kDovModeFamilyStage = 6;
    struct CameraAngle {
        EVec3 eye;
        EVec3 target;
    };
    static const CameraAngle m_cameraAngles[kNumCameraAngles];
    static const CameraAngle m_altCameraAngles[kNumCameraAngles];
    static const EVec3 kVokPosDefault;
    static const EVec3 kPosVokCAR[kNumStagePositions];
    static const float kRotationVokCAR[kNumStagePositions];
    static const EVec3 kListenerDir;
    // The viewpoint a focus number moves to; -1 for none.
    static int32_t FocusViewpoint(int32_t focus);

    DovScene();
    DovScene(const DovScene&) = delete;
    DovScene& operator=(const DovScene&) = delete;

    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    uint32_t GetRefCount() const { return mRefCount; }

    void SetMediator(DovMediator* mediator) override { DovListener::SetMediator(mediator); }
    void HandleEventChangeFocus(const DovEventChangeFocus& event) override;

    void Init();
    virtual void Update(float dt);
    virtual void Draw(ERC* rc);
    void SetUpWindow(ERC* rc);
    // The room's lights at pos; with edge the people's tuning and an edge
    // light from the side of the view. Nothing without a current level.
    virtual void ApplyLighting(ERC* rc, const EVec3& pos, bool edge);
    virtual void Reload() = 0;

    // Index 0 is the person editor's place, 1..6 the family's; false for
    // any other index, pos and facing left as they were.
    virtual bool GetObjectPosition(uint32_t index, EVec3& pos, float& facing) const;
    virtual uint32_t MapVokIndexToCrewPosition(uint32_t index) const { return index; }
    virtual void GetVokOrient(uint32_t index, EMat4& m) const;
    virtual void PlayClosingSequence() {}
    virtual bool IsClosingSequenceComplete() const { return true; }
    virtual bool IsClosingSequenceStarted() const { return false; }
    virtual void PauseSequence() {}
    virtual void UnpauseSequence() {}
    virtual float GetSceneFade() const { return 1.0f; }
    virtual EMidLotInstance* GetPropForVok(uint32_t) const { return nullptr; }
    virtual uint32_t GetPropBoneForVok(uint32_t) const { return 0; }
    virtual void DrawRoom(ERC*, const EMat4&) {}
    virtual int32_t GetRoomID() const = 0;
    virtual const char* GetAmbientScoreName() const = 0;
    // The mirror's four corners into out; false for a null out.
    virtual bool GetMirrorCorners(EVec3* out) const = 0;
    virtual const char* GetSceneName() const = 0;
    virtual uint32_t GetRoomModelId() const = 0;

    // Viewpoints of 9 or more are ignored.
    void InitCamera(uint32_t angle);
    void RepositionCamera(uint32_t angle, float blendDuration, float moveDelay);
    void UpdateCamera(float dt);
    bool IsCameraMoving() const { return m_cameraBlend < 1.0f && m_cameraMoveDelay <= 0.0f; }
    void SetProjectionParams(float fov, float nearPlane, float farPlane)
    {
        m_fov = fov;
        m_clipNear = nearPlane;
        m_clipFar = farPlane;
    }

    E3DWindow* Get3DWindow() const { return m_pWin; }
    ERLevel* GetRoom() const { return m_pRoomClothing; }
    AmbientScorePlayer* GetAmbientPlayer() const { return m_pAmbientPlayer; }
    const GameTime& GetCurrentGameTime() const { return m_nCurrentGameTime; }
    const EVec3& GetCameraPos() const { return m_cameraPos; }
    const EVec3& GetCameraTarget() const { return m_cameraTarget; }
    float GetCameraBlend() const { return m_cameraBlend; }
    float GetAltCameraBlend() const { return m_altCameraBlend; }
    float GetCameraMoveDelay() const { return m_cameraMoveDelay; }
    int32_t GetCurrentAngle() const { return m_currentAngle; }
    float GetFov() const { return m_fov; }
    float GetClipNear() const { return m_clipNear; }
    float GetClipFar() const { return m_clipFar; }

protected:
    // Through Release only: the mediator and the screens hold references.
    ~DovScene() override;

    virtual void DoFirstUpdate() {}
    // Takes the room level (and its dataset for the load): the engine's
    // current level, lit by the default day-night table at hours, its
    // mid-lot objects made once. False when the level cannot be had.
    bool LoadRoom(float hours);
    void ReleaseRoom();
    // Whether the person editor looks into the mirror, which has a portal.
    bool IsMirrorShown(const DovSceneMirror& mirror) const;
    // The reflection while the mirror shows, the room, then the mirror's
    // frame placed by m.
    void DrawRoomWithMirror(ERC* rc, const EMat4& m, const DovSceneMirror& mirror);

    ERLevel* m_pRoomClothing = nullptr;
    EVec3 m_cameraPos{0.0f};
    EVec3 m_cameraTarget{0.0f};
    float m_cameraBlend = 1.0f;
    float m_cameraMoveDelay = 0.0f;
    float m_altCameraBlend = 0.0f;
    int32_t m_currentAngle = 1;
    int32_t m_oldAngle = 1;
    float m_fov = 45.0f;
    AmbientScorePlayer* m_pAmbientPlayer = nullptr;
    GameTime m_nCurrentGameTime;
    int32_t m_nSecondsToAdvancePerFrame = 1;
    bool m_bAdvanceWeatherTime = true;
    bool m_bFirstUpdate = false;
    EVec3 m_cameraPosOld{0.0f};
    EVec3 m_cameraPosNew{0.0f};
    EVec3 m_altCameraPosNew{0.0f};
    EVec3 m_altCameraTargetNew{0.0f};
    EVec3 m_cameraTargetOld{0.0f};
    EVec3 m_cameraTargetNew{0.0f};
    float m_blendDuration = 0.0f;
    float m_clipNear = 0.25f;
    float m_clipFar = 50.0f;
    E3DWindow* m_pWin = nullptr;

private:
    // The zoom direction the player's controller holds: +1 in, -1 out.
    int32_t HeldZoom() const;
    void ListenAt(const EVec3& pos);

    uint32_t mRefCount = 0;
    // The room's light table, which the level keeps a pointer to.
    Level::LightingSequence m_lightingSequence;
};
