#include "common/engine/graphics/ERenderer.h"

ERenderer::~ERenderer()
{
    if (_pRend == this) _pRend = nullptr;
}
