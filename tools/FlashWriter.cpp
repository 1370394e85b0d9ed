/*
 * Builds the files of a movie container as byte vectors. A texture is the shared texture writer's
 * payload with little-endian fields stored over and after it. Geometry is made in two passes: the
 * first works out the offset of each part, the second fills a zeroed buffer at those offsets. Both
 * passes must walk shapes and units in the same order, since unit offsets are looked up by a
 * running index. A finished archive only gets a data header put in front.
 */
#include "tools/FlashWriter.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/core/ByteStream.h"
#include "common/engine/resource/FlashLayout.h"
#include "target/game/kelauxpculmgl/KelAuxGeoLayout.h"
#include "tools/DataHeaderWriter.h"

#include <cstring>

namespace {

// 256 entries give each 8-bit texel value a colour; at 32 bits each they take 1,024 bytes.
constexpr uint16_t kTgqPaletteEntries = 256;
constexpr uint8_t kTgqPaletteEntryBits = 32;
constexpr uint8_t kTgqTexelBits = 8;
// A colour-index image over a 32-bit palette.
constexpr uint8_t kTgqImageFormat = 0;
constexpr uint8_t kTgqPaletteFormat = 1;

}  // namespace

TextureFields TgqFieldsOf(uint16_t xsize, uint16_t ysize)
{
    TextureFields f = TextureFieldsOf(xsize, ysize, kTgqTexelBits, kTgqImageFormat);
    f.paletteFormat = kTgqPaletteFormat;
    f.paletteSize = kTgqPaletteEntries;
    f.bitsPerPaletteEntry = kTgqPaletteEntryBits;
    return f;
}

WriteStatus BuildTgqFile(const TextureFields& fields, const std::vector<uint8_t>& texels,
                         const std::vector<uint8_t>& palette, uint32_t width, uint32_t height,
                         std::vector<uint8_t>& file)
{
    std::vector<uint8_t> payload;
    const WriteStatus status = BuildTexturePayload(fields, texels, palette, payload);
    if (!status.Ok()) return status;
    const uint64_t widthAt = TgqWidthAt(fields.xsize, fields.ysize);
    // The width's place follows from xsize and ysize alone, so a payload larger than those sizes
    // call for would have its bytes overwritten by the width and height.
    if (kTgqDefinitionAt + payload.size() > widthAt) {
        return WriteStatus::Failure("the texels and palette run past the width and height");
    }
    // The result is put together in a local buffer, so file keeps its old content when a check
    // above fails.
    std::vector<uint8_t> out(size_t(widthAt) + 2 * kTgqSizeWordBytes, 0);
    // The copy must come before the stores below, which replace the flags and sizes of the copied
    // definition with their little-endian form.
    std::copy(payload.begin(), payload.end(), out.begin() + kTgqDefinitionAt);
    using Head = TgqHeadLayout;
    StoredSet<Head, Head::unused>(out.data(), 0);
    StoredSet<Head, Head::flags>(out.data(), fields.flags);
    StoredSet<Head, Head::xsize>(out.data(), fields.xsize);
    StoredSet<Head, Head::ysize>(out.data(), fields.ysize);
    StoredSet<Head, Head::paletteSize>(out.data(), fields.paletteSize);
    StoredSet<Head, Head::mipMapLevels>(out.data(), fields.mipMapLevels);
    StoreLE32(out.data() + widthAt, width);
    StoreLE32(out.data() + widthAt + kTgqSizeWordBytes, height);
    file = std::move(out);
    return WriteStatus::Success();
}

std::vector<uint8_t> GeometryFileBytes(const std::vector<uint8_t>& body)
{
    EByteWriter out;
    out.PutBytes(kGeometryText, kGeometryTextBytes);
    out.PutBytes(body.data(), body.size());
    return out.Take();
}

std::vector<uint8_t> BuildGeoFile(const GeoWriterFile& geo)
{
    using Geo = KelAuxGeoInfoLayout;
    using Shape = KelAuxShapeLayout;
    using Unit = KelAuxUnitLayout;
    using Remap = KelAuxTexRemapLayout;
    using Triangle = KelAuxTriangleLayout;
    uint32_t at = Geo::kStoredSize;
    // Hands out the next free offset and moves on: at 100, a request for 12 bytes returns 100 and
    // leaves 112. The order of the calls is therefore the order of the file.
    const auto take = [&at](size_t bytes) {
        const uint32_t from = at;
        at += uint32_t(bytes);
        return from;
    };
    const uint32_t shapesAt = geo.shapes.empty() ? 0 : take(geo.shapes.size() * Shape::kStoredSize);
    std::vector<uint32_t> tableAt, unitAt, primsAt;
    // A shape without units still gets an entry here, so that tableAt can be indexed by shape; its
    // record stores 0 instead.
    for (const GeoWriterShape& shape : geo.shapes) tableAt.push_back(take(shape.units.size() * 4));
    for (const GeoWriterShape& shape : geo.shapes) {
        for (size_t u = 0; u < shape.units.size(); ++u) unitAt.push_back(take(Unit::kStoredSize));
    }
    for (const GeoWriterShape& shape : geo.shapes) {
        for (const GeoWriterUnit& unit : shape.units) {
            // A unit without triangles gets a 0, which keeps primsAt in step with unitAt.
            primsAt.push_back(unit.triangles.empty() ? 0 : take(unit.triangles.size() * Triangle::kStoredSize));
        }
    }
    const uint32_t remapsAt = geo.remaps.empty() ? 0 : take(geo.remaps.size() * Remap::kStoredSize);
    const uint32_t assetsAt = geo.nTextureAssets == 0 ? 0 : take(size_t(geo.nTextureAssets) * kKelAuxTextureAssetBytes);

    // The buffer gets its final size here and is not resized later, so bytes and the record
    // pointers taken from it stay valid.
    std::vector<uint8_t> out(at, 0);
    uint8_t* const bytes = out.data();
    std::memcpy(bytes, kGeometryText, kGeometryTextBytes);
    StoredSet<Geo, Geo::nShapeIDs>(bytes, uint32_t(geo.shapes.size()));
    StoredSet<Geo, Geo::aShapes>(bytes, shapesAt);
    StoredSet<Geo, Geo::nRemappedTextures>(bytes, int32_t(geo.remaps.size()));
    StoredSet<Geo, Geo::remappedTextures>(bytes, remapsAt);
    StoredSet<Geo, Geo::textureAssets>(bytes, assetsAt);
    // Counts units over the whole file, not per shape: if the first shape has 2 units, the second
    // shape's first unit is n = 2.
    size_t n = 0;
    for (size_t s = 0; s < geo.shapes.size(); ++s) {
        const GeoWriterShape& shape = geo.shapes[s];
        uint8_t* const record = bytes + shapesAt + s * Shape::kStoredSize;
        StoredSet<Shape, Shape::nID>(record, shape.nID);
        StoredSet<Shape, Shape::nUnits>(record, uint32_t(shape.units.size()));
        StoredSet<Shape, Shape::apUnits>(record, shape.units.empty() ? 0 : tableAt[s]);
        for (size_t u = 0; u < shape.units.size(); ++u, ++n) {
            const GeoWriterUnit& unit = shape.units[u];
            // Table entries are big-endian offsets from the start of the file, four bytes per
            // unit.
            StoreBE32(bytes + tableAt[s] + 4 * u, unitAt[n]);
            uint8_t* const stored = bytes + unitAt[n];
            StoredSet<Unit, Unit::eType>(stored, unit.eType);
            StoredSet<Unit, Unit::nPrims>(stored, uint32_t(unit.triangles.size()));
            StoredSet<Unit, Unit::pData>(stored, primsAt[n]);
            StoredSet<Unit, Unit::nColour>(stored, unit.nColour);
            for (uint32_t i = 0; i < 16; ++i) StoredSetAt<Unit, Unit::afMatrix>(stored, i, unit.afMatrix[i]);
            StoredSet<Unit, Unit::nBitmapCharID>(stored, unit.nBitmapCharID);
            StoredSet<Unit, Unit::nTextureID>(stored, unit.nTextureID);
            for (uint32_t i = 0; i < 4; ++i) StoredSetAt<Unit, Unit::afUVs>(stored, i, unit.afUVs[i]);
            for (size_t t = 0; t < unit.triangles.size(); ++t) {
                uint8_t* const triangle = bytes + primsAt[n] + t * Triangle::kStoredSize;
                for (uint32_t i = 0; i < 6; ++i)
                    StoredSetAt<Triangle, Triangle::afXY>(triangle, i, unit.triangles[t][i]);
            }
        }
    }
    for (size_t r = 0; r < geo.remaps.size(); ++r) {
        uint8_t* const record = bytes + remapsAt + r * Remap::kStoredSize;
        StoredSet<Remap, Remap::nOrigID>(record, geo.remaps[r].nOrigID);
        StoredSet<Remap, Remap::nNewID>(record, geo.remaps[r].nNewID);
    }
    // With no assets assetsAt is 0, but the loop does not run, so the header at that place is not
    // overwritten.
    for (uint32_t i = 0; i < geo.nTextureAssets; ++i)
        StoreBE32(bytes + assetsAt + i * kKelAuxTextureAssetBytes, 0xFFFFFFFFu);
    return out;
}

WriteStatus BuildFlashEntry(const std::string& name, const std::vector<uint8_t>& archive, std::vector<uint8_t>& entry)
{
    return BuildDataEntry({kFlashVersion, kFlashSignature, 0, name}, archive, entry);
}
