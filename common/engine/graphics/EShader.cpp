/*
 * Keeps a shader's definition and animates it. Create copies the definition and, for a scrolling
 * or sequence shader, adds a record to a class-wide list; UpdateAll walks that list, and Update
 * moves the scroll positions and the sequence index. GetScrollPos and GetTexture then read the
 * result for drawing. One mutex guards the list links, and the destructor takes the record out
 * again. The texture and alpha-test setters write straight into the copied definition and ignore a
 * pass it lacks.
 */
#include "common/engine/graphics/EShader.h"

#include "common/base/core/EAutoMutex.h"
#include "common/base/core/EMutex.h"
#include "common/base/core/LinkedList.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/EShaderUpdate.h"
#include "common/engine/graphics/ETexture.h"

#include <cmath>
#include <cstddef>
#include <new>

namespace {

// Past this the loop that brings a scroll back into −1..1 would run long, or
// for ever once subtracting 1 no longer changes the value; the whole turns
// are dropped first instead, which the loop would have done one by one.
constexpr float kScrollWholeTurnsLimit = 16.0f;

float WrapScroll(float v)
{
    if (!std::isfinite(v)) return 0.0f;
    if (std::fabs(v) > kScrollWholeTurnsLimit) v = std::fmod(v, 1.0f);
    while (v > 1.0f) v -= 1.0f;
    while (v < -1.0f) v += 1.0f;
    return v;
}

}  // namespace

struct EShader::UpdateList : TLinkedList<EShaderUpdate, offsetof(EShaderUpdate, pLast), offsetof(EShaderUpdate, pNext)> {};

EShader::UpdateList EShader::m_updateList;

EMutex& EShader::GetUpdateListMutex()
{
    // Built on the first call, so a shader created during static initialisation still finds a
    // constructed lock.
    static EMutex mutex;
    return mutex;
}

EShader::~EShader()
{
    RemoveFromUpdateList();
    m_validsig = kDestroyed;
    if (m_gLastShaderSet == this) m_gLastShaderSet = nullptr;
}

bool EShader::Create(EShaderDef& def)
{
    m_sd = def;
    if ((m_sd.shaderFlags & (EShaderDef::kScrollsTextureCoordinates | EShaderDef::kTextureSequence)) != 0) {
        AddToUpdateList();
    }
    return true;
}

void EShader::AddToUpdateList()
{
    // A shader has at most one record, so calling Create again adds no second one.
    if (m_pUpdate) return;
    // Taken before the lock: a full shader heap evicts shaders, which leave the list.
    auto* const node = new (std::nothrow) EShaderUpdate;
    if (!node) return;
    node->pShader = this;
    EAutoMutex lock(GetUpdateListMutex());
    m_updateList.AddTail(node);
    m_pUpdate = node;
}

void EShader::RemoveFromUpdateList()
{
    EShaderUpdate* const node = m_pUpdate;
    if (!node) return;
    {
        EAutoMutex lock(GetUpdateListMutex());
        m_updateList.Unlink(node);
        m_pUpdate = nullptr;
    }
    // Freed after the lock is released; once unlinked, UpdateAll can no longer reach the record.
    delete node;
}

void EShader::UpdateAll(float seconds)
{
    EAutoMutex lock(GetUpdateListMutex());
    // pNext is read after Update returns, so an Update override must not remove its own shader
    // from the list.
    for (EShaderUpdate* node = m_updateList.Head(); node; node = node->pNext) node->pShader->Update(seconds);
}

int EShader::PassesInUse() const
{
    // The smaller of the two counts: nRenderPasses of 4 with 2 defined passes gives 2, which keeps
    // the loops inside rp.
    const int defined = m_sd.rp.GetSize();
    return m_sd.nRenderPasses < defined ? m_sd.nRenderPasses : defined;
}

void EShader::Update(float seconds)
{
    const uint32_t flags = m_sd.shaderFlags;
    if ((flags & EShaderDef::kTextureSequence) != 0 && (flags & EShaderDef::kSequenceHeld) == 0 && HasPass(0)) {
        const EShaderRenderPassDef& pass = m_sd.rp[0];
        if (pass.framesPerTexture > 0 && pass.sequenceCount > 0) {
            if (seconds > 0.0f) ++m_framesElapsedSinceLastTextureChange;
            // With framesPerTexture 3 the counter reaches 3 on the third update, when it restarts
            // and the sequence steps; with a sequenceCount of 4, step 3 wraps to 0.
            if (m_framesElapsedSinceLastTextureChange >= pass.framesPerTexture) {
                m_framesElapsedSinceLastTextureChange = 0;
                m_textureSeqIdx = uint8_t((m_textureSeqIdx + 1) % pass.sequenceCount);
            }
            // Looked up even when no step was made, so the first update already takes the list's
            // entry 0 instead of the default index.
            if (pass.sequenceIdxList) m_textureIdx = pass.sequenceIdxList[m_textureSeqIdx];
        }
    }

    if ((flags & EShaderDef::kScrollsTextureCoordinates) == 0 || !m_pUpdate) return;
    const int passes = PassesInUse();
    // The record holds three passes: a scrolling pass beyond them stays still.
    for (int i = 0; i < passes && i < EShaderUpdate::kScrolledPasses; ++i) {
        const EShaderRenderPassDef& pass = m_sd.rp[i];
        if ((pass.passFlags & EShaderRenderPassDef::kPassScrolls) == 0) continue;
        EVec2& pos = m_pUpdate->vScrollPos[i];
        pos += pass.vScrollSpeed * seconds;
        pos.x = WrapScroll(pos.x);
        pos.y = WrapScroll(pos.y);
    }
}

EVec2 EShader::GetScrollPos(int pass) const
{
    if (!m_pUpdate || pass < 0 || pass >= EShaderUpdate::kScrolledPasses) return EVec2(0.0f, 0.0f);
    return m_pUpdate->vScrollPos[pass];
}

void EShader::Validate()
{
    if ((m_sd.shaderFlags & EShaderDef::kTextureSequence) != 0) {
        if (!HasPass(0)) return;
        const EShaderRenderPassDef& pass = m_sd.rp[0];
        for (int i = 0; pass.ppTextureList && i < pass.textureCount; ++i) {
            if (pass.ppTextureList[i]) pass.ppTextureList[i]->Validate();
        }
        return;
    }
    const int passes = PassesInUse();
    for (int i = 0; i < passes; ++i) {
        if (m_sd.rp[i].pTexture) m_sd.rp[i].pTexture->Validate();
    }
}

void EShader::ChangeMaterial(const EMaterial& material)
{
    m_sd.mat = material;
    UpdateMaterialCoefficients();
}

void EShader::ClearZTest()
{
    const int passes = PassesInUse();
    for (int i = 0; i < passes; ++i) m_sd.rp[i].passFlags &= uint8_t(~EShaderRenderPassDef::kPassDepthTest);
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
    // The index can come from the sequence list's bytes, so it is checked against the texture
    // count; one past the end gives null.
    if (!pass.ppTextureList || m_textureIdx >= pass.textureCount) return nullptr;
    return pass.ppTextureList[m_textureIdx];
}
