/*
 * Creates simulator objects, registers them under ids and keeps the lookup structures in step.
 * MakeNewOutOfWorldObject builds through ConstructObject and registers through AddObject before it
 * initialises anything, and RemoveObject undoes the registration before an object is deleted.
 * Ordinary ids index a table from 1, with a parallel array of status words; reserved ids live in
 * highPile. The linked list, the people and the portals point to the same objects, so a change to
 * how objects enter or leave has to cover them all.
 */
#include "target/game/simulator/object/ObjectModule.h"

#include "common/engine/core/EApp.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/EMemoryMeterWin.h"
#include "target/game/hub/GameData.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/object/cXPortal.h"
#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"

#include <algorithm>
#include <new>

namespace {
ObjectModule* s_pObjectModule = nullptr;

using DL = ObjDefinitionLayout;

constexpr int16_t kGlobalSlotsID = 100;
constexpr int32_t kPersonKind = 2;
constexpr int32_t kPortalKind = 8;
constexpr int32_t kNothingKind = 9;

bool IsHighID(int32_t id)
{
    return id >= ObjectModule::kFirstHighID && id < ObjectModule::kFirstHighID + ObjectModule::kNumHighIDs;
}

void PollMemoryMeter()
{
    if (EMemoryMeterWin* const meter = GameData::GetMemoryMeterWin()) meter->PollMemoryLevels();
}
}  // namespace

ObjectModule* GetObjectModule() { return s_pObjectModule; }
void SetObjectModule(ObjectModule* module) { s_pObjectModule = module; }

ObjectModule::~ObjectModule()
{
    // The lot is gone: nothing but the objects themselves is left to tell.
    while (fFirst) {
        // The pointer is copied because RemoveObject moves fFirst on to the next object.
        cXObject* const obj = fFirst;
        RemoveObject(obj);
        delete obj;
    }
}

void ObjectModule::Init()
{
    // A second call must do nothing: the lines below empty the tables without deleting, which
    // would lose track of live objects.
    if (fInited) return;
    fObjectTable.clear();
    std::fill(std::begin(highPile), std::end(highPile), nullptr);
    fIdleMap.clear();
    fInited = true;
    LoadGlobalRoutingSlots();
}

void ObjectModule::Destroy()
{
    if (!fInited) return;
    while (fFirst) {
        cXObject* const obj = fFirst;
        RemoveObject(obj);
        delete obj;
    }
    // Objects in the table but not in the list: only a broken add leaves them.
    for (cXObject*& obj : fObjectTable) {
        if (!obj) continue;
        // obj refers to the table entry itself, which RemoveObject may null, so the pointer is
        // copied first. The entry is then cleared here as well, because RemoveObject leaves it
        // alone when the object's own id does not lead back to it.
        cXObject* const stray = obj;
        RemoveObject(stray);
        obj = nullptr;
        delete stray;
    }
    for (cXObject*& obj : highPile) {
        if (!obj) continue;
        cXObject* const stray = obj;
        RemoveObject(stray);
        obj = nullptr;
        delete stray;
    }
    // Swapping with an empty vector gives the storage back, which clear would not promise.
    std::vector<cXObject*>().swap(fObjectTable);
    std::vector<uint32_t>().swap(fIdleMap);
    fInited = false;
}

void ObjectModule::LoadGlobalRoutingSlots()
{
    fGlobalRoutingSlots.clear();
    SlotLoader loader(ObjectFolder::GetGlobNamespaceID());
    loader.Load(kGlobalSlotsID, nullptr, &fGlobalRoutingSlots, nullptr, nullptr);
}

// The definition decides the class, and a selector without one builds a plain cXObject of kind 0.
// Kind 8 gives a portal when multi-tile and nothing when single-tile; kind 2 gives a person only
// when single-tile. A null result can also mean that memory ran out, since the allocations do not
// throw.
cXObject* ObjectModule::ConstructObject(ObjSelector* sel, cXMTObject* lead)
{
    if (!sel) return nullptr;
    const ObjDefinition def = sel->GetDefinition();
    const int32_t kind = def ? def.Get<DL::type>() : 0;
    if (!def || ObjSelector::IsSingleTile(def)) {
        if (kind == kPersonKind) return new (std::nothrow) cXPerson(sel, this);
        if (kind == kPortalKind || kind == kNothingKind) return nullptr;
        return new (std::nothrow) cXObject(sel, this);
    }
    if (kind == kPortalKind) return new (std::nothrow) cXPortal(sel, lead, this);
    return new (std::nothrow) cXMTObject(sel, lead, this);
}

// Settles the id first and links the object last, so a refusal leaves the object unregistered and
// still the caller's to delete.
int16_t ObjectModule::AddObject(cXObject* obj, int16_t id, bool atEnd)
{
    if (!obj) return 0;
    int32_t wanted = id;
    // Takes the first gap: with 1, 2 and 4 in use the answer is 3. A full table gives one past its
    // end, and the table grows below. A client starts looking at 1025.
    if (wanted == 0) {
        wanted = _pApp && _pApp->GetGameState() == GAME_STATE_CLIENT ? kFirstClientID : 1;
        while (wanted <= int32_t(fObjectTable.size()) && fObjectTable[size_t(wanted - 1)]) ++wanted;
    }
    if (wanted < 1) return 0;
    // This value asks for any free reserved id. If the first free place is 3, the object gets
    // 16387.
    if (wanted == kAnyHighID) {
        int32_t k = 0;
        while (k < kNumHighIDs && highPile[k]) ++k;
        if (k == kNumHighIDs) return 0;
        wanted = kFirstHighID + k;
        highPile[k] = obj;
    } else {
        if (int32_t(fObjectTable.size()) < wanted) {
            fObjectTable.resize(size_t(wanted), nullptr);
            fIdleMap.resize(size_t(wanted), 0);
        }
        if (fObjectTable[size_t(wanted - 1)]) return 0;
        // A reserved id given twice would drop the object holding it.
        if (IsHighID(wanted) && highPile[wanted - kFirstHighID]) return 0;
        if (IsHighID(wanted)) {
            highPile[wanted - kFirstHighID] = obj;
        } else {
            fObjectTable[size_t(wanted - 1)] = obj;
            // The low half reads back as idle status -1, and the high half clears the flags a
            // former holder of the id may have left.
            fIdleMap[size_t(wanted - 1)] = 0xFFFF;
        }
    }

    obj->SetID(int16_t(wanted));
    // Adding at the front puts the newest object first in simulation order. In an empty list the
    // object becomes both ends.
    if (atEnd) {
        obj->SetNext(nullptr);
        if (fLast) fLast->SetNext(obj);
        else fFirst = obj;
        fLast = obj;
    } else {
        obj->SetNext(fFirst);
        fFirst = obj;
        if (!fLast) fLast = obj;
    }
    if (obj->IsPerson()) {
        if (cXPerson* const person = obj->GetPerson()) fPeople.push_back(person);
    }
    if (cXPortal* const portal = obj->GetPortal()) {
        // A portal whose type has no tree for this entry point is still added as an object, but is
        // not listed in fPortals.
        if (obj->GetTreeID(kOEP_portal) != 0) fPortals.push_back(portal);
    }
    PollMemoryMeter();
    return int16_t(wanted);
}

int16_t ObjectModule::MakeNewOutOfWorldObject(ObjSelector* sel, const int16_t* ids)
{
    if (!sel) return 0;
    if (iResFile* const file = GetNamespaceFile(sel->GetNamespaceID())) file->ValidFile();
    const ObjDefinition def = sel->GetDefinition();
    if (!def || ObjSelector::IsSingleTile(def)) {
        cXObject* const obj = ConstructObject(sel, nullptr);
        if (!obj) return 0;
        const int16_t id = AddObject(obj, ids ? ids[0] : int16_t(0));
        // The object was refused and is in no list, so a plain delete is enough.
        if (id == 0) {
            delete obj;
            return 0;
        }
        obj->Initialize();
        EGlobal::AllocInstance(obj);
        obj->JustBorn();
        obj->SetMiscFlag(cXObject::kMF_OutOfWorld, true);
        obj->Reset(true);
        obj->SetData(41, def ? def.Get<DL::price>() : int16_t(0));
        SetZadFlag(id, kSF_Enabled, true);
        // Announced last, when the object is initialised, priced and enabled.
        GlobalDispatch(kCmdObjectCreated, id);
        return id;
    }
    // A multi-tile object is made from its master definition; asking for one of its parts gives 0.
    if (!ObjSelector::IsMasterObject(def)) return 0;

    ObjectFolder* const folder = sel->GetFolder();
    cXMTObject* first = nullptr;
    cXObject* last = nullptr;
    bool failed = false;
    bool idsRanOut = false;
    int32_t n = 0;
    ObjSelector* part = folder ? folder->GetLeadSelector(sel) : nullptr;
    // The lead part is built first because the other parts receive it as their lead. The numbered
    // parts follow, and the lead is skipped if it turns up among them.
    for (int32_t sub = 0; part; part = folder->GetNthSubSelector(sel, sub++)) {
        if (first && part == first->GetSelector()) continue;
        int16_t want = 0;
        // A zero ends the list: with ids 12, 0, 40 the first part asks for 12, the rest take free
        // ids and 40 is not read. A list without a zero needs an entry for each part.
        if (ids && !idsRanOut) {
            want = ids[n];
            if (want == 0) idsRanOut = true;
        }
        ++n;
        cXObject* const obj = ConstructObject(part, first);
        if (!obj || AddObject(obj, want) == 0) {
            // obj may be null here, which delete accepts. One failed part condemns the whole
            // object, but the loop still runs through the remaining parts.
            delete obj;
            failed = true;
            continue;
        }
        obj->Initialize();
        EGlobal::AllocInstance(obj);
        obj->JustBorn();
        if (!first) first = obj->GetMTObject();
        last = obj;
    }
    if (failed || !first) {
        if (first) KillOutOfWorldObject(first->GetID(), false);
        return 0;
    }
    const int16_t id = first->GetID();
    // The price goes on the first part alone and Reset is called once, on the last part built,
    // while the two flags are set on every part.
    first->SetData(41, def.Get<DL::price>());
    last->Reset(true);
    for (cXObject* p : GroupOf(first)) {
        p->SetMiscFlag(cXObject::kMF_OutOfWorld, true);
        SetZadFlag(p->GetID(), kSF_Enabled, true);
    }
    GlobalDispatch(kCmdObjectCreated, id);
    return id;
}

// Failure needs no checks in between: a null selector gives id 0, and id 0 finds no object.
cXPerson* ObjectModule::CreateNeighbor(Neighbor* n)
{
    ObjectFolder* const folder = GetObjectFolder();
    ObjSelector* const sel = n && folder ? folder->GetSelectorByGUID(n->GetGUID()) : nullptr;
    cXObject* const obj = GetObjectFromID(MakeNewOutOfWorldObject(sel));
    return obj ? obj->GetPerson() : nullptr;
}

std::vector<cXObject*> ObjectModule::GroupOf(cXObject* obj) const
{
    std::vector<cXObject*> parts;
    cXMTObject* const mt = obj ? obj->GetMTObject() : nullptr;
    if (!mt) {
        if (obj) parts.push_back(obj);
        return parts;
    }
    // Two guards end a damaged chain: a part met twice stops the walk, and the limit bounds its
    // length. An object that is not multi-tile is a group of one, and null gives an empty group.
    const size_t limit = size_t(GetNumObjects()) + 1;
    for (cXMTObject* p = mt->GetFirstMultiTileObject(); p && parts.size() < limit; p = p->GetNextMultiTileObject()) {
        if (std::find(parts.begin(), parts.end(), p) != parts.end()) break;
        parts.push_back(p);
    }
    return parts;
}

// The list is singly linked, so the predecessor is found by walking from the front. Removing the
// sole object leaves both ends null.
void ObjectModule::Unlink(cXObject* obj)
{
    cXObject* prev = nullptr;
    for (cXObject* p = fFirst; p; prev = p, p = p->GetNext()) {
        if (p != obj) continue;
        if (prev) prev->SetNext(p->GetNext());
        else fFirst = p->GetNext();
        if (fLast == p) fLast = prev;
        p->SetNext(nullptr);
        return;
    }
}

void ObjectModule::RemoveObject(cXObject* obj)
{
    if (!obj) return;
    const int32_t id = obj->GetID();
    // The object must be the one stored under its id. Otherwise nothing is touched, so an object
    // that was refused or already removed cannot evict the present holder.
    const bool inTable = id >= 1 && id <= int32_t(fObjectTable.size()) && fObjectTable[size_t(id - 1)] == obj;
    // Reserved ids live beside the table; their slot is cleared the same way
    // so that emptying the module ends.
    const bool inHighPile = IsHighID(id) && highPile[id - kFirstHighID] == obj;
    if (!inTable && !inHighPile) return;
    if (inTable) fObjectTable[size_t(id - 1)] = nullptr;
    if (inHighPile) highPile[id - kFirstHighID] = nullptr;
    Unlink(obj);
    fKillQueue.erase(std::remove(fKillQueue.begin(), fKillQueue.end(), int16_t(id)), fKillQueue.end());
    // For an object that is no person or portal these look for null, which AddObject does not
    // store, so nothing is erased. The tile map and the status word are not cleared here;
    // AddObject resets the word when an ordinary id is used again.
    fPeople.erase(std::remove(fPeople.begin(), fPeople.end(), obj->GetPerson()), fPeople.end());
    fPortals.erase(std::remove(fPortals.begin(), fPortals.end(), obj->GetPortal()), fPortals.end());
    fDisablers.erase(std::remove(fDisablers.begin(), fDisablers.end(), obj), fDisablers.end());
    if (fTutorialObject == obj) fTutorialObject = nullptr;
}

void ObjectModule::EnableBuyAndBuild(cXObject* obj)
{
    // One entry goes per call, so an object that disabled the tools twice must enable them twice.
    const auto it = std::find(fDisablers.begin(), fDisablers.end(), obj);
    if (it != fDisablers.end()) fDisablers.erase(it);
}

cXObject* ObjectModule::GetObjectFromID(int32_t id) const
{
    if (IsHighID(id)) return highPile[id - kFirstHighID];
    if (id < 1 || id > int32_t(fObjectTable.size())) return nullptr;
    return fObjectTable[size_t(id - 1)];
}

cXObject* ObjectModule::GetObject(int32_t index) const
{
    // Ordinary objects are indexed from 0 here, so index 0 holds id 1, while reserved ids are
    // passed as they are. Gaps in the table give null.
    if (IsHighID(index)) return highPile[index - kFirstHighID];
    return index >= 0 && index < int32_t(fObjectTable.size()) ? fObjectTable[size_t(index)] : nullptr;
}

// Gaps in the table are counted: ids 1 and 5 alone give 5. The result is an upper bound on the
// live objects, which is what the guards on hierarchy walks need.
int32_t ObjectModule::GetNumObjects() const
{
    int32_t n = int32_t(fObjectTable.size());
    for (const cXObject* p : highPile) n += p != nullptr;
    return n;
}

// If several objects share the type, the lowest ordinary id wins, and reserved ids are searched
// last.
cXObject* ObjectModule::GetObjectByGUID(int32_t guid) const
{
    for (cXObject* const obj : fObjectTable)
        if (obj && obj->GetSelector() && obj->GetSelector()->GetGUID() == guid) return obj;
    for (cXObject* const obj : highPile)
        if (obj && obj->GetSelector() && obj->GetSelector()->GetGUID() == guid) return obj;
    return nullptr;
}

cXPerson* ObjectModule::GetPersonByGUID(int32_t guid) const
{
    for (cXPerson* const person : fPeople)
        if (person->GetSelector() && person->GetSelector()->GetGUID() == guid) return person;
    return nullptr;
}

// Start with 0 and pass each returned person's id to get the next. Null means the end or an
// unknown id, so removing the current person before asking again ends the walk early.
cXPerson* ObjectModule::GetNextPerson(uint16_t id) const
{
    if (fPeople.empty()) return nullptr;
    if (id == 0) return fPeople.front();
    for (size_t i = 0; i < fPeople.size(); ++i) {
        if (uint16_t(fPeople[i]->GetID()) != id) continue;
        return i + 1 < fPeople.size() ? fPeople[i + 1] : nullptr;
    }
    return nullptr;
}

// obj is compared and not dereferenced, so a pointer to an object that may be gone can be tested.
bool ObjectModule::IsValidObject(const cXObject* obj) const
{
    for (const cXObject* p = fFirst; p; p = p->GetNext())
        if (p == obj) return true;
    return false;
}

bool ObjectModule::SetTutorialObject(cXObject* obj)
{
    if (fTutorialObject && obj) return false;
    fTutorialObject = obj;
    return true;
}

uint32_t* ObjectModule::StatusWord(int32_t id)
{
    return id >= 1 && id <= int32_t(fIdleMap.size()) ? &fIdleMap[size_t(id - 1)] : nullptr;
}

const uint32_t* ObjectModule::StatusWord(int32_t id) const
{
    return id >= 1 && id <= int32_t(fIdleMap.size()) ? &fIdleMap[size_t(id - 1)] : nullptr;
}

uint32_t ObjectModule::GetStatusWord(int32_t id) const
{
    const uint32_t* const w = StatusWord(id);
    return w ? *w : 0;
}

// Flags are stored 16 bits up: kSF_HasError, 4, is 0x00040000 in the word.
bool ObjectModule::GetZadFlag(int32_t id, ZadFlag flag) const
{
    const uint32_t* const w = StatusWord(id);
    return w && ((*w >> 16) & flag) != 0;
}

void ObjectModule::SetZadFlag(int32_t id, ZadFlag flag, bool on)
{
    uint32_t* const w = StatusWord(id);
    if (!w) return;
    *w &= ~(uint32_t(flag) << 16);
    if (on) *w |= uint32_t(flag) << 16;
}

int32_t ObjectModule::GetIdleStatus(int32_t id) const
{
    const uint32_t* const w = StatusWord(id);
    // The cast restores the sign, so a stored 0xFFFE reads as -2.
    return w ? int16_t(*w & 0xFFFF) : 0;
}

void ObjectModule::SetIdleStatus(int32_t id, int32_t status)
{
    uint32_t* const w = StatusWord(id);
    // The mask keeps the flags, and a negative status is cut to 16 bits so that it cannot spill
    // into them.
    if (w) *w = (*w & 0xFFFF0000u) | (uint32_t(status) & 0xFFFFu);
}

void ObjectModule::ClearIdleStatus(int32_t id)
{
    cXObject* const obj = GetObjectFromID(id);
    const int32_t status = GetIdleStatus(id);
    // Negative values mean that no status is waiting to be handed back. The frame's current node
    // must still be primitive 0 and have a parameter, or the write would change the locals of some
    // other step.
    if (obj && status >= 0) {
        StackElem* const frame = obj->GetMainZadElem();
        Behavior* const beh = frame ? frame->GetBehavior() : nullptr;
        BehaviorNode node;
        if (beh && beh->GetNodeRef(frame->GetTreeID(), frame->fNodeNum, &node) && node.GetPrimCode() == 0 &&
            frame->fNumParams > 0)
            frame->GetParams()[0] = int16_t(status);
    }
    SetIdleStatus(id, -2);
}

int16_t ObjectModule::GetTileObjectID(int32_t x, int32_t y) const
{
    return x >= 0 && x < kMapSize && y >= 0 && y < kMapSize ? fObjectMap[y][x] : 0;
}

void ObjectModule::SetTileObjectID(int32_t x, int32_t y, int16_t id)
{
    if (x >= 0 && x < kMapSize && y >= 0 && y < kMapSize) fObjectMap[y][x] = id;
}

void ObjectModule::OffsetObjectMap(const CTilePt& d)
{
    // Built in a separate array because shifting in place would read entries already overwritten.
    // With an offset of (2, 0) the id at x = 5 moves to x = 7, columns 0 and 1 become 0, and ids
    // pushed over the edge are dropped.
    int16_t shifted[kMapSize][kMapSize] = {};
    for (int32_t y = 0; y < kMapSize; ++y)
        for (int32_t x = 0; x < kMapSize; ++x) shifted[y][x] = GetTileObjectID(x - d.mX, y - d.mY);
    std::copy(&shifted[0][0], &shifted[0][0] + kMapSize * kMapSize, &fObjectMap[0][0]);
}

void ObjectModule::ClearAwarenessOfObject(cXObject* obj)
{
    for (cXPerson* const person : fPeople) person->SetAwareOfObjectKilled(obj);
}

void ObjectModule::CleanupPeople(cXObject* obj)
{
    // The person being cleaned up after is skipped, so it is not asked to drop itself.
    for (cXPerson* const person : fPeople)
        if (static_cast<cXObject*>(person) != obj) person->Cleanup(obj);
}

void ObjectModule::RelationshipAccessed(Neighbor* a, Neighbor* b, int32_t, bool changed)
{
    // Reads are ignored. A change is reported for both neighbours, and the flag is set even
    // without a neighbourhood.
    if (!changed) return;
    if (Neighborhood* const hood = GetNeighborhood()) {
        hood->RelationshipsChanged(a);
        hood->RelationshipsChanged(b);
    }
    fPersonRelationshipsChanged = true;
}
