// What the texture-utility and image-writer tests share: console textures
// made through the graphics manager, filled and read back as colour words
// (stored big-endian: bytes R, G, B, A), and destroyed as each test ends.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ETexture.h"
#include "common/engine/graphics/TextureUtils.h"
#include "tests/common/engine/resource/GraphicsKindsWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Creates 32-bit and palette textures through the graphics manager, and writes and reads their
// texels and palettes as plain numbers. The two Make functions pass each new texture through Keep,
// which records it in a list that TearDown empties, so tests do not destroy textures themselves.
// Fill and Read lift the swizzle flag before the update and put it back afterwards, so row-major
// order holds for swizzled textures too. The palette functions share one choice of view, which
// lets a split palette be handled as whole colour words.
class TextureWorld : public GraphicsKindsWorld {
protected:
    void TearDown() override
    {
        // The textures go before the base class tears down its world, because destroying them
        // still needs the graphics manager.
        for (ETexture* texture : m_made) _pGfx->Destroy(texture);
        m_made.clear();
        GraphicsKindsWorld::TearDown();
    }

    ETexture* Keep(ETexture* texture)
    {
        // Null is passed through but not recorded, so a test can wrap a creation that may fail and
        // check the result itself.
        if (texture != nullptr) m_made.push_back(texture);
        return texture;
    }

    ETexture* Make32(uint16_t w, uint16_t h, uint32_t flags = 0)
    {
        ETextureDef def;
        def.xsize = w;
        def.ysize = h;
        def.flags = flags;
        def.imageFormat = 1;
        def.bitsPerImagePixel = 32;
        ETexture* const texture = Keep(_pGfx->CreateTexture(def));
        // Records a failure but does not stop the test, so the caller still receives the null
        // pointer.
        EXPECT_NE(texture, nullptr);
        return texture;
    }

    ETexture* Make8(uint16_t w, uint16_t h, uint16_t paletteSize = 256, uint32_t flags = 0)
    {
        ETextureDef def;
        def.xsize = w;
        def.ysize = h;
        def.flags = flags;
        // PaletteOf tests for this same image format to choose the palette view, so the two must
        // change together.
        def.imageFormat = 138;
        def.paletteFormat = 2;
        def.paletteSize = paletteSize;
        def.bitsPerImagePixel = 8;
        def.bitsPerPaletteEntry = 32;
        ETexture* const texture = Keep(_pGfx->CreateTexture(def));
        EXPECT_NE(texture, nullptr);
        return texture;
    }

    // Row-major colour words of a 32-bit texture, or indices of an 8-bit one,
    // written in one update through the linear copy, as the utilities write.
    static void Fill(ETexture* texture, const std::vector<uint32_t>& values)
    {
        int pitch = 0;
        int rows = 0;
        // The flag has to be cleared before UpdateBegin and restored after UpdateEnd, so that the
        // level opened in between is the linear copy.
        const bool wasSwizzled = TextureUtils::PrepareTextureForUpdateBegin(texture);
        texture->UpdateBegin(E_TEXUPDATE_DISCARD);
        uint8_t* const level = texture->UpdateMipLevel(0, pitch, rows);
        const uint32_t w = texture->GetXSize();
        const bool wide = texture->GetBitsPerImagePixel() == 32;
        // Fewer values than texels are allowed and leave the rest unwritten. More than width x
        // height would run past the level, and nothing here checks for that.
        for (size_t i = 0; i < values.size(); ++i) {
            // The pitch is in bytes and can exceed the visible row. With a 2-wide 32-bit texture
            // padded to four texels it is 16, so value 3 lands at 16 + 4 = 20.
            uint8_t* const at = level + (i / w) * size_t(pitch) + (i % w) * (wide ? 4 : 1);
            if (wide)
                StoreBE32(at, values[i]);
            else
                *at = uint8_t(values[i]);
        }
        texture->UpdateEnd();
        TextureUtils::PostUpdateEnd(texture, wasSwizzled);
    }

    static std::vector<uint32_t> Read(ETexture* texture)
    {
        int pitch = 0;
        int rows = 0;
        const bool wasSwizzled = TextureUtils::PrepareTextureForUpdateBegin(texture);
        texture->UpdateBegin(E_TEXUPDATE_READONLY);
        const uint8_t* const level = texture->UpdateMipLevel(0, pitch, rows);
        const uint32_t w = texture->GetXSize();
        const bool wide = texture->GetBitsPerImagePixel() == 32;
        std::vector<uint32_t> values;
        for (size_t i = 0; i < size_t(w) * texture->GetYSize(); ++i) {
            const uint8_t* const at = level + (i / w) * size_t(pitch) + (i % w) * (wide ? 4 : 1);
            // Loads big-endian explicitly, so the words match those passed to Fill on hosts of
            // either byte order.
            values.push_back(wide ? LoadBE32(at) : *at);
        }
        texture->UpdateEnd();
        TextureUtils::PostUpdateEnd(texture, wasSwizzled);
        return values;
    }

    // Colour words of the palette; a two-palette texture's through its
    // 32-bit working palette.
    static void FillPalette(ETexture* texture, const std::vector<uint32_t>& words)
    {
        // Opens the palette alone and leaves the swizzle flag as it is, since PaletteOf already
        // picks a view with whole colour words.
        texture->UpdateBegin(E_TEXUPDATE_PALETTE);
        uint8_t* const palette = PaletteOf(texture);
        for (size_t i = 0; i < words.size(); ++i) StoreBE32(palette + 4 * i, words[i]);
        texture->UpdateEnd();
    }

    static std::vector<uint32_t> ReadPalette(ETexture* texture, size_t count)
    {
        std::vector<uint32_t> words;
        texture->UpdateBegin(E_TEXUPDATE_PALETTE);
        const uint8_t* const palette = PaletteOf(texture);
        // The count is not checked against the palette's size, so callers must keep within the
        // entries it has.
        for (size_t i = 0; i < count; ++i) words.push_back(LoadBE32(palette + 4 * i));
        texture->UpdateEnd();
        return words;
    }

    static uint8_t* PaletteOf(ETexture* texture)
    {
        // The returned pointer belongs to the open update, so this must be called between
        // UpdateBegin and UpdateEnd.
        return texture->GetTextureDef().imageFormat == 138 ? texture->UpdatePaletteDeswizzled()
                                                            : texture->UpdatePalette();
    }

    // The textures still to be destroyed. A test must not destroy one of these itself, or TearDown
    // would do it a second time.
    std::vector<ETexture*> m_made;
};
