// EIObjectMan: the house's manager of object drawables. Until house
// rendering lands this is its least stand-in: the five cost figures of the
// lot's objects that the memory meter reads, all 0 unless a test sets them,
// and a count of the rebuilds after a load or a house recalculation.
#pragma once

#include <cstdint>

class EIObjectMan {
public:
    struct Counts {
        float uniqueObjects = 0.0f;
        float totalObjects = 0.0f;
        float totalObjectsNodes = 0.0f;
        float totalStructureObjects = 0.0f;
        float modelRam = 0.0f;
    };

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

    void PostLoad() { ++m_PostLoads; }
    int32_t CountPostLoads() const { return m_PostLoads; }

private:
    int32_t m_PostLoads = 0;
    Counts m_Counts;
};
