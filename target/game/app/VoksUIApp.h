// EVoksUIApp: the application of voks-ui, which shows the interface working
// end to end. At Init it starts the hub's intro requirements as the game
// does (viewer, tables, router, targets, screen manager, dialog service,
// "lusk_root") with controller 0 as player 0; then, frame by frame, it
// loads the options screen through the screen manager, asks a two-option
// question over it, shows a help dialog once that is answered, and unloads
// the screen. Every call into the root's command function, every variable
// the movies set and each answer goes to the trace. A run that ends before
// both answers, or whose dialog screen never loads, is failed; the screen
// is unloaded all the same. With "-lotselectmap" it shows the lot-select
// map instead, every lot unlocked, person 0 on lot 1, for the run's frames
// (the script's presses reach it), then takes it down. With "-dovscreens"
// it shows the person editor's child screens over one edited man, each
// for a third of the run: the clothing grid of his face tattoos, the
// personality screen, the archetype chooser. Application thread.
#pragma once

#include "common/engine/core/EApp.h"
#include "common/engine/graphics/EWindow.h"
#include "target/game/ui/core/HelpDialog.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>
#include <memory>

class EVoksUIApp : public EApp, private HelpDialogCallback {
public:
    // Frames the options screen shows alone before the question.
    static constexpr uint32_t kScreenAloneFrames = 50;
    // Frames the dialog screen has to report itself loaded after a spawn.
    static constexpr uint32_t kDialogLoadFrames = 150;
    // Frames the screen has to go once the run is over.
    static constexpr uint32_t kClosingFrames = 100;

    explicit EVoksUIApp(uint32_t frames);
    ~EVoksUIApp() override;

    const char* GetAppName() const override { return "Voks interface"; }
    void Init() override;
    void Update() override;
    void Shutdown() override;

    // The run did not reach both answers: the program ends with status 1.
    bool Failed() const { return m_bFailed; }

private:
    enum class Step { LoadScreen, WaitScreen, Question, Help, Unload, Done };
    // Frames the map shows before the run takes it down.
    static constexpr uint32_t kMapClosingFrames = 20;

    // The options screen's game side: it answers that the screen exists
    // and the count it shows, and hears its button.
    class OptionsTarget : public UIObjectBase {
    public:
        void Start();
        ~OptionsTarget() override { UIObjectBaseClean(); }
        char* GetVariable(const char* name) override;
        void SetVariable(const char* name, const char* value) override;
        bool m_bLoaded = false;
        int32_t m_presses = 0;
        int32_t m_tracedCount = -1;
    };
    // The movies' message handler in front of the hub's router: it traces
    // what the movies set and passes everything on.
    class TracingHandler : public UIObjectBase {
    public:
        char* GetVariable(const char* name) override;
        void SetVariable(const char* name, const char* value) override;
    };
    class Question : public UIDialog {
    public:
        void SelectionCallback(int selection) override;
        int32_t m_answer = -1;
    };

    void onHelpDialogSelection(int selection) override;
    void RunInterfaceFrame();
    void Advance();
    void SpawnQuestion();
    // Past the frame limit or a dialog screen that never loaded: the
    // dialog goes, the screen is unloaded, and the run is failed.
    void Abandon(const char* why);
    void Finish();
    void AdvanceMap();
    void AdvanceDov();

    // The editor's mediator, its edited man and the child screen on show.
    struct DovShow;

    uint32_t m_frames;
    uint32_t m_frame = 0;
    uint32_t m_closingFrames = 0;
    uint32_t m_screenFrame = 0;
    uint32_t m_spawnFrame = 0;
    Step m_step = Step::LoadScreen;
    bool m_bFailed = false;
    int32_t m_helpAnswer = -1;
    EWindow m_fullWindow;
    OptionsTarget m_options;
    TracingHandler m_handler;
    Question m_question;
    HelpDialog m_help;
    bool m_bMapMode = false;
    UIObjectBase* m_pMap = nullptr;
    bool m_bDovMode = false;
    std::unique_ptr<DovShow> m_pDov;
};
