// A fixed-capacity set of counted value pointers (KelValue* or KelCIH*): it
// holds one reference on each member; a null slot is free. A full set
// refuses further members.
#pragma once

#include "target/external/kel/source/Kel/KelPoolManagers.h"

#include <algorithm>
#include <cstdint>

template <class T>
class KelValueSet : public KelNonGCAllocated {
public:
    // Capacities are 16-bit: the capacity is taken within 0..65,535.
    explicit KelValueSet(int capacity)
        : mnElements(0),
          mnMaxElements(static_cast<uint16_t>(std::clamp(capacity, 0, 0xFFFF))),
          maElements(static_cast<T*>(gpNonGCPoolManager->Allocate(ArrayBytes())))
    {
        clear();
    }

    // Releases the members, scanning from slot 0 until all are found.
    ~KelValueSet()
    {
        unsigned released = 0;
        for (unsigned i = 0; i < mnMaxElements && released < mnElements; ++i) {
            if (maElements[i] == nullptr) continue;
            maElements[i]->Release();
            ++released;
        }
        gpNonGCPoolManager->Deallocate(maElements, ArrayBytes());
    }

    KelValueSet(const KelValueSet&) = delete;
    KelValueSet& operator=(const KelValueSet&) = delete;

    // Empties every slot without releasing anything.
    void clear()
    {
        mnElements = 0;
        std::fill_n(maElements, mnMaxElements, nullptr);
    }

    // Releases every member and empties the set; a member freed on the way
    // finds its slot already empty.
    void releaseAll()
    {
        for (unsigned i = 0; i < mnMaxElements; ++i) {
            T const value = maElements[i];
            if (value == nullptr) continue;
            maElements[i] = nullptr;
            value->Release();
        }
        mnElements = 0;
    }

    // Calls visit with each member, in slot order.
    template <class Visit>
    void forEach(Visit visit) const
    {
        for (unsigned i = 0; i < mnMaxElements; ++i) {
            if (maElements[i] != nullptr) visit(maElements[i]);
        }
    }

    int capacity() const { return mnMaxElements; }
    int size() const { return mnElements; }

    // The search for a free slot starts at the slot numbered by the new
    // count (wrapping at the capacity) and goes up, wrapping to slot 0.
    // False, with nothing changed, when the set is full.
    bool add(T value)
    {
        if (mnElements >= mnMaxElements) return false;
        ++mnElements;
        for (unsigned i = 0, slot = mnElements % mnMaxElements; i < mnMaxElements;
             ++i, slot = (slot + 1) % mnMaxElements) {
            if (maElements[slot] != nullptr) continue;
            maElements[slot] = value;
            value->AddRef();
            return true;
        }
        return false;
    }

    bool has(T value) const
    {
        return std::find(maElements, maElements + mnMaxElements, value) != maElements + mnMaxElements;
    }

    bool remove(T value)
    {
        if (mnElements == 0) return false;
        T* slot = std::find(maElements, maElements + mnMaxElements, value);
        if (slot == maElements + mnMaxElements) return false;
        --mnElements;
        *slot = nullptr;
        value->Release();
        return true;
    }

private:
    uint32_t ArrayBytes() const { return mnMaxElements * static_cast<uint32_t>(sizeof(T)); }

    uint16_t mnElements;
    uint16_t mnMaxElements;
    T* maElements;
};
