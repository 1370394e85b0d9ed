// EDemoApp: the application the program runs until the game's own joins:
// it references every resource on the disc, checks what the kinds read,
// plays the disc's movie, posts one routine to the background thread, runs
// its frames with the shaders' clock at 6:30, drawing the grass strip, the
// rock model and the frame number in each, and ends the program. It reports through the engine's trace,
// slot 0's input included in every frame that controller is in use.
#pragma once

#include "common/engine/core/EApp.h"
#include "common/engine/core/EController.h"

#include <cstdint>

class EDemoApp : public EApp {
public:
    explicit EDemoApp(uint32_t frames) : m_frames(frames) {}
    // The command map installed at Init, as the game installs its own.
    void SetCommandMap(EBtnToCmdAssoc* commands, int32_t count)
    {
        m_commands = commands;
        m_numCommands = count;
    }

    const char* GetAppName() const override { return "Voks demo"; }
    void Init() override;
    void Update() override;
    void Shutdown() override;
    void SetupForMovie() override;
    void CleanupAfterMovie() override;

    static constexpr const char* kMovieName = "intro";
    // The time-of-day shader and the time its frames run at.
    static constexpr const char* kSkyName = "sky";
    static constexpr int kHours = 6;
    static constexpr int kMinutes = 30;
    // What each frame draws: the grass strip over the lower half, the rock
    // in its lower right and the frame number at the top left.
    static constexpr const char* kGroundName = "ground";
    static constexpr const char* kRockName = "rock";
    static constexpr const char* kFontName = "system";

private:
    static void BackgroundRoutine(void* self);
    void Draw();
    void TraceInput() const;

    uint32_t m_frames;
    uint32_t m_referenced = 0;
    bool m_backgroundDone = false;
    uint32_t m_backgroundFrame = 0;
    EBtnToCmdAssoc* m_commands = nullptr;
    int32_t m_numCommands = 0;
};
