// cXPortal: one tile of a door, gate or window, the multi-tile object that
// routes pass through. Until slots and routing land this is its least
// stand-in: a multi-tile part that shows itself as a portal and counts the
// times its cached route costs were dropped.
#pragma once

#include "target/game/simulator/object/cXMTObject.h"

#include <cstdint>

class ObjectModule;

class cXPortal : public cXMTObject {
public:
    cXPortal(ObjSelector* sel, cXMTObject* lead, ObjectModule* module) : cXMTObject(sel, lead, module)
    {
        setPortal(this);
    }

    // Drops the cached route costs of every portal of the module.
    static void DirtyAllRoutes(ObjectModule* module);
    void DirtyRoutes() { ++m_RoutesDirtied; }
    int32_t CountRoutesDirtied() const { return m_RoutesDirtied; }

private:
    int32_t m_RoutesDirtied = 0;
};
