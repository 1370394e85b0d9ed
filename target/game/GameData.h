// GameData: the game layer's settings that the simulator consults. Until
// the game layer lands this is its least stand-in: the authoring-mode and
// build/buy-mode switches, the neighbour to select after a load and the
// memory meter window, the player's primary neighbour and the selected
// family, each off, none or absent unless a test sets it; the player
// record, whose selected neighbour is none unless a test sets it; and live
// mode, absent unless a test sets it. The game-flow requests of the HUD
// modes and the custom screens are recorded, in order, and accepted unless a
// test refuses them. The pre-draw status, clear unless a test sets it, lets
// the state machines draw topmost.
#pragma once

#include <cstdint>
#include <vector>

class ELiveMode;
class EMemoryMeterWin;
class EVoksCam;
class Neighbor;

// The player record: only who is selected, until the game layer lands.
class Player {
public:
    // The selected person's neighbour record; null when nobody is selected.
    Neighbor* GetSelectedNeighbor() const { return m_pSelectedNeighbor; }
    void SetSelectedNeighborForTest(Neighbor* n) { m_pSelectedNeighbor = n; }

private:
    Neighbor* m_pSelectedNeighbor = nullptr;
};

class GameData {
public:
    static Player* GetPlayer() { return &s_player; }

    static bool IsAuthorMode() { return s_bAuthorMode; }
    static void SetAuthorModeForTest(bool on) { s_bAuthorMode = on; }
    static bool IsBuildBuyMode() { return s_bBuildBuyMode; }
    static void SetBuildBuyModeForTest(bool on) { s_bBuildBuyMode = on; }
    static int16_t GetInitialVokSelection() { return s_InitialVokSelection; }
    static void SetInitialVokSelectionForTest(int16_t id) { s_InitialVokSelection = id; }
    static void SetInitialVokSelection(int16_t id) { s_InitialVokSelection = id; }
    // The number of the family the player plays; -1, none, unless a test
    // sets it.
    static int32_t GetSelectedFamily() { return s_SelectedFamily; }
    static void SetSelectedFamilyForTest(int32_t number) { s_SelectedFamily = number; }
    static EMemoryMeterWin* GetMemoryMeterWin() { return s_pMemoryMeterWin; }
    static void SetMemoryMeterWinForTest(EMemoryMeterWin* win) { s_pMemoryMeterWin = win; }

    // The neighbour record of the first member of the family the player
    // plays; none unless a test sets it.
    static Neighbor* GetPrimaryNeighbor() { return s_pPrimaryNeighbor; }
    static void SetPrimaryNeighborForTest(Neighbor* n) { s_pPrimaryNeighbor = n; }
    // Headless there are no portraits to let go.
    static void UnloadPlayerFamilyThumbnails() {}
    // The camera that follows the player's people; none headless.
    static EVoksCam* GetPlayerCamera() { return s_pPlayerCamera; }
    static void SetPlayerCameraForTest(EVoksCam* camera) { s_pPlayerCamera = camera; }

    // Game-flow requests for a HUD mode (0..13) on a lot and for a custom
    // screen (1, 2, 3, 5); false when the flow cannot take them.
    struct FlowRequest {
        enum Kind : int32_t { kXamMode, kCustomUi };
        Kind kind;
        int32_t mode;
        int32_t a;
        int32_t b;
        bool operator==(const FlowRequest&) const = default;
    };
    static bool GotoXamMode(int32_t mode, int32_t a, int32_t b)
    {
        s_FlowRequests.push_back({FlowRequest::kXamMode, mode, a, b});
        return !s_bFlowRequestsRefused;
    }
    static bool CustomUiMode(int32_t mode)
    {
        s_FlowRequests.push_back({FlowRequest::kCustomUi, mode, 0, 0});
        return !s_bFlowRequestsRefused;
    }
    static const std::vector<FlowRequest>& GetFlowRequestsForTest() { return s_FlowRequests; }
    static void SetFlowRequestsRefusedForTest(bool refused) { s_bFlowRequestsRefused = refused; }
    static void ResetFlowRequestsForTest()
    {
        s_FlowRequests.clear();
        s_bFlowRequestsRefused = false;
    }

private:
    static inline std::vector<FlowRequest> s_FlowRequests;
    static inline bool s_bFlowRequestsRefused = false;
    static inline Player s_player;
    static inline Neighbor* s_pPrimaryNeighbor = nullptr;
    static inline EVoksCam* s_pPlayerCamera = nullptr;
    static inline bool s_bAuthorMode = false;
    static inline bool s_bBuildBuyMode = false;
    static inline int16_t s_InitialVokSelection = 0;
    static inline int32_t s_SelectedFamily = -1;
    static inline EMemoryMeterWin* s_pMemoryMeterWin = nullptr;

public:
    // Live mode while the lot is played; none unless a test sets it.
    static inline ELiveMode* m_pLiveMode = nullptr;
    // Whether the game flow's last pre-draw check passed this frame.
    static inline bool m_bPreDrawStatus = false;
};
