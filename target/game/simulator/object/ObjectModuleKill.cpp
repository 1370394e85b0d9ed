// The object module's kills: the queue flushed after each tick, the kill of
// one object (and of its whole group when it is a multi-tile part), the
// clearing of the whole lot, and the objects a moved lot leaves outside.
#include "target/game/simulator/object/ObjectModule.h"

#include "common/engine/resource/KindManagers.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/EMemoryMeterWin.h"
#include "target/game/animation/ESpriteRenderMan.h"
#include "target/game/animation/TreeBranchManager.h"
#include "target/game/level/EHouse.h"
#include "target/game/ui/targets/HUDTarget.h"
#include "target/game/simulator/core/PassiveInfluenceSystem.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/object/RelMatrix.h"

#include <algorithm>

namespace {
using DL = ObjDefinitionLayout;

constexpr int16_t kStructureKind = 5;
constexpr int16_t kKillPortalKind = 8;
constexpr int16_t kRoofKind = 14;

// Removes the id from the list of kills in progress when the scope ends.
class KillScope {
public:
    // Callers check Contains first, so an id stands in the list at most once and the destructor's
    // erase by value removes the right entry.
    KillScope(std::vector<int16_t>& ids, int16_t id) : m_ids(ids), m_id(id) { m_ids.push_back(id); }
    ~KillScope()
    {
        const auto it = std::find(m_ids.begin(), m_ids.end(), m_id);
        if (it != m_ids.end()) m_ids.erase(it);
    }
    // A copy would erase the id when it ended, while the kill it guards was still running.
    KillScope(const KillScope&) = delete;
    KillScope& operator=(const KillScope&) = delete;

private:
    // A reference to the module's own list, which every nested kill shares; the scope must not
    // outlive the module.
    std::vector<int16_t>& m_ids;
    int16_t m_id;
};
}  // namespace

bool ObjectModule::Contains(const std::vector<int16_t>& ids, int16_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool ObjectModule::IsQueued(int16_t id) const { return Contains(fKillQueue, id); }

// Queues at most one entry for a group or a nest of held objects; the death itself waits for
// KillQueueFlush.
void ObjectModule::AddToKillQueue(int16_t id, bool withCleanup)
{
    cXObject* obj = GetObjectFromID(id);
    if (!obj) return;
    if (obj->IsMultiTile()) {
        cXMTObject* const mt = obj->GetMTObject();
        if (!mt) return;
        // All parts of a static group stand behind its first part, so killing two parts of one
        // table queues one id. A part of a dynamic group is queued as itself.
        if (!mt->IsDynamic()) obj = mt->GetFirstMultiTileObject();
    }
    if (IsQueued(obj->GetID())) return;
    cXObject* holder = obj->GetContainer();
    // A queued holder will kill what it holds, so the object needs no entry of its own. The guard
    // ends the walk if containers lead round in a circle.
    for (int32_t guard = 0; holder && guard <= GetNumObjects(); ++guard) {
        if (IsQueued(holder->GetID())) return;
        holder = holder->GetContainer();
    }
    obj->Pickup();
    obj->SetMiscFlag(cXObject::kMF_KillWithoutCleanup, !withCleanup);
    // The id is kept rather than the pointer, because the object may die by another path before
    // the flush.
    fKillQueue.push_back(obj->GetID());
}

// Runs until the queue is empty, so ids queued by the kills themselves die in the same flush.
void ObjectModule::KillQueueFlush()
{
    while (!fKillQueue.empty()) {
        const int16_t id = fKillQueue.front();
        // Taken out before the kill, which may append to this vector and so move its storage.
        fKillQueue.erase(fKillQueue.begin());
        cXObject* const obj = GetObjectFromID(id);
        if (!obj) continue;
        if (cXMTObject* const mt = obj->GetMTObject()) {
            // Must come before KillObject, which marks and kills whatever group the part still
            // belongs to.
            if (mt->IsDynamic()) mt->RemoveFromDynamic();
        }
        KillObject(id);
    }
}

// Does the work that needs the object still alive, then leaves the deletion to
// KillOutOfWorldObject. A second call for an id already being killed returns at once, which stops
// recursion through trees or held objects.
void ObjectModule::KillObject(int16_t id)
{
    cXObject* const obj = GetObjectFromID(id);
    if (!obj || Contains(m_inKill, id)) return;
    KillScope scope(m_inKill, id);

    obj->SetBeingKilled(true);
    // Both values are read now because the object is deleted by the time the room score command is
    // sent.
    const int16_t roomScore = obj->GetData(7);
    const int16_t room = obj->GetData(29);
    if (obj->GetMTObject()) {
        // The whole group is marked before any part dies, as the final kill below takes all of
        // them.
        for (cXObject* part : GroupOf(obj)) {
            part->SetBeingKilled(true);
            part->ExtractContainedVoks();
        }
    } else {
        obj->ExtractContainedVoks();
    }
    obj->Pickup();

    const ObjDefinition def = obj->GetDef();
    EHouse* const house = EGlobal::GetHouse();
    // The mask 6 covers the bits 2 and 4, and either one is enough. The check is skipped only
    // while the list is being emptied, not while the shutdown trees run.
    if (!m_clearingWorld && house && def && (def.Get<DL::miscFlags>() & 6) != 0) house->ReCalcHouse();
    if (!IsKillingAllObjects() && house) {
        const int16_t kind = obj->GetType();
        // These kinds shape rooms and walls, so styles and posts are renewed while the object can
        // still be passed on.
        if (kind == kStructureKind || kind == kKillPortalKind || kind == kRoofKind) {
            GetFixedWorld()->UpdateRoomStyles();
            if (ERLevel* const level = house->GetRLevel()) level->UpdateWallPosts(obj);
        }
    }
    // From here on obj may be deleted; only the saved values and the id may be used.
    KillOutOfWorldObject(id, false);
    if (roomScore != 0 && !m_clearingWorld) GlobalDispatch(kCmdRoomScoreChanged, room);
}

// Deletes the object. Without force, a part hands over to its lead, and the lead calls back with
// force for each part. With lead 10 and parts 11 and 12, a call for 11 goes to 10, which then
// kills 10, 11 and 12 one by one.
void ObjectModule::KillOutOfWorldObject(int16_t id, bool force)
{
    cXObject* const obj = GetObjectFromID(id);
    if (!obj || Contains(m_inFinalKill, id)) return;
    const ObjDefinition def = obj->GetDef();
    if (def && def.Get<DL::hasAmbientSound>() != 0) {
        if (TreeBranchManager* const branches = TreeBranchManager::GetManager())
            branches->RemoveOrvelObjectInstance(obj->GetBaseIVokInstance());
    }
    ClearAwarenessOfObject(obj);

    if (!force && obj->GetMTObject()) {
        cXMTObject* const mt = obj->GetMTObject();
        if (!mt->IsLeadObject()) {
            cXMTObject* const lead = mt->GetFirstMultiTileObject();
            // A lead that is no object of the module is a broken link: the
            // part dies alone rather than through it.
            if (lead != mt && IsValidObject(lead)) {
                KillOutOfWorldObject(lead->GetID(), false);
                return;
            }
        } else {
            // The ids are gathered before the first deletion, since the group cannot be walked
            // once its parts start to go. A part that has died meanwhile is skipped by the id
            // lookup.
            std::vector<int16_t> ids;
            for (cXObject* part : GroupOf(obj)) {
                part->SetMiscFlag(cXObject::kMF_KilledOutOfWorld, true);
                ids.push_back(part->GetID());
            }
            for (const int16_t part : ids) KillOutOfWorldObject(part, true);
            return;
        }
    }

    // Entered only on the path that deletes. Had the lead been listed before handing out the
    // forced calls, its own forced call would be refused.
    KillScope scope(m_inFinalKill, id);
    // Sent while the id still finds the object, so listeners can look it up.
    GlobalDispatch(kCmdObjectDying, id);
    obj->SetMiscFlag(cXObject::kMF_KilledOutOfWorld, true);
    if (fTutorialObject == obj) fTutorialObject = nullptr;
    if (static_cast<cXObject*>(EGlobal::GetSelectedPerson()) == obj) {
        AdvanceSelectedPerson();
        // If advancing finds nobody else, the selection is cleared, or it would point at a deleted
        // person.
        if (static_cast<cXObject*>(EGlobal::GetSelectedPerson()) == obj) EGlobal::SetSelectedPerson(nullptr);
    }
    CleanupPeople(obj);
    obj->Cleanup(nullptr);
    for (int32_t i = 0; i < obj->CountObjectSlots(); ++i) {
        // Held objects die through the full KillObject, and before HierSever cuts the links by
        // which they are found.
        if (cXObject* const held = obj->GetContainedObject(i)) KillObject(held->GetID());
    }
    obj->HierSever();
    RemoveObject(obj);
    if (HUDTarget* const hud = GetGameData()->m_pHUDTarget) hud->NotifyMenuRemoveObj(obj);
    delete obj;
    if (EMemoryMeterWin* const meter = GameData::GetMemoryMeterWin()) meter->PollMemoryLevels();
    // The dead object has already left the list, so this visits the survivors and drops what they
    // remember under its id.
    for (cXObject* p = fFirst; p; p = p->GetNext())
        if (RelMatrix* const m = p->GetRelMatrix()) m->RemoveArray(id);
    GlobalDispatch(kCmdObjectDied, id);
}

// m_KillingAllObjects covers the whole run, while m_clearingWorld covers only the emptying of the
// list. A kill made by a shutdown tree therefore still recalculates the house but leaves room
// styles alone.
void ObjectModule::KillAllObjects()
{
    m_KillingAllObjects = true;
    if (cXObject::sCameraAnimPending != 0) {
        _animman.DelRef(uint32_t(cXObject::sCameraAnimPending), ENABLE_CACHING);
        cXObject::sCameraAnimPending = 0;
    }
    for (cXObject* p = fFirst; p; p = p->GetNext()) p->RunTree(kOEP_lotShutdown, 0, nullptr);
    m_clearingWorld = true;
    // Starts again from the head each time, because one kill may take a group and held objects
    // along and leave any saved next pointer dangling.
    while (fFirst) {
        cXObject* const first = fFirst;
        KillObject(first->GetID());
        // An object the kill could not take out of the list (its id names
        // another) would be met again without end.
        if (fFirst == first) {
            RemoveObject(first);
            if (fFirst == first) Unlink(first);
            delete first;
        }
    }
    m_clearingWorld = false;
    // Swapping with an empty vector gives the storage back, which clear() would not have to do.
    std::vector<cXObject*>().swap(fObjectTable);
    std::fill(std::begin(highPile), std::end(highPile), nullptr);
    std::vector<uint32_t>().swap(fIdleMap);
    if (ESpriteRenderMan* const sprites = GetULMGlobals()->m_pSpriteMan) sprites->RemoveMarkedSprites();
    if (cSimulator* const sim = GetSimulator()) {
        if (PassiveInfluenceSystem* const pis = sim->GetPassiveInfluenceSystem()) pis->FlushSystem();
    }
    m_KillingAllObjects = false;
}

// Pairs each id with its pointer, so a caller can tell whether the id still names the same object
// before touching the pointer.
std::vector<std::pair<int16_t, cXObject*>> ObjectModule::ListSnapshot() const
{
    std::vector<std::pair<int16_t, cXObject*>> list;
    for (cXObject* p = fFirst; p; p = p->GetNext()) list.emplace_back(p->GetID(), p);
    return list;
}

void ObjectModule::KillObjectsOutsideBounds(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY)
{
    // A kill takes held objects and whole groups with it, so the walk goes
    // over the list as it was and skips whatever has died meanwhile.
    for (const auto& [id, obj] : ListSnapshot()) {
        if (GetObjectFromID(id) != obj) continue;
        const int32_t x = obj->GetLocation().x.Integer();
        const int32_t y = obj->GetLocation().y.Integer();
        // Without this, an object at (-1, -1) would fail the test below and be killed whenever the
        // bounds start at 0.
        if (x == -1 && y == -1) continue;
        // The outermost ring of tiles is also outside: with bounds 0 to 64, tiles 1 to 62 are
        // kept.
        if (x < minX + 1 || x >= maxX - 1 || y < minY + 1 || y >= maxY - 1) KillObject(id);
    }
}

// The order matters: objects that would leave are killed at their old places, then the object map
// moves, then the survivors get new locations.
void ObjectModule::OffsetWorld(const CTilePt& d)
{
    InvalidateAllRoutes();
    cFixedWorld* const world = GetFixedWorld();
    const int32_t xs = world->GetXSize(), ys = world->GetYSize();
    // The bounds are in old coordinates. With a width of 64 and a shift of 3 they are 0 to 61, so
    // x from 1 to 59 survives and lands on 4 to 62.
    KillObjectsOutsideBounds(std::max(-d.mX, 0), std::max(-d.mY, 0), std::min(xs - d.mX, xs), std::min(ys - d.mY, ys));
    OffsetObjectMap(d);
    const FTilePt delta(d.mX, d.mY);
    const std::vector<std::pair<int16_t, cXObject*>> list = ListSnapshot();
    std::vector<cXObject*> moved;
    for (const auto& [id, obj] : list) {
        if (GetObjectFromID(id) != obj || !obj->IsInWorld()) continue;
        // A group is moved as a whole when its first listed part comes up; this keeps its other
        // parts from being shifted again.
        if (std::find(moved.begin(), moved.end(), obj) != moved.end()) continue;
        // The group's parts, in list order.
        const std::vector<cXObject*> group = GroupOf(obj);
        std::vector<std::pair<int16_t, cXObject*>> parts;
        for (const auto& entry : list)
            if (std::find(group.begin(), group.end(), entry.second) != group.end()) parts.push_back(entry);
        moved.insert(moved.end(), group.begin(), group.end());
        for (const auto& [partID, part] : parts) {
            // A part that has gone means its group was hit by a kill, so the rest is not moved.
            if (GetObjectFromID(partID) != part) break;
            FTilePt loc = part->GetLocation();
            loc += delta;
            if (world->OutOfBounds(CTilePt(loc.x.Integer(), loc.y.Integer(), part->GetLevel()))) {
                KillObject(partID);
                break;
            }
            part->SetLocation(loc, part->GetLevel());
        }
    }
}
