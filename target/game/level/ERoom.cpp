/*
 * Gathers the wall tiles of the house grid into runs and works out, room by room, whether walls
 * and roof are opaque and how near the walls are to the camera. Init walks the grid in straight
 * and diagonal lines, files the runs by direction and then indexes them by room id. UpdateWallFade
 * later refreshes one occlusion record per room, in the slot chosen by the low bit of the context,
 * and the queries at the end read that slot. The lookup and the occlusion table are filled
 * together and walked in step, so a change to one has to be made to the other.
 */
#include "target/game/level/ERoom.h"

#include "platform/os/OSThread.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIFenceWall.h"
#include "target/game/level/EIWallPart.h"

// The order of this table is the index GetWallListByDirection takes, with the fences last. It
// holds the addresses of this object's own lists, so a memberwise copy would point into the
// original.
ERoom::ERoom()
    : m_listTab{&m_kBottomLeftWalls,      &m_kBottomRightWalls,      &m_kTopRightWalls,
                &m_kTopLeftWalls,         &m_kHorizDiagWallskTop,    &m_kHorizDiagWallskBottom,
                &m_kVertDiagWallskLeft,   &m_kVertDiagWallskRight,   &m_fenceWalls}
{
}

ERoom::~ERoom()
{
    m_bInit = false;
    for (TNodeList<ERoomWall*>* list : m_listTab) list->SafeDeleteAll();
    ClearRoomTabs();
}

TNodeList<ERoomWall*>* ERoom::GetWallListByDirection(int32_t index) const
{
    // An index outside the table gives null, so callers can probe without knowing the count.
    return index >= 0 && index < kNumLists ? m_listTab[index] : nullptr;
}

// Visits the runs of the first kNumDirectionLists lists, in table order. That order also decides
// the order in which InitRoomLookupTab meets the rooms.
template <class Fn>
void ERoom::ForEachDirectionRun(Fn fn) const
{
    for (int32_t i = 0; i < kNumDirectionLists; ++i)
        for (auto it = m_listTab[i]->Head(); it; it = m_listTab[i]->Next(it)) fn(*m_listTab[i]->GetData(it));
}

// The order matters: the lookup is built from runs the three passes have filed, and the counts add
// up across all three before they are published.
void ERoom::Init()
{
    int32_t wallCount = 0;
    int32_t tileCount = 0;
    ProcStandardWalls(true, wallCount, tileCount, true);
    ProcStandardWalls(false, wallCount, tileCount, true);
    ProcDiagonalWalls(wallCount, tileCount, true);
    InitRoomLookupTab();
    ERoomWall::m_wallCount = wallCount;
    ERoomWall::m_tileCount = tileCount;
    const EHouse* const house = EGlobal::GetHouse();
    // Without a house the state falls back to fading, which SetWallState applies as walls up.
    SetWallState(house ? house->GetWallUpDownState() : WallFade);
    m_bInit = true;
}

// Makes two passes over the grid, one for each of two opposite wall segments. With xMajor a line
// keeps x fixed and steps along y, so a world of 3 by 5 is walked as three lines of five tiles.
// Without doAlloc, runs are only counted and then thrown away.
void ERoom::ProcStandardWalls(bool xMajor, int32_t& wallCount, int32_t& tileCount, bool doAlloc)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return;
    struct Pass {
        TNodeList<ERoomWall*>* list;
        TileWallsSegment seg;
        int32_t segidx;
    };
    const Pass passes[2] = {xMajor ? Pass{&m_kTopLeftWalls, kTopLeft, 0} : Pass{&m_kTopRightWalls, kTopRight, 1},
                            xMajor ? Pass{&m_kBottomRightWalls, kBottomRight, 2}
                                   : Pass{&m_kBottomLeftWalls, kBottomLeft, 3}};
    const int32_t lines = xMajor ? world->GetXSize() : world->GetYSize();
    const int32_t along = xMajor ? world->GetYSize() : world->GetXSize();
    for (const Pass& pass : passes) {
        for (int32_t line = 0; line < lines; ++line) {
            // A fresh holder for each line, so a run never continues from one line into the next.
            ERoomWallPtr cur;
            for (int32_t i = 0; i < along; ++i) {
                const CTilePt t = xMajor ? CTilePt(line, i, 1) : CTilePt(i, line, 1);
                ProcessCell(*pass.list, cur, t, pass.seg, kNotSpecified, pass.segidx, wallCount, tileCount, doAlloc);
            }
            // A counting run is in no list and has to be deleted here. A filed run lives on in its
            // list, and only the holder lets go of it.
            if (!doAlloc) cur.Delete();
            cur.SetPtr(nullptr);
            // A house load builds on the background fiber; the rest of the
            // program gets its turn between lines.
            OSPreemptionPoint();
        }
    }
}

// Each diagonal line feeds two runs at once, one for each side of the wall, and each has its own
// list and holder.
void ERoom::ProcDiagonalWalls(int32_t& wallCount, int32_t& tileCount, bool doAlloc)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return;
    const int32_t X = world->GetXSize();
    const int32_t Y = world->GetYSize();
    const int32_t longest = X > Y ? X : Y;
    struct Pass {
        TNodeList<ERoomWall*>* list[2];
        DiagonalSideSelector side[2];
        TileWallsSegment seg;
        int32_t segidx;
        bool mirrored;
    };
    const Pass passes[2] = {
        {{&m_kHorizDiagWallskTop, &m_kHorizDiagWallskBottom}, {kTop, kBottom}, kHorizDiag, 4, true},
        {{&m_kVertDiagWallskLeft, &m_kVertDiagWallskRight}, {kRight, kLeft}, kVertDiag, 5, false},
    };
    for (const Pass& pass : passes) {
        // Lines start along the first row, then down the first column.
        for (int32_t start = 0; start < 2 * longest; ++start) {
            const int32_t m0 = start < longest ? start : 0;
            // The + 1 avoids walking the corner line twice. With a longest side of 3, starts 0 to
            // 2 run along the first row, 3 and 4 begin at rows 1 and 2, and 5 falls off the grid.
            const int32_t l0 = start < longest ? 0 : start - longest + 1;
            if (m0 >= X || l0 >= Y) continue;
            ERoomWallPtr cur[2];
            for (int32_t m = m0, l = l0; m < X && l < Y; ++m, ++l) {
                // The mirrored pass counts x down from the far edge, so the same loop covers the
                // diagonals that lean the other way.
                const CTilePt t = pass.mirrored ? CTilePt(X - 1 - m, l, 1) : CTilePt(m, l, 1);
                for (int32_t s = 0; s < 2; ++s)
                    ProcessCell(*pass.list[s], cur[s], t, pass.seg, pass.side[s], pass.segidx, wallCount, tileCount,
                                doAlloc);
            }
            for (ERoomWallPtr& c : cur) {
                if (!doAlloc) c.Delete();
                c.SetPtr(nullptr);
            }
            OSPreemptionPoint();
        }
    }
}

// Tells whether another wall meets the line at this tile, in which case the run has to end and a
// new one begin. Fences do not split a run.
bool ERoom::SplitsAt(int32_t segidx, const CTilePt& t, const TileWalls& walls)
{
    const cFixedWorld* const world = GetFixedWorld();
    const auto stores = [world](int x, int y, int32_t seg) {
        const CTilePt n(x, y, 1);
        // A neighbour outside the grid counts as having no wall, so tiles on the edge need no
        // special case.
        return world && !world->OutOfGrid(n) && world->GetWall(n).HasWallNotFence(seg);
    };
    switch (segidx) {
    case 0:
    case 2: return walls.HasWallNotFence(kTopRight);
    case 1:
    case 3: return walls.HasWallNotFence(kTopLeft);
    // The diagonals meeting this one at the corner it shares with the
    // previous tile of its line.
    case 4: return stores(t.mX + 1, t.mY, kVertDiag) || stores(t.mX, t.mY - 1, kVertDiag);
    case 5: return stores(t.mX - 1, t.mY, kHorizDiag) || stores(t.mX, t.mY - 1, kHorizDiag);
    default: return false;
    }
}

// Takes one tile of a line and starts, extends or ends the run held in curEWall. The holder
// carries the state from tile to tile, so tiles must be passed in line order.
void ERoom::ProcessCell(TNodeList<ERoomWall*>& curList, ERoomWallPtr& curEWall, const CTilePt& thePt,
                        TileWallsSegment theSeg, DiagonalSideSelector side, int32_t segidx, int32_t& wallCount,
                        int32_t& tileCount, bool doAlloc)
{
    const cFixedWorld* const world = GetFixedWorld();
    TileWalls walls = world ? world->GetWall(thePt) : TileWalls();
    const bool present = walls.HasWall(theSeg);
    const int32_t style = present ? walls.GetStyle(theSeg) : kNoStyle;
    // A gate leaves the open run as it is: the next wall tile can still extend it, and the gate
    // tile is not counted.
    if (present && IsGateStyle(style)) return;
    if (present && IsFenceStyle(style)) {
        // The top-right and top-left passes file no fence, but the fence still ends their run
        // below.
        if (doAlloc && theSeg != kTopRight && theSeg != kTopLeft)
            m_fenceWalls.AddTail(new EFenceWall(theSeg, thePt, WallStyle(style)));
        else if (!doAlloc)
            curEWall.Delete();
        curEWall.SetPtr(nullptr);
        return;
    }
    if (!present) {
        if (curEWall.GetPtr()) {
            if (!doAlloc) curEWall.Delete();
            curEWall.SetPtr(nullptr);
        }
        return;
    }
    // With no open run, or at a split, the tile begins a run. In a building pass the earlier run
    // is already in its list, so only a counting run has to be deleted first.
    if (!curEWall.GetPtr() || SplitsAt(segidx, thePt, walls)) {
        if (doAlloc) {
            auto* const run = new ERoomWall(theSeg, side, thePt, true);
            curList.AddTail(run);
            curEWall.SetPtr(run);
        } else {
            curEWall.Delete();
            curEWall.SetPtr(new ERoomWall(theSeg, side, thePt, false));
        }
        ++wallCount;
        // The first tile is counted with its run, so three wall tiles in a row without a split add
        // 1 to the walls and 3 to the tiles.
        ++tileCount;
        return;
    }
    // A counting pass adds no tile to its run, which only marks that a run is open.
    if (doAlloc) curEWall.GetPtr()->AddTile(thePt, walls, theSeg, side, true);
    ++tileCount;
}

// Both tables are emptied together, because the methods below pair their entries by position.
void ERoom::ClearRoomTabs()
{
    m_roomLookup.DeleteAll();
    m_roomOcclude.DeleteAll();
}

void ERoom::InitRoomLookupTab()
{
    ClearRoomTabs();
    ForEachDirectionRun([this](ERoomWall& run) {
        TNodeList<ERoomWall*>* list = nullptr;
        // The first run seen of a room creates its list and its occlusion record in one go, which
        // keeps the two tables in the same order.
        if (!m_roomLookup.Find(run.m_roomId, &list)) {
            list = new TNodeList<ERoomWall*>(false);
            m_roomLookup.Insert(run.m_roomId, list, false);
            m_roomOcclude.Insert(run.m_roomId, new ERoomOcclude, false);
        }
        list->AddTail(&run);
    });
}

void ERoom::SetWallState(EWallUpDownStateType state)
{
    // Fading walls start out fully up, and FadeWalls then works on them run by run. Any state
    // other than up or fade is applied as down.
    const EWallUpDownStateType applied = (state == WallUp || state == WallFade) ? WallUp : WallDown;
    ForEachDirectionRun([applied](ERoomWall& run) { run.SetWallUpDownMode(applied, true); });
}

// Does nothing without game data, a house or the update flag. Runs are faded before opacity is
// worked out.
void ERoom::UpdateWallFade(int32_t context)
{
    const GameData* const gd = GetGameData();
    const EHouse* const house = EGlobal::GetHouse();
    if (!gd || !gd->m_bUpdateWalls || !house) return;
    if (house->GetWallUpDownState() == WallFade) {
        // Without a camera this skips the occlusion steps as well, so the records keep their
        // previous values.
        if (!GetULMGlobals()->GetCam()) return;
        if (s_wallFadeParms && s_wallFadeParms->m_fade)
            ForEachDirectionRun([context](ERoomWall& run) { run.FadeWalls(context); });
    }
    CalAllRoomOpaque(context);
    CalRoofOpaque(context);
    CalShortDistToCam(context);
}

void ERoom::CalAllRoomOpaque(int32_t context)
{
    auto occ = m_roomOcclude.Head();
    for (auto it = m_roomLookup.Head(); it && occ; it = m_roomLookup.Next(it), occ = m_roomOcclude.Next(occ)) {
        const TNodeList<ERoomWall*>* const runs = m_roomLookup.GetValue(it);
        bool opaque = true;
        // Stops at the first run that is not opaque, so the runs after it are not asked.
        for (auto r = runs->Head(); r && opaque; r = runs->Next(r)) opaque = runs->GetData(r)->CalWallsOpaque(context);
        // Each record has two slots and the low bit picks one: contexts 0 and 2 share the first.
        m_roomOcclude.GetValue(occ)->isOpaque[context & 1] = opaque;
    }
}

// Encloses the end tiles of the room's runs in a box and looks for a fully opaque roof that covers
// it in x and y. Without a level the answer is false.
void ERoom::CalRoofOpaque(int32_t context)
{
    const EHouse* const house = EGlobal::GetHouse();
    const ERLevel* const level = house ? house->GetRLevel() : nullptr;
    const EVec2 off = house ? house->GetHouseOff() : EVec2(0.0f, 0.0f);
    auto occ = m_roomOcclude.Head();
    for (auto it = m_roomLookup.Head(); it && occ; it = m_roomLookup.Next(it), occ = m_roomOcclude.Next(occ)) {
        const TNodeList<ERoomWall*>* const runs = m_roomLookup.GetValue(it);
        EBound3 box(EVec3(0.0f), EVec3(0.0f));
        bool first = true;
        for (auto r = runs->Head(); r; r = runs->Next(r)) {
            const ERoomWall* const run = runs->GetData(r);
            for (const CTilePt& t : {run->m_c0, run->m_c1}) {
                // Tile y becomes world x and tile x becomes world y: with no offset, tile (2, 7)
                // lies at (7, 2).
                const EVec3 p(float(t.mY) + off.y, float(t.mX) + off.x, 0.0f);
                ERLevel::AddBounds(box, EBound3(p, p), first);
            }
        }
        bool roofed = false;
        for (int32_t i = 0; level && i < level->m_numRoofs && !roofed; ++i) {
            const EInstance* const roof = level->m_roofs[i];
            if (!roof || roof->GetInstAlpha() != 1.0f) continue;
            const EBound3& b = *roof->GetBounds();
            // One roof has to cover the whole box by itself; two that cover half each do not
            // count.
            roofed = b.vMin.x <= box.vMin.x && b.vMin.y <= box.vMin.y && b.vMax.x >= box.vMax.x &&
                     b.vMax.y >= box.vMax.y;
        }
        m_roomOcclude.GetValue(occ)->isRoofOpaque[context & 1] = roofed;
    }
}

void ERoom::CalShortDistToCam(int32_t context)
{
    const float range = m_occlusionFadeBeginDist - m_occlusionFadeEndDist;
    auto occ = m_roomOcclude.Head();
    for (auto it = m_roomLookup.Head(); it && occ; it = m_roomLookup.Next(it), occ = m_roomOcclude.Next(occ)) {
        const TNodeList<ERoomWall*>* const runs = m_roomLookup.GetValue(it);
        // The value a room keeps if none of its runs reports anything nearer.
        float best = ERoomWall::kFarAway;
        for (auto r = runs->Head(); r; r = runs->Next(r)) {
            const float d = runs->GetData(r)->CalShortDistToCam(context);
            if (d < best) best = d;
        }
        ERoomOcclude* const record = m_roomOcclude.GetValue(occ);
        // Goes from 0 at the begin distance to 1 at the end distance. With 20 and 10, a wall at 15
        // gives 0.5, while 25 gives -0.5 and is clamped to 0. The two distances must differ, as
        // their difference is the divisor.
        const float alpha = (m_occlusionFadeBeginDist - best) / range;
        record->shortDistToCam[context & 1] = best;
        record->alpha[context & 1] = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
    }
}

// Returns null for a room id under which no run was filed.
const ERoomOcclude* ERoom::GetRoomOcclude(int32_t roomId) const
{
    ERoomOcclude* record = nullptr;
    return m_roomOcclude.Find(roomId, &record) ? record : nullptr;
}

// A room without a record answers false, the same as one whose walls are not opaque.
bool ERoom::IsRoomWallsOpaque(int32_t roomId, int32_t context) const
{
    const ERoomOcclude* const r = GetRoomOcclude(roomId);
    return r && r->isOpaque[context & 1];
}

// Gives what CalRoofOpaque last stored in this context's slot, and false for an unknown room.
bool ERoom::IsRoomRoofOpaque(int32_t roomId, int32_t context) const
{
    const ERoomOcclude* const r = GetRoomOcclude(roomId);
    return r && r->isRoofOpaque[context & 1];
}
