/*
 * Turns a stored hut into placed objects in three stages. ReadHutRecipe decodes a binary into a
 * recipe whose footprint starts at (0,0). MakeHutPlacementObject builds a marker from the
 * footprint tiles, which PlaceHutPlacementObject tests, colours and moves; PlaceHut then creates
 * the real pieces. Both sides turn tiles about the same centre, so marker and pieces agree, and
 * m_leadTile ties the marker's lead part to the recipe. A recipe must have been read before the
 * later stages accept it, and the marker stays until DeleteHutPlacementObject is called.
 */
#include "target/game/ui/targets/HUTIO.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/core/Numeric.h"
#include "common/engine/resource/Binary.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/interactor/InteractorPlacement.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/ui/targets/HutRecipe.h"
#include "target/game/ui/targets/HutRecipeLayout.h"

#include <algorithm>
#include <new>

namespace {

constexpr int32_t kPlacementTileGUID = 1079;
constexpr int32_t kObjDataDirection = 1;
constexpr int32_t kObjDataPlacementFlags = 42;
constexpr int32_t kObjDataPreviewTile = 4;
constexpr int32_t kObjDataRotationStep = 23;
constexpr int16_t kAuthorCheckTree = 508;
constexpr int16_t kRoofType = 14;

// Object creation and killing would make the memory meter poll at every
// object; the meter is polled once the whole change is made. The state
// before is put back, so a pause inside another keeps the outer one.
class PollingPause {
public:
    // The meter is looked up once and may be null, in which case both ends do nothing. In PlaceHut
    // the outer pause normally saves false and the inner one in AddObject saves true, so the inner
    // one ends with polling still off.
    PollingPause() : m_meter(GameData::GetMemoryMeterWin())
    {
        if (!m_meter) return;
        m_before = m_meter->m_skip;
        m_meter->SkipPollMemoryLevels(true);
    }
    ~PollingPause()
    {
        if (m_meter) m_meter->SkipPollMemoryLevels(m_before);
    }
    PollingPause(const PollingPause&) = delete;
    PollingPause& operator=(const PollingPause&) = delete;

private:
    EMemoryMeterWin* m_meter;
    bool m_before = false;
};

bool IsRead(const HutRecipe* recipe)
{
    return recipe && recipe->IsInitialized();
}

// Word 0 is the header, since record points at it; a record's data words follow.
int32_t WordAt(const uint8_t* record, uint32_t word)
{
    return int32_t(LoadLE32(record + word * hut_recipe::kWordBytes));
}

// The records of the stored words, in file order. A record whose words run
// past the end ends the reading; one with fewer words than its tag needs
// is passed over, so that it never takes the next record's words as its
// own.
void ReadRecords(const uint8_t* data, uint32_t size, HutRecipe& recipe, TNodeList<HRObjectFloorRecord*>& floorTiles)
{
    namespace hr = hut_recipe;
    // Trailing bytes short of a whole word are ignored: with four-byte words, a size of 30 is read
    // up to 28.
    const uint64_t end = size & ~uint64_t(hr::kWordBytes - 1);
    for (uint64_t at = 0; end - at >= hr::kWordBytes;) {
        const uint8_t* const record = data + at;
        const uint32_t header = LoadLE32(record);
        const uint32_t words = hr::DataWordsOf(header);
        const int32_t tag = hr::TagOf(header);
        // One word more than the data, for the header: with four-byte words, 5 data words make a
        // record of 6 words, and the next begins 24 bytes on.
        const uint64_t next = at + uint64_t(hr::kWordBytes) * (words + 1);
        if (next > end) break;
        // Moved on before the tag is looked at, so unknown tags and short records are stepped over
        // too.
        at = next;
        if (hr::IsObjectTag(tag) && words >= hr::object_record::kWords) {
            namespace o = hr::object_record;
            auto* const piece =
                new (std::nothrow) HRObjectRecord(CTilePt(WordAt(record, o::kX), WordAt(record, o::kY), 1),
                                                  WordAt(record, o::kRotation), WordAt(record, o::kGuid));
            // The list takes the piece over only if AddTail succeeds; otherwise it is still ours
            // to free.
            if (piece && !recipe.m_objectList.AddTail(piece)) delete piece;
        } else if (tag == hr::kObjectFloorTag && words >= hr::object_floor_record::kWords) {
            namespace f = hr::object_floor_record;
            auto* const tile =
                new (std::nothrow) HRObjectFloorRecord(CTilePt(WordAt(record, f::kX), WordAt(record, f::kY), 1));
            if (tile && !floorTiles.AddTail(tile)) delete tile;
        }
    }
}

template <class Record>
void Shift(TNodeList<Record*>& list, int32_t dx, int32_t dy)
{
    for (ENodeList::Iterator it = list.Head(); it; it = ENodeList::Next(it)) {
        CTilePt& t = TNodeList<Record*>::GetData(it)->cTilePt;
        t = CTilePt(t.GetX() - dx, t.GetY() - dy, t.GetLevel());
    }
}

template <class Record>
void Gather(const TNodeList<Record*>& list, std::vector<CTilePt>& tiles)
{
    for (ENodeList::Iterator it = list.Head(); it; it = ENodeList::Next(it))
        tiles.push_back(TNodeList<Record*>::GetData(it)->cTilePt);
}

// A missing folder, a zero GUID or an unknown type counts as no roof, which makes
// IsValidFinalHutLocation treat the hut as roofless and allow an overlap.
bool HasRoofPiece(const HutRecipe& recipe)
{
    ObjectFolder* const folder = GetObjectFolder();
    if (!folder) return false;
    for (ENodeList::Iterator it = recipe.m_objectList.Head(); it; it = ENodeList::Next(it)) {
        const HRObjectRecord* const piece = TNodeList<HRObjectRecord*>::GetData(it);
        if (piece->guid == 0) continue;
        const ObjSelector* const type = folder->GetSelectorByGUID(piece->guid);
        if (type && type->GetDefinition() && type->GetDefinition().Get<ObjDefinitionLayout::type>() == kRoofType)
            return true;
    }
    return false;
}

// People and the kinds that stand in no builder's way.
bool NeverBlocks(int16_t type)
{
    return type == 2 || type == 9 || type == 16;
}

// Reads the part's current offsets, so the direction must be set and AssignOffsets called for the
// turn being tested before this is used.
CTilePt UnderPart(const CTilePt& centre, const cXMTObject* part)
{
    return CTilePt(centre.GetX() + part->GetXOff(), centre.GetY() + part->GetYOff(), 1);
}

}  // namespace

bool HUTIO::ReadHutRecipe(HutRecipe* recipe, uint32_t binaryGUID)
{
    if (!recipe) return false;
    recipe->ReleaseResources();
    ERBinary* const binary = _binaryman.AddRef(binaryGUID, nullptr, 0);
    if (!binary) return false;
    TNodeList<HRObjectFloorRecord*> floorTiles(true);
    if (binary->GetData()) ReadRecords(binary->GetData(), binary->GetDataSize(), *recipe, floorTiles);
    // The records hold copies of the stored numbers, so the binary can go back as soon as they are
    // read.
    _binaryman.DelRef(binary, ENABLE_CACHING);

    std::vector<CTilePt> candidates;
    // Object tiles are left out of the footprint: a piece beyond the floor does not widen the box,
    // and the shift below may give it negative coordinates.
    Gather(recipe->m_floorList, candidates);
    Gather(recipe->m_wallList, candidates);
    Gather(floorTiles, candidates);
    // An empty footprint keeps the box a fresh search starts from.
    int32_t minX = 128, minY = 128, maxX = 0, maxY = 0;
    // Starting from a real tile keeps the box right for any coordinates; starting from 128 and 0,
    // tiles at 130 to 133 would get a minimum of 128.
    if (!candidates.empty()) {
        minX = maxX = candidates.front().GetX();
        minY = maxY = candidates.front().GetY();
    }
    for (const CTilePt& t : candidates) {
        minX = std::min(minX, t.GetX());
        minY = std::min(minY, t.GetY());
        maxX = std::max(maxX, t.GetX());
        maxY = std::max(maxY, t.GetY());
    }
    // Both ends count: tiles from 10 to 14 give 14 - 10 + 1 = 5.
    recipe->m_sizeX = maxX - minX + 1;
    recipe->m_sizeY = maxY - minY + 1;
    for (const CTilePt& t : candidates) {
        const CTilePt shifted(t.GetX() - minX, t.GetY() - minY, t.GetLevel());
        // The same tile can come from several records; it is kept once, as MakeHutPlacementObject
        // builds a part for each entry.
        if (std::find(recipe->m_footprintList.begin(), recipe->m_footprintList.end(), shifted) ==
            recipe->m_footprintList.end())
            recipe->m_footprintList.push_back(shifted);
    }
    // The same shift as the footprint's, so the pieces keep their places relative to it.
    Shift(recipe->m_floorList, minX, minY);
    Shift(recipe->m_wallList, minX, minY);
    Shift(recipe->m_objectList, minX, minY);
    floorTiles.DeleteAll();
    recipe->m_initialized = true;
    return true;
}

bool HUTIO::RotatePoint(const CTilePt& src, CTilePt& dst, int32_t sizeX, int32_t sizeY, uint32_t rotation)
{
    // Directions count in eighths of a turn, and the mask keeps the quarter turns: 3 becomes 2, 8
    // becomes 0, and -2, passed as unsigned, becomes 6.
    const uint32_t turn = rotation & 6;
    if (turn == 0) {
        dst.Set(src.GetX(), src.GetY());
        return true;
    }
    // The turn is about a whole tile. In a 5 by 5 hut the centre is (2,2), and (4,2) goes to
    // (2,4), (0,2) or (2,0) for turns 2, 4 and 6. With even sizes a result can leave the box: in a
    // 4 by 4 hut, (0,0) at turn 2 becomes (4,0).
    const int32_t cx = sizeX / 2, cy = sizeY / 2;
    const int32_t dx = src.GetX() - cx, dy = src.GetY() - cy;
    int32_t tx = 0, ty = 0;
    switch (turn) {
        case 2:
            tx = -dy, ty = dx;
            break;
        case 4:
            tx = -dx, ty = -dy;
            break;
        default:
            tx = dy, ty = -dx;
            break;
    }
    dst.Set(cx + tx, cy + ty);
    return true;
}

// Does not test the spot; IsValidFinalHutLocation is the test for that. True means only that the
// recipe had been read, since a piece that cannot be created is passed over.
bool HUTIO::PlaceHut(HutRecipe* recipe, const CTilePt& origin, int32_t rotation)
{
    if (!IsRead(recipe)) return false;
    CTilePt base = origin;
    base.SetLevel(0);
    {
        PollingPause pause;
        for (ENodeList::Iterator it = recipe->m_objectList.Head(); it; it = ENodeList::Next(it)) {
            const HRObjectRecord* const piece = TNodeList<HRObjectRecord*>::GetData(it);
            if (piece->guid == 0) continue;
            CTilePt turned(0, 0, 0);
            RotatePoint(piece->cTilePt, turned, recipe->m_sizeX, recipe->m_sizeY, uint32_t(rotation));
            AddObject(turned + base, rotation + piece->rotation, piece->guid);
        }
    }
    if (cFixedWorld* const world = GetFixedWorld()) {
        // Done once for the whole hut, after its last piece, and in this order, so that the rooms
        // are worked out from the committed walls.
        world->CommitWallChanges();
        world->ComputeRooms(0);
    }
    if (EHouse* const house = EGlobal::GetHouse(); house && house->m_pObjectMan)
        house->m_pObjectMan->ReOrientHouse(false);
    EGlobal::RecalcHouse();
    return true;
}

bool HUTIO::AddObject(const CTilePt& tile, int32_t direction, int32_t guid)
{
    PollingPause pause;
    cXObject* const object = InteractorModule::CreateObjectFromGUID(uint32_t(guid));
    if (!object) return true;
    // A single-tile piece is its own lead: it stands in the world like the
    // others rather than being left out of it.
    cXObject* piece = object;
    if (object->IsMultiTile())
        if (cXMTObject* const group = object->GetMTObject()) piece = group->GetFirstMultiTileObject();
    // The object's data give the size of one turning step: direction 6 with step 2 asks for
    // Turn(3). PlaceHut adds hut and piece rotation without a mask, so 6 + 4 arrives as 10. A step
    // of 0 skips the turn.
    const int32_t step = piece->GetData(kObjDataRotationStep);
    if (step != 0) piece->Turn(SafeDiv(direction, step));
    piece->UserPlace(tile.ToFTilePt(), 1, nullptr, 0);
    piece->SetWasPlacedByPlayer(true);
    if (GameData::IsAuthorMode())
        if (cXObject* const leader = piece->GetInteractionLeader())
            leader->RunCheckTree(leader->GetBehavior(), leader->GetID(), kAuthorCheckTree, TreeArgs{});
    return true;
}

// A tile whose part fails is skipped and the rest are still built, so after false a partial marker
// may remain in m_placementObject. An empty footprint gives false and no marker.
bool HUTIO::MakeHutPlacementObject(HutRecipe* recipe)
{
    if (!IsRead(recipe)) return false;
    ObjectFolder* const folder = GetObjectFolder();
    ObjSelector* const type = folder ? folder->GetSelectorByGUID(kPlacementTileGUID) : nullptr;
    ObjectModule* const module = GetObjectModule();
    PollingPause pause;
    // The old pointer is only forgotten here, so a marker still standing must go through
    // DeleteHutPlacementObject first.
    m_placementObject = nullptr;
    if (!type || !module) return false;
    bool made = true;
    for (const CTilePt& tile : recipe->m_footprintList) {
        cXMTObject* const part = new (std::nothrow) cXMTObject(type, m_placementObject, module);
        if (!part) {
            made = false;
            continue;
        }
        if (module->AddObject(part, 0) == 0) {
            // A part the module did not take in is still ours to free.
            delete part;
            made = false;
            continue;
        }
        // The first part that succeeds leads, which need not be the first footprint tile;
        // CentreTile later needs to know which tile it was.
        if (!m_placementObject) {
            m_placementObject = part;
            m_leadTile = tile;
        }
        part->Initialize();
        EGlobal::AllocInstance(part);
        // Measured from the same centre tile RotatePoint uses, so (4,2) in a 5 by 5 hut has the
        // offset (2,0).
        part->SetNormOffsets(tile.GetX() - recipe->m_sizeX / 2, tile.GetY() - recipe->m_sizeY / 2, 0);
        part->SetData(kObjDataDirection, 0);
        part->SetData(kObjDataPlacementFlags, 2);
        part->SetData(kObjDataPreviewTile, 1);
    }
    if (!m_placementObject) return false;
    m_placementObject->AssignOffsets();
    return made;
}

bool HUTIO::IsHutPlacementObjectInBounds(HutRecipe* recipe, const CTilePt& origin, int32_t rotation) const
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!m_placementObject || !IsRead(recipe) || !world) return false;
    for (const CTilePt& tile : recipe->m_footprintList) {
        CTilePt lot(0, 0, 1);
        RotatePoint(tile, lot, recipe->m_sizeX, recipe->m_sizeY, uint32_t(rotation) & 6);
        lot.Set(lot.GetX() + origin.GetX(), lot.GetY() + origin.GetY());
        if (world->OutOfBounds(lot)) return false;
    }
    return true;
}

// The tile where the lead part stands, not the middle of the hut. Lead tile (0,0) of a 5 by 5 hut
// at turn 2 becomes (4,0); with origin (10,20) the answer is (14,20).
CTilePt HUTIO::CentreTile(const HutRecipe& recipe, const CTilePt& origin, int32_t turn) const
{
    CTilePt centre(0, 0, 1);
    RotatePoint(m_leadTile, centre, recipe.m_sizeX, recipe.m_sizeY, uint32_t(turn));
    centre.Set(centre.GetX() + origin.GetX(), centre.GetY() + origin.GetY());
    return centre;
}

// More than a question: it picks the marker up, turns its parts and recolours them, so the marker
// has to be placed again afterwards.
bool HUTIO::IsValidFinalHutLocation(HutRecipe* recipe, const CTilePt& origin, int32_t rotation)
{
    const cFixedWorld* const world = GetFixedWorld();
    ObjectModule* const module = GetObjectModule();
    if (!m_placementObject || !IsRead(recipe) || !world) return false;
    const int16_t turn = int16_t(rotation & 6);
    // The footprint must not stand in its own way.
    if (m_placementObject->IsInWorld()) m_placementObject->Pickup();
    // A roofless hut may lean on one wall's worth of what stands there.
    const bool overlapAllowed = !HasRoofPiece(*recipe);
    InteractorModule::ForEachPart(m_placementObject,
                                  [turn](cXMTObject* part) { part->SetData(kObjDataDirection, turn); });
    m_placementObject->AssignOffsets();
    const CTilePt centre = CentreTile(*recipe, origin, turn);

    bool valid = true;
    int32_t overlaps = 0;
    InteractorModule::ForEachPart(m_placementObject, [&](cXMTObject* part) {
        if (!valid) return;
        const CTilePt lot = UnderPart(centre, part);
        if (world->OutOfGrid(lot) || world->HasWalls(lot) || !world->IsBuildable(lot)) {
            valid = false;
            return;
        }
        cXObject* const other = module ? module->GetObjectFromID(module->GetTileObjectID(lot)) : nullptr;
        if (!other || NeverBlocks(other->GetType())) return;
        // For a roofless hut, these wall-like objects are counted, a roof is ignored and anything
        // else fails the spot. For a hut with a roof, whatever object reaches this point fails it.
        if (overlapAllowed && (other->IsStructure() || other->IsDoor() || other->IsGate() || other->IsWindow()))
            ++overlaps;
        else if (!overlapAllowed || !other->IsRoof())
            valid = false;
    });
    // Overlaps are counted by tile: one passes, two fail.
    if (overlaps > 1) valid = false;
    SetColor(centre, m_placementObject, valid);
    return valid;
}

void HUTIO::SetColor(const CTilePt& centre, cXMTObject* lead, bool valid)
{
    if (m_objInHand) InteractorModule::ShadeModelToShowValidState(m_objInHand, valid);
    const cFixedWorld* const world = GetFixedWorld();
    InteractorModule::ForEachPart(lead, [&](cXMTObject* part) {
        bool shown = valid;
        // Only the tiles that spoil the spot show it.
        if (!valid) {
            const CTilePt lot = UnderPart(centre, part);
            shown = world && !world->OutOfBounds(lot) && world->IsBuildable(lot);
        }
        if (IVokInstance* const drawable = part->GetIVokInstance()) {
            // Both highlights are set on each call, so the one left from the previous spot is
            // cleared.
            drawable->SetHighlight(IVokInstance::kPlacementValid, shown);
            drawable->SetHighlight(IVokInstance::kPlacementError, !shown);
        }
    });
}

bool HUTIO::PlaceHutPlacementObject(HutRecipe* recipe, const CTilePt& origin, int32_t rotation)
{
    // Out of bounds, nothing moves. A spot that is merely invalid still gets the marker, with its
    // error highlight, and the answer is false.
    if (!IsHutPlacementObjectInBounds(recipe, origin, rotation)) return false;
    const bool valid = IsValidFinalHutLocation(recipe, origin, rotation);
    const CTilePt centre = CentreTile(*recipe, origin, rotation & 6);
    PollingPause pause;
    m_placementObject->Place(centre.ToFTilePt(), 1, nullptr, 0);
    return valid;
}

void HUTIO::DeleteHutPlacementObject()
{
    if (!m_placementObject) return;
    PollingPause pause;
    if (ObjectModule* const module = GetObjectModule()) module->KillObject(m_placementObject->GetID());
    // Cleared even when there is no module to kill the object, so a second call does nothing.
    m_placementObject = nullptr;
}
