// The demo disc's iris and logo movies played as answers, for flow tests
// that run without the movie runtime: a viewer whose function calls are
// watched; the loading-screen machine's iris told it is loaded, a wipe
// under way within its call and the half's end on the movie's last frame; the
// game data's logo read as loaded, told its start and, on the movie's last
// frame, its end. Frame() stands for one frame of the movies, before the
// machines update.
#pragma once

#include "target/game/app/KelViewer.h"
#include "target/game/hub/GameData.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/ui/targets/OVLTarget.h"
#include "target/game/ui/targets/TIRTarget.h"
#include "tools/DemoIrisLogoScreens.h"

#include <cstring>
#include <string>
#include <vector>

class IrisLogoMovies {
public:
    IrisLogoMovies()
    {
        s_calls.clear();
        _gpKelViewer = &m_viewer;
        KelViewer::s_callWatcherForHost = &Watch;
    }
    ~IrisLogoMovies()
    {
        KelViewer::s_callWatcherForHost = nullptr;
        if (_gpKelViewer == &m_viewer) _gpKelViewer = nullptr;
    }
    IrisLogoMovies(const IrisLogoMovies&) = delete;
    IrisLogoMovies& operator=(const IrisLogoMovies&) = delete;

    void Frame()
    {
        PlayIris();
        PlayLogo();
        s_calls.clear();
    }
    // The movie functions called since the last frame of the movies.
    static int32_t CountCalls(const std::string& name)
    {
        int32_t n = 0;
        for (const std::string& call : s_calls) n += call == name ? 1 : 0;
        return n;
    }

private:
    void PlayIris()
    {
        const LoadingScreenStateMachine* const machine = LoadingScreenStateMachine::GetSingleton();
        TIRTarget* const iris = machine ? machine->GetIris() : nullptr;
        if (!iris) return;
        // A new iris (one may take the last one's place) is loaded at once.
        if (!iris->IsLoaded()) {
            m_irisAnswer.clear();
            iris->SetVariable("TIR_Loaded", "1");
        }
        for (const std::string& call : s_calls) {
            const bool in = call == TIRTarget::kTransitionInFunction;
            if (!in && call != TIRTarget::kTransitionOutFunction) continue;
            m_irisAnswer = in ? "TIR_TransInDone" : "TIR_TransOutDone";
            m_irisFrames = 0;
        }
        if (m_irisAnswer.empty() || ++m_irisFrames < kDemoIrisFrames) return;
        iris->SetVariable(m_irisAnswer.c_str(), "1");
        m_irisAnswer.clear();
    }
    void PlayLogo()
    {
        OVLTarget* const logo = GetGameData()->m_pOVLTarget;
        if (!logo) return;
        if (!logo->IsMovieLoaded()) {
            m_logoFrames = 0;
            VoksKelFreeFunc(logo->GetVariable("OVL_exists"));
            logo->SetVariable("OVL_start", "1");
        }
        if (++m_logoFrames == kDemoLogoFrames) logo->SetVariable("OVL_end", "1");
    }
    // The movie's functions report the wipe under way within the call.
    static void Watch(const char* name, int32_t, const char* const*)
    {
        s_calls.emplace_back(name ? name : "");
        const LoadingScreenStateMachine* const machine = LoadingScreenStateMachine::GetSingleton();
        TIRTarget* const iris = machine ? machine->GetIris() : nullptr;
        if (iris &&
            (s_calls.back() == TIRTarget::kTransitionInFunction || s_calls.back() == TIRTarget::kTransitionOutFunction))
            iris->SetVariable("TIR_TransInProgress", "1");
    }

    static inline std::vector<std::string> s_calls;
    KelViewer m_viewer;
    std::string m_irisAnswer;
    int32_t m_irisFrames = 0;
    int32_t m_logoFrames = 0;
};
