// A lattice node of a model: the control grids of a free-form deformer, one
// X x Y x Z grid per key, read from a stream and extended once by a layer of
// extrapolated points on every side, ready for evaluation. Point (x, y, z)
// lies at index z + Z * (y + Y * x). The model keeps an array of them that
// its loader never fills; nothing evaluates the extended grids yet. Grids
// live in MainHeap.
//
// A record whose marker is not 0 holds no node and leaves it as it was. A
// record is refused, leaving the node empty, when its points do not fit the
// bytes there or an axis has fewer than two points (extending such an axis
// would never end).
#pragma once

#include "common/base/core/Array.h"
#include "common/base/core/EVec.h"

#include <cstdint>

class EStream;

struct ENLatticePoints {
    TArray<EVec3> m_controlPoints;

    ENLatticePoints() = default;
    ENLatticePoints(const ENLatticePoints& other) { *this = other; }
    ENLatticePoints& operator=(const ENLatticePoints& other) = default;
};

class ENLattice {
public:
    static constexpr int kNameSize = 128;

    ENLattice() = default;
    virtual ~ENLattice() = default;
    ENLattice(const ENLattice& other) { *this = other; }
    ENLattice& operator=(const ENLattice& other) = default;

    // Reads a record, takes the id from the name's last "_" token and
    // extends the grids. False when refused.
    virtual bool Read(EStream& stream);
    // A marker of 0, the name and the id; then the extended counts and grids
    // once they exist, else the control counts and grids.
    virtual void Write(EStream& stream) const;

    // One grid of (X + 2) x (Y + 2) x (Z + 2) points per key.
    void ProcessControlPoints();
    // Control point (x, y, z) of key; an index one outside the grid gives
    // the point continuing the grid there: a straight line on an axis of
    // two points, else the inner step reflected across the outer one, which
    // keeps lines straight and arcs on their circle. The caller passes a key
    // below the key count.
    EVec3 GetProcessPoint(int key, int x, int y, int z) const;

    // The value of the name's last "_" token read as decimal digits, or the
    // given id when the name has no token.
    static int32_t IdFromName(const char* name, int32_t id);

    char m_szName[kNameSize] = {};
    int32_t m_nID = 0;
    int32_t m_nNumXControlPoints = 0;
    int32_t m_nNumYControlPoints = 0;
    int32_t m_nNumZControlPoints = 0;
    int32_t m_nKeys = 0;
    TArray<ENLatticePoints> m_controlPointsArray;
    TArray<ENLatticePoints> m_processControlPointsArray;

private:
    void Clear();
    const EVec3& ControlPoint(int key, int x, int y, int z) const;
    // The offset that continues axis (0, 1, 2) past index at, the point's
    // indices as given.
    EVec3 ExtensionOffset(int key, int axis, const int index[3]) const;
};
