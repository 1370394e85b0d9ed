// Route geometry: the room partition that rooms build once from their walls
// and the tiles around them, the merging of object rectangles before a
// search, the tiles a person may route over, and the nearest point of a way.
#include "target/game/simulator/object/XRoute.h"

#include "target/game/simulator/core/TileWalls.h"
#include "target/game/simulator/object/ObjectIterator.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPortal.h"

#include <algorithm>

namespace {

constexpr int32_t kGeometryPortalKind = 8;
constexpr int32_t kGeometryStripPenalty = 10000;
constexpr int32_t kRoomPartitionLevel = 1;
constexpr uint8_t kTileBlocked = 0x10;

bool GeometryOverlaps(const IRect& a, const IRect& b)
{
    IRect common;
    return common.Intersect(a, b);
}

// A rectangle in tiles, in units.
PenaltyRect ConvertToFTileRect(int32_t l, int32_t t, int32_t r, int32_t b)
{
    // A tile is 16 units wide, and right and bottom are the edges past the last tile: tile (3, 2)
    // is given as 3, 2, 4, 3 and becomes 48, 32, 64, 48. Equal left and right make a line without
    // width, as used for walls.
    return PenaltyRect(l * 16, t * 16, r * 16, b * 16, PenaltyRect::kImpassable);
}

const PenaltyRect* FindIntersectingRect(const std::vector<PenaltyRect>& list, const IRect& r)
{
    for (const PenaltyRect& p : list)
        if (GeometryOverlaps(p.bounds, r)) return &p;
    return nullptr;
}

}  // namespace

// Joins rectangles in place when they share the full span on one axis and touch or overlap on the
// other, so 0 to 16 and 16 to 32 become 0 to 32. Those with the strip penalty are left as they
// are. The order of the list is not kept.
void CollapsePenaltyRects(std::vector<PenaltyRect>& list)
{
    auto pass = [&list](bool horizontal) {
        for (size_t k = 0; k + 1 < list.size(); ++k) {
            if (list[k].penalty == kGeometryStripPenalty) continue;
            IRect& a = list[k].bounds;
            size_t l = k + 1;
            while (l < list.size()) {
                const IRect& b = list[l].bounds;
                bool merged = false;
                if (list[l].penalty != kGeometryStripPenalty) {
                    if (horizontal && b.top == a.top && b.bottom == a.bottom) {
                        if (b.left <= a.right && a.right <= b.right) {
                            a.right = b.right;
                            merged = true;
                        } else if (b.left <= a.left && a.left <= b.right) {
                            a.left = b.left;
                            merged = true;
                        }
                    } else if (!horizontal && b.left == a.left && b.right == a.right) {
                        if (b.top <= a.bottom && a.bottom <= b.bottom) {
                            a.bottom = b.bottom;
                            merged = true;
                        } else if (b.top <= a.top && a.top <= b.bottom) {
                            a.top = b.top;
                            merged = true;
                        }
                    }
                }
                if (!merged) {
                    ++l;
                    continue;
                }
                // The last rectangle takes the merged one's place and is
                // looked at next.
                list[l] = list.back();
                list.pop_back();
            }
        }
    };
    pass(true);
    // A rectangle that grew late in a pass may now touch one already passed over. With 0 to 16, 32
    // to 48 and 16 to 32 in that order, the first pass makes 0 to 32 and this one 0 to 48.
    pass(true);
    pass(false);
    pass(false);
}

bool TileRoutable(int32_t x, int32_t y, int32_t level, uint16_t roomId)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return false;
    const CTilePt t(x, y, level);
    if (world->OutOfGrid(t)) return false;
    if ((world->GetFlags(t) & kTileBlocked) != 0) return false;
    const uint16_t room = world->GetRoom(t);
    // Split tiles are open to every room, since the shared id does not tell which rooms hold the
    // halves.
    if (room == roomId || room == kSplitTileRoomID) return true;
    // A door's tile belongs to its own room but leads into ours.
    for (ObjectIterator it(t); !it.finished(); ++it) {
        cXObject* const o = *it;
        if (o->GetType() != kGeometryPortalKind || o->GetTreeID(kOEP_portal) == 0) continue;
        cXPortal* const portal = o->GetPortal();
        cXPortal* const other = portal ? portal->GetOtherSide() : nullptr;
        if (other && other->GetRoom() == roomId) return true;
    }
    return false;
}

// Rectangles are appended, and the last loop grows all of out, so the list must come in empty, as
// GetPartition sees to.
void BuildRoomPartition(uint16_t roomId, std::vector<PenaltyRect>& out)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return;
    const int32_t level = kRoomPartitionLevel;
    const int32_t w = world->GetXSize();
    const int32_t h = world->GetYSize();
    int32_t minX = w, minY = h, maxX = -1, maxY = -1;
    for (int32_t y = 1; y <= h - 2; ++y) {
        for (int32_t x = 1; x <= w - 2; ++x) {
            if (world->GetRoom(CTilePt(x, y, level)) != roomId) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    // A room without a tile on this level has nothing to wall in.
    if (maxX < 0) return;
    // The box is widened by a tile so that split and door tiles at the room's edge, which carry
    // other ids, are looked at too; the outer ring of the grid stays out.
    if (minX > 1) --minX;
    if (maxX < w - 2) ++maxX;
    if (minY > 1) --minY;
    if (maxY < h - 2) ++maxY;

    out.push_back(ConvertToFTileRect(minX - 1, minY - 1, minX, maxY + 2));
    out.push_back(ConvertToFTileRect(maxX + 1, minY - 1, maxX + 2, maxY + 2));
    out.push_back(ConvertToFTileRect(minX - 1, minY - 1, maxX + 2, minY));
    out.push_back(ConvertToFTileRect(minX - 1, maxY + 1, maxX + 2, maxY + 2));

    auto routable = [&](int32_t x, int32_t y) { return TileRoutable(x, y, level, roomId); };
    auto square = [&out](int32_t m, int32_t y, int32_t x0, int32_t y0) {
        out.push_back(PenaltyRect(16 * m + x0, 16 * y + y0, 16 * m + x0 + 2, 16 * y + y0 + 2,
                                  PenaltyRect::kImpassable));
    };
    for (int32_t y = minY; y <= maxY; ++y) {
        int32_t m = minX;
        while (m <= maxX) {
            if (routable(m, y)) {
                const TileWalls walls = world->GetWall(CTilePt(m, y, level));
                // Checking only the two lower edges meets each edge between neighbours once in the
                // scan. A wall needs a line only between two routable tiles; otherwise the closed
                // tile's own rectangle covers it. Doorlike styles leave the way open.
                if (walls.HasWall(kBottomLeft) && !IsDoorlikeStyle(walls.GetStyle(kBottomLeft)) && routable(m, y + 1))
                    out.push_back(ConvertToFTileRect(m, y + 1, m + 1, y + 1));
                if (walls.HasWall(kBottomRight) && !IsDoorlikeStyle(walls.GetStyle(kBottomRight)) &&
                    routable(m + 1, y))
                    out.push_back(ConvertToFTileRect(m + 1, y, m + 1, y + 1));
                if (walls.HasWall(kHorizDiag)) {
                    // The diagonal is marked by small squares at its two ends and its middle,
                    // which the growth at the end widens.
                    square(m, y, 0, 14);
                    square(m, y, 14, 0);
                    square(m, y, 7, 7);
                } else if (walls.HasWall(kVertDiag)) {
                    square(m, y, 0, 0);
                    square(m, y, 14, 14);
                    square(m, y, 7, 7);
                }
                ++m;
                continue;
            }
            const IRect tile = PenaltyRect(16 * m, 16 * y, 16 * m + 16, 16 * y + 16, 0).bounds;
            if (const PenaltyRect* cover = FindIntersectingRect(out, tile)) {
                // Jumps past the covering rectangle: a right edge of 96 continues at tile 6. The
                // step to m + 1 keeps the scan moving.
                const int32_t next = cover->bounds.right / 16;
                m = next > m ? next : m + 1;
                continue;
            }
            int32_t right = m;
            while (right + 1 <= maxX && !routable(right + 1, y)) ++right;
            int32_t bottom = y;
            // Extends down only while the whole row from m to right is closed. Tiles 4 to 6 closed
            // in rows 2 and 3 become one rectangle with the tile edges 4, 2, 7, 4.
            for (int32_t row = y + 1; row <= maxY; ++row) {
                bool open = false;
                for (int32_t c = m; c <= right && !open; ++c) open = routable(c, row);
                if (open) break;
                bottom = row;
            }
            out.push_back(ConvertToFTileRect(m, y, right + 1, bottom + 1));
            m = right + 1;
        }
    }
    const int32_t half = cXObject::GetPersonWidth() / 2;
    // Growing comes last, because the covering test above relies on rectangles that do not yet
    // reach into neighbouring tiles. The margin of half a person lets a route treat the person as
    // a point.
    for (PenaltyRect& r : out) r.bounds.Inflate(half, half);
}

