/*
 * Walks a containment tree without a stack: each step goes down to the first child, or else climbs
 * until a holder has a later occupied slot. init sets the budget of visits that operator++ spends,
 * and a null current object marks the end.
 */
#include "target/game/simulator/object/ObjectIterator.h"

#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXObject.h"

ObjectIterator::ObjectIterator(const CTilePt& tile, IterateType type) : fType(type)
{
    ObjectModule* const module = GetObjectModule();
    init(module ? module->GetObjectFromID(module->GetTileObjectID(tile.mX, tile.mY)) : nullptr);
}

ObjectIterator::ObjectIterator(cXObject* root, IterateType type) : fType(type) { init(root); }

void ObjectIterator::init(cXObject* root)
{
    fRoot = root;
    fCurrent = root;
    // A null root gives a finished walk. A root without a module gets a budget of 1, so it is
    // visited alone.
    const ObjectModule* const module = root ? root->GetModule() : nullptr;
    fObjectCount = module ? module->GetNumObjects() : 1;
    fVisitsLeft = fObjectCount;
}

cXObject* ObjectIterator::ChildFrom(cXObject* o, int32_t first)
{
    for (int32_t i = first; i < o->HierCountSlots(); ++i) {
        if (cXObject* const child = o->HierGetChild(i)) return child;
    }
    return nullptr;
}

ObjectIterator& ObjectIterator::operator++()
{
    if (!fCurrent) return *this;
    // No walk visits more objects than there are, nor climbs higher than
    // that in one step: a saved cycle of parents or slots ends the walk.
    if (--fVisitsLeft <= 0) {
        fCurrent = nullptr;
        return *this;
    }
    if (cXObject* const child = ChildFrom(fCurrent, 0)) {
        fCurrent = child;
        return *this;
    }
    cXObject* from = fCurrent;
    for (int32_t climbs = 0; from != fRoot && climbs < fObjectCount; ++climbs) {
        cXObject* const holder = from->HierGetParent();
        if (!holder) break;
        // Entry 14 serves as the slot number within the holder: from slot 2 the search resumes at
        // 3.
        if (cXObject* const next = ChildFrom(holder, from->GetData(14) + 1)) {
            fCurrent = next;
            return *this;
        }
        from = holder;
    }
    fCurrent = nullptr;
    return *this;
}
