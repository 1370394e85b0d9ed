/*
 * Plays one movie in the viewer for a given number of frames and traces variables it sets. Init
 * builds the surroundings the movie needs, from controller commands and font to the interface
 * database, and loads the movie last. Each Update reads input, advances and draws the movie and
 * writes a frame line, and Shutdown takes the pieces down again. Both reach the viewer through the
 * shared _gpKelViewer. A missing viewer or a failed load sets m_bFailed and m_done together.
 */
#include "target/game/app/VoksMovieApp.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERFont.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/Quickdata.h"
#include "common/engine/resource/QuickdataManager.h"
#include "common/engine/wii/VoksCtrlCommands.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/app/KelViewer.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIDBTarget.h"
#include "target/game/ui/core/UIQDTarget.h"

#include <new>

EVoksMovieApp::EVoksMovieApp(const char* movie, uint32_t frames) : m_movie(movie), m_frames(frames)
{
    // The viewer's frame reads the game data and counts into the hub: both
    // are made here, before any frame.
    GetGameData();
    GetULMGlobals();
    m_fullWindow.SetClip(TRect<float>(0.0f, 0.0f, 1.0f, 1.0f));
}

// What the demo disc's movies set.
constexpr const char* kTracedVariables[] = {"status"};

void EVoksMovieApp::VariableTracer::Start()
{
    // The functors and class name are in place before UIObjectBaseInit runs. A variable missing
    // from kTracedVariables gets no command installed here.
    BindUIObjectFunctors(*this);
    m_className = "VariableTracer";
    UIObjectBaseInit();
    for (const char* name : kTracedVariables) InstallSetVariableCommand(name);
}

void EVoksMovieApp::VariableTracer::SetVariable(const char* name, const char* value)
{
    // Null pointers become empty strings, since printing a null with %s is undefined.
    ULMDbgTrace("%s=%s\n", name ? name : "", value ? value : "");
}

void EVoksMovieApp::Init()
{
    if (_pCtrlMan) {
        _pCtrlMan->MapControllerCommands(g_voksCtrlCommands, g_voksCtrlNumCommands);
        _pCtrlMan->MapPlayerToController(0);
    }
    // The host lays text out in the game font it finds resident at start.
    m_pFont = _fontman.AddRef(GetGameFontID());
    KelViewer* const viewer = CreateKelViewer();
    if (!viewer) {
        ULMDbgTrace("voks-movie: no memory for the movie viewer\n");
        m_bFailed = m_done = true;
        return;
    }
    viewer->Init(nullptr);
    m_pRouter = new (std::nothrow) UIRouter;
    m_tracer.Start();
    // The database's localised defaults come from the hub's interface texts.
    m_pUiTexts = static_cast<ERQuickdata*>(_quickdataman.AddRef(EGlobal::kPelmoUiDataID));
    // The hub must have the texts before UIDBInit runs, or the defaults would have no source.
    GetULMGlobals()->m_pPelmoUiData = m_pUiTexts;
    UIDB::UIDBInit();
    m_pUIDBTarget = new (std::nothrow) UIDBTarget;
    m_pUIQDTarget = new (std::nothrow) UIQDTarget;
    // Loaded last, so the router, the tracer and the database targets have been set up when the
    // movie starts.
    if (!viewer->Load(m_movie, true)) m_bFailed = m_done = true;
}

void EVoksMovieApp::Update()
{
    if (KelViewer* const viewer = _gpKelViewer) {
        viewer->NewReadController(0, false, 0, true);
        viewer->UpdateAll();
        if (ERC* const rc = _pGfx ? _pGfx->Open(RC_IMMEDIATE) : nullptr) {
            m_fullWindow.Select(rc);
            viewer->Draw(rc);
            _pGfx->Close(rc);
        }
    }
    // What the movie sets is traced between the lines of its frames.
    ULMDbgTrace("voks-movie: frame %u\n", unsigned(_framecount));
    // Tested after the frame's work, so even an m_frames of 0 lets one Update through.
    if (_framecount >= m_frames) m_done = true;
}

void EVoksMovieApp::Shutdown()
{
    m_tracer.UIObjectBaseClean();
    delete m_pRouter;
    m_pRouter = nullptr;
    delete _gpKelViewer;
    delete m_pUIQDTarget;
    m_pUIQDTarget = nullptr;
    delete m_pUIDBTarget;
    m_pUIDBTarget = nullptr;
    UIDB::UIDBShutdown();
    // Cleared before the reference is given up, so the hub is not left pointing at released texts.
    GetULMGlobals()->m_pPelmoUiData = nullptr;
    if (m_pUiTexts) m_pUiTexts->DelRef();
    m_pUiTexts = nullptr;
    if (m_pFont) m_pFont->DelRef();
    m_pFont = nullptr;
}
