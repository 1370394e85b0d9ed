// What the paragraph tests, the movie host's text tests and the paragraph
// fuzz target make: a clock manager whose seconds are set by hand, so
// blinking follows the caller, an icon shader of one pass written by the
// shader writer, and a font written by the font writer (one 24-unit size,
// every glyph 8 units on, a space 8, a line 20 high).
#pragma once

#include "common/base/core/EMemoryFile.h"
#include "common/engine/core/EClock.h"
#include "common/engine/resource/ERFont.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "tools/FontWriter.h"
#include "tools/ShaderWriter.h"

#include <cstdint>
#include <string>
#include <vector>

class ParagraphClock : public EClockMan {
public:
    bool Init() override { return true; }
    void Update() override {}
    void Start(EClock*) override {}
    float GetSec(EClock*) override { return seconds; }
    double GetSecDouble(EClock*) override { return seconds; }
    float seconds = 0.0f;
};

// Null when the writer refuses or there is no memory.
inline ERShader* MakeParagraphIconShader()
{
    ShaderFields f;
    f.version = 25;
    f.passes.push_back(ShaderPassFields{});
    std::vector<uint8_t> entry;
    if (!BuildShaderEntry("", f, entry).Ok()) return nullptr;
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    return static_cast<ERShader*>(_shaderman.AllocateAndLoadResource(&file, uint32_t(entry.size()), 0x7200));
}

// Null when the writer refuses or there is no memory.
inline ERFont* MakeParagraphTestFont()
{
    FontFields f;
    FontSizeFields size;
    std::u16string codes = u"<>_|-";
    for (char16_t c = u'0'; c <= u'9'; ++c) codes.push_back(c);
    for (char16_t c = u'A'; c <= u'Z'; ++c) codes.push_back(c);
    for (char16_t c = u'a'; c <= u'z'; ++c) codes.push_back(c);
    for (size_t i = 0; i < codes.size(); ++i) {
        FontGlyphFields g;
        g.code = codes[i];
        g.left = int32_t(i % 20) * 12;
        g.right = g.left + 10;
        g.line = uint16_t(i / 20);
        size.glyphs.push_back(g);
    }
    size.pages = {FontPageFields{0, 256, 256}};
    f.sizes = {size};
    std::vector<uint8_t> entry;
    if (!BuildFontEntry("paragraph", f, true, entry).Ok()) return nullptr;
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    return static_cast<ERFont*>(_fontman.AllocateAndLoadResource(&file, uint32_t(entry.size()), 0x7100));
}
