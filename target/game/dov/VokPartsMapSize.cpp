/*
 * Picks the creation multiplier from a cheat variable and turns either multiplier into the
 * definition of a square texture with a palette.
 */
#include "target/game/dov/VokPartsMapSize.h"

#include "common/engine/graphics/ETexture.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/objectdata/Globs.h"

void UpdateVokPartsMapSizeMultiplier()
{
    gVokPartsMapSizeMultiplier_DOV = GetULMGlobals()->Cheats.m_display_game_assets_in_dov ? 1 : 2;
}

void GetSkinTextureDef(ETextureDef& def, bool bHighRes)
{
    // 128 x 2 gives 256 and 128 x 1 gives 128; a multiplier of 4 would make 512, which the mask
    // turns into 0.
    const uint16_t side = uint16_t(kVokPartsMapUnits * GetVokPartsMapSizeMultiplier(!bHighRes)) & 0x1FF;
    def.xsize = side;
    def.ysize = side;
    def.bitsPerImagePixel = 8;
    def.paletteSize = 256;
    def.bitsPerPaletteEntry = 32;
    def.imageFormat = 138;
    def.paletteFormat = 2;
    def.flags = (def.flags | ETextureDef::kSwizzled) & ~ETextureDef::kTileFlags;
}
