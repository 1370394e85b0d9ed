// KFTInteractorManager: the crafting screen's hand-over to the player tools
// for a plan whose thing must stand in the world. It starts the place tool
// (an object) or the hut-place tool (a hut row's recipe), shows the build
// and buy panel with the plan's icon while the player places, answers the
// tools' notices and ends the hand-over: a second after a placement the plan
// is paid and the list comes back; a cancel brings it back unpaid. A member
// of KFTTarget, which updates it every frame. Application thread only.
#pragma once

#include "target/game/interactor/Interactor.h"

#include <cstdint>

class BBHTarget;
class KFTTarget;
struct BBHPriceInfo;
struct KFTRecord;

enum eKFTIMToolMode : int32_t {
    eKFTIMToolMode_objects = 0,
    eKFTIMToolMode_huts = 1,
};

class KFTInteractorManager {
public:
    using CallbackData = InteractorModule::Interactor::CallbackData;

    static constexpr uint32_t kPlacedSound = 0x3A8DE294u;
    static constexpr uint32_t kReturnSound = 0x76D81C2Au;
    static constexpr float kExitDelay = 1.0f;
    static constexpr int16_t kAuthorCheckTree = 508;

    KFTInteractorManager();
    // An open hand-over drops the player's tool: no notice reaches a
    // manager that is gone.
    ~KFTInteractorManager();
    KFTInteractorManager(const KFTInteractorManager&) = delete;
    KFTInteractorManager& operator=(const KFTInteractorManager&) = delete;

    // Makes the build and buy panel when there is none.
    void Initialize();
    // Nothing without a target or a record.
    void EnterToolMode(KFTTarget* target, KFTRecord* record, eKFTIMToolMode mode);
    void EnterPlaceMode();
    void EnterHutPlacementMode(int32_t planId);
    void UpdateBBHState(const BBHPriceInfo* price, uint32_t shaderId, int32_t bbhMode, bool sellingPig);

    // The tools' notices; true when handled.
    bool PlaceModeCallback(const CallbackData* data);
    bool HutPlaceModeCallback(const CallbackData* data);
    static void static_PlaceManipulatorCallback(CallbackData* data);
    static void static_HutPlaceManipulatorCallback(CallbackData* data);

    void ExitInteractionMode(bool placed);
    void Update();

    BBHTarget* GetBBHTarget() const { return m_pBBHTarget; }
    const KFTRecord* GetItem() const { return m_Item; }
    float GetExitCountdown() const { return m_counterExitInteractionMode; }
    bool InToolMode() const { return m_pKFTTarget != nullptr; }

private:
    // The panel at both starts: the plan's icon, no price, one thing, armed.
    void ShowPlanOnPanel();
    // The notices both tools send alike; false for the others.
    bool CommonCallback(const CallbackData* data);
    // A placement stands: paid once the countdown runs out.
    void StartExitCountdown();

    KFTRecord* m_Item = nullptr;
    KFTTarget* m_pKFTTarget = nullptr;
    BBHTarget* m_pBBHTarget = nullptr;
    float m_counterExitInteractionMode = 0.0f;

    // The tools' notices reach only the manager alive now; a tool started
    // by one deleted since names a manager that is gone.
    static inline KFTInteractorManager* s_pLiveInstance = nullptr;
    static KFTInteractorManager* ManagerOf(const CallbackData* data);
};
