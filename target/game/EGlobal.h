// EGlobal: the global hub of the game. Until the hub itself exists this is
// its least stand-in, holding what the save image asks of it: the brackets
// around a save or load (which have nothing to do yet) and the flag that
// keeps the current neighbourhood loaded through a flush of all save data,
// and the drawable calls of an object's destruction, which only clear what
// they are given: objects have no drawables yet. For placement it holds the
// selected person, the all-objects-moveable cheat and the tiles whose
// zero-extent override a test has switched on. For the dialogs of the
// trees it holds the rows of "DialogIconTable" a test gave it and answers a
// user-interface string with its key. For the object module it counts the
// drawables it is asked to make and the selection advances it is asked
// for, and holds the shown house and the sprite manager, both absent unless
// a test sets them. For the simulator it holds the player cheat word. For
// the world grid it holds the floor set and a count of house rebuilds. For
// the location search it holds the cursor's place on the lot, which a test
// sets (none, off the lot, until then). For people it makes the headless
// drawable of a person (which a test can make fail) and destroys it again,
// and counts the sprite renderers asked for. For the camera moves of the
// trees it holds the camera director (none unless a test sets one) and the
// switch that skips them. For leaving a lot it holds the go-to flags the
// game flow acts on and the transition state, and records every call to
// the transition state in order. For the texts of the trees it answers a
// gender word with its key and a mark of the sex, and holds the
// user-interface image (none unless a test sets it) whose "HouseData" names
// the places. For the dialogs of the trees it holds the dialog primitive
// object (none unless a test sets one). For the generic call it holds the
// pause-menu lock and the player's options (none unless a test gives them).
// For the game-mode manager it holds the current game mode, the tweakable
// table (none unless a test gives one) and a reset that has nothing to
// reset yet.
#pragma once

#include "target/game/CheatVariables.h"
#include "target/game/animation/EVok.h"
#include "target/game/simulator/machine/TreeZad.h"
#include "target/game/simulator/objectdata/Globs.h"

#include "target/game/simulator/utility/BString2.h"
#include "target/game/simulator/utility/CTilePt.h"
#include "target/game/simulator/utility/FTilePt.h"
#include "target/game/statemachine/GameStateMan.h"

#include <cstddef>
#include <cstdint>

class ERQuickdata;
#include <new>
#include <utility>
#include <vector>

class CameraDirector;
class ECheats;
class EHouse;
class OptionsRecon;
class ESpriteRender;
class ESpriteRenderMan;
class IBaseVokInstance;
class OrvelDialogPrimitive;
class SpriteSlot;
class cXObject;
class cXPerson;

// A row of "DialogIconTable": the icon's shader and its size.
struct DialogIcon {
    uint32_t shaderId = 0;
    int16_t height = 0;
    int16_t width = 0;
};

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

class EGlobal {
public:
    // Deletes the drawable when it is a person's made here; any other is
    // only let go, as objects have no drawables yet.
    static void DestroyInstance(IBaseVokInstance** instance)
    {
        if (!instance) return;
        for (size_t i = 0; i < s_PersonInstances.size(); ++i) {
            if (s_PersonInstances[i] != *instance) continue;
            s_PersonInstances.erase(s_PersonInstances.begin() + std::ptrdiff_t(i));
            delete static_cast<EVok*>(*instance);
            break;
        }
        *instance = nullptr;
    }
    static void FreeSpriteRenderer(cXObject*) {}
    static void BeginSaveGame() {}
    static void EndSaveGame() {}

    static cXPerson* GetSelectedPerson() { return _pSelectedVok; }
    static void SetSelectedPerson(cXPerson* person) { _pSelectedVok = person; }
    // The stand-in has no one to pick: it only counts.
    static void AdvanceSelectedPerson() { ++s_SelectionAdvances; }
    static void ReverseSelectedPerson() { ++s_SelectionReversals; }
    static void AllocInstance(cXObject*) { ++s_InstancesAllocated; }
    // The engine side of the shown lot; none headless.
    static EHouse* GetHouse() { return _pCurHouse; }
    static const std::vector<FloorTile*>& GetFloorSet() { return s_FloorSet; }
    static void SetFloorSetForTest(const std::vector<FloorTile*>& floors) { s_FloorSet = floors; }
    static void RecalcHouse() { ++s_RecalcHouseCount; }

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
    static void ResetObjectModuleHooksForTest()
    {
        s_SelectionAdvances = 0;
        s_SelectionReversals = 0;
        s_InstancesAllocated = 0;
        _pCurHouse = nullptr;
        m_pSpriteRenderMan = nullptr;
    }

    // The key itself stands for its localised text.
    static BString2 GetNewUIString(const char* key, const char* /*fallback*/)
    {
        BString2 text;
        for (const char* p = key; p && *p; ++p) text = text + char16_t(uint8_t(*p));
        return text;
    }
    // The key stands for its word: "M" or "F" behind it tells the sexes apart.
    static BString2 GetGenderString(const char* key, bool male)
    {
        BString2 text = GetNewUIString(key, key);
        return text + (male ? u'M' : u'F');
    }
    // The user-interface image 0x37A8CFB9, which holds "HouseData".
    static const ERQuickdata* GetUIQuickdata() { return s_pUIQuickdata; }
    static void SetUIQuickdataForTest(const ERQuickdata* image) { s_pUIQuickdata = image; }
    static int32_t CountDialogIcons() { return int32_t(s_DialogIcons.size()); }
    // Null outside the table.
    static const DialogIcon* GetDialogIcon(int32_t row)
    {
        return row >= 0 && row < CountDialogIcons() ? &s_DialogIcons[size_t(row)] : nullptr;
    }
    static void SetDialogIconsForTest(std::vector<DialogIcon> rows) { s_DialogIcons = std::move(rows); }

    static FTilePt GetCursorPosAsFtile() { return s_CursorPos; }
    static void SetCursorPosForTest(const FTilePt& p) { s_CursorPos = p; }

    static void ResetWorldForTest()
    {
        s_CursorPos = FTilePt(-1, -1);
        _pCurHouse = nullptr;
        s_FloorSet.clear();
        s_RecalcHouseCount = 0;
    }

    // The person's drawable, one object for both of the machine's links;
    // nothing is linked when the drawable cannot be made.
    static void AllocPersonInstance(TreeZad* person)
    {
        if (!person || s_bPersonInstanceFails) return;
        EVok* const vok = new (std::nothrow) EVok();
        if (!vok) return;
        s_PersonInstances.push_back(vok);
        person->SetIVokInstance(vok);
        person->SetEVokPerson(vok);
    }
    static void SetPersonInstanceFailsForTest(bool fails) { s_bPersonInstanceFails = fails; }
    static int32_t CountPersonInstances() { return int32_t(s_PersonInstances.size()); }

    static inline bool m_bKeepCurrentNGHLoaded = false;
    // Non-zero once a player family exists.
    static inline int32_t m_playerFamilyNumber = 0;
    static inline cXPerson* _pSelectedVok = nullptr;
    static inline ECheatVariables Cheats;
    static inline EHouse* _pCurHouse = nullptr;
    static inline int32_t s_RecalcHouseCount = 0;
    static inline ESpriteRenderMan* m_pSpriteRenderMan = nullptr;
    static inline int32_t s_SelectionAdvances = 0;
    static inline int32_t s_SelectionReversals = 0;
    static inline int32_t s_InstancesAllocated = 0;

    static uint32_t GetPlayerCheats() { return s_PlayerCheats; }
    static void SetPlayerCheatsForTest(uint32_t bits) { s_PlayerCheats = bits; }

    // Sprite slots: no renderer is made until the sprite renderers land; the
    // stand-in counts what it is asked.
    static ESpriteRender* AllocSpriteRenderer(cXObject*)
    {
        ++s_SpriteRenderersAllocated;
        return nullptr;
    }
    static void UpdateSpriteRenderer(SpriteSlot*) { ++s_SpriteRendererUpdates; }
    static int32_t CountSpriteRenderersAllocated() { return s_SpriteRenderersAllocated; }
    static int32_t CountSpriteRendererUpdates() { return s_SpriteRendererUpdates; }
    static void ResetSpriteRenderersForTest()
    {
        s_SpriteRenderersAllocated = 0;
        s_SpriteRendererUpdates = 0;
    }
    static inline int32_t s_SpriteRenderersAllocated = 0;
    static inline int32_t s_SpriteRendererUpdates = 0;

    // The transition a person took to the lot being entered; the lot manager
    // clears it once the journey is done.
    static int32_t GetTransitionID() { return s_TransitionID; }
    static void SetTransitionID(int32_t id)
    {
        s_TransitionID = id;
        s_TransitionCalls.push_back({TransitionCall::kSetTransitionID, id});
    }
    static inline int32_t s_TransitionID = 0;

private:
    static inline std::vector<CTilePt> s_ZeroExtentOverrides;
    static inline std::vector<DialogIcon> s_DialogIcons;
    static inline const ERQuickdata* s_pUIQuickdata = nullptr;
    static inline uint32_t s_PlayerCheats = 0;
    static inline std::vector<FloorTile*> s_FloorSet;
    static inline FTilePt s_CursorPos = FTilePt(-1, -1);
    static inline std::vector<IBaseVokInstance*> s_PersonInstances;
    static inline bool s_bPersonInstanceFails = false;

public:
    // The game camera's turn about the vertical axis, in degrees, which a
    // person looking at the camera reads; 0 until the camera sets it.
    static inline float m_vCameraRotDegrees = 0.0f;
    // The families' stream reads names through this: a leading "#" marks a
    // stored name and is dropped.
    static void GetNghFamilyName(BString2& name)
    {
        if (!name.empty() && name[0u] == u'#') name.erase(0, 1);
    }
    // The director of cinematic camera moves; none headless, unless a test
    // gives one.
    static inline CameraDirector* m_pCameraDirector = nullptr;
    // Leaving the lot: the game flow acts on these once the tick is over.
    static inline uint8_t m_bGotoNeighborhoodMode = 0;
    static inline uint8_t m_bGotoStartMode = 0;
    static inline uint8_t m_bGotoTransportMode = 0;
    static inline uint8_t m_bStoryModeTransferHouses = 0;
    static inline int32_t m_StoryModeMoveIntoHouseNum = 0;
    // The neighbour who travelled by the map.
    static inline int16_t m_nTransitionSelectedNeighborID = 0;
    static Globs::TransitionType GetTransitionType() { return s_TransitionType; }
    static void SetTransitionType(Globs::TransitionType type)
    {
        s_TransitionType = type;
        s_TransitionCalls.push_back({TransitionCall::kSetTransitionType, int32_t(type)});
    }
    static int32_t GetPreviousLot() { return s_PreviousLot; }
    static void SetPreviousLot(int32_t lot)
    {
        s_PreviousLot = lot;
        s_TransitionCalls.push_back({TransitionCall::kSetPreviousLot, lot});
    }
    static int16_t GetTransitioningNeighborID() { return m_nTransitionSelectedNeighborID; }
    struct TransitionCall {
        enum Kind : int32_t { kSetTransitionType, kSetTransitionID, kSetPreviousLot };
        Kind kind;
        int32_t value;
        bool operator==(const TransitionCall&) const = default;
    };
    static inline std::vector<TransitionCall> s_TransitionCalls;
    static inline Globs::TransitionType s_TransitionType = Globs::kTTUninitialized;
    static inline int32_t s_PreviousLot = 0;
    static void ResetTransitionForTest()
    {
        m_bGotoNeighborhoodMode = m_bGotoStartMode = m_bGotoTransportMode = m_bStoryModeTransferHouses = 0;
        m_StoryModeMoveIntoHouseNum = 0;
        m_nTransitionSelectedNeighborID = 0;
        s_TransitionType = Globs::kTTUninitialized;
        s_PreviousLot = 0;
        s_TransitionID = 0;
        s_TransitionCalls.clear();
    }

public:
    // The one dialog primitive object that the trees' dialogs go through;
    // none headless, unless a test gives one.
    static inline OrvelDialogPrimitive* m_pOrvelDialogPrim = nullptr;

public:
    // The pause menu may not open while set; the player's options, none
    // unless a test gives them.
    static inline bool m_pauseMenuLockout = false;
    static inline OptionsRecon* m_pOptionsRecon = nullptr;

public:
    // The id of the game-mode manager's current mode (1 live, 2 dummy).
    static inline EGameStateId _curGameState;
    static inline ECheats* m_pCheats = nullptr;
    static void Reset() {}
    static void ResetGameModesForTest()
    {
        _curGameState = 0;
        m_pCheats = nullptr;
    }
};

// The one hub; its members are the class's own while it stands in.
inline EGlobal _globals;
