#include "common/engine/ngc/ENgcShader.h"

void ENgcShader::Select(ERC*, uint32_t flags)
{
    if (m_gLastShaderSet == this) return;
    m_gLastShaderSet = this;
    ++m_selectCount;
    m_lastSelectFlags = flags;
}

void ENgcShader::SelectForShadowMask(ERC*) { ++m_shadowMaskSelectCount; }

bool ENgcShader::Create(EShaderDef& def)
{
    if (!EShader::Create(def)) return false;
    m_sd.geometryModes &= ~kPerDrawGeometryModes;
    return true;
}
