#include "common/engine/resource/ServiceThread.h"

#include "platform/os/OSThread.h"

bool EServiceThread::StartService(const char* name, int priority, int stackSize)
{
    m_left.Create(1, 0);
    SetName(name);
    if (!Create(priority, stackSize, nullptr)) return false;
    Start();
    return true;
}

void EServiceThread::Join(void (*postTerminate)(void*), void* context)
{
    OSThread* const thread = GetThreadId();
    if (!thread || OSIsThreadTerminated(thread) || IsCallingThread()) return;
    // More urgent than the caller, the thread runs from its last command to
    // its end without handing the token back: once the caller wakes, it has
    // ended, even when it is the less urgent of the two by its own priority.
    const int32_t caller = OSGetThreadPriority(OSGetCurrentThread());
    const int32_t raised = caller > OS_PRIORITY_MIN ? caller - 1 : OS_PRIORITY_MIN;
    if (raised < OSGetThreadPriority(thread)) SetPriority(raised);
    postTerminate(context);
    m_left.Acquire(ESyncObject::kWaitForever);
    Destroy();
}

void EServiceThread::ForgetThreadForTest()
{
    Destroy();
    m_left.Destroy();
}
