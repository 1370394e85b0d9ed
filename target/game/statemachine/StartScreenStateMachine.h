// The start screen ('STRT'), state 7 of the game flow: the title picture and
// the localised product logo with a blinking prompt to press start. Start
// counts only from 5 s on; it starts the menu music and the loading screen,
// and once the loading screen covers the picture the game flow goes on to
// the main menu's entry. The machine owns the timing record its one state
// shares. Application thread.
#pragma once

#include "target/game/statemachine/StateMachineFlow.h"

#include "common/base/core/EVec.h"

#include <cstdint>

class ERC;
class ERShader;

struct StartScreenVars {
    static constexpr float kBlinkSeconds = 0.43f;
    static constexpr float kPressStartDelay = 5.0f;

    void Reset();
    // Flips the prompt every 0.43 s.
    void Update(float seconds);
    void Shutdown() {}
    // The prompt, while in its visible phase and the hub has a font.
    void DrawPressStart(ERC* rc) const;

    float m_fFlashTimer = 0.0f;
    bool m_bDrawPrompt = true;
    float m_pressStartDelayTimer = 0.0f;
    float m_fStartDoneTime = 0.0f;
    float m_fStartTimeout = 15.0f;
    EVec2 m_vBarPos{0.5f, 0.805f};
    float m_fBarWidth = 0.6f;
    float m_fHighestProgress = 0.0f;
    void* m_pClipWin = nullptr;
    bool m_bDrawFirstTime = false;
    bool m_bMovieNeedsFading = false;
    bool m_bDelayStart = false;
    bool m_bAttractMode = false;

    static const EVec4 s_press_start_color;
    static const EVec2 s_press_start_position;
};

class TheVoksStartScreenStateMachine : public StateMachineFlow {
public:
    static constexpr uint32_t kMachineId = 0x53545254;  // 'STRT'

    TheVoksStartScreenStateMachine() : StateMachineFlow(7, kMachineId) {}
    ~TheVoksStartScreenStateMachine() override;

    void Startup() override;
    void Reset() override;
    void Update(float seconds) override;
    void Shutdown() override;

    // The record while the machine is started; null otherwise.
    static StartScreenVars* GetVars() { return s_pVars; }

private:
    static inline StartScreenVars* s_pVars = nullptr;
};

class StartScreenStartState : public StateMachineFlow {
public:
    static constexpr uint32_t kTag = 0x46535441;  // 'FSTA'
    static constexpr uint32_t kBackgroundId = 0x7F5ABC2D;
    static constexpr uint32_t kStartSoundId = 0x374BDCEA;
    static constexpr const char* kMenuMusic = "music_menu_theme_loop";

    StartScreenStartState() : StateMachineFlow(0, kTag) {}

    void Startup() override;
    void Shutdown() override;
    void Update(float seconds) override;
    void Draw(ERC* rc) override;

private:
    ERShader* m_pBg = nullptr;
    ERShader* m_pLogo = nullptr;
};
