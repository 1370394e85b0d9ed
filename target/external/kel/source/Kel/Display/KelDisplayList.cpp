#include "target/external/kel/source/Kel/Display/KelDisplayList.h"

#include "target/external/kel/source/Kel/KelPlayer.h"

KelCIH* KelDisplayList::placeObject(KelCIH* existing, int depth, KelCharacter ch, const OvStringC* name,
                                    KelCIH* parent, int replace, int clipDepth, KelCXForm* cxform, KelMatrix* matrix,
                                    KelEventActionSet* actions, float ratio, KelValue* initObject)
{
    PlaceCallForTest& call = lastPlaceForTest;
    call.existing = existing;
    call.depth = depth;
    call.character = ch;
    call.hasName = name != nullptr;
    call.name = name != nullptr ? *name : OvStringC();
    call.parent = parent;
    call.replace = replace;
    call.clipDepth = clipDepth;
    call.hasCXForm = cxform != nullptr;
    if (cxform != nullptr) call.cxform = *cxform;
    call.hasMatrix = matrix != nullptr;
    if (matrix != nullptr) call.matrix = *matrix;
    call.actions = actions;
    call.ratio = ratio;
    call.initObject = initObject;
    call.newInstTicksBefore = gpPool != nullptr ? gpPool->nTickNewInstsForTest : 0;
    ++nPlaceCallsForTest;
    return pPlaceAnswerForTest;
}

void KelDisplayList::findInst(int depth, const OvStringC* name, KelCIH** prev, KelCIH** found)
{
    ++nFindCallsForTest;
    nLastFindDepthForTest = depth;
    lastFindNameForTest = name != nullptr ? *name : OvStringC();
    if (prev != nullptr) *prev = nullptr;
    if (found != nullptr) *found = pFindAnswerForTest;
}

void KelDisplayList::removeClonedObject(KelCIH* cih)
{
    ++nRemoveCallsForTest;
    pLastRemovedForTest = cih;
}
