/*
 * Builds textures as a definition record followed by texels and palette. BuildTexturePayload
 * checks the sizes and joins the three parts, and the other builders wrap its result:
 * BuildTextureEntry puts a data header in front, BuildTextureMemoryForm a zeroed prefix. Outputs
 * are assigned only after the size checks pass, so a mismatch leaves them untouched.
 */
#include "tools/TextureWriter.h"

#include "common/base/core/ByteStream.h"
#include "common/engine/resource/TextureLayout.h"
#include "tools/DataHeaderWriter.h"

namespace {

using Def = TextureDefinitionLayout;

TStoredRecord<Def> Definition(const TextureFields& f)
{
    TStoredRecord<Def> def;
    def.Set<Def::pfnAllocAlign>(f.allocSlot);
    def.Set<Def::pfnFree>(f.freeSlot);
    def.Set<Def::flags>(f.flags);
    def.Set<Def::deadMipmapShift>(f.deadMipmapShift);
    def.Set<Def::xsize>(f.xsize);
    def.Set<Def::ysize>(f.ysize);
    def.Set<Def::paletteSize>(f.paletteSize);
    def.Set<Def::mipMapLevels>(f.mipMapLevels);
    def.Set<Def::imageFormat>(f.imageFormat);
    def.Set<Def::paletteFormat>(f.paletteFormat);
    def.Set<Def::bitsPerImagePixel>(f.bitsPerImagePixel);
    def.Set<Def::bitsPerPaletteEntry>(f.bitsPerPaletteEntry);
    def.Set<Def::name>(f.nameSlot);
    return def;
}

}  // namespace

// Sets the size and image format only; palette, flags and slots keep their defaults, for the
// caller to change afterwards.
TextureFields TextureFieldsOf(uint16_t xsize, uint16_t ysize, uint8_t bitsPerImagePixel, uint8_t imageFormat,
                              uint16_t mipMapLevels)
{
    TextureFields f;
    f.xsize = xsize;
    f.ysize = ysize;
    f.bitsPerImagePixel = bitsPerImagePixel;
    f.imageFormat = imageFormat;
    f.mipMapLevels = mipMapLevels;
    return f;
}

// The palette is not included. Callers can size their texels with this, since BuildTexturePayload
// compares against the same number.
uint64_t TextureTexelBytes(const TextureFields& f)
{
    return TextureDataBytes(f.xsize, f.ysize, f.mipMapLevels, f.bitsPerImagePixel, 0, 0, 0);
}

WriteStatus BuildTexturePayload(const TextureFields& fields, const std::vector<uint8_t>& texels,
                                const std::vector<uint8_t>& palette, std::vector<uint8_t>& payload)
{
    const uint64_t texelBytes = TextureTexelBytes(fields);
    // The match must be exact: surplus bytes would push the palette away from the place right
    // after the texels.
    if (texels.size() != texelBytes) {
        return WriteStatus::Failure("texture levels need " + std::to_string(texelBytes) + " bytes, not " +
                                    std::to_string(texels.size()));
    }
    // A palette format of 0 means no palette, whatever paletteSize says, and the palette passed in
    // must then be empty.
    const uint64_t paletteBytes =
        fields.paletteFormat != 0 ? TexturePaletteBytes(fields.paletteSize, fields.bitsPerPaletteEntry) : 0;
    if (palette.size() != paletteBytes) {
        return WriteStatus::Failure("texture palette needs " + std::to_string(paletteBytes) + " bytes, not " +
                                    std::to_string(palette.size()));
    }
    // The three parts follow each other with no padding added between them.
    EByteWriter out;
    const TStoredRecord<Def> def = Definition(fields);
    out.PutBytes(def.Bytes(), def.Size());
    out.PutBytes(texels.data(), texels.size());
    out.PutBytes(palette.data(), palette.size());
    payload = out.Take();
    return WriteStatus::Success();
}

WriteStatus BuildTextureEntry(const std::string& name, const TextureFields& fields, const std::vector<uint8_t>& texels,
                              const std::vector<uint8_t>& palette, std::vector<uint8_t>& entry)
{
    std::vector<uint8_t> payload;
    if (WriteStatus s = BuildTexturePayload(fields, texels, palette, payload); !s.Ok()) return s;
    DataHeaderFields header;
    header.version = kTextureVersion;
    header.signature = kTextureSignature;
    header.name = name;
    return BuildDataEntry(header, payload, entry);
}

WriteStatus BuildColourTextureEntry(const std::string& name, const uint8_t rgba[4], std::vector<uint8_t>& entry)
{
    std::vector<uint8_t> texels;
    // An 8 by 8 image at 32 bits has 64 pixels of 4 bytes, 256 in all. Every pixel is the same, so
    // their order within the image does not matter.
    for (int i = 0; i < 64; ++i) texels.insert(texels.end(), rgba, rgba + 4);
    return BuildTextureEntry(name, TextureFieldsOf(8, 8, 32, 1), texels, {}, entry);
}

WriteStatus BuildTextureMemoryForm(const TextureFields& fields, const std::vector<uint8_t>& texels,
                                   const std::vector<uint8_t>& palette, std::vector<uint8_t>& image)
{
    std::vector<uint8_t> payload;
    if (WriteStatus s = BuildTexturePayload(fields, texels, palette, payload); !s.Ok()) return s;
    // The definition record therefore starts at offset kTextureMemoryPrefixSize, and this form
    // carries no data header or name.
    image.assign(kTextureMemoryPrefixSize, 0);
    image.insert(image.end(), payload.begin(), payload.end());
    return WriteStatus::Success();
}
