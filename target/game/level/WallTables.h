// The wall data the pieces choose from: the wall shader order, the model
// ids of plain, door and window cut-out walls by end-cap variant, the
// diagonal models, the fence models by style and the fence placements. The
// ids are those of the project's own model and shader names ("wall_plain_0"
// and so on), which the demo disc writes; a name the disc lacks is a model
// the manager does not know.
#pragma once

#include "target/game/simulator/core/TileWalls.h"

#include <cstdint>

// End-cap variants: which ends of a piece extend or stop.
enum WallTypes : int32_t {
    NO_EXTENSION_AND_NO_CAP = 0,
    BOTH_EXTENSION_AND_NO_CAP = 1,
    RIGHT_EXTENSION_AND_NO_CAP = 2,
    LEFT_EXTENSION_AND_NO_CAP = 3,
    NO_EXTENSION_RIGHT_CAP = 4,
    NO_EXTENSION_LEFT_CAP = 5,
    NO_EXTENSION_DOUBLE_CAP = 6,
    RIGHT_EXTENSION_AND_CAP = 7,
    LEFT_EXTENSION_AND_CAP = 8,
    NUM_WALL_VARIANTS = 9,
};

namespace wall_tables {

inline constexpr int32_t kNumWallShaders = 5;
inline constexpr int32_t kWallRows = 15;
inline constexpr int32_t kWallColumns = 10;
// Column 9 of a row holds the portal type, not a model.
inline constexpr int32_t kPortalColumn = 9;
inline constexpr int32_t kFirstDoorRow = 1;
inline constexpr int32_t kDoorStyles = 4;
inline constexpr int32_t kFirstWindowRow = 5;
inline constexpr int32_t kWindowStyles = 10;

// The names the ids come from, for the disc's writer: the shader of slot
// s, the model of (row, variant), the diagonal model of a variant and the
// fence models of a style family (1, 2, 3 or 5).
const char* WallShaderName(int32_t slot);
const char* WallModelName(int32_t row, int32_t variant);
const char* DiagWallModelName(int32_t variant);
const char* FenceModelName(int32_t family, bool diagonal);

}  // namespace wall_tables

// The tables hash their names on first use (function-local statics, so no
// static constructor runs them). Out-of-range indices read 0.
// The shader id of a wall shader slot; slots 0 and 1 are the two wallpaper
// faces.
uint32_t WallShaderOrder(int32_t slot);
// g_wallTable: rows of plain walls (0), door cut-outs (1-4) and window
// cut-outs (5-14); columns 0-8 the model of each variant, 9 the portal type.
uint32_t WallTableAt(int32_t row, int32_t column);
// g_diagWallTable: the diagonal model of a variant.
uint32_t DiagWallTableAt(int32_t variant);

// The straight or diagonal fence model of a wall style; 0 for a style
// without fence models.
uint32_t GetFenceModelId(int32_t style, bool diagonal);

struct EWallSetup {
    float xoff;
    float yoff;
    int32_t rot;
    int32_t pad;
};
inline constexpr EWallSetup g_wallConfigs[6] = {
    {0.5f, 0.0f, 0, 0}, {0.0f, -0.5f, 2, 0}, {0.0f, 0.5f, 2, 0}, {-0.5f, 0.0f, 0, 0}, {0.0f, 0.0f, 2, 0}, {0.0f, 0.0f, 0, 0},
};

// The segment's place in (kBottomLeft, kTopRight, kBottomRight, kTopLeft,
// kVertDiag, kHorizDiag); -1 for any other.
int32_t RemapWallId(int32_t seg);
// A door or window cut-out casts as the plain wall of its column; any other
// model as itself.
uint32_t RemapWallShadowId(uint32_t modelId);
