// The states of the game flow from power-on to the main menu's entry. Each
// screen state builds its picture with the pane toolkit and fades out over
// half a second before it goes on. Application thread.
#pragma once

#include "target/game/app/Fader.h"
#include "target/game/statemachine/StateMachine.h"

#include <cstdint>

class BackgroundPane;
class ERFont;
class LanguageSel;
class Wrapper;

// A full-screen picture in a wrapper of its own, faded as a whole.
class VoksPictureState : public StateMachineState {
public:
    using StateMachineState::StateMachineState;
    ~VoksPictureState() override { DestroyPicture(); }

    void Reset() override;
    void Draw(ERC* rc) override;
    void Shutdown() override { DestroyPicture(); }

    // The id last shown, 0 before the picture is built.
    uint32_t GetShownPicture() const { return m_shownPicture; }
    float GetPictureAlpha() const;
    const Fader& GetFader() const { return m_fader; }

protected:
    void BuildPicture();
    void DestroyPicture();
    void ShowPicture(uint32_t id);
    // The fader's step; true while a fade runs, with the picture following.
    bool AdvanceFade(float seconds);
    // The state's seconds, as its machine counts them.
    float SecondsInState() const;

    Wrapper* m_pLogoWrapper = nullptr;
    BackgroundPane* m_pLogoPane = nullptr;
    Fader m_fader;

private:
    // Set when the wrapper's font is the game font this state referenced.
    ERFont* m_pOwnFont = nullptr;
    uint32_t m_shownPicture = 0;
};

class TheVoksNGCHealthWarningState final : public VoksPictureState {
public:
    static constexpr float kSkipAfter = 1.5f;
    static constexpr float kTimeout = 20.0f;
    static constexpr float kPageSeconds = 5.0f;

    TheVoksNGCHealthWarningState() : VoksPictureState(1) {}
    void Startup() override;
    void Update(float seconds) override;

    uint32_t GetScreenA() const { return m_shaderIdScreenA; }
    uint32_t GetScreenB() const { return m_shaderIdScreenB; }

private:
    uint32_t m_shaderIdScreenA = 0;
    uint32_t m_shaderIdScreenB = 0;
};

class TheVoksChooseLanguageState final : public StateMachineState {
public:
    TheVoksChooseLanguageState() : StateMachineState(200) {}
    ~TheVoksChooseLanguageState() override;
    void Startup() override;
    void Reset() override;
    void Update(float seconds) override;
    void Draw(ERC* rc) override;
    void Shutdown() override;
    LanguageSel* GetLanguageSel() const { return m_pLanguageSel; }

private:
    LanguageSel* m_pLanguageSel = nullptr;
};

class TheVoksWiiNunchuckRequiredState final : public VoksPictureState {
public:
    TheVoksWiiNunchuckRequiredState() : VoksPictureState(2) {}
    void Startup() override;
    void Update(float seconds) override;
};

class TheVoksMemCardCheckState final : public StateMachineState {
public:
    TheVoksMemCardCheckState() : StateMachineState(3) {}
    void Startup() override;
};

class TheVoksOvMovieState final : public StateMachineState {
public:
    TheVoksOvMovieState() : StateMachineState(4) {}
    void Startup() override;
    void Update(float seconds) override;
    void Shutdown() override;

private:
    bool m_kelDisabled = false;
};

class TheVoksQuarnelLogoState final : public VoksPictureState {
public:
    TheVoksQuarnelLogoState() : VoksPictureState(5) {}
    void Startup() override;
};

class TheVoksVoksIntroMovieState final : public StateMachineState {
public:
    TheVoksVoksIntroMovieState() : StateMachineState(6) {}
    void Startup() override;
    void Shutdown() override;

private:
    bool m_bFadeOut = false;
    bool m_kelDisabled = false;
};

class TheVoksEnterMainMenuState final : public StateMachineState {
public:
    static constexpr int32_t kNumStages = 7;

    TheVoksEnterMainMenuState() : StateMachineState(8) {}
    void Startup() override;
    void Reset() override;
    void Update(float seconds) override;

    bool GetGlobalsDatasetLoaded() const { return m_bGlobalsDatasetLoaded; }
    uint32_t GetMainMenuDatasetID() const { return m_nMainMenuDatasetID; }
    const char* GetMainMenuDatasetName() const { return m_szMainMenuDatasetName; }
    // The label the last finished pass closed its timing with.
    const char* GetTimingLabel() const { return m_pTimingLabel; }

private:
    // One stage's pass; true to carry on with the next stage in this frame.
    bool RunStage(bool& done);

    bool m_bGlobalsDatasetLoaded = false;
    uint32_t m_nMainMenuDatasetID = 0;
    char m_szMainMenuDatasetName[64] = {};
    const char* m_pTimingLabel = nullptr;
};
