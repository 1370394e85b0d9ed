/*
 * Gives a render surface a texture to hold its picture, and moves that picture between the
 * embedded frame buffer, the texture and other memory. Create makes the texture, Deselect copies
 * the drawn pixels into it, and the read-out and copy methods then work from its image.
 * CopyToTexture picks a raw byte copy or a 32-to-16-bit conversion by comparing pixel depths. The
 * texture is held until DestroySubtextures gives it back to the graphics manager.
 */
#include "common/engine/ngc/ENgcRenderSurface.h"

#include "common/engine/graphics/EGraphics.h"
#include "common/engine/ngc/ENgcTexture.h"
#include "common/engine/ngc/ENgcTextureUtil.h"
#include "platform/gx/GX.h"

#include <algorithm>
#include <cstring>

namespace {

// Kept in the console's tiled layout: the frame-buffer copy writes tiles.
constexpr uint32_t kSurfaceTextureFlags = ETextureDef::kSwizzled;

// Call between UpdateBegin and UpdateEnd. The size is pitch times rows in bytes, and becomes 0
// when there is no pointer or either figure is not positive, so a caller's size test fails by
// itself.
uint8_t* LevelZeroOf(ETexture* texture, size_t* size)
{
    int pitchX = 0;
    int pitchY = 0;
    uint8_t* const p = texture->UpdateMipLevel(0, pitchX, pitchY);
    *size = p && pitchX > 0 && pitchY > 0 ? size_t(pitchX) * size_t(pitchY) : 0;
    return p;
}

// Packs to one opaque bit and five bits per colour. Red 255, green 128, blue 0 with alpha 255
// gives 0x8000 | 31 << 10 | 16 << 5 = 0xFE00. Any alpha but 0 sets the top bit, so partial
// transparency is lost.
uint16_t To16Bits(const uint8_t* rgba)
{
    return uint16_t((rgba[3] != 0 ? 0x8000 : 0) | (rgba[0] >> 3) << 10 | (rgba[1] >> 3) << 5 | rgba[2] >> 3);
}

}  // namespace

bool ENgcRenderSurface::Create(const ERenderSurfaceDef& def)
{
    ETextureDef texDef;
    texDef.flags = kSurfaceTextureFlags;
    texDef.xsize = uint16_t(def.xsize);
    texDef.ysize = uint16_t(def.ysize);
    ETexture* const texture = _pGfx ? _pGfx->CreateTexture(texDef) : nullptr;
    if (!texture) return false;
    // Every texture the console's graphics manager makes is a console texture.
    m_pTexture = static_cast<ENgcTexture*>(texture);
    m_pTexture->FlushImageMemoryRange(true);
    // Runs last, so the base class is set up only once a texture exists.
    return ERenderSurface::Create(def);
}

void ENgcRenderSurface::DestroySubtextures()
{
    if (_pGfx && m_pTexture) _pGfx->Destroy(m_pTexture);
    // Clearing the pointer makes a second call do nothing and turns the other methods into early
    // returns.
    m_pTexture = nullptr;
}

ETexture* ENgcRenderSurface::GetTexture() { return m_pTexture; }

void ENgcRenderSurface::GetImageData(void* out)
{
    const ENgcTextureBase* const imp = m_pTexture ? m_pTexture->GetImplementation() : nullptr;
    // With no image or an empty size, `out` is left untouched and the caller gets no signal.
    if (!out || !imp || !imp->GetImage() || m_rsd.xsize <= 0 || m_rsd.ysize <= 0) return;
    ENgcTextureUtil::SwizzleFromRGBA8(imp->GetImage(), uint32_t(m_rsd.xsize), uint32_t(m_rsd.ysize),
                                      static_cast<uint8_t*>(out));
}

bool ENgcRenderSurface::CopyToTexture(ETexture* dst)
{
    if (!dst || !m_pTexture) return false;
    const uint8_t d = dst->GetBitsPerImagePixel();
    const uint8_t s = m_pTexture->GetBitsPerImagePixel();
    // Depth is the only thing compared here, not the format or the size; the helpers do their own
    // size checks.
    if (d == s) return CopySameDepth(dst);
    if (d == 16 && s == 32) return Copy32To16(dst);
    return false;
}

bool ENgcRenderSurface::CopySameDepth(ETexture* dst)
{
    const ENgcTextureBase* const imp = m_pTexture->GetImplementation();
    if (!imp || !imp->GetImage()) return false;
    uint32_t paddedX = 0;
    uint32_t paddedY = 0;
    // The offset of level 1 serves as the byte length of level 0, padding included. The image size
    // caps it, so the read stays inside the image.
    const size_t size = std::min<size_t>(imp->ComputeMipLevelOffset(1, paddedX, paddedY), imp->GetImageSize());
    dst->UpdateBegin(E_TEXUPDATE_DISCARD);
    size_t room = 0;
    uint8_t* const p = LevelZeroOf(dst, &room);
    // A smaller destination would be written past its end.
    const bool fits = p && room >= size;
    if (fits) std::memcpy(p, imp->GetImage(), size);
    // Runs even when nothing was copied, so that the UpdateBegin above is always closed.
    dst->UpdateEnd();
    return fits;
}

bool ENgcRenderSurface::Copy32To16(ETexture* dst)
{
    const uint32_t width = m_pTexture->GetXSize();
    const uint32_t height = m_pTexture->GetYSize();
    // The conversion writes the surface's whole size; a smaller destination
    // is refused before anything changes.
    if (dst->GetXSize() < width || dst->GetYSize() < height) return false;
    // Both textures drop the flag before their UpdateBegin, so that the loop can address pixels by
    // plain rows, and get it back after UpdateEnd.
    dst->ClearSwizzleFlag();
    dst->UpdateBegin(E_TEXUPDATE_DISCARD);
    int dstPitch = 0;
    int dstRows = 0;
    uint8_t* const q = dst->UpdateMipLevel(0, dstPitch, dstRows);
    m_pTexture->ClearSwizzleFlag();
    m_pTexture->UpdateBegin(E_TEXUPDATE_READONLY);
    int srcPitch = 0;
    int srcRows = 0;
    const uint8_t* const p = m_pTexture->UpdateMipLevel(0, srcPitch, srcRows);
    // Pitches are in bytes: a 320-pixel row needs at least 1280 in the source and 640 in the
    // destination. If the test fails the loop is skipped, but both updates are still closed and
    // the flags restored.
    const bool readable = p && q && uint32_t(srcPitch) >= width * 4 && uint32_t(srcRows) >= height &&
                          uint32_t(dstPitch) >= width * 2 && uint32_t(dstRows) >= height;
    for (uint32_t y = 0; readable && y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint16_t v = To16Bits(p + size_t(y) * uint32_t(srcPitch) + size_t(x) * 4);
            uint8_t* const out = q + size_t(y) * uint32_t(dstPitch) + size_t(x) * 2;
            // High byte first, whatever the byte order of the machine running this: 0xFE00 is
            // stored as FE 00.
            out[0] = uint8_t(v >> 8);
            out[1] = uint8_t(v);
        }
    }
    m_pTexture->UpdateEnd();
    m_pTexture->SetSwizzleFlag();
    dst->UpdateEnd();
    dst->SetSwizzleFlag();
    return readable;
}

void ENgcRenderSurface::Deselect()
{
    const ENgcTextureBase* const imp = m_pTexture ? m_pTexture->GetImplementation() : nullptr;
    if (imp && imp->GetImage()) {
        GXSetCopyFilter(GX_FALSE, nullptr, GX_FALSE, nullptr);
        GXSetTexCopySrc(0, 0, uint16_t(m_rsd.xsize), uint16_t(m_rsd.ysize));
        GXSetTexCopyDst(m_pTexture->GetXSize(), m_pTexture->GetYSize(), imp->GetGXTexFmt(), GX_FALSE);
        // GX_TRUE also clears the copied area of the frame buffer, so the picture afterwards
        // exists only in the texture.
        GXCopyTex(imp->GetImage(), GX_TRUE);
        GXPixModeSync();
        // Drops cached texels from before the copy; without it a draw could sample the old
        // picture. GXDrawDone then waits until the processor has finished, so the image is
        // complete on return.
        GXInvalidateTexAll();
        GXDrawDone();
    }
    m_isSelected = false;
}
