/*
 * Reads a model entry into sub-models, builds the data they draw from, and then draws, welds and
 * morphs them. LoadFromFile checks the header, reads the payload in its stored order and lets
 * FinishLoad unpack the flags and build display lists; a payload that fails is cleared away. The
 * morph slots hold references on other models, and most slot changes are passed on to the
 * sub-models, which keep slots of their own. Weight changes raise m_morphDirty. The morph steps
 * test that flag and BuildDisplayListStripsMorph lowers it, so that step has to come last.
 */
#include "common/engine/resource/ERModel.h"

#include "common/base/core/AllocGroup.h"
#include "common/base/core/EDataHeader.h"
#include "common/base/core/FloatTree.h"
#include "common/base/core/HashTable.h"
#include "common/base/core/Numeric.h"
#include "common/base/core/SourceRead.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EACNodeState.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/EntryFile.h"
#include "common/engine/resource/ModelLayout.h"

#include <cstring>
#include <new>

ESTORABLE_DEFINE(ERModel)
ESTORABLE_REGISTER_AT_STARTUP(ERModel, 4, EResource)

namespace {

using FourBonesSet = THashTable<uint32_t, bool>;
// Null until InitializeWhatShouldBeMetaData runs, and FinishLoad then takes it that no model wants
// four bones.
FourBonesSet* s_weWantFourBones = nullptr;

// The least an element of varying size can take, used to bound its count before anything is
// allocated.
constexpr uint32_t kWordBytes = 4;
// A sub-model's node index and shader count.
constexpr uint32_t kMinSubModelBytes = 8;
// Used for the scale matrix and the attachment vertices; EAttachmentVert is declared with this
// alignment.
constexpr uint32_t kMatrixAlignment = 16;
constexpr int32_t kWeldSegment = 4096;
// The slot counts are kept in uint8_t members. At two user slots per region, 127 regions fit (254
// slots) and 128 do not (256).
constexpr int kMaxSlots = 255;

// Any non-zero byte counts as true. v is assigned even when the read fails, so callers must go by
// the result.
bool ReadBool(EFile& file, bool& v)
{
    uint8_t b = 0;
    const bool ok = ReadU8(file, b);
    v = b != 0;
    return ok;
}

// An array's count word; at least minRecord bytes must follow per element.
bool ReadArrayCount(EFile& file, uint32_t minRecord, int32_t& count)
{
    uint32_t stored = 0;
    // The range test comes before the cast, so count can't turn negative. The fit test keeps a
    // damaged count from causing a huge allocation: with minRecord 8, a count of 100 needs 800
    // bytes.
    if (!ReadBE32(file, stored) || stored > INT32_MAX || !CheckCountFits(file, stored, minRecord)) return false;
    count = int32_t(stored);
    return true;
}

// The array emptied and sized to the count, each element read in place.
template <class Array, class Read>
bool ReadArray(EFile& file, Array& array, uint32_t minRecord, Read read)
{
    int32_t count = 0;
    if (!ReadArrayCount(file, minRecord, count)) return false;
    // Elements of an earlier load are dropped first, so each read starts on a fresh element.
    array.Deallocate();
    array.SetSize(count, 0);
    // SetSize reports nothing here, so a size other than count is how a failed allocation shows.
    if (array.GetSize() != count) return false;
    for (int32_t i = 0; i < count; ++i) {
        // A failure leaves the array sized but only partly read; LoadFromFile then clears the
        // whole model.
        if (!read(array[i])) return false;
    }
    return true;
}

EAttachmentVert AttachmentVertFrom(const TStoredRecord<EAttachmentVertLayout>& r)
{
    using L = EAttachmentVertLayout;
    EAttachmentVert v;
    // The four array fields all have four elements, so one index fills them together.
    for (uint32_t i = 0; i < 4; ++i) {
        v.matrixIdx[i] = r.GetAt<L::matrixIdx>(i);
        v.weights[i] = r.GetAt<L::weights>(i);
        v.vertex[int(i)] = r.GetAt<L::vertex>(i);
        v.normal[int(i)] = r.GetAt<L::normal>(i);
    }
    v.color = r.Get<L::color>();
    v.subModelIdx = r.Get<L::subModelIdx>();
    v.subModelShaderIdx = r.Get<L::subModelShaderIdx>();
    v.stripIdx = r.Get<L::stripIdx>();
    v.vertIdx = r.Get<L::vertIdx>();
    return v;
}

// One vertex of a strip during welding.
struct EWeldVert {
    // Points into the strip's own position data, so writing through it moves the vertex in the
    // model.
    void* pvPos;
    // Null when the strip has no normal for this vertex.
    int8_t* normal;
    // Set once the vertex has been welded; from then on it is neither counted nor moved again.
    bool changed;
};
using WeldTree = TFloatTree<EWeldVert*>;

// Integer positions are converted without scaling, so weld distances are measured in the units the
// model stores.
EVec3 WeldPosition(const void* pos, bool intVerts)
{
    if (intVerts) {
        const auto* const p = static_cast<const int16_t*>(pos);
        return {float(p[0]), float(p[1]), float(p[2])};
    }
    const auto* const p = static_cast<const float*>(pos);
    return {p[0], p[1], p[2]};
}

void SetWeldPosition(void* pos, const EVec3& v, bool intVerts)
{
    if (intVerts) {
        auto* const p = static_cast<int16_t*>(pos);
        // Half a unit is added away from zero, so that a truncating conversion rounds to the
        // nearest: 2.6 goes in as 3.1 and -2.6 as -3.1.
        for (int i = 0; i < 3; ++i) p[i] = ConsoleFloatToS16(v[i] + (v[i] < 0.0f ? -0.5f : 0.5f));
        return;
    }
    auto* const p = static_cast<float*>(pos);
    for (int i = 0; i < 3; ++i) p[i] = v[i];
}

void* VertexAddress(const ESMSStrip& strip, uint32_t vert, bool intVerts)
{
    // Three int16 coordinates fill 6 of 8 bytes and three floats 12 of 16. Vertex 3 therefore
    // starts at byte 24 or at byte 48.
    const uint32_t stride = intVerts ? 8 : 16;
    return static_cast<uint8_t*>(strip.vertPositions) + vert * stride;
}

// Every vertex of every strip of the model, in order.
template <class Visit>
void ForEachVertex(const ERModel& model, Visit visit)
{
    for (int32_t s = 0; s < model.m_subModels.GetSize(); ++s) {
        const ESubModel& sub = model.m_subModels[s];
        for (int32_t h = 0; h < sub.m_subModelShaders.GetSize(); ++h) {
            const ESubModelShader& shader = sub.m_subModelShaders[h];
            for (int32_t t = 0; t < shader.m_strips.GetSize(); ++t) {
                const ESMSStrip& strip = shader.m_strips[t];
                if (!strip.vertPositions) continue;
                // Collapsed strips hold fewer positions than the file's count.
                for (uint32_t v = 0; v < strip.nPositions; ++v) visit(strip, v);
            }
        }
    }
}

// Fills the tree with one record per vertex, keyed by the coordinate along axis. The records come
// from the group and the tree only points at them, so the group must outlive the tree's use.
void CollectWeldVerts(const ERModel& model, WeldTree& tree, EAllocGroup& group, int axis, bool intVerts)
{
    ForEachVertex(model, [&](const ESMSStrip& strip, uint32_t v) {
        auto* const w = static_cast<EWeldVert*>(group.Alloc(int32_t(sizeof(EWeldVert)), int32_t(alignof(EWeldVert))));
        // Without memory for its record a vertex is just left out of the weld.
        if (!w) return;
        w->pvPos = VertexAddress(strip, v, intVerts);
        // Normals lie four bytes apart, so vertex 5 has its normal at byte 20. A strip may hold
        // fewer normals than positions, hence the bound.
        w->normal = strip.vertNormals && v < strip.nNormals ? strip.vertNormals + 4 * v : nullptr;
        w->changed = false;
        // The key is the position at this moment and isn't updated when welding moves the vertex.
        // That does no harm, as a moved vertex is marked changed and skipped.
        tree.Insert(WeldPosition(w->pvPos, intVerts)[axis], w, true);
    });
}

// Calls visit for every vertex of the tree whose key lies within r of the
// probe's key c (the probe itself excluded).
template <class Visit>
void ForEachNear(WeldTree::Iterator probe, float c, float r, Visit visit)
{
    // The keys are in order, so each walk can stop at the first one out of range. With c at 10 and
    // r at 2, this walk goes down as far as 8 and the next one up to 12.
    for (auto it = WeldTree::Last(probe); it && c - WeldTree::GetKey(it) <= r; it = WeldTree::Last(it)) {
        if (EWeldVert* const w = WeldTree::GetValue(it)) visit(*w);
    }
    for (auto it = WeldTree::Next(probe); it && WeldTree::GetKey(it) - c <= r; it = WeldTree::Next(it)) {
        if (EWeldVert* const w = WeldTree::GetValue(it)) visit(*w);
    }
}

}  // namespace

ERModel::ERModel() = default;

ERModel::~ERModel()
{
    DeallocateScaleMatrix();
    FreeAttachmentVerts();
    FreeMorphTargetArrays();
    m_cameras.Deallocate();
    m_dummies.Deallocate();
    m_lattices.Deallocate();
    m_latticeList.Deallocate();
    m_lightInfos.Deallocate();
    m_subModels.Deallocate();
}

void ERModel::Destruct(void* p)
{
    // Runs the destructor only; the memory stays with the caller.
    if (p) static_cast<ERModel*>(p)->~ERModel();
}

void ERModel::InitializeWhatShouldBeMetaData()
{
    // A second call keeps the existing set. If there is no memory the pointer stays null, and
    // models load as if the set were empty.
    if (!s_weWantFourBones) s_weWantFourBones = new (std::nothrow) FourBonesSet(16);
    if (s_weWantFourBones) s_weWantFourBones->Insert(kFourBonesModel, true, false);
}

void ERModel::ShutdownWhatShouldBeMetaData()
{
    delete s_weWantFourBones;
    // Reset so that InitializeWhatShouldBeMetaData can make the set again.
    s_weWantFourBones = nullptr;
}

void ERModel::Load(EFile& file) { LoadFromFile(file, file.GetBytesLeft()); }

void ERModel::LoadModel(EFile* file)
{
    if (file) Load(*file);
}

bool ERModel::LoadFromFile(EFile& file, uint32_t length)
{
    EEntryFile entry(file, length);
    EDataHeader header;
    // This test must stay ahead of the first change to the model, or a wrong header would no
    // longer leave it untouched.
    if (!header.Read(entry, kModelSignature, kModelFirstVersion, kModelLastVersion)) return false;
    SetResSize(header.GetSize());
    // The matrix is made from m_scaler, which the payload is about to replace; GetScaleMatrix
    // builds a new one when next asked.
    DeallocateScaleMatrix();
    m_flags = 0;
    if (!ReadPayload(entry, header.GetVersion())) {
        Clear();
        return false;
    }
    // Has to wait for the whole payload: the flags byte is stored after the sub-models, and the
    // display lists also depend on the vertex format read near the end.
    FinishLoad(m_flags);
    return true;
}

// The console trusted every count; each must fit the entry's bytes.
bool ERModel::ReadPayload(EEntryFile& entry, uint32_t version)
{
    if (!ReadBES32(entry, m_numLightPos) || m_numLightPos < 0 || m_numLightPos > int32_t(kModelLightPositions)) {
        return false;
    }
    // All the positions are stored whatever the count says, so the loop runs over the array. A
    // count of 1 is still followed by four vectors.
    for (EVec3& p : m_lightPosition) {
        if (!ReadBEVec3(entry, p)) return false;
    }
    if (!ReadU8(entry, m_attachColor) || !ReadAttachmentVerts(entry)) return false;
    // The arrays are read in stored order, and the first failure stops the chain, since nothing
    // after it could be found at the right place.
    if (!ReadArray(entry, m_latticeList, kWordBytes, [&](BSplineVolume& v) { return v.Read(&entry); }) ||
        !ReadArray(entry, m_dummies, kWordBytes, [&](ENDummy& d) { return d.Read(&entry); }) ||
        !ReadArray(entry, m_cameras, kWordBytes, [&](ENCamera& c) { return c.Read(&entry); }) ||
        !ReadArray(entry, m_lightInfos, VoksLightInfoLayout::kStoredSize, [&](VoksLightInfo& l) {
            // This Read gives no result to test, so the count check against the full stored size
            // is what makes sure the bytes are there.
            l.Read(&entry);
            return true;
        })) {
        return false;
    }
    // The byte after the lights was the draw-sorted flag once; the later one decides.
    if (!ReadBool(entry, m_mdfData.drawSorted) || !ReadBEF32(entry, m_scaler)) return false;
    if (!ReadArray(entry, m_subModels, kMinSubModelBytes, [&](ESubModel& s) {
            // Set before Read, so the sub-model already knows its model while it reads.
            s.m_pParent = this;
            return s.Read(&entry, int(version));
        })) {
        return false;
    }
    if (!ReadBEVec3(entry, m_boundSphere.vCenter) || !ReadBEF32(entry, m_boundSphere.radius) ||
        !ReadBEVec3(entry, m_boundBox.vMin) || !ReadBEVec3(entry, m_boundBox.vMax) ||
        !ReadBEVec3(entry, m_localBoundBox.vMin) || !ReadBEVec3(entry, m_localBoundBox.vMax)) {
        return false;
    }
    // The flags byte is only stored here; FinishLoad turns its bits into m_mdfData fields.
    if (!ReadU8(entry, m_flags) || !ReadBool(entry, m_matsInDLs) || !ReadBool(entry, m_mdfData.intVerts) ||
        !ReadBool(entry, m_mdfData.drawSorted)) {
        return false;
    }
    // Entries of earlier versions end here, and the three flags below are left as they are.
    if (version < kModelShadowVersion) return true;
    return ReadBool(entry, m_mdfData.castsShadows) && ReadBool(entry, m_mdfData.receivesShadows) &&
           ReadBool(entry, m_mdfData.dynamicSubdivision);
}

bool ERModel::ReadAttachmentVerts(EEntryFile& entry)
{
    using L = EAttachmentVertLayout;
    // Also zeroes the count, so a refusal below leaves no count without a block.
    FreeAttachmentVerts();
    int32_t count = 0;
    // The sign is tested before the cast; a count of -1 would otherwise become 4294967295.
    if (!ReadBES32(entry, count) || count < 0 || !CheckCountFits(entry, uint32_t(count), L::kStoredSize)) return false;
    if (count == 0) return true;
    // Computed in 64 bits because Alloc takes 32. With a vertex of 64 bytes, 67108864 of them make
    // exactly 2^32, which would wrap to 0.
    const uint64_t bytes = uint64_t(count) * sizeof(EAttachmentVert);
    if (bytes > UINT32_MAX) return false;
    m_attachmentVerts = static_cast<EAttachmentVert*>(_modelman.Alloc(uint32_t(bytes), kMatrixAlignment));
    if (!m_attachmentVerts) return false;
    // Set before the records are read. If one of them fails, Clear releases the block through
    // FreeAttachmentVerts.
    m_numAttachVerts = count;
    for (int32_t i = 0; i < count; ++i) {
        TStoredRecord<L> record;
        if (!ReadStoredRecord(entry, record)) return false;
        // The block is raw memory, so each vertex is constructed in place.
        new (&m_attachmentVerts[i]) EAttachmentVert(AttachmentVertFrom(record));
    }
    return true;
}

void ERModel::FreeAttachmentVerts()
{
    _modelman.Free(m_attachmentVerts);
    m_attachmentVerts = nullptr;
    m_numAttachVerts = 0;
}

// Undoes a partly read payload. The morph slots, m_morphDirty and m_modelUVTransformed don't come
// from the entry and keep their values.
void ERModel::Clear()
{
    m_mdfData = MdfData{};
    m_subModels.Deallocate();
    m_boundSphere = EBoundSphere(EVec3(0.0f), 0.0f);
    m_boundBox = EBound3();
    m_localBoundBox = EBound3();
    m_scaler = 1.0f;
    m_matsInDLs = false;
    m_lightInfos.Deallocate();
    m_hasAlphaShaders = false;
    m_latticeList.Deallocate();
    m_dummies.Deallocate();
    m_cameras.Deallocate();
    m_attachColor = 0;
    FreeAttachmentVerts();
    m_numLightPos = 0;
    for (EVec3& p : m_lightPosition) p.Set(0.0f);
    DeallocateScaleMatrix();
    m_flags = 0;
}

void ERModel::FinishLoad(uint8_t flags)
{
    bool fourBones = false;
    // True only if the set exists, holds this model's id and maps it to true; a missing id gives
    // false.
    m_shouldFullyAnimate = s_weWantFourBones && s_weWantFourBones->Find(GetResId(), &fourBones) && fourBones;
    // Each flag is one bit of the byte: 0x21 sets hierarchical and useLattice and clears the other
    // flags tested here.
    m_mdfData.hierarchical = (flags & kHierarchical) != 0;
    m_mdfData.weldable = (flags & kWeldable) != 0;
    m_mdfData.dontFrontPlaneFade = (flags & kDontFrontPlaneFade) != 0;
    // Has no bit in the flags byte, so every load starts it at false.
    m_mdfData.isWall = false;
    m_mdfData.morphTarget = (flags & kMorphTarget) != 0;
    m_mdfData.useLattice = (flags & kUseLattice) != 0;
    m_mdfData.dontInterestFade = (flags & kDontInterestFade) != 0;
    m_mdfData.dontCull = (flags & kDontCull) != 0;
    // Done before the morph-target return below, so morph targets get quad trees too.
    for (int32_t i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].CreateQuadTrees();
    if (m_mdfData.useLattice) CreateLatticeParameterVerts();
    // A morph target only lends its strips to other models.
    if (m_mdfData.morphTarget) return;
    // One record goes through all the sub-models, so what they report in it, such as the alpha
    // flag, is read after the loop.
    ESMBuildDisplayListData d;
    d.pOwner = "N/A";
    d.pMdfData = &m_mdfData;
    // The range starts inverted, the usual empty state for a running minimum and maximum.
    d.minX = 1.0e8f;
    d.maxX = -1.0e8f;
    for (int32_t i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].BuildDisplayList(&d);
    m_hasAlphaShaders = d.blHasAlphaShader_out;
}

void ERModel::DelRefSubResources()
{
    for (int32_t i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].DelRefSubResources();
}

void ERModel::AddRefSubResources()
{
    for (int32_t i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].AddRefSubResources();
}

bool ERModel::TryIncrementSubResources()
{
    for (int32_t i = 0; i < m_subModels.GetSize(); ++i) {
        if (m_subModels[i].TryIncrementSubResources()) continue;
        // All or nothing: if sub-model 3 fails, 2, 1 and 0 give their references back. The failing
        // one is not released here.
        for (int32_t j = i - 1; j >= 0; --j) m_subModels[j].DelRefSubResources();
        return false;
    }
    return true;
}

void ERModel::Draw(ERC* rc) const
{
    for (int32_t i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].Draw(rc);
}

void ERModel::DrawGeometry(ERC* rc) const
{
    for (int32_t i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].DrawGeometry(rc);
}

void ERModel::DrawAsShadow(ERC* rc) const
{
    for (int32_t i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].DrawAsShadow(rc);
}

void ERModel::DrawHierarchical(ERC* rc, const EMat4* matrices, const EACNodeState* nodeStates, int count) const
{
    // With no matrices nothing is drawn at all, not even sub-models without a node.
    if (count <= 0 || !matrices) return;
    // The matrices must be set before the first sub-model draws with them. m_matsInDLs picks the
    // form in which they are handed over.
    if (m_matsInDLs) rc->ModelMatrixList(matrices, count);
    else rc->ModelMatrices(matrices, count);
    // The console indexed the caller's arrays by the stored node: a node
    // beyond them has no matrix to draw with.
    const auto drawable = [&](const ESubModel& s) {
        const int32_t node = s.GetNode();
        // A negative node means the sub-model hangs on no node, so neither count nor nodeStates
        // can hide it.
        if (node < 0) return true;
        if (node >= count) return false;
        // Without nodeStates, no node counts as hidden.
        return !nodeStates || !nodeStates[node].IsHidden();
    };
    const E3DWindow* const window = EWindow::GetCurrent3DWindow();
    if (!m_mdfData.drawSorted || !window) {
        for (int32_t i = 0; i < m_subModels.GetSize(); ++i) {
            if (drawable(m_subModels[i])) m_subModels[i].Draw(rc);
        }
        return;
    }
    // A copy is normalized, which leaves the window's own direction alone and makes the sort keys
    // true distances.
    EVec3 d = window->m_lookDir;
    d.Normalize();
    // With this offset, d * t + k is the distance of t from m_lookPos along the view. Looking
    // along (0, 1, 0) from (0, 10, 0), k is -10 and a node at y = 25 gets 15.
    const float k = -(d * window->m_lookPos);
    TFloatTree<const ESubModel*> sorted;
    for (int32_t i = 0; i < m_subModels.GetSize(); ++i) {
        const ESubModel& s = m_subModels[i];
        if (!drawable(s)) continue;
        // Drawn at once, which puts the unattached sub-models ahead of the sorted ones.
        if (s.GetNode() < 0) {
            s.Draw(rc);
            continue;
        }
        // The matrix's last row holds the translation, here the node's position.
        const float* const row = matrices[s.GetNode()][3];
        const EVec3 t(row[0], row[1], row[2]);
        // Without memory to sort it, the sub-model draws where it stands.
        if (!sorted.Insert(d * t + k, &s, true)) s.Draw(rc);
    }
    // Goes from the largest key down, so distances 15, 9 and 2 draw in that order and nearer
    // pieces come over farther ones.
    for (auto it = sorted.Tail(); it; it = TFloatTree<const ESubModel*>::Last(it)) {
        TFloatTree<const ESubModel*>::GetValue(it)->Draw(rc);
    }
    sorted.RemoveAll();
}

int ERModel::GetShaderCount() const
{
    int count = 0;
    for (int32_t i = 0; i < m_subModels.GetSize(); ++i) count += m_subModels[i].GetShaderCount();
    return count;
}

EMat4* ERModel::GetScaleMatrix()
{
    // Built at the first call and kept by the model. After a change to m_scaler,
    // DeallocateScaleMatrix must run or the old matrix is returned.
    if (m_pmScale) return m_pmScale;
    void* const p = _modelman.Alloc(uint32_t(sizeof(EMat4)), kMatrixAlignment);
    if (!p) return nullptr;
    m_pmScale = new (p) EMat4;
    // Scaling by 0 would shrink the model to a point.
    if (m_scaler == 0.0f) m_pmScale->Id();
    else m_pmScale->Scale(m_scaler);
    return m_pmScale;
}

void ERModel::DeallocateScaleMatrix()
{
    _modelman.Free(m_pmScale);
    m_pmScale = nullptr;
}

void ERModel::CalcOrientedBoundSphere(const EMat4& m, EBoundSphere& out) const
{
    out.vCenter = m_boundSphere.vCenter * m;
    // The largest scale is used so the sphere still encloses a model stretched unevenly: radius 2
    // under scales 1, 1 and 3 becomes 6.
    out.radius = m_boundSphere.radius * m.GetMaxScale();
}

void ERModel::CalcOrientedBoundBox(const EMat4& m, EBound3& out) const { out.Compute(m_boundBox, m); }

bool ERModel::HasModifiableColor() const
{
    for (int32_t i = 0; i < m_subModels.GetSize(); ++i) {
        if (m_subModels[i].HasModifiableColor()) return true;
    }
    return false;
}

// For each vertex of the other model, gathers the unwelded vertices of both models within reach
// and moves them all to one point. A tree per model, sorted along one axis, saves comparing every
// pair.
void ERModel::WeldSharedVerts(ERModel* other, float weldDistance)
{
    if (!other || !IsWeldable() || !other->IsWeldable()) return;
    // A scaler of 0 means none, as for the scale matrix; the console divided by it.
    const float scaler = m_scaler != 0.0f ? m_scaler : 1.0f;
    // Brings the distance into the units of the stored positions: 0.5 with a scaler of 0.01 is 50.
    // This model's scaler serves for both.
    const float r = weldDistance / scaler;
    const float r2 = r * r;
    // The longest side of the box spreads the keys best, so fewer vertices fall within r of a
    // probe. A box 4 wide, 9 high and 3 deep gives axis 1; a tie keeps the earlier axis.
    int axis = 0;
    float largest = m_boundBox.Width();
    if (m_boundBox.Height() > largest) {
        axis = 1;
        largest = m_boundBox.Height();
    }
    if (m_boundBox.Depth() > largest) axis = 2;
    // Positions of both models are read and written in this model's format, so the other must
    // store the same one.
    const bool intVerts = m_mdfData.intVerts;

    EAllocGroup group(kWeldSegment);
    WeldTree trees[2];
    // Tree 0 holds this model and tree 1 the other; the sums, counts and the choice of normals
    // below rely on that order.
    CollectWeldVerts(*this, trees[0], group, axis, intVerts);
    CollectWeldVerts(*other, trees[1], group, axis, intVerts);

    ForEachVertex(*other, [&](const ESMSStrip& strip, uint32_t v) {
        // A copy, so the centre of the search stays put while the vertices around it are moved.
        const EVec3 p = WeldPosition(VertexAddress(strip, v, intVerts), intVerts);
        const float c = p[axis];
        // The tree only compares one coordinate; this tests the real distance, squared to spare a
        // root.
        const auto near = [&](const EWeldVert& w) { return !w.changed && (WeldPosition(w.pvPos, intVerts) - p).MagSq() < r2; };
        WeldTree::Iterator probes[2] = {nullptr, nullptr};
        EVec3 sums[2] = {EVec3(0.0f), EVec3(0.0f)};
        EVec3 normal(0.0f);
        int counts[2] = {0, 0};
        for (int t = 0; t < 2; ++t) {
            // Without a partner in this model there is nothing to weld, so the other tree needn't
            // be searched.
            if (t == 1 && counts[0] == 0) break;
            // A record with no vertex, inserted at c, marks where the walks start. If it can't be
            // inserted, the counts stay short and this vertex is skipped.
            probes[t] = trees[t].Insert(c, nullptr, true);
            if (!probes[t]) break;
            ForEachNear(probes[t], c, r, [&](EWeldVert& w) {
                if (!near(w)) return;
                sums[t] += WeldPosition(w.pvPos, intVerts);
                // Only this model's normals are averaged; the other model's vertices take over the
                // result.
                if (t == 0 && w.normal) normal += EVec3().FromS8s(reinterpret_cast<const signed char*>(w.normal));
                ++counts[t];
            });
        }
        if (counts[0] > 0 && counts[1] > 0) {
            // Each model weighs half, however many vertices it brings. One vertex at 10 against
            // two at 12 and 14 gives (10 + 13) / 2 = 11.5, not the plain mean of 12.
            const EVec3 welded = 0.5f * (sums[0] / float(counts[0]) + sums[1] / float(counts[1]));
            normal = normal / float(counts[0]);
            normal.Normalize();
            signed char packed[3];
            normal.ToS8s(packed);
            for (int t = 0; t < 2; ++t) {
                // Nothing was moved or marked since the first walk, so this one meets the same
                // vertices again.
                ForEachNear(probes[t], c, r, [&](EWeldVert& w) {
                    if (!near(w)) return;
                    SetWeldPosition(w.pvPos, welded, intVerts);
                    // Only three of the four bytes are written; the fourth keeps its value.
                    if (w.normal) std::memcpy(w.normal, packed, sizeof(packed));
                    w.changed = true;
                });
            }
        }
        for (int t = 0; t < 2; ++t) {
            // The probes go before the next vertex is handled, leaving only model vertices in the
            // trees.
            if (probes[t]) trees[t].Remove(probes[t]);
        }
    });
    // The trees are emptied before the group is freed, because their values point into it.
    trees[0].RemoveAll();
    trees[1].RemoveAll();
    group.DeallocateAll();
}

void ERModel::TransformModelUV(const EVec2& scale, const EVec2& translate, uint32_t altShaderID, const EVec2& altScale,
                               const EVec2& altTranslate, bool bTranslateFirstUV)
{
    // The flag is needed because a second pass would transform coordinates already changed: a
    // scale of 2 applied twice is 4.
    if (m_modelUVTransformed) return;
    m_modelUVTransformed = true;
    for (int32_t i = 0; i < m_subModels.GetSize(); ++i) {
        m_subModels[i].TransformModelUV(scale, translate, altShaderID, altScale, altTranslate, m_mdfData.weldable,
                                        bTranslateFirstUV);
    }
}

// Frees memory only. References held in the slots are given back by the Unregister methods, which
// need the arrays and sizes still in place.
void ERModel::FreeMorphTargetArrays()
{
    OvHeap* const heap = MainHeap();
    heap->Free(m_currentBrowseMorphTargetArray);
    heap->Free(m_currentBrowseMorphTargetWeightArray);
    heap->Free(m_userSelectedMorphTargetArray);
    heap->Free(m_userSelectedMorphTargetWeightArray);
    m_currentBrowseMorphTargetArray = nullptr;
    m_currentBrowseMorphTargetWeightArray = nullptr;
    m_userSelectedMorphTargetArray = nullptr;
    m_userSelectedMorphTargetWeightArray = nullptr;
    // With sizes of 0 the range checks refuse each slot and the slot loops do nothing.
    m_currentBrowseMorphTargetArraySize = 0;
    m_userSelectedMorphTargetArraySize = 0;
}

void ERModel::AllocateMorphTargetArray(int browseSlots, int regions)
{
    FreeMorphTargetArrays();
    // The slot counts are bytes; more would be cut short.
    if (browseSlots < 0 || browseSlots > kMaxSlots || regions < 0 || 2 * regions > kMaxSlots) return;
    OvHeap* const heap = MainHeap();
    // Zeroed memory makes every slot an empty one with weight 0. A request for no bytes gives
    // null, which is not a failure.
    const auto zeroed = [&](size_t bytes) {
        void* const p = bytes ? heap->MallocWrapper(bytes, 0) : nullptr;
        if (p) std::memset(p, 0, bytes);
        return p;
    };
    const int userSlots = 2 * regions;
    m_currentBrowseMorphTargetArray = static_cast<ERModel**>(zeroed(sizeof(ERModel*) * size_t(browseSlots)));
    m_currentBrowseMorphTargetWeightArray = static_cast<float*>(zeroed(sizeof(float) * size_t(browseSlots)));
    m_userSelectedMorphTargetArray = static_cast<ERModel**>(zeroed(sizeof(ERModel*) * size_t(userSlots)));
    m_userSelectedMorphTargetWeightArray = static_cast<float*>(zeroed(sizeof(float) * size_t(userSlots)));
    // A null array is accepted when it was meant to have no slots.
    const bool browseOk = browseSlots == 0 || (m_currentBrowseMorphTargetArray && m_currentBrowseMorphTargetWeightArray);
    const bool userOk = userSlots == 0 || (m_userSelectedMorphTargetArray && m_userSelectedMorphTargetWeightArray);
    if (!browseOk || !userOk) {
        FreeMorphTargetArrays();
        return;
    }
    // Set only when the arrays are there, since the other methods trust the sizes before indexing.
    m_currentBrowseMorphTargetArraySize = uint8_t(browseSlots);
    m_userSelectedMorphTargetArraySize = uint8_t(userSlots);
    for (int32_t i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].AllocateMorphTargetArray(browseSlots, regions);
}

// The slot takes the target without AddRef, so the caller's reference passes to it and
// ClearBrowseSlot later gives it back. Registering a target again in the slot it holds keeps its
// weight.
bool ERModel::RegisterCurrentBrowseMorphTarget(ERModel* target, int slot)
{
    if (!target || slot < 0 || slot >= m_currentBrowseMorphTargetArraySize) return false;
    // Sub-models are paired by index, so both models must have the same number.
    if (target->m_subModels.GetSize() != m_subModels.GetSize()) return false;
    if (m_currentBrowseMorphTargetArray[slot] && m_currentBrowseMorphTargetArray[slot] != target) ClearBrowseSlot(slot);
    if (!m_currentBrowseMorphTargetArray[slot]) {
        m_currentBrowseMorphTargetArray[slot] = target;
        for (int32_t i = 0; i < m_subModels.GetSize(); ++i) {
            m_subModels[i].RegisterCurrentBrowseMorphTarget(&target->m_subModels[i], slot);
        }
        // A new target has no effect until SetCurrentBrowseMorphTargetWeight gives it a weight.
        m_currentBrowseMorphTargetWeightArray[slot] = 0.0f;
    }
    return true;
}

ERModel* ERModel::RegisterCurrentBrowseMorphTarget(uint32_t id, int slot)
{
    ERModel* const target = _modelman.AddRef(id);
    if (!target) return nullptr;
    if (RegisterCurrentBrowseMorphTarget(target, slot)) return target;
    // A refused target gives back the reference taken above; the caller sees null, as for an id
    // that gave no model.
    target->DelRef();
    return nullptr;
}

// The slot must be in range, which the callers check. An empty slot, or one whose target has no
// references left, is left as it is.
void ERModel::ClearBrowseSlot(int slot)
{
    ERModel* const target = m_currentBrowseMorphTargetArray[slot];
    if (!target || target->GetNumRefs() <= 0) return;
    target->DelRef();
    m_currentBrowseMorphTargetArray[slot] = nullptr;
    m_currentBrowseMorphTargetWeightArray[slot] = 0.0f;
    for (int32_t i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].UnregisterCurrentBrowseMorphTarget(slot);
}

// Same rules as ClearBrowseSlot, for the user slots.
void ERModel::ClearUserSlot(int slot)
{
    ERModel* const target = m_userSelectedMorphTargetArray[slot];
    if (!target || target->GetNumRefs() <= 0) return;
    target->DelRef();
    m_userSelectedMorphTargetArray[slot] = nullptr;
    m_userSelectedMorphTargetWeightArray[slot] = 0.0f;
    for (int32_t i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].UnregisterUserSelectedMorphTarget(slot);
}

void ERModel::UnregisterCurrentBrowseMorphTarget(int slot)
{
    if (slot >= 0 && slot < m_currentBrowseMorphTargetArraySize) ClearBrowseSlot(slot);
}

void ERModel::UnregisterCurrentBrowseMorphTarget(ERModel* target)
{
    for (int slot = 0; slot < m_currentBrowseMorphTargetArraySize; ++slot) {
        // Only the first slot holding the target is cleared.
        if (m_currentBrowseMorphTargetArray[slot] != target) continue;
        ClearBrowseSlot(slot);
        return;
    }
}

void ERModel::UnregisterCurrentBrowseMorphTargets()
{
    for (int slot = 0; slot < m_currentBrowseMorphTargetArraySize; ++slot) ClearBrowseSlot(slot);
}

void ERModel::UnregisterUserSelectedMorphTarget(int slot)
{
    if (slot >= 0 && slot < m_userSelectedMorphTargetArraySize) ClearUserSlot(slot);
}

void ERModel::UnregisterUserSelectedMorphTargetInRegion(int region)
{
    // Region 1 owns user slots 2 and 3. Slots out of range are ignored by the call.
    UnregisterUserSelectedMorphTarget(2 * region);
    UnregisterUserSelectedMorphTarget(2 * region + 1);
}

void ERModel::UnregisterAllMorphTargets()
{
    UnregisterCurrentBrowseMorphTargets();
    for (int slot = 0; slot < m_userSelectedMorphTargetArraySize; ++slot) ClearUserSlot(slot);
}

void ERModel::CopyWeightsFromUserSelectedToCurrentBrowse(int region)
{
    for (const int user : {2 * region, 2 * region + 1}) {
        if (user < 0 || user >= m_userSelectedMorphTargetArraySize) continue;
        const ERModel* const target = m_userSelectedMorphTargetArray[user];
        if (!target) continue;
        for (int slot = 0; slot < m_currentBrowseMorphTargetArraySize; ++slot) {
            const ERModel* const browse = m_currentBrowseMorphTargetArray[slot];
            // Targets are matched by resource id, and each browse slot that matches takes the user
            // slot's weight.
            if (browse && browse->GetResId() == target->GetResId()) {
                m_currentBrowseMorphTargetWeightArray[slot] = m_userSelectedMorphTargetWeightArray[user];
            }
        }
    }
}

// Moves up to two weighted browse targets into the region's user slots. With browse weights 0,
// 0.7, 0 and 0.3, found is {1, 3}, and for region 1 they go to user slots 2 and 3.
void ERModel::PromoteCurrentBrowseMorphTarget(int region)
{
    if (m_currentBrowseMorphTargetArraySize == 0) return;
    int32_t found[2] = {-1, -1};
    int n = 0;
    for (int slot = 0; slot < m_currentBrowseMorphTargetArraySize && n < 2; ++slot) {
        if (m_currentBrowseMorphTargetWeightArray[slot] > 0.0f) found[n++] = slot;
    }
    if (n == 0) return;
    for (int i = 0; i < n; ++i) {
        const int user = 2 * region + i;
        const int slot = found[i];
        if (user < 0 || user >= m_userSelectedMorphTargetArraySize) continue;
        // A user slot in use is not overwritten; its browse target then stays where it is.
        if (!m_currentBrowseMorphTargetArray[slot] || m_userSelectedMorphTargetArray[user]) continue;
        // The reference moves along with the pointer, so neither AddRef nor DelRef is called.
        m_userSelectedMorphTargetArray[user] = m_currentBrowseMorphTargetArray[slot];
        m_userSelectedMorphTargetWeightArray[user] = m_currentBrowseMorphTargetWeightArray[slot];
        m_currentBrowseMorphTargetArray[slot] = nullptr;
        m_currentBrowseMorphTargetWeightArray[slot] = 0.0f;
    }
    // The sub-models move their own slots by the same indices; -1 stands for a target not found.
    for (int32_t i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].PromoteCurrentBrowseMorphTarget(found, region);
}

bool ERModel::SetCurrentBrowseMorphTargetWeight(int slot, float w1, float w2)
{
    if (m_currentBrowseMorphTargetArraySize == 0 || slot < 0 || slot >= m_currentBrowseMorphTargetArraySize) {
        return false;
    }
    const float w = w1 * w2;
    // Only a real change marks the morph dirty, which spares a rebuild. An empty slot stores
    // nothing, yet the result is still true.
    if (m_currentBrowseMorphTargetArray[slot] && w != m_currentBrowseMorphTargetWeightArray[slot]) {
        m_currentBrowseMorphTargetWeightArray[slot] = w;
        m_morphDirty = true;
    }
    return true;
}

void ERModel::ClearCurrentBrowseMorphTargetWeights()
{
    if (m_currentBrowseMorphTargetArraySize == 0) return;
    for (int slot = 0; slot < m_currentBrowseMorphTargetArraySize; ++slot) m_currentBrowseMorphTargetWeightArray[slot] = 0.0f;
    m_morphDirty = true;
}

void ERModel::CleanMorphTargets(bool keepClean)
{
    // The references must be given back while the slots still exist.
    UnregisterAllMorphTargets();
    // keepClean leaves the flag as it was; it doesn't lower it.
    if (!keepClean) m_morphDirty = true;
    FreeMorphTargetArrays();
}

void ERModel::FreeAllMorphTargetAndLatticeResource(bool keepClean)
{
    CleanMorphTargets(keepClean);
    m_latticeList.Deallocate();
    FreeLatticeResource();
}

void ERModel::ResetStripsMorph()
{
    if (!m_morphDirty) return;
    for (int32_t i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].ResetStripsMorph();
}

bool ERModel::ApplyMorphTargetsToStripsMorph()
{
    // True here means nothing to do. Both weight arrays are needed, so a model without browse
    // slots or without regions is not blended.
    if (!m_morphDirty || !m_currentBrowseMorphTargetWeightArray || !m_userSelectedMorphTargetWeightArray) return true;
    for (int32_t i = 0; i < m_subModels.GetSize(); ++i) {
        if (!m_subModels[i].ApplyMorphTargetsToStripsMorph(m_currentBrowseMorphTargetWeightArray,
                                                           m_userSelectedMorphTargetWeightArray)) {
            // The sub-models before this one have already been blended, and m_morphDirty stays
            // raised.
            return false;
        }
    }
    return true;
}

void ERModel::ApplyLatticesToStripsMorph()
{
    if (!m_morphDirty) return;
    // The volumes are blended from their keyframe weights first, since the strips are then bent by
    // the result.
    for (int32_t i = 0; i < m_latticeList.GetSize(); ++i) m_latticeList[i].BlendVolumes();
    for (int32_t i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].ApplyLatticesToStripsMorph();
}

void ERModel::BuildDisplayListStripsMorph()
{
    if (!m_morphDirty) return;
    for (int32_t i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].BuildDisplayListStripsMorph();
    // Lowered only after the lists are rebuilt; sooner, and the earlier steps would skip their
    // work.
    m_morphDirty = false;
}

void ERModel::CreateLatticeParameterVerts()
{
    // The sub-models work from m_latticeList, so it must have been read before this call.
    for (int32_t i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].CreateLatticeParameterVerts(&m_latticeList);
}

void ERModel::FreeLatticeResource()
{
    for (int32_t i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].FreeLatticeResource();
}

int ERModel::GetNumLatticeKeyframes(int volume) const
{
    if (volume < 0 || volume >= m_latticeList.GetSize()) return 0;
    const BSplineVolume& v = m_latticeList[volume];
    // There is one weight fewer than there are keys: 5 keys give 4 weights, and a single key gives
    // none.
    return v.HasControlPoints() && v.GetNumKeys() > 1 ? v.GetNumKeys() - 1 : 0;
}

void ERModel::SetLatticeWeight(int volume, int keyframe, float weight)
{
    // A volume without points has no weights to set.
    if (keyframe < 0 || keyframe >= GetNumLatticeKeyframes(volume)) return;
    BSplineVolume& v = m_latticeList[volume];
    // An equal weight leaves the volume's flag alone, so setting the same value each frame costs
    // no blending.
    if (v.m_weightList[keyframe] != weight) {
        v.m_weightList[keyframe] = weight;
        v.m_morphDirty = true;
    }
    // Tested outside the branch above, so a volume still dirty from before also marks the model.
    if (v.m_morphDirty) m_morphDirty = true;
}
