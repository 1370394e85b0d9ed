// The neighbourhood manager. Every operation that writes a house back first
// reads all it needs: a house whose tables do not read whole is left as it
// was, since writing a discard list from a partial table could delete the
// wrong objects when the house is next entered.
#include "target/game/hub/HoodManager.h"

#include "common/base/core/ByteOrder.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/RelMatrix.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/qdata/Memory.h"
#include "target/game/simulator/utility/StringBuffer.h"

#include <memory>
#include <vector>

namespace {

using DL = ObjDefinitionLayout;

// The type table and object map read here are those of the object folder and object module, so
// these three resource types are taken from their constants and must stay equal to them.
constexpr int32_t kDiscardResType = ObjectModule::kDumpResType;
constexpr int32_t kObjectMapResType = ObjectModule::kObjMResType;
constexpr int32_t kTypeTableResType = ObjectFolder::kSaveTypeResType;

// Object kinds by definition type that an eviction looks at.
constexpr int16_t kWallHungType = 4;
// Evicting a household marks selectors of the person and pet kinds when GuidIsOk accepts their
// GUID; wall-hung ones go through DeleteSelectorOnEvict instead.
constexpr int16_t kPersonKindType = 2;
constexpr int16_t kPetKindType = 34;

// Objects with this GUID are killed in a first pass of ResetLotObjects, before the general walk
// over the lot.
constexpr int32_t kRemovedOnResetGUID = 0x40E65EA3;
constexpr int32_t kKeepOutOfPristineGUID = 0x3FD182D0;
// Index of an object data value: an object holding 10 or 30 here is killed by the lot reset rather
// than reset.
constexpr int32_t kRemovalData = 59;
// Index of the one data value that ResetLotObjects carries across an object's reset.
constexpr int32_t kKeptData = 0;
constexpr int32_t kDepreciationLimitData = 41;
constexpr int16_t kSimGlobalJustMovedIn = 22;

// Given to motives 5 to 10 and 12 to 15 by ResetNeighbors; the others get 0.
constexpr float kRestedMotive = 20.0f;

int32_t SaveVersion()
{
    return GetSaveFileVersion();
}

// A missing table reads as empty; any other error is a table that failed.
bool ReadTable(ReconObject* table, iResFile* file, int16_t id)
{
    // A null table file is not tested here; LoadHouseData turns it away before the first call.
    const int32_t result = ReconBuilder::Reconstitute(table, file, id, nullptr);
    return result == 0 || result == kResErrNoSuchResource;
}

// Brings the house's contents into the save image, makes it the current house and fills recon from
// it. On false, recon may be partly filled and must not be passed to WriteHouse.
bool ReadHouse(int house, HouseRecon& recon)
{
    NghResFile* const image = GetNghResFile();
    if (!image) return false;
    image->LoadHouseContents(uint32_t(house), nullptr, false);
    image->SetCurrentHouse(uint32_t(house));
    const bool read = recon.LoadHouseData(image);
    image->SetCurrentHouse(uint32_t(house));
    return read;
}

// Call only after ReadHouse succeeded for the same house: that call proves the image exists, which
// is not tested again here. The discard list has to enter the image before the house contents are
// saved, or the saved house would lack the new marks.
void WriteHouse(int house, const HouseRecon& recon)
{
    NghResFile* const image = GetNghResFile();
    recon.SaveHouseData(image, SaveVersion());
    image->SaveHouseContents(uint32_t(house), nullptr);
    image->FlushHouseContents(uint32_t(house));
}

// "#house" and the house number, at least two digits.
BString2 HouseName(int32_t house)
{
    // Examples: 7 gives "#house07", 123 gives "#house123" and -5 gives "#house-05". The longest
    // result is 6 letters, a sign, 10 digits and the terminator, 18 of the 24 places.
    char16_t text[24] = u"#house";
    int32_t at = 6;
    // Negating as unsigned keeps the lowest int32_t defined: its magnitude 2147483648 does not fit
    // a signed value, but does fit here and takes exactly the ten digits reserved.
    uint32_t magnitude = house < 0 ? 0u - uint32_t(house) : uint32_t(house);
    if (house < 0) text[at++] = u'-';
    char16_t digits[10];
    int32_t n = 0;
    // Digits are collected lowest first and copied out backwards below. The loop runs at least
    // once, so 0 yields one digit and, after padding, "00".
    do {
        digits[n++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (n < 2) digits[n++] = u'0';
    while (n > 0) text[at++] = digits[--n];
    text[at] = 0;
    return BString2(text);
}

// Returns the loaded lot to its starting condition in three passes: kill the unique objects, kill
// or reset each remaining object, then update chair facing. The house is saved at the end, so all
// changes must come before that.
void ResetLotObjects(ObjectModule& module)
{
    // Each kill takes at least one object: the bound only guards a kill
    // that would take none.
    for (int32_t left = module.GetNumObjects(); left >= 0; --left) {
        // Looked up afresh on each pass, because the kill before it may have taken more than the
        // object it named.
        cXObject* const unique = module.GetObjectByGUID(kRemovedOnResetGUID);
        if (!unique) break;
        module.KillObject(unique->GetID());
    }
    // With no neighbourhood the test is made for lot 0.
    const bool freeplay = Neighborhood::IsFreeplayLot(GetNeighborhood() ? GetNeighborhood()->GetHouseNumber() : 0);
    ObjectFolder* const folder = GetObjectFolder();
    for (cXObject* obj = module.GetFirst(); obj;) {
        // Taken before the kill below, since obj can no longer be asked for its successor
        // afterwards.
        cXObject* const next = obj->GetNext();
        ObjSelector* const sel = obj->GetSelector();
        const int16_t state = obj->GetData(kRemovalData);
        if (state == 10 || state == 30 || (sel && sel->GetGUID() == kKeepOutOfPristineGUID)) {
            module.KillObject(obj->GetID());
        } else {
            // Read before the attributes are cleared and the object is reset, and written back
            // after both, so neither step can lose it.
            const int16_t value = obj->GetData(kKeptData);
            // The depreciation limit comes from the master selector's definition, or from the
            // object's own selector when there is no folder. Without a definition the limit
            // becomes 0.
            ObjSelector* const master = folder && sel ? folder->GetMasterSelector(sel) : sel;
            const ObjDefinition def = master ? master->GetDefinition() : ObjDefinition();
            obj->SetData(kDepreciationLimitData, def ? def.Get<DL::depreciationLimit>() : int16_t(0));
            obj->ClearAttributes();
            obj->Reset(false);
            obj->SetData(kKeptData, value);
            if (freeplay) obj->SetWasPlacedByPlayer(true);
        }
        obj = next;
    }
    // A separate pass, so that facing is worked out once the kills and resets of the whole lot are
    // done.
    for (cXObject* obj = module.GetFirst(); obj; obj = obj->GetNext()) obj->UpdateChairFacing();
    // An empty lot ends here: no lot data is computed, the funds stay as they are and the house is
    // not saved.
    if (!module.GetFirst()) return;
    House::ComputeAndStoreLotData();
    // Funds are zeroed on story lots only; a freeplay lot keeps its own.
    if (!freeplay) {
        if (cSimulator* const sim = GetSimulator()) sim->SetFunds(0);
    }
    // Sent before the save, so that whatever objects change in answer is part of the saved house.
    module.BroadcastMessage("msg:show special", 0);
    if (Neighborhood* const hood = GetNeighborhood()) hood->SaveHouse(GetNghResFile());
}

// Resets the family of one 'FAMI' resource; false when its save failed.
bool ResetFamily(NghResFile& image, int16_t id)
{
    // The resource id carries two things: one bit that tells a player family from an ordinary one,
    // and the family number in the remaining bits. LoadFamily is given the bare number.
    const bool player = (id & PlayerFamilyImpl::kPlayerResIDBit) != 0;
    const int32_t number = id & ~PlayerFamilyImpl::kPlayerResIDBit;
    std::unique_ptr<FamilyImpl> family(player ? new PlayerFamilyImpl(-1) : new FamilyImpl(-1));
    family->LoadFamily(&image, number);
    // Numbers from 1 up to the modifiable count keep their name and, for player families, their
    // house and money. The rest lose these and are renamed after their house.
    const bool modifiable = number >= 1 && number <= int32_t(NghResFile::GetNumModifiableFamilies());
    if (player) {
        // These four values are read before ClearFamily wipes the record and put back after it.
        // For a family outside the modifiable range they are replaced by 0.
        const int32_t house = modifiable ? family->GetHouseNumber() : 0;
        const int32_t funds = modifiable ? family->GetFunds() : 0;
        const int32_t petPoints = modifiable ? family->GetPetPoints() : 0;
        const int32_t value = modifiable ? family->GetHouseValue() : 0;
        family->ClearFamily();
        family->SetHouseNumber(house);
        family->SetFunds(funds);
        family->SetPetPoints(petPoints);
        family->SetHouseValue(value);
    }
    // Must follow the block above, as the name uses the house number left there: a player family
    // outside the range has house 0 and becomes "#house00", while an ordinary one keeps its loaded
    // number, so house 12 gives "#house12".
    if (!modifiable) family->SetName(HouseName(family->GetHouseNumber()));
    return family->SaveFamily(&image, SaveVersion());
}

}  // namespace

// ---------------------------------------------------------------- house records

void ObjectSaveTypeTable3::DoStream(ReconBuffer* rb, int32_t version)
{
    // One routine serves both directions, so the order of fields in an entry is left to the
    // folder's shared read and write functions.
    HouseRecon& h = *m_pOwner;
    ObjectFolder::SaveTypeEntry entry;
    if (!rb->IsReading()) {
        for (int32_t i = 0; i < h.m_iNumSelectors; ++i) {
            const HRSelector& s = h.m_selectors[i];
            // A discarded selector is left out of the written table, so reading that table back
            // gives fewer entries than the house holds now.
            if (s.bDiscard) continue;
            entry.guid = s.guid;
            entry.initTreeVersion = s.initTreeVersion;
            entry.mainTreeVersion = s.mainTreeVersion;
            entry.saveType = s.type;
            entry.objectType = s.objectType;
            entry.name = s.tempStr;
            ObjectFolder::WriteSaveTypeEntry(rb, version, entry);
        }
        ObjectFolder::WriteSaveTypesEnd(rb);
        return;
    }
    ObjectFolder* const folder = GetObjectFolder();
    h.m_iNumSelectors = 0;
    while (ObjectFolder::ReadSaveTypeEntry(rb, version, entry)) {
        // The table ends with its terminator; one entry more than the house
        // can hold is a table this house cannot have written.
        if (h.m_iNumSelectors == HouseRecon::kMaxSelectors) {
            rb->SetFailed();
            return;
        }
        HRSelector& s = h.m_selectors[h.m_iNumSelectors++];
        s.guid = entry.guid;
        s.initTreeVersion = entry.initTreeVersion;
        s.mainTreeVersion = entry.mainTreeVersion;
        s.type = entry.saveType;
        s.objectType = entry.objectType;
        s.tempStr = entry.name;
        // Null when there is no folder or it does not know the GUID. The entry is still kept, and
        // EvictFamily passes over it because it has no definition.
        s.pObjSel = folder ? folder->GetSelectorByGUID(entry.guid) : nullptr;
        // Marks are not part of this table; LoadHouseData sets them afterwards from the separate
        // discard list.
        s.bDiscard = false;
    }
}

void ObjectSaveIDTable::DoStream(ReconBuffer* rb, int32_t)
{
    // Only read: the loaded lot's module writes the map.
    if (!rb->IsReading()) return;
    // Each entry is tied to its selector by save type, so the type table must already be read. The
    // stored pointers lead into the owner's selector array and lose their meaning when that array
    // is filled again.
    HouseRecon& h = *m_pOwner;
    h.m_iNumObjects = 0;
    // The directory head precedes the entries and has to be consumed first, or the first entry
    // would be read from the wrong place.
    ObjectModule::ReconDirectoryHead(rb);
    int16_t id = 0;
    int16_t type = 0;
    while (ObjectModule::ReadDirectoryEntry(rb, id, type)) {
        if (h.m_iNumObjects == HouseRecon::kMaxObjects) {
            rb->SetFailed();
            return;
        }
        h.m_objects[h.m_iNumObjects++] = HRObject{id, findHRSel(type)};
    }
}

// Gives the first selector with this save type, or null when the table has none; an object may
// therefore end up with a null selector.
HRSelector* ObjectSaveIDTable::findHRSel(short type) const
{
    for (int32_t i = 0; i < m_pOwner->m_iNumSelectors; ++i)
        if (m_pOwner->m_selectors[i].type == type) return &m_pOwner->m_selectors[i];
    return nullptr;
}

bool HouseRecon::LoadHouseData(iResFile* file)
{
    // Cleared first, so a missing table, which counts as a success, leaves an empty house and not
    // the entries of an earlier load.
    m_iNumSelectors = 0;
    m_iNumObjects = 0;
    if (!file) return false;
    ObjectSaveTypeTable3 types(this);
    SimpleReconObject<ObjectSaveTypeTable3> typeRecon(&types, kTypeTableResType);
    ObjectSaveIDTable objects(this);
    SimpleReconObject<ObjectSaveIDTable> objectRecon(&objects, kObjectMapResType);
    // The order matters: the object map looks up its types in the selectors that the first table
    // fills. If the first fails, the second is not read.
    if (!ReadTable(&typeRecon, file, kTypeTableID) || !ReadTable(&objectRecon, file, kObjectMapID)) return false;

    // The discard list is a plain run of big-endian 32-bit GUIDs with no count in front. Its
    // length follows from the handle's size, so 12 bytes mean three GUIDs and an odd remainder is
    // ignored.
    Memory::HandleNode* const dump = file->GetByID(kDiscardResType, kDiscardListID, nullptr);
    const auto* const bytes = static_cast<const uint8_t*>(Memory::HLock(dump));
    const uint32_t words = Memory::HGetSize(dump) / 4;
    for (uint32_t i = 0; bytes && i < words; ++i) {
        // A GUID that is not in the type table is passed over. It also disappears from the list at
        // the next SaveHouseData, which writes marked table entries only.
        const int32_t at = findHRSelector(int32_t(LoadBE32(bytes + 4 * i)));
        if (at >= 0) m_selectors[at].bDiscard = true;
    }
    Memory::HUnlock(dump);
    return true;
}

// Writes the discard list alone; the type table and the object map in the file are not touched.
// Returns 0 on success, -1 without a file or memory, else the error of Add.
int32_t HouseRecon::SaveHouseData(iResFile* file, int) const
{
    if (!file) return -1;
    std::vector<uint32_t> discarded;
    for (int32_t i = 0; i < m_iNumSelectors; ++i)
        if (m_selectors[i].bDiscard) discarded.push_back(uint32_t(m_selectors[i].guid));
    Memory::HandleNode* const list = Memory::HAlloc_nodbg(int32_t(discarded.size() * 4));
    if (!list) return -1;
    auto* const bytes = static_cast<uint8_t*>(Memory::HLock(list));
    // Stored in the same byte order that LoadHouseData reads, whatever the machine's own.
    for (size_t i = 0; i < discarded.size(); ++i) StoreBE32(bytes + 4 * i, discarded[i]);
    char none[1] = {};
    const int32_t result = file->Add(list, kDiscardResType, kDiscardListID, StringBuffer(none, sizeof none), false);
    // The list is freed here only when Add refused it; after a success it belongs to the file.
    if (result != 0) Memory::HFree(list);
    return result;
}

// Returns an index rather than a pointer, with -1 for a GUID the house does not have.
int32_t HouseRecon::findHRSelector(int guid) const
{
    for (int32_t i = 0; i < m_iNumSelectors; ++i)
        if (m_selectors[i].guid == guid) return i;
    return -1;
}

// ---------------------------------------------------------------- families

int32_t AddFamilyToPool(int iHouseSelection, int iAssets)
{
    // The family is found through the house it lives in, so this must run while it is still
    // recorded there. An empty house returns 0, the same value as a good save.
    Neighborhood* const hood = GetNeighborhood();
    Family* const family = hood ? hood->GetFamilyInHouse(iHouseSelection) : nullptr;
    if (!family) return 0;
    // The assets are added to what the family already has: funds of 1500 and assets of 12000 give
    // 13500.
    family->SetFunds(family->GetFunds() + iAssets);
    family->SetHouseNumber(0);
    family->SetHouseValue(0);
    return hood->Save(GetNghResFile(), SaveVersion());
}

// Marks the selectors that leave with the household, writes the marks back, then moves the family
// to the pool with the refund. Objects are not deleted here; the marks take effect when the house
// is next entered.
bool HoodManager::EvictFamily(int iWhichHouse0, bool bRefundMoney)
{
    const auto recon = std::make_unique<HouseRecon>();
    if (!ReadHouse(iWhichHouse0, *recon)) return false;
    NghResFile* const image = GetNghResFile();
    Neighborhood* const hood = GetNeighborhood();
    // Stays 0 when no refund is wanted, so the family then leaves with just its own funds.
    int32_t refund = 0;
    if (bRefundMoney && hood) {
        // The neighbourhood's house number is left at this house afterwards, but only when a
        // refund was asked for.
        hood->SetHouseNum(iWhichHouse0);
        HouseInfo info;
        hood->GetHouseInfo(image, iWhichHouse0, &info);
        refund = info.mPrice;
    }
    for (int32_t i = 0; i < recon->m_iNumSelectors; ++i) {
        HRSelector& s = recon->m_selectors[i];
        const ObjDefinition def = s.pObjSel ? s.pObjSel->GetDefinition() : ObjDefinition();
        if (!def) continue;
        switch (def.Get<DL::type>()) {
        // The existing mark is tested first, so an eviction can add marks but never clears one.
        case kWallHungType: s.bDiscard = s.bDiscard || DeleteSelectorOnEvict(s.guid); break;
        case kPersonKindType:
        case kPetKindType: s.bDiscard = s.bDiscard || GuidIsOk(s.guid); break;
        default: break;
        }
    }
    WriteHouse(iWhichHouse0, *recon);
    AddFamilyToPool(iWhichHouse0, refund);
    return true;
}

// Succeeds only if MoveIn returns 0; until then the family's funds are untouched.
bool HoodManager::MoveInFamily(int iWhichHouse0, Family* f)
{
    Neighborhood* const hood = GetNeighborhood();
    if (!hood || !f || hood->MoveIn(f, iWhichHouse0, true) != 0) return false;
    // Zeroed after MoveIn and before the save, so the image records the family with no money left
    // over.
    f->SetFunds(0);
    f->SaveFamily(GetNghResFile(), SaveVersion());
    f->SetJustMovedIn(true);
    // An earlier eviction may have marked these same people for discarding; without this step they
    // would be removed when the house is entered.
    UnmarkFamilyForDeletion(iWhichHouse0, f);
    return true;
}

bool HoodManager::UnmarkFamilyForDeletion(int iWhichHouse0, Family* f)
{
    const auto recon = std::make_unique<HouseRecon>();
    if (!f || !ReadHouse(iWhichHouse0, *recon)) return false;
    for (int32_t i = 0; i < recon->m_iNumSelectors; ++i) {
        HRSelector& s = recon->m_selectors[i];
        // Only marks on members of f are lifted. Marks left by another household, or on wall-hung
        // objects, stay and still apply.
        if (s.bDiscard && f->TestMember(s.guid)) s.bDiscard = false;
    }
    // The flag lives in the house's saved simulator record, so that record is loaded, changed and
    // saved again. The live simulator serves as the carrier and takes on the loaded state. This
    // comes before WriteHouse so that the saved contents include it.
    if (cSimulator* const sim = GetSimulator()) {
        NghResFile* const image = GetNghResFile();
        int32_t version = 0;
        ReconLoadObject(sim, image, House::kSimiResType, House::kSimulatorResourceID, &version);
        sim->SetGlobal(kSimGlobalJustMovedIn, 1);
        // Saved with the version the load reported, not with the current save version.
        ReconSaveObject(sim, image, House::kSimiResType, House::kSimulatorResourceID, version);
    }
    WriteHouse(iWhichHouse0, *recon);
    return true;
}

bool HoodManager::ResetToPristine()
{
    NghResFile* const image = GetNghResFile();
    Neighborhood* const hood = GetNeighborhood();
    if (!image || !hood) return false;
    // Without a loaded lot this step is skipped and the rest of the reset still runs.
    if (ObjectModule* const module = GetObjectModule()) ResetLotObjects(*module);
    hood->GetGoalAndUnlockData().ClearGoalsAndUnlocks();

    // Every family is saved even after one fails, but any failure fails the
    // reset: an author's save must not go out half pristine.
    bool saved = true;
    const int16_t families = image->Count(FamilyImpl::kResType);
    // Resource indices start at 1, so the count itself is the last valid index.
    for (int16_t i = 1; i <= families; ++i) {
        Memory::HandleNode* const h = image->GetByIndex(FamilyImpl::kResType, i, nullptr);
        if (!h) continue;
        int16_t id = 0;
        image->GetID(h, id);
        if (id == 0) continue;
        // ResetFamily stands first in the condition on purpose: the other way round, an earlier
        // failure would stop it from being called.
        saved = ResetFamily(*image, id) && saved;
    }
    // After a failed family the neighbours are left alone, though the lot, the goals and the other
    // families have already been reset.
    if (!saved || !ResetNeighbors()) return false;

    const int16_t users = image->Count(ObjectFolder::kUserResType);
    for (int16_t i = 1; i <= users; ++i) {
        Memory::HandleNode* const h = image->GetByIndex(ObjectFolder::kUserResType, i, nullptr);
        if (!h) continue;
        int16_t id = 0;
        image->GetID(h, id);
        UserDataSaveLoad scratch;
        ReconLoadObject(&scratch, image, ObjectFolder::kUserResType, id);
    }
    return true;
}

// Works on its own copies of the neighbours, loaded from the image and saved back to it; the
// records held by the loaded neighbourhood are not changed here.
bool HoodManager::ResetNeighbors()
{
    NghResFile* const image = GetNghResFile();
    if (!image) return false;
    std::vector<Neighbor*> neighbors;
    bool ok = ReconLoadPtrVector(&neighbors, image, Neighborhood::kNbrsResType, Neighborhood::kResourceID) == 0;
    if (ok) {
        for (Neighbor* n : neighbors) {
            if (!n) continue;
            Motives& m = n->GetMotives();
            for (int32_t i = 0; i < Motives::kNumMotives; ++i) {
                // Index 11 lies between the two ranges and gets 0, as do 0 to 4 and those above
                // 15. Both the current and the old value are set, so no change shows between them.
                const bool rested = (i >= 5 && i <= 10) || (i >= 12 && i <= 15);
                m.Motive[i] = m.oldMotive[i] = rested ? kRestedMotive : 0.0f;
            }
        }
        ok = ReconSavePtrVector(&neighbors, image, Neighborhood::kNbrsResType, Neighborhood::kResourceID,
                                SaveVersion()) == 0;
    }
    // The vector holds plain pointers that this function owns, so they are deleted on failure too,
    // including what a broken load had already made.
    for (Neighbor* n : neighbors) delete n;
    return ok;
}

// ---------------------------------------------------------------- relations

bool RelationsCmp::operator()(const Neighbor* n1, const Neighbor* n2) const
{
    if (!n1 || !n2) return true;
    // The keys are tried in turn, and a later one counts only when the earlier ones tie: selected
    // family first, then people present on the lot, then higher relationship, then lower id.
    const int32_t selectedFamily = GameData::GetSelectedFamily();
    const auto inSelected = [selectedFamily](const Neighbor* n) {
        const Family* const f = n->GetFamily();
        return f && f->GetNumber() == selectedFamily;
    };
    if (inSelected(n1) != inSelected(n2)) return inSelected(n1);
    const ObjectModule* const module = GetObjectModule();
    const auto present = [module](const Neighbor* n) { return module && module->GetPersonByGUID(n->GetGUID()); };
    if (present(n1) != present(n2)) return present(n1);
    const cXPerson* const selected = EGlobal::GetSelectedPerson();
    const Neighborhood* const hood = GetNeighborhood();
    // Relationships are measured from the globally selected person, not from a person handed to
    // the comparison. With nobody selected, each value is 0 and the id decides.
    const Neighbor* const self = selected && hood ? hood->FindNeighborByType(selected->GetSelector()) : nullptr;
    const auto towards = [self](const Neighbor* n) {
        int32_t value = 0;
        if (self) self->GetRelationship(n, value);
        return value;
    };
    // Higher values sort first: 40 comes before 15, and 15 before -20.
    const int32_t v1 = towards(n1), v2 = towards(n2);
    if (v1 != v2) return v1 > v2;
    // Ties go by id, not by where the records happen to lie in memory, so
    // the order is the same on every run.
    return n1->GetID() < n2->GetID();
}

// pOut must point to a vector of Neighbor pointers. It is emptied before any other check, so a
// person without a neighbour record or relations yields an empty list. The pointers stay owned by
// the neighbourhood.
void HoodManager::GetRelatedPeople(int player, cXPerson* pSelf, void* pOut)
{
    auto* const out = static_cast<std::vector<Neighbor*>*>(pOut);
    if (!out) return;
    out->clear();
    Neighborhood* const hood = GetNeighborhood();
    const ObjSelector* const sel = pSelf ? pSelf->GetSelector() : nullptr;
    Neighbor* const self = hood && sel ? hood->FindNeighborByGUID(sel->GetGUID()) : nullptr;
    const RelMatrix* const relations = self ? self->GetRelations() : nullptr;
    if (!relations) return;
    // Id 0 both starts the walk and ends it, so it can never be a neighbour's id here.
    for (int16_t id = hood->GetNextNeighborID(0); id != 0; id = hood->GetNextNeighborID(id)) {
        Neighbor* const n = hood->FindNeighborByID(id);
        // A neighbour is listed once self has at least one relationship value towards it; the
        // value may be negative or zero.
        if (n && n != self && relations->GetArraySize(id) > 0) out->push_back(n);
    }
    if (out->size() >= 2) std::stable_sort(out->begin(), out->end(), RelationsCmp(player));
}

// Either output may be null when the caller does not want it. A null n1 gives a null matrix and a
// null n2 gives id 0; the result is true in each case, so callers must test the outputs.
bool HoodManager::GetMatrix(Neighbor* n1, Neighbor* n2, RelMatrix** ppMatrix, int* pID)
{
    if (ppMatrix) *ppMatrix = n1 ? n1->GetRelations() : nullptr;
    if (pID) *pID = n2 ? n2->GetID() : 0;
    return true;
}
