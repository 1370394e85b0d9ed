// Neighborhood: the neighbours, their families and lots. Until the
// neighbourhood lands this is its least stand-in: it logs being made and
// deleted (StandInLog) and holds what trees read of it: neighbours by id
// with their persistent person data and type, the 35 neighbourhood
// variables, the goal and unlock data, and the lot manager's answers.
#pragma once

#include "target/game/simulator/core/Family.h"

#include <cstdint>
#include <vector>

// One neighbour record: its id, the GUID of its type (0 for none) and its 49
// persistent person-data values.
class Neighbor {
public:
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
    // The family's statistic; the stand-in has no family.
    int16_t* GetFamilyStatRef(int32_t) { return nullptr; }

    int16_t m_ID = 0;
    int32_t m_GUID = 0;
    int16_t m_PersonData[kNumPersonData] = {};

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
};

// The unlocks of the neighbourhood's goals, by unlock type.
class GoalUnlock {
public:
    static constexpr int32_t kMaxUnlocks = 32;
    int32_t GetUnlockCount(int32_t type) const { return type == 4 ? m_Count : 0; }
    bool IsUnlocked(int32_t type, int32_t index) const
    {
        return type == 4 && index >= 0 && index < m_Count && ((m_Bits >> index) & 1u) != 0;
    }

    int32_t m_Count = 0;
    uint32_t m_Bits = 0;

    // Tutorials 8..15 unlock the motives that have a lock; every other
    // motive, and any outside 0..15, reads as locked.
    bool IsMotiveUnlocked(int32_t motive) const
    {
        if (motive < 0 || motive >= 16) return false;
        const int32_t tutorial = kMotiveTutorial[motive];
        return tutorial >= 0 && ((m_Tutorials >> tutorial) & 1u) != 0;
    }
    // Tutorial bits 0..63, as tests set them.
    uint64_t m_Tutorials = 0;

private:
    static constexpr int8_t kMotiveTutorial[16] = {-1, -1, -1, -1, -1, 8, 9, 10, 12, 11, -1, -1, -1, 15, 14, 13};

public:
    // The inventory's grants: a tutorial sets its bit (those past 63 are
    // dropped); goals and the rest are kept in the order granted.
    enum UnlockType : int32_t { kUnlockTypeBook = 0, kUnlockTypePage = 1, kUnlockTypeGoal = 2, kUnlockTypeTutorial = 4 };
    struct Grant {
        UnlockType type;
        int16_t id;
    };
    void GrantUnlock(UnlockType type, int16_t id)
    {
        if (type == kUnlockTypeTutorial && id >= 0 && id < 64) m_Tutorials |= uint64_t(1) << id;
        else if (type != kUnlockTypeTutorial && m_NumGrants < kMaxGrants) m_Grants[m_NumGrants++] = Grant{type, id};
    }
    bool IsCompleted(UnlockType type, int16_t id) const
    {
        return type == kUnlockTypeTutorial && id >= 0 && id < 64 && ((m_Tutorials >> id) & 1u) != 0;
    }
    static constexpr int32_t kMaxGrants = 32;
    Grant m_Grants[kMaxGrants] = {};
    int32_t m_NumGrants = 0;
};

// The lots of the neighbourhood, as far as trees ask about them.
class LotManager {
public:
    static constexpr int32_t kMaxLots = 32;
    int16_t WhereIsHomeTiki() const { return m_HomeTiki; }
    bool HasLotBeenVisited(int32_t lot) const { return lot >= 0 && lot < kMaxLots && ((m_Visited >> lot) & 1u) != 0; }
    bool IsTransitionOpen(int32_t id, bool fromOutside) const
    {
        return Bit(fromOutside ? m_OpenFromOutside : m_Open, id);
    }
    bool HasTransitionBeenUsed(int32_t id) const { return Bit(m_Used, id); }

    int16_t m_HomeTiki = 0;
    uint32_t m_Visited = 0;
    uint32_t m_Open = 0;
    uint32_t m_OpenFromOutside = 0;
    uint32_t m_Used = 0;

private:
    static bool Bit(uint32_t bits, int32_t id) { return id >= 0 && id < 32 && ((bits >> id) & 1u) != 0; }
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
    LotManager& GetLotManager() { return m_Lots; }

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
    LotManager m_Lots;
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
};
