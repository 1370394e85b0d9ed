// The stored records of a movie's geometry file (".geo"), declared once for
// the movie host that reads them in place and the writer in tools/: the
// header, shapes, texture remaps and units, all big-endian. Every offset
// counts from the file's first byte and 0 means none. The file is only
// read: what the host resolves or binds lives beside it.
#pragma once

#include "common/base/core/StoredRecord.h"
#include "common/engine/resource/FlashLayout.h"

#include <cstdint>

struct KelAuxGeoInfoLayout {
    enum Field : uint32_t { szMagic, nShapeIDs, aShapes, nRemappedTextures, remappedTextures, textureAssets };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 44;
    static constexpr EStoredField kFields[] = {
        StoredScalarArray<uint8_t>(szMagic, "szMagic", 0, 24),
        StoredScalar<uint32_t>(nShapeIDs, "nShapeIDs", 24),
        StoredScalar<uint32_t>(aShapes, "aShapes", 28),
        StoredScalar<int32_t>(nRemappedTextures, "nRemappedTextures", 32),
        StoredScalar<uint32_t>(remappedTextures, "remappedTextures", 36),
        StoredScalar<uint32_t>(textureAssets, "textureAssets", 40),
    };
};
static_assert(StoredRecordIsSound<KelAuxGeoInfoLayout>());
static_assert(kGeometryTextBytes == 24, "the magic fills szMagic");

struct KelAuxShapeLayout {
    enum Field : uint32_t { nID, nUnits, apUnits };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 12;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(nID, "nID", 0),
        StoredScalar<uint32_t>(nUnits, "nUnits", 4),
        StoredScalar<uint32_t>(apUnits, "apUnits", 8),
    };
};
static_assert(StoredRecordIsSound<KelAuxShapeLayout>());

struct KelAuxTexRemapLayout {
    enum Field : uint32_t { nOrigID, nNewID };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(nOrigID, "nOrigID", 0),
        StoredScalar<uint32_t>(nNewID, "nNewID", 4),
    };
};
static_assert(StoredRecordIsSound<KelAuxTexRemapLayout>());

enum KelAuxUnitType : uint32_t {
    KelAuxUnitType_None = 0,
    KelAuxUnitType_TriSolid = 1,
    KelAuxUnitType_TriLinear = 2,
    KelAuxUnitType_TriRadial = 3,
    KelAuxUnitType_TriTiled = 4,
    KelAuxUnitType_TriClipped = 5,
    KelAuxUnitType_LineSolid = 6,
};

// One unit; the fields past nColour belong to the tiled and clipped types.
struct KelAuxUnitLayout {
    enum Field : uint32_t { eType, nPrims, pData, nColour, afMatrix, nBitmapCharID, nTextureID, afUVs };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 104;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(eType, "eType", 0),
        StoredScalar<uint32_t>(nPrims, "nPrims", 4),
        StoredScalar<uint32_t>(pData, "pData", 8),
        StoredScalar<uint32_t>(nColour, "nColour", 12),
        StoredScalarArray<float>(afMatrix, "afMatrix", 16, 16),
        StoredScalar<uint32_t>(nBitmapCharID, "nBitmapCharID", 80),
        StoredScalar<uint32_t>(nTextureID, "nTextureID", 84),
        StoredScalarArray<float>(afUVs, "afUVs", 88, 4),
    };
};
static_assert(StoredRecordIsSound<KelAuxUnitLayout>());

// A triangle: three vertices of (x, y) in movie units.
struct KelAuxTriangleLayout {
    enum Field : uint32_t { afXY };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 24;
    static constexpr EStoredField kFields[] = {
        StoredScalarArray<float>(afXY, "afXY", 0, 6),
    };
};
static_assert(StoredRecordIsSound<KelAuxTriangleLayout>());

// textureAssets holds one signed 32-bit slot per shared id; -1: not loaded.
constexpr uint32_t kKelAuxTextureAssetBytes = 4;
