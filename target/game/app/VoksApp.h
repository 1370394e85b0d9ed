// EVoksApp: the game's application object, the one subclass of the engine's
// application, held in `_app`. It starts the game's data and singletons in
// a fixed order, creates the four machines that carry the game flow, runs
// the game's part of each frame and shuts down in reverse. The lot and the
// neighbourhood file the game starts on come from the command line
// ("-lot N", "-ngh NAME"). Application thread.
#pragma once

#include "common/engine/core/EApp.h"

#include <cstdint>

class EGameStateMan;
class ERC;
class EWindow;
class StateMachine;
class OvHeap;

class EVoksApp : public EApp {
public:
    static constexpr int32_t kNghNameSize = 16;

    EVoksApp();
    ~EVoksApp() override;
    EVoksApp(const EVoksApp&) = delete;
    EVoksApp& operator=(const EVoksApp&) = delete;

    // Unchecked: the command line checks the range before storing.
    static void SetStartLot(int32_t lot) { s_startLot = lot; }
    static int32_t GetStartLot() { return s_startLot; }
    // Accepts a name longer than 4 characters that contains ".ngh" or
    // ".NGH"; keeps its first 15 characters and sets the hub's offset of
    // the island it names. Any other name changes nothing.
    static void SetNghName(const char* name);
    static const char* GetNghName() { return m_nameOfNgh; }
    // "-lot N" and "-ngh NAME", as separate arguments or as words of one.
    void parseCommandLine();

    const char* GetBuildVersion() const override { return "Wii The Voks 2 Console Build B.08.09.0"; }
    const char* GetAppName() const override { return "The Voks Dunmarra"; }
    int GetEventTableSize() const override { return 0; }
    OvHeap* GetMovieHeap() const override;
    void SetGameState(OVERALL_GAME_STATE state) override { EApp::SetGameState(state); }
    static int32_t GetDefaultLanguage();

    void ShowInitialDisplay() override;
    void Init() override;
    void initContinue();
    static void LoadSimulatorGlobs();
    void Update() override;
    void UpdateCheats();
    void UpdateKel();
    void UpdateGame();
    // The simulator's sounds while no full-screen movie plays, then the
    // interface's sounds and ambience.
    void UpdateAudio();
    // Animates the shaders by the clock of dt.
    void UpdateShaders(float dt);
    // What the shaders are animated by: dt (the frame's time when 0) scaled
    // by the game's speed, at the lot's time of day and weather; with no lot,
    // the weather's own hour, weather and step while it forces rain.
    struct ShaderClock {
        float engineTime = 0.0f;
        float resourceTime = 0.0f;
        int32_t hour = 0;
        int32_t minute = 0;
        int32_t weather = 0;
    };
    static ShaderClock GetShaderClock(float dt);
    void UpdateDraw();
    void UpdateReset();
    void PostFrameUpdate() override;
    void Shutdown() override;
    // Init's step 24: the shader ids of the interface data's
    // "LocalizationShaders", in the shader manager's heap, for the shaders
    // to read. Nothing without the table or its rows.
    static void LoadLocalizationShaders();
    static void ReleaseLocalizationShaders();
    // Init's step 19: the run's save image when there is none yet, with the
    // interface's save sections registered in it and their load buffers.
    // An image that already exists is left as it is.
    static void CreateSaveImage();

    // The picture ShowInitialDisplay shows for a console language (low 8
    // bits of the setting) on a wide or a 4:3 television.
    static uint32_t InitialDisplayShader(uint32_t consoleLanguage, bool wide);

    // The host's --frames: the frame loop ends after this many frames (0:
    // no limit).
    void SetFrameLimitForHost(uint32_t frames) { m_frameLimit = frames; }

    EGameStateMan* GetGameStateMan() const { return m_pGameStateMan; }
    EWindow* GetFullWindow() const { return m_pFullWindow; }
    void SetOkayToMapController1(bool okay) { m_bOkayToMapController1 = okay; }
    bool IsOkayToMapController1() const { return m_bOkayToMapController1; }
    // The application object while one exists; null otherwise.
    static EVoksApp* GetApp() { return s_pApp; }

    static float GetRebootTimer() { return s_gRebootTimer; }
    static bool IsHomeButtonEnabledByApp() { return s_bEnabledHBM; }

    // Test fixtures: lot 1 and no name, as at boot.
    static void ResetStartForTest();

protected:
    EGameStateMan* m_pGameStateMan = nullptr;
    ERC* m_prc = nullptr;
    EWindow* m_pFullWindow = nullptr;
    bool m_bOkayToMapController1 = false;

private:
    uint32_t m_frameLimit = 0;
    uint32_t m_frameCount = 0;
    // The four machines initContinue makes; the manager neither shuts them
    // down nor destroys them.
    static constexpr int kMachineCount = 4;
    StateMachine* m_machines[kMachineCount] = {};

    // Carried from frame to frame: how long the reset has been held, and
    // the drawn time before the home-button menu may open (one-way).
    static inline float s_gRebootTimer = 0.0f;
    static inline float s_hbmTime = 0.0f;
    static inline bool s_bEnabledHBM = false;

    static inline int32_t s_startLot = 1;
    static inline char m_nameOfNgh[kNghNameSize] = {};
    static inline EVoksApp* s_pApp = nullptr;
};

// The game-flow machine Init adds first.
StateMachine* CreateGameFlowMachine();
// One pass of game drawing.
void DrawGame(ERC* rc);
// Counts frames; nothing reads the count.
void ProfileHook();
