// Loads arbitrary bytes as a texture archive entry and as a texture's memory
// form, then refreshes the entry into the same texture. Nothing may be read
// past the entry, a texture may result only when its definition's levels
// and palette fit the header's size, its levels must be where the device
// says, and every device texture and its storage must go with the resource.
// Each texture made is drawn on a small triangle at two sizes, so the
// processor reads its finest level, its smallest and its palette as the
// device laid them out.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (entries made by
// the texture writer) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/base/core/EDataHeader.h"
#include "common/base/core/EMemoryFile.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/ngc/ENgcTexture.h"
#include "common/engine/resource/ERTexture.h"
#include "common/engine/resource/TextureLayout.h"
#include "tools/TextureWriter.h"
#include "fuzz/FuzzGraphics.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "tests/platform/gx/GXTestScene.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {


std::vector<uint8_t> Texels(const TextureFields& f)
{
    std::vector<uint8_t> bytes(size_t(TextureTexelBytes(f)));
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 13 + 1);
    return bytes;
}

void WriteSeed(const std::string& dir, const std::string& name, TextureFields f, size_t paletteBytes = 0)
{
    std::vector<uint8_t> entry;
    FuzzCheck(BuildTextureEntry(name, f, Texels(f), std::vector<uint8_t>(paletteBytes, 0x5A), entry).Ok(), name.c_str());
    WriteFuzzSeed(dir, name, entry);
}

void WriteSeeds(const std::string& dir)
{
    WriteSeed(dir, "rgba8-levels", TextureFieldsOf(16, 8, 32, 1, 3));
    WriteSeed(dir, "c4-odd", TextureFieldsOf(3, 5, 4, 131, 0));
    TextureFields c8 = TextureFieldsOf(8, 4, 8, 132, 1);
    c8.paletteFormat = 1;
    c8.paletteSize = 16;
    c8.bitsPerPaletteEntry = 16;
    WriteSeed(dir, "c8-palette", c8, 32);
    TextureFields split = TextureFieldsOf(8, 8, 4, 0, 2);
    split.paletteFormat = 2;
    split.paletteSize = 16;
    split.bitsPerPaletteEntry = 32;
    WriteSeed(dir, "c4-32-palette", split, 64);
    WriteSeed(dir, "cmpr", TextureFieldsOf(8, 8, 4, 129, 1));
    // A header may claim far more levels than the size has; none of them
    // may cost more than the ones that store something.
    WriteSeed(dir, "many-levels", TextureFieldsOf(4, 2, 32, 1, 65535));
    // The memory form of one-bit texels in four-texel tiles: a level must
    // hold its pitch × padded rows, not the packed bits.
    std::vector<uint8_t> image;
    const TextureFields oneBit = TextureFieldsOf(1, 33, 1, 1, 1);
    FuzzCheck(BuildTextureMemoryForm(oneBit, Texels(oneBit), {}, image).Ok(), "one-bit-tiles");
    WriteFuzzSeed(dir, "one-bit-tiles", image);
    // Sizes the processor does not read, each refused.
    WriteSeed(dir, "rgba8-at-8-bits", TextureFieldsOf(8, 8, 8, 1));
    WriteSeed(dir, "cmpr-at-8-bits", TextureFieldsOf(8, 8, 8, 129));
    TextureFields narrow4 = TextureFieldsOf(8, 8, 4, 131);
    narrow4.paletteFormat = 1;
    narrow4.paletteSize = 16;
    narrow4.bitsPerPaletteEntry = 8;
    WriteSeed(dir, "c4-8-bit-entries", narrow4, 16);
    TextureFields narrow8 = TextureFieldsOf(8, 4, 8, 132);
    narrow8.paletteFormat = 1;
    narrow8.paletteSize = 256;
    narrow8.bitsPerPaletteEntry = 4;
    WriteSeed(dir, "c8-4-bit-entries", narrow8, 128);
    TextureFields split16 = TextureFieldsOf(8, 4, 8, 138);
    split16.paletteFormat = 2;
    split16.paletteSize = 16;
    split16.bitsPerPaletteEntry = 16;
    WriteSeed(dir, "c8-32-16-bit-entries", split16, 32);
    // Mip-mapped and not square: the shorter side runs out two levels early.
    TextureFields tall = TextureFieldsOf(16, 4, 32, 1, 5);
    tall.flags = ENgcTextureBase::kFlagMipmapped;
    WriteSeed(dir, "rgba8-16x4-mipmapped", tall);
}

// The test scene's view and textured stage, and a second stage reading map
// 1 for the textures that use two.
void SetUpDrawing(int maps)
{
    GXTestSetUpTexturedScene();
    if (maps < 2) return;
    GXSetNumTevStages(2);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
}

// A triangle `pixels` wide at the buffer's corner, the texture stretched
// over it and half again beyond each side, so the wrap modes are read too.
void DrawTriangle(float pixels)
{
    const float w = pixels / float(GX_EFB_WIDTH), h = pixels / float(GX_EFB_HEIGHT);
    const float corners[3][4] = {{0, 0, -0.5f, -0.5f}, {w, 0, 1.5f, -0.5f}, {0, h, -0.5f, 1.5f}};
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
    for (const auto& c : corners) {
        GXPosition3f32(c[0], c[1], 0.5f);
        GXColor4u8(255, 255, 255, 255);
        GXTexCoord2f32(c[2], c[3]);
    }
    GXEnd();
}

// Drawn larger than most finest levels, then at two pixels, which asks for
// the smallest level.
void Draw(ETexture* texture)
{
    if (!texture) return;
    auto* const device = static_cast<ENgcTexture*>(texture);
    SetUpDrawing(device->GetTEXCount());
    device->Select(1, 0);
    DrawTriangle(96.0f);
    DrawTriangle(2.0f);
}

// The device's levels hold every stored level, each inside its storage.
void CheckLevels(ETexture* texture)
{
    auto* const device = static_cast<ENgcTexture*>(texture);
    int pitchX = 0;
    int pitchY = 0;
    const uint8_t* const base = device->UpdateMipLevel(0, pitchX, pitchY);
    const ETextureDef& def = texture->GetTextureDef();
    uint32_t w = def.xsize;
    uint32_t h = def.ysize;
    for (uint32_t level = 0; level < TextureStoredLevels(def.mipMapLevels) && (w | h) != 0; ++level) {
        const uint8_t* at = device->UpdateMipLevel(int(level), pitchX, pitchY);
        FuzzCheck(at != nullptr, "a level without storage");
        FuzzCheck(uint64_t(at - base) + uint64_t(pitchX) * uint32_t(pitchY) <= device->GetImageSize(),
                  "a level past the texture's storage");
        FuzzCheck(uint64_t(pitchX) >= TextureRowBytes(w, def.bitsPerImagePixel) && uint64_t(pitchY) >= h,
                  "a level narrower than its rows");
        w >>= 1;
        h >>= 1;
    }
}

// A texture only when the definition's data fits what the entry holds after it.
void CheckFits(const ERTexture& texture, uint64_t available)
{
    ETexture* const device = texture.GetTexture();
    if (!device) return;
    const ETextureDef& d = device->GetTextureDef();
    const uint64_t data = TextureDataBytes(d.xsize, d.ysize, d.mipMapLevels, d.bitsPerImagePixel, d.paletteFormat,
                                           d.paletteSize, d.bitsPerPaletteEntry);
    FuzzCheck(TextureDefinitionLayout::kStoredSize + data <= available, "a texture whose data does not fit");
    FuzzCheck(d.pfnAllocAlign == nullptr && d.pfnFree == nullptr, "a callback from the entry");
    CheckLevels(device);
}

// What follows the entry's header, or 0 when the header is refused.
uint64_t AfterHeader(const uint8_t* data, size_t size)
{
    EMemoryFile file(data, uint32_t(size));
    EDataHeader header;
    if (!header.Read(file, kTextureSignature, kTextureVersion, kTextureVersion)) return 0;
    return header.GetSize();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    FuzzSetUpGraphics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 20) return 0;
    const int32_t textures = _pGfx->GetTextureCount();
    const int32_t live = _ngcTexCount;
    const uint32_t bytes = _ngcTexMem;
    {
        EMemoryFile file(data, uint32_t(size));
        auto* const texture = static_cast<ERTexture*>(_textureman.AllocateAndLoadResource(&file, uint32_t(size), 1));
        FuzzCheck(texture != nullptr, "no resource");
        FuzzCheck(file.Tell() >= 0 && size_t(file.Tell()) <= size, "read past the entry");
        CheckFits(*texture, AfterHeader(data, size));
        Draw(texture->GetTexture());
        EMemoryFile again(data, uint32_t(size));
        texture->Refresh(&again);
        FuzzCheck(size_t(again.Tell()) <= size, "a refresh read past the entry");
        CheckFits(*texture, AfterHeader(data, size));
        Draw(texture->GetTexture());
        texture->SafeDelete();

        ERTexture memory;
        memory.Load(data, uint32_t(size));
        CheckFits(memory, size >= kTextureMemoryPrefixSize ? size - kTextureMemoryPrefixSize : 0);
        Draw(memory.GetTexture());
    }
    FuzzCheck(_pGfx->GetTextureCount() == textures, "a device texture outlived its resource");
    FuzzCheck(_ngcTexCount == live && _ngcTexMem == bytes, "texel storage outlived its texture");
    return 0;
}
