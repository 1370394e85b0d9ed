// Loads arbitrary bytes as a font's archive entry ('FONT', or the headerless
// form) through the fonts manager's create-and-load, then measures and draws
// with every size the font holds, plain, aligned, through a matrix with an
// effect, and in window units, into a retained command list that is then
// walked whole. Nothing may be read past the entry, and a font without sizes
// draws nothing.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (fonts made by
// the font writer, with and without the header, and one cut short) into
// <dir> and stop; fuzz/corpus/ holds it.
#include "common/base/core/EMat4.h"
#include "common/engine/graphics/EDLEntry.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/ngc/ENgcGraphics.h"
#include "common/engine/resource/ERFont.h"
#include "common/engine/resource/KindManagers.h"
#include "tools/CommandListTracer/CommandListTracer.h"
#include "tools/FontWriter.h"
#include "fuzz/FuzzEntry.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void UseFont(ERFont& font)
{
    ERC* const context = _pGfx->Open(RC_RETAINED);
    FuzzCheck(context != nullptr, "no memory for a render context");
    ERC& rc = *context;
    EMat4 m;
    m.Id();
    fontFXcommand fx{fontFXcommand::kBulge, {192, 2, 1}};
    for (auto it = font.m_fd.m_sizeList.Head(); it; it = ENodeList::Next(it)) {
        font.m_pCurrentSize = TNodeList<EFontSize*>::GetData(it);
        font.SetSize(float(font.m_pCurrentSize->m_size), 1.0f, false);
        font.Select(&rc);
        font.Draw(&rc, u"Hi, AV\u00e9!", EVec2(10.0f, 20.0f));
        font.Draw(&rc, "caf\xC3\xA9 \xE2\x82\xAC", EVec2(300.0f, 40.0f), E_FAX_RIGHT, E_FAY_BOTTOM);
        font.Draw(&rc, u"turn", EVec2(0.5f, 0.5f), E_FAX_CENTER, E_FAY_CENTER, nullptr, &m, E_MATTYPE_APPLYWORD, &fx,
                  true);
        font.DrawDs(&rc, u"shadow", EVec2(0.25f, 0.25f), E_FAX_LEFT, E_FAY_TOP, nullptr, 2.0f, 0.5f, true);
        (void)font.GetStringSize(u"measure");
        (void)font.GetLineSpacing();
    }
    font.SetSize(24.0f, 1.0f, true);
    FuzzCheck(font.GetCurrentSize() != nullptr, "a font with sizes chose none");
    EDL* const list = _pGfx->Close(&rc);
    FuzzCheck(!TraceCommandLines(list).empty(), "the list does not walk to its end");
    _pGfx->Destroy(list);
}

FontFields SeedFont()
{
    FontFields f;
    FontSizeFields size;
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        FontGlyphFields g;
        g.code = c;
        g.left = (c - u'A') * 9;
        g.right = g.left + 8;
        g.line = uint16_t((c - u'A') % 3);
        g.page = uint16_t((c - u'A') % 2);
        size.glyphs.push_back(g);
    }
    size.pages = {FontPageFields{0x1234, 256, 128}, FontPageFields{0x5678, 128, 64}};
    f.sizes = {size, size};
    f.sizes[1].size = 48;
    f.sizes[1].superSample = 2;
    f.kerning = {{KerningKey('A', 'V'), -2}, {KerningKey('T', 'o'), -1}};
    return f;
}

void WriteSeeds(const std::string& dir)
{
    std::vector<uint8_t> entry;
    if (!BuildFontEntry("system", SeedFont(), false, entry).Ok()) FuzzFail("the font writer refused");
    WriteFuzzSeed(dir, "font-headerless", 0, entry);
    if (!BuildFontEntry("system", SeedFont(), true, entry).Ok()) FuzzFail("the font writer refused");
    WriteFuzzSeed(dir, "font", 0, entry);
    WriteFuzzSeed(dir, "font-cut", 40, entry);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    static ENgcGraphics graphics;
    _pGfx = &graphics;
    WriteFuzzSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 16) return 0;
    FuzzEntryFile file(data, size);
    auto* const font = static_cast<ERFont*>(_fontman.AllocateAndLoadResource(&file, file.Length(), 0x7000));
    FuzzCheck(font != nullptr, "no memory for a font");
    FuzzCheck(file.StayedInside(), "a read went past the entry");
    if (font->GetFontData().m_sizeList.IsEmpty()) {
        ERC* const rc = _pGfx->Open(RC_RETAINED);
        FuzzCheck(rc != nullptr, "no memory for a render context");
        font->Draw(rc, u"A", EVec2(0.0f, 0.0f));
        EDL* const list = _pGfx->Close(rc);
        FuzzCheck(list->m_pStart->GetCommand() == kDLEnd, "a font without sizes drew");
        _pGfx->Destroy(list);
    } else {
        UseFont(*font);
    }
    font->SafeDelete();
    return 0;
}
