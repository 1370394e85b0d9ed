// Where an object is placed: in the world at a location and level, or in a
// container's slot. PlacementRecord describes a wanted or current placement;
// HierarchySite is the same record as the containment hierarchy keeps it,
// with slot numbers counted from 1 (0 is the sibling link).
#pragma once

#include "target/game/simulator/utility/FTilePt.h"

#include <cstdint>

class cXObject;

struct PlacementRecord {
    // Filled by the object's GetPlacementRecord.
    explicit PlacementRecord(cXObject* object);
    // Not in the world, nowhere.
    explicit PlacementRecord(bool inWorldFlag) : inWorld(inWorldFlag) {}
    // In a container's slot the location is the container's, unless the
    // slot is of the older format.
    PlacementRecord(const FTilePt& where, int32_t lvl, cXObject* holder, int32_t slot);

    // Set while the build tools look for a roofed tile to place on.
    static inline bool sLookingForRoof = false;

    bool inWorld = false;
    FTilePt location;
    cXObject* container = nullptr;
    int32_t slotNum = -1;
    int32_t level = 0;
};

struct HierarchySite {
    HierarchySite() = default;
    explicit HierarchySite(const PlacementRecord* placement);
    // Filled by the object's HierGetSite.
    explicit HierarchySite(cXObject* object);
    HierarchySite(cXObject* holder, const FTilePt& where, int32_t slot);

    bool inWorld = false;
    FTilePt location;
    cXObject* container = nullptr;
    int32_t slotNum = -1;
    int32_t level = 0;
};
