/*
 * Builds the demo disc's interface movies and appends them to the resource list.
 * BuildDemoMenuEntries passes AddFlashes a movie's name and builder; the builder returns the
 * movie's member files, which are packed into one archive, wrapped as a flash entry and stored
 * under "flashes". The three builders defined here fill a KelWriterMovie and hand it to
 * WriteMovieFiles. Character indices tie a movie together, since placements, button records, fonts
 * and geometry refer to characters by them. A failed step returns its status at once, and the game
 * font is settled last by searching the finished list.
 */
#include "tools/DemoMenuMovie.h"

#include "target/game/kelauxpculmgl/KelAuxGeoLayout.h"
#include "tools/DemoCMUCaptions.h"
#include "tools/DemoDovMovies.h"
#include "tools/DemoFamilyMovies.h"
#include "tools/DemoCraftingMovie.h"
#include "tools/DemoFoodMovie.h"
#include "tools/DemoPetPointsMovies.h"
#include "tools/DemoFrontEndMovies.h"
#include "tools/DemoIrisLogoScreens.h"
#include "tools/DemoCatalogueMovies.h"
#include "tools/DemoFCMMovie.h"
#include "tools/DemoH2DMovie.h"
#include "tools/DemoIMUMovie.h"
#include "tools/DemoKeyboardMovie.h"
#include "tools/DemoLSMMovie.h"
#include "tools/DemoSWSMovie.h"
#include "tools/DemoO2TMovie.h"
#include "tools/DemoPZ5Movie.h"
#include "tools/DemoPERMovie.h"
#include "tools/DemoProgressMovies.h"
#include "tools/DemoScreenMovies.h"
#include "tools/DemoSidePanelMovies.h"
#include "tools/FlashWriter.h"
#include "tools/KelMovieWriter/KelMovieWriter.h"

#include <array>
#include <string>

namespace {

constexpr uint32_t kGameFontId = 0x67F664FBu;
// Fill colours are 0xAARRGGBB, so the leading FF makes them opaque.
constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kRed = 0xFFFF0000u;
// Width and height of the palette texture in texels. BuildPaletteTexture halves it to find the
// quadrants, so it should stay even.
constexpr uint32_t kTextureSide = 8;

// The characters of "demomenu"; a shape's index is its geometry's id.
enum DemoMenuCharacter : int32_t {
    // The main timeline has to be character 0. BuildDemoMenuFiles sizes its table as kClip + 1, so
    // a new character goes before kClip or that size must change.
    kMain = 0,
    kGreySquare,
    kYellowSquare,
    kLeftButton,
    kRightButton,
    kFont,
    kLabel,
    kBitmap,
    kTexturedSquare,
    kRedSquare,
    kClip,
};

// A size x size square at the origin as two triangles, their corners in
// the order a bitmap fill gives its texture's corners: lower left, upper
// left, upper right, then upper right, lower right, lower left.
std::vector<std::array<float, 6>> DemoMenuSquare(float size)
{
    // Y grows downwards, so the lower left corner is (0, size). For size 160 the triangles are
    // (0,160) (0,0) (160,0) and (160,0) (160,160) (0,160); they share the diagonal and leave no
    // gap.
    return {{0, size, 0, 0, size, 0}, {size, 0, size, size, 0, size}};
}

// The colour lives in the geometry alone: the matching Shape character carries just its bounds.
// That is why the grey and yellow squares are identical as characters and differ here.
GeoWriterShape SolidSquare(int32_t id, float size, uint32_t colour)
{
    GeoWriterUnit unit;
    unit.eType = KelAuxUnitType_TriSolid;
    unit.nColour = colour;
    unit.triangles = DemoMenuSquare(size);
    return {uint32_t(id), {unit}};
}

// Places a character with its origin at the given stage position. Depth must be unique within a
// frame's display list, because a later control addresses the placed object by its depth, as the
// clip's moves do.
KelWriterControl DemoMenuPlaceAt(int32_t depth, int32_t character, DemoMenuPlace at, const char* name = nullptr)
{
    KelWriterControl place = KelWriterControl::Place(depth, character);
    place.nClipDepth = -1;
    place.matrix.tx = at.x;
    place.matrix.ty = at.y;
    // The flag and the text go together: the flag announces that the placement carries a name.
    // Without a name neither is touched.
    if (name) {
        place.eFlags |= KelPlaceObjectFlag_Name;
        place.text = name;
    }
    return place;
}

KelWriterCharacter Shape(float size)
{
    KelWriterCharacter shape = KelWriterCharacter::Of(KelCharacterType_Shape);
    // The bounds run from the origin to size, the same square DemoMenuSquare draws, so a character
    // and its geometry must be given the same size constant.
    shape.rBounds = {0.0f, 0.0f, size, size};
    return shape;
}

KelWriterCharacter Button(std::vector<KelWriterCondition> conditions)
{
    KelWriterCharacter button = KelWriterCharacter::Of(KelCharacterType_Button);
    // The grey square doubles as the hit area, so the button reacts over its full square even
    // while yellow is showing. Between them the two records cover up, over and down, so the button
    // is visible in each of these states.
    button.buttonRecords = {
        {KelCharacterButtonRecordState_Up | KelCharacterButtonRecordState_HitTest, kGreySquare, 1},
        {KelCharacterButtonRecordState_Over | KelCharacterButtonRecordState_Down, kYellowSquare, 1},
    };
    button.conditions = std::move(conditions);
    return button;
}

// The first frame's script: extern[name + "_ready"] = "1".
std::string ReadyListing(const std::string& name)
{
    // SetMember takes object, member name and value from the stack, so extern is pushed first. For
    // "demomenu" the script sets extern.demomenu_ready to "1", and Stop then holds the timeline on
    // this frame.
    return " Push s:\"extern\"\n GetVariable\n Push s:\"" + name + "_ready\" s:\"1\"\n SetMember\n Stop\n";
}

// Writes the movie and gathers its container's members: the image, the constants, the geometry if
// there is any, then the extra files such as textures. The vectors are taken by value so that
// their contents can be moved on.
WriteStatus WriteMovieFiles(const char* base, const KelWriterMovie& movie, std::vector<uint8_t> geometry,
                            std::vector<BigMemberFile> more, std::vector<BigMemberFile>& files)
{
    KelWrittenMovie written;
    // The movie is written before files is touched, so on failure the caller's list is unchanged.
    if (WriteStatus s = KelWriteMovie(movie, written); !s.Ok()) return s;
    const std::string name = base;
    // This assignment replaces whatever the list held; the later steps append to it.
    files = {{name + ".kel", std::move(written.image)}, {name + ".const", std::move(written.constFile)}};
    if (!geometry.empty()) files.push_back({name + ".geo", std::move(geometry)});
    for (BigMemberFile& file : more) files.push_back(std::move(file));
    return WriteStatus::Success();
}

// 8 x 8 texels in four quadrants, one palette entry each.
WriteStatus BuildPaletteTexture(std::vector<uint8_t>& file)
{
    std::vector<uint8_t> texels(kTextureSide * kTextureSide);
    for (uint32_t y = 0; y < kTextureSide; ++y) {
        for (uint32_t x = 0; x < kTextureSide; ++x) {
            // The row picks 0 or 2 and the column adds 0 or 1, giving 0 upper left, 1 upper right,
            // 2 lower left and 3 lower right. Texel (5, 2) gets 0 + 1 = 1, and texel (5, 6) gets 2
            // + 1 = 3.
            texels[y * kTextureSide + x] = uint8_t((y < kTextureSide / 2 ? 0 : 2) + (x < kTextureSide / 2 ? 0 : 1));
        }
    }
    // Room for 256 entries of four bytes. The texels use entries 0 to 3; the rest stay zero.
    std::vector<uint8_t> palette(1024);
    for (size_t i = 0; i < std::size(kDemoMenuPalette); ++i) {
        const uint32_t c = kDemoMenuPalette[i];
        // Reorders 0xAARRGGBB into the bytes red, green, blue, alpha. The first colour,
        // 0xFF0000FF, becomes 00 00 FF FF, which is opaque blue.
        palette[i * 4 + 0] = uint8_t(c >> 16);
        palette[i * 4 + 1] = uint8_t(c >> 8);
        palette[i * 4 + 2] = uint8_t(c);
        palette[i * 4 + 3] = uint8_t(c >> 24);
    }
    return BuildTgqFile(TgqFieldsOf(uint16_t(kTextureSide), uint16_t(kTextureSide)), texels, palette, kTextureSide,
                        kTextureSide, file);
}

// Turns one movie into one resource entry. The name serves three times: as the base passed to the
// builder, as the name given to the flash entry and as the resource's own name. The entry is
// appended after all three steps have succeeded, so a failure adds nothing for this movie.
WriteStatus AddFlashes(const char* name, WriteStatus (*build)(const char*, std::vector<BigMemberFile>&),
                       std::vector<ResourceEntry>& entries)
{
    std::vector<BigMemberFile> files;
    if (WriteStatus s = build(name, files); !s.Ok()) return s;
    std::vector<uint8_t> archive;
    if (WriteStatus s = BuildBigArchive({}, files, archive); !s.Ok()) return s;
    std::vector<uint8_t> entry;
    if (WriteStatus s = BuildFlashEntry(name, archive, entry); !s.Ok()) return s;
    entries.push_back({"flashes", name, std::move(entry), 0});
    return WriteStatus::Success();
}

// A screen of the interface: a version 6 movie the size of the screen, at
// 50 frames a second.
KelWriterMovie ScreenMovie()
{
    KelWriterMovie movie;
    movie.version = '6';
    movie.nWidth = 640;
    movie.nHeight = 448;
    movie.nMillisecondsPerFrame = 20;
    return movie;
}

}  // namespace

WriteStatus BuildLuskRootFiles(const char* base, std::vector<BigMemberFile>& files)
{
    KelWriterMovie movie = ScreenMovie();
    // A new KelWriterMovie already holds character 0, so the main timeline can be filled without
    // resizing. Both listings form one script, with the ready flag set after the root's command
    // listing.
    movie.characters[kMain].frames = {{KelWriterControl::DoAction(DemoRootCommandListing() + ReadyListing(base))}};
    return WriteMovieFiles(base, movie, {}, {}, files);
}

// Builds the menu movie in three parts: the character table, the main frame that places the
// characters, and the geometry and texture that give the shapes their look. A new shape needs an
// entry in all three.
WriteStatus BuildDemoMenuFiles(const char* base, std::vector<BigMemberFile>& files)
{
    KelWriterMovie movie = ScreenMovie();
    std::vector<KelWriterCharacter>& c = movie.characters;
    // Makes room for every index of DemoMenuCharacter before any is assigned, since the characters
    // below are set by index and not appended.
    c.resize(kClip + 1);
    c[kGreySquare] = Shape(kDemoMenuButtonSize);
    c[kYellowSquare] = Shape(kDemoMenuButtonSize);
    // The left button has no conditions, so it changes colour under the pointer and runs no
    // script.
    c[kLeftButton] = Button({});
    // The script writes the variable the text field is bound to, so the field changes from "Start"
    // to "Right", and also sets extern.status for the host to see.
    c[kRightButton] = Button({{0x1, R"( Push s:"label" s:"Right"
 SetVariable
 Push s:"extern"
 GetVariable
 Push s:"status" s:"right"
 SetMember
)"}});
    c[kFont] = KelWriterCharacter::Of(KelCharacterType_Font);
    c[kFont].name = "Sans";
    c[kLabel] = KelWriterCharacter::Of(KelCharacterType_Text);
    // A font is named by its character index within this same movie.
    c[kLabel].nFontID = kFont;
    c[kLabel].rBounds = {0.0f, 0.0f, kDemoMenuLabelWidth, kDemoMenuLabelHeight};
    c[kLabel].nColour = 0xFFFFFFFFu;
    c[kLabel].fFontHeight = 24.0f;
    c[kLabel].bReadOnly = 1;
    c[kLabel].initialText = "Start";
    // This must match the variable name in the right button's script, or rolling over the button
    // would no longer change the field.
    c[kLabel].variable = "label";
    // The bitmap character holds no pixels itself. The geometry's remap below ties it to the
    // texture file.
    c[kBitmap] = KelWriterCharacter::Of(KelCharacterType_Bitmap);
    c[kTexturedSquare] = Shape(kDemoMenuTextureSize);
    c[kRedSquare] = Shape(kDemoMenuClipSquare);
    c[kClip] = KelWriterCharacter::Of(KelCharacterType_Sprite);
    // Gives the clip one frame per step, with the square at x = 0, 10 and 20.
    for (int32_t frame = 0; frame < kDemoMenuClipFrames; ++frame) {
        KelWriterControl place = DemoMenuPlaceAt(1, kRedSquare, {kDemoMenuClipStep * float(frame), 0.0f});
        // The first frame puts the square on depth 1. Later frames replace the flags, so that they
        // just move what is already at that depth, and drop the character id to avoid placing a
        // second square.
        if (frame > 0) {
            place.eFlags = KelPlaceObjectFlag_Move | KelPlaceObjectFlag_Matrix;
            place.nCharacterID = -1;
        }
        c[kClip].frames.push_back({place});
    }
    // The five objects sit on depths 1 to 5, and the ready script follows them in the frame's
    // list.
    c[kMain].frames = {{
        DemoMenuPlaceAt(1, kLeftButton, kDemoMenuLeftButton, "b0_0"),
        DemoMenuPlaceAt(2, kRightButton, kDemoMenuRightButton, "b1_0"),
        DemoMenuPlaceAt(3, kLabel, kDemoMenuLabel),
        DemoMenuPlaceAt(4, kTexturedSquare, kDemoMenuTexture),
        DemoMenuPlaceAt(5, kClip, kDemoMenuClip),
        KelWriterControl::DoAction(ReadyListing(base)),
    }};

    GeoWriterUnit tiled;
    tiled.eType = KelAuxUnitType_TriTiled;
    tiled.nColour = 0xFFFFFFFFu;
    tiled.nBitmapCharID = kBitmap;
    tiled.triangles = DemoMenuSquare(kDemoMenuTextureSize);
    GeoWriterFile geo;
    // One geometry shape for each of the four Shape characters, under the same index. Buttons and
    // the clip need none, as they show these shapes.
    geo.shapes = {SolidSquare(kGreySquare, kDemoMenuButtonSize, kGrey),
                  SolidSquare(kYellowSquare, kDemoMenuButtonSize, kYellow),
                  {uint32_t(kTexturedSquare), {tiled}},
                  SolidSquare(kRedSquare, kDemoMenuClipSquare, kRed)};
    // The bitmap is the movie's shared texture 0, "000.tgq".
    geo.remaps = {{uint32_t(kBitmap), 0}};
    // Must equal the number of texture files the remaps point at, here the single "000.tgq" passed
    // to WriteMovieFiles below.
    geo.nTextureAssets = 1;
    std::vector<uint8_t> texture;
    if (WriteStatus s = BuildPaletteTexture(texture); !s.Ok()) return s;
    return WriteMovieFiles(base, movie, BuildGeoFile(geo), {{"000.tgq", std::move(texture)}}, files);
}

WriteStatus BuildDemoTextFiles(const char* base, std::vector<BigMemberFile>& files)
{
    // kTextFirst is both the size of the fixed part of the table and the index of the first text
    // field.
    enum DemoTextCharacter : int32_t { kTextMain = 0, kTextFont, kTextFirst };
    KelWriterMovie movie = ScreenMovie();
    std::vector<KelWriterCharacter>& c = movie.characters;
    c.resize(kTextFirst);
    c[kTextFont] = KelWriterCharacter::Of(KelCharacterType_Font);
    c[kTextFont].name = "Sans";
    // The first two rows hold lookup keys and the last two the plain texts expected from them. The
    // references are placed 200 units lower, at y = 240 and y = 320, directly below fields at 40
    // and 120.
    const struct {
        const char* text;
        DemoMenuPlace at;
    } fields[] = {
        {kDemoTextNameField, kDemoTextName},
        {kDemoTextTimeField, kDemoTextTime},
        {kDemoTextNameShown, {kDemoTextName.x, kDemoTextName.y + kDemoTextReferenceDrop}},
        {kDemoTextTimeShown, {kDemoTextTime.x, kDemoTextTime.y + kDemoTextReferenceDrop}},
    };
    std::vector<KelWriterControl>& frame = c[kTextMain].frames.emplace_back();
    for (const auto& f : fields) {
        KelWriterCharacter field = KelWriterCharacter::Of(KelCharacterType_Text);
        field.nFontID = kTextFont;
        field.rBounds = {0.0f, 0.0f, kDemoTextFieldWidth, kDemoTextFieldHeight};
        field.nColour = 0xFFFFFFFFu;
        field.fFontHeight = 24.0f;
        field.bReadOnly = 1;
        field.initialText = f.text;
        // Read before the push, the table's size is the index the new field will get. The fields
        // become characters 2 to 5, and id - kTextFirst + 1 puts them on depths 1 to 4.
        const int32_t id = int32_t(c.size());
        c.push_back(std::move(field));
        frame.push_back(DemoMenuPlaceAt(id - kTextFirst + 1, id, f.at));
    }
    frame.push_back(KelWriterControl::DoAction(ReadyListing(base)));
    // The movie has text and no shapes, so it passes empty geometry and gets no ".geo" member.
    return WriteMovieFiles(base, movie, {}, {}, files);
}

// Appends the movies and their pictures in a fixed order, then makes sure the game font exists.
// Entries added before a failure stay in the list, so a caller should not use the list after one.
// The disc's "system" font must already be present unless a font with the game font's id is.
WriteStatus BuildDemoMenuEntries(std::vector<ResourceEntry>& entries)
{
    if (WriteStatus s = AddFlashes("lusk_root", BuildLuskRootFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("demomenu", BuildDemoMenuFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("demotext", BuildDemoTextFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("TRC", BuildDemoTRCFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("G2D", BuildDemoG2DFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("M2M", BuildDemoM2MFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("OPT", BuildDemoOPTFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("TIR", BuildDemoTIRFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("OVL", BuildDemoOVLFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("IMU", BuildDemoIMUFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("K2Y", BuildDemoK2YFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("H2D", BuildDemoH2DFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("SWS", BuildDemoSWSFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("FCM", BuildDemoFCMFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoFCMPictures(entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("HUD", BuildDemoHUDFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("MOT", BuildDemoMOTFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("RSP", BuildDemoRSPFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("LSM", BuildDemoLSMFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("O2T", BuildDemoO2TFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("PER", BuildDemoPERFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("PZ5", BuildDemoPZ5Files, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("GOL", BuildDemoGOLFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("COL", BuildDemoCOLFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoLSMPictures(entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("MMU", BuildDemoMMUFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("CRD", BuildDemoCRDFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoProgressPictures(entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("CMU", BuildDemoCMUFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("CGR", BuildDemoCGRFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("CPR", BuildDemoCPRFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("CHT", BuildDemoCHTFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoDovPictures(entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoCMUCaptionPictures(entries); !s.Ok()) return s;
    // The family screen's movies.
    if (WriteStatus s = AddFlashes("CEL", BuildDemoCELFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("CAF", BuildDemoCAFFiles, entries); !s.Ok()) return s;
    // The build screens: the heads-up display, the catalogue, the sections
    // menu and their pictures.
    if (WriteStatus s = AddFlashes("BBH", BuildDemoBBHFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("CAT", BuildDemoCATFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("BBS", BuildDemoBBSFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoCataloguePictures(entries); !s.Ok()) return s;
    // The crafting screen and the pictures of the demo plans.
    if (WriteStatus s = AddFlashes("KFT", BuildDemoKFTFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddDemoCraftingPictures(entries); !s.Ok()) return s;
    // The plans menus' row icons, after every other screen's.
    if (WriteStatus s = AddDemoPlanMenuPictures(entries); !s.Ok()) return s;
    // The food screen's plate; its grid is the catalogue's.
    if (WriteStatus s = AddFlashes("FCI", BuildDemoFCIFiles, entries); !s.Ok()) return s;
    // The pet points conversion and the kennel dialogs.
    if (WriteStatus s = AddFlashes("PPC", BuildDemoPPCFiles, entries); !s.Ok()) return s;
    if (WriteStatus s = AddFlashes("KNL", BuildDemoKNLFiles, entries); !s.Ok()) return s;
    const ResourceEntry* system = nullptr;
    for (const ResourceEntry& e : entries) {
        if (e.kind != "fonts") continue;
        // The test is by id and not by name, so a font already supplied under this id is kept and
        // no copy is made.
        if (ResourceEntryId(e) == kGameFontId) return WriteStatus::Success();
        if (e.name == "system") system = &e;
    }
    if (!system) return WriteStatus::Failure("the game font needs the disc's system font");
    // Copies the entry before the push: system points into entries, and push_back may move the
    // elements. The copy keeps the font's data and changes just its name and fixed id.
    ResourceEntry font = *system;
    font.name = "gamefont";
    font.fixedId = kGameFontId;
    entries.push_back(std::move(font));
    return WriteStatus::Success();
}
