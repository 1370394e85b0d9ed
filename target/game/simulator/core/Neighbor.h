// Neighbor: the persistent record of one person of the neighbourhood (a
// person, a pet, a chimp or a boar), on the current lot or not: its id and
// type, 50 person-data values (0..48 saved), the stored motives and the
// relationship store it owns. The neighbourhood owns the records and saves
// them in list order; each saves itself with DoStream. The relationship
// levels come from behaviour-constant set 306 of the global namespace, read
// once on first use. Interests draws a new person's interests. Application
// thread only.
#pragma once

#include "target/game/simulator/object/Motives.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/simulator/utility/StringBuffer.h"

#include <cstddef>
#include <cstdint>
#include <new>

class ENeighborhoodCustomChar;
class Family;
class ObjSelector;
class ReconBuffer;
class RelMatrix;
class cXPerson;

class Neighbor {
public:
    // Entries 0..48 are addressed and saved; the record holds one more.
    static constexpr int32_t kNumPersonData = 49;
    static constexpr int32_t kPersonDataSize = 50;
    static constexpr int32_t kNumMotives = Motives::kNumMotives;
    static constexpr int32_t kLatestPersDataVersion = 9;
    static constexpr int32_t kNumOldPersonData = 80;

    // Person-data indices this record gives a meaning to.
    static constexpr int32_t kZodiacIndex = 7;
    static constexpr int32_t kFirstInterestIndex = 18;
    static constexpr int32_t kNumInterests = 14;
    static constexpr int32_t kDescriptionFlagIndex = 39;
    static constexpr int32_t kFamilyIndex = 40;
    static constexpr int32_t kFlagsIndex = 42;
    static constexpr int32_t kSpeciesIndex = 44;

    // Relationship flags (value 1 of a relationship) a pet's bonds are told by.
    static constexpr int32_t kMasterBit = 1;
    static constexpr int32_t kMineBit = 1;
    static constexpr int32_t kPackBit = 2;
    static constexpr int32_t kMarriedBit = 0x10;

    enum tVokType : int32_t { kAdult = 0, kChimp = 1, kCat = 2, kLargeDog = 3, kSmallDog = 4, kBoar = 5 };
    enum tRelationshipType : int32_t {
        Rel_All = 0,
        Rel_NemesisUnused = 1,
        Rel_Enemy = 2,
        Rel_Dislike = 3,
        Rel_Neutral = 4,
        Rel_LikeUnused = 5,
        Rel_Friend = 6,
        Rel_BestFriend = 7,
        Rel_Crush = 8,
        Rel_Lover = 9,
    };
    using RelType = tRelationshipType;
    static constexpr int32_t kNumRelationshipTypes = 10;

    // For loading: an empty store, the motives cleared, the counts to be
    // recomputed.
    Neighbor();
    // For a new person of the type: id, type, its module's file name and the
    // species its description gives (adult without one).
    Neighbor(int16_t id, ObjSelector* selector);
    // A copy takes a relationship store of its own.
    Neighbor(const Neighbor& other);
    Neighbor& operator=(const Neighbor& other);
    ~Neighbor();

    // Zero-filled blocks of the main heap; null when it is full.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p) noexcept;

    // Reads, writes or counts the record. Reading fails the stream on an old
    // relationship block that cannot be in it.
    void DoStream(ReconBuffer* r, int32_t version);

    int16_t GetID() const { return m_ID; }
    int32_t GetGUID() const { return m_GUID; }
    ObjSelector* GetSelector() const { return fSelector; }
    RelMatrix* GetRelations() const { return m_pRelations; }
    cXPerson* GetPerson() const { return m_Person; }
    void SetPerson(cXPerson* person) { m_Person = person; }
    Motives& GetMotives() { return fMotives; }
    const Motives& GetMotives() const { return fMotives; }
    int32_t GetCurrentHouse() const { return fCurrentHouse; }
    void SetCurrentHouse(int32_t house) { fCurrentHouse = house; }
    const char* GetOriginalFileName() const { return fOriginalFileName.c_str(); }

    // 0 outside 0..48; a write there does nothing.
    int16_t GetNeighborPersonData(int32_t index) const
    {
        return index >= 0 && index < kNumPersonData ? m_PersonData[index] : 0;
    }
    void SetNeighborPersonData(int32_t index, int16_t value)
    {
        if (index >= 0 && index < kNumPersonData) m_PersonData[index] = value;
    }
    int16_t* GetNeighborPersonDataArray() { return m_PersonData; }
    int32_t GetPersonDataVersion() const { return m_PersonDataVersion; }
    void SetPersonDataVersion(int32_t version) { m_PersonDataVersion = version; }
    static int32_t GetLatestPersDataVersion() { return kLatestPersDataVersion; }

    // Trees address the person data in an older numbering: old to new (-1
    // for a field that is gone or an index outside 0..79) and back (new
    // 0..44, else -1).
    static int32_t TranslasteToNewNeighborPersonDataIndex(int32_t oldIndex);
    static int32_t TranslasteToOldNeighborPersonDataIndex(int32_t newIndex);
    static bool isValidNeighborPersonDataField(int32_t oldIndex);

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
    void SetJustCreated(bool on) { SetFlag(6, on); }
    void SetFlag(int32_t bit, bool on)
    {
        const uint16_t v = uint16_t(m_PersonData[kFlagsIndex]);
        m_PersonData[kFlagsIndex] = int16_t(on ? (v | (1u << bit)) : (v & ~(1u << bit)));
    }

    // The player made the person's type; false without a type.
    bool IsCharacter() const;
    // The neighbourhood's first family (in its order) with this type's GUID
    // among its members; null without one.
    Family* GetFamily() const;

    // The daily relationship towards the other; false and 0 without one.
    bool GetRelationship(const Neighbor* other, int32_t& value) const;
    bool GetRelationshipById(int32_t id, int32_t& value) const;
    // Value 1 of the relationship, 0 when it has fewer than two values.
    int32_t GetMiscRelFlags(int32_t otherID) const;
    bool GetMiscRelFlag(const Neighbor* other, int32_t mask) const;
    bool IsMarriedTo(const Neighbor* other) const;
    bool IsMasterTo(const Neighbor* dog) const;
    bool IsMineTo(const Neighbor* cat) const;
    bool IsPackTo(const Neighbor* dog) const;
    void RemoveAllRelationships();

    // The level of a daily value d with memory word m; the tables are read
    // at the first call.
    static tRelationshipType CalculateRelationshipLevel(int32_t daily, int32_t memories);
    // Neutral without a relationship towards the other.
    tRelationshipType CalculateRelationshipLevel(const Neighbor* other) const;
    static bool RelCountsAsRel(int32_t level, int32_t type);
    // Relationships (in the store's order) whose level counts as type; with
    // userMadeOnly, only those towards player-made people.
    int32_t CountRelationshipsOfType(tRelationshipType type, bool userMadeOnly) const;
    // Recounts friends and enemies first when the relationships changed.
    int32_t GetFriendCount();
    int32_t GetEnemyCount() const { return fEnemyCount; }
    void SetRelationshipDirty() { m_relationshipDirty = true; }
    bool IsRelationshipDirty() const { return m_relationshipDirty; }

    // New interests, except for a pet.
    void ResetInterests();
    // A new player-made person: interests, cleared skills and first motives,
    // no relationships towards it, just created.
    void InitDefaultValues();
    // Between the record and a character-creation slot.
    void LoadFromCharacter(ENeighborhoodCustomChar* slot);
    void SaveToCharacter(ENeighborhoodCustomChar* slot) const;
    // Rebuilds the drawable's model for change flags 0 and 1; whether the
    // person was there to be rebuilt.
    bool UpdateVokModel(int32_t changeFlags);

    // The band of daily values per level (inclusive) and the memory counts a
    // crush and a lover need, read from set 306 once.
    static inline int32_t sRelationshipLevelMin[kNumRelationshipTypes] = {};
    static inline int32_t sRelationshipLevelMax[kNumRelationshipTypes] = {};
    static inline int32_t sCrushMemoryThreshold = 0;
    static inline int32_t sLoverMemoryThreshold = 0;
    static void LoadRelationshipLevels();
    // The tables are read again at the next use.
    static void ResetRelationshipLevelsForTest();

    int32_t m_PersonDataVersion = 0;
    int16_t m_ID = 0;
    int32_t m_GUID = 0;
    ObjSelector* fSelector = nullptr;
    // Owned; null only when memory was short.
    RelMatrix* m_pRelations = nullptr;
    int32_t fCurrentHouse = 0;
    cXPerson* m_Person = nullptr;
    int16_t fFriendCount = 0;
    int16_t fEnemyCount = 0;
    bool m_relationshipDirty = false;
    StackString<64> fOriginalFileName;
    int16_t m_PersonData[kPersonDataSize] = {};
    Motives fMotives;

    // A chimp's name read for a record whose type is not there, given back
    // at the next save so the name is not lost.
    BString2 fKeptChimpName;

    // The family statistic trees read and write through a neighbour: null
    // without a family or outside the statistics it keeps.
    int16_t* GetFamilyStatRef(int32_t index) const;

    // The neighbour list's loader makes its records with the nothrow form.
    static void* operator new(size_t size, const std::nothrow_t&) noexcept { return operator new(size); }

private:
    bool Flag(int32_t bit) const { return ((uint16_t(m_PersonData[kFlagsIndex]) >> bit) & 1u) != 0; }
    void CopyFields(const Neighbor& other);
    void StreamOldRelationshipBlock(ReconBuffer* r, int32_t version);
    void StreamChimpName(ReconBuffer* r);
};

// Draws a new person's interests: 14 values, three of each low band and five
// of the middle one, dealt out over person data 18..31 in a random order.
class Interests {
public:
    static constexpr int32_t kNumInterests = Neighbor::kNumInterests;
    static constexpr int32_t sInterestMap[kNumInterests] = {18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    static constexpr int32_t kInterestCutoffs[4] = {299, 499, 799, 1000};

    // From the simulator's random stream.
    static void SetInterests(int16_t* personData);
};
