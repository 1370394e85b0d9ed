// EControllerManager: the engine's side of the controllers, one object for
// the run reached through `_pCtrlMan` (the console builds it). It owns the
// four controller slots, which live for the whole run, maps the player to
// one of them and answers command queries over all four. The engine
// initialises it at start-up, updates it at the start of every frame (after
// the back ends have fed the slots, the slots publish) and shuts it down
// with the threads.
#pragma once

#include "common/engine/core/EController.h"
#include "common/engine/core/QTimer.h"

#include <cstdint>

// The slot the player uses; kNoController when none.
struct _E_CtrlToPlayerAssoc {
    static constexpr uint32_t kNoController = 0xFFFFFFFFu;
    uint32_t controllerIndex = kNoController;
};

class EControllerManager {
public:
    static constexpr uint32_t kNumSlots = 4;
    // One of a controller's mask readers, taking a filter id.
    using MaskReader = uint32_t (EController::*)(uint32_t) const;

    EControllerManager() = default;
    virtual ~EControllerManager() = default;
    EControllerManager(const EControllerManager&) = delete;
    EControllerManager& operator=(const EControllerManager&) = delete;

    // Publishes every slot's samples, in slot order.
    virtual void Update();
    // Maps the player to slot 0; true.
    virtual bool Init();
    virtual void Shutdown() {}
    virtual void ToggleDPD(bool) {}
    virtual bool IsDPDEnabled() const { return false; }
    virtual void Flush();

    uint32_t GetControllerCount() const { return kNumSlots; }
    EController* GetController(uint32_t index) const { return index < kNumSlots ? _ctrlPads[index] : nullptr; }
    uint32_t GetPlayerControllerIndex() const { return m_controllerToPlayer.controllerIndex; }
    EController* GetPlayerController() const { return GetController(m_controllerToPlayer.controllerIndex); }
    bool GetPlayerMapped() const { return m_bPlayerMapped; }
    void MapPlayerToController(uint32_t index);
    void UnmapPlayer() { m_bPlayerMapped = false; }
    // Kept as the engine has it: one player, nothing to swap.
    void SwapPlayerControls(uint32_t, uint32_t) {}
    // The first slot in use, -1 when none.
    int32_t FindActiveController() const;
    // Installs the map on slot 0 only and unmaps the player, so that the
    // game maps the player again.
    void MapControllerCommands(EBtnToCmdAssoc* commands, int32_t count);

    // The first slot, in order, whose controller answers the command for the
    // masks the two readers give; its index goes to pCtrlIdOut when not null.
    bool GetCmdResultAllCtrl(uint32_t nCommandId, MaskReader getmask1, MaskReader getmask2, bool excl,
                             uint32_t* pCtrlIdOut, uint32_t filterId) const;
    bool GetCmdPressedAllCtrl(uint32_t nCommandId, uint32_t* pCtrlIdOut, uint32_t filterId) const;
    bool GetCmdPressedExclAllCtrl(uint32_t nCommandId, uint32_t* pCtrlIdOut, uint32_t filterId) const;
    bool GetCmdDownAllCtrl(uint32_t nCommandId, uint32_t* pCtrlIdOut, uint32_t filterId) const;

    // The slots, made by the console's Init, and when each was last active.
    static EController* _ctrlPads[kNumSlots];
    static QTimer _ctrlLastActivetime[kNumSlots];
    // Test hook: deletes and empties every slot.
    static void DeleteControllersForTest();

protected:
    // Puts a controller into a slot, deleting the one it replaces, and
    // restarts the slot's activity time.
    static void SetSlot(uint32_t index, EController* controller);

    _E_CtrlToPlayerAssoc m_controllerToPlayer;
    bool m_bPlayerMapped = false;
};

extern EControllerManager* _pCtrlMan;
