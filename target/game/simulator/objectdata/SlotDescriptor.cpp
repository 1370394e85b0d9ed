/*
 * Converts slot descriptors between their in-memory record and the successive layouts of the
 * stored resource. DoStream is one routine for both directions: the helpers copy a field to a
 * local, pass it through the ReconBuffer and store it back when reading. The order of the calls is
 * therefore the file format itself, and the version decides which fields are present. After an old
 * layout is read, its values are converted to the newest meaning.
 */
#include "target/game/simulator/objectdata/SlotDescriptor.h"

#include "common/base/core/Numeric.h"
#include "target/game/simulator/core/ReconBuffer.h"

namespace {

using SL = SlotDescriptorLayout;

// Bits of rsFlags that carried the facing in layouts before version 9, followed by the facing
// values that replace them.
constexpr int32_t kOldAnyFacingFlag = 0x200;
constexpr int32_t kOldFaceAwayFlag = 0x400;
constexpr int32_t kAnyFacing = -3;
constexpr int32_t kFaceAway = -1;

// The local is needed because the buffer works through a pointer while the field is reached
// through Get and Set. When writing, the record is left untouched.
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
    int16_t v = d.Get<SL::type>();
    rb->Recon16(&v, 1);
    if (rb->IsReading()) d.Set<SL::type>(v);
}

void StreamMultipliers(SlotDescriptor& d, ReconBuffer* rb)
{
    int32_t v[3] = {d.GetAt<SL::multipliers>(0), d.GetAt<SL::multipliers>(1), d.GetAt<SL::multipliers>(2)};
    rb->Recon32(v, 3);
    if (!rb->IsReading()) return;
    for (uint32_t i = 0; i < 3; ++i) d.SetAt<SL::multipliers>(i, v[i]);
}

}  // namespace

SlotDescriptor::SlotDescriptor()
{
    Set<SL::type>(kNone);
    Set<SL::snapTargetSlot>(-1);
    Set<SL::minProximity>(16);
    Set<SL::maxProximity>(16);
    Set<SL::optimalProximity>(16);
    Set<SL::gradient>(0.1875f);
    Set<SL::facing>(-2);
    Set<SL::resolution>(16);
}

// A null view yields the default descriptor, so the result is always a complete record.
SlotDescriptor::SlotDescriptor(const SlotDescriptorView& stored)
    : TStoredRecord<SlotDescriptorLayout>(stored.IsNull() ? SlotDescriptor().Bytes() : stored.Bytes())
{
}

void SlotDescriptor::DoStream(ReconBuffer* rb, int32_t version)
{
    const bool reading = rb->IsReading();
    // The type leads the record from version 3 on; before that it follows the three offsets.
    if (version > 2) {
        StreamType(*this, rb);
        StreamFloat<SL::xoffset>(*this, rb);
        StreamFloat<SL::yoffset>(*this, rb);
        StreamFloat<SL::altOffset>(*this, rb);
        StreamMultipliers(*this, rb);
        StreamInt<SL::rsFlags>(*this, rb);
        if (version >= 4) StreamInt<SL::snapTargetSlot>(*this, rb);
        if (version >= 5) {
            StreamInt<SL::minProximity>(*this, rb);
            StreamInt<SL::maxProximity>(*this, rb);
            StreamInt<SL::optimalProximity>(*this, rb);
            StreamInt<SL::maximumSize>(*this, rb);
            StreamInt<SL::flags>(*this, rb);
        }
        if (version >= 7) StreamFloat<SL::gradient>(*this, rb);
    } else {
        StreamFloat<SL::xoffset>(*this, rb);
        StreamFloat<SL::yoffset>(*this, rb);
        if (version >= 1) {
            StreamFloat<SL::altOffset>(*this, rb);
        } else {
            // Version 0 stores this offset as a 16-bit integer, so writing that layout loses the
            // fraction.
            int16_t alt = ConsoleFloatToS16(altOffset());
            rb->Recon16(&alt, 1);
            if (reading) Set<SL::altOffset>(float(alt));
        }
        StreamType(*this, rb);
        if (version == 2) {
            // Version 2 has an extra 16-bit value here. It is discarded on reading and written as
            // 0, but must be passed through to keep the stream in step.
            int16_t unused = 0;
            rb->Recon16(&unused, 1);
        }
        // These layouts carry neither multipliers nor flags, so a reused descriptor must not keep
        // its earlier ones.
        if (reading) {
            for (uint32_t i = 0; i < 3; ++i) SetAt<SL::multipliers>(i, 0);
            Set<SL::rsFlags>(0);
        }
    }
    if (version >= 8) StreamInt<SL::height>(*this, rb);

    // The conversions of older layouts change the record, so they are made
    // only when it is read: saving in an old layout must not scale or clear
    // the descriptor in memory.
    if (version >= 9) {
        StreamInt<SL::facing>(*this, rb);
    } else if (reading) {
        const int32_t bits = rsFlags();
        // The any-facing bit wins when both are set, and just the bit used is cleared: 0x600 gives
        // facing -3 and leaves 0x400. With neither bit set, facing keeps the value it had before
        // the read.
        if (bits & kOldAnyFacingFlag) {
            Set<SL::facing>(kAnyFacing);
            Set<SL::rsFlags>(bits & ~kOldAnyFacingFlag);
        } else if (bits & kOldFaceAwayFlag) {
            Set<SL::facing>(kFaceAway);
            Set<SL::rsFlags>(bits & ~kOldFaceAwayFlag);
        }
    }
    if (version >= 10) {
        StreamInt<SL::resolution>(*this, rb);
    } else if (reading) {
        // Older layouts measured distances in tiles.
        Set<SL::minProximity>(minProximity() * 16);
        // A stored distance of 2 tiles becomes 32, in units of a sixteenth of a tile.
        Set<SL::maxProximity>(maxProximity() * 16);
        Set<SL::optimalProximity>(optimalProximity() * 16);
        // The gradient is scaled the opposite way, by 1/16, so that gradient times distance stays
        // the same: a stored 3 becomes 0.1875, the constructor's default.
        Set<SL::gradient>(gradient() * 0.0625f);
    }
}
