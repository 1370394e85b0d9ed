// Loads arbitrary bytes as an ambient-score archive entry through a memory
// file, twice into one score (the second read reuses its sounds). Nothing
// may be read past the entry, a refused score must be empty, a loaded one
// must hold no more than its entry has room for and read the same twice.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (entries made by
// the ambient-score writer) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/engine/resource/AmbientScore.h"
#include "common/engine/resource/AmbientScoreLayout.h"
#include "tools/AmbientScoreWriter.h"
#include "fuzz/FuzzEntry.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The bytes the score's contents took in its entry.
uint64_t StoredSize(const ERAmbientScore& score)
{
    uint64_t size = AmbientScoreHeadLayout::kStoredSize + AmbientScoreCountsLayout::kStoredSize;
    if (score.m_name) size += std::strlen(score.m_name);
    for (int32_t i = 0; i < score.m_sounds.GetSize(); ++i) {
        const uint64_t samples = uint64_t(score.m_sounds[i].m_samples.GetSize());
        size += AmbientSoundLayout::kStoredSize + samples * kAmbientSampleIdSize;
    }
    return size;
}

void CheckEmpty(const ERAmbientScore& score)
{
    FuzzCheck(score.m_name == nullptr && score.m_sounds.GetSize() == 0 && score.m_version == 0 && score.m_volume == 0,
              "a refused score kept its contents");
}

void WriteSeeds(const std::string& dir)
{
    AmbientScoreFields f;
    f.version = 1;
    f.name = "jungle";
    f.maxSounds = 3;
    f.sounds.resize(3);
    f.sounds[0].samples = {1, 2, 3};
    f.sounds[2].samples = {4};
    f.sounds[1].point1 = {1.5f, -2.0f, 0.25f};
    std::vector<uint8_t> entry;
    if (!BuildAmbientScoreEntry(f, entry).Ok()) FuzzFail("the ambient-score writer refused");
    WriteFuzzSeed(dir, "score", 0, entry);
    WriteFuzzSeed(dir, "score-cut", 2, entry);
    f.name.clear();
    f.sounds.clear();
    if (!BuildAmbientScoreEntry(f, entry).Ok()) FuzzFail("the ambient-score writer refused");
    WriteFuzzSeed(dir, "silent", 0, entry);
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
    ERAmbientScore score;
    FuzzEntryFile first(data, size);
    const bool loaded = score.Load(first, first.Length());
    FuzzCheck(first.StayedInside(), "a read went past the entry");
    if (!loaded) {
        CheckEmpty(score);
        return 0;
    }
    const uint64_t stored = StoredSize(score);
    FuzzCheck(stored <= first.Length(), "more sounds than the entry holds");
    const int32_t sounds = score.m_sounds.GetSize();
    FuzzEntryFile again(data, size);
    FuzzCheck(score.Load(again, again.Length()), "the same entry was refused the second time");
    FuzzCheck(score.m_sounds.GetSize() == sounds && StoredSize(score) == stored, "a second read differed");
    return 0;
}
