// SVQTarget: the save-and-quit questions, asked through the dialog service
// with no screen of their own: save, quit or both before leaving live play
// for the main menu, or whether to leave for the neighbourhood. A quit asks
// once more for confirmation; with the selected person about to die (or the
// pause menu locked) only that confirmation is asked, with no save offered.
// Backing out goes one question back, then to the pause menu. A save is
// posted for the memory-card manager, which tells the in-level state its
// end; a failed one asks again from the start. The in-level state makes it
// on requests 40 and 41 and deletes it with the pause menu's rebuild.
// Application thread.
#pragma once

#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

enum SVQMode : int32_t {
    SVQ_QuitToMainMenu = 0,
    SVQ_QuitToNeighborhoodScreen = 1,
};

enum SQVDialogState : int32_t {
    SVQState_NonPlazaRoot = 0,
    SVQState_PlazaRoot = 1,
    SVQState_NeighborhoodRoot = 2,
    SVQState_QuitConfirm = 3,
    SVQState_End = 4,
};

class SVQTarget : public UIObjectBase {
public:
    static constexpr uint32_t kNeighborhoodIcon = 0x4C544D65u;
    static constexpr uint32_t kSaveQuitIcon = 0x36D8A044u;
    // "MEM_source" for a save that returns to the pause menu, and for one
    // that goes on to the main menu.
    static constexpr int32_t kSaveSource = 4;
    static constexpr int32_t kSaveAndQuitSource = 9;

    // The question on show.
    enum Question : int32_t { kNone, kSaveOrQuit, kNeighborhood, kQuitConfirm, kDeathQuitConfirm };

    explicit SVQTarget(SVQMode mode);
    ~SVQTarget() override;

    char* GetVariable(const char* name) override;
    void SetVariable(const char*, const char*) override {}
    char16_t* GetLocalizable(const char* name) override;
    void Update() override {}

    void SpawnDialogsBegin();
    // A save started here has ended; the flag is not needed, the chain
    // starts again either way.
    void OnSaveGameComplete(bool success);

    void OnSaveOrQuitDialogClose(int selection);
    void OnNeighborhoodDialogClose(int selection);
    void OnQuitConfirmDialogClose(int selection);
    void OnDeathQuitConfirmDialogClose(int selection);
    void OnCancelDialog();

    SVQMode GetMode() const { return m_Mode; }
    SQVDialogState GetBackoutState() const { return m_BackoutState; }
    Question GetQuestion() const { return m_Question; }
    uint32_t GetDialogIconID() const { return m_DialogIconID; }

private:
    void SpawnSaveQuitDialogBox(int32_t state);
    // Back to the pause menu.
    void Shutdown();

    bool m_bSVQLoaded = false;
    SVQMode m_Mode;
    SQVDialogState m_BackoutState = SVQState_End;
    uint32_t m_ControllerFilterID = 0;
    uint32_t m_DialogIconID = kSaveQuitIcon;
    UIDialog m_QuitDialog;
    Question m_Question = kNone;
};
