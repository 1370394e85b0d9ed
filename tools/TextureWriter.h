// Builds texture archive entries ('TXFL', version 9) and the memory form of
// a texture: the 32-byte definition, then the stored rows of every mip level
// and the palette, as the texture resource reads them. Used by the texture
// and shader tests, the fuzz seeds and the demo data set.
#pragma once

#include "tools/WriteStatus.h"

#include <cstdint>
#include <string>
#include <vector>

struct TextureFields {
    uint32_t flags = 0;
    float deadMipmapShift = 0.0f;
    uint16_t xsize = 0;
    uint16_t ysize = 0;
    uint16_t paletteSize = 0;
    uint16_t mipMapLevels = 0;
    uint8_t imageFormat = 1;
    uint8_t paletteFormat = 0;
    uint8_t bitsPerImagePixel = 32;
    uint8_t bitsPerPaletteEntry = 0;
    // The callback and name slots, which the reader never uses.
    uint32_t allocSlot = 0;
    uint32_t freeSlot = 0;
    uint32_t nameSlot = 0;
};

// The fields of a texture without palette.
TextureFields TextureFieldsOf(uint16_t xsize, uint16_t ysize, uint8_t bitsPerImagePixel, uint8_t imageFormat,
                              uint16_t mipMapLevels = 0);

// The bytes of every level's rows, in level order, that the fields need.
uint64_t TextureTexelBytes(const TextureFields& fields);

// The definition, the texels and (with a palette format) the palette.
// Refuses texels or a palette of another length than the fields need, and a
// palette without a palette format.
WriteStatus BuildTexturePayload(const TextureFields& fields, const std::vector<uint8_t>& texels,
                                const std::vector<uint8_t>& palette, std::vector<uint8_t>& payload);

// The data header ('TXFL', version 9, the name), then the payload.
WriteStatus BuildTextureEntry(const std::string& name, const TextureFields& fields, const std::vector<uint8_t>& texels,
                              const std::vector<uint8_t>& palette, std::vector<uint8_t>& entry);

// An 8 x 8 RGBA8 texture's entry all of one colour (R, G, B, A), as the
// demo's plain pictures use.
WriteStatus BuildColourTextureEntry(const std::string& name, const uint8_t rgba[4], std::vector<uint8_t>& entry);

// The memory form: one 32-bit word (0), then the payload.
WriteStatus BuildTextureMemoryForm(const TextureFields& fields, const std::vector<uint8_t>& texels,
                                   const std::vector<uint8_t>& palette, std::vector<uint8_t>& image);
