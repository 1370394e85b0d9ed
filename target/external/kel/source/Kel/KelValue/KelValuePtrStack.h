// A fixed-capacity stack of counted value pointers, the storage of the
// interpreter's this-, with- and tell-target stacks: each entry holds one
// reference. A push onto a full stack is refused and writes nothing.
#pragma once

#include "target/external/kel/source/Kel/KelValue/KelPoolStack.h"

template <class T>
class KelValuePtrStack : public KelPoolStack<T*>, public KelNonGCAllocated {
public:
    // Without an array until Allocate.
    KelValuePtrStack() = default;
    // A negative capacity is taken as 0.
    explicit KelValuePtrStack(int capacity) { this->Allocate(capacity); }

    // Takes a reference; false, with nothing written, when the stack is full.
    bool push(T* value)
    {
        if (!this->append(value)) return false;
        value->AddRef();
        return true;
    }
    // Releases and removes the top entry; the caller knows there is one.
    void pop() { this->removeTop()->Release(); }
};
