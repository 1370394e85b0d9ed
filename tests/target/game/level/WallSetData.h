// The hub's wall and floor sets for a wall or floor test: tile data holding
// these wallpapers and floors, by pattern, entered in the quick-data manager
// (started here) and made the hub's sets. The test lets them go with
// ReleaseWallSet.
#pragma once

#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/Quickdata.h"
#include "common/engine/resource/QuickdataManager.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/HubTables.h"
#include "target/game/hub/TileSets.h"
#include "tools/QuickdataImageBuilder.h"
#include "tools/TileSetsWriter.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

inline ERQuickdata* EnterTileSets(const TileSetsData& sets)
{
    QuickdataImageBuilder b;
    b.SetImageName("tiles");
    b.SetLanguageCount(1);
    AddTileSetTables(b, sets);
    std::vector<uint8_t> entry;
    if (!b.Build(entry).Ok()) {
        ADD_FAILURE() << "the tile data does not build";
        return nullptr;
    }
    _quickdataman.Init("quickdatas");
    auto* const tiles = new ERQuickdata;
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    if (!tiles->Load(file, 0, uint32_t(entry.size())) || !_quickdataman.AddResource(tiles, EGlobal::kTileDataID)) {
        ADD_FAILURE() << "the tile data does not load";
        delete tiles;
        _quickdataman.Shutdown();
        return nullptr;
    }
    GetULMGlobals()->_pWallSet = FirstHubRow<WallSet>(tiles, "WallSet");
    GetULMGlobals()->_pFloorSet = FirstHubRow<FloorSet>(tiles, "FloorSet");
    return tiles;
}

inline ERQuickdata* EnterWallSet(const std::vector<std::optional<WallTileEntry>>& walls)
{
    TileSetsData sets;
    sets.walls = walls;
    return EnterTileSets(sets);
}

inline void ReleaseWallSet(ERQuickdata*& tiles)
{
    GetULMGlobals()->_pWallSet = WallSet();
    GetULMGlobals()->_pFloorSet = FloorSet();
    if (!tiles) return;
    _quickdataman.DelRef(tiles, DISABLE_CACHING);
    _quickdataman.Shutdown();
    tiles = nullptr;
}
