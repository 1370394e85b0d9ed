#include "target/game/simulator/object/ObjectModule.h"

#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Behavior.h"

#include <algorithm>

namespace {
ObjectModule* s_pObjectModule = nullptr;

bool IsHighID(int32_t id)
{
    return id >= ObjectModule::kFirstHighID && id < ObjectModule::kFirstHighID + ObjectModule::kNumHighIDs;
}
}  // namespace

ObjectModule* GetObjectModule() { return s_pObjectModule; }
void SetObjectModule(ObjectModule* module) { s_pObjectModule = module; }

ObjectModule::~ObjectModule()
{
    while (fFirst) {
        cXObject* const obj = fFirst;
        RemoveObject(obj);
        delete obj;
    }
}

int16_t ObjectModule::AddObject(cXObject* obj, int16_t id, bool atEnd)
{
    if (!obj) return 0;
    int32_t wanted = id;
    if (wanted == 0) {
        wanted = 1;
        while (wanted <= int32_t(fObjectTable.size()) && fObjectTable[size_t(wanted - 1)]) ++wanted;
    }
    if (wanted < 1) return 0;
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
            fIdleMap[size_t(wanted - 1)] = 0xFFFF;
        }
    }

    obj->SetID(int16_t(wanted));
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
    return int16_t(wanted);
}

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
    Unlink(obj);
    const int32_t id = obj->GetID();
    if (IsHighID(id) && highPile[id - kFirstHighID] == obj) highPile[id - kFirstHighID] = nullptr;
    if (id >= 1 && id <= int32_t(fObjectTable.size()) && fObjectTable[size_t(id - 1)] == obj)
        fObjectTable[size_t(id - 1)] = nullptr;
    fPeople.erase(std::remove(fPeople.begin(), fPeople.end(), obj->GetPerson()), fPeople.end());
    if (fTutorialObject == obj) fTutorialObject = nullptr;
}

void ObjectModule::KillObject(int16_t id)
{
    cXObject* const obj = GetObjectFromID(id);
    if (!obj) return;
    RemoveObject(obj);
    delete obj;
}

cXObject* ObjectModule::GetObjectFromID(int32_t id) const
{
    if (IsHighID(id)) return highPile[id - kFirstHighID];
    if (id < 1 || id > int32_t(fObjectTable.size())) return nullptr;
    return fObjectTable[size_t(id - 1)];
}

cXObject* ObjectModule::GetObject(int32_t index) const
{
    if (IsHighID(index)) return highPile[index - kFirstHighID];
    return index >= 0 && index < int32_t(fObjectTable.size()) ? fObjectTable[size_t(index)] : nullptr;
}

int32_t ObjectModule::GetNumObjects() const
{
    int32_t n = int32_t(fObjectTable.size());
    for (const cXObject* p : highPile) n += p != nullptr;
    return n;
}

bool ObjectModule::IsValidObject(const cXObject* obj) const
{
    for (const cXObject* p = fFirst; p; p = p->GetNext())
        if (p == obj) return true;
    return false;
}

uint32_t* ObjectModule::StatusWord(int32_t id)
{
    return id >= 1 && id <= int32_t(fIdleMap.size()) ? &fIdleMap[size_t(id - 1)] : nullptr;
}

const uint32_t* ObjectModule::StatusWord(int32_t id) const
{
    return id >= 1 && id <= int32_t(fIdleMap.size()) ? &fIdleMap[size_t(id - 1)] : nullptr;
}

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
    return w ? int16_t(*w & 0xFFFF) : 0;
}

void ObjectModule::SetIdleStatus(int32_t id, int32_t status)
{
    uint32_t* const w = StatusWord(id);
    if (w) *w = (*w & 0xFFFF0000u) | (uint32_t(status) & 0xFFFFu);
}

void ObjectModule::ClearIdleStatus(int32_t id)
{
    cXObject* const obj = GetObjectFromID(id);
    const int32_t status = GetIdleStatus(id);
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

void ObjectModule::CleanupPeople(cXObject* obj)
{
    for (cXPerson* const person : fPeople)
        if (static_cast<cXObject*>(person) != obj) person->Cleanup(obj);
}

bool ObjectModule::PostZad(bool) { return false; }

void ObjectModule::DayChanged()
{
    for (cXObject* obj = fFirst; obj; obj = obj->GetNext()) obj->DayPassed();
}
