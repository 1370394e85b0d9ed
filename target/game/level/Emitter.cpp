#include "target/game/level/Emitter.h"

#include "common/engine/effects/PSystem.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/app/ELiveMode.h"
#include "target/game/level/ELevelDrawData.h"
#include "target/game/level/ERLevel.h"

Emitter::Emitter(pemitter* emitter, const EVec3& sortPos) : m_pEmitter(emitter), m_vSortPos(sortPos) {}

Emitter::~Emitter()
{
    // An emitter that goes once empty is destroyed by the particle system.
    if (m_pEmitter && !(m_pEmitter->nFlags & pemitter::kDestroyWhenEmpty)) Destroy();
}

void Emitter::Destroy()
{
    if (m_pEmitter) PEmitterDestroy(&m_pEmitter);
}

EVec3 Emitter::EmitterPos() const
{
    if (!m_pEmitter) return EVec3(0.0f);
    const float* const m = m_pEmitter->LcsWcs.m;
    return EVec3(m[12], m[13], m[14]);
}

void Emitter::Draw(ELevelDrawData&)
{
    if (!m_pEmitter) return;
    m_otd.pInstance = this;
    m_otd.pfnCallback = &PEmitterSubmitParticlesCB;
    m_vEmitterPos = EmitterPos();
    const uint32_t flags = m_pEmitter->nFlags;
    if (flags & kSortAtEmitter) {
        m_otd.pvPos = &m_vEmitterPos;
    } else {
        // An emitter without a shader sorts as one whose definition is all
        // zeros, rather than reading through a null shader.
        const EShader* const shader = m_pEmitter->pTex ? m_pEmitter->pTex->GetShader() : nullptr;
        m_otd.sortMode = shader ? int32_t(shader->GetShaderDef().shaderFlags & 0x7E00) : 0;
        m_otd.sortOffset = shader ? shader->GetShaderDef().sortOffset : 0;
        m_otd.pvPos = m_otd.sortOffset != 0 ? &m_vSortPos : &m_vEmitterPos;
    }
    if (flags & kForeground) {
        m_otd.sortMode = kForegroundSortMode;
        if (ERLevel* const level = GetLevel()) level->InsertInDOFForegroundObjectList(m_otd);
    } else {
        InsertInOrderTable(m_otd);
    }
}

void Emitter::PEmitterSubmitParticlesCB(ELevelDrawData& dd, EOrderTableData* e)
{
    auto* const self = e ? static_cast<Emitter*>(e->pInstance) : nullptr;
    if (!self || !self->m_pEmitter) return;
    PEmitterSubmitParticles(self->m_pEmitter, _gamedt);
    // The particle system sets the model matrix, shader and lights itself.
    dd.DirtyModelMatrix();
    dd.DirtyShader();
    dd.DirtyLights();
}

const char* Emitter::GetInstName(InstType& kind)
{
    kind = kInstEmitter;
    return m_pEmitter && m_pEmitter->pTex ? m_pEmitter->pTex->GetResName() : "Unnamed Emitter";
}
