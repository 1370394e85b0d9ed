// ERLevel: the loaded level of the current lot, reached through the house's
// engine side (EHouse::GetRLevel, target/game/level/EHouse.h). Until the level lands this is its least
// stand-in for the world grid: the three tile maps a lot load turns into
// tile flags once, the wall-post collection with the placement of the
// buildable area and the boxes of built walls and roofs, the object
// instances the roof and wall styles are taken from, a count of wall-post
// rebuilds, and the drawn instances inserted into it, in order, each of
// which knows the level holds it and leaves it when deleted. Headless
// there is no level: EGlobal holds no house.
// Its outer lot, which the camera casts its vertical rays at, stands in as a
// ground of one height and one set of polygon flags per tile over the world
// grid (world x along the grid's y size, world y along its x size): flat at 0
// with no flags until a test or the lot sets it, and no ground outside it.
#pragma once

#include "common/base/core/EBound.h"
#include "common/base/core/EVec.h"
#include "common/engine/graphics/RaycastLastHit.h"
#include "common/engine/graphics/EOrderTableData.h"
#include "target/game/level/BitArray2D.h"
#include "target/game/level/EInstance.h"
#include "target/game/level/ELevelDrawData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class EIFloor;
class ERC;
class FastAllocPool;
class cXObject;

// The order table's head: a list, newest first, and its length.
struct EOrderTableEntry {
    EOrderTableData* head = nullptr;
    int32_t entries = 0;
};

class WallPostCollection {
public:
    // False for an object the collection holds no box for.
    bool FindRoofBounds(cXObject* o, EBound3& out) const { return Find(m_RoofBounds, o, out); }
    bool FindWallBounds(cXObject* o, EBound3& out) const { return Find(m_WallBounds, o, out); }

    uint8_t m_xOffset = 0;
    uint8_t m_yOffset = 0;
    uint8_t m_xSize = 0;
    uint8_t m_ySize = 0;
    std::map<const cXObject*, EBound3> m_RoofBounds;
    std::map<const cXObject*, EBound3> m_WallBounds;

private:
    static bool Find(const std::map<const cXObject*, EBound3>& boxes, const cXObject* o, EBound3& out)
    {
        const auto it = boxes.find(o);
        if (it == boxes.end()) return false;
        out = it->second;
        return true;
    }
};

class ERLevel {
public:
    // The sun: its colour and the direction its light travels.
    struct SunLight {
        EVec3 color{0.0f};
        EVec3 direction{0.0f, 0.0f, -1.0f};
    };
    // The lot's outside light; until lighting lands, what a test sets.
    void GetSunLight(EVec3& ambient, SunLight& sun) const
    {
        ambient = m_AmbientLight;
        sun = m_SunLight;
    }
    EVec3 m_AmbientLight{0.0f};
    SunLight m_SunLight;

    void UpdateWallPosts(cXObject*) { ++m_WallPostUpdates; }
    int32_t CountWallPostUpdates() const { return m_WallPostUpdates; }

    // Casts from range above point straight down: true with the ground's
    // height when ground lies below the ray's start. A cache (may be null)
    // answers for a point at its x and y and is refilled otherwise.
    bool FindOuterLotIntersectionDown(const EVec3& point, float range, float& height, RaycastLastHit* cache);
    // The ground of the world cells x0..x1 - 1 by y0..y1 - 1 (world axes);
    // cells off the largest grid are ignored.
    void SetOuterLotGround(int32_t x0, int32_t y0, int32_t x1, int32_t y1, float height, uint16_t polyFlags);
    // The casts made, those answered from a cache left out.
    int32_t CountOuterLotCasts() const { return m_OuterLotCasts; }

    ERLevel() = default;
    // Instances that outlive the level no longer point at it; the entries
    // the level copied are freed, the house objects stay their callers'.
    ~ERLevel();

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

    // Room lists: each array has a slot per room and one for instances
    // outside every room.
    void SetRoomCount(int32_t n);
    int32_t GetRoomIndex(const EInstance* inst) const;
    int32_t GetRoomCount() const { return m_roomCount; }

    ELevelDrawData m_dd;
    EOrderTableEntry m_orderTable;
    EOrderTableData* m_DOFForegroundItems = nullptr;
    EOrderTableData* m_houseObjectList = nullptr;
    int32_t m_roomCount = 0;
    std::unique_ptr<EIFloor*[]> m_floorPerRoom;
    std::unique_ptr<EOrderTableData*[]> m_floorItemsPerRoom;
    ERLevel(const ERLevel&) = delete;
    ERLevel& operator=(const ERLevel&) = delete;

    // The parent is the instance the new one is drawn with; kept only.
    void InsertInstance(EInstance* instance, EInstance* /*parent*/ = nullptr)
    {
        if (!instance) return;
        m_Instances.push_back(instance);
        instance->m_pLevel = this;
        instance->m_pLevelInstances = &m_Instances;
    }
    void RemoveInstance(EInstance* instance)
    {
        if (instance && std::erase(m_Instances, instance) != 0) Forget(instance);
    }
    bool HoldsInstance(const EInstance* instance) const
    {
        for (const EInstance* p : m_Instances)
            if (p == instance) return true;
        return false;
    }
    std::vector<EInstance*> m_Instances;

    std::unique_ptr<BitArray2D> m_pTilesBuildable;
    std::unique_ptr<BitArray2D> m_pTilesVokRoutable;
    std::unique_ptr<BitArray2D> m_pTilesWater;
    WallPostCollection m_WallPostCollection;
    // The level's object instances, each named by its object.
    std::vector<cXObject*> m_ObjectInstances;
    int32_t m_WallPostUpdates = 0;

private:
    void Forget(EInstance* instance) const
    {
        if (instance->m_pLevel != this) return;
        instance->m_pLevel = nullptr;
        instance->m_pLevelInstances = nullptr;
    }

    struct OuterLotTile {
        float height = 0.0f;
        uint16_t polyFlags = 0;
    };
    static constexpr int32_t kOuterLotSide = 64;
    // Empty while the whole ground is flat at 0; the grid's largest size a
    // side once a tile is set.
    std::vector<OuterLotTile> m_OuterLot;
    int32_t m_OuterLotCasts = 0;
    static inline int32_t s_droppedOTDs = 0;
};
