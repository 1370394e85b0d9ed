#include "common/engine/graphics/EShader.h"

#include "common/engine/graphics/EGraphics.h"

EShader::~EShader()
{
    m_validsig = kDestroyed;
    if (m_gLastShaderSet == this) m_gLastShaderSet = nullptr;
}

bool EShader::Create(EShaderDef& def)
{
    m_sd = def;
    return true;
}

void EShader::SetTexture(ETexture* texture, int pass)
{
    if (HasPass(pass)) m_sd.rp[pass].pTexture = texture;
}

void EShader::SetMultiTexture(ETexture* texture, int i)
{
    if (!HasPass(0)) return;
    EShaderRenderPassDef& pass = m_sd.rp[0];
    if (pass.ppTextureList && i >= 0 && i < pass.textureCount) pass.ppTextureList[i] = texture;
}

void EShader::SetAlphaTestThreshold(float threshold, int pass)
{
    if (HasPass(pass)) m_sd.rp[pass].alphaTestThreshold = threshold;
}

EShader* EShader::Clone()
{
    EShader* const copy = _pGfx ? _pGfx->CreateShader(m_sd) : nullptr;
    if (!copy) return nullptr;
    copy->m_validsig = m_validsig;
    copy->m_textureIdx = m_textureIdx;
    copy->m_textureSeqIdx = m_textureSeqIdx;
    copy->m_framesElapsedSinceLastTextureChange = m_framesElapsedSinceLastTextureChange;
    return copy;
}

ETexture* EShader::GetTexture(int i) const
{
    if ((m_sd.shaderFlags & EShaderDef::kTextureSequence) == 0) return HasPass(i) ? m_sd.rp[i].pTexture : nullptr;
    if (!HasPass(0)) return nullptr;
    const EShaderRenderPassDef& pass = m_sd.rp[0];
    if (!pass.ppTextureList || m_textureIdx >= pass.textureCount) return nullptr;
    return pass.ppTextureList[m_textureIdx];
}
