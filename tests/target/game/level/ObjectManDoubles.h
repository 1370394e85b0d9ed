// Test doubles around the object drawables: a drawable that counts the
// times it is placed from its object, for tests of the callers that re-place
// drawables, and an object manager whose counts are the test's, for the
// memory meter's tests.
#pragma once

#include "target/game/level/EIObjectMan.h"
#include "target/game/level/IVokInstance.h"

#include <cstdint>

struct CountingDrawable : IVokInstance {
    void SetObjOrient() override { ++orients; }
    int32_t orients = 0;
};

class FixedCountsObjectMan : public EIObjectMan {
public:
    struct Counts {
        float uniqueObjects = 0.0f;
        float totalObjects = 0.0f;
        float totalObjectsNodes = 0.0f;
        float totalStructureObjects = 0.0f;
        float modelRam = 0.0f;
    };

    FixedCountsObjectMan() : EIObjectMan(nullptr) {}
    void CountObjects(float& uniqueObjects, float& totalObjects, float& totalObjectsNodes, float& totalStructureObjects,
                      float& modelRam) const override
    {
        uniqueObjects = counts.uniqueObjects;
        totalObjects = counts.totalObjects;
        totalObjectsNodes = counts.totalObjectsNodes;
        totalStructureObjects = counts.totalStructureObjects;
        modelRam = counts.modelRam;
    }

    Counts counts;
};
