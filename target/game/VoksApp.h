// EVoksApp: the game's application object, the one subclass of the engine's
// application. This much of it: the lot and the neighbourhood file the game
// starts on, both settable from the command line ("-lot N", "-ngh NAME"),
// and the game-mode manager it owns, which live play runs in. The rest of
// the application (start-up order, frame, shut-down) builds on these.
// Application thread.
#pragma once

#include "common/engine/core/EApp.h"

#include <cstdint>

class EGameStateMan;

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

    EGameStateMan* GetGameStateMan() const { return m_pGameStateMan; }
    // The application object while one exists; null otherwise.
    static EVoksApp* GetApp() { return s_pApp; }

    // Test fixtures: lot 1 and no name, as at boot.
    static void ResetStartForTest();

protected:
    EGameStateMan* m_pGameStateMan = nullptr;

private:
    static inline int32_t s_startLot = 1;
    static inline char m_nameOfNgh[kNghNameSize] = {};
    static inline EVoksApp* s_pApp = nullptr;
};
