// Loads arbitrary bytes as a social-animation-set archive entry ('SASS')
// through a memory file, twice into one set. Nothing may be read past the
// entry; each read appends the entry's pairs, as many as it has room for,
// or, refused, nothing.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (entries made by
// the social-animation-set writer) into <dir> and stop; fuzz/corpus/ holds
// it.
#include "common/engine/resource/SocialAnimationSet.h"
#include "common/engine/resource/SocialAnimationSetLayout.h"
#include "tools/SocialAnimationSetWriter.h"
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
    std::vector<uint8_t> entry;
    if (!BuildSocialAnimationSetEntry("greetings", {{9, 0xA1B2C3D4}, {0xFF, 7}, {0, 0}}, entry).Ok()) {
        FuzzFail("the social-animation-set writer refused");
    }
    WriteFuzzSeed(dir, "pairs", 0, entry);
    WriteFuzzSeed(dir, "pairs-cut", 1, entry);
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
    ERSocialAnimationSet set;
    FuzzEntryFile first(data, size);
    const bool loaded = set.Load(&first, first.Length());
    FuzzCheck(first.StayedInside(), "a read went past the entry");
    const int32_t pairs = set.m_animSetIndex.GetSize();
    FuzzCheck(loaded || pairs == 0, "a refused entry appended pairs");
    FuzzCheck(uint64_t(pairs) * AnimSetIndexLayout::kStoredSize <= first.Length(), "more pairs than the entry holds");
    FuzzEntryFile again(data, size);
    FuzzCheck(set.Load(&again, again.Length()) == loaded, "the same entry was read otherwise the second time");
    FuzzCheck(set.m_animSetIndex.GetSize() == 2 * pairs, "a second read did not append the pairs again");
    for (int32_t i = 0; i < pairs; ++i) {
        const AnimSetIndex& a = set.m_animSetIndex[i];
        const AnimSetIndex& b = set.m_animSetIndex[pairs + i];
        FuzzCheck(a.m_index == b.m_index && a.m_animID.id == b.m_animID.id, "a pair read otherwise the second time");
    }
    return 0;
}
