// The container records of the save stream: DoContainerStream writes a count
// and then each element's own record, DoPtrVectorStream a count and then, per
// slot, a presence flag and the object's record when there is one. Reading
// resizes the container to the count first. ReconStreamVector and
// ReconStreamPtrVector make a caller's vector a ReconObject for one load or
// save.
//
// A count read below 0, or above the bits the stream has left (every element
// costs at least one), fails the stream and leaves the container empty.
#pragma once

#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/core/ReconObject.h"

#include <cstdint>
#include <new>
#include <vector>

namespace recon_detail {

// Reading: the count read, or -1 with the stream failed when no stream could
// hold that many elements.
inline int32_t StreamCount(int32_t size, ReconBuffer* rb)
{
    int32_t count = size;
    rb->Recon32(&count, 1);
    if (!rb->IsReading()) return count;
    if (count >= 0 && count <= rb->BitsLeft()) return count;
    rb->SetFailed();
    return -1;
}

template <class T>
void DeleteTail(std::vector<T*>& v, size_t keep)
{
    while (v.size() > keep) {
        delete v.back();
        v.pop_back();
    }
}

}  // namespace recon_detail

// The null pointer only names the element type. New elements are
// value-initialised.
template <class Container, class T>
void DoContainerStream(Container& v, T*, ReconBuffer* rb, int32_t version)
{
    const int32_t count = recon_detail::StreamCount(int32_t(v.size()), rb);
    if (rb->IsReading()) {
        v.resize(count < 0 ? 0 : size_t(count));
        if (count < 0) return;
    }
    for (auto& element : v) element.DoStream(rb, version);
}

// The vector owns its objects: reading deletes those of surplus and absent
// slots and makes a default T for a present slot that is empty.
template <class T>
void DoPtrVectorStream(std::vector<T*>& v, ReconBuffer* rb, int32_t version)
{
    const int32_t count = recon_detail::StreamCount(int32_t(v.size()), rb);
    if (rb->IsReading()) {
        recon_detail::DeleteTail(v, count < 0 ? 0 : size_t(count));
        if (count < 0) return;
        v.resize(size_t(count), nullptr);
    }
    for (T*& slot : v) {
        int32_t present = slot != nullptr ? 1 : 0;
        rb->ReconInt(&present, 1);
        if (rb->IsReading()) {
            if (present != 0 && slot == nullptr) slot = new (std::nothrow) T();
            if (present != 0 && slot == nullptr) return rb->SetFailed();
            if (present == 0 && slot != nullptr) {
                delete slot;
                slot = nullptr;
            }
        }
        if (present != 0) slot->DoStream(rb, version);
    }
}

template <class T>
class ReconStreamVector : public ReconObject {
public:
    ReconStreamVector(std::vector<T>& v, int32_t t) : vec(v), type(t) {}

    void DoStream(ReconBuffer* rb, int32_t version) override
    {
        DoContainerStream(vec, static_cast<T*>(nullptr), rb, version);
    }
    int32_t GetType() override { return type; }

    std::vector<T>& vec;
    int32_t type;
};

template <class T>
class ReconStreamPtrVector : public ReconObject {
public:
    ReconStreamPtrVector(std::vector<T*>& v, int32_t t) : vec(v), type(t) {}

    void DoStream(ReconBuffer* rb, int32_t version) override { DoPtrVectorStream(vec, rb, version); }
    int32_t GetType() override { return type; }

    std::vector<T*>& vec;
    int32_t type;
};
