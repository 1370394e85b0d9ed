// Neighborhood: everything of the island that outlives the loaded lot: a
// record per person type (Neighbor), the families, 36 variables the trees
// share, the neighbourhood's name, two event flags, the goal and unlock
// state, the person model cache and the lot helper. It loads and saves them
// as the save image's 'NGBH', 'NBRS' and 'FAMI' resources, links records to
// families and answers the trees' questions about both. The simulator's
// start-up makes the one instance (GetNeighborhood); it owns its records
// and families. Application thread only.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "target/game/animation/VokCache.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/GameTime.h"
#include "target/game/simulator/core/GoalUnlock.h"
#include "target/game/simulator/core/LotHelper.h"
#include "target/game/simulator/core/LotManager.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/objectdata/GlobalConstantsClient.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/simulator/utility/StringBuffer2.h"

#include <cstdint>
#include <vector>

class NghResFile;
class ObjSelector;
class ReconBuffer;
class RelMatrix;
class cSimulator;
class cXPerson;

// The neighbourhood's tuning, global constant set 4, read by key on the
// first load of a run (or after a test reset).
class NeighborhoodConstants : public GlobalConstantsClient {
public:
    NeighborhoodConstants() : GlobalConstantsClient(4) {}
    void UpdateConstants() override;

    // Reads the set once.
    static void EnsureRead();
    // Defaults again, to be read anew. Test fixtures only.
    static void ResetForTest();

    static inline bool sUpdated = false;
    static inline float gArchValueMultiplier = 0.7f;
    static inline int32_t gNewFamilyStartHour = 7;
    static inline float gPerfectFriendCount = 15.0f;
    static inline float gHouseSizeWeight = 3.0f;
    static inline int32_t gMoneyForNewFamily = 20000;
    static inline float gYardScoreMultiplier = 0.33f;
};

// What the lot screens show of a family.
struct FamilyInfo {
    static constexpr uint32_t kMaxName = 128;
    BString2 mName;
    int32_t mNetWorth = 0;
    int32_t mFriendCount = 0;
    int32_t mLotNumber = 0;
};

// What the lot screens show of a lot of the save image.
struct HouseInfo {
    bool mMoveInAllowed = false;
    bool mIsTutorial = false;
    bool mHasHouse = false;
    int32_t mPrice = 0;
    int32_t mOccupants = -1;
    FamilyInfo mOccupantInfo;
    int32_t mHouseNumber = 0;
};

class Neighborhood {
public:
    using NeighborList = std::vector<Neighbor*>;
    using FamilyList = std::vector<FamilyImpl*>;

    static constexpr int32_t kNumVariables = 36;
    static constexpr uint32_t kNameLength = 32;
    static constexpr int32_t kNghResType = int32_t(MakeFourCC('N', 'G', 'B', 'H'));
    static constexpr int32_t kNbrsResType = int32_t(MakeFourCC('N', 'B', 'R', 'S'));
    static constexpr int16_t kResourceID = 1;
    static constexpr int32_t kMaxAspirationPoints = 999999;

    // Variables the program itself reads or writes; the trees own the rest.
    enum Variable : int32_t {
        kVarTutorialStage = 1,
        kVarTutorialHouse = 2,
        kVarPrimaryNeighbor = 4,
        kVarEnteredHouse = 7,
        kVarAspirationLow = 12,
        kVarAspirationHigh = 13,
        kVarConstructed = 18,
        kVarJustLoaded = 19,
        kVarTransitionType = 35,
    };
    // Kinds of the trees' neighbour-data query.
    enum NeighborDataKind : int16_t {
        kNDPersonOnLot = 0,
        kNDResident = 1,
        kNDPersonData37 = 2,
        kNDFriendCount = 5,
        kNDHouseNumber = 6,
        kNDFamilyHasPhone = 7,
        kNDFamilyHasBaby = 8,
        kNDFriendCountToo = 9,
    };

    Neighborhood();
    virtual ~Neighborhood();
    Neighborhood(const Neighborhood&) = delete;
    Neighborhood& operator=(const Neighborhood&) = delete;

    // The trees' neighbour data of the neighbour id: 0 when there is none;
    // *ref (when given) is always null, nothing here is written through.
    virtual int16_t GetNeighborData(int16_t id, int16_t kind, const int16_t** ref);

    // ---- Persistence. Both answer 0 or the first failing resource's error.
    int32_t Load(NghResFile* file);
    int32_t Save(NghResFile* file, int32_t version);
    // The 'NGBH' record.
    void DoStream(ReconBuffer* rb, int32_t version);
    void Unload();

    // ---- Neighbours. A neighbour's id is its slot + 1; slots may be empty.
    // Null for an id below 1 or past the list.
    Neighbor* FindNeighborByID(int32_t id) const;
    // Null for 0; the first match.
    Neighbor* FindNeighborByGUID(int32_t guid) const;
    // The first record of the selector's type (by its GUID).
    Neighbor* FindNeighborByType(const ObjSelector* selector) const;
    ObjSelector* GetNeighborSelector(int32_t id) const;
    // The next id above id whose slot holds a record; 0 at the end.
    int16_t GetNextNeighborID(int16_t id) const;
    int32_t CountNeighborSlots() const { return int32_t(fNeighbors.size()); }
    // Null for a null selector; reuses the last empty slot.
    Neighbor* AddNewNeighbor(ObjSelector* selector);
    // Empties the record's slot (no id moves) and deletes it.
    void RemoveNeighbor(Neighbor* n);
    // Every other record drops its relationship towards n; n keeps its own.
    void RemoveNeighborRelationships(Neighbor* n);
    // A new user-made person type with its record; 0, or -1 when no record
    // could be made.
    int32_t AddNewCharacter(Neighbor** out, bool pet);
    // -1 unless n is a user-made character no family holds.
    int32_t DeleteCharacter(Neighbor* n);
    void LoadPersistentData(cXPerson* person);
    void SavePersistentData(cXPerson* person);
    void RelationshipsChanged(Neighbor* n);
    int32_t GetNumberOfPeopleOnIslands() const;
    void UpdateInstanceVisitorTypes();

    // ---- Families.
    // The first family of that number, or null.
    FamilyImpl* GetFamily(int32_t number) const;
    FamilyImpl* GetFamilyInHouse(int32_t house) const;
    int32_t GetNumFamilies() const { return int32_t(fFamilies.size()); }
    FamilyImpl* GetFamilyByIndex(int32_t i) const;
    // The smallest free number of a modifiable family; -1 when none is.
    int32_t GetNextUnusedFamilyNum() const;
    FamilyImpl* MakeNewFreePlayFamily(int32_t number);
    // A negative number takes the smallest free one from 1; null past 32767.
    FamilyImpl* BaseMakeNewFamily(bool player, int32_t number);
    int32_t RemoveFamily(Family* family);
    int32_t AddToFamily(Neighbor* n, Family* family);
    int32_t RemoveFromFamily(Neighbor* n, bool notify);
    int32_t MoveIn(Family* family, int32_t house, bool justMovedIn);
    void UpdateFamilyNumbers();
    int32_t GetFamilyFriendsCount(Family* family);
    void UpdateFamilyFriendsCount(Family* family);
    int32_t GetFamilyNetWorth(Family* family) const;
    int32_t GetFamilyInfo(Family* family, FamilyInfo* info, bool withFriends);
    int32_t GetFamilyInfo(int32_t number, FamilyInfo* info);
    // The value of the live lot: land, objects and weighted architecture.
    static int32_t GetHousePrice(const cSimulator* zad);

    // ---- Variables and small accessors.
    int16_t GetNeighborhoodVar(int32_t index) const;
    void SetNeighborhoodVar(int32_t index, int16_t value);
    // Variables 1..35; null for 0 and anything outside.
    int16_t* GetNeighborhoodVarRef(int32_t index);
    int32_t GetTotalAspirationPoints() const;
    void SetTotalAspirationPoints(int32_t points);
    bool GetEventFlag(int32_t index) const;
    void SetEventFlag(int32_t index, bool on);
    int32_t GetHouseNumber() const { return fHouseNum; }
    void SetHouseNum(int32_t house) { fHouseNum = house; }
    const GameTime& GetLastTransitionSimulatorTime() const { return m_lastTransitionSimulatorTime; }
    void SetLastTransitionSimulatorTime(const GameTime& t) { m_lastTransitionSimulatorTime = t; }
    GoalUnlock& GetGoalAndUnlockData() { return m_goalUnlock; }
    VokCache& GetVokCache() { return m_VokCache; }
    const StringBuffer2& GetNeighborhoodName() const { return fNeighborhoodName; }
    void SetNeighborhoodName(const char16_t* name) { fNeighborhoodName.copy(name); }
    static bool IsFreeplayLot(int32_t) { return true; }
    static bool IsEndSlideShowUp() { return false; }
    // The object module's call every 40 ticks after relationships changed:
    // nothing is due then; the calls are counted for the module's tests.
    void PostZad() { ++m_PostZads; }
    int32_t CountPostZads() const { return m_PostZads; }

    // ---- The lot helper's bookkeeping, forwarded.
    void ResetFlagsForLot(int32_t lot) { m_LotHelper.ResetFlagsForLot(lot); }
    void FlagDatasetForLot(uint32_t datasetID, int32_t lot, bool used)
    {
        m_LotHelper.FlagDatasetForLot(datasetID, lot, used);
    }
    bool IsDatasetFlaggedForLot(uint32_t datasetID, int32_t lot) const
    {
        return m_LotHelper.IsDatasetFlaggedForLot(datasetID, lot);
    }
    void AddRefObjectsInLot(int32_t lot) const { m_LotHelper.AddRefObjectsInLot(lot); }
    void DelRefObjectsInLot(int32_t lot) const { m_LotHelper.DelRefObjectsInLot(lot); }
    LotHelper& GetLotHelper() { return m_LotHelper; }
    // The run's one lot manager.
    LotManager& GetLotManager() { return *LotManager::Instance(); }

    // Test fixtures place a copy of a record in the slot of its id (the
    // list grows to it), false when the id is below 1 or the slot is taken;
    // and a family made elsewhere, which the neighbourhood owns from then on.
    bool AddNeighbor(const Neighbor& n);
    void AddFamily(FamilyImpl* family);

    // ---- The live lot: entering and saving it, and what the lot screens ask.
    // Each answers the house load's or save's error, 0 on success. The clock
    // a lot starts from follows the hub's transition type, not type, which
    // only reaches the objects' load trees. House 0 is no lot.
    int32_t LoadHouse(NghResFile* file, int32_t house, Globs::TransitionType type);
    int32_t SaveHouse(NghResFile* file);
    // 1 when info was filled; 0 for a lot outside 1..houses or an unreadable
    // simulator record (the image's current house is then the lot asked).
    int32_t GetHouseInfo(NghResFile* file, int32_t house, HouseInfo* info);
    // The image's current house, without occupants and number.
    int32_t GetHouseInfo(NghResFile* file, HouseInfo* info);
    // Loads the current house's simulator record into the live simulator.
    int32_t GetHouseFileInfo(NghResFile* file, int32_t* price, bool* isTutorial, bool* hasHouse,
                             bool* moveInAllowed);
    // The other house lots of the island, nearest to the loaded lot first.
    int32_t GetNumNeighborHouses() const { return int32_t(fNeighborHouses.size()); }
    // Past either end, the last; 0 for an empty list.
    int32_t GetNeighborHouseByIndex(int32_t index) const;
    // (0, 0) outside lots 1..9.
    static void GetLotPosition(int32_t lot, int32_t* x, int32_t* y);
    bool compareHouses(const int32_t& a, const int32_t& b) const;

private:
    void DeleteNeighbors();
    void DeleteFamilies();
    void SortFamilies();
    // Reads the 'FAMI' resources, each as the kind its number calls for.
    void LoadFamilies(NghResFile* file);
    FamilyImpl* LoadOneFamily(NghResFile* file, int16_t resID);
    void DropMembersWithoutRecord(FamilyImpl* family);
    void CheckLoadedNeighbors();
    void AddMissingNeighbors();
    // The first family in order that holds the GUID.
    FamilyImpl* FamilyOfGUID(int32_t guid) const;
    int32_t Smallest(int32_t from, int32_t to) const;

    NeighborList fNeighbors;
    int16_t fVars[kNumVariables] = {};
    StackString2<kNameLength + 1> fNeighborhoodName;
    std::vector<int32_t> fNeighborHouses;
    FamilyList fFamilies;
    int32_t fHouseNum = 0;
    GoalUnlock m_goalUnlock;
    uint32_t m_nEventFlags1 = 0;
    uint32_t m_nEventFlags2 = 0;
    int16_t m_nOldTransitionType = 0;
    VokCache m_VokCache;
    LotHelper m_LotHelper;
    GameTime m_lastTransitionSimulatorTime;
    int32_t m_PostZads = 0;
};
