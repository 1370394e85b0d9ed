#include "target/game/level/InstanceData.h"

#include "common/engine/graphics/EShader.h"
#include "common/engine/resource/ERShader.h"

void DigestGeomShaderPtr::UpdateShaderFlags(bool& /*unused*/)
{
    m_nShaderFlags = FlagsOf(m_pShader ? m_pShader->GetShader() : nullptr);
}

uint32_t DigestGeomShaderPtr::FlagsOf(const EShader* shader)
{
    if (!shader) return 0;
    uint32_t flags = shader->GetShaderDef().shaderFlags;
    if (shader->IsAlphaShader() && !(flags & kAlphaInPlace)) flags |= kDrawThroughOrderTable;
    return flags;
}
