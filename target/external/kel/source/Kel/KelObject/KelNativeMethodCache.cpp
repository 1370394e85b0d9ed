/*
 * Makes a class's method objects on demand and releases them later. Get fills an empty slot and
 * enlists the cache in one linked list shared by the classes and sorted by class order. CleanAll
 * takes each cache off that list and has Clean empty its slots.
 */
#include "target/external/kel/source/Kel/KelObject/KelNativeMethodCache.h"

KelNativeFunction* KelNativeMethodCache::Get(int slot, KelNativeFunction::Entry entry)
{
    KelNativeFunction*& method = mpSlots[slot];
    if (method == nullptr) {
        method = new KelNativeFunction(entry);
        method->setGCRoot(1);
        method->AddRef();
        Enlist();
    }
    return method;
}

void KelNativeMethodCache::Clean(const char* file, int line)
{
    for (int i = 0; i < mnSlots; ++i) {
        if (mpSlots[i] == nullptr) continue;
        mpSlots[i]->Release("CleanNativeFunctions", file, line);
        mpSlots[i] = nullptr;
    }
}

// Classes of one order keep the order in which they enlisted.
void KelNativeMethodCache::Enlist()
{
    if (mbListed) return;
    KelNativeMethodCache** link = &spFirstListed;
    while (*link != nullptr && (*link)->meOrder <= meOrder) link = &(*link)->mpNextListed;
    mpNextListed = *link;
    *link = this;
    mbListed = true;
}

void KelNativeMethodCache::CleanAll()
{
    while (KelNativeMethodCache* cache = spFirstListed) {
        // The cache leaves the list before its slots are emptied, so a later Get can enlist it
        // again.
        spFirstListed = cache->mpNextListed;
        cache->mpNextListed = nullptr;
        cache->mbListed = false;
        cache->Clean();
    }
}

void CleanAllNativeFunctions()
{
    KelNativeMethodCache::CleanAll();
}
