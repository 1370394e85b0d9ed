// Whether an object may stand somewhere: the placement test in its fixed
// order, the footprint's intersections with neighbours, the player's rules
// for placing, picking up and deleting, and what follows a move or a turn
// (chair facing, wall adjacency, wall blocking).
#include "target/game/simulator/object/cXObject.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/level/CollisionMap.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/core/PlacementError.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXPerson.h"

#include <algorithm>
#include <vector>

namespace {

using DL = ObjDefinitionLayout;

// The one type that may stand where ordinary objects may not.
constexpr int32_t kPlacementExemptGUID = 0x437;
// Types whose contents do not keep the player from picking them up.
constexpr int32_t kContentsExemptGUIDs[] = {0x152C7A14, 0x0D4BA4C8};

// Drops the sub-tile fraction of both coordinates, so each position within one tile maps to the
// same CTilePt.
CTilePt TileAt(const FTilePt& loc, int32_t level) { return CTilePt(loc.x.Integer(), loc.y.Integer(), level); }

// Records the reason and returns false, so a test can refuse in one statement. It leaves
// gPlacementConflict alone; IntersectionCode sets that itself.
bool Refuse(int32_t code)
{
    gPlacementError = code;
    return false;
}

// The shift is first brought into 0..7, so negative turns work too: n = -3 becomes 5. Bits pushed
// out at the top come back at the bottom: 0x81 turned by 1 gives 0x102 | 0x01, cut to 0x03. The
// second % 8 keeps the right shift at 0 when k is 0.
uint8_t RotateLeft8(uint32_t bits, int32_t n)
{
    const uint32_t k = uint32_t(((n % 8) + 8) % 8);
    bits &= 0xFF;
    return uint8_t(((bits << k) | (bits >> ((8 - k) % 8))) & 0xFF);
}

bool IsChimpOrBoar(const cXPerson* p) { return p && (p->IsChimp() || p->IsBoar()); }

}  // namespace

// An object without a definition reports 0, which matches none of the exempt types above.
int32_t cXObject::GetGUID() const { return fDef ? fDef.Get<DL::guid>() : 0; }

// Gives the head of the tile's sibling chain, or null without a module. The level argument is
// ignored, and the tile is not checked against the map here; TestPlace does that before its first
// walk.
cXObject* cXObject::GetRootObject(const FTilePt& loc, int32_t)
{
    return fModule ? GetObjectFromID(fModule->GetTileObjectID(loc.x.Integer(), loc.y.Integer())) : nullptr;
}

bool cXObject::CanPlace(const FTilePt& loc, int32_t level, cXObject* container, int32_t slot)
{
    return CanPlaceSingleTile(loc, level, container, slot);
}

bool cXObject::CanPlaceSingleTile(const FTilePt& loc, int32_t level, cXObject* container, int32_t slot)
{
    PlacementRecord placement(loc, level, container, slot);
    return TestPlace(&placement);
}

// Decides by the target's flags and by where the person stands now. Flag 0x10 stops ordinary
// persons, but not ghosts or one under direct control; flag 0x80 matters to chimps and boars
// alone. A false result carries no code of its own, so TestPlace turns it into code 1.
bool cXObject::PersonMayStandOn(const FTilePt& loc, uint8_t targetFlags)
{
    cFixedWorld* const world = GetFixedWorld();
    cXPerson* const person = GetPerson();
    const CTilePt current = TileAt(fLocation, 0);
    const bool ghost = person && person->IsGhost();
    if ((targetFlags & 0x10) && !ghost && !m_bDirectControl) {
        if (world->OutOfBounds(current)) return false;
        // Already standing somewhere impassable: stepping on is no worse.
        if (world->GetFlags(current) & 0x10) return true;
        // From here the person would be stepping from an open tile onto a 0x10 tile. That is left
        // to the selected person, and then the collision map decides on the exact point instead of
        // the whole tile.
        if (IsChimpOrBoar(person)) return false;
        if (!person || person != EGlobal::GetSelectedPerson()) return false;
        return CollisionMap::IsLocationGood(EVec2(loc.x.ToFloat(), loc.y.ToFloat()), ghost, true);
    }
    // A chimp or boar may enter a 0x80 tile when it already stands on one or is off the map, so it
    // can't be trapped there by its own rule.
    if ((targetFlags & 0x80) && IsChimpOrBoar(person))
        return world->OutOfBounds(current) || (world->GetFlags(current) & 0x80) != 0;
    return true;
}

// Runs the checks in a fixed order and stops at the first failure, so the order decides which code
// the caller sees when several rules are broken. The bounds check must stay first, since the later
// steps read the map at this tile.
bool cXObject::TestPlace(PlacementRecord* ps)
{
    cFixedWorld* const world = GetFixedWorld();
    const FTilePt& loc = ps->location;
    if (world->OutOfBounds(TileAt(loc, 0))) return Refuse(1);

    // The flags come from level 1 whatever level is asked for. An ordinary object is refused when
    // both 0x10 and 0x20 are set; one of them alone does not stop it.
    const uint8_t target = world->GetFlags(TileAt(loc, 1));
    const bool exempt = GetGUID() == kPlacementExemptGUID;
    if (IsPerson()) {
        if (!PersonMayStandOn(loc, target)) return Refuse(1);
    } else if ((target & 0x30) == 0x30 && !exempt) {
        return Refuse(1);
    }

    if (ps->level < 1 || ps->level > 3) return Refuse(2);
    const CTilePt tile = TileAt(loc, ps->level);

    // Caps each walk over linked objects in this method, so a chain that loops back on itself ends
    // instead of hanging.
    const int32_t walkLimit = HierWalkLimit();
    if (IsRoof()) {
        if (world->HasRoof(TileAt(loc, 1))) return Refuse(11);
        cXObject* q = GetRootObject(loc, 0);
        for (int32_t guard = 0; q && guard < walkLimit; ++guard, q = q->GetNextObjectSibling())
            if (q->IsRoof()) return Refuse(11);
    }
    // Two walls' worth of door or structure cannot share a tile edge; a
    // single-tile object has no lead to compare.
    cXMTObject* const mine = GetMTObject();
    if (mine && mine->IsLeadObject() && (IsStructure() || IsDoor() || IsGate() || IsWindow())) {
        cXObject* q = GetRootObject(loc, 0);
        for (int32_t guard = 0; q && guard < walkLimit; ++guard, q = q->GetNextObjectSibling()) {
            cXMTObject* const other = q->GetMTObject();
            // Single-tile neighbours and parts of this same multi-tile object are passed over;
            // without that, an object being moved would clash with its own parts.
            if (!other || other == mine || mine->IsPartOfMe(q)) continue;
            // A lead part clashes when it faces the same way as this one, any other part when its
            // reverse direction matches. Both cases mean the two lie along the same edge.
            if (other->IsLeadObject() && q->GetDirecion() == GetDirecion()) return Refuse(11);
            if (!other->IsLeadObject() && q->GetReverseDirecion() == GetDirecion()) return Refuse(11);
        }
    }
    if (PlacementRecord::sLookingForRoof && !world->HasRoof(TileAt(loc, 1))) return Refuse(10);

    if (!IsPerson() && !exempt) {
        if (EGlobal::CheckForZeroExtentOverride(tile, this)) return Refuse(11);
    } else if (fDef && (fDef.Get<DL::miscFlags>() & 0x6)) {
        cXObject* q = GetRootObject(loc, ps->level);
        for (int32_t guard = 0; q && guard < walkLimit; ++guard, q = q->GetNextObjectSibling())
            if (q != this && !q->IsWindow() && q->GetGUID() != kPlacementExemptGUID) return Refuse(11);
    }

    const int16_t pflags = GetData(42);
    const int16_t wflags = GetData(13);
    // A false result is passed on without adding a code here. The direction is the object's
    // present one, so turning it can change the answer.
    if (!IsPerson() && !CheckWallFlags(loc, ps->level, GetDirecion(), wflags)) return false;
    // Things in a container skip this pair of rules, as they don't rest on the tile. On a 0x80
    // tile one of the four bits is required; off it, bit 0x1000 forbids. So 0x4 alone passes in
    // both places, while 0x1000 alone passes on 0x80 tiles and gets code 28 elsewhere.
    if (!IsPerson() && !ps->container) {
        if (target & 0x80) {
            if (!(pflags & (0x4 | 0x80 | 0x800 | 0x1000))) return Refuse(27);
        } else if (pflags & 0x1000) {
            return Refuse(28);
        }
    }
    // The low two bits are permissions: 0x1 to stand off grass, 0x2 to stand on grass at level 1.
    // With neither set, level 1 always refuses, with 19 off grass and 20 on it.
    if (!(pflags & 0x1) && !world->IsGrassAt(tile)) return Refuse(19);
    if (!(pflags & 0x2) && ps->level == 1 && world->IsGrassAt(tile)) return Refuse(20);
    // Value 1 demands an outside tile and 2 an inside one; other values set no limit.
    if (GetData(30) == 1 && !world->IsOutside(tile)) return Refuse(9);
    if (GetData(30) == 2 && world->IsOutside(tile)) return Refuse(10);

    // A mask of permitted heights, compared with the ground height or with the height SlotFits
    // reads from the slot. A mask of 0 permits nothing, so such an object ends with code 24.
    const int16_t allowed = GetData(4);
    int32_t height = kHeightGround;
    if (!ps->container) {
        if (!TestIntersection(loc, ps->level)) return false;
    } else if (!SlotFits(ps->container, ps->slotNum, &height)) {
        return false;
    }
    if (height == 0 || allowed == 0 || !(ObjectSlot::GetHeightMask(height) & allowed)) return Refuse(24);
    return true;
}

// Checks the slot itself, then its neighbours in the container, then size, then containment. The
// height is written once the slot is found free, so the caller should use it only after a true
// result.
bool cXObject::SlotFits(cXObject* container, int32_t slotNum, int32_t* height)
{
    const ObjectSlot* const slot = container->GetObjectSlot(slotNum);
    if (!slot) return Refuse(13);
    // A slot already holding this very object counts as free, so testing an object where it
    // already is does not fail.
    if (slot->GetObjectID() != 0 && slot->GetObjectID() != fID) return Refuse(11);
    *height = slot->GetHeight();
    const bool targetCentred = slot->GetXOffset() == 0.0f && slot->GetYOffset() == 0.0f;
    for (int32_t i = container->CountObjectSlots() - 1; i >= 0; --i) {
        const ObjectSlot* const other = container->GetObjectSlot(i);
        if (other->GetHeight() != slot->GetHeight() || other->GetObjectID() == 0 || other->GetObjectID() == fID)
            continue;
        // A centred slot and any other slot of one height share the space.
        if (targetCentred || (other->GetXOffset() == 0.0f && other->GetYOffset() == 0.0f)) return Refuse(11);
    }
    // The container's field 28 must be at least the object's field 27: 3 into 3 fits, 3 into 2 is
    // refused with 14.
    if (container->GetData(28) < GetData(27)) return Refuse(14);
    // Climbs from the container to the outermost holder. Meeting this object on the way means it
    // would end up inside itself, which would close the containment chain into a loop.
    cXObject* up = container;
    for (int32_t guard = 0; up && guard < HierWalkLimit(); ++guard, up = up->GetContainer())
        if (up == this) return Refuse(11);
    return true;
}

// Compares the footprint at the proposed spot with objects on nine table offsets, since a
// footprint may reach into adjoining tiles. Ghosts pass before anything is looked at, walls
// included. Walls come last, so a clash with an object is reported ahead of code 7.
bool cXObject::TestIntersection(const FTilePt& loc, int32_t inLevel)
{
    if (IsPerson() && GetPerson() && GetPerson()->IsGhost()) return true;
    const int32_t x = loc.x.Integer();
    const int32_t y = loc.y.Integer();
    FTileRect rect;
    ComputeRect(loc, &rect);
    cFixedWorld* const world = GetFixedWorld();
    const int32_t walkLimit = HierWalkLimit();
    for (int32_t k = 0; k <= 8; ++k) {
        const CTilePt tile(x + sXDirTable[k], y + sYDirTable[k], inLevel);
        if (world->OutOfBounds(tile) || !fModule) continue;
        cXObject* q = GetObjectFromID(fModule->GetTileObjectID(tile.mX, tile.mY));
        for (int32_t guard = 0; q && guard < walkLimit; ++guard, q = q->GetNextObjectSibling()) {
            const int32_t code = IntersectionCode(q, rect, k == 8);
            if (code) return Refuse(code);
        }
    }
    // Bit 0x400 of field 42 frees an object from the wall test; its clashes with other objects
    // still count.
    if (!(GetData(42) & 0x400) && SectWall(&rect, inLevel)) return Refuse(7);
    return true;
}

// Returns 0 for no clash, otherwise the code to refuse with. The cheap exemptions come first, then
// the two objects' own trees, then the rectangles. Only the last step names the other object in
// gPlacementConflict, so codes found earlier leave that pointer unset.
int32_t cXObject::IntersectionCode(cXObject* q, const FTileRect& rect, bool onOwnTile)
{
    if (IsPartOfMe(q)) return 0;
    if (IsPerson()) {
        const cXPerson* const me = GetPerson();
        if (q->CanIntersectPeople() || (me && q == me->IgnoringObject())) return 0;
    } else if (q->IsPerson()) {
        const cXPerson* const other = q->GetPerson();
        if ((other && other->IsGhost()) || CanIntersectPeople()) return 0;
    } else if (HasZeroExtent() || q->HasZeroExtent()) {
        // Objects without extent matter only to others on the same tile, as they have no area to
        // reach a neighbouring one.
        if (!onOwnTile) return 0;
        const int16_t common = int16_t(GetData(63) & q->GetData(63));
        if (common & 0x1) return 11;
        if (HasZeroExtent() && q->HasZeroExtent()) {
            // Two extentless objects clash when they need the same wall segment. The exception is
            // a non-structure joining a structure; a structure arriving where a non-structure
            // already is gets 22, so the order of placing matters.
            const int32_t segment = GetRequiredSegment();
            if (segment == 0 || segment != q->GetRequiredSegment()) return 0;
            // Only a non-structure may join a structure already there.
            return IsStructure() || !q->IsStructure() ? 22 : 0;
        }
        return (common & 0x2) ? 11 : 0;
    }
    // Either object may permit the overlap: any result but kFalseComplete ends the test with no
    // clash. The trees run before the rectangles are compared, so they are also asked about
    // objects that turn out not to touch.
    if (RunTree(kOEP_allowIntersection, q->GetID(), nullptr) != kFalseComplete) return 0;
    if (q->RunTree(kOEP_allowIntersection, GetID(), nullptr) != kFalseComplete) return 0;
    if (!q->GetRect().Sect(rect)) return 0;
    gPlacementConflict = q;
    return 11;
}

// Bit 0x1 wins when 0x1 and 0x4 are both set; 0 means no segment is needed. Directions count
// eighths of a turn and segments quarters, hence the halving: direction 6 rotates the segment by
// 3.
int32_t cXObject::GetRequiredSegment() const
{
    const int16_t flags = GetData(13);
    const int32_t segment = (flags & 0x1) ? kTopRight : (flags & 0x4) ? kBottomLeft : 0;
    return segment ? TileWalls::RotateSegment(segment, GetDirecion() / 2) : 0;
}

// Field 53 is stored relative to the object and turned here into world directions: 0x01 on an
// object facing 2 becomes 0x04.
uint8_t cXObject::GetWallBlockFlags() const { return RotateLeft8(uint16_t(GetData(53)), GetDirecion()); }

// Merges the tile's own walls with the masks of the objects standing there, in world directions. A
// nonzero direction then turns the result into that viewer's frame: 0x04 seen from direction 2 is
// rotated left by 6 and becomes 0x01, the reverse of GetWallBlockFlags.
uint8_t cXObject::GetWallBlockFlagsAtTile(const CTilePt& pt, int32_t direction)
{
    cFixedWorld* const world = GetFixedWorld();
    if (world->OutOfBounds(pt)) return 0;
    const uint8_t walls = world->GetWallStorage(pt).Byte(TileWallStorage::mSegments);
    uint32_t flags = ((walls & 0x1) ? 0x40u : 0u) | ((walls & 0x2) ? 0x01u : 0u) | ((walls & 0x4) ? 0x04u : 0u) |
                     ((walls & 0x8) ? 0x10u : 0u);
    if (ObjectModule* const module = GetObjectModule()) {
        cXObject* q = module->GetObjectFromID(module->GetTileObjectID(pt.mX, pt.mY));
        const int32_t limit = module->GetNumObjects();
        for (int32_t guard = 0; q && guard < limit; ++guard, q = q->GetNextObjectSibling())
            if (q->GetData(53) != 0) flags |= q->GetWallBlockFlags();
    }
    return direction ? RotateLeft8(flags, 8 - direction) : uint8_t(flags);
}

// Field 23 is the number of eighths per notch, and 0 makes the object unturnable. The mask wraps
// negative sums as well: one notch back from 0 with a step of 2 gives -2 & 7 = 6.
void cXObject::Turn(int32_t notches)
{
    if (notches == 0 || GetData(23) == 0) return;
    const int32_t oldDir = GetDirecion();
    SetData(1, int16_t((notches * GetData(23) + oldDir) & 7));
    if (IsChair()) {
        const int32_t x = fLocation.x.Integer(), y = fLocation.y.Integer();
        const int32_t newDir = GetDirecion();
        // Both the tile the chair used to face and the one it faces now are refreshed; otherwise
        // the old surface would keep its mark for a chair that has turned away.
        UpdateChairFacing(fModule, x + sXDirTable[oldDir], y + sYDirTable[oldDir], fLevel);
        UpdateChairFacing(fModule, x + sXDirTable[newDir], y + sYDirTable[newDir], fLevel);
    }
    UpdateWallAdjacency();
}

// Rebuilds the wall bits in the object's own frame, by turning the walls against its direction.
// The new value is stored before the tree runs, so the tree reads current bits, and an unchanged
// value runs nothing. Off the map the bits end up clear.
void cXObject::UpdateWallAdjacency()
{
    if (!RequiresWallAdjacency()) return;
    int16_t flags = int16_t(GetData(5) & ~0x3F);
    const CTilePt tile = GetCTilePt();
    if (!GetFixedWorld()->OutOfBounds(tile)) {
        TileWalls walls = GetFixedWorld()->GetWall(tile);
        walls.Rotate(-GetDirecion() / 2);
        walls.Rotate(3);
        if (walls.HasWall(kTopLeft)) flags |= 0x1;
        if (walls.HasWall(kTopRight)) flags |= 0x4;
        if (walls.HasWall(kBottomRight)) flags |= 0x2;
        if (walls.HasWall(kBottomLeft)) flags |= 0x8;
    }
    if (flags == GetData(5)) return;
    SetData(5, flags);
    RunTree(kOEP_wallAdjacencyChanged, 0, nullptr);
}

// Marks the objects on this tile when a chair on one of four neighbouring tiles faces it. It must
// be called on the head of the tile's chain, because the marking loop goes forward from this
// object and would miss earlier siblings.
void cXObject::UpdateChairFacing()
{
    cFixedWorld* const world = GetFixedWorld();
    const int32_t x = fLocation.x.Integer(), y = fLocation.y.Integer();
    const int32_t limit = HierWalkLimit();
    bool faced = false;
    for (int32_t i = 0; i < 8 && fModule; i += 2) {
        const CTilePt tile(x + sXDirTable[i], y + sYDirTable[i], fLevel);
        if (world->OutOfBounds(tile)) continue;
        cXObject* q = GetObjectFromID(fModule->GetTileObjectID(tile.mX, tile.mY));
        for (int32_t guard = 0; q && q->HasZeroExtent() && guard < limit; ++guard) q = q->GetNextObjectSibling();
        // The chair must look back along the step taken to reach it: for the neighbour in
        // direction 6 that is (6 + 4) & 7 = 2.
        if (q && q->IsChair() && q->GetDirecion() == ((i + 4) & 7)) faced = true;
    }
    cXObject* o = this;
    for (int32_t guard = 0; o && guard < limit; ++guard, o = o->GetNextObjectSibling()) {
        const bool was = (o->GetData(8) & 0x0100) != 0;
        // Objects whose mark already agrees are skipped, so the placement tree runs only on a real
        // change.
        if (was == faced) continue;
        o->SetDataBit(8, 0x0100, faced);
        if (o->GetTreeID(kOEP_eatingSurface) != 0) o->RunTree(kOEP_placement, 0, nullptr);
    }
}

void cXObject::UpdateChairFacing(ObjectModule* module, int32_t x, int32_t y, int32_t level)
{
    if (!module || GetFixedWorld()->OutOfBounds(CTilePt(x, y, level))) return;
    if (cXObject* const root = module->GetObjectFromID(module->GetTileObjectID(x, y))) root->UpdateChairFacing();
}

// Returns the first object that people cannot pass. A passable door is remembered and returned
// only if nothing blocks, since a real obstacle further down the chain must take precedence.
cXObject* cXObject::GetObstacleAtLocation(const FTilePt& loc, int32_t level, bool doorsAreObstacles)
{
    cXObject* door = nullptr;
    cXObject* q = GetRootObject(loc, level);
    for (int32_t guard = 0; q && guard < HierWalkLimit(); ++guard, q = q->GetNextObjectSibling()) {
        if (!q->CanIntersectPeople()) return q;
        if (doorsAreObstacles && q->IsDoor()) door = q;
    }
    return door;
}

void cXObject::ExtractContainedVoks()
{
    // Starting the list with this object's own ID stops the search from entering it again through
    // something it holds.
    std::vector<int16_t> searched{GetID()};
    ExtractContainedVoks(searched);
}

// In a sound lot the contents form a tree. A damaged save may name one object
// in several slots, or a container inside what it holds: searched by path, a
// chain of such slots would be walked once per path, doubling at each link,
// with a tile search for every person met. Each object is met once.
void cXObject::ExtractContainedVoks(std::vector<int16_t>& searched)
{
    for (int32_t i = 0; i < CountObjectSlots(); ++i) {
        cXObject* const held = GetContainedObject(i);
        if (!held || std::find(searched.begin(), searched.end(), held->GetID()) != searched.end()) continue;
        searched.push_back(held->GetID());
        if (held->IsPerson()) held->Cleanup(nullptr);
        else held->ExtractContainedVoks(searched);
    }
}

bool cXObject::IsInteractionLeader() const
{
    return !IsMultiTile() || !fDef || fDef.Get<DL::interactionGroup>() <= 0;
}

// A part with a positive group n belongs to the part marked -n: group 3 looks for -3. If no such
// part is found the object stands in for itself, so the result is never null.
cXObject* cXObject::GetInteractionLeader()
{
    cXMTObject* const part = GetMTObject();
    if (IsInteractionLeader() || !part || !fDef) return this;
    const int16_t wanted = int16_t(-fDef.Get<DL::interactionGroup>());
    cXMTObject* p = part->GetFirstMultiTileObject();
    for (int32_t guard = 0; p && guard < HierWalkLimit(); ++guard, p = p->GetNextMultiTileObject()) {
        const ObjDefinition def = p->GetDef();
        if (def && def.Get<DL::interactionGroup>() == wanted) return p;
    }
    return this;
}

// The order settles overlapping cases: build type 2 rules out even persons and single-tile
// objects, while type 1 rules out only parts without a negative group. What remains qualifies by
// having an mtAdjUpdate tree.
bool cXObject::IsInteractionTile(bool requireInWorld)
{
    if (requireInWorld && !IsInWorld()) return false;
    const int16_t buildType = GetBuildModeType();
    if (buildType == 2) return false;
    if (IsPerson() || !IsMultiTile() || (fDef && fDef.Get<DL::interactionGroup>() < 0)) return true;
    if (buildType == 1) return false;
    return GetTreeID(kOEP_mtAdjUpdate) != 0;
}

bool cXObject::UserCanPlace(const FTilePt& newLoc, int32_t inLevel, cXObject* ontop, int32_t slotNum)
{
    // Clears what an earlier test left behind, so a refusal without a code can't show an old
    // reason.
    gPlacementError = 0;
    gPlacementConflict = nullptr;
    const CTilePt tile = TileAt(newLoc, 1);
    if (GetFixedWorld()->OutOfBounds(tile) || !GetFixedWorld()->MayEditTile(tile)) return Refuse(1);
    if (!CanPlaceSingleTile(newLoc, inLevel, ontop, slotNum)) return false;
    // Off the tile centre is refused without a code, as the interface has
    // nothing to say about it.
    if (newLoc.x.Frac() != 8 || newLoc.y.Frac() != 8) return false;
    // The cheat lifts only the slot-height rule below; bounds, edit rights, the full placement
    // test and centring have already been applied.
    if (GetULMGlobals()->Cheats.m_cheatEnableAllObjectsMoveable) return true;
    if (ontop) {
        const ObjectSlot* const slot = ontop->GetObjectSlot(slotNum);
        const int32_t h = slot ? slot->GetHeight() : 0;
        if (h == kHeightNonStandard || h == kHeightHand || h == kHeightSitting) return Refuse(11);
    }
    return true;
}

void cXObject::UserPlace(const FTilePt& newLoc, int32_t inLevel, cXObject* ontop, int32_t slotNum)
{
    // The object is placed before the trees run, so they see its new position. Contents are told
    // one level deep, and multi-tile objects run no userPlacement tree from here.
    Place(newLoc, inLevel, ontop, slotNum);
    if (IsMultiTile()) return;
    RunTree(kOEP_userPlacement, 0, nullptr);
    for (int32_t i = 0; i < CountObjectSlots(); ++i)
        if (cXObject* const held = GetContainedObject(i)) held->RunTree(kOEP_userPlacement, 0, nullptr);
}

bool cXObject::UserCanPickup() { return UserCanPickup(HierWalkLimit()); }

// An object can be picked up only if its contents can be too, so the test recurses with one level
// less each time. Each nested call resets the error first, and a refusal from a held object
// therefore reports that object's reason.
bool cXObject::UserCanPickup(int32_t depthLeft)
{
    gPlacementError = 0;
    gPlacementConflict = nullptr;
    if (GetULMGlobals()->Cheats.m_cheatEnableAllObjectsMoveable) return true;
    if (!(GetData(43) & 0x2)) return Refuse(37);
    if (GetData(62) > 0) return Refuse(38);
    if (IsOccupied()) return Refuse(38);
    cXObject* up = GetContainer();
    // Looks through the whole chain of holders, so something on a tray in a person's hand is
    // refused as well as the tray.
    for (int32_t guard = 0; up && guard < HierWalkLimit(); ++guard, up = up->GetContainer())
        if (up->IsPerson()) return Refuse(38);
    const int32_t guid = GetGUID();
    if (guid != kContentsExemptGUIDs[0] && guid != kContentsExemptGUIDs[1]) {
        for (int32_t i = CountObjectSlots() - 1; i >= 0; --i) {
            cXObject* const held = GetContainedObject(i);
            // A saved containment cycle ends here instead of recursing.
            if (held && depthLeft > 1 && !held->UserCanPickup(depthLeft - 1)) return false;
        }
    }
    const CTilePt tile = GetCTilePt();
    // The edit right is asked only for tiles within the grid, which lets an object that is not on
    // the map be picked up.
    if (!GetFixedWorld()->OutOfGrid(tile) && !GetFixedWorld()->MayEditTile(tile)) return Refuse(39);
    return true;
}

void cXObject::UserPickup(bool)
{
    // The trees run while the object still stands in its place; after Pickup they could no longer
    // act on where it was.
    if (!IsMultiTile()) {
        RunTree(kOEP_userPickup, 0, nullptr);
        for (int32_t i = 0; i < CountObjectSlots(); ++i)
            if (cXObject* const held = GetContainedObject(i)) held->RunTree(kOEP_userPickup, 0, nullptr);
    }
    Pickup();
}

// Deleting needs everything picking up needs, plus bit 0x8 of field 43 and empty slots. Those two
// extra refusals set no code.
bool cXObject::UserCanDelete()
{
    if (GetULMGlobals()->Cheats.m_cheatEnableAllObjectsMoveable) return true;
    if (!UserCanPickup() || !(GetData(43) & 0x8)) return false;
    for (int32_t i = 0; i < CountObjectSlots(); ++i)
        if (GetContainedObject(i)) return false;
    return true;
}

void cXObject::VokObjectPlaced(IVokInstance* inst)
{
    if (!inst || IsPerson()) return;
    // Bits 0x40 and 0x80 mark a drawable still following the cursor.
    const uint32_t flags = inst->GetCursFlags() & ~0xC0u;
    inst->SetCursFlags(flags);
    inst->SetObjOrient();
    // Follows slot 0 from holder to held and gives each drawable the base object's cleaned flags,
    // replacing its own. Objects in other slots are not reached.
    cXObject* held = GetContainedObject(0);
    for (int32_t guard = 0; held && guard < HierWalkLimit(); ++guard, held = held->GetContainedObject(0)) {
        if (IVokInstance* const drawable = held->GetIVokInstance()) {
            drawable->SetCursFlags(flags);
            drawable->SetObjOrient();
        }
    }
}
