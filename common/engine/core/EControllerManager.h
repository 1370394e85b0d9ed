// EControllerManager: the engine's side of the controllers, one object for
// the run reached through `_pCtrlMan` (the console builds it). The engine
// initialises it at start-up, updates it at the start of every frame and
// shuts it down with the threads. The four slots and their queries join with
// the controllers themselves.
#pragma once

#include <cstdint>

class EControllerManager {
public:
    EControllerManager() = default;
    virtual ~EControllerManager() = default;
    EControllerManager(const EControllerManager&) = delete;
    EControllerManager& operator=(const EControllerManager&) = delete;

    virtual void Update() {}
    // Maps the player to slot 0; true.
    virtual bool Init();
    virtual void Shutdown() {}
    // Drops pending controller input; the controllers keep none yet.
    virtual void Flush() {}

    uint32_t GetPlayerControllerIndex() const { return m_controllerToPlayer.controllerIndex; }
    bool GetPlayerMapped() const { return m_bPlayerMapped; }

protected:
    struct CtrlToPlayerAssoc {
        uint32_t controllerIndex = 0xFFFFFFFFu;  // no slot
    };

    CtrlToPlayerAssoc m_controllerToPlayer;
    bool m_bPlayerMapped = false;
};

extern EControllerManager* _pCtrlMan;
