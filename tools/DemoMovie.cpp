/*
 * Writes a small movie with two square shapes, one solid and one filled from a bitmap, and returns
 * its four member files. The character ids from the header link the movie's table, the geometry
 * and the texture's file name.
 */
#include "tools/DemoMovie.h"

#include "target/game/kelauxpculmgl/KelAuxGeoLayout.h"
#include "tools/FlashWriter.h"
#include "tools/KelMovieWriter/KelMovieWriter.h"

#include <string>

namespace {

// A 40 x 40 square at (x, y) as two triangles.
std::vector<std::array<float, 6>> Square(float x, float y)
{
    return {{x, y, x + 40, y, x, y + 40}, {x + 40, y, x + 40, y + 40, x, y + 40}};
}

KelWriterControl PlaceAt(int32_t depth, int32_t character)
{
    KelWriterControl place = KelWriterControl::Place(depth, character);
    place.nClipDepth = -1;
    return place;
}

GeoWriterFile DemoGeometry()
{
    GeoWriterUnit solid;
    solid.eType = KelAuxUnitType_TriSolid;
    solid.nColour = 0xFF3060C0u;
    solid.triangles = Square(20, 20);
    GeoWriterUnit tiled;
    tiled.eType = KelAuxUnitType_TriTiled;
    tiled.nColour = 0xFFFFFFFFu;
    // Names the bitmap by its character id, which is what links this fill to the texture.
    tiled.nBitmapCharID = kDemoMovieBitmap;
    tiled.triangles = Square(80, 20);
    GeoWriterFile geo;
    geo.shapes = {{uint32_t(kDemoMovieSolidShape), {solid}}, {uint32_t(kDemoMovieTiledShape), {tiled}}};
    return geo;
}

}  // namespace

WriteStatus BuildDemoMovieFiles(const char* base, std::vector<BigMemberFile>& files)
{
    KelWriterMovie movie;
    movie.version = '6';
    movie.nWidth = 640;
    movie.nHeight = 448;
    KelWriterCharacter shape = KelWriterCharacter::Of(KelCharacterType_Shape);
    // Both shapes share these bounds, which reach the far corner of the right-hand square: 80 + 40
    // = 120 and 20 + 40 = 60.
    shape.rBounds = {0.0f, 0.0f, 120.0f, 60.0f};
    // Character 0 already exists, so these three pushes must follow the order of the header's ids,
    // 1 to 3.
    movie.characters.push_back(shape);
    movie.characters.push_back(KelWriterCharacter::Of(KelCharacterType_Bitmap));
    movie.characters.push_back(shape);
    movie.characters[0].frames = {{PlaceAt(1, kDemoMovieSolidShape), PlaceAt(2, kDemoMovieTiledShape)}};
    KelWrittenMovie written;
    if (WriteStatus s = KelWriteMovie(movie, written); !s.Ok()) return s;

    std::vector<uint8_t> texels(16 * 8);
    // Sixteen one-texel columns, indexed 0 to 15 from the left.
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(i % 16);
    std::vector<uint8_t> palette(1024);
    // All four bytes of entry i are i, so entry 15 is 15, 15, 15, 15.
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i / 4);
    std::vector<uint8_t> bitmap;
    if (WriteStatus s = BuildTgqFile(TgqFieldsOf(16, 8), texels, palette, 96, 48, bitmap); !s.Ok()) return s;

    const std::string name = base;
    files = {
        {name + ".kel", std::move(written.image)},
        {name + ".const", std::move(written.constFile)},
        {name + ".geo", BuildGeoFile(DemoGeometry())},
        {"002.tgq", std::move(bitmap)},
    };
    return WriteStatus::Success();
}
