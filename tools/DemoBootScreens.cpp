/*
 * Produces the resources the boot and menu screens draw from: pictures, interface texts, language
 * names and the globals dataset. Each picture is painted in memory from a PictureLook and the demo
 * font's page, then stored as a texture and a shader of the same name. Texts are gathered from the
 * demo movies' row lists into string tables and built into two quickdata images.
 * BuildBootScreenEntries runs these steps and appends every result to one entry list, stopping at
 * the first failure.
 */
#include "tools/DemoBootScreens.h"

#include "common/base/core/ResourceId.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/statemachine/BootPictures.h"
#include "target/game/statemachine/LanguageSel.h"
#include "target/game/statemachine/StartScreenStateMachine.h"
#include "tools/DatasetWriter.h"
#include "tools/DemoCMUCaptions.h"
#include "tools/DemoDovMovies.h"
#include "tools/DemoFamilyMovies.h"
#include "tools/DemoCatalogueMovies.h"
#include "tools/DemoCraftingMovie.h"
#include "tools/DemoFoodMovie.h"
#include "tools/DemoFontPage.h"
#include "tools/DemoFrontEndMovies.h"
#include "tools/DemoKeyboardMovie.h"
#include "tools/DemoLevel.h"
#include "tools/DemoMenuMovie.h"
#include "tools/DemoO2TMovie.h"
#include "tools/DemoPZ5Movie.h"
#include "tools/DemoPERMovie.h"
#include "tools/DemoProgressMovies.h"
#include "tools/DemoScreenMovies.h"
#include "tools/HouseDataWriter.h"
#include "tools/QuickdataImageBuilder.h"
#include "tools/ShaderWriter.h"
#include "tools/TextureWriter.h"
#include "tools/UIStringTablesWriter.h"

#include <iterator>
#include <string>

namespace {

// At four bytes a texel a picture takes 128 * 64 * 4 = 32768 bytes.
constexpr uint16_t kPictureWidth = 128;
constexpr uint16_t kPictureHeight = 64;
constexpr int32_t kPictureBorder = 4;
// How far the pen moves for a code without a glyph.
constexpr int32_t kPictureSpace = 8;
constexpr uint16_t kBlendRasterMode = 0x40;
// The two text lines' top rows, top row first.
constexpr int32_t kPictureTextTops[] = {8, 34};

struct Rgb {
    uint8_t r, g, b;
};

// What a person sees of a picture: its background, the frame round it, and
// up to two lines of capitals in the demo font's letters.
struct PictureLook {
    Rgb background;
    Rgb frame;
    Rgb ink;
    // A line left out of the initialiser is an empty string and draws nothing. The array must have
    // as many entries as kPictureTextTops, whose size drives the drawing loop.
    std::string lines[2];
};

// The pictures are stored bottom row first, as the game's screens draw them
// upright; y counts from the top.
void FillTexel(std::vector<uint8_t>& texels, int32_t x, int32_t y, Rgb c)
{
    // Turns the top-down y into a bottom-up row: the top left texel (0, 0) lands in row 63, at
    // byte 32256, and y = 63 starts at byte 0. Nothing is checked here, so x and y must lie inside
    // the picture.
    const size_t at = (size_t(kPictureHeight - 1 - y) * kPictureWidth + size_t(x)) * 4;
    texels[at] = c.r;
    texels[at + 1] = c.g;
    texels[at + 2] = c.b;
    texels[at + 3] = 255;
}

// Copies one line of text from the font's page, glyph by glyph: the page
// keeps each line bottom row first, as the picture does. A code the
// page lacks (a space) leaves a gap.
void DrawPictureLine(std::vector<uint8_t>& texels, const std::vector<uint8_t>& page, const std::string& text,
                     int32_t top, Rgb ink)
{
    // Text starts two texels inside the frame, at x = 6.
    int32_t left = kPictureBorder + 2;
    for (const char code : text) {
        DemoFontPlace place;
        if (!DemoFontPlaceOf(code, place)) {
            left += kPictureSpace;
            continue;
        }
        for (int32_t x = 0; x < place.right - place.left; ++x) {
            for (int32_t y = 0; y < kDemoFontLineSize; ++y) {
                // Line n of the page fills rows n * size to (n + 1) * size - 1 with its bottom row
                // first, so the glyph's top row, y = 0, is the last of them.
                const int32_t pageRow = (place.line + 1) * kDemoFontLineSize - 1 - y;
                const size_t at = (size_t(pageRow) * kDemoFontPageWidth + size_t(place.left + x)) * 4;
                const int32_t px = left + x;
                const int32_t py = top + y;
                // A non-zero alpha on the page marks ink; other texels keep the background. Text
                // too long for the picture is cut at the frame (x below 124, y below 60); without
                // the x test it would run on into a neighbouring row. Left and top need no test,
                // as the pen starts inside the frame.
                if (page[at + 3] && px < kPictureWidth - kPictureBorder && py < kPictureHeight - kPictureBorder)
                    FillTexel(texels, px, py, ink);
            }
        }
        // Two empty texels part the glyphs: one 10 wide moves the pen by 12.
        left += place.right - place.left + 2;
    }
}

std::vector<uint8_t> PictureTexels(const PictureLook& look, const std::vector<uint8_t>& page)
{
    std::vector<uint8_t> texels(size_t(kPictureWidth) * kPictureHeight * 4);
    for (int32_t y = 0; y < kPictureHeight; ++y) {
        for (int32_t x = 0; x < kPictureWidth; ++x) {
            // A texel belongs to the frame when it is within four texels of any side.
            const bool edge = x < kPictureBorder || y < kPictureBorder || x >= kPictureWidth - kPictureBorder ||
                              y >= kPictureHeight - kPictureBorder;
            FillTexel(texels, x, y, edge ? look.frame : look.background);
        }
    }
    // Drawn after the fill, which would otherwise paint over the letters.
    for (size_t i = 0; i < std::size(kPictureTextTops); ++i)
        DrawPictureLine(texels, page, look.lines[i], kPictureTextTops[i], look.ink);
    return texels;
}

// A picture as a texture of its own and a shader over it, both named name.
WriteStatus AddPicture(std::vector<ResourceEntry>& entries, const std::string& name, uint32_t id,
                       const PictureLook& look, const std::vector<uint8_t>& page)
{
    const TextureFields fields = TextureFieldsOf(kPictureWidth, kPictureHeight, 32, 1);
    std::vector<uint8_t> bytes;
    if (WriteStatus s = BuildTextureEntry(name, fields, PictureTexels(look, page), {}, bytes); !s.Ok()) return s;
    entries.push_back({"textures", name, std::move(bytes), 0});
    // Opaque: the screen-filling pictures cost the host's rasteriser least
    // so, and a fade shows as a cut.
    ShaderFields f;
    ShaderPassFields pass;
    // The pass finds its texture by the id computed from the name, so this must be the name the
    // texture is entered under above.
    pass.textureId = CalcResourceId(name.c_str());
    f.passes.push_back(pass);
    if (WriteStatus s = BuildShaderEntry(name, f, bytes); !s.Ok()) return s;
    // The caller's id goes to the shader, not the texture, so that is what a screen acquires.
    entries.push_back({"shaders", name, std::move(bytes), id});
    return WriteStatus::Success();
}

// The menu's highlight stays plain white, blended by its alpha: it only
// lights a row.
WriteStatus AddHighlight(std::vector<ResourceEntry>& entries)
{
    ShaderFields f;
    ShaderPassFields pass;
    // Adds the blend bit to the pass's default modes instead of replacing them. No texture is set,
    // unlike in AddPicture.
    pass.rasterModes |= kBlendRasterMode;
    f.passes.push_back(pass);
    std::vector<uint8_t> bytes;
    if (WriteStatus s = BuildShaderEntry("boot-highlight", f, bytes); !s.Ok()) return s;
    entries.push_back({"shaders", "boot-highlight", std::move(bytes), LanguageSel::kHighlightShaderId});
    return WriteStatus::Success();
}

// A language's and screen shape's second line: "L3" or "L3 W".
std::string PictureVariant(uint32_t language, bool wide)
{
    return "L" + std::to_string(language) + (wide ? " W" : "");
}

WriteStatus AddPictures(std::vector<ResourceEntry>& entries)
{
    // Made once and shared by every picture below.
    const std::vector<uint8_t> page = DemoFontPageTexels();
    for (uint32_t lang = 0; lang < BootPictures::kWarningLanguages; ++lang) {
        for (uint32_t pageNo = 0; pageNo < 2; ++pageNo) {
            // Each language gets four warning pictures, two pages in two screen shapes. Language 3
            // gives "boot-warning-3a", "boot-warning-3aw", "boot-warning-3b" and
            // "boot-warning-3bw".
            for (const bool wide : {false, true}) {
                const std::string name =
                    "boot-warning-" + std::to_string(lang) + (pageNo ? "b" : "a") + (wide ? "w" : "");
                // Page A yellow in red, page B blue in white.
                const PictureLook look =
                    pageNo ? PictureLook{{40, 70, 200},
                                         {240, 240, 240},
                                         {240, 240, 240},
                                         {"WARN B", PictureVariant(lang, wide)}}
                           : PictureLook{
                                 {230, 200, 30}, {200, 30, 30}, {20, 20, 20}, {"WARN A", PictureVariant(lang, wide)}};
                // The id is looked up with the same language, page and shape that made the name
                // and the text, so a picture shows which one the game asked for.
                if (WriteStatus s =
                        AddPicture(entries, name, BootPictures::WarningByIndex(lang, pageNo, wide), look, page);
                    !s.Ok())
                    return s;
            }
        }
    }
    // Two pictures for each language, such as "boot-nunchuk-2" and "boot-nunchuk-2w". This
    // language count is separate from the warnings' one.
    for (uint32_t lang = 0; lang < BootPictures::kNunchukLanguages; ++lang) {
        for (const bool wide : {false, true}) {
            const std::string name = "boot-nunchuk-" + std::to_string(lang) + (wide ? "w" : "");
            const PictureLook look{
                {30, 140, 60}, {240, 240, 240}, {240, 240, 240}, {"NUNCHUK", PictureVariant(lang, wide)}};
            if (WriteStatus s = AddPicture(entries, name, BootPictures::NunchukByIndex(lang, wide), look, page);
                !s.Ok())
                return s;
        }
    }
    // The row number appears in the name and on the picture, so a flag in the wrong menu row can
    // be seen at once.
    for (uint32_t row = 0; row < uint32_t(LanguageSel::kNumLanguages); ++row) {
        const std::string name = "boot-flag-" + std::to_string(row);
        const PictureLook look{{200, 40, 160}, {250, 250, 250}, {250, 250, 250}, {"FLAG", std::to_string(row)}};
        if (WriteStatus s = AddPicture(entries, name, BootPictures::LanguageFlag(row), look, page); !s.Ok()) return s;
    }
    // Pictures that exist once, with neither language nor screen shape, each under a fixed id.
    const struct {
        const char* name;
        uint32_t id;
        PictureLook look;
    } singles[] = {
        {"boot-studio-logo", BootPictures::kStudioLogo, {{200, 200, 200}, {60, 60, 60}, {60, 60, 60}, {"STUDIO", ""}}},
        {"boot-title",
         StartScreenStartState::kBackgroundId,
         {{40, 150, 230}, {20, 40, 120}, {250, 250, 250}, {"TITLE", ""}}},
        {"boot-product-logo", GameData::kDefaultLogoID, {{230, 170, 40}, {120, 60, 10}, {120, 60, 10}, {"LOGO", ""}}},
    };
    for (const auto& p : singles) {
        if (WriteStatus s = AddPicture(entries, p.name, p.id, p.look, page); !s.Ok()) return s;
    }
    // Its status becomes the status of the whole function.
    return AddHighlight(entries);
}

WriteStatus AddInterfaceTexts(std::vector<ResourceEntry>& entries)
{
    QuickdataImageBuilder texts;
    texts.SetImageName("boot-texts");
    texts.SetLanguageCount(1);
    // Rows used across screens come first; the loops below append the rows each movie brings
    // along, all for one table.
    std::vector<UIStringEntry> rows = {{"press_start_ngc", u"Press START"},
                                       {"loading_please_wait", u"Loading, please wait"},
                                       {"deprecated_string_message", u"?"},
                                       {"default_player1_first_name", kDemoDefaultFirstName},
                                       {"demo_time", kDemoTimeRow},
                                       // The wall tool's warning at the lot's room limit.
                                       {"warning", u"WARNING"},
                                       {"bb_room_limit", u"THIS LOT HAS AS MANY ROOMS AS IT MAY HOLD"}};
    for (UIStringEntry& row : DemoScreenRows()) rows.push_back(std::move(row));
    for (UIStringEntry& row : DemoKeyboardRows()) rows.push_back(std::move(row));
    for (UIStringEntry& row : DemoFrontEndRows()) rows.push_back(std::move(row));
    for (UIStringEntry& row : DemoOptionsRows()) rows.push_back(std::move(row));
    for (UIStringEntry& row : DemoProgressRows()) rows.push_back(std::move(row));
    for (UIStringEntry& row : DemoPauseMenuRows()) rows.push_back(std::move(row));
    for (UIStringEntry& row : DemoDovRows()) rows.push_back(std::move(row));
    for (UIStringEntry& row : DemoFamilyRows()) rows.push_back(std::move(row));
    for (UIStringEntry& row : DemoCatalogueRows()) rows.push_back(std::move(row));
    for (UIStringEntry& row : DemoCraftingRows()) rows.push_back(std::move(row));
    // The function is called once, before its first row is added, and is handed all rows gathered
    // so far. Keep it last: rows appended after it would not be seen by it.
    for (UIStringEntry& row : DemoCMUCaptionRows(rows)) rows.push_back(std::move(row));
    AddNewUIStringsTable(texts, rows);
    AddUIStringTable(texts, "MemCardStrings", DemoMemCardRows());
    // A second list gathered the same way, kept apart from rows because it goes into a table of
    // its own, "PDAStrings".
    std::vector<UIStringEntry> pda = DemoOptionsPDARows();
    for (UIStringEntry& row : DemoPersonalInfoPDARows()) pda.push_back(std::move(row));
    for (UIStringEntry& row : DemoProgressPDARows()) pda.push_back(std::move(row));
    for (UIStringEntry& row : DemoPauseMenuPDARows()) pda.push_back(std::move(row));
    for (UIStringEntry& row : DemoDovPDARows()) pda.push_back(std::move(row));
    for (UIStringEntry& row : DemoCataloguePDARows()) pda.push_back(std::move(row));
    for (UIStringEntry& row : DemoCraftingPDARows()) pda.push_back(std::move(row));
    for (UIStringEntry& row : DemoPlanMenuPDARows()) pda.push_back(std::move(row));
    for (UIStringEntry& row : DemoFoodPDARows()) pda.push_back(std::move(row));
    AddUIStringTable(texts, "PDAStrings", pda);
    // The want categories and the house row go into the same image as the strings, so they must be
    // added before Build.
    AddWantCategoryTable(texts, DemoSkillCategories());
    // Lot 1's house: the level the house loads.
    AddNamedHouseDataTable(texts, {{"house 01", u"Hut", CalcResourceId(demo_level::kLevelName), 0}});
    std::vector<uint8_t> bytes;
    if (WriteStatus s = texts.Build(bytes); !s.Ok()) return s;
    entries.push_back({"quickdatas", "boot-texts", std::move(bytes), EGlobal::kPelmoUiDataID});

    // The language names form an image of their own under a different id. The position in the list
    // is the language's index: the five empty names after NEDERLANDS (5) hold places 6 to 10, so
    // that SVENSKA lands at 11.
    QuickdataImageBuilder names;
    names.SetImageName("boot-languages");
    names.SetLanguageCount(1);
    // Capitals without accents: the demo font has no other letters.
    AddLanguageNamesTable(names, {u"ENGLISH", u"FRANCAIS", u"DEUTSCH", u"ESPANOL", u"ITALIANO", u"NEDERLANDS", u"", u"",
                                  u"", u"", u"", u"SVENSKA"});
    if (WriteStatus s = names.Build(bytes); !s.Ok()) return s;
    entries.push_back({"quickdatas", "boot-languages", std::move(bytes), EGlobal::kUiDataID});
    return WriteStatus::Success();
}

}  // namespace

// Appends to entries without clearing it. When a step fails, the entries added before it remain,
// so the list is complete only on Success.
WriteStatus BuildBootScreenEntries(std::vector<ResourceEntry>& entries)
{
    if (WriteStatus s = AddPictures(entries); !s.Ok()) return s;
    if (WriteStatus s = AddInterfaceTexts(entries); !s.Ok()) return s;
    // The globals: a dataset whose member the main menu's entry needs only
    // to be loaded.
    ShaderFields white;
    // One pass with its default fields and no texture set.
    white.passes.resize(1);
    std::vector<uint8_t> member;
    if (WriteStatus s = BuildShaderEntry("globals-white", white, member); !s.Ok()) return s;
    std::vector<uint8_t> dataset;
    // The shader is packed inside the dataset as its member and gets no entry of its own in the
    // list, so it is reached by loading the dataset.
    if (WriteStatus s = BuildDatasetEntry("globals", {{"shaders", "globals-white", member, {}}}, dataset); !s.Ok())
        return s;
    entries.push_back({"datasets", "globals", std::move(dataset), EGlobal::kGlobalsDatasetID});
    return WriteStatus::Success();
}
