// VokInteractor (kind 2): the stick-driven ground cursor of live play. Stick
// 0 moves the cursor, starting under the selected person; a trail of fading
// floor squares marks the tiles it crosses, every drawable with interactions
// in a box around it is lit, and accept opens the interaction menu of what
// is lit. It keeps the selection marker over the person and runs the
// household switcher; the control-mode button hands back to the stick tool
// that walks the person. Application thread only.
#pragma once

#include "common/base/core/EBound.h"
#include "common/base/core/EVec.h"
#include "target/game/animation/Halomark.h"
#include "target/game/interactor/FadeSquare.h"
#include "target/game/interactor/Interactor.h"
#include "target/game/interactor/InteractorVisualizer.h"

#include <cstdint>

class cXObject;

namespace InteractorModule {

class VokInteractor : public Interactor, public HalomarkOwner {
public:
    enum VokInteractorState : int32_t {
        FOLLOWING_VOK = 0,
        FREE_MOVE = 1,
        WAITING_FOR_MENU = 2,
    };

    static constexpr int32_t kNumFadeSquares = 10;
    static constexpr int32_t kSwitcherPressFrames = 30;
    static constexpr int32_t kSwitcherRepeatFrames = 10;
    // Squared ground distance within which the cursor takes the person's height.
    static constexpr float kPersonHeightRange2 = 0.0625f;
    // A well's squared distance when there is none.
    static constexpr float kNoWellDist2 = 3.4e38f;
    static constexpr float kSquareHeight = 0.05f;
    // The beam standing on the cursor.
    static constexpr uint32_t kBeamModelId = 0x13187659;
    // Played when the interaction menu cannot open, and when it opens.
    static constexpr uint32_t kMenuRefusedSound = 0x3804219f;
    static constexpr uint32_t kMenuOpenedSound = 0x374bdcea;
    // The position that marks the cursor as not placed yet.
    static const EVec3 s_invalidPos;

    VokInteractor();
    ~VokInteractor() override;

    void OnCreate() override;
    void OnDestroy() override;
    void OnStart(const InteractorParams* params) override;
    void OnStop() override;
    void Update(float dt) override;
    void UpdateObjectHighlights(EIObjectMan* objects) override;
    void OnCommandPressed(InteractorCommand command, float value) override;
    void OnCommandReleased(InteractorCommand command) override;
    void OnCommandUpdate(InteractorCommand command, float value) override;
    void OnCommandRepeated(InteractorCommand command, float value) override;
    void ResetInputState() override;
    float GetSelectionRadius() override;
    // Offers a drawable's box as the point the cursor is drawn to; null
    // forgets the well. Nothing in the game feeds it.
    void UpdateOverlapIntersection(OverlapData* data) override;
    // Queues the pick on its person; whether the person took it.
    bool ChooseAction(Interaction* ia) override;
    void PreDraw(InteractorVisualizer& visualizer) override { visualizer.PreDraw(*this); }
    void Draw(InteractorVisualizer& visualizer) override { visualizer.Draw(*this); }
    // The beam grows from a sliver half a second after the start to its
    // full height a second later.
    virtual float GetBeamScale() const;
    virtual void ResetSnapTimer();

    void ImmediatelyCutCursorAndCameraToPos(const EVec3& pos);
    const FadeSquare& GetFadeSquare(int32_t i) const { return m_fadeSquare[i]; }
    FadeSquare& GetFadeSquare(int32_t i) { return m_fadeSquare[i]; }
    Halomark* GetHalomark() const { return m_pHalomark; }

    // What tests read.
    VokInteractorState GetState() const { return m_state; }
    int32_t GetNextFadeSquare() const { return m_nextFadeSquare; }
    float GetTime() const { return m_time; }
    float GetTimeToSnap() const { return m_timeToSnap; }
    bool IsActionPending() const { return m_bAction; }
    bool IsCutToVokRequested() const { return m_bSetupCutToVokWasRequested; }
    bool IsSwitcherOpen() const { return m_vokSwitcherMode; }
    int32_t GetSwitcherCountDown() const { return m_vokSwitcherCountDown; }
    const EVec3& GetGravityWell() const { return m_gravityWell; }
    const EVec2& GetStickInput(int32_t stick) const { return m_StickInputValueRead[stick]; }

private:
    void SetupCamera();
    void PlaceCursor(const EVec3& personPos);
    void StartCurrentSquare(const EVec3& at, bool init);
    void AdvanceTrail();
    void MoveCursorByStick();
    void UpdateFreeMove(const EVec3& personPos);
    void UpdateSwitcher();
    void CloseSwitcher();
    void ReturnHalomarkToVok();
    void ExecuteActionMenu();
    void CancelSelectedPersonsActions() const;

    FadeSquare m_fadeSquare[kNumFadeSquares];
    int32_t m_nextFadeSquare = 0;
    float m_time = 0.0f;
    float m_timeToSnap = 0.0f;
    bool m_bSetupCutToVokWasRequested = false;
    bool m_bRequestedImmediateCutTo = false;
    bool m_bHalomarkParticlesInitialized = false;
    bool m_bHalomarkReturnHasStarted = false;
    Halomark* m_pHalomark = nullptr;
    EVec3 m_gravityWell{0.0f};
    float m_gravityWellDist2 = kNoWellDist2;
    EBound3 m_gravityWellBound;
    EVec3 m_gravityWellLast{0.0f};
    VokInteractorState m_state = FOLLOWING_VOK;
    const cXObject* m_gravityObject = nullptr;
    const cXObject* m_lastGravityObject = nullptr;
    bool m_vokSwitcherMode = false;
    int32_t m_vokSwitcherCountDown = 0;
};

}  // namespace InteractorModule
