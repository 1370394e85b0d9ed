// Loads arbitrary bytes as a particle entry ('PART' version 14, or the
// legacy form without a header) through a memory file, with no model or
// shader manager running. Nothing may be read past the entry, no more than
// eight sub-resources are counted, and a Refresh from the same bytes keeps
// the count.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (entries made by
// the effects writer) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/engine/resource/Particle.h"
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
    using L = PEmitterInfoLayout;
    ParticleInfoRecord one;
    one.Set<L::nFlags>(kParticleOneModel);
    ParticleInfoRecord table;
    table.Set<L::nFlags>(kParticleModelTable);
    table.Set<L::nTableInfo>(3);
    std::vector<uint8_t> part, legacy, tablePart;
    if (!SetParticleTexName(one, "12345").Ok() || !SetParticleTableName(table, 0, "7").Ok() ||
        !SetParticleTableName(table, 2, "-9").Ok() || !BuildParticleEntry("p", one, part).Ok() ||
        !BuildParticleLegacyEntry("sparks", one, legacy, 400).Ok() || !BuildParticleEntry("t", table, tablePart).Ok()) {
        FuzzFail("the effects writer refused");
    }
    WriteFuzzSeed(dir, "one-model", 0, part);
    WriteFuzzSeed(dir, "legacy", 0, legacy);
    WriteFuzzSeed(dir, "table", 0, tablePart);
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
    FuzzEntryFile file(data, size);
    RParticle particle;
    particle.Load(&file, file.Length());
    FuzzCheck(file.StayedInside(), "a read went past the entry");
    const int32_t count = particle.GetResourceCount();
    FuzzCheck(count >= 0 && count <= int32_t(RParticle::kMaxResources), "more sub-resources than slots");
    FuzzEntryFile again(data, size);
    particle.Refresh(&again);
    FuzzCheck(particle.GetResourceCount() == count, "Refresh changed the count");
    particle.DelRefSubResources();
    FuzzCheck(particle.TryIncrementSubResources() || particle.GetResource(0) == nullptr, "a failed revival held");
    return 0;
}
