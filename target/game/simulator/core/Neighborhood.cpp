/*
 * Holds the neighbor records and families of a neighborhood and moves them, with a table of 16-bit
 * variables, in and out of a resource file. Neighbors sit in slots where the ID is the slot index
 * plus one, so a removal leaves a null slot and the other IDs stay valid. Families own member
 * GUIDs, while neighbors carry a copy of their family number in person data; the two are joined by
 * GUID lookup. Load needs its order: selectors, then neighbors, then families, because each stage
 * drops entries that the stage before cannot back. Changes to membership or relationships mark a
 * family's friend count dirty, and it is recounted when next asked for or saved.
 */
#include "target/game/simulator/core/Neighborhood.h"

#include "common/base/core/Numeric.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/PlanManager.h"
#include "target/game/simulator/object/RelMatrix.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/weather/WeatherManager.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

constexpr int32_t kHighestFamilyNumber = 32767;
// Set in the resource ID of a family stored as a player family; LoadOneFamily strips it to get the
// family number.
constexpr int32_t kPlayerFamilyResBit = 0x4000;
// Person data slot with the number of the neighbor's family, 0 for none. It duplicates the
// families' member lists, so AddToFamily, RemoveFromFamily and UpdateFamilyNumbers must keep it in
// step.
constexpr int32_t kFamilyNumberIndex = 40;
constexpr int32_t kFamilyJoinIndex = 41;
constexpr int32_t kDescriptionFlagIndex = 39;
constexpr int32_t kTutorialLotGlobal = 26;
// A cheat byte holding this value leaves the loaded variable alone; anything else, 0 included,
// replaces it.
constexpr uint8_t kNoOverride = 0xFF;

// Tests a range, so it relies on the pet types being consecutive from kCat to kSmallDog.
bool IsPetType(int32_t type)
{
    return type >= Neighbor::kCat && type <= Neighbor::kSmallDog;
}

// Higher creation order first, then higher number; equal keys keep their
// order, so a load gives the same list every time.
bool ComesFirst(const FamilyImpl* a, const FamilyImpl* b)
{
    if (a->GetCreationOrder() != b->GetCreationOrder()) return a->GetCreationOrder() > b->GetCreationOrder();
    return a->GetNumber() > b->GetNumber();
}

}  // namespace

// ---- NeighborhoodConstants

void NeighborhoodConstants::UpdateConstants()
{
    // The fallback of each read applies when the table has no value for the key; ResetForTest
    // repeats the same numbers, so both must change together.
    const ConstantsReader table(*this);
    auto read = [&table](const char* key, float fallback) { return table.Get(key, fallback); };
    gArchValueMultiplier = read("architecture value multiplier", 0.7f);
    gNewFamilyStartHour = ConsoleFloatToS32(read("new family start hour", 7.0f));
    gPerfectFriendCount = read("perfect family friend count", 15.0f);
    gHouseSizeWeight = read("weight of house size in overall score", 3.0f);
    gMoneyForNewFamily = ConsoleFloatToS32(read("money for new family", 20000.0f));
    gYardScoreMultiplier = read("yard score multiplier", 0.33f);
    sUpdated = true;
}

// Reads the table once; sUpdated makes later calls return at once. Load calls this first, so the
// constants are ready before families or house prices need them.
void NeighborhoodConstants::EnsureRead()
{
    if (sUpdated) return;
    NeighborhoodConstants client;
    client.UpdateConstants();
}

// Clearing sUpdated also makes the next EnsureRead read the table again.
void NeighborhoodConstants::ResetForTest()
{
    sUpdated = false;
    gArchValueMultiplier = 0.7f;
    gNewFamilyStartHour = 7;
    gPerfectFriendCount = 15.0f;
    gHouseSizeWeight = 3.0f;
    gMoneyForNewFamily = 20000;
    gYardScoreMultiplier = 0.33f;
}

// ---- Construction

Neighborhood::Neighborhood()
{
    fVars[kVarConstructed] = 1;
    // The plan and lot managers are shared instances that DoStream saves and loads along with this
    // object, so a new neighborhood must not start with what the previous one left in them.
    PlanManager::ResetIfMade();
    LotManager::Instance()->Reset();
}

Neighborhood::~Neighborhood()
{
    DeleteFamilies();
    DeleteNeighbors();
}

void Neighborhood::DeleteNeighbors()
{
    for (Neighbor*& n : fNeighbors) {
        delete n;
        n = nullptr;
    }
    fNeighbors.clear();
}

// The list owns its families, and they are released through Family::DestroyInstance rather than a
// plain delete.
void Neighborhood::DeleteFamilies()
{
    for (FamilyImpl* f : fFamilies) Family::DestroyInstance(f);
    fFamilies.clear();
}

// ---- Persistence

void Neighborhood::DoStream(ReconBuffer* rb, int32_t version)
{
    // Kept aside because reading overwrites the whole table on the next line.
    const int16_t tutorialStage = fVars[kVarTutorialStage];
    rb->Recon16(fVars, kNumVariables);
    if (rb->IsReading()) {
        // The stage in the file is ignored on a read: a running stage of 0 or 1 carries over, and
        // a higher one such as 3 restarts at 0. The cheat override comes after, so it wins.
        fVars[kVarTutorialStage] = tutorialStage > 1 ? int16_t(0) : tutorialStage;
        const ECheatVariables& cheats = GetULMGlobals()->Cheats;
        if (cheats.m_debugOverrideNghTutorialStage != kNoOverride)
            fVars[kVarTutorialStage] = int16_t(cheats.m_debugOverrideNghTutorialStage);
        if (cheats.m_debugOverrideNghTutorialHouse != kNoOverride)
            fVars[kVarTutorialHouse] = int16_t(cheats.m_debugOverrideNghTutorialHouse);
    }
    rb->ReconString(fNeighborhoodName);
    if (version >= 123) {
        // The flag words travel through a signed pair because Recon32 works on int32_t. Copying in
        // before and out after serves both directions: a write gets its own values back, a read
        // gets the file's.
        int32_t flags[2] = {int32_t(m_nEventFlags1), int32_t(m_nEventFlags2)};
        rb->Recon32(flags, 2);
        m_nEventFlags1 = uint32_t(flags[0]);
        m_nEventFlags2 = uint32_t(flags[1]);
    }
    if (version >= 110) m_goalUnlock.DoStream(rb, version);
    if (version >= 119) {
        PlanManager* const plans = PlanManager::GetInstance();
        // Without the manager its record cannot be consumed, and the records after it would be
        // read from the wrong position, so the stream is marked failed and left here.
        if (!plans) return rb->SetFailed();
        plans->DoStream(rb, version);
    }
    if (version >= 120) LotManager::Instance()->DoStream(rb, version);
    // The lot helper's record follows the weather's: without a manager the
    // record is still written empty, or read and dropped, so the two stay in
    // step.
    if (version >= 126) {
        if (WeatherManager* const weather = GetWeatherManager()) {
            weather->DoStream(rb, version);
        } else {
            WeatherManager calm;
            calm.DoStream(rb, version);
        }
    }
    if (version >= 127) m_LotHelper.DoStream(rb, version);
}

void Neighborhood::Unload()
{
    GameData::UnloadPlayerFamilyThumbnails();
    // Neighbors go before the user selectors, since a neighbor refers to its selector.
    DeleteNeighbors();
    if (ObjectFolder* const folder = GetObjectFolder()) {
        folder->DeleteUserSelectors();
        folder->DeleteSelectorAnimLists();
    }
    DeleteFamilies();
}

// Replaces the current contents with those of the file. Families are loaded even when the neighbor
// records fail, and the returned error covers only the neighborhood and neighbor records.
int32_t Neighborhood::Load(NghResFile* file)
{
    NeighborhoodConstants::EnsureRead();
    Unload();
    int32_t err = ReconLoadObject(this, file, kNghResType, kResourceID);
    // Save writes this value back in place of the current one, so the transition type in the file
    // stays as it was loaded.
    m_nOldTransitionType = fVars[kVarTransitionType];
    ObjectFolder* const folder = GetObjectFolder();
    // User data comes before the neighbors because CheckLoadedNeighbors removes any neighbor whose
    // GUID has no selector in the folder.
    if (folder) folder->LoadUserData(file);
    if (err == 0) {
        ResetRelMatrixStats();
        err = ReconLoadPtrVector(&fNeighbors, file, kNbrsResType, kResourceID);
        LogRelMatrixStats();
        CheckLoadedNeighbors();
        if (folder) folder->Load(file);
    }
    // A file that lacks the record is not an error to the caller.
    if (err == kResErrNoSuchResource) err = 0;
    LoadFamilies(file);
    // Family 0 is created when the file has none, and RemoveFamily refuses to delete it. If the
    // allocation fails the list simply goes without it.
    if (!GetFamily(0)) {
        FamilyImpl* const fallback = new (std::nothrow) FamilyImpl(0);
        if (fallback) {
            fallback->SetName(BString2(u"Default"));
            fFamilies.push_back(fallback);
        }
    }
    SortFamilies();
    AddMissingNeighbors();
    // Runs after the families are final and the missing neighbors are added, so the family numbers
    // in person data match the member lists.
    UpdateFamilyNumbers();
    if (GetULMGlobals()->m_playerFamilyNumber != 0) {
        const Neighbor* const primary = GameData::GetPrimaryNeighbor();
        fVars[kVarPrimaryNeighbor] = primary ? primary->GetID() : int16_t(0);
    }
    fVars[kVarJustLoaded] = 0;
    return err;
}

// Drops neighbors without a selector, then brings the remaining ones in line with their
// descriptions. Without an object folder no selector can be found, so all neighbors are removed.
void Neighborhood::CheckLoadedNeighbors()
{
    ObjectFolder* const folder = GetObjectFolder();
    // RemoveNeighbor only nulls the slot and never shrinks the vector, which keeps this loop's
    // iterators valid.
    for (Neighbor* n : fNeighbors)
        if (n && !(folder && folder->GetSelectorByGUID(n->GetGUID()))) RemoveNeighbor(n);
    if (GetULMGlobals()->Cheats.m_dovEnableVokNpcEditing) return;
    for (Neighbor* n : fNeighbors) {
        const ObjSelector* const sel = n ? n->GetSelector() : nullptr;
        const DovVokDescription* const desc = sel ? sel->GetVokDescription() : nullptr;
        if (!desc) continue;
        if (IsPetType(n->GetVokType())) n->SetVokType(desc->GetVokType());
        // Slot 39 stores the opposite of description flag 0: 1 when the flag is clear, 0 when it
        // is set. Only a stored 0 or 1 is corrected; other values are left as they are.
        const bool flagClear = !desc->GetFlag(0);
        const int16_t shown = n->GetNeighborPersonData(kDescriptionFlagIndex);
        if (shown == 0 && flagClear) n->SetNeighborPersonData(kDescriptionFlagIndex, 1);
        if (shown == 1 && !flagClear) n->SetNeighborPersonData(kDescriptionFlagIndex, 0);
    }
}

void Neighborhood::LoadFamilies(NghResFile* file)
{
    const int16_t count = file ? file->Count(FamilyImpl::kResType) : int16_t(0);
    // Resource indices start at 1. The index >= 1 test ends the loop for a count of 32767, where
    // ++index would wrap to a negative number and still be below the count.
    for (int16_t index = 1; index >= 1 && index <= count; ++index) {
        if (!file->GetByIndex(FamilyImpl::kResType, index, nullptr)) continue;
        int16_t id = 0;
        file->GetID(nullptr, id);
        FamilyImpl* const family = LoadOneFamily(file, id);
        if (!family) continue;
        fFamilies.push_back(family);
        // Needs the neighbor records in place, which is why Load reads them before the families.
        DropMembersWithoutRecord(family);
    }
}

// Loads a family as the class its resource ID asks for, then converts it if its number calls for
// the other class. The caller owns the result; null means the first allocation failed.
FamilyImpl* Neighborhood::LoadOneFamily(NghResFile* file, int16_t resID)
{
    // For example, 0x4003 is player family 3, and 0x0003 is plain family 3.
    const bool storedAsPlayer = (resID & kPlayerFamilyResBit) != 0;
    const int32_t number = resID & ~kPlayerFamilyResBit;
    FamilyImpl* const loaded =
        storedAsPlayer ? new (std::nothrow) PlayerFamilyImpl(number) : new (std::nothrow) FamilyImpl(number);
    if (!loaded) return nullptr;
    loaded->LoadFamily(file, number);
    const int32_t modifiable = int32_t(NghResFile::GetNumModifiableFamilies());
    // Numbers from 1 to the modifiable count belong to player families and higher ones to plain
    // families. With a count of 5, a plain family 3 becomes a player family and a player family 6
    // becomes plain. Number 0 is never converted.
    const bool toPlayer = !storedAsPlayer && number >= 1 && number <= modifiable;
    const bool toPlain = storedAsPlayer && number > modifiable;
    if (!toPlayer && !toPlain) return loaded;
    FamilyImpl* const copy =
        toPlayer ? new (std::nothrow) PlayerFamilyImpl(*loaded) : new (std::nothrow) FamilyImpl(*loaded);
    // If there is no memory for the copy, the family is kept in its stored class rather than lost.
    if (!copy) return loaded;
    // The copy would start with an empty inventory; the family it replaces
    // hands its belongings over instead of losing them.
    copy->TakeInventoryFrom(*loaded);
    Family::DestroyInstance(loaded);
    return copy;
}

void Neighborhood::DropMembersWithoutRecord(FamilyImpl* family)
{
    for (int32_t i = 0; i < family->CountMembers();) {
        const FamilyMember* const member = family->GetIndexedMember(i);
        if (member && !FindNeighborByGUID(member->fGUID)) {
            family->RemoveMember(member->fGUID);
            // Starts over after a removal, because the indices of the remaining members may have
            // changed.
            i = 0;
            continue;
        }
        ++i;
    }
}

void Neighborhood::SortFamilies()
{
    if (fFamilies.size() > 1) std::stable_sort(fFamilies.begin(), fFamilies.end(), ComesFirst);
}

// Gives a neighbor record to each person selector that has a description and no record yet, so
// characters new to the object folder also appear in an older save.
void Neighborhood::AddMissingNeighbors()
{
    ObjectFolder* const folder = GetObjectFolder();
    if (!folder || folder->CountSelectors() == 0) return;
    for (ObjSelector* sel = folder->GetNextSelector(nullptr); sel; sel = folder->GetNextSelector(sel))
        if (sel->GetIsPerson() && sel->GetVokDescription() && !FindNeighborByType(sel)) AddNewNeighbor(sel);
}

int32_t Neighborhood::Save(NghResFile* file, int32_t version)
{
    file->FlushCharacterData(false);
    file->FlushNeighborData();
    const cSimulator* const sim = GetSimulator();
    // Must precede ReconSaveObject, which writes the variable table.
    if (sim && sim->GetGlobal(kTutorialLotGlobal) != 0) fVars[kVarTutorialHouse] = int16_t(fHouseNum);
    const int16_t transitionType = fVars[kVarTransitionType];
    // Swapped in only for the write; the running value is put back right after, whether or not the
    // save succeeded.
    fVars[kVarTransitionType] = m_nOldTransitionType;
    int32_t err = ReconSaveObject(this, file, kNghResType, kResourceID, version);
    fVars[kVarTransitionType] = transitionType;
    if (err == 0) {
        ResetRelMatrixStats();
        err = ReconSavePtrVector(&fNeighbors, file, kNbrsResType, kResourceID, version);
        LogRelMatrixStats();
    }
    for (FamilyImpl* family : fFamilies) {
        // The family living on the loaded lot gets its house value from the running simulator, as
        // its stored value may be out of date. House 0 means no house and must not match.
        if (family->GetHouseNumber() != 0 && family->GetHouseNumber() == fHouseNum && sim)
            family->SetHouseValue(GetHousePrice(sim));
        // Called for its effect: it recounts a dirty friend count so that SaveFamily writes a
        // current one.
        GetFamilyFriendsCount(family);
        family->SaveFamily(file, version);
    }
    if (ObjectFolder* const folder = GetObjectFolder()) {
        folder->Save(file);
        folder->SaveUserData(file);
    }
    return err;
}

// ---- Neighbours

Neighbor* Neighborhood::FindNeighborByID(int32_t id) const
{
    // ID 1 is slot 0. The result is null for an ID out of range and for a slot emptied by a
    // removal.
    return id >= 1 && id <= CountNeighborSlots() ? fNeighbors[size_t(id - 1)] : nullptr;
}

Neighbor* Neighborhood::FindNeighborByGUID(int32_t guid) const
{
    // GUID 0 stands for no object, so it matches nothing.
    if (guid == 0) return nullptr;
    for (Neighbor* n : fNeighbors)
        if (n && n->GetGUID() == guid) return n;
    return nullptr;
}

Neighbor* Neighborhood::FindNeighborByType(const ObjSelector* selector) const
{
    return selector ? FindNeighborByGUID(selector->GetGUID()) : nullptr;
}

ObjSelector* Neighborhood::GetNeighborSelector(int32_t id) const
{
    const Neighbor* const n = FindNeighborByID(id);
    return n ? n->GetSelector() : nullptr;
}

// Steps through the occupied slots: start with 0, pass each result back in, and stop when 0
// returns. With slots 1 and 3 filled the sequence is 1, 3, 0.
int16_t Neighborhood::GetNextNeighborID(int16_t id) const
{
    for (int32_t next = std::max<int32_t>(id, 0) + 1; next <= CountNeighborSlots(); ++next)
        if (fNeighbors[size_t(next - 1)]) return int16_t(next);
    return 0;
}

// Creates a record in an empty slot, or in a new one at the end. The loop does not stop at the
// first gap, so the last one is used: with slots 2 and 4 of five empty, the new ID is 4.
Neighbor* Neighborhood::AddNewNeighbor(ObjSelector* selector)
{
    if (!selector) return nullptr;
    size_t slot = fNeighbors.size();
    for (size_t i = 0; i < fNeighbors.size(); ++i)
        if (!fNeighbors[i]) slot = i;
    // The record's own allocation answers null when the heap is full.
    Neighbor* const n = new Neighbor(int16_t(slot + 1), selector);
    if (!n) return nullptr;
    if (slot == fNeighbors.size())
        fNeighbors.push_back(n);
    else
        fNeighbors[slot] = n;
    return n;
}

// Stores a copy under the ID the record already has, growing the vector with null slots as needed:
// ID 5 with two slots resizes to five and leaves 3 and 4 empty. An occupied slot is never
// overwritten.
bool Neighborhood::AddNeighbor(const Neighbor& n)
{
    if (n.GetID() < 1) return false;
    const size_t slot = size_t(n.GetID() - 1);
    if (slot >= fNeighbors.size()) fNeighbors.resize(slot + 1, nullptr);
    if (fNeighbors[slot]) return false;
    fNeighbors[slot] = new Neighbor(n);
    return fNeighbors[slot] != nullptr;
}

void Neighborhood::AddFamily(FamilyImpl* family)
{
    if (family) fFamilies.push_back(family);
}

// Deletes the record, so the caller's pointer is dead afterwards. Relations held by other
// neighbors are keyed by ID and must go too, because AddNewNeighbor can hand the freed ID to
// someone else.
void Neighborhood::RemoveNeighbor(Neighbor* n)
{
    if (!n) return;
    for (Neighbor*& slot : fNeighbors)
        if (slot == n) slot = nullptr;
    RemoveNeighborRelationships(n);
    n->RemoveAllRelationships();
    delete n;
}

void Neighborhood::RemoveNeighborRelationships(Neighbor* n)
{
    if (!n) return;
    for (Neighbor* other : fNeighbors)
        if (other && other != n && other->GetRelations()) other->GetRelations()->RemoveArray(n->GetID());
}

int32_t Neighborhood::AddNewCharacter(Neighbor** out, bool pet)
{
    ObjectFolder* const folder = GetObjectFolder();
    Neighbor* const n = folder ? AddNewNeighbor(folder->CreateNewUserSelector(pet)) : nullptr;
    // Set on failure as well, so the caller sees null and not an old pointer.
    if (out) *out = n;
    if (!n) return -1;
    n->InitDefaultValues();
    return 0;
}

int32_t Neighborhood::DeleteCharacter(Neighbor* n)
{
    // A member must leave the family first through RemoveFromFamily; otherwise the family would
    // keep a GUID with no record behind it.
    if (!n || !n->IsCharacter() || FamilyOfGUID(n->GetGUID())) return -1;
    if (ObjectModule* const module = GetObjectModule()) {
        // Ids first: a kill may take held objects with it.
        std::vector<int16_t> doomed;
        for (const cXObject* o = module->GetFirst(); o; o = o->GetNext())
            if (o->GetGUID() == n->GetGUID()) doomed.push_back(o->GetID());
        for (const int16_t id : doomed) module->KillObject(id);
    }
    // The selector is taken from the neighbor, so this has to happen before RemoveNeighbor deletes
    // it.
    if (ObjectFolder* const folder = GetObjectFolder()) folder->RemoveSelector(n->GetSelector());
    RemoveNeighbor(n);
    return 0;
}

// Ties a person to the neighbor record for its selector, creating the record if there is none, and
// fills in the motives.
void Neighborhood::LoadPersistentData(cXPerson* person)
{
    if (!person) return;
    Neighbor* n = FindNeighborByType(person->GetSelector());
    if (!n) n = AddNewNeighbor(person->GetSelector());
    if (!n) return;
    person->SetNeighbor(n);
    person->SetNeighborID(n->GetID());
    const FamilyImpl* const family = FamilyOfGUID(n->GetGUID());
    // Stored motives are used only if the family keeps them; everyone else starts with 50 in each
    // motive. The sleep state is skipped in both cases and keeps the person's current value.
    const bool kept = family && family->ShouldSerializeMotives();
    Motives& motives = person->GetMotives();
    const Motives& stored = n->GetMotives();
    for (int32_t m = 0; m < Motives::kNumMotives; ++m) {
        if (m == Motives::kSleepState) continue;
        motives.Motive[m] = kept ? stored.Motive[m] : 50.0f;
        motives.oldMotive[m] = kept ? stored.oldMotive[m] : 50.0f;
    }
}

void Neighborhood::SavePersistentData(cXPerson* person)
{
    Neighbor* const n = person ? FindNeighborByID(person->GetNeighborID()) : nullptr;
    if (!n) return;
    // The version is stamped even when the motives below are not stored.
    n->SetPersonDataVersion(Neighbor::GetLatestPersDataVersion());
    const FamilyImpl* const family = FamilyOfGUID(n->GetGUID());
    if (!family || !family->ShouldSerializeMotives()) return;
    const Motives& motives = person->GetMotives();
    Motives& stored = n->GetMotives();
    for (int32_t m = 0; m < Motives::kNumMotives; ++m) {
        stored.Motive[m] = motives.Motive[m];
        stored.oldMotive[m] = motives.oldMotive[m];
    }
}

// Has to follow a change in relationships, or GetFamilyFriendsCount goes on returning the old
// stored count.
void Neighborhood::RelationshipsChanged(Neighbor* n)
{
    if (!n) return;
    n->SetRelationshipDirty();
    if (FamilyImpl* const family = GetFamily(n->GetNeighborPersonData(kFamilyNumberIndex)))
        family->SetFriendCountDirty(true);
}

int32_t Neighborhood::GetNumberOfPeopleOnIslands() const
{
    int32_t count = 0;
    for (const Neighbor* n : fNeighbors) {
        if (!n || !n->IsCharacter()) continue;
        const int16_t family = n->GetNeighborPersonData(kFamilyNumberIndex);
        if (family >= 1 && family <= 7) ++count;
    }
    return count;
}

// Residents get visitor kind 0. Others keep a kind they already have, and a 0 left from living
// here becomes 1. Joining or leaving a family can change residency, so both call this.
void Neighborhood::UpdateInstanceVisitorTypes()
{
    const ObjectModule* const module = GetObjectModule();
    for (int32_t i = 0; module && i < module->GetNumPeople(); ++i) {
        cXPerson* const person = module->GetPeople(i);
        if (!person) continue;
        const int16_t current = person->GetPersonData(cXPerson::kPD_VisitorKind);
        person->SetPersonData(cXPerson::kPD_VisitorKind,
                              House::IsResident(person) ? int16_t(0) : (current != 0 ? current : int16_t(1)));
    }
}

int16_t Neighborhood::GetNeighborData(int16_t id, int16_t kind, const int16_t** ref)
{
    if (ref) *ref = nullptr;
    Neighbor* const n = FindNeighborByID(id);
    if (!n) return 0;
    switch (kind) {
        case kNDPersonOnLot: {
            const ObjectModule* const module = GetObjectModule();
            const cXPerson* const person = module ? module->GetPersonByGUID(n->GetGUID()) : nullptr;
            return person ? person->GetID() : int16_t(0);
        }
        case kNDResident: {
            const House* const house = GetHouse();
            const Family* const family = house ? house->GetFamily() : nullptr;
            return family && family->TestMember(n->GetGUID()) ? 1 : 0;
        }
        case kNDPersonData37:
            return n->GetNeighborPersonData(37);
        case kNDFriendCount:
        case kNDFriendCountToo:
            return int16_t(n->GetFriendCount());
        case kNDHouseNumber: {
            const FamilyImpl* const family = FamilyOfGUID(n->GetGUID());
            return family ? int16_t(family->GetHouseNumber()) : int16_t(0);
        }
        case kNDFamilyHasPhone:
        case kNDFamilyHasBaby: {
            const FamilyImpl* const family = FamilyOfGUID(n->GetGUID());
            // A family without a house answers 0 here, whatever its own flags say.
            if (!family || family->GetHouseNumber() == 0) return 0;
            return (kind == kNDFamilyHasPhone ? family->GetHasPhone() : family->GetHasBaby()) ? 1 : 0;
        }
        default:
            return 0;
    }
}

// ---- Families

FamilyImpl* Neighborhood::GetFamily(int32_t number) const
{
    for (FamilyImpl* f : fFamilies)
        if (f->GetNumber() == number) return f;
    return nullptr;
}

FamilyImpl* Neighborhood::GetFamilyInHouse(int32_t house) const
{
    for (FamilyImpl* f : fFamilies)
        if (f->GetHouseNumber() == house) return f;
    return nullptr;
}

FamilyImpl* Neighborhood::GetFamilyByIndex(int32_t i) const
{
    return i >= 0 && i < GetNumFamilies() ? fFamilies[size_t(i)] : nullptr;
}

FamilyImpl* Neighborhood::FamilyOfGUID(int32_t guid) const
{
    for (FamilyImpl* f : fFamilies)
        if (f->TestMember(guid)) return f;
    return nullptr;
}

// Finds the lowest free family number in the range, both ends included, or -1 when all are taken.
// With 1, 2 and 4 in use it gives 3.
int32_t Neighborhood::Smallest(int32_t from, int32_t to) const
{
    for (int32_t n = from; n <= to; ++n)
        if (!GetFamily(n)) return n;
    return -1;
}

int32_t Neighborhood::GetNextUnusedFamilyNum() const
{
    return Smallest(1, int32_t(NghResFile::GetNumModifiableFamilies()));
}

FamilyImpl* Neighborhood::MakeNewFreePlayFamily(int32_t number)
{
    FamilyImpl* const existing = GetFamily(number);
    return existing ? existing : BaseMakeNewFamily(true, number);
}

// A negative number asks for the lowest free one. A number given explicitly is not checked for use
// here; MakeNewFreePlayFamily does that before calling.
FamilyImpl* Neighborhood::BaseMakeNewFamily(bool player, int32_t number)
{
    if (number < 0) number = Smallest(1, kHighestFamilyNumber);
    if (number < 0) return nullptr;
    int32_t order = 0;
    for (const FamilyImpl* f : fFamilies) order = std::max(order, f->GetCreationOrder());
    FamilyImpl* const family =
        player ? new (std::nothrow) PlayerFamilyImpl(number) : new (std::nothrow) FamilyImpl(number);
    if (!family) return nullptr;
    family->ClearFamily();
    // One above the highest order so far, which puts the new family at the front after sorting:
    // with orders 4 and 7 present it gets 8.
    family->SetCreationOrder(order + 1);
    family->SetFunds(NeighborhoodConstants::gMoneyForNewFamily);
    fFamilies.push_back(family);
    SortFamilies();
    return family;
}

int32_t Neighborhood::RemoveFamily(Family* family)
{
    // Family 0 and families still in a house are refused. On success the family is destroyed, so
    // the caller must drop its pointer.
    if (!family || family->GetNumber() == 0 || family->GetHouseNumber() != 0) return -1;
    const auto it = std::find(fFamilies.begin(), fFamilies.end(), family);
    if (it == fFamilies.end()) return -1;
    fFamilies.erase(it);
    Family::DestroyInstance(family);
    return 0;
}

int32_t Neighborhood::AddToFamily(Neighbor* n, Family* family)
{
    if (!n || !family || family->TestMember(n->GetGUID())) return -1;
    family->AddMember(n->GetGUID());
    UpdateInstanceVisitorTypes();
    // AddMember reports nothing here, so membership is tested again before the neighbor's own data
    // is changed.
    if (!family->TestMember(n->GetGUID())) return -1;
    n->SetNeighborPersonData(kFamilyNumberIndex, int16_t(family->GetNumber()));
    n->SetNeighborPersonData(kFamilyJoinIndex, 0);
    family->SetFriendCountDirty(true);
    return 0;
}

int32_t Neighborhood::RemoveFromFamily(Neighbor* n, bool notify)
{
    // The family is found through the neighbor's stored number, so a null neighbor or a number of
    // 0 ends here with -1.
    const int16_t number = n ? n->GetNeighborPersonData(kFamilyNumberIndex) : int16_t(0);
    if (number == 0) return -1;
    FamilyImpl* const family = GetFamily(number);
    if (!family || !family->TestMember(n->GetGUID())) return -1;
    n->SetNeighborPersonData(kFamilyNumberIndex, 0);
    family->RemoveMember(n->GetGUID());
    UpdateInstanceVisitorTypes();
    family->SetFriendCountDirty(true);
    if (H2DTarget* const hud = GetGameData()->m_pH2DTarget) hud->RelationshipChangeOccured(notify ? 0 : -1);
    return 0;
}

int32_t Neighborhood::MoveIn(Family* family, int32_t house, bool justMovedIn)
{
    if (!family || house < 1 || house > int32_t(NghResFile::GetNumHouses())) return -1;
    family->SetHouseNumber(house);
    family->SetJustMovedIn(justMovedIn);
    family->SetHasFinishedCaf(true);
    return 0;
}

// Rebuilds the numbers in person data from the member lists. Clearing first is what resets
// neighbors that belong to no family.
void Neighborhood::UpdateFamilyNumbers()
{
    for (Neighbor* n : fNeighbors)
        if (n) n->SetNeighborPersonData(kFamilyNumberIndex, 0);
    for (const FamilyImpl* family : fFamilies) {
        for (int32_t i = 0; i < family->CountMembers(); ++i) {
            const FamilyMember* const member = family->GetIndexedMember(i);
            Neighbor* const n = member ? FindNeighborByGUID(member->fGUID) : nullptr;
            if (n) n->SetNeighborPersonData(kFamilyNumberIndex, int16_t(family->GetNumber()));
        }
    }
}

// Counts outsiders who belong to some family and are a friend of at least one member. The break
// counts each outsider once: a friend shared by two members adds 1, not 2.
void Neighborhood::UpdateFamilyFriendsCount(Family* family)
{
    if (!family) return;
    int32_t count = 0;
    for (const Neighbor* other : fNeighbors) {
        if (!other || family->TestMember(other->GetGUID())) continue;
        if (other->GetNeighborPersonData(kFamilyNumberIndex) == 0) continue;
        for (int32_t i = 0; i < family->CountMembers(); ++i) {
            const FamilyMember* const member = family->GetIndexedMember(i);
            const Neighbor* const n = member ? FindNeighborByGUID(member->fGUID) : nullptr;
            if (!n) continue;
            const int32_t level = n->CalculateRelationshipLevel(other);
            if (Neighbor::RelCountsAsRel(level, Neighbor::Rel_Friend)) {
                ++count;
                break;
            }
        }
    }
    family->SetFriendCount(count);
}

int32_t Neighborhood::GetFamilyFriendsCount(Family* family)
{
    if (!family) return 0;
    if (family->IsFriendCountDirty()) UpdateFamilyFriendsCount(family);
    return family->GetStoredFriendCount();
}

int32_t Neighborhood::GetFamilyNetWorth(Family* family) const
{
    if (!family) return 0;
    const cSimulator* const sim = GetSimulator();
    // While the family's lot is loaded, its money and house value live in the simulator; otherwise
    // the figures stored with the family are used.
    if (sim && family->GetHouseNumber() != 0 && family->GetHouseNumber() == fHouseNum)
        return sim->GetFunds() + GetHousePrice(sim);
    return family->GetFunds() + family->GetHouseValue();
}

int32_t Neighborhood::GetFamilyInfo(Family* family, FamilyInfo* info, bool withFriends)
{
    if (!family || !info) return 0;
    BString2 name;
    family->GetName(name);
    info->mName = name.size() > FamilyInfo::kMaxName ? BString2(name, 0, FamilyInfo::kMaxName) : name;
    info->mNetWorth = GetFamilyNetWorth(family);
    info->mLotNumber = family->GetHouseNumber();
    info->mFriendCount = withFriends ? GetFamilyFriendsCount(family) : 0;
    return 1;
}

int32_t Neighborhood::GetFamilyInfo(int32_t number, FamilyInfo* info)
{
    FamilyImpl* const family = GetFamily(number);
    return family ? GetFamilyInfo(family, info, true) : 0;
}

// Only the architecture part is scaled. With the default 0.7, architecture worth 10000, a lot of
// 5000 and objects of 3000 come to 7000 + 5000 + 3000 = 15000.
int32_t Neighborhood::GetHousePrice(const cSimulator* zad)
{
    if (!zad) return 0;
    const float arch = float(zad->GetArchValue()) * NeighborhoodConstants::gArchValueMultiplier;
    return zad->GetLotValue() + zad->GetObjectsValue() + ConsoleFloatToS32(arch);
}

// ---- Variables

int16_t Neighborhood::GetNeighborhoodVar(int32_t index) const
{
    return index >= 0 && index < kNumVariables ? fVars[index] : int16_t(0);
}

void Neighborhood::SetNeighborhoodVar(int32_t index, int16_t value)
{
    if (index >= 0 && index < kNumVariables) fVars[index] = value;
}

// Unlike GetNeighborhoodVar, this refuses index 0 as well as indices out of range, so callers must
// handle null.
int16_t* Neighborhood::GetNeighborhoodVarRef(int32_t index)
{
    return index >= 1 && index < kNumVariables ? &fVars[index] : nullptr;
}

int32_t Neighborhood::GetTotalAspirationPoints() const
{
    return int32_t(fVars[kVarAspirationLow]) + int32_t(fVars[kVarAspirationHigh]) * 10000;
}

// The total can exceed what one 16-bit variable holds, so it is split in base 10000: 123456 is
// stored as low 3456 and high 12, and read back as 3456 + 12 * 10000.
void Neighborhood::SetTotalAspirationPoints(int32_t points)
{
    points = std::min(points, kMaxAspirationPoints);
    fVars[kVarAspirationLow] = int16_t(points % 10000);
    fVars[kVarAspirationHigh] = int16_t(points / 10000);
}

bool Neighborhood::GetEventFlag(int32_t index) const
{
    if (index == 0) return (m_nEventFlags1 & 1u) != 0;
    if (index == 1) return (m_nEventFlags2 & 1u) != 0;
    return false;
}

// Each flag is bit 0 of its own word, and the other bits are preserved. An index other than 0 or 1
// does nothing.
void Neighborhood::SetEventFlag(int32_t index, bool on)
{
    uint32_t* const word = index == 0 ? &m_nEventFlags1 : index == 1 ? &m_nEventFlags2 : nullptr;
    if (word) *word = on ? (*word | 1u) : (*word & ~1u);
}
