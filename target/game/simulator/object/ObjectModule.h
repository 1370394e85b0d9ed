// ObjectModule: owner of every object of the loaded lot. It hands out object
// ids, keeps the objects in one list whose order is the simulation order, a
// 64 x 64 tile map of root object ids, the people, the tutorial object, and
// one status word per id (idle status in the low half, ZadFlag bits in the
// high half). Creation from a type, kills and saves come with the rest of
// the module; this is the part objects themselves stand on.
#pragma once

#include "target/game/simulator/utility/CTilePt.h"

#include <cstdint>
#include <vector>

class Neighbor;
class cXObject;
class cXPerson;

class ObjectModule {
public:
    enum ZadFlag : uint32_t {
        kSF_Enabled = 1,
        kSF_Independent = 2,
        kSF_HasError = 4,
        kSF_HasAutonomous = 8,
    };
    static constexpr int32_t kMapSize = 64;
    static constexpr int16_t kFirstHighID = 16384;
    static constexpr int32_t kNumHighIDs = 16;
    static constexpr int16_t kAnyHighID = 16383;

    ObjectModule() = default;
    ~ObjectModule();
    ObjectModule(const ObjectModule&) = delete;
    ObjectModule& operator=(const ObjectModule&) = delete;

    // The id given (a free one for 0), or 0 when the id is taken or below 1.
    int16_t AddObject(cXObject* obj, int16_t id, bool atEnd = false);
    // Takes the object out of the table, the list and the people; the
    // caller owns it again.
    void RemoveObject(cXObject* obj);
    // Removes and deletes the object with the id.
    void KillObject(int16_t id);

    cXObject* GetObjectFromID(int32_t id) const;
    cXObject* GetObject(int32_t index) const;
    int32_t GetNumObjects() const;
    cXObject* GetFirst() const { return fFirst; }
    bool IsValidObject(const cXObject* obj) const;
    int32_t GetNumPeople() const { return int32_t(fPeople.size()); }
    cXPerson* GetPeople(int32_t n) const { return n >= 0 && n < GetNumPeople() ? fPeople[size_t(n)] : nullptr; }

    // Status words; an id without a word reads 0 and ignores writes.
    bool GetZadFlag(int32_t id, ZadFlag flag) const;
    void SetZadFlag(int32_t id, ZadFlag flag, bool on);
    int32_t GetIdleStatus(int32_t id) const;
    void SetIdleStatus(int32_t id, int32_t status);
    // An idle primitive the object's main frame waits in takes the status
    // as its first parameter; then the status is -2.
    void ClearIdleStatus(int32_t id);

    // The root object id registered on a tile; 0 off the map.
    int16_t GetTileObjectID(int32_t x, int32_t y) const;
    void SetTileObjectID(int32_t x, int32_t y, int16_t id);

    cXObject* GetTutorialObject() const { return fTutorialObject; }
    void SetTutorialObject(cXObject* obj) { fTutorialObject = obj; }

    // Every person drops what it does with the object.
    void CleanupPeople(cXObject* obj);
    void ClearAwarenessOfObject(cXObject*) {}
    // Moves every object of the lot by d tiles. Until the module's lot
    // passes land the objects stay where they are.
    void OffsetWorld(const CTilePt&) {}

    // Bookkeeping hooks of the operand routines; they do nothing.
    static void MotiveAccessed(cXPerson*, int32_t, bool) {}
    static void SkillAccessed(cXPerson*, int32_t, bool) {}
    static void PersonalityAccessed(cXPerson*, int32_t, bool) {}

private:
    uint32_t* StatusWord(int32_t id);
    const uint32_t* StatusWord(int32_t id) const;
    void Unlink(cXObject* obj);

    std::vector<uint32_t> fIdleMap;
    cXObject* fFirst = nullptr;
    cXObject* fLast = nullptr;
    int16_t fObjectMap[kMapSize][kMapSize] = {};
    std::vector<cXPerson*> fPeople;
    cXObject* fTutorialObject = nullptr;
    std::vector<cXObject*> fObjectTable;
    cXObject* highPile[kNumHighIDs] = {};
};

ObjectModule* GetObjectModule();
// The house's hook (and the tests'): the module GetObjectModule answers.
void SetObjectModule(ObjectModule* module);
