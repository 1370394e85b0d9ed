// The house's object drawables: which class each object gets, their
// registry and handles, their place in the level, the tools' listings and
// the meter's counts; and the room and visibility functions drawables are
// registered with.
#include "target/game/level/EIObjectMan.h"

#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ResourceManager.h"
#include "target/game/level/EILight.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/IVoksObjectModel.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/ui/targets/KFTTarget.h"

#include <map>
#include <new>
#include <vector>

namespace {

constexpr int32_t kHiddenField = 34;
constexpr int32_t kWallPlacementField = 13;
// The type that marks the lot's own build costs is never counted.
constexpr int32_t kUncountedGuid = 1079;
constexpr int32_t kNoDrawableGuid = 1988;
// Either bit alone is enough to go without a shadow, because the masked value is compared with
// zero.
constexpr int16_t kNoShadowFlags = 0x2 | 0x4;
constexpr int16_t kSometimesUncounted = 0x10;
// Flagged objects left out in one count; with 20 of them, 15 are skipped and the other 5 go on to
// the remaining tests.
constexpr int32_t kMaxUncounted = 15;
constexpr float kNodesPerCost = 6.75f;

// The registered functions receive their subject as a bare integer, so this cast holds only for a
// value made from a cXObject pointer.
const cXObject* ObjectOf(uintptr_t data)
{
    return reinterpret_cast<const cXObject*>(data);
}

// The room's lighting group when the room is known; else the id stands for
// its own group.
void LightRoom(int16_t roomId, int16_t& lightingGroup)
{
    // Set first so that both ways of failing below leave a usable group: room 5 without a known
    // Room reports group 5.
    lightingGroup = roomId;
    const RoomManager* const rooms = GetRoomManager();
    if (!rooms || !VALIDROOMID(uint16_t(roomId))) return;
    if (const Room* const known = rooms->GetRoom(uint16_t(roomId))) lightingGroup = int16_t(known->GetLightingGroup());
}

// The order of the tests decides the class when several apply: a wall object of several tiles
// becomes a wall object, and the hedge model matters only for an object that is no wall, no
// counter and has no master. Returns null when memory runs out.
IVokInstance* NewDrawableFor(cXObject* obj, const ResData& data, uint32_t firstModel)
{
    static const uint32_t hedge = EResourceManager::CalcId("boxwood_hedge", true);
    const bool wall = data.Get<ResDataLayout::bIsWallObj>() == 1;
    const bool counter = data.Get<ResDataLayout::bIsCounter>() == 1;
    if (wall) return new (std::nothrow) IVoksWallObjectModel;
    if (counter) return new (std::nothrow) IVoksCounterTopObject;
    if (obj->GetDef().Get<ObjDefinitionLayout::masterID>() != 0) return new (std::nothrow) IVoksMultiTileObjectModel;
    if (firstModel == hedge) return new (std::nothrow) IShrubObject;
    return new (std::nothrow) IVoksObjectModel;
}

}  // namespace

// A null object reports room 0, which then goes through the same group lookup as a real room.
void ThisSide(uintptr_t data, bool /*reset*/, int16_t& roomId, int16_t& lightingGroup)
{
    const cXObject* const obj = ObjectOf(data);
    roomId = int16_t(obj ? obj->GetRoom() : 0);
    LightRoom(roomId, lightingGroup);
}

// Unlike ThisSide, data must have been made from an IVoksObjectModel pointer, not from the object.
// The reset flag is passed on to the model, which finds the room.
void OtherSide(uintptr_t data, bool reset, int16_t& roomId, int16_t& lightingGroup)
{
    auto* const model = reinterpret_cast<IVoksObjectModel*>(data);
    roomId = model ? int16_t(model->GetAdjacentRoom(reset)) : int16_t(-1);
    LightRoom(roomId, lightingGroup);
}

// The integer is the room number itself and is never followed as a pointer.
void PortalRoom(uintptr_t data, bool /*reset*/, int16_t& roomId, int16_t& lightingGroup)
{
    roomId = int16_t(data);
    LightRoom(roomId, lightingGroup);
}

// A null object counts as visible.
bool Hidden(uintptr_t data)
{
    const cXObject* const obj = ObjectOf(data);
    return obj && obj->GetData(kHiddenField) != 0;
}

// Compares the guid with the placement object of each row of the hut table; CountObjects uses it
// to leave such objects out.
bool APlacementObject(uint32_t guid)
{
    for (const HutData& row : KFTTarget::HutDataTable)
        if (uint32_t(row.placementObjectGuid) == guid) return true;
    return false;
}

// Each check returns null before anything is allocated, so a refused object costs nothing. The
// drawable is not registered here; AddObject does that.
IVokInstance* EIObjectMan::AllocVoksObjectInstance(cXObject* obj)
{
    // The null case relies on a default definition testing false, since obj is dereferenced right
    // after the check.
    const ObjDefinition def = obj ? obj->GetDef() : ObjDefinition();
    if (!def || def.guid() == kNoDrawableGuid) return nullptr;
    const ResData data = obj->GetSelector() ? obj->GetSelector()->GetResData() : ResData();
    if (!data) return nullptr;
    const VECTOR<ObjAnimDef> states = data.objectStates();
    // The first animation state supplies the model that decides the class, so an object without
    // one gets no drawable.
    if (states.size() == 0 || states[0].GetModelID() == 0) return nullptr;
    IVokInstance* const drawable = NewDrawableFor(obj, data, states[0].GetModelID());
    if (!drawable) return nullptr;
    // The drawable is bound to its object and house before its shadow is made.
    drawable->Create(obj, m_pHouse);
    if ((def.Get<ObjDefinitionLayout::miscFlags>() & kNoShadowFlags) == 0) drawable->CreateShadow();
    return drawable;
}

// Registers first, then fills the level, then hooks up the room functions and lights. With a null
// level the drawable is only registered: it gets no side or hidden functions and no window lights.
IVokInstance* EIObjectMan::AddObject(cXObject* obj, ERLevel* level)
{
    IVokInstance* const d = AllocVoksObjectInstance(obj);
    if (!d) return nullptr;
    // A drawable that cannot be registered would have no owner, so it is deleted at once. Its
    // handle is already spent and is not given out again.
    if (!m_objects.Insert(m_handleGen.GetNewHandle(), d, false)) {
        d->SafeDelete();
        return nullptr;
    }
    if (!level) return d;
    if (d->IsSkydome())
        level->InsertSkydomeInstance(d);
    else
        level->InsertInstance(d, nullptr);
    d->InsertSubModelsInHouse(level);
    const auto key = reinterpret_cast<uintptr_t>(obj);
    // Vehicles get neither side function, but they can still be hidden.
    if (!obj->IsVehicle()) {
        d->RegisterThisSideFn(key, ThisSide);
        // The cast to IVoksObjectModel comes before the cast to an integer because OtherSide
        // converts the integer straight back to that type; the address of another base could
        // differ.
        d->RegisterOtherSideFn(reinterpret_cast<uintptr_t>(static_cast<IVoksObjectModel*>(d)), OtherSide);
    }
    d->RegisterHiddenFn(key, Hidden);
    if (obj->IsWindow()) {
        // A portal type that is already set is kept; only a window without one becomes a standard
        // window.
        if (d->GetPortalType() == ePortalNone) d->SetPortalType(ePortalStandardWindow);
        // One light for each side of the window, the second with the flag true. If one cannot be
        // allocated its slot stays null and the other side is still tried.
        for (int32_t side = 0; side < 2; ++side) {
            EIPortalPointLight* const light = new (std::nothrow) EIPortalPointLight;
            d->m_pPortalLight[side] = light;
            if (!light) continue;
            light->SetPortal(d, side == 1);
            level->InsertLight(light);
        }
    }
    return d;
}

// Only registers the drawable, so that listings, highlights and the clean-up reach it; placing it
// in a level is left to the caller.
void EIObjectMan::AttachObject(IVokInstance* instance)
{
    m_objects.Insert(m_handleGen.GetNewHandle(), instance, false);
}

// The registry entry goes before the drawable does, so no later walk meets a deleted pointer.
void EIObjectMan::FreeVoksObjectInstance(IVokInstance* instance)
{
    const uint32_t handle = GetHandle(instance);
    if (handle != kNoHandle) m_objects.Remove(handle);
    if (instance) instance->SafeDelete();
}

// The tree is keyed by handle, so finding a handle from a drawable means walking the entries.
uint32_t EIObjectMan::GetHandle(const IVokInstance* instance) const
{
    for (auto it = m_objects.Head(); it; it = m_objects.Next(it))
        if (m_objects.GetValue(it) == instance) return m_objects.GetKey(it);
    return kNoHandle;
}

// Appends to the list and leaves what it already holds.
void EIObjectMan::GetObjects(TNodeList<IVokInstance*>& out) const
{
    for (auto it = m_objects.Head(); it; it = m_objects.Next(it)) out.AddTail(m_objects.GetValue(it));
}

void EIObjectMan::TurnOffAllHighlights(uint32_t kind)
{
    uint32_t mask = 0;
    if (kind == 0) mask = IVokInstance::kCursorHighlight | IVokInstance::kPlacementError;
    if (kind == 1) mask = IVokInstance::kDirectHighlight | IVokInstance::kDirectHighlightExtra;
    if (mask == 0) return;
    for (auto it = m_objects.Head(); it; it = m_objects.Next(it))
        if (IVokInstance* const d = m_objects.GetValue(it)) d->SetHighlight(mask, false);
}

// Works in two passes: it gathers the tiles of wall-placed objects, then lists the drawables with
// a flag in mask, leaving out a structure if one of its parts stands on such a tile.
void EIObjectMan::GetObjectsWithCursorHighlight(uint32_t mask, TNodeList<IVokInstance*>& out) const
{
    std::vector<FTilePt> wallHung;
    if (const ObjectModule* const module = GetObjectModule()) {
        // Structures are kept out of this list; otherwise one with the field set would cover its
        // own tile and hide itself.
        for (const cXObject* o = module->GetFirst(); o; o = o->GetNext())
            if (o->GetData(kWallPlacementField) != 0 && !o->IsStructure()) wallHung.push_back(o->GetLocation());
    }
    const auto covered = [&wallHung](const FTilePt& p) {
        for (const FTilePt& q : wallHung)
            if (q == p) return true;
        return false;
    };
    for (auto it = m_objects.Head(); it; it = m_objects.Next(it)) {
        IVokInstance* const d = m_objects.GetValue(it);
        if (!d || (d->GetCursFlags() & mask) == 0) continue;
        cXObject* const obj = d->GetXOb();
        // Only a structure has its parts checked; for other drawables parts is null, the loop does
        // not run and the drawable is listed.
        cXMTObject* const parts = obj && obj->IsStructure() ? obj->GetMTObject() : nullptr;
        bool hidden = false;
        for (cXMTObject* p = parts ? parts->GetFirstMultiTileObject() : nullptr; p && !hidden;
             p = p->GetNextMultiTileObject())
            hidden = covered(p->GetLocation());
        if (!hidden) out.AddTail(d);
    }
}

// The first pass takes each drawable out of the level and unlinks its object while both still
// exist; deletion waits until the walk is over.
void EIObjectMan::RemoveObjectsFromHouse(ERLevel* level)
{
    for (auto it = m_objects.Head(); it; it = m_objects.Next(it)) {
        IVokInstance* const d = m_objects.GetValue(it);
        if (!d) continue;
        if (level) level->RemoveInstance(d);
        d->RemoveSubModelsFromHouse(level);
        Unlink(d);
    }
    m_objects.SafeDeleteAll();
}

// The objects outlive the house that drew them: a link left to a deleted
// drawable would be freed again when the object dies in the next house.
void EIObjectMan::Unlink(IVokInstance* d)
{
    cXObject* const obj = d->GetXOb();
    // An object already bound to another drawable keeps that link.
    if (!obj || obj->GetBaseIVokInstance() != static_cast<IBaseVokInstance*>(d)) return;
    obj->SetIVokInstance(nullptr);
    // A person holds a second pointer to its drawable, which has to be cleared as well.
    if (d->GetIsPerson()) static_cast<cXPerson*>(obj)->SetEVokPerson(nullptr);
}

void EIObjectMan::ReOrientHouse(bool)
{
    for (auto it = m_objects.Head(); it; it = m_objects.Next(it)) {
        IVokInstance* const d = m_objects.GetValue(it);
        if (d && !d->GetIsPerson()) d->SetObjOrient();
    }
}

void EIObjectMan::CountObjects(float& uniqueObjects, float& totalObjects, float& totalObjectsNodes,
                               float& totalStructureObjects, float& modelRam) const
{
    // Cleared here because the loop adds to them; a caller may pass in old values.
    uniqueObjects = totalObjects = totalObjectsNodes = totalStructureObjects = modelRam = 0.0f;
    struct model_dat {
        int32_t size = 0;
        int32_t count = 0;
        float cost = 0.0f;
    };
    // Keyed by load order, not address, so the sum is the same every run.
    std::map<uint32_t, model_dat> models;
    int32_t skipped = 0;
    for (auto it = m_objects.Head(); it; it = m_objects.Next(it)) {
        IVokInstance* const d = m_objects.GetValue(it);
        cXObject* const obj = d ? d->GetXOb() : nullptr;
        if (!d || d->GetIsPerson() || (obj && obj->IsBeingKilled())) continue;
        const ObjDefinition def = obj ? obj->GetDef() : ObjDefinition();
        if (skipped < kMaxUncounted && def && (def.Get<ObjDefinitionLayout::miscFlags>() & kSometimesUncounted) != 0) {
            ++skipped;
            continue;
        }
        const ObjSelector* const sel = d->GetSelector();
        if (!sel || sel->GetGUID() == kUncountedGuid || APlacementObject(uint32_t(sel->GetGUID()))) continue;
        const float cost = 1.0f + float(d->m_AC.GetNodeCount()) / kNodesPerCost;
        if (const ERModel* const model = d->GetModel()) {
            // Drawables of one model share an entry, so three chairs with the same model add three
            // objects but one unique object and one model's memory.
            model_dat& entry = models[d->GetModelId()];
            entry.size = int32_t(model->GetResSize());
            entry.count += 1;
            entry.cost = cost;
        }
        if (obj->IsStructure() || obj->IsPortal()) totalStructureObjects += 1.0f;
        totalObjects += 1.0f;
        totalObjectsNodes += cost;
    }
    uniqueObjects = float(models.size());
    for (const auto& [id, entry] : models) modelRam += float(entry.size);
}
