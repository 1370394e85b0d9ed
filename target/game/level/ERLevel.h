// ERLevel: the scene of one lot. Every drawable the lot shows is an instance
// the level holds: in one array the sky and reflection sub-models and the
// rest of the outer lot read from the level file, then the run-time
// instances of the house and the object drawables, among which the walls
// form one group kept together by wallpaper and model. Instances are also
// filed by room (floors, shadow casters and receivers, rooms' floor
// entries), by id and, when they update every frame, by update priority.
// The level lists its lights (the outdoor sun, sky ambient and moon among
// them) for its light grid, keeps the decorative mid-lot instances, the
// order table the frame's transparent drawing is sorted through, the lot's
// wall posts and tile bit arrays, and the outer lot's ground.
// The level owns what it read from its file; run-time instances stay their
// creators' and only leave the level when it goes.
// People, the camera and the collision map find the outer lot's ground by
// rays against its collision meshes, or without them against the outer-lot
// instances past the sky and reflections (ERLevelOuterLot.cpp).
#pragma once

#include "common/base/core/EBound.h"
#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"
#include "common/base/core/HashTable.h"
#include "common/base/core/NodeList.h"
#include "common/base/core/RedBlackTree.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/ELights.h"
#include "common/engine/graphics/EOrderTableData.h"
#include "common/engine/graphics/RaycastLastHit.h"
#include "common/engine/resource/Resource.h"
#include "target/game/level/BitArray2D.h"
#include "target/game/level/EILight.h"
#include "target/game/level/EInstance.h"
#include "target/game/level/ELevelDrawData.h"
#include "target/game/level/ELightGrid.h"
#include "target/game/level/Level.h"
#include "target/game/level/LevelFileLayout.h"
#include "target/game/level/MidLotInstance.h"
#include "target/game/level/WallPostCollection.h"

#include <cstdint>
#include <memory>
#include <vector>

class EGraphTable;
class ERModel;
class EIFloor;
class EIStaticSubModel;
class ERC;
class FastAllocPool;
class cXObject;

// The order table's head: a list, newest first, and its length.
struct EOrderTableEntry {
    EOrderTableData* head = nullptr;
    int32_t entries = 0;
};

// The wall display mode the house sets.
enum EWallUpDownStateType : int32_t { NO_STATE = -1, WallUp = 0, WallFade = 1, WallDown = 2 };

class ERLevel : public EResource {
    ESTORABLE_DECLARE(ERLevel)

public:
    static constexpr int32_t kMaxInstances = 2048;
    static constexpr int32_t kMaxMidlotInstances = 2048;
    static constexpr int32_t kMaxRoofs = 50;
    static constexpr int32_t kMaxWets = 100;
    static constexpr int32_t kMaxCollisions = 10;
    static constexpr int32_t kMaxSorted = 100;
    static constexpr int32_t kIdMapBuckets = 237;
    static const uint32_t kMidLotObjectResIDs[EMidLotInstance::kMidLotObjectTypes];

    using DrawWallShadowsFn = void (*)(const TNodeList<EInstance*>& walls, const EVec3& light, ELevelDrawData& dd);

    // In the level manager's heap, 16-aligned; null when it is full.
    static void* operator new(size_t size) noexcept;
    static void* operator new(size_t size, const std::nothrow_t&) noexcept { return operator new(size); }
    static void* operator new(size_t, void* p) noexcept { return p; }
    static void operator delete(void* p) noexcept;
    static void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
    static void operator delete(void*, void*) noexcept {}

    // The outdoor lights are listed from the start.
    ERLevel();
    // Everything leaves the level, what it owns is deleted, the engine and
    // the animators forget it; the entries it copied are freed, the house
    // objects stay their callers'.
    ~ERLevel() override;
    ERLevel(const ERLevel&) = delete;
    ERLevel& operator=(const ERLevel&) = delete;

    // After loading: the rooms start empty and every instance read is taken
    // in, marked as read and initialised.
    void Init() override;

    // The level file (ERLevelFile.cpp). A body whose groups break the file's
    // consistency (a count beyond its array, an object the level would not
    // own exactly once, an instance queued twice) sets the source's error,
    // and the graph reader then frees every object it made.
    void Load(EFile& f) override;
    void Read(EStream& s) override;
    // Always the newest layout; the sorted group is not written.
    void Write(EStream& s) const override;
    // The level data an archive entry holds: a word, the graph, a word.
    // Null for a bad file, with nothing left behind.
    static ERLevel* AllocAndLoadLevel(EFile& f);
    // The file's content replaces the level's own; a bad file leaves the
    // level as it was.
    void Refresh(EFile* file) override;
    // The graph that holds the level was read whole: the level owns what it
    // read from here on.
    void GraphRead();
    void Deallocate();
    void DeallocateSub();
    void DeallocateMidlotInstances();
    // Deletes what the file gave and was not marked to keep; the slots stay,
    // null.
    void DestroyInstancesOriginallyReadByLevel();

    // Instances. An insertion the full array cannot take is refused and
    // traced; the instance is then left out of the level altogether.
    void InsertInstance(EInstance* inst, EInstance* other = nullptr);
    bool AddInstanceToLevel(EInstance* inst);
    bool AddInstanceToLevelHead(EInstance* inst);
    void InsertSkydomeInstance(EInstance* inst);
    void PrepareInstance(EInstance* inst);
    // Every occurrence leaves the array; the wall range and the outer-lot
    // count stay as they were.
    void RemoveInstance(EInstance* inst);
    void InsertWall(EInstance* wall, bool outside);
    void RemoveWall(EInstance* wall);
    void IncrementNumInstances();
    EInstance* GetInstance(int32_t i) const { return i >= 0 && i < m_numInstances ? m_instances[i] : nullptr; }
    int32_t GetNumInstances() const { return m_numInstances; }
    int32_t GetNumOuterLotInstances() const { return m_numouterlotinstances; }
    // In the array or the caster list.
    bool HoldsInstance(const EInstance* inst) const;
    void ClearWallIndexSaves()
    {
        m_firstWall = -1;
        m_lastWall = -1;
    }
    void SetBounds(EInstance* inst, const EBound3& b);
    EBound3 CalcBounds() const;
    static void AddBounds(EBound3& acc, const EBound3& b, bool& first);
    void NotifyInstanceMoved(EInstance* inst);
    int32_t CountRefusedInstances() const { return m_refusedInstances; }

    // Rooms: each per-room array has a slot per room and one for instances
    // outside every room.
    void SetRoomCount(int32_t n);
    void UpdateRooms(int32_t n)
    {
        if (n != m_roomCount) SetRoomCount(n);
    }
    int32_t GetRoomIndex(const EInstance* inst) const;
    int32_t GetRoomCount() const { return m_roomCount; }
    void AddInstanceToRoom(EInstance* inst);
    void RemoveInstanceFromRoom(EInstance* inst);

    // Each instance is listed at most once.
    void AddShadowCaster(EInstance* inst);
    void RemoveShadowCaster(EInstance* inst);
    void AddShadowReceiver(EBaseInstance* inst);

    // The selected person's shadow map: drawn once a frame before the
    // scene; the receivers are drawn with it only when it was.
    void DrawToShadowMap(ERC* rc);
    // The pass for a sphere already found, through the given window.
    void DrawShadowMapFor(const EBoundSphere& sphere, E3DWindow* win, ERC* rc);
    void PreDrawShadows(const EBoundSphere& sphere);
    void ShadowSetup(EVec3 lightPos, EBoundSphere sphere, ERC* rc);
    void PostDrawShadows();
    bool DrawInstanceToShadowTexture(EBaseInstance* b, bool isInstance);
    void DrawOuterLotInstancesWithShadow(int32_t first, bool ignoreVisibility);
    void DrawInstancesWithShadow(const TNodeList<EBaseInstance*>& receivers);
    void RemoveShadowReceiver(EBaseInstance* inst);

    void AddInstanceToIdMap(EInstance* inst);
    void RemoveInstanceFromIdMap(EInstance* inst);

    // Lights. A portal light is not listed and leaves the grid as it was.
    void InsertLight(EILight* light);
    void RemoveLight(EILight* light);
    // The outdoor lights' side function: room 0 and room 0's lighting group.
    static void Outside(uintptr_t id, bool reset, int16_t& roomId, int16_t& lightingGroup);
    void ResetLightLocations();
    void InitializeLightingGrid() { m_lightGrid.Flush(); }
    void UpdateLightsIntensityScale(int32_t room, const EVec3& scale);
    EIDirLight* GetSun() { return &m_sun; }
    EIDirLight* GetMoon() { return &m_moon; }
    EIAmbLight* GetSunAmbient() { return &m_sunAmbient; }
    // Room 0's ambient colour and strongest directional light.
    void GetSunLight(EVec3& ambient, EDirLight& sun) const;
    // Up to four point lights of the grid at pos for room.
    void GetLightsAtLocation(const EVec3& pos, int32_t room, ELights& out) const;
    float GetPointLightDimmer() const { return m_fPointLightDimmer; }
    // The lot's light at hours, between the day-night table's entries
    // around it; nothing without a table or with one of no entries.
    void InterpolateLevelLighting(float hours, Level::CreatedLightingEntry& out);
    void OutsideLightsInit(float hours, Level::CreatedLightingEntry& out) { InterpolateLevelLighting(hours, out); }
    // The light at hours as the weather tints it, set on the sun, the sky
    // ambient, the moon, the outdoor shadows and the sky dome. The sun and
    // moon follow the weather's directions when asked, unless lightning
    // turns the sun toward the flash.
    void OutsideLightsUpdate(float hours, Level::CreatedLightingEntry& e, bool useWeatherDirections);
    void UpdateLightingEtc();
    void UpdatePerRoomData() { UpdateFloorLighting(); }
    void UpdateFloorLighting();

    // Mid-lot objects.
    void CreateMidLotObjects();
    static EMidLotInstance::eMidLotObjectType MidLotObjectType(const MidLotObject& record);
    bool MidLotInitDone() const { return m_bMidlotInit != 0; }
    EMidLotInstance* FindMidLotInstance(EMidLotInstance::eMidLotObjectType type) const;
    void GetAllMidLotInstances(EMidLotInstance::eMidLotObjectType type, std::vector<EMidLotInstance*>& out) const;

    // Set by the house and the weather.
    void SetWallFadeState(EWallUpDownStateType s) { m_wallState = s; }
    EWallUpDownStateType WallFadeState() const { return m_wallState; }
    void SetDrawWallShadowsFunc(DrawWallShadowsFn fn) { m_drawWallShadowsFunc = fn; }
    void SetRainBlend(float b) { m_rainBlend = b; }
    void SetSunYawOffset(float degrees) { m_sunYawOffset = degrees; }
    void SetDayNightLightTable(const Level::LightingSequence* table) { m_pDayNightLightTable = table; }
    void SetSunTimes(float sunriseAdd, float sunsetAdd)
    {
        m_fSunriseAdd = sunriseAdd;
        m_fSunsetAdd = sunsetAdd;
    }
    // An object that is going (except) claims no post.
    void UpdateWallPosts(cXObject* except) { m_WallPostCollection.UpdateWallPosts(except); }

    // Once a frame, after the outdoor lights.
    void Update();

    // The current house's ground below pos, cast from height above it
    // straight down: true with its height in z. A cache (may be null)
    // answers again for its x and y, a miss as well as a hit, and keeps
    // the mesh hit last to try first. Without a current house, false.
    bool FindOuterLotIntersectionDown(const EVec3& pos, float height, float& z, RaycastLastHit* cache);
    // A ray against every ground mesh; the last mesh hit gives hit and
    // distance (in the lot's units along a unit dir), nearer or not.
    bool FindOuterLotInteresection(const EVec3& start, const EVec3& dir, EVec3& hit, float& distance,
                                   RaycastLastHit* cache);
    // A ray against one sub-model placed in the lot; mode true searches
    // without trying the cached triangle first.
    bool RaycastIntersectionStaticSubModel(EIStaticSubModel* sub, const EVec3& start, const EVec3& dir, EVec3& hit,
                                           float& distance, bool mode, RaycastLastHit* cache);
    // A ground mesh a cast can hit: collision mesh index, or, without them,
    // the outer-lot instance at index past the sky and reflections; null for
    // any other index.
    EIStaticSubModel* GetOuterLotMesh(int32_t index) const;
    // A point of a model's geometry (in the units its strips read) in the
    // lot, and back: the model's scale, and 4096 for integer vertices.
    static EVec3 ModelToWorld(ERModel& model, const EVec3& v);
    static EVec3 WorldToModel(ERModel& model, const EVec3& v);
    // The casts made, those answered from a cache left out.
    int32_t CountOuterLotCasts() const { return m_OuterLotCasts; }

    // The order table. Entries are copies, from a pool of 256 and then the
    // main heap; a copy that cannot be had is dropped, not drawn, and
    // counted. Drawing sorts by pass (ascending), distance from the eye in x
    // and y (farther first), sort offset (larger first), then what
    // callbackParam1 names (its offset in the memory window, ascending),
    // keeping the insertion order of entries equal in all four.
    static EOrderTableData* AllocOTD();
    static void FreeOTD(EOrderTableData* d);
    static void FreeOTDList(EOrderTableData*& head);
    static FastAllocPool& GetOTDPool();
    static int32_t CountDroppedOTDs() { return s_droppedOTDs; }
    // A copy of d, or null.
    static EOrderTableData* AllocAndCopyOTD(const EOrderTableData& d);
    // d must have a position.
    void InsertInOrderTable(const EOrderTableData& d);
    // Kept in ascending sort mode, a new entry before its equals.
    void InsertInDOFForegroundObjectList(const EOrderTableData& d);
    // Into the list of the entry's instance's room, while the rooms exist.
    void RegisterFloor(const EOrderTableData& d);
    void UnregisterFloorOTDs(const EInstance* inst);
    // Links d itself; the caller keeps it.
    void InsertHouseObject(EOrderTableData* d);
    void DrawOrderTable();
    // Draws the list in order and keeps it.
    void DrawOrderTableSlot(EOrderTableData* list);
    void DrawOrderTableEntry(EOrderTableData* e, ERC* rc);
    // Hidden below the floor of a room the camera cannot see into.
    bool ObjectShouldBeOccluded(const EInstance* inst) const;

    // The frame (ERLevelDraw.cpp): the lot through the current 3-D window,
    // nothing without one.
    void Draw(ERC* rc);
    static float FloorOcclusionHeight(const EIFloor& floor, const EVec3& look, const EVec3& lookDir);
    EVec3 EffectsAmbientColor() const;

    float m_sunShadowIntensity = 0.0f;
    ELightGrid m_lightGrid;
    ELights m_skydomeLights;
    uint8_t m_isFloorLightingCompleted = 0;
    int32_t m_numSkySubModels = 0;
    int32_t m_numReflectionSubModels = 0;
    int32_t m_numFloorSubModels = 0;
    // The sub-models the file gives, owned.
    int32_t m_numRoofs = 0;
    EInstance* m_roofs[kMaxRoofs] = {};
    int32_t m_numWets = 0;
    EInstance* m_wets[kMaxWets] = {};
    int32_t m_numCollisions = 0;
    EInstance* m_collisions[kMaxCollisions] = {};
    int32_t m_numSorted = 0;
    EInstance* m_sorted[kMaxSorted] = {};
    std::unique_ptr<BitArray2D> m_pTilesBuildable;
    std::unique_ptr<BitArray2D> m_pTilesVokRoutable;
    std::unique_ptr<BitArray2D> m_pTilesWater;
    WallPostCollection m_WallPostCollection;
    uint8_t m_bMidlotInit = 0;
    uint8_t m_bShadowMapReadyToUse = 0;
    EVec3 m_shadowLightPos{0.0f};
    float m_shadowLightCasterDist = 0.0f;
    EMat4 m_shadowMatrix;
    E3DWindow m_shadowWin;
    TNodeList<EILight*> m_lightList{false};
    EOrderTableEntry m_orderTable;
    uint32_t m_storableVersion = 0;
    ELevelDrawData m_dd;
    THashTable<uint32_t, EInstance*> m_idmap{kIdMapBuckets};
    TRedBlackTree<uint32_t, EInstance*> m_alwaysUpdatePriorityQueue;
    std::unique_ptr<EIFloor*[]> m_floorPerRoom;
    std::unique_ptr<EOrderTableData*[]> m_floorItemsPerRoom;
    TNodeList<EInstance*> m_outsideWallList{false};
    TNodeList<EInstance*> m_shadowCasterList{false};
    TNodeList<EBaseInstance*> m_shadowReceiverList{false};
    int32_t m_roomCount = 0;
    EInstance* m_instances[kMaxInstances] = {};
    int32_t m_numInstances = 0;
    int32_t m_firstWall = -1;
    int32_t m_lastWall = -1;
    int32_t m_numouterlotinstances = 0;
    int32_t m_numInstancesWatermark = 0;
    EInstance* m_visibleInstances[kMaxInstances] = {};
    int32_t m_numVisibleInstances = 0;
    EOrderTableData* m_houseObjectList = nullptr;
    EWallUpDownStateType m_wallState = NO_STATE;
    // Stored for the house; the frame does not call it.
    DrawWallShadowsFn m_drawWallShadowsFunc = nullptr;
    // Stored for the weather; nothing reads it.
    float m_rainBlend = -1.0f;
    EOrderTableData* m_DOFForegroundItems = nullptr;
    EIDirLight m_sun;
    EIAmbLight m_sunAmbient;
    EIDirLight m_moon;
    const Level::LightingSequence* m_pDayNightLightTable = nullptr;
    float m_fSunriseAdd = 0.0f;
    float m_fSunsetAdd = 0.0f;
    float m_sunYawOffset = 0.0f;
    float m_moonYawOffset = 0.0f;
    float m_fPointLightDimmer = 0.0f;
    EMidLotInstance* m_pMidlotInstances[kMaxMidlotInstances] = {};
    int32_t m_numMidlotInstances = 0;
    int32_t m_numVisibleMidlotInstances = 0;
    uint8_t m_bMidLotObjectsCreated = 0;
    std::vector<MidLotObject> m_midLotObj;
    // The file's data version.
    int32_t m_dataVersion = 0;


private:
    template <class Source>
    void ReadBody(Source& s, bool stream);
    template <class Source>
    bool ReadGroup(Source& s, LevelGroup g, int32_t dv);
    template <class Source>
    bool ReadLegacyTree(Source& s);
    bool OwnsGraphOnce(const EGraphTable* table) const;
    void UpdateFloorsForFrame(E3DWindow& win);
    void DrawFloors();
    void CollectVisibleInstances(E3DWindow& win);
    void DrawRoofs(E3DWindow& win);
    void DrawMidLotInstances(E3DWindow& win, ERC* rc);
    // Room 0's strongest directional light, or straight down the z axis.
    EVec3 ShadowLightDirection() const;
    // The selected person's shadow sphere and the player camera's window;
    // false without either or when its shadow casts none.
    bool FindShadowSphere(EBoundSphere& sphere, E3DWindow*& win) const;
    static void ReceiverState(ERC* rc);
    // Drops every pointer to what a graph still being read owns.
    void ForgetGraph();
    void CompactInstances();

    // Set while the graph that holds the level is being read: the graph
    // reader owns every object until it has read the whole graph.
    bool m_bGraphPending = false;
    // The legacy layout's tree nodes, deleted once the graph is the level's.
    std::vector<EStorable*> m_legacyNodes;

    // Room, lists, id map and level: all of it but the array.
    void Detach(EInstance* inst);
    // Floors and caster-only instances never enter the array.
    static bool InArray(const EInstance* inst)
    {
        return !(inst->m_instanceFlags & (EInstance::kShadowCasterOnly | EInstance::kFloor));
    }
    bool ArrayIsFull(const EInstance* inst);
    // Refused when the array is full; else in the level and its room.
    bool EnterLevel(EInstance* inst);
    void InsertAt(int32_t index, EInstance* inst);
    void AddWallInstanceToLevel(EInstance* wall);
    void EnterPriorityQueue(EInstance* inst);

    int32_t m_OuterLotCasts = 0;
    int32_t m_refusedInstances = 0;
    static inline int32_t s_droppedOTDs = 0;
};

// A level reference through the generic storable forms; a level read whole
// as its own graph owns what it read.
EFile& operator>>(EFile& f, ERLevel*& level);
EStream& operator>>(EStream& s, ERLevel*& level);
EStream& operator<<(EStream& s, const ERLevel* level);
