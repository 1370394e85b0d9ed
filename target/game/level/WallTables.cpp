/*
 * Builds the names of wall, diagonal and fence models from small index numbers, hashes them into
 * resource ids and hands both out through range-checked lookups. It works in two layers: a store
 * of names, and on top of it a table of ids whose one-time setup calls the name functions, so the
 * first id asked for builds both. Fence ids stay out of the table and are hashed at each request.
 * The shadow lookup runs the wall table backwards, from a model id to its column.
 */
#include "target/game/level/WallTables.h"

#include "common/base/core/ResourceId.h"

#include <array>
#include <cstdio>

using namespace wall_tables;

namespace {

// One entry per wall row, copied into column 9 of the table. Row 0 and the door rows 1-4 hold 0;
// the window rows start at index 5, so row 7 has type 1.
constexpr int32_t kPortalTypes[kWallRows] = {0, 0, 0, 0, 0, 3, 3, 1, 2, 3, 3, 3, 2, 3, 3};

// Names are built once into fixed storage so the tables can hand out stable
// pointers without a heap.
struct Names {
    // Each width must hold the longest name and its zero: "wall_shader_4" takes 14 of 16 bytes. A
    // longer name would be cut by snprintf and hash to a different id.
    char shader[kNumWallShaders][16];
    char wall[kWallRows][NUM_WALL_VARIANTS][20];
    char diag[NUM_WALL_VARIANTS][16];
    // First index is the place in kFenceFamilies, not the family number; second is 0 for straight,
    // 1 for diagonal.
    char fence[4][2][24];
};

const int32_t kFenceFamilies[4] = {1, 2, 3, 5};

const Names& TheNames()
{
    static const Names names = [] {
        Names n{};
        for (int32_t s = 0; s < kNumWallShaders; ++s) std::snprintf(n.shader[s], sizeof n.shader[s], "wall_shader_%d", int(s));
        for (int32_t r = 0; r < kWallRows; ++r) {
            for (int32_t v = 0; v < NUM_WALL_VARIANTS; ++v) {
                // Rows are numbered from the start of their own group: row 4, variant 0 becomes
                // "wall_door3_0" and row 6, variant 2 becomes "wall_window1_2".
                if (r == 0)
                    std::snprintf(n.wall[r][v], sizeof n.wall[r][v], "wall_plain_%d", int(v));
                else if (r < kFirstWindowRow)
                    std::snprintf(n.wall[r][v], sizeof n.wall[r][v], "wall_door%d_%d", int(r - kFirstDoorRow), int(v));
                else
                    std::snprintf(n.wall[r][v], sizeof n.wall[r][v], "wall_window%d_%d", int(r - kFirstWindowRow), int(v));
            }
        }
        for (int32_t v = 0; v < NUM_WALL_VARIANTS; ++v) std::snprintf(n.diag[v], sizeof n.diag[v], "wall_diag_%d", int(v));
        for (int32_t f = 0; f < 4; ++f) {
            std::snprintf(n.fence[f][0], sizeof n.fence[f][0], "fence_%d_straight", int(kFenceFamilies[f]));
            std::snprintf(n.fence[f][1], sizeof n.fence[f][1], "fence_%d_diag", int(kFenceFamilies[f]));
        }
        return n;
    }();
    return names;
}

int32_t FenceFamilyIndex(int32_t family)
{
    // Family 5 gives index 3; family 4 has no entry and gives -1, which callers must test before
    // indexing.
    for (int32_t f = 0; f < 4; ++f)
        if (kFenceFamilies[f] == family) return f;
    return -1;
}

// Styles 1 and 4 share one pair of models.
int32_t FenceFamilyOfStyle(int32_t style)
{
    switch (style) {
    case kFenceStyle1:
    case kFenceStyle4: return 1;
    case kFenceStyle2: return 2;
    case kFenceStyle3: return 3;
    case kFenceStyle5: return 5;
    default: return 0;
    }
}

struct Tables {
    uint32_t shaders[kNumWallShaders];
    uint32_t wall[kWallRows][kWallColumns];
    uint32_t diag[NUM_WALL_VARIANTS];
};

}  // namespace

const char* wall_tables::WallShaderName(int32_t slot)
{
    return slot >= 0 && slot < kNumWallShaders ? TheNames().shader[slot] : "";
}

const char* wall_tables::WallModelName(int32_t row, int32_t variant)
{
    if (row < 0 || row >= kWallRows || variant < 0 || variant >= NUM_WALL_VARIANTS) return "";
    return TheNames().wall[row][variant];
}

const char* wall_tables::DiagWallModelName(int32_t variant)
{
    return variant >= 0 && variant < NUM_WALL_VARIANTS ? TheNames().diag[variant] : "";
}

const char* wall_tables::FenceModelName(int32_t family, bool diagonal)
{
    const int32_t f = FenceFamilyIndex(family);
    return f < 0 ? "" : TheNames().fence[f][diagonal ? 1 : 0];
}

namespace {

const Tables& TheTables()
{
    // Filled once, on first use. TheNames never calls back into this function, so the nested setup
    // cannot recurse.
    static const Tables tables = [] {
        Tables t{};
        for (int32_t s = 0; s < kNumWallShaders; ++s) t.shaders[s] = CalcResourceId(WallShaderName(s));
        for (int32_t r = 0; r < kWallRows; ++r) {
            for (int32_t v = 0; v < NUM_WALL_VARIANTS; ++v) t.wall[r][v] = CalcResourceId(WallModelName(r, v));
            // The variants fill columns 0-8, so this overwrites no model id. The value is a plain
            // small number, not a hash.
            t.wall[r][kPortalColumn] = uint32_t(kPortalTypes[r]);
        }
        for (int32_t v = 0; v < NUM_WALL_VARIANTS; ++v) t.diag[v] = CalcResourceId(DiagWallModelName(v));
        return t;
    }();
    return tables;
}

}  // namespace

uint32_t WallShaderOrder(int32_t slot) { return slot >= 0 && slot < kNumWallShaders ? TheTables().shaders[slot] : 0; }

uint32_t WallTableAt(int32_t row, int32_t column)
{
    // Column 9 passes here, though as a variant WallModelName rejects it.
    if (row < 0 || row >= kWallRows || column < 0 || column >= kWallColumns) return 0;
    return TheTables().wall[row][column];
}

uint32_t DiagWallTableAt(int32_t variant)
{
    return variant >= 0 && variant < NUM_WALL_VARIANTS ? TheTables().diag[variant] : 0;
}

uint32_t GetFenceModelId(int32_t style, bool diagonal)
{
    const int32_t family = FenceFamilyOfStyle(style);
    return family == 0 ? 0 : CalcResourceId(FenceModelName(family, diagonal));
}

int32_t RemapWallId(int32_t seg)
{
    constexpr int32_t kOrder[6] = {kBottomLeft, kTopRight, kBottomRight, kTopLeft, kVertDiag, kHorizDiag};
    for (int32_t i = 0; i < 6; ++i)
        if (kOrder[i] == seg) return i;
    return -1;
}

uint32_t RemapWallShadowId(uint32_t modelId)
{
    // Starts at row 1 because a plain wall already maps to itself, and stops before column 9 so a
    // portal type is never matched as a model. The id at row 6, column 2 returns the id at row 0,
    // column 2.
    for (int32_t r = kFirstDoorRow; r < kWallRows; ++r)
        for (int32_t v = 0; v < NUM_WALL_VARIANTS; ++v)
            if (WallTableAt(r, v) == modelId) return WallTableAt(0, v);
    return modelId;
}
