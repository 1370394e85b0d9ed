/*
 * Runs the interface frame by frame as a small state machine and records whether it behaved.
 * Update counts the frame, has RunInterfaceFrame take input, update and draw, and then has Advance
 * look at what that frame changed and move m_step on. The callbacks and variable handlers do not
 * move the steps: they record answers, presses and the screen's first query in members that
 * Advance polls. Init puts a tracing handler between the movies and the hub's router, and Shutdown
 * puts the router back before the hub is reset. The map and editor modes have step functions of
 * their own but share m_step and the closing limit.
 */
#include "target/game/app/VoksUIApp.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/Dataset.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/QuickdataManager.h"
#include "common/engine/wii/VoksCtrlCommands.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/app/KelViewer.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/DovVokState.h"
#include "target/game/app/VoksApp.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/simulator/core/LotManager.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/DOVArchetypeTarget.h"
#include "target/game/ui/targets/DOVGridTarget.h"
#include "target/game/ui/targets/DOVPersonalTarget.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"
#include "target/game/ui/targets/G2DTarget.h"
#include "target/game/ui/targets/LSMTarget.h"
#include "target/game/ui/targets/UIRouter.h"

#include <algorithm>

namespace {

// Counts the terminator. The longest answer is a negative 32-bit number, 11 characters and the
// terminator, so 16 is enough.
constexpr int32_t kAnswerSize = 16;
constexpr const char* kHelpName = "demo_help";
// The frame the trace's lines are in, so a run's pictures and sounds can be
// found from its trace.
uint32_t s_frame = 0;

// Installed as the viewer's call watcher. The loop stops once used is negative or reaches 512, so
// the write position stays inside the buffer and a long argument list is cut instead of
// overrunning.
void TraceCall(const char* name, int32_t count, const char* const* args)
{
    char line[512];
    int32_t used = Snprintf(line, int(sizeof(line)), "%s:", name ? name : "");
    for (int32_t i = 0; i < count && used >= 0 && used < int32_t(sizeof(line)); ++i)
        used += Snprintf(line + used, int(sizeof(line)) - used, " %s", args[i] ? args[i] : "");
    ULMDbgTrace("voks-ui: %s at frame %u\n", line, unsigned(s_frame));
}

// Read from the hub at each call, since the manager is there only once the hub has loaded it;
// Init, Advance and Finish test the result for null.
UIScreenManager* Screens()
{
    return GetULMGlobals()->m_pUIScreenManager;
}

// A text answer lives on the movie's heap, which the movie frees.
char* MovieText(const char* text)
{
    // The block has the fixed size kAnswerSize whatever the text, so longer text is cut. A failed
    // allocation is passed on as null.
    auto* const answer = static_cast<char*>(VoksKelMalloc(kAnswerSize));
    if (answer) Snprintf(answer, kAnswerSize, "%s", text);
    return answer;
}

// The editor's face tattoos: the grid's focus.
constexpr int32_t kDovFaceTattooFocus = 33;
// Used as the length of kScreens, as the divisor of the run, and as the index one past the last
// screen, which means none.
constexpr int32_t kDovScreens = 3;

}  // namespace

// The member order matters: mediator holds pointers to state and editor, and members are destroyed
// in reverse, so it goes before both.
struct EVoksUIApp::DovShow {
    DovShow() : state(DovVokDescription(true), 0)
    {
        // The fashion-head screen with the face tattoos highlighted: the
        // grid's focus.
        editor.HighlightUIFocus(DOVTargetMorvo::DOV_FASHION_HEAD_SCREEN, kDovFaceTattooFocus);
        mediator.SetVokState(&state);
        mediator.AddListener(&state);
        mediator.SetNavTarget(&editor);
    }
    // The screen was built over the mediator, so it must go before the members do.
    ~DovShow() { delete screen; }
    // The next screen, none after the last.
    void Open(int32_t which)
    {
        // The old screen goes before the new one is made, so two never stand at once. With which
        // at 3 no branch matches and screen stays null.
        delete screen;
        screen = nullptr;
        if (which == 0) screen = new DOVGridTarget(mediator);
        if (which == 1) screen = new DOVPersonalTarget(mediator, true);
        if (which == 2) screen = new DOVArchetypeTarget(mediator);
        shown = which;
    }
    // In the order of Open's choices; AdvanceDov waits on the last entry.
    static constexpr UIScreenID kScreens[kDovScreens] = {UIScreenID_CGR, UIScreenID_DOV_CPR, UIScreenID_DOV_CHT};

    // Without its user interface: the show needs its focus, not its stage.
    DOVTargetMorvo editor{true};
    DovVokState state;
    DovMediator mediator;
    UIObjectBase* screen = nullptr;
    int32_t shown = -1;
};

// Defined here because DovShow is incomplete in the header, and the unique_ptr needs the whole
// type to delete it.
EVoksUIApp::~EVoksUIApp() = default;

EVoksUIApp::EVoksUIApp(uint32_t frames) : m_frames(frames)
{
    // The viewer's frame reads the game data and counts into the hub.
    GetGameData();
    GetULMGlobals();
    m_fullWindow.SetClip(TRect<float>(0.0f, 0.0f, 1.0f, 1.0f));
}

void EVoksUIApp::OptionsTarget::Start()
{
    // The names installed below must match those GetVariable and SetVariable compare with.
    BindUIObjectFunctors(*this);
    m_className = "OPT";
    UIObjectBaseInit();
    InstallGetVariableCommand("OPT_exists");
    InstallGetVariableCommand("OPT_count");
    InstallSetVariableCommand("OPT_press");
}

char* EVoksUIApp::OptionsTarget::GetVariable(const char* name)
{
    // The screen reads both every frame: an answer is traced when it is new.
    char answer[kAnswerSize];
    if (varcmp(name, "OPT_exists")) {
        Snprintf(answer, kAnswerSize, "loaded");
        if (!m_bLoaded) ULMDbgTrace("voks-ui: %s \xE2\x86\x92 %s at frame %u\n", name, answer, unsigned(s_frame));
        // The movie's own query is the sign that its screen is up: Step::WaitScreen waits for this
        // flag.
        m_bLoaded = true;
    } else if (varcmp(name, "OPT_count")) {
        Snprintf(answer, kAnswerSize, "%d", m_presses);
        // m_tracedCount starts at -1, so the first answer of 0 is traced too; after that a line
        // appears only when a press has changed the count.
        if (m_presses != m_tracedCount)
            ULMDbgTrace("voks-ui: %s \xE2\x86\x92 %s at frame %u\n", name, answer, unsigned(s_frame));
        m_tracedCount = m_presses;
    } else {
        return nullptr;
    }
    return MovieText(answer);
}

// The count the screen shows is of its button's presses.
void EVoksUIApp::OptionsTarget::SetVariable(const char* name, const char*)
{
    // The value is ignored: setting the name is the press.
    if (varcmp(name, "OPT_press")) ++m_presses;
}

char* EVoksUIApp::TracingHandler::GetVariable(const char* name)
{
    UIRouter* const router = GetULMGlobals()->m_pRouter;
    return router ? router->GetVariable(name) : nullptr;
}

void EVoksUIApp::TracingHandler::SetVariable(const char* name, const char* value)
{
    // The empty strings stand in for null in the trace alone; the router below gets the pointers
    // as they came. The line comes before whatever the router's targets trace in response.
    ULMDbgTrace("voks-ui: set %s %s at frame %u\n", name ? name : "", value ? value : "", unsigned(s_frame));
    if (UIRouter* const router = GetULMGlobals()->m_pRouter) router->SetVariable(name, value);
}

void EVoksUIApp::Question::SelectionCallback(int selection)
{
    // Any answer from 0 up ends Step::Question at the next Advance, because -1 means not answered
    // yet.
    m_answer = selection;
    ULMDbgTrace("voks-ui: answer %d at frame %u\n", selection, unsigned(s_frame));
}

void EVoksUIApp::onHelpDialogSelection(int selection)
{
    m_helpAnswer = selection;
    ULMDbgTrace("voks-ui: help answered %d at frame %u\n", selection, unsigned(s_frame));
}

void EVoksUIApp::Init()
{
    _quickdataman.SetCurrentLanguage(EVoksApp::GetDefaultLanguage());
    // Held for the whole run; Shutdown gives this reference back.
    _datasetman.AddRef(EGlobal::GetGameFontID());
    EGlobal* const hub = GetULMGlobals();
    hub->LoadIntroRequirements();
    if (!_gpKelViewer || !hub->m_pRouter || !Screens() || !hub->m_pG2DTarget) {
        ULMDbgTrace("voks-ui: the interface did not start\n");
        // The return below skips the options target, the handler and the mode flags, so nothing
        // later may assume that Init ran to its end.
        m_bFailed = m_done = true;
        return;
    }
    if (_pCtrlMan) {
        _pCtrlMan->MapControllerCommands(g_voksCtrlCommands, g_voksCtrlNumCommands);
        _pCtrlMan->MapPlayerToController(0);
    }
    EGlobal::SetUIUpdateEnable(true);
    EGlobal::SetUIDrawEnable(true);
    m_options.Start();
    // The router stays the hub's; the handler only sees what passes.
    _gpKelViewer->NewRemoveMessageHandler(hub->m_pRouter);
    // The handler looks the router up in the hub at each call, so variables still reach the
    // targets though the viewer no longer knows the router.
    _gpKelViewer->NewSetMessageHandler(&m_handler);
    KelViewer::s_callWatcherForHost = TraceCall;
    // If both arguments are given the map wins, because Advance tests it first.
    m_bMapMode = GetArg("-lotselectmap") != nullptr;
    m_bDovMode = GetArg("-dovscreens") != nullptr;
}

void EVoksUIApp::RunInterfaceFrame()
{
    KelViewer* const viewer = _gpKelViewer;
    if (!viewer) return;
    viewer->NewReadController(0, false, 0, true);
    viewer->UpdateAll();
    UIAUDIO::Instance()->Update();
    // When no context opens the frame is not drawn, but input, movies and sound have already moved
    // on.
    if (ERC* const rc = _pGfx ? _pGfx->Open(RC_IMMEDIATE) : nullptr) {
        m_fullWindow.Select(rc);
        viewer->Draw(rc);
        _pGfx->Close(rc);
    }
}

void EVoksUIApp::Update()
{
    // Counted before anything runs, so the first frame is 1 and 0 can mean "not seen yet" in
    // m_screenFrame.
    s_frame = ++m_frame;
    RunInterfaceFrame();
    Advance();
    if (m_step == Step::Done) {
        m_done = true;
        return;
    }
    // The test for equality makes this fire once. A run already unloading is left to finish, and
    // the map and editor modes end by their own timing.
    if (!m_bMapMode && !m_bDovMode && m_frame == m_frames && m_step != Step::Unload) Abandon("dialog not answered");
    // Holds in all modes. With a limit of 600, frame 601 counts 1 and frame 701 counts 101, which
    // is over 100 and fails the run.
    if (m_frame > m_frames && ++m_closingFrames > kClosingFrames) {
        ULMDbgTrace("voks-ui: the screen did not go\n");
        m_bFailed = m_done = true;
    }
}

void EVoksUIApp::Advance()
{
    UIScreenManager* const screens = Screens();
    const G2DTarget* const dialogs = GetULMGlobals()->m_pG2DTarget;
    if (!screens || !dialogs) return;
    if (m_bMapMode) {
        AdvanceMap();
        return;
    }
    if (m_bDovMode) {
        AdvanceDov();
        return;
    }
    switch (m_step) {
        case Step::LoadScreen:
            screens->LoadUIScreen(UIScreenID_OPT);
            m_step = Step::WaitScreen;
            break;
        case Step::WaitScreen:
            if (!m_options.m_bLoaded) break;
            if (m_screenFrame == 0) m_screenFrame = m_frame;
            // A screen first seen at frame 10 gets its question at frame 60, when the difference
            // is no longer below 50.
            if (m_frame - m_screenFrame < kScreenAloneFrames) break;
            SpawnQuestion();
            m_step = Step::Question;
            break;
        case Step::Question:
            // A question spawned at frame 60 is given up at frame 211. The answer is tested as
            // well, so a dialog that has closed after being answered is not taken for one that
            // never loaded.
            if (!dialogs->IsG2DActive() && m_frame - m_spawnFrame > kDialogLoadFrames && m_question.m_answer < 0) {
                Abandon("the dialog screen G2D did not load");
                break;
            }
            if (m_question.m_answer < 0) break;
            m_help.SpawnHelpDialog(kHelpName, this, true, nullptr);
            m_step = Step::Help;
            break;
        case Step::Help:
            if (m_helpAnswer >= 0) Finish();
            break;
        case Step::Unload:
            // A dialog taken down goes on to its own unload.
            if (screens->IsUIScreenUnloaded(UIScreenID_OPT) && !dialogs->IsG2DActive()) m_step = Step::Done;
            break;
        case Step::Done:
            break;
    }
}

void EVoksUIApp::AdvanceMap()
{
    UIScreenManager* const screens = Screens();
    switch (m_step) {
        case Step::LoadScreen:
            // These values and the cheat are set before the target is made, so it finds them from
            // the start.
            UIDB::UIDBSetInt("INV_LotNumber", 1);
            UIDB::UIDBSetInt("DOV_neighborID", 0);
            GetULMGlobals()->Cheats.m_debugEnableAllLotSelectMap = true;
            m_pMap = new LSMTarget;
            m_step = Step::WaitScreen;
            break;
        case Step::WaitScreen:
            // Written as a sum because the counts are unsigned: m_frames - 20 would wrap in a run
            // of 10 frames. With 300 frames the map goes at frame 280.
            if (m_frame + kMapClosingFrames < m_frames) break;
            delete m_pMap;
            m_pMap = nullptr;
            m_step = Step::Unload;
            break;
        case Step::Unload:
            if (screens->IsUIScreenUnloaded(UIScreenID_LotSelectMap)) m_step = Step::Done;
            break;
        default:
            break;
    }
}

// Each screen for a third of the run, the last taken down before its end
// so its unload is seen.
void EVoksUIApp::AdvanceDov()
{
    UIScreenManager* const screens = Screens();
    const uint32_t third = m_frames / kDovScreens;
    switch (m_step) {
        case Step::LoadScreen:
            UIDB::UIDBSetInt("DOV_mode", 0);
            m_pDov = std::make_unique<DovShow>();
            // An archetype is chosen while the editor is up.
            GetGameData()->m_pCharacterTarget = &m_pDov->editor;
            m_pDov->Open(0);
            m_step = Step::WaitScreen;
            break;
        case Step::WaitScreen: {
            // With 300 frames a third is 100, so screen 1 is due at frame 80, screen 2 at 180 and
            // none at 280. Under three frames the third is 0 and 1 is used, which avoids a
            // division by zero.
            const uint32_t at = (m_frame + kMapClosingFrames) / (third ? third : 1);
            const int32_t due = int32_t(std::min<uint32_t>(at, kDovScreens));
            if (due == m_pDov->shown) break;
            ULMDbgTrace("voks-ui: person editor screen %d at frame %u\n", int(due), unsigned(m_frame));
            m_pDov->Open(due);
            if (due == kDovScreens) m_step = Step::Unload;
            break;
        }
        case Step::Unload:
            if (screens->IsUIScreenUnloaded(DovShow::kScreens[kDovScreens - 1])) m_step = Step::Done;
            break;
        default:
            break;
    }
}

void EVoksUIApp::SpawnQuestion()
{
    m_question.body = EGlobal::GetNewUIString("demo_question", nullptr);
    m_question.selection0 = EGlobal::GetNewUIString("yes", nullptr);
    m_question.selection1 = EGlobal::GetNewUIString("no", nullptr);
    m_question.number_of_selections = 2;
    // The null pointer only tells makeFunctor which functor type to build. The functor is bound to
    // m_question, a member, so it stays valid while the dialog is up.
    m_question.m_cbFtor = makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), m_question, &Question::SelectionCallback);
    m_question.m_dialogName = "demo_question";
    m_question.SpawnDialog();
    m_spawnFrame = m_frame;
}

void EVoksUIApp::Abandon(const char* why)
{
    ULMDbgTrace("voks-ui: %s at frame %u\n", why, unsigned(m_frame));
    m_bFailed = true;
    // The dialog is hidden before the screen under it is unloaded, and Step::Unload then waits for
    // both to be gone.
    if (G2DTarget* const dialogs = GetULMGlobals()->m_pG2DTarget) dialogs->HideDialog();
    Finish();
}

void EVoksUIApp::Finish()
{
    if (UIScreenManager* const screens = Screens()) screens->UnloadUIScreen(UIScreenID_OPT);
    m_step = Step::Unload;
}

void EVoksUIApp::Shutdown()
{
    KelViewer::s_callWatcherForHost = nullptr;
    EGlobal* const hub = GetULMGlobals();
    if (_gpKelViewer) {
        _gpKelViewer->NewRemoveMessageHandler(&m_handler);
        if (hub->m_pRouter) _gpKelViewer->NewSetMessageHandler(hub->m_pRouter);
    }
    delete m_pMap;
    m_pMap = nullptr;
    // The game data points at the editor inside m_pDov, so the pointer is cleared before the
    // editor is destroyed.
    if (m_pDov) GetGameData()->m_pCharacterTarget = nullptr;
    m_pDov.reset();
    if (m_bDovMode) DovUtils::ReleaseQuickdata();
    // Done here, ahead of the hub's reset, and not left to the destructor, which runs after it.
    m_options.UIObjectBaseClean();
    hub->Reset();
    if (m_bMapMode) LotManager::ResetForTest();
    _datasetman.DelRef(EGlobal::GetGameFontID(), ENABLE_CACHING);
}
