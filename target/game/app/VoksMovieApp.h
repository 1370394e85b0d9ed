// EVoksMovieApp: the application of voks-movie, which plays one interface
// movie on screen. At Init it loads the game font, makes the movie viewer
// with controller 0 as player 0, the interface's router and a target that
// traces the demo movies' variables as they are set ("name=value"), the
// interface database over the disc's interface texts with its target and
// the quick-data target, as the game's start-up makes them, then loads the
// movie and waits for it to report ready; a movie that never does ends the
// run as failed.
// Each frame reads the controller, updates the movies and draws them
// through a full-screen window, and traces its number ("voks-movie: frame
// N"), until the frame limit.
#pragma once

#include "common/engine/core/EApp.h"
#include "common/engine/graphics/EWindow.h"
#include "target/game/ui/targets/UIObjectBase.h"
#include "target/game/ui/targets/UIRouter.h"

#include <cstdint>

class ERFont;
class ERQuickdata;
class UIDBTarget;
class UIQDTarget;

class EVoksMovieApp : public EApp {
public:
    EVoksMovieApp(const char* movie, uint32_t frames);

    const char* GetAppName() const override { return "Voks movie"; }
    void Init() override;
    void Update() override;
    void Shutdown() override;

    // The movie did not load: the program ends with status 1.
    bool Failed() const { return m_bFailed; }

private:
    // Traces what the movie sets of the names it registers.
    class VariableTracer : public UIObjectBase {
    public:
        void Start();
        ~VariableTracer() override { UIObjectBaseClean(); }
        void SetVariable(const char* name, const char* value) override;
    };

    const char* m_movie;
    uint32_t m_frames;
    bool m_bFailed = false;
    ERFont* m_pFont = nullptr;
    EWindow m_fullWindow;
    UIRouter* m_pRouter = nullptr;
    ERQuickdata* m_pUiTexts = nullptr;
    UIDBTarget* m_pUIDBTarget = nullptr;
    UIQDTarget* m_pUIQDTarget = nullptr;
    VariableTracer m_tracer;
};
