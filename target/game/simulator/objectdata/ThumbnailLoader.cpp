/*
 * Moves a palettised portrait between a selector's texture and a flat stream, and builds a
 * placeholder portrait. Both directions go through two plain arrays, texels and palette, which
 * ReadTexture fills from a texture and WriteTexture copies into one. New textures come from one
 * helper that checks their layout. They belong to this code until SetThumbnail or the return hands
 * them over, so a failure before that destroys them.
 */
#include "target/game/simulator/objectdata/ThumbnailLoader.h"

#include "common/engine/graphics/ETexture.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/TextureUtils.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/objectdata/ObjSelector.h"

#include <array>

namespace {

ETexture* NewThumbnailTexture(const char* name)
{
    ETexture* const texture = TextureUtils::CreateTexture8(name, ThumbnailLoader::kSize, ThumbnailLoader::kSize, nullptr);
    // The copy loops rely on fixed sizes, so a texture that came out in another layout is
    // destroyed here instead of being returned.
    if (texture && !ThumbnailLoader::HasThumbnailLayout(texture)) {
        _pGfx->Destroy(texture);
        return nullptr;
    }
    return texture;
}

}  // namespace

bool ThumbnailLoader::HasThumbnailLayout(const ETexture* texture)
{
    return texture && texture->GetXSize() == kSize && texture->GetYSize() == kSize &&
           texture->GetBitsPerImagePixel() == 8 && texture->GetPaletteSize() == kPaletteEntries &&
           texture->GetTextureDef().bitsPerPaletteEntry == 32;
}

bool ThumbnailLoader::ReadTexture(ETexture* texture, uint8_t* texels, uint8_t* palette)
{
    if (!HasThumbnailLayout(texture)) return false;
    const TextureUpdateBracket access(texture, E_TEXUPDATE_READWRITE, TextureUpdateBracket::PaletteView::kDeswizzled);
    if (!access.HasPixels() || access.Palette() == nullptr) return false;
    for (uint32_t y = 0; y < kSize; ++y)
        for (uint32_t x = 0; x < kSize; ++x) texels[y * kSize + x] = access.Row(y)[x];
    for (int32_t i = 0; i < kPaletteBytes; ++i) palette[i] = access.Palette()[i];
    return true;
}

bool ThumbnailLoader::WriteTexture(ETexture* texture, const uint8_t* texels, const uint8_t* palette)
{
    if (!HasThumbnailLayout(texture)) return false;
    const TextureUpdateBracket access(texture, E_TEXUPDATE_READWRITE, TextureUpdateBracket::PaletteView::kDeswizzled);
    if (!access.HasPixels() || access.Palette() == nullptr) return false;
    for (uint32_t y = 0; y < kSize; ++y)
        for (uint32_t x = 0; x < kSize; ++x) access.Row(y)[x] = texels[y * kSize + x];
    for (int32_t i = 0; i < kPaletteBytes; ++i) access.Palette()[i] = palette[i];
    return true;
}

void ThumbnailLoader::WidenHalfRangeAlpha(uint8_t* palette)
{
    // One alpha above 128 shows the full scale, so the palette is left alone before a single entry
    // is changed.
    for (int32_t i = 0; i < kPaletteEntries; ++i)
        if (palette[4 * i + 3] > 128) return;
    for (int32_t i = 0; i < kPaletteEntries; ++i) {
        // 128 becomes 255, 64 becomes 127, and 0 would become -1, which is clamped to 0.
        const int32_t widened = 2 * int32_t(palette[4 * i + 3]) - 1;
        palette[4 * i + 3] = uint8_t(widened < 0 ? 0 : (widened > 255 ? 255 : widened));
    }
}

void ThumbnailLoader::DoStream(ReconBuffer* r, int32_t)
{
    std::array<uint8_t, kTexelBytes> texels{};
    std::array<uint8_t, kPaletteBytes> palette{};
    if (!r->IsReading()) {
        // Both arrays are filled before the first byte is written, so a failed read adds nothing
        // to the stream.
        if (!fSelector || !ReadTexture(fSelector->GetThumbnailTexture(), texels.data(), palette.data())) return;
        r->Recon8(reinterpret_cast<int8_t*>(texels.data()), kTexelBytes);
        r->Recon8(reinterpret_cast<int8_t*>(palette.data()), kPaletteBytes);
        return;
    }
    r->Recon8(reinterpret_cast<int8_t*>(texels.data()), kTexelBytes);
    r->Recon8(reinterpret_cast<int8_t*>(palette.data()), kPaletteBytes);
    // Tested after both blocks, so 2,048 bytes are asked for even when there is no selector to
    // receive them.
    if (r->Failed() || !fSelector) return;
    WidenHalfRangeAlpha(palette.data());
    ETexture* const texture = NewThumbnailTexture("*thumbnail1*");
    if (!texture) return;
    if (!WriteTexture(texture, texels.data(), palette.data())) {
        _pGfx->Destroy(texture);
        return;
    }
    fSelector->SetThumbnail(texture);
}

ETexture* ThumbnailLoader::CreateEmptyThumbnail()
{
    ETexture* const texture = NewThumbnailTexture("*thumbnail2*");
    if (!texture) return nullptr;
    std::array<uint8_t, kTexelBytes> texels{};
    // At x 20, y 5 the two tests differ, giving 255; at x 20, y 20 both are false, so they agree
    // and give 0.
    for (uint32_t y = 0; y < kSize; ++y)
        for (uint32_t x = 0; x < kSize; ++x) texels[y * kSize + x] = ((x < 16) == (y < 16)) ? 0 : 255;
    std::array<uint8_t, kPaletteBytes> palette;
    palette.fill(0x55);
    const uint8_t first[4] = {0x00, 0x00, 0x00, 0xFF};
    const uint8_t last[4] = {0x00, 0xFF, 0x00, 0x00};
    // Entry 0 takes bytes 0..3 and entry 255 bytes 1020..1023, the two entries the texels use; the
    // other 254 keep 0x55 in all four bytes.
    for (int32_t i = 0; i < 4; ++i) {
        palette[size_t(i)] = first[i];
        palette[size_t(kPaletteBytes - 4 + i)] = last[i];
    }
    if (!WriteTexture(texture, texels.data(), palette.data())) {
        _pGfx->Destroy(texture);
        return nullptr;
    }
    return texture;
}
