// LoadingScreenStateMachine ('LdSc'): covers every long load. An iris closes
// over the old picture, the loading screen shows while the load runs, and a
// fresh iris opens over the new picture once the game says the load is
// finishing. The application makes the one instance at start-up; game code
// talks to it only through the static calls. While the iris closes and opens
// the console-requirement checks and the home-button menu are suspended.
#pragma once

#include "target/game/statemachine/LoadingScreen.h"
#include "target/game/statemachine/StateMachine.h"

#include <cstdint>

class TIRTarget;

class LoadingScreenStateMachine : public StateMachine {
public:
    static constexpr uint32_t kMachineId = 0x4C645363;  // 'LdSc'
    enum State : int32_t {
        kWaitingForLoad = 0,
        kLoadingScreenUpdate = 1,
        kIrisTransitionIn = 2,
        kIrisTransitionOut = 3,
    };

    LoadingScreenStateMachine();
    ~LoadingScreenStateMachine() override;

    // Adds the four states and asks for state 0.
    void Startup() override;

    // Each does nothing or answers false without a machine.
    static void StartingLoad(CLoadingScreen::eLoadingScreenMode mode);
    static void LoadFinishing();
    static bool LoadInProgress();
    // The screen is fully shown.
    static bool IsFadedIn();
    static bool IsFadingIn();
    static LoadingScreenStateMachine* GetSingleton() { return s_pSM; }

    void StartLoad(CLoadingScreen::eLoadingScreenMode mode, const char* name);
    void LoadStarted() { m_startLoad = false; }
    void LoadFinished() { m_finishLoad = true; }
    bool IsReadyToLoad() const { return m_startLoad; }
    bool IsLoadComplete() const { return m_finishLoad; }
    bool IsLoading() const { return GetCurStateId() != kWaitingForLoad || m_startLoad; }
    CLoadingScreen* GetLoadingScreen() const { return m_pLoadingScreen; }
    CLoadingScreen::eLoadingScreenMode GetMode() const { return m_mode; }

    // A screen that exists stays, with its mode.
    void CreateLoadingScreen(const char* name);
    void DeleteLoadingScreen();
    void CreateIris();
    void DeleteIris();
    TIRTarget* GetIris() const { return m_pIrisTransition; }

    // Each false without an iris.
    bool IsIrisLoaded() const;
    bool IsIrisTransitionInProgress() const;
    bool IsIrisTransitionOutComplete() const;
    bool IsIrisTransitionInComplete() const;
    void IrisTransitionIn();
    void IrisTransitionOut();

private:
    CLoadingScreen* m_pLoadingScreen = nullptr;
    CLoadingScreen::eLoadingScreenMode m_mode = CLoadingScreen::eLoadingScreenMode_to_main;
    TIRTarget* m_pIrisTransition = nullptr;
    bool m_startLoad = false;
    bool m_finishLoad = false;

    static inline LoadingScreenStateMachine* s_pSM = nullptr;
};
