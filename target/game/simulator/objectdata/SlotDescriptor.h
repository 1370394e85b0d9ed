// SlotDescriptor: one slot of an object type as stored, kept in its stored
// 72-byte form wherever it lives (read from quick data, streamed from an IFF
// 'SLOT' resource, or written back from a slot). The slots (Slots.h) are
// built from it and write themselves back into it. DoStream reads and writes
// every layout of the resource, versions 0 to 10.
#pragma once

#include "common/base/core/StoredRecord.h"
#include "target/game/simulator/qdata/SlotDescList.h"

#include <cstdint>
#include <vector>

class ReconBuffer;

class SlotDescriptor : public TStoredRecord<SlotDescriptorLayout> {
public:
    using L = SlotDescriptorLayout;

    enum Type : int16_t { kNone = -1, kObjectSlot = 0, kSpriteSlot = 1, kRoutingSlot = 3 };

    // The routing fields of a default routing slot, everything else 0 but
    // the type (none).
    SlotDescriptor();
    explicit SlotDescriptor(const SlotDescriptorView& stored);

    void DoStream(ReconBuffer* rb, int32_t version);

    int16_t type() const { return Get<L::type>(); }
    float xoffset() const { return Get<L::xoffset>(); }
    float yoffset() const { return Get<L::yoffset>(); }
    float altOffset() const { return Get<L::altOffset>(); }
    int32_t maximumSize() const { return Get<L::maximumSize>(); }
    int32_t flags() const { return Get<L::flags>(); }
    int32_t height() const { return Get<L::height>(); }
    int32_t multiplier(uint32_t i) const { return GetAt<L::multipliers>(i); }
    int32_t rsFlags() const { return Get<L::rsFlags>(); }
    int32_t snapTargetSlot() const { return Get<L::snapTargetSlot>(); }
    int32_t minProximity() const { return Get<L::minProximity>(); }
    int32_t maxProximity() const { return Get<L::maxProximity>(); }
    int32_t optimalProximity() const { return Get<L::optimalProximity>(); }
    float gradient() const { return Get<L::gradient>(); }
    int32_t facing() const { return Get<L::facing>(); }
    int32_t resolution() const { return Get<L::resolution>(); }
};

using SlotDescriptorList = std::vector<SlotDescriptor>;
