#include "target/game/level/ERLevel.h"

#include "common/base/core/Numeric.h"
#include "target/game/simulator/object/cFixedWorld.h"

#include <cmath>

namespace {
// The collision index a cached ground hit carries; a fresh or reset record
// holds -1, so it answers nothing until a cast has filled it.
constexpr int32_t kOuterLotCollision = 0;
}  // namespace

bool ERLevel::FindOuterLotIntersectionDown(const EVec3& point, float range, float& height, RaycastLastHit* cache)
{
    // An invalidated record keeps its indices but no longer counts as a hit,
    // and a miss leaves nothing to answer from: both cast again.
    if (cache && cache->bReallyHit && cache->iCollision == kOuterLotCollision && cache->lastPos.x == point.x &&
        cache->lastPos.y == point.y) {
        height = cache->lastPos.z;
        return true;
    }
    ++m_OuterLotCasts;
    const cFixedWorld* const world = cFixedWorld::GetTheWorld();
    bool hit = false;
    OuterLotTile tile;
    // NaN fails both comparisons and finds no ground.
    if (world && point.x >= 0.0f && point.y >= 0.0f) {
        const int32_t x = ConsoleFloatToS32(std::floor(point.x));
        const int32_t y = ConsoleFloatToS32(std::floor(point.y));
        if (x < world->GetYSize() && y < world->GetXSize()) {
            if (!m_OuterLot.empty()) tile = m_OuterLot[size_t(x) * kOuterLotSide + size_t(y)];
            hit = tile.height <= point.z + range;
        }
    }
    if (hit) height = tile.height;
    if (cache) {
        cache->lastPos = EVec3(point.x, point.y, hit ? tile.height : 0.0f);
        cache->polyFlags = hit ? tile.polyFlags : 0;
        cache->bReallyHit = hit;
        cache->iCollision = kOuterLotCollision;
    }
    return hit;
}

void ERLevel::SetOuterLotGround(int32_t x0, int32_t y0, int32_t x1, int32_t y1, float height, uint16_t polyFlags)
{
    if (m_OuterLot.empty()) m_OuterLot.resize(size_t(kOuterLotSide) * kOuterLotSide);
    for (int32_t x = x0 < 0 ? 0 : x0; x < x1 && x < kOuterLotSide; ++x)
        for (int32_t y = y0 < 0 ? 0 : y0; y < y1 && y < kOuterLotSide; ++y)
            m_OuterLot[size_t(x) * kOuterLotSide + size_t(y)] = {height, polyFlags};
}
