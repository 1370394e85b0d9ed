// A clip's list of child instances by depth. Least stand-in: it records
// the calls that script actions make and places, finds and removes
// nothing of its own; tests set what placeObject and findInst answer. The
// display list replaces it with the real linking by depth.
#pragma once

#include "target/external/kel/include/kel/KelTransforms.h"
#include "target/external/kel/source/Kel/KelCharacter.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"

#include <cstdint>

class KelCIH;
class KelEventActionSet;
class KelValue;

class KelDisplayList {
public:
    // The arguments of the last placeObject, copied.
    struct PlaceCallForTest {
        KelCIH* existing = nullptr;
        int32_t depth = 0;
        KelCharacter character;
        OvStringC name;
        bool hasName = false;
        KelCIH* parent = nullptr;
        int32_t replace = 0;
        int32_t clipDepth = 0;
        KelCXForm cxform{};
        bool hasCXForm = false;
        KelMatrix matrix{};
        bool hasMatrix = false;
        KelEventActionSet* actions = nullptr;
        float ratio = 0.0f;
        KelValue* initObject = nullptr;
        // The player's new-instance ticks counted when the call came.
        int32_t newInstTicksBefore = 0;
    };

    KelCIH* placeObject(KelCIH* existing, int depth, KelCharacter ch, const OvStringC* name, KelCIH* parent,
                        int replace, int clipDepth, KelCXForm* cxform, KelMatrix* matrix, KelEventActionSet* actions,
                        float ratio, KelValue* initObject);
    void findInst(int depth, const OvStringC* name, KelCIH** prev, KelCIH** found);
    void removeClonedObject(KelCIH* cih);

    int32_t nPlaceCallsForTest = 0;
    PlaceCallForTest lastPlaceForTest;
    // What placeObject answers; not referenced.
    KelCIH* pPlaceAnswerForTest = nullptr;

    int32_t nFindCallsForTest = 0;
    int32_t nLastFindDepthForTest = 0;
    OvStringC lastFindNameForTest;
    // What findInst answers as found; not referenced.
    KelCIH* pFindAnswerForTest = nullptr;

    int32_t nRemoveCallsForTest = 0;
    KelCIH* pLastRemovedForTest = nullptr;
};
