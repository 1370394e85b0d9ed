/*
 * Checks a big-endian texture file's header and exposes its texels in place, without copying. A
 * palette must be bound first; the texture object is then built from its pointer, size and format.
 */
#include "platform/tpl/TPL.h"

namespace {

// Assembled bytewise, so neither host byte order nor the file's alignment matters.
uint32_t TplRead32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t TplRead16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

bool TplIsDirectFormat(uint32_t format)
{
    switch (format) {
    case GX_TF_I4: case GX_TF_I8: case GX_TF_IA4: case GX_TF_IA8:
    case GX_TF_RGB565: case GX_TF_RGB5A3: case GX_TF_RGBA8: case GX_TF_CMPR: return true;
    default: return false;
    }
}

}  // namespace

bool TPLBind(TPLPalette* palette, const void* file, uint32_t size)
{
    *palette = TPLPalette{};
    // Must precede the reads below, which reach byte 23. The palette is already cleared, so every
    // failure leaves it unbound.
    if (!file || size < TPL_HEADER_SIZE) return false;
    const auto* bytes = static_cast<const uint8_t*>(file);
    const uint16_t width = TplRead16(bytes + 8);
    const uint16_t height = TplRead16(bytes + 10);
    const uint32_t format = TplRead32(bytes + 12);
    const uint32_t offset = TplRead32(bytes + 16);
    const uint32_t length = TplRead32(bytes + 20);
    if (TplRead32(bytes) != TPL_MAGIC || TplRead32(bytes + 4) != 1) return false;
    if (width == 0 || height == 0 || width > TPL_MAX_SIZE || height > TPL_MAX_SIZE) return false;
    if (!TplIsDirectFormat(format)) return false;
    if (offset < TPL_HEADER_SIZE || offset % TPL_TEXEL_ALIGN != 0) return false;
    // Added in 64 bits: offset 0xFFFFFFE0 plus length 0x40 would wrap to 0x20 in 32 bits and pass.
    if (uint64_t(offset) + length > size) return false;
    if (length < GXGetTexBufferSize(width, height, format, GX_FALSE, 0)) return false;
    *palette = {bytes + offset, width, height, format};
    return true;
}

bool TPLGetGXTexObjFromPalette(const TPLPalette* palette, GXTexObj* obj, uint32_t id)
{
    if (!palette || !palette->texels || id != 0) return false;
    GXInitTexObj(obj, palette->texels, palette->width, palette->height, palette->format, GX_CLAMP, GX_CLAMP,
                 GX_FALSE);
    return true;
}
