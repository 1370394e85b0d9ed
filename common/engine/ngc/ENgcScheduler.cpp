/*
 * Turns scheduler requests into direct calls on the renderer, the graphics object and GX, skipping
 * whichever of the two objects does not exist. Init and Stop bracket a thread that drains the
 * queue into the command pool, and the pool's mutex lets other threads return records as well.
 */
#include "common/engine/ngc/ENgcScheduler.h"

#include "common/engine/graphics/EDL.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "platform/gx/GX.h"

ENgcScheduler::~ENgcScheduler() { Stop(); }

bool ENgcScheduler::Init()
{
    if (m_running) return true;
    if (!m_commandQueue.Create(kQueueCapacity)) return false;
    SetName("Scheduler");
    if (!Create(kPriority, kStackSize, nullptr)) return false;
    m_running = true;
    Start();
    return true;
}

void ENgcScheduler::Main()
{
    for (;;) {
        uintptr_t message = 0;
        if (!m_commandQueue.Receive(&message, true)) continue;
        FreeSchedCommand(reinterpret_cast<ESchedCommand*>(message));
    }
}

void ENgcScheduler::Stop()
{
    // The thread goes before the queue, because Main may be blocked in Receive on it.
    if (m_running) Destroy();
    m_running = false;
    m_commandQueue.Destroy();
}

void ENgcScheduler::FreeSchedCommand(ESchedCommand* cmd)
{
    m_commandPoolMutex.Acquire(ESyncObject::kWaitForever);
    if (cmd) m_commandPool.Free(cmd);
    m_commandPoolMutex.Release();
}

void ENgcScheduler::QueueSetupFrameBuffer(int)
{
    if (_pNgcRend) {
        _pNgcRend->m_tevStagesSetupNeeded = true;
        _pNgcRend->m_isLightSetupNeeded = true;
    }
    if (_pGfx) _pGfx->SetFrameBufferClear(_pGfx->FrameBufferClearRequestFlag());
}

void ENgcScheduler::QueueCompletionEvent(ESemaphore& event)
{
    ENgcRendCommand command;
    // The record lives on this stack, so its address holds only until EndFrame returns.
    command.pEvent = &event;
    if (_pNgcRend) _pNgcRend->EndFrame(&command);
}

void ENgcScheduler::QueueDisplayList(EDL* list, bool dealloc)
{
    if (!list) return;
    if (s_executor) s_executor(list);
    else if (_pNgcRend) _pNgcRend->Execute(list->m_pStart);
    // The list has already been executed above, so it need not wait for a later frame.
    if (dealloc && _pGfx) _pGfx->DeallocateDL(list, RC_IMMEDIATE);
}

void ENgcScheduler::Flush() { GXDrawDone(); }
