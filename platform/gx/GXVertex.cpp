// Vertex input: descriptors, formats and arrays, the FIFO port that
// assembles whole vertices, primitive assembly and display-list playback.
// FIFO bytes are the processor's big-endian stream whether they come from a
// direct write or a display list; arrays stay in host order.
#include "platform/gx/GXState.h"

#include "platform/gx/GXRecord.h"

#include <algorithm>
#include <bit>
#include <cstring>

using namespace gx_internal;

namespace {

// Primitives longer than this are drawn in pieces that share their joins.
constexpr uint32_t kBatchVerts = 1200;  // whole quads, triangles and lines

// Transformed vertices of the primitive being assembled. They outlive single calls because one
// primitive may arrive over many FIFO writes. FlushBatch runs after each vertex and keeps count
// from passing kBatchVerts.
struct Assembly {
    ClipVertex verts[kBatchVerts + 2];
    uint32_t count = 0;
};

Assembly s_assembly;

// Any type other than the byte types and GX_F32 counts as two bytes.
uint32_t ComponentBytes(uint32_t type) { return type == GX_U8 || type == GX_S8 ? 1 : type == GX_F32 ? 4 : 2; }

// Must agree with what ReadColor consumes, as it also sets how far DecodeVertex steps. GX_RGBA6
// packs four 6-bit fields into three bytes.
uint32_t ColorBytes(uint32_t type)
{
    switch (type) {
    case GX_RGB565:
    case GX_RGBA4:
        return 2;
    case GX_RGB8:
    case GX_RGBA6:
        return 3;
    default:
        return 4;
    }
}

// Colours never come through here, as ValueBytes sizes them by type alone. What is neither
// position nor normal is taken as a texture coordinate.
uint32_t ComponentCount(uint32_t attr, uint32_t cnt)
{
    if (attr == GX_VA_POS) return cnt == GX_POS_XYZ ? 3 : 2;
    if (attr == GX_VA_NRM || attr == GX_VA_NBT) return cnt == GX_NRM_NBT ? 9 : 3;
    return cnt == GX_TEX_ST ? 2 : 1;
}

bool IsColor(uint32_t attr) { return attr == GX_VA_CLR0 || attr == GX_VA_CLR1; }

// Relies on the matrix index attributes having the lowest ids.
bool IsMatrixIndex(uint32_t attr) { return attr <= GX_VA_TEX7MTXIDX; }

// Bytes of the attribute's value itself, where an array or the FIFO holds it.
uint32_t ValueBytes(const AttrFormat& f, uint32_t attr)
{
    // A matrix index is one byte whatever the vertex format says.
    if (IsMatrixIndex(attr)) return 1;
    if (IsColor(attr)) return ColorBytes(f.type);
    return ComponentCount(attr, f.cnt) * ComponentBytes(f.type);
}

// The order attributes follow one another within a vertex.
constexpr uint8_t kOrder[] = {
    GX_VA_PNMTXIDX, GX_VA_TEX0MTXIDX, GX_VA_TEX1MTXIDX, GX_VA_TEX2MTXIDX, GX_VA_TEX3MTXIDX, GX_VA_TEX4MTXIDX,
    GX_VA_TEX5MTXIDX, GX_VA_TEX6MTXIDX, GX_VA_TEX7MTXIDX, GX_VA_POS, GX_VA_NRM, GX_VA_CLR0, GX_VA_CLR1,
    GX_VA_TEX0, GX_VA_TEX1, GX_VA_TEX2, GX_VA_TEX3, GX_VA_TEX4, GX_VA_TEX5, GX_VA_TEX6, GX_VA_TEX7,
};

float ReadComponent(const uint8_t* p, uint32_t type, bool bigEndian, uint8_t frac)
{
    // The value is divided by two to the power frac: with 6 fraction bits a byte of 96 reads as
    // 1.5. The mask keeps the shift within the width of the integer.
    const float scale = 1.0f / float(1u << (frac & 31));
    switch (type) {
    case GX_U8:
        return float(p[0]) * scale;
    case GX_S8:
        return float(int8_t(p[0])) * scale;
    case GX_U16:
    case GX_S16: {
        uint16_t v;
        if (bigEndian) v = LoadBE16(p);
        else std::memcpy(&v, p, 2);
        return (type == GX_U16 ? float(v) : float(int16_t(v))) * scale;
    }
    default: {
        uint32_t v;
        if (bigEndian) v = LoadBE32(p);
        else std::memcpy(&v, p, 4);
        // Floats ignore frac and are taken bit for bit.
        return std::bit_cast<float>(v);
    }
    }
}

// Fills the low bits with the value's own high bits so that the ends of the range map exactly: for
// 5 bits, 31 gives 248 | 7 = 255, and 16 gives 128 | 4 = 132. The shifts need bits to lie between
// 4 and 8.
uint8_t Expand(uint32_t v, uint32_t bits) { return uint8_t((v << (8 - bits)) | (v >> (2 * bits - 8))); }

void ReadColor(const uint8_t* p, uint32_t type, bool bigEndian, float out[4])
{
    // Alpha starts at 255, so formats without alpha come out opaque.
    uint32_t r = 0, g = 0, b = 0, a = 255;
    auto u16 = [&] {
        uint16_t v;
        if (bigEndian) v = LoadBE16(p);
        else std::memcpy(&v, p, 2);
        return uint32_t(v);
    };
    switch (type) {
    case GX_RGB565: {
        const uint32_t v = u16();
        r = Expand((v >> 11) & 31, 5), g = Expand((v >> 5) & 63, 6), b = Expand(v & 31, 5);
        break;
    }
    case GX_RGBA4: {
        const uint32_t v = u16();
        // Multiplying by 17 repeats the four bits in both halves of the byte: 10 becomes 170 and
        // 15 becomes 255.
        r = ((v >> 12) & 15) * 17, g = ((v >> 8) & 15) * 17, b = ((v >> 4) & 15) * 17, a = (v & 15) * 17;
        break;
    }
    case GX_RGBA6: {
        // Put together byte by byte with the highest first, so it reads the same from the FIFO and
        // from an array.
        const uint32_t v = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        r = Expand((v >> 18) & 63, 6), g = Expand((v >> 12) & 63, 6), b = Expand((v >> 6) & 63, 6),
        a = Expand(v & 63, 6);
        break;
    }
    case GX_RGBA8:
        r = p[0], g = p[1], b = p[2], a = p[3];
        break;
    default:  // RGB8, RGBX8
        r = p[0], g = p[1], b = p[2];
        break;
    }
    out[0] = float(r), out[1] = float(g), out[2] = float(b), out[3] = float(a);
}

void ReadValue(uint32_t attr, const AttrFormat& f, const uint8_t* p, bool bigEndian, VertexIn& v)
{
    if (attr == GX_VA_PNMTXIDX) {
        v.posMtx = p[0];
    } else if (attr == GX_VA_POS) {
        // A two-component position leaves pos[2] as VertexIn set it up.
        const uint32_t n = ComponentCount(attr, f.cnt);
        const uint32_t step = ComponentBytes(f.type);
        for (uint32_t i = 0; i < n; ++i) v.pos[i] = ReadComponent(p + i * step, f.type, bigEndian, f.frac);
    } else if (attr == GX_VA_NRM) {
        // Normals carry a fixed scale: 6 fraction bits in bytes, 14 in halfwords.
        const uint8_t frac = f.type == GX_S8 || f.type == GX_U8 ? 6 : 14;
        const uint32_t step = ComponentBytes(f.type);
        // Only the first three components are read. With GX_NRM_NBT, ValueBytes still counts nine,
        // so the other six are stepped over.
        for (uint32_t i = 0; i < 3; ++i) v.nrm[i] = ReadComponent(p + i * step, f.type, bigEndian, frac);
    } else if (IsColor(attr)) {
        ReadColor(p, f.type, bigEndian, v.clr[attr - GX_VA_CLR0]);
    } else if (attr >= GX_VA_TEX0 && attr <= GX_VA_TEX7) {
        const uint32_t n = ComponentCount(attr, f.cnt);
        const uint32_t step = ComponentBytes(f.type);
        float* tex = v.tex[attr - GX_VA_TEX0];
        for (uint32_t i = 0; i < n; ++i) tex[i] = ReadComponent(p + i * step, f.type, bigEndian, f.frac);
    }
    // Per-vertex texture matrix indices are read past: the generators name
    // their matrices.
}

// Walks the attributes in kOrder, and each must move `at` by the size VertexSize counted for it,
// or those after it would be read from the wrong place.
void DecodeVertex(const State& st, const uint8_t* bytes)
{
    VertexIn in;
    // Set before the loop so that a matrix index within the vertex replaces it.
    in.posMtx = st.currentMtx;
    uint32_t at = 0;
    for (const uint8_t attr : kOrder) {
        const uint8_t type = st.vtxDesc[attr];
        if (type == GX_NONE) continue;
        const AttrFormat& f = st.vat[st.primFmt][attr];
        if (type == GX_DIRECT) {
            // Values in the stream itself are big-endian; those fetched through an index below are
            // in host order.
            ReadValue(attr, f, bytes + at, true, in);
            at += ValueBytes(f, attr);
            continue;
        }
        const uint32_t index = type == GX_INDEX8 ? bytes[at] : LoadBE16(bytes + at);
        at += type == GX_INDEX8 ? 1 : 2;
        // Without an array the index bytes are still consumed, but the attribute keeps its initial
        // value.
        const uint8_t* base = st.arrayBase[attr];
        if (base) ReadValue(attr, f, base + size_t(index) * st.arrayStride[attr], false, in);
    }
    Assembly& a = s_assembly;
    // The transform runs here, with the matrices and lights in force when the vertex's last byte
    // arrives.
    a.verts[a.count++] = TransformVertex(in);
}

// Called after each vertex. The last one draws whatever has gathered; before that, a full batch is
// drawn and the vertices the next piece needs are moved to the front.
void FlushBatch(uint32_t prim, bool last)
{
    Assembly& a = s_assembly;
    if (last) {
        DrawPrimitive(prim, a.verts, a.count);
        a.count = 0;
        return;
    }
    if (a.count < kBatchVerts) return;
    DrawPrimitive(prim, a.verts, a.count);
    if (prim == GX_TRIANGLEFAN) {
        // The centre stays in verts[0] and the last rim vertex moves beside it, so the next vertex
        // makes the triangle that follows on.
        a.verts[1] = a.verts[a.count - 1];
        a.count = 2;
    } else if (prim == GX_TRIANGLESTRIP) {
        // An even cut keeps the strip's winding for the next piece.
        a.verts[0] = a.verts[a.count - 2];
        // After 1200 vertices, 1198 triangles are drawn and vertices 1198 and 1199 start the next
        // piece. Its first triangle is number 1198, even like number 0.
        a.verts[1] = a.verts[a.count - 1];
        a.count = 2;
    } else if (prim == GX_LINESTRIP) {
        a.verts[0] = a.verts[a.count - 1];
        a.count = 1;
    } else {
        // Separate primitives share no vertices, and 1200 divides by 4, 3 and 2, so none is split
        // by the cut.
        a.count = 0;
    }
}

}  // namespace

// Array attributes count only as their one or two index bytes, since their values lie outside the
// stream.
uint32_t gx_internal::VertexSize(uint32_t fmt)
{
    const State& st = GetState();
    uint32_t size = 0;
    for (const uint8_t attr : kOrder) {
        const uint8_t type = st.vtxDesc[attr];
        if (type == GX_DIRECT) size += ValueBytes(st.vat[fmt & 7][attr], attr);
        else if (type == GX_INDEX8) size += 1;
        else if (type == GX_INDEX16) size += 2;
    }
    return size;
}

// Starting a primitive discards one left unfinished, without drawing it. The vertex size is worked
// out once here while DecodeVertex reads descriptors and formats afresh, so those must not change
// until the last vertex is in.
void gx_internal::BeginPrimitive(uint32_t prim, uint32_t fmt, uint16_t nVerts)
{
    State& st = GetState();
    s_assembly.count = 0;
    st.primType = uint8_t(prim);
    st.primFmt = uint8_t(fmt & 7);
    st.primVerts = nVerts;
    st.primDone = 0;
    st.vertexFill = 0;
    const uint32_t size = VertexSize(fmt);
    // A vertex with nothing in it, or more than the FIFO's vertex buffer
    // could hold, draws nothing.
    st.vertexSize = nVerts > 0 && size > 0 && size <= kMaxVertexBytes ? size : 0;
}

// Bytes may arrive in pieces of any length. With a 12-byte vertex, three 4-byte writes fill it to
// 4, 8 and 12, and the third decodes it.
void gx_internal::PushFifoBytes(const uint8_t* bytes, uint32_t count)
{
    State& st = GetState();
    // A vertexSize of 0 means no primitive is open, and the bytes are dropped.
    while (count > 0 && st.vertexSize > 0) {
        const uint32_t take = std::min(count, st.vertexSize - st.vertexFill);
        std::memcpy(st.vertexBytes + st.vertexFill, bytes, take);
        st.vertexFill += take;
        bytes += take;
        count -= take;
        // Falls short only when the input has run out; the part vertex waits in vertexBytes for
        // the next call.
        if (st.vertexFill < st.vertexSize) break;
        st.vertexFill = 0;
        DecodeVertex(st, st.vertexBytes);
        ++st.primDone;
        const bool last = st.primDone == st.primVerts;
        FlushBatch(st.primType, last);
        // Closes the primitive, which also ends the loop, so bytes beyond the declared vertex
        // count are ignored.
        if (last) st.vertexSize = 0;
    }
}

void GXClearVtxDesc()
{
    gx_internal::Record(GXCall::GXClearVtxDesc, {});
    // With every attribute absent VertexSize gives 0, so nothing can be drawn until descriptors
    // are set again.
    std::memset(GetState().vtxDesc, GX_NONE, sizeof GetState().vtxDesc);
}

void GXSetVtxDesc(GXAttr attr, GXAttrType type)
{
    Record(GXCall::GXSetVtxDesc, {U(attr), U(type)});
    // Values out of range are recorded but leave the descriptors unchanged.
    if (attr < GX_VA_MAX_ATTR && type <= GX_INDEX16) GetState().vtxDesc[attr] = uint8_t(type);
}

void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type, uint8_t frac)
{
    Record(GXCall::GXSetVtxAttrFmt, {U(fmt), U(attr), U(cnt), U(type), U(frac)});
    if (fmt < GX_MAX_VTXFMT && attr < GX_VA_MAX_ATTR) {
        GetState().vat[fmt][attr] = {uint8_t(cnt), uint8_t(type), uint8_t(frac)};
    }
}

void GXSetArray(GXAttr attr, const void* base, uint8_t stride)
{
    Record(GXCall::GXSetArray, {U(attr), U(stride)});
    if (attr >= GX_VA_MAX_ATTR) return;
    // Only the pointer is kept. The array must stay alive, and its contents are read as each
    // vertex is decoded, not here.
    GetState().arrayBase[attr] = static_cast<const uint8_t*>(base);
    GetState().arrayStride[attr] = stride;
}

void GXBegin(GXPrimitive type, GXVtxFmt fmt, uint16_t nVerts)
{
    Record(GXCall::GXBegin, {U(type), U(fmt), U(nVerts)});
    // Drawing needs no closing call: the primitive is finished by the last byte of its last
    // vertex.
    BeginPrimitive(type, fmt, nVerts);
}

void GXWGFifoU8(uint8_t v)
{
    Record(GXCall::GXWGFifoU8, {U(v)});
    PushFifoBytes(&v, 1);
}

// The cast keeps the bit pattern, and ReadComponent restores the sign from the format's type.
void GXWGFifoS8(int8_t v) { GXWGFifoU8(uint8_t(v)); }

void GXWGFifoU16(uint16_t v)
{
    Record(GXCall::GXWGFifoU16, {U(v)});
    uint8_t bytes[2];
    // Stored high byte first, as DecodeVertex expects: 0x1234 goes in as 12 then 34.
    StoreBE16(bytes, v);
    PushFifoBytes(bytes, 2);
}

void GXWGFifoS16(int16_t v) { GXWGFifoU16(uint16_t(v)); }

void GXWGFifoU32(uint32_t v)
{
    Record(GXCall::GXWGFifoU32, {U(v)});
    uint8_t bytes[4];
    StoreBE32(bytes, v);
    PushFifoBytes(bytes, 4);
}

void GXWGFifoF32(float v)
{
    Record(GXCall::GXWGFifoF32, {F(v)});
    uint8_t bytes[4];
    // Pushed directly rather than through GXWGFifoU32, which would record a second call for the
    // same bytes.
    StoreBE32(bytes, std::bit_cast<uint32_t>(v));
    PushFifoBytes(bytes, 4);
}

void GXCallDisplayList(const void* list, uint32_t nBytes)
{
    Record(GXCall::GXCallDisplayList, {U(nBytes)});
    const auto* p = static_cast<const uint8_t*>(list);
    if (!p) return;
    uint32_t at = 0;
    while (at < nBytes) {
        const uint8_t command = p[at];
        // A zero byte does nothing, so padding between commands or at the end is stepped over.
        if (command == 0) {
            ++at;
            continue;
        }
        if ((command & 0xC0) != 0x80 || nBytes - at < 3) {
            // Register loads are never written by this system's lists; a
            // command of unknown length ends the list rather than misread it.
            Record(GXCall::GDCommandSkipped, {U(command), U(at)});
            return;
        }
        const uint16_t count = LoadBE16(p + at + 1);
        at += 3;
        // The low three bits choose the format and the rest the primitive: 99 00 04 opens
        // primitive 0x98 in format 1 with 4 vertices. The vertices are read by the descriptors now
        // set, so these must match the ones the list was built with.
        BeginPrimitive(command & 0xF8, command & 7, count);
        const uint32_t bytes = GetState().vertexSize * count;
        if (bytes > nBytes - at) {
            // Closes the primitive just opened, so that later FIFO writes are not taken as its
            // vertices.
            GetState().vertexSize = 0;
            Record(GXCall::GDCommandSkipped, {U(command), U(at - 3)});
            return;
        }
        // Goes straight to the assembler, so playback is recorded as one call and not as single
        // writes.
        PushFifoBytes(p + at, bytes);
        at += bytes;
    }
}

void GXGetVtxDescv(GXVtxDescList* list)
{
    const State& st = GetState();
    uint32_t n = 0;
    for (uint32_t attr = GX_VA_PNMTXIDX; attr <= GX_VA_TEX7; ++attr) {
        // The caller's list needs room for every attribute up to GX_VA_TEX7 and one more entry for
        // the end mark.
        list[n++] = {GXAttr(attr), GXAttrType(st.vtxDesc[attr])};
    }
    list[n] = {GX_VA_NULL, GX_NONE};
}

void GXSetVtxDescv(const GXVtxDescList* list)
{
    // Each entry is recorded and checked as a single call. Attributes not listed keep their
    // setting, and the list must end with GX_VA_NULL.
    for (; list->attr != GX_VA_NULL; ++list) GXSetVtxDesc(list->attr, list->type);
}

void GXGetVtxAttrFmtv(GXVtxFmt fmt, GXVtxAttrFmtList* list)
{
    uint32_t n = 0;
    if (fmt < GX_MAX_VTXFMT) {
        // Starts at the position because matrix indices have no format. A format number out of
        // range yields only the end mark.
        for (uint32_t attr = GX_VA_POS; attr <= GX_VA_TEX7; ++attr) {
            const AttrFormat& f = GetState().vat[fmt][attr];
            list[n++] = {GXAttr(attr), GXCompCnt(f.cnt), GXCompType(f.type), f.frac};
        }
    }
    list[n] = {GX_VA_NULL, GX_POS_XY, GX_U8, 0};
}

void GXSetVtxAttrFmtv(GXVtxFmt fmt, const GXVtxAttrFmtList* list)
{
    for (; list->attr != GX_VA_NULL; ++list) GXSetVtxAttrFmt(fmt, list->attr, list->cnt, list->type, list->frac);
}
