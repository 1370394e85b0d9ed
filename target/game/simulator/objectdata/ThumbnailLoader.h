// ThumbnailLoader: streams one type's portrait as a 'thmb' resource — 1,024
// texel indices of a 32 x 32 8-bit texture, row by row, then its 256
// palette entries of four bytes (alpha fourth) — and makes the empty
// portrait a person gets when none can be found. Reading builds a new
// texture and hands it to the selector, which owns it from then on.
#pragma once

#include <cstdint>

class ETexture;
class ObjSelector;
class ReconBuffer;

class ThumbnailLoader {
public:
    static constexpr int32_t kResType = 0x74686D62;  // 'thmb'
    static constexpr uint16_t kSize = 32;
    static constexpr int32_t kTexelBytes = kSize * kSize;
    static constexpr int32_t kPaletteEntries = 256;
    static constexpr int32_t kPaletteBytes = kPaletteEntries * 4;

    explicit ThumbnailLoader(ObjSelector* sel) : fSelector(sel) {}

    // Writing: nothing without a portrait texture. Reading: a texture of the
    // stored bytes becomes the selector's portrait; a stream that ends early
    // leaves the selector as it was.
    void DoStream(ReconBuffer* r, int32_t version);

    // A 32 x 32 checkerboard of 16 x 16 squares, index 0 top left and bottom
    // right, 255 elsewhere; null when no texture can be made.
    static ETexture* CreateEmptyThumbnail();
    // Whether a texture has the portrait's layout: 32 x 32, 8-bit indices
    // into 256 four-byte entries.
    static bool HasThumbnailLayout(const ETexture* texture);
    // Copies texels and palette (the host's row pitch left out) to or from
    // the two stored arrays; false without storage.
    static bool ReadTexture(ETexture* texture, uint8_t* texels, uint8_t* palette);
    static bool WriteTexture(ETexture* texture, const uint8_t* texels, const uint8_t* palette);
    // Portraits saved with every alpha at 128 or below were made on the
    // half-range scale: each alpha becomes 2a - 1 within 0..255.
    static void WidenHalfRangeAlpha(uint8_t* palette);

private:
    ObjSelector* fSelector;
};
