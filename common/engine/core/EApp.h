// EApp: the base of the game's application object, and the application
// thread's body. Its main routine sets up paths, initialises the engine and
// the game, then runs one frame per SystemUpdate until the application sets
// m_done. The game derives from it (one instance, `_pApp`, set by the
// constructor); the entry point hands it the command line and starts it.
#pragma once

#include "common/base/core/EString.h"
#include "common/base/core/EThread.h"

#include <cstdint>

class ERMovie;
class OvHeap;

enum EAppState {
    E_APPSTATE_NORMAL = 0,
    E_APPSTATE_NEXTMOVIEPLAY = 1,
    E_APPSTATE_MOVIEPLAY = 2,
};

enum OVERALL_GAME_STATE {
    GAME_STATE_CURRENT = -1,
    GAME_STATE_SINGLE_PLAYER = 0,
    GAME_STATE_SERVER = 1,
    GAME_STATE_CLIENT = 2,
    TOTAL_GAME_STATES = 3,
};

class EApp : public EThread {
public:
    static constexpr int kMaxArgs = 100;
    static constexpr int kArgumentStringSize = 256;
    static constexpr int kAppStackSize = 131072;

    EApp();
    ~EApp() override;

    // The application thread's body.
    void Main() override;
    // The root path: the text after the argument beginning with "-rp", else "/".
    virtual void SetupPaths();
    virtual void SetupForMovie() {}
    virtual void CleanupAfterMovie() {}
    virtual const char* GetRootDirectory() const;
    // For a program or test that has no command line to give "-rp".
    void SetRootDirectory(const char* path);
    virtual const char* GetBuildVersion() const { return "Ulm/Quarnel Engine v3.0 built 18:12:51 Aug 25 2007 "; }
    virtual const char* GetAppName() const { return "Untitled"; }
    // 0 for both: no prefetching and no scratch buffer.
    virtual uint32_t GetPrefetchBlockSize() const { return 0; }
    virtual uint32_t GetScratchBuffSize() const { return 0; }
    // Id 0 is ignored; otherwise the movie starts with the next frame.
    virtual void PlayMovie(uint32_t id, int x, int y);
    virtual void StopMovie() { m_appNextState = E_APPSTATE_NORMAL; }
    virtual bool IsMovieStarting() const { return m_appNextState != E_APPSTATE_NORMAL; }
    virtual bool IsMoviePlaying() const { return m_appState != E_APPSTATE_NORMAL; }
    virtual OvHeap* GetMovieHeap() const;
    virtual int GetEventTableSize() const { return 8; }
    virtual void SetGameState(OVERALL_GAME_STATE state) { gameState = state; }
    virtual void SetMenuOwner(OVERALL_GAME_STATE state) { menuOwner = state; }
    virtual void ShowInitialDisplay() {}
    // The game's start-up, its work before and after the engine's post-frame
    // update, and its shut-down.
    virtual void Init() {}
    virtual void Update() {}
    virtual void PostFrameUpdate() {}
    virtual void UpdateAfterHotSync() {}
    virtual void SystemInit() { Init(); }
    // One frame.
    virtual void SystemUpdate();
    virtual int GetAppStackSize() const { return kAppStackSize; }
    virtual void Shutdown() {}

    // Keeps at most 100 arguments (none for a count outside 0..100), joins
    // them into szArgumentString and strips double quotes from each in place.
    void SetArgs(int argc, char** argv);
    // Just past key in the first argument that begins with it, case ignored;
    // argv[0] for no key; null when none matches.
    const char* GetArg(const char* key) const;
    OVERALL_GAME_STATE GetGameState() const { return gameState; }

    bool m_done = false;
    bool m_activeApp = false;
    int m_nArgc = 0;
    char** m_ppszArgv = nullptr;
    char szArgumentString[kArgumentStringSize] = {};
    EAppState m_appState = E_APPSTATE_NORMAL;
    EAppState m_appNextState = E_APPSTATE_NORMAL;
    // The full-screen movie being played.
    ERMovie* m_pRMovie = nullptr;
    uint32_t m_uNextMovieID = 0;
    int m_MovieX = 0;
    int m_MovieY = 0;
    OVERALL_GAME_STATE gameState = GAME_STATE_SINGLE_PLAYER;
    OVERALL_GAME_STATE menuOwner = GAME_STATE_SINGLE_PLAYER;
    EString* m_pRootPath = nullptr;

    // Whether frames are being skipped for a disc error.
    static bool IsDiscErrorShown() { return s_discError; }
    static void ResetDiscErrorForTest() { s_discError = false; }

private:
    // Follows the drive status; true when the frame is to be skipped.
    static bool SkipForDiscError();
    // No frame runs while the disc reports an error or the console resets.
    static bool SkipFrame();
    void LeaveMovie();
    void StartMovie();

    static bool s_discError;
};

extern EApp* _pApp;
