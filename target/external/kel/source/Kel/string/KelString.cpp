/*
 * Recycles string values through a last-in, first-out list: Destroy pushes a dying one and Create
 * pops it before allocating anew.
 */
#include "target/external/kel/source/Kel/string/KelString.h"

#include "target/external/kel/source/Kel/KelValue/KelValueVector.h"
#include "target/external/kel/source/Kel/string/StringPool.h"

KelString* KelString::Create()
{
    KelString* value = StringPool::spFirstFree;
    if (value == nullptr) return new KelString();
    StringPool::spFirstFree = value->mpNext;
    value->mpNext = nullptr;
    value->SetReleaseAtEnd();
    gpValuesToRelease->PushValue(value);
    // Cut to length 0, keeping a block that no one else shares.
    if (!value->str.IsEmpty()) value->str.ReserveSize(0);
    return value;
}

KelString* KelString::Create(const char* text)
{
    KelString* value = Create();
    value->cpy(text);
    return value;
}

void KelString::Destroy()
{
    // The same link chains pool buckets, so the value must already be out of its bucket.
    mpNext = StringPool::spFirstFree;
    StringPool::spFirstFree = this;
    // Capacity 33 stays for reuse, 34 is dropped.
    if (str.GetMaxSize() > kMaxRecycledCapacity) str.Clear();
}

void KelString::cpy(const char* text)
{
    // Empties the string first, so text must not point into it.
    str.ReserveSize(0);
    str += text;
}
