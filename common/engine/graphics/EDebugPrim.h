// EDebugPrim: the debug primitives gathered for one frame, up to eight of
// each kind (vectors, spheres, axes, wire boxes). One store, _debugprim,
// serves the run; drawing them is a platform's choice, and this one draws
// none.
#pragma once

#include "common/base/core/EBound.h"
#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"

#include <cstdint>

struct EDebugVector {
    EVec3 vStart;
    EVec3 vEnd;
    EVec4 vColor;
};

struct EDebugSphere {
    EVec3 vCenter;
    float rad;
    EVec4 vColor;
};

struct EDebugAxis {
    EMat4 mOrient;
    float size;
};

struct EDebugWireBox {
    EBound3 bbox;
    EVec4 vColor;
};

class EDebugPrim {
public:
    static constexpr int kMaxEach = 8;

    // Every entry zeroed, no primitive held.
    EDebugPrim() { Update(); }
    // Forgets every primitive; the entries keep their bytes.
    void Update()
    {
        m_nVectors = 0;
        m_nSpheres = 0;
        m_nAxes = 0;
        m_nWireBoxes = 0;
    }

    int32_t m_nVectors = 0;
    EDebugVector m_vectors[kMaxEach] = {};
    int32_t m_nSpheres = 0;
    EDebugSphere m_spheres[kMaxEach] = {};
    int32_t m_nAxes = 0;
    EDebugAxis m_axes[kMaxEach] = {};
    int32_t m_nWireBoxes = 0;
    EDebugWireBox m_wireboxes[kMaxEach] = {};
};

extern EDebugPrim _debugprim;
