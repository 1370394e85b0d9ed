// Texture-palette files on the host: a file that carries one texture in the
// graphics processor's own layout, in a form of our own (big-endian):
//
//   0  'OTPL'            4  texture count, 1
//   8  width (16 bits)  10  height (16 bits)
//  12  texture format (a direct GX_TF_ format, no colour index)
//  16  offset of the texels from the file's start, a multiple of 32
//  20  bytes of texels, at least the level's size;  24..31 zero
//
// Binding checks the header against the file's size and keeps the file's
// bytes as they are; the texture object then points into them, so the file
// must outlive every draw of it.
#pragma once

#include "platform/gx/GX.h"

#include <cstdint>

inline constexpr uint32_t TPL_MAGIC = 0x4F54504C;  // 'OTPL'
inline constexpr uint32_t TPL_HEADER_SIZE = 32;
inline constexpr uint32_t TPL_TEXEL_ALIGN = 32;
inline constexpr uint16_t TPL_MAX_SIZE = 1024;

struct TPLPalette {
    const uint8_t* texels = nullptr;  // null until bound
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t format = 0;
};

// Fills palette from the file's bytes; false, leaving it unbound, for a
// header that does not fit the file or names no texture we can sample.
bool TPLBind(TPLPalette* palette, const void* file, uint32_t size);
// The texture id of a bound palette (only id 0 exists) as a clamped texture
// without mipmaps; false, leaving obj alone, otherwise.
bool TPLGetGXTexObjFromPalette(const TPLPalette* palette, GXTexObj* obj, uint32_t id);
