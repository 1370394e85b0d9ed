#include "common/engine/ngc/ENgcScheduler.h"

#include "common/engine/graphics/EGraphics.h"
#include "common/engine/ngc/ENgcRenderer.h"

void ENgcScheduler::QueueSetupFrameBuffer(int)
{
    if (_pGfx) _pGfx->SetFrameBufferClear(_pGfx->FrameBufferClearRequestFlag());
}

void ENgcScheduler::QueueCompletionEvent(ESemaphore& event)
{
    ENgcRendCommand command;
    command.pEvent = &event;
    _pNgcRend->EndFrame(&command);
}

void ENgcScheduler::QueueDisplayList(EDL* list, bool free)
{
    if (!list) return;
    if (s_executor) s_executor(list);
    if (free && _pGfx) _pGfx->DeallocateDL(list, RC_IMMEDIATE);
}
