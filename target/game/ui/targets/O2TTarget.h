// O2TTarget: screen "O2T" (40), the pause menu's options page. It edits the
// options record in place, every change taking effect at once: the sound
// levels through the sound player, the picture position through the
// graphics, the rest read where the game uses it. Of its three tabs (0
// audio, 1 music, 2 other) the music tab is the music panel it owns. On
// leaving a tab with changes a keep-changes question asks whether to keep
// them; "no" puts back the values the tab was entered with, remembered in
// class statics that outlive the screen. From here the player can also save
// and quit to the main menu, the save run by the memory-card manager. The
// in-level state makes it on request 39 (and 29 when no options or
// save-and-quit screen is up), tells it a save's end, and deletes it on 26
// and 42; it posts 26 itself to close. At most one lives. Application
// thread.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/interactor/WiiMoteToGridInteractor.h"
#include "target/game/ui/core/HelpDialog.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>
#include <memory>

class MSSTarget;

class O2TTarget : public UIObjectBase {
public:
    enum Tab : int32_t { kTabAudio = 0, kTabMusic = 1, kTabOther = 2 };

    static constexpr int32_t kGridKeys = 47;
    static constexpr int32_t kMaxGridKeys = 100;
    static constexpr int32_t kMaxFreeWillDelay = 100;
    static constexpr int8_t kMaxVolume = 10;
    static constexpr int8_t kMaxScreenOffset = 25;

    static constexpr uint32_t kTitleIcon = 0x236750B6u;
    static constexpr uint32_t kScreenWizardPicture = 0x42530380u;
    static constexpr uint32_t kScreenWizardOtherPicture = 0xB7E82126u;
    struct TabIcon {
        const char* slot;
        uint32_t normal;
        uint32_t lit;
    };
    static constexpr TabIcon kTabIcons[] = {
        {"O2T_TabIcon0", 0xBE13DFA7u, 0xF1285FF3u},
        {"O2T_TabIcon1", 0x6B3CCB78u, 0xF282C727u},
        {"O2T_TabIcon2", 0x29B3AEEEu, 0x6E910274u},
    };

    // The argument is the request the page was opened for; the page is the
    // same for every one.
    explicit O2TTarget(int32_t request = 0);
    ~O2TTarget() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;

    // The close, as "O2T_Close_Screen" without its hold on the question.
    void Shutdown();
    // A save this page started has ended, whatever its result.
    void OnSaveGameComplete(bool success);
    void OnSaveSettingsDialogClose(int selection);
    // The last page's movie is gone: a new page may be made.
    static bool FlashScreenReady();
    static O2TTarget* GetSingleton() { return m_pSingletonPtr; }

    void RememberAudioOptions();
    void RestoreAudioOptions();
    void RememberGameOptions();
    void RestoreGameOptions();
    bool AudioOptionsModified() const;
    bool GameOptionsModified() const;

    int32_t GetCurrentTab() const { return m_CurrentTopLevelState; }
    int32_t GetPreviousTab() const { return m_PreviousTopLevelState; }
    bool IsSaveActive() const { return m_bSaveActive; }
    bool IsCancelling() const { return m_bIsCancelling; }
    bool IsDialogActive() const { return m_bDialogActive; }
    bool IsMovieLoaded() const { return m_O2TLoaded; }
    bool IsHelpShown() const { return m_HelpDialog.m_enabled; }
    MSSTarget* GetMusicPanel() const { return m_pMSSTarget.get(); }
    const InteractorModule::WiiMoteToGridInteractor& GetGrid() const { return m_WiiMoteToGridInteractor; }

    // The values the tabs were entered with.
    static inline int8_t m_CurrentSFXVolume = 0;
    static inline int8_t m_CurrentMusicVolume = 0;
    static inline int8_t m_CurrentAmbientVolume = 0;
    static inline int8_t m_CurrentVoiceVolume = 0;
    static inline bool m_bRumbleOn = false;
    static inline bool m_bCameraRotate = false;
    static inline bool m_bCameraRotateDC = false;
    static inline bool m_bFreeWill = false;
    static inline bool m_bFreeWillClassic = false;
    static inline int8_t m_DelayInitiateFreeWill = 10;

private:
    void ChangeTab(int32_t tab);
    void UpdateTabPictures(int32_t tab);
    void CheckLeave();
    void SpawnSaveSettingsDialog();
    void ShowHelp();
    void QuitGame();
    // The service has a dialog under way or waiting.
    static bool DialogServiceBusy();

    bool m_O2TLoaded = false;
    int32_t m_CurrentTopLevelState = kTabAudio;
    int32_t m_PreviousTopLevelState = kTabAudio;
    bool m_bSaveActive = false;
    UIDialog m_SaveSettingsDialog;
    uint32_t m_ControllerFilterID = 0;
    HelpDialog m_HelpDialog;
    bool m_bIsCancelling = false;
    bool m_bDialogActive = false;
    std::unique_ptr<MSSTarget> m_pMSSTarget;
    InteractorModule::WiiMoteToGridInteractor m_WiiMoteToGridInteractor{kGridKeys, "o2tSel", nullptr,
                                                                       "o2tDeSelectAll"};
    InteractorModule::CursorMovementTracker m_CursorTracker{-30, 640, -35, 448};
    EVec2 m_CursorPoint{0.0f, 0.0f};

    static inline O2TTarget* m_pSingletonPtr = nullptr;
};
