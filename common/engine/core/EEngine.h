// EEngine: the engine object that brings the engine's subsystems up on the
// application thread and paces every frame. The console layer derives from
// it and builds the one instance (`_pEngine`); it is the global manager of
// priority 5, the last to start. The frame globals it writes are in
// FrameGlobals.h; the other globals the engine reaches are declared here.
#pragma once

#include "common/base/core/EGlobalManager.h"
#include "common/base/core/ESemaphore.h"
#include "common/base/core/EThread.h"
#include "common/base/core/EMat4.h"
#include "common/base/core/EQuat.h"
#include "common/base/core/EVec.h"
#include "common/engine/core/EClock.h"
#include "common/engine/core/EMemoryInfo.h"

#include <cstdint>

class EGraphics;
class ERLevel;
class EResourceManager;

class EEngine : public EGlobalManagerClient {
public:
    static constexpr int kManagerPriority = 5;
    // How many frames may be recorded ahead of the one on screen.
    static constexpr int kFramesInFlight = 2;

    EEngine();
    ~EEngine() override = default;
    EEngine(const EEngine&) = delete;
    EEngine& operator=(const EEngine&) = delete;

    bool ManagedStartup() override { return true; }
    // Clears _pEngine.
    void ManagedShutdown() override;

    // The subsystems, the clocks, two frames' permits and the effects' seed;
    // false when a subsystem failed.
    virtual bool Init();
    // A full-screen movie holds the resource loader's commands meanwhile.
    virtual void EnterMovieMode();
    virtual void ExitMovieMode();
    virtual void PreFrameUpdate();
    virtual void PostFrameUpdate();
    // The entry thread's loop: waits in platform/os and returns once the
    // application thread has ended.
    virtual void Idle();
    virtual void ShutdownThreads(bool signal);
    virtual void Reboot() {}
    // The processor's tick counter; 0 off the console.
    virtual uint32_t GetClockCycles() { return 0; }
    // What a debug display shows of the system heap and the two rings: each
    // fills info with the memory's name and kind and zero figures.
    virtual void GetMemoryUseSystemInfo(EMemoryInfo& info);
    virtual void GetSystemHeapInfo(EMemoryInfo& info);
    virtual void GetDMARingMemoryUseInfo(EMemoryInfo& info);
    virtual void GetDMARingHeapInfo(EMemoryInfo& info);
    virtual void GetTextureRingMemoryUseInfo(EMemoryInfo& info);
    virtual void GetTextureRingHeapInfo(EMemoryInfo& info);
    // Whether the console is resetting: frames are then skipped. Never here.
    virtual bool IsResetting() const { return false; }
    virtual void ResetRingPeakUsage() {}
    virtual bool InitSubsystems();
    virtual bool InitFileSystem();
    virtual bool InitResourceManagers();
    virtual void ShutdownResourceManagers();
    virtual void SignalShutdown() {}

    static int GetMinRetraces() { return 1; }
    // Asks the scheduler to release a frame permit once the frame is shown.
    void FrameComplete();
    ERLevel* GetCurrentLevel() const { return m_pCurrentLevel; }
    void SetCurrentLevel(ERLevel* level) { m_pCurrentLevel = level; }
    void ClearCurrentLevel(ERLevel* level);
    void SetResetAllowed(bool allowed) { m_resetAllowed = allowed; }
    bool IsInitialized() const { return m_initialized; }

    bool m_initialized = false;
    bool m_resetAllowed = true;
    // The console engine switches it off as it starts; nothing here reads it.
    bool m_frameRatePredictiveSmoothing = true;
    EClock m_frameClock;
    EClock m_cpuClock;
    ERLevel* m_pCurrentLevel = nullptr;
    ESemaphore m_frameEvent;  // frame permits: at most two frames in flight

private:
    // Writes the frame-time globals for a frame that took `seconds`.
    static void StepFrameTime(float seconds);
};

// The engine's maths constants: the identity matrix and quaternion, the zero
// vector and the three unit axes.
extern const EMat4 _mId;
extern const EQuat _qId;
extern const EVec3 _vZero;
extern const EVec3 _vAxes[3];

extern EEngine* _pEngine;
// The thread that entered the program, named "Idle" once attached.
extern EThread _idleThread;
extern EGraphics* _pGfx;
