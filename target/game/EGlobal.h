// EGlobal: the global hub of the game. Until the hub itself exists this is
// its least stand-in, holding what the save image asks of it: the brackets
// around a save or load (which have nothing to do yet) and the flag that
// keeps the current neighbourhood loaded through a flush of all save data,
// and the drawable calls of an object's destruction, which only clear what
// they are given: objects have no drawables yet. For placement it holds the
// selected person, the all-objects-moveable cheat and the tiles whose
// zero-extent override a test has switched on. For the world grid it holds
// the engine side of the current lot (none headless), the floor set and a
// count of house rebuilds.
#pragma once

#include "target/game/simulator/utility/CTilePt.h"

#include <vector>

class EHouse;
class IBaseVokInstance;
class cXObject;
class cXPerson;

// One floor of the global floor set, indexed by floor pattern.
struct FloorTile {
    enum Category : int32_t {
        kFloorTile_Tiles = 0,
        kFloorTile_Carpet = 1,
        kFloorTile_Landscape = 2,
        kFloorTile_Hardwood = 3,
        kFloorTile_Grass = 9,
        kFloorTile_Invisible = 10,
    };
    int32_t cost = 0;
    Category category = kFloorTile_Tiles;
};

struct ECheatVariables {
    bool m_cheatEnableAllObjectsMoveable = false;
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
    static const std::vector<FloorTile*>& GetFloorSet() { return s_FloorSet; }
    static void SetFloorSetForTest(const std::vector<FloorTile*>& floors) { s_FloorSet = floors; }
    static void RecalcHouse() { ++s_RecalcHouseCount; }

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
    }
    static void ResetWorldForTest()
    {
        _pCurHouse = nullptr;
        s_FloorSet.clear();
        s_RecalcHouseCount = 0;
    }

    static inline bool m_bKeepCurrentNGHLoaded = false;
    static inline cXPerson* _pSelectedVok = nullptr;
    static inline ECheatVariables Cheats;
    static inline EHouse* _pCurHouse = nullptr;
    static inline int32_t s_RecalcHouseCount = 0;

private:
    static inline std::vector<CTilePt> s_ZeroExtentOverrides;
    static inline std::vector<FloorTile*> s_FloorSet;
};
