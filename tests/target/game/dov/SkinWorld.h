// What the skin tests share: the console's graphics manager and the texture
// manager over a small disc, with textures made in code and entered in the
// manager under a name's id (the manager owns them), filled and read back as
// colour words 0xRRGGBBAA.
#pragma once

#include "common/engine/resource/ERTexture.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/dov/VokPartsMapSize.h"
#include "tests/common/engine/graphics/TextureWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

inline constexpr uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | a;
}

class SkinWorld : public TextureWorld {
protected:
    void SetUp() override
    {
        TextureWorld::SetUp();
        gVokPartsMapSizeMultiplier_DOV = 2;
        std::vector<ResourceEntry> entries = DiscEntries();
        entries.push_back(KindEntry("textures", "grass", SmallTextureEntry(1)));
        StartKinds(entries);
    }
    // What a fixture puts on the disc beside a texture.
    virtual std::vector<ResourceEntry> DiscEntries() const { return {}; }
    void TearDown() override
    {
        for (ERTexture* resource : m_entered) _textureman.DelRef(resource, DISABLE_CACHING);
        m_entered.clear();
        gVokPartsMapSizeMultiplier_DOV = 2;
        TextureWorld::TearDown();
    }

    static ETexture* Device32(uint16_t w, uint16_t h)
    {
        ETextureDef def;
        def.xsize = w;
        def.ysize = h;
        def.imageFormat = 1;
        def.bitsPerImagePixel = 32;
        return _pGfx->CreateTexture(def);
    }
    static ETexture* Device8(uint16_t w, uint16_t h)
    {
        ETextureDef def;
        def.xsize = w;
        def.ysize = h;
        def.imageFormat = 138;
        def.paletteFormat = 2;
        def.paletteSize = 256;
        def.bitsPerImagePixel = 8;
        def.bitsPerPaletteEntry = 32;
        return _pGfx->CreateTexture(def);
    }

    // The texture (which may be none) as a resource of the manager under the name's id.
    ERTexture* Enter(const char* name, ETexture* texture)
    {
        auto* const resource = new ERTexture;
        resource->Attach(texture);
        resource->SetResId(EResourceManager::CalcId(name));
        EXPECT_TRUE(_textureman.AddResource(resource, EResourceManager::CalcId(name))) << name;
        m_entered.push_back(resource);
        return resource;
    }
    // A w x h texture of one colour.
    uint32_t Solid32(const char* name, uint16_t w, uint16_t h, uint32_t colour)
    {
        ETexture* const texture = Device32(w, h);
        Fill(texture, std::vector<uint32_t>(size_t(w) * h, colour));
        return Enter(name, texture)->GetResId();
    }
    // A w x h 8-bit texture whose every texel is palette entry 1.
    uint32_t Solid8(const char* name, uint16_t w, uint16_t h, uint32_t entry1)
    {
        ETexture* const texture = Device8(w, h);
        Fill(texture, std::vector<uint32_t>(size_t(w) * h, 1));
        FillPalette(texture, {0, entry1});
        return Enter(name, texture)->GetResId();
    }
    // Texel (x, y) of a 32-bit texture, or the palette colour of an 8-bit one's.
    static uint32_t TexelAt(ETexture* texture, uint32_t x, uint32_t y)
    {
        const uint32_t value = Read(texture)[size_t(y) * texture->GetXSize() + x];
        if (texture->GetBitsPerImagePixel() == 32) return value;
        return ReadPalette(texture, 256)[value];
    }

    std::vector<ERTexture*> m_entered;
};
