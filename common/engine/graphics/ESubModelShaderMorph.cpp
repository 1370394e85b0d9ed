// Character creation's deformation of a sub-model shader: morph targets
// (other shaders of the same layout, their positions displacements from this
// one's) and lattices (B-spline volumes over the vertices whose red colour
// byte names them) baked into deformed strips, from which a new display
// list is recorded. Every walk over a strip's positions uses the length of
// its own array, which collapsing duplicates may have made shorter than the
// file's vertex count.
#include "common/engine/graphics/ESubModel.h"

#include "common/base/core/Numeric.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/graphics/ESMSVertexData.h"
#include "common/engine/resource/BSplineVolume.h"

#include <cstring>

namespace {

// A power of two, so a 16-bit component converts to float exactly: 6144 loads as 1.5, and the full
// range runs from -8 to just under 8.
constexpr float kMorphFixedScale = 1.0f / 4096.0f;
constexpr float kMorphFixedOne = 4096.0f;
constexpr uint8_t kMaxMorphSlots = 0xFF;

// Position v in model units: 16-bit components are 4096ths.
EVec3 MorphLoad(uint32_t flags, const void* positions, uint32_t v)
{
    // Both layouts hold four components per vertex, hence the step of 4; only the first three are
    // loaded.
    if (flags & ESubModelShader::kIntVerts) {
        const int16_t* const p = static_cast<const int16_t*>(positions) + 4 * v;
        return {float(p[0]) * kMorphFixedScale, float(p[1]) * kMorphFixedScale, float(p[2]) * kMorphFixedScale};
    }
    const float* const p = static_cast<const float*>(positions) + 4 * v;
    return {p[0], p[1], p[2]};
}

// 16-bit components keep the truncated 4096ths, losing anything finer.
void MorphStore(uint32_t flags, void* positions, uint32_t v, const EVec3& value)
{
    if (flags & ESubModelShader::kIntVerts) {
        int16_t* const p = static_cast<int16_t*>(positions) + 4 * v;
        // The fourth component is left as it was. BuildDisplayListStripsMorph fills it from the
        // base strip at the end.
        for (int c = 0; c < 3; ++c) p[c] = ConsoleFloatToS16(kMorphFixedOne * value[c]);
        return;
    }
    float* const p = static_cast<float*>(positions) + 4 * v;
    for (int c = 0; c < 3; ++c) p[c] = value[c];
}

// The table is zeroed because a null slot means no target to everything that walks it. Null comes
// back for no entries as well as for a failed allocation, and the caller then keeps the size at 0.
ESubModelShader** AllocMorphTable(unsigned entries)
{
    if (entries == 0) return nullptr;
    auto* const table = static_cast<ESubModelShader**>(MainHeap()->MallocWrapper(entries * sizeof(ESubModelShader*), 0));
    if (table) std::memset(table, 0, entries * sizeof(ESubModelShader*));
    return table;
}

// Zeroing matters: vertex counts start from 0, and a list pointer not yet set is null, so
// FreeLatticeResource can clean up after a failure halfway.
void* AllocLatticeBlock(uint64_t bytes)
{
    void* const p = TArrayERModelAllocator::AllocAligned(bytes, 16);
    if (p) std::memset(p, 0, size_t(bytes));
    return p;
}

// A table that was never allocated has size 0, so this one test also keeps callers from indexing a
// null table.
bool InTable(int32_t index, uint8_t size) { return index >= 0 && index < size; }

// Only their own positions: every other array is the base strip's.
void FreeDeformedStrips(TArray<ESMSStrip, TArrayERModelAllocator>& strips)
{
    for (int32_t i = 0; i < strips.GetSize(); ++i) ESMSFreeVertexData(strips[i].vertPositions);
    strips.Deallocate();
}

}  // namespace

// Makes one deformed strip per base strip, with room for its own positions. They are not filled
// here: both callers follow with ResetStripsMorph, so that accumulation starts from zero. A shader
// without strips succeeds with nothing allocated.
bool ESubModelShader::AllocateStripsMorph()
{
    FreeDeformedStrips(m_stripsMorph);
    if (m_strips.GetSize() == 0) return true;
    m_stripsMorph.SetSize(m_strips.GetSize(), 0);
    if (m_stripsMorph.GetSize() != m_strips.GetSize()) return false;
    for (int32_t i = 0; i < m_strips.GetSize(); ++i) {
        ESMSStrip& morph = m_stripsMorph[i];
        // A shallow copy: the lengths and every other array pointer are shared with the base
        // strip, which must therefore outlive the deformed one.
        morph = m_strips[i];
        morph.vertPositions = ESMSAllocVertexData(uint64_t(morph.nPositions) * ESMSPositionBytes(m_flags));
        if (morph.vertPositions) continue;
        // Strip i has no block and the later ones were never set up, so the array is cut to the i
        // strips that own positions before those are freed.
        m_stripsMorph.SetSize(i, 0);
        FreeDeformedStrips(m_stripsMorph);
        return false;
    }
    return true;
}

// Until BuildDisplayListStripsMorph runs, these arrays hold displacements, not positions, so zero
// means undeformed. Call this before each new round of applying targets and lattices, or the new
// round is added to the old result.
void ESubModelShader::ResetStripsMorph()
{
    for (int32_t i = 0; i < m_stripsMorph.GetSize(); ++i) {
        std::memset(m_stripsMorph[i].vertPositions, 0, size_t(m_stripsMorph[i].nPositions) * ESMSPositionBytes(m_flags));
    }
}

// Frees the tables but not the shaders they point to, which are only borrowed.
void ESubModelShader::FreeMorphStripResource()
{
    FreeDeformedStrips(m_stripsMorph);
    MainHeap()->Free(m_currentBrowseMorphTargetArray);
    MainHeap()->Free(m_userSelectedMorphTargetArray);
    m_currentBrowseMorphTargetArray = m_userSelectedMorphTargetArray = nullptr;
    m_currentBrowseMorphTargetArraySize = m_userSelectedMorphTargetArraySize = 0;
}

// Drops all earlier registrations and makes empty tables. Each region gets two user slots, so 5
// regions take 10 and region 3 owns slots 6 and 7. With too many targets or regions, or on a
// failed allocation, the size stays 0 and the index checks refuse every slot.
void ESubModelShader::AllocateMorphTargetArray(unsigned numCurrentBrowseMorphTargets, unsigned numMorphRegions)
{
    MainHeap()->Free(m_currentBrowseMorphTargetArray);
    MainHeap()->Free(m_userSelectedMorphTargetArray);
    m_currentBrowseMorphTargetArray = m_userSelectedMorphTargetArray = nullptr;
    m_currentBrowseMorphTargetArraySize = m_userSelectedMorphTargetArraySize = 0;
    // The sizes are bytes: larger tables could not be told apart from small ones.
    if (numCurrentBrowseMorphTargets > kMaxMorphSlots || numMorphRegions > kMaxMorphSlots / 2) return;
    m_userSelectedMorphTargetArray = AllocMorphTable(2 * numMorphRegions);
    if (m_userSelectedMorphTargetArray) m_userSelectedMorphTargetArraySize = uint8_t(2 * numMorphRegions);
    m_currentBrowseMorphTargetArray = AllocMorphTable(numCurrentBrowseMorphTargets);
    if (m_currentBrowseMorphTargetArray) m_currentBrowseMorphTargetArraySize = uint8_t(numCurrentBrowseMorphTargets);
}

// Takes a target only when its strips match this shader's in number, component type and lengths,
// because ApplyMorphTargetsToStripsMorph reads the target's positions with this shader's strip and
// vertex numbers and its flags.
bool ESubModelShader::RegisterCurrentBrowseMorphTarget(ESubModelShader* target, int32_t index)
{
    if (!target || !InTable(index, m_currentBrowseMorphTargetArraySize)) return false;
    if (target->m_strips.GetSize() != m_strips.GetSize() || (target->m_flags & kIntVerts) != (m_flags & kIntVerts)) {
        return false;
    }
    for (int32_t i = 0; i < m_strips.GetSize(); ++i) {
        const ESMSStrip& a = m_strips[i];
        const ESMSStrip& b = target->m_strips[i];
        // Equal vertex counts are not enough: collapsing duplicates can leave two position arrays
        // of different lengths, and the same index would then run past the shorter one.
        if (a.nVerts != b.nVerts || a.nPositions != b.nPositions) return false;
    }
    // The first registration creates the deformed strips; later ones leave any displacements
    // already gathered in place.
    if (m_stripsMorph.GetSize() == 0) {
        if (!AllocateStripsMorph()) return false;
        ResetStripsMorph();
    }
    m_currentBrowseMorphTargetArray[index] = target;
    return true;
}

void ESubModelShader::UnregisterCurrentBrowseMorphTarget(int32_t index)
{
    if (InTable(index, m_currentBrowseMorphTargetArraySize)) m_currentBrowseMorphTargetArray[index] = nullptr;
}

void ESubModelShader::UnregisterUserSelectedMorphTarget(int32_t index)
{
    if (InTable(index, m_userSelectedMorphTargetArraySize)) m_userSelectedMorphTargetArray[index] = nullptr;
}

// Moves a pair of browsed targets into the two slots of a region: for region 3, indices[0] goes to
// slot 6 and indices[1] to slot 7. Each half is handled alone, so one bad index does not stop the
// other.
void ESubModelShader::PromoteCurrentBrowseMorphTarget(const int32_t* indices, int32_t morphRegionIndex)
{
    for (int32_t k = 0; k < 2; ++k) {
        const int32_t from = indices[k];
        const int32_t to = 2 * morphRegionIndex + k;
        if (!InTable(from, m_currentBrowseMorphTargetArraySize) || !InTable(to, m_userSelectedMorphTargetArraySize)) {
            continue;
        }
        // An occupied user slot keeps its target, and the browsed one then stays where it is.
        // Unregister the old target first to replace it.
        if (!m_currentBrowseMorphTargetArray[from] || m_userSelectedMorphTargetArray[to]) continue;
        m_userSelectedMorphTargetArray[to] = m_currentBrowseMorphTargetArray[from];
        // Emptied so that the target is not added twice, once from each table.
        m_currentBrowseMorphTargetArray[from] = nullptr;
    }
}

// Adds the weighted displacements of both tables to the deformed strips. Each weight array runs
// parallel to its table and is read only at filled slots. Displacements of 0.5 at weight 0.5 and
// 0.25 at weight 1 add 0.5 together.
bool ESubModelShader::ApplyMorphTargetsToStripsMorph(const float* browseWeights, const float* userWeights)
{
    for (int32_t i = 0; i < m_stripsMorph.GetSize(); ++i) {
        ESMSStrip& morph = m_stripsMorph[i];
        for (uint32_t v = 0; v < morph.nPositions; ++v) {
            // Starts from what is already stored, so repeated calls accumulate. The sum stays in
            // floats and is stored once per vertex, so 16-bit strips truncate once per call rather
            // than once per target.
            EVec3 acc = MorphLoad(m_flags, morph.vertPositions, v);
            const auto add = [&](ESubModelShader* const* targets, uint8_t size, const float* weights) {
                for (uint8_t l = 0; l < size; ++l) {
                    if (!targets[l] || weights[l] == 0.0f) continue;
                    acc += weights[l] * MorphLoad(m_flags, targets[l]->m_strips[i].vertPositions, v);
                }
            };
            add(m_currentBrowseMorphTargetArray, m_currentBrowseMorphTargetArraySize, browseWeights);
            add(m_userSelectedMorphTargetArray, m_userSelectedMorphTargetArraySize, userWeights);
            MorphStore(m_flags, morph.vertPositions, v, acc);
        }
    }
    return true;
}

// Finds the lattice whose id has twice the vertex's red value as its low byte: red 5 matches 10.
// Red 0 belongs to none, and red 128 or more doubles past a byte and cannot match. When ids
// collide the first lattice wins. The strip must have colours.
int32_t ESubModelShader::LatticeOf(const ESMSStrip& strip, uint32_t v) const
{
    const uint32_t red = strip.vertColors[4 * v];
    if (red == 0) return -1;
    for (int32_t n = 0; n < m_numVolumes; ++n) {
        if (uint32_t(m_latticeList[n].lattice->m_header.id & 0xFF) == 2 * red) return n;
    }
    return -1;
}

// Works in two passes: the first marks and counts the volumes some vertex names, the second fills
// a list of exactly that size. Nodes point into the caller's array, which must neither move nor be
// freed while the lattices are in use.
bool ESubModelShader::CreateLatticeList(TArray<BSplineVolume, TArrayERModelAllocator>* volumes)
{
    FreeLatticeResource();
    if (!volumes) return false;
    int32_t taken = 0;
    // The extra entry keeps the request above zero bytes when there are no volumes.
    bool* const member = static_cast<bool*>(MainHeap()->MallocWrapper(size_t(volumes->GetSize()) + 1, 0));
    if (!member) return false;
    for (int32_t k = 0; k < volumes->GetSize(); ++k) {
        const uint32_t low = uint32_t((*volumes)[k].m_header.id & 0xFF);
        // A volume without points would move its vertices to the origin.
        member[k] = false;
        if (!(*volumes)[k].HasControlPoints()) continue;
        for (int32_t i = 0; i < m_strips.GetSize() && !member[k]; ++i) {
            const ESMSStrip& strip = m_strips[i];
            if (!strip.vertColors) continue;
            for (uint32_t v = 0; v < strip.nPositions && !member[k]; ++v) {
                const uint32_t red = strip.vertColors[4 * v];
                member[k] = red != 0 && 2 * red == low;
            }
        }
        taken += member[k] ? 1 : 0;
    }
    if (taken > 0) m_latticeList = static_cast<_LatticeNode*>(AllocLatticeBlock(uint64_t(taken) * sizeof(_LatticeNode)));
    if (m_latticeList) {
        for (int32_t k = 0; k < volumes->GetSize(); ++k) {
            if (member[k]) m_latticeList[m_numVolumes++].lattice = &(*volumes)[k];
        }
    }
    MainHeap()->Free(member);
    return m_numVolumes > 0;
}

// Sizes each vertex list by counting first. On failure the lists made so far stay in their nodes
// for the caller to release.
bool ESubModelShader::AllocateLatticeParameterVerts()
{
    for (int32_t i = 0; i < m_strips.GetSize(); ++i) {
        const ESMSStrip& strip = m_strips[i];
        if (!strip.vertColors) continue;
        for (uint32_t v = 0; v < strip.nPositions; ++v) {
            const int32_t n = LatticeOf(strip, v);
            if (n >= 0) ++m_latticeList[n].numVerts;
        }
    }
    for (int32_t n = 0; n < m_numVolumes; ++n) {
        _LatticeNode& node = m_latticeList[n];
        // A lattice whose id byte repeats an earlier one's counts no vertices, since LatticeOf
        // stops at the first, and keeps a null list.
        node.vertList = node.numVerts ? static_cast<_UVWNode*>(AllocLatticeBlock(uint64_t(node.numVerts) * sizeof(_UVWNode)))
                                      : nullptr;
        if (node.numVerts && !node.vertList) return false;
        // From here the count serves as the fill position. CreateLatticeParameterVerts repeats the
        // same LatticeOf test, so it cannot pass the size just allocated.
        node.numVerts = 0;
    }
    return true;
}

void ESubModelShader::CreateLatticeParameterVerts(TArray<BSplineVolume, TArrayERModelAllocator>* volumes)
{
    if (CreateLatticeList(volumes)) {
        if (!AllocateLatticeParameterVerts()) {
            FreeLatticeResource();
            return;
        }
        // Vertex indices are 16 bits beside the strip's; later strips cannot be named.
        for (int32_t i = 0; i < m_strips.GetSize() && i <= 0x7FFF; ++i) {
            const ESMSStrip& strip = m_strips[i];
            if (!strip.vertColors) continue;
            for (uint32_t v = 0; v < strip.nPositions; ++v) {
                const int32_t n = LatticeOf(strip, v);
                if (n < 0) continue;
                _LatticeNode& node = m_latticeList[n];
                _UVWNode& entry = node.vertList[node.numVerts++];
                // Parameters come from the undeformed base position, so the offset taken in
                // ApplyLatticesToStripsMorph is measured from that same point.
                entry.uvw = node.lattice->ParameterizeVert(MorphLoad(m_flags, strip.vertPositions, v), entry.cell);
                // The strip goes in the high half and the vertex in the low: strip 2, vertex 5
                // gives 0x20005. Vertex numbers fit because a strip has at most 65535 vertices.
                entry.vertIdx = int32_t(uint32_t(i) << 16 | v);
            }
        }
    }
    // Reached even when no lattice took a vertex, so the deformed strips exist either way.
    if (m_stripsMorph.GetSize() == 0) {
        if (!AllocateStripsMorph()) return;
        ResetStripsMorph();
    }
    // The membership colours are not the deformed geometry's.
    for (int32_t i = 0; i < m_stripsMorph.GetSize(); ++i) m_stripsMorph[i].vertColors = nullptr;
}

// Adds each lattice's movement to the displacements, so it combines with morph targets in either
// order. With a base x of 1.0, a lattice position of 1.25 and 0.1 already gathered, the stored
// displacement becomes about 0.35. A second call would add the movement again.
void ESubModelShader::ApplyLatticesToStripsMorph()
{
    for (int32_t n = 0; n < m_numVolumes; ++n) {
        const _LatticeNode& node = m_latticeList[n];
        for (int32_t e = 0; e < node.numVerts; ++e) {
            const _UVWNode& entry = node.vertList[e];
            const int32_t s = int32_t(uint32_t(entry.vertIdx) >> 16);
            const uint32_t v = uint32_t(entry.vertIdx) & 0xFFFF;
            if (s >= m_stripsMorph.GetSize() || v >= m_stripsMorph[s].nPositions) continue;
            EVec3 p;
            node.lattice->GetPosition(p, entry.uvw, entry.cell);
            const EVec3 base = MorphLoad(m_flags, m_strips[s].vertPositions, v);
            ESMSStrip& morph = m_stripsMorph[s];
            MorphStore(m_flags, morph.vertPositions, v, MorphLoad(m_flags, morph.vertPositions, v) + (p - base));
        }
    }
}

// Turns displacements into positions in place, then records the list from them. Run it once per
// round: a base of 1.0 with displacement 0.35 gives 1.35, and a second run without a reset would
// give 2.35.
bool ESubModelShader::BuildDisplayListStripsMorph()
{
    // A quarter of this is one component, so the fourth starts at byte 12 of a 16-byte float
    // position, or byte 6 of an 8-byte one.
    const uint32_t bytes = ESMSPositionBytes(m_flags);
    for (int32_t i = 0; i < m_stripsMorph.GetSize(); ++i) {
        ESMSStrip& morph = m_stripsMorph[i];
        const ESMSStrip& base = m_strips[i];
        for (uint32_t v = 0; v < morph.nPositions; ++v) {
            const EVec3 sum = MorphLoad(m_flags, base.vertPositions, v) + MorphLoad(m_flags, morph.vertPositions, v);
            MorphStore(m_flags, morph.vertPositions, v, sum);
            // The fourth component is the base's.
            const auto* const from = static_cast<const uint8_t*>(base.vertPositions) + v * bytes + 3 * bytes / 4;
            std::memcpy(static_cast<uint8_t*>(morph.vertPositions) + v * bytes + 3 * bytes / 4, from, bytes / 4);
        }
    }
    if (m_stripsMorph.GetSize() == 0) return false;
    Record(m_stripsMorph, true, false, false, 0.0f, 0.0f);
    return true;
}

// Frees the vertex lists before the node block that holds their pointers. The volumes belong to
// the caller and are left alone. CreateLatticeList also calls this, so lattices can be rebuilt.
void ESubModelShader::FreeLatticeResource()
{
    for (int32_t n = 0; m_latticeList && n < m_numVolumes; ++n) TArrayERModelAllocator::Free(m_latticeList[n].vertList);
    if (m_latticeList) TArrayERModelAllocator::Free(m_latticeList);
    m_latticeList = nullptr;
    m_numVolumes = 0;
}
