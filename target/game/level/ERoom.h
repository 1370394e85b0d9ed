// ERoom: the drawn rooms of the house. Until house rendering lands this is
// its least stand-in: deleting a wall side takes it out of the tile's walls
// and stores them back into the world grid (there is no drawing to drop
// headless), and counts the deletions.
#pragma once

#include "target/game/simulator/core/TileWalls.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/utility/CTilePt.h"

#include <cstdint>

class ERoom {
public:
    static void DeleteWallAtTile(const CTilePt& tile, TileWalls& walls, int32_t side)
    {
        ++s_WallDeletions;
        walls.RemoveWall(side);
        if (cFixedWorld* const world = GetFixedWorld()) world->SetWall(tile, walls);
    }
    static inline int32_t s_WallDeletions = 0;
};
