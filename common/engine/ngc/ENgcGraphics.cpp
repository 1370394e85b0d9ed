#include "common/engine/ngc/ENgcGraphics.h"

#include "common/engine/ngc/ENgcRenderer.h"

ENgcGraphics::~ENgcGraphics()
{
    if (_pGfx == this) _pGfx = nullptr;
}

bool ENgcGraphics::Init()
{
    if (!EGraphics::Init()) return false;
    return _pRend->Init(m_xScreen, m_yScreen);
}
