/*
 * Runs queued commands one at a time on a service thread. Callers allocate a command and Send
 * queues its pointer; Main receives it, and Process runs and deletes it. Init has to succeed
 * before commands can be delivered, and Shutdown drains the queue before it stops the thread.
 */
#include "common/engine/resource/Background.h"

#include "common/base/stdio/DbgTrace.h"

#include <cstdint>

namespace {

BackgroundImpl _background;

}  // namespace

Background* _pBackground = &_background;

BackgroundImpl::BackgroundImpl() { _pBackground = this; }

bool BackgroundImpl::Init()
{
    // The queue must exist before the thread starts, since Main leaves its loop when a receive
    // fails without one.
    if (!m_msgQueue.Create(kQueueSize)) return false;
    if (!StartService("Background", kPriority, kStackSize)) {
        m_msgQueue.Destroy();
        return false;
    }
    m_bInitialized = true;
    ULMDbgTrace("Background: init\n");
    return true;
}

void BackgroundImpl::Shutdown()
{
    // Work queued earlier finishes here, while the thread and the queue still exist.
    Flush();
    Join([](void* self) { static_cast<BackgroundImpl*>(self)->TerminateThread(); }, this);
    m_msgQueue.Destroy();
    if (m_bInitialized) ULMDbgTrace("Background: shutdown\n");
    m_bInitialized = false;
    _pBackground = nullptr;
}

void BackgroundImpl::Flush()
{
    // On the service thread the wait below would never end, because that same thread has to
    // process the flush command.
    if (IsCallingThread() || !m_msgQueue.IsCreated()) return;
    ESemaphore done;
    done.Create(1, 0);
    auto* const cmd = new BackgroundCmd;
    cmd->m_cmd = kBackCmdFlush;
    cmd->m_pFlushEvent = &done;
    Send(cmd);
    // The semaphore lives on this stack frame, so the function must not return before the thread
    // has released it.
    done.Acquire(ESyncObject::kWaitForever);
    done.Destroy();
}

void BackgroundImpl::ExecuteRoutine(void (*routine)())
{
    auto* const cmd = new BackgroundCmd;
    cmd->m_cmd = kBackCmdExecRoutine;
    cmd->m_pRoutine = routine;
    Send(cmd);
}

void BackgroundImpl::ExecuteArgRoutine(void (*routine)(void*), void* arg)
{
    auto* const cmd = new BackgroundCmd;
    cmd->m_cmd = kBackCmdExecArgRoutine;
    cmd->m_pArgRoutine = routine;
    cmd->m_pArg = arg;
    Send(cmd);
}

void BackgroundImpl::Post(BackCommand command)
{
    auto* const cmd = new BackgroundCmd;
    cmd->m_cmd = command;
    Send(cmd);
}

// Ownership of cmd passes to the service thread once it is queued, so callers must not touch it
// afterwards.
void BackgroundImpl::Send(BackgroundCmd* cmd)
{
    // A queue that is not there would drop the command; it is not run either.
    if (!m_msgQueue.Send(reinterpret_cast<uintptr_t>(cmd), true)) delete cmd;
}

void BackgroundImpl::Main()
{
    for (;;) {
        uintptr_t message = 0;
        if (!m_msgQueue.Receive(&message, true)) {
            // Only a queue that is gone refuses a waiting receive.
            if (!m_msgQueue.IsCreated()) break;
            continue;
        }
        if (!Process(reinterpret_cast<BackgroundCmd*>(message))) break;
        ValidateStack();
    }
    LeaveLoop();
}

bool BackgroundImpl::Process(BackgroundCmd* cmd)
{
    if (!cmd) return true;
    switch (cmd->m_cmd) {
        case kBackCmdFlush:
            cmd->m_pFlushEvent->Release();
            break;
        case kBackCmdTerminate:
            // This case returns early and skips the shared delete below, so it frees the command
            // itself.
            delete cmd;
            return false;
        case kBackCmdExecRoutine:
            if (cmd->m_pRoutine) cmd->m_pRoutine();
            break;
        case kBackCmdExecArgRoutine:
            if (cmd->m_pArgRoutine) cmd->m_pArgRoutine(cmd->m_pArg);
            break;
        default:
            break;
    }
    delete cmd;
    return true;
}

void BackgroundImpl::ResetForTest()
{
    _background.ForgetThreadForTest();
    _background.m_msgQueue.Destroy();
    _background.m_bInitialized = false;
    _pBackground = &_background;
}
