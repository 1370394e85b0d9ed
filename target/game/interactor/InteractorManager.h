// InteractorManager: owns one set of tools per player, keeps each player's
// active tool, applies the tool changes asked of it at one point of the
// frame (its update, after the input sessions and before the tools) and
// updates the active tools with the game camera attached. Live mode
// initialises and shuts it down through the module's entry points and
// updates it once a frame; screens ask it for tool changes; the simulator,
// the camera and the interface ask it which tool a player has.
#pragma once

#include "target/game/interactor/Interactor.h"

#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace InteractorModule {

class InteractorInputManager;
class InteractorVisualizer;

class InteractorManager {
public:
    struct InteractorParams {
        int32_t m_ActivePlayerCount = -1;
        int32_t m_MaxPlayerCount = -1;
    };
    // The pending changes are kept one bit a player.
    static constexpr int32_t kMaxPlayers = 8;

    static InteractorManager* GetSingleton();
    static InteractorInputManager* GetInputManager() { return s_pInputManager; }
    static InteractorVisualizer* GetVisualizer() { return s_pVisualizer; }

    // Refused, changing nothing, for negative counts or more active players
    // than the maximum.
    void Initialize(const InteractorParams& params);
    void Shutdown();
    bool IsInitialized() const { return m_bIsInitialized; }
    void Update(float dt);

    // Queues a change of the record's player to the record's kind, applied
    // at the next update. False for an invalid player or while that player
    // has a change pending (the first stands). The manager keeps a copy.
    template <class Params>
    bool ChangeActiveInteractor(const Params* params);
    bool ChangeActiveInteractorToNull(int32_t player);

    // -1 for an invalid player.
    InteractorType GetPlayerInteractorType(int32_t player) const;
    // The active tool when kind is -1 or the active kind; null otherwise.
    Interactor* GetPlayerInteractor(int32_t player, int32_t kind) const;
    // A zero record for an invalid player.
    const InteractorInfo& GetPlayerInteractorInfo(int32_t player) const;
    bool IsValidPlayerId(int32_t player) const;

    // The tests' one way in. Reset: shut down, counts and flags as made,
    // and the input sessions' shared button state and the visualiser's
    // render context as at start.
    static void ResetForTest();
    // Puts a tool double into the player's set at kind, replacing (and
    // destroying) the tool made there, and makes it the player's active tool
    // without starting it; null leaves the player without a tool. The
    // manager is initialised as the module does when it is not. The double
    // stays the test's: the manager never stops, destroys or deletes it.
    void SetPlayerInteractorForTest(int32_t player, InteractorType kind, Interactor* tool);
    // The kind of the player's pending change and its parameter copy;
    // {-1, null} when none is pending.
    std::pair<InteractorType, const Interactor::InteractorParams*> GetPendingChangeForTest(int32_t player) const;

private:
    struct ActiveInteractor {
        InteractorType m_Type = INVALID_TYPE;
        Interactor* m_Interactor = nullptr;
    };
    using PendingChange = std::pair<InteractorType, Interactor::InteractorParams*>;

    InteractorManager() = default;
    ~InteractorManager() = default;

    void CreatePlayerInteractorSets();
    void DestroyPlayerInteractorSets();
    bool QueueChange(int32_t player, InteractorType kind, Interactor::InteractorParams* copy);
    void ApplyPendingChange(int32_t player);
    void UpdateActivePlayerInteractors(float dt);
    static void DeletePending(PendingChange& pending);

    bool m_bIsInitialized = false;
    InteractorParams m_Params;
    std::vector<std::vector<Interactor*>> m_PlayerInteractorSets;
    std::vector<ActiveInteractor> m_ActiveInteractorSet;
    std::vector<PendingChange> m_ChangeInteractorTypeSet;
    uint8_t m_ChangePlayerInteractorFlags = 0;
    std::vector<InteractorInfo> m_InteractorInfo;
    // Slots holding a test's double, one bit a kind, per player.
    std::vector<uint32_t> m_BorrowedForTest;

    static inline InteractorManager* s_pInteractorManager = nullptr;
    static inline InteractorInputManager* s_pInputManager = nullptr;
    static inline InteractorVisualizer* s_pVisualizer = nullptr;
};

template <class Params>
bool InteractorManager::ChangeActiveInteractor(const Params* params)
{
    if (!params || !IsValidPlayerId(params->iPlayerID)) return false;
    if (m_ChangePlayerInteractorFlags & (1u << params->iPlayerID)) return false;
    // The whole record is copied, so a derived record keeps its own members.
    Params* const copy = new (std::nothrow) Params;
    if (!copy) return false;
    *copy = *params;
    return QueueChange(params->iPlayerID, copy->type, copy);
}

// The player tools' start-up and shut-down, as live mode enters and leaves
// a lot: one player with room for two, player 0 asked to take the pointer
// or the stick tool as he last used.
void InitializeInteractorModule();
void ShutdownInteractorModule();

}  // namespace InteractorModule
