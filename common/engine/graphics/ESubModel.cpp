/*
 * Reads, copies and draws one piece of a model, mostly by passing an operation on to its sub-model
 * shaders in array order. Read fills the trees first, then the shaders, and refuses a record whose
 * shaders cannot be placed; it places nothing itself. CreateQuadTrees is the step that puts
 * shaders into the trees, and assignment runs it again over the copied array. The trees are given
 * shaders by address, so the shader array has to stay put while they are in use.
 */
#include "common/engine/graphics/ESubModel.h"

#include "common/base/core/SourceRead.h"
#include "common/engine/graphics/EQuadTree.h"
#include "common/engine/resource/ERModel.h"

#include <cmath>
#include <new>

namespace {

// Four bytes of shader id and two corners of three floats: 4 + 12 + 12.
constexpr uint32_t kTreeRecordBytes = 28;
// Flags, shader id, strip count, density and the end command.
constexpr uint32_t kMinShaderRecordBytes = 17;

// Equal corners pass, so a flat or single-point cell is accepted. NaN needs its own test because
// the comparison with it is false and would let it through.
bool IsBox(const EVec3& vMin, const EVec3& vMax)
{
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(vMin[i]) || !std::isfinite(vMax[i]) || vMin[i] > vMax[i]) return false;
    }
    return true;
}

}  // namespace

ESubModel::~ESubModel()
{
    m_pParent = nullptr;
    // The trees go first because they were given addresses of elements of m_subModelShaders, which
    // is destroyed after this body.
    m_quadTreeMap.DeleteAll();
}

bool ESubModel::ReadQuadTree(EFile& s)
{
    uint32_t id = 0;
    EVec3 vMin, vMax;
    if (!ReadBE32(s, id) || !ReadBEVec3(s, vMin) || !ReadBEVec3(s, vMax) || !IsBox(vMin, vMax)) return false;
    // Refused before allocating: the id is the map's key, so a shader id has one tree at most.
    if (m_quadTreeMap.Find(id)) return false;
    auto* const tree = new (std::nothrow) EQuadTree(vMin, vMax);
    // The map owns the tree only once Insert succeeds; until then it is deleted here, and deleting
    // null does nothing.
    if (tree && m_quadTreeMap.Insert(id, tree, false)) return true;
    delete tree;
    return false;
}

// Placement starts only when the first shader carries a quadrant; from then
// on every shader of a tree indexes its parent's four slots.
bool ESubModel::CheckTreePlacement() const
{
    if (m_subModelShaders.GetSize() == 0 || m_subModelShaders[0].m_quadrant < 0) return true;
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) {
        const ESubModelShader& sms = m_subModelShaders[i];
        if (m_quadTreeMap.Find(sms.m_shaderId) && !EQuadTree::CanPlace(sms)) return false;
    }
    return true;
}

bool ESubModel::Read(EFile* s, int modelVersion)
{
    m_quadTreeMap.DeleteAll();
    if (!s || !ReadBES32(*s, m_nNode)) return false;
    if (modelVersion >= 67) {
        uint32_t trees = 0;
        // The count is checked against what the entry can hold before the loop starts: 10 trees
        // need 280 bytes.
        if (!ReadBE32(*s, trees) || trees > INT32_MAX || !CheckCountFits(*s, trees, kTreeRecordBytes)) return false;
        for (uint32_t i = 0; i < trees; ++i) {
            if (!ReadQuadTree(*s)) return false;
        }
    }
    int32_t count = 0;
    if (!ReadBES32(*s, count) || count < 0 || !CheckCountFits(*s, uint32_t(count), kMinShaderRecordBytes)) return false;
    // Emptied first so that a second Read starts from default shaders, not from ones already
    // filled.
    m_subModelShaders.Deallocate();
    m_subModelShaders.SetSize(count, 0);
    if (m_subModelShaders.GetSize() != count) return false;
    for (int32_t i = 0; i < count; ++i) {
        ESubModelShader& shader = m_subModelShaders[i];
        // The flag and the parent are set before the shader reads, so its Read can rely on both.
        // This sub-model's own m_pParent, with its lattice count, must therefore be in place
        // before Read is called.
        if (m_pParent && m_pParent->GetNumLattices() > 0) shader.m_bMainHeapAlloc = true;
        shader.m_pParent = this;
        if (!shader.Read(s, modelVersion)) return false;
    }
    return CheckTreePlacement();
}

ESubModel& ESubModel::operator=(const ESubModel& other)
{
    if (this == &other) return *this;
    m_subModelShaders = other.m_subModelShaders;
    // The copies must point at this sub-model, not at other, which may be destroyed sooner.
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) m_subModelShaders[i].m_pParent = this;
    m_nNode = other.m_nNode;
    m_pParent = other.m_pParent;
    m_quadTreeMap.DeleteAll();
    for (auto it = other.m_quadTreeMap.Head(); it; it = other.m_quadTreeMap.Next(it)) {
        // Only the cell is copied: the source tree's shaders are elements of other's array, so an
        // empty tree is made here and CreateQuadTrees fills it.
        const EBound3& cell = other.m_quadTreeMap.GetValue(it)->m_AABBox;
        auto* const tree = new (std::nothrow) EQuadTree(cell.vMin, cell.vMax);
        if (tree && !m_quadTreeMap.Insert(other.m_quadTreeMap.GetKey(it), tree, false)) delete tree;
    }
    CreateQuadTrees();
    return *this;
}

void ESubModel::CreateQuadTrees()
{
    const int32_t count = m_subModelShaders.GetSize();
    // Without placement or trees the shaders' m_subModelShaderId is left as it was too. An empty
    // shader array passes this test, and only the boxes are updated.
    if (count > 0 && (m_subModelShaders[0].m_quadrant < 0 || !m_quadTreeMap.Head())) return;
    for (int32_t i = 0; i < count; ++i) {
        ESubModelShader& sms = m_subModelShaders[i];
        EQuadTree* tree = nullptr;
        if (m_quadTreeMap.Find(sms.m_shaderId, &tree)) tree->SetQuadTreeSMS(&sms);
        sms.m_subModelShaderId = i;
    }
    // Run after the whole loop, so the boxes are computed with every matching shader already
    // handed to its tree.
    for (auto it = m_quadTreeMap.Head(); it; it = m_quadTreeMap.Next(it)) {
        m_quadTreeMap.GetValue(it)->UpdateActualBoundingBox();
    }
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
    // With no shaders neither value is written, so the caller gives both a starting value.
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
        // If shader 2 fails, shaders 0 and 1 release the references just taken; shader 2 is left
        // out because its own attempt failed.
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

void ESubModel::AllocateMorphTargetArray(unsigned browseSlots, unsigned regions)
{
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) {
        m_subModelShaders[i].AllocateMorphTargetArray(browseSlots, regions);
    }
}

bool ESubModel::RegisterCurrentBrowseMorphTarget(ESubModel* target, int32_t slot)
{
    // Shaders are paired by index, so the counts are compared before any of them is changed.
    if (!target || target->m_subModelShaders.GetSize() != m_subModelShaders.GetSize()) return false;
    bool registered = true;
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) {
        registered = m_subModelShaders[i].RegisterCurrentBrowseMorphTarget(&target->m_subModelShaders[i], slot);
    }
    return registered;
}

void ESubModel::UnregisterCurrentBrowseMorphTarget(int32_t slot)
{
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) m_subModelShaders[i].UnregisterCurrentBrowseMorphTarget(slot);
}

void ESubModel::UnregisterUserSelectedMorphTarget(int32_t slot)
{
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) m_subModelShaders[i].UnregisterUserSelectedMorphTarget(slot);
}

void ESubModel::PromoteCurrentBrowseMorphTarget(const int32_t* slots, int32_t region)
{
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) {
        m_subModelShaders[i].PromoteCurrentBrowseMorphTarget(slots, region);
    }
}

void ESubModel::ResetStripsMorph()
{
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) m_subModelShaders[i].ResetStripsMorph();
}

bool ESubModel::ApplyMorphTargetsToStripsMorph(const float* browseWeights, const float* userWeights)
{
    bool all = true;
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) {
        // The call stands to the left of && so that later shaders are still deformed after one has
        // failed.
        all = m_subModelShaders[i].ApplyMorphTargetsToStripsMorph(browseWeights, userWeights) && all;
    }
    return all;
}

void ESubModel::ApplyLatticesToStripsMorph()
{
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) m_subModelShaders[i].ApplyLatticesToStripsMorph();
}

bool ESubModel::BuildDisplayListStripsMorph()
{
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) m_subModelShaders[i].BuildDisplayListStripsMorph();
    return true;
}

// Lattice nodes hold plain BSplineVolume pointers, so the volumes must stay alive and in place
// until FreeLatticeResource has run.
void ESubModel::CreateLatticeParameterVerts(TArray<BSplineVolume, TArrayERModelAllocator>* volumes)
{
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) m_subModelShaders[i].CreateLatticeParameterVerts(volumes);
}

void ESubModel::FreeLatticeResource()
{
    for (int32_t i = 0; i < m_subModelShaders.GetSize(); ++i) m_subModelShaders[i].FreeLatticeResource();
}
