// One lazily made instance of an interface registry: Instance() makes it on
// its first call, Shutdown() deletes it so that the next Instance() starts
// from an empty one. Creations and deletions are counted for the hub's tests.
#pragma once

#include <cstdint>

template <class T>
class UISingleton {
public:
    static T* Instance()
    {
        if (!s_pInstance) {
            s_pInstance = new T;
            ++s_Created;
        }
        return s_pInstance;
    }
    static bool Exists() { return s_pInstance != nullptr; }
    // The live instance, or null; never makes one.
    static T* Current() { return s_pInstance; }
    static void Shutdown()
    {
        if (!s_pInstance) return;
        delete s_pInstance;
        s_pInstance = nullptr;
        ++s_Deleted;
    }
    static int32_t CountCreated() { return s_Created; }
    static int32_t CountDeleted() { return s_Deleted; }
    static void ResetCountsForTest() { s_Created = s_Deleted = 0; }

private:
    static inline T* s_pInstance = nullptr;
    static inline int32_t s_Created = 0;
    static inline int32_t s_Deleted = 0;
};
