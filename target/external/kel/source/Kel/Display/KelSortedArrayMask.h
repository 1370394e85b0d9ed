// The masks open during one display list's render, largest clip depth
// first (ties in the order they opened). It lives on the render call's
// stack and holds at most 32: insert refuses the 33rd.
#pragma once

class KelCIH;

class SortedArrayMask {
public:
    static constexpr int kCapacity = 32;

    // False, holding nothing more, when 32 masks are open.
    bool insert(KelCIH* h);
    void remove(int index);
    KelCIH* getElement(int index) const { return aMasks[index]; }
    int getNumElements() const { return nElements; }

private:
    KelCIH* aMasks[kCapacity] = {};
    int nElements = 0;
};
