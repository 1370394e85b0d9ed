// ObjectIterator: walks an object and everything it holds, depth first
// through the containment hierarchy (the objects stacked on it, then its
// slots' contents, in slot order), starting at the object itself or at the
// root object of a tile. Hierarchy links come from saves, so a walk takes at
// most as many steps as the module has objects and survives cycles.
#pragma once

#include "target/game/simulator/utility/CTilePt.h"

#include <cstdint>

class cXObject;

class ObjectIterator {
public:
    enum IterateType : int32_t { kAll = 0 };

    ObjectIterator(const CTilePt& tile, IterateType type = kAll);
    ObjectIterator(cXObject* root, IterateType type = kAll);

    void init(cXObject* root);
    ObjectIterator& operator++();
    cXObject* operator*() const { return fCurrent; }
    bool finished() const { return fCurrent == nullptr; }
    IterateType GetIterateType() const { return fType; }

private:
    // The first non-empty hierarchical slot of o at or after first.
    static cXObject* ChildFrom(cXObject* o, int32_t first);

    cXObject* fRoot = nullptr;
    cXObject* fCurrent = nullptr;
    IterateType fType = kAll;
    int32_t fObjectCount = 0;
    int32_t fVisitsLeft = 0;
};
