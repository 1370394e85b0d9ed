#include "platform/os/OSFont.h"

#include "platform/os/OSFontGlyphs.h"

#include <cstring>

// The loaded font's bytes: a tag, then one advance width a glyph, then the
// glyph cells, 12 bytes a row of 24 texels.
struct OSFontHeader {
    uint8_t bytes[1];
};

namespace {

constexpr uint8_t kTag[4] = {'V', 'F', 'N', 'T'};
constexpr uint32_t kFirstCode = 0x20;
constexpr uint32_t kGlyphCount = 0x100 - kFirstCode;
constexpr uint32_t kWidthsAt = 16;
constexpr uint32_t kCellsAt = kWidthsAt + kGlyphCount;
constexpr uint32_t kCellRowBytes = OS_FONT_CELL / 2;
constexpr uint32_t kCellBytes = kCellRowBytes * OS_FONT_CELL;
constexpr uint32_t kFontBytes = kCellsAt + kGlyphCount * kCellBytes;
static_assert(kFontBytes <= OS_FONT_SIZE_ANSI, "the font fits the buffer the console asks for");

// A glyph's pixel grid: 12 rows of 8 pixels, bit 7 the leftmost. A pixel is
// 2 x 2 texels.
constexpr int kPixelRows = OS_FONT_CELL / 2;
constexpr int kDrawingTop = 2;     // the drawing's first row in the grid
constexpr int kBelowBaseline = 9;  // the grid's first row below the baseline
constexpr int kBlankWidth = 8;
constexpr uint8_t kLit = 15;

using Grid = uint8_t[kPixelRows];

// ORs the rows of a drawing into the grid from row `top` on.
void Draw(const char* art, int top, Grid grid)
{
    int row = top;
    int column = 0;
    for (const char* p = art; *p && row < kPixelRows; ++p) {
        if (*p == '|') {
            ++row;
            column = 0;
            continue;
        }
        if (*p == '#' && column < 8) grid[row] |= uint8_t(0x80 >> column);
        ++column;
    }
}

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

void Compose(const OSComposedGlyph& glyph, Grid grid)
{
    const char* base = glyph.base == 'i' ? OSDotlessIArt() : OSFindGlyphArt(uint8_t(glyph.base));
    if (base) Draw(base, kDrawingTop, grid);
    int accentTop = IsUpper(glyph.base) ? 0 : kDrawingTop;
    if (glyph.accent == OSAccent::Cedilla) accentTop = kBelowBaseline;
    Draw(OSAccentArt(glyph.accent), accentTop, grid);
}

// The glyph's grid, and whether the code has a drawing at all.
bool MakeGrid(uint8_t code, Grid grid)
{
    std::memset(grid, 0, kPixelRows);
    if (const char* art = OSFindGlyphArt(code)) {
        Draw(art, kDrawingTop, grid);
        return true;
    }
    if (const OSComposedGlyph* glyph = OSFindComposedGlyph(code)) {
        Compose(*glyph, grid);
        return true;
    }
    return false;
}

void SetTexel(uint8_t* image, int32_t rowBytes, int32_t row, int32_t column, uint8_t intensity)
{
    uint8_t& byte = image[row * rowBytes + column / 2];
    byte = column % 2 == 0 ? uint8_t((byte & 0x0F) | intensity << 4) : uint8_t((byte & 0xF0) | intensity);
}

uint8_t GetTexel(const uint8_t* image, int32_t rowBytes, int32_t row, int32_t column)
{
    const uint8_t byte = image[row * rowBytes + column / 2];
    return column % 2 == 0 ? uint8_t(byte >> 4) : uint8_t(byte & 0x0F);
}

// Lays the grid's lit columns out from texel column 1 of the cell, one
// texel of space on either side; returns the advance width. A drawing with
// nothing lit is a blank; a code without a drawing takes no room.
uint8_t RenderCell(const Grid grid, bool drawn, uint8_t* cell)
{
    std::memset(cell, 0, kCellBytes);
    uint8_t used = 0;
    for (int r = 0; r < kPixelRows; ++r) used |= grid[r];
    if (used == 0) return drawn ? kBlankWidth : 0;
    int first = 0;
    while ((used & (0x80 >> first)) == 0) ++first;
    int last = 7;
    while ((used & (0x80 >> last)) == 0) --last;
    for (int r = 0; r < kPixelRows; ++r) {
        for (int c = first; c <= last; ++c) {
            if ((grid[r] & (0x80 >> c)) == 0) continue;
            const int x = 1 + 2 * (c - first);
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) SetTexel(cell, kCellRowBytes, 2 * r + dy, x + dx, kLit);
            }
        }
    }
    return uint8_t(2 * (last - first + 1) + 2);
}

const uint8_t* Bytes(const OSFontHeader* font) { return font->bytes; }

bool IsLoaded(const OSFontHeader* font) { return font && std::memcmp(Bytes(font), kTag, sizeof kTag) == 0; }

// The glyph's index, or -1 for a code the font has no cell for.
int32_t GlyphIndex(const char* string)
{
    const uint8_t code = uint8_t(*string);
    return code >= kFirstCode ? int32_t(code - kFirstCode) : -1;
}

const char* Next(const char* string) { return *string ? string + 1 : string; }

}  // namespace

uint16_t OSGetFontEncode() { return OS_FONT_ENCODE_ANSI; }

uint32_t OSLoadFont(OSFontHeader* fontData, void* temp)
{
    if (!fontData || !temp) return 0;
    uint8_t* const bytes = fontData->bytes;
    std::memset(bytes, 0, kFontBytes);
    for (uint32_t i = 0; i < kGlyphCount; ++i) {
        Grid grid;
        const bool drawn = MakeGrid(uint8_t(kFirstCode + i), grid);
        bytes[kWidthsAt + i] = RenderCell(grid, drawn, bytes + kCellsAt + i * kCellBytes);
    }
    std::memcpy(bytes, kTag, sizeof kTag);
    return kFontBytes;
}

const char* OSGetFontWidth(const OSFontHeader* font, const char* string, int32_t* width)
{
    const int32_t index = IsLoaded(font) ? GlyphIndex(string) : -1;
    if (width) *width = index < 0 ? 0 : Bytes(font)[kWidthsAt + uint32_t(index)];
    return Next(string);
}

const char* OSGetFontTexel(const OSFontHeader* font, const char* string, void* image, int32_t pos, int32_t stride,
                           int32_t* width)
{
    const bool fits = image && pos >= 0 && stride > 0 && stride % 2 == 0 && pos <= stride - OS_FONT_CELL;
    const int32_t index = IsLoaded(font) && fits ? GlyphIndex(string) : -1;
    if (width) *width = 0;
    if (!fits || !IsLoaded(font)) return Next(string);
    auto* const out = static_cast<uint8_t*>(image);
    const uint8_t* const cell = index < 0 ? nullptr : Bytes(font) + kCellsAt + uint32_t(index) * kCellBytes;
    for (int32_t r = 0; r < OS_FONT_CELL; ++r) {
        for (int32_t c = 0; c < OS_FONT_CELL; ++c) {
            SetTexel(out, stride / 2, r, pos + c, cell ? GetTexel(cell, kCellRowBytes, r, c) : 0);
        }
    }
    if (width && index >= 0) *width = Bytes(font)[kWidthsAt + uint32_t(index)];
    return Next(string);
}
