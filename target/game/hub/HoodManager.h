// HoodManager: the game flow's operations on the neighbourhood that span
// lots of the save image: a family moving into a house, an eviction (the
// house's objects of the family's kinds marked to go, the family back in the
// pool of homeless families), the reset to the pristine neighbourhood before
// an author's save, and the people a person has relationships with. No
// state; it works on GetNghResFile(), GetNeighborhood() and the loaded lot.
// HouseRecon reads a house that is not loaded: its type table ('objt'), its
// object map ('ObjM') and its discard list ('DUMP'), which it writes back.
// Application thread only.
#pragma once

#include "target/game/simulator/core/ENeighborhoodCustomChar.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/utility/BString.h"
#include "target/game/simulator/utility/StringBuffer2.h"

#include <algorithm>
#include <array>
#include <cstdint>

class Family;
class Neighbor;
class ReconBuffer;
class RelMatrix;
class cXPerson;
class iResFile;

inline constexpr std::array<uint32_t, 33> kEvictionDenyList = {
    0x0BC25FAF, 0x13470F00, 0x1CD89442, 0x37EDD197, 0x38D059BF, 0x3A6A0428, 0x3DBF6753, 0x3FD182D0, 0x4A0C562F,
    0x4DE114EE, 0x50323DB5, 0x50907E06, 0x61B89983, 0x63E93FBA, 0x6660026F, 0x6ACAF6AD, 0x6CB11C3C, 0x6E3EC49D,
    0x70F69082, 0x711CB03C, 0x81E6BEF9, 0x82EA227B, 0x98301C41, 0x9E12BF3C, 0xAAB6C6A0, 0xB906B10C, 0xBF1C5EFC,
    0xBF6CB56A, 0xC4BE2870, 0xCED26913, 0xD688B524, 0xE25246D2, 0xEDA366C9};

// false for the deny list's object types, true for every other GUID; the
// object code also reads it for an object's value.
inline bool GuidIsOk(int guid)
{
    return std::find(kEvictionDenyList.begin(), kEvictionDenyList.end(), uint32_t(guid)) == kEvictionDenyList.end();
}

// The one kind of wall-hung type that goes with an evicted family.
inline bool DeleteSelectorOnEvict(int guid)
{
    return uint32_t(guid) == 0x24C95F99u;
}

// One object type a saved house uses, as its 'objt' entry gives it.
struct HRSelector {
    int32_t guid = 0;
    int32_t initTreeVersion = -1;
    int32_t mainTreeVersion = -1;
    int16_t type = 0;
    int16_t objectType = -1;
    BString tempStr;
    ObjSelector* pObjSel = nullptr;
    bool bDiscard = false;
};

struct HRObject {
    int16_t id = 0;
    HRSelector* pSelector = nullptr;
};

class HouseRecon {
public:
    static constexpr int32_t kMaxObjects = 4096;
    static constexpr int32_t kMaxSelectors = 2048;
    static constexpr int16_t kTypeTableID = 0;
    static constexpr int16_t kObjectMapID = 1;
    static constexpr int16_t kDiscardListID = 1;

    // false when a table holds more entries than fit or does not read
    // whole; a missing table reads as empty.
    bool LoadHouseData(iResFile* file);
    // The discarded types' GUIDs, in selector order, as the discard list
    // (none removes it); the resource file's result.
    int32_t SaveHouseData(iResFile* file, int version) const;
    // The first selector of the GUID; -1 when none.
    int32_t findHRSelector(int guid) const;

    HRObject m_objects[kMaxObjects];
    int32_t m_iNumObjects = 0;
    HRSelector m_selectors[kMaxSelectors];
    int32_t m_iNumSelectors = 0;
};

// The house's type table as a save stream fills its HouseRecon.
class ObjectSaveTypeTable3 {
public:
    explicit ObjectSaveTypeTable3(HouseRecon* owner) : m_pOwner(owner) {}
    void DoStream(ReconBuffer* rb, int32_t version);

    HouseRecon* m_pOwner;
};

// The house's object map as a save stream fills its HouseRecon.
class ObjectSaveIDTable {
public:
    explicit ObjectSaveIDTable(HouseRecon* owner) : m_pOwner(owner) {}
    void DoStream(ReconBuffer* rb, int32_t version);
    // The selector of the type number; null when none.
    HRSelector* findHRSel(short type) const;

    HouseRecon* m_pOwner;
};

// Orders a person's relations for the relationship screens: the selected
// family first, then people on the lot, then the selected person's higher
// relationship; ties by neighbour id.
class RelationsCmp {
public:
    explicit RelationsCmp(int32_t player) : m_player(player) {}
    bool operator()(const Neighbor* n1, const Neighbor* n2) const;

    int32_t m_player;
};

class HoodManager {
public:
    // Objects of the type go with an evicted family: definition types 1..6,
    // 9, 15 and 34 whose GUID passes GuidIsOk.
    static bool ShouldObjectBeDeletedOnEvict(const ObjSelector* sel)
    {
        const ObjDefinition def = sel ? sel->GetDefinition() : ObjDefinition();
        if (!def) return false;
        switch (def.Get<ObjDefinitionLayout::type>()) {
        case 1: case 2: case 3: case 4: case 5: case 6: case 9: case 15: case 34: return GuidIsOk(def.guid());
        default: return false;
        }
    }

    // false when the house's tables do not read; nothing is saved then.
    static bool EvictFamily(int iWhichHouse0, bool bRefundMoney);
    static bool MoveInFamily(int iWhichHouse0, Family* f);
    static bool UnmarkFamilyForDeletion(int iWhichHouse0, Family* f);
    static bool ResetToPristine();
    static bool ResetNeighbors();
    // pOut is a std::vector<Neighbor*>*.
    static void GetRelatedPeople(int player, cXPerson* pSelf, void* pOut);
    static bool GetMatrix(Neighbor* n1, Neighbor* n2, RelMatrix** ppMatrix, int* pID);
};

// The family of the house gets the assets and leaves it; the neighbourhood
// save's result, 0 when the house has no family.
int32_t AddFamilyToPool(int iHouseSelection, int iAssets);

// What family creation builds before it is stored: six person slots and the
// family's name, which the record owns once given.
class EFamilyConstructData {
public:
    static constexpr int32_t kNumSlots = 6;

    EFamilyConstructData() = default;
    ~EFamilyConstructData() { delete m_pFamilyName; }
    EFamilyConstructData(const EFamilyConstructData&) = delete;
    EFamilyConstructData& operator=(const EFamilyConstructData&) = delete;

    ENeighborhoodCustomChar m_vokCustomData[kNumSlots];
    StackString2<256>* m_pFamilyName = nullptr;
};
