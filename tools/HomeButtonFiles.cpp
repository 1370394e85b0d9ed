/*
 * Draws one 56 x 56 picture through a single coverage test and encodes it twice, as tiled
 * intensity-alpha texels and as a bitmap, so the two forms cannot drift apart. AddHomeButtonFiles
 * puts both into the disc's file map after a set of short text files. The texture is the one step
 * that can fail, and by then the texts are already in the map.
 */
#include "tools/HomeButtonFiles.h"

#include "platform/gx/GX.h"
#include "tools/TplWriter.h"

#include <string>

namespace {

constexpr uint32_t kBanSide = 56;

// Whether the icon covers the pixel (x, y), y from the top.
bool BanIconCovers(uint32_t x, uint32_t y)
{
    // Distances run from pixel centres to the icon's middle: column 0 gives 0.5 - 28 = -27.5 and
    // column 55 gives 27.5, which keeps the ring symmetrical.
    const float dx = float(x) + 0.5f - float(kBanSide) / 2;
    const float dy = float(y) + 0.5f - float(kBanSide) / 2;
    const float r2 = dx * dx + dy * dy;
    const bool ring = r2 >= 20.0f * 20.0f && r2 < 27.0f * 27.0f;
    // |dx - dy| / sqrt(2) is the distance to the diagonal from top left to bottom right, so
    // comparing squares with 2 * 4 * 4 = 32 keeps what lies within 4 pixels of it.
    const bool bar = r2 < 20.0f * 20.0f && (dx - dy) * (dx - dy) < 2.0f * 4.0f * 4.0f;
    return ring || bar;
}

// Writes the low bytes of v, lowest first, over bytes that must already exist in out.
void PutLE(std::vector<uint8_t>& out, size_t at, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Intensity-alpha texels in 4 x 4 tiles: white where the icon is, clear elsewhere.
std::vector<uint8_t> BanIconTexels()
{
    std::vector<uint8_t> texels(size_t(kBanSide) * kBanSide * 2, 0);
    for (uint32_t y = 0; y < kBanSide; ++y) {
        for (uint32_t x = 0; x < kBanSide; ++x) {
            // A tile is 16 texels of 2 bytes, 32 in all, and 14 tiles make a row. Pixel (5, 6) is
            // in tile 1 * 14 + 1 = 15, at byte 480 + 9 * 2 = 498.
            const size_t tile = size_t(y / 4) * (kBanSide / 4) + x / 4;
            const size_t at = tile * 32 + size_t(y % 4 * 4 + x % 4) * 2;
            const bool on = BanIconCovers(x, y);
            texels[at] = on ? 255 : 0;  // alpha
            texels[at + 1] = 255;       // intensity
        }
    }
    return texels;
}

std::vector<uint8_t> TextBytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace

std::vector<uint8_t> BuildBanIconBitmap()
{
    constexpr uint32_t header = 54;
    // A row takes 56 * 3 = 168 bytes, already a multiple of 4, so the row padding a bitmap
    // requires is zero. A side that is not a multiple of 4 would need it.
    constexpr uint32_t pixels = kBanSide * kBanSide * 3;
    std::vector<uint8_t> file(header + pixels, 0);
    file[0] = 'B', file[1] = 'M';
    PutLE(file, 2, header + pixels, 4);
    PutLE(file, 10, header, 4);
    PutLE(file, 14, 40, 4);
    PutLE(file, 18, kBanSide, 4);
    PutLE(file, 22, kBanSide, 4);
    PutLE(file, 26, 1, 2);
    PutLE(file, 28, 24, 2);
    PutLE(file, 34, pixels, 4);
    for (uint32_t row = 0; row < kBanSide; ++row) {
        const uint32_t y = kBanSide - 1 - row;  // stored bottom row first
        for (uint32_t x = 0; x < kBanSide; ++x) {
            uint8_t* const px = &file[header + (size_t(row) * kBanSide + x) * 3];
            if (BanIconCovers(x, y)) px[0] = 16, px[1] = 24, px[2] = 224;
        }
    }
    return file;
}

WriteStatus AddHomeButtonFiles(DiscFiles& files)
{
    const std::string folder = std::string(kHomeButtonDiscFolder) + "/";
    for (const char* name : {"homeBtn.arc", "homeBtn_ENG.arc", "homeBtn_GER.arc", "homeBtn_FRA.arc",
                             "homeBtn_SPA.arc", "homeBtn_ITA.arc", "homeBtn_NED.arc"}) {
        files[folder + name] = TextBytes(std::string("layout ") + name + "\n");
    }
    files[folder + "SpeakerSe.arc"] = TextBytes("speaker sounds\n");
    files[folder + "home.csv"] = TextBytes("id,text\nclose,Close\nreset,Reset\nmenu,Console Menu\n");
    files[folder + "config.txt"] = TextBytes("version 1\n");
    files[folder + "HomeButtonSe.brsar"] = TextBytes("menu sounds\n");
    std::vector<uint8_t> tpl;
    if (WriteStatus s = BuildTpl(kBanSide, kBanSide, GX_TF_IA8, BanIconTexels(), tpl); !s.Ok()) return s;
    files[folder + "homeBtnIcon.tpl"] = std::move(tpl);
    files[folder + "homeBtnIcon.dat"] = BuildBanIconBitmap();
    return WriteStatus::Success();
}
