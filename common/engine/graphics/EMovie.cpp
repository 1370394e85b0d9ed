#include "common/engine/graphics/EMovie.h"

#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"

void EMovie::Update()
{
    if (IsFinished() || !_pGfx) return;
    // The run has one immediate context: one already open takes the frame,
    // as opening it again would drop what it holds.
    if (ERC* const open = _pGfx->GetImmediateContext()) {
        open->MovieFrame(this);
        return;
    }
    ERC* const rc = _pGfx->Open(RC_IMMEDIATE);
    if (!rc) return;
    rc->MovieFrame(this);
    _pGfx->Close(rc);
}
