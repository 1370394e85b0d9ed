// EServiceThread: an engine thread that serves a command queue until a
// terminate command makes it leave its loop (the background thread and the
// resource loader). Its owner's Shutdown joins it before destroying the
// queue: the thread is raised above the caller, the terminate command is
// posted, and the caller waits until the thread has left its loop and ended.
#pragma once

#include "common/base/core/ESemaphore.h"
#include "common/base/core/EThread.h"

class EServiceThread : public EThread {
protected:
    // Names, creates and starts the thread; false when the OS refused it.
    bool StartService(const char* name, int priority, int stackSize);
    // The thread's last act in Main, once it has left its loop.
    void LeaveLoop() { m_left.Release(); }
    // postTerminate(context) queues the terminate command; returns once the
    // thread has ended. Nothing happens for a thread that is not running.
    void Join(void (*postTerminate)(void*), void* context);
    // Forgets a thread that the test fixture has already ended.
    void ForgetThreadForTest();

private:
    ESemaphore m_left;
};
