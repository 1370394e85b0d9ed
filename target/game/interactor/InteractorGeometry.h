// The player tools' cursor and wall geometry: stick input turned into cursor
// moves relative to the camera, tile snaps, the lot's bounds, the tiles and
// sides a wall line runs along, rooms under tiles, the camera's controller
// filter, and the sell counts of wall patterns. Cursor positions are in lot
// units with z the height; world x runs along the tile grid's y axis and
// world y along its x axis. Application thread only.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/simulator/core/TileWalls.h"
#include "target/game/simulator/utility/CTilePt.h"

#include <cstdint>
#include <vector>

class EVoksCam;
class IVokInstance;
struct EBound3;

namespace InteractorModule {

enum IMSnapType : int32_t {
    IM_SNAP_NONE = 0,
    IM_SNAP_CENTER = 1,
    IM_SNAP_CORNER = 2,
    IM_SNAP_X_EDGE = 3,  // x whole, y on the half
    IM_SNAP_Y_EDGE = 4,  // x on the half, y whole
};

struct PatternSellCount {
    int32_t pattern = 0;
    int32_t sellCount = 0;
};

// in and out may be the same vector; z is always carried over.
void SnapPositionToTile(const EVec3& in, EVec3& out, IMSnapType type);

// The stick's direction turned into the camera's frame on the ground, in
// [-pi, pi]; rawAngle, when given, gets the stick's own angle.
float GetCameraRelativeStickAngle(EVec2& stick, EVoksCam* camera, float* rawAngle);
// Outside blueprint mode the stick is squared in place (sign kept).
void MoveCursorAlongCameraTargetVector(EVec3& position, EVec2& stick, EVoksCam* camera, float velocity);
void MoveCursorOneTileAlongCameraTargetVector(EVec3& position, EVec2& stick, EVoksCam* camera, IMSnapType snap);

// Inside [1, size - 1] on both ground axes of the fixed world; z untouched.
void ClampPosToWorld(EVec3& position);
bool IsPosOutsideWorld(const EVec3& position);

// 1 when the camera looks at the wall from its normal's side, else 0; offset
// gets a quarter tile toward the camera.
int32_t GetVisibleSideOfWall(EVoksCam* camera, const EVec3& from, const EVec3& to, EVec3* offset);
// The end corners of a wall line in world axes to the tiles whose edges
// carry it.
void ConvertVertsToTiles(const EVec3& a, const EVec3& b, CTilePt& c0, CTilePt& c1);
// Moves a world position n tiles toward a compass direction; z becomes 0.
void GetAdjacentTileCoordinates(CTilePt::eCTilePtDir direction, int32_t distance, EVec3& position);
// 0 without a room manager; a tile split by a diagonal wall answers its
// first room.
int32_t GetRoomIdFromPoint(CTilePt& tile);
// The wall tool's canonical order of a line's end tiles, naming the same
// edges.
void ForcePointDir(CTilePt& c0, CTilePt& c1);
// Moves a wall line's segment and tiles to the side the tool works on.
void UlmGetAdjacentTile(TileWallsSegment& segment, int32_t whichSide, DiagonalSideSelector& side, CTilePt& c0,
                        CTilePt& c1);

bool IsCameraDirectorInControl();
// Releases a camera director that may be cancelled; false when it holds.
bool ReleaseCameraDirector();
// False without the player's input session or a camera.
bool SetCameraFilter(int32_t player);
bool ClearCameraFilter(int32_t player);

void IncrementSellCountForPattern(int32_t pattern, std::vector<PatternSellCount>& counts);

// The pointer's test box of a person: the cube of side 1 on animation node 3
// (the drawable's position when the skeleton is shorter); false while the
// person's model is not loaded or an outfit change is under way.
bool PersonTestBox(IVokInstance& person, EBound3& box);

}  // namespace InteractorModule
