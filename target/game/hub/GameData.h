// GameData: the game's record of where the player is: the overall game
// state, the flags of the game-play phases, the screens that are alive, the
// player record, the memory meter, the family-creation record and the
// legal-notice overlay. One instance, reached through GetGameData(); the
// calls the simulator makes are static forwarders over it. It also carries
// the game-flow operations more than one state needs: the frame gates, the
// neighbourhood loads, entering a house, storing a created family, the
// heads-up modes of objects and the load-stage hooks. Application thread,
// except LoadDefaultNeighborhood, a background routine that the
// application thread waits for.
#pragma once

#include "common/engine/core/QTimer.h"
#include "target/game/hub/EMemoryMeterWin.h"
#include "target/game/app/Player.h"

#include <cstdint>

class CAFTarget;
class DOVTargetMorvo;
class DovVokDescription;
class EFamilyConstructData;
class ELiveMode;
class ERC;
class Family;
class FlashPiMenu;
class H2DTarget;
class HUDTarget;
class M2MTarget;
class MMUTarget;
class Neighbor;
class OVLTarget;
class PAZTarget;
class UIObjectBase;

class GameData {
public:
    enum GameState : int32_t { Startup = 0, MainMenu = 1, Continue = 2, StoryMode = 3, FreePlay = 4 };
    // Bits of m_copyrightFlags.
    enum : uint32_t { kFadingIn = 0x1, kFadingOut = 0x2, kFadedIn = 0x4, kFadedOut = 0x8 };
    // Where the first six people of a new game start, by position.
    static constexpr int32_t kStartingLots[6] = {1, 7, 11, 14, 17, 17};
    static constexpr uint32_t kDefaultLogoID = 0xA5C4DE6B;

    GameData();
    ~GameData() = default;
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // ---- Frame gates of the game-flow machine.
    // False while the disc reports an error: the machine then runs no state.
    bool SystemPreUpdate();
    bool SystemPreDraw(ERC* rc);
    void SystemPostDraw(ERC* rc);

    // ---- The legal-notice overlay.
    void CopyrightFadeIn();
    void CopyrightFadeOut();
    // True on the frame a fade completes.
    bool CopyrightUpdate(float dt);
    void CopyrightDraw(ERC* rc);
    bool CopyrightUpLongEnough() const { return m_copyrightTimer.Time() > 5.0f; }
    bool CopyrightIsFadeOut() const { return (m_copyrightFlags & kFadingOut) != 0; }
    bool CopyrightIsFadedOut() const { return (m_copyrightFlags & kFadedOut) != 0; }
    bool CopyrightIsFadedIn() const { return (m_copyrightFlags & kFadedIn) != 0; }

    // ---- Game play.
    void GamePlayReset();
    void GamePlayShutdown();
    // A new game: the default neighbourhood copied into the save image,
    // loaded, its progress reset and saved back. Stops at the first step
    // that fails and keeps its name for GetLoadFailure.
    bool LoadDefaultNeighborhood();
    // A saved game: the neighbourhood and the families' thumbnails from the
    // image in the cache. False when the cache does not unpack or the
    // neighbourhood does not load.
    bool LoadSavedNeighborhood();
    // The step the last LoadDefaultNeighborhood stopped at; null after a
    // success.
    const char* GetLoadFailure() const { return m_pLoadFailure; }
    static void LoadPlayerFamilyThumbnails(bool bLoadFromDisk);
    static void UnloadPlayerFamilyThumbnails();
    void PlayerEnterHouse();
    void SetInitialVokSelectionFromSimulator();
    void GotoLiveMode();

    // ---- Person editor and family creation.
    void PrepareVokData(int32_t neighborId, int32_t nSlotIndex);
    void ReplaceVokData(int32_t neighborId, bool unused, int32_t nVokNum, int32_t nSlotIndex);
    void PrepCreateAFamilyData(int32_t family);
    bool SaveCreateAFamily(bool bNewGame, int32_t nPrimaryVokIndex);
    bool StoreCreateAFamilyDataNewGame(int32_t nPrimaryVokIndex);
    bool StoreCreateAFamilyDataExistingGame();
    static int32_t CreateAFamilyAddFamilyMember(Family* family, bool bIsPet);
    static bool SaveVokDescriptionToNeighbor(Neighbor* neighbor, DovVokDescription& description);

    // ---- Heads-up modes of objects: UI database values and flow requests.
    static bool GotoXamMode(int32_t hudMode, int32_t lotNum, int32_t temp3);
    static bool CustomUiMode(int32_t mode);

    // ---- Small operations.
    // Stores p when -1 <= p < 2, else -1; the previous value.
    int32_t SetBuildBuyPlayer(int32_t p);
    void SetBlackGraphicsBackgroundColor();
    void SetUglyGraphicsBackgroundColor();
    void UseConfigOptions() {}
    static uint32_t GetLocalizedVoks2Logo();
    void StageInitTiming(const float* times, int32_t count);
    void StageStartFrame();
    void StageEndFrame(const char* name, int32_t iOldStage, int32_t iNewStage);
    void StageEnd(const char* name, const char* tableLabel, bool bFinish);
    void StageOutputActualTimes(const char*) {}

    // ---- Accessors, over the one record.
    static GameState GetGameState();
    static void SetGameState(GameState state);
    static void SetInLevel(bool on);
    static int32_t GetSelectedFamily();
    static void SetSelectedFamily(int32_t family);
    static bool IsAuthorMode();
    // The developer switch "-quickfamily" (without "-dovscript"): family
    // creation takes the prepared family as it stands, with no family
    // screen and no closing show, for scripted runs that only pass by.
    static bool IsQuickFamilyCreation();
    static void SetAuthorMode(bool on);
    static bool IsBuildBuyMode();
    static void SetBuildBuyMode(bool on);
    static int32_t GetInitialVokSelection();
    static void SetInitialVokSelection(int32_t id);
    static EMemoryMeterWin* GetMemoryMeterWin();
    static Player* GetPlayer();
    static FlashPiMenu* GetPlayerPiMenu();
    static EVoksCam* GetPlayerCamera();
    // The player record's primary neighbour, refreshed on each call.
    static Neighbor* GetPrimaryNeighbor();

    // Test fixtures: the record as built, the player's objects included.
    static void ResetForTest();

    // ---- Fields, in the record's order.
    GameState m_gameState = Startup;
    EMemoryMeterWin m_memoryMeterWin;
    bool m_bDrawBlackOneFrame = false;
    bool m_bWasCtrlOneUnplugged = false;
    bool m_bWasCtrlTwoUnplugged = false;
    int32_t m_iFamilyNum = 0;
    DOVTargetMorvo* m_pCharacterTarget = nullptr;
    CAFTarget* m_pCAFTarget = nullptr;
    HUDTarget* m_pHUDTarget = nullptr;
    H2DTarget* m_pH2DTarget = nullptr;
    M2MTarget* m_pM2MTarget = nullptr;
    MMUTarget* m_pMMUTarget = nullptr;
    OVLTarget* m_pOVLTarget = nullptr;
    PAZTarget* m_pPAZTarget = nullptr;
    UIObjectBase* m_pPDSTarget = nullptr;
    EFamilyConstructData* m_pFamilyConstructData = nullptr;
    bool m_bAuthorModeSaveDuringTransitions = true;
    bool m_bLoadDefaultNeighborhood = true;
    bool m_bPreDrawStatus = false;
    bool m_bInLevel = false;
    bool m_bInGamePlay = false;
    bool m_bQuitGamePlay = false;
    bool m_bInTransition = false;
    bool m_bMUQuitBackToMainMenu = false;
    bool m_bQuittingToMainMenu = false;
    bool m_bFreePlayUnlocked = false;
    bool m_bUpdateWalls = false;
    ELiveMode* m_pLiveMode = nullptr;
    bool m_bCenterOnSelected = false;
    int32_t m_iCenterOnSelectedDelayFrames = 0;
    int32_t m_initialVok = 0;
    int32_t m_selectedFamily = 0;
    QTimer m_qtimer;
    bool m_VokSwitcherLockout = false;
    int32_t m_CraftingMode = 0;
    bool m_bAuthorMode = false;
    bool m_bBuildBuyMode = false;
    Player m_player;
    uint32_t m_copyrightFlags = 0;
    float m_copyrightAlpha = 0.0f;
    QTimer m_copyrightTimer;
    uint32_t m_bCtrlDisableBits = 0;
    int32_t m_BuildBuyPlayer = -1;

private:
    const char* m_pLoadFailure = nullptr;
    // The load-stage timing, kept for diagnosis only.
    static constexpr int32_t kMaxStages = 64;
    float m_stageExpected[kMaxStages] = {};
    int32_t m_stageCount = 0;
    float m_stageFrameStart = 0.0f;
    float m_stageLongestFrame = 0.0f;
};

// The one game-data record.
GameData* GetGameData();
