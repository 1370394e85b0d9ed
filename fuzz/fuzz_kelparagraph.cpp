// Lays arbitrary 16-bit text out as a paragraph in a font written by the
// font writer, then draws it into a retained command list that is walked
// whole. The first bytes choose the alignment, the box, the font size and
// the clock's seconds; the rest is the text, two bytes a unit in host order,
// cut at 4,095 units as the movie host cuts it. Every line must hold a word,
// the line count must match the lines (0 for a text laid out as one word),
// and the text width must be the widest line.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (texts with
// every kind of tag, line feeds, bars and icons) into <dir> and stop.
#include "common/base/core/EMemoryFile.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/ngc/ENgcGraphics.h"
#include "common/engine/resource/ERFont.h"
#include "common/engine/resource/KindManagers.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/kelstring/KelLine.h"
#include "target/game/kelstring/KelParagraph.h"
#include "target/game/kelstring/KelParagraphFont.h"
#include "target/game/kelstring/KelWord.h"
#include "target/game/ui/core/UISingletons.h"
#include "tests/target/game/kelstring/ParagraphFixtures.h"
#include "tools/CommandListTracer/CommandListTracer.h"
#include "tools/FontWriter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxUnits = 4095;
constexpr int kIconWithShader = 5;

ParagraphClock s_paragraphClock;

ERFont* MakeParagraphFont()
{
    FontFields f;
    FontSizeFields size;
    for (char16_t c = u'!'; c <= u'~'; ++c) {
        FontGlyphFields g;
        g.code = c;
        g.left = (c - u'!') % 24 * 10;
        g.right = g.left + 7 + c % 4;
        g.line = uint16_t((c - u'!') / 24);
        size.glyphs.push_back(g);
    }
    size.pages = {FontPageFields{0, 256, 256}};
    f.sizes = {size, size};
    f.sizes[1].size = 48;
    std::vector<uint8_t> entry;
    if (!BuildFontEntry("paragraph", f, true, entry).Ok()) FuzzFail("the font writer refused");
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    return static_cast<ERFont*>(_fontman.AllocateAndLoadResource(&file, uint32_t(entry.size()), 0x7100));
}

void CheckLayout(const KelParagraph& paragraph)
{
    int lines = 0;
    // A text cut into words starts its width at 0; one laid out as one word
    // takes that word's, which a font at size 0 measures below 0.
    float widest = paragraph.GetLineCount() == 0 ? -INFINITY : 0.0f;
    for (const KelLine* line = paragraph.GetFirstLine(); line; line = line->m_pNext) {
        FuzzCheck(line->m_pWordList != nullptr, "a line without words");
        FuzzCheck(line->m_pParagraph == &paragraph, "a line that names another paragraph");
        float total = 0.0f;
        for (const KelWord* w = line->m_pWordList; w; w = w->m_pNext) {
            FuzzCheck(w->m_pLine == line, "a word that names another line");
            total += w->m_vSize.x;
        }
        widest = std::max(widest, total);
        ++lines;
    }
    FuzzCheck(lines >= 1, "a paragraph without lines");
    const int count = paragraph.GetLineCount();
    FuzzCheck(count == lines || (count == 0 && lines == 1), "the line count does not match the lines");
    const float width = paragraph.GetTextSize().x;
    if (std::isfinite(widest) && std::isfinite(width))
        FuzzCheck(std::fabs(width - widest) <= 1e-3f * std::max(1.0f, widest), "the text width is not the widest line");
}

std::vector<uint8_t> SeedOf(uint8_t alignment, uint8_t width, uint8_t size, const std::u16string& text)
{
    std::vector<uint8_t> bytes{alignment, width, size, 0x20};
    const size_t at = bytes.size();
    bytes.resize(at + text.size() * sizeof(char16_t));
    std::memcpy(bytes.data() + at, text.data(), text.size() * sizeof(char16_t));
    return bytes;
}

void WriteSeeds(const std::string& dir)
{
    WriteFuzzSeed(dir, "plain", SeedOf(0, 200, 24, u"one short line"));
    WriteFuzzSeed(dir, "wrap", SeedOf(2, 10, 24, u"words that wrap in a narrow box, one longerthanthebox word"));
    WriteFuzzSeed(dir, "linefeeds", SeedOf(1, 120, 24, u"one\ntwo \nthree|four\n\n\n\n\nfive"));
    WriteFuzzSeed(dir, "colour", SeedOf(0, 120, 24, u"<COLOR_FF00FF00> go <WT>on <COLOR_FF00FF00>"));
    WriteFuzzSeed(dir, "font", SeedOf(0, 60, 24, u"<FONT_FF>big <FONT_00>small <FONTX80><BLINK_10203040>x"));
    WriteFuzzSeed(dir, "blink", SeedOf(3, 120, 24, u"<BLINK_1020>a <BLINK_40302010>b <BLINK_00000000>c"));
    WriteFuzzSeed(dir, "buttons",
                  SeedOf(4, 80, 48, u"<FONT_C0><BUTTON_05> <COLOR_80FFFFFF><BUTTON_04>x <BUTTON_23> <BUTTON_05>"));
    WriteFuzzSeed(dir, "effects",
                  SeedOf(0, 200, 24,
                         u"<PULSE_1122334455>a <PULSE_112233>b <ROCK_12345>c <WAVE_1234>d <TIPSY>e "
                         u"<SEARCHLIGHT_123456>f <BULGE_1234>g <OUTLINE_12345678>h <"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteFuzzSeedsIfAsked(WriteSeeds);
    FuzzSetUpHeaps();
    static ENgcGraphics graphics;
    _pGfx = &graphics;
    _pClockMan = &s_paragraphClock;
    gpParagraphFont = MakeParagraphFont();
    FuzzCheck(gpParagraphFont != nullptr, "no memory for the font");
    UIButtonImages::Startup();
    UIButtonImages::Instance()->SetButtonShaderForTest(kIconWithShader, MakeParagraphIconShader());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzReader reader(data, size);
    const auto alignment = KelStringAlignment(reader.Byte() % 5);
    const float width = float(reader.Byte()) * 4.0f - 40.0f;
    const float fontSize = float(reader.Byte() % 97);
    s_paragraphClock.seconds = float(reader.Byte()) / 16.0f;
    const size_t header = std::min<size_t>(size, 4);
    const size_t units = std::min((size - header) / sizeof(char16_t), kMaxUnits);
    std::u16string text(units, u'\0');
    std::memcpy(text.data(), data + header, units * sizeof(char16_t));

    KelParagraph paragraph;
    paragraph.Build(EVec2(20.0f, 30.0f), EVec2(20.0f + width, 400.0f), fontSize, EVec4(0.9f, 0.9f, 0.9f, 1.0f),
                    alignment, text.c_str());
    CheckLayout(paragraph);

    ERC* const rc = _pGfx->Open(RC_RETAINED);
    FuzzCheck(rc != nullptr, "no memory for a render context");
    EMat4 m;
    m.Id();
    const EVec4 scale(1.0f, 1.0f, 1.0f, 0.5f);
    const EVec4 translation(0.0f, 0.0f, 0.0f, 0.25f);
    gpParagraphFont->Select(rc);
    gpParagraphFont->SetSize(fontSize, 1.0f, true);
    paragraph.Draw(rc, &m, &scale, &translation);
    EDL* const list = _pGfx->Close(rc);
    FuzzCheck(!TraceCommandLines(list).empty(), "the list does not walk to its end");
    _pGfx->Destroy(list);
    return 0;
}
