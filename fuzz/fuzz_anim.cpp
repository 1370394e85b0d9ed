// Loads arbitrary bytes as an animation clip's archive entry ('ANIM') through
// a memory file, then plays every channel of a loaded clip at several times,
// forwards, backwards and by jumps. Nothing may be read past the entry or the
// clip's bit stream; a refused clip keeps its defaults; every streamed
// channel of a loaded clip is one its decoder plays.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (clips of the
// current and older forms made by the clip writer) into <dir> and stop;
// fuzz/corpus/ holds it.
#include "common/base/core/AnimChannelBits.h"
#include "common/base/core/RotDecomp.h"
#include "common/base/core/ScalarDecomp.h"
#include "common/base/core/Vec3Decomp.h"
#include "common/engine/resource/Anim.h"
#include "tools/AnimWriter.h"
#include "fuzz/FuzzEntry.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<float> PlayTimes(int32_t frames)
{
    std::vector<float> times = {-1.0f, 0.0f};
    const float last = float(frames - 1);
    // The bound of 24 keeps the sweep to at most 32 times however large a frame count the input
    // claims. With one frame, last is 0 and the sweep adds nothing.
    for (float t = 0.25f; t < last && t < 24.0f; t += 0.75f) times.push_back(t);
    times.push_back(last);
    times.push_back(last * 0.5f);
    times.push_back(last + 1.0f);
    times.push_back(last - 0.5f);
    times.push_back(1.5f);
    return times;
}

template <class Decoder>
void Play(EBitArray& stream, int32_t start)
{
    Decoder d;
    d.Init(&stream, start);
    // Must come before the loop, since m_nFrames is only worth using once Init has accepted the
    // channel. One decoder then takes the times in order, so state it carries from one call meets
    // the next jump.
    FuzzCheck(d.m_pData != nullptr, "a loaded clip holds a channel its decoder cannot play");
    for (const float t : PlayTimes(d.m_nFrames)) d.GetFrame(t);
}

void PlayChannel(ERAnim& clip, int field, int32_t p)
{
    // The sign of a position tells its kind: negative is a bit offset into the stream, positive an
    // index into the constant pool, and 0 no channel. Only streamed channels have a decoder to
    // run.
    if (p >= 0) return;
    EBitArray& stream = clip.m_streamData;
    const int32_t start = -p;
    switch (field) {
    case 0:
        // The bit at start selects the rotation decoder, 1 for the single-axis form, so the
        // channel itself begins one bit later.
        if (anim_bits::ReadBit(stream, start)) Play<ERotDecomp1Dof>(stream, start + 1);
        else Play<ERotDecomp>(stream, start + 1);
        return;
    case 1:
    case 2:
    case 4:
        Play<EVec3Decomp>(stream, start);
        return;
    case 3: {
        EVisInfoDecomp d;
        d.Init(&stream, start);
        for (const float t : {0.0f, 3.7f, 1e6f}) d.GetFrame(t);
        return;
    }
    default:
        Play<ScalarDecomp>(stream, start);
    }
}

void PlayClip(ERAnim& clip)
{
    for (int32_t i = 0; i < clip.m_nodes.GetSize(); ++i) {
        const EAnimNodeDataPos& n = clip.m_nodes[i];
        // The order here must match the cases in PlayChannel and the entries of kConstantFloats,
        // as all three are indexed by field.
        const int32_t positions[8] = {n.rot,        n.scale,          n.trans,
                                      n.visibility, n.lightColor,     n.lightIntensity,
                                      n.lightAttenuationStart, n.cameraFOV};
        for (int field = 0; field < 8; ++field) {
            if (positions[field] > 0) {
                // The sum is taken in 64 bits so that a position near the top of int32_t cannot
                // wrap and pass. A channel ending exactly at the pool's end is accepted.
                FuzzCheck(int64_t(positions[field]) + ERAnim::kConstantFloats[field] <= clip.m_constantData.GetSize(),
                          "a constant channel past the pool");
            }
            PlayChannel(clip, field, positions[field]);
        }
    }
    for (int32_t i = 0; i < clip.m_morphWeightChannels.GetSize(); ++i) {
        // Field 8 lies beyond the eight node fields and reaches the default case, so morph weights
        // play as scalars.
        PlayChannel(clip, 8, clip.m_morphWeightChannels[i].m_morphWeightChannelPos);
    }
}

AnimFields SeedClip()
{
    AnimFields f;
    f.frames = 12;
    f.constants = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    // One padding bit keeps the first channel off bit 0, where its negated position would be 0 and
    // read as no channel.
    f.stream.Put(0, 1);
    // Taken before the selector is written, because a rotation's position points at its selector
    // bit.
    const int32_t rotAt = int32_t(f.stream.BitCount());
    WriteRotSelector(f.stream, false);
    AnimChannelKey q0, q1, q2;
    q1.delta = 3;
    q1.smooth = true;
    q1.v = {QuantiseSigned(0.3f, 10), 0, 0};
    q2.delta = 2;
    q2.v = {0, QuantiseSigned(0.3f, 10), 0};
    WriteRotChannel(f.stream, {3, 4, 10, {}}, {q0, q1, q2});
    const int32_t axisAt = int32_t(f.stream.BitCount());
    WriteRotSelector(f.stream, true);
    AnimChannelKey a0, a1;
    a1.delta = 5;
    a1.v[0] = 200;
    WriteRot1DofChannel(f.stream, {0.0f, 1.0f, 0.0f}, {3, 0, 8, {}}, 6.0f, -3.0f, {a0, a1});
    const int32_t vecAt = int32_t(f.stream.BitCount());
    WriteVec3Channel(f.stream, {3, 0, 6, {}}, {1, 2, 3}, {0, 0, 0}, {q0, q1, q2});
    const int32_t scalarAt = int32_t(f.stream.BitCount());
    WriteScalarChannel(f.stream, {3, 5, 0, {}}, 1.0f, 0.0f, {a0, a1, q2});
    const int32_t visAt = int32_t(f.stream.BitCount());
    WriteVisibilityChannel(f.stream, {true, true, false, true});
    // Negated offsets mark streamed channels and positive numbers index the eight constants; 7 is
    // the last of them.
    f.nodes = {{-rotAt, -vecAt, 4, -visAt, 0, -scalarAt, 0, 0}, {-axisAt, 0, 0, 0, 4, 0, 0, 7}};
    f.morphChannels = {-scalarAt};
    f.notes.push_back(AnimNoteFields{100, 5, "drums"});
    f.events.emplace_back();
    return f;
}

void WriteSeeds(const std::string& dir)
{
    std::vector<uint8_t> entry;
    if (!BuildAnimEntry("wave", 22, SeedClip(), entry).Ok()) FuzzFail("the clip writer refused");
    WriteFuzzSeed(dir, "clip", 0, entry);
    WriteFuzzSeed(dir, "clip-cut", 40, entry);
    AnimFields older = SeedClip();
    older.morphChannels.clear();
    if (!BuildAnimEntry("wave", 19, older, entry).Ok()) FuzzFail("the clip writer refused");
    WriteFuzzSeed(dir, "version-19", 0, entry);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 16) return 0;
    FuzzEntryFile file(data, size);
    auto* const clip = new ERAnim();
    FuzzCheck(clip != nullptr, "no memory for a clip");
    if (clip->Load(file, file.Length())) {
        PlayClip(*clip);
    } else {
        // Load may fail after reading part of the entry, so this compares against the values of an
        // unloaded clip, where fps is 60 and not 0.
        FuzzCheck(clip->m_nodes.GetSize() == 0 && clip->m_streamData.GetSize() == 0 && clip->m_nFrames == 0 &&
                      clip->m_duration == 0 && clip->m_def.fps == 60.0f,
                  "a refused clip kept what it read");
    }
    FuzzCheck(file.StayedInside(), "a read went past the entry");
    clip->SafeDelete();
    return 0;
}
