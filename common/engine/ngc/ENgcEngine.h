// ENgcEngine: the console engine. Its static steps run on the entry thread
// before anything else: the memory map that carves the two arenas into the
// named heaps, then the console start-up (disc, event thread, resource
// index). As the engine object it adds the console's own part of the
// engine's start-up, frames and movie mode. One instance, built with the
// other console objects (ConsoleStaticObjects.h).
#pragma once

#include "common/engine/core/EEngine.h"
#include "platform/os/OSMemory.h"

#include <cstdint>

class ENgcEngine : public EEngine {
public:
    // Called with the drive status when a disc-error screen is first shown.
    using StatusCallback = void (*)(int32_t status);

    static constexpr const char* kIndexPath = "data/index.ind";
    // How often InitConsole tries to open the index before it gives up.
    static constexpr uint32_t kDefaultIndexOpenTries = 10;

    // Runs once (a second call returns true at once). False when the second
    // arena is too small for the seven fixed heaps.
    static bool InitMemoryManager();

    // Lays the window out afresh for a profile and forgets the heaps' ranges,
    // so the next InitMemoryManager carves again. Only for test fixtures,
    // with heap routing off and no heap block in use.
    static void ResetMemoryManagerForTest(OSMemoryProfile profile);

    // Starts the disc and the event thread and opens the resource index,
    // which stays open. Runs once: a second call returns true changing
    // nothing. False, with a message naming the index, when it did not open
    // within the configured tries; the event thread is running then.
    static bool InitConsole();
    static void SetIndexOpenTries(uint32_t tries) { s_indexOpenTries = tries > 0 ? tries : 1; }
    // Host: ends the event thread and closes the index, as the program ends.
    // The next InitConsole starts afresh.
    static void ShutdownConsole();

    bool Init() override;
    // True once a reset is under way.
    bool IsResetting() const override;
    // The drive's status, for the disc checks of the console and the game.
    static int32_t NgcDvdGetDriveStatus();
    void PreFrameUpdate() override { EEngine::PreFrameUpdate(); }
    void EnterMovieMode() override;
    void ExitMovieMode() override;
    uint32_t GetClockCycles() override;
    // Checks the graphics processor once a retrace until the application
    // thread has ended.
    void Idle() override;
    static void InitializeProfiler() {}

    StatusCallback statusCallback = nullptr;

    static void* s_pArenaLo;
    static void* s_pArenaHi;
    static void* s_pArena2Lo;
    static void* s_pArena2Hi;

private:
    static uint32_t s_indexOpenTries;
};
