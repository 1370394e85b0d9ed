// The background thread: runs the game's long jobs (house loads, saves, the
// global defaults, flushing the resource queue) one after another in posting
// order, away from the application thread. Routines are posted through
// _pBackground; the poster learns of their end through its own flags or by
// Flush. The engine starts it before any resource manager and stops it near
// the end of its shut-down.
#pragma once

#include "common/base/core/EMsgQueue.h"
#include "common/base/core/EMutex.h"
#include "common/engine/resource/ServiceThread.h"

class Background {
public:
    virtual ~Background() = default;
    virtual bool Init() = 0;
    virtual void Shutdown() = 0;
    virtual void TerminateThread() = 0;
    virtual bool IsCallingThread() const = 0;
    virtual void Update() = 0;
    virtual void Flush() = 0;
    virtual void ExecuteRoutine(void (*routine)()) = 0;
    virtual void ExecuteArgRoutine(void (*routine)(void*), void* arg) = 0;
};

extern Background* _pBackground;

enum BackCommand {
    kBackCmdFlush = 1,
    kBackCmdTerminate = 2,
    kBackCmdExecRoutine = 3,
    kBackCmdExecArgRoutine = 4,
    kBackMAX = 5,
};

// Allocated by the poster, deleted by the thread.
struct BackgroundCmd {
    BackCommand m_cmd = kBackCmdFlush;
    union {
        void (*m_pRoutine)();
        void (*m_pArgRoutine)(void*);
        ESemaphore* m_pFlushEvent;
    };
    bool m_bWait = false;
    void* m_pArg = nullptr;

    BackgroundCmd() : m_pFlushEvent(nullptr) {}
};

class BackgroundImpl : public Background, public EServiceThread {
public:
    static constexpr int kQueueSize = 32;
    static constexpr int kPriority = 25;
    static constexpr int kStackSize = 32768;

    BackgroundImpl();

    // Starts the thread on an empty queue of 32 commands.
    bool Init() override;
    // Flushes, then ends the thread and waits for it before the queue goes;
    // clears _pBackground.
    void Shutdown() override;
    void TerminateThread() override { Post(kBackCmdTerminate); }
    bool IsCallingThread() const override { return EThread::IsCallingThread(); }
    void Update() override {}
    // Returns once every command posted before it has run; at once on the
    // background thread itself.
    void Flush() override;
    // Post and return; a full queue makes the poster wait for a free slot.
    void ExecuteRoutine(void (*routine)()) override;
    void ExecuteArgRoutine(void (*routine)(void*), void* arg) override;

    bool IsInitialized() const { return m_bInitialized; }
    void Main() override;

    // Back to the constructed state with _pBackground set, once the test
    // fixture has ended every console thread.
    static void ResetForTest();

private:
    void Post(BackCommand command);
    void Send(BackgroundCmd* cmd);
    // Runs one command; false for the terminate command.
    static bool Process(BackgroundCmd* cmd);

    bool m_bInitialized = false;
    EMutex m_cmdMutex;
    EMsgQueue m_msgQueue;
};
