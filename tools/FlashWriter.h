// Builds the files of a user-interface movie's container: ".tgq" texture
// files, geometry files, and the 'FLSH' entry around a BIG archive (built
// with BigWriter.h). Used by the movie-file tests, the fuzz seeds and the
// demo data set.
#pragma once

#include "tools/TextureWriter.h"
#include "tools/WriteStatus.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The fields of a ".tgq" texture: 8-bit texels with a 256-entry palette of
// 4-byte entries, one level.
TextureFields TgqFieldsOf(uint16_t xsize, uint16_t ysize);

// A ".tgq" file: a word (0), the definition with its flags and sizes
// little-endian, the texels and palette, then width and height (little-
// endian) where the file's 8-bit level 0 and 1,024-byte palette end; bytes
// between the palette's end and there are zero. Refuses texels and palette
// that the texture writer would refuse or that run past that place.
WriteStatus BuildTgqFile(const TextureFields& fields, const std::vector<uint8_t>& texels,
                         const std::vector<uint8_t>& palette, uint32_t width, uint32_t height,
                         std::vector<uint8_t>& file);

// The geometry text, 0x1A and a zero byte, then body.
std::vector<uint8_t> GeometryFileBytes(const std::vector<uint8_t>& body);

// A ".geo" unit: its type, colour and, for the tiled and clipped types, the
// bitmap's character id, the slot word and the bitmap's rectangle in
// texture coordinates; triangles are three (x, y) vertices each.
struct GeoWriterUnit {
    uint32_t eType = 1;
    uint32_t nColour = 0xFF000000u;
    std::array<float, 16> afMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    uint32_t nBitmapCharID = 0;
    uint32_t nTextureID = 0xFFFFFFFFu;
    std::array<float, 4> afUVs{0.0f, 0.0f, 1.0f, 1.0f};
    std::vector<std::array<float, 6>> triangles;
};

struct GeoWriterShape {
    uint32_t nID = 0;
    std::vector<GeoWriterUnit> units;
};

struct GeoWriterRemap {
    uint32_t nOrigID = 0;
    uint32_t nNewID = 0;
};

// nTextureAssets slots of -1 follow the remaps (none when 0).
struct GeoWriterFile {
    std::vector<GeoWriterShape> shapes;
    std::vector<GeoWriterRemap> remaps;
    uint32_t nTextureAssets = 0;
};

// A geometry file: the header, the shape records, each shape's unit offsets,
// the units, their triangles, the remap records and the texture-asset table,
// in that order; an empty part's offset is 0.
std::vector<uint8_t> BuildGeoFile(const GeoWriterFile& geo);

// The data header ('FLSH', version 3, the name), then the archive.
WriteStatus BuildFlashEntry(const std::string& name, const std::vector<uint8_t>& archive, std::vector<uint8_t>& entry);
