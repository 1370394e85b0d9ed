// ObjFnTable: an object type's function table, the tree (and check tree) it
// runs for each of its 35 entry points: being initialised, its main loop,
// being placed, picked up, cooked on and so on. Tree 0 means none. Every
// table is made as the quick-data form.
#pragma once

#include "target/game/simulator/objectdata/IObjectDataResource.h"
#include "target/game/simulator/qdata/ObjDefinition.h"

#include <cstdint>

enum ObjEntryPoint : int32_t {
    kOEP_init = 0,
    kOEP_main = 1,
    kOEP_load = 2,
    kOEP_cleanup = 3,
    kOEP_queueSkipped = 4,
    kOEP_allowIntersection = 5,
    kOEP_wallAdjacencyChanged = 6,
    kOEP_roomChanged = 7,
    kOEP_mtAdjUpdate = 8,
    kOEP_placement = 9,
    kOEP_pickup = 10,
    kOEP_userPlacement = 11,
    kOEP_userPickup = 12,
    kOEP_influence = 13,
    kOEP_servingSurface = 14,
    kOEP_portal = 15,
    kOEP_gardening = 16,
    kOEP_lotShutdown = 17,
    kOEP_prep = 18,
    kOEP_cook = 19,
    kOEP_surface = 20,
    kOEP_dispose = 21,
    kOEP_food = 22,
    kOEP_pickupFromSlot = 23,
    kOEP_washDish = 24,
    kOEP_eatingSurface = 25,
    kOEP_sit = 26,
    kOEP_stand = 27,
    kOEP_clean = 28,
    kOEP_repair = 29,
    kOEP_inventoryAdd = 30,
    kOEP_inventoryRemove = 31,
    kOEP_weatherEffects = 32,
    kOEP_listenForInput = 33,
    kOEP_buildModeNotify = 34,
    kOEP_numEntryPoints = 35,
};

class ObjFnTable : public IObjectDataResource {
public:
    ~ObjFnTable() override = default;

    // The table every type has when its file holds none: the global init
    // and main trees.
    virtual void BuildFromOldEntries(const ObjDefinition& definition) = 0;
    // 0 outside the entry points and where there is no tree.
    virtual int16_t GetTreeID(ObjEntryPoint ep) const = 0;
    virtual int16_t GetCheckTreeID(ObjEntryPoint ep) const = 0;
    virtual void SetTreeID(ObjEntryPoint ep, int16_t id) = 0;
    virtual void SetCheckTreeID(ObjEntryPoint ep, int16_t id) = 0;
    // 0, or -98 when the namespace's file, its record or the table is missing.
    virtual int32_t Load(uint32_t namespaceID, int16_t id) = 0;

    // A new ObjFnTableQuickData, count 0.
    static ObjFnTable* CreateInstance();
};
