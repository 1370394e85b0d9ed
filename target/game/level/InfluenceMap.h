// InfluenceMap: for every tile of the lot, the objects whose interactions
// can be used from it, so the direct tool can light them up at once. The
// world grid owns one of the lot's size; the object module fills it on every
// house rebuild and objects take themselves out and back in as they move.
// It holds the objects, never owns them; a list holds an object once.
#pragma once

#include "target/game/simulator/utility/FTileRect.h"

#include <cstdint>
#include <vector>

class ITreeTableEntry;
class cXObject;

class IObjectList {
public:
    void AddObject(cXObject* obj);
    // The first entry that is the object; nothing when it is absent.
    void RemoveObject(const cXObject* obj);
    void RemoveAll() { std::vector<cXObject*>().swap(m_objs); }
    const std::vector<cXObject*>& GetItems() const { return m_objs; }

private:
    std::vector<cXObject*> m_objs;
};

class InfluenceMap {
public:
    // Objects of this semi-namespace reach every cell of their rectangle,
    // walls or not.
    static constexpr uint32_t kReachesThroughWalls = 0x19A5F7;

    InfluenceMap(int32_t xSize, int32_t ySize);
    ~InfluenceMap() { RemoveAll(); }
    InfluenceMap(const InfluenceMap&) = delete;
    InfluenceMap& operator=(const InfluenceMap&) = delete;

    void RemoveAll();
    // Null off the map.
    IObjectList* GetObjectList(int32_t x, int32_t y);
    // Only an object that leads its own interactions, stands in the world
    // and has a drawable and an interaction table is entered or removed.
    void AddObjectToMap(cXObject* obj);
    void RemoveObjectFromMap(cXObject* obj);
    // The rectangle, in sixteenths of a tile and clamped to the map, that
    // one interaction of the object reaches.
    void CalculateAffectedArea(cXObject* obj, const ITreeTableEntry* entry, FTileRect& rect) const;

    int32_t GetXSize() const { return m_xSize; }
    int32_t GetYSize() const { return m_ySize; }

private:
    bool IsEnterable(cXObject* obj) const;
    void AddObjectEntry(cXObject* obj, const ITreeTableEntry* entry);
    void RemoveObjectEntry(cXObject* obj, const ITreeTableEntry* entry);
    // Each processed entry of the object's table: every custom area, and of
    // the rest only the first, since they all reach the footprint.
    template <class Fn>
    void ForEachArea(cXObject* obj, Fn&& fn);

    int32_t m_xSize;
    int32_t m_ySize;
    std::vector<IObjectList> m_map;  // cell (x, y) is entry x × m_ySize + y
};
