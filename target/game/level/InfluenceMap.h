// InfluenceMap: where on the lot each object's interactions can be used.
// Until the level lands this is its least stand-in: it counts the objects
// it is asked to add and remove.
#pragma once

#include <cstdint>

class cXObject;

class InfluenceMap {
public:
    void AddObjectToMap(cXObject*) { ++m_Added; }
    void RemoveObjectFromMap(cXObject*) { ++m_Removed; }
    void RemoveAll() {}

    int32_t m_Added = 0;
    int32_t m_Removed = 0;
};
