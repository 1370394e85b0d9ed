// The palette formats with 32-bit palette entries, which the graphics
// processor cannot look up: the palette is split into two 16-bit palettes,
// red-green and blue-alpha, read through two texture maps over the same
// image and put back together by two texture-environment stages. A tiled
// texture stores the two halves one after the other in its palette.
#pragma once

#include "common/engine/ngc/ENgcTextureFormats.h"

// The split shared by both index sizes.
class ENgcTextureSplitPalette {
public:
    // Each entry (b0, b1, b2, b3) of source becomes (b1, b0) of rg and
    // (b3, b2) of ba.
    static void Split(const uint8_t* source, uint32_t entries, uint8_t* rg, uint8_t* ba);
    // The inverse: entry j is (rg[2j + 1], rg[2j], ba[2j + 1], ba[2j]).
    static void Join(const uint8_t* rg, const uint8_t* ba, uint32_t entries, uint8_t* dest);
};

// The state and selection both classes add to their index format.
template <class IndexFormat>
class TENgcTextureTwoPalette : public IndexFormat {
public:
    ~TENgcTextureTwoPalette() override;
    bool Create(const ETextureDef& def) override;
    void UpdateEnd() override;
    int GetTEVStageCount() const override { return 2; }
    int GetTEXCount() const override { return 2; }
    void Select(int texturecount, int texMap) override;
    using IndexFormat::Select;

    const uint8_t* GetPaletteRG() const { return m_pPaletteRG; }
    const uint8_t* GetPaletteBA() const { return m_pPaletteBA; }

protected:
    // The split, for every update but a read-only one, when the image is
    // linear or source (a working palette) is given.
    void SplitPalettes(const uint8_t* workingPalette);

    GXTexObj m_texObj2 = {};
    GXTlutObj m_tlutObj2 = {};
    uint32_t m_tlutName2 = 0;
    uint8_t* m_pPaletteRG = nullptr;
    uint8_t* m_pPaletteBA = nullptr;
    bool m_ownsSplit = false;
};

class ENgcTextureC4_32 : public TENgcTextureTwoPalette<ENgcTextureC4> {};

class ENgcTextureC8_32 : public TENgcTextureTwoPalette<ENgcTextureC8> {
public:
    ~ENgcTextureC8_32() override;
    // A 32-bit working palette rebuilt from the two halves, for the program
    // to edit; the next UpdateEnd splits it again and frees it.
    uint8_t* UpdatePaletteDeswizzled() override;
    void UpdateEnd() override;

private:
    uint8_t* m_pUpdatePalette = nullptr;
};
