/*
 * Derives a digest entry's draw flags from its shader, and gives back the model and shader
 * references an instance holds.
 */
#include "target/game/level/InstanceData.h"

#include "common/engine/graphics/EShader.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"

void DigestGeomShaderPtr::UpdateShaderFlags(bool& /*unused*/)
{
    m_nShaderFlags = FlagsOf(m_pShader ? m_pShader->GetShader() : nullptr);
}

uint32_t DigestGeomShaderPtr::FlagsOf(const EShader* shader)
{
    if (!shader) return 0;
    uint32_t flags = shader->GetShaderDef().shaderFlags;
    // An alpha shader goes through the order table unless its definition has kAlphaInPlace set;
    // the definition's own flags are kept either way.
    if (shader->IsAlphaShader() && !(flags & kAlphaInPlace)) flags |= kDrawThroughOrderTable;
    return flags;
}

void InstanceData::ReleaseDigest()
{
    for (int32_t i = 0; i < m_nDigest; ++i)
        if (m_pDigest[i].m_pShader) m_pDigest[i].m_pShader->DelRef();
    delete[] m_pDigest;
    m_pDigest = nullptr;
    m_nDigest = 0;
}

void InstanceData::ReleaseModel()
{
    if (m_pModel) m_pModel->DelRef();
    m_pModel = nullptr;
    ReleaseDigest();
    m_materialColorOverride = 0;
}
