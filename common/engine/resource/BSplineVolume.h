// BSplineVolume: a lattice deformer of a model, a box of U x V x W control
// points stored as a base key and further keys (shapes), blended by one
// weight per further key. Within a cell the volume is a tensor-product cubic
// whose tangents come from the neighbouring points. The model reads its
// volumes from its entry and sets their weights; each sub-model shader
// parameterises its vertices once (ParameterizeVert) and moves them with
// GetPosition whenever the weights change.
//
// Points are 16-bit fixed point with 12 fraction bits. Each key's grid is one
// block (point (u, v, w) at (u * V + v) * W + w) in the model manager's heap,
// as are the key list and the weights. After reading, keys 1..K-1 hold their
// deltas from key 0.
//
// A record whose points do not fit the bytes there is refused. A volume
// with fewer than four points on an axis (a cell needs four) or at most one
// key holds no points: its point bytes are skipped.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

class EFile;
class EStream;

struct _IntVec3 {
    int16_t x, y, z;
};

struct _latticeheader {
    char name[128];
    int32_t id;
    int32_t numUCtrlPnt;
    int32_t numVCtrlPnt;
    int32_t numWCtrlPnt;
    int32_t numTotalKeys;
};

struct _LatticeCtrlPntNode {
    _IntVec3* aaakCtrlPoint;
};

class BSplineVolume {
public:
    BSplineVolume();
    virtual ~BSplineVolume() { Free(); }
    BSplineVolume(const BSplineVolume& other) : BSplineVolume() { *this = other; }
    // A copy with grids of its own; without memory for them the copy holds
    // no points.
    BSplineVolume& operator=(const BSplineVolume& other);

    // True when read (or holding no volume), false when refused.
    virtual bool Read(EStream& stream);
    virtual bool Read(EFile* file);
    // The bytes the record took (4 for a non-zero first word, 152 with at
    // most one key), or 0 when refused.
    virtual uint32_t Read(const uint8_t* data, uint32_t size);
    // Volumes are never written.
    virtual void Write(EStream&) const {}

    // A zeroed grid of count points of size bytes each, retried once; null
    // when the heap refuses twice or the size passes 32 bits.
    static void* AllocateControlPoints(int32_t numU, int32_t numV, int32_t numW, int32_t size);
    // The extent of key 0's interior points; a flat axis gets an inverse of 0.
    void ParameterizeControlPoints();
    // Keys 1..K-1 become deltas from key 0, once.
    void GenerateControlPointDeltas();
    // The blended grid from key 0 and the weighted deltas, when dirty.
    void BlendVolumes();
    // The local coordinates of p in its cell; cell packs the cell's indices
    // as (u << 24) | (v << 16) | w. A volume without points gives cell 0
    // and (0, 0, 0).
    EVec3 ParameterizeVert(const EVec3& p, int& cell) const;
    // The blended volume at local coordinates q of cell; (0, 0, 0) without
    // points. A cell index beyond the grid is taken as its last cell.
    void GetPosition(EVec3& out, const EVec3& q, int cell) const;
    void Free();

    bool HasControlPoints() const { return m_aaakCtrlPointDeltas != nullptr; }
    int32_t GetNumKeys() const { return m_header.numTotalKeys; }
    // Key k's weight (k from 1); the caller passes a key below the count.
    float GetWeight(int32_t key) const { return m_weightList[key - 1]; }
    void SetWeight(int32_t key, float w) { m_weightList[key - 1] = w; }
    // The point of a key's grid, or of the blended grid with key -1.
    const _IntVec3& GetPoint(int32_t key, int32_t u, int32_t v, int32_t w) const;

    _latticeheader m_header;
    _LatticeCtrlPntNode* m_ctrlPntNodeList = nullptr;
    _IntVec3* m_aaakCtrlPointDeltas = nullptr;
    bool m_storedDeltas = false;
    bool m_morphDirty = true;
    float* m_weightList = nullptr;
    EVec3 m_min{0.0f};
    EVec3 m_max{0.0f};
    EVec3 m_invNormalizeVec{0.0f};
    float m_tens = 0.0f;
    float m_cont = 1.0f;
    float m_tenscont = -1.0f;
    float m_conttens = 1.0f;

private:
    template <class Source>
    bool ReadRecord(Source& s);
    int32_t PointCount() const;
    int32_t PointIndex(int32_t u, int32_t v, int32_t w) const;
    bool AllocatePoints();
};
