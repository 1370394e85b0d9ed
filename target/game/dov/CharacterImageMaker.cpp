/*
 * Makes a person's picture in two stages: RenderToTexture draws the posed model over a magenta key
 * colour into a temporary texture, and CopyToFinalImage swaps the key for a background and packs
 * the result at the requested depth. CreateImage runs both, except for a 32 x 32 request, where
 * CreateImage32x32 calls it again at 64 x 64, halves the result and runs the copy stage once more.
 * Both stages read size and depth from the members, so these must be right before each one runs. A
 * step that fails destroys its temporaries and returns null.
 */
#include "target/game/dov/CharacterImageMaker.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/core/ERTQuantize.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/EMaterial.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/ERenderSurface.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/graphics/ETexture.h"
#include "common/engine/graphics/TextureUtils.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/ERTexture.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/animation/VokRenderer.h"
#include "target/game/hub/EGlobal.h"

#include <memory>

namespace {

constexpr uint32_t kLitGeometry = 0x8;
constexpr int kDepthCompare = 3;
constexpr int kWindowSurface = EWindow::kDefaultWhichRenderSurface;
constexpr float kNearPlane = 0.05f;
constexpr float kFarPlane = 5.0f;
constexpr uint8_t kImageFormat32 = 1;
constexpr uint8_t kImageFormat16 = 0x82;
constexpr uint8_t kImageFormat8 = 138;
constexpr uint8_t kPaletteFormat32 = 2;
constexpr uint16_t kFinalPaletteSize = 256;
// One colour fewer than the palette's 256 entries, so that an index is left over for the key
// colour.
constexpr uint32_t kQuantizerColors = 255;
constexpr uint32_t kQuantizerMemory = 0x7C00;

// The key colour test of a 16-bit texel.
bool IsBackgroundTexel16(uint16_t v)
{
    // Each five-bit channel is widened to the top of a byte, and the top bit of the texel is
    // ignored. 0x7C1F gives red 248, green 0, blue 248 and counts as background; a five-bit red or
    // blue of 24 gives 192, below 200, and does not.
    const uint32_t r = (v >> 7) & 0xF8;
    const uint32_t g = (v >> 2) & 0xF8;
    const uint32_t b = (v << 3) & 0xF8;
    return r >= 200 && g <= 8 && b >= 200;
}

// The key colour as the renderer leaves it, a little off magenta at the edges.
bool IsKeyColour(const uint8_t* c) { return c[0] >= 162 && c[1] <= 2 && c[2] >= 162; }

// The background texture's texel at (x, y) as R, G, B, A: a 32-bit texel,
// an 8-bit one through its palette, transparent black for another depth.
void BackgroundTexel(const TextureUpdateBracket& back, uint8_t bits, uint32_t x, uint32_t y, uint8_t out[4])
{
    const uint8_t* texel = nullptr;
    if (bits == 32) texel = back.Row(y) + 4 * x;
    // The 8-bit texel is an index into four-byte palette entries, so index 10 reads from byte 40.
    // Without a palette the texel stays null and the result is transparent black.
    if (bits == 8 && back.Palette()) texel = back.Palette() + 4 * back.Row(y)[x];
    for (int i = 0; i < 4; ++i) out[i] = texel ? texel[i] : 0;
}

}  // namespace

const EVec4 CharacterImageMaker::kDefaultBackgroundColor(1.0f, 0.0f, 1.0f, 1.0f);
const EVec3 CharacterImageMaker::kDefaultLightAmbientColor(0.1f, 0.1f, 0.1f);
const EVec3 CharacterImageMaker::kDefaultDirLightColor[kNumDefaultDirLights] = {
    EVec3(0.6f, 0.6f, 0.8f), EVec3(0.9f, 0.9f, 0.8f), EVec3(1.2f, 1.2f, 1.2f)};
// These are not unit vectors; SetDefaultLightsAndCamera normalises them as it copies them.
const EVec3 CharacterImageMaker::kDefaultDirLightDir[kNumDefaultDirLights] = {
    EVec3(-1.0f, -1.0f, -1.1f), EVec3(1.0f, -1.0f, 0.0f), EVec3(1.0f, 1.0f, 0.5f)};
// About 1.62 units from the default target, well inside the 0.05 to 5.0 clip range. An overridden
// camera has to keep the person within that range too.
const EVec3 CharacterImageMaker::kDefaultCameraPos(-0.23f, 1.6f, 1.62f);
const EVec3 CharacterImageMaker::kDefaultCameraTarget(0.02f, 0.0f, 1.67f);
const EVec3 CharacterImageMaker::kDefaultCameraUp(0.0f, 0.0f, 1.0f);

// Does nothing for a null texture or without graphics, so failure paths can call it unchecked. The
// flush comes first when the device reports that the texture needs one before it goes.
void CharacterImageMaker::DestroyTexture(ETexture* texture)
{
    if (!texture || !_pGfx) return;
    if (_pGfx->NeedFlushToDestroy(texture)) _pGfx->Flush();
    _pGfx->Destroy(texture);
}

CharacterImageMaker::CharacterImageMaker() { SetDefaultLightsAndCamera(); }

// Gives back the background reference only; the model is left to whoever set it.
CharacterImageMaker::~CharacterImageMaker() { ReleaseBackground(); }

void CharacterImageMaker::SetDefaultLightsAndCamera()
{
    m_camPos = kDefaultCameraPos;
    m_camTarget = kDefaultCameraTarget;
    m_camUp = kDefaultCameraUp;
    m_camFOV = kDefaultCameraFOV;
    m_lights = ELights();
    m_lights.amb.vColor = kDefaultLightAmbientColor;
    m_lights.numPoint = 0;
    m_lights.numDir = kNumDefaultDirLights;
    for (int32_t i = 0; i < kNumDefaultDirLights; ++i) {
        m_lights.dir[i].vColor = kDefaultDirLightColor[i];
        // A copy is normalised because the table is constant. The first direction, for example,
        // has a length of about 1.79.
        EVec3 dir = kDefaultDirLightDir[i];
        m_lights.dir[i].vDir = dir.Normalize();
    }
}

void CharacterImageMaker::OverrideImageSize(uint32_t width, uint32_t height, uint32_t depth)
{
    m_width = width;
    m_height = height;
    m_depth = depth;
}

void CharacterImageMaker::OverrideCamera(const EVec3& pos, const EVec3& target, const EVec3& up, float fov)
{
    m_camPos = pos;
    m_camTarget = target;
    m_camUp = up;
    m_camFOV = fov;
}

void CharacterImageMaker::ReleaseBackground()
{
    if (m_pBackgroundTexture) m_pBackgroundTexture->DelRef();
    m_pBackgroundTexture = nullptr;
}

// Holds one reference on the texture resource until another override, a size mismatch in
// CopyToFinalImage or the destructor releases it.
void CharacterImageMaker::OverrideBackground(uint32_t textureId)
{
    ReleaseBackground();
    if (textureId != 0) m_pBackgroundTexture = _textureman.AddRef(textureId);
}

// Without a model nothing is drawn, and the picture comes out as background alone. A negative node
// count is taken as 0, since the unsigned conversion would otherwise turn it into a huge one.
void CharacterImageMaker::RenderCharacter(ERC* rc)
{
    if (!m_pVokModel) return;
    const int32_t count = m_ac.GetNodeCount();
    VokRenderer::Render(rc, m_pVokModel, m_ac, m_pSkinShader, m_ac.GetNodeMatrices(),
                        unsigned(count > 0 ? count : 0), true, true, true);
}

// Accepts the near-pure key colour at any alpha, and a looser magenta where alpha is below 128. So
// (170, 0, 170, 255) is background, and (150, 60, 140, 100) is too, but (150, 60, 140, 200)
// belongs to the person.
bool CharacterImageMaker::IsBackgroundTexel32(const uint8_t* c)
{
    return IsKeyColour(c) || (c[0] >= 128 && c[1] <= 127 && c[2] >= 128 && c[3] < 128);
}

ETexture* CharacterImageMaker::CreateImage(bool bCatalogThumbnail)
{
    // Shadow-map mode is tested first, so even a 32 x 32 request becomes 128 x 128 at 32 bits and
    // is not halved. The changed size and depth stay in the members after the call.
    if (m_bUseShadowMapAsRenderSurface) {
        m_width = m_height = kShadowMapImageSize;
        m_depth = 32;
    } else if (m_width == 32 && m_height == 32) {
        return CreateImage32x32(bCatalogThumbnail);
    }
    ETexture* const rendered = RenderToTexture();
    if (!rendered) return nullptr;
    ETexture* const image = CopyToFinalImage(rendered, bCatalogThumbnail);
    DestroyTexture(rendered);
    return image;
}

ETexture* CharacterImageMaker::CreateImage32x32(bool bCatalogThumbnail)
{
    const uint32_t depth = m_depth;
    // At 64 x 64 the nested CreateImage no longer meets the 32 x 32 test, so the recursion stops
    // after one level. A background texture must be 64 x 64 to be used here, because that pass
    // compares sizes and lets go of any other.
    OverrideImageSize(64, 64, 32);
    ETexture* const large = CreateImage(bCatalogThumbnail);
    // Restored before the null check, so a failed render also leaves the caller's size and depth
    // in place, and the second copy below packs at the depth first asked for.
    OverrideImageSize(32, 32, depth);
    if (!large) return nullptr;
    ETextureDef def = large->GetTextureDef();
    def.xsize = 32;
    def.ysize = 32;
    ETexture* const half = _pGfx->CreateTexture(def);
    if (half) {
        uint32_t clearPink = 0;
        TextureUtils::ArrayToColor32(kClearPinkArray, &clearPink);
        TextureUtils::CopyTexture32To32Half(large, half, 32, clearPink);
    }
    DestroyTexture(large);
    if (!half) return nullptr;
    // The half-size texture is still 32-bit; this pass converts it to the requested depth.
    ETexture* const image = CopyToFinalImage(half, bCatalogThumbnail);
    DestroyTexture(half);
    return image;
}

ETexture* CharacterImageMaker::RenderToTexture()
{
    if (!_pGfx) return nullptr;
    ERC* const rc = _pGfx->Open(RC_IMMEDIATE);
    if (!rc) return nullptr;
    E3DWindow window;
    ERenderSurface* surface = nullptr;
    bool ownSurface = false;
    if (m_bUseShadowMapAsRenderSurface) surface = _pGfx->GetShadowMapRenderSurface();
    if (!surface) {
        // Without a shadow-map surface the mode is switched off for later calls as well, and a
        // surface of the current size is created and destroyed here instead.
        m_bUseShadowMapAsRenderSurface = false;
        _pGfx->Flush();
        _pGfx->DiscardAllVram();
        ERenderSurfaceDef def;
        def.xsize = int32_t(m_width);
        def.ysize = int32_t(m_height);
        def.bgColor = EVec3(0.0f);
        // An 8-bit request is rendered in the same format as a 32-bit one, because the quantizer
        // later reads four-byte texels.
        def.format = m_depth == 16 ? 0 : 1;
        surface = _pGfx->CreateRenderSurface(def);
        ownSurface = true;
    }
    if (!surface) {
        _pGfx->Close(rc);
        return nullptr;
    }
    window.SetRenderSurface(surface, kWindowSurface);
    window.SetProjection(m_camFOV, 1.0f, kNearPlane, kFarPlane);
    window.SetLookAt(m_camPos, m_camTarget, m_camUp);
    window.Select(rc);

    EShader::DirtyShader();
    if (ERShader* const white = GetULMGlobals()->m_pWhiteShader) white->Select(rc, 0);
    const EMaterial material;
    rc->Material(&material);
    rc->Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), kDefaultBackgroundColor,
             0.0f);
    // Reaches 0.01 past each side, which is 0.64 of a texel at 64 wide, so that the border is
    // covered with the key colour as well.
    rc->Rect(EVec2(-0.01f, -0.01f), EVec2(1.01f, 1.01f), EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f),
             kDefaultBackgroundColor, 0.0f);
    // Cleared after the rectangles, so no depth left by them can hide the person.
    rc->ZClear(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    rc->ZTest(true, kDepthCompare, 0, 0);
    rc->EnableGeometryModes(kLitGeometry);
    rc->Lights(&m_lights);
    // The pose comes before the drawing, which reads the node matrices from m_ac.
    PoseCharacter(rc);
    RenderCharacter(rc);
    _pGfx->Flush();

    ETextureDef def;
    def.xsize = uint16_t(m_width);
    def.ysize = uint16_t(m_height);
    def.bitsPerImagePixel = m_depth == 16 ? 16 : 32;
    def.imageFormat = m_depth == 16 ? kImageFormat16 : kImageFormat32;
    def.paletteFormat = 0;
    def.name = "*VokImageMaker_temp*";
    def.flags |= ETextureDef::kSwizzled;
    ETexture* texture = _pGfx->CreateTexture(def);
    // Leaving the surface resolves what was drawn into it.
    rc->RenderSurface(nullptr, kWindowSurface);
    // A failed copy only clears the pointer, so the surface and the context below are still
    // cleaned up before null is returned.
    if (texture && !surface->CopyToTexture(texture)) {
        DestroyTexture(texture);
        texture = nullptr;
    }
    window.SetRenderSurface(nullptr, kWindowSurface);
    // The shadow-map surface belongs to the graphics and must not be destroyed here.
    if (ownSurface) _pGfx->Destroy(surface);
    _pGfx->Close(rc);
    if (!texture) return nullptr;
    TextureUtils::VerticalFlip(texture);
    if (m_bSepia) TextureUtils::MakeTextureSepiaTone(texture);
    return texture;
}

ETexture* CharacterImageMaker::CopyToFinalImage(ETexture* pOriginalTexture, bool bCatalogThumbnail)
{
    if (!pOriginalTexture || !_pGfx) return nullptr;
    ETexture* background = m_pBackgroundTexture ? m_pBackgroundTexture->GetTexture() : nullptr;
    // The background is read texel for texel without scaling, so it must match the final size
    // exactly. One that does not is released for good, not just skipped for this picture.
    if (background && (background->GetXSize() != m_width || background->GetYSize() != m_height)) {
        ReleaseBackground();
        background = nullptr;
    }
    // The rendered picture must cover the final one; a smaller one is refused.
    if (pOriginalTexture->GetXSize() < m_width || pOriginalTexture->GetYSize() < m_height) return nullptr;

    ETextureDef def;
    def.xsize = uint16_t(m_width);
    def.ysize = uint16_t(m_height);
    def.paletteSize = kFinalPaletteSize;
    def.name = "*VokImageMaker_final*";
    def.flags |= ETextureDef::kSwizzled;
    if (m_depth == 8) {
        def.imageFormat = kImageFormat8;
        def.paletteFormat = kPaletteFormat32;
        def.bitsPerImagePixel = 8;
        def.bitsPerPaletteEntry = 32;
    } else {
        def.paletteSize = 0;
        def.imageFormat = m_depth == 16 ? kImageFormat16 : kImageFormat32;
        def.bitsPerImagePixel = m_depth == 16 ? 16 : 32;
    }
    ETexture* const final = _pGfx->CreateTexture(def);
    if (!final) return nullptr;

    std::unique_ptr<ERTQuantize> quantizer;
    if (m_depth == 8) {
        quantizer = std::make_unique<ERTQuantize>();
        // The quantizer exists only at depth 8; if it cannot start, the new texture must go, as
        // nobody else holds it yet.
        if (!quantizer->Init(kQuantizerColors, kQuantizerMemory, nullptr, nullptr, true)) {
            DestroyTexture(final);
            return nullptr;
        }
    }

    // Set once both textures give up their pixels. The inner block ends the update brackets before
    // the texture is destroyed or handed to the caller.
    bool written = false;
    {
        const TextureUpdateBracket src(pOriginalTexture, E_TEXUPDATE_READONLY);
        const TextureUpdateBracket dst(final, E_TEXUPDATE_DISCARD, TextureUpdateBracket::PaletteView::kDeswizzled);
        std::unique_ptr<TextureUpdateBracket> back;
        // An 8-bit picture never opens the background, since its keyed texels become a transparent
        // palette entry instead.
        if (background && m_depth != 8)
            back = std::make_unique<TextureUpdateBracket>(background, E_TEXUPDATE_READONLY,
                                                          TextureUpdateBracket::PaletteView::kDeswizzled);
        const uint8_t backBits = background ? background->GetBitsPerImagePixel() : 0;
        if (back && !back->HasPixels()) back.reset();
        if (src.HasPixels() && dst.HasPixels()) {
            written = true;
            if (m_depth == 32) {
                for (uint32_t y = 0; y < m_height; ++y) {
                    for (uint32_t x = 0; x < m_width; ++x) {
                        const uint8_t* const c = src.Row(y) + 4 * x;
                        uint8_t* const out = dst.Row(y) + 4 * x;
                        if (!IsBackgroundTexel32(c)) {
                            out[0] = c[0], out[1] = c[1], out[2] = c[2], out[3] = 255;
                            continue;
                        }
                        const uint8_t none[4] = {0, 0, 0, 0};
                        // A background texture takes precedence over both of these fills. The
                        // catalogue colour applies at 32 bits only, and its alpha is 0 like the
                        // transparent black.
                        const uint8_t* fill = bCatalogThumbnail ? kCatalogBackgroundColorArray : none;
                        uint8_t texel[4] = {0, 0, 0, 0};
                        if (back) {
                            BackgroundTexel(*back, backBits, x, y, texel);
                            fill = texel;
                        }
                        for (int i = 0; i < 4; ++i) out[i] = fill[i];
                    }
                }
            } else if (m_depth == 16) {
                for (uint32_t y = 0; y < m_height; ++y) {
                    for (uint32_t x = 0; x < m_width; ++x) {
                        // Texels are big-endian in memory, so they are loaded into a host value
                        // for the colour test and stored back the same way.
                        const uint16_t v = LoadBE16(src.Row(y) + 2 * x);
                        uint16_t outValue = v;
                        if (IsBackgroundTexel16(v)) {
                            outValue = 0;
                            if (back) {
                                uint8_t texel[4];
                                BackgroundTexel(*back, backBits, x, y, texel);
                                // Eight-bit channels drop to five bits and alpha to one: (200,
                                // 100, 50, 255) becomes (25, 12, 6, 1).
                                const uint8_t five[4] = {uint8_t(texel[0] >> 3), uint8_t(texel[1] >> 3),
                                                         uint8_t(texel[2] >> 3), uint8_t(texel[3] >= 128 ? 1 : 0)};
                                TextureUtils::ArrayToColor16(five, &outValue);
                            }
                        }
                        StoreBE16(dst.Row(y) + 2 * x, outValue);
                    }
                }
            } else if (dst.Palette()) {
                for (uint32_t y = 0; y < m_height; ++y)
                    for (uint32_t x = 0; x < m_width; ++x) quantizer->AddPixel(src.Row(y) + 4 * x);
                // The palette exists only after every texel has been added, which is why the
                // picture is walked a second time to pick indices.
                quantizer->Compute();
                const uint32_t n = quantizer->GetPaletteSize();
                for (uint32_t i = 0; i < kFinalPaletteSize; ++i) {
                    uint8_t rgba[4] = {0, 0, 0, 0};
                    // Real colours are made opaque. Entries from n upward stay all zero, and entry
                    // n serves as the transparent one.
                    if (i < n) {
                        quantizer->GetPaletteEntry(int32_t(i), rgba);
                        rgba[3] = 255;
                    }
                    uint32_t word = 0;
                    TextureUtils::ArrayToColor32(rgba, &word);
                    StoreBE32(dst.Palette() + 4 * i, word);
                }
                for (uint32_t y = 0; y < m_height; ++y) {
                    for (uint32_t x = 0; x < m_width; ++x) {
                        const uint8_t* const texel = src.Row(y) + 4 * x;
                        uint8_t c[4] = {texel[0], texel[1], texel[2], texel[3]};
                        // The top row and right-most column are keyed so that
                        // the halving's seam never shows at the picture's edge.
                        if (y == 0 || x == m_width - 1) c[0] = 255, c[1] = 0, c[2] = 255;
                        // With 200 colours found, a keyed texel gets index 200, the first zero
                        // entry. The limit of 255 colours keeps that index within a byte.
                        dst.Row(y)[x] = IsKeyColour(c) ? uint8_t(n) : uint8_t(quantizer->GetClosestColor(c));
                    }
                }
            } else {
                written = false;
            }
        }
    }
    if (!written) {
        DestroyTexture(final);
        return nullptr;
    }
    return final;
}
