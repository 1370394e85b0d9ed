#include "tools/GroundMeshWriter.h"

#include "common/engine/graphics/ESubModel.h"

#include <algorithm>

namespace {

using namespace ground_mesh;

// A stored position: 4096ths of a model unit, the scaler's 16ths of a tile.
constexpr float kPerTile = 4096.0f / kScaler;

int32_t DepthOf(int32_t side)
{
    int32_t depth = 0;
    for (int32_t cells = side / kCellTiles; cells > 1; cells /= 2) ++depth;
    return depth;
}

// The quadrant a cell takes in its parent, as the quad tree numbers them:
// 0 and 3 on the low x half, 0 and 1 on the high y half.
int32_t QuadrantOf(int32_t cellX, int32_t cellY)
{
    const bool highX = (cellX & 1) != 0;
    const bool highY = (cellY & 1) != 0;
    if (highY) return highX ? 1 : 0;
    return highX ? 2 : 3;
}

// Tiles y0..y1 - 1 of row x at one height: a strip along the row whose
// triangles k and k + 1 (k = 2, 4, ...) cover one tile, flagged as it is.
SubModelStripFields RowRun(const GroundGrid& grid, int32_t x, int32_t y0, int32_t y1)
{
    SubModelStripFields s;
    const float z = grid.At(x, y0).height * kPerTile;
    for (int32_t y = y0; y <= y1; ++y) {
        for (const int32_t edge : {x, x + 1}) {
            s.positions.push_back({float(edge) * kPerTile, float(y) * kPerTile, z, 1.0f});
            const auto vertex = uint16_t(s.listIndices.size());
            s.listIndices.push_back({vertex});
            const int32_t tile = vertex < 2 ? y0 : y0 + (vertex - 2) / 2;
            s.polygonFlags.push_back(grid.At(x, tile).polyFlags);
        }
    }
    return s;
}

SubModelShaderFields Cell(const GroundGrid& grid, uint32_t shaderId, int32_t cellX, int32_t cellY, int32_t depth)
{
    SubModelShaderFields cell;
    cell.flags = ESubModelShader::kIntVerts | ESubModelShader::kIndexed;
    cell.shaderId = shaderId;
    const float x0 = float(cellX * kCellTiles), y0 = float(cellY * kCellTiles);
    const float x1 = x0 + float(kCellTiles), y1 = y0 + float(kCellTiles);
    cell.treeBox = {x0, y0, -kMaxHeight, x1, y1, kMaxHeight};
    cell.depth = uint32_t(depth);
    cell.quadrant = QuadrantOf(cellX, cellY);
    cell.xscale = cell.yscale = 1.0f;
    const int32_t xEnd = std::min(grid.xSize, int32_t(x1));
    const int32_t yEnd = std::min(grid.ySize, int32_t(y1));
    for (int32_t x = int32_t(x0); x < xEnd; ++x) {
        for (int32_t y = int32_t(y0); y < yEnd;) {
            int32_t end = y + 1;
            while (end < yEnd && grid.At(x, end).height == grid.At(x, y).height) ++end;
            cell.strips.push_back(RowRun(grid, x, y, end));
            y = end;
        }
    }
    return cell;
}

}  // namespace

GroundGrid::GroundGrid(int32_t xs, int32_t ys, GroundTile fill)
    : xSize(std::max(xs, 0)), ySize(std::max(ys, 0)), tiles(size_t(xSize) * size_t(ySize), fill)
{
}

void GroundGrid::Set(int32_t x0, int32_t y0, int32_t x1, int32_t y1, GroundTile tile)
{
    for (int32_t x = std::max(x0, 0); x < std::min(x1, xSize); ++x) {
        for (int32_t y = std::max(y0, 0); y < std::min(y1, ySize); ++y)
            tiles[size_t(x) * size_t(ySize) + size_t(y)] = tile;
    }
}

WriteStatus BuildGroundMeshModel(const GroundGrid& grid, uint32_t treeShaderId, ModelFields& out)
{
    if (grid.xSize > kMaxSide || grid.ySize > kMaxSide) return WriteStatus::Failure("ground beyond 64 tiles a side");
    for (const GroundTile& t : grid.tiles) {
        if (!(t.height >= -kMaxHeight && t.height <= kMaxHeight))
            return WriteStatus::Failure("ground height beyond 127");
    }
    // The tree's root is the smallest square of whole cells, a power of two
    // of them a side, that holds the grid.
    int32_t side = kCellTiles;
    while (side < grid.xSize || side < grid.ySize) side *= 2;
    const int32_t depth = DepthOf(side);
    SubModelFields sub;
    sub.trees = {{treeShaderId, {0.0f, 0.0f, -kMaxHeight, float(side), float(side), kMaxHeight}}};
    for (int32_t cx = 0; cx * kCellTiles < grid.xSize; ++cx) {
        for (int32_t cy = 0; cy * kCellTiles < grid.ySize; ++cy)
            sub.shaders.push_back(Cell(grid, treeShaderId, cx, cy, depth));
    }
    ModelFields model;
    model.scaler = kScaler;
    model.subModels = {sub};
    const std::array<float, 6> b = GroundMeshBounds(grid);
    model.boundBox = {b[0] / kScaler, b[1] / kScaler, b[2] / kScaler, b[3] / kScaler, b[4] / kScaler, b[5] / kScaler};
    model.localBoundBox = model.boundBox;
    const float cx = b[3] / 2.0f, cy = b[4] / 2.0f;
    model.boundSphere = {cx / kScaler, cy / kScaler, 0.0f, (cx + cy) / kScaler};
    out = model;
    return WriteStatus::Success();
}

std::array<float, 6> GroundMeshBounds(const GroundGrid& grid)
{
    float lo = 0.0f, hi = 0.0f;
    for (size_t i = 0; i < grid.tiles.size(); ++i) {
        const float h = grid.tiles[i].height;
        lo = i == 0 ? h : std::min(lo, h);
        hi = i == 0 ? h : std::max(hi, h);
    }
    return {0.0f, 0.0f, lo, float(grid.xSize), float(grid.ySize), hi};
}
