// The renderer's matrices, lights and lighting equation: the engine's
// row-vector matrices loaded transposed into the render-state cache, model
// matrices picked by index for skinned drawing, and the processor's
// fixed-function lighting (two channels, up to 8 lights) rebuilt lazily
// before the next draw.
#include "common/base/core/Numeric.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/ngc/ENgcRendererTweaks.h"

#include <algorithm>

// Spot and distance functions off: angular and distance attenuation (1, 0, 0).
GXLightObj gBaseDirLightObj = {{0, 0, 0}, {0, 0, 0, 0}, {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {}, {}};
// Point lights start from this copy and then replace the distance terms; the angular ones stay at
// (1, 0, 0).
GXLightObj gBasePointLightObj = {{0, 0, 0}, {0, 0, 0, 0}, {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {}, {}};
const GXColor _gxWhite = {255, 255, 255, 255};
// Both multipliers are applied when a light set is copied in, so a change shows only from the next
// Lights entry.
float _gxAmbientLightMultiplier = 0.91f;
float _gxDiffuseLightMultiplier = 1.39f;

namespace {

constexpr int kIdentityIndexFirst = ENgcRenderer::kMaxModelMatrices;  // 248..255 give the identity
constexpr float kColourScale = 255.0f;
constexpr float kDirLightDistance = -3402823.5f;
constexpr float kPointLightMinRadius = 0.01f;
constexpr float kPointLightMinColour = 0.1f;
constexpr float kPointLightK0 = 0.8f;
constexpr int kHardwareLights = 8;
constexpr uint32_t kChannelMarks = 0x100 | 0x400;  // GX_COLOR0 and GX_ALPHA0

// Row r of the console's matrix is column r of the engine's.
void Transposed(const EMat4& m, Mtx out)
{
    // The engine's translation in d[12] to d[14] lands in column 3 of rows 0 to 2. Its fourth
    // column has no place in a 3x4 matrix and is dropped.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) out[r][c] = m.d[4 * c + r];
    }
}

// Clamped as a float before conversion, so an overbright product such as 1.39, which scales to
// about 354, saturates at 255.
uint8_t ColourByte(float product) { return ConsoleFloatToU8(std::clamp(kColourScale * product, 0.0f, kColourScale)); }

GXColor Product(const EVec3& a, const EVec3& b)
{
    return {ColourByte(a.x * b.x), ColourByte(a.y * b.y), ColourByte(a.z * b.z), 255};
}

void ScaleRgb(EVec3& c, float f)
{
    c.x *= f;
    c.y *= f;
    c.z *= f;
}

}  // namespace

void ENgcRenderer::ModelMatrices(const EMat4* list, int count)
{
    // The table holds kMaxModelMatrices; a longer list keeps its first ones.
    count = std::clamp(count, 0, int(kMaxModelMatrices));
    // A null list still changes the count but leaves the matrices already in the table.
    m_modelMatrixCount = count;
    if (list) std::copy_n(list, count, m_modelMatrixList);
}

void ENgcRenderer::ModelMatrices(const EDLEntry* e) { ModelMatrices(e->GetPtr<const EMat4*>(), e->GetDb(0)); }

// Copies the matrix into the slot at once, so replacing the table later does not alter a slot
// until its index is sent again. Slots outside 0 to 3 are ignored.
void ENgcRenderer::LoadModelMatrixSlot(int slot, int index)
{
    if (slot < 0 || slot >= 4) return;
    Mtx& m = gNGCRenderStateCache.modelMatrix[slot];
    if (index < 0 || index >= kIdentityIndexFirst) PSMTXIdentity(m);
    else Transposed(m_modelMatrixList[index], m);
    gNGCRenderStateCache.Mark(ENgcRenderStateCache::kModelMatrices);
}

void ENgcRenderer::ModelMatrixIndex(int slot, int index) { LoadModelMatrixSlot(slot, index); }

void ENgcRenderer::ModelMatrixIndices(const EDLEntry* e)
{
    for (int slot = 0; slot < 4; ++slot) LoadModelMatrixSlot(slot, e->GetDb2(slot));
}

void ENgcRenderer::ViewMatrix(const EDLEntry* e)
{
    const EMat4* const m = e->GetPtr<const EMat4*>();
    if (!m) return;
    Transposed(*m, gNGCRenderStateCache.viewMatrix);
    // Directional lights are turned into view space with this matrix and point lights with the
    // view matrix itself, so a new view makes the lights already set up stale.
    PSMTXInvXpose(gNGCRenderStateCache.viewMatrix, m_ViewInvXpose);
    m_isLightSetupNeeded = true;
    gNGCRenderStateCache.Mark(ENgcRenderStateCache::kViewMatrix);
}

void ENgcRenderer::ProjectionMatrix(const EDLEntry* e)
{
    const EMat4* const m = e->GetPtr<const EMat4*>();
    if (!m) return;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) ENgcRenderStateCache::projMtx[r][c] = m->d[4 * c + r];
    }
    // Recovers near and far from a perspective matrix whose depth runs from -1 to 0. For near 1
    // and far 101, a is -0.01 and b is -1.01, giving -1.01 / -1.01 = 1 and -1.01 / -0.01 = 101.
    const float a = m->d[10];
    const float b = m->d[14];
    m_fogImpl.SetProjNearFarValues(b / (a - 1.0f), b / a);
    gNGCRenderStateCache.SetProjType(E_NGCRS_PROJNORMAL);
}

// Texture matrix 0 whatever pass the entry's flags name, as the console did.
void ENgcRenderer::TextureMatrix(const EDLEntry* e)
{
    const EMat4* const m = e->GetPtr<const EMat4*>();
    if (!m) return;
    Mtx& out = gNGCRenderStateCache.textureMatrix[0];
    Transposed(*m, out);
    // The model matrix is applied first, then the texture matrix, so slot 0 must already hold the
    // right model matrix when this entry runs.
    if (m_isUsingShadowTexture) PSMTXConcat(out, gNGCRenderStateCache.modelMatrix[0], out);
    gNGCRenderStateCache.Mark(ENgcRenderStateCache::kTextureMatrices);
}

void ENgcRenderer::Lights(const EDLEntry* e)
{
    // The light set holds four of each: larger counts use those four.
    m_dirLights = std::min<uint8_t>(e->GetDb(0), ELights::kMaxDir);
    m_pointLights = std::min<uint8_t>(e->GetDb(1), ELights::kMaxPoint);
    m_isLightSetupNeeded = true;
    const ELights* const lights = e->GetPtr<const ELights*>();
    // Without a light set only the ambient goes black; the earlier directional and point lights
    // stay, under the new counts.
    if (!lights) {
        m_lights.amb.vColor = EVec3(0.0f);
        return;
    }
    // Scaling works on the renderer's copy, so replaying an entry does not brighten the source
    // lights again. Only the lights within the counts are scaled.
    m_lights = *lights;
    for (int i = 0; i < m_dirLights; ++i) ScaleRgb(m_lights.dir[i].vColor, _gxDiffuseLightMultiplier);
    for (int i = 0; i < m_pointLights; ++i) ScaleRgb(m_lights.point[i].vColor, _gxDiffuseLightMultiplier);
    ScaleRgb(m_lights.amb.vColor, _gxAmbientLightMultiplier);
}

void ENgcRenderer::Material(const EDLEntry* e)
{
    if (const EMaterial* const m = e->GetPtr<const EMaterial*>()) m_material = *m;
    m_isLightSetupNeeded = true;
}

// Shadow geometry wins over the lit flag, so a shadow pass never gets real lights.
void ENgcRenderer::UpdateLightingEquation()
{
    const uint32_t modes = gNGCRenderStateCache.geometryModes;
    if (modes & kGeometryShadow) LightingShadow();
    else if (!(modes & kGeometryLit)) LightingUnlit();
    else LightingLit();
}

// With lighting disabled the channel outputs the material register, so the shadow's strength is
// drawn as a grey: 128 gives (128, 128, 128, 255). Blending is added to the raster modes already
// set.
void ENgcRenderer::LightingShadow()
{
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
    ENgcRSLightingState& ls = cache.lightState;
    const uint8_t s = m_shadowAlpha;
    ls.colorChannel[GX_COLOR0] = {0, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_CLAMP, GX_AF_NONE};
    ls.colorChannel[GX_ALPHA0] = ls.colorChannel[GX_COLOR0];
    ls.ambientColor = ls.materialColor = {s, s, s, 255};
    cache.SetRasterModes(cache.rasterModes | ENgcRenderStateCache::kRasterBlend);
    cache.MarkLight(ENgcRenderStateCache::kLightAmbient | ENgcRenderStateCache::kLightMaterial | kChannelMarks);
}

void ENgcRenderer::LightingUnlit()
{
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
    ENgcRSLightingState& ls = cache.lightState;
    // The vertex colour passes straight through, as the material source is the vertex and no light
    // is evaluated.
    ls.colorChannel[GX_COLOR0] = {0, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_CLAMP, GX_AF_NONE};
    ls.colorChannel[GX_ALPHA0] = ls.colorChannel[GX_COLOR0];
    ls.ambientColor = ls.materialColor = _gxWhite;
    cache.MarkLight(ENgcRenderStateCache::kLightAmbient | ENgcRenderStateCache::kLightMaterial | kChannelMarks);
}

// Directional lights take the first hardware slots and point lights follow; bit n of mask stands
// for slot n.
void ENgcRenderer::LightingLit()
{
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
    ENgcRSLightingState& ls = cache.lightState;
    ls.ambientColor = Product(m_material.vAmbientColor, m_lights.amb.vColor);
    ls.materialColor = _gxWhite;
    uint32_t mask = 0;
    int slot = 0;
    for (int i = 0; i < m_dirLights && slot < kHardwareLights; ++i, ++slot) {
        const EDirLight& light = m_lights.dir[i];
        PSVec d = {light.vDir.x, light.vDir.y, light.vDir.z};
        // Uses only the 3x3 part, so the camera's position does not affect a direction.
        PSMTXMultVecSR(m_ViewInvXpose, &d, &d);
        // A zero direction cannot be normalised and is left as zero.
        if (PSVECMag(&d) > 0.0f) PSVECNormalize(&d, &d);
        GXLightObj& obj = ls.lights[slot];
        obj = gBaseDirLightObj;
        GXInitLightColor(&obj, Product(m_material.vDiffuseColor, light.vColor));
        // The hardware knows only positioned lights, so a directional one is put very far away
        // against its direction: d = (0, 0, -1) places it at z = +3402823.5.
        GXInitLightPos(&obj, kDirLightDistance * d.x, kDirLightDistance * d.y, kDirLightDistance * d.z);
        GXInitLightDir(&obj, -d.x, -d.y, -d.z);
        mask |= 1u << slot;
    }
    for (int i = 0; i < m_pointLights && slot < kHardwareLights; ++i) {
        const EPointLight& light = m_lights.point[i];
        const EVec3& c = light.vColor;
        // Also keeps the division by the squared radius below away from zero.
        if (light.radius < kPointLightMinRadius) continue;
        // Dropped only when all three components are dim. A skipped light uses no slot, so the
        // slots in use stay contiguous.
        if (c.x < kPointLightMinColour && c.y < kPointLightMinColour && c.z < kPointLightMinColour) continue;
        PSVec p = {light.vPos.x, light.vPos.y, light.vPos.z};
        PSMTXMultVec(cache.viewMatrix, &p, &p);
        GXLightObj& obj = ls.lights[slot];
        obj = gBasePointLightObj;
        GXInitLightColor(&obj, Product(m_material.vDiffuseColor, c));
        GXInitLightPos(&obj, p.x, p.y, p.z);
        // Brightness is 1 / (0.8 + 2d²/r²) at distance d: 1.25 at the light, and about 0.36 at its
        // radius, where it fades but does not end.
        GXInitLightAttnK(&obj, kPointLightK0, 0.0f, 2.0f / (light.radius * light.radius));
        mask |= 1u << slot;
        ++slot;
    }
    // With no lights the mask is 0 and the channel yields the ambient colour alone.
    ls.colorChannel[GX_COLOR0] = {1, GX_SRC_REG, GX_SRC_REG, mask, GX_DF_CLAMP, GX_AF_SPOT};
    ls.colorChannel[GX_ALPHA0] = ls.colorChannel[GX_COLOR0];
    // The flag is raised around a 16-bit prebuilt list's draw, so this choice depends on the
    // lighting being rebuilt during that draw.
    if (gNgcRendererTweaks.UseWiiVertexIntensity() && m_usesVertexIntensity) {
        ls.colorChannel[GX_ALPHA0].materialSrc = GX_SRC_VTX;
    }
    // Adds to the pending bits, so lights changed earlier but not yet loaded stay marked.
    cache.lightModified |= mask;
    cache.MarkLight(ENgcRenderStateCache::kLightAmbient | ENgcRenderStateCache::kLightMaterial | kChannelMarks);
}
