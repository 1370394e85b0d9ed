// CollisionMap: whether a person's circle, moving across the lot in one
// step, runs into walls, the lot's border, ground that may not be walked on
// or objects, and where it should end instead (at the contact, or slid along
// the obstacle). The animator asks it every movement step; placement, the
// influence map and the direct tool ask whether a spot is good to stand on.
// Its only state is the last downward ray hit, which the grid drops on load.
// Movement positions are in tiles with the grid's y first and x second.
#pragma once

#include "common/base/core/EVec.h"
#include "common/engine/graphics/RaycastLastHit.h"
#include "target/game/simulator/core/TileWalls.h"

class CollisionMap {
public:
    static void ResetCollisionMap() { m_lastHit.Invalidate(); }

    static bool DoesCollideEnvironment(const EVec2& startPos, const EVec2& endPos, float radius, bool doSliding,
                                       bool ignoreWallsAndNotRoutable, bool lookSubTiles, EVec2& resultPos,
                                       const RaycastLastHit* currentHit);
    static bool DoesCollideObject(const EVec2& worldStartPos, const EVec2& worldEndPos, float radius, bool doSliding,
                                  EVec2& resultPos);
    // vPos is (x, y) in tiles, in the grid's own order.
    static bool IsLocationGood(const EVec2& vPos, bool ignoreWallsAndNotRoutable, bool lookSubTiles);

    static bool IsMoveBlocked(const EVec2& vPos, int32_t tileX, int32_t tileY, bool ignoreWallsAndNotRoutable,
                              bool lookSubTiles, bool& subTileCollision, TileWallsSegment segment);
    // No ground below, or ground not flagged walkable (0x10).
    static bool IsMeshUnroutable(const EVec2& vPos);
    // Pushes each component clear of its cell's borders and middle line.
    static void HandleDiagonalCollision(EVec2& pos, float radius);
    static bool TestForRoutingBoundary(const RaycastLastHit& startHit, const RaycastLastHit& endHit, EVec2& result);
    static void FindRoutingBoundary(int32_t maxDivide, const RaycastLastHit& startHit, const RaycastLastHit& endHit,
                                    float radius, EVec2& result);

    static inline RaycastLastHit m_lastHit;
};
