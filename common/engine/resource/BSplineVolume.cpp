/*
 * Reads a lattice record into fixed-point key grids, blends them by weight into one grid and
 * evaluates that grid as a cubic. ReadRecord drives the loading: it allocates through
 * AllocatePoints, converts the stored floats, measures key 0 and turns the further keys into
 * deltas. BlendVolumes writes the grid that GetPosition samples, so it has to run first; until
 * then that grid is all zeros. ParameterizeVert needs only the extents and counts, so its result
 * outlives weight changes.
 */
#include "common/engine/resource/BSplineVolume.h"

#include "common/base/core/EFile.h"
#include "common/base/core/EMemoryFile.h"
#include "common/base/core/EStream.h"
#include "common/base/core/NodeLayout.h"
#include "common/base/core/Numeric.h"
#include "common/base/core/SourceRead.h"
#include "common/engine/resource/KindManagers.h"

#include <cstring>

namespace {

constexpr uint32_t kGridAlignment = 16;
constexpr int32_t kCellPoints = 4;
constexpr float kFixedOne = 4096.0f;

// One unit is 4096 steps, so 1.5 is stored as 6144, and 16 bits span -8 to just under 8.
int16_t ToFixed(float f) { return ConsoleFloatToS16(kFixedOne * f); }
float FromFixed(int16_t v) { return float(v) / kFixedOne; }

void* ModelAlloc(uint64_t bytes)
{
    if (bytes == 0 || bytes > UINT32_MAX) return nullptr;
    return _modelman.Alloc(uint32_t(bytes), kGridAlignment);
}

template <class T>
T* ModelAllocZeroed(uint64_t count)
{
    void* const p = ModelAlloc(count * sizeof(T));
    // AllocatePoints relies on the zeros: when it gives up halfway, Free visits every key, and the
    // keys not reached yet must hold null instead of stale bytes.
    if (p) std::memset(p, 0, size_t(count * sizeof(T)));
    return static_cast<T*>(p);
}

// The bytes of key count grids of u x v x w stored points; false when any
// count is negative or they pass what the source still holds.
template <class Source>
bool PointBytes(Source& s, const int32_t counts[4], uint64_t& bytes)
{
    const uint64_t left = s.GetBytesLeft();
    bytes = kNodePointSize;
    for (int i = 0; i < 4; ++i) {
        if (counts[i] < 0) return false;
        const uint64_t v = uint64_t(counts[i]);
        // Dividing first keeps the product from wrapping. With 1000 bytes left and 100 so far, a
        // count of 11 is refused because 1000 / 11 is 90.
        if (v != 0 && bytes > left / v) return false;
        bytes *= v;
    }
    return bytes <= left;
}

// Reads and discards through a small stack buffer: 600 bytes take reads of 256, 256 and 88.
template <class Source>
bool SkipBytes(Source& s, uint64_t bytes)
{
    uint8_t buffer[256];
    while (bytes > 0) {
        const uint32_t n = bytes < sizeof(buffer) ? uint32_t(bytes) : uint32_t(sizeof(buffer));
        if (!s.ReadExact(buffer, int32_t(n))) return false;
        bytes -= n;
    }
    return true;
}

// The cubic's weights of the four points of a span at t.
void SpanWeights(float t, float a, float b, float c, float d, float w[4])
{
    // The h terms are the cubic Hermite basis. At t = 0 the weights are 0, 1, 0, 0 and at t = 1
    // they are 0, 0, 1, 0, so the curve passes through the span's two middle points. With the
    // default parameters 0, 1, -1, 1, t = 0.5 gives -0.125, 0.625, 0.625, -0.125, which sum to 1.
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h01 = -2.0f * t3 + 3.0f * t2;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h11 = t3 - t2;
    w[0] = -b * h10;
    w[1] = h00 + d * h10 - a * h11;
    w[2] = h01 + a * h10 + c * h11;
    w[3] = b * h11;
}

// The last cell starts four points from the end, so six points give cells 0 to 2.
int32_t ClampCell(int32_t c, int32_t points)
{
    const int32_t last = points - kCellPoints;
    return c < 0 ? 0 : c > last ? last : c;
}

}  // namespace

BSplineVolume::BSplineVolume() { std::memset(&m_header, 0, sizeof(m_header)); }

BSplineVolume& BSplineVolume::operator=(const BSplineVolume& other)
{
    if (this == &other) return *this;
    // Free has to run before the header is copied, because it walks the old grids by the old key
    // count. It also clears m_storedDeltas, which is then taken from other so that copied deltas
    // are not subtracted again.
    Free();
    m_header = other.m_header;
    m_storedDeltas = other.m_storedDeltas;
    m_morphDirty = other.m_morphDirty;
    m_min = other.m_min;
    m_max = other.m_max;
    m_invNormalizeVec = other.m_invNormalizeVec;
    m_tens = other.m_tens;
    m_cont = other.m_cont;
    m_tenscont = other.m_tenscont;
    m_conttens = other.m_conttens;
    if (!other.HasControlPoints() || !AllocatePoints()) return *this;
    const size_t gridBytes = size_t(PointCount()) * sizeof(_IntVec3);
    for (int32_t k = 0; k < m_header.numTotalKeys; ++k) {
        std::memcpy(m_ctrlPntNodeList[k].aaakCtrlPoint, other.m_ctrlPntNodeList[k].aaakCtrlPoint, gridBytes);
    }
    std::memcpy(m_aaakCtrlPointDeltas, other.m_aaakCtrlPointDeltas, gridBytes);
    std::memcpy(m_weightList, other.m_weightList, sizeof(float) * size_t(m_header.numTotalKeys - 1));
    return *this;
}

void* BSplineVolume::AllocateControlPoints(int32_t numU, int32_t numV, int32_t numW, int32_t size)
{
    if (numU <= 0 || numV <= 0 || numW <= 0 || size <= 0) return nullptr;
    const uint64_t bytes = uint64_t(numU) * uint64_t(numV) * uint64_t(numW) * uint64_t(size);
    void* p = ModelAlloc(bytes);
    if (!p) p = ModelAlloc(bytes);
    if (p) std::memset(p, 0, size_t(bytes));
    return p;
}

int32_t BSplineVolume::PointCount() const
{
    return m_header.numUCtrlPnt * m_header.numVCtrlPnt * m_header.numWCtrlPnt;
}

// The w index runs fastest: in a 4 x 5 x 6 grid, point (1, 2, 3) is at (1 * 5 + 2) * 6 + 3 = 45.
int32_t BSplineVolume::PointIndex(int32_t u, int32_t v, int32_t w) const
{
    return (u * m_header.numVCtrlPnt + v) * m_header.numWCtrlPnt + w;
}

const _IntVec3& BSplineVolume::GetPoint(int32_t key, int32_t u, int32_t v, int32_t w) const
{
    // Despite its name, m_aaakCtrlPointDeltas is the blended grid; the deltas stay in the key
    // grids.
    const _IntVec3* const grid = key < 0 ? m_aaakCtrlPointDeltas : m_ctrlPntNodeList[key].aaakCtrlPoint;
    return grid[PointIndex(u, v, w)];
}

// The key list, every key's grid, the weights and the blended grid; on a
// refusal everything taken goes back.
bool BSplineVolume::AllocatePoints()
{
    const int32_t keys = m_header.numTotalKeys;
    m_ctrlPntNodeList = ModelAllocZeroed<_LatticeCtrlPntNode>(uint64_t(keys));
    m_weightList = ModelAllocZeroed<float>(uint64_t(keys - 1));
    bool ok = m_ctrlPntNodeList && m_weightList;
    for (int32_t k = 0; ok && k < keys; ++k) {
        m_ctrlPntNodeList[k].aaakCtrlPoint = static_cast<_IntVec3*>(AllocateControlPoints(
            m_header.numUCtrlPnt, m_header.numVCtrlPnt, m_header.numWCtrlPnt, int32_t(sizeof(_IntVec3))));
        ok = m_ctrlPntNodeList[k].aaakCtrlPoint != nullptr;
    }
    // The blended grid comes last because HasControlPoints tests it alone: it is non-null only
    // once every other block was obtained.
    if (ok) {
        m_aaakCtrlPointDeltas = static_cast<_IntVec3*>(AllocateControlPoints(
            m_header.numUCtrlPnt, m_header.numVCtrlPnt, m_header.numWCtrlPnt, int32_t(sizeof(_IntVec3))));
        ok = m_aaakCtrlPointDeltas != nullptr;
    }
    if (!ok) Free();
    return ok;
}

void BSplineVolume::Free()
{
    // The key count must still be the one the grids were allocated with, and the grids go before
    // the list that holds their pointers.
    if (m_ctrlPntNodeList) {
        for (int32_t k = 0; k < m_header.numTotalKeys; ++k) _modelman.Free(m_ctrlPntNodeList[k].aaakCtrlPoint);
        _modelman.Free(m_ctrlPntNodeList);
    }
    _modelman.Free(m_aaakCtrlPointDeltas);
    _modelman.Free(m_weightList);
    m_ctrlPntNodeList = nullptr;
    m_aaakCtrlPointDeltas = nullptr;
    m_weightList = nullptr;
    m_storedDeltas = false;
}

template <class Source>
bool BSplineVolume::ReadRecord(Source& s)
{
    Free();
    uint32_t first = 0;
    if (!ReadBE32(s, first)) return false;
    if (first != 0) return true;
    using H = LatticeHeadLayout;
    TStoredRecord<H> head;
    if (!s.ReadExact(head.Bytes() + kNodeMarkerSize, int32_t(H::kStoredSize - kNodeMarkerSize))) return false;
    for (uint32_t i = 0; i < H::kNameSize; ++i) m_header.name[i] = char(head.GetAt<H::name>(i));
    m_header.name[H::kNameSize - 1] = '\0';
    m_header.id = head.Get<H::id>();
    m_header.numUCtrlPnt = head.Get<H::numX>();
    m_header.numVCtrlPnt = head.Get<H::numY>();
    m_header.numWCtrlPnt = head.Get<H::numZ>();
    m_header.numTotalKeys = head.Get<H::keys>();
    // With at most one key there is nothing to blend, so the read ends right after the head and
    // consumes no point bytes.
    if (m_header.numTotalKeys <= 1) return true;
    const int32_t counts[4] = {m_header.numUCtrlPnt, m_header.numVCtrlPnt, m_header.numWCtrlPnt, m_header.numTotalKeys};
    uint64_t bytes = 0;
    // The counts are checked against the bytes left before allocating, so a bad header cannot ask
    // for more points than the source holds.
    if (!PointBytes(s, counts, bytes)) return false;
    // A cell spans four points on every axis; the console assumed them.
    if (counts[0] < kCellPoints || counts[1] < kCellPoints || counts[2] < kCellPoints) return SkipBytes(s, bytes);
    if (!AllocatePoints()) return false;
    const int32_t points = PointCount();
    for (int32_t k = 0; k < m_header.numTotalKeys; ++k) {
        _IntVec3* const grid = m_ctrlPntNodeList[k].aaakCtrlPoint;
        for (int32_t i = 0; i < points; ++i) {
            float x = 0.0f, y = 0.0f, z = 0.0f;
            if (!ReadBEF32(s, x) || !ReadBEF32(s, y) || !ReadBEF32(s, z)) {
                Free();
                return false;
            }
            grid[i] = {ToFixed(x), ToFixed(y), ToFixed(z)};
        }
    }
    ParameterizeControlPoints();
    GenerateControlPointDeltas();
    return true;
}

bool BSplineVolume::Read(EStream& stream) { return ReadRecord(stream); }

bool BSplineVolume::Read(EFile* file) { return file && ReadRecord(*file); }

uint32_t BSplineVolume::Read(const uint8_t* data, uint32_t size)
{
    // A null buffer becomes an empty one, whose first read fails. A successful read has consumed
    // at least four bytes, so 0 always means refusal.
    EMemoryFile file(data, data ? size : 0);
    return ReadRecord(file) ? uint32_t(file.Tell()) : 0;
}

void BSplineVolume::ParameterizeControlPoints()
{
    if (!HasControlPoints()) return;
    bool first = true;
    // The outermost points only shape the tangents, so the extent covers points 1 to count - 2.
    // The first flag seeds both bounds, which keeps values from an earlier read out of them.
    for (int32_t u = 1; u < m_header.numUCtrlPnt - 1; ++u) {
        for (int32_t v = 1; v < m_header.numVCtrlPnt - 1; ++v) {
            for (int32_t w = 1; w < m_header.numWCtrlPnt - 1; ++w) {
                const _IntVec3& p = GetPoint(0, u, v, w);
                const EVec3 f(FromFixed(p.x), FromFixed(p.y), FromFixed(p.z));
                for (int axis = 0; axis < 3; ++axis) {
                    if (first || f[axis] < m_min[axis]) m_min[axis] = f[axis];
                    if (first || f[axis] > m_max[axis]) m_max[axis] = f[axis];
                }
                first = false;
            }
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        const float extent = m_max[axis] - m_min[axis];
        // A flat axis would divide by zero: every point maps to its start.
        m_invNormalizeVec[axis] = extent != 0.0f ? 1.0f / extent : 0.0f;
    }
}

void BSplineVolume::GenerateControlPointDeltas()
{
    if (m_storedDeltas || !HasControlPoints()) return;
    const int32_t points = PointCount();
    const _IntVec3* const base = m_ctrlPntNodeList[0].aaakCtrlPoint;
    for (int32_t k = 1; k < m_header.numTotalKeys; ++k) {
        _IntVec3* const key = m_ctrlPntNodeList[k].aaakCtrlPoint;
        for (int32_t i = 0; i < points; ++i) {
            // A key value of 6144 over a base of 4096 becomes 2048, which is 0.5. Key 0 stays as
            // it is, the base for BlendVolumes.
            key[i].x = int16_t(key[i].x - base[i].x);
            key[i].y = int16_t(key[i].y - base[i].y);
            key[i].z = int16_t(key[i].z - base[i].z);
        }
    }
    m_storedDeltas = true;
}

void BSplineVolume::BlendVolumes()
{
    // SetWeight does not touch m_morphDirty, so a caller that changes a weight also sets the flag
    // to get a new blend.
    if (!HasControlPoints() || !m_morphDirty) return;
    const int32_t points = PointCount();
    const _IntVec3* const base = m_ctrlPntNodeList[0].aaakCtrlPoint;
    for (int32_t i = 0; i < points; ++i) {
        _IntVec3 blended = base[i];
        for (int32_t k = 1; k < m_header.numTotalKeys; ++k) {
            const float w = m_weightList[k - 1];
            if (w == 0.0f) continue;
            const _IntVec3& d = m_ctrlPntNodeList[k].aaakCtrlPoint[i];
            // The sum returns to fixed point after each key. A base of 4096 and a delta of 2048 at
            // weight 0.5 give 1 + 0.25, stored as 5120.
            blended.x = ToFixed(FromFixed(blended.x) + FromFixed(d.x) * w);
            blended.y = ToFixed(FromFixed(blended.y) + FromFixed(d.y) * w);
            blended.z = ToFixed(FromFixed(blended.z) + FromFixed(d.z) * w);
        }
        m_aaakCtrlPointDeltas[i] = blended;
    }
    m_morphDirty = false;
}

EVec3 BSplineVolume::ParameterizeVert(const EVec3& p, int& cell) const
{
    cell = 0;
    if (!HasControlPoints()) return EVec3(0.0f);
    const int32_t counts[3] = {m_header.numUCtrlPnt, m_header.numVCtrlPnt, m_header.numWCtrlPnt};
    EVec3 local(0.0f);
    int32_t c[3] = {0, 0, 0};
    for (int axis = 0; axis < 3; ++axis) {
        float t = (p[axis] - m_min[axis]) * m_invNormalizeVec[axis];
        t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
        // The interior points bound count - 3 spans. With six points the far edge gives t = 3; the
        // cell is clamped to 2 and the local coordinate becomes 1, the end of the last span.
        t *= float(counts[axis] - 3);
        c[axis] = ClampCell(ConsoleFloatToS32(t), counts[axis]);
        local[axis] = t - float(c[axis]);
    }
    cell = int(uint32_t(c[0]) << 24 | uint32_t(c[1] & 0xFF) << 16 | uint32_t(c[2] & 0xFF));
    return local;
}

void BSplineVolume::GetPosition(EVec3& out, const EVec3& q, int cell) const
{
    // The result is cleared before q is read, so out and q must be different vectors.
    out.Set(0.0f);
    if (!HasControlPoints()) return;
    // Shifting as unsigned keeps a u index of 128 or more from being sign-extended. Cell
    // 0x01020000 unpacks to (1, 2, 0).
    const int32_t cu = ClampCell(int32_t(uint32_t(cell) >> 24), m_header.numUCtrlPnt);
    const int32_t cv = ClampCell(int32_t((uint32_t(cell) >> 16) & 0xFF), m_header.numVCtrlPnt);
    const int32_t cw = ClampCell(int32_t(uint32_t(cell) & 0xFF), m_header.numWCtrlPnt);
    float wx[4], wy[4], wz[4];
    SpanWeights(q.x, m_tens, m_cont, m_tenscont, m_conttens, wx);
    SpanWeights(q.y, m_tens, m_cont, m_tenscont, m_conttens, wy);
    SpanWeights(q.z, m_tens, m_cont, m_tenscont, m_conttens, wz);
    for (int i = 0; i < 4; ++i) {
        EVec3 r(0.0f);
        for (int j = 0; j < 4; ++j) {
            EVec3 qij(0.0f);
            for (int k = 0; k < 4; ++k) {
                const _IntVec3& p = GetPoint(-1, cu + i, cv + j, cw + k);
                qij += wz[k] * EVec3(FromFixed(p.x), FromFixed(p.y), FromFixed(p.z));
            }
            r += wy[j] * qij;
        }
        out += wx[i] * r;
    }
}
