/*
 * Sweeps a circle from start to end, keeps the nearest contact in an Intersection and lets Resolve
 * turn it into the final position. DoesCollideEnvironment walks the tiles around the move and asks
 * IsMoveBlocked about the two sides that face it. Where a tile is marked not routable, the ground
 * triangles below can decide instead, and FindRoutingBoundary then looks for the place where
 * walkable ground ends. That search starts from m_lastHit, which IsMeshUnroutable has just filled,
 * so the cast must come before it. DoesCollideObject makes a similar sweep over object rectangles,
 * but in grid order with x first, and swaps its answer back.
 */
#include "target/game/level/CollisionMap.h"

#include "common/base/core/Numeric.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIStaticSubModel.h"
#include "target/game/level/Intersection.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXObject.h"

#include <cmath>

namespace {
constexpr uint32_t kWalkablePoly = 0x10;
constexpr uint8_t kNotRoutableTile = 0x10;
constexpr float kCastHeight = 1000.0f;

// The outer lot's ground below a point given as world (x, y), into hit.
bool CastDown(const EVec2& p, RaycastLastHit& hit)
{
    EHouse* const house = EGlobal::GetHouse();
    ERLevel* const level = house ? house->GetRLevel() : nullptr;
    float z = 0.0f;
    return level && level->FindOuterLotIntersectionDown(EVec3(p.x, p.y, 0.0f), kCastHeight, z, &hit);
}

int32_t Trunc(float f) { return ConsoleFloatToS32(f); }

// Compared as integers: a tile point keeps only a byte of each coordinate.
bool InGrid(const cFixedWorld& world, int32_t x, int32_t y)
{
    return x >= 0 && x < world.GetXSize() && y >= 0 && y < world.GetYSize();
}

// The penetrating part of the move pushed back out along the contact
// normal, one per cent more so the circle ends just clear of it.
EVec2 Resolve(const EVec2& start, const EVec2& end, const EVec2& delta, const EVec2& n, float t, bool doSliding)
{
    // Without sliding the circle stops exactly at the contact, the fraction t of the way along the
    // move.
    if (!doSliding) return start + delta * t;
    // With delta (1, 1), normal (-1, 0) and t 0.6, the push is 1.01 * 0.4 = 0.404 against x, so a
    // move from (0, 0) ends at (0.596, 1): the motion along the wall is kept whole.
    return end + ((-delta * n) * n) * (1.01f * (1.0f - t));
}

// One side of a cell: blocked outright, or tested as a one-sided edge.
void TestEdge(const EVec2& start, const EVec2& end, float radius, const EVec2& delta, int32_t x, int32_t y,
              bool ignore, bool lookSubTiles, TileWallsSegment segment, const EVec2& a, const EVec2& b,
              bool& subTile, bool& hasCollision, Intersection& best)
{
    // The ground is judged at the end of the move, not at this edge. When that end is unwalkable,
    // subTile ends the sweep and no contact is recorded, since a boundary search will place the
    // circle instead.
    if (CollisionMap::IsMoveBlocked(end, x, y, ignore, lookSubTiles, subTile, segment)) {
        if (subTile) {
            hasCollision = true;
            return;
        }
        Intersection ix;
        if (GetCircleSegmentClosedIX(start, radius, delta, a, b, ix, false)) {
            hasCollision = true;
            best.AssignIfCloser(ix);
        }
    }
}

float ClearOfCellLines(float c, float radius)
{
    const float f = std::floor(c);
    if (c - radius < f) return f + radius;
    if (c + radius > f + 1.0f) return f + 1.0f - radius;
    if (c > f + 0.5f && c - radius < f + 0.5f) return f + 0.5f + radius;
    if (c < f + 0.5f && c + radius > f + 0.5f) return f + 0.5f - radius;
    return c;
}

// The model whose triangles a ground hit names, for comparing two hits.
ERModel* HitModel(const RaycastLastHit& hit)
{
    EHouse* const house = EGlobal::GetHouse();
    ERLevel* const level = house ? house->GetRLevel() : nullptr;
    EIStaticSubModel* const mesh = level ? level->GetOuterLotMesh(hit.iCollision) : nullptr;
    return mesh ? mesh->m_instanceData.m_pModel : nullptr;
}

bool IsWalkable(const RaycastLastHit& hit) { return (hit.polyFlags & kWalkablePoly) != 0; }
EVec2 Flat(const EVec3& v) { return EVec2(v.x, v.y); }
}  // namespace

bool CollisionMap::IsMeshUnroutable(const EVec2& vPos)
{
    // The hit stays in m_lastHit after the call. DoesCollideEnvironment depends on this: it passes
    // that hit on as the unwalkable end of its boundary search.
    if (!CastDown(vPos, m_lastHit)) return true;
    return (m_lastHit.polyFlags & kWalkablePoly) == 0;
}

bool CollisionMap::IsMoveBlocked(const EVec2& vPos, int32_t tileX, int32_t tileY, bool ignore, bool lookSubTiles,
                                 bool& subTileCollision, TileWallsSegment segment)
{
    const cFixedWorld* const world = GetFixedWorld();
    const CTilePt tile(tileX, tileY, 0);
    // Tested before the ignore flag, so even a move that ignores walls cannot leave the lot. The
    // integer test has to come before the tile is used, as an x of 256 would read as column 0.
    if (!world || !InGrid(*world, tileX, tileY) || world->OutOfBounds(tile)) return true;
    if (!ignore && (world->GetFlags(tile) & kNotRoutableTile) != 0) {
        if (!lookSubTiles) return true;
        // The tile flag is only a coarse answer here; the triangle under vPos gives the final one.
        // If that triangle is walkable the move passes without the wall test below.
        subTileCollision = IsMeshUnroutable(vPos);
        return subTileCollision;
    }
    if (ignore) return false;
    const TileWalls walls = world->GetWall(tile);
    return walls.HasWall(segment) && !IsDoorlikeStyle(walls.GetStyle(segment));
}

bool CollisionMap::DoesCollideEnvironment(const EVec2& start, const EVec2& end, float radius, bool doSliding,
                                          bool ignore, bool lookSubTiles, EVec2& resultPos,
                                          const RaycastLastHit* currentHit)
{
    // resultPos is written only when a collision is reported, so a caller must not read it after
    // false.
    if (start == end) return false;
    const EVec2 delta = end - start;
    // The circle's box is drawn in by 0.01, so that merely touching a tile line does not count,
    // and then widened by one tile. For 5.5 to 5.8 with radius 0.3, 5.21 gives 4 and 6.09 gives 7.
    // Note that the vectors' x runs along the grid's y.
    const int32_t yLo = Trunc(std::fmin(start.x, end.x) - radius + 0.01f) - 1;
    const int32_t yHi = Trunc(std::fmax(start.x, end.x) + radius - 0.01f) + 1;
    const int32_t xLo = Trunc(std::fmin(start.y, end.y) - radius + 0.01f) - 1;
    const int32_t xHi = Trunc(std::fmax(start.y, end.y) + radius - 0.01f) + 1;
    const cFixedWorld* const world = GetFixedWorld();

    bool hasCollision = false;
    bool subTile = false;
    bool diagonal = false;
    Intersection best;
    for (int32_t x = xLo; x <= xHi && !subTile; ++x) {
        for (int32_t y = yLo; y <= yHi && !subTile; ++y) {
            const float fx = float(x);
            const float fy = float(y);
            // Only the side that faces the motion is tested: moving towards higher grid y meets a
            // tile's low-y side, otherwise its high-y side. A zero delta.x takes the second
            // branch.
            if (delta.x > 0.0f) {
                TestEdge(start, end, radius, delta, x, y, ignore, lookSubTiles, kTopRight, EVec2(fy, fx + 1.0f),
                         EVec2(fy, fx), subTile, hasCollision, best);
            } else {
                TestEdge(start, end, radius, delta, x, y, ignore, lookSubTiles, kBottomLeft, EVec2(fy + 1.0f, fx),
                         EVec2(fy + 1.0f, fx + 1.0f), subTile, hasCollision, best);
            }
            if (subTile) break;
            if (delta.y > 0.0f) {
                TestEdge(start, end, radius, delta, x, y, ignore, lookSubTiles, kTopLeft, EVec2(fy, fx),
                         EVec2(fy + 1.0f, fx), subTile, hasCollision, best);
            } else {
                TestEdge(start, end, radius, delta, x, y, ignore, lookSubTiles, kBottomRight,
                         EVec2(fy + 1.0f, fx + 1.0f), EVec2(fy, fx + 1.0f), subTile, hasCollision, best);
            }
            if (subTile) break;
            const CTilePt tile(x, y, 0);
            // Tiles off the grid have no walls to read, but their sides were already tested above,
            // which is how the lot's border stops a move.
            if (ignore || !world || !InGrid(*world, x, y)) continue;
            const TileWalls walls = world->GetWall(tile);
            Intersection ix;
            bool hit = false;
            if (walls.HasWall(kHorizDiag)) {
                hit = GetCircleSegmentIX(start, radius, delta, EVec2(fy, fx + 1.0f), EVec2(fy + 1.0f, fx), ix, true);
            } else if (walls.HasWall(kVertDiag)) {
                hit = GetCircleSegmentIX(start, radius, delta, EVec2(fy, fx), EVec2(fy + 1.0f, fx + 1.0f), ix, true);
            }
            if (hit) {
                hasCollision = true;
                diagonal = true;
                best.AssignIfCloser(ix);
            }
        }
    }
    if (!hasCollision) return false;
    if (subTile) {
        // A cached hit off the largest lot cannot start a search either, and
        // a collision must still say where the circle ends: at the start.
        if (currentHit && currentHit->lastPos.x < 64.0f && currentHit->lastPos.y < 64.0f) {
            // m_lastHit goes in by reference as the end hit, and the callee also writes to it. The
            // cached hit supplies the walkable start of the search.
            FindRoutingBoundary(4, *currentHit, m_lastHit, radius, resultPos);
        } else {
            resultPos = start;
        }
        // Unwalkable ground overrides wall contacts found earlier in the sweep, so best is not
        // used on this path.
        return true;
    }
    resultPos = Resolve(start, end, delta, best.m_vNormal, best.m_fT, doSliding);
    // A slide along a diagonal can carry the circle into a neighbouring wall, as only one contact
    // is resolved. This runs when the sweep touched a diagonal at all, even if a straight wall was
    // nearer.
    if (diagonal) HandleDiagonalCollision(resultPos, radius);
    return true;
}

void CollisionMap::HandleDiagonalCollision(EVec2& pos, float radius)
{
    pos.x = ClearOfCellLines(pos.x, radius);
    pos.y = ClearOfCellLines(pos.y, radius);
}

void CollisionMap::FindRoutingBoundary(int32_t maxDivide, const RaycastLastHit& startHit,
                                       const RaycastLastHit& endHit, float /*radius*/, EVec2& result)
{
    // Set first, so that the early return below leaves the circle where it started.
    result = Flat(startHit.lastPos);
    if (!startHit.bReallyHit || !endHit.bReallyHit || !IsWalkable(startHit)) return;
    // These must be copies: endHit can be m_lastHit itself, which TestForRoutingBoundary
    // overwrites when it casts.
    RaycastLastHit lastOutOfBounds = endHit;
    RaycastLastHit last = endHit;
    bool solved = false;
    for (int32_t pass = 0; pass < maxDivide && !solved; ++pass) {
        // Walkable means the last probe fell short of the boundary. The next one is then taken
        // between it and the last unwalkable hit; otherwise it is taken between the start and that
        // hit. With start 0, end 8 and the boundary at 3, the probes run 4, 2, 3 if no test
        // succeeds.
        const bool tooFar = IsWalkable(last);
        if (!tooFar) {
            lastOutOfBounds = last;
            solved = TestForRoutingBoundary(startHit, lastOutOfBounds, result);
        }
        if (solved) {
            // Replaces the hit that the successful test left at the pulled-back position with the
            // unwalkable hit that solved the search.
            m_lastHit = lastOutOfBounds;
            break;
        }
        const EVec2 from = Flat(tooFar ? last.lastPos : startHit.lastPos);
        const EVec2 probe = (from + Flat(lastOutOfBounds.lastPos)) * 0.5f;
        CastDown(probe, last);
    }
}

bool CollisionMap::TestForRoutingBoundary(const RaycastLastHit& startHit, const RaycastLastHit& endHit,
                                          EVec2& result)
{
    const EVec2 S = Flat(startHit.lastPos);
    const EVec2 E = Flat(endHit.lastPos);
    EVec3 shared[3];
    ERModel* const model = HitModel(startHit);
    // The boundary can be worked out only when the two triangles touch: two shared corners give a
    // common edge, one gives a common corner. Otherwise the caller has to probe nearer.
    const int count = RaycastLastHit::CoincidenceTest(startHit, endHit, shared, model);
    // The shared corners are read in the mesh's own units; the hits lie in
    // the lot's.
    for (int i = 0; i < count; ++i) shared[i] = ERLevel::ModelToWorld(*model, shared[i]);
    bool found = false;
    if (count == 2) {
        const EVec2 V0 = Flat(shared[0]);
        const EVec2 V1 = Flat(shared[1]);
        const float d = (V1.y - V0.y) * (E.x - S.x) - (V1.x - V0.x) * (E.y - S.y);
        if (d != 0.0f) {
            // ua is the position along S to E, ub along the shared edge. For S (0, 0), E (2, 0)
            // and an edge from (1, -1) to (1, 1), d is 4 and both are 0.5, so the crossing is (1,
            // 0). Parallel lines give d = 0 and no answer.
            float ua = ((V1.x - V0.x) * (S.y - V0.y) - (V1.y - V0.y) * (S.x - V0.x)) / d;
            const float ub = ((E.x - S.x) * (S.y - V0.y) - (E.y - S.y) * (S.x - V0.x)) / d;
            if (std::fabs(ua) < 1.001f && std::fabs(ub) < 1.001f) {
                ua = ua < 0.0f ? 0.0f : ua > 1.0f ? 1.0f : ua;
                result = S + (E - S) * ua;
                found = true;
            }
        }
    } else if (count == 1 && E.x != S.x) {
        const EVec2 V = Flat(shared[0]);
        // With one shared corner, the move must pass through that corner, within 0.001 in y. The
        // test on x above keeps this division from being by zero.
        const float m = (E.y - S.y) / (E.x - S.x);
        const float b = S.y - m * S.x;
        if (std::fabs(V.y - (m * V.x + b)) < 0.001f) {
            result = V;
            found = true;
        }
    }
    if (!found) return false;
    // A tenth back towards the start, so the circle stays on walkable ground.
    result = S + (result - S) * 0.9f;
    return CastDown(result, m_lastHit);
}

bool CollisionMap::DoesCollideObject(const EVec2& worldStartPos, const EVec2& worldEndPos, float radius,
                                     bool doSliding, EVec2& resultPos)
{
    // Object rectangles are in grid order, so the move is swapped to match them; the contact
    // normal is swapped back further down.
    const EVec2 start(worldStartPos.y, worldStartPos.x);
    const EVec2 end(worldEndPos.y, worldEndPos.x);
    const ObjectModule* const module = GetObjectModule();
    const cFixedWorld* const world = GetFixedWorld();
    if (!module || !world) return false;
    const int32_t xLo = Trunc(std::fmin(start.x, end.x) - radius);
    const int32_t xHi = Trunc(std::fmax(start.x, end.x) + radius);
    const int32_t yLo = Trunc(std::fmin(start.y, end.y) - radius);
    const int32_t yHi = Trunc(std::fmax(start.y, end.y) + radius);
    bool hasCollision = false;
    Intersection best;
    Intersection scratch;
    for (int32_t x = xLo; x <= xHi; ++x) {
        for (int32_t y = yLo; y <= yHi; ++y) {
            // The swept box may reach past the grid; those tiles hold nothing.
            if (!InGrid(*world, x, y)) continue;
            for (cXObject* o = module->GetObjectFromID(module->GetTileObjectID(x, y)); o;
                 o = o->GetNextObjectSibling()) {
                if (o->CanIntersectPeople() || !o->IsInWorld() || o->IsPerson() || o->IsDoor()) continue;
                FTileRect rect;
                o->ComputeRect(o->GetLocation(), &rect);
                // The rectangle is in sixteenths of a tile: a left edge of 40 lies at 2.5 tiles.
                const EVec2 A(float(rect.left.whole) / 16.0f, float(rect.top.whole) / 16.0f);
                const EVec2 B(float(rect.right.whole) / 16.0f, float(rect.bottom.whole) / 16.0f);
                if (GetCircleRectangleIX(start, radius, end - start, A, B, scratch)) {
                    hasCollision = true;
                    best.AssignIfCloser(scratch);
                }
            }
        }
    }
    if (!hasCollision) return false;
    const EVec2 n(best.m_vNormal.y, best.m_vNormal.x);
    resultPos = Resolve(worldStartPos, worldEndPos, worldEndPos - worldStartPos, n, best.m_fT, doSliding);
    return true;
}

bool CollisionMap::IsLocationGood(const EVec2& vPos, bool ignore, bool lookSubTiles)
{
    const cFixedWorld* const world = GetFixedWorld();
    const int32_t x = Trunc(vPos.x);
    const int32_t y = Trunc(vPos.y);
    if (!world || !InGrid(*world, x, y)) return false;
    const CTilePt tile(x, y, 0);
    // Even with walls and flags ignored, the position must lie on the grid, so this comes after
    // that test.
    if (ignore) return true;
    if ((world->GetFlags(tile) & kNotRoutableTile) == 0) return true;
    // The ground is cast in world order, tile y first.
    return lookSubTiles && !IsMeshUnroutable(EVec2(vPos.y, vPos.x));
}
