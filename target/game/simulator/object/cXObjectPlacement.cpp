// An object's place: the containment hierarchy (tile roots, sibling chains,
// containers' slots, all kept in data fields 14 and 26 and the slots'
// object ids), the placement records, moving into and out of the world,
// and the footprint rectangle.
#include "target/game/hub/GameData.h"
#include "target/game/simulator/object/cXObject.h"

#include "target/game/level/InfluenceMap.h"
#include "target/game/simulator/core/PassiveInfluenceSystem.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/simulator/utility/WorldCoordinates.h"
#include "target/game/ui/targets/HUDTarget.h"

namespace {

using DL = ObjDefinitionLayout;

// Only the whole tile counts for the bounds test; the fraction within the tile is dropped.
bool InsideLot(const FTilePt& loc, int32_t level)
{
    return !GetFixedWorld()->OutOfBounds(CTilePt(loc.x.Integer(), loc.y.Integer(), level));
}

}  // namespace

PlacementRecord::PlacementRecord(cXObject* object)
{
    if (object) object->GetPlacementRecord(this);
}

// A slot number is kept only together with a holder. An object in a slot takes its holder's
// location, except in a Brell slot or where the holder lacks the slot, when the passed location
// stands.
PlacementRecord::PlacementRecord(const FTilePt& where, int32_t lvl, cXObject* holder, int32_t slot)
    : inWorld(true), location(where), container(holder), slotNum(holder ? slot : -1), level(lvl)
{
    if (!holder) return;
    const ObjectSlot* const s = holder->GetObjectSlot(slot);
    if (s && !s->IsBrellObjectSlot()) location = holder->GetLocation();
}

HierarchySite::HierarchySite(const PlacementRecord* placement)
{
    if (!placement) return;
    inWorld = placement->inWorld;
    location = placement->location;
    container = placement->container;
    // Placement records count contained slots from 0, while hierarchy slot 0 is the link to the
    // object stacked on top. Contained slot 2 therefore becomes hierarchy slot 3, and -1 stays "no
    // slot".
    slotNum = placement->slotNum == -1 ? -1 : placement->slotNum + 1;
    level = placement->level;
}

HierarchySite::HierarchySite(cXObject* object)
{
    if (object) object->HierGetSite(this);
}

// The slot here is already a hierarchy number and is not shifted, so passing 0 means "stacked on
// holder".
HierarchySite::HierarchySite(cXObject* holder, const FTilePt& where, int32_t slot)
    : inWorld(true), location(where), container(holder), slotNum(slot), level(holder ? holder->GetLevel() : 0)
{
}

// Reports the direct link only: for a stacked object the parent is the object beneath it, not the
// container that holds the whole stack.
void cXObject::HierGetSite(HierarchySite* site)
{
    const int16_t parent = GetData(26);
    site->container = parent ? GetObjectFromID(parent) : nullptr;
    site->inWorld = InsideLot(fLocation, fLevel);
    site->slotNum = GetData(14);
    site->location = fLocation;
    site->level = fLevel;
}

// Writes the new link without clearing an old one, so callers sever the object and any occupant of
// the site first. It leaves fLocation alone; SetLocation changes that.
void cXObject::HierSetSite(const HierarchySite* site)
{
    if (!site->inWorld) {
        HierSever();
        return;
    }
    if (site->container) {
        // Saved slot numbers reach here: a slot the container lacks leaves
        // the object severed rather than linked to nothing.
        if (site->slotNum < 0 || site->slotNum >= site->container->HierCountSlots()) {
            HierSever();
            return;
        }
        // The link is stored on both sides: the parent's slot names the child, and the child's
        // fields 14 and 26 name the slot and parent. Upward and downward walks read different
        // sides, so the two must agree.
        site->container->fHierSlots[size_t(site->slotNum)].SetObjectID(fID);
        SetData(14, int16_t(site->slotNum));
        SetData(26, site->container->GetID());
        fLevel = site->level;
        return;
    }
    if (fModule) fModule->SetTileObjectID(site->location.x.Integer(), site->location.y.Integer(), fID);
    // Slot -1 with parent 0 marks the root of a tile's chain.
    SetData(14, -1);
    SetData(26, 0);
    fLevel = site->level;
}

// Unlinks the object from what holds it, but leaves its own slots filled, so whatever is stacked
// on it or held by it stays attached.
void cXObject::HierSever()
{
    // The site is read before fields 14 and 26 are reset, because they are the only way back to
    // the parent's slot.
    HierarchySite site(this);
    if (site.container) {
        if (site.slotNum >= 0 && site.slotNum < site.container->HierCountSlots())
            site.container->fHierSlots[size_t(site.slotNum)].SetObjectID(0);
    } else if (site.inWorld && fModule &&
               fModule->GetTileObjectID(fLocation.x.Integer(), fLocation.y.Integer()) == fID) {
        // The tile is cleared only if it names this object; otherwise another root on the same
        // tile would be lost.
        fModule->SetTileObjectID(fLocation.x.Integer(), fLocation.y.Integer(), 0);
    }
    SetData(26, 0);
    SetData(14, -1);
}

// Finds who occupies a site now: the child in that slot, or the tile's root object. A tile site
// outside levels 1 to 3 has no occupant.
cXObject* cXObject::HierGetObject(const HierarchySite* site)
{
    if (!site->inWorld) return nullptr;
    if (site->container) return site->container->HierGetChild(site->slotNum);
    if (site->level < 1 || site->level > 3 || !fModule) return nullptr;
    return GetObjectFromID(fModule->GetTileObjectID(site->location.x.Integer(), site->location.y.Integer()));
}

cXObject* cXObject::HierGetParent()
{
    const int16_t parent = GetData(26);
    return parent ? GetObjectFromID(parent) : nullptr;
}

cXObject* cXObject::HierGetChild(int32_t i)
{
    if (i < 0 || i >= HierCountSlots()) return nullptr;
    const int16_t id = fHierSlots[size_t(i)].GetObjectID();
    return id ? GetObjectFromID(id) : nullptr;
}

// Field 14 equal to 0 means the parent is a sibling beneath in the stack; any other value ends the
// chain.
cXObject* cXObject::GetPrevObjectSibling() { return GetData(14) == 0 ? HierGetParent() : nullptr; }

cXObject* cXObject::FirstOfStack()
{
    cXObject* first = this;
    // A chain is never longer than the objects there are; the bound keeps a
    // saved loop of parents from hanging.
    for (int32_t guard = 0; guard < HierWalkLimit(); ++guard) {
        cXObject* const prev = first->GetPrevObjectSibling();
        if (!prev) break;
        first = prev;
    }
    return first;
}

// All members of a stack share the container of its first object. If A is in hierarchy slot 2 of T
// and B is stacked on A, B walks down to A and gets T, with contained slot 1.
cXObject* cXObject::GetContainer() { return FirstOfStack()->HierGetParent(); }

int32_t cXObject::GetContainedSlotNum()
{
    const int16_t slot = FirstOfStack()->GetData(14);
    return slot > 0 ? slot - 1 : -1;
}

int16_t cXObject::GetContainerID()
{
    const cXObject* const container = GetContainer();
    return container ? container->GetID() : int16_t(0);
}

// Callers count from 0; adding 1 skips the stacking link in hierarchy slot 0.
ObjectSlot* cXObject::GetObjectSlot(int32_t i)
{
    if (i < 0 || i >= CountObjectSlots()) return nullptr;
    return &fHierSlots[size_t(i + 1)];
}

cXObject* cXObject::GetContainedObject(int32_t i)
{
    const ObjectSlot* const slot = GetObjectSlot(i);
    return slot && slot->GetObjectID() ? GetObjectFromID(slot->GetObjectID()) : nullptr;
}

void cXObject::GetPlacementRecord(PlacementRecord* ps)
{
    ps->inWorld = InsideLot(fLocation, 0);
    ps->location = ps->inWorld ? fLocation : FTilePt(-1, -1);
    ps->level = fLevel;
    cXObject* const first = FirstOfStack();
    ps->container = first->HierGetParent();
    const int16_t slot = first->GetData(14);
    if (slot == 0) {
        // A stacked object without a parent: the link is repaired.
        first->SetData(14, -1);
        ps->slotNum = -1;
    } else {
        ps->slotNum = slot == -1 ? -1 : slot - 1;
    }
}

void cXObject::GetPlacementInfo(FTilePt* loc, int32_t* level, cXObject** container, int16_t* slot, bool* inWorld)
{
    const PlacementRecord current(this);
    if (loc) *loc = current.location;
    if (level) *level = current.level;
    if (container) *container = current.container;
    if (slot) *slot = int16_t(current.slotNum);
    if (inWorld) *inWorld = current.inWorld;
}

// Changes links only. Leaving the world closes the gap in the stack; entering it inserts this
// object beneath the present occupant.
void cXObject::Place(PlacementRecord* ps)
{
    if (!ps->inWorld) {
        // Copied before severing so that the object above can inherit this exact site.
        HierarchySite mine(this);
        cXObject* const above = HierGetChild(0);
        HierSever();
        if (above) {
            above->HierSever();
            above->HierSetSite(&mine);
        }
        return;
    }
    const HierarchySite site(ps);
    cXObject* const occupant = HierGetObject(&site);
    // Without this test the object would be stacked on itself.
    if (occupant == this) return;
    if (occupant) occupant->HierSever();
    HierSetSite(&site);
    if (occupant) {
        // Built after this object is linked, so the old occupant takes the new level. If A was the
        // tile's root, the tile now names this object and A has slot 0 with this object as parent.
        const HierarchySite onTop(this, fLocation, 0);
        occupant->HierSetSite(&onTop);
    }
}

void cXObject::Place(const FTilePt& loc, int32_t level, cXObject* container, int32_t slot)
{
    if (container) level = container->GetLevel();
    // The old tile is kept here because SetLocation overwrites it.
    const int32_t oldX = fLocation.x.Integer(), oldY = fLocation.y.Integer();
    const int32_t dir = GetDirecion() & 7;
    // The object leaves its old site first; otherwise the old slot or tile would go on naming it.
    PlacementRecord out(false);
    Place(&out);
    if (IsChair()) UpdateChairFacing(fModule, oldX + sXDirTable[dir], oldY + sYDirTable[dir], level);
    PlacementRecord wanted(loc, level, container, slot);
    Place(&wanted);
    SetData(2, container ? container->GetID() : int16_t(0));
    SetData(3, int16_t(wanted.slotNum));
    // Uses the record's location, not loc, since the record may have replaced it with the
    // container's.
    SetLocation(wanted.location, wanted.level);
    const int32_t x = fLocation.x.Integer(), y = fLocation.y.Integer();
    UpdateChairFacing(fModule, x, y, fLevel);
    if (IsChair()) UpdateChairFacing(fModule, x + sXDirTable[dir], y + sYDirTable[dir], fLevel);
    UpdateWallAdjacency();
    if (!IsMultiTile()) RunTree(kOEP_placement, 0, nullptr);
    if (container) container->RunTree(kOEP_placement, 0, nullptr);
    if (!IsMultiTile()) VokObjectPlaced(GetIVokInstance());
}

void cXObject::Pickup()
{
    // The pickup tree runs while the object still has its place and links.
    if (!IsMultiTile()) RunTree(kOEP_pickup, 0, nullptr);
    const int32_t oldX = fLocation.x.Integer(), oldY = fLocation.y.Integer(), oldLevel = fLevel;
    const int32_t dir = GetDirecion() & 7;
    // Must be read before the links are cut, since it is found by walking them.
    cXObject* const container = GetContainer();
    PlacementRecord out(false);
    Place(&out);
    SetData(2, 0);
    SetData(3, -1);
    SetLocation(FTilePt(-1, -1), 1);
    SetDataBit(8, 0x0100, false);
    if (IsChair()) UpdateChairFacing(fModule, oldX + sXDirTable[dir], oldY + sYDirTable[dir], oldLevel);
    if (container) container->RunTree(kOEP_placement, 0, nullptr);
}

// Without a module the walks take at most one step.
int32_t cXObject::HierWalkLimit() const { return fModule ? fModule->GetNumObjects() : 1; }

void cXObject::SetLocation(const FTilePt& loc, int32_t inLevel)
{
    // Starting the list with this object stops a slot that names it from moving it again.
    std::vector<int16_t> moved{GetID()};
    MoveWithContents(loc, inLevel, moved);
}

// In a sound lot the contents form a tree. A damaged save may name one object
// in several slots, or a container inside what it holds: carried along each
// path, a chain of such slots would be moved once per path, doubling at each
// link. Each object is moved once, with the first container that names it.
void cXObject::MoveWithContents(const FTilePt& loc, int32_t inLevel, std::vector<int16_t>& moved)
{
    const FTilePt old = fLocation;
    InfluenceMap* const influence = GetFixedWorld()->GetInfluenceMap();
    // Removed while fLocation still holds the old place, and added back below once the new one is
    // set.
    if (!IsPerson()) influence->RemoveObjectFromMap(this);
    fLocation = loc;
    fLevel = inLevel;

    bool personUp = false;
    cXObject* o = this;
    // The walk starts at the object itself, so neither a person nor anything a person carries,
    // however deeply nested, is added to the influence map.
    for (int32_t guard = 0; o && guard < HierWalkLimit(); ++guard, o = o->GetContainer()) {
        if (o->IsPerson()) {
            personUp = true;
            break;
        }
    }
    if (!personUp) influence->AddObjectToMap(this);
    ComputeRect(fLocation, &fRect);
    const int16_t oldRoom = GetData(29);
    const int16_t room = GetFixedWorld()->ResolveRoomID(loc, inLevel);
    SetData(29, room);
    // Both the room left and the room entered are told, and only for objects whose field 7 is
    // nonzero.
    if (room != oldRoom && GetData(7) != 0) {
        GlobalDispatch(kCmdRoomScoreChanged, oldRoom);
        GlobalDispatch(kCmdRoomScoreChanged, room);
    }

    for (int32_t i = 0; i < CountObjectSlots(); ++i) {
        cXObject* const held = GetContainedObject(i);
        if (!held) continue;
        const ObjectSlot* const slot = GetObjectSlot(i);
        // The slot's offset is turned with the holder's direction before it is added to the
        // holder's new location, so contents follow its rotation.
        const EVec3 offset = IsoFracsToWorld(slot->GetXOffset(), slot->GetYOffset(), 0.0f) *
                             ObjectRotationTf(GetDirecion());
        FTilePt where = WorldToIso(offset);
        where += loc;
        if (std::find(moved.begin(), moved.end(), held->GetID()) != moved.end()) continue;
        // Recorded before the recursion, so a loop of containers ends here.
        moved.push_back(held->GetID());
        held->MoveWithContents(where, inLevel, moved);
    }

    if (loc != old) {
        // Both coordinates negative is how Pickup marks an object as out of the world.
        if (loc.x.whole < 0 && loc.y.whole < 0) {
            if (HUDTarget* const hud = GetGameData()->m_pHUDTarget) hud->NotifyMenuRemoveObj(this);
        }
        if (cSimulator* const sim = GetSimulator()) {
            if (PassiveInfluenceSystem* const pis = sim->GetPassiveInfluenceSystem()) pis->MoveObjectInWorld(this);
        }
    }
}

// A ghost has no width, and a zero or absent definition width falls back to 16.
int32_t cXObject::GetTileWidth()
{
    if (IsPerson()) {
        const cXPerson* const person = GetPerson();
        return person && person->IsGhost() ? 0 : gPersonWidth;
    }
    const int16_t w = fDef ? fDef.Get<DL::tileWidth>() : int16_t(0);
    return w ? w : 16;
}

void cXObject::ComputeRect(const FTilePt& inCenter, FTileRect* outRect)
{
    const int32_t half = GetTileWidth() / 2;
    outRect->SetWhole(inCenter.x.whole - half, inCenter.y.whole - half, inCenter.x.whole + half,
                      inCenter.y.whole + half);
    // Four insets of 0 to 15 are packed in the mask, the lowest four bits first.
    const uint16_t mask = fDef ? uint16_t(fDef.Get<DL::footprintInsetMask>()) : uint16_t(0);
    int32_t n[4];
    for (int32_t k = 0; k < 4; ++k) n[k] = (mask >> (4 * k)) & 0xF;
    cXPerson* const person = IsPerson() ? GetPerson() : nullptr;
    if (person && (GetDirecion() & 1) == 0) {
        const uint16_t own = uint16_t(person->GetPersonData(33));
        // A person's own insets are subtracted in even directions; a negative result widens that
        // side.
        for (int32_t k = 0; k < 4; ++k) n[k] -= (own >> (4 * k)) & 0xF;
    }
    if (!n[0] && !n[1] && !n[2] && !n[3]) return;
    // Turns the insets with the object. Direction 0 gives k = 4, so n[0] trims the top; direction
    // 2 gives k = 3, so n[0] trims the right and n[3] the top. Odd directions round down: 1 also
    // gives 3.
    const int32_t k = (8 - ((GetDirecion() % 8) + 8) % 8) / 2;
    outRect->top.whole += n[k % 4];
    outRect->right.whole -= n[(k + 1) % 4];
    outRect->bottom.whole -= n[(k + 2) % 4];
    outRect->left.whole += n[(k + 3) % 4];
}
