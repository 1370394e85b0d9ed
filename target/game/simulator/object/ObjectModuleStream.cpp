// The object module's save: 'ObjM' (the directory of ids and types, each
// object's record with its status word, the tutorial object, the disablers
// and the last typed name) and the 'DUMP' list of types whose objects die
// after a load. A read never trusts a saved id or link: ids below 1, twice
// given or of types that build nothing fail it; links naming nothing, or
// leading round in circles, are cut before the objects' own PostLoad.
#include "target/game/simulator/object/ObjectModule.h"

#include "common/base/core/ByteOrder.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/EVoksDataManager.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/PassiveInfluenceSystem.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/RelMatrix.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/qdata/iResFile.h"
#include "target/game/simulator/utility/BString.h"
#include "target/game/simulator/utility/StringBuffer.h"

#include <algorithm>

namespace {
using DL = ObjDefinitionLayout;

// Objects of this type are read as the killed type, so they take up their record and then die.
constexpr int32_t kStreamNothingKind = 9;
constexpr int16_t kResID = 1;

// The folder may be null, in which case only the killed type's GUID is recognised; no selector at
// all is not a placeholder.
bool IsPlaceholderType(ObjectFolder* folder, const ObjSelector* sel)
{
    if (!sel) return false;
    return (folder && sel == folder->GetPlaceholder()) || sel->GetGUID() == ObjectFolder::kKilledTypeGUID;
}
}  // namespace

// Prepares the folder, the objects and the neighborhood's dataset flags before the stream is
// written, and returns the stream's result or -1 without a file.
int32_t ObjectModule::Save(iResFile* file)
{
    if (!file) return -1;
    ObjectFolder* const folder = GetObjectFolder();
    if (folder) folder->PrepareForModuleSave(file);
    Neighborhood* const hood = GetNeighborhood();
    const int32_t lot = EGlobal::GetHouse() ? EGlobal::GetHouse()->GetLotNum() : 0;
    // Old flags for this lot go first, so a dataset whose last object has left does not stay
    // flagged.
    if (hood) hood->ResetFlagsForLot(lot);
    for (cXObject* p = fFirst; p; p = p->GetNext()) {
        p->PreSave();
        ObjSelector* const sel = p->GetSelector();
        if (!sel || !sel->GetResData()) continue;
        std::vector<uint32_t> datasets;
        collectResInfoForSel(sel, datasets);
        // Only the first dataset collected for a type is flagged.
        if (hood && !datasets.empty()) hood->FlagDatasetForLot(datasets.front(), lot, true);
    }
    ResetRelMatrixStats();
    const int32_t result = ReconSaveObject(this, file, kObjMResType, kResID, GetSaveFileVersion());
    LogRelMatrixStats();

    // Writes an empty list of zero bytes, from which PostLoad reads no types to kill.
    if (Memory::HandleNode* const dump = Memory::HAlloc_nodbg(0)) {
        char none[1];
        file->Add(dump, kDumpResType, kResID, StringBuffer(none, sizeof none), false);
        // The handle is freed here only when adding it failed; after a successful Add it must be
        // left alone.
        if (file->GetError() != 0) Memory::HFree(dump);
        else file->Write(dump);
    }
    return result;
}

int32_t ObjectModule::Load(iResFile* file)
{
    if (!file) return -1;
    if (ObjectFolder* const folder = GetObjectFolder()) {
        folder->FreeUnusedData();
        folder->PrepareForModuleLoad(file);
    }
    // The old objects must go before the read, because ReadDirectory fails on an id that is
    // already taken.
    KillAllObjects();
    m_savedObjects = 0;
    m_unreadObjects = 0;
    int32_t version = 0;
    const int32_t result = ReconLoadObject(this, file, kObjMResType, kResID, &version);
    // The tile map is rebuilt from the loaded locations, even after a failed read, which leaves it
    // all zero if no object remains.
    std::fill(&fObjectMap[0][0], &fObjectMap[0][0] + kMapSize * kMapSize, int16_t(0));
    for (cXObject* p = fFirst; p; p = p->GetNext()) {
        const int32_t x = p->GetLocation().x.Integer(), y = p->GetLocation().y.Integer();
        // Data 26 is the id of the parent, so held objects are left off the map, as are locations
        // outside it.
        if (x >= 0 && x < kMapSize && y >= 0 && y < kMapSize && p->GetData(26) == 0) SetTileObjectID(x, y, p->GetID());
    }
    if (result == 0) {
        // Runs only after a good read, and makes any global object that the save did not contain.
        UpdateZadObjects();
        CheckIntegrity();
    }
    fPersonRelationshipsChanged = true;
    return result;
}

void ObjectModule::PostLoad(iResFile* file, int32_t version, Globs::TransitionType transition)
{
    std::vector<int16_t> ids;
    for (cXObject* p = fFirst; p; p = p->GetNext()) ids.push_back(p->GetID());
    // An object's load tree may kill others: each is found again by its id.
    for (const int16_t id : ids) {
        if (cXObject* const obj = GetObjectFromID(id)) obj->PostLoad(version, transition);
    }

    Memory::HandleNode* const dump = file ? file->GetByID(kDumpResType, kResID, nullptr) : nullptr;
    const auto* const bytes = static_cast<const uint8_t*>(Memory::HLock(dump));
    // Whole words only; up to three bytes at the end are ignored.
    const uint32_t words = Memory::HGetSize(dump) / 4;
    // Collected first and killed afterwards, since a kill would upset the walk over the list. An
    // id listed twice does no harm, as KillObject returns when it finds nothing.
    std::vector<int16_t> dumped;
    for (uint32_t i = 0; bytes && i < words; ++i) {
        const auto guid = int32_t(LoadBE32(bytes + 4 * i));
        for (cXObject* p = fFirst; p; p = p->GetNext())
            if (p->GetSelector() && p->GetSelector()->GetGUID() == guid) dumped.push_back(p->GetID());
    }
    Memory::HUnlock(dump);
    for (const int16_t id : dumped) KillObject(id);
    // Load trees and the kills above may have queued more; they die now and not after the first
    // tick.
    KillQueueFlush();
}

// A reference is stored as an id, with 0 for null. Reading can only find objects that already
// exist, so references must come after the directory in the stream.
void ObjectModule::DoReconObject(ReconBuffer* r, cXObject** obj)
{
    int16_t id = *obj ? (*obj)->GetID() : int16_t(0);
    r->Recon16(&id, 1);
    if (r->IsReading()) *obj = GetObjectFromID(id);
}

void ObjectModule::DoReconPerson(ReconBuffer* r, cXPerson** person)
{
    cXObject* obj = *person;
    DoReconObject(r, &obj);
    // An id that names an object but not a person reads as null.
    if (r->IsReading()) *person = obj ? obj->GetPerson() : nullptr;
}

// Makes an empty object for each entry up to the closing zero; their contents follow in
// StreamRecords. On false the caller must discard what has been made so far.
bool ObjectModule::ReadDirectory(ReconBuffer* r, int32_t /*version*/, std::vector<cXObject*>* made)
{
    ObjectFolder* const folder = GetObjectFolder();
    int16_t id = 0;
    int16_t saveType = 0;
    while (ReadDirectoryEntry(r, id, saveType)) {
        // Counted before the checks, so the entry that fails the read is included.
        ++m_savedObjects;
        if (id < 1 || !folder || GetObjectFromID(id)) return false;
        ObjSelector* sel = folder->SelectorOfSaveType(saveType);
        // A type the folder lacks reads as the killed type, and dies after
        // the read.
        if (!sel || sel->GetGUID() == ObjectFolder::kKilledTypeGUID) ++m_unreadObjects;
        const ObjDefinition def = sel ? sel->GetDefinition() : ObjDefinition();
        if (def && def.Get<DL::type>() == kStreamNothingKind) sel = folder->GetSelectorByGUID(ObjectFolder::kKilledTypeGUID);
        cXObject* const obj = ConstructObject(sel, nullptr);
        if (!obj) return false;
        // Other records refer to objects by saved id, so an object under any other id would break
        // those links.
        if (AddObject(obj, id, true) != id) {
            // A reserved-slot request would hand out another id than saved.
            RemoveObject(obj);
            delete obj;
            return false;
        }
        made->push_back(obj);
    }
    // The loop ends in the same way at the closing zero and at a stream error; this tells them
    // apart.
    return !r->Failed();
}

// A save always writes true and compresses; a read follows what the save says.
void ObjectModule::ReconDirectoryHead(ReconBuffer* r)
{
    bool compress = true;
    r->ReconBool(&compress);
    if (compress) r->EnableCompression();
}

// False means the closing zero or a failed read; the type is read only after a valid id.
bool ObjectModule::ReadDirectoryEntry(ReconBuffer* r, int16_t& id, int16_t& saveType)
{
    id = 0;
    saveType = 0;
    r->Recon16(&id, 1);
    if (id == 0 || r->Failed()) return false;
    r->Recon16(&saveType, 1);
    return !r->Failed();
}

// Records are matched to objects by position alone, so the list must run in the order in which the
// directory was written.
void ObjectModule::StreamRecords(ReconBuffer* r, int32_t version)
{
    ObjectFolder* const folder = GetObjectFolder();
    for (cXObject* p = fFirst; p && !r->Failed(); p = p->GetNext()) {
        const bool placeHolder = IsPlaceholderType(folder, p->GetSelector());
        if (r->IsReading()) p->Initialize();
        p->ReconStream(r, version, placeHolder);
        if (r->IsReading()) p->SetMiscFlag(cXObject::kMF_OutOfWorld, true);
        if (version >= 54) {
            int32_t word = int32_t(GetStatusWord(p->GetID()));
            r->Recon32(&word, 1);
            if (r->IsReading()) {
                // These versions kept no flags worth trusting: every object
                // runs, at the idle status it had.
                if (version <= 56) word = int32_t((uint32_t(word) & 0xFFFFu) | (uint32_t(kSF_Enabled) << 16));
                if (uint32_t* const w = StatusWord(p->GetID())) *w = uint32_t(word);
            }
        }
        // Skips whatever the object left unread in its record, so that the next object starts at
        // its own data.
        if (r->IsReading()) r->ReadToNextMark();
        r->ReconMark();
    }
}

// One routine for both directions, so each step must come in the same order for reading and
// writing. Parts that arrived with a later version are guarded by the version number.
void ObjectModule::DoStream(ReconBuffer* r, int32_t version)
{
    if (version >= 47) {
        ReconDirectoryHead(r);
        if (r->IsReading()) {
            m_savedObjects = 0;
            m_unreadObjects = 0;
            std::vector<cXObject*> made;
            if (!ReadDirectory(r, version, &made)) {
                r->SetFailed();
                DiscardObjects();
                // Every object of the save counts as unread, since none is kept.
                m_unreadObjects = m_savedObjects;
                return;
            }
        } else {
            ObjectFolder* const folder = GetObjectFolder();
            for (cXObject* p = fFirst; p; p = p->GetNext()) {
                int16_t id = p->GetID();
                r->Recon16(&id, 1);
                ObjSelector* sel = p->GetSelector();
                if (folder) folder->ReconSelector(&sel, r, true, version);
            }
            // Zero can close the directory because valid ids start at 1.
            int16_t end = 0;
            r->Recon16(&end, 1);
        }
        r->ReconMark();
        StreamRecords(r, version);
        // Must wait until all records are read, as a link may name an object that comes later in
        // the list.
        if (r->IsReading()) MendLoadedLinks();
        for (cXObject* p = fFirst; p; p = p->GetNext()) EGlobal::AllocInstance(p);
    }
    DoReconObject(r, &fTutorialObject);
    if (version >= 52) {
        int32_t count = int32_t(fDisablers.size());
        r->Recon32(&count, 1);
        if (r->IsReading()) {
            // Every reference costs at least a bit; one that names nothing
            // disables nothing.
            if (count < 0 || count > r->BitsLeft()) r->SetFailed();
            // Cleared before filling, so disablers from before the load do not remain.
            fDisablers.clear();
            for (int32_t i = 0; i < count && !r->Failed(); ++i) {
                cXObject* obj = nullptr;
                DoReconObject(r, &obj);
                if (obj) fDisablers.push_back(obj);
            }
        } else {
            for (cXObject*& obj : fDisablers) DoReconObject(r, &obj);
        }
        if (version < 64) {
            // Older saves hold a string here that is no longer used; it is still read to keep the
            // stream in step.
            BString dropped;
            r->ReconString(dropped);
        } else {
            r->ReconString(cXObject::sLastUserTypedName);
        }
    }
    // Catches a failure in the records, the disablers or the typed name, which the directory check
    // above cannot see.
    if (r->IsReading() && r->Failed()) {
        DiscardObjects();
        m_unreadObjects = m_savedObjects;
        return;
    }
    // Comes last because objects of this type still had records to be read, and other objects
    // could refer to them.
    KillObjectsOfGUID(ObjectFolder::kKilledTypeGUID);
    cSimulator* const sim = GetSimulator();
    if (PassiveInfluenceSystem* const pis = sim ? sim->GetPassiveInfluenceSystem() : nullptr) {
        for (cXObject* p = fFirst; p; p = p->GetNext())
            if (p->IsInWorld()) pis->MoveObjectInWorld(p);
    }
}

void ObjectModule::DiscardObjects()
{
    // Objects of a read that went wrong may not even be initialised: none of
    // their trees may run, and none of them is left half-read.
    while (fFirst) {
        cXObject* const obj = fFirst;
        RemoveObject(obj);
        // If RemoveObject did not take the object out, it is unlinked by force; otherwise the loop
        // would meet a deleted object.
        if (fFirst == obj) Unlink(obj);
        delete obj;
    }
    // Both would be left pointing at deleted objects.
    fTutorialObject = nullptr;
    fDisablers.clear();
}

void ObjectModule::KillObjectsOfGUID(int32_t guid)
{
    cXObject* p = fFirst;
    while (p) {
        if (!p->GetSelector() || p->GetSelector()->GetGUID() != guid) {
            p = p->GetNext();
            continue;
        }
        const int16_t id = p->GetID();
        KillObject(id);
        // One the kill could not take would be met again without end.
        if (GetObjectFromID(id) == p) {
            RemoveObject(p);
            delete p;
        }
        // Back to the head, since the kill may have deleted the neighbours of p too.
        p = fFirst;
    }
}

// First cuts links to objects that do not exist, then breaks circles, so that later walks up and
// down the hierarchy come to an end.
void ObjectModule::MendLoadedLinks()
{
    // A chain without repeats cannot be longer than the number of objects, so this bounds each
    // walk.
    const size_t limit = size_t(GetNumObjects()) + 1;
    for (cXObject* p = fFirst; p; p = p->GetNext()) {
        for (int32_t i = 0; i < p->HierCountSlots(); ++i) {
            ObjectSlot* const slot = p->GetHierSlot(i);
            const int16_t held = slot->GetObjectID();
            // An object that holds itself is cut here as well.
            if (held != 0 && (held == p->GetID() || !GetObjectFromID(held))) slot->SetObjectID(0);
        }
        if (p->GetData(26) != 0 && !GetObjectFromID(p->GetData(26))) {
            // The parent id and the slot within the parent go together: 0 and -1 mean not held.
            p->SetData(26, 0);
            p->SetData(14, -1);
        }
    }
    // Parents, and the stacks above each object: a walk that meets an object
    // twice is cut where it turns back.
    for (cXObject* p = fFirst; p; p = p->GetNext()) {
        std::vector<cXObject*> seen{p};
        for (cXObject* q = p; q && seen.size() <= limit;) {
            cXObject* const parent = q->HierGetParent();
            if (parent && std::find(seen.begin(), seen.end(), parent) != seen.end()) {
                // The cut falls on the object whose parent was already seen. If A lies in B and B
                // in A, the walk from A reaches B and frees B, and A stays in B.
                q->SetData(26, 0);
                q->SetData(14, -1);
                break;
            }
            seen.push_back(parent);
            q = parent;
        }
        seen.assign(1, p);
        // The same walk upwards, following only slot 0 of each object.
        for (cXObject* q = p; q && seen.size() <= limit;) {
            cXObject* const above = q->HierGetChild(0);
            if (above && std::find(seen.begin(), seen.end(), above) != seen.end()) {
                q->GetHierSlot(0)->SetObjectID(0);
                break;
            }
            seen.push_back(above);
            q = above;
        }
    }
}
