#include "common/engine/ngc/ENgcGraphics.h"

#include "common/engine/graphics/EMovie.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/ngc/ENgcShader.h"
#include "common/engine/ngc/ENgcTexture.h"

#include <new>

ENgcGraphics::~ENgcGraphics()
{
    if (_pGfx == this) _pGfx = nullptr;
}

bool ENgcGraphics::Init()
{
    if (!EGraphics::Init()) return false;
    return _pNgcRend->Init(m_xScreen, m_yScreen);
}

void ENgcGraphics::DeselectTextures()
{
    if (_pNgcRend) {
        _pNgcRend->SetTexture(nullptr, 0);
        _pNgcRend->SetTexture(nullptr, 1);
    }
    EShader::DirtyShader();
}

ETexture* ENgcGraphics::AllocTexture() { return new ENgcTexture; }

void ENgcGraphics::FreeTexture(ETexture* texture) { delete texture; }

EShader* ENgcGraphics::AllocShader() { return new ENgcShader; }

void ENgcGraphics::FreeShader(EShader* shader) { delete shader; }

EMovie* ENgcGraphics::AllocMovie() { return new (std::nothrow) EMovie; }

void ENgcGraphics::FreeMovie(EMovie* movie) { delete movie; }
