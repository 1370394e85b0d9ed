#include "common/engine/graphics/ESubModel.h"

#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/graphics/EShaderDef.h"
#include "common/engine/resource/BSplineVolume.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"

#include <cstring>

namespace {

constexpr uint32_t kComponents = 4;
constexpr uint32_t kNormalBytes = 4;
constexpr uint32_t kArrayAlignment = 32;

// Raster mode bit of a pass that blends, and the blend operands A, B and D.
constexpr uint16_t kBlendingRaster = 0x40;
constexpr int kOperandShifts[] = {0, 2, 6};

void* AllocZeroed(uint64_t bytes)
{
    if (bytes == 0 || bytes > UINT32_MAX) return nullptr;
    void* const p = _modelman.Alloc(uint32_t(bytes), kArrayAlignment);
    if (p) std::memset(p, 0, size_t(bytes));
    return p;
}

}  // namespace

ESubModelShader& ESubModelShader::operator=(const ESubModelShader& other)
{
    if (this == &other) return *this;
    Deallocate();
    m_bMainHeapAlloc = other.m_bMainHeapAlloc;
    m_shaderId = other.m_shaderId;
    m_flags = other.m_flags;
    m_pParent = other.m_pParent;
    m_textureDensity = other.m_textureDensity;
    m_subModelShaderId = other.m_subModelShaderId;
    m_numVolumes = other.m_numVolumes;
    m_pRShader = other.m_pRShader;
    if (m_pRShader) m_pRShader->AddRef();
    for (int32_t i = 0; i < other.m_strips.GetSize(); ++i) {
        const ESMSStrip& from = other.m_strips[i];
        ESMSStrip* const to = AddStrip(from.nVerts);
        if (!to) break;
        const uint32_t positionBytes = from.nVerts * kComponents * ((m_flags & kIntVerts) ? 2 : 4);
        std::memcpy(to->vertPositions, from.vertPositions, positionBytes);
        if (to->vertNormals && from.vertNormals) std::memcpy(to->vertNormals, from.vertNormals, from.nVerts * kNormalBytes);
    }
    return *this;
}

ESMSStrip* ESubModelShader::AddStrip(uint32_t nVerts)
{
    const uint64_t positionBytes = uint64_t(nVerts) * kComponents * ((m_flags & kIntVerts) ? 2 : 4);
    ESMSStrip strip;
    strip.nVerts = nVerts;
    strip.stripLength = uint16_t(nVerts);
    strip.vertPositions = AllocZeroed(positionBytes);
    if (!strip.vertPositions) return nullptr;
    if (m_flags & kNormals) {
        strip.vertNormals = static_cast<int8_t*>(AllocZeroed(uint64_t(nVerts) * kNormalBytes));
        if (!strip.vertNormals) {
            _modelman.Free(strip.vertPositions);
            return nullptr;
        }
    }
    const int32_t before = m_strips.GetSize();
    m_strips.Add(strip);
    if (m_strips.GetSize() == before) {
        _modelman.Free(strip.vertPositions);
        _modelman.Free(strip.vertNormals);
        return nullptr;
    }
    return &m_strips[before];
}

EVec3 ESubModelShader::GetPosition(const ESMSStrip& strip, uint32_t vert) const
{
    if (m_flags & kIntVerts) {
        const int16_t* const p = static_cast<const int16_t*>(strip.vertPositions) + vert * kComponents;
        return {float(p[0]), float(p[1]), float(p[2])};
    }
    const float* const p = static_cast<const float*>(strip.vertPositions) + vert * kComponents;
    return {p[0], p[1], p[2]};
}

void ESubModelShader::SetPosition(ESMSStrip& strip, uint32_t vert, const EVec3& v)
{
    if (m_flags & kIntVerts) {
        int16_t* const p = static_cast<int16_t*>(strip.vertPositions) + vert * kComponents;
        for (int i = 0; i < 3; ++i) p[i] = int16_t(v[i]);
        return;
    }
    float* const p = static_cast<float*>(strip.vertPositions) + vert * kComponents;
    for (int i = 0; i < 3; ++i) p[i] = v[i];
}

void ESubModelShader::BuildDisplayList(ESMBuildDisplayListData* d)
{
    ++m_displayListBuilds;
    const EShader* const shader = m_pRShader ? m_pRShader->GetShader() : nullptr;
    if (!d || !shader || shader->GetShaderDef().rp.GetSize() < 1) return;
    const EShaderRenderPassDef& pass = shader->GetShaderDef().rp[0];
    if (!(pass.rasterModes & kBlendingRaster)) return;
    for (const int shift : kOperandShifts) {
        if (((pass.blendSettings >> shift) & 3) == 1) d->blHasAlphaShader_out = true;
    }
}

void ESubModelShader::DrawGeometry(ERC* rc) const
{
    rc->SetMipMap(m_textureDensity, 0);
    rc->DisplayList(m_pDL);
}

void ESubModelShader::Select(ERC* rc) const
{
    if (m_pRShader) m_pRShader->Select(rc, 0);
}

void ESubModelShader::SelectForShadowMask(ERC* rc) const
{
    if (m_pRShader) m_pRShader->SelectForShadowMask(rc);
}

void ESubModelShader::AddRefSubResources()
{
    if (m_shaderId != 0) m_pRShader = _shaderman.AddRef(m_shaderId, nullptr, 0);
}

bool ESubModelShader::TryIncrementSubResources()
{
    if (m_shaderId == 0) return true;
    EResource* res = nullptr;
    if (!_shaderman.TryIncrementResource(m_shaderId, res)) return false;
    m_pRShader = static_cast<ERShader*>(res);
    return true;
}

void ESubModelShader::DelRefSubResources()
{
    if (m_pRShader) m_pRShader->DelRef();
    m_pRShader = nullptr;
}

void ESubModelShader::FreeStrips()
{
    for (int32_t i = 0; i < m_strips.GetSize(); ++i) {
        _modelman.Free(m_strips[i].vertPositions);
        _modelman.Free(m_strips[i].vertNormals);
    }
    m_strips.Deallocate();
}

void ESubModelShader::Deallocate()
{
    DelRefSubResources();
    FreeStrips();
    FreeLatticeResource();
}

void ESubModelShader::TransformModelUV(const EVec2&, const EVec2&, uint32_t, const EVec2&, const EVec2&, bool, bool)
{
    ++m_uvTransforms;
}

void ESubModelShader::CreateLatticeParameterVerts(TArray<BSplineVolume, TArrayERModelAllocator>* volumes)
{
    m_numVolumes = volumes ? volumes->GetSize() : 0;
}

ESubModel& ESubModel::operator=(const ESubModel& other)
{
    if (this == &other) return *this;
    m_subModelShaders = other.m_subModelShaders;
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) m_subModelShaders[i].m_pParent = this;
    m_nNode = other.m_nNode;
    m_pParent = other.m_pParent;
    return *this;
}

void ESubModel::Draw(ERC* rc) const
{
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) {
        m_subModelShaders[i].Select(rc);
        m_subModelShaders[i].DrawGeometry(rc);
    }
}

void ESubModel::DrawGeometry(ERC* rc) const
{
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) m_subModelShaders[i].DrawGeometry(rc);
}

void ESubModel::DrawAsShadow(ERC* rc) const
{
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) {
        m_subModelShaders[i].SelectForShadowMask(rc);
        m_subModelShaders[i].DrawGeometry(rc);
    }
}

void ESubModel::BuildDisplayList(ESMBuildDisplayListData* d)
{
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) m_subModelShaders[i].BuildDisplayList(d);
}

void ESubModel::AddRefSubResources()
{
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) m_subModelShaders[i].AddRefSubResources();
}

void ESubModel::DelRefSubResources()
{
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) m_subModelShaders[i].DelRefSubResources();
}

bool ESubModel::TryIncrementSubResources()
{
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) {
        if (m_subModelShaders[i].TryIncrementSubResources()) continue;
        for (int32_t j = 0; j < i; ++j) m_subModelShaders[j].DelRefSubResources();
        return false;
    }
    return true;
}

bool ESubModel::HasModifiableColor() const
{
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) {
        if (m_subModelShaders[i].CanColorBeModified()) return true;
    }
    return false;
}

void ESubModel::TransformModelUV(const EVec2& scale, const EVec2& translate, uint32_t altShaderID, const EVec2& altScale,
                                 const EVec2& altTranslate, bool bIsWeldable, bool bTranslateFirstUV)
{
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) {
        m_subModelShaders[i].TransformModelUV(scale, translate, altShaderID, altScale, altTranslate, bIsWeldable,
                                              bTranslateFirstUV);
    }
}

void ESubModel::AllocateMorphTargetArray(int32_t browseSlots, int32_t regions)
{
    m_browseSlots = browseSlots;
    m_regions = regions;
}

bool ESubModel::RegisterCurrentBrowseMorphTarget(ESubModel* target, int32_t)
{
    return target && target->m_subModelShaders.GetSize() == m_subModelShaders.GetSize();
}

void ESubModel::PromoteCurrentBrowseMorphTarget(const int32_t* slots, int32_t)
{
    m_promotedSlots[0] = slots[0];
    m_promotedSlots[1] = slots[1];
}

void ESubModel::CreateLatticeParameterVerts(TArray<BSplineVolume, TArrayERModelAllocator>* volumes)
{
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) m_subModelShaders[i].CreateLatticeParameterVerts(volumes);
}

void ESubModel::FreeLatticeResource()
{
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) m_subModelShaders[i].FreeLatticeResource();
}
