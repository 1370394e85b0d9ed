// EGlobal: the game's global hub, one instance reached through
// GetULMGlobals(). It holds the current house, camera and camera director,
// the selected person, the wall, floor and fence sets, the user-interface
// singletons and targets, the game's quick-data tables, fonts and shaders,
// the tweakable values, the options record and the state of lot
// transitions. Its life: built before anything asks for it, the intro
// requirements at start-up, the defaults each time the main menu is
// prepared without a world, the reset at shut-down (safe to run twice).
// The game services that later land here (houses, people, instances,
// strings, selection) are kept as static calls over the one hub; until they
// land, those that have no home yet are least stand-ins, described where
// they are declared. Application thread, except SetDefaults, which runs on
// the background thread while the application thread leaves the hub alone.
#pragma once

#include "common/base/core/EString.h"
#include "target/game/cheats/CheatVariables.h"
#include "target/game/hub/TileSets.h"
#include "target/game/hub/UIStringTables.h"
#include "target/game/animation/EVok.h"
#include "target/game/level/Level.h"
#include "target/game/simulator/machine/TreeZad.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/simulator/utility/CTilePt.h"
#include "target/game/simulator/utility/FTilePt.h"
#include "target/game/statemachine/GameStateMan.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

class CameraDirector;
class E3DWindow;
class ECheats;
class EHouse;
class EPictureInPicture;
class ERFont;
class ERQuickdata;
class ERShader;
class ESpriteRender;
class Family;
class ESpriteRenderMan;
class ECntrMdlLkupTable;
class SpriteIdToResIdNode;
class EVibrate;
class EVoksCam;
class G2DTarget;
class IBaseVokInstance;
class IVokInstance;
class KelViewer;
class Logger;
class ObjectModule;
class ObjSelector;
class OptionsRecon;
class OrvelDialogPrimitive;
class SpriteSlot;
class TRCTarget;
class UIAnalog;
class UIAUDIOTarget;
class UIDBData;
class UIDBTarget;
class UIQDTarget;
class UIRouter;
class UIScreenManager;
class WantFearManager;
class cXObject;
class cXPerson;

// A row of "DialogIconTable": the icon's shader and its size.
struct DialogIcon {
    uint32_t shaderId = 0;
    int16_t height = 0;
    int16_t width = 0;
};

// The drawable of an object, re-oriented to it when it has one; the
// drawable, null for a null object or one without.
void OrientObjectInstance(cXObject* obj);
IVokInstance* GetObjectInstance(cXObject* obj);

class EGlobal {
public:
    enum eDrawTransparentObjects : int32_t { none = 0, roof = 1, hut_objects = 2 };

    // Resources the hub references; their contents are the data's.
    static constexpr uint32_t kWhiteShaderID = 0x1A18CA65;
    static constexpr uint32_t kBlackShaderID = 0xEA090184;
    static constexpr uint32_t kObjectWhiteShaderID = 0x39B9B2BF;
    static constexpr uint32_t kUiDataID = 0xA173A1EE;
    static constexpr uint32_t kPelmoUiDataID = 0x37A8CFB9;
    static constexpr uint32_t kDOVQuickdataID = 0x2A2AF469;
    static constexpr uint32_t kSpriteIdToResIdID = 0x0C33DB41;
    static constexpr uint32_t kTileDataID = 0x19A16F2D;
    static constexpr uint32_t kWorldQuickdataID = 0xCD23D3F3;
    static constexpr uint32_t kGlobalsDatasetID = 0x5012E600;
    static constexpr int32_t kNumUI2DEntries = 19;

    EGlobal();
    ~EGlobal() = default;
    EGlobal(const EGlobal&) = delete;
    EGlobal& operator=(const EGlobal&) = delete;

    // Fonts, quick data, options, the tweakable table and, when the movie
    // viewer is new, the user interface with its root movie; each object
    // only while its field is null.
    void LoadIntroRequirements();
    // The tweakables reachable by the simulator, and a new tweakable table.
    void LoadPreGlobalRequirements();
    // The state of a game about to start: the house data's sets, tables and
    // shaders, the sprite, picture-in-picture, camera-director and rumble
    // objects, the simulator's globals and the family-construction record.
    void SetDefaults();
    // Releases and clears everything the hub made or referenced but the
    // screen manager, the localisable-text table and the tweakable values.
    void Reset();
    // The 54 bracketed keys of SubstitutionStrings.h.
    void SetupSubstitutionStrings();
    // The "NewUIStrings" text of the row named pRef; without that row the
    // text of "deprecated_string_message", and without both (or for a null
    // pRef) the empty text. Every caller passes a null pDefault.
    static BString2 GetNewUIString(const char* pRef, const char* pDefault);
    // The "GenderStrings" row's word for the sex, for keys "GS" and two
    // digits; any other key, or a missing row, gives the deprecated text.
    static BString2 GetGenderString(const char* pRef, bool bMale);

    // Texts and data. Each answers the empty text, 0 or a null view when its
    // image, table, row or key is missing.
    static BString2 GetPDAString(const char* key);
    static BString2 GetMemCardString(const char* key);
    // The item's text in the first "WantCategory" row of the category; later
    // rows of the same category are not searched.
    static BString2 GetWantFearCategoryString(int32_t categoryId, int32_t itemId);
    // The live-mode menu has no texts of its own.
    static BString2 GetLiveModeMenuUIString(const char*) { return BString2(); }
    // The first "RelationshipTable" row of the GUID; none for GUID 0.
    static RelationshipTable GetRelationshipTableRow(uint32_t guid);
    // The "HouseData" row's house name, level id and grass shader id.
    static BString2 HouseNameText(const char* key);
    static uint32_t GetHouseLevelId(const char* key);
    static uint32_t GetHouseGrassShaderId(const char* key);
    // Lot n's entry of the world row, for 1 <= n <= the entries.
    static Level::LevelData GetLevelData(int32_t lot);
    static Level::LevelData GetCurrentLevelData();
    static Level::WorldData GetWorldData();
    // The lot's lighting; the default one for a lot without an entry.
    static Level::LightingSequence GetHouseLightingSequence(int32_t lot);
    // The current house's lot's, the default without a house.
    static Level::LightingSequence GetCurrentHouseLightingSequence();
    // The "LevelLightingSequence" row "Default".
    static Level::LightingSequence GetDefaultLightingSequence();
    // Names the neighbourhood stores with a leading "#" become display
    // names: the "#" goes and at most 64 characters stay; for a house, the
    // "HouseData" row of those characters gives its name when there is one.
    // Other names are left as they are.
    static void GetNghFamilyName(BString2& name);
    static void GetNghHouseName(BString2& name);

    // Player cheats: 24 codes of up to six single button bits (a 0 entry
    // ends a code early), each code's union of bits and the union of all;
    // bit i of the cheat word is cheat i. Out-of-range codes and entries
    // read 0; cheat numbers outside 0..31 are never on and toggle nothing.
    static constexpr int32_t kNumPlayerCheats = 24;
    static constexpr int32_t kCheatCodeLength = 6;
    void InitPlayerCheats();
    // Code 23 only plays its sound; cheats 5 to 8 turned on give the person
    // editor a bonus item while it shows clothes.
    void TogglePlayerCheat(int32_t cheat);
    bool IsPlayerCheatOn(int32_t cheat) const;
    void ClearPlayerCheats() { m_globPlayerCheats = 0; }
    uint16_t GetPlayerCheatsSequence(int32_t code, int32_t index) const;
    uint16_t GetPlayerCheatsMask(int32_t code) const;
    uint16_t GetAllPlayerCheatsMask() const { return m_allCheatBtnMask; }
    static constexpr uint32_t kCheatCode23SoundID = 0x3A8DE294;
    static constexpr uint32_t kCheatOnSoundID = 0xFF0225B4;
    static constexpr uint32_t kCheatOffSoundID = 0x2D93D88C;

    void SetFastForwardEnable(bool on) { m_fastForwardEnable = on; }
    bool IsFastForwardEnabled() const { return m_fastForwardEnable; }
    const FloorSet& GetFloorSet() const { return _pFloorSet; }
    const WallSet& GetWallSet() const { return _pWallSet; }
    const FenceSet& GetFenceSet() const { return _pFenceSet; }
    void SetListenFlag(bool on) { m_bListenToController = on; }
    static void SetUIDrawEnable(bool on) { s_gbDrawUI = on; }
    static bool IsUIDrawEnabled() { return s_gbDrawUI; }
    static void SetUIUpdateEnable(bool on) { s_gbUpdateUI = on; }
    static bool IsUIUpdateEnabled() { return s_gbUpdateUI; }
    void SetCam(EVoksCam* camera) { _pCurCam = camera; }
    EVoksCam* GetCam() const { return _pCurCam; }
    void SetCameraDirector(CameraDirector* director) { _pCurCameraDirector = director; }
    static constexpr uint32_t GetGameFontID() { return 0x67F664FB; }

    static bool IsTransitionLoad(Globs::TransitionType type)
    {
        return type == Globs::kTTViaPortal || type == Globs::kTTViaMap;
    }
    bool IsTransitionLoad() const { return IsTransitionLoad(m_TransitionType); }
    bool InNPCEditorBasedToolMode() const
    {
        return Cheats.m_dovEnableVokNpcEditing || Cheats.m_dovEnableIconEditing;
    }
    // Family creation opens the family screen ("DOV_mode" 6) unless these
    // cheats send it straight to the person editor.
    bool CreatesOnFamilyScreen() const { return !Cheats.m_dovEnable && !InNPCEditorBasedToolMode(); }
    void SetAuthorModeCheats()
    {
        Cheats.m_cheatEnableFreeItems = true;
        Cheats.m_cheatEnableClothingCatalog = true;
        Cheats.m_cheatEnableAllObjectsMoveable = true;
    }
    // Houses and windows.
    // A set house is deleted, not only forgotten, so no reset finds it gone.
    void ClearCurHouse();
    // The current house becomes a new one for the lot at the hub's house
    // offset (none when it cannot be made).
    void SetCurHouse(int32_t house);
    // The current house's drawing, then its object drawables, are rebuilt;
    // nothing without a house.
    static void RecalcHouse();
    // The game camera's window, null without a camera.
    static E3DWindow* GetWin();
    // The world direction through a screen point; out is untouched without
    // a window or off its viewport.
    static void TransformToWorld(const EVec2& screen, EVec3& out);
    // The tile's pattern number in the wall set; 0 also for a tile that is
    // not there.
    static int32_t GetWallIndex(const WallTile& tile);
    // Player 0's tool position on the lot, in whole tiles (tile x from world
    // y); halves round up, negatives only truncate. (0, 0, 0) without a tool.
    static void GetCursorPosAsFtile(FTilePt& out);

    // The accessors the simulator calls, over the one hub.
    static cXPerson* GetSelectedPerson();

    // ---- Selection. Simulator global 3 mirrors the selected person's
    // object id and neighbourhood variable 4 its neighbour id. A null person
    // clears the selection and global 3 only: the former person keeps its
    // highlight.
    static void SetSelectedPerson(cXPerson* newSelection);
    // The selected person's social mode; the player is not asked.
    static bool IsPlayerInSocialMode(int32_t player);
    // The member index of the person in the family, -1 when absent.
    static int32_t GetFamilyIndexOfPerson(ObjectModule* module, Family* family, const cXPerson* person);
    // The first member after startIndex who can take the selection from sel;
    // with includeAtWork one away from the lot qualifies as well.
    static cXPerson* FindNextInFamily(Family* family, int32_t startIndex, cXPerson* sel, bool includeAtWork);
    // The next selectable person after sel, across families in order and
    // back round to sel's own; null with no family to search.
    static cXPerson* FindNextSelectablePerson(cXPerson* sel, bool includeAtWork);
    static void AdvanceSelectedPerson();
    // Selects the nearest member before startIndex (-1: from the last) who
    // can take the selection; false when none.
    static bool SelectPrevInFamily(Family* family, int32_t startIndex);
    static void ReverseSelectedPerson();
    static EHouse* GetHouse();
    static Globs::TransitionType GetTransitionType();
    static void SetTransitionType(Globs::TransitionType type);
    static int32_t GetTransitionID();
    static void SetTransitionID(int32_t id);
    static int32_t GetPreviousLot();
    static void SetPreviousLot(int32_t lot);
    static int16_t GetTransitioningNeighborID();
    static void SetTransitioningNeighborID(int16_t id);
    // The user-interface image 0x37A8CFB9, which holds "HouseData".
    static const ERQuickdata* GetUIQuickdata();
    static uint32_t GetPlayerCheats();

    // ---- Drawables and sprites.
    // Gives a non-person object the house's new drawable, or re-orients the
    // one it has; without a house's object manager nothing is made.
    static void AllocInstance(cXObject* obj);
    // Takes the drawable out of the house (clearing the selection when it
    // shows the selected person, global 3 untouched) and has the house's
    // object manager free it; the pointer is null afterwards either way.
    static void DestroyInstance(IBaseVokInstance** ppInstance);
    static ESpriteRender* AllocSpriteRenderer(cXObject* obj);
    static void FreeSpriteRenderer(cXObject* obj);
    static void UpdateSpriteRenderer(SpriteSlot* slot);
    // The sprite table's row of the id (rows sorted by resID), null when
    // none.
    static SpriteIdToResIdNode ConvertSpriteIdToResId(uint32_t id);
    // The counter-model table's first row, null when none.
    static ECntrMdlLkupTable GetCounterModelTable();
    // A type's drawable data: until the data manager lands, a type's data
    // counts as loaded as soon as it is asked for.
    static void LoadSelectorData(ObjSelector* sel, bool bWait);
    static void UnloadSelectorData(ObjSelector* sel);
    // The hub answers the object types' requests for their drawable data
    // (the simulator's TypeDataHub) from its start; a test fixture's reset
    // takes it away again.
    static void InstallTypeDataHub();
    static void UninstallTypeDataHub();
    // Whether an object of the tile other than the one ignored, or the
    // object itself, asks for a zero footprint (type misc flags 0x2, 0x4).
    static bool CheckForZeroExtentOverride(const CTilePt& tile, const cXObject* pObjToIgnore);
    static bool CheckForZeroExtentOverride(const cXObject* obj);

    // ---- Saving, screen and controller.
    // Before a save: pending drawing and loading are flushed, and in live
    // mode the house's walls and the floors are let go; the animators'
    // wall array is stale either way. EndSaveGame builds the house again.
    static void BeginSaveGame();
    static void EndSaveGame();
    // False while the display is in a mode of its own or the camera director
    // holds a letter-boxed locked shot. Asked only while the display exists.
    static bool IsSaveGameEnabled();
    // The background colour; its alpha and clear request stay.
    static void SetBackgroundColor(float r, float g, float b);
    // The options' screen offsets, limited to -25..25 (and stored so when
    // either was outside), applied to the screen.
    static void UseOptionsScreenAdjustXY();
    // Maps the player to the first controller, in slot order, whose select
    // was pressed this frame and answers its slot; 1 when the player is
    // mapped already, -1 when no select was pressed.
    static int32_t TryAutoMapPlayer();
    static void SetStartStallTimer() {}
    static void TraceStallTimer(const char* /*label*/) {}

    // Test fixtures: the hub as built, and every stand-in service's state
    // cleared; only once nothing the hub points at is still in use.
    static void ResetForTest();

    // ---- Fields, in the hub's order.
    uint16_t m_allCheatBtnMask = 0;
    uint16_t m_globCheatSequence[kNumPlayerCheats][kCheatCodeLength] = {};
    uint16_t m_globCheatMask[kNumPlayerCheats] = {};
    uint32_t m_globPlayerCheats = 0;
    EGameStateId _curGameState;
    float _global_house_offx = 0.0f;
    float _global_house_offy = 0.0f;
    int32_t ngh_offset = 0;
    int32_t m_dovIntroCamType = 0;
    KelViewer* _pKelViewer = nullptr;
    uint8_t _playerInteractorType[2] = {};
    cXPerson* _pSelectedVok = nullptr;
    EHouse* _pCurHouse = nullptr;
    int32_t m_renderPass = 0;
    EVoksCam* _pCurCam = nullptr;
    FloorSet _pFloorSet;
    WallSet _pWallSet;
    FenceSet _pFenceSet;
    CameraDirector* _pCurCameraDirector = nullptr;
    ERQuickdata* m_pUiData = nullptr;
    ERQuickdata* m_pPelmoUiData = nullptr;
    ERQuickdata* m_pSpriteIdToResId = nullptr;
    ERQuickdata* m_pTileData = nullptr;
    ERQuickdata* m_waveDataTable = nullptr;
    ERQuickdata* m_pDOVQuickdata = nullptr;
    ERQuickdata* m_pWorldQuickdata = nullptr;
    ERShader* m_pWhiteShader = nullptr;
    ERShader* m_pBlackShader = nullptr;
    ERFont* m_pFont = nullptr;
    ERFont* m_pFontShadowed = nullptr;
    ESpriteRenderMan* m_pSpriteMan = nullptr;
    EPictureInPicture* m_pPiP = nullptr;
    EVibrate* m_pVibrate = nullptr;
    ECheats* m_pCheats = nullptr;
    CameraDirector* m_pCameraDirector = nullptr;
    WantFearManager* m_pWantFearMan = nullptr;
    UIQDTarget* m_pUIQDTarget = nullptr;
    UIDBTarget* m_pUIDBTarget = nullptr;
    UIRouter* m_pRouter = nullptr;
    UIAUDIOTarget* m_pUIAUDIOTarget = nullptr;
    UIAnalog* m_pUIAnalog = nullptr;
    G2DTarget* m_pG2DTarget = nullptr;
    UIScreenManager* m_pUIScreenManager = nullptr;
    TRCTarget* m_pTRCTarget = nullptr;
    OrvelDialogPrimitive* m_pOrvelDialogPrim = nullptr;
    OptionsRecon* m_pOptionsRecon = nullptr;
    bool m_bCacheDataset = false;
    Logger* m_pSystemLogger = nullptr;
    Globs::TransitionType m_TransitionType = Globs::kTTUninitialized;
    int32_t m_PreviousLot = 0;
    int32_t m_TransitionID = 0;
    bool m_fastForwardEnable = true;
    eDrawTransparentObjects m_drawTransparentObjects = none;
    // The game camera's turn about the vertical axis, in degrees.
    float m_vCameraRotDegrees = 0.0f;
    ECheatVariables Cheats;
    // The player's family; 0 stands for 1 where a family is needed.
    int32_t m_playerFamilyNumber = 0;
    bool m_loadLuaRunScript = false;
    EString m_luaScriptToRun;
    bool m_bGotoNeighborhoodMode = false;
    bool m_bGotoStartMode = false;
    bool m_bGotoTransportMode = false;
    int32_t m_NeighborhoodHouseNum = 1;
    bool m_bStoryModeTransferHouses = false;
    int32_t m_StoryModeMoveIntoHouseNum = 0;
    bool m_bStoryModeStart = false;
    bool m_bLanguageSelected = false;
    uint32_t m_kelUpdateCount = 0;
    bool m_bDisableSave = false;
    bool m_bListenToController = true;
    uint32_t m_CheatCode = 0;
    uint32_t m_lastSaveSize = 0;
    uint32_t m_LastSavePercent = 0;
    UIDBData* m_pTwoPlayerRecord = nullptr;
    bool m_bKeepCurrentNGHLoaded = false;
    bool m_bAutotestIgnoreModalDialogs = false;
    bool m_bAutotestTurnOffTheDamnIntroCamBecauseItsFIngBROKEN = false;
    bool m_pauseMenuLockout = false;
    int16_t m_nTransitionSelectedNeighborID = 0;

private:
    static inline bool s_gbDrawUI = false;
    static inline bool s_gbUpdateUI = false;

    // ---- Game services still standing in until the hub's services land.
public:
    // The world grid's floors by pattern, none until a test gives them.
    static const std::vector<FloorTile>& GetFloorTiles() { return s_FloorTiles; }
    static void SetFloorTilesForTest(const std::vector<FloorTile>& floors) { s_FloorTiles = floors; }
    static int32_t CountDialogIcons() { return int32_t(s_DialogIcons.size()); }
    // Null outside the table.
    static const DialogIcon* GetDialogIcon(int32_t row)
    {
        return row >= 0 && row < CountDialogIcons() ? &s_DialogIcons[size_t(row)] : nullptr;
    }
    static void SetDialogIconsForTest(std::vector<DialogIcon> rows) { s_DialogIcons = std::move(rows); }
    // The person's drawable, one object for both of the machine's links;
    // nothing is linked when the drawable cannot be made. With a house, an
    // object manager and a level, the drawable is the manager's and it and
    // its shadow are in the level, placed and hidden by the person. Without
    // them (headless) the hub keeps a plain drawable, so the person is
    // still animated.
    static void AllocPersonInstance(cXPerson* person);
    static void SetPersonInstanceFailsForTest(bool fails) { s_bPersonInstanceFails = fails; }
    static int32_t CountPersonInstances() { return int32_t(s_PersonInstances.size()); }

private:
    static inline std::vector<DialogIcon> s_DialogIcons;
    static inline std::vector<FloorTile> s_FloorTiles;
    static inline std::vector<IBaseVokInstance*> s_PersonInstances;
    static inline bool s_bPersonInstanceFails = false;
};

// The hub's free functions.
// The simulator's funds; 0, or false for the set, without a simulator.
int32_t GetSimulatorFunds();
bool SetSimulatorFunds(int32_t funds);
// The selected family's saved pet points; 0, or false for the set, without
// that family. The set keeps the balance at 0 or more.
int32_t GetVokPetPoints();
bool SetVokPetPoints(int32_t points);
// The status line is not shown.
void SetUIStatusText(const char* format, ...);
// The console's tick counter.
uint32_t GetClockCycleCount();
// Starts loading the lot's preload dataset "lot_NN" followed by the suffix
// (the name cut at 71 characters); the dataset's resource id.
uint32_t LoadHousePreloadDataset(int32_t lot, const char* suffix);
