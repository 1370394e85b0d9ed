// MMUTarget: screen "MMU" (41), the main menu: continue the saved game,
// start a new game or watch the credits, over the islands of its background
// scene (MMSTarget), which it owns. The main-menu state makes it on entering
// the menu and keeps it in the game data; the memory-card manager reads the
// highlighted choice, and the state tells the menu when the manager is done
// (OnStartGameComplete). A new game is always asked about first; the
// credits screen runs as its child until it reports "CRD_Completed". The
// menu maps the player's controller to the first remote that selects and
// reads the pointer onto the movie's button grid. One main menu lives at a
// time. Application thread.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/interactor/WiiMoteToGridInteractor.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class CRDTarget;
class ERFont;
class K2YTarget;
class MMSTarget;

// The developer switch that shows the free-play lots in the menu's lists.
extern bool g_ShowFreePlayLots;

enum MMU_MAIN_SCREEN_CHOICE : int32_t {
    MMU_CONTINUE_EXISTING_NEIGHBORHOOD = 0,
    MMU_CREDIT_CHOICE = 1,
    MMU_CREATE_NEW_NEIGHBORHOOD = 2,
    MMU_MAIN_SCREEN_CHOICE_CARDINAL = 3,
};

class MMUTarget : public UIObjectBase, public InteractorModule::GridInteractorResponseHandler {
public:
    static constexpr int32_t kGridKeys = 3;
    static constexpr int32_t kListEntries = 28;
    // The navigate and select sounds are the memory-card manager's.
    static constexpr uint32_t kShowSound = 0x5B1E0A41u;
    static constexpr uint32_t kHideSound = 0x2C19E3D7u;
    static constexpr uint32_t kBoxEnterSound = 0x64D8F18Cu;
    static constexpr uint32_t kBrowseSound = 0x0064AC15u;
    static constexpr uint32_t kHitSound = 0xCF99DB1Eu;
    static constexpr uint32_t kBirdPeckSound = 0x91E2C7A3u;
    static constexpr uint32_t kBirdFlapSound = 0x0E6FB842u;
    static constexpr uint32_t kGnomeStepSound = 0xA3570D1Eu;
    static constexpr uint32_t kGnomeGiggleSound = 0x4D86F25Bu;
    static constexpr uint32_t kGnomeBlinkSound = 0x7C31A9E6u;
    // The new-game question's icon.
    static constexpr uint32_t kQuestionIconShader = 0x8B0A3C55u;

    MMUTarget();
    ~MMUTarget() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;
    void HandleResponse() override {}

    // The highlighted choice: the one the memory-card manager acts on.
    MMU_MAIN_SCREEN_CHOICE GetCurrentMainScreenChoice() const { return m_CurrentTopLevelChoice; }
    // The memory-card manager has finished: a load accepted, or cancelled.
    void OnStartGameComplete(bool ok);

    void OnButtonChange(const char* value);
    void OnButtonSelect(const char* value);
    void CreateNewGameDialog();
    void OnNewGameDialogClose(int row);
    void LaunchNewGame();
    void LaunchSavedGame();
    static void SetupDOV();

    bool IsMovieLoaded() const { return m_bInitialized; }
    const CRDTarget* GetCreditsTarget() const { return m_pCRDTarget; }
    const MMSTarget* GetBackgroundScene() const { return m_pMMSTarget; }
    const UIDialog& GetDialog() const { return m_Dialog; }
    const InteractorModule::WiiMoteToGridInteractor& GetGrid() const { return m_WiiMoteToGridInteractor; }
    const bool (&GetAlternateIcons() const)[3] { return m_UseAlternateIcon; }

private:
    void PauseSlideshow();
    void UnpauseSlideshow();
    void CallMovie(const char* function);
    void DeleteCredits();

    bool m_bInitialized = false;
    MMU_MAIN_SCREEN_CHOICE m_CurrentTopLevelChoice = MMU_CONTINUE_EXISTING_NEIGHBORHOOD;
    MMU_MAIN_SCREEN_CHOICE m_PreviousTopLevelChoice = MMU_CONTINUE_EXISTING_NEIGHBORHOOD;
    CRDTarget* m_pCRDTarget = nullptr;
    UIDialog m_Dialog;
    ERFont* m_pFont = nullptr;
    K2YTarget* m_pK2YTarget = nullptr;
    bool m_UseAlternateIcon[3] = {};
    MMSTarget* m_pMMSTarget = nullptr;
    InteractorModule::WiiMoteToGridInteractor m_WiiMoteToGridInteractor{kGridKeys, "mmuSel", this, nullptr};
    InteractorModule::CursorMovementTracker m_CursorTracker{-30, 640, -35, 448};
    EVec2 m_CursorPoint{0.0f, 0.0f};
    // A console message was up as this frame's input began.
    bool m_bHeldByMessage = false;
};
