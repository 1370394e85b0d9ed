#include "common/engine/graphics/ESubModel.h"

#include "common/base/core/SourceRead.h"
#include "common/engine/resource/ERModel.h"

namespace {

constexpr uint32_t kTreeRecordBytes = 28;
// Flags, shader id, strip count, density and the end command.
constexpr uint32_t kMinShaderRecordBytes = 17;

}  // namespace

bool ESubModel::Read(EFile* s, int modelVersion)
{
    if (!s || !ReadBES32(*s, m_nNode)) return false;
    if (modelVersion >= 67) {
        uint32_t trees = 0;
        if (!ReadBE32(*s, trees) || trees > INT32_MAX || !CheckCountFits(*s, trees, kTreeRecordBytes)) return false;
        uint8_t record[kTreeRecordBytes];
        for (uint32_t i = 0; i < trees; ++i) {
            if (!s->ReadExact(record, kTreeRecordBytes)) return false;
        }
        m_treeCount = int32_t(trees);
    }
    int32_t count = 0;
    if (!ReadBES32(*s, count) || count < 0 || !CheckCountFits(*s, uint32_t(count), kMinShaderRecordBytes)) return false;
    m_subModelShaders.Deallocate();
    m_subModelShaders.SetSize(count, 0);
    if (m_subModelShaders.GetSize() != count) return false;
    for (int32_t i = 0; i < count; ++i) {
        ESubModelShader& shader = m_subModelShaders[i];
        if (m_pParent && m_pParent->GetNumLattices() > 0) shader.m_bMainHeapAlloc = true;
        shader.m_pParent = this;
        if (!shader.Read(s, modelVersion)) return false;
    }
    return true;
}

ESubModel& ESubModel::operator=(const ESubModel& other)
{
    if (this == &other) return *this;
    m_subModelShaders = other.m_subModelShaders;
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) m_subModelShaders[i].m_pParent = this;
    m_nNode = other.m_nNode;
    m_pParent = other.m_pParent;
    m_treeCount = other.m_treeCount;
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

void ESubModel::DrawWireFrame(ERC* rc) const
{
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) m_subModelShaders[i].DrawWireFrame(rc);
}

void ESubModel::GetMinMaxX(float* minX, float* maxX) const
{
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) m_subModelShaders[i].GetMinMaxX(minX, maxX);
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
