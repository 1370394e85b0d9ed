#include "common/engine/core/EApp.h"

#include "common/base/core/CharClass.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/core/EAudio.h"
#include "common/engine/core/EEngine.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/Movie.h"
#include "platform/dvd/DVD.h"
#include "platform/vi/VI.h"

#include <cstdint>
#include <cstring>

EApp* _pApp = nullptr;
bool EApp::s_discError = false;

namespace {

// Case-blind test that text begins with key; the rest of text, or null.
const char* AfterPrefixNoCase(const char* text, const char* key)
{
    for (; *key; ++text, ++key) {
        if (*text == '\0' || AsciiToLower(*text) != AsciiToLower(*key)) return nullptr;
    }
    return text;
}

// Removes every double quote from text, in place.
void StripQuotes(char* text)
{
    char* out = text;
    for (const char* in = text; *in; ++in) {
        if (*in != '"') *out++ = *in;
    }
    *out = '\0';
}

// Appends text to the joined argument string, cut to what the field holds.
void AppendCut(char* joined, const char* text)
{
    size_t used = std::strlen(joined);
    for (; *text && used + 1 < size_t(EApp::kArgumentStringSize); ++text) joined[used++] = *text;
    joined[used] = '\0';
}

}  // namespace

EApp::EApp()
{
    SetName("Application");
    _pApp = this;
}

EApp::~EApp()
{
    if (_pApp == this) _pApp = nullptr;
    delete m_pRootPath;
}

void EApp::Main()
{
    // The console's sizes, the text's long being 32 bits.
    ULMDbgTrace("Datatype sizes:\n");
    ULMDbgTrace("  char      = %d\n", int(sizeof(char)));
    ULMDbgTrace("  short     = %d\n", int(sizeof(int16_t)));
    ULMDbgTrace("  long      = %d\n", int(sizeof(int32_t)));
    ULMDbgTrace("  long long = %d\n", int(sizeof(int64_t)));
    ULMDbgTrace("  int       = %d\n", int(sizeof(int32_t)));
    ULMDbgTrace("  float     = %d\n", int(sizeof(float)));
    ULMDbgTrace("  double    = %d\n", int(sizeof(double)));
    SetupPaths();
    if (!_pEngine->Init()) return;
    SystemInit();
    while (!m_done) SystemUpdate();
    // A movie still playing holds the loader paused, which its shut-down waits for.
    if (m_pRMovie) LeaveMovie();
    Shutdown();
    _pEngine->ShutdownThreads(true);
}

void EApp::SetupPaths()
{
    if (!m_pRootPath) m_pRootPath = new EString;
    const char* const root = GetArg("-rp");
    *m_pRootPath = root ? root : "/";
}

const char* EApp::GetRootDirectory() const { return m_pRootPath ? m_pRootPath->c_str() : ""; }

void EApp::SetRootDirectory(const char* path)
{
    if (!m_pRootPath) m_pRootPath = new EString;
    *m_pRootPath = path ? path : "";
}

void EApp::PlayMovie(uint32_t id, int x, int y)
{
    if (id == 0) return;
    m_uNextMovieID = id;
    m_MovieX = x;
    m_MovieY = y;
    m_appNextState = E_APPSTATE_NEXTMOVIEPLAY;
}

OvHeap* EApp::GetMovieHeap() const { return MainHeap(); }

void EApp::SetArgs(int argc, char** argv)
{
    if (argc < 0 || argc > kMaxArgs || !argv) argc = 0;
    szArgumentString[0] = '\0';
    for (int i = 0; i < argc; ++i) {
        if (!argv[i]) continue;
        if (i > 0) AppendCut(szArgumentString, " ");
        AppendCut(szArgumentString, argv[i]);
        StripQuotes(argv[i]);
    }
    m_nArgc = argc;
    m_ppszArgv = argv;
}

const char* EApp::GetArg(const char* key) const
{
    if (!key) return m_nArgc > 0 ? m_ppszArgv[0] : nullptr;
    for (int i = 0; i < m_nArgc; ++i) {
        if (!m_ppszArgv[i]) continue;
        if (const char* rest = AfterPrefixNoCase(m_ppszArgv[i], key)) return rest;
    }
    return nullptr;
}

bool EApp::SkipForDiscError()
{
    switch (DVDGetDriveStatus()) {
        case DVD_STATE_NO_DISC:
        case DVD_STATE_COVER_OPEN:
        case DVD_STATE_WRONG_DISC:
        case DVD_STATE_RETRY:
            s_discError = true;
            break;
        // A pausing drive leaves the flag as it is. An idle one ends the
        // skipping: this host's drive idles once an error clears, and frames
        // would otherwise be skipped for good.
        case DVD_STATE_PAUSING:
            break;
        default:
            s_discError = false;
            break;
    }
    return s_discError;
}

bool EApp::SkipFrame()
{
    const bool discError = SkipForDiscError();
    return discError || (_pEngine && _pEngine->IsResetting());
}

void EApp::LeaveMovie()
{
    _pGfx->Flush();
    _pEngine->ExitMovieMode();
    if (m_pRMovie) {
        m_pRMovie->Stop();
        _movieman.DelRef(m_pRMovie, ENABLE_CACHING);
    }
    m_pRMovie = nullptr;
    CleanupAfterMovie();
}

void EApp::StartMovie()
{
    if (_pActualAudio) _pActualAudio->StopMusic();
    SetupForMovie();
    m_pRMovie = _movieman.AddRef(m_uNextMovieID);
    if (m_pRMovie) {
        _pEngine->EnterMovieMode();
        m_pRMovie->Start(m_MovieX, m_MovieY);
        m_appNextState = E_APPSTATE_MOVIEPLAY;
    } else {
        m_appNextState = E_APPSTATE_NORMAL;
    }
    m_uNextMovieID = 0;
}

void EApp::SystemUpdate()
{
    // A skipped frame still takes a retrace: the loop around this would
    // otherwise spin with no console call, and in lockstep the clock that
    // ends a disc error or a reset would never move.
    if (SkipFrame()) {
        VIWaitForRetrace();
        return;
    }
    if (m_appState == E_APPSTATE_MOVIEPLAY && m_appNextState != E_APPSTATE_MOVIEPLAY) LeaveMovie();
    if (m_appNextState == E_APPSTATE_NEXTMOVIEPLAY) StartMovie();
    m_appState = m_appNextState;
    _pEngine->PreFrameUpdate();
    if (m_pRMovie) m_pRMovie->Update();
    Update();
    _pEngine->PostFrameUpdate();
    PostFrameUpdate();
    if (m_pRMovie && m_pRMovie->IsFinished()) m_appNextState = E_APPSTATE_NORMAL;
    EThread::ValidateAllStacks();
}
