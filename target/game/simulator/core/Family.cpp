/*
 * Keeps a household's member list and money, streams them to and from resources, and puts its
 * people on the lot or takes them off. Loading and saving go through a storage id that player
 * families override, and one DoStream serves both reading and writing, so its field order is the
 * stored format. Work on live people goes through the neighbourhood and the object module, and
 * does nothing when either is absent.
 */
#include "target/game/simulator/core/Family.h"

#include "common/base/core/WideString.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/core/ReconContainerStream.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"

#include <algorithm>

void FamilyMember::DoStream(ReconBuffer* rb, int32_t)
{
    rb->Recon32(&fGUID, 1);
}

FamilyImpl::FamilyImpl(int32_t number) : fNumber(number)
{
    mInventory.SetFamily(this);
}

// The copied friend count is marked out of date, whatever the source's mark was.
FamilyImpl::FamilyImpl(const FamilyImpl& other)
    : Family(other), fName(other.fName), fNumber(other.fNumber), fHouseNumber(other.fHouseNumber),
      fCreationOrder(other.fCreationOrder), m_Funds(other.m_Funds), m_PetPoints(other.m_PetPoints),
      fHouseValue(other.fHouseValue), fFriendCount(other.fFriendCount), fFriendCountDirty(true),
      fMembers(other.fMembers), fFlags(other.fFlags)
{
    mInventory.SetFamily(this);
}

void FamilyImpl::AddMember(int32_t guid)
{
    // Refusing a GUID already present lets RemoveMember stop at the first match.
    if (!TestMember(guid)) fMembers.push_back(FamilyMember{guid});
}

void FamilyImpl::RemoveMember(int32_t guid)
{
    const auto it =
        std::find_if(fMembers.begin(), fMembers.end(), [guid](const FamilyMember& m) { return m.fGUID == guid; });
    if (it != fMembers.end()) fMembers.erase(it);
}

void FamilyImpl::RemoveAllMembers()
{
    while (!fMembers.empty()) RemoveMember(fMembers.front().fGUID);
}

FamilyMember* FamilyImpl::GetIndexedMember(int32_t i)
{
    // The pointer leads into the vector, so adding or removing members may invalidate it.
    return i >= 0 && i < CountMembers() ? &fMembers[size_t(i)] : nullptr;
}

const FamilyMember* FamilyImpl::GetIndexedMember(int32_t i) const
{
    return i >= 0 && i < CountMembers() ? &fMembers[size_t(i)] : nullptr;
}

FamilyMember* FamilyImpl::GetMemberByGUID(int32_t guid)
{
    for (FamilyMember& m : fMembers)
        if (m.fGUID == guid) return &m;
    return nullptr;
}

bool FamilyImpl::TestMember(int32_t guid) const
{
    return std::any_of(fMembers.begin(), fMembers.end(), [guid](const FamilyMember& m) { return m.fGUID == guid; });
}

bool FamilyImpl::TestMember(const cXPerson* person) const
{
    return person && TestMember(person->GetGUID());
}

void FamilyImpl::GetExportName(BString2& out) const
{
    char16_t digits[16] = {};
    IntToWString(fNumber, digits, 16, 0);
    out = fName;
    out += u"_";
    out += digits;
}

int32_t FamilyImpl::GetNetWorth()
{
    // Without a neighbourhood the worth is just funds plus the stored house value.
    if (Neighborhood* const hood = GetNeighborhood()) return hood->GetFamilyNetWorth(this);
    return m_Funds + fHouseValue;
}

int32_t FamilyImpl::GetFriendCount()
{
    if (Neighborhood* const hood = GetNeighborhood()) return hood->GetFamilyFriendsCount(this);
    // With no neighbourhood the stored count is given even when it is marked out of date.
    return fFriendCount;
}

void FamilyImpl::ClearFamily()
{
    // Name, number, creation order, members and flags survive a clear.
    SetHouseNumber(0);
    m_Funds = 0;
    m_PetPoints = 0;
    fHouseValue = 0;
    fFriendCount = 0;
}

void FamilyImpl::DoStream(ReconBuffer* rb, int32_t version)
{
    rb->ReconInt(&fHouseNumber, 1);
    rb->ReconInt(&fCreationOrder, 1);
    // The cap holds on the way out and, for a stored value past it, on the
    // way in: money never exceeds it however the stream came to hold it.
    SetFunds(m_Funds);
    rb->ReconInt(&m_Funds, 1);
    SetFunds(m_Funds);
    // A version 101 stream has neither pet points nor inventory, so reading one leaves both as
    // they were. The cap works as for funds: 1500000 points are written as 999999, while negative
    // values pass unchanged.
    if (version >= kPetPointsVersion) {
        SetPetPoints(m_PetPoints);
        rb->ReconInt(&m_PetPoints, 1);
        SetPetPoints(m_PetPoints);
    }
    rb->ReconInt(&fHouseValue, 1);
    rb->ReconInt(&fFriendCount, 1);
    rb->ReconInt(&fFlags, 1);
    DoContainerStream(fMembers, static_cast<FamilyMember*>(nullptr), rb, version);
    rb->ReconString(fName);
    // Only a read passes the name through here, so writing leaves the name in memory untouched.
    if (rb->IsReading()) EGlobal::GetNghFamilyName(fName);
    if (version >= kPetPointsVersion) mInventory.DoStream(rb, version);
    mInventory.SetFamily(this);
    // Only a read marks it: writing an old version must leave the family as
    // it was, or the counting and writing passes could differ.
    if (version < kFinishedCafVersion && rb->IsReading()) SetHasFinishedCaf(true);
}

bool FamilyImpl::LoadByResID(iResFile* file, int16_t id)
{
    // The old members go before the read, so they are lost even when the load fails.
    fMembers.clear();
    return ReconLoadObject(this, file, kResType, id) == 0;
}

bool FamilyImpl::LoadFamily(iResFile* file, int32_t number)
{
    if (number < 0) {
        // Number -1 marks a family that SaveFamily refuses to store; members and money are not
        // touched here.
        fNumber = -1;
        fName = BString2();
        return false;
    }
    // The number is taken before the file is tried, so it stays changed after a failed load. A
    // player family numbered 5 is looked up under 0x4005, since the storage id is virtual.
    fNumber = number;
    return file && LoadByResID(file, GetResfileStorageId(number));
}

bool FamilyImpl::SaveFamily(iResFile* file, int32_t version)
{
    if (fNumber == -1 || !file) return false;
    return ReconSaveObject(this, file, kResType, GetResfileStorageId(fNumber), version) == 0;
}

void FamilyImpl::CreateFamilyInLot()
{
    // People already on the lot are removed first, so no member ends up there twice.
    RemoveFamilyFromLot();
    Neighborhood* const hood = GetNeighborhood();
    ObjectModule* const module = GetObjectModule();
    if (!hood || !module) return;
    // The list is copied: making a person runs its trees, which may change
    // the family.
    const std::vector<FamilyMember> members = fMembers;
    for (const FamilyMember& m : members) {
        // A member whose record is gone has no type to make a person of.
        if (Neighbor* const n = hood->FindNeighborByGUID(m.fGUID)) module->CreateNeighbor(n);
    }
}

void FamilyImpl::RemoveFamilyFromLot()
{
    Neighborhood* const hood = GetNeighborhood();
    ObjectModule* const module = GetObjectModule();
    if (!hood || !module) return;
    // Copied for the same reason as in CreateFamilyInLot: killing a person could alter the member
    // list during the loop.
    const std::vector<FamilyMember> members = fMembers;
    for (const FamilyMember& m : members) {
        const Neighbor* const n = hood->FindNeighborByGUID(m.fGUID);
        if (!n) continue;
        // Members with no person on the lot are skipped; the kill needs the object's id, not its
        // GUID.
        if (cXPerson* const person = module->GetPersonByGUID(n->GetGUID())) module->KillObject(person->GetID());
    }
}

int16_t FamilyImpl::FindInstancedFamilyMember() const
{
    const ObjectModule* const module = GetObjectModule();
    if (!module) return 0;
    // The first member in list order with a live object wins; 0 means none was found.
    for (const FamilyMember& m : fMembers)
        if (const cXObject* const obj = module->GetObjectByGUID(m.fGUID)) return obj->GetID();
    return 0;
}

void FamilyImpl::TakeInventoryFrom(FamilyImpl& other)
{
    if (&other == this) return;
    mInventory.SwapItems(other.mInventory);
}

void PlayerFamilyImpl::ClearFamily()
{
    FamilyImpl::ClearFamily();
    std::fill(std::begin(m_stats), std::end(m_stats), int16_t(0));
}

void PlayerFamilyImpl::DoStream(ReconBuffer* rb, int32_t version)
{
    // The base fields come first in the stream and the statistics last; swapping the calls would
    // misread stored families. The statistics have no version check, so all 25 are expected in a
    // stream of any version.
    FamilyImpl::DoStream(rb, version);
    rb->Recon16(m_stats, kNumStats);
}

// Gives a pointer straight into the statistics, so writing through it changes the family. Index 24
// is the last that works; 25 or -1 sets the pointer to null and returns false.
bool PlayerFamilyImpl::GetStatRef(int32_t index, int16_t** out)
{
    if (!out) return false;
    *out = IsStat(index) ? &m_stats[index] : nullptr;
    return *out != nullptr;
}

bool PlayerFamilyImpl::SetStatValue(int32_t index, int16_t value)
{
    // A bad index changes nothing.
    if (!IsStat(index)) return false;
    m_stats[index] = value;
    return true;
}
