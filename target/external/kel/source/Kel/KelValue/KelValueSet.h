// A fixed-capacity set of counted value pointers (KelValue* or KelCIH*): it
// holds one reference on each member. Members stay in the order they were
// added, so every "first in set order" rule picks the earliest added one.
// A full set refuses further members.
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

    ~KelValueSet()
    {
        releaseAll();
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

    // Releases every member and empties the set. A release that destroys a
    // member may remove another member on the way: the last member is taken
    // off before it is released, so the rest stay packed.
    void releaseAll()
    {
        while (mnElements > 0) {
            --mnElements;
            T const value = maElements[mnElements];
            maElements[mnElements] = nullptr;
            value->Release();
        }
    }

    // Calls visit with each member, in the order they were added; visit
    // leaves the set as it is.
    template <class Visit>
    void forEach(Visit visit) const
    {
        for (unsigned i = 0; i < mnElements; ++i) visit(maElements[i]);
    }

    int capacity() const { return mnMaxElements; }
    int size() const { return mnElements; }
    // Member i in the order they were added; i within 0..size() - 1.
    T at(int i) const { return maElements[i]; }

    // False, with nothing changed, when the set is full.
    bool add(T value)
    {
        if (mnElements >= mnMaxElements) return false;
        maElements[mnElements++] = value;
        value->AddRef();
        return true;
    }

    bool has(T value) const { return std::find(begin(), end(), value) != end(); }

    // The later members move down one place, keeping their order.
    bool remove(T value)
    {
        T* const slot = std::find(begin(), end(), value);
        if (slot == end()) return false;
        std::copy(slot + 1, end(), slot);
        --mnElements;
        maElements[mnElements] = nullptr;
        value->Release();
        return true;
    }

private:
    T* begin() const { return maElements; }
    T* end() const { return maElements + mnElements; }
    uint32_t ArrayBytes() const { return mnMaxElements * static_cast<uint32_t>(sizeof(T)); }

    uint16_t mnElements;
    uint16_t mnMaxElements;
    T* maElements;
};
