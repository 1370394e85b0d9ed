// EIObjectMan: the house's manager of object drawables. Until house
// rendering lands this is its least stand-in: it makes a plain drawable for
// an object (or none once a test says it fails), keeps the drawables it made
// or was given in order and deletes those still kept when it goes; it counts
// its post-load and re-orientation passes; and it holds the five cost figures of the lot's
// objects that the memory meter reads, all 0 unless a test sets them.
// ThisSide and Hidden are the room and visibility functions that drawables
// of objects (and of people, with their shadows) are registered with; their
// data is the simulated object.
#pragma once

#include "target/game/level/IVokInstance.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

class ERLevel;
class cXObject;

// The object's room, lit by the room's lighting group when the room is known
// (else the room id stands for its own group).
void ThisSide(uintptr_t data, bool reset, int16_t& roomId, int16_t& lightingGroup);
// Whether the object is hidden (its data field 34 set).
bool Hidden(uintptr_t data);

class EIObjectMan {
public:
    struct Counts {
        float uniqueObjects = 0.0f;
        float totalObjects = 0.0f;
        float totalObjectsNodes = 0.0f;
        float totalStructureObjects = 0.0f;
        float modelRam = 0.0f;
    };

    EIObjectMan() = default;
    ~EIObjectMan()
    {
        for (IVokInstance* instance : m_objects) delete instance;
    }
    EIObjectMan(const EIObjectMan&) = delete;
    EIObjectMan& operator=(const EIObjectMan&) = delete;

    void CountObjects(float& uniqueObjects, float& totalObjects, float& totalObjectsNodes, float& totalStructureObjects,
                      float& modelRam) const
    {
        uniqueObjects = m_Counts.uniqueObjects;
        totalObjects = m_Counts.totalObjects;
        totalObjectsNodes = m_Counts.totalObjectsNodes;
        totalStructureObjects = m_Counts.totalStructureObjects;
        modelRam = m_Counts.modelRam;
    }
    void SetCountsForTest(const Counts& counts) { m_Counts = counts; }

    // The object's new drawable, null when it cannot be made.
    IVokInstance* AddObject(cXObject* obj, ERLevel* /*level*/)
    {
        if (m_bAddFails) return nullptr;
        IVokInstance* const instance = new (std::nothrow) IVokInstance;
        if (!instance) return nullptr;
        instance->SetXOb(obj);
        m_objects.push_back(instance);
        return instance;
    }
    void AttachObject(IVokInstance* instance)
    {
        if (instance && !Holds(instance)) m_objects.push_back(instance);
    }
    // Deletes a drawable the manager keeps; any other is left alone.
    void FreeVoksObjectInstance(IVokInstance* instance)
    {
        const auto it = std::find(m_objects.begin(), m_objects.end(), instance);
        if (it == m_objects.end()) return;
        m_objects.erase(it);
        delete instance;
    }
    void PostLoad() { ++m_PostLoads; }
    // Re-orients the drawables after the walls changed; counted here.
    void ReOrientHouse(bool /*people*/) { ++m_ReOrients; }
    int32_t CountReOrients() const { return m_ReOrients; }

    bool Holds(const IVokInstance* instance) const
    {
        return std::find(m_objects.begin(), m_objects.end(), instance) != m_objects.end();
    }
    int32_t CountPostLoads() const { return m_PostLoads; }
    void SetAddFailsForTest(bool fails) { m_bAddFails = fails; }

private:
    int32_t m_PostLoads = 0;
    int32_t m_ReOrients = 0;
    Counts m_Counts;
    std::vector<IVokInstance*> m_objects;
    bool m_bAddFails = false;
};
