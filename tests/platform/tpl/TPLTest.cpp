// Palette files: what the writer makes binds and samples as its texels, a
// header that does not fit its file or names no direct texture is refused,
// and the writer refuses what the reader would.
#include "platform/tpl/TPL.h"

#include "tools/TplWriter.h"

#include <cstdint>
#include <vector>

namespace {

// An 8 x 4 intensity texture: one tile, texel i at byte i.
std::vector<uint8_t> TplTestFile()
{
    // This format takes one byte a texel, so 8 x 4 needs exactly 32; the last value is 31 * 8 =
    // 248, which still fits a byte.
    std::vector<uint8_t> texels(32);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(i * 8);
    std::vector<uint8_t> file;
    EXPECT_TRUE(BuildTpl(8, 4, GX_TF_I8, texels, file).Ok());
    return file;
}

void TplPatch32(std::vector<uint8_t>& file, size_t at, uint32_t v)
{
    // The most significant byte goes first: 0x08010004 is stored as 08 01 00 04.
    for (int i = 0; i < 4; ++i) file[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

TEST(TPLTest, AWrittenFileBindsToItsTexelsInPlace)
{
    const std::vector<uint8_t> file = TplTestFile();
    TPLPalette palette;
    ASSERT_TRUE(TPLBind(&palette, file.data(), uint32_t(file.size())));
    EXPECT_EQ(palette.width, 8);
    EXPECT_EQ(palette.height, 4);
    EXPECT_EQ(palette.format, uint32_t(GX_TF_I8));
    // The palette points into the file's own bytes, so the vector has to outlive the palette and
    // the texture object made from it.
    EXPECT_EQ(palette.texels, file.data() + TPL_HEADER_SIZE);

    GXTexObj texture;
    EXPECT_FALSE(TPLGetGXTexObjFromPalette(&palette, &texture, 1)) << "one texture only";
    ASSERT_TRUE(TPLGetGXTexObjFromPalette(&palette, &texture, 0));
    EXPECT_EQ(texture.image, palette.texels);
    EXPECT_EQ(texture.wrapS, uint8_t(GX_CLAMP));
    EXPECT_EQ(texture.mipmap, 0);
}

TEST(TPLTest, AHeaderThatDoesNotFitItsFileIsRefused)
{
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
        size_t size;  // the file's size passed, 0 for its own
    } cases[] = {
        {"another magic", 0, 0x4F54504D, 0},
        {"two textures", 4, 2, 0},
        {"no width", 8, 0x00000004, 0},
        {"too wide", 8, 0x08010004, 0},
        {"a colour-index format", 12, GX_TF_C8, 0},
        {"an unknown format", 12, 7, 0},
        {"texels inside the header", 16, 0, 0},
        {"misaligned texels", 16, 40, 0},
        {"texels past the end", 16, 64, 0},
        {"fewer texels than the level", 20, 31, 0},
        {"a length that wraps past the end", 20, 0xFFFFFFF0u, 0},
        {"a file cut short", 0, TPL_MAGIC, 63},
        {"a file shorter than its header", 0, TPL_MAGIC, 31},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> file = TplTestFile();
        // One word of a fresh file is spoiled for each case. The two short-file cases write the
        // magic over itself, so there only the size passed is wrong. The length 0xFFFFFFF0 passes
        // 2^32 when added to an offset of 16 or more, so a 32-bit sum would look like a small,
        // fitting end.
        TplPatch32(file, c.at, c.value);
        TPLPalette palette;
        // A pointer that starts non-null shows that a refused bind clears it, rather than leaving
        // what was there.
        palette.texels = file.data();
        EXPECT_FALSE(TPLBind(&palette, file.data(), uint32_t(c.size ? c.size : file.size()))) << c.what;
        EXPECT_EQ(palette.texels, nullptr) << c.what;
        GXTexObj texture;
        EXPECT_FALSE(TPLGetGXTexObjFromPalette(&palette, &texture, 0)) << c.what;
    }
}

TEST(TPLTest, TheWriterRefusesWhatTheReaderWould)
{
    std::vector<uint8_t> file;
    // One byte short of the 32 that 8 x 4 needs.
    EXPECT_FALSE(BuildTpl(8, 4, GX_TF_I8, std::vector<uint8_t>(31), file).Ok()) << "short texels";
    EXPECT_FALSE(BuildTpl(0, 4, GX_TF_I8, {}, file).Ok()) << "no width";
    EXPECT_FALSE(BuildTpl(8, 4, GX_TF_C8, std::vector<uint8_t>(32), file).Ok()) << "colour index";
}

}  // namespace
