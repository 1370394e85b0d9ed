// EGlobal: the global hub of the game. Until the hub itself exists this is
// its least stand-in, holding what the save image asks of it: the brackets
// around a save or load (which have nothing to do yet) and the flag that
// keeps the current neighbourhood loaded through a flush of all save data,
// and the drawable calls of an object's destruction, which only clear what
// they are given: objects have no drawables yet. For placement it holds the
// selected person, the all-objects-moveable cheat and the tiles whose
// zero-extent override a test has switched on. For the simulator it holds
// the player cheat word.
#pragma once

#include "target/game/simulator/utility/CTilePt.h"

#include <cstdint>
#include <vector>

class IBaseVokInstance;
class cXObject;
class cXPerson;

struct ECheatVariables {
    bool m_cheatEnableAllObjectsMoveable = false;
    bool m_cheatIgnoreDamage = false;
};

class EGlobal {
public:
    static void DestroyInstance(IBaseVokInstance** instance)
    {
        if (instance) *instance = nullptr;
    }
    static void FreeSpriteRenderer(cXObject*) {}
    static void BeginSaveGame() {}
    static void EndSaveGame() {}

    static cXPerson* GetSelectedPerson() { return _pSelectedVok; }
    // Whether an object of the tile other than the one ignored asks for a
    // zero footprint.
    static bool CheckForZeroExtentOverride(const CTilePt& tile, const cXObject*)
    {
        for (const CTilePt& t : s_ZeroExtentOverrides)
            if (t == tile) return true;
        return false;
    }
    static void SetZeroExtentOverrideForTest(const CTilePt& tile) { s_ZeroExtentOverrides.push_back(tile); }
    static void ResetPlacementForTest()
    {
        _pSelectedVok = nullptr;
        Cheats = ECheatVariables();
        s_ZeroExtentOverrides.clear();
        s_PlayerCheats = 0;
    }

    static inline bool m_bKeepCurrentNGHLoaded = false;
    static inline cXPerson* _pSelectedVok = nullptr;
    static inline ECheatVariables Cheats;

    static uint32_t GetPlayerCheats() { return s_PlayerCheats; }
    static void SetPlayerCheatsForTest(uint32_t bits) { s_PlayerCheats = bits; }

private:
    static inline std::vector<CTilePt> s_ZeroExtentOverrides;
    static inline uint32_t s_PlayerCheats = 0;
};
