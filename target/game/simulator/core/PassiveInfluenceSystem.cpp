/*
 * Applies the standing effects that objects have on nearby people and on other objects, outside
 * any interaction. Items are created here and owned by one list per kind; person and object items
 * are also filed by tile in the shared map, so they must leave it before they are deleted. An item
 * has to exist before motive changes or a skill name can be attached. NotifySimulator serves one
 * person: portals first, then tile items and movables averaged into motive changes. CheckObjects
 * does the pass over targets. Both can run object trees that change the lists being walked.
 */
#include "target/game/simulator/core/PassiveInfluenceSystem.h"

#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/LotToLotTransition.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/RelMatrix.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/ObjFnTable.h"
#include "target/game/simulator/qdata/ObjDefinition.h"

#include <algorithm>
#include <cmath>

namespace {

using DefLayout = ObjDefinitionLayout;

// The item is deleted even when the list does not hold it. The map is not touched, so a caller
// that filed the item there takes it off first; otherwise a tile would keep a dangling pointer.
template <class T>
void EraseAndDelete(std::vector<T*>& list, T* item)
{
    const auto found = std::find(list.begin(), list.end(), item);
    if (found != list.end()) list.erase(found);
    delete item;
}

// An object of one of these groups becomes a target once it is in the world. The group number is
// stored as the target's int8_t category, so a group added here must not exceed 127.
bool IsTargetGroup(int32_t group)
{
    return group == 27 || group == 43 || group == 62;
}

// What the effects reaching a person add up to, per motive. The marks start
// at 0.0, so an effect whose limit lies on the other side of 0 still moves
// the motive toward 0.
struct MotiveTally {
    int32_t count[PassiveInfluenceSystem::kNumMotives] = {};
    float sum[PassiveInfluenceSystem::kNumMotives] = {};
    float high[PassiveInfluenceSystem::kNumMotives] = {};
    float low[PassiveInfluenceSystem::kNumMotives] = {};

    // Limits are kept by direction. With +4 up to 50 and -1 down to -20 on one motive, the sum is
    // 3, the count 2, high 50 and low -20; the mean is +1.5, so only high bounds the result. A
    // change of exactly 0 still counts, which thins the mean, and its limit goes to low.
    void Add(int32_t m, float change, float limit)
    {
        ++count[m];
        sum[m] += change;
        if (change > 0.0f)
            high[m] = std::max(high[m], limit);
        else
            low[m] = std::min(low[m], limit);
    }
};

// Guards the fixed-size tally arrays; checked when an effect is stored and again when it is used.
bool ValidMotive(int32_t m)
{
    return m >= 0 && m < PassiveInfluenceSystem::kNumMotives;
}

// Squared and in sub-units, 16 to a tile, so a radius of 3 tiles is compared as 3 * 3 * 256 =
// 2304.
int32_t SquareDist(const cXObject* a, const cXObject* b)
{
    return a->GetLocation().SquareDist(b->GetLocation());
}

}  // namespace

PassiveInfluenceSystem::PassiveInfluenceSystem()
{
    // The first system built stays registered; one built while it lives works unregistered.
    if (!s_passiveInfluenceSystem) s_passiveInfluenceSystem = this;
}

PassiveInfluenceSystem::~PassiveInfluenceSystem()
{
    PassiveInfluenceMap* const map = PassiveInfluenceMap::GetInstance();
    // The test keeps the end of an unregistered system from clearing the registered one's pointer
    // and map.
    if (s_passiveInfluenceSystem == this) {
        s_passiveInfluenceSystem = nullptr;
        if (map) map->EmptyMap();
    }
    // Leftovers are deleted here rather than left to their objects: a system
    // that was never the registered one may still have filed items in the
    // map, and those must not stay there once deleted.
    for (PassiveInfluencePerson* const p : m_personList) {
        if (map) map->RemoveItemFromMap(p);
        delete p;
    }
    for (PassiveInfluenceObject* const o : m_objectList) {
        if (map) map->RemoveItemFromMap(o);
        delete o;
    }
    // These three kinds are not filed in the map by this class, so there is nothing to take off
    // first.
    for (PassiveInfluenceTarget* const t : m_targetList) delete t;
    for (PassiveInfluenceMovable* const v : m_movableList) delete v;
    for (PassiveInfluencePortal* const p : m_portalList) delete p;
}

// Empties only the tile lists. The items keep their effects and lockouts, and person and object
// items are filed again when MoveObjectInWorld is called for their object.
void PassiveInfluenceSystem::FlushSystem()
{
    PassiveInfluenceMap* const map = PassiveInfluenceMap::GetInstance();
    if (s_passiveInfluenceSystem == this && map) map->EmptyMap();
}

void PassiveInfluenceSystem::DoStream(ReconBuffer* rb, int32_t version)
{
    // The record has no fields: the objects' own calls rebuild the system.
    if (version >= 92 && rb) static_cast<void>(rb->IsReading());
}

// The value is the animation overlay of a person item and the category of an object item; the
// other kinds ignore it. A second item of the same kind is refused, but one object may hold items
// of several kinds. The size check covers portal lockout calls too, so those also need an areaSize
// of at least 1.
bool PassiveInfluenceSystem::AddObjectToMap(cXObject* obj, int8_t value, int8_t areaType, int8_t areaSize, int8_t flags,
                                            int16_t triggerRadius, int16_t lockoutID)
{
    if (!obj || areaSize < 1 || areaType == 5) return false;
    PassiveInfluenceMap* const map = PassiveInfluenceMap::GetInstance();
    switch (flags & kKindMask) {
        case kKindPerson: {
            if (FindPerson(obj)) return false;
            auto* const p = new PassiveInfluencePerson();
            p->m_pObj = obj;
            p->m_animationOverlay = value;
            p->m_areaType = areaType;
            p->m_areaSize = areaSize;
            p->m_flags = flags;
            m_personList.push_back(p);
            if (map) map->AddItemToMap(p);
            return true;
        }
        case kKindObject: {
            if (FindObject(obj)) return false;
            auto* const o = new PassiveInfluenceObject();
            o->m_pObj = obj;
            o->m_category = value;
            o->m_areaType = areaType;
            o->m_areaSize = areaSize;
            o->m_flags = flags;
            m_objectList.push_back(o);
            if (map) map->AddItemToMap(o);
            return true;
        }
        case kKindMovable: {
            if (FindMovable(obj)) return false;
            auto* const v = new PassiveInfluenceMovable();
            v->m_pObj = obj;
            // Kept in plain tiles and squared at each distance test, unlike the portal radii,
            // which are squared once when stored.
            v->m_radius = areaSize;
            v->m_useMFJHrules = (flags & kUseRelationshipRules) != 0 ? 1 : 0;
            m_movableList.push_back(v);
            return true;
        }
        default:
            return AddPortal(obj, areaSize, triggerRadius, lockoutID);
    }
}

// A nonzero lockoutID adds that object to the lockout list of an existing portal and fails if
// either is not found. With 0 a new portal is made, unless the object has one already or no
// destination results from its first static attribute.
bool PassiveInfluenceSystem::AddPortal(cXObject* obj, int8_t areaSize, int16_t triggerRadius, int16_t lockoutID)
{
    if (lockoutID != 0) {
        PassiveInfluencePortal* const portal = FindPortal(obj);
        cXObject* const locked = portal ? obj->GetObjectFromID(lockoutID) : nullptr;
        if (!locked) return false;
        PassiveInfluenceLockoutList& list = portal->m_lockoutList;
        // The -1 is no countdown: RunPortals looks only at whether the entry is there. A person
        // listed here does not set the portal off until they have moved out of its range.
        if (std::none_of(list.begin(), list.end(), [&](const auto& pair) { return pair.first == locked; }))
            list.emplace_back(locked, -1);
        return true;
    }
    if (FindPortal(obj)) return false;
    int16_t destination = 0;
    const ObjDefinition def = obj->GetDef();
    // The count is checked before attribute 0 is read. Passing through uint8_t keeps the lookup
    // index within 0 to 255, so a stored -1 is looked up as 255.
    if (def && def.Get<DefLayout::numStaticAttributes>() >= 1)
        destination = LotToLotTransition::GetTransitionEnd(int16_t(uint8_t(obj->GetStaticAttr(0))));
    if (destination == 0) return false;
    auto* const portal = new PassiveInfluencePortal();
    portal->m_pObj = obj;
    portal->lotID = destination;
    portal->m_textRadius = int32_t(areaSize) * areaSize * 256;
    // A trigger radius below 1 becomes 0, which RunPortals reads as a portal that shows its text
    // but does not run its tree.
    portal->m_triggerRadius = triggerRadius >= 1 ? int32_t(triggerRadius) * triggerRadius * 256 : 0;
    m_portalList.push_back(portal);
    return true;
}

// Covers four kinds; the target has its own RemoveTargetOfObject. The result is true even when the
// object had no items.
bool PassiveInfluenceSystem::RemoveObjectFromMap(cXObject* obj)
{
    PassiveInfluenceMap* const map = PassiveInfluenceMap::GetInstance();
    if (PassiveInfluencePerson* const p = FindPerson(obj)) {
        if (map) map->RemoveItemFromMap(p);
        EraseAndDelete(m_personList, p);
    }
    if (PassiveInfluenceObject* const o = FindObject(obj)) {
        if (map) map->RemoveItemFromMap(o);
        EraseAndDelete(m_objectList, o);
    }
    if (PassiveInfluenceMovable* const v = FindMovable(obj)) EraseAndDelete(m_movableList, v);
    if (PassiveInfluencePortal* const portal = FindPortal(obj)) {
        // Once the portal is gone it can no longer clear the name in RunPortals when the person
        // walks away, so the name is cleared here.
        if (PassiveInfluencePortal::lotToDisplayTextFor == portal->lotID)
            PassiveInfluencePortal::lotToDisplayTextFor = 0;
        EraseAndDelete(m_portalList, portal);
    }
    return true;
}

void PassiveInfluenceSystem::RefileArea(PassiveInfluenceItem* item)
{
    PassiveInfluenceMap* const map = PassiveInfluenceMap::GetInstance();
    if (!item || !map) return;
    // Removal comes first, since adding alone could leave the item listed at its old place as well
    // as the new one.
    map->RemoveItemFromMap(item);
    map->AddItemToMap(item);
}

void PassiveInfluenceSystem::MoveObjectInWorld(cXObject* obj)
{
    if (!obj) return;
    RefileArea(FindPerson(obj));
    RefileArea(FindObject(obj));
    PassiveInfluenceMap* const map = PassiveInfluenceMap::GetInstance();
    if (PassiveInfluenceTarget* const t = FindTarget(obj)) {
        if (obj->IsInWorld()) {
            // The swap drops the old tiles and their memory, so the new area is built from an
            // empty vector.
            PassiveInfluenceTileVector().swap(t->m_TileVector);
            if (map) map->CalculateTargetArea(t);
        } else {
            // Leaving the world also discards the target's lockouts; an object placed again starts
            // with an empty list.
            EraseAndDelete(m_targetList, t);
        }
        return;
    }
    if (!obj->IsInWorld()) return;
    const ObjDefinition def = obj->GetDef();
    const int32_t group = def ? def.Get<DefLayout::objectGroup>() : 0;
    if (!IsTargetGroup(group)) return;
    auto* const t = new PassiveInfluenceTarget();
    t->m_pObj = obj;
    t->m_category = int8_t(group);
    if (map) map->CalculateTargetArea(t);
    m_targetList.push_back(t);
}

void PassiveInfluenceSystem::RemoveTargetOfObject(cXObject* obj)
{
    if (PassiveInfluenceTarget* const t = FindTarget(obj)) EraseAndDelete(m_targetList, t);
}

// False means a tree run took away the person or the portal, or took the person out of the world;
// NotifySimulator then leaves the motives alone for this call.
bool PassiveInfluenceSystem::RunPortals(cXPerson* person)
{
    const bool selected = EGlobal::GetSelectedPerson() == person;
    // Read before any tree runs, because afterwards the pointer may be dangling and the existence
    // check needs the id to go with it.
    const int16_t personID = person->GetID();
    bool shown = false;
    for (size_t i = 0; i < m_portalList.size(); ++i) {
        PassiveInfluencePortal* const portal = m_portalList[i];
        cXObject* const o = portal->m_pObj;
        if (!o || person->GetData(34) != 0) continue;
        if (o->GetData(34) != 0 && o->GetRoom() != person->GetRoom()) continue;
        const int32_t d = SquareDist(person, o);
        const int32_t trigger = portal->m_triggerRadius;
        const int32_t text = portal->m_textRadius;
        PassiveInfluenceLockoutList& locked = portal->m_lockoutList;
        const auto mine = std::find_if(locked.begin(), locked.end(), [&](const auto& p) { return p.first == person; });
        if (mine != locked.end()) {
            // The lockout ends only beyond both radii. With text 2304 and trigger 256, a person at
            // 1000 stays locked although outside the trigger, and is released at 2305.
            if (d <= text || d <= trigger) continue;
            locked.erase(mine);
        }
        if (trigger >= 1 && d <= trigger) {
            const int16_t portalID = o->GetID();
            int16_t args[cXObject::kNumTemps] = {personID};
            if (o->RunTree(kOEP_influence, 0, args) == kTrueComplete) {
                if (!PassiveInfluenceObjectStillExists(person, personID) || !person->IsInWorld()) return false;
                // The tree may have taken the portal away, or its object: the
                // list is not walked further after that.
                if (!PassiveInfluenceObjectStillExists(o, portalID) || i >= m_portalList.size() ||
                    m_portalList[i] != portal)
                    return false;
                // Any nonzero answer from the tree locks the person out. The number is stored but
                // not counted down for portals; distance alone ends the lockout.
                const int16_t wait = o->GetTemp(0);
                if (wait != 0) {
                    portal->m_lockoutList.emplace_back(person, wait);
                    if (selected) PassiveInfluencePortal::lotToDisplayTextFor = 0;
                    continue;
                }
            } else if (i >= m_portalList.size() || m_portalList[i] != portal ||
                       !PassiveInfluenceObjectStillExists(person, personID)) {
                // A run that did not complete as true adds no lockout, so the tree can run again
                // on the next call while the person stays within the trigger.
                return false;
            }
        }
        // Once a portal has put up a new lot name, later portals in the same walk can neither
        // replace nor clear it.
        if (!selected || shown) continue;
        if (d <= text) {
            if (PassiveInfluencePortal::lotToDisplayTextFor != portal->lotID) {
                PassiveInfluencePortal::lotToDisplayTextFor = portal->lotID;
                shown = true;
            }
        } else if (PassiveInfluencePortal::lotToDisplayTextFor == portal->lotID) {
            PassiveInfluencePortal::lotToDisplayTextFor = 0;
        }
    }
    return true;
}

// Returns the tile item with the strongest single effect, or null; movables push motives but do
// not compete for this. Portals go first because their trees may remove the person.
PassiveInfluencePerson* PassiveInfluenceSystem::NotifySimulator(cXPerson* person, int32_t x, int32_t y)
{
    if (!person) return nullptr;
    if (!m_portalList.empty() && !RunPortals(person)) return nullptr;
    const ECheatVariables& cheats = GetULMGlobals()->Cheats;
    // Portals have already run at this point, so this switch stops only the motive pushes.
    if (cheats.m_disableAllPassiveInfluenceMotives == 1) return nullptr;
    PassiveInfluenceMap* const map = PassiveInfluenceMap::GetInstance();
    const std::vector<PassiveInfluenceItem*>* const tile = map ? map->GetListForTile(x, y) : nullptr;
    if ((!tile || tile->empty()) && m_movableList.empty()) return nullptr;

    MotiveTally tally;
    float best = 0.0f;
    PassiveInfluencePerson* dominant = nullptr;
    if (tile) {
        for (PassiveInfluenceItem* const item : *tile) {
            if (cheats.m_disable_PI_AllButVOVI != 0 || !ShouldItemAffectPerson(item, person)) continue;
            // The cast holds because ShouldItemAffectPerson rejects every type but kPerson.
            auto* const influence = static_cast<PassiveInfluencePerson*>(item);
            for (const TypedMotiveInc& e : influence->m_motiveEffects) {
                if (!ValidMotive(e.whichMotive) || !e.ShouldMotiveBeApplied(person)) continue;
                tally.Add(e.whichMotive, e.incPerTick, e.limit);
                // Strength ignores sign, so -5 beats +3. On a tie the earlier item stays, and an
                // effect of 0 cannot win.
                if (std::fabs(e.incPerTick) > best) {
                    best = std::fabs(e.incPerTick);
                    dominant = influence;
                }
            }
        }
    }
    // Leaving here also skips the loop that sets motives, so the tile effects tallied so far are
    // dropped and only the dominant item is reported.
    if (person->GetPersonData(10) != 0) return dominant;

    const int16_t neighborID = person->GetNeighbor() ? person->GetNeighbor()->GetID() : int16_t(0);
    for (PassiveInfluenceMovable* const v : m_movableList) {
        cXObject* const o = v->m_pObj;
        if (!o || person->GetData(34) != 0 || o->GetData(34) != 0 || o->GetRoom() != person->GetRoom()) continue;
        if (SquareDist(person, o) > v->m_radius * v->m_radius * 256) continue;
        cXPerson* const other = o->GetPerson();
        const bool relationshipRule = v->m_useMFJHrules != 0 && other && cheats.m_disable_PI_VOVI == 0;
        const RelMatrix* const relations =
            relationshipRule && other->GetNeighbor() ? other->GetNeighbor()->GetRelations() : nullptr;
        for (const TypedMotiveInc& e : v->m_motiveEffects) {
            if (!ValidMotive(e.whichMotive) || !e.ShouldMotiveBeApplied(person)) continue;
            if (!relationshipRule) {
                if (cheats.m_disable_PI_AllButVOVI == 0) tally.Add(e.whichMotive, e.incPerTick, e.limit);
                continue;
            }
            if (!relations || relations->GetArraySize(neighborID) <= 0) continue;
            const float mood = other->GetMotive(3) / 100.0f;
            const float rel = float(relations->GetValue(neighborID, 0)) / 100.0f;
            // Only a positive relationship and a positive mood let the effect through, scaled by
            // both: relationship 50, mood 80 and a change of 2 give 0.5 * 0.8 * 2 = 0.8. A
            // rejected effect is not tallied, so it does not thin the mean.
            if (!(rel > 0.0f && mood > 0.0f)) continue;
            tally.Add(e.whichMotive, rel * (mood * e.incPerTick), e.limit);
        }
    }

    cSimulator* const sim = GetSimulator();
    // Scales per-tick amounts to the frame: a _dt of 0.0333 at speed 1 gives 1, and double speed
    // gives 2. Without a simulator the factor is 0 and motives stay put.
    const float f = _dt * (sim ? sim->GetSpeedMultiplier() : 0.0f) / 0.0333f;
    for (int32_t m = 0; m < kNumMotives; ++m) {
        if (tally.count[m] <= 0) continue;
        const float cur = person->GetMotive(m);
        // The mean is used, so two sources of +2 push as fast as one.
        const float a = tally.sum[m] / float(tally.count[m]) * f;
        const float moved = cur + a;
        // A push stops one step short of its limit rather than landing on it.
        const bool takes = a > 0.0f ? moved < tally.high[m] : moved > tally.low[m];
        person->SetMotive(m, takes ? moved : cur);
    }
    return dominant;
}

// Loose items and those in a container that is not a person affect everybody. When a person holds
// the item, NoEffectWhenHeld blocks it for all, while NoEffectToHolder blocks it only for the
// holder, matched by id.
bool PassiveInfluenceSystem::ShouldItemAffectPerson(PassiveInfluenceItem* item, cXPerson* person)
{
    if (!item || item->GetType() != PassiveInfluenceItem::kPerson) return false;
    cXObject* const o = item->GetObject();
    if (!o || o->GetData(34) != 0) return false;
    if (!o->IsContained()) return true;
    cXObject* const holder = o->GetContainer();
    if (!holder) return false;
    if (!holder->GetPerson()) return true;
    const auto* const influence = static_cast<const PassiveInfluencePerson*>(item);
    if (influence->NoEffectWhenHeld()) return false;
    return !(influence->NoEffectToHolder() && person && holder->GetID() == person->GetID());
}

// False only when there is no map; a pass that ends early still returns true, and the targets
// after that point wait for a later call.
bool PassiveInfluenceSystem::CheckObjects(int32_t ticks)
{
    PassiveInfluenceMap* const map = PassiveInfluenceMap::GetInstance();
    if (!map) return false;
    for (size_t i = 0; i < m_targetList.size(); ++i) {
        PassiveInfluenceTarget* const t = m_targetList[i];
        PassiveInfluenceLockoutList& locked = t->m_lockoutList;
        // Counted down before the influence check, so a lockout that runs out can allow an
        // influence in this same pass. An entry of 10 with 4 ticks a call goes 6, 2, then is
        // removed.
        for (auto& pair : locked) pair.second -= ticks;
        locked.erase(std::remove_if(locked.begin(), locked.end(), [](const auto& p) { return p.second <= 0; }),
                     locked.end());
        cXObject* const o = t->m_pObj;
        const int16_t id = o->GetID();
        const FTilePt where = o->GetLocation();
        const bool kept = map->CheckObjectInfluence(t);
        // A tree that moved or removed anything ends the pass before a
        // changed list is walked.
        if (!PassiveInfluenceObjectStillExists(o, id) || !o->IsInWorld() || o->GetLocation() != where) return true;
        if (i >= m_targetList.size() || m_targetList[i] != t) return true;
        // A false result from the map ends this target's life. The pass stops there because
        // erasing shifts the later entries down.
        if (!kept) {
            EraseAndDelete(m_targetList, t);
            return true;
        }
    }
    return true;
}

// Each call appends, so repeating one adds a second effect that counts separately in the mean;
// ClearInfluenceMotiveDeltas starts the list over. An object with both a person and a movable item
// gets the effect on the person item only.
bool PassiveInfluenceSystem::SetInfluenceMotiveDelta(cXObject* obj, uint8_t whichMotive, float incPerTick,
                                                     int16_t limit, int8_t typeToAffectFlags)
{
    if (!ValidMotive(whichMotive)) return false;
    TypedMotiveInc e;
    e.whichMotive = whichMotive;
    e.incPerTick = incPerTick;
    e.limit = float(limit);
    e.typeToAffectFlags = typeToAffectFlags;
    if (PassiveInfluencePerson* const p = FindPerson(obj)) {
        p->m_motiveEffects.push_back(e);
        return true;
    }
    if (PassiveInfluenceMovable* const v = FindMovable(obj)) {
        v->m_motiveEffects.push_back(e);
        return true;
    }
    return false;
}

void PassiveInfluenceSystem::ClearInfluenceMotiveDeltas(cXObject* obj)
{
    if (PassiveInfluencePerson* const p = FindPerson(obj))
        p->m_motiveEffects.clear();
    else if (PassiveInfluenceMovable* const v = FindMovable(obj))
        v->m_motiveEffects.clear();
}

bool PassiveInfluenceSystem::SetSkillNameID(cXObject* obj, const AnimRef* ref)
{
    PassiveInfluencePerson* const p = FindPerson(obj);
    if (!p) return false;
    // Only the pointer is kept, so the reference must outlive the item or be replaced before it
    // goes away.
    p->m_skillName = ref;
    return true;
}
