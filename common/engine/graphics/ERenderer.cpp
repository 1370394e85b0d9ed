/*
 * Defines the renderer pointer; destroying another renderer leaves it set.
 */
#include "common/engine/graphics/ERenderer.h"

ERenderer* _pRend = nullptr;

ERenderer::~ERenderer()
{
    if (_pRend == this) _pRend = nullptr;
}
