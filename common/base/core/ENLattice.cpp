/*
 * Reads and writes a lattice of control points, one grid for each key, and surrounds the grids
 * with one extra layer of points. Read checks the counts against the bytes left, fills the grids,
 * then calls ProcessControlPoints, which builds the extended grids from GetProcessPoint. That
 * returns stored points inside the lattice and adds ExtensionOffset for each axis on which a point
 * lies outside; the two call each other until every index is inside. Write prefers the extended
 * grids when there are any.
 */
#include "common/base/core/ENLattice.h"

#include "common/base/core/EStream.h"
#include "common/base/core/EString.h"
#include "common/base/core/NodeLayout.h"
#include "common/base/core/Numeric.h"
#include "common/base/core/SourceRead.h"
#include "common/base/core/StreamOperators.h"

#include <cstring>

namespace {

int ClampIndex(int i, int n) { return i < 0 ? 0 : i >= n ? n - 1 : i; }

// Whether count points of every key still lie in the stream.
bool PointsFit(EStream& s, const int32_t dims[4])
{
    const uint64_t left = s.GetBytesLeft();
    uint64_t bytes = kNodePointSize;
    for (int i = 0; i < 4; ++i) {
        const uint64_t v = uint64_t(dims[i]);
        // Dividing before multiplying keeps the product from overflowing: with 100 bytes left and
        // 40 counted so far, a count of 3 fails because 40 > 33.
        if (v != 0 && bytes > left / v) return false;
        bytes *= v;
    }
    return bytes <= left;
}

bool ReadGrid(EStream& s, TArray<EVec3>& grid, int32_t count)
{
    grid.SetSize(count, 0);
    if (grid.GetSize() != count) return false;
    for (int32_t i = 0; i < count; ++i) {
        if (!ReadBEF32(s, grid[i].x) || !ReadBEF32(s, grid[i].y) || !ReadBEF32(s, grid[i].z)) return false;
    }
    return true;
}

}  // namespace

void ENLattice::Clear()
{
    std::memset(m_szName, 0, sizeof(m_szName));
    m_nID = 0;
    m_nNumXControlPoints = m_nNumYControlPoints = m_nNumZControlPoints = 0;
    m_nKeys = 0;
    m_controlPointsArray.Deallocate();
    m_processControlPointsArray.Deallocate();
}

bool ENLattice::Read(EStream& stream)
{
    uint32_t marker = 0;
    if (!ReadBE32(stream, marker)) {
        Clear();
        return false;
    }
    // A nonzero marker ends the record: the lattice keeps what it held and the read succeeds.
    if (marker != 0) return true;
    using H = LatticeHeadLayout;
    TStoredRecord<H> head;
    if (!stream.ReadExact(head.Bytes() + kNodeMarkerSize, int(H::kStoredSize - kNodeMarkerSize))) {
        Clear();
        return false;
    }
    const int32_t x = head.Get<H::numX>();
    const int32_t y = head.Get<H::numY>();
    const int32_t z = head.Get<H::numZ>();
    const int32_t keys = head.Get<H::keys>();
    const int32_t counts[4] = {x, y, z, keys};
    // Extension steps one point inward from a border. With a single point on an axis that step
    // would land outside again and the recursion would never end, hence the minimum of 2.
    if (x < 2 || y < 2 || z < 2 || keys < 0 || !PointsFit(stream, counts)) {
        Clear();
        return false;
    }
    Clear();
    m_controlPointsArray.SetSize(keys, 0);
    bool ok = m_controlPointsArray.GetSize() == keys;
    for (int32_t k = 0; ok && k < keys; ++k) ok = ReadGrid(stream, m_controlPointsArray[k].m_controlPoints, x * y * z);
    if (!ok) {
        Clear();
        return false;
    }
    for (uint32_t i = 0; i < H::kNameSize; ++i) m_szName[i] = char(head.GetAt<H::name>(i));
    m_szName[H::kNameSize - 1] = '\0';
    m_nNumXControlPoints = x;
    m_nNumYControlPoints = y;
    m_nNumZControlPoints = z;
    m_nKeys = keys;
    // Needs the terminated name; the stored id is used only when the name yields no token.
    m_nID = IdFromName(m_szName, head.Get<H::id>());
    ProcessControlPoints();
    return true;
}

void ENLattice::Write(EStream& stream) const
{
    const bool processed = m_processControlPointsArray.GetSize() > 0;
    const int32_t grow = processed ? 2 : 0;
    using H = LatticeHeadLayout;
    TStoredRecord<H> head;
    for (uint32_t i = 0; i < H::kNameSize; ++i) head.SetAt<H::name>(i, uint8_t(m_szName[i]));
    head.Set<H::id>(m_nID);
    // The counts grow with the grid written, so a 2x2x2 lattice with extended grids is stored as
    // 4x4x4.
    head.Set<H::numX>(m_nNumXControlPoints + grow);
    head.Set<H::numY>(m_nNumYControlPoints + grow);
    head.Set<H::numZ>(m_nNumZControlPoints + grow);
    head.Set<H::keys>(m_nKeys);
    stream.Write(head.Bytes(), int(head.Size()));
    const TArray<ENLatticePoints>& grids = processed ? m_processControlPointsArray : m_controlPointsArray;
    for (int32_t k = 0; k < grids.GetSize(); ++k) {
        const TArray<EVec3>& points = grids[k].m_controlPoints;
        for (int32_t i = 0; i < points.GetSize(); ++i) stream << points[i];
    }
}

int32_t ENLattice::IdFromName(const char* name, int32_t id)
{
    TArray<EString> tokens;
    if (EString(name).Tokenize("_", tokens) < 1) return id;
    const EString& last = tokens[tokens.GetSize() - 1];
    const char* const text = last.c_str();
    const int length = text ? int(std::strlen(text)) : 0;
    int32_t value = 0;
    float weight = 1.0f;
    // Not only digits count: every character adds its distance from '0'.
    for (int i = length - 1; i >= 0; --i) {
        // "Box_12" gives 2 * 1 + 1 * 10 = 12, and "Box_1a" gives 49 + 10 = 59.
        value += ConsoleFloatToS32(float(int(uint8_t(text[i])) - '0') * weight);
        weight *= 10.0f;
    }
    return value;
}

const EVec3& ENLattice::ControlPoint(int key, int x, int y, int z) const
{
    // z runs fastest, then y, then x: with 4 points in y and 3 in z, (1, 2, 0) is element 18.
    return m_controlPointsArray[key].m_controlPoints[z + m_nNumZControlPoints * (y + m_nNumYControlPoints * x)];
}

void ENLattice::ProcessControlPoints()
{
    const int32_t ex = m_nNumXControlPoints + 2;
    const int32_t ey = m_nNumYControlPoints + 2;
    const int32_t ez = m_nNumZControlPoints + 2;
    m_processControlPointsArray.SetSize(m_nKeys, 0);
    for (int32_t key = 0; key < m_processControlPointsArray.GetSize(); ++key) {
        TArray<EVec3>& grid = m_processControlPointsArray[key].m_controlPoints;
        grid.SetSize(ex * ey * ez, 0);
        if (grid.GetSize() != ex * ey * ez) continue;
        for (int i = 0; i < ex; ++i) {
            for (int j = 0; j < ey; ++j) {
                // Grid index 0 is lattice coordinate -1, so each loop index is shifted by one.
                for (int k = 0; k < ez; ++k) grid[k + ez * (j + ey * i)] = GetProcessPoint(key, i - 1, j - 1, k - 1);
            }
        }
    }
}

EVec3 ENLattice::ExtensionOffset(int key, int axis, const int index[3]) const
{
    const int count[3] = {m_nNumXControlPoints, m_nNumYControlPoints, m_nNumZControlPoints};
    const int clamped = ClampIndex(index[axis], count[axis]);
    const int step = index[axis] < 0 ? 1 : -1;
    const auto at = [&](int i) {
        int p[3] = {index[0], index[1], index[2]};
        p[axis] = i;
        // Only this axis moves. The others may still be outside, and GetProcessPoint then extends
        // along them.
        return GetProcessPoint(key, p[0], p[1], p[2]);
    };
    const EVec3 a = at(clamped);
    const EVec3 b = at(clamped + step);
    // Two points have no bend to carry on, so the edge continues in a straight line.
    if (count[axis] <= 2) return a - b;
    const EVec3 c = at(clamped + 2 * step);
    const EVec3 d0 = a - b;
    const EVec3 d1 = b - c;
    EVec3 n = d0;
    n.Normalize();
    EVec3 m = n / d1;
    m.Normalize();
    const EVec3 p = m / n;
    // Keeps the part of d1 along the edge and reverses the part across it, which mirrors the bend.
    // Points (0,0), (1,0), (2,1) give n = (-1,0), p = (0,-1) and the offset (-1,1).
    return (d1 * n) * n - (d1 * p) * p;
}

EVec3 ENLattice::GetProcessPoint(int key, int x, int y, int z) const
{
    const int index[3] = {x, y, z};
    const int cx = ClampIndex(x, m_nNumXControlPoints);
    const int cy = ClampIndex(y, m_nNumYControlPoints);
    const int cz = ClampIndex(z, m_nNumZControlPoints);
    EVec3 result = ControlPoint(key, cx, cy, cz);
    if (cx != x) result += ExtensionOffset(key, 0, index);
    if (cy != y) result += ExtensionOffset(key, 1, index);
    if (cz != z) result += ExtensionOffset(key, 2, index);
    return result;
}
