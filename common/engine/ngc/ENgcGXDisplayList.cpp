// Prebuilt display lists for recorded strips, quads and triangle lists: the
// processor's draw command (the primitive and the vertex format: 7 over
// float arrays, 6 over 16-bit ones), the vertex count, then per vertex one
// index into each bound array (position, normal, colour, texture 0,
// texture 1), the same index for every attribute: the vertex's own number
// in a sequential list, the caller's index in an indexed one. A skinned
// list puts the vertex's position-matrix slot before its indices. The
// buffer lives in the recording list's memory and goes with it.
#include "common/base/core/EMutex.h"
#include "common/engine/graphics/EDL.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/ngc/ENgcRendererVertex.h"
#include "platform/gd/GD.h"

#include <cstdint>

EMutex _ngcCreateGXMutex;

namespace {

constexpr int kDLHeaderBytes = 3;
constexpr uint32_t kMaxListVerts = 0xFFFF;
constexpr int kPositionShorts = 4;

// What one list's tuples index and how.
struct DLTuples {
    GXVtxFmt format;
    int count;                      // tuples, the count the draw command declares
    int arrayVerts;                 // vertices the arrays hold: the index width follows it
    const uint16_t* indices;        // null: tuple i indexes vertex i
    const short* skinnedPositions;  // null: no position-matrix slot
    bool normals, colors, texcoords, dual;
};

// The processor's position-matrix slot of a skinned vertex: the low two
// bits of its fourth position word pick one of the first four slots.
uint8_t MatrixSlot(const short* positions, uint32_t vertex)
{
    return uint8_t(3 * (uint16_t(positions[kPositionShorts * vertex + 3]) & 3));
}

uint8_t* WriteGXList(EDL* pDL, GXPrimitive prim, const DLTuples& t, uint32_t& byteCount)
{
    byteCount = 0;
    // A count the draw command cannot hold gets no list: the draw sends its
    // vertices instead.
    if (!pDL || t.count <= 0 || uint32_t(t.count) > kMaxListVerts || t.arrayVerts <= 0) return nullptr;
    // An index past the arrays would have the processor read past them.
    for (int i = 0; t.indices && i < t.count; ++i) {
        if (t.indices[i] >= t.arrayVerts) return nullptr;
    }
    const bool wide = t.arrayVerts >= ngc_vertex::kIndex16From;
    const int perTuple =
        1 + (t.normals ? 1 : 0) + (t.colors ? 1 : 0) + (t.texcoords ? 1 : 0) + (t.texcoords && t.dual ? 1 : 0);
    const int tupleBytes = perTuple * (wide ? 2 : 1) + (t.skinnedPositions ? 1 : 0);
    const int32_t size = (t.count * tupleBytes + kDLHeaderBytes + 31) & ~31;
    auto* const buffer = static_cast<uint8_t*>(pDL->m_allocGroup.Alloc(size, 32));
    if (!buffer) return nullptr;

    // The writer has one current list for the whole program.
    _ngcCreateGXMutex.Acquire(ESyncObject::kWaitForever);
    GDLObj list;
    GDLObj* const previous = GDGetCurrent();
    GDInitGDLObj(&list, buffer, uint32_t(size));
    GDSetCurrent(&list);
    GDBegin(prim, t.format, uint16_t(t.count));
    for (int i = 0; i < t.count; ++i) {
        const uint16_t vertex = t.indices ? t.indices[i] : uint16_t(i);
        if (t.skinnedPositions) GDWrite_u8(MatrixSlot(t.skinnedPositions, vertex));
        for (int k = 0; k < perTuple; ++k) {
            if (wide)
                GDWrite_u16(vertex);
            else
                GDWrite_u8(uint8_t(vertex));
        }
    }
    GDPadCurr32();
    GDFlushCurrToMem();
    const bool overflowed = GDOverflowed();
    GDSetCurrent(previous);
    _ngcCreateGXMutex.Release();
    if (overflowed) return nullptr;
    byteCount = uint32_t(size);
    return buffer;
}

// The attributes a list indexes: positions always, the others when given.
DLTuples ListTuples(GXVtxFmt format, int count, int arrayVerts, const void* tcs, const uint8_t* colors,
                const int8_t* normals, bool dual)
{
    return {format, count, arrayVerts, nullptr, nullptr, normals != nullptr, colors != nullptr, tcs != nullptr, dual};
}

uint8_t* WriteIndexedGXList(EDL* pDL, GXPrimitive prim, DLTuples t, const uint16_t* indices, uint32_t& byteCount)
{
    byteCount = 0;
    if (!indices) return nullptr;
    t.indices = indices;
    return WriteGXList(pDL, prim, t, byteCount);
}

}  // namespace

uint8_t* ENgcRenderer::CreateGXDisplayList(EDL* pDL, GXPrimitive prim, int n, const float* tcs, const uint8_t* colors,
                                           const int8_t* normals, uint32_t& byteCount, bool dualTexCoords)
{
    return WriteGXList(pDL, prim, ListTuples(GX_VTXFMT7, n, n, tcs, colors, normals, dualTexCoords), byteCount);
}

uint8_t* ENgcRenderer::CreateGXDisplayList(EDL* pDL, GXPrimitive prim, int n, const short* xyzs, const short* tcs,
                                           const uint8_t* colors, const int8_t* normals, uint32_t& byteCount,
                                           bool dualTexCoords, bool skinned)
{
    byteCount = 0;
    if (skinned && !xyzs) return nullptr;
    DLTuples t = ListTuples(GX_VTXFMT6, n, n, tcs, colors, normals, dualTexCoords);
    t.skinnedPositions = skinned ? xyzs : nullptr;
    return WriteGXList(pDL, prim, t, byteCount);
}

uint8_t* ENgcRenderer::CreateGXDisplayList(EDL* pDL, GXPrimitive prim, int nIndices, const uint16_t* indices,
                                           int nVerts, const float*, const float* tcs, const uint8_t* colors,
                                           const int8_t* normals, uint32_t& byteCount, bool dualTexCoords)
{
    const DLTuples t = ListTuples(GX_VTXFMT7, nIndices, nVerts, tcs, colors, normals, dualTexCoords);
    return WriteIndexedGXList(pDL, prim, t, indices, byteCount);
}

uint8_t* ENgcRenderer::CreateGXDisplayList(EDL* pDL, GXPrimitive prim, int nIndices, const uint16_t* indices,
                                           int nVerts, const short*, const short* tcs, const uint8_t* colors,
                                           const int8_t* normals, uint32_t& byteCount, bool dualTexCoords)
{
    const DLTuples t = ListTuples(GX_VTXFMT6, nIndices, nVerts, tcs, colors, normals, dualTexCoords);
    return WriteIndexedGXList(pDL, prim, t, indices, byteCount);
}
