// The room computation of the world grid: a flood from every tile not yet
// reached gives each connected area an id, split tiles record which room owns
// each half in the room manager's diagonal map, and a second fill from the
// lot's corner marks what lies outside.
#include "target/game/level/EHouse.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"

#include <vector>

namespace {

// Marks of a computation in progress.
constexpr uint16_t kClaimed = 0xFFFC;
constexpr uint16_t kEnterSecondHalf = 0xFFFD;  // bottom (horizontal) or right (vertical)
constexpr uint16_t kEnterFirstHalf = 0xFFFE;   // top (horizontal) or left (vertical)
// The order of these values matters: Scan seeds from ids of 0xFFFD and up, which takes in this one
// and leaves out kClaimed, 0xFFFC.
constexpr uint16_t kUnreached = 0xFFFF;

// The flood's four edge directions in the order it takes them.
constexpr CTilePt::eCTilePtDir kEdges[4] = {CTilePt::kNE, CTilePt::kSW, CTilePt::kNW, CTilePt::kSE};

// Left and above are the halves kEnterFirstHalf stands for; Expand turns a side into a mark with
// this test.
bool IsFirstHalf(Room::Sides s) { return s == Room::kRoomLeft || s == Room::kRoomAbove; }

// The two edge directions a half of a split tile touches.
void HalfEdges(Room::Sides side, bool open[4])
{
    // Flood passes an array that is all true, so it is cleared before the half opens its own two
    // edges.
    for (int32_t i = 0; i < 4; ++i) open[i] = false;
    auto openDir = [open](CTilePt::eCTilePtDir d) {
        for (int32_t i = 0; i < 4; ++i)
            if (kEdges[i] == d) open[i] = true;
    };
    switch (side) {
    case Room::kRoomAbove: openDir(CTilePt::kNE), openDir(CTilePt::kNW); break;
    case Room::kRoomBelow: openDir(CTilePt::kSW), openDir(CTilePt::kSE); break;
    case Room::kRoomLeft: openDir(CTilePt::kNW), openDir(CTilePt::kSW); break;
    case Room::kRoomRight: openDir(CTilePt::kNE), openDir(CTilePt::kSE); break;
    // An unknown side leaves all four edges closed, and Expand then goes nowhere.
    default: break;
    }
}

// Callers name the two edges that belong to the other half of the tile, so the flood cannot leak
// across the diagonal.
void Close(bool open[4], CTilePt::eCTilePtDir a, CTilePt::eCTilePtDir b)
{
    for (int32_t i = 0; i < 4; ++i)
        if (kEdges[i] == a || kEdges[i] == b) open[i] = false;
}

}  // namespace

// One computation's working state: the stack, the room being filled, and the
// world and manager it writes.
class RoomFlood {
public:
    RoomFlood(cFixedWorld& world, cArray<uint16_t>& rooms, cArray<uint8_t>& flags, const CWallArray& walls,
              RoomManager& manager)
        : fWorld(world), fRooms(rooms), fFlags(flags), fWalls(walls), fManager(manager)
    {
        // One entry per cell is only a starting size: a split tile can be pushed and listed once
        // for each half, so both vectors may still grow.
        const size_t cells = size_t(world.GetXSize()) * size_t(world.GetYSize());
        fStack.reserve(cells);
        fList.reserve(cells);
    }

    void Scan();
    void FillOutdoors(int32_t level);

private:
    uint16_t& Id(const CTilePt& t) { return fRooms(t); }
    const TileWallStorage& Cell(const CTilePt& t) const { return fWalls(t); }
    void Push(const CTilePt& t) { fStack.push_back(t); }
    void PushAndList(const CTilePt& t)
    {
        fStack.push_back(t);
        fList.push_back(t);
    }
    // The manager decides whether the tile stays split. If so, the grid holds only
    // kSplitTileRoomID and the owners of the halves must be asked of ResolveDiagonal; otherwise
    // the tile takes cur like an undivided one.
    void Claim(const CTilePt& t, uint16_t cur, Room::Sides side)
    {
        Id(t) = fManager.ProcessDegenerateTile(t, cur, side) ? kSplitTileRoomID : cur;
    }
    void Flood(uint16_t cur);
    void Expand(const CTilePt& t, const bool open[4], uint16_t cur);
    bool Outdoors(const CTilePt& t) const;

    cFixedWorld& fWorld;
    cArray<uint16_t>& fRooms;
    cArray<uint8_t>& fFlags;
    const CWallArray& fWalls;
    RoomManager& fManager;
    std::vector<CTilePt> fStack;
    std::vector<CTilePt> fList;
};

void RoomFlood::Scan()
{
    const int32_t xs = fWorld.GetXSize(), ys = fWorld.GetYSize();
    // Ids start at 0, the value ComputeRooms gave the border. The area around (1, 1) is flooded
    // first and so shares that id, and its flood stops at the border because those tiles already
    // equal cur.
    uint16_t next = 0;
    for (int32_t x = 1; x < xs - 1; ++x) {
        for (int32_t y = 1; y < ys - 1; ++y) {
            const CTilePt t(x, y, 0);
            const uint16_t id = Id(t);
            uint16_t first = 0, second = 0;
            Room::Sides s1, s2;
            const bool split = id == kSplitTileRoomID && fManager.ResolveDiagonal(t, &first, &second, &s1, &s2);
            // Seeds are tiles still unreached or left with an entry mark, and split tiles whose
            // second half has no room yet. A split tile can thus start a flood after its first
            // half was taken by an earlier one.
            if (id < kEnterSecondHalf && !(split && second == kUnreached)) continue;

            const uint16_t group = next;
            fList.clear();
            // A fence separates rooms but links their lighting: the first half's room is passed
            // with the same number that becomes the new room's group below.
            if (split && Cell(t).HasDiagonalFence()) fManager.ChangeLightingGroup(first, next);
            Push(t);
            const uint16_t cur = next;
            Flood(cur);
            // Nothing was listed, so next stays as it is and the following seed uses the same id.
            if (fList.empty()) continue;
            Room* const room = fManager.GetNewRoom(cur);
            // The id is used up even when no room could be made, because the flooded tiles already
            // carry it and the next area must not share it.
            next = uint16_t(cur + 1);
            if (!room) continue;
            room->AbsorbNewRoomList(fList);
            room->SetLightingGroup(group);
        }
    }
}

// Works off the stack from the seed Scan pushed. A tile's entry in the room grid doubles as its
// state: Expand writes a mark when it pushes, and the pop here reads the mark to learn which half
// was entered, sets the final id and expands through the edges that half touches.
void RoomFlood::Flood(uint16_t cur)
{
    // Every tile is pushed a bounded number of times; the bound only guards
    // against a wall layout that breaks that, so a bad lot cannot hang.
    size_t steps = 16 * size_t(fWorld.GetXSize()) * size_t(fWorld.GetYSize());
    while (!fStack.empty() && steps-- > 0) {
        const CTilePt t = fStack.back();
        fStack.pop_back();
        bool open[4] = {true, true, true, true};
        const TileWallStorage& cell = Cell(t);
        const bool horizontal = cell.HasWalls(kHorizDiag);
        const bool vertical = cell.HasWalls(kVertDiag);
        const uint16_t v = Id(t);
        // A tile can be on the stack twice, for instance when both halves were met; the first pop
        // finished it.
        if (v == cur) continue;
        switch (v) {
        case kClaimed: Id(t) = cur; break;
        // Only the seed arrives here unreached, since Expand marks a tile before pushing it. It is
        // marked, pushed again and expanded at once, so its neighbours are handled first and it
        // gets its id on the second pop. A split seed starts with its upper half, or its right
        // half when the diagonal is vertical. If the flood comes round to the other half in
        // between, Expand changes the mark to kClaimed and the tile ends up whole.
        case kUnreached:
            if (horizontal) {
                Close(open, CTilePt::kSW, CTilePt::kSE);
                Id(t) = kEnterFirstHalf;
            } else if (vertical) {
                Close(open, CTilePt::kNW, CTilePt::kSW);
                Id(t) = kEnterSecondHalf;
            } else {
                Id(t) = kClaimed;
            }
            Push(t);
            fList.push_back(t);
            break;
        case kEnterFirstHalf:
            if (horizontal) {
                Close(open, CTilePt::kSW, CTilePt::kSE);
                Claim(t, cur, Room::kRoomAbove);
            } else {
                Close(open, CTilePt::kNE, CTilePt::kSE);
                Claim(t, cur, Room::kRoomLeft);
            }
            break;
        case kEnterSecondHalf:
            if (horizontal) {
                Close(open, CTilePt::kNW, CTilePt::kNE);
                Claim(t, cur, Room::kRoomBelow);
            } else {
                Close(open, CTilePt::kNW, CTilePt::kSW);
                Claim(t, cur, Room::kRoomRight);
            }
            break;
        case kSplitTileRoomID: {
            uint16_t first = 0, second = 0;
            Room::Sides s1, s2;
            fManager.ResolveDiagonal(t, &first, &second, &s1, &s2);
            // This room has already taken the second half.
            if (second == cur) continue;
            if (second == kUnreached) fList.push_back(t);
            // The first half was settled earlier, so only the second half's edges are opened and
            // claimed.
            HalfEdges(s2, open);
            Claim(t, cur, s2);
            break;
        }
        default: break;
        }
        Expand(t, open, cur);
    }
    // If the step bound ran out, tiles are left over; the next seed must not start among them.
    fStack.clear();
}

// Tries to enter the neighbour across each open edge. The neighbour is marked before it is pushed,
// which stops other tiles of this room from pushing it again.
void RoomFlood::Expand(const CTilePt& t, const bool open[4], uint16_t cur)
{
    for (int32_t i = 0; i < 4; ++i) {
        if (!open[i]) continue;
        const CTilePt::eCTilePtDir d = kEdges[i];
        const CTilePt n = t + CTilePt::sDirections[d];
        if (fWorld.OutOfBounds(n)) continue;
        const uint16_t nid = Id(n);
        if (nid == cur || nid == kClaimed) continue;

        const TileWallStorage& nc = Cell(n);
        uint8_t edge = 0, style = 0;
        switch (d) {
        // An edge's style is kept by the tile that has it as a top edge: t for the two upward
        // directions, the neighbour for the two downward ones. The wall bit is always tested on
        // the neighbour's side.
        case CTilePt::kNE: edge = kBottomLeft, style = Cell(t).Byte(TileWallStorage::mTopRightStyle); break;
        case CTilePt::kSW: edge = kTopRight, style = nc.Byte(TileWallStorage::mTopRightStyle); break;
        case CTilePt::kNW: edge = kBottomRight, style = Cell(t).Byte(TileWallStorage::mTopLeftStyle); break;
        default: edge = kTopLeft, style = nc.Byte(TileWallStorage::mTopLeftStyle); break;
        }
        if (nc.HasWalls(edge)) {
            // Lighting is linked only when the neighbour already has a room. From the first room
            // flooded beside a fence the other side is still unreached, and the link is made when
            // the later room meets the same fence.
            if (IsFenceStyle(style) && VALIDROOMID(nid)) fManager.ChangeLightingGroup(nid, cur);
            continue;
        }
        if (!nc.HasDiagonal()) {
            Id(n) = kClaimed;
            PushAndList(n);
            continue;
        }
        // True when moving up, which enters a horizontally split tile through its lower half. With
        // a vertical diagonal, moving NE or SE goes right and enters the left half.
        const bool fromAbove = d == CTilePt::kNE || d == CTilePt::kNW;
        const Room::Sides e = nc.HasWalls(kHorizDiag)
                                  ? (fromAbove ? Room::kRoomBelow : Room::kRoomAbove)
                                  : ((d == CTilePt::kNE || d == CTilePt::kSE) ? Room::kRoomLeft : Room::kRoomRight);
        switch (nid) {
        case kUnreached:
            // The mark remembers the entered half until the tile is popped.
            Id(n) = IsFirstHalf(e) ? kEnterFirstHalf : kEnterSecondHalf;
            PushAndList(n);
            break;
        case kEnterFirstHalf:
        case kEnterSecondHalf:
            // The flood meets the other half too: it owns the whole tile.
            if (IsFirstHalf(e) == (nid == kEnterSecondHalf)) {
                // For example, a tile marked kEnterFirstHalf and now entered from below becomes
                // kClaimed. It is listed a second time, for its second half, while meeting the
                // same half again changes nothing.
                Id(n) = kClaimed;
                PushAndList(n);
            }
            break;
        case kSplitTileRoomID: {
            uint16_t first = 0, second = 0;
            Room::Sides s1, s2;
            fManager.ResolveDiagonal(n, &first, &second, &s1, &s2);
            const bool firstHalf = e == s1;
            const uint16_t other = firstHalf ? second : first;
            const uint16_t owner = firstHalf ? first : second;
            // The half across the diagonal belongs to another finished room, and only a fence
            // between them links the lighting.
            if (other != cur && other != kUnreached && nc.HasDiagonalFence())
                fManager.ChangeLightingGroup(other, cur);
            // Listed when it is popped and claimed, once for this half.
            if (owner == kUnreached) Push(n);
            break;
        }
        default:
            // Another room already owns the tile. Only a damaged lot (a
            // diagonal sharing its cell with edges) leads here; following it
            // would pull that room's tiles into this one without end.
            break;
        }
    }
}

// Beyond the interior counts as outside already.
bool RoomFlood::Outdoors(const CTilePt& t) const
{
    const int32_t xs = fWorld.GetXSize(), ys = fWorld.GetYSize();
    if (t.mX < 1 || t.mY < 1 || t.mX > xs - 2 || t.mY > ys - 2) return true;
    return (fFlags(t) & 0x02) != 0;
}

// Spreads the outside mark from (1, 1) by walls and flags alone, without using room ids. Unlike
// Flood it passes through fences, so a fenced yard open to the lot counts as outside.
void RoomFlood::FillOutdoors(int32_t level)
{
    const int32_t xs = fWorld.GetXSize(), ys = fWorld.GetYSize();
    auto interior = [xs, ys](const CTilePt& t) { return t.mX >= 1 && t.mY >= 1 && t.mX <= xs - 2 && t.mY <= ys - 2; };
    fStack.clear();
    Push(CTilePt(1, 1, level));
    size_t steps = 16 * size_t(xs) * size_t(ys);
    while (!fStack.empty() && steps-- > 0) {
        const CTilePt t = fStack.back();
        fStack.pop_back();
        // The flag is set on the pop, not the push, so several neighbours may have pushed the same
        // tile.
        if (fFlags(t) & 0x02) continue;
        const TileWallStorage& cell = Cell(t);
        const int32_t x = t.GetX(), y = t.GetY();
        if (cell.HasDiagonalNotFence()) {
            // Each half leads on only when exactly one side of it is outside.
            const bool horizontal = cell.HasWalls(kHorizDiag);
            const CTilePt halves[2][2] = {
                {CTilePt(x - 1, y, level), horizontal ? CTilePt(x, y - 1, level) : CTilePt(x, y + 1, level)},
                {CTilePt(x + 1, y, level), horizontal ? CTilePt(x, y + 1, level) : CTilePt(x, y - 1, level)},
            };
            for (const auto& half : halves) {
                const bool a = Outdoors(half[0]), b = Outdoors(half[1]);
                // With a horizontal diagonal at (5, 5), if (4, 5) is outside and (5, 4) is not,
                // (5, 4) is pushed. The pushed tile is the one not outside, so it lies in the
                // interior and its flags can be read.
                if (a != b) Push(a ? half[1] : half[0]);
            }
        } else {
            const TileWalls w = fWorld.GetWall(t);
            for (const CTilePt::eCTilePtDir d : kEdges) {
                const CTilePt n = t + CTilePt::sDirections[d];
                if (!interior(n) || (fFlags(n) & 0x02)) continue;
                // Plain tiles do not push a tile with a solid diagonal, so the branch above runs
                // only for the start tile or one reached from another diagonal tile.
                if (w.HasWallNotFence(TileWalls::GetWallBetween(d)) || Cell(n).HasDiagonalNotFence()) continue;
                Push(n);
            }
        }
        // Bit 0x02 is the one Outdoors and this fill test; border tiles carry only 0x04, and
        // Outdoors treats them as outside by position.
        fFlags(t) = uint8_t(fFlags(t) | 0x06);
    }
    fStack.clear();
}

void cFixedWorld::ComputeRooms(int32_t level)
{
    // Level 0 is filled as level 1; the message at the end still carries the caller's value.
    const int32_t L = level == 0 ? 1 : level;
    RoomManager* const manager = RoomManager::GetRoomManager();
    // Leaves before anything is reset, so the previous rooms stay intact when a layer is missing
    // or has another size.
    if (!manager || !HasSizeOf(m_RoomLayer) || !HasSizeOf(m_FlagLayer) || !HasSizeOf(m_WallLayer)) return;

    manager->ResetRooms();
    manager->ClearRoomPartitions();
    if (GetULMGlobals()->_pCurHouse && GetULMGlobals()->_pCurHouse->GetRLevel())
        GetULMGlobals()->_pCurHouse->GetRLevel()->UpdateWallPosts(nullptr);

    cArray<uint16_t>& rooms = *m_RoomLayer;
    cArray<uint8_t>& flags = *m_FlagLayer;
    rooms.Clear(kUnreached);
    for (int32_t x = 0; x < fXSize; ++x) {
        for (int32_t y = 0; y < fYSize; ++y) {
            // Clears the two outside bits and keeps the rest: 0x0F becomes 0x09, and 0x0D on the
            // border.
            uint8_t f = uint8_t(flags[x][y] & ~0x06);
            if (x == 0 || y == 0 || x == fXSize - 1 || y == fYSize - 1) {
                rooms[x][y] = 0;
                f = uint8_t(f | 0x04);
            }
            flags[x][y] = f;
        }
    }

    RoomFlood flood(*this, rooms, flags, *m_WallLayer, *manager);
    flood.Scan();
    manager->ChangeLightingGroup(0, 0);
    flood.FillOutdoors(L);
    UpdateRoomStyles();
    // Sent last, so that receivers find the rooms, outside bits and styles already renewed.
    GlobalDispatch(kCmdRoomsChanged, level);
}
