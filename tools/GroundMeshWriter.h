// Builds a lot's ground collision mesh as a model the level's downward rays
// can hit: one sub-model of 16-bit indexed strips, a strip per run of tiles
// of one height along a row, each triangle carrying its tile's polygon
// flags, one sub-model shader per square cell of tiles filed in a quad tree
// over the ground (in world units) so a ray finds its cell. Positions are
// stored in 256ths of a tile and the model's scaler brings them back to
// world units. Used by the demo level and by the tests that need ground.
#pragma once

#include "tools/ModelWriter.h"
#include "tools/WriteStatus.h"

#include <array>
#include <cstdint>
#include <vector>

struct GroundTile {
    float height = 0.0f;
    uint16_t polyFlags = 0;
};

// Tiles in world axes: tile (x, y) covers [x, x + 1] x [y, y + 1].
struct GroundGrid {
    GroundGrid(int32_t xSize, int32_t ySize, GroundTile fill = {});
    // The tiles x0..x1 - 1 by y0..y1 - 1 that lie on the grid.
    void Set(int32_t x0, int32_t y0, int32_t x1, int32_t y1, GroundTile tile);
    const GroundTile& At(int32_t x, int32_t y) const { return tiles[size_t(x) * size_t(ySize) + size_t(y)]; }

    int32_t xSize;
    int32_t ySize;
    std::vector<GroundTile> tiles;
};

namespace ground_mesh {
constexpr float kScaler = 16.0f;
constexpr int32_t kCellTiles = 8;
constexpr int32_t kMaxSide = 64;
constexpr float kMaxHeight = 127.0f;
}  // namespace ground_mesh

// Fails for a grid beyond 64 tiles a side or a height beyond +-127, which
// 16-bit positions cannot hold. treeShaderId keys the quad tree.
WriteStatus BuildGroundMeshModel(const GroundGrid& grid, uint32_t treeShaderId, ModelFields& out);
// The box a ray must meet to reach the ground: the grid, from its lowest
// tile to its highest (minimum corner, maximum corner).
std::array<float, 6> GroundMeshBounds(const GroundGrid& grid);
