// FloorSet, WallSet and FenceSet: the first row of the tile data's tables of
// the same names, as the hub keeps them, each a VECTOR of pointers to the
// catalogue's entries indexed by pattern (an entry may be null). The rows
// and their entries are big-endian quick data read in place; a missing
// table leaves the hub a null view, whose list is empty.
#pragma once

#include "common/base/core/StoredView.h"

#include <cstdint>

// A wallpaper of the catalogue.
struct WallTileLayout {
    enum Field : uint32_t { cost, name, shaderID, category, displayInCatalog, cultureFlags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 20;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(cost, "cost", 0),           StoredLocText(name, "name", 4),
        StoredScalar<uint32_t>(shaderID, "shaderID", 8),   StoredScalar<int32_t>(category, "category", 12),
        StoredScalar<uint8_t>(displayInCatalog, "displayInCatalog", 16),
        StoredScalar<int16_t>(cultureFlags, "cultureFlags", 18),
    };
};
static_assert(StoredRecordIsSound<WallTileLayout>());

// A floor of the catalogue.
struct FloorTileLayout {
    enum Field : uint32_t { cost, name, sound, shaderID, category, displayInCatalog, cultureFlags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 24;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(cost, "cost", 0),         StoredLocText(name, "name", 4),
        StoredScalar<uint32_t>(sound, "sound", 8),       StoredScalar<uint32_t>(shaderID, "shaderID", 12),
        StoredScalar<int32_t>(category, "category", 16), StoredScalar<uint8_t>(displayInCatalog, "displayInCatalog", 20),
        StoredScalar<int16_t>(cultureFlags, "cultureFlags", 22),
    };
};
static_assert(StoredRecordIsSound<FloorTileLayout>());

// A fence of the catalogue; type is its wall style.
struct FenceDataLayout {
    enum Field : uint32_t { shaderID, cost, name, type, cultureFlags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 20;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(shaderID, "shaderID", 0), StoredScalar<uint32_t>(cost, "cost", 4),
        StoredLocText(name, "name", 8),                  StoredScalar<int32_t>(type, "type", 12),
        StoredScalar<int16_t>(cultureFlags, "cultureFlags", 16),
    };
};
static_assert(StoredRecordIsSound<FenceDataLayout>());

// The row of each of the three tables: one VECTOR of entry pointers.
struct TileSetLayout {
    enum Field : uint32_t { entries };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {StoredVector(entries, "entries", 0, 4)};
};
static_assert(StoredRecordIsSound<TileSetLayout>());

class WallTile : public TStoredView<WallTileLayout> {
public:
    using TStoredView::TStoredView;
    uint32_t cost() const { return Get<Layout::cost>(); }
    ELocString name() const { return LocText<Layout::name>(); }
    uint32_t shaderID() const { return Get<Layout::shaderID>(); }
};

class FloorTile : public TStoredView<FloorTileLayout> {
public:
    enum Category : int32_t {
        kFloorTile_Tiles = 0,
        kFloorTile_Carpet = 1,
        kFloorTile_Landscape = 2,
        kFloorTile_Hardwood = 3,
        kFloorTile_Grass = 9,
        kFloorTile_Invisible = 10,
    };
    using TStoredView::TStoredView;
    uint32_t cost() const { return Get<Layout::cost>(); }
    ELocString name() const { return LocText<Layout::name>(); }
    uint32_t shaderID() const { return Get<Layout::shaderID>(); }
    Category category() const { return Category(Get<Layout::category>()); }
};

class FenceData : public TStoredView<FenceDataLayout> {
public:
    using TStoredView::TStoredView;
    uint32_t shaderID() const { return Get<Layout::shaderID>(); }
    uint32_t cost() const { return Get<Layout::cost>(); }
    ELocString name() const { return LocText<Layout::name>(); }
};

template <class Entry>
class TTileSet : public TStoredView<TileSetLayout> {
public:
    using TStoredView::TStoredView;
    VECTOR<TStoredPointer<Entry>> entries() const { return Vector<TStoredPointer<Entry>, Layout::entries>(); }
};

using WallSet = TTileSet<WallTile>;
using FloorSet = TTileSet<FloorTile>;
using FenceSet = TTileSet<FenceData>;
