// HutRecipe: a hut's layout as HUTIO reads it from its recipe resource: the
// pieces in file order (each a tile, a turn in eighths added to the hut's
// direction, and an object-type GUID, 0 for none) and the distinct tiles of
// the footprint, all in recipe space, where the footprint's bounding box is
// (0, 0)..(m_sizeX - 1, m_sizeY - 1). The lists own their records. The
// floor and wall lists have no stored records yet and stay empty; the
// object-floor records only make the footprint and are not kept.
#pragma once

#include "common/base/core/NodeList.h"
#include "target/game/simulator/core/TileWalls.h"
#include "target/game/simulator/utility/CTilePt.h"

#include <cstdint>
#include <vector>

class HRObjectRecord {
public:
    HRObjectRecord(const CTilePt& tile, int32_t turn, int32_t objectGuid)
        : cTilePt(tile), rotation(turn), guid(objectGuid)
    {
    }
    virtual ~HRObjectRecord() = default;

    CTilePt cTilePt;
    int32_t rotation = 0;
    int32_t guid = 0;
};

class HRObjectFloorRecord {
public:
    explicit HRObjectFloorRecord(const CTilePt& tile) : cTilePt(tile) {}
    virtual ~HRObjectFloorRecord() = default;

    CTilePt cTilePt;
};

class HRFloorRecord {
public:
    virtual ~HRFloorRecord() = default;

    CTilePt cTilePt;
    FloorPattern pattern = 0;
};

class HRWallRecord {
public:
    virtual ~HRWallRecord() = default;

    CTilePt cTilePt;
    TileWallsSegment segment = kNoWalls;
    DiagonalSideSelector idws = kNotSpecified;
    WallPattern iwpat = 0;
    WallPattern owpat = 0;
    FloorPattern ifpat = 0;
};

class HutRecipe {
public:
    HutRecipe() = default;
    virtual ~HutRecipe() { ReleaseResources(); }
    HutRecipe(const HutRecipe&) = delete;
    HutRecipe& operator=(const HutRecipe&) = delete;

    bool IsInitialized() const { return m_initialized; }
    void ReleaseResources()
    {
        m_floorList.DeleteAll();
        m_wallList.DeleteAll();
        m_objectList.DeleteAll();
        m_objectFloorList.DeleteAll();
        m_footprintList.clear();
        m_initialized = false;
    }

    TNodeList<HRFloorRecord*> m_floorList{true};
    TNodeList<HRWallRecord*> m_wallList{true};
    TNodeList<HRObjectRecord*> m_objectList{true};
    TNodeList<HRObjectFloorRecord*> m_objectFloorList{true};
    std::vector<CTilePt> m_footprintList;
    bool m_initialized = false;
    int32_t m_sizeX = 0;
    int32_t m_sizeY = 0;
};
