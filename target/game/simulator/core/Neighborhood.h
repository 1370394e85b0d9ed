// Neighborhood: the neighbours, their families and lots. Until the
// neighbourhood lands this is its least stand-in: it logs being made and
// deleted (StandInLog) and holds what trees read of it: neighbours by id
// with their persistent person data and type, the 35 neighbourhood
// variables, the goal and unlock data (GoalUnlock.h), the way to the run's
// lot manager (LotManager.h) and the loaded lot's number; for a live person,
// the species, flags, stored motives and the person bound to a record, and
// the copying of a person's persistent data in and out.
#pragma once

#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/GoalUnlock.h"
#include "target/game/simulator/core/LotManager.h"

#include <cstdint>
#include <vector>

class RelMatrix;
class cXPerson;

// One neighbour record: its id, the GUID of its type (0 for none) and its 49
// persistent person-data values.
class Neighbor {
public:
    // Entries 0..48 are addressed and saved; the record holds one more.
    static constexpr int32_t kNumPersonData = 49;
    // Relationship flags a pet's interactions are advertised by.
    static constexpr int32_t kMasterBit = 1;
    static constexpr int32_t kMineBit = 1;
    static constexpr int32_t kPackBit = 2;

    int16_t GetID() const { return m_ID; }
    int16_t* GetNeighborPersonDataArray() { return m_PersonData; }
    int16_t GetNeighborPersonData(int32_t index) const
    {
        return index >= 0 && index < kNumPersonData ? m_PersonData[index] : 0;
    }
    int32_t GetGUID() const { return m_GUID; }
    // The relationship flags towards another neighbour (master, mine, pack);
    // the stand-in keeps none.
    int32_t GetMiscRelFlags(int16_t /*otherID*/) const { return 0; }
    // The family's statistic; the stand-in has no family.
    int16_t* GetFamilyStatRef(int32_t) { return nullptr; }

    int16_t m_ID = 0;
    int32_t m_GUID = 0;
    int16_t m_PersonData[kNumPersonData + 1] = {};

    // What a live person reads of its record.
    enum tVokType : int32_t { kAdult = 0, kChimp = 1, kCat = 2, kLargeDog = 3, kSmallDog = 4, kBoar = 5 };
    static constexpr int32_t kFamilyIndex = 40;
    static constexpr int32_t kFlagsIndex = 42;
    static constexpr int32_t kSpeciesIndex = 44;
    static constexpr int32_t kNumMotives = 16;
    static constexpr int32_t kLatestPersDataVersion = 9;
    int32_t GetVokType() const { return m_PersonData[kSpeciesIndex]; }
    void SetVokType(int32_t type) { m_PersonData[kSpeciesIndex] = int16_t(type); }
    bool IsPet() const { return GetVokType() >= kCat && GetVokType() <= kSmallDog; }
    bool IsDog() const { return GetVokType() == kLargeDog || GetVokType() == kSmallDog; }
    bool IsCat() const { return GetVokType() == kCat; }
    bool IsChimp() const { return GetVokType() == kChimp; }
    bool IsBoar() const { return GetVokType() == kBoar; }
    bool IsInvisible() const { return Flag(0); }
    bool IsGreen() const { return Flag(1); }
    bool IsGhost() const { return Flag(2); }
    void SetIsGhost(bool on) { SetFlag(2, on); }
    bool IsInMotiveFailure() const { return Flag(4); }
    void SetFlag(int32_t bit, bool on)
    {
        const uint16_t v = uint16_t(m_PersonData[kFlagsIndex]);
        m_PersonData[kFlagsIndex] = int16_t(on ? (v | (1u << bit)) : (v & ~(1u << bit)));
    }
    cXPerson* GetPerson() const { return m_Person; }
    void SetPerson(cXPerson* person) { m_Person = person; }
    static int32_t GetLatestPersDataVersion() { return kLatestPersDataVersion; }

    // The relationship store, not owned: the one a test gives the record.
    RelMatrix* GetRelations() const { return m_pRelations; }
    RelMatrix* m_pRelations = nullptr;
    // The relationship thresholds by level; entries 2 and 6 bound the
    // memories.
    static inline int32_t sRelationshipLevelMin[10] = {};

    cXPerson* m_Person = nullptr;
    int32_t m_PersonDataVersion = 0;
    // The stored motives, which the record's family may keep between lots.
    float m_Motive[kNumMotives] = {};
    float m_OldMotive[kNumMotives] = {};
    bool m_bFamilyKeepsMotives = false;

    // The inventory's calls: the family (not owned) and the model rebuild,
    // which the stand-in counts, answering what tests set.
    Family* GetFamily() const { return m_pFamily; }
    bool UpdateVokModel(int32_t changeFlags)
    {
        ++m_ModelUpdates;
        m_LastModelFlags = changeFlags;
        return m_bModelUpdateResult;
    }
    Family* m_pFamily = nullptr;
    int32_t m_ModelUpdates = 0;
    int32_t m_LastModelFlags = 0;
    bool m_bModelUpdateResult = true;

    // The goal books' questions: relationship counts by type (all or only
    // towards player-made people), as tests set them.
    enum RelType : int32_t { Rel_All = 0, Rel_Friend = 1 };
    int32_t CountRelationshipsOfType(RelType type, bool userMadeOnly) const
    {
        return m_RelationshipCounts[type == Rel_Friend ? 1 : 0][userMadeOnly ? 1 : 0];
    }
    int32_t m_RelationshipCounts[2][2] = {};

private:
    bool Flag(int32_t bit) const { return ((uint16_t(m_PersonData[kFlagsIndex]) >> bit) & 1u) != 0; }
};

class Neighborhood {
public:
    static constexpr int32_t kMaxNeighbors = 8;
    static constexpr int32_t kNumVariables = 36;

    Neighborhood();
    ~Neighborhood();
    Neighborhood(const Neighborhood&) = delete;
    Neighborhood& operator=(const Neighborhood&) = delete;

    // Null when no neighbour has the id.
    Neighbor* FindNeighborByID(int16_t id);
    // False when the neighbourhood is full.
    bool AddNeighbor(const Neighbor& neighbor);
    // Neighbour data index of the neighbour id: its persistent person data.
    // False when there is no such neighbour or field; dataRef (optional)
    // receives the field's address.
    bool GetNeighborData(int16_t id, int32_t index, int16_t* value, int16_t** dataRef);
    // Variables 1..35; null for 0 and anything outside.
    int16_t* GetNeighborhoodVarRef(int32_t index);

    GoalUnlock& GetGoalAndUnlockData() { return m_Unlocks; }
    // The record of the person's type (added when there is none and room
    // for it) becomes the person's; motives other than 11 come from it when
    // its family keeps them, else start at 50.
    void LoadPersistentData(cXPerson* person);
    // The person's motives go back to its record when the family keeps
    // them; nothing without a record.
    void SavePersistentData(cXPerson* person);
    // The run's one lot manager.
    LotManager& GetLotManager() { return *LotManager::Instance(); }

    // The object module's calls: the stand-in counts the post-tick steps and
    // the neighbours marked changed, and keeps the datasets flagged for a lot
    // since its last reset.
    void PostZad() { ++m_PostZads; }
    int32_t CountPostZads() const { return m_PostZads; }
    void RelationshipsChanged(Neighbor*) { ++m_RelationshipChanges; }
    int32_t CountRelationshipChanges() const { return m_RelationshipChanges; }
    void ResetFlagsForLot(int32_t lot);
    void FlagDatasetForLot(uint32_t datasetID, int32_t lot, bool used);
    bool IsDatasetFlaggedForLot(uint32_t datasetID, int32_t lot) const;

private:
    Neighbor m_Neighbors[kMaxNeighbors];
    int32_t m_NumNeighbors = 0;
    int16_t m_Variables[kNumVariables] = {};
    GoalUnlock m_Unlocks;
    int32_t m_PostZads = 0;
    int32_t m_RelationshipChanges = 0;
    static constexpr int32_t kMaxFlags = 64;
    struct DatasetFlag {
        uint32_t dataset;
        int32_t lot;
    };
    DatasetFlag m_Flags[kMaxFlags] = {};
    int32_t m_NumFlags = 0;

public:
    // The goal books' head count, as tests set it.
    int32_t GetNumberOfPeopleOnIslands() const { return m_PeopleOnIslands; }
    int32_t m_PeopleOnIslands = 0;

    // The inventory's look-ups: families by number (registered, not owned)
    // and neighbours by the GUID of their type.
    Family* GetFamily(int16_t number)
    {
        for (Family* f : m_Families)
            if (f->GetFamilyNumber() == number) return f;
        return nullptr;
    }
    void AddFamily(Family* family) { m_Families.push_back(family); }
    Neighbor* FindNeighborByGUID(int32_t guid)
    {
        for (int32_t i = 0; guid != 0 && i < m_NumNeighbors; ++i)
            if (m_Neighbors[i].m_GUID == guid) return &m_Neighbors[i];
        return nullptr;
    }

private:
    std::vector<Family*> m_Families;

public:
    // The loaded lot, 0 for none, as the lot manager's home tiki reads it.
    int32_t GetHouseNumber() const { return fHouseNum; }
    void SetHouseNum(int32_t house) { fHouseNum = house; }
    int32_t fHouseNum = 0;
};
