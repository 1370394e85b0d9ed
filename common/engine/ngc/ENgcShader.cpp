/*
 * Binds shaders into a render context through a one-entry command that carries the shader's own
 * address, so a shader must outlive any recorded list that names it. Select sends the pass
 * textures before that command.
 */
#include "common/engine/ngc/ENgcShader.h"

#include "common/base/core/Numeric.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/ngc/ENgcRenderer.h"

void ENgcShader::Select(ERC* rc, uint32_t flags)
{
    if (!rc || m_gLastShaderSet == this) return;
    m_gLastShaderSet = this;
    for (int i = 0; i < m_sd.nRenderPasses; ++i) rc->Texture(GetTexture(i), i);
    SendShader(rc, flags);
}

void ENgcShader::SelectForShadowMask(ERC* rc)
{
    if (!rc) return;
    rc->Texture(nullptr, 0);
    SendShader(rc, 0);
}

void ENgcShader::SendShader(ERC* rc, uint32_t)
{
    // The renderer's shader handler does not read the flags.
    rc->BeginCommand(kRCState, 0);
    if (EDLEntry* const e = rc->NewEntry(1)) {
        e->Clear();
        e->SetCommand(kDLShader);
        e->SetPtr(this);
    }
    rc->EndCommand();
}

bool ENgcShader::Create(EShaderDef& def)
{
    if (!EShader::Create(def)) return false;
    m_sd.geometryModes &= ~kPerDrawGeometryModes;
    return true;
}

void ENgcShader::SetShadowAlpha(float a)
{
    if (!_pNgcRend) return;
    // Clamped while still signed: -0.5 gives -63 and then 0, where narrowing to a byte first would
    // give 193.
    const int32_t v = ConsoleFloatToS32(127.0f * a);
    _pNgcRend->m_shadowAlpha = uint8_t(v < 0 ? 0 : v > 127 ? 127 : v);
}
