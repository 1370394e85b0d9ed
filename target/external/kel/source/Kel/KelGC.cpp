#include "target/external/kel/source/Kel/KelGC.h"

#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/KelValue/KelBoolean.h"
#include "target/external/kel/source/Kel/KelValue/KelFloat.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelValueVector.h"
#include "target/external/kel/source/Kel/string/StringPool.h"

#include <algorithm>

uint8_t gbGarbageCollectThisFrame = 0;

namespace {

// The values marked but not yet asked for their references. Marking one
// value per edge recursively would take a stack frame per link of the
// longest chain, and a script can build chains long enough to overflow any
// thread's stack; the work list grows in the non-collected pool instead.
class MarkWorkList {
public:
    MarkWorkList() = default;
    ~MarkWorkList()
    {
        if (mpValues != nullptr) gpNonGCPoolManager->Deallocate(mpValues, Bytes(mnCapacity));
    }
    MarkWorkList(const MarkWorkList&) = delete;
    MarkWorkList& operator=(const MarkWorkList&) = delete;

    void Mark(KelValue* value)
    {
        value->setGCMark(true);
        if (mnCount == mnCapacity) Grow();
        mpValues[mnCount++] = value;
    }

    // Until every marked value has reported its references.
    void Drain()
    {
        while (mnCount != 0) mpValues[--mnCount]->RegisterReferences();
    }

private:
    static uint32_t Bytes(uint32_t capacity) { return capacity * static_cast<uint32_t>(sizeof(KelValue*)); }

    void Grow()
    {
        const uint32_t capacity = std::max<uint32_t>(64, mnCapacity * 2);
        auto* const values = static_cast<KelValue**>(gpNonGCPoolManager->Allocate(Bytes(capacity)));
        if (mpValues != nullptr) {
            std::copy_n(mpValues, mnCount, values);
            gpNonGCPoolManager->Deallocate(mpValues, Bytes(mnCapacity));
        }
        mpValues = values;
        mnCapacity = capacity;
    }

    KelValue** mpValues = nullptr;
    uint32_t mnCount = 0;
    uint32_t mnCapacity = 0;
};

MarkWorkList* gpMarkWorkList = nullptr;

// Calls visit for every garbage-collected value; the successor is taken
// first, so visit may delete the value it is given.
template <class Visit>
void ForEachGCValue(Visit visit)
{
    for (KelValue* value = gpGCPoolManager->GetFirstKelValue(); value != nullptr;) {
        KelValue* const next = gpGCPoolManager->GetNextKelValue(value);
        visit(value);
        value = next;
    }
}

// Runs with deletions of collected values suspended: they drop their
// references, and values that reach zero on the way wait for the deletion pass.
template <class Select>
void DestroyPointers(Select selected)
{
    const uint8_t suspended = KelValue::sbSuspendRefcountDeletions;
    KelValue::sbSuspendRefcountDeletions = 1;
    ForEachGCValue([selected](KelValue* value) {
        if (!selected(value)) return;
        value->PreDestroy();
        value->DestroyGCPointers();
    });
    KelValue::sbSuspendRefcountDeletions = suspended;
}

void ClearRecyclingLists()
{
    KelBoolean::ClearPool();
    KelInteger::ClearPool();
    KelFloat::ClearPool();
    StringPool::ClearTemporaryPool();
}

void MarkReachable()
{
    MarkWorkList workList;
    gpMarkWorkList = &workList;
    const KelValue::ReferenceRegistrationCb saved = KelValue::sReferenceRegistrationCb;
    KelValue::sReferenceRegistrationCb = KelGC::sReferenceRegistrationCb;
    ForEachGCValue([&workList](KelValue* value) {
        if (value->getGCRoot() == 0 || value->getGCMark()) return;
        workList.Mark(value);
        workList.Drain();
    });
    KelRegisterGlobalReferences();
    workList.Drain();
    KelValue::sReferenceRegistrationCb = saved;
    gpMarkWorkList = nullptr;
}

}  // namespace

void KelGC::sReferenceRegistrationCb(const KelValue*, KelValue* referenced, const char*)
{
    if (!referenced->getGCMark()) gpMarkWorkList->Mark(referenced);
}

void KelGC::CleanUnreachable()
{
    gpValuesToRelease->ReleaseValues();
    MarkReachable();
    DestroyPointers([](const KelValue* value) { return !value->getGCMark(); });
    ForEachGCValue([](KelValue* value) {
        if (value->getGCMark()) {
            value->setGCMark(false);
        } else {
            value->DeleteThis();
        }
    });
    gpValuesToRelease->ReleaseValues();
    ClearRecyclingLists();
}

void KelGC::CleanAll()
{
    gpValuesToRelease->ReleaseValues();
    DestroyPointers([](const KelValue*) { return true; });
    gpValuesToRelease->ReleaseValues();
    ForEachGCValue([](KelValue* value) { value->DeleteThis(); });
    gpValuesToRelease->ReleaseValues();
    ClearRecyclingLists();
}

void KelPartialGarbageCollection()
{
    gbGarbageCollectThisFrame = 1;
}
