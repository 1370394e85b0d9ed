/*
 * Runs a load through four states: 0 waits, 2 closes an iris, 1 shows the screen, 3 opens a fresh
 * iris and goes back to 0. The states keep no data of their own and read the machine's two flags,
 * its screen and its iris on each update. StartLoad makes the screen and raises the start flag
 * that moves state 0 on. LoadFinished raises the finish flag, which state 1 waits for and which
 * cuts state 2 short.
 */
#include "target/game/statemachine/LoadingScreenStateMachine.h"

#include "target/game/statemachine/TRCStateMachine.h"
#include "target/game/ui/targets/TIRTarget.h"
#include "target/game/wii/BrummHomeButton.h"

#include <new>

namespace {

class LoadingScreenState : public StateMachineState {
public:
    using StateMachineState::StateMachineState;

protected:
    LoadingScreenStateMachine* Machine() const { return static_cast<LoadingScreenStateMachine*>(GetStateMachine()); }
    void Go(int32_t id) { OwnerSetNextState(id, 0.0f); }
    void UpdateScreen(float seconds) const
    {
        if (CLoadingScreen* const screen = Machine()->GetLoadingScreen()) screen->Update(seconds);
    }
    void DrawScreen(ERC* rc) const
    {
        if (CLoadingScreen* const screen = Machine()->GetLoadingScreen()) screen->DrawTopmost(rc, 1.0f);
    }
};

class LoadingScreenWaitingForLoadState final : public LoadingScreenState {
public:
    LoadingScreenWaitingForLoadState() : LoadingScreenState(LoadingScreenStateMachine::kWaitingForLoad) {}
    void Update(float) override
    {
        if (Machine()->IsReadyToLoad()) Go(LoadingScreenStateMachine::kIrisTransitionIn);
    }
};

class IrisTransitionInState final : public LoadingScreenState {
public:
    IrisTransitionInState() : LoadingScreenState(LoadingScreenStateMachine::kIrisTransitionIn) {}
    void Startup() override
    {
        TRCStateMachine::Monitor(false, 0);
        _wiiHomeButton.Disable(0, 0);
        Machine()->CreateIris();
    }
    void Update(float) override
    {
        LoadingScreenStateMachine* const m = Machine();
        // A load that finishes before the iris has closed does not wait for it. State 1 is entered
        // either way and, with the finish flag up, asks for state 3 on its first update.
        if (m->IsLoadComplete() || m->IsIrisTransitionInComplete()) {
            m->LoadStarted();
            Go(LoadingScreenStateMachine::kLoadingScreenUpdate);
        } else if (m->IsIrisLoaded() && !m->IsIrisTransitionInProgress()) {
            // The iris may need several updates to load. The in-progress test keeps a running
            // transition from being started again.
            m->IrisTransitionIn();
        }
    }
};

class LoadingScreenUpdateState final : public LoadingScreenState {
public:
    LoadingScreenUpdateState() : LoadingScreenState(LoadingScreenStateMachine::kLoadingScreenUpdate) {}
    void Update(float seconds) override
    {
        UpdateScreen(seconds);
        if (Machine()->IsLoadComplete()) Go(LoadingScreenStateMachine::kIrisTransitionOut);
    }
    void DrawTopmost(ERC* rc) override { DrawScreen(rc); }
};

class IrisTransitionOutState final : public LoadingScreenState {
public:
    IrisTransitionOutState() : LoadingScreenState(LoadingScreenStateMachine::kIrisTransitionOut) {}
    void Startup() override
    {
        // CreateIris keeps an iris that exists, so the used one has to go first to get one that
        // has not run yet.
        Machine()->DeleteIris();
        Machine()->CreateIris();
    }
    void Update(float seconds) override
    {
        LoadingScreenStateMachine* const m = Machine();
        if (m->IsIrisTransitionOutComplete()) {
            m->DeleteLoadingScreen();
            Go(LoadingScreenStateMachine::kWaitingForLoad);
        } else if (m->IsIrisLoaded() && !m->IsIrisTransitionInProgress()) {
            m->IrisTransitionOut();
        } else {
            UpdateScreen(seconds);
        }
    }
    void DrawTopmost(ERC* rc) override
    {
        // Update keeps the screen going both while the new iris loads and while it opens, but it
        // is drawn only before the iris moves. After that the new picture has to show through the
        // opening.
        if (!Machine()->IsIrisTransitionInProgress()) DrawScreen(rc);
    }
    // Undoes what state 2 switched off in its Startup, so the suspension also lasts through state
    // 1.
    void Shutdown() override
    {
        Machine()->DeleteIris();
        TRCStateMachine::Monitor(true, 0);
        _wiiHomeButton.Enable();
    }
};

}  // namespace

LoadingScreenStateMachine::LoadingScreenStateMachine() : StateMachine(0, kMachineId) { s_pSM = this; }

LoadingScreenStateMachine::~LoadingScreenStateMachine()
{
    DeleteLoadingScreen();
    DeleteIris();
    DeleteAllStates();
    // A machine built later may have taken over the singleton, and its registration must survive
    // this one.
    if (s_pSM == this) s_pSM = nullptr;
}

void LoadingScreenStateMachine::Startup()
{
    StateMachine::Startup();
    if (!FindStateById(kWaitingForLoad)) {
        AddState(new LoadingScreenWaitingForLoadState);
        AddState(new LoadingScreenUpdateState);
        AddState(new IrisTransitionInState);
        AddState(new IrisTransitionOutState);
    }
    SetNextState(kWaitingForLoad, 0.0f);
}

void LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode mode)
{
    if (s_pSM) s_pSM->StartLoad(mode, nullptr);
}

void LoadingScreenStateMachine::LoadFinishing()
{
    if (s_pSM) s_pSM->LoadFinished();
}

bool LoadingScreenStateMachine::LoadInProgress() { return s_pSM && s_pSM->IsLoading(); }

// Without a machine nothing is shown: answered false rather than read
// through a null singleton.
bool LoadingScreenStateMachine::IsFadedIn() { return s_pSM && s_pSM->IsIrisTransitionInComplete(); }

bool LoadingScreenStateMachine::IsFadingIn() { return s_pSM && s_pSM->m_startLoad; }

void LoadingScreenStateMachine::StartLoad(CLoadingScreen::eLoadingScreenMode mode, const char* name)
{
    m_mode = mode;
    m_startLoad = true;
    // Nothing else lowers the finish flag, so after an earlier load it is still up. Left so, it
    // would end states 2 and 1 of the new load at once.
    m_finishLoad = false;
    // Only state 0 polls the start flag, so any other state has to be redirected here. When
    // neither test below holds, as in state 1 with the iris at rest, the state stays and the
    // lowered finish flag keeps the screen up for the new load.
    if (GetCurStateId() != kWaitingForLoad) {
        if (IsIrisTransitionInProgress()) {
            m_startLoad = false;
            IrisTransitionIn();
            SetNextState(kIrisTransitionIn, 0.0f);
        } else if (IsIrisTransitionOutComplete()) {
            SetNextState(kIrisTransitionIn, 0.0f);
        }
    }
    CreateLoadingScreen(name);
}

void LoadingScreenStateMachine::CreateLoadingScreen(const char* name)
{
    if (!m_pLoadingScreen) m_pLoadingScreen = new (std::nothrow) CLoadingScreen(m_mode, name);
}

void LoadingScreenStateMachine::DeleteLoadingScreen()
{
    delete m_pLoadingScreen;
    m_pLoadingScreen = nullptr;
    // A load requested during state 1 never passes LoadStarted, so its flag is still up here. Left
    // up, it would make state 0 close another iris for a load that is already over.
    m_startLoad = false;
}

void LoadingScreenStateMachine::CreateIris()
{
    if (!m_pIrisTransition) m_pIrisTransition = new (std::nothrow) TIRTarget;
}

void LoadingScreenStateMachine::DeleteIris()
{
    delete m_pIrisTransition;
    m_pIrisTransition = nullptr;
}

bool LoadingScreenStateMachine::IsIrisLoaded() const { return m_pIrisTransition && m_pIrisTransition->IsLoaded(); }

bool LoadingScreenStateMachine::IsIrisTransitionInProgress() const
{
    return m_pIrisTransition && m_pIrisTransition->IsInTransition();
}

bool LoadingScreenStateMachine::IsIrisTransitionOutComplete() const
{
    return m_pIrisTransition && m_pIrisTransition->IsTransitionOutDone();
}

// The whole of state 1 counts as shown, whatever the iris says.
bool LoadingScreenStateMachine::IsIrisTransitionInComplete() const
{
    if (GetCurStateId() == kLoadingScreenUpdate) return true;
    return m_pIrisTransition && m_pIrisTransition->IsTransitionInDone();
}

void LoadingScreenStateMachine::IrisTransitionIn()
{
    if (m_pIrisTransition) m_pIrisTransition->TransitionIn();
}

void LoadingScreenStateMachine::IrisTransitionOut()
{
    if (m_pIrisTransition) m_pIrisTransition->TransitionOut();
}
