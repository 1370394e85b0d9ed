/*
 * Keeps one shared string value for each distinct interned text in a hash table whose buckets are
 * lists chained through mpNext. Initialize must run before any lookup, and Teardown gives
 * everything back. The list of recycled strings is chained through the same mpNext field, so a
 * value can be in a bucket or on that list, not both.
 */
#include "target/external/kel/source/Kel/string/StringPool.h"

#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/KelValue/KelValueVector.h"
#include "target/external/kel/source/Kel/string/KelString.h"

#include <algorithm>

constinit OvStringC StringPool::saConstant[SC_LAST] = {
#define KEL_STRING_CODE_INVALID(name, text) OvStringC(nullptr),
    KEL_STRING_CODES(KEL_STRING_CODE_INVALID)
#undef KEL_STRING_CODE_INVALID
};
KelString** StringPool::spPool = nullptr;
int32_t StringPool::spPoolSize = 0;
KelString* StringPool::spFirstFree = nullptr;

namespace {

// Built from the same macro list as saConstant, so one StringCode indexes both tables.
constexpr const char* kStringCodeTexts[SC_LAST] = {
#define KEL_STRING_CODE_TEXT(name, text) text,
    KEL_STRING_CODES(KEL_STRING_CODE_TEXT)
#undef KEL_STRING_CODE_TEXT
};

uint32_t BucketBytes(int32_t count)
{
    return static_cast<uint32_t>(count) * sizeof(KelString*);
}

// Answers the bucket's head by reference so that callers can relink it. The table must exist:
// before Initialize and after Teardown the size is 0 and the modulo is undefined.
KelString*& BucketFor(uint16_t hash)
{
    return StringPool::spPool[hash % StringPool::spPoolSize];
}

}  // namespace

void StringPool::Initialize(int poolSize)
{
    for (int code = SC_FIRST; code < SC_LAST; ++code) {
        saConstant[code].Validate();
        saConstant[code] = OvStringC(kStringCodeTexts[code]);
        saConstant[code].CalculateHashValue();
    }
    // A bucket count below 1 would leave nowhere to hash to.
    spPoolSize = std::max(poolSize, 1);
    spPool = static_cast<KelString**>(gpNonGCPoolManager->Allocate(BucketBytes(spPoolSize)));
    std::fill_n(spPool, spPoolSize, nullptr);
}

KelString* StringPool::GetFromPool(const char* text)
{
    const uint16_t hash = OvStringC::CalculateHashValue(text);
    KelString*& bucket = BucketFor(hash);
    for (KelString* value = bucket; value != nullptr; value = value->mpNext) {
        if (value->str.GetHashValue() == hash && value->str == text) {
            value->incGCRoot();
            return value;
        }
    }
    KelString* value = KelString::Create(text);
    // The cached hash is needed later: RemoveFromPool finds the bucket by it, and lookups compare
    // it before the text.
    value->str.CalculateHashValue();
    value->mpNext = bucket;
    bucket = value;
    // The pool takes one reference however many uses there are; the uses are counted by the root
    // count alone. Two requests for one text leave a root count of 2 and still one pool reference.
    value->AddRef();
    value->setGCRoot(1);
    return value;
}

void StringPool::RemoveFromPool(KelString* value)
{
    const uint32_t uses = value->getGCRoot();
    // A count at its maximum no longer tells the true number of uses, so it is never lowered.
    if (uses == KelValue::MAX_GCROOT) return;
    value->decGCRoot();
    if (uses != 1) return;
    for (KelString** link = &BucketFor(value->str.GetHashValue()); *link != nullptr; link = &(*link)->mpNext) {
        if (*link != value) continue;
        *link = value->mpNext;
        value->mpNext = nullptr;
        break;
    }
    value->Release();
}

void StringPool::ClearTemporaryPool()
{
    while (KelString* value = spFirstFree) {
        spFirstFree = value->mpNext;
        value->DestroyGCPointers();
        delete value;
    }
}

// Root counts are not consulted here, so even values that stay interned for good are released. The
// deferred-release vector must still exist, as it is drained after each bucket that held values.
void StringPool::Teardown()
{
    for (int32_t i = 0; i < spPoolSize; ++i) {
        KelString* value = spPool[i];
        if (value == nullptr) continue;
        spPool[i] = nullptr;
        while (value != nullptr) {
            KelString* next = value->mpNext;
            value->mpNext = nullptr;
            value->Release();
            value = next;
        }
        gpValuesToRelease->ReleaseValues();
    }
    if (spPool != nullptr) gpNonGCPoolManager->Deallocate(spPool, BucketBytes(spPoolSize));
    spPool = nullptr;
    spPoolSize = 0;
    for (OvStringC& name : saConstant) name.Clear();
}
