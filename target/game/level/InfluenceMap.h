// InfluenceMap: where on the lot each object's interactions can be used.
// Until the level lands this is its least stand-in: it counts the objects
// it is asked to add and remove, and takes an entry's affected area to be
// the object's own footprint.
#pragma once

#include "target/game/simulator/utility/FTileRect.h"

#include <cstdint>

class ITreeTableEntry;
class cXObject;

class InfluenceMap {
public:
    void AddObjectToMap(cXObject*) { ++m_Added; }
    void RemoveObjectFromMap(cXObject*) { ++m_Removed; }
    void RemoveAll() {}
    // A template only so that this header, which the world includes, need
    // not include the object.
    template <class Object = cXObject>
    static void CalculateAffectedArea(const Object* object, const ITreeTableEntry*, FTileRect& activationArea)
    {
        activationArea = object ? object->GetRect() : FTileRect();
    }

    int32_t m_Added = 0;
    int32_t m_Removed = 0;
};

