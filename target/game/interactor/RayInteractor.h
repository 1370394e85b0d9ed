// RayInteractor (kind 1): the pointer tool of live play. Each frame it casts
// a ray from the camera through the pointer into the lot's box, moves the
// on-screen cursor, pans the camera at the screen's edges, keeps the marker
// over the selected person and runs the household switcher; one frame in
// five it lights what lies under the pointer, and accept opens the
// interaction menu for what is lit. The camera turns about its rotation
// point and the pie menu's go-here entry goes to its intersection, both read
// through the started instance. It always serves player 0. Application
// thread only.
#pragma once

#include "target/game/animation/Halomark.h"
#include "target/game/animation/Physics.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/interactor/Interactor.h"
#include "target/game/interactor/InteractorVisualizer.h"
#include "target/game/interactor/RayPicker.h"

#include <cstdint>
#include <vector>

class EInstance;
class EIWallPart;
class IVokInstance;

namespace InteractorModule {

class RayInteractor : public Interactor, public HalomarkOwner {
public:
    enum RayInteractorState : int32_t {
        FOLLOWING_VOK = 0,
        FREE_MOVE = 1,
        WAITING_FOR_MENU = 2,
    };

    static constexpr float m_CameraSpeedScaleFactor = 2.0f;
    static constexpr int32_t m_ScreenWidth = 640;
    static constexpr int32_t m_ScreenHeight = 448;
    static constexpr float m_sCameraPanningSpeed = 10.0f;
    static constexpr float m_LotScaleFactor = 0.1f;
    static constexpr float m_sMinimumCameraTurnRadius = 6.0f;
    // A lot-box hit at or below this height is ground.
    static constexpr float kGroundHeight = 2.0f;
    static constexpr float kHitHeight = 0.05f;
    static constexpr int32_t kHighlightPeriod = 5;
    static constexpr int32_t kSwitcherPressFrames = 30;
    static constexpr int32_t kSwitcherRepeatFrames = 10;
    static constexpr uint32_t kMenuRefusedSound = 0x3804219F;
    static constexpr uint32_t kMenuOpenedSound = 0x374BDCEA;

    // The position that marks the cursor as not placed.
    static const EVec3 s_invalidPos;
    // The started instance; null while none is.
    static inline RayInteractor* m_SingletonRayInteractor = nullptr;

    RayInteractor();
    ~RayInteractor() override;

    void OnCreate() override;
    void OnDestroy() override;
    void OnStart(const InteractorParams* params) override;
    void OnStop() override;
    void Update(float dt) override;
    void GetInteractorInfo(InteractorInfo& info) override;
    void UpdateObjectHighlights(EIObjectMan* objects) override;
    void OnCommandPressed(InteractorCommand command, float value) override;
    void OnCommandReleased(InteractorCommand command) override;
    void OnCommandUpdate(InteractorCommand command, float value) override;
    void OnCommandRepeated(InteractorCommand command, float value) override;
    void ResetInputState() override;
    float GetSelectionRadius() override;
    // Queues the pick on its person; whether the person took it.
    bool ChooseAction(Interaction* ia) override;
    void PreDraw(InteractorVisualizer& visualizer) override { visualizer.PreDraw(*this); }
    void Draw(InteractorVisualizer& visualizer) override { visualizer.Draw(*this); }
    virtual void ResetSnapTimer();

    Halomark* GetHalomark() const { return m_pHalomark; }
    // The cursor tracker back at the screen's centre.
    void ResetCursor();
    // The cursor at a pixel of the 640 x 448 screen, as the pointer puts it.
    void SetNewArrowPosition(const EVec2& p);
    // The cursor shows something to act on and the ray met the lot.
    bool CurrentHitPointisValid() const;
    const EVec3& GetCameraRotationPoint() const { return m_CameraRotationPoint; }
    // Height 0.05 once the ray has met the lot; -1 before.
    const EVec3& GetCurrentIntersectPos() const { return m_RayIntersectPos; }
    void ReturnHalomarkToVok(Halomark*, EVec3&) { m_state = FOLLOWING_VOK; }
    static bool IsSimulatorPaused();
    // Points the camera at the position, kept inside the lot.
    void MoveToNewVok(const EVec3& pos);

    // The frame's steps, each a no-op without what it needs.
    void CastRay();
    void CalculateCameraRotationPoint();
    void UpdateCameraPosition();
    EVec3 GetPositionAlongCamZ(float distance) const;
    float GetCameraSpeedScaledByZoom() const;
    // World x within [1 + m Y, Y - m Y] and world y within [1 + m X, X - m X],
    // X and Y the grid's sizes less 1, m the scale or 0.1; height untouched.
    static void ClampPosToLot(EVec3& pos, const float* scale = nullptr);
    // One call in five: lights what the pointer shows and shapes the cursor.
    void RaySceneObjectsIntersectTest(EIObjectMan* objects);
    void ExecuteActionMenu();

    // The highlight pass's call counter, back to its first call.
    static void ResetStaticsForTest() { s_highlightCallCount = 0; }

    // What tests read.
    RayInteractorState GetState() const { return m_state; }
    bool IsActionPending() const { return m_bAction; }
    bool IsCutToVokRequested() const { return m_bSetupCutToVokWasRequested; }
    bool IsSwitcherOpen() const { return m_vokSwitcherMode; }
    int32_t GetSwitcherCountDown() const { return m_vokSwitcherCountDown; }
    bool IsObjectHighlighted() const { return m_bObjectHighlighted; }
    bool CursorPointsToGround() const { return m_bCursorPointsToGround; }
    bool IsPanning() const { return m_bSquareKeyPressed; }
    float GetTime() const { return m_time; }
    float GetTimeToSnap() const { return m_timeToSnap; }
    CursorState GetBaseCursorState() const { return m_BaseCursorState; }
    const EVec2& GetCursorPoint() const { return m_CursorPoint; }
    const EVec3& GetRayDirection() const { return m_RayDirectionLast; }
    const EVec3& GetLastSelectedRayIntersectPos() const { return m_LastSelectedRayIntersectPos; }
    const std::vector<IVokInstance*>& GetRayHitObjects() const { return m_RayHitObjectList; }
    const std::vector<IVokInstance*>& GetFinalObjectsHitByRay() const { return m_FinalObjectsHitByRay; }

private:
    void SetupCamera();
    void ParseControls();
    void UpdateInteractorOnFloorPosition();
    void UpdateSwitcher();
    void CloseSwitcher();
    void UpdateSelectedPerson();
    // The enlarged test box of one drawable; false when it takes no part.
    bool CandidateBox(IVokInstance* drawable, EBound3& box) const;
    void ClearPicks();

    float m_time = 0.0f;
    float m_timeToSnap = 0.0f;
    bool m_bSetupCutToVokWasRequested = false;
    bool m_bRequestedImmediateCutTo = false;
    bool m_bHalomarkParticlesInitialized = false;
    bool m_bHalomarkReturnHasStarted = false;
    Halomark* m_pHalomark = nullptr;
    Physics m_physics;
    RayInteractorState m_state = FOLLOWING_VOK;
    EVec3 m_lastRumbleWell{0.0f};
    // No hit yet: the pie menu reads a height of -1 as no point.
    EVec3 m_RayIntersectPos{0.0f, 0.0f, -1.0f};
    EVec3 m_LastSelectedRayIntersectPos{0.0f, 0.0f, -1.0f};
    bool m_bSquareKeyPressed = false;
    bool m_bResetArrow = false;
    bool m_bObjectHighlighted = false;
    std::vector<IVokInstance*> m_RayHitObjectList;
    std::vector<IVokInstance*> m_FinalObjectsHitByRay;
    EIWallPart* m_NearestWall = nullptr;
    std::vector<EInstance*> m_vNearestWalls;
    EVec3 m_RayDirectionLast{0.0f};
    RayPicker m_RayPicker;
    bool m_vokSwitcherMode = false;
    int32_t m_vokSwitcherCountDown = 0;
    bool m_bCursorPointsToGround = false;
    bool m_bCameraSetup = false;
    EVec3 m_CameraRotationPoint{0.0f};
    CursorMovementTracker m_CursorTracker{-50, 660, -35, 468};
    EVec2 m_CursorPoint{0.0f, 0.0f};
    EVec2 m_CameraDelta{0.0f, 0.0f};

    // Counts the highlight pass's calls; the pass runs when it wraps to 0.
    static inline int32_t s_highlightCallCount = 0;
};

}  // namespace InteractorModule
