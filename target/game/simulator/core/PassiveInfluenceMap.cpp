/*
 * Works out which tiles an influence covers and lets targets on those tiles react to it.
 * AddItemToMap has the area computed into the item's own tile vector, as a square or as a polygon
 * filled row by row, and then enters the item in the list of each of those tiles. The same vector
 * later tells RemoveItemFromMap which lists to clean. CheckObjectInfluence goes the other way,
 * from a target's tiles to the items listed there, and runs the influence tree on the target's
 * object. The lists hold plain pointers, so an item must be removed before it is destroyed.
 */
#include "target/game/simulator/core/PassiveInfluenceMap.h"

#include "common/base/core/MathUtil.h"
#include "common/base/core/Numeric.h"
#include "target/game/simulator/core/PassiveInfluenceSystem.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/ObjFnTable.h"
#include "target/game/simulator/utility/TileDirection.h"

#include <algorithm>

namespace {

// Degrees of each facing index; 0 is +x and 90 is +y.
constexpr int32_t kFacingAngle[8] = {270, 315, 0, 45, 90, 135, 180, 225};

int32_t Trunc(float v)
{
    return ConsoleFloatToS32(v);
}

// The tile of a location, truncated toward zero as the console divided.
TilePt TileOf(const cXObject* obj)
{
    return TilePt(obj->GetLocation().x.whole / 16, obj->GetLocation().y.whole / 16);
}

// Swapping with an empty vector gives the memory back, which clear() need not do.
void Release(PassiveInfluenceTileVector& v)
{
    PassiveInfluenceTileVector().swap(v);
}

}  // namespace

// The pointer is only compared, never followed, so this may be asked about an object that has
// since been deleted.
bool PassiveInfluenceObjectStillExists(const cXObject* obj, int16_t id)
{
    ObjectModule* const module = GetObjectModule();
    return module && module->GetObjectFromID(id) == obj;
}

// Negative sizes become 0. The list table is sized from the clamped members, so they must stay
// declared before it. The newest map registers itself as the current one.
PassiveInfluenceMap::PassiveInfluenceMap(int32_t xSize, int32_t ySize)
    : m_xSize(std::max(xSize, 0)), m_ySize(std::max(ySize, 0)), m_map(size_t(m_xSize) * size_t(m_ySize))
{
    s_passiveInfluenceMap = this;
}

PassiveInfluenceMap::~PassiveInfluenceMap()
{
    EmptyMap();
    // A replacement made before this one went keeps its registration.
    if (s_passiveInfluenceMap == this) s_passiveInfluenceMap = nullptr;
}

std::vector<PassiveInfluenceItem*>* PassiveInfluenceMap::GetListForTile(int32_t x, int32_t y)
{
    if (!InMap(x, y)) return nullptr;
    // Tiles are stored column by column: with m_ySize 64, tile (2, 3) is entry 2 * 64 + 3 = 131.
    return &m_map[size_t(x) * size_t(m_ySize) + size_t(y)];
}

void PassiveInfluenceMap::AddItemToMap(PassiveInfluenceItem* item)
{
    if (!item) return;
    // A filled vector means the item may still be listed under its old tiles. It has to leave them
    // before the area is recomputed, or the old lists would keep the pointer with nothing left to
    // find it by.
    if (!item->GetTileVector().empty()) RemoveItemFromMap(item);
    CalculateAffectedArea(item);
    for (const TilePt& t : item->GetTileVector())
        if (std::vector<PassiveInfluenceItem*>* const list = GetListForTile(t.x, t.y)) list->push_back(item);
}

void PassiveInfluenceMap::RemoveItemFromMap(PassiveInfluenceItem* item)
{
    if (!item) return;
    // The tiles may come from an earlier, larger map: those outside this one
    // are skipped.
    for (const TilePt& t : item->GetTileVector()) {
        std::vector<PassiveInfluenceItem*>* const list = GetListForTile(t.x, t.y);
        if (!list) continue;
        const auto found = std::find(list->begin(), list->end(), item);
        if (found != list->end()) list->erase(found);
    }
    // An empty vector is what marks the item as off the map for the next AddItemToMap.
    Release(item->GetTileVector());
}

// The items keep their tile vectors. Adding one again first runs a removal that finds nothing in
// the lists and just clears the vector.
void PassiveInfluenceMap::EmptyMap()
{
    for (std::vector<PassiveInfluenceItem*>& list : m_map) std::vector<PassiveInfluenceItem*>().swap(list);
}

// Holds an influence to the room its object stands in. Without a world the tile counts as room 0,
// and an item without an object matches no tile.
bool PassiveInfluenceMap::InObjectsRoom(int32_t x, int32_t y, const PassiveInfluenceItem* item) const
{
    const cXObject* const obj = item->GetObject();
    const cFixedWorld* const world = GetFixedWorld();
    const uint16_t tileRoom = world ? world->GetRoom(CTilePt(x, y, 1)) : uint16_t(0);
    return obj && tileRoom == obj->GetRoom();
}

void PassiveInfluenceMap::CalculateAffectedArea(PassiveInfluenceItem* item)
{
    if (!item) return;
    Release(item->GetTileVector());
    const cXObject* const obj = item->GetObject();
    if (!obj) return;
    const TilePt tile = TileOf(obj);
    if (!InMap(tile.x, tile.y)) return;

    // No case below handles 5, so an item that is neither a person nor an object ends up with no
    // tiles.
    int32_t type = 5;
    int32_t size = 0;
    if (item->GetType() == PassiveInfluenceItem::kPerson) {
        const auto* const p = static_cast<const PassiveInfluencePerson*>(item);
        type = uint8_t(p->m_areaType);
        size = p->m_areaSize;
    } else if (item->GetType() == PassiveInfluenceItem::kObject) {
        const auto* const o = static_cast<const PassiveInfluenceObject*>(item);
        type = uint8_t(o->m_areaType);
        size = o->m_areaSize;
    }
    // The mask keeps the index inside the eight-entry angle table whatever the field holds.
    const int32_t direction = obj->GetData(1) & 7;
    const int32_t angle = kFacingAngle[direction];
    // The first argument of FilledArc is the width in steps of 60 degrees: 1, 2 and 3 give 60, 120
    // and 180 degrees centred on the facing. 6 goes all the way round, so its angle is fixed at 0.
    switch (type) {
        case 0:
            FilledArc(1, size, angle, tile.x, tile.y, item);
            break;
        case 1:
            FilledArc(2, size, angle, tile.x, tile.y, item);
            break;
        case 2:
            FilledArc(3, size, angle, tile.x, tile.y, item);
            break;
        case 3:
            FilledArc(6, size, 0, tile.x, tile.y, item);
            break;
        case 4:
            AddSquare(size, direction, tile.x, tile.y, item);
            break;
        default:
            break;
    }
}

void PassiveInfluenceMap::AddSquare(int32_t size, int32_t direction, int32_t tx, int32_t ty, PassiveInfluenceItem* item)
{
    int32_t dx = 0, dy = 0;
    OffsetCoordsInDirection(direction, dx, dy);
    // The square has a side of 2u + 1 and its centre lies u steps ahead, leaving the object on its
    // edge or corner. Size 3 gives u = 2: from tile (10, 10) with a step of (1, 0) it covers x
    // 10..14 and y 8..12. Size 0 leaves only the object's tile.
    const int32_t u = (size + 1) / 2;
    const int32_t cx = tx + dx * u;
    const int32_t cy = ty + dy * u;
    for (int32_t x = cx - u; x <= cx + u; ++x)
        for (int32_t y = cy - u; y <= cy + u; ++y)
            if (InMap(x, y) && InObjectsRoom(x, y, item)) item->GetTileVector().push_back(TilePt(x, y));
}

// Appends the one tile without clearing the vector, so tiles from an earlier call stay until the
// caller empties it. The target is not entered in the tile lists.
void PassiveInfluenceMap::CalculateTargetArea(PassiveInfluenceItem* item)
{
    if (!item || item->GetType() != PassiveInfluenceItem::kTarget || !item->GetObject()) return;
    item->GetTileVector().push_back(TileOf(item->GetObject()));
}

void PassiveInfluenceMap::FilledArc_Polygon(int32_t kind, int32_t radius, int32_t angle, int32_t cx, int32_t cy,
                                            int32_t& count, vert2* vertices)
{
    int32_t a = angle;
    if (a > 359) a %= 360;
    // Starts half the width past the facing; the loop then steps back by 60 degrees. Kind 1 at
    // angle 0 gives corners at 30 and -30.
    a += kind * 30;
    int32_t n = 0;
    // Narrow wedges need the centre as a corner. A half disc has it on its straight side and the
    // full shape encloses it, so those kinds leave it out.
    if (kind < 3) vertices[n++] = vert2{float(cx) + 0.5f, float(cy) + 0.5f};
    int32_t arcPoints = 0;
    switch (kind) {
        case 1:
            arcPoints = 2;
            break;
        case 2:
            arcPoints = 3;
            break;
        case 3:
            arcPoints = 4;
            break;
        case 6:
            arcPoints = 6;
            break;
        default:
            break;
    }
    for (int32_t i = 0; i < arcPoints; ++i) {
        const float r = 3.14159f * float(a) / 180.0f;
        vertices[n++] =
            vert2{float(cx) + float(radius) * MathCos(r) + 0.5f, float(cy) + float(radius) * MathSin(r) + 0.5f};
        // The falling angle fixes the winding that FilledArc relies on: from the corner with the
        // smallest y, the next index leads to the left side and the one before to the right.
        // Rising angles would swap the two sides and leave the rows empty.
        a -= 60;
    }
    count = n;
}

void PassiveInfluenceMap::FilledArc(int32_t kind, int32_t radius, int32_t angle, int32_t cx, int32_t cy,
                                    PassiveInfluenceItem* item)
{
    // The array needs room for six corners, the count for kind 6.
    vert2 v[kMaxPolygonVertices];
    int32_t n = 0;
    FilledArc_Polygon(kind, radius, angle, cx, cy, n, v);
    // With no radius every corner falls on the centre, so the area is the object's own tile.
    if (radius <= 0 || n == 0) {
        FilledArc_Line(cx, cx, cy, item);
        return;
    }
    int32_t top = 0;
    for (int32_t i = 1; i < n; ++i)
        if (v[i].y < v[top].y) top = i;
    float maxY = v[0].y;
    for (int32_t i = 1; i < n; ++i) maxY = std::max(maxY, v[i].y);

    struct Walker {
        int32_t prev;
        int32_t cur;
        float x = 0.0f;
        float slope = 0.0f;
    };
    // Both walkers start at the corner with the smallest y and follow the outline in opposite
    // directions, giving the left and right end of each row.
    Walker left{top, top};
    Walker right{top, top};
    const auto next = [n](int32_t i) { return i == n - 1 ? 0 : i + 1; };
    const auto before = [n](int32_t i) { return i == 0 ? n - 1 : i - 1; };
    // The walkers meet after at most one lap each, and no row lies below the
    // lowest corner: both bounds only guard against a polygon that is not
    // convex.
    const int32_t lastRow = Trunc(maxY) + 1;
    // Kind 1, radius 4, angle 0 at (10, 10) has corners near (10.5, 10.5), (13.96, 12.5) and
    // (13.96, 8.5). Rows 8 to 12 then cover x 13, 12..13, 10..13, 12..13 and 13.
    for (int32_t row = Trunc(v[top].y); row <= lastRow; ++row) {
        for (int32_t steps = 0; steps <= n && Trunc(v[left.cur].y) == row; ++steps) {
            left.prev = left.cur;
            left.cur = next(left.cur);
            // Reaching the corner the other walker last left means the outline is closed, so this
            // row is the last.
            if (left.cur == right.prev) {
                FilledArc_Line(Trunc(left.x), Trunc(right.x), row, item);
                return;
            }
            // Edges that end in the same row are passed over. The slope is taken only when the
            // rows differ, so its divisor cannot be 0.
            if (Trunc(v[left.cur].y) != row) {
                left.x = v[left.prev].x;
                left.slope = (v[left.cur].x - v[left.prev].x) / (v[left.cur].y - v[left.prev].y);
            }
        }
        for (int32_t steps = 0; steps <= n && Trunc(v[right.cur].y) == row; ++steps) {
            right.prev = right.cur;
            right.cur = before(right.cur);
            if (right.cur == left.prev) {
                FilledArc_Line(Trunc(left.x), Trunc(right.x), row, item);
                return;
            }
            if (Trunc(v[right.cur].y) != row) {
                right.x = v[right.prev].x;
                right.slope = (v[right.cur].x - v[right.prev].x) / (v[right.cur].y - v[right.prev].y);
            }
        }
        FilledArc_Line(Trunc(left.x), Trunc(right.x), row, item);
        left.x += left.slope;
        right.x += right.slope;
    }
}

void PassiveInfluenceMap::FilledArc_Line(int32_t x0, int32_t x1, int32_t y, PassiveInfluenceItem* item)
{
    // A span wholly outside the map is dropped before its ends are clamped, and one with x0 above
    // x1 adds nothing.
    if (y < 0 || y >= m_ySize || x1 < 0 || x0 >= m_xSize) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, m_xSize - 1);
    for (int32_t x = x0; x <= x1; ++x)
        if (InObjectsRoom(x, y, item)) item->GetTileVector().push_back(TilePt(x, y));
}

// Applies at most one influence per call. Finding none also returns true, so false means that a
// tree ran and did not complete true.
bool PassiveInfluenceMap::CheckObjectInfluence(PassiveInfluenceTarget* target)
{
    for (const TilePt& t : target->GetTileVector()) {
        const std::vector<PassiveInfluenceItem*>* const list = GetListForTile(t.x, t.y);
        if (!list) continue;
        for (PassiveInfluenceItem* const item : *list) {
            if (item->GetType() != PassiveInfluenceItem::kObject) continue;
            auto* const influence = static_cast<PassiveInfluenceObject*>(item);
            if (influence->m_category != target->m_category) continue;
            const PassiveInfluenceLockoutList& locked = target->m_lockoutList;
            // The stored wait is not looked at: an entry blocks its source for as long as it is in
            // the list.
            if (std::any_of(locked.begin(), locked.end(),
                            [&](const auto& pair) { return pair.first == influence->m_pObj; }))
                continue;
            // The tree may change the lists walked here: nothing is read
            // from them after it.
            return ApplyInfluence(influence, target);
        }
    }
    return true;
}

bool PassiveInfluenceMap::ApplyInfluence(PassiveInfluenceObject* influence, PassiveInfluenceTarget* target)
{
    cXObject* const obj = target->m_pObj;
    cXObject* const source = influence->m_pObj;
    // Taken before the tree runs, because the tree may delete the object and the check afterwards
    // needs the id.
    const int16_t id = obj->GetID();
    int16_t args[cXObject::kNumTemps] = {source->GetID()};
    if (obj->RunTree(kOEP_influence, 0, args) != kTrueComplete) return false;
    // The existence test must come first, since IsInWorld follows the pointer.
    if (!PassiveInfluenceObjectStillExists(obj, id) || !obj->IsInWorld()) return true;
    // Leaving the world and coming back inside the tree replaces the target.
    PassiveInfluenceSystem* const system = PassiveInfluenceSystem::GetInstance();
    if (!system || system->FindTarget(obj) != target) return true;
    int32_t wait = obj->GetTemp(0);
    // A temp 0 left at 0 gives the source a lockout of 30.
    if (wait == 0) wait = 30;
    target->m_lockoutList.emplace_back(source, wait);
    return true;
}

PassiveInfluencePerson* PassiveInfluenceMap::NotifySimulator(cXPerson* person, int32_t x, int32_t y)
{
    PassiveInfluenceSystem* const system = PassiveInfluenceSystem::GetInstance();
    // Returns null when there is no influence system.
    return system ? system->NotifySimulator(person, x, y) : nullptr;
}
