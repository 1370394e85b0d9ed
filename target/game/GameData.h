// GameData: the game layer's settings that the simulator consults. Until
// the game layer lands this is its least stand-in: the authoring-mode and
// build/buy-mode switches, the neighbour to select after a load and the
// memory meter window and the player's primary neighbour, each off, none or
// absent unless a test sets it.
#pragma once

#include <cstdint>

class EMemoryMeterWin;
class EVoksCam;
class Neighbor;

class GameData {
public:
    static bool IsAuthorMode() { return s_bAuthorMode; }
    static void SetAuthorModeForTest(bool on) { s_bAuthorMode = on; }
    static bool IsBuildBuyMode() { return s_bBuildBuyMode; }
    static void SetBuildBuyModeForTest(bool on) { s_bBuildBuyMode = on; }
    static int16_t GetInitialVokSelection() { return s_InitialVokSelection; }
    static void SetInitialVokSelectionForTest(int16_t id) { s_InitialVokSelection = id; }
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

private:
    static inline Neighbor* s_pPrimaryNeighbor = nullptr;
    static inline EVoksCam* s_pPlayerCamera = nullptr;
    static inline bool s_bAuthorMode = false;
    static inline bool s_bBuildBuyMode = false;
    static inline int16_t s_InitialVokSelection = 0;
    static inline EMemoryMeterWin* s_pMemoryMeterWin = nullptr;
};
