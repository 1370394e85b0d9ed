/*
 * Keeps a lot's tile grid as parallel layers that share one size, and carries out the edits,
 * resizing, shifting, undo, saving and loading of those layers. A straight wall is stored once, in
 * the tile whose top edge it forms, with a mirror bit in the tile across the edge, so reading or
 * writing one tile's walls also touches its neighbours. Wall and floor edits change the layers at
 * once; room ids follow when a commit recomputes the rooms. Undo needs a buffer prepared before
 * the edit. Loading reads into spare layers, swaps them in once they agree, and then folds the
 * level's tile maps into the flags.
 */
#include "target/game/simulator/object/cFixedWorld.h"

#include "target/game/animation/SAnimator2.h"
#include "target/game/level/CollisionMap.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/PassiveInfluenceMap.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/Globs.h"

#include <algorithm>
#include <new>

// Owning pointer, assigned by CreateTheWorld and DestroyTheWorld alone; anyone else borrows it and
// must not delete it.
cFixedWorld* cFixedWorld::sTheWorld = nullptr;

namespace {

// Both ends count: 8 and 64 pass, 7 and 65 do not.
bool SideFits(int32_t n) { return n >= cFixedWorld::kMinSize && n <= cFixedWorld::GetMaxSize(); }

// A null layer counts as the wrong size, so one call serves as both the null test and the size
// test.
template <class A>
bool HasSize(const A* a, int32_t xs, int32_t ys)
{
    return a && a->GetXSize() == xs && a->GetYSize() == ys;
}

// A layer whose block could not be had is no layer.
template <class A>
A* MakeLayer(int32_t xs, int32_t ys)
{
    A* const a = new (std::nothrow) A(xs, ys);
    if (a && !HasSize(a, xs, ys)) {
        delete a;
        return nullptr;
    }
    return a;
}

// Nulls the caller's pointer through the reference, so dropping the same layer twice is harmless
// and later null tests tell the truth.
template <class A>
void Drop(A*& a)
{
    delete a;
    a = nullptr;
}

}  // namespace

// The sides start at 0 from the field initialisers, so SetSize does not take its same-size exit
// here. A side outside the limits leaves a 0 by 0 world with null layers.
cFixedWorld::cFixedWorld(int32_t xs, int32_t ys) { SetSize(xs, ys, false); }

cFixedWorld::~cFixedWorld() { DeleteArrays(); }

cFixedWorld* cFixedWorld::CreateTheWorld()
{
    // The old world is gone before the new one is built, so two never exist together. If the
    // allocation fails, the result and GetFixedWorld are both null.
    DestroyTheWorld();
    sTheWorld = new (std::nothrow) cFixedWorld(kStartSize, kStartSize);
    return sTheWorld;
}

void cFixedWorld::DestroyTheWorld()
{
    delete sTheWorld;
    sTheWorld = nullptr;
}

// Leaves fXSize and fYSize as they were, so a caller that goes on using the world must set up new
// layers and sizes, as SetSize does. The undo buffers go too, because their cells match the old
// size.
void cFixedWorld::DeleteArrays()
{
    Drop(m_FloorLayer);
    Drop(m_WallLayer);
    Drop(m_RoomLayer);
    Drop(m_FlagLayer);
    Drop(m_influenceMap);
    Drop(m_WallUndoBuffer);
    Drop(m_FloorUndoBuffer);
    Drop(m_passiveInfluenceMap);
}

bool cFixedWorld::SetSize(int32_t xs, int32_t ys, bool keep)
{
    // Asking for the current size changes nothing, even with keep false: it is not a way to empty
    // the grid.
    if (xs == fXSize && ys == fYSize) return true;
    // Tested before any allocation or deletion, so a refused size leaves the old grid whole.
    if (!SideFits(xs) || !SideFits(ys)) return false;

    // The new layers are made while the old ones still exist, because the copy below reads one and
    // writes the other.
    CFloorArray* const floors = MakeLayer<CFloorArray>(xs, ys);
    cArray<uint8_t>* const flags = MakeLayer<cArray<uint8_t>>(xs, ys);
    CWallArray* const walls = MakeLayer<CWallArray>(xs, ys);
    if (keep && floors && flags && walls && m_FloorLayer && m_FlagLayer && m_WallLayer) {
        // The shared part is the smaller of each side. Growing 39 to 50 gives cx = 39, so columns
        // 0 to 38 are copied, column 38 then loses its walls and column 37 its bottom-right mirror
        // bit. Shrinking 39 to 20 does the same to columns 19 and 18.
        const int32_t cx = std::min(fXSize, xs);
        const int32_t cy = std::min(fYSize, ys);
        for (int32_t x = 0; x < cx; ++x) {
            for (int32_t y = 0; y < cy; ++y) {
                (*floors)[x][y] = (*m_FloorLayer)[x][y];
                (*flags)[x][y] = (*m_FlagLayer)[x][y];
                (*walls)[x][y] = (*m_WallLayer)[x][y];
            }
        }
        // The last kept column and row become border: no walls there or
        // mirrored onto the tiles inside.
        for (int32_t y = 0; y < cy; ++y) {
            (*walls)[cx - 1][y].Clear();
            (*walls)[cx - 2][y].ClearBits(TileWallStorage::mSegments, kBottomRight);
        }
        // The same for rows: the row before the last kept one shares its bottom-left edge with the
        // cleared row, so that bit must go as well.
        for (int32_t x = 0; x < cx; ++x) {
            (*walls)[x][cy - 1].Clear();
            (*walls)[x][cy - 2].ClearBits(TileWallStorage::mSegments, kBottomLeft);
        }
    }
    DeleteArrays();
    m_FloorLayer = floors;
    m_FlagLayer = flags;
    m_WallLayer = walls;
    // Room ids and both influence maps are not carried over even with keep; the rooms have to be
    // computed again after a resize.
    m_RoomLayer = MakeLayer<cArray<uint16_t>>(xs, ys);
    m_influenceMap = new (std::nothrow) InfluenceMap(xs, ys);
    m_passiveInfluenceMap = new (std::nothrow) PassiveInfluenceMap(xs, ys);
    fXSize = xs;
    fYSize = ys;
    return true;
}

// Moves each coordinate to the nearest edge and leaves the level alone. On a 39-wide grid, x = -3
// becomes 0 and x = 45 becomes 38. With at most 64 tiles a side, the largest result is 63, which
// fits int8_t.
void cFixedWorld::ClampToGrid(CTilePt& t) const
{
    if (t.mX < 0) t.mX = 0;
    else if (t.mX >= fXSize) t.mX = int8_t(fXSize - 1);
    if (t.mY < 0) t.mY = 0;
    else if (t.mY >= fYSize) t.mY = int8_t(fYSize - 1);
}

// Uses OutOfBounds rather than OutOfGrid, so the outermost ring is silently left alone: on a
// 39-wide grid x must be 1 to 37. Bits outside the mask survive; clearing 0x04 from 0x05 leaves
// 0x01.
void cFixedWorld::SetFlag(int32_t x, int32_t y, int32_t level, uint8_t mask, bool on)
{
    const CTilePt t(x, y, level);
    if (OutOfBounds(t) || !m_FlagLayer) return;
    uint8_t& f = (*m_FlagLayer)(t);
    f = on ? uint8_t(f | mask) : uint8_t(f & ~mask);
}

// A tile off the grid answers with the floor of the nearest edge tile. The layer is compared with
// the world's size first, because the clamp relies on that size to keep the index inside the
// layer.
uint8_t cFixedWorld::GetFloor(const CTilePt& t) const
{
    if (!HasSize(m_FloorLayer, fXSize, fYSize)) return 0;
    CTilePt c = t;
    ClampToGrid(c);
    return (*m_FloorLayer)(c);
}

// Needs a floor layer and a tile on the grid. Rooms are not recomputed here; CommitFloorChanges
// does that after a set of edits.
uint8_t cFixedWorld::SetFloor(const CTilePt& t, FloorPattern p)
{
    uint8_t& cell = (*m_FloorLayer)(t);
    const uint8_t previous = cell;
    if (previous != uint8_t(p)) cell = uint8_t(p);
    return previous;
}

bool cFixedWorld::IsGrassAt(const CTilePt& t) const
{
    const uint8_t floor = GetFloor(t);
    const std::vector<FloorTile>& set = EGlobal::GetFloorTiles();
    // The stored floor is an index into the tile set, so a value past its end, or an empty entry,
    // counts as not grass.
    if (floor >= set.size() || !set[floor]) return false;
    const FloorTile::Category c = set[floor].category();
    return c == FloorTile::kFloorTile_Grass || c == FloorTile::kFloorTile_Landscape;
}

uint16_t cFixedWorld::GetRoom(const CTilePt& t) const
{
    // Tests against the room layer's own size, not the world's, so the index stays inside the
    // layer even if the two differ.
    if (!m_RoomLayer || t.mX < 0 || t.mY < 0 || t.mX >= m_RoomLayer->GetXSize() || t.mY >= m_RoomLayer->GetYSize())
        return 0;
    return (*m_RoomLayer)(t);
}

// On a split tile this takes the first of the two rooms and drops the second, since a tile alone
// cannot say which half is meant. ResolveRoomID uses the position inside the tile for that.
uint16_t cFixedWorld::GetRoomIdFromPoint(const CTilePt& t) const
{
    RoomManager* const rooms = RoomManager::GetRoomManager();
    if (!rooms) return 0;
    const uint16_t id = GetRoom(t);
    if (id != kSplitTileRoomID) return id;
    uint16_t first = 0, second = 0;
    Room::Sides s1, s2;
    rooms->ResolveDiagonal(t, &first, &second, &s1, &s2);
    return first;
}

// An undivided tile answers at once. On a split tile the point's half is found from its fractions,
// and the room is read from a neighbour on that side.
uint16_t cFixedWorld::ResolveRoomID(const FTilePt& p, int32_t level) const
{
    const CTilePt t(p.x.Integer(), p.y.Integer(), level);
    if (OutOfBounds(t)) return kSplitTileRoomID;
    const uint16_t id = GetRoom(t);
    if (id != kSplitTileRoomID) return id;

    const TileWalls w = GetWall(t);
    const int32_t fx = p.x.Frac(), fy = p.y.Frac();
    const int32_t x = t.GetX(), y = t.GetY();
    // If the tile has neither diagonal, both candidates remain the tile itself and the answer is
    // kSplitTileRoomID.
    CTilePt first = t, second = t;
    if (w.HasWall(kHorizDiag)) {
        // Fractions are in sixteenths. With fx = 3, fy = 4, 3 < 12 holds, so the tiles at x - 1
        // and then y - 1 are asked. With fx = 8, fy = 8, 8 < 8 fails, so a point exactly on the
        // diagonal belongs to the x + 1, y + 1 side.
        const bool towardTop = fx < 16 - fy;
        first = towardTop ? CTilePt(x - 1, y, level) : CTilePt(x + 1, y, level);
        second = towardTop ? CTilePt(x, y - 1, level) : CTilePt(x, y + 1, level);
    } else if (w.HasWall(kVertDiag)) {
        // This diagonal runs the other way: fx = 3, fy = 10 asks x - 1 and then y + 1, while equal
        // fractions fall to the x + 1, y - 1 side.
        const bool towardLeft = fx < fy;
        first = towardLeft ? CTilePt(x - 1, y, level) : CTilePt(x + 1, y, level);
        second = towardLeft ? CTilePt(x, y + 1, level) : CTilePt(x, y - 1, level);
    }
    if (OutOfBounds(first)) return kSplitTileRoomID;
    const uint16_t firstID = GetRoom(first);
    // The second neighbour is a fallback for when the first is split too. The result can still be
    // kSplitTileRoomID, so callers should test it with VALIDROOMID.
    if (firstID == kSplitTileRoomID && !OutOfBounds(second)) return GetRoom(second);
    return firstID;
}

// Checks the coordinates but not the layer, so m_WallLayer must exist before this is called.
TileWallStorage* cFixedWorld::CellOrNull(int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= fXSize || y >= fYSize) return nullptr;
    return &(*m_WallLayer)[x][y];
}

const TileWallStorage* cFixedWorld::CellOrNull(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= fXSize || y >= fYSize) return nullptr;
    return &(*m_WallLayer)[x][y];
}

// Builds the full picture of a tile from up to five cells. The tile's own cell holds its top
// edges; the style and placement of its bottom edges are read from the tiles that own them.
TileWalls cFixedWorld::GetWall(const CTilePt& t) const
{
    if (!HasSize(m_WallLayer, fXSize, fYSize) || OutOfGrid(t)) return TileWalls();
    const int32_t x = t.GetX(), y = t.GetY();
    const TileWallStorage* const left = CellOrNull(x - 1, y);
    const TileWallStorage* const above = CellOrNull(x, y - 1);
    const TileWallStorage* const below = CellOrNull(x, y + 1);
    const TileWallStorage* const right = CellOrNull(x + 1, y);
    auto diagonal = [](const TileWallStorage* c) { return c && c->HasDiagonal(); };
    TileWalls w(*CellOrNull(x, y), diagonal(left), diagonal(above), diagonal(below), diagonal(right));
    // The tile at y + 1 owns this tile's bottom-left edge as its own top-right. Placement packs
    // two bits per edge, top-left in bits 0 and 1, top-right in bits 2 and 3: 0x0D gives 3 for the
    // top-right and 1 for the top-left.
    if (below && below->HasWalls(kTopRight)) {
        w.mStyles[3] = below->Byte(TileWallStorage::mTopRightStyle);
        w.SetPlacement((below->Byte(TileWallStorage::mPlacement) >> 2) & 3, kBottomLeft);
    }
    // Likewise the tile at x + 1 owns the bottom-right edge as its top-left, whose placement is in
    // the low two bits and needs no shift.
    if (right && right->HasWalls(kTopLeft)) {
        w.mStyles[2] = right->Byte(TileWallStorage::mTopLeftStyle);
        w.SetPlacement(right->Byte(TileWallStorage::mPlacement) & 3, kBottomRight);
    }
    return w;
}

// Writes the walls so that GetWall finds the same edges from either side. The tile must be on the
// grid, since its cell is fetched unchecked. The walls are taken by value because they are
// converted to world coordinates first.
void cFixedWorld::SetWall(const CTilePt& t, TileWalls w)
{
    if (Globs::s_handlingPlacementObject) return;
    w.ConvertToWorldCoords();
    TileWallStorage& c = GetWallStorage(t);
    const int32_t x = t.GetX(), y = t.GetY();
    using S = TileWallStorage;

    // Must run before the edge loops: a diagonal sets the segment byte outright, and the straight
    // edges are then added with OrByte. In the other order those edges would be lost.
    for (const int32_t diagonal : {int32_t(kHorizDiag), int32_t(kVertDiag)}) {
        if (!w.HasWall(diagonal)) {
            c.ClearBits(S::mSegments, uint8_t(diagonal));
            continue;
        }
        // The two halves are top and bottom for one diagonal, left and right for the other; each
        // half keeps its own wall pattern and floor.
        const DiagonalSideSelector first = diagonal == kHorizDiag ? kTop : kLeft;
        const DiagonalSideSelector second = diagonal == kHorizDiag ? kBottom : kRight;
        c.SetByte(S::mSegments, uint8_t(diagonal));
        c.SetByte(S::mDiagonalStyle, uint8_t(w.GetStyle(diagonal)));
        c.SetByte(S::mDiagTopLeftPattern, uint8_t(w.GetPattern(diagonal, first)));
        c.SetByte(S::mDiagBottomRightPattern, uint8_t(w.GetPattern(diagonal, second)));
        c.SetByte(S::mFirstHalfFloor, uint8_t(w.GetFloorValue(first)));
        c.SetByte(S::mSecondHalfFloor, uint8_t(w.GetFloorValue(second)));
    }

    // Edges kept by this tile: the top-left and top-right, mirrored as the
    // neighbours' bottom edges.
    struct Top {
        int32_t segment, mirror;
        S::Field style, pattern, neighbourFace;
        int32_t placementShift, nx, ny;
    };
    // The top-left edge is shared with x - 1 and the top-right with y - 1. For tile (5, 5), a
    // top-left wall is mirrored as the bottom-right bit of (4, 5). The shifts 0 and 2 match the
    // placement bits GetWall unpacks.
    const Top tops[2] = {
        {kTopLeft, kBottomRight, S::mTopLeftStyle, S::mTopLeftPattern, S::mBottomRightPattern, 0, x - 1, y},
        {kTopRight, kBottomLeft, S::mTopRightStyle, S::mTopRightPattern, S::mBottomLeftPattern, 2, x, y - 1},
    };
    for (const Top& e : tops) {
        TileWallStorage* const n = (e.nx >= 0 && e.ny >= 0) ? CellOrNull(e.nx, e.ny) : nullptr;
        if (w.HasWall(e.segment)) {
            c.OrByte(S::mSegments, uint8_t(e.segment));
            c.SetByte(e.style, uint8_t(w.GetStyle(e.segment)));
            c.SetByte(e.pattern, uint8_t(w.GetPattern(e.segment)));
            c.OrByte(S::mPlacement, uint8_t(w.GetPlacement(e.segment) << e.placementShift));
            // Just the mirror bit goes across; the neighbour's face pattern belongs to its own
            // side and is set when that tile is written.
            if (n) n->OrByte(S::mSegments, uint8_t(e.mirror));
        } else if (c.HasWalls(uint8_t(e.segment))) {
            // When an existing wall goes, its mirror goes with it and the neighbour's face pattern
            // returns to 0, so a later wall on this edge does not show the old one.
            c.ClearBits(S::mSegments, uint8_t(e.segment));
            if (n) {
                n->ClearBits(S::mSegments, uint8_t(e.mirror));
                n->SetByte(e.neighbourFace, 0);
            }
        }
    }

    // Edges kept by the neighbour below or to the right: this tile holds the
    // mirror bit and its own face, the neighbour the wall.
    struct Bottom {
        int32_t segment, neighbourTop;
        S::Field face, neighbourStyle, neighbourFace;
        int32_t placementShift, nx, ny;
        bool inGrid;
    };
    // The opposite direction: the wall belongs to the tile at x + 1 or y + 1. In the last column
    // or row there is no such tile, and the edge is kept as a bit and a face in this cell alone.
    const Bottom bottoms[2] = {
        {kBottomRight, kTopLeft, S::mBottomRightPattern, S::mTopLeftStyle, S::mTopLeftPattern, 0, x + 1, y,
         x < fXSize - 1},
        {kBottomLeft, kTopRight, S::mBottomLeftPattern, S::mTopRightStyle, S::mTopRightPattern, 2, x, y + 1,
         y < fYSize - 1},
    };
    for (const Bottom& e : bottoms) {
        TileWallStorage* const n = e.inGrid ? CellOrNull(e.nx, e.ny) : nullptr;
        if (w.HasWall(e.segment)) {
            c.OrByte(S::mSegments, uint8_t(e.segment));
            c.SetByte(e.face, uint8_t(w.GetPattern(e.segment)));
            if (n) {
                // Style and placement go into the neighbour's cell because GetWall reads them
                // there. A bottom-left wall on (5, 5) with placement 1 adds 1 << 2 = 4 to the
                // placement byte of (5, 6).
                n->OrByte(S::mSegments, uint8_t(e.neighbourTop));
                n->SetByte(e.neighbourStyle, uint8_t(w.GetStyle(e.segment)));
                n->OrByte(S::mPlacement, uint8_t(w.GetPlacement(e.segment) << e.placementShift));
            }
        } else if (c.HasWalls(uint8_t(e.segment))) {
            c.ClearBits(S::mSegments, uint8_t(e.segment));
            if (n) {
                n->ClearBits(S::mSegments, uint8_t(e.neighbourTop));
                n->SetByte(e.neighbourFace, 0);
            }
        }
    }
}

bool cFixedWorld::DoCommand(int16_t command, int32_t argument)
{
    switch (command) {
    case kCmdComputeRooms: ComputeRooms(argument); return true;
    // One argument carries both shifts as signed 16-bit halves, x low and y high: 0x0002FFFF means
    // x - 1, y + 2. The int16_t cast is what keeps a negative x negative.
    case kCmdOffsetWorld: OffsetWorld(CTilePt(int16_t(argument & 0xFFFF), argument >> 16, 0)); return true;
    default: return false;
    }
}

// Empties the outermost ring and removes the bits that the next ring in shares with it. On a
// 39-wide grid columns 0 and 38 are cleared, column 1 loses its top-left bit and column 37 its
// bottom-right. Needs a wall layer.
void cFixedWorld::ClearBorderWalls()
{
    using S = TileWallStorage;
    CWallArray& walls = *m_WallLayer;
    for (int32_t y = 0; y < fYSize; ++y) {
        walls[0][y].Clear();
        walls[fXSize - 1][y].Clear();
        walls[1][y].ClearBits(S::mSegments, kTopLeft);
        walls[fXSize - 2][y].ClearBits(S::mSegments, kBottomRight);
    }
    // Starts at 1 because the loop above has already emptied column 0.
    for (int32_t x = 1; x < fXSize; ++x) {
        walls[x][0].Clear();
        walls[x][fYSize - 1].Clear();
        walls[x][1].ClearBits(S::mSegments, kTopRight);
        walls[x][fYSize - 2].ClearBits(S::mSegments, kBottomLeft);
    }
}

// Objects and tiles must move by the same amount, or objects would stand on the wrong floors and
// rooms. A zero shift returns before touching either.
void cFixedWorld::OffsetWorld(const CTilePt& d)
{
    if (d.mX == 0 && d.mY == 0) return;
    if (ObjectModule* const module = GetObjectModule()) module->OffsetWorld(d);
    if (!m_FloorLayer || !m_RoomLayer || !m_FlagLayer || !m_WallLayer) return;
    m_FloorLayer->DoOffset(d, 0);
    m_RoomLayer->DoOffset(d, 0);
    m_FlagLayer->DoOffset(d, 0);
    m_WallLayer->DoOffset(d, TileWallStorage());
    // The shift can carry walls into the outermost ring, which must have none, so the ring is
    // cleared before the house is refreshed.
    ClearBorderWalls();
    House::RefreshHouse();
}

void cFixedWorld::UpdateRoomStyles()
{
    // Roof flags are rebuilt from nothing; without this, tiles under a removed roof would stay
    // marked.
    for (int32_t x = 0; x < fXSize; ++x)
        for (int32_t y = 0; y < fYSize; ++y) (*m_FlagLayer)[x][y] = uint8_t((*m_FlagLayer)[x][y] & ~0x08);
    RoomManager* const rooms = RoomManager::GetRoomManager();
    // The styles below are found by taking minimums, which can go down but not up, so they have to
    // be reset first.
    if (rooms) rooms->ResetRoomStyles();
    EHouse* const house = GetULMGlobals()->_pCurHouse;
    ERLevel* const level = house ? house->GetRLevel() : nullptr;
    if (!level) return;

    // Lowers the room's wall or roof style if this one is smaller. Tiles off the grid, tiles
    // without a room and outside rooms are skipped.
    auto lower = [&](const CTilePt& t, bool roof, int32_t style) {
        Room* const room = rooms && !OutOfGrid(t) ? rooms->GetRoom(GetRoom(t)) : nullptr;
        if (!room || room->IsOutside()) return;
        int32_t& lowest = roof ? room->m_LowestRoofStyle : room->m_LowestWallStyle;
        lowest = std::min(lowest, style);
    };
    const EIObjectMan* const objects = house->m_pObjectMan;
    if (!objects) return;
    TNodeList<IVokInstance*> drawables(false);
    objects->GetObjects(drawables);
    for (auto it = drawables.Head(); it; it = drawables.Next(it)) {
        cXObject* const o = drawables.GetData(it) ? drawables.GetData(it)->GetXOb() : nullptr;
        if (!o) continue;
        const int32_t style = o->GetStyle();
        EBound3 box;
        if (o->IsRoof()) {
            level->m_WallPostCollection.FindRoofBounds(o, box);
            // The upper ends are exclusive: a roof from 3 to 6 covers 3, 4 and 5. The loops also
            // cut the box to the grid, as a roof may reach past it.
            const int32_t x0 = int32_t(box.vMin.x), x1 = int32_t(box.vMax.x);
            const int32_t y0 = int32_t(box.vMin.y), y1 = int32_t(box.vMax.y);
            // The level's boxes are in world axes: world x is the tile's y.
            for (int32_t wx = std::max(x0, 0); wx < x1 && wx < fYSize; ++wx) {
                // World y is the tile's x, which is why this loop is limited by fXSize and the
                // outer one by fYSize.
                for (int32_t wy = std::max(y0, 0); wy < y1 && wy < fXSize; ++wy) {
                    const CTilePt t(wy, wx, 1);
                    (*m_FlagLayer)(t) = uint8_t((*m_FlagLayer)(t) | 0x08);
                    lower(t, true, style);
                }
            }
        } else if (o->IsStructure() || o->GetType() == 8) {
            if (!level->m_WallPostCollection.FindWallBounds(o, box)) continue;
            // A wall counts for the rooms on both its sides. A box from (10, 4) to (10, 5) has
            // equal x, so it runs along world y and lowers tiles (4, 10) and (4, 9). From (10, 4)
            // to (11, 4) it lowers (4, 10) and (3, 10).
            const int32_t wx = int32_t(box.vMin.x), wy = int32_t(box.vMin.y);
            const bool alongY = box.vMin.x == box.vMax.x;
            lower(CTilePt(wy, wx, 1), false, style);
            lower(alongY ? CTilePt(wy, wx - 1, 1) : CTilePt(wy - 1, wx, 1), false, style);
        }
    }
}

// Returns a fresh copy of the live walls that the caller owns and can give back to
// DestroyWallUndoBuffer; null if memory runs out.
CWallArray* cFixedWorld::CreateWallUndoBuffer() const
{
    CWallArray* const copy = MakeLayer<CWallArray>(fXSize, fYSize);
    if (copy && m_WallLayer) copy->CopyFrom(*m_WallLayer);
    return copy;
}

// An existing buffer is overwritten, so there is a single step of undo. A null source means the
// live walls; a given source is copied and stays the caller's.
void cFixedWorld::PrepareWallUndoBuffer(CWallArray* from)
{
    if (!m_WallUndoBuffer) m_WallUndoBuffer = CreateWallUndoBuffer();
    if (!m_WallUndoBuffer) return;
    const CWallArray* const source = from ? from : m_WallLayer;
    if (source) m_WallUndoBuffer->CopyFrom(*source);
}

// With an array, frees that array and leaves the world's own buffer alone; with null, frees the
// world's buffer.
void cFixedWorld::DestroyWallUndoBuffer(CWallArray* a)
{
    if (a) {
        delete a;
        return;
    }
    Drop(m_WallUndoBuffer);
}

// Rooms come first, so that the house and lot figures worked out next can rest on the new room
// ids.
void cFixedWorld::CommitWallChanges()
{
    ComputeRooms(0);
    EGlobal::RecalcHouse();
    House::ComputeAndStoreLotData();
    SAnimator2::SetWallArrayDirty();
}

void cFixedWorld::UndoWallChanges()
{
    if (!m_WallUndoBuffer || !m_WallLayer) return;
    // The walls being undone are saved before they are overwritten and then become the buffer, so
    // a second call redoes the change. If this copy cannot be made, nothing changes.
    CWallArray* const current = CreateWallUndoBuffer();
    if (!current) return;
    m_WallLayer->CopyFrom(*m_WallUndoBuffer);
    CommitWallChanges();
    m_WallUndoBuffer->CopyFrom(*current);
    delete current;
}

void cFixedWorld::PrepareFloorUndoBuffer()
{
    if (!m_FloorUndoBuffer) m_FloorUndoBuffer = MakeLayer<CFloorArray>(fXSize, fYSize);
    if (m_FloorUndoBuffer && m_FloorLayer) m_FloorUndoBuffer->CopyFrom(*m_FloorLayer);
}

// Static, so it goes through GetFixedWorld, and the room step is skipped when there is no world.
void cFixedWorld::CommitFloorChanges()
{
    if (cFixedWorld* const world = GetFixedWorld()) world->ComputeRooms(0);
    EGlobal::RecalcHouse();
    House::ComputeAndStoreLotData();
}

void cFixedWorld::UndoFloorChanges()
{
    if (!m_FloorUndoBuffer || !m_FloorLayer) return;
    // Swapping the pointers makes a second call a redo, with no copying. Unlike the wall undo this
    // does not commit, so the caller must call CommitFloorChanges. A pointer taken earlier from
    // GetFloorLayer now refers to the undo buffer.
    std::swap(m_FloorUndoBuffer, m_FloorLayer);
}

void cFixedWorld::DestroyFloorUndoBuffer() { Drop(m_FloorUndoBuffer); }

// Room ids are not written, since they can be computed from the walls. A failed write stops the
// rest but does not remove the layers already written.
int32_t cFixedWorld::Save(iResFile* file, int32_t)
{
    if (!m_FloorLayer || !m_WallLayer || !m_FlagLayer) return -1;
    if (const int32_t e = m_FloorLayer->WriteToDisk(file, kArryType, kExtFloorRsrcID, true)) return e;
    if (const int32_t e = m_WallLayer->WriteToDisk(file, kArryType, kExtWallRsrcID, true)) return e;
    return m_FlagLayer->WriteToDisk(file, kArryType, kFlagLayrerRsrcID, true);
}

int32_t cFixedWorld::Load(iResFile* file, int32_t)
{
    // Read aside first: a lot whose layers disagree, or whose size the grid
    // cannot take, would leave cells that the accessors index past.
    CFloorArray* floors = new (std::nothrow) CFloorArray(1, 1);
    // The 1 by 1 size is just a start for ReadFromDisk to replace; a layer left at that size would
    // fail the check against the minimum of 8.
    CWallArray* walls = new (std::nothrow) CWallArray(1, 1);
    cArray<uint8_t>* flags = new (std::nothrow) cArray<uint8_t>(1, 1);
    int32_t result = (floors && walls && flags) ? 0 : -1;
    if (result == 0) result = floors->ReadFromDisk(file, kArryType, kExtFloorRsrcID, nullptr);
    if (result == 0) result = walls->ReadFromDisk(file, kArryType, kExtWallRsrcID, nullptr);
    if (result == 0) result = flags->ReadFromDisk(file, kArryType, kFlagLayrerRsrcID, nullptr);
    const int32_t xs = floors ? floors->GetXSize() : 0;
    const int32_t ys = floors ? floors->GetYSize() : 0;
    // The floor layer sets the size the others must match: floors of 64 by 64 with walls of 39 by
    // 39 give -1.
    if (result == 0 && (!SideFits(xs) || !SideFits(ys) || !HasSize(walls, xs, ys) || !HasSize(flags, xs, ys)))
        result = -1;
    if (result != 0) {
        delete floors;
        delete walls;
        delete flags;
        return result;
    }

    // After the swaps the local pointers hold the old layers, so the deletes below free those and
    // not the ones just read.
    std::swap(m_FloorLayer, floors);
    std::swap(m_WallLayer, walls);
    std::swap(m_FlagLayer, flags);
    delete floors;
    delete walls;
    delete flags;

    // The new sizes are passed in because fXSize and fYSize still hold the old ones here.
    ApplyLevelTileMaps(xs, ys);
    // For a lot of the same size, the room layer and influence maps are kept, contents included;
    // the room ids hold for the new lot once rooms are computed.
    if (xs != fXSize || ys != fYSize) {
        Drop(m_RoomLayer);
        Drop(m_influenceMap);
        Drop(m_passiveInfluenceMap);
        m_RoomLayer = MakeLayer<cArray<uint16_t>>(xs, ys);
        m_influenceMap = new (std::nothrow) InfluenceMap(xs, ys);
        m_passiveInfluenceMap = new (std::nothrow) PassiveInfluenceMap(xs, ys);
        fXSize = xs;
        fYSize = ys;
    }
    CollisionMap::ResetCollisionMap();
    return 0;
}

// Folds the level's buildable, routable and water maps into the flag layer. It needs all three
// maps; if one is missing, the flags stay as read from the file.
void cFixedWorld::ApplyLevelTileMaps(int32_t xs, int32_t ys)
{
    EHouse* const house = GetULMGlobals()->_pCurHouse;
    ERLevel* const level = house ? house->GetRLevel() : nullptr;
    if (!level || !level->m_pTilesBuildable || !level->m_pTilesVokRoutable || !level->m_pTilesWater) return;
    const BitArray2D& buildable = *level->m_pTilesBuildable;
    const BitArray2D& routable = *level->m_pTilesVokRoutable;
    const BitArray2D& water = *level->m_pTilesWater;
    // An empty routable map means no information, not that every tile is blocked.
    const bool routablePresent = routable.m_xSize != 0 && routable.m_ySize != 0;
    WallPostCollection& posts = level->m_WallPostCollection;
    posts.m_xOffset = buildable.m_xOffset;
    posts.m_yOffset = buildable.m_yOffset;
    posts.m_xSize = buildable.m_xSize;
    posts.m_ySize = buildable.m_ySize;
    // The level's maps are indexed in world axes: the map's x is the tile's y.
    for (int32_t x = 0; x < xs; ++x) {
        for (int32_t y = 0; y < ys; ++y) {
            uint8_t f = (*m_FlagLayer)[x][y];
            // Bits 0x30, 0x01 and 0x80 come from the maps and the rest stay as loaded. From 0x34,
            // a routable, buildable, dry tile becomes 0x05; an unroutable, unbuildable water tile
            // becomes 0xB4.
            f = uint8_t(f & ~0x30);
            if (routablePresent && !routable.Get(y, x)) f = uint8_t(f | 0x30);
            f = uint8_t((f & ~0x01) | (buildable.Get(y, x) ? 0x01 : 0));
            f = uint8_t((f & ~0x80) | (water.Get(y, x) ? 0x80 : 0));
            (*m_FlagLayer)[x][y] = f;
        }
    }
    // The maps are used once and released, so a later load without new ones takes the early return
    // above. The references taken from them are dead from here on.
    level->m_pTilesBuildable.reset();
    level->m_pTilesVokRoutable.reset();
    level->m_pTilesWater.reset();
}
