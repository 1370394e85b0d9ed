/*
 * Builds a straight run of wall pieces tile by tile and works out how that run looks to the
 * camera. The constructor opens the run on one tile and finds the room it faces, and AddTile then
 * stretches it; both create pieces only on request, so a scan can also just count. Opacity and
 * camera distance are worked out from the pieces and stored per drawing context. A fence run skips
 * the room lookup and starts with its single fence piece.
 */
#include "target/game/level/ERoomWall.h"

#include "common/engine/utility/InterestFades.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/level/EIFenceWall.h"
#include "target/game/level/EIWallPart.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"

namespace {

// The room a run faces on a split tile: the claim whose side matches the
// run's side, else the other claim.
uint16_t RoomOfSplitTile(const CTilePt& t, DiagonalSideSelector side)
{
    const RoomManager* const rooms = GetRoomManager();
    uint16_t id1 = 0, id2 = 0;
    Room::Sides s1 = Room::kRoomNone, s2 = Room::kRoomNone;
    if (!rooms || !rooms->ResolveDiagonal(t, &id1, &id2, &s1, &s2)) return 0;
    // Only the first claim is tested; when it does not match, the second is taken unchecked. A top
    // run whose first claim is the room below therefore gets the second id.
    const bool first = (side == kLeft && s1 == Room::kRoomLeft) || (side == kRight && s1 == Room::kRoomRight) ||
                       (side == kTop && s1 == Room::kRoomAbove) || (side == kBottom && s1 == Room::kRoomBelow);
    return first ? id1 : id2;
}

EIWallPart* NewPiece(const CTilePt& t, TileWallsSegment seg, DiagonalSideSelector side)
{
    const cFixedWorld* const world = GetFixedWorld();
    TileWalls walls = world ? world->GetWall(t) : TileWalls();
    return new EIWallPart(walls, seg, side, t);
}

}  // namespace

ERoomWall::ERoomWall(TileWallsSegment theSeg, DiagonalSideSelector side, const CTilePt& thePt, bool doAlloc)
    : m_c0(thePt), m_c1(thePt), m_seg(theSeg), m_side(side)
{
    const cFixedWorld* const world = GetFixedWorld();
    m_roomId = world ? world->GetRoom(thePt) : 0;
    // The split-tile id is a marker and not a room, so the run's side has to pick one of the two
    // rooms sharing the tile. Without this the run would carry the marker as its room.
    if (m_roomId == kSplitTileRoomID) m_roomId = RoomOfSplitTile(thePt, side);
    if (doAlloc) m_wallInstances.AddTail(NewPiece(thePt, theSeg, side));
}

ERoomWall::ERoomWall(FenceTag, TileWallsSegment theSeg, const CTilePt& thePt)
    : m_c0(thePt), m_c1(thePt), m_seg(theSeg), m_side(kNotSpecified)
{
}

ERoomWall::~ERoomWall() { m_wallInstances.DeleteAll(); }

// The caller must pass tiles in order along one line, as nothing here checks it. The end tile
// moves even when no piece is made, and the room stays the one found for the first tile.
void ERoomWall::AddTile(const CTilePt& tilePt, TileWalls&, TileWallsSegment seg, DiagonalSideSelector side,
                        bool doAlloc)
{
    m_c1 = tilePt;
    if (doAlloc) m_wallInstances.AddTail(NewPiece(tilePt, seg, side));
}

void ERoomWall::SetWallUpDownMode(EWallUpDownStateType state, bool force)
{
    for (auto it = m_wallInstances.Head(); it; it = m_wallInstances.Next(it))
        m_wallInstances.GetData(it)->SetWallState(state, force);
}

bool ERoomWall::CalWallsOpaque(int32_t context)
{
    // A run without pieces counts as not opaque, and the first piece that is not opaque ends the
    // loop.
    bool opaque = !m_wallInstances.IsEmpty();
    for (auto it = m_wallInstances.Head(); it && opaque; it = m_wallInstances.Next(it))
        opaque = m_wallInstances.GetData(it)->IsOpaque();
    m_isWallsOpaque[context & 1] = opaque;
    return opaque;
}

float ERoomWall::CalShortDistToCam(int32_t context)
{
    float best = kFarAway;
    const EVoksCam* const camera = GetULMGlobals()->GetCam();
    if (camera) {
        const EVec3& eye = camera->GetEye();
        for (auto it = m_wallInstances.Head(); it; it = m_wallInstances.Next(it)) {
            const EIWallPart* const piece = m_wallInstances.GetData(it);
            if (!piece->GetVisible(context)) continue;
            const EMat4& m = piece->GetOrient();
            const EVec3 d(m[3][0] - eye.x, m[3][1] - eye.y, m[3][2] - eye.z);
            // The distance stays squared: a piece offset by (3, 4, 0) gives 25. The starting value
            // of 10000 is thus reached at 100 units, and it is also the result when there is no
            // camera or no visible piece.
            const float dist = d.x * d.x + d.y * d.y + d.z * d.z;
            if (dist < best) best = dist;
        }
    }
    m_shortDistToCam[context & 1] = best;
    return best;
}

void ERoomWall::FadeWalls(int32_t context)
{
    for (auto it = m_wallInstances.Head(); it; it = m_wallInstances.Next(it)) {
        EIWallPart* const piece = m_wallInstances.GetData(it);
        const float alpha =
            piece->GetForceFadeOff() ? 1.0f : g_heightFade.GetWallAlpha(_interestFade.CalcAlpha(*piece->GetBounds()));
        piece->SetUpperAlpha(context, alpha);
        // Only an alpha of exactly 1 keeps the piece up; 0.4 makes it fade and 0 puts it down. A
        // piece with fading forced off always gets 1 and so stays up.
        const EWallUpDownStateType state = alpha == 1.0f ? WallUp : (alpha > 0.0f ? WallFade : WallDown);
        piece->SetWallState(state, false);
    }
}

EFenceWall::EFenceWall(TileWallsSegment seg, CTilePt pt, WallStyle style) : ERoomWall(FenceTag{}, seg, pt)
{
    m_wallInstances.AddTail(new EIFenceWall(seg, pt, style));
}

EIFenceWall* EFenceWall::GetFence() const
{
    // The cast relies on the constructor having put a fence piece at the head of the list; AddTile
    // appends only at the tail.
    return m_wallInstances.IsEmpty() ? nullptr : static_cast<EIFenceWall*>(m_wallInstances.GetData(m_wallInstances.Head()));
}
