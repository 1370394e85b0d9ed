// What the renderer's drawing handlers share to describe and send
// vertices: the cache's descriptor set attribute by attribute, the index
// width a prebuilt list uses, a prebuilt list's indices replayed into the
// FIFO, and the vertex count a draw command can carry.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/engine/ngc/ENgcRenderStateCache.h"

#include <algorithm>
#include <cstdint>

namespace ngc_vertex {

// From this many vertices on, a prebuilt list's indices are 16-bit.
constexpr int kIndex16From = 255;
// A prebuilt list: the draw command and the 16-bit count before the indices.
constexpr uint32_t kDisplayListHeader = 3;
constexpr uint32_t kMaxPrimitiveVerts = 0xFFFF;

inline void DescribeNone()
{
    gNGCRenderStateCache.ClearVtxDesc();
}

inline void Describe(_GXAttr attr, bool present, _GXAttrType type)
{
    if (present) gNGCRenderStateCache.SetVtxDesc(attr, type);
}

// Direct without a prebuilt list; else the list's index width.
inline _GXAttrType IndexType(bool hasList, int nVerts)
{
    return !hasList ? GX_DIRECT : nVerts < kIndex16From ? GX_INDEX8 : GX_INDEX16;
}

inline uint16_t VertexCount(int n)
{
    return uint16_t(std::clamp<int64_t>(n, 0, kMaxPrimitiveVerts));
}

inline void SendIndex(const uint8_t*& p, _GXAttrType type)
{
    if (type == GX_INDEX16) {
        GXWGFifoU16(LoadBE16(p));
        p += 2;
    } else {
        GXWGFifoU8(*p++);
    }
}

}  // namespace ngc_vertex
