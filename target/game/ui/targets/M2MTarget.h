// M2MTarget: screen "M2M" (55), the one entry to every save and load of
// the game. The main-menu, character-creation and in-level states make it
// on GAMESTATE_MEMORY_TARGET and keep it in the game data; "MEM_source",
// read once at construction, says what it is for. Once its movie reports
// "M2M_loaded" it asks its own questions (save before leaving, no space
// for a new game), runs a save or load flow and polls it every frame,
// writes "MEM_result" for its caller and posts the flow request that names
// where the game goes next; its owner deletes it when it takes that
// request. While it lives it holds every button and hides the pointer.
// Application thread.
#pragma once

#include "common/engine/core/EMemoryCard.h"
#include "target/game/interactor/WiiMoteToMenuInteractor.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/core/UIReflow.h"
#include "target/game/ui/targets/MemCardFlow.h"
#include "target/game/ui/targets/SaveGameTarget.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class MemCardSaveLoad;

class M2MTarget : public UIObjectBase, public UIDialog {
public:
    // Who set "MEM_source" before asking for the manager.
    enum Source : int32_t {
        kSourceMainMenu = 0,
        kSourceCreateAVok = 2,
        kSourcePauseSave = 4,
        kSourceOptionsQuit = 7,
        kSourceNeighborhoodSaveQuit = 8,
        kSourcePauseSaveQuit = 9,
        kSourceNeighborhoodSavePlay = 10,
    };

    // What the manager is doing.
    enum Mode : int32_t {
        kModeDecide = 0,          // from the main menu's choice
        kModeAbandoned = 1,       // closing the dialog goes to the failure destination
        kModeNewGameAccepted = 5,
        kModeNoSpace = 7,         // no space for a new game
        kModeNoSpaceFiles = 8,    // only free files are short
        kModeLoading = 10,
        kModeLoaded = 11,
        kModeAskSave = 12,        // save before leaving?
        kModeAskLeave = 13,       // leave without saving?
        kModeSaving = 16,
    };

    enum WidgetState : int32_t {
        WIDGETSTATE_INVISIBLE = 0,
        WIDGETSTATE_INITIALIZING = 1,
        WIDGETSTATE_VISIBLE = 2,
        WIDGETSTATE_RETURN = 3,
        WIDGETSTATE_UNLOADING = 4,
        WIDGETSTATE_UNLOADED = 5,
    };

    // The rows its widget would list.
    static constexpr int32_t kItems = 8;
    // The flags of the flows it makes.
    static constexpr int32_t kLoadFlags = 7;
    static constexpr int32_t kSaveFlags = SaveGameTarget::kFlagOfferManage;
    // Saving from character creation or the neighbourhood screen leaves the
    // lot out of the save.
    static constexpr int32_t kSaveFlagsOffLot = SaveGameTarget::kFlagOfferManage | SaveGameTarget::kFlagKeepLot;

    M2MTarget();
    ~M2MTarget() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;

    void SelectionCallback(int selection) override;
    void ZeroInputCallback() override {}
    void DialogClosedCallback() override;

    // What the save and load flows ask of it.
    MemoryDevice_t GetDevice() const { return m_port.device; }
    void HideWidget();

    int32_t GetMode() const { return m_mode; }
    int32_t GetEntryMode() const { return m_entryMode; }
    WidgetState GetWidgetState() const { return m_widgetState; }
    const MemCardSaveLoad* GetSaveLoadTarget() const { return m_saveLoadTarget; }
    bool IsMovieLoaded() const { return m_M2MLoaded; }
    // How often its movie elements were hidden.
    int32_t CountHideWidget() const { return m_hideWidgetCount; }

    // The port its flows use: pending (255, 255) until a source or a choice
    // sets it.
    MemoryDevicePort_t m_port;
    // "MEM_source" was 2: saving from character creation.
    bool m_bInCreateAVok = false;

private:
    void Start();
    bool AnswerUnshownDialog();
    void Decide();
    void PrepareLoadGame();
    void PrepareNewGame();
    void StartLoadedGame();
    void PollLoadSaveTarget();
    void DeleteSaveLoadTarget();
    void OnSaveLoadSucceed();
    void OnSaveLoadFailed();
    void ReturnFailureDestination();
    void Leave();
    void SetCurrState(WidgetState state);
    void UpdateWidgetState();
    void UnloadDialog();
    void ClearTexts();
    // Where a save, or its refusal, from source leads.
    static StateMachineFlow::eGameState SuccessDestination(int32_t source);
    static StateMachineFlow::eGameState FailureDestination(int32_t source);
    // The main menu's choice is a new game.
    static bool NewGameChosen();

    void ShowQuestion(const MemCardDialogLayout& layout, const BString2& text);
    void SpawnCreateAVokSaveDialog();
    void SpawnGameSaveDialog();
    void SpawnLeaveWithoutSavingDialog();
    void SpawnNoSpaceDialog(SaveGameTarget::NoSpaceType type);

    MemCardSaveLoad* m_saveLoadTarget = nullptr;
    int32_t m_mode = kModeDecide;
    int32_t m_entryMode = kModeDecide;
    UIReflow reflow;
    bool m_M2MLoaded = false;
    BString2 m_body;
    BString2 m_item_text[kItems];
    int32_t m_boxHeight = -1;
    uint32_t m_optionHeight = 0;
    WidgetState m_widgetState = WIDGETSTATE_INVISIBLE;
    WidgetState m_widgetStatePrev = WIDGETSTATE_INVISIBLE;
    uint32_t m_filterId = 0;
    bool m_bSelectionMade = false;
    StateMachineFlow::eGameState m_destState = StateMachineFlow::eGameState(0);
    bool m_bInNeightborhood = false;
    InteractorModule::WiiMoteToMenuInteractor m_WiiMoteToMenuInteractor;
    // "MEM_source" as read at construction; what it asks for is started at
    // the first update after the movie has loaded.
    int32_t m_source = -1;
    bool m_bStarted = false;
    int32_t m_hideWidgetCount = 0;
    MemCardUnshownDialog m_unshown;
};
