// ObjectModule: owner of every object of the loaded lot. It builds objects
// of the right class from their types, hands out ids, keeps the objects in
// one list whose order is the simulation order, a 64 x 64 tile map of root
// object ids, the people, portals and build-and-buy disablers, a kill queue
// flushed after each tick, and one status word per id (idle status in the
// low half, ZadFlag bits in the high half). It saves and loads the lot's
// objects as 'ObjM' and 'DUMP', and answers four global commands. The house
// makes the one module; everything reaches it through GetObjectModule.
#pragma once

#include "target/game/simulator/object/Slots.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/utility/CTilePt.h"

#include <cstdint>
#include <utility>
#include <vector>

class Neighbor;
class ObjSelector;
class ReconBuffer;
class RelMatrix;
class cXMTObject;
class cXObject;
class cXPerson;
class cXPortal;
class iResFile;

class ObjectModule : public Commander {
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
    static constexpr int32_t kFirstClientID = 1025;
    static constexpr int32_t kObjMResType = 0x4F626A4D;  // 'ObjM'
    static constexpr int32_t kDumpResType = 0x44554D50;  // 'DUMP'
    static constexpr int32_t kMailboxGUID = int32_t(0xCED26913);

    ObjectModule() = default;
    ~ObjectModule() override;
    ObjectModule(const ObjectModule&) = delete;
    ObjectModule& operator=(const ObjectModule&) = delete;

    void Init();
    // Removes and deletes every object; Init may follow.
    void Destroy();
    bool IsInited() const { return fInited; }

    // Creation. ConstructObject gives a new object of the type's class, not
    // yet in the module (null for kinds that build nothing).
    cXObject* ConstructObject(ObjSelector* sel, cXMTObject* lead);
    // The id given (a free one for 0), or 0 when the id is taken or below 1.
    int16_t AddObject(cXObject* obj, int16_t id, bool atEnd = false);
    // A whole object outside the world, every part enabled: its (first
    // part's) id, or 0. ids, when given, lists the id to ask for each part.
    int16_t MakeNewOutOfWorldObject(ObjSelector* sel, const int16_t* ids = nullptr);
    cXPerson* CreateNeighbor(Neighbor* n);
    // Takes the object out of the table, the list and the people; the
    // caller owns it again.
    void RemoveObject(cXObject* obj);

    // Kills. A queued object dies at the next flush, in queue order.
    void AddToKillQueue(int16_t id, bool withCleanup);
    void KillQueueFlush();
    void ClearKillQueue() { fKillQueue.clear(); }
    int32_t CountKillQueue() const { return int32_t(fKillQueue.size()); }
    void KillObject(int16_t id);
    void KillOutOfWorldObject(int16_t id, bool force);
    void KillAllObjects();
    void KillObjectsOutsideBounds(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY);
    bool IsKillingAllObjects() const { return m_KillingAllObjects; }

    cXObject* GetObjectFromID(int32_t id) const;
    cXObject* GetObject(int32_t index) const;
    int32_t GetNumObjects() const;
    cXObject* GetFirst() const { return fFirst; }
    cXObject* GetObjectByGUID(int32_t guid) const;
    cXPerson* GetPersonByGUID(int32_t guid) const;
    cXObject* FindMailbox() const { return GetObjectByGUID(kMailboxGUID); }
    bool IsValidObject(const cXObject* obj) const;
    int32_t GetNumPeople() const { return int32_t(fPeople.size()); }
    cXPerson* GetPeople(int32_t n) const { return n >= 0 && n < GetNumPeople() ? fPeople[size_t(n)] : nullptr; }
    cXPerson* GetNextPerson(uint16_t id) const;
    int32_t GetNumPortals() const { return int32_t(fPortals.size()); }
    cXPortal* GetPortal(int32_t n) const { return n >= 0 && n < GetNumPortals() ? fPortals[size_t(n)] : nullptr; }
    int32_t GetNumGlobalRoutingSlots() const { return int32_t(fGlobalRoutingSlots.size()); }
    RoutingSlot* GetGlobalRoutingSlot(int32_t n)
    {
        return n >= 0 && n < GetNumGlobalRoutingSlots() ? &fGlobalRoutingSlots[size_t(n)] : nullptr;
    }
    void LoadGlobalRoutingSlots();

    // Status words; an id without a word reads 0 and ignores writes.
    bool GetZadFlag(int32_t id, ZadFlag flag) const;
    void SetZadFlag(int32_t id, ZadFlag flag, bool on);
    int32_t GetIdleStatus(int32_t id) const;
    void SetIdleStatus(int32_t id, int32_t status);
    // An idle primitive the object's main frame waits in takes the status
    // as its first parameter; then the status is -2.
    void ClearIdleStatus(int32_t id);
    uint32_t GetStatusWord(int32_t id) const;

    // The root object id registered on a tile; 0 off the map.
    int16_t GetTileObjectID(int32_t x, int32_t y) const;
    void SetTileObjectID(int32_t x, int32_t y, int16_t id);
    int16_t GetTileObjectID(const CTilePt& pt) const { return GetTileObjectID(pt.mX, pt.mY); }
    void SetTileObjectID(const CTilePt& pt, int16_t id) { SetTileObjectID(pt.mX, pt.mY, id); }
    // Entry (y, x) becomes the old (y - d.y, x - d.x), 0 where that is off.
    void OffsetObjectMap(const CTilePt& d);

    cXObject* GetTutorialObject() const { return fTutorialObject; }
    // False (nothing changed) when one is set and obj is not null.
    bool SetTutorialObject(cXObject* obj);

    // Tick and lot work.
    // The step after each tick; false, as every caller expects.
    bool PostZad(bool incomplete);
    // Exactly one instance of every global simulation type.
    void UpdateZadObjects();
    void DayChanged();
    void UpdateRooms(int32_t level);
    void UpdateInteractionInfluences();
    void UpdateWallAdjacencies();
    void InvalidateAllRoutes();
    void BroadcastMessage(const char* treeName, int32_t value);
    void OffsetWorld(const CTilePt& d);
    void ComputeStats(int32_t* evictedValue, int32_t* placedValue, bool* flag59is1, bool* flag59is9,
                      bool* outsideLot);
    bool CheckIntegrity() const { return true; }
    bool DoCommand(int16_t cmd, int32_t arg) override;

    // People and selection.
    void SelectPlayerVoks();
    void AdvanceSelectedPerson();
    cXPerson* GetSelectedPerson() const;
    bool IsSelectionSwitchingAllowed() const;
    bool IsFamilyMemberAwakeAndVisible() const;
    // Every person forgets the object.
    void ClearAwarenessOfObject(cXObject* obj);
    // Every person drops what it does with the object.
    void CleanupPeople(cXObject* obj);

    // Tools: an object may disable them more than once.
    void DisableBuyAndBuild(cXObject* obj) { fDisablers.push_back(obj); }
    void EnableBuyAndBuild(cXObject* obj);
    bool IsBuyAndBuildDisabled() const { return !fDisablers.empty(); }
    int32_t CountDisablers() const { return int32_t(fDisablers.size()); }

    // Persistence. Results are the save stream's (0 on success).
    int32_t Save(iResFile* file);
    int32_t Load(iResFile* file);
    void PostLoad(iResFile* file, int32_t version, Globs::TransitionType transition);
    void DoStream(ReconBuffer* r, int32_t version);
    // The head of 'ObjM' from version 47: the compression flag, which turns
    // the stream's compression on when set. Then the directory: object ids
    // (0 ends it), each with its save type number; an entry read answers
    // false at the end or when the stream failed. The house records read the
    // directory of a lot that is not loaded through these.
    static void ReconDirectoryHead(ReconBuffer* r);
    static bool ReadDirectoryEntry(ReconBuffer* r, int16_t& id, int16_t& saveType);
    void DoReconObject(ReconBuffer* r, cXObject** obj);
    void DoReconPerson(ReconBuffer* r, cXPerson** person);
    // The saved objects the last read could not bring back: those whose type
    // the folder lacks (they die after the read), or every one the directory
    // had named when the read failed. Either way the lot is not as saved.
    int32_t GetUnreadObjectCount() const { return m_unreadObjects; }

    void RelationshipAccessed(Neighbor* a, Neighbor* b, int32_t, bool changed);
    void RelationshipAccessed(cXObject*, cXObject*, int32_t, bool) {}
    // Memories of neighbour a about b, from a's daily relationship with b:
    // kind 3 is 7 below threshold 2, kind 7 is 7 from threshold 6, else 0.
    // The dominant one is 7 from threshold 6, 3 below threshold 2, else -1.
    int32_t GetVokMemory(int32_t a, int32_t b, int32_t kind) const;
    int32_t GetDominantMemory(int32_t a, int32_t b, int32_t kind) const;
    // Memories follow the relationship levels, so a stored one is dropped.
    void SetVokMemory(int32_t a, int32_t b, int32_t kind, int32_t value);
    // Tests choose what memory reads give and see the dropped stores.
    struct MemoryCall {
        int32_t a, b, kind, value;
    };
    void SetMemoryReadForTest(int32_t value)
    {
        m_memoryReadForTest = value;
        m_memoryProbeForTest = true;
    }
    const std::vector<MemoryCall>& GetMemoryStoresForTest() const { return m_memoryStoresForTest; }
    bool ArePersonRelationshipsChanged() const { return fPersonRelationshipsChanged; }

    // Bookkeeping hooks of the operand routines; they do nothing.
    static void MotiveAccessed(cXPerson*, int32_t, bool) {}
    static void SkillAccessed(cXPerson*, int32_t, bool) {}
    static void PersonalityAccessed(cXPerson*, int32_t, bool) {}

private:
    uint32_t* StatusWord(int32_t id);
    const uint32_t* StatusWord(int32_t id) const;
    void Unlink(cXObject* obj);
    // The list as it stands: ids and objects in list order.
    std::vector<std::pair<int16_t, cXObject*>> ListSnapshot() const;
    // The parts of obj's group from its first, at most one per object.
    std::vector<cXObject*> GroupOf(cXObject* obj) const;
    bool IsQueued(int16_t id) const;
    static bool Contains(const std::vector<int16_t>& ids, int16_t id);
    // Reading 'ObjM': the directory and the records; false when the stream
    // cannot be trusted (the objects made are then killed).
    bool ReadDirectory(ReconBuffer* r, int32_t version, std::vector<cXObject*>* made);
    void StreamRecords(ReconBuffer* r, int32_t version);
    // Links a load left pointing nowhere (or round in circles) cut.
    void MendLoadedLinks();
    void KillObjectsOfGUID(int32_t guid);
    // Removes and deletes every object without running anything.
    void DiscardObjects();

    bool fInited = false;
    bool fPersonRelationshipsChanged = false;
    std::vector<uint32_t> fIdleMap;
    cXObject* fFirst = nullptr;
    cXObject* fLast = nullptr;
    int16_t fObjectMap[kMapSize][kMapSize] = {};
    std::vector<cXObject*> fDisablers;
    std::vector<int16_t> fKillQueue;
    std::vector<cXPerson*> fPeople;
    std::vector<cXPortal*> fPortals;
    std::vector<RoutingSlot> fGlobalRoutingSlots;
    cXObject* fTutorialObject = nullptr;
    bool m_clearingWorld = false;
    std::vector<cXObject*> fObjectTable;
    cXObject* highPile[kNumHighIDs] = {};
    bool m_KillingAllObjects = false;
    int32_t m_savedObjects = 0;
    int32_t m_unreadObjects = 0;

    // The ids inside KillObject and inside the last step of a kill: an
    // object holding one that holds it back would otherwise recurse without
    // end.
    std::vector<int16_t> m_inKill;
    std::vector<int16_t> m_inFinalKill;

    bool m_memoryProbeForTest = false;
    int32_t m_memoryReadForTest = 0;
    std::vector<MemoryCall> m_memoryStoresForTest;
};

// Neighbour a's relations become matrix and b the key; the key's array is
// grown to hold the three memory words. Matrix is null without a's record.
void SetupMatrixAndKey(int32_t a, int32_t b, RelMatrix*& matrix, int32_t& key);

ObjectModule* GetObjectModule();
// The house's hook (and the tests'): the module GetObjectModule answers.
void SetObjectModule(ObjectModule* module);
