// The renderer's prebuilt-list and indexed-triangle commands: a list over
// float or 16-bit arrays played once or once per shader pass, with the
// reflection coordinate replayed vertex by vertex when the shader reflects,
// and triangle lists drawn through their list, skinned on the CPU or sent
// vertex by vertex. Each binds the arrays its list indexes, describes them
// in the cache and applies it before drawing.
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/ngc/ENgcRendererTweaks.h"
#include "common/engine/ngc/ENgcRendererVertex.h"

namespace {

// A blend code with this bit set draws its passes in one go.
constexpr uint8_t kBlendSinglePass = 0x10;

// The vertex count a prebuilt list's draw command declares; 0 for a list
// too short to hold one.
uint16_t DeclaredCount(const uint8_t* list, uint32_t size)
{
    return list && size >= ngc_vertex::kDisplayListHeader ? LoadBE16(list + 1) : 0;
}

// The arrays a list over float (16-byte positions) or 16-bit (8-byte
// positions) vertices indexes; the second set of texture coordinates
// follows the first in each element.
struct ListArrays {
    const void* positions;
    const void* texcoords;
    const uint8_t* colors;
    const int8_t* normals;
    bool dual;
    bool shorts;
};

void DescribeListArrays(const ListArrays& a, _GXAttrType index)
{
    ngc_vertex::DescribeNone();
    ngc_vertex::Describe(GX_VA_POS, true, index);
    ngc_vertex::Describe(GX_VA_NRM, a.normals != nullptr, index);
    ngc_vertex::Describe(GX_VA_CLR0, a.colors != nullptr, index);
    ngc_vertex::Describe(GX_VA_TEX0, a.texcoords != nullptr, index);
}

// Texture 1 is bound at the second set too when withSecondSet.
void BindListArrays(const ListArrays& a, bool withSecondSet)
{
    const uint8_t set = a.shorts ? 4 : 8;
    GXSetArray(GX_VA_POS, a.positions, a.shorts ? 8 : 16);
    GXSetArray(GX_VA_NRM, a.normals, 4);
    GXSetArray(GX_VA_CLR0, a.colors, 4);
    GXSetArray(GX_VA_TEX0, a.texcoords, uint8_t(a.dual ? 2 * set : set));
    if (withSecondSet && a.dual && a.texcoords) {
        GXSetArray(GX_VA_TEX1, static_cast<const uint8_t*>(a.texcoords) + set, uint8_t(2 * set));
    }
}

ListArrays ArraysOf(const EDLPackedVertsData& d, bool dual, bool shorts)
{
    return {d.positions, d.texcoords, d.colors, d.normals, dual, shorts};
}

}  // namespace

void ENgcRenderer::NgcGXDisplayListApplyAndCall(const uint8_t* pCallDL, uint32_t size)
{
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
    const bool shadowGeometry = (cache.geometryModes & kGeometryShadow) != 0;
    const bool single = (m_renderPassDefs[1].blendSettings & kBlendSinglePass) ||
                        !gNgcRendererTweaks.UseMultiPassShaders() || m_isUsingShadowTexture || shadowGeometry ||
                        m_passCount < 2;
    if (single) {
        // Shadow geometry draws under the state its pass set up.
        if (!shadowGeometry) cache.Apply(false);
        GXCallDisplayList(pCallDL, size);
        return;
    }
    for (int pass = 0; pass < m_passCount; ++pass) {
        SetShaderPass(pass);
        m_tevImpl.UpdateTEVStagesSimple(m_passCount, pass, m_fixedAlpha, m_isUsingShadowTexture);
        cache.Apply(false);
        GXCallDisplayList(pCallDL, size);
    }
}

void ENgcRenderer::PrebuiltListDraw(const EDLEntry* e, bool shorts)
{
    StepOverBlock(e->GetCommand());
    const EDLPackedVertsData d = ReadDLPayload<EDLPackedVertsData>(e);
    const uint8_t* const list = e->GetPtr<const uint8_t*>();
    const uint32_t size = uint32_t(d.extra);
    const ListArrays arrays = ArraysOf(d, (e->GetDb(0) & 1) != 0, shorts);
    DrawSetup();
    // The caller's lists index in 16 bits whatever their length.
    DescribeListArrays(arrays, GX_INDEX16);
    BindListArrays(arrays, false);
    if (m_hasReflection && d.normals && d.texcoords) {
        const ReflectionReplay replay{GX_TRIANGLESTRIP,
                                      shorts ? GX_VTXFMT6 : GX_VTXFMT2,
                                      GX_INDEX16,
                                      d.colors != nullptr,
                                      true,
                                      arrays.dual,
                                      shorts};
        SendIndexedWithReflection(replay, DeclaredCount(list, size), list, size);
        return;
    }
    if (arrays.dual && d.texcoords) {
        BindListArrays(arrays, true);
        ngc_vertex::Describe(GX_VA_TEX1, true, GX_INDEX16);
    }
    if (shorts) {
        NgcGXDisplayListApplyAndCall(list, size);
        return;
    }
    gNGCRenderStateCache.Apply(false);
    GXCallDisplayList(list, size);
}

void ENgcRenderer::NgcGXDisplayList(const EDLEntry* e)
{
    PrebuiltListDraw(e, false);
}

void ENgcRenderer::NgcGXDisplayListInt(const EDLEntry* e)
{
    // Only while this list draws.
    m_usesVertexIntensity = (e->GetDb(0) & 2) != 0;
    PrebuiltListDraw(e, true);
    m_usesVertexIntensity = false;
}

void ENgcRenderer::TriListDraw(const EDLEntry* e, bool shorts)
{
    StepOverBlock(e->GetCommand());
    const EDLPackedVertsData d = ReadDLPayload<EDLPackedVertsData>(e);
    const uint8_t* const list = e->GetPtr<const uint8_t*>();
    const ListArrays arrays = ArraysOf(d, (e->GetDb(0) & 1) != 0, shorts);
    const uint16_t count = d.positions ? ngc_vertex::VertexCount(int(e->GetDw())) : 0;
    DrawSetup();
    const _GXAttrType index = ngc_vertex::IndexType(list != nullptr, count);
    DescribeListArrays(arrays, index);
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
    if (list) {
        BindListArrays(arrays, true);
        ngc_vertex::Describe(GX_VA_TEX1, arrays.dual && d.texcoords, index);
        cache.Apply(false);
        GXCallDisplayList(list, uint32_t(d.extra));
        return;
    }
    if (shorts) {
        const auto* const pos = static_cast<const short*>(d.positions);
        const auto* const tcs = static_cast<const short*>(d.texcoords);
        if (d.weights) {
            WeightedBlendInt(GX_TRIANGLES, count, pos, d.normals, tcs, d.colors, d.weights, arrays.dual);
            return;
        }
        ngc_vertex::Describe(GX_VA_TEX1, arrays.dual && tcs, GX_DIRECT);
        cache.Apply(false);
        SendShortVertices(GX_TRIANGLES, count, pos, d.normals, tcs, d.colors, arrays.dual && tcs, arrays.dual, false);
        return;
    }
    const auto* const pos = static_cast<const float*>(d.positions);
    const auto* const tcs = static_cast<const float*>(d.texcoords);
    cache.Apply(false);
    if (d.weights) {
        WeightedBlend(GX_TRIANGLES, count, pos, d.normals, tcs, d.colors, d.weights, arrays.dual);
        return;
    }
    GXBegin(GX_TRIANGLES, GX_VTXFMT7, count);
    const uint32_t tcFloats = arrays.dual ? 4 : 2;
    for (uint16_t i = 0; i < count; ++i) {
        GXPosition3f32(pos[4 * i], pos[4 * i + 1], pos[4 * i + 2]);
        if (d.normals) GXNormal3s8(d.normals[4 * i], d.normals[4 * i + 1], d.normals[4 * i + 2]);
        if (d.colors) GXColor4u8(d.colors[4 * i], d.colors[4 * i + 1], d.colors[4 * i + 2], d.colors[4 * i + 3]);
        if (tcs) GXTexCoord2f32(tcs[tcFloats * i], tcs[tcFloats * i + 1]);
    }
}

void ENgcRenderer::NgcTriList(const EDLEntry* e)
{
    TriListDraw(e, false);
}

void ENgcRenderer::NgcTriListInt(const EDLEntry* e)
{
    TriListDraw(e, true);
}
