// CollisionMap: the level's map of where a person may stand. Until the
// level lands this is its least stand-in, answering from the world grid's
// tile flags: outside the grid never, an impassable tile (0x10) only when
// walls and routing are ignored. It keeps nothing of its own, so there is
// nothing to drop when the grid is reloaded.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/simulator/object/cFixedWorld.h"

class CollisionMap {
public:
    static bool IsLocationGood(const EVec2& vPos, bool ignoreWallsAndNotRoutable, bool /*lookSubTiles*/)
    {
        const CTilePt tile(vPos.x, vPos.y, 0);
        if (!GetFixedWorld() || GetFixedWorld()->OutOfGrid(tile)) return false;
        if (ignoreWallsAndNotRoutable) return true;
        return (GetFixedWorld()->GetFlags(tile) & 0x10) == 0;
    }
    static void ResetCollisionMap() {}
};
