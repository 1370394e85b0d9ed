// The renderer's immediate primitives: strips and lines of the engine's
// vertex, strips and quads of packed float arrays (through a prebuilt
// display list where the recorder made one, or skinned on the CPU),
// camera-facing sprites, screen-space triangles and particle batches. Each
// rebuilds lighting and stages as marked, sets the vertex descriptor in the
// render-state cache and applies it, then writes its vertices attribute by
// attribute: position, normal, colour, texture coordinate 0, then 1.
#include "common/base/core/Numeric.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/ngc/ENgcRendererVertex.h"

#include <algorithm>
#include <cstring>

namespace {

// Both components of the reflection coordinate. ReflectionCoord reports the same pair, so the two
// stay in step through this constant.
constexpr float kReflectionUV = 0.5f;

// An engine vertex's position and colour (each colour word's low byte).
void SendPosition(const EGEVert& v) { GXPosition3f32(v.vModel.x, v.vModel.y, v.vModel.z); }
void SendColour(const EGEVert& v)
{
    GXColor4u8(uint8_t(v.color[0]), uint8_t(v.color[1]), uint8_t(v.color[2]), uint8_t(v.color[3]));
}

void SendReflectionCoord() { GXTexCoord2f32(kReflectionUV, kReflectionUV); }

PSVec Add(const PSVec& a, const PSVec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
PSVec Sub(const PSVec& a, const PSVec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
PSVec Scaled(const PSVec& a, float s) { return {a.x * s, a.y * s, a.z * s}; }

void SendColour(const uint8_t* c) { GXColor4u8(c[0], c[1], c[2], c[3]); }

// The three writes follow the descriptor its callers set: position, colour and texture coordinate
// 0, all direct. A caller that describes another attribute cannot use it, since the processor
// would read the following bytes as the wrong attribute.
void SendTexturedVertex(const PSVec& p, const uint8_t* colour, float u, float v)
{
    GXPosition3f32(p.x, p.y, p.z);
    SendColour(colour);
    GXTexCoord2f32(u, v);
}

}  // namespace

// The inputs are ignored: every vertex gets the same coordinate, with 1 as the third component.
void ENgcRenderer::ReflectionCoord(const float*, const int8_t*, const Mtx, float out[3])
{
    out[0] = kReflectionUV;
    out[1] = kReflectionUV;
    out[2] = 1.0f;
}

// Draws n engine vertices as one strip. A null array gives a count of 0, so the draw is still
// opened but promises no vertices and the array is never read.
void ENgcRenderer::TriStrip(const EGEVert* verts, int n)
{
    DrawSetup();
    // Tested only after DrawSetup, so a suppressed strip still brings lighting and stages up to
    // date.
    if (gNGCRenderStateCache.geometryModes & kGeometryNoVertStrip) return;
    const uint16_t count = verts ? ngc_vertex::VertexCount(n) : 0;
    ngc_vertex::DescribeNone();
    for (const _GXAttr attr : {GX_VA_POS, GX_VA_NRM, GX_VA_CLR0, GX_VA_TEX0}) {
        ngc_vertex::Describe(attr, true, GX_DIRECT);
    }
    // The loop tests the same flag before it sends the coordinate. The two must agree, because the
    // processor takes exactly the attributes described for each vertex.
    ngc_vertex::Describe(GX_VA_TEX1, m_hasReflection, GX_DIRECT);
    gNGCRenderStateCache.Apply(false);
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT2, count);
    for (uint16_t i = 0; i < count; ++i) {
        const EGEVert& v = verts[i];
        SendPosition(v);
        GXNormal3s8(int8_t(v.normal[0]), int8_t(v.normal[1]), int8_t(v.normal[2]));
        SendColour(v);
        GXTexCoord2f32(v.tc.x, v.tc.y);
        if (m_hasReflection) SendReflectionCoord();
    }
}

void ENgcRenderer::TriStrip(const EDLEntry* e) { TriStrip(e->GetPtr<const EGEVert*>(), e->GetDn()); }

void ENgcRenderer::LineList(const EGEVert* verts, int n)
{
    DrawSetup();
    const uint16_t count = verts ? ngc_vertex::VertexCount(n) : 0;
    ngc_vertex::DescribeNone();
    ngc_vertex::Describe(GX_VA_POS, true, GX_DIRECT);
    ngc_vertex::Describe(GX_VA_CLR0, true, GX_DIRECT);
    gNGCRenderStateCache.Apply(false);
    GXBegin(GX_LINES, GX_VTXFMT2, count);
    for (uint16_t i = 0; i < count; ++i) {
        SendPosition(verts[i]);
        SendColour(verts[i]);
    }
}

void ENgcRenderer::LineList(const EDLEntry* e) { LineList(e->GetPtr<const EGEVert*>(), e->GetDn()); }

// Only strips pass weights on. QuadList hands over null, so quads never reach the CPU blend.
void ENgcRenderer::TriStripPacked(int n, const float* pos, const float* texcoords, const uint8_t* colors,
                                  const int8_t* normals, const uint8_t* weights, const uint8_t* pCallDL,
                                  uint32_t dlSize, bool dualTexCoords)
{
    PackedDraw(GX_TRIANGLESTRIP, n, pos, texcoords, colors, normals, weights, pCallDL, dlSize, dualTexCoords);
}

void ENgcRenderer::QuadList(int n, const float* pos, const float* texcoords, const uint8_t* colors,
                            const int8_t* normals, const uint8_t* pCallDL, uint32_t dlSize, bool dualTexCoords)
{
    PackedDraw(GX_QUADS, n, pos, texcoords, colors, normals, nullptr, pCallDL, dlSize, dualTexCoords);
}

// The entry carries the vertex count in its word, the prebuilt list in its pointer and the
// dual-coordinate flag in byte 0. The payload holds the arrays, with the list's size in extra.
void ENgcRenderer::TriStripPacked(const EDLEntry* e)
{
    const EDLPackedVertsData d = ReadDLPayload<EDLPackedVertsData>(e);
    TriStripPacked(int(e->GetDw()), static_cast<const float*>(d.positions), static_cast<const float*>(d.texcoords),
                   d.colors, d.normals, d.weights, e->GetPtr<const uint8_t*>(), uint32_t(d.extra), e->GetDb(0) != 0);
    StepOverBlock(e->GetCommand());
}

void ENgcRenderer::QuadList(const EDLEntry* e)
{
    const EDLPackedVertsData d = ReadDLPayload<EDLPackedVertsData>(e);
    QuadList(int(e->GetDw()), static_cast<const float*>(d.positions), static_cast<const float*>(d.texcoords),
             d.colors, d.normals, e->GetPtr<const uint8_t*>(), uint32_t(d.extra), e->GetDb(0) != 0);
    StepOverBlock(e->GetCommand());
}

// Takes one of three paths: a weighted strip without a list is blended on the CPU, a prebuilt list
// is called or replayed with reflection, and anything else is written vertex by vertex. Positions
// are four floats apart with the fourth unread, normals and colours four bytes apart, and texture
// coordinates two floats apart, or four when dual.
void ENgcRenderer::PackedDraw(GXPrimitive primitive, int n, const float* pos, const float* texcoords,
                              const uint8_t* colors, const int8_t* normals, const uint8_t* weights,
                              const uint8_t* pCallDL, uint32_t dlSize, bool dualTexCoords)
{
    DrawSetup();
    const uint16_t count = pos ? ngc_vertex::VertexCount(n) : 0;
    // One type serves every array attribute. Without a list the vertices below are written as
    // values, so it has to be direct there; with a list it has to match the width of the recorded
    // indices.
    const _GXAttrType index = ngc_vertex::IndexType(pCallDL != nullptr, count);
    ngc_vertex::DescribeNone();
    ngc_vertex::Describe(GX_VA_POS, true, index);
    ngc_vertex::Describe(GX_VA_NRM, normals != nullptr, index);
    ngc_vertex::Describe(GX_VA_CLR0, colors != nullptr, index);
    ngc_vertex::Describe(GX_VA_TEX0, texcoords != nullptr, index);
    if (texcoords && m_shaderUses2ndUV) {
        // A single-set draw clears the flag until the next shader binding.
        if (dualTexCoords) ngc_vertex::Describe(GX_VA_TEX1, true, index);
        else m_shaderUses2ndUV = false;
    }
    // A prebuilt list takes precedence over weights. This path returns before reflection is
    // considered, so a blended strip carries no reflection coordinate.
    if (primitive == GX_TRIANGLESTRIP && weights && !pCallDL) {
        gNGCRenderStateCache.Apply(true);
        WeightedBlend(primitive, count, pos, normals, texcoords, colors, weights, dualTexCoords);
        return;
    }
    // Reflection takes the place of the second coordinate set. Normals and texture coordinates are
    // both required because the replay sends a normal index for every vertex and is told that
    // coordinates are present.
    const bool reflect = m_hasReflection && normals && texcoords;
    const uint32_t tcStride = dualTexCoords ? 16 : 8;
    if (pCallDL) {
        GXSetArray(GX_VA_POS, pos, 16);
        GXSetArray(GX_VA_NRM, normals, 4);
        GXSetArray(GX_VA_CLR0, colors, 4);
        GXSetArray(GX_VA_TEX0, texcoords, uint8_t(tcStride));
        if (reflect) {
            const ReflectionReplay replay{primitive, GX_VTXFMT7, index, colors != nullptr, true, dualTexCoords, false};
            SendIndexedWithReflection(replay, count, pCallDL, dlSize);
            return;
        }
        // A list recorded with dual coordinates holds a second index in each vertex, so the
        // attribute is described even if the shader does not use it; otherwise that index would be
        // read as the start of the next vertex. The second pair begins 8 bytes into each 16-byte
        // record.
        if (dualTexCoords && texcoords) {
            GXSetArray(GX_VA_TEX1, reinterpret_cast<const uint8_t*>(texcoords) + 8, 16);
            ngc_vertex::Describe(GX_VA_TEX1, true, index);
        }
        gNGCRenderStateCache.Apply(false);
        GXCallDisplayList(pCallDL, dlSize);
        return;
    }
    // This replaces any second-set description made above, and the loop then sends the reflection
    // coordinate in that place.
    if (reflect) ngc_vertex::Describe(GX_VA_TEX1, true, GX_DIRECT);
    // True in just the cases where the second set was described above and reflection did not take
    // it over, so the loop sends as many coordinates as the descriptor promises.
    const bool second = !reflect && texcoords && dualTexCoords && m_shaderUses2ndUV;
    gNGCRenderStateCache.Apply(false);
    GXBegin(primitive, GX_VTXFMT7, count);
    // Four floats per vertex when dual, else two: vertex 3 starts at float 12 or at float 6.
    const uint32_t tcFloats = tcStride / 4;
    for (uint16_t i = 0; i < count; ++i) {
        const float* const p = pos + 4 * i;
        GXPosition3f32(p[0], p[1], p[2]);
        if (normals) GXNormal3s8(normals[4 * i], normals[4 * i + 1], normals[4 * i + 2]);
        if (colors) SendColour(colors + 4 * i);
        if (texcoords) {
            const float* const t = texcoords + tcFloats * i;
            GXTexCoord2f32(t[0], t[1]);
            if (second) GXTexCoord2f32(t[2], t[3]);
        }
        if (reflect) SendReflectionCoord();
    }
}

// Replays a recorded list by hand, because the list has no reflection coordinate to offer. The
// indices are copied from it one vertex at a time and the constant coordinate is added after each,
// while the arrays set by the caller still supply the data.
void ENgcRenderer::SendIndexedWithReflection(const ReflectionReplay& r, int n, const uint8_t* pCallDL,
                                             uint32_t dlSize)
{
    // Position and normal, then colour and texture indices as present, and
    // a second-set index that is stepped over.
    const uint32_t perVertex = 2u + (r.colors ? 1 : 0) + (r.texcoords ? 1 : 0) + (r.texcoords && r.dual ? 1 : 0);
    // With colours and dual coordinates a vertex holds five indices, or 10 bytes at 16 bits, so
    // 100 vertices need 1000 bytes after the header. The size test comes before the draw is
    // opened, so no draw is left short of vertices.
    const uint32_t indexBytes = r.index == GX_INDEX16 ? 2 : 1;
    // A list too short for its vertices draws nothing rather than being read past its end.
    if (!pCallDL || uint64_t(ngc_vertex::kDisplayListHeader) + uint64_t(n) * perVertex * indexBytes > dlSize) return;
    ngc_vertex::Describe(GX_VA_TEX1, true, GX_DIRECT);
    gNGCRenderStateCache.Apply(false);
    GXBegin(r.primitive, r.format, uint16_t(n));
    const uint8_t* p = pCallDL + ngc_vertex::kDisplayListHeader;
    for (int i = 0; i < n; ++i) {
        ngc_vertex::SendIndex(p, r.index);
        ngc_vertex::SendIndex(p, r.index);
        if (r.colors) ngc_vertex::SendIndex(p, r.index);
        if (r.texcoords) {
            ngc_vertex::SendIndex(p, r.index);
            // The second-set index is skipped but not sent, since that attribute now carries the
            // reflection coordinate. Without the skip every later vertex would be read from the
            // wrong place.
            if (r.dual) p += indexBytes;
        }
        if (r.shortCoords) GXTexCoord2s16(kReflectionCoordS16, kReflectionCoordS16);
        else SendReflectionCoord();
    }
}

// Skins on the CPU: each vertex is the sum of its position moved by up to four model matrices,
// each share being weight / 255. Shares are not rescaled, so the weights should total 255: 128 and
// 127 give a full sum, while a total of 51 would give only a fifth of it.
void ENgcRenderer::WeightedBlend(GXPrimitive primitive, int n, const float* pos, const int8_t* normals,
                                 const float* tcs, const uint8_t* colors, const uint8_t* weights, bool dualTexCoords)
{
    const uint16_t count = pos && weights ? ngc_vertex::VertexCount(n) : 0;
    // Asks the descriptor that PackedDraw has just set instead of the shader flag, so the vertices
    // match what was described.
    const bool second = tcs && gNGCRenderStateCache.attrType[GX_VA_TEX1] != GX_NONE;
    const Mtx* const models = gNGCRenderStateCache.modelMatrix;
    GXBegin(primitive, GX_VTXFMT7, count);
    const float* tc = tcs;
    for (uint16_t i = 0; i < count; ++i) {
        const PSVec p = {pos[4 * i], pos[4 * i + 1], pos[4 * i + 2]};
        PSVec blended = {0.0f, 0.0f, 0.0f};
        PSVec blendedNormal = {0.0f, 0.0f, 0.0f};
        const PSVec nrm = normals ? PSVec{float(normals[4 * i]), float(normals[4 * i + 1]), float(normals[4 * i + 2])}
                                  : PSVec{0.0f, 0.0f, 0.0f};
        for (int j = 0; j < 4; ++j) {
            const uint8_t w = weights[4 * i + j];
            if (w == 0) continue;
            const float share = float(w) / 255.0f;
            PSVec moved;
            PSMTXMultVec(models[j], &p, &moved);
            blended = Add(blended, Scaled(moved, share));
            if (!normals) continue;
            // Normals are directions, so only the 3x3 part of the matrix is applied and its
            // translation is left out.
            PSMTXMultVecSR(models[j], &nrm, &moved);
            blendedNormal = Add(blendedNormal, Scaled(moved, share));
        }
        GXPosition3f32(blended.x, blended.y, blended.z);
        if (normals) {
            // Opposing shares can cancel out, and a zero vector has no direction to normalise, so
            // it is sent as zero. Any other normal is brought to length 1 and then to 127, the top
            // of the signed byte: (0, 0, 1) goes out as (0, 0, 127).
            if (PSVECMag(&blendedNormal) != 0.0f) {
                PSVECNormalize(&blendedNormal, &blendedNormal);
                blendedNormal = Scaled(blendedNormal, 127.0f);
            }
            GXNormal3s8(ConsoleFloatToS8(blendedNormal.x), ConsoleFloatToS8(blendedNormal.y),
                        ConsoleFloatToS8(blendedNormal.z));
        }
        if (colors) SendColour(colors + 4 * i);
        if (tc) {
            GXTexCoord2f32(tc[0], tc[1]);
            if (second && dualTexCoords) GXTexCoord2f32(tc[2], tc[3]);
            // Steps by the array's layout, even when the second pair was not sent.
            tc += dualTexCoords ? 4 : 2;
        }
    }
}

// Here n counts corners, two to a sprite, so 7 corners give 3 sprites and 12 vertices. The two
// opposite corners are moved into view space and the other two are made from their x and y there,
// which keeps the quad facing the camera.
void ENgcRenderer::SpriteListPacked(int n, const float* xyzs, const float* texcoords, const uint8_t* colors)
{
    DrawSetup();
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
    // Corners come in pairs; an odd last one makes no sprite, and no vertex
    // is promised for it.
    const int most = int(ngc_vertex::kMaxPrimitiveVerts / 4) * 2;
    // A missing array or a negative count gives no sprites. The cap keeps four vertices per sprite
    // within one draw.
    const int sprites = xyzs && texcoords && colors ? std::clamp(n, 0, most) / 2 : 0;
    // The corners are already moved by the view matrix below, so this draw uses slot 5 in place of
    // slot 4, which is put back at the end.
    cache.currentMtx = GX_PNMTX5;
    ngc_vertex::DescribeNone();
    for (const _GXAttr attr : {GX_VA_POS, GX_VA_CLR0, GX_VA_TEX0}) ngc_vertex::Describe(attr, true, GX_DIRECT);
    cache.Apply(false);
    GXBegin(GX_QUADS, GX_VTXFMT7, uint16_t(4 * sprites));
    for (int s = 0; s < sprites; ++s) {
        // Each sprite takes 8 floats of position, 4 of texture coordinate and 8 bytes of colour.
        const float* const corners = xyzs + 8 * s;
        PSVec a = {corners[0], corners[1], corners[2]};
        PSVec b = {corners[4], corners[5], corners[6]};
        PSMTXMultVec(cache.viewMatrix, &a, &a);
        PSMTXMultVec(cache.viewMatrix, &b, &b);
        const float* const uv = texcoords + 4 * s;
        const uint8_t* const c1 = colors + 8 * s;
        const uint8_t* const c2 = c1 + 4;
        // The first corner lends its depth and colour to both vertices at its x, the second corner
        // to the other two. Corners (0, 0) and (2, 1) give (0, 0), (0, 1), (2, 1), (2, 0).
        SendTexturedVertex({a.x, a.y, a.z}, c1, uv[0], uv[1]);
        SendTexturedVertex({a.x, b.y, a.z}, c1, uv[0], uv[3]);
        SendTexturedVertex({b.x, b.y, b.z}, c2, uv[2], uv[3]);
        SendTexturedVertex({b.x, a.y, b.z}, c2, uv[2], uv[1]);
    }
    cache.currentMtx = GX_PNMTX4;
}

void ENgcRenderer::SpriteListPacked(const EDLEntry* e)
{
    const EDLPackedVertsData d = ReadDLPayload<EDLPackedVertsData>(e);
    SpriteListPacked(int(e->GetDw()), static_cast<const float*>(d.positions), static_cast<const float*>(d.texcoords),
                     d.colors);
    StepOverBlock(e->GetCommand());
}

void ENgcRenderer::NgcScreenTriList(const EDLEntry* e)
{
    // Done before the early return, so the stream moves past the block even when nothing is drawn.
    StepOverBlock(e->GetCommand());
    const ENgcScreenTriListData d = ReadDLPayload<ENgcScreenTriListData>(e);
    if (!m_pCurrentTextures[0] || !d.positions) return;
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
    // Restored only what was saved: a full stack must not pop another's state.
    const bool saved = cache.SaveState();
    // Lighting is dropped after the save and before DrawSetup, which can then rebuild the lights
    // for an unlit draw.
    if (cache.geometryModes & kGeometryLit) {
        cache.geometryModes &= ~kGeometryLit;
        m_isLightSetupNeeded = true;
    }
    const bool viewportSaved = cache.SaveViewportState();
    cache.SetViewport(0.0f, 0.0f, m_renderMode.viWidth, m_renderMode.viHeight, 0.0f, 1.0f);
    cache.SetScissor(0, 0, m_renderMode.viWidth, m_renderMode.viHeight);
    DrawSetup();
    cache.SetProjType(E_NGCRS_PROJRECT);
    cache.currentMtx = GX_PNMTX5;
    ngc_vertex::DescribeNone();
    ngc_vertex::Describe(GX_VA_POS, true, GX_DIRECT);
    ngc_vertex::Describe(GX_VA_CLR0, d.colors != nullptr, GX_DIRECT);
    ngc_vertex::Describe(GX_VA_TEX0, d.texcoords != nullptr, GX_DIRECT);
    cache.Apply(false);
    // The entry's word counts vertices, not triangles. These arrays are tighter than the packed
    // ones: three floats per position, so vertex 2 starts at float 6, and two per texture
    // coordinate.
    const uint16_t count = ngc_vertex::VertexCount(int(e->GetDw()));
    GXBegin(GX_TRIANGLES, GX_VTXFMT2, count);
    for (uint16_t i = 0; i < count; ++i) {
        GXPosition3f32(d.positions[3 * i], d.positions[3 * i + 1], d.positions[3 * i + 2]);
        if (d.colors) SendColour(d.colors + 4 * i);
        if (d.texcoords) GXTexCoord2f32(d.texcoords[2 * i], d.texcoords[2 * i + 1]);
    }
    // Undone in the reverse order of the saves.
    if (viewportSaved) cache.RestoreViewportState();
    if (saved) cache.RestoreState();
    cache.SetProjType(E_NGCRS_PROJNORMAL);
    cache.currentMtx = GX_PNMTX4;
}

// Opens a batch and returns the buffer for the caller to fill; ParticleListEnd draws and frees it.
// Null means that a batch is already open or that the allocation failed, and after a failure the
// recorded count is 0.
EGEPackedParticle* ENgcRenderer::ParticleListBegin(unsigned int count, unsigned int type)
{
    // One batch at a time: a second begin would lose the first's buffer.
    if (m_particles) return nullptr;
    m_particles = static_cast<EGEPackedParticle*>(
        ResourceHeap()->MallocWrapper(size_t(count) * sizeof(EGEPackedParticle), 0));
    m_numParticles = m_particles ? int32_t(count) : 0;
    m_particleType = int32_t(type);
    return m_particles;
}

// Closes the batch. A count of 0 draws nothing but still releases the buffer, which is how a batch
// can be dropped.
void ENgcRenderer::ParticleListEnd(unsigned int count)
{
    // Never more than were begun.
    const uint32_t drawn = std::min<uint32_t>({count, uint32_t(m_numParticles), ngc_vertex::kMaxPrimitiveVerts / 4});
    if (drawn != 0 && m_particles) {
        ENgcRenderStateCache& cache = gNGCRenderStateCache;
        DrawSetup();
        ngc_vertex::DescribeNone();
        for (const _GXAttr attr : {GX_VA_POS, GX_VA_CLR0, GX_VA_TEX0}) ngc_vertex::Describe(attr, true, GX_DIRECT);
        cache.currentMtx = GX_PNMTX5;
        Mtx m;
        // For a pure rotation the transpose is the inverse, so it turns the width and height axes
        // back through the model matrix. A scale in that matrix would not cancel but would resize
        // the particles.
        PSMTXTranspose(cache.modelMatrix[0], m);
        cache.Apply(false);
        GXBegin(GX_QUADS, GX_VTXFMT7, uint16_t(4 * drawn));
        for (uint32_t i = 0; i < drawn; ++i) {
            const EGEPackedParticle& pt = m_particles[i];
            const PSVec width = {pt.width, 0.0f, 0.0f};
            const PSVec height = {0.0f, pt.height, 0.0f};
            PSVec w, h;
            PSMTXMultVecSR(m, &width, &w);
            PSMTXMultVecSR(m, &height, &h);
            const PSVec c = {pt.x, pt.y, pt.z};
            // Alpha is doubled on its way out: 64 becomes 128 and 127 becomes 254, the largest
            // whole value that still fits the byte.
            const uint8_t colour[4] = {uint8_t(pt.r), uint8_t(pt.g), uint8_t(pt.b), uint8_t(2 * pt.a)};
            // Width and height are added on both sides of the centre, so a width of 3 spans 6
            // units. The v coordinate changes along the width and u along the height.
            const struct {
                PSVec at;
                float u, v;
            } corners[4] = {{Sub(Sub(c, w), h), pt.u1, pt.v1},
                            {Sub(Add(c, w), h), pt.u1, pt.v2},
                            {Add(Add(c, w), h), pt.u2, pt.v2},
                            {Add(Sub(c, w), h), pt.u2, pt.v1}};
            for (const auto& corner : corners) {
                PSVec v;
                PSMTXMultVec(cache.viewMatrix, &corner.at, &v);
                SendTexturedVertex(v, colour, corner.u, corner.v);
            }
        }
        cache.currentMtx = GX_PNMTX4;
    }
    // Reached whether or not anything was drawn. The buffer goes back to the heap it came from,
    // and clearing the pointer is what lets the next ParticleListBegin succeed.
    ResourceHeap()->Free(m_particles);
    m_particles = nullptr;
    m_numParticles = 0;
}
