/*
 * Draws 16-bit text in steps: a word is measured, each unit's glyph is unpacked into a cell on the
 * stack, and its texels are stored as big-endian 16-bit pixels. The font pointer and the buffer's
 * address, width and size are file-wide state that these steps share. The font has to be loaded
 * before text is measured or drawn, because the width and texel calls are handed s_OSFontData as
 * it stands. Without a buffer, plotting and clearing do nothing. Shutdown resets both, so a new
 * startup needs the buffer set again.
 */
#include "common/engine/ngc/XOSFont.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "platform/os/OSFont.h"

namespace {

constexpr uint32_t kFontAlignment = 32;
constexpr char16_t kLineBreak = 0x000A;
constexpr char16_t kSwappedLineBreak = 0x0A00;
constexpr char16_t kTab = 0x0009;
constexpr char16_t kBlank = 0x0020;
constexpr char16_t kTrademark = 0x2122;
constexpr uint8_t kTrademarkGlyph = 0x99;
constexpr int32_t kCellRowBytes = OS_FONT_CELL / 2;
// Neutral chrominance for even and odd columns alike, which keeps the text grey.
constexpr uint8_t kChroma = 0x80;

// Luminance of intensities 0 to 15.
constexpr uint8_t kLuminance[16] = {0x10, 0x1E, 0x2C, 0x39, 0x47, 0x55, 0x63, 0x70,
                                    0x7E, 0x8C, 0x9A, 0xA7, 0xB5, 0xC3, 0xD1, 0xEB};

OSFontHeader* s_OSFontData = nullptr;
uint8_t* s_OSFontXfb = nullptr;
int32_t s_OSFontXfbWidth = 0;
uint32_t s_OSFontXfbSize = 0;

bool IsLineBreak(char16_t unit) { return unit == kLineBreak || unit == kSwappedLineBreak; }

// The font code a unit draws.
char GlyphCode(char16_t unit) { return char(unit == kTrademark ? kTrademarkGlyph : uint8_t(unit & 0xFF)); }

int32_t GlyphWidth(char16_t unit)
{
    // Only a unit's low byte reaches the font, so 0x2122 would draw code 0x22 without its special
    // case.
    const char code[2] = {GlyphCode(unit), '\0'};
    int32_t width = 0;
    OSGetFontWidth(s_OSFontData, code, &width);
    return width;
}

void DrawUnit(char16_t unit, int32_t x, int32_t y)
{
    uint8_t image[kCellRowBytes * OS_FONT_CELL];
    const char code[2] = {GlyphCode(unit), '\0'};
    int32_t width = 0;
    // The width returned here is dropped; XOSFontDrawString advances by GlyphWidth instead.
    OSGetFontTexel(s_OSFontData, code, image, 0, OS_FONT_CELL, &width);
    XOSFontDrawChar(image, x, y);
}

void Plot(int32_t x, int32_t y, uint8_t intensity)
{
    // Negative coordinates must go before the unsigned arithmetic below. Rows past the bottom are
    // caught by the byte check instead: at width 640, pixel (10, 2) lies at (2 * 640 + 10) * 2 =
    // 2580.
    if (!s_OSFontXfb || x < 0 || y < 0 || x >= s_OSFontXfbWidth) return;
    const uint64_t at = (uint64_t(y) * uint64_t(s_OSFontXfbWidth) + uint64_t(x)) * 2;
    if (at + 2 > s_OSFontXfbSize) return;
    StoreBE16(s_OSFontXfb + at, uint16_t(kLuminance[intensity & 0x0F] << 8 | kChroma));
}

}  // namespace

bool XOSFontStartup()
{
    if (s_OSFontData) return true;
    const bool sjis = OSGetFontEncode() == OS_FONT_ENCODE_SJIS;
    const uint32_t fontSize = sjis ? OS_FONT_SIZE_SJIS : OS_FONT_SIZE_ANSI;
    const uint32_t tempSize = sjis ? OS_FONT_ROM_SIZE_SJIS : OS_FONT_ROM_SIZE_ANSI;
    void* const font = MainHeap()->MallocAlignedWrapper(fontSize, kFontAlignment, 0, 0);
    void* const temp = MainHeap()->MallocAlignedWrapper(tempSize, kFontAlignment, 0, 0);
    // The order of the tests keeps OSLoadFont from running without both blocks. The second block
    // serves only the load, so it is freed whether or not that succeeds.
    const bool loaded = font && temp && OSLoadFont(static_cast<OSFontHeader*>(font), temp) != 0;
    MainHeap()->Free(temp);
    if (!loaded) {
        MainHeap()->Free(font);
        return false;
    }
    // Set only after a successful load, so XOSFontIsLoaded cannot report a half-loaded font.
    s_OSFontData = static_cast<OSFontHeader*>(font);
    return true;
}

void XOSFontShutdown()
{
    MainHeap()->Free(s_OSFontData);
    s_OSFontData = nullptr;
    s_OSFontXfb = nullptr;
    s_OSFontXfbWidth = 0;
    s_OSFontXfbSize = 0;
}

bool XOSFontIsLoaded() { return s_OSFontData != nullptr; }

const OSFontHeader* XOSFontGetFont() { return s_OSFontData; }

void XOSFontSetXFB(uint8_t* xfb, int32_t width, uint32_t size)
{
    // Only the address is kept; the buffer stays the caller's, and XOSFontShutdown does not free
    // it.
    s_OSFontXfb = xfb;
    s_OSFontXfbWidth = width;
    s_OSFontXfbSize = size;
}

void XOSFontClearScreen()
{
    if (!s_OSFontXfb) return;
    for (uint32_t at = 0; at + 4 <= s_OSFontXfbSize; at += 4) {
        StoreBE32(s_OSFontXfb + at, ENgcRenderer::kBlackPixelPair);
    }
}

void XOSFontDrawChar(const uint8_t* image, int32_t x, int32_t y)
{
    for (int32_t row = 0; row < OS_FONT_CELL; ++row) {
        for (int32_t column = 0; column < OS_FONT_CELL; ++column) {
            const uint8_t pair = image[row * kCellRowBytes + column / 2];
            // Column 5 takes the low half of byte 2. Texels of intensity 0 are plotted too, as
            // luminance 0x10, so a cell covers whatever was behind it.
            Plot(x + column, y + row, column % 2 == 0 ? uint8_t(pair >> 4) : uint8_t(pair & 0x0F));
        }
    }
}

void XOSFontGetWordSize(const char16_t* string, int32_t* x, int32_t* wordlength)
{
    int32_t width = 0;
    int32_t units = 0;
    if (*string == kBlank) {
        width = GlyphWidth(kBlank);
        units = 1;
    } else {
        // A string starting with 0 or a line break yields no units. XOSFontDrawString therefore
        // handles both first, or its loop would not advance.
        for (; string[units] != 0 && !IsLineBreak(string[units]) && string[units] != kBlank; ++units) {
            width += GlyphWidth(string[units]);
        }
    }
    if (x) *x = width;
    if (wordlength) *wordlength = units;
}

void XOSFontGetStringLineSize(const char16_t* string, int32_t* xMax, int32_t* stringLengthMax)
{
    int32_t widest = 0;
    int32_t longest = 0;
    int32_t width = 0;
    int32_t units = 0;
    for (; *string != 0; ++string) {
        if (IsLineBreak(*string)) {
            if (width > widest) widest = width;
            if (units > longest) longest = units;
            width = 0;
            units = 0;
        }
        width += GlyphWidth(*string);
        ++units;
    }
    // The last line has no break to close it, so it is compared here.
    if (width > widest) widest = width;
    if (units > longest) longest = units;
    if (xMax) *xMax = widest;
    if (stringLengthMax) *stringLengthMax = longest;
}

void XOSFontDrawString(int32_t lx, int32_t y, const char16_t* string)
{
    const int32_t safeRight = s_OSFontXfbWidth - kXOSFontMargin;
    int32_t x = lx;
    while (*string != 0) {
        if (IsLineBreak(*string)) {
            x = lx;
            y += kXOSFontLineHeight;
            ++string;
            continue;
        }
        if (*string == kTab) {
            x += kXOSFontTabWidth;
            ++string;
            continue;
        }
        int32_t width = 0;
        int32_t units = 0;
        XOSFontGetWordSize(string, &width, &units);
        // At width 640 the limit is 592: a 20-pixel word at x = 580 would reach 600 and moves
        // down. A word wider than the line is not split.
        if (x + width > safeRight && *string != kBlank) {
            x = lx;
            y += kXOSFontLineHeight;
        }
        // Applied after wrapping, so an lx of 10 starts wrapped lines at 48 as well.
        if (x < kXOSFontMargin) x = kXOSFontMargin;
        for (int32_t i = 0; i < units; ++i) {
            DrawUnit(string[i], x, y);
            x += GlyphWidth(string[i]);
        }
        string += units;
    }
}
