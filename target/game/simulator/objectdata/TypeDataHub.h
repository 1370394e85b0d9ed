// TypeDataHub: the seam through which the object types ask the game's global
// hub for what it keeps of them: loading and unloading a type's drawable
// data, and the relationship-table row of a person's GUID (head shaders and
// names). The hub installs itself when it starts; until then (and in the
// simulator's own tests that install none) nothing loads and no row exists.
#pragma once

#include "target/game/simulator/utility/BString2.h"

#include <cstdint>

class ObjSelector;

struct RelationshipRow {
    uint32_t smallHead = 0;
    uint32_t largeHead = 0;
    BString2 firstName;
    BString2 lastName;
};

class TypeDataHub {
public:
    virtual ~TypeDataHub() = default;
    // Starts loading the type's drawable data; the hub marks the type
    // loaded (SetActualPreloadState) once it is there.
    virtual void LoadTypeData(ObjSelector* sel) = 0;
    virtual void UnloadTypeData(ObjSelector* sel) = 0;
    // The row of the GUID; false when there is none.
    virtual bool GetRelationshipRow(int32_t, RelationshipRow*) { return false; }
};

// Null while no hub is installed.
TypeDataHub* GetTypeDataHub();
void SetTypeDataHub(TypeDataHub* hub);
