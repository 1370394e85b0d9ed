// TypeDataHub: the seam through which the object folder asks the game's
// global hub to load and unload a type's drawable data. The hub installs
// itself when it starts; until then (and in the simulator's own tests that
// install none) nothing is loaded and no type reports its data present.
#pragma once

class ObjSelector;

class TypeDataHub {
public:
    virtual ~TypeDataHub() = default;
    // Starts loading the type's drawable data; the hub marks the type
    // loaded (SetActualPreloadState) once it is there.
    virtual void LoadTypeData(ObjSelector* sel) = 0;
    virtual void UnloadTypeData(ObjSelector* sel) = 0;
};

// Null while no hub is installed.
TypeDataHub* GetTypeDataHub();
void SetTypeDataHub(TypeDataHub* hub);
