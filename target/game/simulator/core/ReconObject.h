// ReconObject: what ReconBuilder saves into a blob and rebuilds from one — a
// stream routine and the blob's resource type. SimpleReconObject adapts any
// class with a DoStream(ReconBuffer*, int version) of its own, for one load or
// save call; it does not own the object.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "target/game/simulator/core/ReconBuffer.h"

#include <cstdint>

class ReconObject {
public:
    static constexpr int32_t kDefaultType = int32_t(MakeFourCC('R', 'c', 'o', 'n'));

    virtual ~ReconObject() = default;
    virtual void DoStream(ReconBuffer*, int32_t) {}
    virtual int32_t GetType() { return kDefaultType; }
};

template <class T>
class SimpleReconObject : public ReconObject {
public:
    SimpleReconObject(T* o, int32_t t) : object(o), type(t) {}

    void DoStream(ReconBuffer* rb, int32_t version) override { object->DoStream(rb, version); }
    int32_t GetType() override { return type; }

    T* object;
    int32_t type;
};
