// DirectInteractor (kind 0): the tool with which the player walks the
// selected person with the move stick. Each frame it turns the stick into a
// facing and a walk or run state of the person's animator, keeps the marker
// over the person, lights the objects and people in reach in front of the
// person and opens the interaction menu for them, drives the household
// switcher and hands the person back to free will after a time without
// input. The pie menu pages through the objects it last opened the menu
// for; those are kept by object id, so an object killed meanwhile is
// skipped, never handed on. Application thread only.
#pragma once

#include "target/game/animation/Halomark.h"
#include "target/game/interactor/Interactor.h"
#include "target/game/interactor/InteractorVisualizer.h"

#include <cstdint>
#include <vector>

class IVokInstance;
class cXObject;
class cXPerson;
template <class T>
class TNodeList;

namespace InteractorModule {

class DirectInteractor : public Interactor, public HalomarkOwner {
public:
    enum DCStatus : int32_t {
        kDCStatusNoFreeMove = 0,
        kDCStatusFreeMove = 1,
        kDCStatusSnapTo = 2,
        kDCStatusCameraDirectorInControl = 3,
    };

    // Facing meaning "none" for the animator.
    static constexpr float kNoFacing = -10000.0f;
    // Longest stick that still walks.
    static constexpr float kWalkStickLength = 0.9604f;
    static constexpr float kCancelTimerLimit = 100000.0f;
    static constexpr int32_t kSwitcherPressFrames = 30;
    static constexpr int32_t kSwitcherRepeatFrames = 10;
    static constexpr float kObjectReach = 5.0f;
    static constexpr float kPersonReach = 1.5f;
    static constexpr float kPersonPathRadius = 0.0625f;
    // The position that marks the tool as not placed on its person.
    static const EVec3 s_invalidPos;

    DirectInteractor();
    ~DirectInteractor() override;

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
    void ResetIdleTime() override;
    float GetSelectionRadius() override { return 1.0f; }
    void ExecuteObjectActionMenu(cXObject* obj) override;
    void StopInObjectMenu() override;
    // Queues a copy of the pick on its person; whether the person took it.
    bool ChooseAction(Interaction* ia) override;
    void PreDraw(InteractorVisualizer& visualizer) override { visualizer.PreDraw(*this); }
    void Draw(InteractorVisualizer& visualizer) override { visualizer.Draw(*this); }

    Halomark* GetHalomark() const { return m_pHalomark; }
    virtual int32_t GetControlStatus() const { return m_controlStatus; }
    virtual bool IsAutonomous() const { return m_bAutonomy; }
    // Free will takes the person; the menu goes.
    void SetAutonomous(bool on);
    void ClearUsingOrvelMenu();
    // The pie menu's paging requests, served by the next update.
    void SetAdvanceRightIVok(cXObject* obj) { StoreRequest(m_advanceRightId, obj); }
    void SetAdvanceLeftIVok(cXObject* obj) { StoreRequest(m_advanceLeftId, obj); }
    void SetExpandedMenuIVok(cXObject* obj) { StoreRequest(m_expandMenuId, obj); }

    static int32_t GetDesiredAnimState(bool centred, const EVec2& stick);
    // Nearest to from first by squared distance; ties keep their order.
    static void SortNearestFirst(std::vector<IVokInstance*>& drawables, const EVec3& from);

    // The function-wide last position the reach step compares against.
    static void ResetStaticsForTest() { s_lastPos = EVec3(0.0f); }

    // What tests read.
    int32_t GetActionProximity() const { return m_actionProximity; }
    bool IsActionPending() const { return m_bAction; }
    bool IsPositionPlaced() const { return m_posInited; }
    bool IsSwitcherOpen() const { return m_vokSwitcherMode; }
    int32_t GetSwitcherCountDown() const { return m_vokSwitcherCountDown; }
    bool IsCancelTimerActive() const { return m_bCancelTimerActive; }
    const std::vector<int16_t>& GetLastObjectIds() const { return m_lastObjIds; }
    int16_t GetAdvanceRightId() const { return m_advanceRightId; }
    int16_t GetAdvanceLeftId() const { return m_advanceLeftId; }
    int16_t GetExpandMenuId() const { return m_expandMenuId; }

protected:
    bool ShouldHighlightObject(cXObject* obj, float radius) const;

private:
    static void StoreRequest(int16_t& slot, const cXObject* obj);

    void SetupCamera();
    void InterpretFreeMoveInput();
    void SendNeutralFreeMoveInput();
    void SetVelocityModifiers();
    void UpdateInteractorPos();
    bool CameraDirectorPermitsDirectControl() const;
    void UpdateControlStatus();
    bool InitPlayerPos();
    void UpdateHalomark();
    void UpdateFreeWill();
    void UpdateSwitcherSelection();
    void UpdateSwitcherPanel();
    void CloseSwitcher();
    void UpdateMovement();
    // Whether a paging request was present (served or not) this frame.
    bool ServeMenuRequests();
    void ServePageRequest(int16_t& request, int32_t step, bool expanded);
    void UpdateReach();
    void GetInteractionMenuObjectList(TNodeList<IVokInstance*>& list) const;
    void ExecuteActionMenu();
    bool ListDiffersFromLast(const TNodeList<IVokInstance*>& list) const;
    void RememberObjects(const TNodeList<IVokInstance*>& list);
    void SetLeftArrow(bool on) const;
    void SetRightArrow(bool on) const;
    void StartCancelTimer();
    void ClearCancelTimer();
    bool CheckCancelTimer();
    void CancelQueuedActions();
    bool CancelTimerAppliesToPerson() const;
    void HandOverToRayTool();
    float FreeWillDelaySeconds() const;

    DCStatus m_controlStatus = kDCStatusNoFreeMove;
    bool m_posInited = false;
    bool m_swapControlModes = false;
    cXPerson* m_pPlayer = nullptr;
    float m_normalConeRadians;
    Halomark* m_pHalomark = nullptr;
    bool m_bHalomarkParticlesInitialized = false;
    bool m_bAutonomy = false;
    bool m_bCancelTimerActive = false;
    float m_fCancelTimer = 0.0f;
    bool m_vokSwitcherMode = false;
    int32_t m_vokSwitcherCountDown = 0;
    float m_ClosestDistanceToWallAllowedForRun = 1.0f;
    bool m_stickMovementOccured = false;
    bool m_playerMoveOccured = false;
    int32_t m_actionProximity = 0;
    // The objects the menu was last opened for, by id.
    std::vector<int16_t> m_lastObjIds;
    // The menu's requests, by object id; 0 for none.
    int16_t m_advanceRightId = 0;
    int16_t m_advanceLeftId = 0;
    int16_t m_expandMenuId = 0;
    bool m_dcObjectChange = false;
    bool m_usingOrvelMenu = false;

    static inline EVec3 s_lastPos{0.0f};
};

// Player's active tool when it is the direct one; null otherwise.
DirectInteractor* GetPlayerDirectInteractor(int32_t player);

}  // namespace InteractorModule
