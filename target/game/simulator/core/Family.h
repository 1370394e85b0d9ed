// Families: a household of neighbours named by the GUIDs of their person
// types, with its number, name, house, money, pet points, flags and shared
// inventory. Family is the interface the rest of the game holds; FamilyImpl
// an ordinary family, PlayerFamilyImpl one the player controls (25 stats,
// motives kept in the neighbour records). The neighbourhood makes, owns,
// loads and saves them (one 'FAMI' resource each); simulation thread only.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/utility/BString2.h"

#include <cstdint>
#include <vector>

class ReconBuffer;
class cXPerson;
class iResFile;

// One member: the GUID of the member's person type, copied as one word.
struct FamilyMember {
    int32_t fGUID = 0;

    void DoStream(ReconBuffer* rb, int32_t version);
};

class Family {
public:
    virtual ~Family() = default;
    static void DestroyInstance(Family* family) { delete family; }

    virtual void CreateFamilyInLot() = 0;
    virtual void RemoveFamilyFromLot() = 0;
    virtual void AddMember(int32_t guid) = 0;
    virtual void RemoveMember(int32_t guid) = 0;
    virtual void RemoveAllMembers() = 0;
    virtual int32_t MyDoCommand(int32_t command, int32_t argument) = 0;
    virtual int32_t CountMembers() const = 0;
    virtual FamilyMember* GetIndexedMember(int32_t i) = 0;
    virtual const FamilyMember* GetIndexedMember(int32_t i) const = 0;
    virtual int16_t GetResfileStorageId(int32_t number) const = 0;
    virtual FamilyMember* GetMemberByGUID(int32_t guid) = 0;
    virtual bool TestMember(const cXPerson* person) const = 0;
    virtual bool TestMember(int32_t guid) const = 0;
    virtual bool LoadFamily(iResFile* file, int32_t number) = 0;
    virtual bool SaveFamily(iResFile* file, int32_t version) = 0;
    virtual void ClearFamily() = 0;
    virtual void DoStream(ReconBuffer* rb, int32_t version) = 0;
    virtual void GetName(BString2& out) const = 0;
    virtual void SetName(const BString2& name) = 0;
    virtual void GetExportName(BString2& out) const = 0;
    virtual int32_t GetNumber() const = 0;
    virtual void SetNumber(int32_t number) = 0;
    virtual int32_t GetHouseNumber() const = 0;
    virtual void SetHouseNumber(int32_t house) = 0;
    virtual int32_t GetCreationOrder() const = 0;
    virtual void SetCreationOrder(int32_t order) = 0;
    virtual int32_t GetFunds() const = 0;
    virtual void SetFunds(int32_t funds) = 0;
    virtual int32_t GetPetPoints() const = 0;
    virtual void SetPetPoints(int32_t points) = 0;
    virtual int32_t GetHouseValue() const = 0;
    virtual void SetHouseValue(int32_t value) = 0;
    virtual int32_t GetNetWorth() = 0;
    virtual int32_t GetFriendCount() = 0;
    virtual void SetFriendCount(int32_t count) = 0;
    virtual void SetFriendCountDirty(bool dirty) = 0;
    virtual void SetHasPhone(bool on) = 0;
    virtual bool GetHasPhone() const = 0;
    virtual void SetHasBaby(bool on) = 0;
    virtual bool GetHasBaby() const = 0;
    virtual void SetJustMovedIn(bool on) = 0;
    virtual bool GetJustMovedIn() const = 0;
    virtual void SetIsFreeplay(bool on) = 0;
    virtual bool GetIsFreeplay() const = 0;
    virtual void SetHasFinishedCaf(bool on) = 0;
    virtual bool GetHasFinishedCaf() const = 0;
    virtual InventoryItems* GetInventory() = 0;
    virtual const InventoryItems* GetInventory() const = 0;
    virtual int32_t GetStatValue(int32_t index) const = 0;
    virtual bool GetStatRef(int32_t index, int16_t** out) = 0;
    virtual int16_t FindInstancedFamilyMember() const = 0;
    virtual bool ShouldSerializeMotives() const = 0;

    // The friend count as last stored, and whether it is out of date: what
    // the neighbourhood's recount reads without asking itself again.
    virtual int32_t GetStoredFriendCount() const = 0;
    virtual bool IsFriendCountDirty() const = 0;

    // The neighbourhood's look-up key as it has always been asked for.
    int16_t GetFamilyNumber() const { return int16_t(GetNumber()); }

protected:
    Family() = default;
    Family(const Family&) = default;
};

class FamilyImpl : public Family {
public:
    static constexpr int32_t kResType = int32_t(MakeFourCC('F', 'A', 'M', 'I'));
    static constexpr int32_t kMaxMoney = 999999;
    // Streams from this version on hold pet points and the inventory.
    static constexpr int32_t kPetPointsVersion = 102;
    // Older streams predate family creation's finished flag.
    static constexpr int32_t kFinishedCafVersion = 115;

    enum Flag : int32_t {
        kHasPhone = 1 << 0,
        kHasBaby = 1 << 1,
        kJustMovedIn = 1 << 2,
        kIsFreeplay = 1 << 3,
        kHasFinishedCaf = 1 << 4,
    };

    explicit FamilyImpl(int32_t number = 0);
    // The inventory is not copied: the copy starts with a new, empty one.
    FamilyImpl(const FamilyImpl& other);
    FamilyImpl& operator=(const FamilyImpl&) = delete;
    ~FamilyImpl() override = default;

    void CreateFamilyInLot() override;
    void RemoveFamilyFromLot() override;
    void AddMember(int32_t guid) override;
    void RemoveMember(int32_t guid) override;
    void RemoveAllMembers() override;
    int32_t MyDoCommand(int32_t, int32_t) override { return 0; }
    int32_t CountMembers() const override { return int32_t(fMembers.size()); }
    FamilyMember* GetIndexedMember(int32_t i) override;
    const FamilyMember* GetIndexedMember(int32_t i) const override;
    int16_t GetResfileStorageId(int32_t number) const override { return int16_t(number); }
    FamilyMember* GetMemberByGUID(int32_t guid) override;
    bool TestMember(const cXPerson* person) const override;
    bool TestMember(int32_t guid) const override;
    bool LoadFamily(iResFile* file, int32_t number) override;
    bool SaveFamily(iResFile* file, int32_t version) override;
    void ClearFamily() override;
    void DoStream(ReconBuffer* rb, int32_t version) override;
    void GetName(BString2& out) const override { out = fName; }
    void SetName(const BString2& name) override { fName = name; }
    void GetExportName(BString2& out) const override;
    int32_t GetNumber() const override { return fNumber; }
    void SetNumber(int32_t number) override { fNumber = number; }
    int32_t GetHouseNumber() const override { return fHouseNumber; }
    void SetHouseNumber(int32_t house) override { fHouseNumber = house; }
    int32_t GetCreationOrder() const override { return fCreationOrder; }
    void SetCreationOrder(int32_t order) override { fCreationOrder = order; }
    int32_t GetFunds() const override { return m_Funds; }
    void SetFunds(int32_t funds) override { m_Funds = funds < kMaxMoney ? funds : kMaxMoney; }
    int32_t GetPetPoints() const override { return m_PetPoints; }
    void SetPetPoints(int32_t points) override { m_PetPoints = points < kMaxMoney ? points : kMaxMoney; }
    int32_t GetHouseValue() const override { return fHouseValue; }
    void SetHouseValue(int32_t value) override { fHouseValue = value; }
    int32_t GetNetWorth() override;
    int32_t GetFriendCount() override;
    void SetFriendCount(int32_t count) override
    {
        fFriendCount = count;
        fFriendCountDirty = false;
    }
    void SetFriendCountDirty(bool dirty) override { fFriendCountDirty = dirty; }
    void SetHasPhone(bool on) override { SetFlag(kHasPhone, on); }
    bool GetHasPhone() const override { return HasFlag(kHasPhone); }
    void SetHasBaby(bool on) override { SetFlag(kHasBaby, on); }
    bool GetHasBaby() const override { return HasFlag(kHasBaby); }
    void SetJustMovedIn(bool on) override { SetFlag(kJustMovedIn, on); }
    bool GetJustMovedIn() const override { return HasFlag(kJustMovedIn); }
    void SetIsFreeplay(bool on) override { SetFlag(kIsFreeplay, on); }
    bool GetIsFreeplay() const override { return HasFlag(kIsFreeplay); }
    void SetHasFinishedCaf(bool on) override { SetFlag(kHasFinishedCaf, on); }
    bool GetHasFinishedCaf() const override { return HasFlag(kHasFinishedCaf); }
    InventoryItems* GetInventory() override { return &mInventory; }
    const InventoryItems* GetInventory() const override { return &mInventory; }
    int32_t GetStatValue(int32_t) const override { return 0; }
    bool GetStatRef(int32_t, int16_t**) override { return false; }
    int16_t FindInstancedFamilyMember() const override;
    bool ShouldSerializeMotives() const override { return false; }
    int32_t GetStoredFriendCount() const override { return fFriendCount; }
    bool IsFriendCountDirty() const override { return fFriendCountDirty; }

    // A copy of another kind starts with an empty inventory; the family it
    // replaces hands its items over with this, so none are lost.
    void TakeInventoryFrom(FamilyImpl& other);

protected:
    // Empties the members, then reads the family's 'FAMI' resource of that
    // id; true when it was read whole.
    bool LoadByResID(iResFile* file, int16_t id);

private:
    void SetFlag(int32_t bit, bool on) { fFlags = on ? (fFlags | bit) : (fFlags & ~bit); }
    bool HasFlag(int32_t bit) const { return (fFlags & bit) != 0; }

    BString2 fName;
    int32_t fNumber;
    int32_t fHouseNumber = 0;
    int32_t fCreationOrder = -1;
    int32_t m_Funds = 0;
    int32_t m_PetPoints = 0;
    int32_t fHouseValue = 0;
    int32_t fFriendCount = 0;
    bool fFriendCountDirty = true;
    std::vector<FamilyMember> fMembers;
    int32_t fFlags = 0;
    InventoryItems mInventory;
};

class PlayerFamilyImpl : public FamilyImpl {
public:
    static constexpr int32_t kNumStats = 25;
    // Player families are stored under their number with this bit set.
    static constexpr int32_t kPlayerResIDBit = 0x4000;

    explicit PlayerFamilyImpl(int32_t number = 0) : FamilyImpl(number) {}
    PlayerFamilyImpl(const PlayerFamilyImpl& other) = default;
    // A player family made from a plain one starts with zero statistics.
    explicit PlayerFamilyImpl(const FamilyImpl& other) : FamilyImpl(other) {}

    int16_t GetResfileStorageId(int32_t number) const override { return int16_t(number | kPlayerResIDBit); }
    void ClearFamily() override;
    void DoStream(ReconBuffer* rb, int32_t version) override;
    int32_t GetStatValue(int32_t index) const override { return IsStat(index) ? m_stats[index] : 0; }
    bool GetStatRef(int32_t index, int16_t** out) override;
    bool ShouldSerializeMotives() const override { return true; }
    bool SetStatValue(int32_t index, int16_t value);

private:
    static bool IsStat(int32_t index) { return index >= 0 && index < kNumStats; }

    int16_t m_stats[kNumStats] = {};
};
