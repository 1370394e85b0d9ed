// The renderer's state commands: viewport and scissor, the geometry and
// raster mode words, depth and alpha tests, destination-alpha masking, the
// passes' blend and combine codes, texture binding, shader binding and fog.
// Each writes the wanted state into the render-state cache, which sends it
// at the next draw, or marks lighting or stages for rebuilding.
#include "common/base/core/Numeric.h"
#include "common/base/core/TRect.h"
#include "common/engine/graphics/EShaderUpdate.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/ngc/ENgcRenderSurface.h"
#include "common/engine/ngc/ENgcShader.h"
#include "common/engine/ngc/ENgcTexture.h"

#include <algorithm>

// Turns display-list entries and direct calls into console render state. Much of it is only
// recorded: values go into the shared gNGCRenderStateCache, and flags such as
// m_tevStagesSetupNeeded ask for stages or lights to be worked out again later. SetShader covers
// the most ground, copying pass definitions, applying pass 0's raster, depth and alpha state and
// building texture matrices. Stencil and RenderSurface also call GX directly, so part of their
// effect does not wait for the cache.
const float _ngcAlphaTestThresholdMultiplier = 255.0f;
// Indexed by the engine's method number, whose order differs from GX's own, so a cast cannot
// replace the tables. The two also differ from each other: method 2 is less-or-equal for depth but
// less for alpha.
const _GXCompare _gxZCompareMap[7] = {GX_NEVER, GX_ALWAYS, GX_LEQUAL, GX_LESS, GX_EQUAL, GX_GEQUAL, GX_GREATER};
const _GXCompare _gxAlphaCompareMap[8] = {GX_NEVER,  GX_ALWAYS, GX_LESS,    GX_LEQUAL,
                                          GX_EQUAL, GX_GEQUAL, GX_GREATER, GX_NEQUAL};

namespace {

// Methods past the tables compare as never, rather than reading past them.
_GXCompare ZCompare(uint8_t method) { return method < 7 ? _gxZCompareMap[method] : GX_NEVER; }
_GXCompare AlphaCompare(uint8_t method) { return method < 8 ? _gxAlphaCompareMap[method] : GX_NEVER; }

uint32_t ScissorExtent(float from, float to)
{
    // Two is added to the plain difference: 0 to 638 gives 640. An edge pair reversed by more than
    // two gives an empty extent instead of a negative number reaching the unsigned conversion.
    const float extent = to - from + 2.0f;
    return extent < 0.0f ? 0 : ConsoleFloatToU32(extent);
}

// Compares only the diffuse and ambient colours, and exactly, so the smallest change in one counts
// as a new material.
bool SameMaterial(const EMaterial& a, const EMaterial& b)
{
    const EVec4* const av[2] = {&a.vDiffuseColor, &a.vAmbientColor};
    const EVec4* const bv[2] = {&b.vDiffuseColor, &b.vAmbientColor};
    for (int i = 0; i < 2; ++i) {
        if (av[i]->x != bv[i]->x || av[i]->y != bv[i]->y || av[i]->z != bv[i]->z || av[i]->w != bv[i]->w) return false;
    }
    return true;
}

}  // namespace

void ENgcRenderer::SetViewport(float left, float top, float width, float height)
{
    gNGCRenderStateCache.SetViewport(left, top, width, height, 0.0f, 1.0f);
}

void ENgcRenderer::Viewport(const EDLEntry* e)
{
    const EViewport* const v = e->GetPtr<const EViewport*>();
    if (!v) return;
    // The offset is the centre and the scale half the size, with y scale negative for a downward
    // screen. Offset (320, 240) and scale (320, -240) give left 0, top 0, width 640, height 480.
    const float sx = v->vScale.x, sy = v->vScale.y;
    SetViewport(v->vOffset.x - sx, v->vOffset.y + sy, 2.0f * sx, -2.0f * sy);
}

void ENgcRenderer::Scissor(const EDLEntry* e)
{
    // A null rectangle leaves the box as it is.
    const TRect<float>* const r = e->GetPtr<const TRect<float>*>();
    if (!r) return;
    gNGCRenderStateCache.SetScissor(ConsoleFloatToU32(r->left), ConsoleFloatToU32(r->top),
                                    ScissorExtent(r->left, r->right), ScissorExtent(r->top, r->bottom));
}

void ENgcRenderer::ChangeGeometryModes(uint32_t v, ModeChange change)
{
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
    constexpr uint32_t kLightingBits = kGeometryLit | kGeometryShadow;
    // Compares with the operand, not the result, and must run before the switch changes the cache.
    // It may ask for a light setup that was not needed, but it catches every real change of the
    // lighting bits in all three cases.
    if ((cache.geometryModes & kLightingBits) != (v & kLightingBits)) m_isLightSetupNeeded = true;
    switch (change) {
    case ModeChange::kEnable: cache.geometryModes |= v; break;
    // The operand is the mask of bits to keep: modes 0x7 with operand 0x5 leave 0x5.
    // DisableRasterModes works the same way.
    case ModeChange::kDisable: cache.geometryModes &= v; break;
    case ModeChange::kSet: cache.geometryModes = v; break;
    }
    // Enabling maps the two cull bits the opposite way to disabling and
    // setting; kept as the console had it.
    const uint32_t modes = cache.geometryModes;
    const bool enable = change == ModeChange::kEnable;
    if (modes & kGeometryCullFront) cache.cullMode = enable ? GX_CULL_FRONT : GX_CULL_BACK;
    else if (modes & kGeometryCullBack) cache.cullMode = enable ? GX_CULL_BACK : GX_CULL_FRONT;
    else cache.cullMode = GX_CULL_NONE;
    cache.Mark(ENgcRenderStateCache::kModifiedAny);
    m_tevStagesSetupNeeded = true;
}

void ENgcRenderer::EnableGeometryModes(const EDLEntry* e) { ChangeGeometryModes(e->GetDw(), ModeChange::kEnable); }
void ENgcRenderer::DisableGeometryModes(const EDLEntry* e) { ChangeGeometryModes(e->GetDw(), ModeChange::kDisable); }
void ENgcRenderer::SetGeometryModes(const EDLEntry* e) { ChangeGeometryModes(e->GetDw(), ModeChange::kSet); }

void ENgcRenderer::EnableRasterModes(const EDLEntry* e)
{
    gNGCRenderStateCache.SetRasterModes(gNGCRenderStateCache.rasterModes | e->GetDw());
}

void ENgcRenderer::DisableRasterModes(const EDLEntry* e)
{
    gNGCRenderStateCache.SetRasterModes(gNGCRenderStateCache.rasterModes & e->GetDw());
}

void ENgcRenderer::SetRasterModes(const EDLEntry* e) { gNGCRenderStateCache.SetRasterModes(e->GetDw()); }

// The members keep the entry's raw bytes while the cache gets the translated form: bytes 1, 2, 0
// mean test on, less-or-equal, writing on.
void ENgcRenderer::ZTest(const EDLEntry* e)
{
    m_zTest = e->GetDb(0);
    m_zMethod = e->GetDb(1);
    m_zWrite = e->GetDb(2);
    // The third byte disables writing.
    gNGCRenderStateCache.SetZMode(m_zTest != 0, ZCompare(m_zMethod), m_zWrite == 0);
}

void ENgcRenderer::ApplyAlphaTestOff()
{
    // Both compares pass, so nothing is rejected. The last field is 1 here and 0 in the modes that
    // can reject pixels.
    gNGCRenderStateCache.alphaCompareMode = {GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0, 1};
    gNGCRenderStateCache.Mark(ENgcRenderStateCache::kRaster);
}

void ENgcRenderer::AlphaTest(const EDLEntry* e)
{
    if (e->GetDb(0) == 0) {
        ApplyAlphaTestOff();
        return;
    }
    // The second compare passes everything, so under AND the first alone decides.
    gNGCRenderStateCache.alphaCompareMode = {AlphaCompare(e->GetDb(1)), e->GetDb(2), GX_AOP_AND, GX_ALWAYS, 0, 0};
    gNGCRenderStateCache.Mark(ENgcRenderStateCache::kRaster);
}

void ENgcRenderer::Stencil(const EDLEntry* e)
{
    DrawSetup();
    const uint8_t value = e->GetDb(2) == 1 ? 64 : 0;
    const uint8_t write = e->GetDb(0);
    // 0 writes colour and alpha, 1 colour only, 2 alpha only; a larger value leaves the write
    // masks and the constant alpha as they were. These calls bypass the cache.
    if (write <= 2) {
        GXSetColorUpdate(write != 2);
        GXSetAlphaUpdate(write != 1);
        GXSetDstAlpha(GX_TRUE, value);
    }
    ENgcRSBlendMode& blend = gNGCRenderStateCache.blendMode;
    // Cases 1 and 2 mix by the alpha already in the frame buffer. Where that is 64, case 2 gives
    // the new colour about a quarter and the old one three quarters; case 1 is the reverse. Other
    // values keep the present factors.
    switch (e->GetDb(1)) {
    case 0: blend = {GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, blend.op}; break;
    case 1: blend = {GX_BM_BLEND, GX_BL_INVDSTALPHA, GX_BL_DSTALPHA, blend.op}; break;
    case 2: blend = {GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA, blend.op}; break;
    default: break;
    }
    blend.op = GX_LO_CLEAR;
    gNGCRenderStateCache.Mark(ENgcRenderStateCache::kRaster);
}

void ENgcRenderer::SetCombineMode(const EDLEntry* e)
{
    // The renderer keeps two passes: a mode for a later one changes nothing.
    const uint16_t pass = e->GetDn();
    if (pass >= kPassCount) return;
    const uint32_t mode = e->GetDw();
    // The whole word is compared but only its low byte is stored, so a mode above 255 never
    // matches and rebuilds the stages each time.
    if (mode == m_renderPassDefs[pass].combine) return;
    m_renderPassDefs[pass].combine = uint8_t(mode);
    m_tevStagesSetupNeeded = true;
}

// Pass 0's blend whatever pass the entry names, as the console did.
void ENgcRenderer::SetBlendMode(const EDLEntry* e)
{
    // The low byte is the blend setting and the next one the fix value: 0x8005 splits into 0x05
    // and 0x80.
    const uint32_t word = e->GetDw();
    m_renderPassDefs[0].blendSettings = uint8_t(word);
    m_renderPassDefs[0].blendFix = uint8_t(word >> 8);
    m_tevStagesSetupNeeded = true;
}

ETexture* ENgcRenderer::GetCurrentTexture(int pass) const
{
    return pass == 0 || pass == 1 ? m_pCurrentTextures[pass] : nullptr;
}

// Holds a lock on each bound texture: the old one is unlocked and the new one locked, even when
// they are the same. The active count changes only when a pass goes between empty and bound, so it
// must be updated before the slot is overwritten.
bool ENgcRenderer::SetTexture(ENgcTexture* texture, int pass)
{
    if (pass != 0 && pass != 1) return false;
    ENgcTexture*& bound = m_pCurrentTextures[pass];
    if (bound) bound->Unlock();
    m_tevStagesSetupNeeded = true;
    if (texture && !bound) ++m_activeTextures;
    if (!texture && bound && m_activeTextures > 0) --m_activeTextures;
    bound = texture;
    if (!texture) return true;
    // Pass 1's maps start after those of pass 0: if that texture uses two, pass 1 is selected at
    // 2. The count reflects what is bound at this moment, so pass 0 should be bound first.
    int maps = 0;
    for (int lower = 0; lower < pass; ++lower) {
        if (m_pCurrentTextures[lower]) maps += m_pCurrentTextures[lower]->GetTEXCount();
    }
    texture->Lock();
    texture->Select(pass, maps);
    return true;
}

void ENgcRenderer::Texture(const EDLEntry* e)
{
    // Every texture this renderer is handed is a console texture.
    SetTexture(static_cast<ENgcTexture*>(e->GetPtr<ETexture*>()), e->GetDb(0));
}

void ENgcRenderer::SetShaderPass(int pass)
{
    if (pass < 0 || pass >= kPassCount) return;
    const EShaderRenderPassDef& def = m_renderPassDefs[pass];
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
    cache.SetRasterModes(def.rasterModes);
    cache.SetZMode((def.passFlags & 0x8) != 0, GX_LEQUAL, (def.passFlags & 0x10) != 0);
    if (!(def.passFlags & 0x4)) {
        ApplyAlphaTestOff();
        return;
    }
    uint8_t reference = ConsoleFloatToU8(_ngcAlphaTestThresholdMultiplier * def.alphaTestThreshold);
    // A threshold of 0.001 scales to 0.255 and converts to 0, and greater-or-equal to 0 would
    // reject nothing. Raising it to 1 still drops fully transparent pixels.
    if (def.alphaTestThreshold > 0.0f && reference == 0) reference = 1;
    cache.alphaCompareMode = {GX_GEQUAL, reference, GX_AOP_AND, GX_ALWAYS, 0, 0};
    cache.Mark(ENgcRenderStateCache::kRaster);
}

void ENgcRenderer::SetShader(ENgcShader* shader, unsigned int)
{
    if (!shader || shader->m_validsig != EShader::kValid) return;
    const EShaderDef& sd = shader->GetShaderDef();
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
    if (sd.geometryModes & kGeometryLit) {
        if (!SameMaterial(sd.mat, m_material)) {
            m_material = sd.mat;
            m_isLightSetupNeeded = true;
        }
        if (!(cache.geometryModes & kGeometryLit)) {
            cache.geometryModes |= kGeometryLit;
            m_isLightSetupNeeded = true;
        }
    } else if (cache.geometryModes & kGeometryLit) {
        cache.geometryModes &= ~kGeometryLit;
        m_isLightSetupNeeded = true;
    }
    // The renderer keeps two passes; a shader of more binds its first two.
    m_passCount = sd.nRenderPasses;
    // The smallest of the three limits keeps the copy inside both the renderer's array and the
    // shader's own, even if the shader declares more passes than it holds.
    const int kept = std::min({int(sd.nRenderPasses), int(kPassCount), int(sd.rp.GetSize())});
    for (int i = 0; i < kept; ++i) m_renderPassDefs[i] = sd.rp[i];
    // Reads m_renderPassDefs[0], so it must follow the copy above.
    SetShaderPass(0);
    for (int i = 0; i < kept; ++i) {
        const EShaderRenderPassDef& def = m_renderPassDefs[i];
        EVec2 scroll(0.0f, 0.0f);
        if ((def.passFlags & EShaderRenderPassDef::kPassScrolls) && shader->m_pUpdate) {
            scroll = shader->m_pUpdate->vScrollPos[i];
        }
        // uv x scale + offset + scroll, as a row-vector transform.
        EMat4& m = m_texturePtMatrix[i];
        // The translation sits in the fourth row. With scale 2, offset 0.25 and scroll 0.5, a u of
        // 0.5 becomes 1.75.
        m.Id();
        m._00() = def.vUVScale.x;
        m._11() = def.vUVScale.y;
        m._30() = def.vUVOffset.x + scroll.x;
        m._31() = def.vUVOffset.y + scroll.y;
    }
    m_tevStagesSetupNeeded = true;
}

void ENgcRenderer::Shader(const EDLEntry* e) { SetShader(e->GetPtr<ENgcShader*>(), 0xFFFFFFFFu); }

void ENgcRenderer::SetAlpha(float alpha)
{
    m_fixedAlpha = alpha;
    m_tevStagesSetupNeeded = true;
}

void ENgcRenderer::SetFogValues(float intensity, const EVec4& colour)
{
    // Out-of-range channels saturate instead of wrapping: 1.5 becomes 255 and -0.2 becomes 0.
    const auto byte = [](float c) { return uint8_t(std::clamp(ConsoleFloatToS32(c * 255.0f), 0, 255)); };
    m_fogImpl.SetFogValues(intensity, {byte(colour.x), byte(colour.y), byte(colour.z), byte(colour.w)});
}

ENgcRenderSurface* ENgcRenderer::s_pRSurface = nullptr;

namespace {
// A full state stack must not pop another's state at the release.
bool rSurfaceStateSaved = false;
}  // namespace

// Releases the surface in use before looking at the new one, so surfaces never nest and a null
// entry simply ends the current one, setting the copy filter from the video mode.
void ENgcRenderer::RenderSurface(const EDLEntry* e)
{
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
    if (s_pRSurface) {
        s_pRSurface->Deselect();
        s_pRSurface = nullptr;
        if (rSurfaceStateSaved) cache.RestoreState();
        rSurfaceStateSaved = false;
    }
    // Every surface this renderer is handed is a console surface.
    ENgcRenderSurface* const surface = static_cast<ENgcRenderSurface*>(e->GetPtr<ERenderSurface*>());
    if (!surface) {
        GXSetCopyFilter(m_renderMode.aa ? GX_TRUE : GX_FALSE, m_renderMode.sample_pattern, GX_TRUE, m_renderMode.vfilter);
        return;
    }
    s_pRSurface = surface;
    surface->Select();
    rSurfaceStateSaved = cache.SaveState();
    // Comes after SaveState, so the restore at release brings back the earlier depth mode.
    cache.SetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    const ERenderSurfaceDef& def = surface->GetDef();
    // This flag asks for a clear of the whole surface to its background colour, with alpha forced
    // to 1.
    if (def.flags & 0x2) {
        EVec4 rect(0.0f, 0.0f, float(def.xsize), float(def.ysize));
        EVec4 colour(def.bgColor.x, def.bgColor.y, def.bgColor.z, 1.0f);
        ClearRect(rect, colour);
    }
}
