// The shared form of booleans, integers and floats: one word that holds the
// value, or the link to the next dead object while it waits on its class's
// free list. Dying recycles the object instead of freeing it, so arithmetic
// does not allocate in steady state; ClearPool frees the waiting objects.
#pragma once

#include "target/external/kel/source/Kel/KelValue/KelValue.h"
#include "target/external/kel/source/Kel/KelValue/KelValueVector.h"

template <class Derived, class T, KelVirtualFunctionTable_Indices Kind>
class KelRecycledScalar : public KelValueNoGC {
public:
    // A new value of count 0, queued for release. A recycled object keeps
    // the header it died with, serial number included.
    static Derived* Create(T value)
    {
        Derived* object = spFirstFree;
        if (object == nullptr) {
            object = new Derived();
        } else {
            spFirstFree = object->mpNextFree;
            object->SetReleaseAtEnd();
            gpValuesToRelease->PushValue(object);
        }
        object->mValue = value;
        return object;
    }

    // Frees every object on the free list; the list ends empty.
    static void ClearPool()
    {
        while (Derived* object = spFirstFree) {
            spFirstFree = object->mpNextFree;
            object->DestroyGCPointers();
            delete object;
        }
    }

    static const Derived* GetFirstFree() { return spFirstFree; }

    // Gives a value that only its one holder sees (a queued temporary of
    // count 1) a new content: the holder's next result, with no new object.
    void Reuse(T value) { mValue = value; }

    void Destroy()
    {
        mpNextFree = spFirstFree;
        spFirstFree = static_cast<Derived*>(this);
    }
    void ForceDelete() override { Destroy(); }
    void DeleteThis() override { Destroy(); }

protected:
    KelRecycledScalar() : KelValueNoGC(Kind), mValue() {}

    T Value() const { return mValue; }

private:
    union {
        T mValue;
        Derived* mpNextFree;
    };
    static inline Derived* spFirstFree = nullptr;
};
