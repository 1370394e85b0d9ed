#include "target/game/simulator/objectdata/SlotDescriptor.h"

#include "common/base/core/Numeric.h"
#include "target/game/simulator/core/ReconBuffer.h"

namespace {

using L = SlotDescriptorLayout;

constexpr int32_t kOldAnyFacingFlag = 0x200;
constexpr int32_t kOldFaceAwayFlag = 0x400;
constexpr int32_t kAnyFacing = -3;
constexpr int32_t kFaceAway = -1;

template <auto F>
void StreamInt(SlotDescriptor& d, ReconBuffer* rb)
{
    int32_t v = d.Get<F>();
    rb->Recon32(&v, 1);
    if (rb->IsReading()) d.Set<F>(v);
}

template <auto F>
void StreamFloat(SlotDescriptor& d, ReconBuffer* rb)
{
    float v = d.Get<F>();
    rb->ReconFloat(&v, 1);
    if (rb->IsReading()) d.Set<F>(v);
}

void StreamType(SlotDescriptor& d, ReconBuffer* rb)
{
    int16_t v = d.Get<L::type>();
    rb->Recon16(&v, 1);
    if (rb->IsReading()) d.Set<L::type>(v);
}

void StreamMultipliers(SlotDescriptor& d, ReconBuffer* rb)
{
    int32_t v[3] = {d.GetAt<L::multipliers>(0), d.GetAt<L::multipliers>(1), d.GetAt<L::multipliers>(2)};
    rb->Recon32(v, 3);
    if (!rb->IsReading()) return;
    for (uint32_t i = 0; i < 3; ++i) d.SetAt<L::multipliers>(i, v[i]);
}

}  // namespace

SlotDescriptor::SlotDescriptor()
{
    Set<L::type>(kNone);
    Set<L::snapTargetSlot>(-1);
    Set<L::minProximity>(16);
    Set<L::maxProximity>(16);
    Set<L::optimalProximity>(16);
    Set<L::gradient>(0.1875f);
    Set<L::facing>(-2);
    Set<L::resolution>(16);
}

SlotDescriptor::SlotDescriptor(const SlotDescriptorView& stored)
    : TStoredRecord<SlotDescriptorLayout>(stored.IsNull() ? SlotDescriptor().Bytes() : stored.Bytes())
{
}

void SlotDescriptor::DoStream(ReconBuffer* rb, int32_t version)
{
    const bool reading = rb->IsReading();
    if (version > 2) {
        StreamType(*this, rb);
        StreamFloat<L::xoffset>(*this, rb);
        StreamFloat<L::yoffset>(*this, rb);
        StreamFloat<L::altOffset>(*this, rb);
        StreamMultipliers(*this, rb);
        StreamInt<L::rsFlags>(*this, rb);
        if (version >= 4) StreamInt<L::snapTargetSlot>(*this, rb);
        if (version >= 5) {
            StreamInt<L::minProximity>(*this, rb);
            StreamInt<L::maxProximity>(*this, rb);
            StreamInt<L::optimalProximity>(*this, rb);
            StreamInt<L::maximumSize>(*this, rb);
            StreamInt<L::flags>(*this, rb);
        }
        if (version >= 7) StreamFloat<L::gradient>(*this, rb);
    } else {
        StreamFloat<L::xoffset>(*this, rb);
        StreamFloat<L::yoffset>(*this, rb);
        if (version >= 1) {
            StreamFloat<L::altOffset>(*this, rb);
        } else {
            int16_t alt = ConsoleFloatToS16(altOffset());
            rb->Recon16(&alt, 1);
            if (reading) Set<L::altOffset>(float(alt));
        }
        StreamType(*this, rb);
        if (version == 2) {
            int16_t unused = 0;
            rb->Recon16(&unused, 1);
        }
        if (reading) {
            for (uint32_t i = 0; i < 3; ++i) SetAt<L::multipliers>(i, 0);
            Set<L::rsFlags>(0);
        }
    }
    if (version >= 8) StreamInt<L::height>(*this, rb);

    // The conversions of older layouts change the record, so they are made
    // only when it is read: saving in an old layout must not scale or clear
    // the descriptor in memory.
    if (version >= 9) {
        StreamInt<L::facing>(*this, rb);
    } else if (reading) {
        const int32_t bits = rsFlags();
        if (bits & kOldAnyFacingFlag) {
            Set<L::facing>(kAnyFacing);
            Set<L::rsFlags>(bits & ~kOldAnyFacingFlag);
        } else if (bits & kOldFaceAwayFlag) {
            Set<L::facing>(kFaceAway);
            Set<L::rsFlags>(bits & ~kOldFaceAwayFlag);
        }
    }
    if (version >= 10) {
        StreamInt<L::resolution>(*this, rb);
    } else if (reading) {
        // Older layouts measured distances in tiles.
        Set<L::minProximity>(minProximity() * 16);
        Set<L::maxProximity>(maxProximity() * 16);
        Set<L::optimalProximity>(optimalProximity() * 16);
        Set<L::gradient>(gradient() * 0.0625f);
    }
}
