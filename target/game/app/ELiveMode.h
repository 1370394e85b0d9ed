// ELiveMode: live play, game mode 1 of the game-mode manager. Each frame it
// first decides whether the lot may run (the quit to the main menu, the lot
// start on the game-flow machine, the house change, a story start), then
// ticks the simulator and the systems that follow it in a fixed order, and
// answers the leaving requests the trees and screens leave in the hub. Its
// drawing is silent until the lot start has set it initialised. After a
// portal or map transition an intro hold keeps the lot hidden until the
// player's family is ready. It also loads and unloads the data every lot
// shares. One instance, which the game data points at while it lives.
// Application thread only.
#pragma once

#include "target/game/simulator/core/SndMode.h"
#include "target/game/statemachine/GameStateMan.h"

#include <cstdint>

class CameraDirector;
class ERC;
class ERShader;

// The game frame time: the frame time at the simulator's speed, 0 while a
// lot is assembled or the simulator is paused.
extern float _gamedt;

class ELiveMode : public EGameState {
public:
    static constexpr uint32_t kId = 1;
    // The game-flow machine's lot start and house change.
    static constexpr int32_t kLiveModeInitState = 18;
    static constexpr int32_t kChangeHouseState = 19;
    static constexpr uint32_t k2PlayerDivShaderID = 0x9F93FF74;
    static constexpr int32_t kNumLevelShaders = 4;
    static constexpr uint32_t kLevelShaderIDs[kNumLevelShaders] = {0xCA32F60F, 0x3FAD74B6, 0x149B26BE, 0xE07ADEFC};
    // Simulator global 39: -1 leaves free will to the options.
    static constexpr int32_t kFreeWillGlobal = 39;
    static constexpr uint32_t kSoundFadeTime = 32;
    static constexpr snd::eMode kLeavingSoundMode = snd::kLoad;

    enum IntroCameraStartState : int32_t {
        INTROCAMERA_NONE = 0,
        INTROCAMERA_TRIGGERED = 1,
        INTROCAMERA_INTOGAME = 6,
    };

    ELiveMode();
    ~ELiveMode() override;

    void Init(int32_t id) override;
    void Update() override;
    void Draw(ERC* rc) override;
    void Reset(int32_t id) override;
    void PauseAllSounds() override {}

    // False while the lot may not run this frame; the reason's step is done.
    bool IsReadyForUpdate();
    void ChangeHouse();
    void GotoStartMode();
    void QuitToMainMenu();
    void TriggerIntroCamera(CameraDirector* director);
    void UpdateIntroCamera();

    bool IsRunningIntroCamera() const { return m_introCameraState != INTROCAMERA_NONE; }
    IntroCameraStartState GetIntroCameraState() const { return m_introCameraState; }
    void SetInitialized(bool on) { m_bInitialized = on; }
    bool IsInitialized() const { return m_bInitialized; }
    void SetDontDraw(bool on) { m_bDontDraw = on; }
    void SetGoingToNeighborhoodMode(bool on) { m_bGoingToNeighborhoodMode = on; }
    // The story prompt is in its shown half of the blink.
    bool IsStoryPromptShown() const { return m_bPromptVisible; }

    // The data every lot shares: the level shaders, the ceiling shader and
    // the animators' wall pieces; unloading also drops the path-finding and
    // collision data.
    static void LoadLevelGlobalData();
    static void UnloadLevelGlobalData();

    IntroCameraStartState m_introCameraState = INTROCAMERA_NONE;
    // Seconds the intro hold still waits once the family is ready.
    float m_waitTimer = 0.0f;
    bool m_bStoryModeIntroScreenUp = false;
    bool m_bGoingToNeighborhoodMode = false;
    // A lot is being assembled: cameras, game time and tools are held.
    bool m_bSettingUp = false;
    bool m_bInitialized = false;
    bool m_bDontDraw = true;
    ERShader* m_p2PlayerDivShad = nullptr;

private:
    // The lot start runs as a call of the game-flow machine's state 18.
    static void CallLiveModeInit();
    void DrawMain(ERC* rc);
    void DrawStoryPrompt(ERC* rc);
    void EndIntroHold();
    void ApplyFreeWill();
    void HandleLeavingRequests();
    void Release2PlayerDivShader();

    // The story prompt's blink.
    float m_promptTimer = 0.0f;
    bool m_bPromptVisible = true;
};
