// Loads arbitrary bytes as an effects emitter entry ('EEMT', versions 2-3
// or the older version 1) and as an effects sequencer entry ('ESEQ')
// through a memory file. Nothing may be read past the entry; an emitter has
// both records or neither, and a separate emitter record only from version 1.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (entries made by
// the effects writer) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/engine/resource/Effects.h"
#include "tools/EffectsWriter.h"
#include "fuzz/FuzzEntry.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void WriteSeeds(const std::string& dir)
{
    ParticleBirthRecord particle;
    particle.Set<FastParticleBirthLayout::MaxSize>(2.0f);
    EmitterInitRecord emitter;
    emitter.Set<FastParticleEmitterInitLayout::m_nudgeTowardsCamera>(1.0f);
    EmitterInitV1Record v1;
    v1.Set<FastParticleEmitterInitV1Layout::m_arcAngle>(0.5f);
    std::vector<uint8_t> e2, e3, e1, seq;
    if (!BuildEffectsEmitterEntry("e", 2, particle, emitter, e2).Ok() ||
        !BuildEffectsEmitterEntry("e", 3, particle, emitter, e3).Ok() ||
        !BuildEffectsEmitterV1Entry("e", particle, v1, e1).Ok() || !BuildEffectsSequencerEntry("s", {1, 2}, seq).Ok()) {
        FuzzFail("the effects writer refused");
    }
    WriteFuzzSeed(dir, "version2", 0, e2);
    WriteFuzzSeed(dir, "version3-cut", 40, e3);
    WriteFuzzSeed(dir, "version1", 0, e1);
    WriteFuzzSeed(dir, "sequencer", 0, seq);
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
    if (size > 1u << 20) return 0;
    {
        FuzzEntryFile file(data, size);
        REffectsEmitter emitter;
        emitter.Load(&file, file.Length());
        FuzzCheck(file.StayedInside(), "an emitter read went past the entry");
        FuzzCheck((emitter.GetEmitterInitData() == nullptr) == (emitter.GetParticleBirthData() == nullptr),
                  "an emitter with one record");
        FuzzCheck(emitter.GetTexture() == nullptr, "a texture from no texture manager");
        emitter.Deallocate();
        FuzzCheck(emitter.GetResourceFlags() == 0, "a separate record outlived Deallocate");
    }
    FuzzEntryFile file(data, size);
    REffectsSequencer sequencer;
    sequencer.Load(&file, file.Length());
    FuzzCheck(file.StayedInside(), "a sequencer read went past the entry");
    FuzzCheck(sequencer.GetResSize() <= file.Length(), "a sequencer larger than its entry");
    return 0;
}
