// Prebuilt display lists for recorded float strips and quad lists: the
// processor's draw command, the vertex count, then per vertex one index into
// each bound array (position, normal, colour, texture 0, texture 1), the
// same index for every attribute. The buffer lives in the recording list's
// memory and goes with it.
#include "common/engine/graphics/EDL.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "platform/gd/GD.h"

#include <cstdint>

namespace {

// From this many vertices on, the indices are 16-bit, as the draw expects.
constexpr int kDLIndex16From = 255;
constexpr int kDLHeaderBytes = 3;
constexpr uint32_t kMaxListVerts = 0xFFFF;

}  // namespace

uint8_t* ENgcRenderer::CreateGXDisplayList(EDL* pDL, GXPrimitive prim, int n, const float* tcs, const uint8_t* colors,
                                           const int8_t* normals, uint32_t& byteCount, bool dualTexCoords)
{
    byteCount = 0;
    // A count the draw command cannot hold gets no list: the draw sends its
    // vertices instead.
    if (!pDL || n <= 0 || uint32_t(n) > kMaxListVerts) return nullptr;
    const bool wide = n >= kDLIndex16From;
    const int indices = 1 + (normals ? 1 : 0) + (colors ? 1 : 0) + (tcs ? 1 : 0) + (tcs && dualTexCoords ? 1 : 0);
    const int tupleBytes = indices * (wide ? 2 : 1);
    const int32_t size = (n * tupleBytes + kDLHeaderBytes + 31) & ~31;
    auto* const buffer = static_cast<uint8_t*>(pDL->m_allocGroup.Alloc(size, 32));
    if (!buffer) return nullptr;

    GDLObj list;
    GDLObj* const previous = GDGetCurrent();
    GDInitGDLObj(&list, buffer, uint32_t(size));
    GDSetCurrent(&list);
    GDBegin(prim, GX_VTXFMT7, uint16_t(n));
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < indices; ++k) {
            if (wide)
                GDWrite_u16(uint16_t(i));
            else
                GDWrite_u8(uint8_t(i));
        }
    }
    GDPadCurr32();
    GDFlushCurrToMem();
    const bool overflowed = GDOverflowed();
    GDSetCurrent(previous);
    if (overflowed) return nullptr;
    byteCount = uint32_t(size);
    return buffer;
}
