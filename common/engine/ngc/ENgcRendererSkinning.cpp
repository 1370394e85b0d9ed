// The renderer's 16-bit geometry: strips over 16-bit positions and texture
// coordinates drawn through their prebuilt list (the processor skinning
// from each vertex's matrix slot) or blended on the CPU from up to four
// model matrices, and the morph that rewrites a mesh's positions in place
// from its targets' deltas before its list draws them.
#include "common/base/core/Numeric.h"
#include "common/engine/ngc/ENgcRC.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/ngc/ENgcRendererTweaks.h"
#include "common/engine/ngc/ENgcRendererVertex.h"
#include "platform/mtx/PSMtx.h"

#include <algorithm>
#include <cstring>

namespace {

// Draws strips of 16-bit vertices by one of several routes, and reshapes morphing meshes
// beforehand. TriStripPackedInt picks the route: a prebuilt list over indexed arrays, vertices
// written out by SendShortVertices, or WeightedBlendInt, which skins on the CPU. Descriptors and
// matrices go through the shared render-state cache, which has to be applied before vertices are
// sent. Morphing takes two steps: VertexMorphWeightsList stores weights, then VertexMorph uses
// them to rewrite positions for a later draw.
constexpr int kSkinSlots = 4;
constexpr uint8_t kPackedIntDual = 0x1;
constexpr uint8_t kPackedIntHardwareSkinned = 0x2;
// Weight matrices from which smooth skinning goes to the CPU.
constexpr uint8_t kCPUSmoothFrom = 2;
constexpr int kMorphDeltaSets = 3;

// Clamps rather than letting the cast wrap: 40000 becomes 32767, where a bare cast to 16 bits
// would give -25536.
int16_t SaturatedShort(float v)
{
    return int16_t(std::clamp(ConsoleFloatToS32(v), -32768, 32767));
}

int8_t SaturatedByte(float v)
{
    return int8_t(std::clamp(ConsoleFloatToS32(v), -128, 127));
}

PSVec SkinAdd(const PSVec& a, const PSVec& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

PSVec SkinScaled(const PSVec& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}

// The slot with the largest weight; the first of equals.
int DominantSlot(const uint8_t* weights)
{
    int dominant = 0;
    for (int j = 1; j < kSkinSlots; ++j) {
        if (weights[j] > weights[dominant]) dominant = j;
    }
    return dominant;
}

}  // namespace

// Writes vertices straight into the FIFO in the order the processor expects. The caller must
// already have described exactly these attributes as direct and applied the cache, since a missing
// or extra value would shift everything after it. The fourth element of each position and normal
// is stepped over, not sent.
void ENgcRenderer::SendShortVertices(GXPrimitive primitive, uint16_t count, const short* pos, const int8_t* normals,
                                     const short* tcs, const uint8_t* colors, bool second, bool dual, bool reflect)
{
    GXBegin(primitive, GX_VTXFMT6, count);
    const int tcShorts = dual ? 4 : 2;
    for (uint16_t i = 0; i < count; ++i) {
        GXPosition3s16(pos[4 * i], pos[4 * i + 1], pos[4 * i + 2]);
        if (normals) GXNormal3s8(normals[4 * i], normals[4 * i + 1], normals[4 * i + 2]);
        if (colors) GXColor4u8(colors[4 * i], colors[4 * i + 1], colors[4 * i + 2], colors[4 * i + 3]);
        if (tcs) {
            const short* const t = tcs + tcShorts * i;
            GXTexCoord2s16(t[0], t[1]);
            if (second) GXTexCoord2s16(t[2], t[3]);
        }
        if (reflect) GXTexCoord2s16(kReflectionCoordS16, kReflectionCoordS16);
    }
}

void ENgcRenderer::TriStripPackedInt(const EDLEntry* e)
{
    StepOverBlock(e->GetCommand());
    const EDLPackedVertsData d = ReadDLPayload<EDLPackedVertsData>(e);
    const uint8_t flags = e->GetDb(0);
    const bool dual = (flags & kPackedIntDual) != 0;
    const bool hardwareSkinned = (flags & kPackedIntHardwareSkinned) != 0;
    const uint8_t* const list = e->GetPtr<const uint8_t*>();
    const uint32_t listSize = e->GetDw();
    const auto* const pos = static_cast<const short*>(d.positions);
    const auto* const tcs = static_cast<const short*>(d.texcoords);
    const uint16_t count = pos ? ngc_vertex::VertexCount(e->GetDn()) : 0;
    DrawSetup();
    const bool cpuSmooth = uint8_t(d.extra) >= kCPUSmoothFrom && gNgcRendererTweaks.UseCPUSmoothSkins();
    // Weights alone do not force the CPU path: a mesh with a list keeps it unless the tweak is on
    // and extra is at least 2. With no list, weights mean blending.
    const bool blend = d.weights && (!list || cpuSmooth);
    // Only a list that will really be called gets an index type: 254 vertices give 8-bit indices,
    // 255 give 16-bit. Blended and directly sent vertices carry their values in the stream.
    const _GXAttrType index = ngc_vertex::IndexType(list && !blend, count);
    ngc_vertex::DescribeNone();
    ngc_vertex::Describe(GX_VA_POS, true, index);
    ngc_vertex::Describe(GX_VA_NRM, d.normals != nullptr, index);
    ngc_vertex::Describe(GX_VA_CLR0, d.colors != nullptr, index);
    ngc_vertex::Describe(GX_VA_TEX0, tcs != nullptr, index);
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
    if (blend) {
        WeightedBlendInt(GX_TRIANGLESTRIP, count, pos, d.normals, tcs, d.colors, d.weights, dual);
        return;
    }
    // The processor's skinning leaves no room for the reflection coordinate.
    const bool reflect = m_hasReflection && d.normals && tcs && !hardwareSkinned;
    if (list) {
        // Strides are in bytes, so four shorts make 8. A dual texture coordinate array also steps
        // by 8, and its second set is the same array entered two shorts later.
        GXSetArray(GX_VA_POS, pos, 8);
        GXSetArray(GX_VA_NRM, d.normals, 4);
        GXSetArray(GX_VA_CLR0, d.colors, 4);
        GXSetArray(GX_VA_TEX0, tcs, dual ? 8 : 4);
        if (reflect) {
            const ReflectionReplay replay{GX_TRIANGLESTRIP, GX_VTXFMT6, index, d.colors != nullptr, true, dual, true};
            SendIndexedWithReflection(replay, count, list, listSize);
            return;
        }
        if (dual && tcs) {
            GXSetArray(GX_VA_TEX1, tcs + 2, 8);
            ngc_vertex::Describe(GX_VA_TEX1, true, index);
        }
        // A hardware-skinned list carries a matrix index inside each vertex, so this attribute is
        // direct although the others are indexed.
        ngc_vertex::Describe(GX_VA_PNMTXIDX, hardwareSkinned, GX_DIRECT);
        cache.Apply(hardwareSkinned);
        GXCallDisplayList(list, listSize);
        return;
    }
    bool second = false;
    if (reflect) {
        ngc_vertex::Describe(GX_VA_TEX1, true, GX_DIRECT);
    } else if (m_shaderUses2ndUV && tcs) {
        // A single-set draw clears the flag until the next shader binding.
        if (dual)
            ngc_vertex::Describe(GX_VA_TEX1, true, GX_DIRECT);
        else
            m_shaderUses2ndUV = false;
        second = dual;
    }
    cache.Apply(false);
    SendShortVertices(GX_TRIANGLESTRIP, count, pos, d.normals, tcs, d.colors, second, dual, reflect);
}

// Each position is the sum of its transforms by the saved model matrices, each scaled by weight /
// 255: weights 204 and 51 count as 0.8 and 0.2. The sum is not renormalised, so weights need to
// total 255 to keep the mesh's size.
void ENgcRenderer::WeightedBlendInt(GXPrimitive primitive, int n, const short* pos, const int8_t* normals,
                                    const short* tcs, const uint8_t* colors, const uint8_t* weights, bool dualTexCoords)
{
    const uint16_t count = pos && weights ? ngc_vertex::VertexCount(n) : 0;
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
    ngc_vertex::Describe(GX_VA_TEX1, dualTexCoords && tcs, GX_DIRECT);
    // The blend does the model transforms: the processor applies the view
    // alone.
    Mtx saved[kSkinSlots];
    std::memcpy(saved, cache.modelMatrix, sizeof saved);
    for (Mtx& m : cache.modelMatrix) PSMTXIdentity(m);
    cache.Mark(ENgcRenderStateCache::kModelMatrices);
    // Has to come before GXBegin, after which only vertex data may follow. It sends the
    // descriptors and the identity matrices together.
    cache.Apply(false);
    GXBegin(primitive, GX_VTXFMT3, count);
    const int tcShorts = dualTexCoords ? 4 : 2;
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* const w = weights + 4 * i;
        const PSVec v = {float(pos[4 * i]), float(pos[4 * i + 1]), float(pos[4 * i + 2])};
        PSVec blended = {0.0f, 0.0f, 0.0f};
        for (int j = 0; j < kSkinSlots; ++j) {
            if (w[j] == 0) continue;
            PSVec moved;
            PSMTXMultVec(saved[j], &v, &moved);
            blended = SkinAdd(blended, SkinScaled(moved, float(w[j]) / 255.0f));
        }
        GXPosition3f32(blended.x, blended.y, blended.z);
        if (normals) {
            const PSVec nrm = {float(normals[4 * i]), float(normals[4 * i + 1]), float(normals[4 * i + 2])};
            PSVec turned;
            // Normals follow the heaviest slot instead of being blended, and take no translation.
            // A zero-length result is not normalised, as that would divide by zero. A unit axis is
            // sent as 127.
            PSMTXMultVecSR(saved[DominantSlot(w)], &nrm, &turned);
            if (PSVECMag(&turned) != 0.0f) PSVECNormalize(&turned, &turned);
            turned = SkinScaled(turned, 127.0f);
            GXNormal3s8(SaturatedByte(turned.x), SaturatedByte(turned.y), SaturatedByte(turned.z));
        }
        if (colors) GXColor4u8(colors[4 * i], colors[4 * i + 1], colors[4 * i + 2], colors[4 * i + 3]);
        if (tcs) {
            const short* const t = tcs + tcShorts * i;
            GXTexCoord2s16(t[0], t[1]);
            if (dualTexCoords) GXTexCoord2s16(t[2], t[3]);
        }
    }
    // The console left the four slots at identity, so the model's next
    // unskinned draw landed at the origin: its matrices are put back.
    std::memcpy(cache.modelMatrix, saved, sizeof saved);
    cache.Mark(ENgcRenderStateCache::kModelMatrices);
}

// Copies the member array's full size, so the caller must supply that many floats. A null pointer,
// or morphing being off, leaves the earlier weights in force.
void ENgcRenderer::VertexMorphWeightsList(const float* weights)
{
    if (!weights || !m_vertexMorphingOnOff) return;
    std::memcpy(m_vertexMorphWeightsArray, weights, sizeof m_vertexMorphWeightsArray);
}

void ENgcRenderer::VertexMorph(const EDLEntry* e)
{
    StepOverBlock(e->GetCommand());
    if (!m_vertexMorphingOnOff) return;
    const ENgcVertexMorphData d = ReadDLPayload<ENgcVertexMorphData>(e);
    const short* const base = d.morphDeltas[kMorphDeltaSets];
    if (!d.positions || !base) return;
    for (uint32_t i = 0; i < e->GetDn(); ++i) {
        float sum[3] = {float(base[4 * i]), float(base[4 * i + 1]), float(base[4 * i + 2])};
        for (int k = 0; k < kMorphDeltaSets; ++k) {
            const short* const delta = d.morphDeltas[k] ? d.morphDeltas[k] + 4 * i : nullptr;
            if (!delta || (delta[0] == 0 && delta[1] == 0 && delta[2] == 0)) continue;
            // The index comes from the model's data: one no target has weighs nothing.
            const int target = delta[3];
            const float weight = target >= 0 && target < kMorphWeights ? m_vertexMorphWeightsArray[target] : 0.0f;
            for (int c = 0; c < 3; ++c) sum[c] += float(delta[c]) * weight;
        }
        // The position's fourth short is left as it was.
        for (int c = 0; c < 3; ++c) d.positions[4 * i + c] = SaturatedShort(sum[c]);
    }
}
