// What the build tools ask the wall manager beyond drawing: whether a plan
// fits the lot's budgets and how full they are, which piece lies under a
// tile, taking a run or one segment out of the world (a door or window
// keeps its segment), and the wallpaper preview over a room's runs. The
// simulator's generic wall removal goes through the same tile deletion.
#include "common/engine/graphics/EGETypes.h"
#include "common/engine/graphics/ERC.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIFenceWall.h"
#include "target/game/level/EIWallPart.h"
#include "target/game/level/ERoom.h"
#include "target/game/level/ERoomWall.h"
#include "target/game/simulator/object/ObjectIterator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXObject.h"

#include <algorithm>
#include <cmath>

namespace {

// A tile with this floor value keeps a separate floor for each half in its walls, so its real
// floor has to be read from there.
constexpr uint8_t kSplitFloor = 255;
constexpr int16_t kPortalType = 8;
constexpr float kWallHeight = 3.0f;
constexpr float kPaperOffset = 0.04f;
constexpr float kDiagonalShift = 0.05f;

// Both the build check and the wall meter take their room count from here, so they agree. Null
// entries, unused rooms and outside rooms are left out, and with no room manager the count is 0.
int32_t UsedIndoorRooms()
{
    const RoomManager* const rooms = GetRoomManager();
    int32_t n = 0;
    if (!rooms) return 0;
    for (const auto& [id, room] : rooms->GetRoomCollection())
        if (room && room->Used() && !room->IsOutside()) ++n;
    return n;
}

int32_t HighestRoomId()
{
    RoomManager* const rooms = GetRoomManager();
    return rooms ? rooms->GetMaxRoomId() : 0;
}

int32_t CountInnerFences()
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return 0;
    int32_t n = 0;
    // The outermost ring of tiles is skipped: on a grid 64 wide, x runs from 1 to 62.
    for (int32_t x = 1; x <= world->GetXSize() - 2; ++x) {
        for (int32_t y = 1; y <= world->GetYSize() - 2; ++y) {
            // Only the bottom edges and the diagonals are looked at. A tile's top edges lie on its
            // neighbours' bottom edges, so taking them as well would visit the same edge twice.
            const TileWalls walls = world->GetWall(CTilePt(x, y, 1));
            for (const int32_t seg : {kBottomRight, kBottomLeft, kHorizDiag, kVertDiag})
                if (walls.HasFenceNotWall(seg)) ++n;
        }
    }
    return n;
}

// The run's tiles from its first to its last, both included; a walk that
// does not reach the last tile stops at the grid's longest line.
template <class F>
void WalkRun(const CTilePt& first, const CTilePt& last, F&& f)
{
    // With no direction between the two ends the step stays zero, and the loop below leaves after
    // one visit.
    const CTilePt::eCTilePtDir dir = CTilePt::GetTileDirection(first, last);
    const CTilePt step = dir == CTilePt::kNone ? CTilePt() : CTilePt::sDirections[dir];
    CTilePt t = first;
    for (int32_t i = 0; i <= 2 * cFixedWorld::GetMaxSize(); ++i) {
        // The tile is handed over before the end test, which is what includes the last one: from
        // (3,5) to (6,5) the callback sees four tiles. It can also end the walk early by returning
        // false.
        if (!f(t) || t == last || dir == CTilePt::kNone) return;
        t = t + step;
    }
}

// The bit a portal's wall flags (its data field 13) set for a segment in
// the portal's own frame.
int16_t CutOutBit(int32_t seg)
{
    // Only the four tile edges have a bit. A diagonal gives 0, which the portal search treats as
    // no match.
    switch (seg) {
    case kTopLeft: return 8;
    case kBottomLeft: return 4;
    case kTopRight: return 1;
    case kBottomRight: return 2;
    default: return 0;
    }
}

EVec3 Normalised(const EVec3& v)
{
    // A zero-length vector comes back as zero instead of being divided by its length, so a
    // degenerate run yields no direction rather than bad numbers.
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? EVec3(v.x / length, v.y / length, v.z / length) : EVec3(0.0f);
}

EGEVert PaperVertex(const EVec3& p, float z, float u, float v)
{
    EGEVert out{};
    out.vModel = EVec4(p.x, p.y, z, 1.0f);
    out.normal[0] = 0;
    out.normal[1] = 127;
    out.normal[2] = 0;
    out.normal[3] = 255;
    out.tc = EVec4(u, v, 0.0f, 0.0f);
    for (uint32_t& c : out.color) c = 128;
    return out;
}

}  // namespace

// The rooms must be recomputed first, because both room checks read what that leaves in the room
// manager. The limits differ at the edge: a highest id of 39 still fits, while 20 used rooms, 200
// fences, 500 runs or 1000 tiles are already too many. A fence test returns before any wall is
// counted.
ERoomWallBuildReturnCode ERoom::PreviewWallBuild(bool testFences)
{
    if (cFixedWorld* const world = GetFixedWorld()) world->ComputeRooms(0);
    if (HighestRoomId() > kMaxRoomId) return kERoomWallBuild_TooManyRooms;
    if (UsedIndoorRooms() >= kMaxRooms) return kERoomWallBuild_TooManyRooms;
    if (testFences) return CountInnerFences() >= kMaxFences ? kERoomWallBuild_TooManyFences : kERoomWallBuild_Success;
    // The three passes add to the same two counters, so the limits apply to straight and diagonal
    // walls together. The last argument turns off allocation, making this a count without new
    // pieces.
    int32_t runs = 0;
    int32_t tiles = 0;
    ProcStandardWalls(true, runs, tiles, false);
    ProcStandardWalls(false, runs, tiles, false);
    ProcDiagonalWalls(runs, tiles, false);
    return runs >= kMaxWallRuns || tiles >= kMaxWallTiles ? kERoomWallBuild_TooManyWalls : kERoomWallBuild_Success;
}

float ERoomWall::GetWallMeterValue(int32_t& totalRooms)
{
    totalRooms = UsedIndoorRooms();
    // The fullest budget alone sets the meter. With 500 tiles (0.5), 300 runs (0.6), highest room
    // id 13 (0.33) and 10 rooms (0.5) it reads 0.6. Nothing caps it at 1.
    return std::max({float(m_tileCount) / float(ERoom::kMaxWallTiles), float(m_wallCount) / float(ERoom::kMaxWallRuns),
                     float(HighestRoomId()) / float(ERoom::kMaxRoomId), float(totalRooms) / float(ERoom::kMaxRooms)});
}

float EIFenceWall::GetFenceMeterValue() { return float(m_nInstances) / float(ERoom::kMaxFences); }

int32_t ERoomWall::CountWalls() const
{
    int32_t n = 0;
    for (auto it = m_wallInstances.Head(); it; it = m_wallInstances.Next(it)) n += m_wallInstances.GetData(it) ? 1 : 0;
    return n;
}

int32_t ERoom::GetNumWalls(uint16_t roomId) const
{
    TNodeList<ERoomWall*>* runs = nullptr;
    if (!m_roomLookup.Find(roomId, &runs) || !runs) return 0;
    int32_t n = 0;
    for (auto it = runs->Head(); it; it = runs->Next(it)) n += runs->GetData(it)->CountWalls();
    return n;
}

// Only x and y are compared, so the level of the given point has no influence. The first matching
// piece wins.
EIWallPart* ERoomWall::GetWallAtTile(CTilePt& pt) const
{
    for (auto it = m_wallInstances.Head(); it; it = m_wallInstances.Next(it)) {
        EIWallPart* const piece = m_wallInstances.GetData(it);
        if (!piece) continue;
        CTilePt own;
        piece->GetPoint(own, false);
        if (own.mX == pt.mX && own.mY == pt.mY) return piece;
    }
    return nullptr;
}

EIWallPart* ERoom::GetWallFromTileAndSegment(TileWallsSegment seg, CTilePt& pt) const
{
    for (int32_t i = 0; i < 4; ++i) {
        const TNodeList<ERoomWall*>& list = *m_listTab[i];
        // The first run's segment stands for the whole list, which relies on a list holding one
        // segment kind. An empty list has no run to ask and is passed over.
        if (list.IsEmpty() || list.GetData(list.Head())->m_seg != seg) continue;
        for (auto it = list.Head(); it; it = list.Next(it))
            if (EIWallPart* const piece = list.GetData(it)->GetWallAtTile(pt)) return piece;
        // Once the list for the segment has been searched, no other can hold the piece, so the
        // search ends here.
        return nullptr;
    }
    return nullptr;
}

bool ERoomWall::HasSegment(TileWallsSegment seg, CTilePt& a, CTilePt& b) const
{
    if (seg != m_seg) return false;
    // A run of one tile matches only when both dragged ends are that tile.
    if (m_c0 == m_c1) return a == m_c0 && b == m_c0;
    // The walk takes in the run's first tile too: a line dragged from it
    // must find the run.
    bool metA = false, metB = false;
    // The ends may come in either order and may be equal. For a run from (2,4) to (6,4), the pair
    // (5,4) and (3,4) matches, while (5,4) and (7,4) does not.
    WalkRun(m_c0, m_c1, [&](const CTilePt& t) {
        metA = metA || t == a;
        metB = metB || t == b;
        return true;
    });
    return metA && metB;
}

// One run must hold both tiles. A line that spans two neighbouring runs matches neither and gives
// null.
ERoomWall* ERoom::FindWallContainingSegment(TNodeList<ERoomWall*>& list, TileWallsSegment seg, CTilePt& a,
                                            CTilePt& b) const
{
    for (auto it = list.Head(); it; it = list.Next(it))
        if (list.GetData(it)->HasSegment(seg, a, b)) return list.GetData(it);
    return nullptr;
}

void ERoom::DeleteERoomWallContainingSegment(TileWallsSegment seg, CTilePt& a, CTilePt& b)
{
    TNodeList<ERoomWall*>* list = nullptr;
    switch (seg) {
    case kTopLeft: list = &m_kTopLeftWalls; break;
    case kTopRight: list = &m_kTopRightWalls; break;
    case kBottomRight: list = &m_kBottomRightWalls; break;
    case kBottomLeft: list = &m_kBottomLeftWalls; break;
    // A diagonal has a list for each of its two faces, but both faces belong to one segment of the
    // tile. Searching one side is therefore enough, as the deletion works on the segment and not
    // on the side.
    case kHorizDiag: list = &m_kHorizDiagWallskBottom; break;
    case kVertDiag: list = &m_kVertDiagWallskRight; break;
    default: return;
    }
    if (ERoomWall* const run = FindWallContainingSegment(*list, seg, a, b)) run->RemoveWallsFromWorld();
}

void ERoomWall::RemoveWallsFromWorld()
{
    // The result of each deletion is ignored: a tile whose door or window keeps its segment stays,
    // and the walk carries on to the next one. The copy is needed because the deletion takes a
    // non-const tile.
    WalkRun(m_c0, m_c1, [this](const CTilePt& t) {
        CTilePt tile = t;
        DeleteWallAtTile(tile);
        return true;
    });
}

int32_t ERoomWall::DeleteWallAtTile(CTilePt& pt)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return 0;
    // This is a local copy of the tile's walls; the shared deletion edits it and writes it back to
    // the world.
    TileWalls walls = world->GetWall(pt);
    return ERoom::DeleteWallAtTile(pt, walls, m_seg);
}

int32_t ERoom::DeleteWallAtTile(const CTilePt& tile, TileWalls& walls, TileWallsSegment seg)
{
    const int32_t style = walls.HasWall(seg) ? walls.GetStyle(seg) : kNoStyle;
    if (IsDoorStyle(style) || IsWindowStyle(style)) {
        int32_t guid = 0;
        // The kill flag is false, so the object is only looked for. A door or window style with no
        // matching portal on the tile falls through, and the wall is removed like any other.
        if (KillArchitecturalObject(tile, seg, guid, false)) return guid;
    }
    cFixedWorld* const world = GetFixedWorld();
    // Without its diagonal the tile can no longer have two floors, so one half's floor becomes the
    // whole tile's: the bottom half for a horizontal diagonal, the right half for a vertical one.
    // It is read while the walls still hold the segment.
    if (world && (seg == kHorizDiag || seg == kVertDiag) && world->GetFloor(tile) == kSplitFloor)
        world->SetFloor(tile, walls.GetFloorValue(seg == kHorizDiag ? kBottom : kRight));
    // This changes the caller's walls as well. The world sees the removal only through the write
    // that follows.
    walls.RemoveWall(seg);
    if (world) world->SetWall(tile, walls);
    return 0;
}

bool ERoom::KillArchitecturalObject(const CTilePt& tile, TileWallsSegment seg, int32_t& guid, bool kill)
{
    guid = 0;
    for (ObjectIterator it(tile); !it.finished(); ++it) {
        cXObject* const obj = *it;
        if (obj->GetType() != kPortalType) continue;
        // The portal's flags are in its own frame, so the world segment is turned back by the
        // portal's direction: direction 0 gives 0 turns, 2 gives 3, 4 gives 2 and 6 gives 1.
        const int32_t turns = ((8 - obj->GetData(1)) / 2) % 4;
        const int16_t bit = CutOutBit(TileWalls::RotateSegment(seg, turns));
        if (bit == 0 || (obj->GetData(13) & bit) == 0) continue;
        // The GUID is taken before the kill, after which the object must not be read. Returning
        // straight away also means the iterator is not advanced from a killed object.
        guid = obj->GetDef() ? obj->GetDef().guid() : 0;
        if (kill)
            if (ObjectModule* const module = GetObjectModule()) module->KillObject(obj->GetID());
        return true;
    }
    return false;
}

// The result depends on the two ends alone: it is their direction turned a quarter anticlockwise,
// so a run along +x gives (0, 1). The caller flips it where the face looks the other way.
void ERoomWall::getWallNormalOnSideOfCursor(const EVec3& start, const EVec3& end, const EVec2&, EVec2& normal)
{
    const EVec3 d = Normalised(end - start);
    normal = EVec2(-d.y, d.x);
}

// Both points are changed in place. The start must be the end with the lower y or x along the run,
// since the offsets push the two ends apart in that order; swapped ends would shorten the face.
void ERoomWall::GetWallDims(TileWallsSegment seg, DiagonalSideSelector side, EVec3& start, EVec3& end)
{
    const EHouse* const house = EGlobal::GetHouse();
    const EVec2 off = house ? house->GetHouseOff() : EVec2(0.0f, 0.0f);
    for (EVec3* p : {&start, &end}) {
        p->z = 0.0f;
        p->x += off.x;
        p->y += off.y;
    }
    const EVec3 h(0.5f, 0.5f, 0.0f);
    switch (seg) {
    // An edge face sits 0.45 from the tile centres, just inside the tile, and reaches 0.55 past
    // each end centre. Centres (3.5, 2.5) and (3.5, 4.5) become (3.95, 1.95) and (3.95, 5.05), a
    // length of 3.1 for three tiles.
    case kBottomLeft:
        start.y -= 0.55f, start.x += 0.45f;
        end.y += 0.55f, end.x += 0.45f;
        break;
    case kBottomRight:
        start.x -= 0.55f, start.y += 0.45f;
        end.x += 0.55f, end.y += 0.45f;
        break;
    case kTopLeft:
        start.x -= 0.55f, start.y -= 0.45f;
        end.x += 0.55f, end.y -= 0.45f;
        break;
    case kTopRight:
        start.y -= 0.55f, start.x -= 0.45f;
        end.y += 0.55f, end.x -= 0.45f;
        break;
    case kVertDiag:
        start = start - h;
        end = end + h;
        break;
    case kHorizDiag:
        // The net shift is (-0.5, +0.5) at the start and (+0.5, -0.5) at the end, so the line goes
        // from corner to corner with x rising and y falling.
        start = start + h, start.x -= 1.0f;
        end = end - h, end.x += 1.0f;
        break;
    default: return;
    }
    // Edge faces are finished here. The two faces of a diagonal still share one line and would
    // coincide, so each is moved 0.05 towards its own side.
    if (seg != kVertDiag && seg != kHorizDiag) return;
    const EVec3 d = Normalised(end - start);
    const bool forwards = seg == kVertDiag ? side == kLeft : side == kTop;
    // For a vertical diagonal the direction is about (0.71, 0.71), so the left face moves by
    // (0.035, -0.035) and the right face by the opposite.
    const EVec3 shift = EVec3(d.y, -d.x, 0.0f) * (forwards ? kDiagonalShift : -kDiagonalShift);
    start = start + shift;
    end = end + shift;
}

int32_t ERoomWall::DrawWallpaperPreview(ERC* rc, const EVec2& cursor) const
{
    EVec3 start = m_c0.GetEVec3M();
    EVec3 end = m_c1.GetEVec3M();
    GetWallDims(m_seg, m_side, start, end);
    // Truncation drops the overlap at the ends, so 3.1 counts as 3. A diagonal is measured along
    // x, giving one per tile instead of its true 1.41.
    const int32_t length = int32_t(start.x == end.x ? std::fabs(end.y - start.y) : std::fabs(end.x - start.x));
    EVec2 normal;
    getWallNormalOnSideOfCursor(start, end, cursor, normal);
    // For these faces the computed normal points away from the room side. Flipping it makes the
    // offset below lift the paper off the wall towards the viewer's side instead of burying it.
    const bool reversed = m_seg == kTopRight || m_seg == kBottomRight || m_side == kLeft || m_side == kTop;
    if (reversed) normal = EVec2(-normal.x, -normal.y);
    const EVec3 move(normal.x * kPaperOffset, normal.y * kPaperOffset, 0.0f);
    start = start + move;
    end = end + move;
    const EVec3 d = end - start;
    // The texture repeats by true length, unlike the returned length: three diagonal tiles measure
    // 4.24 and get 4 repeats. At least one repeat is kept.
    const float n = std::max(1.0f, float(int32_t(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z))));
    const EGEVert quad[4] = {PaperVertex(start, kWallHeight, 1.0f, -n), PaperVertex(end, kWallHeight, 1.0f, 0.0f),
                             PaperVertex(start, 0.0f, 0.0f, -n), PaperVertex(end, 0.0f, 0.0f, 0.0f)};
    // Without a render context nothing is drawn, but the length is still returned, so the run can
    // be measured alone.
    if (rc) rc->TriStrip(quad, 4);
    return length;
}

int32_t ERoom::DrawWallpaperPreview(ERC* rc, uint16_t roomId, const EVec2& cursor) const
{
    TNodeList<ERoomWall*>* runs = nullptr;
    if (!m_roomLookup.Find(roomId, &runs) || !runs) return 0;
    // The vertices already include the house offset, so the model matrix is set to identity once
    // for all the runs.
    if (rc) rc->ModelMatrixId();
    int32_t total = 0;
    for (auto it = runs->Head(); it; it = runs->Next(it)) total += runs->GetData(it)->DrawWallpaperPreview(rc, cursor);
    return total;
}
