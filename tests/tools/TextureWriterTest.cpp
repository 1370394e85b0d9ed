/*
 * Checks texture entries byte by byte and the length rules for texels and palettes. Fields and raw
 * data go into the writer, which must lay them out after a 32-byte definition or refuse them when
 * their lengths do not follow from the fields. The same definition and data are also checked in
 * the memory form.
 */
#include "tools/TextureWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(TextureWriterTest, AnEntryIsTheHeaderTheDefinitionTheLevelsAndThePalette)
{
    TextureFields f;
    f.flags = 0x80;
    f.deadMipmapShift = 1.0f;
    f.xsize = 2;
    f.ysize = 2;
    f.mipMapLevels = 2;
    f.imageFormat = 132;
    f.bitsPerImagePixel = 8;
    f.paletteFormat = 1;
    f.paletteSize = 2;
    f.bitsPerPaletteEntry = 16;
    f.allocSlot = 0x80001000;
    f.nameSlot = 0x80002000;
    // Level 0: 2 rows of 2 bytes; level 1: one of 1.
    const std::vector<uint8_t> texels = {1, 2, 3, 4, 5};
    std::vector<uint8_t> entry;
    // The data lengths follow from the fields: 2 x 2 and 1 x 1 texels of 8 bits make 5 bytes, and
    // two palette entries of 16 bits make 4. With the definition that is 41, the 0x29 in the
    // length word.
    ASSERT_TRUE(BuildTextureEntry("", f, texels, {0xA, 0xB, 0xC, 0xD}, entry).Ok());
    const std::vector<uint8_t> expected = {
        0x00, 0x00, 0x00, 0x09, 'T', 'X', 'F', 'L', 0, 0, 0, 0, 0, 0, 0, 0,  // version 9, 'TXFL', no name
        0x00, 0x00, 0x00, 0x29,                                              // 32 + 5 + 4 bytes follow
        0x80, 0x00, 0x10, 0x00,                                              // allocation slot
        0x00, 0x00, 0x00, 0x00,                                              // free slot
        0x00, 0x00, 0x00, 0x80,                                              // flags
        0x3F, 0x80, 0x00, 0x00,                                              // deadMipmapShift 1.0
        0x00, 0x02, 0x00, 0x02, 0x00, 0x02, 0x00, 0x02,                      // 2 x 2, 2 entries, 2 levels
        0x84, 0x01, 0x08, 0x10,                                              // formats and bits
        0x80, 0x00, 0x20, 0x00,                                              // name slot
        1,    2,    3,    4,    5,    0xA,  0xB,  0xC,  0xD,
    };
    EXPECT_EQ(entry, expected);
}

TEST(TextureWriterTest, TexelsOrAPaletteOfAnotherLengthAreRefused)
{
    TextureFields f;
    f.xsize = 3;
    f.ysize = 2;
    // Rows are rounded up to whole bytes: 3 pixels of 4 bits are 12 bits, so 2 bytes a row and 4
    // for both rows. Three bytes would only do if rows were packed together.
    f.bitsPerImagePixel = 4;  // rows of 2 bytes
    std::vector<uint8_t> out;
    EXPECT_TRUE(BuildTexturePayload(f, {1, 2, 3, 4}, {}, out).Ok());
    EXPECT_FALSE(BuildTexturePayload(f, {1, 2, 3}, {}, out).Ok());
    EXPECT_FALSE(BuildTexturePayload(f, {1, 2, 3, 4}, {9}, out).Ok()) << "a palette without a palette format";
    f.paletteFormat = 1;
    f.paletteSize = 3;
    // The palette rounds up as well: 3 entries of 4 bits are 12 bits, so 2 bytes are accepted and
    // 1 is refused.
    f.bitsPerPaletteEntry = 4;
    EXPECT_TRUE(BuildTexturePayload(f, {1, 2, 3, 4}, {5, 6}, out).Ok());
    EXPECT_FALSE(BuildTexturePayload(f, {1, 2, 3, 4}, {5}, out).Ok());
    std::vector<uint8_t> image;
    ASSERT_TRUE(BuildTextureMemoryForm(f, {1, 2, 3, 4}, {5, 6}, image).Ok());
    // Four zero bytes come first, then the 32 bytes of the definition, then 4 texel and 2 palette
    // bytes.
    ASSERT_EQ(image.size(), 4u + 32u + 6u);
    EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + 4), std::vector<uint8_t>(4, 0));
}

}  // namespace
